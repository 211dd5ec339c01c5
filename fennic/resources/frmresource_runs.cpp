// The Resources window's runs: daily rows built by the database, the time postings brought in.

#include "fennic/resources/frmresource.h"

namespace fennic {

void frmResource::setupRuns() {}

void frmResource::RefreshUpdateTables() {}
void frmResource::RefreshOnly() {}
void frmResource::DailyOnly() {}
void frmResource::DalvoOnly() {}
void frmResource::RerateHC2Crews() {}

bool frmResource::TransferDalvoPostings(qint32&, qint32&, qint32&) {
    return false;
}

void frmResource::RebuildDailyAfterDate(qint32, const QString&) {}
void frmResource::CreateDailyForCurrentResource() {}
void frmResource::CreateDailyForResource(qint32) {}
void frmResource::cmdRun_Click() {}
void frmResource::cmdRefresh_Click() {}

} // namespace fennic
