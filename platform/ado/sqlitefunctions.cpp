#include "platform/ado/sqlitefunctions.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace ado::detail {

namespace {

// Text arguments are counted in characters (code points), as the server counts them.
QList<uint> codePoints(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v)).toUcs4();
}

void resultText(sqlite3_context* ctx, const QList<uint>& points) {
    const QByteArray utf8 =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size()).toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// left/right: n characters from the start or the end; a negative n keeps all but |n| from the
// other end. Null in, Null out.
template <bool FromStart> void slice(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QList<uint> text = codePoints(argv[0]);
    const qint64 size = text.size();
    const qint64 n = sqlite3_value_int64(argv[1]);
    const qint64 keep = n >= 0 ? std::min(n, size) : std::max<qint64>(0, size + n);
    resultText(ctx, FromStart ? text.mid(0, keep) : text.mid(size - keep, keep));
}

// Upper case character by character (the simple mapping the server's locale uses: "ß" stays).
QByteArray upperUtf8(const QString& text) {
    QList<uint> points = text.toUcs4();
    for (uint& c : points)
        c = QChar::toUpper(static_cast<char32_t>(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size()).toUtf8();
}

// The request-number sort key: four zero bytes, then every dot-ended piece after the first two
// characters as three bytes (its low 24 bits), most significant first. Null or blank gives
// the four zero bytes alone; a number that cannot be read this way gives four 0xFF bytes and
// its text in upper case, so it sorts after every readable one.
QByteArray sortRequestNumber(const QString& requestNumber) {
    const QString r = requestNumber.left(20);
    QByteArray key(4, '\0');
    auto isBlank = [](const QString& s) {
        for (QChar c : s)
            if (c != QLatin1Char(' ')) return false;
        return true;
    };
    auto strip = [](QString s) {
        qsizetype b = 0, e = s.size();
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
        return s.mid(b, e - b);
    };
    const QByteArray unreadable = QByteArray(4, '\xff') + upperUtf8(r);
    if (isBlank(r)) return key;
    if (r.size() < 2) return unreadable;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QStringList pieces = QString(r.mid(2) + QLatin1Char('.')).split(QLatin1Char('.'));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString piece = strip(pieces[i]);
        qint64 n = 0;
        if (!piece.isEmpty()) {
            if (!whole.match(piece).hasMatch()) return unreadable;
            n = piece.toLongLong(); // at most 18 digits fit in 20 characters
        }
        const quint32 low = static_cast<quint32>(n & 0xFFFFFF);
        key.append(static_cast<char>((low >> 16) & 0xFF));
        key.append(static_cast<char>((low >> 8) & 0xFF));
        key.append(static_cast<char>(low & 0xFF));
    }
    return key;
}

void sortRequestNumberFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray key =
        sqlite3_value_type(argv[0]) == SQLITE_NULL
            ? QByteArray(4, '\0')
            : sortRequestNumber(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                  sqlite3_value_bytes(argv[0])));
    sqlite3_result_blob(ctx, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerSqliteFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(db, "left", 2, flags, nullptr, &slice<true>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "right", 2, flags, nullptr, &slice<false>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "f_SortRequestNumber", 1, flags, nullptr,
                                      &sortRequestNumberFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace ado::detail
