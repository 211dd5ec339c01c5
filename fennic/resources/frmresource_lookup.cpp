// The Resources window's incident box and the lists its grids' drop-downs offer.

#include "fennic/resources/frmresource.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"

#include <QComboBox>
#include <QFrame>

namespace fennic {

namespace {

// The box keeps its entries sorted, without regard to case.
void addSorted(QComboBox* box, const QString& text, const QVariant& data) {
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text, data);
}

const QString kDivisionQuery = QStringLiteral(
    "SELECT division.divisionid, division.divisiondate, division.divisioncode, l_shift.shiftcode, "
    "division.description, l_shift.shiftid FROM division INNER JOIN l_shift ON division.shiftid = "
    "l_shift.shiftid");

} // namespace

void frmResource::setupLookups() {}

void frmResource::LoadIncidentList() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT incidentnumber, incidentid FROM incidents"));
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return;
    }
    const QSignalBlocker block(cboIncident);
    cboIncident->clear();
    addSorted(cboIncident, QStringLiteral("All Incidents"), 0);
    std::vector<forms::ValueItem> items;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString number = rs->Value(0).toString();
        addSorted(cboIncident, number, rs->Value(1).toInt());
        items.push_back({rs->Value(1).toInt(), number});
    }
    CloseRecordset(rs);
    cboIncident->setCurrentIndex(-1);
    for (forms::Grid* g : {tdbGridResource, tdbGridResourceEdit}) {
        g->column(1)->setValueItems(items);
        g->column(1)->setTranslate(true);
    }
}

void frmResource::Refresh_Lookup_Data() {
    LoadIncidentList();
    if (cboIncident->count() <= 1) {
        forms::msgBox(QStringLiteral("You must create an Incident before assigning resources!"),
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic Resources"));
        setCloseFlag();
        return;
    }
    // Its change applies the filters, which connects the resource list.
    cboIncident->setCurrentIndex(0);
    SelectedIncidentId = cboIncident->itemData(0).toInt();
    dtaDivision->setRecordSource(kDivisionQuery);
    ConnectDataControl(dtaDivision);
    cboRequest->setCurrentIndex(0);
    ToggleSubGrids(false);
}

bool frmResource::LoadAccountingDropDown() {
    return false;
}
bool frmResource::LoadAgencyDropDown() {
    return false;
}
bool frmResource::LoadContAgencyDropDown() {
    return false;
}
bool frmResource::LoadObligationDropDown() {
    return false;
}
bool frmResource::LoadRateTypeDropDown() {
    return false;
}
bool frmResource::LoadShiftDropDown() {
    return false;
}
bool frmResource::LoadUnitDropDown() {
    return false;
}
void frmResource::LoadKindDropDown(const QString&) {}
bool frmResource::IsKindInList(const QString&) {
    return false;
}

} // namespace fennic
