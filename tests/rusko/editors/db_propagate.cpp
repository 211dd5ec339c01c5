// Propagate Changes on a real suite database: which rows take the list's values, that a
// failure leaves every row as it was, and what becomes of the typing in an open draft.
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frame.h"
#include "rusko/editors/propagate.h"
#include "rusko/shell/mainwindow.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace rusko;

namespace ruskotest {
namespace {

// Seeds one incident with forms that a propagation must change and others that it must leave
// alone. Each test runs the propagation for incident 1 and reads the rows back through SQL, so
// what it checks is the stored data.
class PropagateTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Between them the two entries cover missing values: 12 has no remarks, while 13 has
        // remarks but neither tx nor tone.
        db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
                "assignment, remarks) VALUES (12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000', '110.9', "
                "'Div A', NULL), (13, 1, 'King', 1, 6, 'Cmd', '151.100', NULL, NULL, 'Air', 'spare')");
        form("205", 1, 10, "2026-07-04", "1");            // draft, incident 1
        form("205", 2, 10, "2026-07-04", "1", "final=1"); // final
        form("205", 3, 20, "2026-07-04", "1", {}, 2);     // another incident
        form("204", 4, 10, "2026-07-04", "1");
        form("220", 5, 10, "2026-07-04");
        channel(101, 1, 12, "RX 160.000"); // typed over after the pick: still tied to 12
        // The text equals entry 12's frequency but the key is -1, so this row shows that rows are
        // matched by key and not by frequency.
        channel(102, 1, -1, "RX 168.050"); // typed by hand
        channel(103, 1, 13, "RX 151.100");
        channel(104, 2, 12, "RX 1");
        channel(105, 3, 12, "RX 1");
        // Dated as a save wants them.
        for (const char* table : {"ics205", "ics204", "ics220"})
            db.exec(QStringLiteral("UPDATE %1 SET rtfopdate = '07/04/26', rtfdateprepared = '07/03/26', "
                                   "rtftimeprepared = '1300'")
                        .arg(QLatin1String(table)));
        db.exec(
            "INSERT INTO \"204_com\" (id, formid, \"row\", rx, tx, tone, system, channel, mastfreqid) VALUES "
            "(201, 4, 0, 'old', 'old', 'old', 'old', 'old', 12)");
        db.exec("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\", am, fm, mastfreqid) VALUES "
                "(301, 5, 0, 'old', 'old', 12)");
    }
    // Fills rx and rtfrx with the same text and leaves rtftx and rtfassignment NULL, so a
    // propagation has to fill those two itself. The row number comes from the id: 101 gives row 0,
    // 105 gives row 4.
    void channel(int id, int formID, int key, const QString& rx) {
        db.exec(QStringLiteral("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, cache, "
                               "channel, \"function\", tone, rx, rtfrx, tx, assignment, remarks) VALUES "
                               "(%1, %2, %5, %3, 'c', 'ch', 'fn', 'Tone 1', '%4', '%4', 'TX 2', 'as', 're')")
                    .arg(id)
                    .arg(formID)
                    .arg(key)
                    .arg(rx)
                    .arg(id % 100 - 1)); // a row of its own on the form
    }
    QString row205(int id) {
        // concat_ws skips NULL fields without leaving an empty place, so a row with NULLs yields a
        // shorter string. Remarks are the exception: coalesce prints them as the word NULL.
        return value(
            QStringLiteral("SELECT concat_ws('|', cache, channel, \"function\", tone, rx, rtfrx, tx, rtftx, "
                           "assignment, rtfassignment, coalesce(remarks, 'NULL')) FROM \"205_channels\" "
                           "WHERE id = %1")
                .arg(id));
    }
};

TEST_F(PropagateTest, TiedDraftRowsOfTheIncidentTakeTheBareValues) {
    // Taken before the call, since these three rows must come out identical: one has no list key,
    // one is on a final form and one belongs to incident 2.
    const QString handTyped = row205(102), finalRow = row205(104), otherIncident = row205(105);
    QString error;
    ASSERT_TRUE(PropagateFrequencyChanges(State().gDbConnection, 1, &error)) << error.toStdString();
    // Function and tone of the 205 stay; an empty remark becomes empty.
    EXPECT_EQ(row205(101), "King|5|fn|Tone 1|168.050|168.050|170.000|170.000|Div A|Div A|NULL");
    EXPECT_EQ(row205(103), "King|6|fn|Tone 1|151.100|151.100|Air|Air|spare");
    // The joined string above has nine parts, not eleven, because tx and rtftx dropped out as
    // NULL. An empty string would have left a gap there, and this line confirms the NULL for tx
    // directly.
    EXPECT_EQ(value("SELECT tx IS NULL FROM \"205_channels\" WHERE id = 103"), "t");
    EXPECT_EQ(row205(102), handTyped);
    EXPECT_EQ(row205(104), finalRow);
    EXPECT_EQ(row205(105), otherIncident);
    // The tone reaches the 204's radio rows.
    EXPECT_EQ(value("SELECT concat_ws('|', rx, rtfrx, tx, rtftx, tone, system, channel) FROM \"204_com\""),
              "168.050|168.050|170.000|170.000|110.9|King|5");
    // The 220 has its own column names: am takes the entry's rx and fm its tx.
    EXPECT_EQ(value("SELECT am || '|' || fm FROM \"220_persfreq\""), "168.050|170.000");
}

TEST_F(PropagateTest, AFailureInTheLastTableLeavesEveryRowAsItWas) {
    const QString before = row205(101);
    // With fm renamed, a statement that writes that column must fail. The 205 and 204 rows are
    // checked afterwards, so a partial propagation would show up there.
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm TO fm_away");
    QString error;
    EXPECT_FALSE(PropagateFrequencyChanges(State().gDbConnection, 1, &error));
    EXPECT_TRUE(error.contains("fm", Qt::CaseInsensitive)) << error.toStdString();
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm_away TO fm");
    EXPECT_EQ(row205(101), before);
    EXPECT_EQ(value("SELECT rx FROM \"204_com\""), "old");
}

// Propagate Changes from the list's button, with a stored draft open and typed into.
class PropagateWindowTest : public PropagateTest {
protected:
    // The result of the wait is discarded, so the setup itself does not fail if the window never
    // becomes active.
    void SetUp() override {
        PropagateTest::SetUp();
        RegisterEditors();
        main->show();
        QApplication::setActiveWindow(main.get());
        (void)QTest::qWaitForWindowActive(main.get());
    }
    // The stored form with " typed" after its prepared-by; the list then in front.
    FormEditor* openTyped(const QString& type, int formID) {
        // DisplayForm takes no arguments; the form to open is passed through the shared state, so
        // type and id must be set before the call.
        State().gFormType = type;
        State().gFormID = formID;
        auto* e = dynamic_cast<FormEditor*>(main->DisplayForm());
        if (!e) return nullptr;
        forms::RichTextBox* by = e->rtfPreparedBy();
        by->setFocus();
        by->moveCursor(QTextCursor::End);
        // Sent as key events instead of setText, so the editor sees the change the way it sees a
        // user's typing.
        QTest::keyClicks(by, " typed");
        main->mnuMasterFreq_Click();
        // Looked up only after the list has opened, because the active frame is then the list's
        // and no longer the editor's. It may be null, so the tests assert it before clicking.
        button = main->activeFrame()->widget()->findChild<QPushButton*>("cmdPropogateChanges");
        return e;
    }
    // The receive frequency of entry 12's row in each of the three forms.
    QStringList tiedRows() const {
        // Only the 205 query needs a filter, as several rows there carry key 12; the other two
        // tables hold a single row each.
        return {value("SELECT rx FROM \"205_channels\" WHERE formid = 1 AND masterfrequencyid = 12"),
                value("SELECT rx FROM \"204_com\""), value("SELECT am FROM \"220_persfreq\"")};
    }
    // Belongs to the list window and is set again by each openTyped; an early null return there
    // leaves the previous value in place.
    QPushButton* button = nullptr;
};

TEST_F(PropagateWindowTest, AFailedPropagationSaysWhyAndReloadsNothing) {
    FormEditor* e = openTyped("205", 1);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(button, nullptr);
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm TO fm_away");
    testsupport::TestDialogScript script;
    // Yes starts the propagation, No declines to save the draft, and OK closes the failure
    // message, which makes the three boxes counted below.
    script.answer(forms::Answer::Yes).answer(forms::Answer::No).answer(forms::Answer::OK);
    QTest::mouseClick(button, Qt::LeftButton);
    // Renamed back before the first ASSERT, which would leave the test early and skip the
    // restoring.
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm_away TO fm");
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_TRUE(script.last().text.contains("fm", Qt::CaseInsensitive)) << script.last().text.toStdString();
    EXPECT_EQ(script.last().title, "Propagate Changes");
    EXPECT_FALSE(forms::hourglassShown()) << "the pointer is back";
    // No was answered, so a reload would have removed the typing. Its presence shows that the
    // failed run never reached the reload.
    EXPECT_TRUE(e->rtfPreparedBy()->text().endsWith(" typed")) << "nothing reloaded, nothing dropped";
    EXPECT_TRUE(e->bFormChanged);
}

// Each changed draft is asked about before the rows change: Yes stores the typing first, No
// drops it, Cancel stops. What the list says stands in every stored row, whatever was typed.
TEST_F(PropagateWindowTest, AChangedDraftIsSettledBeforeTheRowsChange) {
    // Holds RX 160.000, old, old: the seeded values that the loop writes back before each case.
    const QStringList before = tiedRows();
    const QStringList propagated{"168.050", "168.050", "168.050"};
    const struct {
        const char* type;
        int formID;
        const char* table;
        const char* shown; // the fields that show the receive frequencies
    } forms[] = {
        {"205", 1, "ics205", "rtfRX("}, {"204", 4, "ics204", "rtfRX("}, {"220", 5, "ics220", "rtfAM("}};
    const struct {
        forms::Answer answer;
        // stored means the typing reached the database; kept means it is still an unsaved change
        // in the open editor. Yes gives only the first, Cancel only the second, No neither.
        bool stored, kept;
    } answers[] = {{forms::Answer::Yes, true, false},
                   {forms::Answer::No, false, false},
                   {forms::Answer::Cancel, false, true}};
    for (const auto& f : forms)
        for (const auto& a : answers) {
            SCOPED_TRACE(QString(QLatin1String(f.type) + " " + forms::answerName(a.answer)).toStdString());
            // An earlier case may have propagated, so the three frequencies are reset to match the
            // values in before. Without this a Cancel case would compare against 168.050.
            db.exec(
                "UPDATE \"205_channels\" SET rx = 'RX 160.000' WHERE formid = 1 AND masterfrequencyid = 12");
            db.exec("UPDATE \"204_com\" SET rx = 'old'");
            db.exec("UPDATE \"220_persfreq\" SET am = 'old'");
            const QString table = QLatin1String(f.table), id = QString::number(f.formID);
            // An earlier Yes stored the typed text, so the name is reset as well; otherwise the
            // count for No and Cancel could find it.
            db.exec(QStringLiteral("UPDATE %1 SET preparedby = 'Kim' WHERE formid = %2").arg(table, id));
            FormEditor* e = openTyped(f.type, f.formID);
            ASSERT_NE(e, nullptr);
            ASSERT_NE(button, nullptr);
            {
                testsupport::TestDialogScript script;
                // The first answer confirms the propagation, the second settles the draft with the
                // answer under test.
                script.answer(forms::Answer::Yes).answer(a.answer);
                QTest::mouseClick(button, Qt::LeftButton);
                ASSERT_EQ(script.shown().size(), 2u) << "no question after the reload";
                const QString name = QStringLiteral("ICS") + QLatin1String(f.type);
                EXPECT_TRUE(script.last().text.startsWith("Do you want to save form " + name +
                                                          " before the changes are propagated?"))
                    << script.last().text.toStdString();
            }
            EXPECT_EQ(value(QStringLiteral(
                                "SELECT count(*) FROM %1 WHERE formid = %2 AND preparedby LIKE '%typed%'")
                                .arg(table, id)),
                      a.stored ? "1" : "0");
            // After Yes the text comes back from the saved form, after Cancel it was never
            // replaced, and after No the reload brings back plain Kim.
            EXPECT_EQ(e->rtfPreparedBy()->text(), a.kept || a.stored ? "Kim typed" : "Kim");
            EXPECT_EQ(e->bFormChanged, a.kept);
            // With Yes the draft is saved with its old frequencies first, so finding 168.050 here
            // also proves that the propagation ran after that save.
            EXPECT_EQ(tiedRows(), a.kept ? before : propagated);
            // Reloaded, and saved later, the form keeps the list's values.
            if (!a.kept) {
                QStringList shown;
                for (const forms::RichTextBox* b : e->findChildren<forms::RichTextBox*>())
                    if (b->objectName().startsWith(QLatin1String(f.shown))) shown << b->text();
                // A string list matches whole entries, so a box showing RX 168.050 would not
                // count; the bare value must be there.
                EXPECT_TRUE(shown.contains("168.050")) << shown.join('|');
                // The reload left the flag false, so it is set by hand to stand for a later edit
                // before saving.
                e->bFormChanged = true;
                main->TakeStateFromActiveEditor();
                ASSERT_TRUE(SaveForm(e));
                // The editor stores its cells as rich text.
                for (const QString& stored : tiedRows())
                    EXPECT_TRUE(stored.contains("168.050")) << stored;
            }
            // A cancelled case leaves its draft changed and the dialog script is already gone, so
            // the flags are cleared before closing.
            for (IcsFormEditor* open : OpenEditors())
                open->bFormChanged = false;
            CloseAllForms();
        }
}

} // namespace
} // namespace ruskotest
