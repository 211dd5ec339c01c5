#include "tests/rusko/support/editorcontract.h"

#include "platform/forms/mdi.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace rusko;

namespace ruskotest {

namespace {

void closeAll() {
    for (IcsFormEditor* e : OpenEditors())
        e->bFormChanged = false;
    EXPECT_TRUE(CloseAllForms());
}

// What a freshly opened editor shows of the form.
QString shownFresh(const EditorContract& c, qint32 formID) {
    ProgramState& s = State();
    s.gFormType = c.type;
    s.gFormID = formID;
    QWidget* front = MainForm()->DisplayForm();
    IcsFormEditor* e = EditorOf(front);
    if (!e) {
        ADD_FAILURE() << "no editor opened for " << c.type.toStdString();
        return {};
    }
    const QString shown = c.content(*e);
    // Only this window (page 1 takes page 2 along) goes; the editor under test stays.
    e->bFormChanged = false;
    if (IcsFormEditor* partner = PartnerPage(e)) partner->bFormChanged = false;
    e->window()->parentWidget()->close();
    return shown;
}

} // namespace

void RunEditorContract(const EditorContract& c, testsupport::TestDatabase& db, qint32 incident,
                       qint32 shift) {
    SCOPED_TRACE("editor contract of " + c.type.toStdString());
    ProgramState& s = State();
    mdiMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    const FormType* t = FormTypeOf(c.type);
    ASSERT_NE(t, nullptr);
    s.gCurIncidentID = incident;
    const qint32 id = c.storeForm(db, incident, shift);
    const QString table = t->table.toLower();
    const QString key = t->letter + QString::number(id);

    shownFresh(c, id);
    // Opened by the shell: its key, and draft as its row says although the caption holds the
    // shift's name "FINAL OPS".
    s.gFormType = c.type;
    s.gFormID = id;
    IcsFormEditor* e = EditorOf(main->DisplayForm());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->formKey(), key);
    EXPECT_FALSE(e->isFinal());
    EXPECT_FALSE(s.gFormFinal);
    EXPECT_EQ(s.gFormKey, key);
    EXPECT_TRUE(e->bAfterInitialLoad);
    EXPECT_FALSE(e->bFormChanged);
    ASSERT_NE(e->cboOpPeriod(), nullptr);
    EXPECT_EQ(e->cboOpPeriod()->currentData().toInt(), shift);

    // A reload replaces the stored form whole and leaves it unchanged.
    c.typeInto(*e, QStringLiteral("typed here"));
    EXPECT_TRUE(e->bFormChanged);
    c.deleteLinesElsewhere(db, id);
    const QString afterDelete = shownFresh(c, id);
    EXPECT_TRUE(e->dbformopen());
    EXPECT_EQ(c.content(*e), afterDelete);
    EXPECT_FALSE(e->bFormChanged);
    EXPECT_EQ(e->formKey(), key);

    // A failed read keeps what the editor shows and says which form.
    c.typeInto(*e, QStringLiteral("kept"));
    const QString kept = c.content(*e);
    db.exec("ALTER TABLE " + table + " RENAME TO " + table + "_away");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(e->dbformopen());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown()[0].text.contains(key) || script.shown()[0].text.contains(t->prompt))
            << script.shown()[0].text.toStdString();
    }
    db.exec("ALTER TABLE " + table + "_away RENAME TO " + table);
    EXPECT_EQ(c.content(*e), kept);
    EXPECT_TRUE(e->bFormChanged);

    // Final as the row says.
    db.exec(QStringLiteral("UPDATE %1 SET final = 1 WHERE formid = %2").arg(table).arg(id));
    EXPECT_TRUE(e->dbformopen());
    EXPECT_TRUE(e->isFinal());
    db.exec(QStringLiteral("UPDATE %1 SET final = 0 WHERE formid = %2").arg(table).arg(id));
    closeAll();

    // A form never saved keeps its content and period.
    main->NewForm(t->type);
    IcsFormEditor* fresh = main->activeEditor();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(IsUnsavedFormID(fresh->formID()));
    EXPECT_TRUE(fresh->bFormChanged);
    c.typeInto(*fresh, QStringLiteral("never saved"));
    const QString unsaved = c.content(*fresh);
    const int period = fresh->cboOpPeriod()->currentIndex();
    const QString freshKey = fresh->formKey();
    EXPECT_TRUE(fresh->dbformopen());
    EXPECT_EQ(c.content(*fresh), unsaved);
    EXPECT_EQ(fresh->cboOpPeriod()->currentIndex(), period);
    EXPECT_EQ(fresh->formKey(), freshKey);
    closeAll();
}

} // namespace ruskotest
