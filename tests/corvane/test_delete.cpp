// Cascading deletes of resources, persons and incidents against a populated database.
#include "corvane/delete.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "tests/corvane/incidentfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using corvanetest::fingerprint;
using corvanetest::rows;
using forms::Answer;

namespace {

// Deletes incidents, resources and persons through corvane::Delete and judges the result mainly by
// fingerprints of the database. Typically a test takes a fingerprint, adds rows under B, deletes
// them and expects the first fingerprint again, so both a leftover row of B and a lost row of A
// fail it. Keys are the incident number plus a small offset: B + 2 is crew 2002 and B + 13 its
// member 2013. The dialog script hands out answers in the order they were queued and records each
// box, so answers must be queued before the call that asks.
const int A = 1000; // the incident that must stay whole
const int B = 2000; // the one deletions work on

// Googletest builds a new fixture for each test, so the rows, the connection and the recorded
// boxes of one test do not reach the next.
class DeleteTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use conn without
    // checking it.
    void SetUp() override {
        corvanetest::addIncident(db, A);
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(db.adoConnectionString()));
    }

    // The order of these members matters: they are destroyed from last to first, so the fixture
    // lets go of its connection before the database goes.
    testsupport::TestDatabase db;
    ado::ConnectionPtr conn;
    testsupport::TestDialogScript script;
};

} // namespace

TEST_F(DeleteTest, IncidentGoesWithEverythingAndNothingElse) {
    const QString before = fingerprint(db);
    corvanetest::addIncident(db, B);
    // Shows that the fingerprint notices B's rows; otherwise the equality after the deletion would
    // prove nothing.
    ASSERT_NE(fingerprint(db), before);

    script.answer(Answer::Yes).answer(Answer::Yes);
    // The id is a variable because Incident takes it by reference and can change it, as the silent
    // form does.
    qint32 id = B;
    EXPECT_TRUE(corvane::Delete().Incident(conn, id));
    EXPECT_EQ(fingerprint(db), before);

    ASSERT_EQ(script.shown().size(), 2u);
    for (const auto& box : script.shown()) {
        EXPECT_EQ(box.title, "Corvane Warning");
        EXPECT_EQ(box.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(box.defaultButton, 1);
        EXPECT_TRUE(box.text.contains("CA-XYZ-2000 Fire 2000")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("6 personnel time postings")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("1 ICS 204 forms")) << box.text.toStdString();
    }
    EXPECT_TRUE(script.shown()[1].text.startsWith("This is your last warning message!"));
}

// Adding 2000000000 to the id requests the deletion without warnings. The call takes the offset
// off again in the caller's variable, so 2000002000 comes back as 2000. The sum must fit a qint32,
// which leaves room for ids up to 147483647.
TEST_F(DeleteTest, IncidentSilentFormAsksNothing) {
    const QString before = fingerprint(db);
    corvanetest::addIncident(db, B);
    qint32 id = 2000000000 + B;
    EXPECT_TRUE(corvane::Delete().Incident(conn, id));
    EXPECT_EQ(id, B);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(fingerprint(db), before);
}

// An unknown id ends in one message and False, before either of the two warnings.
TEST_F(DeleteTest, IncidentNotFound) {
    const QString before = fingerprint(db);
    script.answer(Answer::OK);
    qint32 id = 4321;
    EXPECT_FALSE(corvane::Delete().Incident(conn, id));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Could not find selected incident.  Try again.");
    EXPECT_EQ(script.shown()[0].title, "Corvane Message");
    EXPECT_EQ(script.shown()[0].icon, forms::Icon::Information);
    EXPECT_EQ(fingerprint(db), before);
}

// Round 0 queues only No, round 1 queues Yes and then No, so the number of boxes is declineAt + 1:
// one box, then two. B stays in place between the rounds because neither of them deletes anything.
TEST_F(DeleteTest, IncidentDeclinedAtEitherWarningDeletesNothing) {
    corvanetest::addIncident(db, B);
    const QString before = fingerprint(db);
    for (int declineAt : {0, 1}) {
        // A script of its own gives each round an empty list of boxes to count from.
        testsupport::TestDialogScript local;
        if (declineAt == 1) local.answer(Answer::Yes);
        local.answer(Answer::No);
        qint32 id = B;
        EXPECT_FALSE(corvane::Delete().Incident(conn, id));
        EXPECT_EQ(local.shown().size(), size_t(declineAt + 1));
        EXPECT_EQ(fingerprint(db), before);
    }
}

TEST_F(DeleteTest, IncidentFailureInTheMiddleRollsEverythingBack) {
    corvanetest::addIncident(db, B);
    // Division rows come late in the cascade: by then most rows are gone in the transaction.
    db.exec(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'division is locked'; END $$;"
        "CREATE TRIGGER division_locked BEFORE DELETE ON division FOR EACH ROW EXECUTE FUNCTION refuse();");
    // Taken with B still present, so the rollback has to bring back the rows of B that were
    // already deleted.
    const QString before = fingerprint(db);
    script.answer(Answer::OK);
    // The silent form leaves out the warnings, so the single answer queued above goes to the error
    // box.
    qint32 id = 2000000000 + B;
    EXPECT_FALSE(corvane::Delete().Incident(conn, id));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith("Num: ")) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(script.shown()[0].text.contains(" Desc: ")) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(script.shown()[0].text.contains("division is locked"))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(fingerprint(db), before);
    // The connection is usable afterwards.
    EXPECT_NE(conn->Execute("SELECT 1"), nullptr);
}

// The extra acres row belongs to incident 1000, so it outlives each round's deletion and stays the
// highest key. From version 3.00 on, a deletion must therefore leave a counter of at least 900001;
// at 2.50 it must leave none.
TEST_F(DeleteTest, KeyCountersFollowFromDatabaseVersionThreeOn) {
    // A key above its table's counter, as a merge leaves it.
    db.exec("INSERT INTO acres (acresid, incidentid, acres) VALUES (900001, 1000, 1)");
    const struct {
        const char* version;
        bool synced;
    } cases[] = {{"5.01.00", true}, {"3.00", true}, {"2.50", false}};
    int base = B;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        db.exec(QString("UPDATE version SET version = '%1' WHERE module = 'Database'").arg(c.version));
        // Without this the counter written in an earlier round would still be there, and the 2.50
        // round would find a row it did not cause.
        db.exec("DELETE FROM nextnumber WHERE tablename = 'acres'");
        corvanetest::addIncident(db, base);
        qint32 id = 2000000000 + base;
        EXPECT_TRUE(corvane::Delete().Incident(conn, id));
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(rows(db, "nextnumber", "tablename = 'acres' AND maxnumber >= 900001"), c.synced ? 1 : 0);
        base += 1000;
    }
}

// The obligchange rows are matched to an incident by accounting code. CODE2000 is now listed under
// incident 1000 too, so its row stays, while ACCR2000 is used by B alone and goes.
TEST_F(DeleteTest, AccrualCapturesOfOtherIncidentsStay) {
    corvanetest::addIncident(db, B);
    // A code both incidents use cannot be told apart: its rows stay.
    db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode) VALUES (1500, 1000, "
            "'CODE2000')");
    qint32 id = 2000000000 + B;
    EXPECT_TRUE(corvane::Delete().Incident(conn, id));
    EXPECT_EQ(rows(db, "obligchange", "accountingcode = 'CODE1000'"), 1);
    EXPECT_EQ(rows(db, "obligchange", "accountingcode = 'ACCR1000'"), 1);
    EXPECT_EQ(rows(db, "obligchange", "accountingcode = 'CODE2000'"), 1);
    EXPECT_EQ(rows(db, "obligchange", "accountingcode = 'ACCR2000'"), 0);
}

TEST_F(DeleteTest, StrikeTeamGoesWithItsComponents) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addSingle(db, B);
    // The single resource is already in this fingerprint, so it must survive the strike team's
    // deletion.
    const QString before = fingerprint(db);
    corvanetest::addStrikeTeam(db, B);
    // One answer is enough: the question about the header 2003 covers its components.
    script.answer(Answer::Yes);
    EXPECT_TRUE(corvane::Delete().Resource(conn, QString::number(B + 3), 0, ","));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              "The selected resource is a strike team.\nDo you want to delete the entire strike team?");
    EXPECT_EQ(script.shown()[0].title, "Corvane Warning");
    EXPECT_EQ(fingerprint(db), before);
}

// The list names the header 2003 and then its component 2009. The No given for the header holds
// for 2009 as well, so one answer is queued and one box is expected.
TEST_F(DeleteTest, StrikeTeamDeclinedKeepsHeaderAndComponents) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addStrikeTeam(db, B);
    const QString before = fingerprint(db);
    script.answer(Answer::No);
    // A component listed after its header is not asked about again.
    EXPECT_FALSE(corvane::Delete().Resource(conn, QString("%1,%2").arg(B + 3).arg(B + 9), 0, ","));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(fingerprint(db), before);
}

TEST_F(DeleteTest, ResourceWithDependenciesIsAskedAboutAndGoes) {
    corvanetest::addIncidentCore(db, B);
    const QString before = fingerprint(db);
    corvanetest::addDozer(db, B);
    corvanetest::addSingle(db, B);
    // One Yes per resource, in the order of the list: the dozer 2006 first, then the single
    // resource 2001. The blank after the comma must not spoil the second id.
    script.answer(Answer::Yes).answer(Answer::Yes);
    // Several ids, as the check-in program passes them.
    EXPECT_TRUE(corvane::Delete().Resource(conn, QString("%1, %2").arg(B + 6).arg(B + 1), 0, ","));
    EXPECT_EQ(fingerprint(db), before);
    ASSERT_EQ(script.shown().size(), 2u);
    const QString& q = script.shown()[0].text;
    EXPECT_TRUE(q.endsWith("Do you want to delete this resource and all dependencies?")) << q.toStdString();
    for (const char* table :
         {"ContractorPost", "ContractorAdjustments", "UnitOfMeasure", "airday", "Persons", "Equipment"})
        EXPECT_TRUE(q.contains(table)) << table;
    // "PersonsDebit" would also satisfy the search for "Persons" above, so its absence rules out
    // that false match.
    EXPECT_FALSE(q.contains("PersonsDebit"));
    EXPECT_EQ(script.shown()[0].icon, forms::Icon::Exclamation);
}

TEST_F(DeleteTest, ResourceDeclinedDeletesNothing) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addCrew(db, B);
    const QString before = fingerprint(db);
    script.answer(Answer::No);
    EXPECT_FALSE(corvane::Delete().Resource(conn, QString::number(B + 2), 0, ","));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("is a crew")) << script.shown()[0].text.toStdString();
    EXPECT_EQ(fingerprint(db), before);
}

// An invoice on one member or on one piece of equipment blocks the whole resource. The second case
// asks only for member 2013, while the invoice is for 2014, and is still refused under the crew's
// name.
TEST_F(DeleteTest, InvoicesRefuseTheResource) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addCrew(db, B);
    corvanetest::addDozer(db, B);
    db.exec("INSERT INTO personsinvoices (personsinvoiceid, personid, del) VALUES (2990, 2014, 0)");
    db.exec(
        "INSERT INTO equipinvoices (equipinvoiceid, equipmentid) VALUES (2991, 2043)"); // Del defaults to 0
    const QString before = fingerprint(db);
    struct Case {
        int resource;
        int person;
        QString name;
    } const cases[] = {{B + 2, 0, "Crew 2000"}, {B + 2, B + 13, "Crew 2000"}, {B + 6, 0, "Dozer 2000"}};
    for (const Case& c : cases) {
        testsupport::TestDialogScript local;
        // The only box is the refusal with its OK button; no question about deleting comes before
        // it.
        local.answer(Answer::OK);
        EXPECT_FALSE(corvane::Delete().Resource(conn, QString::number(c.resource), c.person, ","));
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_EQ(local.shown()[0].text,
                  "There are invoices for resource " + c.name +
                      ". You must delete the invoice(s) before you can delete the resource.");
        EXPECT_EQ(local.shown()[0].buttons, QStringList{"OK"});
    }
    EXPECT_EQ(fingerprint(db), before);
}

// A person id other than 0 limits the deletion to that member: the crew's own row stays and its
// head count is lowered. With 0, as in the tests above, the whole resource is meant.
TEST_F(DeleteTest, CrewMemberGoesAloneAndTheCountDrops) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addCrew(db, B);
    const int persons = rows(db, "persons", "true");
    const int posts = rows(db, "personspost", "true");
    script.answer(Answer::Yes);
    EXPECT_TRUE(corvane::Delete().Resource(conn, QString::number(B + 2), B + 13, ","));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("Only the selected crew member Cy Member"))
        << script.shown()[0].text.toStdString();
    for (const char* table : {"persons", "personspost", "personsdebit", "quals", "reportrecords"})
        EXPECT_EQ(rows(db, table, "personid = 2013"), 0) << table;
    EXPECT_EQ(rows(db, "persons", "true"), persons - 1);
    // Member 2013 has two time postings, so two rows go with him.
    EXPECT_EQ(rows(db, "personspost", "true"), posts - 2);
    EXPECT_EQ(db.scalar("SELECT numberpersonnel FROM resources WHERE resourceid = 2002"), "2");
    EXPECT_EQ(rows(db, "resources", "resourceid = 2002"), 1);

    // Never below 0.
    db.exec("UPDATE resources SET numberpersonnel = 0 WHERE resourceid = 2002");
    script.answer(Answer::Yes);
    // This must be another member, 2014, because 2013 is already gone. With the count at 0, a
    // plain subtraction would store -1.
    EXPECT_TRUE(corvane::Delete().Resource(conn, QString::number(B + 2), B + 14, ","));
    EXPECT_EQ(db.scalar("SELECT numberpersonnel FROM resources WHERE resourceid = 2002"), "0");
}

// Two questions come up: whether the equipment goes too, then the confirmation. The operator is
// deleted in both rounds and resource 2006 stays in both; only the equipment and the rows hanging
// on it depend on the first answer.
TEST_F(DeleteTest, OperatorOfEquipmentIsAskedWhetherTheEquipmentGoesToo) {
    corvanetest::addIncidentCore(db, B);
    corvanetest::addDozer(db, B);
    // No has to come first: it leaves equipment 2043 in place for the Yes round to delete.
    for (Answer equipmentToo : {Answer::No, Answer::Yes}) {
        // The operator is put back for each round, since the round before deleted him.
        db.exec("DELETE FROM persons WHERE personid = 2017;"
                "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES (2017, 2006, 'Gus', "
                "'Operator')");
        testsupport::TestDialogScript local;
        local.answer(equipmentToo).answer(Answer::Yes);
        EXPECT_TRUE(corvane::Delete().Resource(conn, QString::number(B + 6), B + 17, ","));
        ASSERT_EQ(local.shown().size(), 2u);
        EXPECT_TRUE(local.shown()[0].text.contains("tied to equipment"));
        EXPECT_EQ(rows(db, "persons", "personid = 2017"), 0);
        const int left = equipmentToo == Answer::Yes ? 0 : 1;
        EXPECT_EQ(rows(db, "equipment", "equipmentid = 2043"), left);
        EXPECT_EQ(rows(db, "contractorpost", "equipmentid = 2043"), left);
        EXPECT_EQ(rows(db, "equipinvoicesreason", "equipinvoiceid = 2081"), left);
        EXPECT_EQ(rows(db, "resources", "resourceid = 2006"), 1);
    }
}

// With no dependent rows there is nothing to ask about, so no answer is queued. The second call
// with the same id finds no resource and returns False, as does an id that is not a number.
TEST_F(DeleteTest, BareResourceGoesWithoutAQuestion) {
    db.exec("INSERT INTO resources (incidentid, resourceid, name, parentid) VALUES (1000, 1999, 'Bare', 0)");
    EXPECT_TRUE(corvane::Delete().Resource(conn, "1999", 0, ","));
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(rows(db, "resources", "resourceid = 1999"), 0);
    // Ids that are no resource delete nothing.
    EXPECT_FALSE(corvane::Delete().Resource(conn, "1999", 0, ","));
    EXPECT_FALSE(corvane::Delete().Resource(conn, "x", 0, ","));
}
