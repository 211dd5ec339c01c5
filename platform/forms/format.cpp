#include "platform/forms/format.h"

#include "platform/vb/currency.h"
#include "platform/vb/format.h"
#include "platform/vb/vbdate.h"

#include <QDateTime>

namespace forms {

std::optional<QDateTime> toDateTime(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QTime:
        return QDateTime(vb::baseDate(), value.toTime());
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        for (const char* f : {"M/d/yyyy", "M/d/yy", "M/d/yyyy h:mm", "M/d/yyyy H:mm:ss", "yyyy-MM-dd",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid()) return dt;
        }
        for (const char* f : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP"}) {
            const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
            if (tm.isValid()) return QDateTime(vb::baseDate(), tm);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    if (format.isEmpty()) {
        if (value.typeId() == qMetaTypeId<vb::Currency>()) return value.value<vb::Currency>().toString();
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("M/d/yyyy"));
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("M/d/yyyy"));
            if (dt.date() == vb::baseDate()) return dt.time().toString(QStringLiteral("h:mm:ss AP"));
            return dt.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
        }
        return value.toString();
    }
    if (value.typeId() == qMetaTypeId<vb::Currency>()) return vb::Format(value.value<vb::Currency>(), format);
    return vb::Format(value, format);
}

QString withoutPaddedKey(const QString& text) {
    const qsizetype blanks = text.indexOf(QLatin1String("   "));
    if (blanks < 0 || text.mid(blanks).trimmed().isEmpty()) return text;
    return text.left(blanks);
}

} // namespace forms
