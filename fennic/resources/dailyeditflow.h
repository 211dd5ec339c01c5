#pragma once
// What follows the save of an edited day in the Resources window's daily grid: the later days
// of the resource take the change when "Flow Down" is ticked, and a weekly or monthly rate type
// rebuilds the days after the row.

#include <QString>
#include <QVariant>

#include <functional>

namespace fennic {

class clsDaily;

// Daily grid columns by position.
namespace dailycol {
constexpr int DailyId = 0, ResourceId = 1, DailyDate = 2, Quantity = 3, UnitCost = 4, Units = 5, Cost = 6,
              Division = 7, Shift = 8, RateType = 9, CostUpdateLevel = 10, UnderUtilized = 11,
              Accounting = 12, Locked = 13;
}

struct DailyEdit {
    qint32 resourceId = 0;
    QString date; // the row's day
    int column = -1;
    QString field;         // the edited column's field
    QVariant value;        // its new value
    QString divisionCode;  // the code the division cell shows
    QVariant shiftId;      // the row's shift
    qint32 rateTypeId = 0; // the row's rate type after the edit
    QString rateTypeCode;
    QVariant unitCost;             // the row's unit cost after the edit
    qint32 previousRateTypeId = 0; // the row's rate type before the edit: selects the later days
};

class DailyEditFlow {
public:
    using Rebuild = std::function<void(qint32 resourceId, const QString& date)>;
    DailyEditFlow(clsDaily& daily, Rebuild rebuild)
        : m_daily(daily)
        , m_rebuild(std::move(rebuild)) {}

    // Columns whose edit is saved at once and flows down.
    static bool Handles(int column);
    // Edits of these mark the row's cost update level "U".
    static bool MarksUpdated(int column);
    // Weekly and monthly rates are priced by rebuilding the later days.
    static bool IsPeriodRate(const QString& rateTypeCode);

    // Runs after the edited row was saved.
    void AfterSave(const DailyEdit& edit, bool flowDown);

private:
    clsDaily& m_daily;
    Rebuild m_rebuild;
};

} // namespace fennic
