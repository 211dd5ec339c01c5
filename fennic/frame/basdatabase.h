#pragma once
// The program's one database connection and the small routines every window reads and writes
// the suite database through. None of them raises an error to its caller.

#include "platform/ado/ado.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace forms {
class DataControl;
}

namespace fennic {

// The open connection; a closed one before the first open and after CloseDatabase, so that
// every statement run on it fails in the routines' usual way.
ado::ConnectionPtr DbConnection();
// "Server: <server> Database: <database>" after a successful open; empty otherwise.
QString ConnectionText();
void SetConnectionText(const QString& text);
// The connection text the library answered at the last open. Kept in memory only.
QString OpenConnectionString();

// Connects through the library (its picker when either name is empty), refuses databases
// older than 5.0 and records the choice in the settings file. True when connected.
bool OpenDatabase(QString& database, QString& server);
// Compares the database's version with the requirement; on refusal asks the user: OK answers
// False, Cancel ends the program. `tried` names the database on a line of its own.
bool CheckDatabaseVersion(int major, int minor, int patch, const QString& tried = {});
// The Version of the row whose Module is DATABASE; empty when none or on failure.
QString GetDatabaseVersion();
// The (major, minor, patch) a version text reads as; no "." gives 0, 0, 0.
struct VersionParts {
    int major = 0, minor = 0, patch = 0;
};
VersionParts ParseVersion(const QString& version);
bool VersionAccepted(const QString& version, int major, int minor, int patch);
// `tried` names the database refused on a line of its own.
QString VersionRefusalText(const QString& version, const QString& tried = {});

// Rows of a statement, values bound to its "?" markers; null when it fails. A read lost with the
// link to the server or refused by it says so (TellLostOrRefused); other failures are quiet. A caller
// replaces what it shows only once the rows came: null is no "no rows".
ado::RecordsetPtr OpenRecordset(const QString& sql, const QVariantList& params = {});
// How many reads of OpenRecordset have failed so far: a step that compares it before and after
// knows whether what it read is whole, and keeps what it shows when not.
quint64 ReadFailures();
ado::RecordsetPtr OpenRecordsetType(const QString& sql, const QString& type, const QVariantList& params = {});
void CloseRecordset(ado::RecordsetPtr& rs);
// Runs a statement; True when it changed at least one row. Failures answer False quietly,
// except ExecuteSQLWithError, which shows the application error box first.
bool ExecuteCommand(const QString& sql, const QVariantList& params = {});
bool ExecuteSQL(const QString& sql, const QVariantList& params = {});
bool ExecuteSQLWithError(const QString& sql, const QVariantList& params = {});
// Runs a write in a transaction of its own unless one is open: a link lost before the commit
// then leaves nothing stored, and the data layer says so (outside one it can only say the change
// may have been stored). False when it failed; the connection's errors say why.
bool WriteInTransaction(const std::function<bool()>& write);
// Rows changed by the last of the three; 0 after a failure.
long RecordsAffected();
QString FixQuotes(const QString& text);
// NULL for the empty text, else the text quoted with its apostrophes doubled.
QString QuoteOrNull(const QString& text);
// A lost link is told once per user action (a press of a key or a mouse button outside a box),
// however many reads and writes of the action fail on it. True when a box about a failure may
// show now: the link is not lost, or no failure is told yet in this action (the box that names
// the lost link takes it as told, forms::failureToldInAction).
bool MayTellFailure();
// True while the link to the server is lost: found lost by a statement, not opened again yet.
bool LinkLost();
// When the link to the server is lost, or the server refused the last statement, says so once per
// action with the data layer's words; true when it did.
bool TellLostOrRefused();
// SQL for a single-precision column as the decimal number typed into it (8765.435, where a plain
// cast gives 8765.43 and double precision 8765.4345703125), so that costs add up to the cent.
QString ExactNumber(const QString& column);
// A window's own failure box; a refusal of the server says why after the window's text; on a lost
// link it does so once per action, and nothing when the loss was told already.
void TellFailure(const QString& text);
// Gives the control the program's connection (never its text) and refreshes it. False when its
// rows could not be read (counted in ReadFailures): it keeps the rows it showed.
bool ConnectDataControl(forms::DataControl* control);
bool CloseDatabase();

// For tests: takes an open connection as the program's, with the texts an open would set.
void UseConnection(const ado::ConnectionPtr& connection, const QString& server, const QString& database);
// What ends the program when the version box is cancelled (tests replace it).
void SetProgramEnd(void (*end)(int code));
void EndProgram(int code);

} // namespace fennic
