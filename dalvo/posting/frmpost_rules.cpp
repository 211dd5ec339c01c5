// The posting window's calls into the posting rules it reads its values for: the class and
// special-code checks of the post grids, copying crew postings, the crew results window, and
// the equipment posting with its grid check.
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/equippost.h"
#include "dalvo/posting/frmcrewpostresults.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/gridchecks.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/globals.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QComboBox>

namespace dalvo {

namespace {

void setCell(forms::Grid* grid, const char* column, const QVariant& value) {
    if (forms::GridColumn* c = grid->column(QString::fromLatin1(column)))
        grid->setColumnValue(c->index(), value);
}

} // namespace

bool frmPost::applyClassRate(forms::Grid* grid, QVariant& newValue) {
    ClassRateCells cells{
        grid->column(QStringLiteral("Class"))->value(), grid->column(QStringLiteral("Rate"))->value(),
        grid->column(QStringLiteral("Hours"))->value(), grid->column(QStringLiteral("Amt"))->value()};
    // The pay area of the person or member whose row is edited.
    const QVariant area = grid == dbgPersonnelPost ? dbcPersonnel->columnValue(QStringLiteral("Area"))
                                                   : dblCrewMembers->fieldValue(QStringLiteral("Area"));
    if (!fSetClassRate(cells, vb::Text(newValue), area)) return false;
    newValue = cells.personClass;
    setCell(grid, "Rate", cells.rate);
    setCell(grid, "Amt", cells.amount);
    return true;
}

bool frmPost::premiumCodeStands(forms::Grid* grid, QVariant& newValue) {
    const auto cell = [&](const char* name) { return grid->column(QString::fromLatin1(name))->value(); };
    PremiumCodeCells cells{cell("Special"), cell("Start"), cell("Stop"), cell("Hours"),
                           cell("Rate"),    cell("Amt"),   cell("Class")};
    if (!ValidatePremiumCode(cells, vb::Text(newValue))) return false;
    newValue = cells.special;
    setCell(grid, "Hours", cells.hours);
    setCell(grid, "Amt", cells.amount);
    return true;
}

bool frmPost::hasCopiedPostings() const {
    return !mvarPostCopy.empty();
}

void frmPost::fCopyPostings() {
    std::vector<CrewPostRow> rows;
    for (const QVariant& mark : dbgPostCrews->selectedBookmarks()) {
        dbgPostCrews->setBookmark(mark);
        const auto cell = [&](const char* name) {
            return dbgPostCrews->column(QString::fromLatin1(name))->value();
        };
        rows.push_back({cell("Date"), cell("Start"), cell("Stop"), cell("Acct"), cell("Special")});
    }
    try {
        mvarPostCopy = CopyPostings(rows, mvarPostCopy);
    } catch (const std::exception& e) {
        showError(QStringLiteral("fCopyPostings"), e);
    }
}

void frmPost::fAddPostings() {
    const QVariantList marks = dblCrewMembers->selectedBookmarks();
    std::vector<CrewMember> members;
    for (const QVariant& mark : marks) {
        const int row = dblCrewMembers->rowOfBookmark(mark);
        const auto field = [&](const char* name) {
            return dblCrewMembers->fieldValue(row, QString::fromLatin1(name));
        };
        members.push_back({field("PStatus"), field("Collection"), field("KindCode"), field("RKindCode"),
                           field("PersonID"), field("Info")});
    }
    const bool made = AddPostings(mvarPostCopy, members,
                                  [&](int index) { dblCrewMembers->setBookmark(marks.value(index)); });
    // A paste the server took none of keeps its copy for the next press.
    if (!made) {
        forms::setHourglass(false);
        return;
    }
    mvarPostCopy.clear();
    fRebindCurrentCrewMember();
    forms::setHourglass(false);
}

void frmPost::showCrewPostResults() {
    frmCrewPostResults results(this);
    results.PostResults(m_crewPostResults);
    results.exec();
    (mskPost[2]->isEnabled() ? static_cast<QWidget*>(mskPost[2]) : dblCrewMembers)->setFocus();
}

frmPost::EquipmentCommitResult frmPost::postEquipmentEntry() {
    EquipmentEntry entry;
    entry.resourceID = resourceValue(QStringLiteral("ResourceID"));
    entry.equipmentID = resourceValue(QStringLiteral("EquipmentID"));
    entry.equipmentName = dbcEquipment[0]->text();
    entry.primaryRateType = gPrimaryRateType;
    entry.specialRateType = gSpecialRateType;
    for (int i = 0; i < 8; ++i)
        entry.boxes[static_cast<size_t>(i)] = mskPostEquipPost[i]->text();
    for (int i = 0; i < 4; ++i)
        entry.times[static_cast<size_t>(i)] = cboTime[4 + i]->currentText();
    entry.accountingID = m_accountingID[2];
    switch (PostEquipmentTime(mvarPostOption, entry)) {
    case EquipmentPostResult::Stored:
        return EquipmentCommitResult::Stored;
    case EquipmentPostResult::Failed:
        return EquipmentCommitResult::Failed;
    default:
        return EquipmentCommitResult::NotStored;
    }
}

bool frmPost::equipmentRowStands(forms::ColumnUpdate& update, const QString& side) {
    forms::Grid* grid = dbgPostEquipment;
    const auto cell = [&](const char* name) { return grid->column(QString::fromLatin1(name))->value(); };
    EquipmentPostCells cells{cell("ContractorPostID"),
                             cell("EquipmentID"),
                             cell("ResourceID"),
                             cell("Date"),
                             cell("UOM"),
                             GridTimeText(cell("Start")),
                             GridTimeText(cell("Stop")),
                             cell("Units"),
                             cell("Rate"),
                             cell("Amt"),
                             cell("Guarantee"),
                             cell("SUOM"),
                             GridTimeText(cell("SStart")),
                             GridTimeText(cell("SStop")),
                             cell("SUnits"),
                             cell("SRate"),
                             cell("SAmt"),
                             cell("Acct")};
    const QString edited = grid->column(update.column)->caption();
    QVariant* time = edited == QLatin1String("Start")    ? &cells.start
                     : edited == QLatin1String("Stop")   ? &cells.stop
                     : edited == QLatin1String("SStart") ? &cells.sStart
                                                         : &cells.sStop;
    *time = GridTimeText(update.newValue);
    if (!ValidateEquipmentPostRow(cells, side)) return false;
    if (gRowSplit) return true;
    update.newValue = GridStoredTime(*time);
    const std::pair<const char*, const QVariant*> written[] = {
        {"Start", &cells.start}, {"Stop", &cells.stop}, {"SStart", &cells.sStart}, {"SStop", &cells.sStop}};
    for (const auto& [name, value] : written)
        if (edited != QLatin1String(name) && !vb::Text(*value).isEmpty())
            setCell(grid, name, GridStoredTime(*value));
    setCell(grid, "Units", cells.units);
    setCell(grid, "Amt", cells.amount);
    setCell(grid, "SUnits", cells.sUnits);
    setCell(grid, "SAmt", cells.sAmount);
    return true;
}

} // namespace dalvo
