#include "fennic/resources/dailyeditflow.h"

#include "fennic/daily/clsdaily.h"

namespace fennic {

bool DailyEditFlow::Handles(int column) {
    using namespace dailycol;
    return column == Quantity || column == UnitCost || column == Units || column == Division ||
           column == RateType || column == Accounting;
}

bool DailyEditFlow::MarksUpdated(int column) {
    using namespace dailycol;
    return column == Quantity || column == UnitCost || column == Units;
}

bool DailyEditFlow::IsPeriodRate(const QString& rateTypeCode) {
    const QString code = rateTypeCode.trimmed().toUpper();
    return code == QLatin1String("WEEK") || code == QLatin1String("MNTH");
}

void DailyEditFlow::AfterSave(const DailyEdit& e, bool flowDown) {
    using namespace dailycol;
    if (!Handles(e.column)) return;
    if (flowDown) {
        if (e.column == Division) {
            m_daily.FlowDownDivision(e.resourceId, e.date, e.field, e.divisionCode, e.previousRateTypeId, 1);
            m_daily.FlowDown(e.resourceId, e.date, QStringLiteral("ShiftID"), e.shiftId, e.previousRateTypeId,
                             1);
        } else if (e.column != RateType) {
            m_daily.FlowDown(e.resourceId, e.date, e.field, e.value, e.previousRateTypeId, 1);
        }
    }
    if (e.column != RateType) return;
    if (IsPeriodRate(e.rateTypeCode)) {
        if (m_rebuild) m_rebuild(e.resourceId, e.date);
    } else if (flowDown && e.rateTypeId != e.previousRateTypeId) {
        // The later days are priced as the edited row was, before they leave the old rate type
        // that selects them.
        m_daily.FlowDown(e.resourceId, e.date, QStringLiteral("UnitCost"), e.unitCost, e.previousRateTypeId,
                         1);
        m_daily.FlowDown(e.resourceId, e.date, QStringLiteral("RateTypeID"), e.rateTypeId,
                         e.previousRateTypeId, 1);
    }
}

} // namespace fennic
