/*
 * Implements 1-based text functions on top of QString's 0-based ones, mostly by checking
 * arguments, shifting the position by one and handing over to Qt. Bad arguments throw
 * Error::InvalidCall, while a start past the end gives an empty text or 0. Searching, replacing,
 * splitting and comparing share one mapping from compare mode to Qt case sensitivity. The
 * functions keep no state, so they can be called in any order.
 */
#include "platform/vb/strings.h"

namespace vb {

namespace {

Qt::CaseSensitivity sensitivity(int compare) {
    if (compare == vbBinaryCompare) return Qt::CaseSensitive;
    if (compare == vbTextCompare) return Qt::CaseInsensitive;
    throw Error(Error::InvalidCall);
}

// Needed because QString::left and right take a negative length as the whole text rather than as
// an error.
void checkLength(qint64 length) {
    if (length < 0) throw Error(Error::InvalidCall);
}

} // namespace

QString Left(const QString& s, qint64 length) {
    checkLength(length);
    return s.left(length);
}

QString Right(const QString& s, qint64 length) {
    checkLength(length);
    return s.right(length);
}

QString Mid(const QString& s, qint64 start, qint64 length) {
    if (start < 1 || length < -1) throw Error(Error::InvalidCall);
    if (start > s.size()) return QString();
    // QString::mid also reads -1 as "to the end", so the default length passes straight through.
    return s.mid(start - 1, length);
}

// Counts UTF-16 units, so a character outside the basic plane counts as 2.
qint64 Len(const QString& s) {
    return s.size();
}

qint64 InStr(qint64 start, const QString& s, const QString& find, int compare) {
    const Qt::CaseSensitivity cs = sensitivity(compare);
    if (start < 1) throw Error(Error::InvalidCall);
    // Tested before the empty `find`, so an empty `s` gives 0 even then.
    if (s.isEmpty() || start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // A miss is -1 in Qt, which the shift turns into 0.
    return s.indexOf(find, start - 1, cs) + 1;
}

qint64 InStr(const QString& s, const QString& find, int compare) {
    return InStr(1, s, find, compare);
}

qint64 InStrRev(const QString& s, const QString& find, qint64 start, int compare) {
    const Qt::CaseSensitivity cs = sensitivity(compare);
    if (start == 0 || start < -1) throw Error(Error::InvalidCall);
    if (start == -1) start = s.size();
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    // The match must end at or before `start`.
    const qint64 from = start - find.size();
    // Qt would count a negative index back from the end of the text.
    if (from < 0) return 0;
    // For "abcabc", "bc" and start 5, from is 3, so the match at 5 to 6 is passed over and the
    // result is 2.
    return s.lastIndexOf(find, from, cs) + 1;
}

QString Replace(const QString& s, const QString& find, const QString& with, qint64 start, qint64 count,
                int compare) {
    const Qt::CaseSensitivity cs = sensitivity(compare);
    if (start < 1 || count < -1) throw Error(Error::InvalidCall);
    if (start > s.size()) return QString();
    const QString text = s.mid(start - 1);
    if (find.isEmpty() || count == 0) return text;
    QString out;
    qint64 pos = 0, done = 0;
    while (count < 0 || done < count) {
        const qint64 at = text.indexOf(find, pos, cs);
        if (at < 0) break;
        out += QStringView(text).mid(pos, at - pos);
        out += with;
        // Continues after the match in the source, so inserted text is never searched again.
        pos = at + find.size();
        ++done;
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString LTrim(const QString& s) {
    qint64 i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qint64 n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    return LTrim(RTrim(s));
}

QString UCase(const QString& s) {
    return s.toUpper();
}

QString LCase(const QString& s) {
    return s.toLower();
}

QString Space(qint64 n) {
    checkLength(n);
    return QString(n, QLatin1Char(' '));
}

QString String(qint64 n, QChar c) {
    checkLength(n);
    return QString(n, c);
}

QString String(qint64 n, const QString& c) {
    if (c.isEmpty()) throw Error(Error::InvalidCall);
    return String(n, c[0]);
}

int StrComp(const QString& a, const QString& b, int compare) {
    const int r = QString::compare(a, b, sensitivity(compare));
    // QString::compare promises only the sign, not the size, of its result.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

QStringList Split(const QString& s, const QString& delimiter, qint64 limit, int compare) {
    const Qt::CaseSensitivity cs = sensitivity(compare);
    if (limit == 0 || limit < -1) {
        if (limit == 0) return {};
        throw Error(Error::InvalidCall);
    }
    if (s.isEmpty()) return {};
    if (delimiter.isEmpty()) return {s};
    QStringList out;
    qint64 pos = 0;
    // Stops one part short of the limit: "a b c" with limit 2 gives "a" and "b c".
    while (limit < 0 || out.size() < limit - 1) {
        const qint64 at = s.indexOf(delimiter, pos, cs);
        if (at < 0) break;
        out.append(s.mid(pos, at - pos));
        pos = at + delimiter.size();
    }
    // Runs even when nothing is left, so a trailing delimiter yields a final empty part.
    out.append(s.mid(pos));
    return out;
}

QString Join(const QStringList& parts, const QString& delimiter) {
    return parts.join(delimiter);
}

} // namespace vb
