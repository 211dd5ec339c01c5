// Starts, stops and fills the suite's private database server.
//   corvane-server start | stop | status
//   corvane-server ensure-db NAME        create a suite database when missing (start and
//                                        ensure-db also place the empty database archive)
//   corvane-server test-start DIR        fresh throwaway cluster with the template database;
//                                        %RUN% in DIR stands for the test run (the process
//                                        that started this one), and the clusters of runs
//                                        that have ended are removed
//   corvane-server test-stop DIR
//   corvane-server set-password [--machine] [--keep-refused] SERVER LOGIN [ROLE]
//                                        keep the password of a login on a server of the
//                                        catalogue, read from the terminal (not shown) or
//                                        as one line of standard input, never from the
//                                        command line, and try it on the server; one the
//                                        server refuses is not kept unless --keep-refused;
//                                        --machine: for every user of this computer
//   corvane-server prepare [--machine] SERVER [DATABASE]
//                                        make the suite's logins (fresh passwords, kept as
//                                        set-password keeps them), rights and a first suite
//                                        database (default "incident") on a server of the
//                                        catalogue, as its administrator (SA)
//   corvane-server chosen                the server this user's programs start on; exit 0
//                                        when it is this private server (or none is chosen
//                                        yet), 4 when it is another

#include "corvane/serverchoice.h"
#include "database/logins.h"
#include "database/routines.h"
#include "database/suitedb.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "platform/server/networkserver.h"
#include "platform/server/secretfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The exit of "chosen" when the user's programs start on a server other than the private one.
constexpr int kAnotherServer = 4;

int fail(const QString& text) {
    std::fprintf(stderr, "corvane-server: %s\n", qPrintable(text));
    return 1;
}

// One line of standard input, without its line end; false at its end.
bool readLine(QByteArray* line) {
    line->clear();
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\n') return true;
        line->append(static_cast<char>(c));
    }
    return !line->isEmpty();
}

// A password typed at the terminal with the echo off.
bool askPassword(const QString& prompt, QByteArray* password) {
    std::fprintf(stderr, "%s", qPrintable(prompt));
    std::fflush(stderr);
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const bool ok = readLine(password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return ok;
}

// Takes the --machine option out of the arguments.
server::Credentials::Scope takeScope(QStringList* args) {
    return args->removeAll(QStringLiteral("--machine")) > 0 ? server::Credentials::Scope::Machine
                                                            : server::Credentials::Scope::User;
}

// What a password file held before a password was entered into it: put back when the server
// refuses that password.
struct Previous {
    bool existed = false;
    QByteArray text;
};

Previous readPrevious(const QString& file) {
    QFile f(file);
    Previous p;
    p.existed = f.exists();
    if (p.existed && f.open(QIODevice::ReadOnly)) p.text = f.readAll();
    return p;
}

bool putBack(const QString& file, const Previous& p, const QString& group, QString* error) {
    if (!p.existed) return QFile::remove(file) || !QFile::exists(file);
    return group.isEmpty() ? server::writeSecretFile(file, p.text, error)
                           : server::writeGroupSecretFile(file, p.text, group, error);
}

int setPassword(QStringList args) {
    const auto scope = takeScope(&args);
    const bool keepRefused = args.removeAll(QStringLiteral("--keep-refused")) > 0;
    if (args.size() < 3 || args.size() > 4)
        return fail(
            QStringLiteral("usage: set-password [--machine] [--keep-refused] SERVER LOGIN [ROLE] (the "
                           "password is read from the terminal or standard input)"));
    const QString serverName = args.at(1);
    const QString login = args.at(2).toUpper();
    QByteArray password;
    if (::isatty(STDIN_FILENO)) {
        QByteArray again;
        const QString prompt = QStringLiteral("Password of %1 on %2: ").arg(login, serverName);
        if (!askPassword(prompt, &password) || !askPassword(QStringLiteral("Again: "), &again))
            return fail(QStringLiteral("no password given"));
        if (password != again) return fail(QStringLiteral("the two passwords differ"));
    } else if (!readLine(&password)) {
        return fail(QStringLiteral("no password on standard input"));
    }
    if (password.endsWith('\r')) password.chop(1);
    QString error;
    const server::Credentials credentials;
    const Previous previous = readPrevious(credentials.file(scope));
    if (!credentials.enter(serverName, login, QString::fromUtf8(password), args.value(3), &error, scope))
        return fail(error);
    const auto keptIn = [&] {
        std::printf("password of %s on %s kept in %s\n", qPrintable(login), qPrintable(serverName),
                    qPrintable(credentials.file(scope)));
    };
    // Tried at once, so that a mistyped password shows here rather than as a clerk's failed log-in.
    const auto kept = credentials.login(serverName, login);
    const auto endpoint = server::ServerCatalogue(credentials.files().catalogue).resolve(serverName, &error);
    if (!kept || !endpoint)
        return fail(error.isEmpty() ? QStringLiteral("the password kept is not read back") : error);
    switch (server::checkLogin(*endpoint, *kept, &error)) {
    case server::LoginCheck::Accepted:
        keptIn();
        std::printf("%s accepted it\n", qPrintable(serverName));
        return 0;
    case server::LoginCheck::Refused: {
        const QString refused = QStringLiteral("%1 refused it (login %2, server role %3): %4")
                                    .arg(serverName, login, kept->user, error);
        if (keepRefused) {
            keptIn();
            return fail(refused + QStringLiteral("; kept all the same (--keep-refused)"));
        }
        QString why;
        if (!putBack(credentials.file(scope), previous,
                     scope == server::Credentials::Scope::Machine ? credentials.files().group : QString(),
                     &why))
            return fail(refused + QStringLiteral("; it stays in %1, which could not be put back: %2")
                                      .arg(credentials.file(scope), why));
        return fail(refused +
                    QStringLiteral("\nNothing is kept: %1 holds what it held before. Type the password "
                                   "again, or add --keep-refused to keep one the server refuses.")
                        .arg(credentials.file(scope)));
    }
    case server::LoginCheck::Unreachable:
        break;
    }
    keptIn();
    return fail(QStringLiteral("it could not be tried: %1").arg(error));
}

// The programs' data layer folds a database name to lower case, as the server folds a name it
// is not told to keep: made under the name typed ("Fire2026"), no program could open it.
QString programsDatabaseName(const QString& typed) {
    return typed.toLower();
}

int prepare(QStringList args) {
    const auto scope = takeScope(&args);
    if (args.size() < 2 || args.size() > 3)
        return fail(QStringLiteral("usage: prepare [--machine] SERVER [DATABASE]"));
    const QString serverName = args.at(1);
    const QString database = programsDatabaseName(args.value(2, QStringLiteral("incident")));
    if (!server::isDatabaseName(database)) return fail(server::kBadDatabaseNameText);
    const server::Credentials credentials;
    QString error;
    auto network = server::NetworkServer::open(serverName, credentials, &error);
    if (!network) return fail(error);
    network->setMachineWide(scope == server::Credentials::Scope::Machine);
    if (!network->execute(QStringLiteral("postgres"), QStringLiteral("select 1"), &error))
        return fail(QStringLiteral("the administrator login of %1 is refused: %2").arg(serverName, error));
    if (!suitedb::ensureLogins(*network, &error)) return fail(error);
    // A kept password the server refuses leaves every clerk stuck at the log-in: the kept file
    // is the one clerks copy, so the server is given its password.
    QStringList mended;
    if (!suitedb::mendRefusedLogins(*network, &mended, &error)) return fail(error);
    for (const QString& login : mended)
        std::printf("%s refused the password of %s kept in %s: it now takes that password (set as its "
                    "administrator)\n",
                    qPrintable(serverName), qPrintable(login), qPrintable(credentials.file(scope)));
    if (!mended.isEmpty())
        std::printf("every clerk's machine with another copy of %s needs this one again\n",
                    qPrintable(credentials.file(scope)));
    if (network->databaseExists(database, &error)) {
        server::AdminConnection c;
        server::Failure failure;
        if (!c.openAsAdministrator(*network, &failure, database)) return fail(failure.text);
        // A newer build's database is left as it is: its rights and owners are that build's.
        QList<QStringList> rows;
        if (c.query(
                QStringLiteral("SELECT version::text FROM version WHERE lower(module::text) = 'database'"),
                {}, &rows, &failure) &&
            !rows.isEmpty() && suitedb::laterVersion(rows.first().value(0), suitedb::schemaVersion()))
            return fail(suitedb::newerDatabaseText(database, rows.first().value(0)));
        if (!suitedb::grantSuiteRights(*network, database, &error)) return fail(error);
        std::printf("suite database %s on %s kept, its rights given again\n", qPrintable(database),
                    qPrintable(serverName));
        // The console never logs in to a network server: a database an earlier build made gets
        // this build's procedures here.
        const suitedb::RoutinesOutcome routines = suitedb::bringRoutinesUpToDate(c, database);
        if (routines.state == suitedb::RoutinesState::Brought)
            std::printf("its procedures, functions and views were an earlier build's: brought up to this "
                        "build's, its rows untouched\n");
        else if (!routines.text.isEmpty())
            return fail(routines.text);
    } else {
        if (!error.isEmpty() || !suitedb::createSuiteDatabase(*network, database, &error)) return fail(error);
        std::printf("created suite database %s on %s\n", qPrintable(database), qPrintable(serverName));
    }
    const server::Endpoint at = network->endpoint();
    std::printf("the logins' passwords are kept in %s\n"
                "each clerk's machine needs, in [Servers] of %s:\n  %s=%s:%d\n"
                "and the passwords: a copy of %s (see the README, \"Network server\")\n",
                qPrintable(credentials.file(scope)), qPrintable(credentials.files().catalogue),
                qPrintable(network->name()), qPrintable(at.host), at.port,
                qPrintable(credentials.file(scope)));
    return 0;
}

server::LocalServer testServer(const QString& dir) {
    return server::LocalServer({dir + QStringLiteral("/data"), dir + QStringLiteral("/server.ini"), true});
}

const QString kRun = QStringLiteral("%RUN%");

// A test cluster's folder with the run put in: ctest starts the fixture and the tests alike, so
// each run has its own cluster and a second run on the same build never ends the first one's.
QString testDir(const QString& dir) {
    return QString(dir).replace(kRun, QString::number(::getppid()));
}

// The clusters beside the run's own whose runs have ended (a run stopped before its cleanup).
void removeEndedRuns(const QString& dir) {
    const qsizetype at = dir.indexOf(kRun);
    if (at < 0) return;
    const QDir runs(dir.left(at));
    const QString below = dir.mid(at + kRun.size());
    for (const QString& name : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const QString ended = runs.filePath(name) + below;
        testServer(ended).destroy();
        QDir(runs.filePath(name)).removeRecursively();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString usage =
        QStringLiteral("usage: start | stop | status | ensure-db NAME | test-start DIR | test-stop DIR | "
                       "set-password [--machine] [--keep-refused] SERVER LOGIN [ROLE] | prepare [--machine] "
                       "SERVER [DATABASE] | chosen");
    if (args.isEmpty()) return fail(usage);
    const QString verb = args.first();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h") || verb == QLatin1String("help")) {
        std::printf("%s\n", qPrintable(usage));
        return 0;
    }
    QString error;

    if (verb == QLatin1String("start") || verb == QLatin1String("ensure-db")) {
        server::LocalServer local;
        // Two programs started at once through scripts/run set the server up once.
        server::StartLock lock(local.options().clusterDir);
        if (!lock.take(&error) || !local.ensureRunning(&error)) return fail(error);
        // A program started through scripts/run comes up on it: the terminal says it is running now.
        if (local.startedIt()) std::printf("%s\n", qPrintable(local.startedText()));
        // The empty database new incidents are copied from, as an installation places it.
        if (!suitedb::placeEmptyArchive(local, server::databaseFolder() + QStringLiteral("/corvane.mdf"),
                                        &error))
            return fail(error);
        if (verb == QLatin1String("ensure-db")) {
            if (args.size() < 2) return fail(QStringLiteral("ensure-db needs a database name"));
            const QString name = programsDatabaseName(args.at(1));
            if (!local.databaseExists(name, &error)) {
                if (!error.isEmpty()) return fail(error);
                if (!suitedb::createSuiteDatabase(local, name, &error)) return fail(error);
                std::printf("created suite database %s\n", qPrintable(name));
            }
        }
        return 0;
    }
    if (verb == QLatin1String("stop")) {
        server::LocalServer local;
        const bool wasRunning = local.isRunning();
        if (!local.stop(&error)) return fail(error);
        std::printf(wasRunning ? "Stopped the private database server %s (%s); the programs on it lose their "
                                 "connection until it is started again (corvane-server start).\n"
                               : "The private database server %s (%s) was not running.\n",
                    qPrintable(server::LocalServer::instanceName()), qPrintable(local.options().clusterDir));
        return 0;
    }
    if (verb == QLatin1String("status")) {
        const bool up = server::LocalServer().isRunning();
        std::printf("%s\n", up ? "running" : "stopped");
        return up ? 0 : 3;
    }
    if (verb == QLatin1String("test-start") && args.size() == 2) {
        removeEndedRuns(args.at(1));
        const QString dir = testDir(args.at(1));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                       QFile::ExeOther);
        server::LocalServer test = testServer(dir);
        test.destroy();
        if (!test.ensureRunning(&error)) return fail(error);
        // Marked a template, the programs under test (the console, the merge wizard) never list it
        // nor connect to it, so a copy of it is never refused as "being accessed by other users".
        if (!suitedb::createSuiteDatabase(test, QStringLiteral("corvane_template"), &error) ||
            !test.execute(QStringLiteral("postgres"),
                          QStringLiteral("ALTER DATABASE corvane_template IS_TEMPLATE true"), &error)) {
            test.stop();
            return fail(error);
        }
        return 0;
    }
    if (verb == QLatin1String("chosen") && args.size() == 1) {
        const QString chosen = corvane::chosenServer().server;
        std::printf("%s\n", qPrintable(chosen.isEmpty() ? server::LocalServer::instanceName() : chosen));
        return corvane::startsOnPrivateServer() ? 0 : kAnotherServer;
    }
    if (verb == QLatin1String("set-password")) return setPassword(args);
    if (verb == QLatin1String("prepare")) return prepare(args);
    if (verb == QLatin1String("test-stop") && args.size() == 2) {
        const QString dir = testDir(args.at(1));
        server::LocalServer test = testServer(dir);
        if (!test.destroy(&error)) return fail(error);
        QDir(dir).removeRecursively();
        return 0;
    }
    return fail(QStringLiteral("unknown command ") + args.join(QLatin1Char(' ')));
}
