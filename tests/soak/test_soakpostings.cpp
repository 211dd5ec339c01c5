// Each kind of posting the time clerk makes, with the local server stopped at once in the middle
// of it as the soak stops it, or gone (the server, or the session alone) while the clerk was idle:
// the program goes on, the posting is not reported stored, and the next action, which starts the
// server again, stores it.

#include "bench/generator/generator.h"
#include "bench/soak/client.h"
#include "corvane/security.h"
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/equippost.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/startup.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"
#include "platform/vb/value.h"
#include "tests/support/ownlocalinstance.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

const QString kDatabase = QStringLiteral("stops");

// The process's local instance is one of its own, as the soak's clients have it: stopping it
// leaves the shared test cluster alone, and the library starts it again as it does the soak's.
class PostingStops : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        instance = new testsupport::OwnLocalInstance(QStringLiteral("/tmp/cvp-XXXXXX"));
        server::LocalServer local;
        generator::Options g;
        g.resources = 24;
        g.persons = 60;
        g.days = 2;
        made = local.ensureRunning(&madeError) &&
               suitedb::createSuiteDatabase(local, kDatabase, &madeError) &&
               generator::Generate(local.adminConnInfo(kDatabase), g, &incident, &madeError) &&
               // The server stopped at once, as a power cut stops it, by the statement that reaches
               // the step: the program takes the row, then stops the server, and the statement
               // waits for the end.
               local.execute(kDatabase,
                             QStringLiteral("CREATE FUNCTION stop_server() RETURNS trigger LANGUAGE plpgsql "
                                            "SECURITY DEFINER AS $$ BEGIN COPY (SELECT 1) TO PROGRAM 'cat "
                                            ">/dev/null; kill -QUIT $(head -1 postmaster.pid)'; PERFORM "
                                            "pg_sleep(600); RETURN NULL; END $$"),
                             &madeError);
    }
    static void TearDownTestSuite() { delete instance; }
    void SetUp() override {
        ASSERT_TRUE(made) << madeError.toStdString();
        QDir::setCurrent(dir.path());
        soak::Args args;
        args.database = kDatabase;
        ASSERT_TRUE(soak::connectAs(QStringLiteral("Dalvo"), args));
        dalvo::gConnection = corvane::Security().dbConn();
        dalvo::gMSDE = true;
        dalvo::gIncidentID = incident.incidentId;
        dalvo::LoadStartUpLookups();
        dalvo::gIncidentStartDate =
            value("SELECT startdate FROM incidents WHERE incidentid = ?", {incident.incidentId});
    }
    void TearDown() override {
        corvane::Security().CloseDBConn();
        dalvo::gConnection.reset();
    }

    // Read on the program's connection, in an action of its own.
    QVariant value(const char* sql, const QVariantList& params = {}) {
        ado::beginAction();
        const ado::RecordsetPtr rs = dalvo::gConnection->Execute(QLatin1String(sql), params);
        return rs && rs->State() == ado::ObjectState::Open && !rs->Eof() ? rs->Value(0) : QVariant();
    }
    std::vector<QVariantList> rows(const char* sql, const QVariantList& params = {}) {
        ado::beginAction();
        std::vector<QVariantList> out;
        const ado::RecordsetPtr rs = dalvo::gConnection->Execute(QLatin1String(sql), params);
        for (; rs && rs->State() == ado::ObjectState::Open && !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                row << rs->Value(i);
            out.push_back(row);
        }
        return out;
    }
    void admin(const QString& sql) {
        QString error;
        ASSERT_TRUE(server::LocalServer().execute(kDatabase, sql, &error)) << error.toStdString();
    }

    static inline testsupport::OwnLocalInstance* instance = nullptr;
    static inline bool made = false;
    static inline QString madeError;
    static inline generator::Result incident;

    QTemporaryDir dir;
};

} // namespace

TEST_F(PostingStops, APostingCutByTheStoppedServerIsNotToldStoredAndTheNextActionStoresIt) {
    const qint32 account = value("SELECT min(accountingid) FROM accountingcodes").toInt();
    const qint32 single = value("SELECT min(p.personid) FROM persons p JOIN resources r ON r.resourceid = "
                                "p.resourceid WHERE r.collection IS DISTINCT FROM 1")
                              .toInt();
    std::vector<dalvo::CrewMember> crew;
    for (const QVariantList& r :
         rows("SELECT p.pstatus, r.collection, p.kindcode, r.kindcode, p.personid FROM "
              "persons p JOIN resources r ON r.resourceid = p.resourceid WHERE "
              "p.resourceid = (SELECT resourceid FROM persons GROUP BY resourceid "
              "HAVING count(*) >= 3 ORDER BY resourceid LIMIT 1) ORDER BY p.personid"))
        crew.push_back({r[0], r[1], r[2], r[3], r[4], QString()});
    const std::vector<QVariantList> machine = rows(
        "SELECT e.equipmentid, e.resourceid, d.rate, d.guaranteeamt, h.rate FROM equipment e JOIN "
        "unitofmeasure d ON d.equipmentid = e.equipmentid AND d.ratetype = 'Daily' JOIN unitofmeasure h ON "
        "h.equipmentid = e.equipmentid AND h.ratetype = 'Hourly' ORDER BY 1 LIMIT 1");
    ASSERT_GT(single, 0);
    ASSERT_GE(crew.size(), 3u);
    ASSERT_EQ(machine.size(), 1u);
    const QVariantList& e = machine[0];
    // Each try on a day of its own, after the generated ones.
    QDate day = value("SELECT max(activitydt) FROM personspost").toDateTime().date().addDays(10);

    // Each posting as the windows make it; true when it says it stored the posting.
    const auto personPost = [&](const QTime& start, const QTime& stop) {
        return [&, start, stop](soak::Boxes& boxes) {
            boxes.answer(forms::Answer::Yes); // the midnight split
            QTime until = stop;
            QString code;
            bool asked = false;
            quint8 answer = dalvo::kMidnightNo;
            dalvo::vYNMS = 0;
            return dalvo::AddPersonPost(day, start, until, 0, QStringLiteral("FFT2"), single, true, code,
                                        asked, answer, false, account);
        };
    };
    const auto crewCommit = [&](soak::Boxes& boxes) {
        boxes.answer(forms::Answer::OK);
        dalvo::AddPostings({{day, QTime(19, 30), QTime(20, 0), account, QString()}}, crew, {});
        return boxes.said(QStringLiteral("Post Succeeded")) && !boxes.said(QStringLiteral("Post Failed"));
    };
    const auto equipmentPost = [&](bool daily) {
        return [&, daily](soak::Boxes&) {
            dalvo::gPostByEquipment = true;
            dalvo::gPrimaryRate = vb::CCur(daily ? e[2] : e[4]);
            dalvo::gPrimaryGuarantee = daily ? vb::CCur(e[3]) : vb::Currency();
            dalvo::gSpecialRate = vb::Currency();
            dalvo::EquipmentEntry entry;
            entry.resourceID = e[1];
            entry.equipmentID = e[0].toString();
            entry.equipmentName = QStringLiteral("STOPS");
            entry.primaryRateType = daily ? QStringLiteral("Daily") : QStringLiteral("Hourly");
            const QString text = day.toString(QStringLiteral("MM/dd/yyyy"));
            entry.boxes = {text, daily ? text : QString(), {}, {}, {}, {}, {}, {}};
            if (!daily) entry.times = {QStringLiteral("07:00"), QStringLiteral("12:00"), {}, {}};
            entry.accountingID = account;
            return dalvo::PostEquipmentTime(QStringLiteral("Primary"), entry) ==
                   dalvo::EquipmentPostResult::Stored;
        };
    };
    const char* const personRows = "SELECT count(*) FROM personspost WHERE personid = ? AND activitydt = ?";
    const char* const crewRows = "SELECT count(*) FROM personspost WHERE personid = ? AND activitydt = ? AND "
                                 "starttime = '1899-12-30 19:30'";
    const char* const equipmentRows =
        "SELECT count(*) FROM contractorpost WHERE equipmentid = ? AND activitydt = ?";

    struct Case {
        const char* kind;
        const char* table; // where the server stops; none: it went while the clerk was idle
        const char* step;  // the statement it stops in, or the commit; idle: "stopped"
        std::function<bool(soak::Boxes&)> post;
        const char* stored; // its rows on its day
        QVariant owner;
        int rows;
    };
    const Case cases[] = {
        {"person, the server stopped before it", nullptr, "stopped", personPost(QTime(6, 0), QTime(13, 0)),
         personRows, single, 1},
        {"person, the key drawn", "nextnumber", "UPDATE", personPost(QTime(6, 0), QTime(13, 0)), personRows,
         single, 1},
        {"person", "personspost", "INSERT", personPost(QTime(6, 0), QTime(13, 0)), personRows, single, 1},
        {"person, its commit", "personspost", "commit", personPost(QTime(6, 0), QTime(13, 0)), personRows,
         single, 1},
        {"person over midnight", "personspost", "INSERT", personPost(QTime(20, 0), QTime(2, 0)), personRows,
         single, 1},
        {"person over midnight, its commit", "personspost", "commit", personPost(QTime(20, 0), QTime(2, 0)),
         personRows, single, 1},
        {"crew", "personspost", "INSERT", crewCommit, crewRows, crew.front().personID, 1},
        {"crew, the commit", "personspost", "commit", crewCommit, crewRows, crew.back().personID, 1},
        {"equipment by the day", "contractorpost", "INSERT", equipmentPost(true), equipmentRows, e[0], 1},
        {"equipment by the day, its commit", "contractorpost", "commit", equipmentPost(true), equipmentRows,
         e[0], 1},
        {"equipment by the hour", "contractorpost", "INSERT", equipmentPost(false), equipmentRows, e[0], 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        day = day.addDays(2); // a posting over midnight takes the next day too
        const QString step = QLatin1String(c.step);
        if (!c.table && step == QLatin1String("stopped")) {
            QString error;
            ASSERT_TRUE(server::LocalServer().stop(&error, server::LocalServer::StopMode::Immediate))
                << error.toStdString();
        } else {
            admin(step == QLatin1String("commit")
                      ? QStringLiteral(
                            "CREATE CONSTRAINT TRIGGER stop_here AFTER INSERT OR UPDATE ON %1 DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION stop_server()")
                            .arg(QLatin1String(c.table))
                      : QStringLiteral("CREATE TRIGGER stop_here BEFORE %1 ON %2 FOR EACH ROW EXECUTE "
                                       "FUNCTION stop_server()")
                            .arg(step, QLatin1String(c.table)));
        }
        ado::beginAction();
        bool told = false;
        QStringList failures; // raised, or shown in the posting's error boxes
        {
            soak::Boxes boxes;
            try {
                told = c.post(boxes);
            } catch (const std::exception& failure) {
                failures << QString::fromUtf8(failure.what());
            }
            // A box that warns or tells an error, whatever its title.
            for (const forms::ShownDialog& box : boxes.shown())
                if (box.icon == forms::Icon::Critical || box.icon == forms::Icon::Exclamation)
                    failures << box.text;
        }
        EXPECT_FALSE(told);
        // Each failure the clerk is told of names the lost link: none claims the program closed it.
        EXPECT_FALSE(failures.isEmpty());
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.contains(QLatin1String("was lost"))) << failure.toStdString();
        EXPECT_FALSE(server::LocalServer().isRunning());

        // The next action starts the server and opens the connection again.
        EXPECT_EQ(value("SELECT 1").toInt(), 1) << dalvo::gConnection->Errors().Description().toStdString();
        if (c.table) admin(QStringLiteral("DROP TRIGGER stop_here ON %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(value(c.stored, {c.owner, QDateTime(day, QTime(0, 0))}).toInt(), 0);
        ado::beginAction();
        {
            soak::Boxes boxes;
            EXPECT_TRUE(c.post(boxes)) << boxes.shown().size();
        }
        EXPECT_EQ(value(c.stored, {c.owner, QDateTime(day, QTime(0, 0))}).toInt(), c.rows);
    }

    // A crew posted after its session ended while the clerk was idle (a restart): the posting goes
    // on a new session at once and is stored, saying nothing.
    day = day.addDays(2);
    admin(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)")
              .arg(value("SELECT pg_backend_pid()").toInt()));
    ado::beginAction();
    {
        soak::Boxes boxes;
        EXPECT_TRUE(crewCommit(boxes));
        EXPECT_EQ(boxes.shown().size(), 1u) << "only its Post Succeeded";
    }
    EXPECT_EQ(value(crewRows, {crew.front().personID, QDateTime(day, QTime(0, 0))}).toInt(), 1);
}
