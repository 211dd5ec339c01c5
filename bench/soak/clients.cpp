// The soak's clients, one process each, on the routines the windows call. Every operation is
// one user's action: it starts as a click does (the library reopens a lost connection then),
// and its outcome goes to the client's log: stored rows' keys, the rows it deleted, or why it
// failed.

#include "bench/soak/soak.h"

#include "corvane/security.h"
#include "dalvo/posting/business.h"
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/debits.h"
#include "dalvo/posting/equippost.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/startup.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/resourceruns.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/profile/profile.h"
#include "platform/report/report.h"
#include "platform/vb/value.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/of288prep.h"
#include "scrivo/parts.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/register.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <exception>
#include <functional>
#include <map>
#include <set>

namespace soak {

namespace {

struct Args {
    QString role;
    int index = 0;
    int of = 1;
    QString database;
    QString log;
    int seconds = 0;
    quint32 seed = 1;
    qint32 incident = 0;
    QDate firstDay;
    int days = 0;
};

Args parse(const QStringList& a) {
    Args r;
    for (int i = 0; i + 1 < a.size(); i += 2) {
        const QString k = a[i], v = a[i + 1];
        if (k == QLatin1String("--role")) r.role = v;
        if (k == QLatin1String("--index")) r.index = v.toInt();
        if (k == QLatin1String("--of")) r.of = std::max(1, v.toInt());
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

// What happened to one operation.
struct Outcome {
    char ok = '1'; // '1' stored, '0' failed, 'r' refused by a rule, 'u' unconfirmed (link lost at commit)
    QString cause;
    QStringList data; // key=value words: new.<table>=ids, gone.<table>=ids, key=...
};

QString idList(const QList<qint32>& ids) {
    QStringList t;
    for (qint32 id : ids)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

QString isoDay(const QDate& d) {
    return d.toString(Qt::ISODate);
}

class Client {
public:
    explicit Client(const Args& args)
        : a(args)
        , rng(args.seed)
        , m_log(args.log) {
        m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        m_clock.start();
    }
    virtual ~Client() = default;

    void write(const QString& line) {
        m_log.write((line + QStringLiteral(" .\n")).toUtf8());
        m_log.flush();
    }
    ado::ConnectionPtr connection() const { return corvane::Security().dbConn(); }
    void connected() {
        QString pid;
        if (const ado::RecordsetPtr rs = connection()->Execute(QStringLiteral("SELECT pg_backend_pid()")))
            pid = rs->Value(0).toString();
        write(QStringLiteral("connected pid=") + pid);
    }

    // The text of the last box an action showed.
    static QString& lastBox() {
        static QString text;
        return text;
    }

    // Logged before an action writes: a client killed inside it leaves the keys of what it was
    // storing.
    QStringList begin(const QStringList& keyWords) {
        write(QStringLiteral("begin ") + keyWords.join(QLatin1Char(' ')));
        return keyWords;
    }

    // Whether the last write's outcome is unknown: its commit's answer went with the link.
    bool unconfirmed() const {
        const ado::ConnectionPtr c = connection();
        return (c && c->Errors().SQLState() == QLatin1String("08007")) ||
               lastBox().contains(QLatin1String("may have been stored"));
    }

    // Why the last statement failed, as the server or the link said.
    QString cause() const {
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

    // An action that raised an error: why, as the server or the link said.
    void failed(Outcome& out, const std::exception& e) const {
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

    // One action: timed, logged, and the recovery after a lost server measured.
    void act(const QString& kind, const std::function<Outcome()>& body) {
        QElapsedTimer t;
        t.start();
        Outcome out;
        lastBox().clear();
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
                  .arg(kind, QString(QLatin1Char(out.ok)),
                       out.cause.isEmpty() ? QStringLiteral("-") : out.cause)
                  .arg(ms, 0, 'f', 2)
                  .arg(out.data.join(QLatin1Char(' '))));
        if ((out.ok == '0' && out.cause == QLatin1String("server-lost")) || out.ok == 'u') {
            if (!m_lost) m_lostClock.start();
            m_lost = true;
            // A clerk waits a moment before trying again.
            QThread::msleep(100);
        } else if ((out.ok == '1' || out.ok == 'r') && m_lost) {
            // Stored, or refused by a rule: either way the server answered.
            write(QStringLiteral("recovered ms=") + QString::number(m_lostClock.elapsed()));
            connected();
            m_lost = false;
        }
    }

    // A client that lost the server goes on past its time until it has worked again.
    bool running() const {
        const qint64 end = qint64(a.seconds) * 1000;
        return m_clock.elapsed() < end || (m_lost && m_clock.elapsed() < end + 180000);
    }
    // A clerk's pause between actions.
    void pause() { QThread::msleep(20 + rng.bounded(120)); }
    int pick(int n) { return n > 0 ? int(rng.bounded(n)) : 0; }

    // Rows of a query on the client's connection.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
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
    QList<qint32> ids(const QString& sql, const QVariantList& params) {
        QList<qint32> out;
        for (const QVariantList& r : rows(sql, params))
            out << r.value(0).toInt();
        return out;
    }

    Args a;
    QRandomGenerator rng;

private:
    QFile m_log;
    QElapsedTimer m_clock;
    QElapsedTimer m_lostClock;
    bool m_lost = false;
};

// Boxes of one action answered as its user would; a box nobody expected takes its escape
// answer and is remembered.
class Boxes : public forms::DialogScript {
public:
    Boxes()
        : forms::DialogScript([](const QString&) {}) {
        allowUnused();
    }
    ~Boxes() {
        if (!shown().empty()) Client::lastBox() = shown().back().text;
    }
    bool said(const QString& words) const {
        for (const forms::ShownDialog& d : shown())
            if (d.text.contains(words, Qt::CaseInsensitive) || d.title.contains(words, Qt::CaseInsensitive))
                return true;
        return false;
    }
};

QDateTime dayStart(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}
QDateTime clockTime(const QTime& t) {
    return QDateTime(QDate(1899, 12, 30), t);
}

bool connectAs(const QString& app, const Args& a) {
    corvane::Security security;
    QString server = QStringLiteral("(local)");
    QString database = a.database;
    Boxes boxes;
    return !security
                .dbConnStrMSDE(
                    app, QDir::currentPath() + QLatin1Char('/') + app.toLower() + QStringLiteral(".ini"),
                    server, database, false, {}, {}, {})
                .isEmpty();
}

// ---- time recording --------------------------------------------------------------------

struct Person {
    qint32 id;
    QString kind;
};
struct Equip {
    qint32 id;
    qint32 resource;
    qint32 contractor;
    vb::Currency daily, hourly, guarantee;
};

class TimeClient : public Client {
public:
    using Client::Client;

    int run() {
        if (!connectAs(QStringLiteral("Dalvo"), a)) return 2;
        dalvo::gConnection = connection();
        dalvo::gMSDE = true;
        dalvo::gIncidentID = a.incident;
        connected();
        // As the program's start: the lookup lists the posting rules read.
        dalvo::LoadStartUpLookups();
        load();
        // Postings of the soak go after the generated ones, over two weeks.
        m_first = a.firstDay.addDays(a.days);
        while (running()) {
            const int r = pick(100);
            if (r < 40)
                personPost();
            else if (r < 50)
                crewCommit();
            else if (r < 65)
                equipmentPost();
            else if (r < 75)
                debitAdd();
            else if (r < 82)
                adjustmentAdd();
            else if (r < 88)
                debitDelete();
            else
                postingDelete();
            pause();
        }
        return 0;
    }

private:
    void load() {
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT p.personid, COALESCE(r.kindcode, 'FFT2'), "
                                 "r.resourceid FROM persons p JOIN resources r ON "
                                 "r.resourceid = p.resourceid WHERE r.incidentid = ? AND "
                                 "r.resourceid % ? = ? ORDER BY 1"),
                  {a.incident, a.of, a.index}))
            m_persons.push_back({r[0].toInt(), r[1].toString()});
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT resourceid, array_to_string(array_agg(personid ORDER BY personid), ',') FROM "
                      "persons WHERE resourceid IN (SELECT resourceid FROM resources WHERE incidentid = ? "
                      "AND resourceid % ? = ?) GROUP BY 1 HAVING count(*) >= 3 ORDER BY 1"),
                  {a.incident, a.of, a.index})) {
            QList<qint32> members;
            for (const QString& m : r[1].toString().split(QLatin1Char(',')))
                members << m.toInt();
            m_crews.push_back(members);
        }
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT e.equipmentid, e.resourceid, g.contractorid, d.rate, d.guaranteeamt, h.rate "
                      "FROM equipment e JOIN resources r ON r.resourceid = e.resourceid JOIN agreement g ON "
                      "g.agreementid = e.agreementid JOIN unitofmeasure d ON d.equipmentid = e.equipmentid "
                      "AND d.ratetype = 'Daily' JOIN unitofmeasure h ON h.equipmentid = e.equipmentid AND "
                      "h.ratetype = 'Hourly' WHERE r.incidentid = ? AND r.resourceid % ? = ? ORDER BY 1"),
                  {a.incident, a.of, a.index}))
            m_equipment.push_back(
                {r[0].toInt(), r[1].toInt(), r[2].toInt(), vb::CCur(r[3]), vb::CCur(r[5]), vb::CCur(r[4])});
        const std::vector<QVariantList> account =
            rows(QStringLiteral("SELECT min(accountingid) FROM accountingcodes WHERE incidentid = ?"),
                 {a.incident});
        m_account = account.empty() ? 0 : account[0][0].toInt();
        const std::vector<QVariantList> start =
            rows(QStringLiteral("SELECT startdate FROM incidents WHERE incidentid = ?"), {a.incident});
        if (!start.empty()) dalvo::gIncidentStartDate = start[0][0];
    }

    // A free slot of a person's day: 0 morning, 1 afternoon, 2 over midnight.
    bool freeSlot(qint32 person, QDate* day, int* slot) {
        for (int tries = 0; tries < 20; ++tries) {
            *day = m_first.addDays(pick(14));
            *slot = pick(3);
            const QString key = QStringLiteral("%1/%2/%3").arg(person).arg(isoDay(*day)).arg(*slot);
            if (m_usedSlots.contains(key)) continue;
            // The night slot's second half lies on the next morning, before its first slot.
            m_usedSlots.insert(key);
            return true;
        }
        return false;
    }
    static QTime slotStart(int slot) {
        return slot == 0 ? QTime(6, 0) : slot == 1 ? QTime(13, 0) : QTime(20, 0);
    }
    static QTime slotStop(int slot) {
        return slot == 0 ? QTime(13, 0) : slot == 1 ? QTime(19, 30) : QTime(2, 0);
    }

    QString postingKey(qint32 person, const QDate& day, const QTime& start) const {
        return QStringLiteral("key=personspost:personid=%1;activitydt=%2;starttime=1899-12-30_%3")
            .arg(person)
            .arg(isoDay(day), start.toString(QStringLiteral("HH:mm")));
    }

    // The rows of the person's slot as stored: one, or two when split.
    QList<qint32> slotRows(qint32 person, const QDate& day, int slot) {
        return ids(QStringLiteral(
                       "SELECT personspostid FROM personspost WHERE personid = ? AND ((activitydt = ? AND "
                       "starttime = ?) OR (? AND activitydt = ? AND starttime = ?))"),
                   {person, dayStart(day), clockTime(slotStart(slot)), slot == 2, dayStart(day.addDays(1)),
                    clockTime(QTime(0, 1))});
    }

    // As the posting window's commit: the invoiced-date check, then the posting rules.
    void personPost() {
        if (m_persons.empty()) return;
        const Person p = m_persons[size_t(pick(int(m_persons.size())))];
        QDate day;
        int slot = 0;
        if (!freeSlot(p.id, &day, &slot)) return;
        act(QStringLiteral("person-post"), [&] {
            Outcome out;
            out.data << begin({postingKey(p.id, day, slotStart(slot))});
            const QString last = dalvo::LastPersonInvoiceDate(p.id, dalvo::gIncidentStartDate);
            if (!dalvo::clsBusiness().CompareInvoiceDate(day, last)) {
                out.ok = 'r';
                return out;
            }
            Boxes boxes;
            if (slot == 2) boxes.answer(forms::Answer::Yes);
            QTime stop = slotStop(slot);
            QString premium;
            bool asked = false;
            quint8 answer = dalvo::kMidnightNo;
            dalvo::vYNMS = 0;
            if (!dalvo::AddPersonPost(day, slotStart(slot), stop, 0, p.kind, p.id, true, premium, asked,
                                      answer, false, m_account)) {
                out.ok = boxes.said(QStringLiteral("error")) ? '0' : 'r';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            const QList<qint32> stored = slotRows(p.id, day, slot);
            if (stored.size() != (slot == 2 ? 2 : 1)) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
            }
            m_postings << stored;
            out.data << QStringLiteral("new.personspost=") + idList(stored);
            return out;
        });
    }

    // The crew tab's commit: one copied posting pasted onto the crew's members.
    void crewCommit() {
        if (m_crews.empty()) return;
        const QList<qint32> crew = m_crews[size_t(pick(int(m_crews.size())))];
        const QDate day = m_first.addDays(pick(14));
        // The crew's own slot: a short shift late in the evening, never one a person slot takes.
        const QString key = QStringLiteral("crew/%1/%2").arg(crew.first()).arg(isoDay(day));
        if (m_usedSlots.contains(key)) return;
        m_usedSlots.insert(key);
        act(QStringLiteral("crew-commit"), [&] {
            Outcome out;
            std::vector<dalvo::CrewMember> members;
            for (qint32 id : crew) {
                const std::vector<QVariantList> r =
                    rows(QStringLiteral(
                             "SELECT p.pstatus, r.collection, p.kindcode, r.kindcode FROM persons p JOIN "
                             "resources r ON r.resourceid = p.resourceid WHERE p.personid = ?"),
                         {id});
                if (r.empty()) continue;
                members.push_back({r[0][0], r[0][1], r[0][2], r[0][3], id, QString()});
            }
            dalvo::CopiedPosting copy{day, QTime(19, 30), QTime(20, 0), m_account, QString()};
            Boxes boxes;
            boxes.answer(forms::Answer::OK);
            // Each member's posting is a transaction of its own.
            dalvo::AddPostings({copy}, members, [&](int i) {
                begin({postingKey(members[size_t(i)].personID.toInt(), day, QTime(19, 30))});
            });
            QList<qint32> stored;
            for (qint32 id : crew) {
                const QList<qint32> row =
                    ids(QStringLiteral("SELECT personspostid FROM personspost WHERE personid = ? "
                                       "AND activitydt = ? AND starttime = ?"),
                        {id, dayStart(day), clockTime(QTime(19, 30))});
                if (row.isEmpty()) out.data << postingKey(id, day, QTime(19, 30));
                stored << row;
            }
            // A member whose day an invoice took meanwhile is refused; the others are stored.
            if (boxes.said(QStringLiteral("error")) && !boxes.said(QStringLiteral("INVOICE"))) {
                out.ok = '0';
                out.cause = cause();
            } else if (stored.isEmpty() || boxes.said(QStringLiteral("INVOICE"))) {
                out.ok = 'r';
            }
            m_postings << stored;
            out.data << QStringLiteral("new.personspost=") + idList(stored);
            return out;
        });
    }

    // The equipment tab: a day's Daily count, or Hourly time on the other days.
    void equipmentPost() {
        if (m_equipment.empty()) return;
        const Equip e = m_equipment[size_t(pick(int(m_equipment.size())))];
        const QDate day = m_first.addDays(pick(14));
        const bool daily = day.day() % 2 == 0;
        const int slot = daily ? 0 : pick(2);
        const QString used = QStringLiteral("eq/%1/%2/%3").arg(e.id).arg(isoDay(day)).arg(slot);
        if (m_usedSlots.contains(used)) return;
        m_usedSlots.insert(used);
        const QTime start = slot == 0 ? QTime(7, 0) : QTime(13, 0);
        const QTime stop = slot == 0 ? QTime(12, 0) : QTime(18, 0);
        act(QStringLiteral("equipment-post"), [&] {
            Outcome out;
            out.data << begin(
                {QStringLiteral("key=contractorpost:equipmentid=%1;activitydt=%2;uom=%3")
                     .arg(e.id)
                     .arg(isoDay(day), daily ? QStringLiteral("Daily") : QStringLiteral("Hourly")) +
                 (daily
                      ? QString()
                      : QStringLiteral(";starttime=1899-12-30_") + start.toString(QStringLiteral("HH:mm")))});
            const QString last = dalvo::LastEquipmentInvoiceDate(e.id, dalvo::gIncidentStartDate);
            if (!dalvo::clsBusiness().CompareInvoiceDate(day, last)) {
                out.ok = 'r';
                return out;
            }
            dalvo::gPostByEquipment = true;
            dalvo::gPrimaryRate = daily ? e.daily : e.hourly;
            dalvo::gPrimaryGuarantee = daily ? e.guarantee : vb::Currency();
            dalvo::gSpecialRate = vb::Currency();
            dalvo::EquipmentEntry entry;
            entry.resourceID = e.resource;
            entry.equipmentID = QString::number(e.id);
            entry.equipmentName = QStringLiteral("SOAK %1").arg(e.id);
            entry.primaryRateType = daily ? QStringLiteral("Daily") : QStringLiteral("Hourly");
            const QString dayText = day.toString(QStringLiteral("MM/dd/yyyy"));
            entry.boxes = {dayText, daily ? dayText : QString(), {}, {}, {}, {}, {}, {}};
            if (!daily)
                entry.times = {
                    start.toString(QStringLiteral("HH:mm")), stop.toString(QStringLiteral("HH:mm")), {}, {}};
            entry.accountingID = m_account;
            Boxes boxes;
            const dalvo::EquipmentPostResult r = dalvo::PostEquipmentTime(QStringLiteral("Primary"), entry);
            if (r == dalvo::EquipmentPostResult::Failed) {
                // Another user's invoice took the day since the check above.
                out.ok = boxes.said(QStringLiteral("INVOICE")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            if (r != dalvo::EquipmentPostResult::Stored) {
                out.ok = 'r';
                return out;
            }
            const QList<qint32> stored = ids(
                daily
                    ? QStringLiteral("SELECT contractorpostid FROM contractorpost WHERE equipmentid = ? AND "
                                     "activitydt = ? AND uom = 'Daily'")
                    : QStringLiteral("SELECT contractorpostid FROM contractorpost WHERE equipmentid = ? AND "
                                     "activitydt = ? AND starttime = ?"),
                daily ? QVariantList{e.id, dayStart(day)}
                      : QVariantList{e.id, dayStart(day), clockTime(start)});
            if (stored.size() != 1) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
            }
            m_equipPostings << stored;
            out.data << QStringLiteral("new.contractorpost=") + idList(stored);
            return out;
        });
    }

    // The debits window's row: checked, keyed, written as its grid writes it.
    void debitAdd() {
        if (m_persons.empty()) return;
        const Person p = m_persons[size_t(pick(int(m_persons.size())))];
        const QDate day = m_first.addDays(pick(14));
        const QString token = QStringLiteral("SOAK %1-%2").arg(a.index).arg(++m_tokens);
        const vb::Currency amount = *vb::Currency::parse(
            QStringLiteral("%1.%2").arg(5 + pick(60)).arg(pick(100), 2, 10, QLatin1Char('0')));
        act(QStringLiteral("debit-add"), [&] {
            Outcome out;
            out.data << begin({QStringLiteral("key=personsdebit:description=") +
                               QString(token).replace(QLatin1Char(' '), QLatin1Char('_'))});
            if (!dalvo::PersonDebitRowError(QVariant::fromValue(amount), dayStart(day)).isEmpty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 id = dalvo::GetNextNumber(QStringLiteral("PersonsDebit"));
            if (!connection()->Execute(
                    QStringLiteral("INSERT INTO PersonsDebit (PersonsDebitID, PersonID, ActivityDT, "
                                   "Description, Amt, AccountingID) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, p.id, dayStart(day), token, QVariant::fromValue(amount), m_account})) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            m_debits << id;
            out.data << QStringLiteral("new.personsdebit=%1").arg(id);
            return out;
        });
    }

    void adjustmentAdd() {
        if (m_equipment.empty()) return;
        const Equip e = m_equipment[size_t(pick(int(m_equipment.size())))];
        const QDate day = m_first.addDays(pick(14));
        const QString token = QStringLiteral("SOAK %1-%2").arg(a.index).arg(++m_tokens);
        // Deductions mostly, now and then an addition.
        vb::Currency amount = vb::Currency::fromUnits(10 + pick(90));
        if (pick(4) == 0) amount = vb::Currency() - amount;
        act(QStringLiteral("adjustment-add"), [&] {
            Outcome out;
            out.data << begin({QStringLiteral("key=contractoradjustments:description=") +
                               QString(token).replace(QLatin1Char(' '), QLatin1Char('_'))});
            if (!dalvo::ContractorDebitRowError(QVariant::fromValue(amount), dayStart(day)).isEmpty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 id = dalvo::GetNextNumber(QStringLiteral("ContractorAdjustments"));
            if (!connection()->Execute(QStringLiteral("INSERT INTO ContractorAdjustments "
                                                      "(ContractorAdjustmentID, ContractorID, EquipmentID, "
                                                      "ResourceID, ActivityDT, Description, Amt, "
                                                      "AccountingID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                       {id, e.contractor, e.id, e.resource, dayStart(day), token,
                                        QVariant::fromValue(amount), m_account})) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            m_adjustments << id;
            out.data << QStringLiteral("new.contractoradjustments=%1").arg(id);
            return out;
        });
    }

    void debitDelete() {
        const bool adjustment = pick(2) == 0;
        QList<qint32>& list = adjustment ? m_adjustments : m_debits;
        if (list.isEmpty()) return;
        const qint32 id = list.takeAt(pick(int(list.size())));
        remove(adjustment ? QStringLiteral("adjustment-delete") : QStringLiteral("debit-delete"),
               adjustment ? QStringLiteral("contractoradjustments") : QStringLiteral("personsdebit"), id,
               [&] {
                   return adjustment ? dalvo::DeleteContractorAdjustment(id) : dalvo::DeletePersonDebit(id);
               });
    }

    void postingDelete() {
        const bool equipment = pick(3) == 0;
        QList<qint32>& list = equipment ? m_equipPostings : m_postings;
        if (list.isEmpty()) return;
        const qint32 id = list.takeAt(pick(int(list.size())));
        remove(equipment ? QStringLiteral("equipment-delete") : QStringLiteral("posting-delete"),
               equipment ? QStringLiteral("contractorpost") : QStringLiteral("personspost"), id, [&] {
                   return equipment ? dalvo::DeleteEquipmentPosting(id) : dalvo::DeletePersonPosting(id);
               });
    }

    // A delete: the row went, stayed, or, when the commit's answer went with the link (an error
    // raised or not), may have gone.
    void remove(const QString& kind, const QString& table, qint32 id,
                const std::function<bool()>& deleteRow) {
        act(kind, [&] {
            Outcome out;
            out.data << QStringLiteral("target=%1").arg(id);
            bool deleted = false;
            try {
                deleted = deleteRow();
            } catch (const std::exception& e) {
                failed(out, e);
            }
            if (deleted) {
                out.data << QStringLiteral("gone.%1=%2").arg(table).arg(id);
                return out;
            }
            if (out.ok == '1') out.ok = 'r';
            if (unconfirmed() || out.cause == QLatin1String("unconfirmed"))
                out.data << QStringLiteral("maybe-gone.%1=%2").arg(table).arg(id);
            return out;
        });
    }

    std::vector<Person> m_persons;
    std::vector<QList<qint32>> m_crews;
    std::vector<Equip> m_equipment;
    qint32 m_account = 0;
    QDate m_first;
    QSet<QString> m_usedSlots;
    QList<qint32> m_postings, m_equipPostings, m_debits, m_adjustments;
    int m_tokens = 0;
};

// ---- report viewer ---------------------------------------------------------------------

class ViewerClient : public Client {
public:
    using Client::Client;

    int run() {
        scrivo::RegisterViewerParts();
        scrivo::SetReportFolder(
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dalvo/reports"))
                .absolutePath());
        report::setPrinterFactory([this]() {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QDir::currentPath() + QStringLiteral("/job%1.pdf").arg(++m_job % 4));
            return printer;
        });
        if (!connectAs(QStringLiteral("Dalvo"), a)) return 2;
        connected();
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT p.personid FROM persons p JOIN resources r ON r.resourceid = p.resourceid "
                      "WHERE r.incidentid = ? ORDER BY 1"),
                  {a.incident}))
            m_persons << r[0].toInt();
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT e.equipmentid FROM equipment e JOIN resources r ON "
                                 "r.resourceid = e.resourceid WHERE r.incidentid = ? AND "
                                 "e.agreementid IS NOT NULL ORDER BY 1"),
                  {a.incident}))
            m_equipment << r[0].toInt();
        while (running()) {
            const int r = pick(100);
            if (r < 40)
                of288();
            else if (r < 70)
                of286();
            else if (r < 80)
                withdraw288();
            else if (r < 90)
                withdraw286();
            else
                reprint286();
            scrivo::CloseViewerWindows();
            pause();
        }
        return 0;
    }

private:
    scrivo::RunState& fresh() {
        scrivo::ResetState();
        scrivo::RunState& s = scrivo::State();
        s.gServer = QStringLiteral("(local)");
        s.gCatalog = a.database;
        s.gIncidentID = a.incident;
        return s;
    }
    // The last date of a run: mostly within the soak's days, where the time clients post.
    QDate lastDate() { return a.firstDay.addDays(a.days - 3 + pick(18)); }

    void of288() {
        if (m_persons.isEmpty()) return;
        const qint32 person = m_persons[pick(int(m_persons.size()))];
        const QDate last = lastDate();
        act(QStringLiteral("of288-original"), [&] {
            Outcome out;
            scrivo::RunState& s = fresh();
            s.gPrintMode = 2;
            s.gOrigRpt = QStringLiteral("O");
            s.gEndDate = last;
            const scrivo::Of288Selection sel{scrivo::Of288Selection::Kind::Person, person};
            std::vector<scrivo::Of288Posting> posts = scrivo::SelectUninvoicedPosts(s, sel);
            if (posts.empty()) {
                out.ok = 'r';
                return out;
            }
            scrivo::LayOutColumns(posts);
            scrivo::SaveLayout(posts);
            scrivo::SetFinalColumn(s, sel, false);
            s.gFinalFlag = QStringLiteral("I");
            s.gPersonID = person;
            scrivo::BuildPrevInvoices(s, sel);
            s.gPreparedRows = scrivo::Of288PreparedRows(s);
            Boxes boxes;
            boxes.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            s.gReportNumber = 14;
            scrivo::GetSQL(0);
            s.gReportNumber = 6;
            if (!scrivo::GetSQL(0)) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            const qint32 before = lastInvoice(person);
            scrivo::ProcessInvoicePrint(1, false);
            const qint32 after = lastInvoice(person);
            if (after != before && after > 0) {
                out.data << QStringLiteral("new.personsinvoices=%1").arg(after);
            } else if (boxes.said(QStringLiteral("changed since"))) {
                out.ok = 'r';
            } else {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }
    qint32 lastInvoice(qint32 person) {
        const QList<qint32> l =
            ids(QStringLiteral("SELECT COALESCE(max(personsinvoiceid), 0) FROM personsinvoices "
                               "WHERE personid = ? AND COALESCE(del, 0) = 0"),
                {person});
        return l.value(0);
    }

    void withdraw288() {
        act(QStringLiteral("of288-withdraw"), [&] {
            Outcome out;
            const QList<qint32> p =
                ids(QStringLiteral("SELECT personid FROM personsinvoices WHERE COALESCE(del, 0) = 0 "
                                   "ORDER BY random() LIMIT 1"),
                    {});
            if (p.isEmpty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 expected = scrivo::LastLiveInvoice(p[0]);
            bool changed = false;
            ado::Transaction t(connection());
            if (!t.ok() || !scrivo::DeleteLastInvoice(p[0], QStringLiteral("SOAK"), expected, changed)) {
                // Withdrawn or recorded meanwhile, or a demobilised person: refused.
                out.ok = t.ok() ? 'r' : '0';
                if (!t.ok()) out.cause = cause();
                return out;
            }
            if (!t.commit()) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            out.data << QStringLiteral("withdrawn.personsinvoices=%1").arg(expected);
            return out;
        });
    }

    void of286() {
        if (m_equipment.isEmpty()) return;
        const qint32 equipment = m_equipment[pick(int(m_equipment.size()))];
        const QDate last = lastDate();
        act(QStringLiteral("of286-original"), [&] {
            Outcome out;
            scrivo::RunState& s = fresh();
            s.gPrintMode = 2;
            s.gOrigRpt = QStringLiteral("O");
            s.gEquipmentID = equipment;
            s.gEndDate = last;
            s.gPrevInvoices = scrivo::PrevEquipInvoices(equipment, last);
            Boxes boxes;
            if (scrivo::NextInvoiceStart(equipment) > last || !scrivo::GetAdditionsDeductions(s)) {
                out.ok = 'r';
                return out;
            }
            s.gPreparedRows = scrivo::Of286PreparedRows(s);
            s.gReportNumber = 7;
            if (!scrivo::GetSQL(0)) {
                out.ok = boxes.said(QStringLiteral("No")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            boxes.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            s.gInvoiceID = 0;
            scrivo::ProcessInvoicePrint(1, false);
            const QList<qint32> made =
                s.gInvoiceID > 0
                    ? ids(QStringLiteral("SELECT equipinvoiceid FROM equipinvoices WHERE equipinvoiceid = ? "
                                         "AND COALESCE(del, 0) = 0"),
                          {s.gInvoiceID})
                    : QList<qint32>();
            if (!made.isEmpty()) {
                out.data << QStringLiteral("new.equipinvoices=%1").arg(made[0]);
            } else if (boxes.said(QStringLiteral("changed since"))) {
                out.ok = 'r';
            } else {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    void withdraw286() {
        act(QStringLiteral("of286-withdraw"), [&] {
            Outcome out;
            const std::vector<QVariantList> r = rows(QStringLiteral(
                "SELECT equipmentid FROM equipinvoices WHERE COALESCE(del, 0) = 0 ORDER BY random() "
                "LIMIT 1"));
            if (r.empty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 equipment = r[0][0].toInt();
            const qint32 invoice = scrivo::LatestLiveEquipInvoice(equipment);
            ado::Transaction t(connection());
            if (!t.ok()) throw std::runtime_error("no transaction");
            if (!scrivo::WithdrawLatestEquipInvoice(equipment, invoice, QStringLiteral("SOAK"))) {
                out.ok = 'r';
                return out;
            }
            if (!t.commit()) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            out.data << QStringLiteral("withdrawn.equipinvoices=%1").arg(invoice);
            return out;
        });
    }

    void reprint286() {
        act(QStringLiteral("of286-reprint"), [&] {
            Outcome out;
            const std::vector<QVariantList> r = rows(QStringLiteral(
                "SELECT equipinvoiceid, equipmentid, firstdate, lastdate FROM equipinvoices WHERE "
                "COALESCE(del, 0) = 0 ORDER BY random() LIMIT 1"));
            if (r.empty()) {
                out.ok = 'r';
                return out;
            }
            scrivo::RunState& s = fresh();
            s.gPrintMode = 3;
            s.gReason = QStringLiteral("SOAK");
            s.gOrigRpt = QStringLiteral("PSOAK");
            s.gEquipmentID = r[0][1].toInt();
            s.gInvoiceID = r[0][0].toInt();
            s.gOriginalNumber = 1;
            Boxes boxes;
            if (!scrivo::GetAdditionsDeductions(s, r[0][2].toDate(), r[0][3].toDate())) {
                out.ok = 'r';
                return out;
            }
            s.gReportNumber = 7;
            if (!scrivo::GetSQL(s.gInvoiceID)) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            scrivo::ProcessInvoicePrint(1, false);
            if (s.gOriginalNumber < 2) {
                // Withdrawn meanwhile, or the recording failed.
                out.ok = boxes.said(QStringLiteral("No Invoiced Postings")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
            }
            return out;
        });
    }

    QList<qint32> m_persons, m_equipment;
    int m_job = 0;
};

// ---- check-in --------------------------------------------------------------------------

class CheckinClient : public Client {
public:
    using Client::Client;

    int run() {
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("SERVER"),
                                           QStringLiteral("(local)"), tovan::TovanIniPath());
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("CATALOG"), a.database,
                                           tovan::TovanIniPath());
        tovan::RegisterEntry();
        {
            Boxes boxes;
            if (!tovan::StartProgram()) return 2;
        }
        tovan::gCurrentIncidentID = a.incident;
        connected();
        const auto kind = [&](const char* cat) {
            const std::vector<QVariantList> r =
                rows(QStringLiteral("SELECT min(kindcode) FROM l_kind WHERE requestcat = ?"),
                     {QString::fromLatin1(cat)});
            return r.empty() ? QString() : r[0][0].toString();
        };
        m_personKind = kind("O");
        m_crewKind = kind("C");
        while (running()) {
            const int r = pick(100);
            if (r < 40 || m_saved.isEmpty())
                add(r % 2 == 0);
            else if (r < 80)
                edit();
            else
                demob();
            pause();
        }
        return 0;
    }

private:
    // A new person or crew through the entry window's save.
    void add(bool person) {
        const int n = ++m_count;
        act(person ? QStringLiteral("checkin-person") : QStringLiteral("checkin-crew"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::Hooks().AddResource(0);
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f) throw std::runtime_error("no entry window");
            const QString request = QStringLiteral("%1-%2%3")
                                        .arg(person ? QStringLiteral("O") : QStringLiteral("C"))
                                        .arg(900 + a.index)
                                        .arg(n, 3, 10, QLatin1Char('0'));
            f->txt_IncidentID->setText(QString::number(a.incident));
            f->txt_RequestNum->setText(request);
            f->txt_Kind->setText(person ? m_personKind : m_crewKind);
            f->txt_Config->setText(QStringLiteral("S"));
            f->chkPerson->setChecked(person);
            if (person) f->txt_LastName->setText(QStringLiteral("SOAK%1").arg(a.index));
            f->txt_FirstName->setText(person ? QStringLiteral("CLERK %1").arg(n)
                                             : QStringLiteral("SOAK CREW %1 %2").arg(a.index).arg(n));
            f->txt_NumPersonnel->setText(person ? QStringLiteral("1") : QStringLiteral("20"));
            out.data << QStringLiteral("key=resources:requestnumber=") + request;
            if (!tovan::SaveResource(tovan::gEntryMode)) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            const qint32 id = f->txt_resourceid->text().toInt();
            if (id <= 0) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
                return out;
            }
            m_saved << id;
            out.data.clear();
            out.data << QStringLiteral("new.resources=%1").arg(id);
            return out;
        });
    }

    // The window's second save of the resource it shows: an edit.
    void edit() {
        act(QStringLiteral("checkin-edit"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f || f->txt_resourceid->text().toInt() <= 0) {
                out.ok = 'r';
                return out;
            }
            f->txt_Remarks->setText(QStringLiteral("EDIT %1").arg(++m_count));
            f->changes.change();
            if (!tovan::SaveResource(tovan::gEntryMode)) {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    void demob() {
        act(QStringLiteral("checkin-demob"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f || f->txt_resourceid->text().toInt() <= 0) {
                out.ok = 'r';
                return out;
            }
            f->txt_Status->setText(QStringLiteral("D"));
            f->txt_ReleaseDate->setText(a.firstDay.addDays(a.days).toString(QStringLiteral("M/d/yyyy")));
            f->changes.change();
            if (!tovan::SaveResource(tovan::gEntryMode)) {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    QString m_personKind, m_crewKind;
    QList<qint32> m_saved;
    int m_count = 0;
};

// ---- cost accounting -------------------------------------------------------------------

class NoView : public fennic::ResourceRunsView {
public:
    void RefreshDisplay() override {}
    void ClearDisplayDaily() override {}
    void DisplayDaily() override {}
    QString CurrentResourceIdText() override { return {}; }
};

class CostClient : public Client {
public:
    using Client::Client;

    bool open() {
        fennic::Settings().SetFileName(QDir::currentPath() + QStringLiteral("/Fennic.INI"));
        QString database = a.database;
        QString server = QStringLiteral("(local)");
        Boxes boxes;
        if (!fennic::OpenDatabase(database, server)) return false;
        connected();
        return true;
    }

    // The Run button with the run box's first item; true when it ended with its count message.
    bool runOnce() {
        Boxes boxes;
        boxes.answer(forms::Answer::OK);
        fennic::ResourceRuns(&m_view).Run(fennic::ResourceRuns::RunItems().first());
        return boxes.said(QStringLiteral("Dalvo Intergration Complete!"));
    }

    QString checksum(const QDate& from, const QDate& to) {
        const std::vector<QVariantList> r = rows(
            QStringLiteral(
                "SELECT md5(string_agg(d::text, ',' ORDER BY dailyid)) FROM daily d WHERE dailydate >= ? "
                "AND dailydate <= ?"),
            {dayStart(from), dayStart(to)});
        return r.empty() ? QString() : r[0][0].toString();
    }

    int run() {
        if (!open()) return 2;
        // A range locked early and kept so, and one locked and unlocked in turn.
        const QDate keptFrom = a.firstDay, keptTo = a.firstDay.addDays(2);
        const QDate turnFrom = a.firstDay.addDays(5), turnTo = a.firstDay.addDays(7);
        bool keptLocked = false, turnLocked = false;
        while (running()) {
            act(QStringLiteral("cost-run"), [&] {
                Outcome out;
                if (!runOnce()) {
                    out.ok = '0';
                    out.cause = cause();
                }
                return out;
            });
            if (!keptLocked || pick(2) == 0) {
                const bool kept = !keptLocked;
                const QDate from = kept ? keptFrom : turnFrom, to = kept ? keptTo : turnTo;
                const bool lock = kept || !turnLocked;
                act(lock ? QStringLiteral("daily-lock") : QStringLiteral("daily-unlock"), [&] {
                    Outcome out;
                    fennic::clsDaily daily;
                    daily.DailyLock(from.toString(QStringLiteral("MM/dd/yyyy")),
                                    to.toString(QStringLiteral("MM/dd/yyyy")), lock);
                    if (daily.mclsError.number != 0) {
                        out.ok = '0';
                        out.cause = cause();
                        return out;
                    }
                    if (kept)
                        keptLocked = true;
                    else
                        turnLocked = lock;
                    if (lock)
                        write(QStringLiteral("locked from=%1 to=%2 kept=%3 sum=%4")
                                  .arg(isoDay(from), isoDay(to))
                                  .arg(kept ? 1 : 0)
                                  .arg(checksum(from, to)));
                    return out;
                });
            }
            // The cost unit's next look, a few seconds later.
            for (int i = 0; i < 20 && running(); ++i)
                QThread::msleep(100);
        }
        return 0;
    }

    // Once the clients stopped: Run, then Run again; the second changes no daily row.
    int runFinal() {
        if (!open()) return 2;
        if (!runOnce()) return 3;
        connection()->Execute(QStringLiteral("CREATE TEMP TABLE soak_daily AS SELECT * FROM daily"));
        const QString first = checksum(QDate(1900, 1, 1), QDate(2999, 1, 1));
        if (!runOnce()) return 3;
        const QString second = checksum(QDate(1900, 1, 1), QDate(2999, 1, 1));
        QStringList changed;
        for (const QVariantList& r : rows(QStringLiteral(
                 "SELECT dailyid FROM ((SELECT * FROM daily EXCEPT SELECT * FROM soak_daily) UNION ALL "
                 "(SELECT * FROM soak_daily EXCEPT SELECT * FROM daily)) x ORDER BY 1 LIMIT 20")))
            changed << r[0].toString();
        write(QStringLiteral("final first=%1 second=%2 changed=%3")
                  .arg(first, second, changed.join(QLatin1Char(','))));
        return 0;
    }

private:
    NoView m_view;
};

} // namespace

int RunClient(const QStringList& arguments) {
    const Args a = parse(arguments);
    if (a.role == QLatin1String("time")) return TimeClient(a).run();
    if (a.role == QLatin1String("viewer")) return ViewerClient(a).run();
    if (a.role == QLatin1String("checkin")) return CheckinClient(a).run();
    if (a.role == QLatin1String("cost")) return CostClient(a).run();
    if (a.role == QLatin1String("cost-final")) return CostClient(a).runFinal();
    return 64;
}

} // namespace soak
