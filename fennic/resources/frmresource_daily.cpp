// The daily and air-day grids of the Resources window and which of them shows.

#include "fennic/resources/frmresource.h"

#include "corvane/nextnumber.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/resources/clsresource.h"
#include "fennic/resources/dailyeditflow.h"
#include "fennic/resources/dailygridrules.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/vb/currency.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace fennic {

namespace {

namespace col = dailycol;

// Aircraft-day columns by position.
namespace aircol {
// These positions follow the order of airColumns in setupSubGrids, where AirDayID comes first and
// AccountingId, the nineteenth entry, has position 18. A column added, dropped or moved there must
// be matched here, or the sums, drop-downs and date checks act on the wrong cells.
constexpr int AirDayId = 0, ResourceId = 1, AirDate = 2, Division = 3, Shift = 4, DolRet = 5, DolWater = 6,
              DolOther = 7, DolTotal = 8, HrsWater = 9, HrsOther = 10, HrsTotal = 11, Accounting = 18;
// Shown for helicopters only.
constexpr int Helicopter[] = {7, 10, 11, 13, 15, 16};
} // namespace aircol

// Resource-grid columns read here.
constexpr int kResourceId = 0, kIncidentId = 1, kKind = 8, kAssignDate = 9, kCheckInDate = 10;

// Ends without a WHERE clause or a trailing space, so the conditions Refresh_Division appends
// begin with a blank. Used as it stands it lists the divisions of every date and incident; the
// inner join drops a division whose shiftid has no match in l_shift.
const QString kAllDivisions = QStringLiteral(
    "SELECT division.divisionid, division.divisiondate, division.divisioncode, l_shift.shiftcode, "
    "division.description, l_shift.shiftid FROM division INNER JOIN l_shift ON division.shiftid = "
    "l_shift.shiftid");

// Gives the MM/dd/yyyy text that Refresh_Division and the flow-down take as their day. Real dates
// are formatted directly, other values go through ReadDate as text, and what cannot be read as a
// date becomes an empty string.
QString dayText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    // The time of day is dropped: 5 March 2024 14:30 gives 03/05/2024.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    const std::optional<QDate> day = ReadDate(value.toString());
    return day ? day->toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A cell holding only blanks counts as empty too, so stray spaces do not stop a new row from
// getting its defaults.
bool isEmptyCell(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A pending edit of the air-day grid is written when the grid loses the focus.
class SaveOnFocusOut : public QObject {
public:
    // The grid is also the QObject parent, so the filter is deleted with the grid and m_grid does
    // not outlive it.
    explicit SaveOnFocusOut(forms::Grid* grid)
        : QObject(grid)
        , m_grid(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Without pending changes nothing is written, so merely passing through the grid causes no
        // update.
        if (event->type() == QEvent::FocusOut && m_grid->hasPendingChanges()) m_grid->update();
        // False passes the event on; returning true would keep the grid from ever seeing its own
        // events.
        return false;
    }

private:
    forms::Grid* m_grid;
};

// Gives a new row its key and resource and its first date; false when no date could be given,
// which ends the column's checks.
bool newRowDefaults(forms::Grid* grid, forms::Grid* resources, const QString& table, int dateColumn,
                    const std::function<std::optional<QDate>()>& defaultDate, const forms::ColumnUpdate& u) {
    // The hidden key in column 0 tells new rows from stored ones. Once it is filled, later edits
    // of the same row leave here and draw no second number.
    if (!isEmptyCell(grid->column(0)->value())) return true;
    grid->setColumnValue(0, corvane::GetNextNumber(DbConnection(), table));
    // The row belongs to the resource that is current in the upper grid at the moment of the first
    // edit.
    grid->setColumnValue(1, resources->column(kResourceId)->value());
    // When the date itself is being typed no default is set, since the typed value is about to
    // land in that cell. A date already present is kept as well.
    if (u.column == dateColumn || !isEmptyCell(grid->column(dateColumn)->value())) return true;
    const std::optional<QDate> day = defaultDate();
    // The key and resource are set by now, so only the date is lacking. The caller stops its
    // checks for this edit, while the next edit of the row finds the key filled and returns at the
    // top.
    if (!day) return false;
    // The day is stored with midnight as its time, the same form checkDate gives to a typed date.
    grid->setColumnValue(dateColumn, QDateTime(*day, QTime(0, 0)));
    return true;
}

// A typed date: normalised, or refused with a message and an empty cell. The day's text
// (empty when none) is what the division list is narrowed to.
QString checkDate(forms::ColumnUpdate& u, const QString& caption) {
    // A value that is already a date needs no reading and is left as it is; only its text goes
    // back to the caller.
    if (u.newValue.metaType().id() == QMetaType::QDateTime || u.newValue.metaType().id() == QMetaType::QDate)
        return dayText(u.newValue);
    const QString typed = u.newValue.toString();
    // Today is passed in rather than read by the rule, so the outcome depends on the arguments
    // alone.
    const DailyGridRules::DateEntry e = DailyGridRules::ReadDateEntry(typed, caption, vb::Today().date());
    if (!e.message.isEmpty()) {
        forms::msgBox(e.message, forms::Buttons::OK, forms::Icon::None);
        // The edit is not cancelled: an empty cell takes the place of the refused text. The empty
        // string returned makes Refresh_Division clear the division list.
        u.newValue = QVariant();
        return {};
    }
    // An entry without a day and without a message also stores an empty cell, so clearing a date
    // raises no box.
    u.newValue = e.day ? QVariant(QDateTime(*e.day, QTime(0, 0))) : QVariant();
    return e.day ? e.day->toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A cell as the sums count it, the edited one as it is about to be stored: typed text by the
// number it starts with, stored numbers as they are.
QVariant sumCell(forms::Grid* grid, const forms::ColumnUpdate& u, int column) {
    // Before the column update the grid still holds the old value of the edited cell. If Ret$ goes
    // from 100 to 150 and Water is 50, reading the grid alone would give 150 instead of 200.
    return column == u.column ? u.newValue : grid->column(column)->value();
}

// Never throws a vb::Error to its caller: an empty or non-numeric cell, or a number CCur refuses,
// counts as zero, so one bad cell does not stop the total of the other two.
vb::Currency money(const QVariant& cell) {
    try {
        // Only text goes through LeadingNumber; a stored number is converted directly and keeps
        // its exact currency value.
        if (cell.metaType().id() == QMetaType::QString)
            return vb::CCur(DailyGridRules::LeadingNumber(cell.toString()));
        return vb::IsNumeric(cell) ? vb::CCur(cell) : vb::Currency();
    } catch (const vb::Error&) {
        return {};
    }
}

// The hour counterpart of money, but in double and without its own catch. A vb::Error raised here
// ends in the catch of the air-day beforeColUpdate handler.
double hours(const QVariant& cell) {
    if (cell.metaType().id() == QMetaType::QString) return DailyGridRules::LeadingNumber(cell.toString());
    return vb::IsNumeric(cell) ? vb::CDbl(cell) : 0;
}

} // namespace

// Builds the columns first and connects the events after, because the handlers address columns by
// position. While a cell is edited, beforeColUpdate fills defaults and checks the value, and for
// the daily grid afterColUpdate then writes the row, runs the flow-down and reloads. Both grids
// share one division drop-down and its data control, dtaDivision, so whichever grid asked last
// decides what it lists.
void frmResource::setupSubGrids() {
    struct Column {
        const char* caption;
        const char* field;
    };
    // The order must agree with the dailycol constants used below. The field names must match the
    // query in Refresh_Daily, where cost is a computed alias and not a column of the table.
    const Column dailyColumns[] = {{"DailyID", "DailyID"},
                                   {"ResourceID", "ResourceID"},
                                   {"Daily", "DailyDate"},
                                   {"Quantity", "Quantity"},
                                   {"Unit Cost", "UnitCost"},
                                   {"Units", "Units"},
                                   {"Cost", "cost"},
                                   {"Division", "DivisionID"},
                                   {"Shift", "ShiftID"},
                                   {"Rate Type", "RateTypeID"},
                                   {"CL", "CostUpdateLevel"},
                                   {"Under Utilized", "UnderUtilized"},
                                   {"Acct. Code", "AccountingId"},
                                   {"Locked", "Locked"}};
    for (const Column& c : dailyColumns)
        tdbGridDaily->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
    tdbGridDaily->column(col::DailyId)->setVisible(false);
    tdbGridDaily->column(col::ResourceId)->setVisible(false);
    tdbGridDaily->column(col::DailyDate)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    // These three are the factors of the cost; they share one hook so that they are displayed
    // alike.
    for (int c : {col::Quantity, col::UnitCost, col::Units}) {
        tdbGridDaily->column(c)->setDisplayHook(&DailyGridRules::NumberText);
        tdbGridDaily->column(c)->setAlignment(forms::GridColumn::Align::Right);
    }
    tdbGridDaily->column(col::Cost)->setDisplayHook(&DailyGridRules::CostText);
    tdbGridDaily->column(col::Cost)->setAlignment(forms::GridColumn::Align::Right);
    // The same drop-down serves the air-day grid below, which is why its rowChanged handler has to
    // find out which grid is showing.
    tdbGridDaily->column(col::Division)->setDropDown(tdbDropDivision);
    tdbGridDaily->column(col::Division)->setDisplayHook(&DailyGridRules::DivisionText);
    tdbGridDaily->column(col::Shift)->setDropDown(tdbDropShift);
    tdbGridDaily->column(col::RateType)->setDropDown(tdbDropRateType);
    tdbGridDaily->column(col::Accounting)->setDropDown(tdbDropAccounting);
    // Locking is the Lock/Unlock command's; the cell only shows it.
    tdbGridDaily->column(col::Locked)->setCheckBox(true);
    // A ticked box stands for 1 and a clear one for 0, which is what the keyPress handler tests
    // when it refuses typing in a locked row.
    tdbGridDaily->column(col::Locked)->setCheckValues(1, 0);
    tdbGridDaily->column(col::Locked)->setLocked(true);
    tdbGridDaily->setAllowAddNew(true);
    tdbGridDaily->setAllowDelete(true);
    tdbGridDaily->setRecordSelectors(true);

    // Here the totals DolTotal and HrsTotal are fields of the airday table, filled by the handler
    // below, whereas the daily cost is worked out by its query.
    const Column airColumns[] = {
        {"AirDayID", "AirDayID"},       {"ResourceID", "ResourceID"}, {"Air Date", "AirDate"},
        {"Division", "DivisionID"},     {"Shift", "ShiftID"},         {"Ret$", "DolRet"},
        {"Water/Ret Flt$", "DolWater"}, {"Other Flt$", "DolOther"},   {"Total$", "DolTotal"},
        {"Water/Ret Hrs", "HrsWater"},  {"Other Hrs", "HrsOther"},    {"Total Hrs", "HrsTotal"},
        {"Gal Water", "GalWater"},      {"Trips", "NumTrips"},        {"Gal Ret", "GalRet"},
        {"Pass.", "NumPasg"},           {"Lbs Cargo", "NumLbsCargo"}, {"Loads", "Loads"},
        {"Acct. Code", "AccountingId"}};
    for (const Column& c : airColumns)
        tdbGridAirDay->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
    tdbGridAirDay->column(aircol::AirDayId)->setVisible(false);
    tdbGridAirDay->column(aircol::ResourceId)->setVisible(false);
    tdbGridAirDay->column(aircol::AirDate)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    tdbGridAirDay->column(aircol::Division)->setDropDown(tdbDropDivision);
    tdbGridAirDay->column(aircol::Division)->setDisplayHook(&DailyGridRules::DivisionText);
    tdbGridAirDay->column(aircol::Shift)->setDropDown(tdbDropShift);
    tdbGridAirDay->column(aircol::Accounting)->setDropDown(tdbDropAccounting);
    // Covers positions 5 to 8, the three amounts and their total, so these four must stay next to
    // each other.
    for (int c = aircol::DolRet; c <= aircol::DolTotal; ++c)
        tdbGridAirDay->column(c)->setNumberFormat(QStringLiteral("#,##0.00"));
    tdbGridAirDay->setAllowAddNew(true);
    tdbGridAirDay->setAllowDelete(true);
    tdbGridAirDay->setRecordSelectors(true);

    // Daily grid events.
    connect(tdbGridDaily, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        try {
            // The defaults come before the checks on the edited column, because GetNewUnitCost
            // below reads the resource id that newRowDefaults puts into a new row.
            const bool dated = newRowDefaults(
                tdbGridDaily, tdbGridResource, QStringLiteral("DAILY"), col::DailyDate,
                [this] {
                    return DailyGridRules::NewDailyDate(tdbGridResource->column(kAssignDate)->text(),
                                                        vb::Today().date());
                },
                u);
            // Without a date the typed value is left to the grid as it is; neither the date check
            // nor the unit cost lookup runs.
            if (!dated) return;
            if (u.column == col::DailyDate) {
                // checkDate may replace the typed value, and the text it returns narrows the
                // division list to that day at once.
                Refresh_Division(checkDate(u, tdbGridDaily->column(col::DailyDate)->caption()));
            } else if (u.column == col::RateType) {
                // The edit carries only the rate type id, so its code is looked up in the
                // drop-down's rows. An id that is not found gives an empty code, which then goes
                // through the same test.
                const int r = tdbDropRateType->findRow(u.newValue);
                const QString code = r >= 0 && tdbDropRateType->rowSource()
                                         ? tdbDropRateType->rowSource()
                                               ->value(r, tdbDropRateType->rowSource()->fieldIndex(
                                                              QStringLiteral("ratetypecode")))
                                               .toString()
                                         : QString();
                // Only codes that are no period rate have their unit cost fetched here; for a
                // period rate the cost in the row is left alone by this handler.
                if (!DailyEditFlow::IsPeriodRate(code)) {
                    // Created on first use and kept, so this handler and the flow-down after
                    // saving work on the same clsDaily.
                    if (!mclsDaily) mclsDaily = std::make_shared<clsDaily>();
                    const float cost = mclsDaily->GetNewUnitCost(
                        tdbGridDaily->column(col::ResourceId)->value().toInt(), u.newValue.toInt());
                    // A cost that could not be read is no cost of 0: the rate type stays as it was.
                    const AppError& error = mclsDaily->mclsError;
                    if (error.number != 0 || !error.description.isEmpty()) {
                        // Cancelling keeps the old rate type together with its old cost; letting
                        // the edit through would pair the new type with a cost that does not
                        // belong to it.
                        u.cancel = true;
                        ShowAppError(error);
                        return;
                    }
                    tdbGridDaily->setColumnValue(col::UnitCost, static_cast<double>(cost));
                }
            }
        } catch (const vb::Error&) {
        }
    });
    connect(tdbGridDaily, &forms::Grid::afterColUpdate, this, [this](int column) {
        // Columns outside the flow are left to the grid's normal saving: no forced write, no
        // flow-down and no reload.
        if (!DailyEditFlow::Handles(column)) return;
        forms::Hourglass wait;
        if (DailyEditFlow::MarksUpdated(column))
            tdbGridDaily->setColumnValue(col::CostUpdateLevel, QStringLiteral("U"));
        // Read the row as it is written: the flow-down starts from it.
        DailyEdit e;
        e.resourceId = tdbGridDaily->column(col::ResourceId)->value().toInt();
        e.date = dayText(tdbGridDaily->column(col::DailyDate)->value());
        e.column = column;
        e.field = tdbGridDaily->column(column)->dataField();
        e.value = tdbGridDaily->column(column)->value();
        e.divisionCode = tdbGridDaily->column(col::Division)->text();
        e.shiftId = tdbGridDaily->column(col::Shift)->value();
        e.rateTypeId = tdbGridDaily->column(col::RateType)->value().toInt();
        e.rateTypeCode = tdbGridDaily->column(col::RateType)->text();
        e.unitCost = tdbGridDaily->column(col::UnitCost)->value();
        // The cell already holds the new rate type here; the former one survives only in
        // RowRateTypeId, which rowColChange noted when the cell was entered.
        e.previousRateTypeId = RowRateTypeId;
        // Taken before the write and the reload, since afterwards the row may stand at another
        // position and can only be found again by its key.
        const QVariant id = tdbGridDaily->column(col::DailyId)->value();
        // A row that was not written must not flow down to others, so a failed update ends the
        // work here and the grid is not reloaded.
        if (!tdbGridDaily->update()) return;
        if (!mclsDaily) mclsDaily = std::make_shared<clsDaily>();
        // The flow calls back into the window when days after a date have to be rebuilt; the
        // lambda holds this and is used only while flow lives in this handler.
        DailyEditFlow flow(*mclsDaily, [this](qint32 resourceId, const QString& date) {
            RebuildDailyAfterDate(resourceId, date);
        });
        // Passes the row as captured before the write together with the state of the flow-down
        // box, and runs before the requery so that the reload picks up whatever it changed.
        flow.AfterSave(e, chkFlowDown->isChecked());

        // Refresh_Division may have narrowed the list to one day; the full list is put back before
        // the rows of all days are shown again.
        dtaDivision->setRecordSource(kAllDivisions);
        ConnectDataControl(dtaDivision);
        // If the reload fails the handler stops before rebind and reports the connection's errors.
        if (!dtaDaily->requery()) {
            ShowAppError(appErrorOf(DbConnection()->Errors()));
            return;
        }
        tdbGridDaily->rebind();
        // Keys are compared as text, so it does not matter whether the two variants hold the same
        // numeric type. If the row is gone after the reload, the current row is left where rebind
        // put it.
        for (int r = 0; r < tdbGridDaily->rowCount(); ++r)
            if (tdbGridDaily->cellValue(r, col::DailyId).toString() == id.toString()) {
                tdbGridDaily->setRow(r);
                break;
            }
        tdbGridDaily->setCol(col::Quantity);
        tdbGridDaily->setCol(col::DailyDate);
        // Ends on the column that was edited, so the clerk goes on from the same cell.
        tdbGridDaily->setCol(column);
    });
    connect(tdbGridDaily, &forms::Grid::rowColChange, this, [this](int, int) {
        // Noted on every move, before a new value can be typed. Without it afterColUpdate could
        // not tell the flow-down which rate type the row had before.
        RowRateTypeId = tdbGridDaily->column(col::RateType)->value().toInt();
        // The list is narrowed on entering the Division cell, by the date of the row entered, as
        // each row can have another day.
        if (tdbGridDaily->col() == col::Division)
            Refresh_Division(dayText(tdbGridDaily->column(col::DailyDate)->value()));
    });
    connect(tdbGridDaily, &forms::Grid::keyPress, this, [this](int& ascii) {
        // Cost is a product from the query and cannot be typed. A Locked value other than 0
        // refuses keys in every column of the row, while an empty cell reads as 0 and leaves the
        // row open.
        if (tdbGridDaily->col() == col::Cost ||
            tdbGridDaily->column(col::Locked)->value().toString().trimmed().toInt() != 0) {
            // Setting the code to 0 swallows the key.
            ascii = 0;
            Beep();
        }
    });
    connect(tdbGridDaily, &forms::Grid::beforeDelete, this, [](bool& cancel) {
        const forms::Answer a =
            forms::msgBox(QStringLiteral("You have selected to delete the current Daily row.\r\n"
                                         "Choose YES to delete the row or NO to Exit."),
                          forms::Buttons::YesNo, forms::Icon::Question, QStringLiteral("Delete Record"), 1);
        // Anything but a clear Yes, closing the box included, keeps the row.
        if (a != forms::Answer::Yes) cancel = true;
    });

    // Air-day grid events.
    connect(tdbGridAirDay, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        try {
            const bool dated = newRowDefaults(
                tdbGridAirDay, tdbGridResource, QStringLiteral("AIRDAY"), aircol::AirDate,
                [this] {
                    // The air-day default also takes the check-in date into account, while the
                    // daily one works from the assign date and today alone.
                    return DailyGridRules::NewAirDayDate(tdbGridResource->column(kAssignDate)->text(),
                                                         tdbGridResource->column(kCheckInDate)->text(),
                                                         vb::Today().date());
                },
                u);
            if (!dated) return;
            switch (u.column) {
            case aircol::AirDate:
                Refresh_Division(checkDate(u, tdbGridAirDay->column(aircol::AirDate)->caption()));
                break;
            case aircol::Division:
                // Blank text becomes a null, so the row holds no division rather than an empty
                // string.
                if (u.newValue.toString().trimmed().isEmpty()) u.newValue = QVariant();
                break;
            case aircol::DolRet:
            case aircol::DolWater:
            case aircol::DolOther: {
                // With Ret$ 100.00 and Other 25.50 stored and Water being changed to 50.00, the
                // total becomes 175.50. Empty cells add nothing.
                const vb::Currency total = money(sumCell(tdbGridAirDay, u, aircol::DolRet)) +
                                           money(sumCell(tdbGridAirDay, u, aircol::DolWater)) +
                                           money(sumCell(tdbGridAirDay, u, aircol::DolOther));
                // Set while the edit is still pending, so the total belongs to the same row change
                // as the amount it comes from.
                tdbGridAirDay->setColumnValue(aircol::DolTotal, QVariant::fromValue(total));
                break;
            }
            case aircol::HrsWater:
            case aircol::HrsOther:
                tdbGridAirDay->setColumnValue(aircol::HrsTotal,
                                              hours(sumCell(tdbGridAirDay, u, aircol::HrsWater)) +
                                                  hours(sumCell(tdbGridAirDay, u, aircol::HrsOther)));
                break;
            default:
                break;
            }
        } catch (const vb::Error&) {
        }
    });
    connect(tdbGridAirDay, &forms::Grid::rowColChange, this, [this](int, int) {
        if (tdbGridAirDay->col() == aircol::Division)
            Refresh_Division(dayText(tdbGridAirDay->column(aircol::AirDate)->value()));
    });
    tdbGridAirDay->installEventFilter(new SaveOnFocusOut(tdbGridAirDay));

    // Totals come from the database and not from the grid, so they are read again once a row has
    // been inserted or updated.
    for (forms::Grid* g : {tdbGridDaily, tdbGridAirDay}) {
        connect(g, &forms::Grid::afterInsert, this, [this] { ShowDailyTotal(); });
        connect(g, &forms::Grid::afterUpdate, this, [this] { ShowDailyTotal(); });
    }

    // A picked division brings its shift (and, for the air day, its id).
    connect(tdbDropDivision, &forms::GridDropDown::rowChanged, this, [this](int row) {
        // A negative row means nothing is picked, so there is no shift to bring over.
        if (row < 0) return;
        const QVariant shift = tdbDropDivision->columnValue(QStringLiteral("shiftid"));
        // Asks whether the grid would show inside this window, which works even while the window
        // itself is not on screen. A plain visibility test would then send the shift to the
        // air-day grid.
        if (fraSplit->isVisibleTo(this) && tdbGridDaily->isVisibleTo(this)) {
            tdbGridDaily->setColumnValue(col::Shift, shift);
        } else {
            tdbGridAirDay->setColumnValue(aircol::Shift, shift);
            tdbGridAirDay->setColumnValue(aircol::Division,
                                          tdbDropDivision->columnValue(QStringLiteral("divisionid")));
        }
    });
}

// Decides which lower grid belongs to the current resource: its kind gives a daily form, and the
// form gives the air-day grid, the daily grid or neither. With the display box off nothing is
// touched, not even grids already showing.
void frmResource::Display_Daily() {
    if (!chkDisplay->isChecked()) return;
    const QString kind = tdbGridResource->column(kKind)->text();
    if (kind.isEmpty()) {
        ToggleSubGrids(false);
        return;
    }
    // The failure count is compared before and after the read, because an unread form and a kind
    // without daily rows could not be told apart by the returned text.
    // tdbGridResource_RowColChange watches the same count to undo a pick.
    const quint64 failures = ReadFailures();
    const QString form = Resource().DailyForm(kind);
    // Unread, the kind is not one without daily rows: the grids stay as they are.
    if (ReadFailures() != failures) return;
    switch (DailyGridRules::SubGridOf(form)) {
    case DailyGridRules::SubGrid::AirDay:
        Refresh_AirDaily(form);
        break;
    case DailyGridRules::SubGrid::Daily:
        Refresh_Daily();
        break;
    case DailyGridRules::SubGrid::None:
        ToggleSubGrids(false);
        break;
    }
}

// Works apart from Display_Daily: the total has its own check box and shows even when the grids
// are switched off. For an empty kind or one without daily rows the label keeps its previous text.
void frmResource::ShowDailyTotal() {
    if (!chkTotal->isChecked()) return;
    const QString kind = tdbGridResource->column(kKind)->text();
    if (kind.isEmpty()) return;
    // Read as a number and rounded; text that is no number gives 0.
    const qint32 id = qRound(tdbGridResource->column(kResourceId)->text().toDouble());
    // Sampled before both reads, so a failure of either the daily form or the sum keeps the old
    // total on the label.
    const quint64 failures = ReadFailures();
    qint64 total = 0;
    switch (DailyGridRules::SubGridOf(Resource().DailyForm(kind))) {
    case DailyGridRules::SubGrid::Daily:
        total = Resource().DailySum(id);
        break;
    case DailyGridRules::SubGrid::AirDay:
        total = Resource().AirDaySum(id);
        break;
    case DailyGridRules::SubGrid::None:
        return;
    }
    // A sum that could not be read is no total of 0.
    if (ReadFailures() != failures) return;
    lblTotal->setText(DailyGridRules::TotalText(total));
}

// Loads the rows of the current resource, then swaps the visible grid. Called by Display_Daily
// once the kind is known to use daily rows.
void frmResource::Refresh_Daily() {
    // The division list is loaded in full before the rows, since they can lie on different days
    // and a list narrowed to one day would lack the others' divisions.
    dtaDivision->setRecordSource(kAllDivisions);
    ConnectDataControl(dtaDivision);
    bool ok = false;
    const qint32 id = tdbGridResource->column(kResourceId)->text().trimmed().toInt(&ok);
    // A blank or non-numeric id leaves the previous rows and the visible grid as they were.
    if (!ok) return;
    // With 8 units at 25.00 and a quantity of 2 the cost is 400.00; a null factor makes it null.
    // The dailyid in the ordering keeps several rows of one day in a steady order.
    dtaDaily->setRecordSource(QStringLiteral("SELECT *, units * unitcost * quantity AS cost FROM daily WHERE "
                                             "resourceId = ? ORDER BY dailydate, dailyid"),
                              {id});
    ConnectDataControl(dtaDaily);
    tdbGridDaily->rebind();
    fraSplit->show();
    tdbGridDaily->show();
    tdbGridAirDay->hide();
    tdbGridDaily->setCol(col::Quantity);
    tdbGridDaily->setCol(col::DailyDate);
    // Runs after the grids have been shown and hidden, so the layout is worked out for the one
    // that is now visible.
    Resize();
    // Focus goes back to the upper grid, so the clerk can keep moving through the resources with
    // the keyboard.
    tdbGridResource->setFocus();
    // Pending events are handled before this returns, so other handlers of the window can run in
    // between.
    forms::doEvents();
}

void frmResource::Refresh_AirDaily(const QString& dailyForm) {
    const bool helicopter = DailyGridRules::ShowsHelicopterColumns(dailyForm);
    // Set on every call, in both directions, because the same grid serves one resource after
    // another and would otherwise keep the columns of the last one.
    for (int c : aircol::Helicopter)
        tdbGridAirDay->column(c)->setVisible(helicopter);
    bool ok = false;
    const qint32 id = tdbGridResource->column(kResourceId)->text().trimmed().toInt(&ok);
    if (!ok) return;
    dtaAirDay->setRecordSource(
        QStringLiteral("SELECT * FROM airday WHERE resourceId = ? ORDER BY airdate, airdayid"), {id});
    ConnectDataControl(dtaAirDay);
    tdbGridAirDay->rebind();
    fraSplit->show();
    tdbGridAirDay->show();
    tdbGridDaily->hide();
    Resize();
    tdbGridResource->setFocus();
    forms::doEvents();
}

// Narrows the shared division list to one day of the current resource's incident. Called when a
// Division cell is entered and after a date was typed, with dayText or checkDate supplying the
// text.
void frmResource::Refresh_Division(const QString& divisionDate) {
    const std::optional<QDate> day = ReadDate(divisionDate);
    if (day) {
        // The day as a range: a stored time of day still counts as that day.
        dtaDivision->setRecordSource(
            kAllDivisions + QStringLiteral(" WHERE division.divisiondate >= ? AND "
                                           "division.divisiondate < ? AND "
                                           "division.incidentid = ? ORDER BY divisioncode"),
            {*day, day->addDays(1), tdbGridResource->column(kIncidentId)->value().toInt()});
    } else {
        // Without a readable day the list is emptied by a condition meant to match no division,
        // rather than showing those of every day.
        dtaDivision->setRecordSource(kAllDivisions + QStringLiteral(" WHERE divisionid = -1"));
    }
    // Keeps the text as it was passed, also when no day could be read from it.
    msDivisionDate = divisionDate;
    // A failure shows in the control's own error box.
    ConnectDataControl(dtaDivision);
}

} // namespace fennic
