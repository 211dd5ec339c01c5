#include "fennic/resources/dailygridrules.h"

#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

namespace fennic {

namespace {

std::optional<QDate> notAfter(const std::optional<QDate>& day, const QDate& today) {
    if (!day) return std::nullopt;
    return *day > today ? today : *day;
}

// The text a stored number reads as; other values as they are.
QString valueText(const QVariant& value) {
    if (vb::IsNull(value)) return {};
    if (!vb::IsNumeric(value)) return value.toString();
    try {
        return vb::CStr(value);
    } catch (const vb::Error&) {
        return value.toString();
    }
}

} // namespace

std::optional<QDate> DailyGridRules::NewDailyDate(const QString& assignDate, const QDate& today) {
    return notAfter(ReadDate(assignDate), today);
}

std::optional<QDate> DailyGridRules::NewAirDayDate(const QString& assignDate, const QString& checkInDate,
                                                   const QDate& today) {
    return notAfter(ReadDate(EarlierDate(assignDate, checkInDate)), today);
}

DailyGridRules::DateEntry DailyGridRules::ReadDateEntry(const QString& typed, const QString& caption,
                                                        const QDate& today) {
    const QString fixed = FixDateEntry(typed, today).trimmed();
    if (fixed.isEmpty()) return {};
    const QDate day = QDate::fromString(fixed, QStringLiteral("MM/dd/yyyy"));
    if (!day.isValid())
        return {std::nullopt,
                QStringLiteral("Invalid Date (") + typed + QStringLiteral(") In Column ") + caption};
    return {day, {}};
}

QString DailyGridRules::NumberText(const QVariant& value, const QString& shown) {
    const QString text = valueText(value);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) return text.isEmpty() ? shown : text;
    const QString fraction = text.mid(dot + 1);
    bool allZero = true;
    for (const QChar c : fraction)
        if (c != QLatin1Char('0')) allZero = false;
    if (allZero) return text.left(dot);
    try {
        return vb::CStr(vb::Round(vb::CDbl(value), 2));
    } catch (const vb::Error&) {
        return shown;
    }
}

QString DailyGridRules::CostText(const QVariant& value, const QString& shown) {
    if (!vb::IsNumeric(value)) return shown;
    try {
        return vb::CStr(vb::Round(vb::CDbl(value), 0));
    } catch (const vb::Error&) {
        return shown;
    }
}

QString DailyGridRules::DivisionText(const QVariant& value, const QString& shown) {
    if (vb::IsNumeric(value) && vb::CDbl(value) == 0) return {};
    return shown;
}

double DailyGridRules::LeadingNumber(const QString& text) {
    return vb::Val(text);
}

DailyGridRules::SubGrid DailyGridRules::SubGridOf(const QString& dailyForm) {
    if (dailyForm == QLatin1String("E") || dailyForm == QLatin1String("O")) return SubGrid::Daily;
    if (dailyForm == QLatin1String("A") || dailyForm == QLatin1String("T") || dailyForm == QLatin1String("H"))
        return SubGrid::AirDay;
    return SubGrid::None;
}

QStringList DailyGridRules::KindCategories(const QString& requestLetter) {
    if (requestLetter == QLatin1String("I")) return {};
    if (requestLetter == QLatin1String("S") || requestLetter == QLatin1String("E"))
        return {QStringLiteral("S"), QStringLiteral("E")};
    if (requestLetter == QLatin1String("A") || requestLetter == QLatin1String("C") ||
        requestLetter == QLatin1String("O"))
        return {requestLetter};
    return {QStringLiteral("I")};
}

QString DailyGridRules::TotalText(qint64 total) {
    return vb::Format(QVariant(total), QStringLiteral("$#,###,##0"));
}

DailyGridRules::PersonName DailyGridRules::SplitName(const QString& name) {
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0) return {{}, name.trimmed()};
    return {name.left(comma).trimmed(), name.mid(comma + 1).trimmed()};
}

} // namespace fennic
