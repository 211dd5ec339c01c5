// The resource save on a database: every column the window writes, the one-person link and
// person row, the equipment row, the account and status carried to persons and equipment, and
// a save that fails leaving nothing behind.

#include "entrydb.h"

#include "platform/ado/connection.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QTest>

#include <functional>

using namespace tovan;

namespace {

// Adds two readers to the shared entry fixture: row() takes chosen columns back from the database
// and key() takes the id out of the window. The tests can so compare what was stored with what was
// typed, and not merely trust the result of SaveResource.
class SaveTest : public entrytest::EntryDbTest {
protected:
    // concat_ws leaves out Null arguments together with their separator, so a Null column shortens
    // the text instead of leaving a gap: four columns with a Null length read "SMITH, JOHN|0|1".
    // Where a Null must be seen, the column has to be coalesced to text first.
    QString row(qint32 id, const char* columns) const {
        return db.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM resources WHERE resourceid = %2")
                             .arg(QString::fromLatin1(columns))
                             .arg(id));
    }
    // toInt gives 0 for an empty box, so a window that holds no stored resource yields key 0.
    qint32 key(frmDataEntry* f) const { return f->txt_resourceid->text().toInt(); }
};

} // namespace

TEST_F(SaveTest, ANewCrewStoresWhatTheWindowShows) {
    // The blanks around the name are there to be trimmed; the row must hold "BLUE CREW". Values
    // the test never types, such as incident 7, status C and account 51, come from addCrew and the
    // window's presets.
    frmDataEntry* f = addCrew("C-5", " BLUE CREW ");
    f->txt_Agency->setText("USFS");
    f->txt_NumPersonnel->setText("18");
    f->txt_CheckinDate->setText("6/15/2024");
    f->txt_CheckinTime->setText("14:30");
    // Blanks alone and a text that is no time are two ways to reach Null, and neither may stop the
    // save.
    f->txt_ReleaseDate->setText("   ");
    f->txt_ReleaseTime->setText("not a time");
    // Dashes and a two-digit year are read too: 6-1-24 is stored as 2024-06-01.
    f->txt_MobDate->setText("6-1-24");
    f->txt_Length->setText("14");
    f->txt_collection->setText("True");
    f->chkTrainee->setChecked(true);
    // The array counts from 0, so element 1 belongs to the column other2.
    f->txt_Other[1]->setText("RADIO 4");
    ASSERT_TRUE(SaveResource(gEntryMode));
    const qint32 id = key(f);
    EXPECT_GT(id, 0);
    EXPECT_EQ(
        row(id,
            "requestnumber, name, incidentid, agencycode, numberpersonnel, kindcode, trainee, configuration, "
            "parentid, status, collection, contractedresource, agreementid, accountingid, other2"),
        "C-5|BLUE CREW|7|USFS|18|HC2|T|S|0|C|1|0|0|51|RADIO 4");
    // Dates and times as dates, a time alone on 1899-12-30; blanks and non-dates as Null.
    EXPECT_EQ(row(id, "checkindate, checkintime, mobdate, coalesce(releasedate::text, 'null'), "
                      "coalesce(releasetime::text, 'null'), lengthofassignment"),
              "2024-06-15 00:00:00|1899-12-30 14:30:00|2024-06-01 00:00:00|null|null|14");
    // The mode turns to edit while the title still says Add, so the title does not tell whether
    // the next save inserts or updates.
    EXPECT_EQ(gEntryMode, "edit");
    EXPECT_FALSE(f->changes.bFormChanged);
    EXPECT_EQ(f->windowTitle(), "Add Resource");
    // A second save updates the row the first inserted.
    f->txt_Remarks->setText("SECOND");
    ASSERT_TRUE(SaveResource(gEntryMode));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-5'"), "1");
    EXPECT_EQ(row(id, "remarks"), "SECOND");
}

// Each case is one resource whose boxes hold values the save has to change, drop or join before
// they reach the row.
TEST_F(SaveTest, NamesParentIdsCountsAndLengths) {
    // Worked through: a person's names are trimmed and joined as "LAST, FIRST", and a blank first
    // name leaves no comma. Without the Person box the last name "HIDDEN" is ignored. S/T and T/F
    // store parent -1 whatever the box says, even 55. C keeps 102 but turns -7 into 0, and S turns
    // 102 into 0. "4x" and "1x" are no numbers and become Null.
    const struct {
        bool person;
        const char* last;
        const char* first;
        const char* config;
        const char* parent;
        const char* count;
        const char* length;
        const char* stored; // name|parentid|numberpersonnel|lengthofassignment (missing ones left out)
    } cases[] = {
        {true, " SMITH ", " JOHN ", "S", "0", "1", "", "SMITH, JOHN|0|1"},
        {true, "SMITH", "  ", "S", "0", "1", "3", "SMITH|0|1|3"},
        {false, "HIDDEN", "ENGINE 4", "S/T", "55", "4x", "1x", "ENGINE 4|-1"},
        {false, "", "ENGINE 5", "T/F", "0", "", "", "ENGINE 5|-1"},
        {false, "", "COMP", "C", "102", "2", "", "COMP|102|2"},
        {false, "", "COMP", "C", "-7", "2", "", "COMP|0|2"},
        {false, "", "SOLO", "S", "102", "2", "", "SOLO|0|2"},
    };
    for (const auto& c : cases) {
        // The request number E-20 repeats in each round; the save itself does not refuse a number
        // already in use.
        frmDataEntry* f = addCrew("E-20", c.first);
        // The names are set after the box, so whatever ticking it does to them cannot reach the
        // save.
        f->chkPerson->setChecked(c.person);
        f->txt_LastName->setText(c.last);
        f->txt_FirstName->setText(c.first);
        f->txt_Config->setText(c.config);
        f->txt_parentid->setText(c.parent);
        f->txt_NumPersonnel->setText(c.count);
        f->txt_Length->setText(c.length);
        ASSERT_TRUE(SaveResource(gEntryMode)) << c.stored;
        // The expected text has fewer parts where a count or length is Null, because row() drops
        // those.
        EXPECT_EQ(row(key(f), "name, parentid, numberpersonnel, lengthofassignment"), c.stored);
    }
}

TEST_F(SaveTest, APersonResourceHasItsOnePersonRow) {
    frmDataEntry* f = addCrew("O-9", "");
    f->chkPerson->setChecked(true);
    f->txt_LastName->setText(" JONES ");
    f->txt_FirstName->setText("MAY");
    f->txt_Kind->setText("COOK");
    f->txt_Agency->setText("BLM");
    ASSERT_TRUE(SaveResource(gEntryMode));
    const qint32 id = key(f);
    // QString::arg replaces every %1 with the same id, so both comparisons print t only if
    // resourceid and overheadid hold this resource's key.
    const QString person =
        QStringLiteral("SELECT concat_ws('|', resourceid = %1, overheadid = %1, ssn, lastname, "
                       "firstname, agencycode, pstatus, kindcode, accountingid, requestnumber) FROM "
                       "persons WHERE resourceid = %1")
            .arg(id);
    // No number was typed for the person, and the save fills in 999999999. The last name arrives
    // trimmed and the account is the incident's default, 51.
    EXPECT_EQ(db.scalar(person), "t|t|999999999|JONES|MAY|BLM|C|COOK|51|O-9");
    // The key is noted before the second save, to show later that the same row was updated and not
    // replaced by a new one.
    const QString personId =
        db.scalar(QStringLiteral("SELECT personid FROM persons WHERE resourceid = %1").arg(id));
    // A second save rewrites the names and keeps the key, the number and the link; a lost number is filled.
    db.exec(QStringLiteral("UPDATE persons SET ssn = NULL WHERE resourceid = %1").arg(id));
    // A second person on the same resource, without a link and with a number of its own. Its key
    // 990 sorts after the generated one, which fixes the order in the aggregate below.
    db.exec(QStringLiteral("INSERT INTO persons (personid, resourceid, ssn) VALUES (990, %1, '111223333')")
                .arg(id));
    f->txt_FirstName->setText("MAYBELLE");
    ASSERT_TRUE(SaveResource(gEntryMode));
    // Still two: the save found the existing person and added no third row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM persons WHERE resourceid = %1").arg(id)), "2");
    EXPECT_EQ(
        db.scalar(
            QStringLiteral("SELECT concat_ws('|', personid, ssn, firstname) FROM persons WHERE personid = %1")
                .arg(personId)),
        personId + "|999999999|MAYBELLE");
    // Both persons now carry the one-person link; the other keeps its number.
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT string_agg(concat_ws(':', overheadid = %1, ssn), ',' ORDER BY personid) "
                            "FROM persons WHERE resourceid = %1")
                            .arg(id)),
              "t:999999999,t:111223333");
    // No longer a person: the link goes.
    f->chkPerson->setChecked(false);
    // Without the Person box the resource name comes from this box alone, so it gets the full
    // name.
    f->txt_FirstName->setText("JONES MAY");
    ASSERT_TRUE(SaveResource(gEntryMode));
    // string_agg skips Nulls, so "0,0" shows that both links were set to zero and not to Null. The
    // values are equal, so no order is needed.
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT string_agg(overheadid::text, ',') FROM persons WHERE resourceid = %1")
                            .arg(id)),
              "0,0");
}

TEST_F(SaveTest, AnAgencyEngineGetsOneEquipmentRow) {
    // A capital E, no contract and no person: the three conditions that together give a resource
    // its equipment row. The loop below breaks them one at a time.
    frmDataEntry* f = addCrew("E-30", "ENGINE 30");
    ASSERT_TRUE(SaveResource(gEntryMode));
    f->txt_Remarks->setText("again");
    ASSERT_TRUE(SaveResource(gEntryMode));
    // Two saves have run by now, so a count of 1 shows that the second one found the row of the
    // first. The max() calls only let the name and account stand beside the count.
    EXPECT_EQ(
        db.scalar(QStringLiteral(
                      "SELECT concat_ws('|', count(*), max(uniqueequipmentname), max(accountingid)) FROM "
                      "equipment WHERE resourceid = %1")
                      .arg(key(f))),
        "1|ENGINE 30|51");
    // A small e, a contracted engine or a person: none.
    for (const char* request : {"e-31", "E-32", "E-33"}) {
        frmDataEntry* g = addCrew(request, "ENGINE X");
        // The first request, e-31, leaves both boxes alone, so its small letter is the one thing
        // that sets it apart from E-30.
        if (QString(request) == "E-32") g->chkContractedResource->setChecked(true);
        if (QString(request) == "E-33") g->chkPerson->setChecked(true);
        ASSERT_TRUE(SaveResource(gEntryMode));
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT count(*) FROM equipment WHERE resourceid = %1").arg(key(g))),
            "0")
            << request;
    }
}

TEST_F(SaveTest, StatusAndAccountReachThePersons) {
    // Beside the fixture's persons 201 and 202 come one already demobilised and one without a
    // status, the two kinds that a change of status has to pass by.
    db.exec("INSERT INTO persons (personid, resourceid, pstatus, lastname) VALUES (204, 101, 'D', 'GONE'), "
            "(205, 101, "
            "NULL, 'NOSTATUS')");
    // Written straight to the row before edit() loads it, so that the window holds account 52 and
    // not the incident's default 51.
    db.exec("UPDATE resources SET catid = 'C', accountingid = 52 WHERE resourceid = 101");
    frmDataEntry* f = edit(101);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->AccountingID, 52);
    f->txt_Status->setText("P");
    ASSERT_TRUE(SaveResource(gEntryMode));
    // The status P reaches 201 and 202 but neither the D nor the Null, while account 52 reaches
    // all four. Status and account therefore follow different rules and cannot share one
    // condition.
    EXPECT_EQ(
        db.scalar(
            "SELECT string_agg(concat_ws(':', personid, coalesce(pstatus, 'null'), accountingid), ',' ORDER "
            "BY personid) FROM persons WHERE resourceid = 101"),
        "201:P:52,202:P:52,204:D:52,205:null:52");
    // The request category the import stored stays.
    EXPECT_EQ(row(101, "catid, status, accountingid"), "C|P|52");
    // Back from D to C spares the demobilised.
    f->txt_Status->setText("D");
    // This save turns 201 and 202 to D as well. The next one, with C, finds nobody it may change,
    // so a demobilised person does not return with the resource.
    ASSERT_TRUE(SaveResource(gEntryMode));
    f->txt_Status->setText("C");
    ASSERT_TRUE(SaveResource(gEntryMode));
    EXPECT_EQ(
        db.scalar("SELECT string_agg(coalesce(pstatus, 'null'), ',' ORDER BY personid) FROM persons WHERE "
                  "resourceid = 101"),
        "D,D,D,null");
}

TEST_F(SaveTest, AnIncidentWithoutADefaultAccountStoresZero) {
    // Set before addCrew, because the window takes its incident and default account as it opens.
    gCurrentIncidentID = 3;
    frmDataEntry* f = addCrew("C-8", "GREEN CREW");
    EXPECT_EQ(f->AccountingID, 0);
    ASSERT_TRUE(SaveResource(gEntryMode));
    // The 0 is visible in the text, so the account was stored as zero; a Null would have left just
    // "3".
    EXPECT_EQ(row(key(f), "incidentid, accountingid"), "3|0");
}

TEST_F(SaveTest, AFailedSaveLeavesNothingAndTheWindowAsItWas) {
    // An E resource also gets an equipment row, and this check refuses it for the name BOOM. The
    // save thus fails on one table while its resource row belongs to another, and both have to be
    // undone.
    db.exec("ALTER TABLE equipment ADD CONSTRAINT no_boom CHECK (uniqueequipmentname <> 'BOOM')");
    const QString before = db.scalar("SELECT count(*) FROM resources");
    frmDataEntry* f = addCrew("E-40", "BOOM");
    testsupport::TestDialogScript script;
    // The answer is queued before the call, since the error box opens and has to be answered while
    // SaveResource is still running.
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(SaveResource(gEntryMode));
    // Asserted, not merely expected, because the next line indexes the first box.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("no_boom")) << script.shown()[0].text.toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources"), before);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM equipment"), "0");
    // The mode and the empty id have to stay as they were: with edit or a leftover key the next
    // save would try to update a row that was rolled back.
    EXPECT_EQ(gEntryMode, "add");
    EXPECT_TRUE(f->txt_resourceid->text().isEmpty());
    EXPECT_EQ(f->txt_FirstName->text(), "BOOM");
    // Mended, it stores one resource.
    f->txt_FirstName->setText("BOOM 2");
    // The check is still in force but refuses only the exact name BOOM, so the same window can now
    // be saved, and as an insert.
    ASSERT_TRUE(SaveResource(gEntryMode));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'E-40'"), "1");
}

TEST_F(SaveTest, AUsedUpResourceCounterIsAFailedSave) {
    // The counter is put at its end, so the save finds no key to give out. The update touches no
    // row if the counter has none for this table yet; the insert after it covers that case, and
    // its NOT EXISTS keeps it from adding a second.
    db.exec("UPDATE nextnumber SET maxnumber = 32767 WHERE lower(tablename) = 'resources'");
    db.exec("INSERT INTO nextnumber (tablename, fieldname, maxnumber) SELECT 'RESOURCES', 'RESOURCEID', "
            "32767 WHERE NOT "
            "EXISTS (SELECT 1 FROM nextnumber WHERE lower(tablename) = 'resources')");
    const QString before = db.scalar("SELECT count(*) FROM resources");
    frmDataEntry* f = addCrew("C-41", "LAST CREW");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(SaveResource(gEntryMode));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("No more keys")) << script.shown()[0].text.toStdString();
    // Running out of keys must fail like a refused row does: one box, no resource stored, the mode
    // and the typed name kept.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources"), before);
    EXPECT_EQ(gEntryMode, "add");
    EXPECT_EQ(f->txt_FirstName->text(), "LAST CREW");
}

// The server gone under a typed entry: leaving the request number (whose check reads) and Save
// each say in one box that the link was lost, the save that nothing was stored; the error stays
// inside the window, which keeps every box as typed. The server back, Save stores the entry once.
TEST_F(SaveTest, AnEntryTypedAsTheServerGoesIsKeptAndStoredOnceItIsBack) {
    frmDataEntry* f = addCrew("C-5", "BLUE CREW");
    f->show();
    QApplication::setActiveWindow(f);
    f->txt_Remarks->setFocus();
    QTest::keyClicks(f->txt_Remarks, "GATE 4");
    QPushButton* save = f->cmd_close[1];
    ASSERT_TRUE(save->isEnabled());
    const QString before = db.scalar("SELECT count(*) FROM resources");
    testsupport::TestDialogScript script;
    // Each a press of its own, the focus first where it leaves no check that reads.
    const struct {
        QLineEdit* from;
        std::function<void()> press;
    } gestures[] = {
        {f->txt_RequestNum,
         [&] {
             f->txt_RequestNum->selectAll();
             QTest::keyClicks(f->txt_RequestNum, "C-6");
             QTest::keyClick(f->txt_RequestNum, Qt::Key_Tab);
         }},
        {f->txt_Remarks, [&] { QTest::mouseClick(save, Qt::LeftButton); }},
    };
    for (const auto& g : gestures) {
        // The link open again, then the server gone before the press reaches it.
        testsupport::takeSessions(db, true);
        ado::beginAction();
        if (gCheckinConnection->LinkLost()) {
            ASSERT_TRUE(gCheckinConnection->Reopen());
        }
        g.from->setFocus();
        testsupport::endSessions(db);
        testsupport::takeSessions(db, false);
        const size_t shown = script.shown().size();
        script.answer(forms::Answer::OK);
        ASSERT_NO_THROW(g.press());
        QApplication::processEvents();
        ASSERT_EQ(script.shown().size(), shown + 1);
        EXPECT_TRUE(ado::namesLostLink(script.last().text)) << script.last().text.toStdString();
        EXPECT_EQ(db.scalar("SELECT count(*) FROM resources"), before);
        EXPECT_EQ(f->txt_RequestNum->text(), "C-6");
        EXPECT_EQ(f->txt_Remarks->text(), "GATE 4");
        EXPECT_EQ(f->txt_FirstName->text(), "BLUE CREW");
    }
    EXPECT_TRUE(script.last().text.contains("nothing was saved")) << script.last().text.toStdString();

    testsupport::takeSessions(db, true);
    ado::beginAction();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-6' AND remarks = 'GATE 4'"),
              "1");
}

// A stored name longer than its box was made for (written by another program of the suite, or
// an earlier one) is shown whole and saved whole: the box cut it to its length as the window
// loaded it, and a save of anything else on the window stored the cut name.
TEST_F(SaveTest, ANameLongerThanItsBoxIsShownAndSavedWhole) {
    const QString name = QStringLiteral("KLAMATH NATIONAL FOREST INTERAGENCY HOTSHOT CREW NO. 1");
    db.exec(QStringLiteral("UPDATE resources SET name = '%1' WHERE resourceid = 101").arg(name));
    view->dat_tableview->refresh();
    frmDataEntry* f = edit(101);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txt_FirstName->text(), name);
    f->txt_Remarks->setText("BRING A COAT");
    ASSERT_TRUE(SaveResource(gEntryMode));
    EXPECT_EQ(row(101, "name, remarks"), name + QStringLiteral("|BRING A COAT"));
}
