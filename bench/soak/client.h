#pragma once
// What every soak client shares: its arguments, its log, one timed action and its outcome, and
// the boxes an action answers as its user would. Each kind of client lives in a file of its own.

#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <exception>
#include <functional>
#include <vector>

namespace soak {

struct Args {
    QString role;
    int index = 0;
    int of = 1;
    QString server = QStringLiteral("(local)");
    QString database;
    QString log;
    int seconds = 0;
    quint32 seed = 1;
    qint32 incident = 0;
    QDate firstDay;
    int days = 0;
};

Args parse(const QStringList& a);

// What happened to one operation.
struct Outcome {
    char ok = '1'; // '1' stored, '0' failed, 'r' refused by a rule, 'u' unconfirmed (link lost at commit)
    QString cause;
    QStringList data; // key=value words: new.<table>=ids, gone.<table>=ids, key=...
};

QString idList(const QList<qint32>& ids);
QString isoDay(const QDate& d);
QDateTime dayStart(const QDate& d);
QDateTime clockTime(const QTime& t);

class Client {
public:
    explicit Client(const Args& args);
    virtual ~Client() = default;

    void write(const QString& line);
    ado::ConnectionPtr connection() const;
    // The server's process of the client's session; "" when it cannot be asked.
    QString sessionPid() const;
    void connected();

    // The text of the last box an action showed.
    static QString& lastBox();

    // Logged before an action writes: a client killed inside it leaves the keys of what it was
    // storing.
    QStringList begin(const QStringList& keyWords);

    // Whether the last write's outcome is unknown: its commit's answer went with the link.
    bool unconfirmed() const;

    // Why the last statement failed, as the server or the link said.
    QString cause() const;

    // An action that raised an error: why, as the server or the link said.
    void failed(Outcome& out, const std::exception& e) const;

    // One action: timed, logged, and the recovery after a lost server measured.
    void act(const QString& kind, const std::function<Outcome()>& body);

    // A client that lost the server goes on past its time until it has worked again.
    bool running() const {
        const qint64 end = qint64(a.seconds) * 1000;
        return m_clock.elapsed() < end || (m_lost && m_clock.elapsed() < end + 180000);
    }
    // A clerk's pause between actions.
    void pause() { QThread::msleep(20 + rng.bounded(120)); }
    int pick(int n) { return n > 0 ? int(rng.bounded(n)) : 0; }

    // Rows of a query on the client's connection.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    QList<qint32> ids(const QString& sql, const QVariantList& params);

    Args a;
    QRandomGenerator rng;

private:
    QFile m_log;
    QElapsedTimer m_clock;
    QElapsedTimer m_lostClock;
    bool m_lost = false;
    QString m_pid; // of the session last seen working
};

// Boxes of one action answered as its user would; a box nobody expected takes its escape
// answer and is remembered.
class Boxes : public forms::DialogScript {
public:
    Boxes();
    ~Boxes();
    bool said(const QString& words) const;
};

// Signs in as the program named, on the soak's database.
bool connectAs(const QString& app, const Args& a);

// Each kind of client, run to its end; the process's exit code.
int RunTimeClient(const Args& a);
int RunViewerClient(const Args& a);
int RunCheckinClient(const Args& a);
int RunCostClient(const Args& a);
int RunCostFinal(const Args& a);

} // namespace soak
