#include "bench/soak/soak.h"

#include "bench/generator/generator.h"
#include "bench/soak/checks.h"
#include "bench/soak/pgquery.h"
#include "database/suitedb.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace soak {

namespace {

const QString kDatabase = QStringLiteral("soak");
// The server's name in the clients' catalogue when they reach it over TCP.
const QString kTcpServer = QStringLiteral("SOAK\\CORVANE");

struct Child {
    QString role;
    int index = 0;
    QString log;
    std::unique_ptr<QProcess> process;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - (p > 0 ? 1 : 0));
    return v[i];
}

void collectFigures(Result& result, const std::vector<Entry>& entries) {
    std::map<QString, std::vector<double>> times;
    std::map<QString, Figure> figures;
    for (const Entry& e : entries) {
        if (e.event == QLatin1String("recovered"))
            result.recoveries << QStringLiteral("%1: %2 ms").arg(e.client, e.value(QStringLiteral("ms")));
        if (e.event != QLatin1String("op")) continue;
        const QString kind = e.value(QStringLiteral("kind"));
        Figure& f = figures[kind];
        f.kind = kind;
        ++f.count;
        const QString ok = e.value(QStringLiteral("ok"));
        if (ok == QLatin1String("1"))
            times[kind].push_back(e.value(QStringLiteral("ms")).toDouble());
        else
            ++f.failures[ok == QLatin1String("r") ? QStringLiteral("refused")
                                                  : e.value(QStringLiteral("cause"))];
    }
    for (auto& [kind, f] : figures) {
        f.p50 = percentile(times[kind], 0.5);
        f.p99 = percentile(times[kind], 0.99);
        result.figures.push_back(f);
    }
}

// A clerk's machine for the TCP server: its catalogue line and the logins' passwords in the
// user's own file, as set-password keeps them.
bool tcpClientSetUp(const QString& home, int port, const QMap<QString, QString>& passwords, QString* error) {
    server::Credentials::Files files;
    files.catalogue = home + QStringLiteral("/servers.ini");
    files.servers = home + QStringLiteral("/config/corvane/logins.ini");
    QFile catalogue(files.catalogue);
    if (!catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        catalogue.write(QStringLiteral("[Servers]\n%1=127.0.0.1:%2\n").arg(kTcpServer).arg(port).toUtf8()) <
            0) {
        *error = QStringLiteral("cannot write ") + files.catalogue;
        return false;
    }
    catalogue.close();
    const server::Credentials credentials(files);
    for (auto it = passwords.begin(); it != passwords.end(); ++it)
        if (!credentials.enter(kTcpServer, it.key(), it.value(), {}, error)) return false;
    return true;
}

// The stacks a crashed client wrote to its output, for the report.
QString crashTrace(const QString& log) {
    QFile out(log + QStringLiteral(".out"));
    if (!out.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines;
    bool crashed = false;
    while (!out.atEnd() && lines.size() < 60) {
        const QString line = QString::fromUtf8(out.readLine()).trimmed();
        if (line.startsWith(QLatin1String("client crashed"))) crashed = true;
        if (crashed && (line.startsWith(QLatin1String("client crashed")) ||
                        line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("Thread"))))
            lines << line.left(220);
    }
    return lines.isEmpty() ? QString() : QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// The client's last whole line, and when it wrote it, in seconds of the soak.
QString lastLine(const QString& log, qint64 began) {
    QFile file(log);
    QString last;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (line.endsWith(QLatin1String(" ."))) last = line;
    if (last.isEmpty()) return QStringLiteral("; it logged nothing");
    static const QRegularExpression stamp(QStringLiteral(" at=(\\d+) \\.$"));
    const QRegularExpressionMatch at = stamp.match(last);
    const QString when = at.hasMatch()
                             ? QString::number((at.captured(1).toLongLong() - began) / 1000.0, 'f', 1)
                             : QStringLiteral("?");
    if (at.hasMatch()) last.chop(at.capturedLength());
    return QStringLiteral("; its last line, at %1 s: %2").arg(when, last.left(160));
}

} // namespace

bool StopAtOnce(const QString& cluster, QString* error) {
    const auto postmaster = [&] {
        QFile lock(cluster + QStringLiteral("/postmaster.pid"));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };
    const qint64 pid = postmaster();
    if (pid <= 0) return true;
    // What pg_ctl's immediate mode sends.
    if (::kill(pid_t(pid), SIGQUIT) != 0) {
        *error = QStringLiteral("The server's process %1 could not be told to quit: %2")
                     .arg(pid)
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Gone once its lock file is, or names another: a client may start the server again at once,
    // and pg_ctl, waiting for the file itself to go, then waited on that new server until it gave up.
    QElapsedTimer waited;
    waited.start();
    while (postmaster() == pid) {
        if (waited.elapsed() > 60000) {
            *error = QStringLiteral("The server's process %1 did not end within a minute").arg(pid);
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

QString CrashViolation(const QString& client, int signal, const QString& log, qint64 began) {
    QString text = QStringLiteral("%1 crashed with signal %2 (%3) (see %4.out)")
                       .arg(client)
                       .arg(signal)
                       .arg(QString::fromLocal8Bit(strsignal(signal)), log);
    const QString trace = crashTrace(log);
    if (trace.isEmpty() && signal == SIGKILL)
        text +=
            QStringLiteral(": killed from outside, it could write no stack (the kernel's log says whether "
                           "its out-of-memory killer chose it)");
    return text + lastLine(log, began) + trace;
}

QStringList WorkThatNeverWent(const std::vector<Figure>& figures) {
    static const char* const kMain[] = {"person-post",    "crew-commit",    "equipment-post",
                                        "debit-add",      "of288-original", "of286-original",
                                        "checkin-person", "checkin-crew",   "cost-run"};
    QStringList out;
    for (const Figure& f : figures) {
        if (f.count == 0 || std::find(std::begin(kMain), std::end(kMain), f.kind) == std::end(kMain))
            continue;
        int failed = 0;
        QStringList causes;
        for (auto it = f.failures.begin(); it != f.failures.end(); ++it) {
            failed += it.value();
            causes << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        }
        if (failed >= f.count)
            out << QStringLiteral("no %1 went through in %2 tries (%3)")
                       .arg(f.kind)
                       .arg(f.count)
                       .arg(causes.join(QStringLiteral(", ")));
    }
    return out;
}

Result Run(const Options& o) {
    Result result;
    std::unique_ptr<QTemporaryDir> temporary;
    QString work = o.work;
    if (work.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/cvs-XXXXXX"));
        work = temporary->path();
    }
    QDir().mkpath(work + QStringLiteral("/logs"));
    // The server runs as another user when we are root; it must reach its folder.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    const QString cluster = work + QStringLiteral("/d");
    const QString credentials = work + QStringLiteral("/s.ini");
    qputenv("CORVANE_CLUSTER_DIR", cluster.toUtf8());
    qputenv("CORVANE_CLUSTER_CREDENTIALS", credentials.toUtf8());
    // Durable as an incident's server runs: a commit it answered survives the failure.
    server::LocalServer::Options serverOptions{cluster, credentials, false};
    if (o.overTcp) {
        serverOptions.loopbackPort = server::freeLoopbackPort();
        if (!serverOptions.loopbackPort) {
            result.error = QStringLiteral("No TCP port on 127.0.0.1 is free");
            return result;
        }
    }
    server::LocalServer local(serverOptions);
    // A kept folder keeps its database for a look afterwards.
    struct Stop {
        server::LocalServer& local;
        bool keep;
        ~Stop() { keep ? local.stop() : local.destroy(); }
    } stopAtEnd{local, !o.work.isEmpty()};

    generator::Options g;
    g.resources = o.resources;
    g.persons = o.persons;
    g.days = o.days;
    g.seed = o.seed;
    generator::Result made;
    QString error;
    if (!local.ensureRunning(&error) || !suitedb::createSuiteDatabase(local, kDatabase, &error) ||
        !generator::Generate(local.adminConnInfo(kDatabase), g, &made, &error)) {
        result.error = QStringLiteral("The incident could not be made: ") + error;
        return result;
    }
    // Over TCP each client keeps the logins' passwords for the server as its administrator
    // entered them; through the socket the clients read the server's own file.
    QMap<QString, QString> passwords;
    if (o.overTcp && !local.suitePasswords(&passwords, nullptr, &error)) {
        result.error = QStringLiteral("The logins' passwords could not be read: ") + error;
        return result;
    }
    PgQuery admin(local.adminConnInfo(kDatabase));
    // A server that has run a while has its data on disk: the failure's recovery replays only
    // the soak's own work, not the generated incident.
    admin.rows(QStringLiteral("VACUUM ANALYZE"));
    admin.rows(QStringLiteral("CHECKPOINT"));
    const QString firstDay =
        admin.scalar(QStringLiteral("SELECT to_char(min(activitydt), 'YYYY-MM-DD') FROM personspost"));

    std::vector<Child> children;
    const auto add = [&](const QString& role, int count) {
        for (int i = 0; i < count; ++i)
            children.push_back({role, i, QStringLiteral("%1/logs/%2%3.log").arg(work, role).arg(i), nullptr});
    };
    add(QStringLiteral("time"), o.timeClients);
    add(QStringLiteral("viewer"), o.viewerClients);
    add(QStringLiteral("checkin"), o.checkinClients);
    add(QStringLiteral("cost"), o.costClients);
    const auto count = [&](const QString& role) {
        return int(
            std::count_if(children.begin(), children.end(), [&](const Child& c) { return c.role == role; }));
    };
    const auto start = [&](Child& c, int seconds) {
        const QString home = QStringLiteral("%1/home/%2%3").arg(work, c.role).arg(c.index);
        QDir().mkpath(home + QStringLiteral("/config"));
        QDir().mkpath(home + QStringLiteral("/data"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("CORVANE_REGISTRY_MACHINE"), home + QStringLiteral("/machine.json"));
        env.insert(QStringLiteral("CORVANE_REGISTRY_USER"), home + QStringLiteral("/user.json"));
        env.insert(QStringLiteral("CORVANE_SERVER_CATALOGUE"), home + QStringLiteral("/servers.ini"));
        QString serverName = QStringLiteral("(local)");
        if (o.overTcp) {
            serverName = kTcpServer;
            if (!tcpClientSetUp(home, serverOptions.loopbackPort, passwords, &error)) return false;
            // The client's own private server is never the one it works on.
            env.insert(QStringLiteral("CORVANE_CLUSTER_DIR"), home + QStringLiteral("/own-server"));
            env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"),
                       home + QStringLiteral("/own-server.ini"));
        } else {
            env.insert(QStringLiteral("CORVANE_CLUSTER_DIR"), cluster);
            env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"), credentials);
        }
        c.process = std::make_unique<QProcess>();
        c.process->setProcessEnvironment(env);
        c.process->setProcessChannelMode(QProcess::MergedChannels);
        c.process->setStandardOutputFile(c.log + QStringLiteral(".out"));
        c.process->setWorkingDirectory(home);
        c.process->start(o.program, {QStringLiteral("--role"),      c.role,
                                     QStringLiteral("--index"),     QString::number(c.index),
                                     QStringLiteral("--of"),        QString::number(count(c.role)),
                                     QStringLiteral("--server"),    serverName,
                                     QStringLiteral("--database"),  kDatabase,
                                     QStringLiteral("--log"),       c.log,
                                     QStringLiteral("--seconds"),   QString::number(seconds),
                                     QStringLiteral("--seed"),      QString::number(o.seed * 100 + c.index),
                                     QStringLiteral("--incident"),  QString::number(made.incidentId),
                                     QStringLiteral("--first-day"), firstDay,
                                     QStringLiteral("--days"),      QString::number(o.days)});
        return c.process->waitForStarted(10000);
    };
    for (Child& c : children)
        if (!start(c, o.seconds)) {
            result.error =
                QStringLiteral("The client %1 %2 did not start %3").arg(c.role).arg(c.index).arg(error);
            return result;
        }
    QElapsedTimer clock;
    clock.start();
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    const qint64 total = qint64(o.seconds) * 1000;

    // Kill a time client inside a posting transaction: its backend has begun writing and waits
    // for the client's next statement (a statement already sent would finish without it).
    // Tried before the server failure and, when the client was not caught, after it.
    QString killedXid;
    const auto tryKill = [&](qint64 until) {
        if (!o.killClient || o.timeClients == 0 || result.killed) return;
        Child& victim = children.front();
        while (clock.elapsed() < until) {
            QString pid;
            for (const Entry& e : readLog(QStringLiteral("time0"), victim.log))
                if (e.event == QLatin1String("connected")) pid = e.value(QStringLiteral("pid"));
            if (pid.isEmpty()) {
                QThread::msleep(100);
                continue;
            }
            const QString query =
                QStringLiteral("SELECT backend_xid FROM pg_stat_activity WHERE pid = %1 AND backend_xid IS "
                               "NOT NULL AND state = 'idle in transaction'")
                    .arg(pid.toInt());
            const auto client = static_cast<pid_t>(victim.process->processId());
            for (int i = 0; i < 200 && killedXid.isEmpty(); ++i) {
                const QString seen = admin.scalar(query);
                if (seen.isEmpty()) continue;
                // Stopped, the client sends nothing more; what it sent before is read within the
                // pause. Still waited for after it, its transaction never ends.
                ::kill(client, SIGSTOP);
                QThread::msleep(100);
                if (admin.scalar(query) == seen)
                    killedXid = seen;
                else
                    ::kill(client, SIGCONT);
            }
            if (killedXid.isEmpty()) continue;
            ::kill(client, SIGKILL);
            result.killed = true;
            result.notes << QStringLiteral("time0 killed at %1 s in transaction %2")
                                .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
                                .arg(killedXid);
            return;
        }
    };
    while (clock.elapsed() < total / 10)
        QThread::msleep(50);
    tryKill(total / 2 - 1000);
    // Which way the clients came in, over TCP or through the socket.
    result.notes
        << QStringLiteral("client sessions at %1 s: %2")
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
               .arg(admin.scalar(QStringLiteral(
                   "SELECT count(*) FILTER (WHERE client_addr IS NOT NULL) || ' over TCP, ' || "
                   "count(*) FILTER (WHERE client_addr IS NULL) || ' through the socket' FROM "
                   "pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()")));

    if (o.serverFailure) {
        while (clock.elapsed() < total / 2)
            QThread::msleep(50);
        // On a slow machine a client may still be reading its start-up lists, which no user action
        // guards: the failure waits until every client but the killed one has done an action.
        const auto working = [&](const Child& c) {
            if (result.killed && &c == &children.front()) return true;
            for (const Entry& e : readLog(c.role + QString::number(c.index), c.log))
                if (e.event == QLatin1String("op")) return true;
            return false;
        };
        while (clock.elapsed() < total / 2 + 20000 && !std::all_of(children.begin(), children.end(), working))
            QThread::msleep(50);
        admin.close();
        result.notes
            << QStringLiteral("server stopped at once at %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1);
        QElapsedTimer down;
        down.start();
        // No checkpoint, every session cut: as a power cut or a killed service leaves it.
        if (!StopAtOnce(cluster, &error)) {
            result.error = QStringLiteral("The server could not be stopped: ") + error;
        } else {
            result.serverStopped = true;
            // A client reopening its connection may start the local server first; ours then gives way.
            bool up = local.ensureRunning(&error);
            for (int i = 0; !up && i < 50; ++i) {
                QThread::msleep(200);
                up = local.isRunning() &&
                     PgQuery(local.adminConnInfo(kDatabase)).scalar(QStringLiteral("SELECT 1")) == "1";
            }
            if (!up) result.error = QStringLiteral("The server did not start again: ") + error;
            result.notes << QStringLiteral("server up again after %1 ms").arg(down.elapsed());
        }
        admin.open(local.adminConnInfo(kDatabase));
    }
    tryKill(total - 2000);
    if (o.killClient && !result.killed)
        result.notes << QStringLiteral("time0 was never seen inside a posting transaction");

    for (Child& c : children) {
        if (!c.process->waitForFinished(int(std::max<qint64>(total - clock.elapsed(), 0) + 180000))) {
            // What it waits on, seen from both ends, before it goes: its sessions and its threads.
            const qint64 pid = c.process->processId();
            QStringList seen = admin.rows(
                QStringLiteral("SELECT pid, application_name, state, wait_event_type, wait_event, "
                               "left(query, 120) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid()"));
            for (const QFileInfo& task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                             .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile wchan(task.filePath() + QStringLiteral("/wchan"));
                if (wchan.open(QIODevice::ReadOnly))
                    seen << QStringLiteral("thread %1 waits in %2")
                                .arg(task.fileName(), QString::fromUtf8(wchan.readAll()));
            }
            // Where a debugger is at hand, the stacks too: the work folder goes with the run.
            const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
            if (!gdb.isEmpty()) {
                QProcess trace;
                trace.setProcessChannelMode(QProcess::MergedChannels);
                trace.start(gdb, {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                  QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
                if (trace.waitForFinished(60000))
                    for (const QString& line : QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n')))
                        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("Thread")))
                            seen << line.left(200);
            }
            c.process->kill();
            c.process->waitForFinished();
            result.violations << QStringLiteral("%1 %2 did not end; %3")
                                     .arg(c.role)
                                     .arg(c.index)
                                     .arg(seen.join(QStringLiteral("\n")));
        }
    }
    if (!result.error.isEmpty()) return result;

    // The cost Run once more, then again: the second changes nothing.
    Child last{QStringLiteral("cost-final"), 0, work + QStringLiteral("/logs/cost-final.log"), nullptr};
    if (!start(last, 0) || !last.process->waitForFinished(600000))
        result.violations << QStringLiteral("The final cost Run did not end");

    std::vector<Entry> entries;
    for (const Child& c : children) {
        const QString name = c.role + QString::number(c.index);
        for (Entry& e : readLog(name, c.log))
            entries.push_back(std::move(e));
        if (c.process->exitStatus() != QProcess::NormalExit && !(result.killed && &c == &children.front()))
            result.violations << CrashViolation(name, c.process->exitCode(), c.log, began);
        else if (c.process->exitStatus() == QProcess::NormalExit && c.process->exitCode() != 0)
            result.violations << QStringLiteral("%1 ended with %2 (see %3.out)")
                                     .arg(name)
                                     .arg(c.process->exitCode())
                                     .arg(c.log);
    }
    std::vector<Entry> finalEntries = readLog(QStringLiteral("cost-final"), last.log);
    QStringList killedKeys;
    if (result.killed) {
        killedKeys = keysUnderWay(readLog(QStringLiteral("time0"), children.front().log));
        if (killedKeys.isEmpty())
            result.notes << QStringLiteral("time0 was storing no keyed row when killed");
    }
    for (Entry& e : finalEntries)
        entries.push_back(std::move(e));
    result.violations << CheckInvariants(admin, entries, killedKeys);
    // Every client that ran through the failure saw it and went on.
    if (result.serverStopped) {
        std::set<QString> recovered;
        for (const Entry& e : entries)
            if (e.event == QLatin1String("recovered")) recovered.insert(e.client);
        for (const Child& c : children) {
            const QString name = c.role + QString::number(c.index);
            if (result.killed && &c == &children.front()) continue;
            if (!recovered.count(name))
                result.violations
                    << QStringLiteral("%1 never worked again after the server failure").arg(name);
        }
    }
    collectFigures(result, entries);
    result.violations << WorkThatNeverWent(result.figures);
    if (temporary && !result.violations.isEmpty()) {
        temporary->setAutoRemove(false);
        result.notes << QStringLiteral("logs kept in ") + work + QStringLiteral("/logs");
    }
    return result;
}

QString Report(const Result& r) {
    QString text;
    QTextStream out(&text);
    if (!r.error.isEmpty()) out << "ERROR: " << r.error << "\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("operation"), -22)
               .arg(QStringLiteral("count"), 7)
               .arg(QStringLiteral("p50 ms"), 9)
               .arg(QStringLiteral("p99 ms"), 9)
               .arg(QStringLiteral("failures"));
    for (const Figure& f : r.figures) {
        QStringList failures;
        for (auto it = f.failures.begin(); it != f.failures.end(); ++it)
            failures << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(f.kind, -22)
                   .arg(f.count, 7)
                   .arg(f.p50, 9, 'f', 1)
                   .arg(f.p99, 9, 'f', 1)
                   .arg(failures.join(QStringLiteral(", ")));
    }
    out << "recovery after the server failure:\n";
    for (const QString& line : r.recoveries)
        out << "  " << line << "\n";
    for (const QString& line : r.notes)
        out << line << "\n";
    if (r.violations.isEmpty())
        out << "invariants: all hold\n";
    else
        for (const QString& v : r.violations)
            out << "VIOLATION " << v << "\n";
    return text;
}

} // namespace soak
