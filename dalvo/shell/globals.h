#pragma once
// The time-recording program's state shared by all its windows and routines: the one
// connection, the current incident and the keys handed between screens, and the flags
// that keep programmatic changes from cascading through change handlers.

#include "platform/ado/types.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace dalvo {

// The program's title, which heads every message box ("Dalvo: WARNING").
QString ProgramTitle();

// The program's one open connection; null before the first connection.
inline ado::ConnectionPtr gConnection;
// The connection text of that connection, given to data controls.
inline QString gConnectionString;
// The settings file, and the server, database and database version of the connection.
inline QString gIniPath;
inline QString gServer;
inline QString gDatabase;
inline QString gDatabaseVersion;
// True for a server database, False for the legacy desktop database; selects the SQL dialect.
inline bool gMSDE = true;

// The current incident: -1 when none.
inline qint32 gIncidentID = -1;
// The last load of the current incident failed: the incident the user chose stays current but
// is not written back into the settings file.
inline bool gIncidentUnconfirmed = false;
// All incidents are managed as one: lists span every incident.
inline bool gManageAll = false;
// The current incident's start date as text; Null when no incident is current.
inline QVariant gIncidentStartDate;
// Row of the current incident in the incidents lookup; -1 when none.
inline int gIncidentRow = -1;
// Account code of the next posting or debit; -1 when none is chosen.
inline qint32 gAccountingID = -1;
// End date of the latest invoice of the person or equipment being posted; empty when none.
inline QString gLastInvoiceDate;
// Hire date of the contracted resource chosen last; empty when none.
inline QString gHireDate;
// Equipment, resource and person handed between screens.
inline qint32 gEquipmentID = 0;
inline qint32 gResourceID = 0;
inline qint32 gPersonID = 0;
// 0 contract equipment, 1 contract crews, 2 other contracts.
inline qint16 gContractType = 0;
// Folder of the diagnostic dumps, ending in a path separator; empty until asked.
inline QString gDumpFolder;
// The request-category codes, each preceded by ","; empty until LoadRequestCategories.
inline QString gRequestCategories;
// File/Refresh is running.
inline bool gRefreshing = false;

// Code is filling controls: change handlers and entry checks return at once.
inline bool Working = false;
// Lookups are being reloaded.
inline bool Reloading = false;

// The button last pressed in the confirm dialog; 0 when the program starts.
inline qint32 vYNMS = 0;
// Comma list of the keys of the postings the last overlap check found.
inline QString vYNMSa;
// The user declined or cancelled an overlapping posting (shown by the diagnostic dump).
inline bool vYNMSc = false;
// The program's last-error text (shown by the diagnostic dump).
inline QString ErrMsg;

// Sets Working for its lifetime and puts back the value it found on every way out,
// exceptions included.
class WorkingGuard {
public:
    explicit WorkingGuard(bool flag = true)
        : m_saved(Working) {
        Working = flag;
    }
    ~WorkingGuard() { Working = m_saved; }
    WorkingGuard(const WorkingGuard&) = delete;
    WorkingGuard& operator=(const WorkingGuard&) = delete;

private:
    bool m_saved;
};

// Sets Working to the flag, or turns it over when none is given. Never fails.
void SetWorking(std::optional<bool> flag = std::nullopt);
// The same for Reloading.
void SetReloading(std::optional<bool> flag = std::nullopt);

// Every global back to its value at program start (the connection is dropped, not closed).
void ResetGlobals();

} // namespace dalvo
