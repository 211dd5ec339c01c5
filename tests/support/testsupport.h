#pragma once
// What every test shares: the throwaway cluster that ctest starts, and a fresh
// suite database per test copied from the template.

#include "platform/server/localserver.h"

#include <QString>

#include <functional>

namespace testsupport {

// Puts the test run into the environment: "%RUN%" in a variable's value (the test cluster's
// folder) stands for the ctest process that started this test. Call first in main.
void enterTestRun();

// The cluster ctest started; a test that needs it and finds none fails loudly.
const server::LocalServer& cluster();

// A new suite database, made from the template, dropped when the object goes.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    // libpq connection info for the administrator on this database.
    QString connInfo() const;
    // ADO-style connection text for the administrator on this database.
    QString adoConnectionString() const;
    // Runs SQL as the administrator; fails the test when it fails.
    void exec(const QString& sql) const;
    // The first column of the first row of a query, as text ("" for Null or no row).
    QString scalar(const QString& sql) const;

private:
    QString m_name;
};

// Ends every session on the database but the administrator's own, as a server going down ends
// the programs' sessions, and waits until they are gone. A program's connection finds its session
// ended before the next action's first statement and opens another there, unseen (a restart
// between two presses); ended within an action, the rest of that action fails. With
// takeSessions(false) the server is gone for the press that comes.
void endSessions(const TestDatabase& db);
// Whether the database takes new sessions: refused, every connection's attempt to open one fails
// as on a stopped server; the test's own reads and writes (exec, scalar) still get in.
void takeSessions(const TestDatabase& db, bool on);
// The same on a database of any server the test has, whose own sessions open with ownConnInfo
// (scalarOn); the server must outlive the refusal.
void refuseSessions(const server::LocalServer& server, const QString& database, const QString& ownConnInfo,
                    bool refused);

// While it lives the server stays away for as many presses as the test makes: the sessions on the
// database end and it takes no new connection, as a stopped server leaves the programs. It goes and
// comes back each as a new user action begins.
class ServerAway {
public:
    explicit ServerAway(const TestDatabase& db);
    // The same for every database of a server of the test's own (OwnLocalInstance), its
    // administrator's sessions too, as a server restarting under the programs leaves them: it
    // answers, but takes no session.
    explicit ServerAway(const server::LocalServer& server);
    ~ServerAway();
    ServerAway(const ServerAway&) = delete;
    ServerAway& operator=(const ServerAway&) = delete;

private:
    std::function<void()> m_back;
};

// Whether this run's databases are made with settings of their own that change what the server
// writes or reads (a single's digits, down to one; the date style, the time zone, the interval
// style; a backslash in a literal read as an escape): the figure tests run a second time so
// (corvane_add_test's SERVER_SETTINGS), and every figure must stay the same.
// The test's own reads (exec, scalar) keep the usual settings; a session opened on connInfo() takes
// the database's.
bool hostileSettings();

// The first column of the first row of a query as the administrator on any database of the
// cluster, as text ("" for Null or no row); fails the test when it fails.
QString scalarIn(const QString& database, const QString& sql);

// The same through the libpq connection info given (a server of the test's own).
QString scalarOn(const QString& connInfo, const QString& sql);
// Runs SQL through the libpq connection info given; false with why when it fails.
bool execOn(const QString& connInfo, const QString& sql, QString* error);

// Writes the machine's server catalogue (the programs' list of network servers) as the text
// given, its "[Servers]" lines and all; fails the test when it cannot.
void writeServerCatalogue(const QString& text);

// The source tree, for fixtures kept beside the tests.
QString sourceDir();

} // namespace testsupport
