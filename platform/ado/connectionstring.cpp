/*
 * Splits a connection text into key and value pairs once, in the constructor, and answers lookups
 * from that list alone. Keys are stored in lower case with runs of spaces collapsed, so callers
 * must ask with lower-case keys. Pairs keep the order of the text, and a repeated key stays in the
 * list, where the first one wins.
 */
#include "platform/ado/connectionstring.h"

namespace ado {

ConnectionString::ConnectionString(const QString& text)
    : m_text(text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // In "junk;user id=u" the semicolon at 4 comes before the "=", so reading resumes at 5
        // with "user id".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" carries nothing.
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).simplified().toLower();
        qsizetype j = eq + 1;
        while (j < n && text[j].isSpace())
            ++j;
        QString value;
        // Inside quotes a semicolon belongs to the value and a doubled quote stands for one:
        // "a;b""c" gives a;b"c. Text between the closing quote and the next semicolon is dropped.
        if (j < n && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar q = text[j];
            qsizetype k = j + 1;
            while (k < n) {
                if (text[k] == q) {
                    if (k + 1 < n && text[k + 1] == q) {
                        value += q;
                        k += 2;
                        continue;
                    }
                    break;
                }
                value += text[k++];
            }
            const qsizetype next = text.indexOf(QLatin1Char(';'), k);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (next < 0 ? n : next) - j).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (!key.isEmpty()) m_items.append({key, value});
    }
}

// The order of the keys asked for decides, not their order in the text.
QString ConnectionString::value(std::initializer_list<const char*> keys) const {
    for (const char* k : keys)
        for (const auto& [key, value] : m_items)
            if (key == QLatin1String(k)) return value;
    return {};
}

bool ConnectionString::has(std::initializer_list<const char*> keys) const {
    for (const char* k : keys)
        for (const auto& item : m_items)
            if (item.first == QLatin1String(k)) return true;
    return false;
}

QString ConnectionString::withoutPassword() const {
    QStringList parts;
    for (const auto& [key, value] : m_items) {
        if (key == QLatin1String("pwd") || key == QLatin1String("password") ||
            key == QLatin1String("jet oledb:database password"))
            continue;
        parts << key + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace ado
