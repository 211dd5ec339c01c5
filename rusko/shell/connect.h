#pragma once
// The program's one way to its database: the library's connection under the program's
// application code, refused when the database is older than the program needs.

#include <QString>
#include <exception>

namespace rusko {

// True when the program holds a connection to a database of an accepted version. The
// library's picker shows when the server or database is empty or the connection fails; a
// refused version offers the picker again for as long as the user answers OK.
bool ConnectDatabase();

// Why the last ConnectDatabase answered False, and the server and database it last tried
// (empty when none was tried).
enum class ConnectFailure { None, Connection, NewerDatabase, PriorDatabase, Unreadable };
struct ConnectRefusal {
    ConnectFailure failure = ConnectFailure::None;
    QString server;
    QString database;
};
ConnectRefusal LastConnectRefusal();

// True when the state's gDatabaseVersion is older than 5.00.06 (parts compared as numbers,
// a missing build counting as 0). Raises vb::Error for a text it cannot read: fewer than
// two parts, or a part that is no 16-bit whole number.
bool IsPriorDbVersion();
bool IsPriorDbVersion(const QString& version);

// An error's text as the program's boxes show it: the description alone.
QString ErrorDescription(const std::exception& e);

// The "Incorrect Database Version" box's text for that version; `tried` names the database on
// a line of its own.
QString PriorVersionMessage(const QString& version, const QString& tried = {});

} // namespace rusko
