#pragma once
// Many clerks on one incident database: time recording, report viewer, check-in and cost
// clients, each a process of its own, for a set time, with the server stopped at once and
// started again half way and one time-recording client killed inside a posting. Each client
// logs what it was told succeeded; at the end the database is checked against the logs.

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace soak {

struct Options {
    int seconds = 600;
    int timeClients = 8;
    int viewerClients = 2;
    int checkinClients = 2;
    int costClients = 1;
    int resources = 60;
    int persons = 300;
    int days = 20;
    quint32 seed = 1;
    bool serverFailure = true;
    // The clients reach the server over TCP on 127.0.0.1 with password logins, by a name of their
    // catalogue, as clerks reach an incident's network server; otherwise through its socket.
    bool overTcp = false;
    bool killClient = true;
    QString program; // the soak program, re-run once per client
    QString work;    // a folder for the server and the logs; empty: a temporary one
};

// One kind of operation over every client.
struct Figure {
    QString kind;
    int count = 0;
    QMap<QString, int> failures; // by cause
    double p50 = 0;
    double p99 = 0;
};

struct Result {
    QString error;          // the soak could not run
    QStringList violations; // each with the rows that show it
    std::vector<Figure> figures;
    QStringList recoveries; // "time 3: 812 ms" per client that saw the failure
    QStringList notes;      // what else happened (the kill, the restart)
    bool killed = false;    // a client was killed inside a posting transaction
    bool serverStopped = false;
};

// Stops the server of the cluster at once, as a power cut stops it, and waits until the process
// it stopped is gone; true when it was not running.
bool StopAtOnce(const QString& cluster, QString* error);

// The violation of a client that died of a signal: which, its last line and when it wrote it in
// the soak's time (began: the soak's start, ms since the epoch), and the stacks it wrote to the
// output kept beside its log; a kill from outside (SIGKILL) leaves none.
QString CrashViolation(const QString& client, int signal, const QString& log, qint64 began);

// The main kinds of work that were tried and never went through (every try refused or failed): a
// soak in which they never ran proves nothing of them, whatever the invariants say.
QStringList WorkThatNeverWent(const std::vector<Figure>& figures);

// Runs the whole soak and checks the invariants.
Result Run(const Options& options);

// The text the benchmark prints.
QString Report(const Result& result);

// A client process: "--role time|viewer|checkin|cost|cost-final" and its arguments.
int RunClient(const QStringList& arguments);

} // namespace soak
