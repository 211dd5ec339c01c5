#include "keystead/import/exportfile.h"

#include "platform/vb/codepage.h"
#include "platform/vb/value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace keystead::import {

namespace {

const QString kNotValid = QStringLiteral("The import file entered is not valid.");
const QString kTooLarge =
    QStringLiteral("The import file is too large (at most 32 MB and 32,767 resource orders).");
const QString kEncoding = QStringLiteral("The import file is not text in a supported encoding.");

// Decodes the file: UTF-8 when it says so with its byte-order mark or is valid UTF-8 holding
// other than ASCII, otherwise the Windows code page. NUL bytes (UTF-16, binary) are refused.
std::optional<QString> decode(const QByteArray& bytes) {
    if (bytes.contains('\0')) return std::nullopt;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return std::nullopt;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    bool ascii = true;
    for (const char c : body)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(body);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    if (bom) return std::nullopt;
    return vb::fromWindows1252(body);
}

bool hasControl(const QString& line) {
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) return true;
    }
    return false;
}

// A whole number from 0 to 2^63 - 1, digits only.
std::optional<qint64> wholeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 19) return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Empty, m/d/yyyy or mm/dd/yyyy (two-digit years as the platform reads them), optionally with
// a time, or yyyy-mm-dd with an optional time. Read here, never by the server.
std::optional<QDateTime> exportDate(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression us(QStringLiteral("^\\d{1,2}/\\d{1,2}/(\\d{2}|\\d{4})(\\s+\\S.*)?$"));
    if (const auto m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(), m.captured(5).toInt(),
                      m.captured(6).toInt());
        if (!d.isValid() || !t.isValid()) return std::nullopt;
        return QDateTime(d, t);
    }
    if (!us.match(text).hasMatch()) return std::nullopt;
    return vb::parseDate(text);
}

struct Field {
    const char* name; // for messages
    int width;        // characters of the staging column; 0 for ids, dates and the flag
};

const Field kIncidentFields[] = {
    {"Sendra incident ID", 0}, {"incident name", 50}, {"incident number", 20},
    {"incident state", 2},     {"start date", 0},
};

const Field kOrderFields[OrderFieldCount] = {
    {"Sendra resource ID", 0}, {"resource name", 100},   {"agency code", 10},
    {"request number", 18},    {"home unit code", 10},   {"kind code", 50},
    {"kind description", 50},  {"contractor name", 200}, {"jetport", 4},
    {"mobilization date", 0},  {"root request flag", 0}, {"agreement number", 30},
    {"request category", 1},
};

QString lineMessage(int line, const Field& f, const QString& value, const QString& what) {
    return QStringLiteral("Line %1: the %2 '%3' %4").arg(line).arg(QLatin1String(f.name), value, what);
}

} // namespace

QString characters(int count) {
    return count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count);
}

namespace {

// A text field: Null when empty, refused when longer than its column.
bool textValue(int line, const Field& f, const QString& text, QVariant* out, QString* message) {
    if (text.size() > f.width) {
        *message = lineMessage(line, f, text, QStringLiteral("is longer than %1.").arg(characters(f.width)));
        return false;
    }
    *out = text.isEmpty() ? QVariant() : QVariant(text);
    return true;
}

// Dates of one file repeat: each text is read once.
using DateCache = QHash<QString, std::optional<QDateTime>>;

bool dateValue(int line, const Field& f, const QString& text, QVariant* out, QString* message,
               DateCache& cache) {
    if (text.isEmpty()) {
        *out = QVariant();
        return true;
    }
    auto it = cache.constFind(text);
    if (it == cache.constEnd()) it = cache.insert(text, exportDate(text));
    const std::optional<QDateTime>& d = *it;
    if (!d) {
        *message = lineMessage(line, f, text, QStringLiteral("is not a date."));
        return false;
    }
    *out = *d;
    return true;
}

// The file tried on a line of its own, after the fixed text.
QString cannotOpen(const QString& path) {
    return QStringLiteral("Unable to open the file.\nFile: %1\nCheck that the file is there and may be read, "
                          "then choose Load Data again.")
        .arg(QDir::toNativeSeparators(QFileInfo(path.trimmed()).absoluteFilePath()));
}

} // namespace

bool ReadExportFile(const QString& path, ExportFile* out, QString* message) {
    QFile file(path);
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *message = cannotOpen(path);
        return false;
    }
    if (file.size() > kMaxExportBytes) {
        *message = kTooLarge;
        return false;
    }
    const QByteArray bytes = file.read(kMaxExportBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *message = cannotOpen(path);
        return false;
    }
    if (bytes.size() > kMaxExportBytes) {
        *message = kTooLarge;
        return false;
    }
    return ParseExport(bytes, out, message);
}

bool ParseExport(const QByteArray& bytes, ExportFile* out, QString* message) {
    if (bytes.isEmpty()) {
        *message = QStringLiteral("The import file is blank.");
        return false;
    }
    const std::optional<QString> text = decode(bytes);
    if (!text) {
        *message = kEncoding;
        return false;
    }
    const QStringList lines = text->split(QLatin1Char('\n'));
    ExportFile file;
    QHash<qint64, int> seen; // resource id -> line
    DateCache dates;
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (i > 0 && line.isEmpty()) continue;
        if (hasControl(line)) {
            *message = QStringLiteral("Line %1 of the import file holds a control character.").arg(number);
            return false;
        }
        const QStringList f = line.split(QLatin1Char('|'));
        if (i == 0) {
            const auto id = wholeNumber(f.value(0));
            if (f.size() != 5 || !id) {
                *message = kNotValid;
                return false;
            }
            QVariantList inc{*id};
            for (int c = 1; c < 4; ++c) {
                QVariant v;
                if (!textValue(number, kIncidentFields[c], f[c], &v, message)) return false;
                inc << v;
            }
            QVariant start;
            if (!dateValue(number, kIncidentFields[4], f[4], &start, message, dates)) return false;
            inc << start;
            file.incident = inc;
            continue;
        }
        // Twelve fields stand for an order whose last field, the category, is empty.
        if (f.size() != OrderFieldCount && f.size() != OrderFieldCount - 1) {
            *message = QStringLiteral("Line %1 of the import file has %2 fields; a resource order has 13.")
                           .arg(number)
                           .arg(f.size());
            return false;
        }
        if (file.orders.size() == kMaxExportOrders) {
            *message = kTooLarge;
            return false;
        }
        QVariantList order;
        order.reserve(OrderFieldCount);
        for (int c = 0; c < OrderFieldCount; ++c) {
            const QString v = f.value(c);
            const Field& field = kOrderFields[c];
            QVariant value;
            if (c == ImportResID) {
                const auto id = wholeNumber(v);
                if (!id) {
                    *message = lineMessage(number, field, v, QStringLiteral("is not a whole number."));
                    return false;
                }
                if (const auto it = seen.constFind(*id); it != seen.constEnd()) {
                    *message = QStringLiteral("Lines %1 and %2 have the same Sendra resource ID %3.")
                                   .arg(*it)
                                   .arg(number)
                                   .arg(*id);
                    return false;
                }
                seen.insert(*id, number);
                value = *id;
            } else if (c == MobDate) {
                if (!dateValue(number, field, v, &value, message, dates)) return false;
            } else if (c == RootRequestFlag) {
                if (v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("1")) {
                    value = v == QLatin1String("1") ? 1 : 0;
                } else {
                    *message = lineMessage(number, field, v, QStringLiteral("is not 0 or 1."));
                    return false;
                }
            } else if (!textValue(number, field, v, &value, message)) {
                return false;
            }
            order << value;
        }
        file.orders << order;
    }
    *out = std::move(file);
    return true;
}

QString NormalizeDate(const QString& text, const QDate& today) {
    QString t = text;
    if (!t.contains(QLatin1Char('/')) && (t.size() == 6 || t.size() == 8))
        t = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
    if (!t.contains(QLatin1Char('/')) && t.size() == 4) {
        t = t.trimmed();
        t = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + QString::number(today.year());
    }
    const auto d = vb::parseDate(t);
    if (!d || !t.contains(QLatin1Char('/'))) return {};
    return d->date().toString(QStringLiteral("M/d/yyyy"));
}

} // namespace keystead::import
