#include "platform/ado/dialect.h"

#include <QDateTime>

namespace ado::dialect {

qsizetype endOfQuoted(const QString& s, qsizetype i, QChar q) {
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

// Comments and literals that pass through as they stand; answers their end or -1.
qsizetype endOfPassThrough(const QString& s, qsizetype i, bool dollarQuotes) {
    const QChar c = s[i];
    const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) return endOfQuoted(s, i, c);
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype nl = s.indexOf(QLatin1Char('\n'), i);
        return nl < 0 ? s.size() : nl;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    if (dollarQuotes && c == QLatin1Char('$') && (i == 0 || !isWordChar(s[i - 1]))) {
        qsizetype j = i + 1;
        while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
            ++j;
        if (j < s.size() && s[j] == QLatin1Char('$') && !(j > i + 1 && s[i + 1].isDigit())) {
            const QString tag = s.mid(i, j - i + 1);
            const qsizetype end = s.indexOf(tag, j + 1);
            return end < 0 ? s.size() : end + tag.size();
        }
    }
    return -1;
}

qsizetype skipSpaces(const QString& s, qsizetype i) {
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

QString jetDateLiteral(const QString& inner) {
    static const char* const withDate[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",
                                           "M/d/yyyy H:mm",       "M/d/yyyy",         "yyyy-MM-dd H:mm:ss",
                                           "yyyy-MM-dd"};
    static const char* const timeOnly[] = {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"};
    const QString text = inner.simplified();
    for (const char* f : withDate) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid()) return dt.toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss''"));
    }
    for (const char* f : timeOnly) {
        const QTime t = QTime::fromString(text, QLatin1String(f));
        if (t.isValid())
            return QStringLiteral("'1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss")) +
                   QLatin1Char('\'');
    }
    return {};
}

} // namespace

namespace {

// Walks SQL text: comments, literals and quoted names pass through; everything else goes to
// step, which appends what it read and answers where it stopped (-1: copy one character).
template <typename Step> QString walk(const QString& sql, bool dollarQuotes, Step step) {
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype end = endOfPassThrough(sql, i, dollarQuotes);
        const qsizetype next = end >= 0 ? end : step(i, out);
        if (end >= 0) {
            out += QStringView(sql).mid(i, end - i);
        } else if (next < 0) {
            out += sql[i];
            ++i;
            continue;
        }
        i = next;
    }
    return out;
}

qsizetype endOfWord(const QString& s, qsizetype i) {
    while (i < s.size() && isWordChar(s[i]))
        ++i;
    return i;
}

} // namespace

QString toPostgres(const QString& sql, bool numberPlaceholders, int* placeholderCount) {
    int placeholders = 0;
    const qsizetype n = sql.size();
    const QString out = walk(sql, true, [&](qsizetype i, QString& out) -> qsizetype {
        const QChar c = sql[i];
        if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            QString name;
            while (j < n) {
                if (sql[j] == QLatin1Char(']')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char(']')) {
                        name += QLatin1Char(']');
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql[j++];
            }
            name = name.toLower();
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"') + name + QLatin1Char('"');
            return j + 1;
        }
        if (c == QLatin1Char('?') && numberPlaceholders) {
            out += QLatin1Char('$') + QString::number(++placeholders);
            return i + 1;
        }
        if (!isWordChar(c) || c == QLatin1Char('$')) return -1;
        const qsizetype j = endOfWord(sql, i);
        const QStringView word = QStringView(sql).mid(i, j - i);
        const qsizetype after = skipSpaces(sql, j);
        const bool call = after < n && sql[after] == QLatin1Char('(');
        const qsizetype close = call ? skipSpaces(sql, after + 1) : n;
        const bool afterDot = i > 0 && sql[i - 1] == QLatin1Char('.');
        if (call && word.compare(QLatin1String("isnull"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("COALESCE");
            return j;
        }
        if (call && close < n && sql[close] == QLatin1Char(')') &&
            word.compare(QLatin1String("getdate"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("LOCALTIMESTAMP");
            return close + 1;
        }
        if (!afterDot && j < n && sql[j] == QLatin1Char('.') &&
            word.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            return j + 1;
        out += word;
        return j;
    });
    if (placeholderCount) *placeholderCount = placeholders;
    return out;
}

QString toSqlite(const QString& sql, int* placeholderCount) {
    int placeholders = 0;
    const qsizetype n = sql.size();
    const QString out = walk(sql, false, [&](qsizetype i, QString& out) -> qsizetype {
        const QChar c = sql[i];
        if (c == QLatin1Char('[')) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i);
            const qsizetype stop = close < 0 ? n : close + 1;
            out += QStringView(sql).mid(i, stop - i);
            return stop;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            const QString literal = close < 0 ? QString() : jetDateLiteral(sql.mid(i + 1, close - i - 1));
            if (literal.isEmpty()) return -1;
            out += literal;
            return close + 1;
        }
        if (c == QLatin1Char('?')) ++placeholders;
        if (!isWordChar(c)) return -1;
        const qsizetype j = endOfWord(sql, i);
        const QStringView word = QStringView(sql).mid(i, j - i);
        const bool afterDot = i > 0 && sql[i - 1] == QLatin1Char('.');
        if (!afterDot && j < n && sql[j] == QLatin1Char('.') &&
            word.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            return j + 1;
        // LEFT and RIGHT are join words to SQLite; quoted, they name the connection's functions.
        const qsizetype after = skipSpaces(sql, j);
        // The desktop database's "Delete * from".
        if (!afterDot && after < n && sql[after] == QLatin1Char('*') &&
            word.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0) {
            out += word;
            return after + 1;
        }
        if (!afterDot && after < n && sql[after] == QLatin1Char('(') &&
            (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ||
             word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)) {
            out += QLatin1Char('"') + word.toString().toLower() + QLatin1Char('"');
            return j;
        }
        if (!afterDot && word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            out += QLatin1Char('1');
        else if (!afterDot && word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            out += QLatin1Char('0');
        else
            out += word;
        return j;
    });
    if (placeholderCount) *placeholderCount = placeholders;
    return out;
}

QString foldName(const QString& name) {
    QString s = name.trimmed();
    s.remove(QLatin1Char('['));
    s.remove(QLatin1Char(']'));
    if (s.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) s = s.mid(4);
    if (s.startsWith(QLatin1Char('@'))) s = s.mid(1);
    return s.toLower();
}

} // namespace ado::dialect
