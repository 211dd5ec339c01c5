#pragma once
// The library's connection class. Every Security object of a process shares one
// connection, server, database, user and password: a new object sees what an earlier
// one connected. Members never throw; they answer an empty text or nothing on failure.

#include "platform/ado/types.h"

#include <QString>

namespace corvane {

// Why the last dbConnStrMSDE made no connection, and the server and database it last tried.
enum class OpenFailure {
    None,          // a connection was made, or nothing was tried
    Connection,    // the server did not answer, refused the login, or lacks the database
    NewerDatabase, // the database was made by a newer build of the suite
};
struct LastOpen {
    OpenFailure failure = OpenFailure::None;
    QString server;
    QString database;
};

class Security {
public:
    // Connects the process's one connection for the program whose application code is
    // given and answers the connection text ("" when no connection was made). The code
    // selects the SQL login. The picker shows when bOpen is true, when server or database
    // is empty, and again after a failed attempt; the names used come back in sServer and
    // sDBName, and the choice is kept in the log-in history of the settings file sIniPath.
    QString dbConnStrMSDE(const QString& sApp, const QString& sIniPath, QString& sServer, QString& sDBName,
                          bool bOpen, const QString& sUserID, const QString& sPwd, const QString& sVer);
    // How the last dbConnStrMSDE of the process ended.
    LastOpen lastOpen() const;
    // Opens the legacy single-file database at sPath as the process's connection and
    // answers its connection text ("" when it cannot be opened).
    QString dbConnStr(const QString& sPath);
    // The connection opened by the last successful connect; null before it and after
    // CloseDBConn.
    ado::ConnectionPtr dbConn() const;
    // Closes the library's connection, passing over every error, and forgets it.
    void CloseDBConn();
    // Starts a new action (a Refresh, a rule class beginning its work) and, when the link of
    // the library's connection to its server was lost, opens it again on the same object:
    // one attempt, starting the local server when it is the one named. True when the
    // connection is open (a loss not noticed yet shows at the next statement); otherwise
    // the connection's Errors say why. The first statement of a later action (a press: see
    // forms::currentAction) opens a lost connection again by itself.
    bool Reopen();
    // The password and user id of the current log-in.
    QString CurPwd() const;
    QString CurUserID() const;
    // The password dialog for the time-recording program's login on that server.
    void ChangePassword(const QString& server);
    // Puts the time-recording program's login on that server back to its default password.
    void SetPasswordToDefault(const QString& server);
    // The folder (ending in a separator) whose corvanekeystead.ini holds the library's own keys.
    void SetIniPath(const QString& folder);
    QString IniPath() const;
    // Stores the administration tool's password, as a salted hash, in that settings file
    // and in the library's machine-wide key. False, after the error box, when the settings
    // file could not be written.
    bool Keystead(const QString& password);
};

// Whether the administration tool's password was set in this account's settings folder: the
// console's first start asks for it, and until then the tool login refuses every password.
bool toolPasswordSet();

} // namespace corvane
