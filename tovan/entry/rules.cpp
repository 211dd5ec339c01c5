/*
 * Holds the text rules of data entry as functions that touch no window or database; the category
 * test is passed in by the caller. Request numbers are normalized and checked, short dates and
 * times are expanded, and names, kinds and ids are converted. For the roster, RosterSortKey builds
 * a key from a request number, PadRosterSortKeys makes the keys equally wide, and
 * RosterOrderByRequestNumber compares them as binary text.
 */
#include "tovan/entry/rules.h"

#include "platform/vb/value.h"

#include <algorithm>
#include <numeric>

namespace tovan {

// Strips leading zeros and spaces from each part between dots and keeps what stands up to the
// first dash. "O-001.02" becomes "O-1.2". A part made of zeros alone vanishes but its dot stays,
// so "E-0.5" gives "E-.5".
QString NormalizeRequestNumber(const QString& text) {
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    QString result = dash >= 0 ? text.left(dash + 1) : QString();
    QString tail = dash >= 0 ? text.mid(dash + 1) : text;
    // Each pass moves one part, with its dot, from tail to result, so tail shrinks until nothing
    // but blanks is left.
    while (!tail.trimmed().isEmpty()) {
        const qsizetype dot = tail.indexOf(QLatin1Char('.'));
        const qsizetype n = dot >= 0 ? dot + 1 : tail.size();
        for (qsizetype i = 0; i < n && !tail.isEmpty(); ++i) {
            if (tail.front() != QLatin1Char('0') && tail.front() != QLatin1Char(' ')) break;
            tail.remove(0, 1);
        }
        const qsizetype next = tail.indexOf(QLatin1Char('.'));
        if (next >= 0) {
            result += tail.left(next + 1);
            tail.remove(0, next + 1);
        } else {
            result += tail;
            tail.clear();
        }
    }
    return result;
}

// Blank text returns at once with the default outcome. Otherwise the first character must be a
// category, and a missing dash is added after it: "E0012" becomes "E-0012" and then "E-12". A
// letter alone is accepted as "E-".
RequestNumberEntry CheckRequestNumber(const QString& text,
                                      const std::function<bool(const QString&)>& isCategory) {
    RequestNumberEntry out;
    out.text = text;
    if (text.trimmed().isEmpty()) return out;
    const QString letter = text.left(1);
    if (!isCategory(letter)) {
        out.outcome = RequestNumberEntry::Outcome::BadCategory;
        return out;
    }
    out.collection = letter != QLatin1String("O");
    out.overhead = !out.collection;
    out.crew = letter == QLatin1String("C");
    QString number = text;
    if (number.mid(1, 1) != QLatin1String("-")) number.insert(1, QLatin1Char('-'));
    number = NormalizeRequestNumber(number);
    out.text = number;
    if (number.trimmed().size() > 2) {
        // Starts behind the letter and dash. "E1-2" has become "E-1-2" by now, so its second dash
        // is refused, and out.text already holds the changed form.
        for (qsizetype i = 2; i < number.size(); ++i) {
            const QChar c = number.at(i);
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') &&
                c != QLatin1Char(' ')) {
                out.outcome = RequestNumberEntry::Outcome::BadCharacters;
                return out;
            }
        }
    }
    out.outcome = RequestNumberEntry::Outcome::Ok;
    return out;
}

// Goes by length when there is no slash: "07042024" gives "07/04/2024", "070424" gives "07/04/24",
// and "0704" takes currentYear. Other text comes back unchanged.
QString ExpandDateShorthand(const QString& text, int currentYear) {
    if (text.trimmed().isEmpty()) return text;
    QString out = text;
    const bool slash = out.contains(QLatin1Char('/'));
    if (!slash && (out.size() == 8 || out.size() == 6))
        out = out.left(2) + QLatin1Char('/') + out.mid(2, 2) + QLatin1Char('/') + out.mid(4);
    else if (!slash && out.size() == 4)
        out =
            out.left(2) + QLatin1Char('/') + out.mid(2, 2) + QLatin1Char('/') + QString::number(currentYear);
    return out;
}

std::optional<QDate> DateOfText(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto when = vb::parseDate(text);
    if (!when) return std::nullopt;
    return when->date();
}

// Month and day are not padded, the year has at least four digits: 7/4/2024.
QString DateText(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// The last two characters are the minutes: "730" gives "7:30". Text of one or two characters is
// left alone.
QString ExpandTimeShorthand(const QString& text) {
    if (text.size() > 2 && !text.contains(QLatin1Char(':')))
        return text.left(text.size() - 2) + QLatin1Char(':') + text.right(2);
    return text;
}

bool IsTimeText(const QString& text) {
    return !text.trimmed().isEmpty() && vb::parseDate(text).has_value();
}

// Adds the length in days to the mob date: "6/28/2024" and "14" give "7/12/2024". A missing or
// unreadable input gives an empty text.
QString DemobDateText(const QString& mobDate, const QString& length) {
    const auto mob = DateOfText(mobDate);
    const QString days = length.trimmed();
    if (!mob || days.isEmpty() || !vb::IsNumeric(days)) return {};
    const double n = vb::CDbl(days);
    // Keeps the number well within what the cast and the date can hold. The cast drops a fraction,
    // so 14.9 adds 14 days.
    if (n > 3000000 || n < -3000000) return {};
    return DateText(mob->addDays(static_cast<qint64>(n)));
}

// 32767 still passes and 32768 does not. Blank or non-numeric text is not reported as too long.
bool LengthTooLong(const QString& length) {
    const QString t = length.trimmed();
    return !t.isEmpty() && vb::IsNumeric(t) && vb::CDbl(t) > 32767;
}

// An empty result means the count is accepted; otherwise it is the message to show.
QString PersonnelRefusal(const QString& count) {
    const QString t = count.trimmed();
    if (t.size() <= kPersonnelDigits) return {};
    return QStringLiteral("Num Personnel takes a number of up to %1 digits (99999 at most), not \"%2\".")
        .arg(kPersonnelDigits)
        .arg(t);
}

QString RosterSortKey(const QString& requestNumber) {
    static const QString letters = QStringLiteral("ACEIOS");
    const qsizetype at = letters.indexOf(requestNumber.left(1).toUpper());
    // The category's place in letters gives 1 to 6, anything else 7. The empty test is needed
    // because searching for an empty string finds it at 0, which would rank a blank number with
    // "A". "E-12.3" yields "3.12.3.".
    const int digit = requestNumber.isEmpty() || at < 0 ? 7 : static_cast<int>(at) + 1;
    const qsizetype dash = requestNumber.indexOf(QLatin1Char('-'));
    const QString number = dash >= 0 ? requestNumber.mid(dash + 1) : requestNumber;
    return QString::number(digit) + QLatin1Char('.') + number + QLatin1Char('.');
}

// Makes parts at the same depth equally wide, so that comparing text orders them as numbers.
// "3.12.3." and "3.5." become "3.12.3." and "3.05.0.".
QStringList PadRosterSortKeys(const QStringList& keys) {
    std::vector<QStringList> parts;
    qsizetype depth = 0;
    for (const QString& key : keys) {
        QStringList p = key.split(QLatin1Char('.'));
        // The closing dot of a key leaves an empty last part, which would otherwise count as one
        // more level.
        if (!p.isEmpty() && p.back().isEmpty()) p.removeLast();
        depth = std::max(depth, p.size());
        parts.push_back(p);
    }
    for (qsizetype d = 0; d < depth; ++d) {
        qsizetype width = 0;
        for (const QStringList& p : parts)
            if (d < p.size()) width = std::max(width, p[d].size());
        for (QStringList& p : parts) {
            if (d >= p.size())
                p << QString(width, QLatin1Char('0'));
            else if (!p[d].isEmpty())
                p[d] = p[d].rightJustified(width, QLatin1Char('0'));
        }
    }
    QStringList out;
    for (const QStringList& p : parts)
        out << p.join(QLatin1Char('.')) + QLatin1Char('.');
    return out;
}

// Gives eight binary digits, so "5" is "00000101". A character that is not numeric counts as 0.
QString ToBinaryText(const QString& character) {
    const int value = vb::IsNumeric(character) ? static_cast<int>(vb::CDbl(character)) : 0;
    QString out;
    for (int bit = 7; bit >= 0; --bit)
        out += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Returns positions in the input, not the numbers themselves. "E-10", "E-2", "A-7" get the padded
// keys "3.10.", "3.02.", "1.07." and so the order 2, 1, 0.
std::vector<int> RosterOrderByRequestNumber(const QStringList& requestNumbers) {
    QStringList keys;
    for (const QString& number : requestNumbers)
        keys << RosterSortKey(number);
    QStringList binary;
    for (const QString& key : PadRosterSortKeys(keys)) {
        QString b;
        for (const QChar c : key)
            if (c != QLatin1Char('.')) b += ToBinaryText(QString(c));
        binary << b;
    }
    std::vector<int> order(static_cast<size_t>(requestNumbers.size()));
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps input order for equal keys, such as "E-5" and "E-5.0".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return binary[a] < binary[b]; });
    return order;
}

// Anything but a person has its name in firstName alone. A person with one name missing gets the
// other without a comma.
QString ResourceNameOf(bool person, const QString& lastName, const QString& firstName) {
    const QString last = lastName.trimmed();
    const QString first = firstName.trimmed();
    if (!person) return first;
    if (last.isEmpty() || first.isEmpty()) return last + first;
    return last + QStringLiteral(", ") + first;
}

// Splits at the first comma. Without one, the whole text goes to the first name, where
// ResourceNameOf looks for a name that is not a person's.
std::pair<QString, QString> SplitPersonName(const QString& name) {
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0) return {QString(), name};
    return {name.left(comma), name.mid(comma + 1).trimmed()};
}

// "S/T" and "T/F" give -1 and "S" gives 0. For the rest, a negative or unreadable id becomes 0, so
// -1 cannot come from the text.
qint32 ParentIdFor(const QString& configuration, const QString& parentIdText) {
    if (configuration == QLatin1String("S/T") || configuration == QLatin1String("T/F")) return -1;
    if (configuration == QLatin1String("S")) return 0;
    return std::max(IdOfText(parentIdText), 0);
}

// Carries over the one character after the prefix: "ES3" gives "ENG3" and "HCS1" gives "HC1".
// Other kinds give no value.
std::optional<QString> ComponentKindOf(const QString& headerKind) {
    if (headerKind.startsWith(QLatin1String("ES"))) return QStringLiteral("ENG") + headerKind.mid(2, 1);
    if (headerKind.startsWith(QLatin1String("HCS"))) return QStringLiteral("HC") + headerKind.mid(3, 1);
    return std::nullopt;
}

// Blank text, text that is not a whole number and a number too large for 32 bits give 0.
qint32 IdOfText(const QString& text) {
    bool ok = false;
    const qint32 id = text.trimmed().toInt(&ok);
    return ok ? id : 0;
}

} // namespace tovan
