#include "platform/forms/format.h"

#include "platform/vb/currency.h"
#include "platform/vb/vbdate.h"

#if __has_include("platform/vb/format.h")
#include "platform/vb/format.h"
#define FORMS_HAVE_VB_FORMAT 1
#endif

#include <QDateTime>
#include <QLocale>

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

#ifndef FORMS_HAVE_VB_FORMAT
namespace {

// Until the platform's Format is at hand: the formats the screens use.
QString numberText(double v, int decimals, bool grouping) {
    QLocale c(QLocale::English, QLocale::UnitedStates);
    if (!grouping) c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(v, 'f', decimals);
}

QString fallbackFormat(const QVariant& value, const QString& format) {
    const QString f = format.trimmed();
    const QString lower = f.toLower();
    const bool isDatePattern = lower.contains(QLatin1String("yy")) || lower.contains(QLatin1String("dd")) ||
                               lower.contains(QLatin1String("hh")) || lower.contains(QLatin1String("nn")) ||
                               lower == QLatin1String("short time") || lower == QLatin1String("short date");
    if (isDatePattern) {
        const auto dt = toDateTime(value);
        if (!dt) return value.toString();
        if (lower == QLatin1String("short time")) return dt->toString(QStringLiteral("HH:mm"));
        if (lower == QLatin1String("short date")) return dt->toString(QStringLiteral("M/d/yyyy"));
        QString q = f;
        // The platform writes minutes as "nn" or "mm" after hours; months as "mm"/"MM".
        q.replace(QStringLiteral("nn"), QStringLiteral("mm"));
        if (lower.contains(QLatin1String("h"))) {
            q.replace(QStringLiteral("hh"), QStringLiteral("HH"));
            q.replace(QStringLiteral("HH:MM"), QStringLiteral("HH:mm"));
            return dt->toString(q);
        }
        q.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        q.replace(QStringLiteral("DD"), QStringLiteral("dd"));
        q.replace(QStringLiteral("YYYY"), QStringLiteral("yyyy"));
        return dt->toString(q);
    }
    double v = 0;
    bool ok = false;
    if (value.canConvert<vb::Currency>() && value.typeId() == qMetaTypeId<vb::Currency>()) {
        v = value.value<vb::Currency>().toDouble();
        ok = true;
    } else {
        v = value.toDouble(&ok);
    }
    if (!ok) return value.toString();
    if (lower == QLatin1String("currency") || lower.startsWith(QLatin1String("$#,##0.00"))) {
        const QString t = QStringLiteral("$") + numberText(std::abs(v), 2, true);
        return v < 0 ? QStringLiteral("(") + t + QStringLiteral(")") : t;
    }
    if (lower == QLatin1String("standard") || lower == QLatin1String("#,##0.00"))
        return numberText(v, 2, true);
    if (lower == QLatin1String("fixed") || lower == QLatin1String("0.00")) return numberText(v, 2, false);
    return value.toString();
}

} // namespace
#endif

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
#ifdef FORMS_HAVE_VB_FORMAT
    if (value.typeId() == qMetaTypeId<vb::Currency>()) return vb::Format(value.value<vb::Currency>(), format);
    return vb::Format(value, format);
#else
    return fallbackFormat(value, format);
#endif
}

} // namespace forms
