#include "dalvo/shell/globals.h"

#include "dalvo/shell/lookups.h"

namespace dalvo {

QString ProgramTitle() {
    return QStringLiteral("Dalvo");
}

void SetWorking(std::optional<bool> flag) {
    Working = flag ? *flag : !Working;
}

void SetReloading(std::optional<bool> flag) {
    Reloading = flag ? *flag : !Reloading;
}

void ResetGlobals() {
    gConnection.reset();
    gConnectionString.clear();
    gIniPath.clear();
    gServer.clear();
    gDatabase.clear();
    gDatabaseVersion.clear();
    gMSDE = true;
    gIncidentID = -1;
    gIncidentUnconfirmed = false;
    gManageAll = false;
    gIncidentStartDate = QVariant();
    gIncidentRow = -1;
    gAccountingID = -1;
    gLastInvoiceDate.clear();
    gHireDate.clear();
    gEquipmentID = 0;
    gResourceID = 0;
    gPersonID = 0;
    gContractType = 0;
    gDumpFolder.clear();
    gRequestCategories.clear();
    gRefreshing = false;
    Working = false;
    Reloading = false;
    vYNMS = 0;
    vYNMSa.clear();
    vYNMSc = false;
    ErrMsg.clear();
    ClearLookupArrays();
}

} // namespace dalvo
