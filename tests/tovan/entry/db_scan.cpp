// A red card scanned through a pseudo-terminal pair fills the entry window; the save writes the
// resource, the card's qualifications and its overhead person under the new key.

#include "entrydb.h"

#include "corvane/redcard.h"
#include "platform/profile/profile.h"
#include "platform/serial/commcontrol.h"
#include "tests/support/dialogscript.h"
#include "tests/support/ptypair.h"
#include "tovan/frame/labels.h"
#include "tovan/frame/scanner.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace tovan;

namespace {

// Puts a pseudo-terminal where the program looks for its scanner, so a card passes through the
// serial control and its event into the entry window, as it would from a device.
class ScanTest : public entrytest::EntryDbTest {
protected:
    // The setting names the port and the Ports section of the ini file leads that name to the
    // terminal's device path. The pair has to be ready first, or there is no path to write.
    void extraSetUp() override {
        ASSERT_TRUE(scanner.ready());
        db.exec("UPDATE defaults SET value = 'True' WHERE id = 'enable_scn'");
        db.exec("UPDATE defaults SET value = 'com3' WHERE id = 'scanner'");
        profile::WritePrivateProfileString("Ports", "COM3", scanner.device(), TovanIniPath());
    }
    // Positions 1 to 62 with the given ones filled.
    static QString card(const std::map<int, QString>& filled) {
        QStringList positions;
        // The place in the list is the position on the card, so gaps are filled with empty
        // strings: with 3 given, two empties come before it.
        for (int p = 1; p <= 62; ++p)
            positions << (filled.count(p) ? filled.at(p) : QString());
        return corvane::RedCardRecord::write(positions);
    }
    // Sends the text and waits until the window shows the request number.
    void scan(const QString& text, const QString& request) {
        // Sending before the spy exists loses nothing, because the loop below looks at the
        // window's text and not at the number of signals.
        scanner.send(text.toLatin1());
        QSignalSpy spy(MainForm()->ports().MSComm1, &serial::CommControl::OnComm);
        QElapsedTimer clock;
        clock.start();
        // A card may arrive in several pieces, so one signal does not mean it is complete. Each
        // wait keeps events running, and after 10 seconds the loop gives up.
        while (!(gEntryForm && gEntryForm->txt_RequestNum->text() == request) && clock.elapsed() < 10000)
            spy.wait(200);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(gEntryForm);
        ASSERT_EQ(gEntryForm->txt_RequestNum->text(), request);
    }
    // Built with the fixture object, so the pair exists before extraSetUp asks for its device.
    testsupport::PtyPair scanner;
};

} // namespace

TEST_F(ScanTest, AnOverheadCardIsHeldUntilTheSaveWritesItUnderTheNewKey) {
    const QString persons = db.scalar("SELECT count(*) FROM persons");
    testsupport::TestDialogScript script;
    // The unknown code ZZZZ raises a box while the card is being read, so the answer has to be
    // waiting before the scan.
    script.answer(forms::Answer::OK);
    scan(card({{3, "O-7"},
               {4, "SMITH, JOHN"},
               {5, "BLM"},
               {6, "S"},
               {19, "123456789"},
               {20, "COOK"},
               {21, "T"},
               {22, "ZZZZ"},
               {52, "6/1/2024"}}),
         "O-7");
    // Taken after the scan, since the card is what opens the window.
    frmDataEntry* f = gEntryForm;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("ZZZZ"));
    EXPECT_TRUE(f->chkPerson->isChecked());
    EXPECT_EQ(f->txt_LastName->text(), "SMITH");
    EXPECT_EQ(f->txt_FirstName->text(), "JOHN");
    EXPECT_EQ(f->txt_Agency->text(), "BLM");
    // Empty positions leave the window's presets.
    EXPECT_EQ(f->txt_Status->text(), "C");
    EXPECT_EQ(f->txt_IncidentName->text(), "Bear Ridge");
    // Nothing is written yet.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM persons"), persons);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM quals WHERE kindcode = 'COOK'"), "0");
    f->txt_Kind->setText("COOK");
    ASSERT_TRUE(SaveResource(gEntryMode));
    // Read after the save; before it the resource has no key under which the held rows could be
    // written.
    const QString id = f->txt_resourceid->text();
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT concat_ws('|', kindcode, trainee) FROM quals WHERE resourceid = %1")
                      .arg(id)),
        "COOK|T");
    // The number on the card is stored, where a person typed by hand gets 999999999. The date from
    // position 52 reaches the person's row as well.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT concat_ws('|', overheadid = resourceid, ssn, lastname, firstname, "
                                 "mobdate::date) FROM persons WHERE resourceid = %1")
                      .arg(id)),
        "t|123456789|SMITH|JOHN|2024-06-01");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM resources WHERE resourceid = %1").arg(id)),
              "SMITH, JOHN");
}

TEST_F(ScanTest, WhatTheCardHoldsGoesWithCloseAndFallersAndCrewsHaveNoPerson) {
    // O-8 is overhead but its name makes it a faller, and C-9 has a person's name but is a crew,
    // so neither ticks the Person box. O-10 does, and its name has no comma to split at, so it
    // goes whole into the first name.
    const struct {
        const char* request;
        const char* name;
        bool person;
    } cards[] = {{"O-8", "FALLER 1", false}, {"C-9", "SMITH, JOHN", false}, {"O-10", "SMITH", true}};
    for (const auto& c : cards) {
        scan(card({{3, c.request}, {4, c.name}, {20, "COOK"}}), c.request);
        frmDataEntry* f = gEntryForm;
        EXPECT_EQ(f->chkPerson->isChecked(), c.person) << c.request;
        // The qualification is held for fallers and crews too, not just for persons. A count of 1
        // in each round also shows that nothing was left over from the card before.
        EXPECT_EQ(f->heldQuals.size(), 1u);
        if (c.person) {
            EXPECT_EQ(f->txt_FirstName->text(), "SMITH");
            EXPECT_TRUE(f->txt_LastName->text().isEmpty());
        }
        // With the changes marked clean, Close has no reason to ask about saving; no answer is
        // queued for such a question.
        f->changes.clean();
        f->cmd_close_Click(2);
        EXPECT_TRUE(f->heldQuals.empty());
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM quals WHERE kindcode = 'COOK'"), "0");
}

TEST_F(ScanTest, AScanOverAnEditedResourceAsksFirst) {
    db.exec("UPDATE resources SET configuration = 'S' WHERE resourceid = 101");
    frmDataEntry* f = edit(101);
    // This typed change is what makes the scan stop and ask before it takes over the window.
    f->txt_Remarks->setText("TYPED");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    scan(card({{3, "O-11"}, {4, "DOE, JANE"}}), "O-11");
    EXPECT_EQ(script.shown().front().text, "Do you want to save the changes you made?");
    // Yes stores the remark under the old resource first; then the window turns to the new one.
    EXPECT_EQ(db.scalar("SELECT remarks FROM resources WHERE resourceid = 101"), "TYPED");
    EXPECT_EQ(gEntryForm->windowTitle(), "Add Resource");
}

TEST_F(ScanTest, ALabelPrintedFromTheTableViewScansBackIntoANewResource) {
    db.exec("INSERT INTO quals (resourceid, kindcode, trainee) VALUES (105, 'FFT1', 'T')");
    db.exec("UPDATE resources SET incidentid = 7 WHERE resourceid = 105");
    // The label is made from the table view's recordset, which has to be read again to show the
    // changes just written.
    view->dat_tableview->refresh();
    select({105});
    const QString text = corvane::RedCardRecord::write(
        RedCardPositions(*view->dat_tableview->recordset(), gCheckinConnection, LabelTimes::HoursMinutes),
        "\\~");
    scan(text, "O-1");
    frmDataEntry* f = gEntryForm;
    EXPECT_EQ(f->txt_LastName->text(), "JONES");
    EXPECT_EQ(f->txt_FirstName->text(), "AMY");
    f->txt_Kind->setText("COOK");
    ASSERT_TRUE(SaveResource(gEntryMode));
    const QString id = f->txt_resourceid->text();
    // The label does not lead back to the resource it was printed from: saving it stores a new
    // one.
    EXPECT_NE(id, "105");
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT concat_ws('|', kindcode, trainee) FROM quals WHERE resourceid = %1")
                      .arg(id)),
        "FFT1|T");
    // The number comes from the person stored under 105 and survives the way through the label; a
    // newly typed person would hold 999999999.
    EXPECT_EQ(
        db.scalar(
            QStringLiteral("SELECT concat_ws('|', overheadid = resourceid, ssn, lastname) FROM persons WHERE "
                           "resourceid = %1")
                .arg(id)),
        "t|555443333|JONES");
}
