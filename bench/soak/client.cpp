// The soak's clients, one process each, on the routines the windows call. Every operation is
// one user's action: it starts as a click does (the library reopens a lost connection then),
// and its outcome goes to the client's log: stored rows' keys, the rows it deleted, or why it
// failed.

#include "bench/soak/client.h"
#include "bench/soak/soak.h"

#include "corvane/security.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace soak {

namespace {

// Set before any crash: a signal handler may not allocate.
char g_gdb[1024];
char g_pid[24];

void writeText(const char* text) {
    for (size_t done = 0, n = std::strlen(text); done < n;) {
        const ssize_t w = ::write(STDERR_FILENO, text + done, n - done);
        if (w <= 0) return;
        done += size_t(w);
    }
}

// The crashed client's stacks go to its output, which the soak keeps with its log: the
// frames it can name itself, then, where a debugger is at hand, every thread's with lines.
void onCrash(int signal) {
    char line[64] = "client crashed with signal ";
    char number[8];
    int n = 0;
    for (int s = signal; s > 0 && n < 7; s /= 10)
        number[n++] = char('0' + s % 10);
    size_t at = std::strlen(line);
    while (n > 0)
        line[at++] = number[--n];
    line[at++] = '\n';
    line[at] = 0;
    writeText(line);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    if (g_gdb[0]) {
        const pid_t child = fork();
        if (child == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            const char* argv[] = {g_gdb,  "-nx", "-batch", "-p", g_pid, "-ex", "thread apply all bt 40",
                                  nullptr};
            execv(g_gdb, const_cast<char* const*>(argv));
            _exit(127);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void keepCrashTrace() {
    const QByteArray gdb = QStandardPaths::findExecutable(QStringLiteral("gdb")).toLocal8Bit();
    if (size_t(gdb.size()) < sizeof g_gdb) std::memcpy(g_gdb, gdb.constData(), size_t(gdb.size()) + 1);
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    std::memcpy(g_pid, pid.constData(), size_t(pid.size()) + 1);
    // The first backtrace loads what it needs; later, in the handler, it must not.
    void* frames[4];
    backtrace(frames, 4);
    // A stack overflow still has a stack to report on.
    static char altStack[1 << 16];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = onCrash;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    // The faults, and the signals that end a process unasked (a stray kill, a limit reached); not the
    // terminal's interrupt, which a developer sends to the whole soak.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU,
                  SIGXFSZ, SIGTERM, SIGHUP})
        sigaction(s, &sa, nullptr);
}

} // namespace

Args parse(const QStringList& a) {
    Args r;
    for (int i = 0; i + 1 < a.size(); i += 2) {
        const QString k = a[i], v = a[i + 1];
        if (k == QLatin1String("--role")) r.role = v;
        if (k == QLatin1String("--index")) r.index = v.toInt();
        if (k == QLatin1String("--of")) r.of = std::max(1, v.toInt());
        if (k == QLatin1String("--server")) r.server = v;
        if (k == QLatin1String("--database")) r.database = v;
        if (k == QLatin1String("--log")) r.log = v;
        if (k == QLatin1String("--seconds")) r.seconds = v.toInt();
        if (k == QLatin1String("--seed")) r.seed = v.toUInt();
        if (k == QLatin1String("--incident")) r.incident = v.toInt();
        if (k == QLatin1String("--first-day")) r.firstDay = QDate::fromString(v, Qt::ISODate);
        if (k == QLatin1String("--days")) r.days = v.toInt();
    }
    return r;
}

QString idList(const QList<qint32>& ids) {
    QStringList t;
    for (qint32 id : ids)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

QString isoDay(const QDate& d) {
    return d.toString(Qt::ISODate);
}

QDateTime dayStart(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}
QDateTime clockTime(const QTime& t) {
    return QDateTime(QDate(1899, 12, 30), t);
}

bool connectAs(const QString& app, const Args& a) {
    corvane::Security security;
    QString server = a.server;
    QString database = a.database;
    Boxes boxes;
    return !security
                .dbConnStrMSDE(
                    app, QDir::currentPath() + QLatin1Char('/') + app.toLower() + QStringLiteral(".ini"),
                    server, database, false, {}, {}, {})
                .isEmpty();
}

Client::Client(const Args& args)
    : a(args)
    , rng(args.seed)
    , m_log(args.log) {
    m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    m_clock.start();
}

void Client::write(const QString& line) {
    // The wall clock of each line: a client that dies is placed in the soak's time by its last one.
    m_log.write((line + QStringLiteral(" at=%1 .\n").arg(QDateTime::currentMSecsSinceEpoch())).toUtf8());
    m_log.flush();
}

ado::ConnectionPtr Client::connection() const {
    return corvane::Security().dbConn();
}

QString Client::sessionPid() const {
    const ado::ConnectionPtr c = connection();
    const ado::RecordsetPtr rs = c ? c->Execute(QStringLiteral("SELECT pg_backend_pid()")) : nullptr;
    return rs && rs->State() == ado::ObjectState::Open && !rs->Eof() ? rs->Value(0).toString() : QString();
}

void Client::connected() {
    m_pid = sessionPid();
    write(QStringLiteral("connected pid=") + m_pid);
}

QString& Client::lastBox() {
    static QString text;
    return text;
}

QStringList Client::begin(const QStringList& keyWords) {
    write(QStringLiteral("begin ") + keyWords.join(QLatin1Char(' ')));
    return keyWords;
}

bool Client::unconfirmed() const {
    const ado::ConnectionPtr c = connection();
    return (c && c->Errors().SQLState() == QLatin1String("08007")) ||
           lastBox().contains(QLatin1String("may have been stored"));
}

QString Client::cause() const {
    const ado::ConnectionPtr c = connection();
    // The link went before the server confirmed a commit: stored or not, nobody can say.
    if (c && c->Errors().SQLState() == QLatin1String("08007")) return QStringLiteral("unconfirmed");
    if (!c || c->LinkLost() ||
        c->Errors().Description().contains(QLatin1String("server closed the connection")))
        return QStringLiteral("server-lost");
    const QString state = c->Errors().SQLState();
    if (state == QLatin1String("40P01")) return QStringLiteral("deadlock");
    if (state == QLatin1String("40001")) return QStringLiteral("serialization");
    if (state == QLatin1String("55P03")) return QStringLiteral("lock-timeout");
    if (state.startsWith(QLatin1String("57P")) || state.startsWith(QLatin1String("08")))
        return QStringLiteral("server-lost");
    return QStringLiteral("error");
}

void Client::failed(Outcome& out, const std::exception& e) const {
    const QString what = QString::fromUtf8(e.what());
    out.ok = '0';
    out.cause = cause();
    // A commit whose answer went with the link is unconfirmed, however the link went.
    if (what.contains(QLatin1String("may have been stored")))
        out.cause = QStringLiteral("unconfirmed");
    else if (what.contains(QLatin1String("server closed the connection")))
        out.cause = QStringLiteral("server-lost");
    // Another user's invoice took the day since the window's check: refused, nothing stored.
    if (what.contains(QLatin1String("INVOICE"))) {
        out.ok = 'r';
        out.cause.clear();
    }
    out.data << QStringLiteral("why=") + what.left(60).replace(QLatin1Char(' '), QLatin1Char('_'));
}

void Client::act(const QString& kind, const std::function<Outcome()>& body) {
    QElapsedTimer t;
    t.start();
    Outcome out;
    lastBox().clear();
    // As a click begins one: what the action stored, and the words of a loss, are its own.
    ado::beginAction();
    if (!corvane::Security().Reopen()) {
        out.ok = '0';
        out.cause = QStringLiteral("server-lost");
        // Why it could not be opened again: a connection closed for good fails here at once.
        const ado::ConnectionPtr c = connection();
        out.data << QStringLiteral("why=") + (c ? c->Errors().Description().simplified().left(80).replace(
                                                      QLatin1Char(' '), QLatin1Char('_'))
                                                : QStringLiteral("no-connection"));
    } else {
        try {
            out = body();
        } catch (const std::exception& e) {
            failed(out, e);
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // A refusal is the server's answer only while the link holds: one that lost it failed.
    const ado::ConnectionPtr c = connection();
    if (out.ok == 'r' && (!c || c->LinkLost())) {
        out.ok = '0';
        out.cause = cause();
    }
    if (out.ok == '0' && (out.cause == QLatin1String("unconfirmed") ||
                          lastBox().contains(QLatin1String("may have been stored")))) {
        out.ok = 'u';
        out.cause = QStringLiteral("unconfirmed");
    }
    if (out.ok != '1' && !lastBox().isEmpty())
        out.data << QStringLiteral("said=") +
                        lastBox().simplified().left(60).replace(QLatin1Char(' '), QLatin1Char('_'));
    write(QStringLiteral("op kind=%1 ok=%2 cause=%3 ms=%4 %5")
              .arg(kind, QString(QLatin1Char(out.ok)), out.cause.isEmpty() ? QStringLiteral("-") : out.cause)
              .arg(ms, 0, 'f', 2)
              .arg(out.data.join(QLatin1Char(' '))));
    if ((out.ok == '0' && out.cause == QLatin1String("server-lost")) || out.ok == 'u') {
        if (!m_lost) m_lostClock.start();
        m_lost = true;
        // A clerk waits a moment before trying again.
        QThread::msleep(100);
    } else if (out.ok == '1' || out.ok == 'r') {
        // Stored, or refused by a rule: either way the server answered. The library opens a lost
        // connection again inside an action that has written nothing yet, waiting for the server
        // or starting it: such an action worked through the failure on a session of its own.
        const QString pid = m_lost ? QString() : sessionPid();
        if (m_lost || (!pid.isEmpty() && pid != m_pid)) {
            write(QStringLiteral("recovered ms=") +
                  QString::number(m_lost ? m_lostClock.elapsed() : qint64(ms)));
            connected();
            m_lost = false;
        }
    }
}

std::vector<QVariantList> Client::rows(const QString& sql, const QVariantList& params) {
    std::vector<QVariantList> out;
    const ado::RecordsetPtr rs = connection()->Execute(sql, params);
    if (!rs) throw std::runtime_error(connection()->Errors().Description().toStdString());
    for (; rs->State() == ado::ObjectState::Open && !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            row << rs->Value(i);
        out.push_back(row);
    }
    return out;
}

QList<qint32> Client::ids(const QString& sql, const QVariantList& params) {
    QList<qint32> out;
    for (const QVariantList& r : rows(sql, params))
        out << r.value(0).toInt();
    return out;
}

Boxes::Boxes()
    : forms::DialogScript([](const QString&) {}) {
    allowUnused();
}

Boxes::~Boxes() {
    if (!shown().empty()) Client::lastBox() = shown().back().text;
}

bool Boxes::said(const QString& words) const {
    for (const forms::ShownDialog& d : shown())
        if (d.text.contains(words, Qt::CaseInsensitive) || d.title.contains(words, Qt::CaseInsensitive))
            return true;
    return false;
}

int RunClient(const QStringList& arguments) {
    const Args a = parse(arguments);
    keepCrashTrace();
    if (a.role == QLatin1String("time")) return RunTimeClient(a);
    if (a.role == QLatin1String("viewer")) return RunViewerClient(a);
    if (a.role == QLatin1String("checkin")) return RunCheckinClient(a);
    if (a.role == QLatin1String("cost")) return RunCostClient(a);
    if (a.role == QLatin1String("cost-final")) return RunCostFinal(a);
    return 64;
}

} // namespace soak
