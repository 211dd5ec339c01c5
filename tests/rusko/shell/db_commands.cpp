// The main window's commands on forms: opening from the tree, New Form, Final and Draft,
// Delete Form, Copy and Copy Last, Refresh, the menu and toolbar state, closing all editors,
// the name order and the row menu.

#include "tests/rusko/shell/formsfixture.h"

#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/datetime.h"
#include "rusko/shell/copyform.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/shifts.h"
#include "rusko/shell/tree.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>

using namespace rusko;
using namespace ruskotest;

namespace {

// The master frequency list or a template, as far as the shell reaches into it.
class StubList : public QWidget, public ShellWindow {
public:
    explicit StubList(const QString& type)
        : m_type(type) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(type);
    }
    QWidget* window() override { return this; }
    QString typeKey() const override { return m_type; }
    bool reload() override {
        calls << "reload";
        return true;
    }
    void commitPendingEdit() override { calls << "commit"; }
    RowDeletion deleteCurrentRow() override {
        calls << "delete";
        return deletion;
    }
    QStringList calls;
    RowDeletion deletion{RowDeletion::Deleted, {}};

private:
    QString m_type;
};

StubList* openList(mdiMain& main, const QString& type) {
    RegisterForm(type, [type] { return new StubList(type); });
    if (type == "Master")
        main.mnuMasterFreq_Click();
    else if (type == "203Template")
        main.mnu203Template_Click();
    else
        main.mnu204Template_Click();
    return dynamic_cast<StubList*>(forms::activeChild(main.area()));
}

QString front(const mdiMain& main) {
    IcsFormEditor* e = main.activeEditor();
    return e ? e->typeKey() + ":" + e->formKey() : QString();
}

} // namespace

TEST_F(FormsTest, TheTreeOpensAFormOnceAndBringsItToTheFront) {
    form("202", 1, 10, "2026-07-04");
    form("220", 2, 10, "2026-07-04");
    form("206", 3, 10, "2026-07-04");
    main->mnuForm_Click();
    click("J1");
    EXPECT_EQ(openKeys(), (QStringList{"202:J1"}));
    EXPECT_EQ(State().gFormKey, "J1");
    EXPECT_TRUE(State().gOpenForms.contains("J1"));
    EXPECT_TRUE(main->menuItem("mnuClose")->isEnabled());
    // Both pages of an ICS 220, page 1 in front, also on a later click.
    click("O2");
    EXPECT_EQ(openKeys(), (QStringList{"202:J1", "220:O2", "220B:O2"}));
    EXPECT_EQ(front(*main), "220:O2");
    click("J1");
    EXPECT_EQ(front(*main), "202:J1");
    click("O2");
    EXPECT_EQ(front(*main), "220:O2");
    EXPECT_EQ(openKeys().size(), 3);
    // "220B": page 2 in front.
    State().gFormType = "220B";
    State().gFormID = 2;
    main->DisplayForm();
    EXPECT_EQ(front(*main), "220B:O2");
    // A type no editor is registered for opens nothing.
    UnregisterEditor("206");
    click("N3");
    EXPECT_EQ(openKeys().size(), 5);
    // A closed editor's reference reads as none.
    EXPECT_FALSE(State().gEditor202.isNull());
    State().gEditor202->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(State().gEditor202.isNull());
    EXPECT_FALSE(State().gOpenForms.contains("J1"));
}

TEST_F(FormsTest, NewFormsNeedShiftsAndNewPairsTakeTheNextTemporaryKey) {
    // Nothing is current after start-up or on page 2 of a pair: "new" opens nothing.
    State().gFormType.clear();
    main->Toolbar1_ButtonClick("new");
    State().gFormType = "220B";
    main->Toolbar1_ButtonClick("new");
    EXPECT_TRUE(OpenEditors().isEmpty());

    main->NewForm("220");
    main->Toolbar1_ButtonMenuClick("N220");
    EXPECT_EQ(openKeys(), (QStringList{"220:O25001", "220B:O25001", "220:O25002", "220B:O25002"}));
    for (IcsFormEditor* e : OpenEditors()) {
        EXPECT_TRUE(e->bFormChanged);
        EXPECT_TRUE(e->bAfterInitialLoad);
    }
    EXPECT_EQ(front(*main), "220:O25002");

    main->incidentBox()->setCurrentIndex(main->incidentBox()->findData(3));
    for (IcsFormEditor* e : OpenEditors())
        e->bFormChanged = false;
    main->cboIncidentName_Click(main->incidentBox()->currentIndex());
    ASSERT_EQ(State().gCurIncidentID, 3);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->menuItem("mnuNew202")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Please define shifts before opening a new form.");
    EXPECT_TRUE(OpenEditors().isEmpty());
}

TEST_F(FormsTest, TheOneTypeViewFollowsNewFormsAndDoubleClicksOpenNewOnes) {
    main->menuItem("mnu204")->trigger();
    main->NewForm("203");
    EXPECT_EQ(main->tree()->topLevelItem(0)->text(0), "ICS203");
    // In the Form view the tree is not rebuilt.
    main->mnuForm_Click();
    const QTreeWidgetItem* before = main->tree()->node("P205");
    main->NewForm("205");
    EXPECT_EQ(main->tree()->node("P205"), before);
    EXPECT_EQ(main->tree()->topLevelItemCount(), 7);

    // A double click on a type node or the root opens a new form of its type.
    click("P206");
    main->TreFormView_DblClick();
    EXPECT_EQ(front(*main), "206:N0");
    main->menuItem("mnu202")->trigger();
    click("Root");
    EXPECT_EQ(State().gFormType, "Root");
    main->TreFormView_DblClick();
    EXPECT_EQ(front(*main), "202:J0");
}

TEST_F(FormsTest, CommandsActOnTheActiveEditorNotOnTheLastTreeClick) {
    form("202", 5, 10, "2026-07-04");
    form("204", 5, 10, "2026-07-04");
    line("204", 1, 5, 0);
    db.exec("INSERT INTO \"204_com\" (id, formid, \"row\") VALUES (1, 5, 0)");
    main->mnuForm_Click();
    click("L5");
    click("P202");
    EXPECT_EQ(State().gFormType, "202");
    // New and Copy keep the clicked type.
    EXPECT_TRUE(main->toolbar()->button("copy")->isEnabled());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    main->menuItem("mnuDelete")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Deleting a Form");
    EXPECT_EQ(script.shown()[0].text,
              "You are about to delete the entire form.\r\nAre you sure you want to delete the form?");
    EXPECT_EQ(count("SELECT count(*) FROM ics204 WHERE formid = 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"204_resources\" WHERE formid = 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM \"204_com\" WHERE formid = 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ics202 WHERE formid = 5"), 1);
    EXPECT_TRUE(OpenEditors().isEmpty());
    EXPECT_EQ(treeLines().filter("L5").size(), 0);
}

TEST_F(FormsTest, DeleteTakesTheFormAndEveryChildRowOrNothing) {
    form("220", 7, 10, "2026-07-04");
    line("220", 1, 7, 2);
    db.exec("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\") VALUES (1, 7, 0)");
    db.exec("INSERT INTO \"220_task\" (taskid, formid, \"row\") VALUES (1, 7, 0)");
    db.exec(
        "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'task rows are kept'; END $$ "
        "LANGUAGE plpgsql");
    db.exec("CREATE TRIGGER keep BEFORE DELETE ON \"220_task\" FOR EACH ROW EXECUTE FUNCTION refuse()");
    main->mnuForm_Click();
    click("O7");
    // From page 2: the pair's page 1 comes forward and the shared row goes.
    main->area()->setActiveSubWindow(main->area()->subWindowList().last());
    ASSERT_EQ(front(*main), "220B:O7");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
        main->mnuDelete_Click();
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_TRUE(script.shown()[1].text.contains("task rows are kept"))
            << script.shown()[1].text.toStdString();
    }
    const char* rows =
        "SELECT (SELECT count(*) FROM ics220 WHERE formid = 7) + (SELECT count(*) FROM "
        "\"220_helicopters\" WHERE formid = 7) + (SELECT count(*) FROM \"220_persfreq\" WHERE formid = "
        "7) + (SELECT count(*) FROM \"220_task\" WHERE formid = 7)";
    EXPECT_EQ(count(rows), 4);
    EXPECT_EQ(openKeys().size(), 2);
    db.exec("DROP TRIGGER keep ON \"220_task\"");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        main->mnuDelete_Click();
    }
    EXPECT_EQ(count(rows), 0);
    EXPECT_TRUE(OpenEditors().isEmpty());

    // A form never saved: nothing to delete, closed without an offer to save.
    main->NewForm("205");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    main->mnuDelete_Click();
    EXPECT_TRUE(OpenEditors().isEmpty());
    // Nothing active, then a template.
    script.answer(forms::Answer::OK);
    main->mnuDelete_Click();
    EXPECT_EQ(script.last().text, "Please select a form to delete.");
    openList(*main, "203Template");
    script.answer(forms::Answer::OK);
    main->mnuDelete_Click();
    EXPECT_EQ(script.last().text, "You cannot delete this type of form.");
    // The master list's Delete says what became of the row: a row gone asks for a refresh, a
    // refusal shows the database's message, a delete or no current row says nothing.
    StubList* master = openList(*main, "Master");
    const struct {
        ShellWindow::RowDeletion deletion;
        const char* said;
    } deletions[] = {
        {{ShellWindow::RowDeletion::Gone, {}},
         "Please refresh the form to delete a recently entered record."},
        {{ShellWindow::RowDeletion::Refused, "violates foreign key constraint"},
         "violates foreign key constraint"},
        {{ShellWindow::RowDeletion::Deleted, {}}, nullptr},
        {{ShellWindow::RowDeletion::NoRow, {}}, nullptr},
    };
    for (const auto& d : deletions) {
        master->deletion = d.deletion;
        script.clearShown();
        if (d.said) script.answer(forms::Answer::OK);
        main->mnuDelete_Click();
        if (d.said) {
            ASSERT_EQ(script.shown().size(), 1u) << d.said;
            EXPECT_EQ(script.last().text, d.said);
        } else {
            EXPECT_TRUE(script.shown().empty()) << int(d.deletion.outcome);
        }
    }
    EXPECT_EQ(master->calls, (QStringList{"delete", "delete", "delete", "delete"}));
}

TEST_F(FormsTest, FinalAndDraftFollowTheRowNotTheCaption) {
    int saves = 0;
    Services().saveForm = [&](rusko::IcsFormEditor*) {
        ++saves;
        return true;
    };
    // The shift "FINAL OPS" puts FINAL into a draft's caption.
    form("203", 3, 12, "2026-07-04");
    main->mnuForm_Click();
    click("K3");
    ASSERT_TRUE(active()->windowTitle().contains("FINAL"));
    EXPECT_FALSE(State().gFormFinal);
    EXPECT_EQ(main->menuItem("mnuFinal")->text(), "Mark Final");
    EXPECT_TRUE(main->menuItem("mnuDelete")->isEnabled());
    EXPECT_TRUE(main->toolbar()->button("spell")->isEnabled());

    main->menuItem("mnuFinal")->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(db.scalar("SELECT final FROM ics203 WHERE formid = 3"), "1");
    ASSERT_NE(active(), nullptr);
    EXPECT_TRUE(active()->isFinal());
    EXPECT_TRUE(State().gFormFinal);
    // The final state of the menus and toolbar.
    EXPECT_EQ(main->menuItem("mnuFinal")->text(), "Mark Draft");
    EXPECT_EQ(main->toolbar()->button("final")->toolTip(), "Mark Draft");
    EXPECT_FALSE(main->menuItem("mnuDelete")->isEnabled());
    EXPECT_TRUE(main->toolbar()->button("delete")->isEnabled());
    for (const char* off : {"spell", "bold", "italic", "underline"})
        EXPECT_FALSE(main->toolbar()->button(off)->isEnabled()) << off;
    for (const char* off : {"mnuSpell", "mnuCut", "mnuFormat"})
        EXPECT_FALSE(main->menuItem(off)->isEnabled()) << off;
    EXPECT_TRUE(State().gOpenForms.contains("K3"));

    main->Toolbar1_ButtonClick("final");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(db.scalar("SELECT final FROM ics203 WHERE formid = 3"), "0");
    EXPECT_FALSE(active()->isFinal());
    EXPECT_EQ(openKeys(), (QStringList{"203:K3"}));

    // A save that fails leaves the form a draft; a form never saved is refused.
    Services().saveForm = [](rusko::IcsFormEditor*) { return false; };
    main->mnuFinal_Click();
    EXPECT_EQ(db.scalar("SELECT final FROM ics203 WHERE formid = 3"), "0");
    main->NewForm("202");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->mnuFinal_Click();
    EXPECT_EQ(script.last().text, "Please save form before marking as final.");
}

// A form another user deleted: marking it says so and leaves its editor as it was.
TEST_F(FormsTest, MarkingAFormAnotherUserDeletedSaysSoAndLeavesTheEditor) {
    Services().saveForm = [](rusko::IcsFormEditor*) { return true; };
    form("203", 3, 10, "2026-07-04");
    main->mnuForm_Click();
    click("K3");
    ASSERT_NE(active(), nullptr);
    db.exec("DELETE FROM ics203 WHERE formid = 3");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->menuItem("mnuFinal")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "It no longer exists in the database.");
    EXPECT_EQ(openKeys(), QStringList{"203:K3"});
    EXPECT_FALSE(active()->isFinal());
}

// The period box of an incident without shifts offers none (another incident's would be
// saved with the form); an incident list the database refuses says why.
TEST_F(FormsTest, ThePeriodAndIncidentBoxesShowWhatTheDatabaseHolds) {
    QComboBox periods;
    periods.addItem("Day Shift 0600 - 1800", 10);
    State().gCurIncidentID = 3;
    FillOpPeriodCombo(&periods, "202", 0);
    EXPECT_EQ(periods.count(), 0);
    EXPECT_EQ(periods.currentIndex(), -1);

    db.exec("ALTER TABLE incidents RENAME TO incidents_away");
    QComboBox incidents;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    FillIncidentCombo(&incidents);
    db.exec("ALTER TABLE incidents_away RENAME TO incidents");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("incidents", Qt::CaseInsensitive))
        << script.last().text.toStdString();
    EXPECT_EQ(incidents.count(), 0);
}

// A tree with more forms than it shows opens at its top.
TEST_F(FormsTest, TheFormTreeOpensAtItsTop) {
    for (int id = 1; id <= 80; ++id)
        form("202", id, 10, "2026-07-04");
    main->show();
    BuildFormTree(main->tree());
    QCoreApplication::processEvents();
    ASSERT_GT(main->tree()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(main->tree()->verticalScrollBar()->value(), 0);
}

TEST_F(FormsTest, FinalFromPageTwoReopensBothPagesWithPageTwoInFront) {
    Services().saveForm = [](rusko::IcsFormEditor*) { return true; };
    form("220", 4, 10, "2026-07-04");
    main->mnuForm_Click();
    click("O4");
    main->area()->setActiveSubWindow(main->area()->subWindowList().last());
    ASSERT_EQ(front(*main), "220B:O4");
    main->mnuFinal_Click();
    EXPECT_EQ(db.scalar("SELECT final FROM ics220 WHERE formid = 4"), "1");
    EXPECT_EQ(front(*main), "220B:O4");
    EXPECT_EQ(openKeys(), (QStringList{"220:O4", "220B:O4"}));
    for (IcsFormEditor* e : OpenEditors())
        EXPECT_TRUE(e->isFinal());
    main->mnuFinal_Click();
    EXPECT_EQ(db.scalar("SELECT final FROM ics220 WHERE formid = 4"), "0");
    EXPECT_EQ(front(*main), "220B:O4");
}

TEST_F(FormsTest, RefreshReloadsDraftsAndListsAndRestoresTheFront) {
    form("202", 1, 10, "2026-07-04");
    form("202", 2, 10, "2026-07-05");
    form("205", 3, 10, "2026-07-05");
    db.exec("UPDATE ics202 SET final = 1 WHERE formid = 2");
    main->mnuForm_Click();
    click("J1");
    click("J2");
    click("M3");
    StubList* master = openList(*main, "Master");
    click("J1");
    auto* draft = active();
    const int draftLoads = draft->loads;
    auto* final = dynamic_cast<StubEditor*>(EditorOf(State().gOpenForms.value("J2")));
    const int finalLoads = final->loads;
    // Another user changes the draft meanwhile.
    db.exec("UPDATE ics202 SET incidentname = 'Changed' WHERE formid = 1");
    // The 205 cannot be read: it says so, the others still reload.
    db.exec("ALTER TABLE ics205 RENAME TO ics205_away");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->menuItem("mnuFileRefresh")->trigger();
    db.exec("ALTER TABLE ics205_away RENAME TO ics205");
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(draft->loads, draftLoads + 1);
    EXPECT_EQ(draft->incidentName(), "Changed");
    EXPECT_FALSE(draft->bFormChanged);
    EXPECT_EQ(final->loads, finalLoads);
    EXPECT_EQ(master->calls, (QStringList{"commit", "reload"}));
    EXPECT_EQ(front(*main), "202:J1");
    EXPECT_EQ(State().gFormKey, "J1");
    EXPECT_EQ(State().gFormType, "202");
    EXPECT_EQ(State().gFormID, 1);
}

TEST_F(FormsTest, ClosingAnEditorResetsTheMenusByTheCurrentType) {
    main->NewForm("204");
    EXPECT_TRUE(main->menuItem("mnuSave")->isEnabled());
    active()->bFormChanged = false;
    main->mnuClose_Click();
    EXPECT_FALSE(main->menuItem("mnuClose")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuSave")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuCopy")->isEnabled());
    EXPECT_TRUE(main->toolbar()->button("copy")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnu203Template")->isEnabled());
    openList(*main, "203Template");
    EXPECT_FALSE(main->toolbar()->button("bold")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnuSpell")->isEnabled());
    main->mnuClose_Click();
    EXPECT_FALSE(main->toolbar()->button("copy")->isEnabled());
    EXPECT_FALSE(main->toolbar()->button("copylast")->isEnabled());
}

// Maximising, minimising or restoring a form's window is no closing: its commands stay.
TEST_F(FormsTest, AFormWindowMaximisedOrRestoredKeepsItsCommands) {
    main->show();
    main->NewForm("204");
    QMdiSubWindow* frame = main->area()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"maximised", [&] { frame->showMaximized(); }},
        {"restored", [&] { frame->showNormal(); }},
        {"minimised and shown again", [&] {
             frame->showMinimized();
             frame->showNormal();
         }}};
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        QCoreApplication::processEvents();
        EXPECT_EQ(main->area()->activeSubWindow(), frame);
        EXPECT_TRUE(main->menuItem("mnuSave")->isEnabled());
        EXPECT_TRUE(main->menuItem("mnuClose")->isEnabled());
        EXPECT_TRUE(main->toolbar()->button("save")->isEnabled());
    }
}

TEST_F(FormsTest, CloseAllFormsStopsWhereASaveFails) {
    int saves = 0;
    Services().saveForm = [&](rusko::IcsFormEditor*) { return ++saves != 2; };
    main->NewForm("202");
    main->NewForm("203");
    main->NewForm("205");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::Yes);
    EXPECT_FALSE(CloseAllForms());
    EXPECT_EQ(saves, 2);
    // The one whose save failed stays in front; the one behind it was never asked.
    ASSERT_EQ(openKeys().size(), 2);
    QStringList asked;
    for (IcsFormEditor* e : OpenEditors())
        if (dynamic_cast<StubEditor*>(e)->calls.contains("close")) asked << e->typeKey() + ":" + e->formKey();
    EXPECT_EQ(asked, QStringList{front(*main)});
    EXPECT_TRUE(main->menuItem("mnuWindowCloseAllForms")->isEnabled());
    // A No closes without storing.
    script.answer(forms::Answer::No).answer(forms::Answer::No);
    EXPECT_TRUE(CloseAllForms());
    EXPECT_EQ(saves, 2);
}

TEST_F(FormsTest, CopyListsTheTypesFormsAndOpensADraftCopy) {
    vb::HeldClock clock(QDateTime(QDate(2026, 7, 9), QTime(14, 5)));
    form("204", 1, 10, "2026-07-04", "2", "divgroup='B'");
    form("204", 2, 10, "2026-07-04", "", "divgroup='A'");
    form("204", 3, 11, "2026-07-03", "1");
    form("205", 4, 10, "2026-07-04", "3", "final=1");
    line("205", 1, 4, 5);
    // Another incident's form is not listed.
    form("204", 5, 20, "2026-07-01", "", {}, 2);
    State().gFormType = "204";
    frmCopy list("204", 2, main.get());
    QStringList lines;
    for (int i = 0; i < list.lstCopy->count(); ++i)
        lines << list.lstCopy->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"7/3/2026, Night  p1", "7/4/2026, Day A", "7/4/2026, Day B p2"}));
    EXPECT_EQ(list.windowTitle(), "Copy ICS204");
    EXPECT_EQ(list.lstCopy->currentItem()->text(), "7/4/2026, Day A");
    EXPECT_TRUE(list.cmdOK->isEnabled());

    // Nothing chosen: OK is off and a title-bar close copies nothing.
    frmCopy none("206", 9, main.get());
    EXPECT_EQ(none.windowTitle(), "Copy");
    EXPECT_FALSE(none.cmdOK->isEnabled());
    none.show();
    none.close();
    EXPECT_FALSE(none.chosen().has_value());

    // The final 205 copied: a draft with today's dates and no page.
    main->mnuForm_Click();
    click("M4");
    testsupport::whenModal([](QDialog* d) {
        EXPECT_EQ(d->findChild<QListWidget*>("lstCopy")->currentItem()->text(), "7/4/2026, Day p3");
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    main->menuItem("mnuCopy")->trigger();
    StubEditor* copy = active();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->formKey(), "M0");
    EXPECT_EQ(State().gFormKey, "M0");
    EXPECT_FALSE(copy->isFinal());
    EXPECT_FALSE(State().gFormFinal);
    EXPECT_EQ(copy->lines, (QStringList{"5"}));
    EXPECT_EQ(copy->rtfDateP()->text(), "07/09/26");
    EXPECT_EQ(copy->rtfOpDate()->text(), "07/09/26");
    EXPECT_EQ(copy->rtfTimeP()->text(), "1405");
    EXPECT_EQ(copy->txtOpDay()->text(), "Thursday");
    EXPECT_EQ(copy->rtfPg()->text(), "");
    EXPECT_EQ(copy->lblFinal()->text(), "DRAFT");
    EXPECT_EQ(copy->windowTitle(), "Form 205 - 07/09/26, Day Shift 0600 - 1800" + QString(23, ' ') + "DRAFT");
    EXPECT_TRUE(copy->bFormChanged);
    EXPECT_EQ(copy->cboOpPeriod()->currentData().toInt(), 10);

    // Cancel opens nothing.
    testsupport::whenModal([](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    main->mnuCopy_Click();
    EXPECT_EQ(openKeys().size(), 2);
}

// Only a line the user has selected is copied: the current line alone is not enough, and the
// title bar's close copies nothing.
TEST_F(FormsTest, TheCopyDialogCopiesTheSelectedLineOnly) {
    form("204", 1, 10, "2026-07-04", "2", "divgroup='B'");
    form("204", 2, 10, "2026-07-04", "", "divgroup='A'");
    form("204", 3, 11, "2026-07-03", "1");
    frmCopy dialog("204", 2, main.get());
    dialog.show();
    QListWidget* lines = dialog.lstCopy;
    const auto clickLine = [&](int row, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, keys,
                          lines->visualItemRect(lines->item(row)).center());
    };
    ASSERT_TRUE(dialog.cmdOK->isEnabled());
    // Control and a click take the selection off the preselected line, which stays current.
    clickLine(1, Qt::ControlModifier);
    EXPECT_EQ(lines->currentRow(), 1);
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    QTest::keyClick(lines, Qt::Key_Return);
    EXPECT_FALSE(dialog.chosen().has_value());
    dialog.close();
    EXPECT_FALSE(dialog.chosen().has_value()) << "the title bar's close copies nothing";

    frmCopy again("204", -1, main.get());
    again.show();
    EXPECT_FALSE(again.cmdOK->isEnabled());
    again.lstCopy->setFocus();
    again.close();
    EXPECT_FALSE(again.chosen().has_value()) << "the first line is current, not chosen";

    frmCopy picked("204", -1, main.get());
    picked.show();
    QTest::mouseClick(picked.lstCopy->viewport(), Qt::LeftButton, {},
                      picked.lstCopy->visualItemRect(picked.lstCopy->item(2)).center());
    ASSERT_TRUE(picked.cmdOK->isEnabled());
    QTest::mouseClick(picked.cmdOK, Qt::LeftButton);
    EXPECT_EQ(picked.chosen(), std::optional<qint32>(1));
}

TEST_F(FormsTest, CopyLastTakesTheLatestFormOfTheType) {
    vb::HeldClock clock(QDateTime(QDate(2026, 7, 9), QTime(8, 30)));
    State().gFormType = "202";
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->mnuCopyLast_Click();
    EXPECT_EQ(script.last().text, "There are no forms available to copy from.");
    EXPECT_TRUE(OpenEditors().isEmpty());

    // Latest op date, then the later shift start.
    form("220", 1, 10, "2026-07-04");
    form("220", 2, 11, "2026-07-04");
    form("220", 3, 10, "2026-07-02");
    State().gFormType = "220B";
    main->Toolbar1_ButtonClick("copylast");
    EXPECT_EQ(openKeys(), (QStringList{"220:O25001", "220B:O25001"}));
    EXPECT_EQ(front(*main), "220:O25001");
    const QList<IcsFormEditor*> pages = OpenEditors();
    EXPECT_EQ(pages[0]->cboOpPeriod()->currentData().toInt(), 11);
    EXPECT_EQ(pages[1]->rtfPg()->text(), "2");
    EXPECT_EQ(pages[1]->rtfNumPg()->text(), "2");
    EXPECT_TRUE(pages[0]->window()->windowTitle().endsWith("DRAFT" + QString(17, ' ') + "Page 1"));
    EXPECT_TRUE(pages[1]->window()->windowTitle().endsWith("DRAFT" + QString(20, ' ') + "Page 2"));
    main->mnuCopyLast_Click();
    EXPECT_EQ(openKeys().size(), 4);
    EXPECT_EQ(front(*main), "220:O25002");
}

TEST_F(FormsTest, NameOrderReloadsThePickersOfOpen203And204Editors) {
    main->NewForm("203");
    main->NewForm("204");
    main->NewForm("202");
    openList(*main, "204Template");
    main->NewForm("204");
    auto* active204 = active();
    EXPECT_EQ(main->menuItem("mnuName")->text(), "First Name Last Name");
    main->menuItem("mnuName")->trigger();
    EXPECT_TRUE(State().gNameOrder);
    EXPECT_EQ(main->menuItem("mnuName")->text(), "Last Name, First Name");
    QStringList seen;
    for (IcsFormEditor* e : OpenEditors())
        seen << e->typeKey() + ":" + dynamic_cast<StubEditor*>(e)->calls.join(',');
    EXPECT_EQ(seen, (QStringList{"203:hidePickers,GetPeople", "204:hidePickers,GetPeople,SetAdoResource",
                                 "202:", "204:hidePickers,GetPeople,SetAdoResource"}));
    EXPECT_EQ(active(), active204);
    main->mnuName_Click();
    EXPECT_FALSE(State().gNameOrder);
    EXPECT_EQ(main->menuItem("mnuName")->text(), "First Name Last Name");

    // The row menu reaches the active 204 only.
    active204->calls.clear();
    for (const char* item :
         {"mnuDeleteRow", "mnuInsertRow", "mnuMoveRowUp", "mnuMoveRowDown", "mnuCutRow", "mnuPasteRow"})
        main->menuItem(item)->trigger();
    EXPECT_EQ(active204->calls,
              (QStringList{"DeleteRow", "InsertRow", "MoveUp", "MoveDown", "CutRow", "PasteRow"}));
}

TEST_F(FormsTest, WindowsAsTheUserSeesThem) {
    form("202", 1, 10, "2026-07-04");
    form("204", 2, 11, "2026-07-04", "1", "divgroup='A'");
    form("220", 3, 10, "2026-07-03");
    main->setGeometry(0, 0, 1400, 900);
    main->mnuForm_Click();
    click("L2");
    QApplication::processEvents();
    const QDir out(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(main->grab().save(out.filePath("rusko_forms_main.png")));
    main->mnuPlan_Click();
    QApplication::processEvents();
    EXPECT_TRUE(main->tree()->grab().save(out.filePath("rusko_forms_plan.png")));

    frmShift shifts(main.get());
    shifts.show();
    QApplication::processEvents();
    EXPECT_TRUE(shifts.grab().save(out.filePath("rusko_shifts.png")));
    frmCopy copy("204", 2, main.get());
    copy.show();
    QApplication::processEvents();
    EXPECT_TRUE(copy.grab().save(out.filePath("rusko_copy.png")));
}

TEST_F(FormsTest, TheBarsMoveTheActiveEditor) {
    main->NewForm("205");
    StubEditor* e = active();
    ASSERT_NE(e, nullptr);
    QWidget* canvas = e->picInside();
    QScrollBar* v = main->vsbVertical();
    EXPECT_EQ(v->maximum(),
              forms::pixelsToTwipsY(canvas->height(), canvas) - State().gViewHeight + e->scrollMargin());
    // The ICS 205 canvas rests under its own toolbar and jumps further past 1000.
    const std::pair<int, int> rule[] = {{1000, -580}, {1001, -1101}, {0, 420}};
    for (const auto& [value, top] : rule) {
        v->setValue(value);
        EXPECT_EQ(canvas->y(), forms::twipsToPixelsY(top, canvas)) << value;
    }
    // Restored, the window itself slides; maximised, its canvas does.
    QMdiSubWindow* sub = main->area()->activeSubWindow();
    main->hsbScroll()->setValue(500);
    EXPECT_EQ(sub->x(), -forms::twipsToPixelsX(500, sub));
    sub->showMaximized();
    main->ResizeFormCanvas(e);
    EXPECT_EQ(main->hsbScroll()->value(), 0);
    main->hsbScroll()->setValue(600);
    EXPECT_EQ(canvas->x(), -forms::twipsToPixelsX(600, canvas));
    // A value past the range is held at its end.
    e->bFormChanged = false;
    main->mnuClose_Click();
    v->setValue(300);
    EXPECT_EQ(v->value(), 0);
}
