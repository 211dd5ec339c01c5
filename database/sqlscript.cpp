#include "database/sqlscript.h"

#include "platform/ado/dialect.h"

namespace suitedb {

namespace {

// End of a dollar-quoted body opening at i ("$$" or "$tag$"), or -1 when none opens there.
qsizetype endOfDollarQuoted(const QString& s, qsizetype i) {
    if (i > 0 && (s[i - 1].isLetterOrNumber() || s[i - 1] == QLatin1Char('_'))) return -1;
    qsizetype j = i + 1;
    while (j < s.size() && (s[j].isLetter() || s[j] == QLatin1Char('_') || (j > i + 1 && s[j].isDigit())))
        ++j;
    if (j >= s.size() || s[j] != QLatin1Char('$')) return -1;
    const QString tag = s.mid(i, j - i + 1);
    const qsizetype end = s.indexOf(tag, j + 1);
    return end < 0 ? s.size() : end + tag.size();
}

} // namespace

QStringList splitSqlStatements(const QString& script) {
    QStringList out;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();
    auto take = [&](qsizetype end) {
        const QString piece = script.mid(start, end - start).trimmed();
        bool onlyComments = true;
        for (const QString& line : piece.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--")))
                onlyComments = false;
        if (!onlyComments) out << piece;
    };
    while (i < n) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = ado::dialect::endOfQuoted(script, i, script[i]);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype nl = script.indexOf(QLatin1Char('\n'), i);
            i = nl < 0 ? n : nl;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('$')) {
            const qsizetype end = endOfDollarQuoted(script, i);
            i = end < 0 ? i + 1 : end;
        } else if (c == QLatin1Char(';')) {
            take(i);
            start = ++i;
        } else {
            ++i;
        }
    }
    take(n);
    return out;
}

} // namespace suitedb
