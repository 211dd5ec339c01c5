// The main window's commands on forms: Final and Draft, Delete Form, Copy and Copy Last, the
// name order, the ICS 204 row menu and Spell Check. Each takes its form from the active
// editor; New and Copy keep the current type.

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/richtext.h"
#include "platform/vb/datetime.h"
#include "platform/vb/format.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/copyform.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace rusko {

namespace {

// Closes an editor and its partner page without an offer to save.
void closeUnchanged(IcsFormEditor* editor) {
    QList<IcsFormEditor*> pages{editor};
    if (IcsFormEditor* partner = PartnerPage(editor)) pages << partner;
    for (IcsFormEditor* page : pages)
        page->bFormChanged = false;
    for (IcsFormEditor* page : pages)
        if (QMdiSubWindow* sub = LiveFrame(page->window())) sub->close();
}

// The rows marked: 0 when another user has deleted the form.
long setFinalColumn(const QString& type, qint32 formID, int final) {
    const FormType* t = FormTypeOf(type);
    const ado::ConnectionPtr connection = State().gDbConnection;
    corvane::requireOpen(connection);
    long marked = 0;
    if (!connection->Execute(QStringLiteral("UPDATE ") + t->table +
                                 QStringLiteral(" SET Final = ? WHERE FormID = ?"),
                             QVariantList{final, formID}, &marked))
        corvane::raiseDbError(connection);
    return marked;
}

} // namespace

void mdiMain::mnuFinal_Click() {
    forms::Hourglass wait;
    IcsFormEditor* e = activeEditor();
    if (!e) return;
    TakeStateFromActiveEditor();
    const ProgramState& s = State();
    if (e->isFinal()) {
        MarkDraft();
        return;
    }
    if (IsUnsavedFormID(s.gFormID) || s.gFormID < 0) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Please save form before marking as final."));
        return;
    }
    FinalizeForm();
}

namespace {

// Writes Final, closes the editor (both pages) and opens the form again, the same page in
// front; the reopened editor shows the new state.
void reopenMarked(mdiMain& main, int final) {
    ProgramState& s = State();
    IcsFormEditor* e = main.activeEditor();
    if (!e) return;
    const QString type = e->typeKey();
    const qint32 id = e->formID();
    const QString key = e->formKey();
    try {
        if (setFinalColumn(type, id, final) == 0) {
            // Reopening would show an editor on a missing form.
            forms::setHourglass(false);
            forms::msgBox(QStringLiteral("It no longer exists in the database."));
            return;
        }
    } catch (const std::exception& error) {
        forms::msgBox(ErrorDescription(error), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    closeUnchanged(e);
    s.gFormType = type;
    s.gFormID = id;
    s.gFormKey = key;
    if (QWidget* front = main.DisplayForm()) {
        // The pair is known by its page 1.
        QWidget* entry = front;
        if (IcsFormEditor* reopened = EditorOf(front);
            reopened && reopened->typeKey() == QLatin1String("220B"))
            if (IcsFormEditor* page1 = PartnerPage(reopened)) entry = page1->window();
        s.gOpenForms.insert(key, entry);
    }
}

} // namespace

bool mdiMain::FinalizeForm() {
    TakeStateFromActiveEditor();
    if (!SaveForm()) return false;
    // The save may have given the form its stored key.
    TakeStateFromActiveEditor();
    reopenMarked(*this, 1);
    return true;
}

void mdiMain::MarkDraft() {
    TakeStateFromActiveEditor();
    reopenMarked(*this, 0);
}

void mdiMain::mnuDelete_Click() {
    ProgramState& s = State();
    forms::Hourglass wait;
    QMdiSubWindow* sub = activeFrame();
    if (!sub) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Please select a form to delete."));
        return;
    }
    if (ShellWindow* w = ShellWindowOf(sub->widget())) {
        if (w->typeKey() == QLatin1String("Master")) {
            ShellWindow::RowDeletion deletion;
            try {
                deletion = w->deleteCurrentRow();
            } catch (const std::exception& e) {
                deletion = {ShellWindow::RowDeletion::Refused, ErrorDescription(e)};
            }
            forms::setHourglass(false);
            if (deletion.outcome == ShellWindow::RowDeletion::Gone)
                forms::msgBox(QStringLiteral("Please refresh the form to delete a recently entered record."));
            else if (deletion.outcome == ShellWindow::RowDeletion::Refused)
                forms::msgBox(deletion.message, forms::Buttons::OK, forms::Icon::Exclamation);
            return;
        }
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("You cannot delete this type of form."));
        return;
    }
    IcsFormEditor* e = activeEditor();
    if (!e) return;
    TakeStateFromActiveEditor();
    forms::setHourglass(false);
    if (forms::msgBox(
            QStringLiteral("You are about to delete the entire form.\r\nAre you sure you want to delete "
                           "the form?"),
            forms::Buttons::YesNo, forms::Icon::None,
            QStringLiteral("Deleting a Form")) != forms::Answer::Yes)
        return;
    forms::Hourglass busy;
    if (e->typeKey() == QLatin1String("220B"))
        if (IcsFormEditor* page1 = PartnerPage(e)) {
            area()->setActiveSubWindow(LiveFrame(page1->window()));
            e = page1;
        }
    const FormType* t = FormTypeOf(e->typeKey());
    const qint32 id = e->formID();
    if (!IsUnsavedFormID(id)) {
        // The form and every child row go together, or nothing goes.
        const ado::ConnectionPtr connection = s.gDbConnection;
        try {
            corvane::requireOpen(connection);
            ado::Transaction transaction(connection);
            if (!transaction.ok()) corvane::raiseDbError(connection);
            QStringList tables{t->table};
            tables << t->children;
            for (const QString& table : tables)
                if (!connection->Execute(QStringLiteral("DELETE FROM [") + table +
                                             QStringLiteral("] WHERE FormID = ?"),
                                         QVariantList{id}))
                    corvane::raiseDbError(connection);
            if (!transaction.commit()) corvane::raiseDbError(connection);
        } catch (const std::exception& error) {
            forms::setHourglass(false);
            forms::msgBox(ErrorDescription(error), forms::Buttons::OK, forms::Icon::Critical);
            return;
        }
    }
    closeUnchanged(e);
    RefreshTreeView();
}

void mdiMain::mnuSpell_Click() {
    IcsFormEditor* e = activeEditor();
    if (!e || !Services().spellCheck) return;
    TakeStateFromActiveEditor();
    Services().spellCheck(e);
}

void mdiMain::mnuCopy_Click() {
    ProgramState& s = State();
    if (!FormTypeOf(s.gFormType)) return;
    IcsFormEditor* active = activeEditor();
    // The active editor's form is chosen when it is one of the type's.
    const qint32 preselect =
        active && BaseType(active->typeKey()) == BaseType(s.gFormType) ? active->formID() : qint32(-1);
    std::optional<qint32> source;
    {
        frmCopy dialog(s.gFormType, preselect, this);
        ShowModalKeepingTreeNode(&dialog);
        source = dialog.chosen();
    }
    if (!source) return;
    Copy(s.gFormType, *source);
}

void mdiMain::mnuCopyLast_Click() {
    forms::Hourglass wait;
    if (!FormTypeOf(State().gFormType)) return;
    CopyLast();
}

void mdiMain::CopyLast() {
    const QString type = State().gFormType;
    const std::optional<qint32> latest = LatestForm(type);
    if (!latest) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("There are no forms available to copy from."));
        return;
    }
    Copy(type, *latest, true);
}

namespace {

// A copy's dates are today's, its identity new and it is a draft.
void resetCopy(mdiMain& main, IcsFormEditor* e, const QString& key, const QString& type,
               const QString& pageTail) {
    main.vsbVertical()->setValue(0);
    const QDateTime now = vb::Now();
    if (auto* box = e->rtfDateP()) box->setText(vb::Format(now, QStringLiteral("mm/dd/yy")));
    if (auto* box = e->rtfTimeP()) box->setText(vb::Format(now, QStringLiteral("hhnn")));
    if (auto* box = e->rtfOpDate()) box->setText(vb::Format(now, QStringLiteral("mm/dd/yy")));
    if (auto* day = e->txtOpDay()) day->setText(vb::Format(now, QStringLiteral("dddd")));
    e->setFormKey(key);
    if (type != QLatin1String("220"))
        if (auto* page = e->rtfPg()) page->setText(QString());
    e->setFinal(false);
    const QString period = e->cboOpPeriod() ? e->cboOpPeriod()->currentText() : QString();
    e->window()->setWindowTitle(QStringLiteral("Form ") + type + QStringLiteral(" - ") +
                                (e->rtfOpDate() ? e->rtfOpDate()->text() : QString()) + QStringLiteral(", ") +
                                period + QString(23, QLatin1Char(' ')) + QStringLiteral("DRAFT") + pageTail);
    if (auto* label = e->lblFinal()) label->setText(QStringLiteral("DRAFT"));
    // Offered for saving on close, as a typed change would be.
    e->bFormChanged = true;
}

} // namespace

void mdiMain::Copy(const QString& type, qint32 sourceID, bool last) {
    ProgramState& s = State();
    const FormType* t = FormTypeOf(type);
    if (!t) return;
    struct Copying {
        Copying() { State().gCopying = true; }
        ~Copying() { State().gCopying = false; }
    } copying;
    s.gFormType = t->type;
    s.gFormID = sourceID;
    const bool pair = t->type == QLatin1String("220");
    const QList<QWidget*> windows = createNewFormWindows(t->type);
    if (windows.isEmpty()) return;
    const QList<QMdiSubWindow*> frames = showFormWindows(windows);
    if (!pair) {
        IcsFormEditor* e = EditorOf(windows.first());
        area()->setActiveSubWindow(frames.first());
        s.gFormID = 0;
        s.gFormKey = t->letter + QStringLiteral("0");
        if (e) resetCopy(*this, e, s.gFormKey, t->type, {});
    } else {
        const QString key = t->letter + QString::number(s.gNew220Seq);
        IcsFormEditor* page2 = windows.size() > 1 ? EditorOf(windows.at(1)) : nullptr;
        if (page2) {
            area()->setActiveSubWindow(frames.at(1));
            if (last) {
                for (auto* box : {page2->rtfPg(), page2->rtfNumPg()})
                    if (box) {
                        box->setText(QStringLiteral("2"));
                        box->setAlignment(Qt::AlignCenter);
                    }
            } else if (page2->rtfPg()) {
                page2->rtfPg()->setAlignment(Qt::AlignCenter);
            }
            resetCopy(*this, page2, key, t->type,
                      last ? QString(20, QLatin1Char(' ')) + QStringLiteral("Page 2") : QString());
        }
        IcsFormEditor* page1 = EditorOf(windows.first());
        area()->setActiveSubWindow(frames.first());
        if (page1)
            resetCopy(*this, page1, key, t->type,
                      last ? QString(17, QLatin1Char(' ')) + QStringLiteral("Page 1") : QString());
    }
    // The copy in front is a draft under its new key.
    TakeStateFromActiveEditor();
    SetFormToolbarState();
    // The type stays as it was asked for (page 2 of an ICS 220 is copied as the pair).
    s.gFormType = t->type;
}

void mdiMain::mnuName_Click() {
    ProgramState& s = State();
    s.gNameOrder = !s.gNameOrder;
    menuItem(QStringLiteral("mnuName"))
        ->setText(s.gNameOrder ? QStringLiteral("Last Name, First Name")
                               : QStringLiteral("First Name Last Name"));
    const QPointer<QMdiSubWindow> front = area()->activeSubWindow();
    for (IcsFormEditor* e : OpenEditors()) {
        const QString type = e->typeKey();
        if (type != QLatin1String("203") && type != QLatin1String("204")) continue;
        e->hidePickers();
        e->GetPeople();
        if (type == QLatin1String("204")) e->SetAdoResource();
    }
    if (front && LiveFrame(front->widget())) area()->setActiveSubWindow(front);
}

void mdiMain::RowCommand(void (IcsFormEditor::*command)()) {
    if (IcsFormEditor* e = activeEditor()) (e->*command)();
}

} // namespace rusko
