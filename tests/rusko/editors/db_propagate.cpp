// Propagate Changes on a real suite database: which rows take the list's values, and that a
// failure leaves every row as it was.
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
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

class PropagateTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
                "assignment, remarks) VALUES (12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000', '110.9', "
                "'Div A', NULL), (13, 1, 'King', 1, 6, 'Cmd', '151.100', NULL, NULL, 'Air', 'spare')");
        form("205", 1, 10, "2026-07-04", "1");            // draft, incident 1
        form("205", 2, 10, "2026-07-04", "1", "final=1"); // final
        form("205", 3, 20, "2026-07-04", "1", {}, 2);     // another incident
        form("204", 4, 10, "2026-07-04", "1");
        form("220", 5, 10, "2026-07-04");
        channel(101, 1, 12, "RX 160.000"); // typed over after the pick: still tied to 12
        channel(102, 1, -1, "RX 168.050"); // typed by hand
        channel(103, 1, 13, "RX 151.100");
        channel(104, 2, 12, "RX 1");
        channel(105, 3, 12, "RX 1");
        db.exec(
            "INSERT INTO \"204_com\" (id, formid, \"row\", rx, tx, tone, system, channel, mastfreqid) VALUES "
            "(201, 4, 0, 'old', 'old', 'old', 'old', 'old', 12)");
        db.exec("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\", am, fm, mastfreqid) VALUES "
                "(301, 5, 0, 'old', 'old', 12)");
    }
    void channel(int id, int formID, int key, const QString& rx) {
        db.exec(QStringLiteral("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, cache, "
                               "channel, \"function\", tone, rx, rtfrx, tx, assignment, remarks) VALUES "
                               "(%1, %2, 0, %3, 'c', 'ch', 'fn', 'Tone 1', '%4', '%4', 'TX 2', 'as', 're')")
                    .arg(id)
                    .arg(formID)
                    .arg(key)
                    .arg(rx));
    }
    QString row205(int id) {
        return value(
            QStringLiteral("SELECT concat_ws('|', cache, channel, \"function\", tone, rx, rtfrx, tx, rtftx, "
                           "assignment, rtfassignment, coalesce(remarks, 'NULL')) FROM \"205_channels\" "
                           "WHERE id = %1")
                .arg(id));
    }
};

TEST_F(PropagateTest, TiedDraftRowsOfTheIncidentTakeTheBareValues) {
    const QString handTyped = row205(102), finalRow = row205(104), otherIncident = row205(105);
    QString error;
    ASSERT_TRUE(PropagateFrequencyChanges(State().gDbConnection, 1, &error)) << error.toStdString();
    // Function and tone of the 205 stay; an empty remark becomes empty.
    EXPECT_EQ(row205(101), "King|5|fn|Tone 1|168.050|168.050|170.000|170.000|Div A|Div A|NULL");
    EXPECT_EQ(row205(103), "King|6|fn|Tone 1|151.100|151.100|Air|Air|spare");
    EXPECT_EQ(value("SELECT tx IS NULL FROM \"205_channels\" WHERE id = 103"), "t");
    EXPECT_EQ(row205(102), handTyped);
    EXPECT_EQ(row205(104), finalRow);
    EXPECT_EQ(row205(105), otherIncident);
    // The tone reaches the 204's radio rows.
    EXPECT_EQ(value("SELECT concat_ws('|', rx, rtfrx, tx, rtftx, tone, system, channel) FROM \"204_com\""),
              "168.050|168.050|170.000|170.000|110.9|King|5");
    EXPECT_EQ(value("SELECT am || '|' || fm FROM \"220_persfreq\""), "168.050|170.000");
}

TEST_F(PropagateTest, AFailureInTheLastTableLeavesEveryRowAsItWas) {
    const QString before = row205(101);
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm TO fm_away");
    QString error;
    EXPECT_FALSE(PropagateFrequencyChanges(State().gDbConnection, 1, &error));
    EXPECT_TRUE(error.contains("fm", Qt::CaseInsensitive)) << error.toStdString();
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm_away TO fm");
    EXPECT_EQ(row205(101), before);
    EXPECT_EQ(value("SELECT rx FROM \"204_com\""), "old");
}

// Propagate Changes from the list's button, with a stored ICS 205 open and typed into.
class PropagateWindowTest : public PropagateTest {
protected:
    void SetUp() override {
        PropagateTest::SetUp();
        RegisterEditors();
        main->show();
        QApplication::setActiveWindow(main.get());
        (void)QTest::qWaitForWindowActive(main.get());
        State().gFormType = "205";
        State().gFormID = 1;
        editor = main->DisplayForm();
        ASSERT_NE(editor, nullptr);
        remarks = editor->findChild<forms::RichTextBox*>("rtfRemarks(0)");
        ASSERT_NE(remarks, nullptr);
        remarks->setFocus();
        remarks->moveCursor(QTextCursor::End);
        QTest::keyClicks(remarks, " typed");
        ASSERT_TRUE(EditorOf(editor)->bFormChanged);
        main->mnuMasterFreq_Click();
        button = main->activeFrame()->widget()->findChild<QPushButton*>("cmdPropogateChanges");
        ASSERT_NE(button, nullptr);
    }
    QWidget* editor = nullptr;
    forms::RichTextBox* remarks = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(PropagateWindowTest, AFailedPropagationSaysWhyAndReloadsNothing) {
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm TO fm_away");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    QTest::mouseClick(button, Qt::LeftButton);
    db.exec("ALTER TABLE \"220_persfreq\" RENAME COLUMN fm_away TO fm");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.contains("fm", Qt::CaseInsensitive)) << script.last().text.toStdString();
    EXPECT_EQ(script.last().title, "Propagate Changes");
    EXPECT_FALSE(forms::hourglassShown()) << "the pointer is back";
    EXPECT_TRUE(remarks->text().endsWith(" typed")) << "nothing reloaded";
    EXPECT_TRUE(EditorOf(editor)->bFormChanged);
}

// The reload after a propagation asks about a form with typing: Cancel keeps it as it is, No
// drops the typing for what is stored now.
TEST_F(PropagateWindowTest, TheReloadAsksBeforeItDropsTyping) {
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes).answer(forms::Answer::Cancel);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_TRUE(script.last().text.startsWith("Do you want to save form ICS205 before it is refreshed?"));
        EXPECT_TRUE(remarks->text().endsWith(" typed"));
        EXPECT_TRUE(EditorOf(editor)->bFormChanged);
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::No);
    main->mnuMasterFreq_Click();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(remarks->text(), "spare") << "the remark the propagation stored";
    EXPECT_FALSE(EditorOf(editor)->bFormChanged);
}

} // namespace
} // namespace ruskotest
