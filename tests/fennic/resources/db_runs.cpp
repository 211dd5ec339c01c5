// The daily-cost runs: the order of their steps, the transfer setting, the HC2 re-rate, the
// rebuild after a day, and what a failed step leaves behind.

#include "corvane/waitbox.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/resourceruns.h"
#include "platform/ado/connection.h"
#include "platform/forms/mdi.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QMdiArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives ResourceRuns against a test database and compares what it did with an expected string of
// steps. The stub procedures, a trigger on daily and LoggingView all insert into the runlog table,
// and log() joins its rows in insertion order, so database work and window calls appear in one
// sequence. Message boxes are answered by a script that must be loaded before the run that shows
// them. The re-rate tests and the Rebuild fixture leave the stubs out and check the stored rows
// instead.
const char* const kCreateDaily =
    "usp_createdaily(presourceid integer default -1, pareaid integer default -1)";

// The window as the runs see it: each call goes into the same log as the database steps.
class LoggingView : public fennic::ResourceRunsView {
public:
    explicit LoggingView(testsupport::TestDatabase& db)
        : m_db(db) {}
    void RefreshDisplay() override {
        // The wait box may not exist, so the pointer is tested before its visibility. The suffix
        // records whether the box was still up at the moment of the refresh, which the order of
        // steps alone would not show.
        log(corvane::waitBox() && corvane::waitBox()->isVisible() ? "refresh(wait)" : "refresh");
    }
    void ClearDisplayDaily() override { log("clear"); }
    void DisplayDaily() override { log("display"); }
    QString CurrentResourceIdText() override { return currentId; }
    // Set by a test to the text the window would hand over; it need not be a whole number.
    QString currentId;

private:
    // The step goes into the SQL text as it is, so a step name must not contain a single quote.
    void log(const char* step) {
        m_db.exec(QStringLiteral("insert into runlog (step) values ('%1')").arg(QLatin1String(step)));
    }
    // A reference, not a copy: the database belongs to the base fixture, which is built before the
    // view and destroyed after it.
    testsupport::TestDatabase& m_db;
};

class Runs : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec("create table runlog (n serial, step text)");
        // An area other than the default -1, so that a build that passes the current area on is
        // told apart in the log from one that leaves it out: "build -1 3" is resource -1, area 3.
        fennic::CurrentRateAreaId = 3;
    }
    void TearDown() override {
        // The area is a global and outlives the fixture; left at 3 it would leak into the next
        // test of the same process.
        fennic::CurrentRateAreaId = -1;
        FrameDb::TearDown();
    }
    // The procedures replaced by ones that only note their call; the re-rate is noted by a
    // trigger on the daily rows it updates (one HC2 crew qualifies).
    void stubProcedures() {
        // The trigger fires per statement, not per row, so one re-rate notes itself once however
        // many daily rows it changes. It watches updates alone, so the insert of the daily row
        // here leaves no entry. Crew 1 is an HC2 whose one person is AD.
        db.exec(
            "create function note(text) returns void language sql as $$ insert into runlog (step) values "
            "($1) $$;"
            "create function note_rerate() returns trigger language plpgsql as $$ begin perform "
            "note('rerate'); "
            "return null; end $$;"
            "create trigger rerate_noted after update on daily for each statement execute function "
            "note_rerate();"
            "insert into resources (resourceid, incidentid, kindcode) values (1, 1, 'HC2');"
            "insert into persons (personid, resourceid, fedcode) values (1, 1, 'AD');"
            "insert into daily (dailyid, resourceid, dailydate, unitcost) values (1, 1, '2024-06-01', 10)");
        // Has to come after the batch above: PostgreSQL checks the body of an SQL function when it
        // is created, so note() must already exist.
        stubs();
    }
    // Kept apart from stubProcedures() so that a loop can put back a procedure it replaced without
    // creating the trigger and the rows a second time.
    void stubs() {
        // The three counts differ (12, 7, 30), so a mix-up between them would show in the message.
        // The resource id is coalesced because joining a null to the text would make the whole
        // note null, and string_agg would then drop the step.
        db.exec(
            "create or replace function usp_createdivision() returns void language sql as $$ select "
            "note('division') $$;"
            "create or replace function usp_defaultaccounting() returns void language sql as "
            "$$ select note('accounting') $$;"
            "create or replace function usp_createdaily(presourceid integer default -1, pareaid integer "
            "default -1) "
            "returns void language sql as $$ select note('build ' || presourceid || ' ' || pareaid) $$;"
            "create or replace function usp_dalvotodaily(presourceid integer default -1, pactivitydate text "
            "default "
            "null, out ppersonnel integer, out pcontractor integer, out pflowdown integer) language plpgsql "
            "as $$ "
            "begin perform note('transfer ' || coalesce(presourceid::text, 'null') || ' ' || pactivitydate); "
            "ppersonnel := 12; pcontractor := 7; pflowdown := 30; end $$");
    }
    // Takes the whole signature, defaults included, and not just a name: "create or replace"
    // refuses to drop the parameter defaults of an existing function, and a different argument
    // list would create a second function beside the stub.
    void fail(const char* procedure) {
        db.exec(QStringLiteral("create or replace function %1 returns void language plpgsql as $$ begin "
                               "raise exception 'step refused'; end $$")
                    .arg(QLatin1String(procedure)));
    }
    // string_agg over no rows gives null; the coalesce turns an empty log into an empty string
    // that can be compared.
    QString log() { return scalar("select coalesce(string_agg(step, ', ' order by n), '') from runlog"); }
    QStringList boxTexts() const {
        QStringList texts;
        for (const forms::ShownDialog& d : boxes.shown())
            texts << d.title + QLatin1String(": ") + d.text.section(QLatin1Char('\r'), 0, 0);
        return texts;
    }

    testsupport::TestDialogScript boxes;
    LoggingView view{db};
    // Given the address of view, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    fennic::ResourceRuns runs{&view};
};

TEST_F(Runs, EachItemRunsItsStepsInOrder) {
    stubProcedures();
    struct Case {
        int item;
        const char* steps;
        bool counts;
    };
    // Item 0 is items 2 and 3 in one, with a single clear and refresh at the end. Items that
    // include the transfer show the count box; the other two show none. In "transfer null
    // 01/01/2003" the null is the resource id and the rest is the date text handed to the
    // procedure.
    const Case cases[] = {
        {0, "rerate, division, accounting, build -1 3, transfer null 01/01/2003, clear, refresh(wait)", true},
        {1, "clear, refresh(wait)", false},
        {2, "rerate, division, accounting, build -1 3, refresh(wait)", false},
        {3, "transfer null 01/01/2003, clear, refresh(wait)", true},
    };
    for (const Case& c : cases) {
        // The serial goes on counting after the delete, which does no harm because log() uses it
        // for order alone.
        db.exec("delete from runlog");
        boxes.clearShown();
        // Queued before the run, since the box is answered while Run is still going.
        if (c.counts) boxes.answer(forms::Answer::OK);
        runs.Run(fennic::ResourceRuns::RunItems().at(c.item));
        EXPECT_EQ(log(), c.steps) << c.item;
        if (c.counts) {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.item;
            EXPECT_EQ(boxes.last().title, "Dalvo Integration");
            EXPECT_EQ(boxes.last().icon, forms::Icon::Information);
            // The numbers are the stub's out parameters: ppersonnel 12, pcontractor 7 under
            // Equipment, pflowdown 30.
            EXPECT_EQ(boxes.last().text,
                      "Dalvo Intergration Complete!\r\n\r\nDaily Personnel Records Updated: 12\r\n"
                      "Daily Equipment Records Updated: 7\r\nDaily Flowdown Records Updated: 30");
        } else {
            EXPECT_TRUE(boxes.shown().empty()) << c.item;
        }
        // Checked for items with and without a message: whichever steps ran, the wait box must be
        // gone and the pointer normal when Run returns.
        EXPECT_EQ(corvane::waitBox(), nullptr) << c.item;
        EXPECT_FALSE(forms::hourglassShown()) << c.item;
    }
    // The pop-up menu's entries: the same steps without the wait box.
    db.exec("delete from runlog");
    runs.DailyOnly();
    EXPECT_EQ(log(), "rerate, division, accounting, build -1 3, refresh");

    // The builds after a saved row.
    db.exec("delete from runlog");
    // The id text is rounded, not cut off: "41.6" builds resource 42. The build for the current
    // resource then asks the view to display the rows, while CreateDailyForResource(9) builds and
    // leaves the view alone.
    view.currentId = QStringLiteral("41.6");
    runs.CreateDailyForCurrentResource();
    EXPECT_TRUE(runs.CreateDailyForResource(9));
    EXPECT_EQ(log(), "build 42 3, display, build 9 3");
}

TEST_F(Runs, TheWaitBoxClosesBeforeTheCountsShow) {
    stubProcedures();
    // The count box is left unanswered so that the moment it shows can be looked at.
    QString shown;
    // Starts as true so that the check below fails if the box never shows and the handler never
    // runs.
    bool waitBoxUp = true;
    {
        // The handler runs at the moment the box shows, so it sees the wait box as it stands then;
        // a check after Run could not tell which of the two went first. The block ends the script
        // before the results are read.
        forms::DialogScript counts([&](const QString& message) {
            shown = message;
            waitBoxUp = corvane::waitBox() != nullptr;
        });
        runs.Run(fennic::ResourceRuns::RunItems().at(3));
    }
    EXPECT_TRUE(shown.contains("Dalvo Intergration Complete!")) << shown.toStdString();
    EXPECT_FALSE(waitBoxUp);
    EXPECT_EQ(corvane::waitBox(), nullptr);
}

TEST_F(Runs, TheOldTransferSettingSkipsTheTransferButStillCounts) {
    stubProcedures();
    // Written before the first run of this test, so both runs below read "old".
    Settings().WriteString(QStringLiteral("SETTINGS"), QStringLiteral("Dalvo"), QStringLiteral("old"));
    // One answer for each run, since both still end with the count box.
    boxes.answer(forms::Answer::OK).answer(forms::Answer::OK);
    runs.RefreshUpdateTables();
    runs.DalvoOnly();
    // Two runs in one log: RefreshUpdateTables gives everything up to the first refresh, DalvoOnly
    // gives the last "clear, refresh". Neither has a transfer entry, and with no counts from the
    // procedure the boxes show zeros.
    EXPECT_EQ(log(), "rerate, division, accounting, build -1 3, clear, refresh, clear, refresh");
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const forms::ShownDialog& d : boxes.shown())
        EXPECT_TRUE(d.text.endsWith("Personnel Records Updated: 0\r\nDaily Equipment Records Updated: 0\r\n"
                                    "Daily Flowdown Records Updated: 0"))
            << d.text.toStdString();
}

TEST_F(Runs, AFailedTransferIsNotReportedComplete) {
    stubProcedures();
    // Repeats the out parameters of the stub, because "create or replace" cannot change the row
    // type a function returns.
    db.exec("create or replace function usp_dalvotodaily(presourceid integer default -1, pactivitydate text "
            "default null, out ppersonnel integer, out pcontractor integer, out pflowdown integer) language "
            "plpgsql "
            "as $$ begin raise exception 'transfer refused'; end $$");
    boxes.answer(forms::Answer::OK);
    runs.Run(fennic::ResourceRuns::RunItems().at(0));
    // One box in all: the error takes the place of the count message rather than coming before it.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("transfer refused")) << boxes.last().text.toStdString();
    // The refresh still runs, after the error box has closed the wait box.
    EXPECT_EQ(log(), "rerate, division, accounting, build -1 3, clear, refresh");
    EXPECT_EQ(corvane::waitBox(), nullptr);
    EXPECT_FALSE(forms::hourglassShown());
}

TEST_F(Runs, AFailedStepEndsTheRunAndClosesTheWaitBox) {
    stubProcedures();
    struct Case {
        const char* procedure;
        const char* steps;
    };
    // A failing procedure raises before it could note itself, so the log ends with the step before
    // it. There is no "clear" or "refresh" either: unlike a failed transfer, a failure in one of
    // these steps ends the run at once.
    const Case cases[] = {{"usp_createdivision()", "rerate"},
                          {"usp_defaultaccounting()", "rerate, division"},
                          {kCreateDaily, "rerate, division, accounting"}};
    for (const Case& c : cases) {
        // The cost goes back to 10 so that the 15 checked below comes from this pass. This update
        // fires the trigger and logs a "rerate" of its own, so the log has to be emptied after it
        // and not before.
        db.exec("update daily set unitcost = 10; delete from runlog");
        // Restores the procedure the previous pass broke, so that one step fails in each pass.
        stubs();
        fail(c.procedure);
        boxes.clearShown();
        boxes.answer(forms::Answer::OK);
        runs.Run(fennic::ResourceRuns::RunItems().at(0));
        EXPECT_EQ(log(), c.steps) << c.procedure;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.procedure;
        EXPECT_TRUE(boxes.last().text.contains("step refused")) << c.procedure;
        EXPECT_EQ(corvane::waitBox(), nullptr) << c.procedure;
        EXPECT_FALSE(forms::hourglassShown()) << c.procedure;
        // The steps before it stay: the crew keeps its new rate, the shipped contract HC3 rate.
        EXPECT_EQ(scalar("select unitcost from daily where dailyid = 1"), "15") << c.procedure;
    }
    // The same from the pop-up menu and after a saved row.
    db.exec("delete from runlog");
    boxes.clearShown();
    // The last pass left usp_createdaily failing, so both calls below stop there, each with its
    // own box.
    boxes.answer(forms::Answer::OK).answer(forms::Answer::OK);
    runs.DailyOnly();
    view.currentId = QStringLiteral("5");
    runs.CreateDailyForCurrentResource();
    EXPECT_EQ(boxes.shown().size(), 2u);
    // This entry point shows no box: it returns false and leaves the reason in LastError().
    EXPECT_FALSE(runs.CreateDailyForResource(5));
    EXPECT_TRUE(runs.LastError().description.contains("step refused"));
    EXPECT_EQ(boxes.shown().size(), 2u) << "its caller reports it";
}

// A step whose link goes while its procedure runs may have stored its work: the box says so
// rather than that it failed, and the run ends there.
TEST_F(Runs, AStepCutByALostLinkSaysItsWorkMayHaveBeenStored) {
    stubProcedures();
    struct Case {
        const char* procedure;
        const char* returns;
        const char* steps;
    };
    // The transfer has no returns clause because its out parameters already define the result. A
    // lost build ends the run without a refresh; a lost transfer is followed by the clear and the
    // refresh, as a refused one is.
    const Case cases[] = {
        {kCreateDaily, "void", "rerate, division, accounting"},
        {"usp_dalvotodaily(presourceid integer default -1, pactivitydate text default null, out ppersonnel "
         "integer, out pcontractor integer, out pflowdown integer)",
         nullptr, "rerate, division, accounting, build -1 3, clear, refresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        db.exec("delete from runlog");
        stubs();
        // The procedure ends its own server session, so the client loses the link with the call
        // unanswered and cannot know whether the work was kept.
        db.exec(QStringLiteral("create or replace function %1 %2 language plpgsql as $$ begin perform "
                               "pg_terminate_backend(pg_backend_pid()); end $$")
                    .arg(QLatin1String(c.procedure),
                         c.returns ? QStringLiteral("returns ") + QLatin1String(c.returns) : QString()));
        boxes.clearShown();
        boxes.answer(forms::Answer::OK);
        ado::beginAction();
        runs.Run(fennic::ResourceRuns::RunItems().at(0));
        EXPECT_EQ(log(), c.steps);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.last().text.contains("may have been stored")) << boxes.last().text.toStdString();
        EXPECT_EQ(corvane::waitBox(), nullptr);
        ado::beginAction(); // the next action opens the connection again
    }
}

// On a new database the shipped contract rate group holds the HC3 hourly rate the re-rate reads.
TEST_F(Runs, TheHC2ReRateUsesTheShippedContractRate) {
    // Both crews start at 17.5, a cost that differs from the contract rate, so a crew that was
    // left alone can be told from one that was re-rated. Crew 1 is all AD, crew 2 has one FED
    // member.
    db.exec("insert into resources (resourceid, incidentid, kindcode) values (1, 1, 'HC2'), (2, 1, 'HC2');"
            "insert into persons (personid, resourceid, fedcode) values (1, 1, 'AD'), (2, 1, 'AD'), "
            "(3, 2, 'FED');"
            "insert into daily (dailyid, resourceid, dailydate, unitcost) values (1, 1, '2024-06-01', 17.5), "
            "(2, 2, '2024-06-01', 17.5)");
    const QString contractRate =
        scalar("select r.unitcost from l_rates r join l_rategroup g using (rategroupid) join l_ratetype t "
               "using (ratetypeid) where r.kindcode = 'HC3' and g.rategroupcode = 'CONT' and t.ratetypecode "
               "= 'HR' and r.areaid = 1");
    EXPECT_EQ(contractRate, "15");
    // Runs against the rows themselves, without stubs. The fixture's current area is 3, yet the
    // rate used is the one of area 1.
    runs.RerateHC2Crews();
    EXPECT_EQ(scalar("select string_agg(resourceid || ':' || unitcost, ' ' order by dailyid) from daily"),
              "1:15 2:17.5");
}

// Of the five rates, 9005 and 9007 fit (HC3, rate type 2, group 9, area 1), and 9005 with 45.25 is
// the one used although 9007 is inserted first. The other three each miss on one point: 9003 on
// the area, 9004 on the rate type, 9002 on the kind. One AD of two is exactly half and qualifies;
// one of three does not. Letter case does not matter in the kind or in the fedcode.
TEST_F(Runs, TheHC2ReRateTakesCrewsThatAreAtLeastHalfAD) {
    // Crews: 1 "ad"+"FED" (50.0), 2 one of three AD, 3 an "hc2" all AD, 4 an HC3 all AD, 5 "AD"+NULL,
    // 6 all NULL.
    // The fixture's contract rates stand in for the shipped one.
    db.exec(
        "delete from l_rates where kindcode in ('HC2', 'HC3');"
        "insert into l_rategroup (rategroupid, rategroupcode) values (9, 'CONT');"
        "insert into l_ratearea (areaid, description, status) values (2, 'West', 'A');"
        "insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
        "(9007, 'HC3', 2, 9, 1, 61.5), (9005, 'HC3', 2, 9, 1, 45.25), (9003, 'HC3', 2, 9, 2, 99), "
        "(9004, 'HC3', 1, 9, 1, 98), (9002, 'HC2', 2, 9, 1, 97);"
        "insert into resources (resourceid, incidentid, kindcode) values (1, 1, 'HC2'), (2, 1, 'HC2'), "
        "(3, 1, 'hc2'), (4, 1, 'HC3'), (5, 1, 'HC2'), (6, 1, 'HC2');"
        "insert into persons (personid, resourceid, fedcode) values (1, 1, 'ad'), (2, 1, 'FED'), "
        "(3, 2, 'AD'), (4, 2, 'FED'), (5, 2, 'ST'), (6, 3, 'AD'), (7, 3, 'ad'), (8, 4, 'AD'), (9, 5, 'AD'), "
        "(10, 5, NULL), (11, 6, NULL), (12, 6, NULL);"
        "insert into daily (dailyid, resourceid, dailydate, unitcost, locked, ratetypeid) "
        "select r * 10 + d, r, date '2024-06-01' + d, 10, d % 2, 1 + d % 3 from generate_series(1, 6) r, "
        "generate_series(0, 2) d");
    const char* costs = "select string_agg(resourceid || ':' || unitcost, ' ' order by dailyid) from daily";
    runs.RerateHC2Crews();
    // Three days per crew, with differing lock flags and rate types: all three days of a
    // qualifying crew change, so neither a lock nor the row's rate type holds the re-rate back.
    EXPECT_EQ(scalar(costs), "1:45.25 1:45.25 1:45.25 2:10 2:10 2:10 3:45.25 3:45.25 3:45.25 4:10 4:10 4:10 "
                             "5:45.25 5:45.25 5:45.25 6:10 6:10 6:10");
    // No rate of the kind: the costs stay.
    db.exec("update daily set unitcost = 10; delete from l_rates where ratesid in (9005, 9007)");
    // The three near misses are still in the table, so this also shows that none of them is used
    // as a substitute.
    runs.RerateHC2Crews();
    EXPECT_EQ(scalar("select count(*) from daily where unitcost <> 10"), "0");
}

// Works with the database's own usp_createdaily, since stubProcedures() is not called, on seven
// daily rows from 06/01 to 06/07 with 06/05 locked. The key beside each day tells a kept row from
// one that was deleted and built again for the same date.
class Rebuild : public Runs {
protected:
    void SetUp() override {
        Runs::SetUp();
        // Runs::SetUp has just set area 3; this puts back -1, the area the rows below are built
        // with.
        fennic::CurrentRateAreaId = -1;
        // Seven days of an engine, built by the database.
        db.exec(
            "insert into incidents (incidentid, incidentname, startdate) values (1, 'Fire', '2024-06-01');"
            "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values ('XE', 1, 1, 1, "
            "1);"
            "insert into resources (resourceid, incidentid, kindcode, agencycode, assigndate, releasedate, "
            "status) values (1, 1, 'XE', 'USFS', '2024-06-01', '2024-06-07', 'C');"
            "select usp_createdaily(1, -1);"
            "update daily set locked = 1 where dailydate = '2024-06-05'");
        // Taken after the build and the lock, as the state the tests compare with.
        before = rows();
    }
    // The day and key of each row.
    QString rows() {
        return scalar("select string_agg(to_char(dailydate, 'DD') || '=' || dailyid, ' ' order by dailydate) "
                      "from daily where resourceid = 1");
    }
    QString before;
};

TEST_F(Rebuild, ReplacesTheRowsAfterTheDayLockedOnesIncluded) {
    // Seven pairs of day and key are joined by six spaces.
    ASSERT_EQ(before.count(' '), 6) << before.toStdString();
    EXPECT_TRUE(runs.RebuildDailyAfterDate(1, QStringLiteral("06/03/2024")));
    const QStringList after = rows().split(' ');
    const QStringList was = before.split(' ');
    ASSERT_EQ(after.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // The first two characters are the day of the month, so the same days must be there
        // whether or not the row is a new one. Indexes 0 to 2 are 06/01 to 06/03, which keep their
        // keys; 06/04 to 06/07 get new ones.
        EXPECT_EQ(after[i].left(2), was[i].left(2));
        if (i < 3)
            EXPECT_EQ(after[i], was[i]) << "kept";
        else
            EXPECT_NE(after[i], was[i]) << "built again";
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Rebuild, AFailedBuildPutsTheDeletedRowsBack) {
    fail(kCreateDaily);
    boxes.answer(forms::Answer::OK).answer(forms::Answer::OK);
    EXPECT_FALSE(runs.RebuildDailyAfterDate(1, QStringLiteral("06/03/2024")));
    // The keys are compared too, so the old rows themselves must be back; rows built again for the
    // same days would not match.
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(boxes.last().text.contains("step refused"));
    // A date that reads as none deletes nothing either.
    EXPECT_FALSE(runs.RebuildDailyAfterDate(1, QStringLiteral("06/03/2024' OR '1'='1")));
    EXPECT_EQ(rows(), before);
}

} // namespace
