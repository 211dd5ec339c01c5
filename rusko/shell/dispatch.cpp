// The main window's tree of forms and the editors it opens: views, clicks, New Form, the
// activation of editors and the menu and toolbar state that follows them, Refresh, and the
// scroll bars that move the active editor.

#include "corvane/dberror.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/scroll.h"
#include "rusko/shell/shifts.h"
#include "rusko/shell/state.h"
#include "rusko/shell/tree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidgetItem>

namespace rusko {

namespace {

// The latest-editor reference of a window's type.
void rememberLatest(IcsFormEditor* editor) {
    ProgramState& s = State();
    const QString type = editor->typeKey();
    QWidget* w = editor->window();
    if (type == QLatin1String("202"))
        s.gEditor202 = w;
    else if (type == QLatin1String("203"))
        s.gEditor203 = w;
    else if (type == QLatin1String("204"))
        s.gEditor204 = w;
    else if (type == QLatin1String("205"))
        s.gEditor205 = w;
    else if (type == QLatin1String("206"))
        s.gEditor206 = w;
    else if (type == QLatin1String("220"))
        s.gEditor220Page1 = w;
    else if (type == QLatin1String("220B"))
        s.gEditor220Page2 = w;
}

} // namespace

QMdiSubWindow* mdiMain::activeFrame() const {
    QMdiSubWindow* sub = area()->activeSubWindow();
    return sub ? LiveFrame(sub->widget()) : nullptr;
}

IcsFormEditor* mdiMain::activeEditor() const {
    QMdiSubWindow* sub = activeFrame();
    return sub ? EditorOf(sub->widget()) : nullptr;
}

void mdiMain::TakeStateFromActiveEditor() {
    IcsFormEditor* e = activeEditor();
    if (!e) return;
    ProgramState& s = State();
    s.gFormKey = e->formKey();
    s.gFormID = e->formID();
    s.gFormType = e->typeKey();
    s.gFormFinal = e->isFinal();
    if (QComboBox* period = e->cboOpPeriod(); period && period->currentIndex() >= 0)
        s.gShiftID = period->currentData().toInt();
}

QMdiSubWindow* mdiMain::showEditorWindow(QWidget* form) {
    QMdiSubWindow* sub = addChild(form);
    sub->installEventFilter(this);
    if (IcsFormEditor* e = EditorOf(form)) rememberLatest(e);
    area()->setActiveSubWindow(sub);
    return sub;
}

QList<QMdiSubWindow*> mdiMain::showFormWindows(const QList<QWidget*>& windows) {
    LinkPages(windows);
    QList<QMdiSubWindow*> frames;
    for (QWidget* w : windows)
        frames << showEditorWindow(w);
    if (windows.size() > 1)
        for (QWidget* w : windows)
            if (IcsFormEditor* e = EditorOf(w)) e->bAfterInitialLoad = true;
    if (!frames.isEmpty()) menuItem(QStringLiteral("mnuClose"))->setEnabled(true);
    return frames;
}

bool mdiMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_incident || watched == m_incident->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cboIncidentName_Enter();
            return true;
        }
    }
    // The window manager sizes the maximised window after the start: the view's height follows.
    if (event->type() == QEvent::Resize && watched == area())
        State().gViewHeight = forms::pixelsToTwipsY(area()->height(), this);
    if (event->type() == QEvent::Hide) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        // A closed child is hidden for good; a minimised one is not hidden.
        if (sub && sub->isHidden() && !sub->isMinimized()) childClosed();
    }
    if (event->type() == QEvent::Show) {
        // Maximising or restoring a child hides and shows it again without activating it anew:
        // its commands come back with it.
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (sub && sub == area()->activeSubWindow()) childActivated(sub);
    }
    return forms::MdiWindow::eventFilter(watched, event);
}

void mdiMain::childClosed() {
    ProgramState& s = State();
    for (auto it = s.gOpenForms.begin(); it != s.gOpenForms.end();)
        it = !LiveFrame(it.value()) ? s.gOpenForms.erase(it) : std::next(it);
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    ResetToolbarState();
    // The window now in front sets the state again.
    if (QMdiSubWindow* next = activeFrame())
        childActivated(next);
    else if (QAction* close = menuItem(QStringLiteral("mnuClose")))
        close->setEnabled(false);
}

void mdiMain::childActivated(QMdiSubWindow* sub) {
    if (!sub || !LiveFrame(sub->widget())) return;
    ProgramState& s = State();
    QWidget* form = sub->widget();
    if (IcsFormEditor* e = EditorOf(form)) {
        TakeStateFromActiveEditor();
        if (!m_tree->selectNode(s.gFormKey)) {
            m_tree->clearSelection();
            m_tree->setCurrentItem(nullptr);
        }
        SetFormToolbarState();
        m_vertical->setEnabled(true);
        m_horizontal->setEnabled(true);
        int maximum = 0;
        if (QWidget* canvas = e->picInside())
            maximum = forms::pixelsToTwipsY(canvas->height(), canvas) - s.gViewHeight + e->scrollMargin();
        if (BaseType(e->typeKey()) == QLatin1String("220") && s.gViewHeight >= 11001) maximum = 0;
        m_vertical->setMaximum(std::max(0, maximum));
        return;
    }
    if (ShellWindow* w = ShellWindowOf(form)) {
        s.gFormType = w->typeKey();
        s.gFormFinal = false;
        const bool master = s.gFormType == QLatin1String("Master");
        if (master) s.gFormKey = s.gFormType;
        m_vertical->setEnabled(!master);
        m_horizontal->setEnabled(true);
        const bool template203 = s.gFormType == QLatin1String("203Template");
        if (template203 || s.gFormType == QLatin1String("204Template")) {
            for (const char* key : {"bold", "italic", "underline"})
                m_toolbar->button(QLatin1String(key))->setEnabled(!template203);
            menuItem(QStringLiteral("mnuFormat"))->setEnabled(!template203);
            menuItem(QStringLiteral("mnuSpell"))->setEnabled(true);
            m_toolbar->button(QStringLiteral("spell"))->setEnabled(true);
        }
    }
}

void mdiMain::SetFormToolbarState() {
    const bool final = State().gFormFinal;
    for (const char* key : {"save", "print", "printpreview", "copy", "copylast", "delete", "final"})
        m_toolbar->button(QLatin1String(key))->setEnabled(true);
    for (const char* key : {"spell", "bold", "underline", "italic"})
        m_toolbar->button(QLatin1String(key))->setEnabled(!final);
    QAction* finalButton = m_toolbar->button(QStringLiteral("final"));
    finalButton->setToolTip(final ? QStringLiteral("Mark Draft") : QStringLiteral("Mark Final"));
    finalButton->setIcon(
        style()->standardIcon(final ? QStyle::SP_DialogResetButton : QStyle::SP_DialogApplyButton));
    for (const char* name :
         {"mnuClose", "mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuCopy", "mnuCopyLast",
          "mnuFinal", "mnuWindowCloseAllForms", "mnu203Template", "mnu204Template"})
        menuItem(QLatin1String(name))->setEnabled(true);
    for (const char* name : {"mnuCut", "mnuCpy", "mnuPaste", "mnuDelete", "mnuFormat", "mnuSpell"})
        menuItem(QLatin1String(name))->setEnabled(!final);
    menuItem(QStringLiteral("mnuFinal"))
        ->setText(final ? QStringLiteral("Mark Draft") : QStringLiteral("Mark Final"));
}

void mdiMain::ResetToolbarState() {
    const bool formType = FormTypeOf(State().gFormType) != nullptr;
    for (const char* key :
         {"save", "print", "printpreview", "delete", "final", "spell", "bold", "underline", "italic"})
        m_toolbar->button(QLatin1String(key))->setEnabled(false);
    m_toolbar->button(QStringLiteral("copy"))->setEnabled(formType);
    m_toolbar->button(QStringLiteral("copylast"))->setEnabled(formType);
    for (const char* name : {"mnuClose", "mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuCut",
                             "mnuCpy", "mnuPaste", "mnuDelete", "mnuFormat", "mnuCopy", "mnuCopyLast",
                             "mnuSpell", "mnuFinal", "mnuWindowCloseAllForms"})
        menuItem(QLatin1String(name))->setEnabled(false);
    menuItem(QStringLiteral("mnu203Template"))->setEnabled(true);
    menuItem(QStringLiteral("mnu204Template"))->setEnabled(true);
}

void mdiMain::RefreshTreeView() {
    const ProgramState& s = State();
    if (s.gPlanView)
        BuildPlanTree(m_tree);
    else if (s.gFormView)
        BuildFormTree(m_tree);
    else
        RefreshFormTypeNode(m_tree);
}

void mdiMain::mnuForm_Click() {
    forms::Hourglass wait;
    State().gPlanView = false;
    State().gFormView = true;
    BuildFormTree(m_tree);
}

void mdiMain::mnuPlan_Click() {
    forms::Hourglass wait;
    State().gPlanView = true;
    State().gFormView = false;
    BuildPlanTree(m_tree);
}

void mdiMain::IndividualForm_Click(const QString& type) {
    ProgramState& s = State();
    forms::Hourglass wait;
    const QString previous = s.gFormType;
    s.gFormType = type;
    if (previous != type || m_tree->topLevelItemCount() == 0 || s.gFormView || s.gPlanView)
        RefreshFormTypeNode(m_tree);
    s.gPlanView = false;
    s.gFormView = false;
}

void mdiMain::TreFormView_Click() {
    ProgramState& s = State();
    if (m_treeBusy || m_tree->topLevelItemCount() == 0) return;
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || !node->isSelected()) return;
    // Against a second click starting a second opening of the same form.
    m_treeBusy = true;
    struct Release {
        mdiMain* w;
        ~Release() { w->m_treeBusy = false; }
    } release{this};
    forms::Hourglass wait;
    const QString key = m_tree->keyOf(node);
    // What the commands work on, kept for a form that cannot be read.
    const QString nodeBefore = s.gCurrentNode, keyBefore = s.gFormKey, typeBefore = s.gFormType;
    const qint32 idBefore = s.gFormID;
    s.gCurrentNode = key;
    s.gFormKey = key;
    if (key == QLatin1String("Master")) {
        mnuMasterFreq_Click();
        return;
    }
    const bool typeNode = key.size() == 4 && key.startsWith(QLatin1Char('P')) && FormTypeOf(key.mid(1));
    if (typeNode || key == QLatin1String("Root")) {
        s.gFormType = typeNode ? key.mid(1) : QStringLiteral("Root");
        if (typeNode) {
            m_toolbar->button(QStringLiteral("copy"))->setEnabled(true);
            m_toolbar->button(QStringLiteral("copylast"))->setEnabled(true);
        }
        node->setExpanded(!node->isExpanded());
        return;
    }
    if (s.gPlanView) {
        s.gFormType = node->text(0).left(3);
        if (key.startsWith(QLatin1Char('P'))) {
            node->setExpanded(!node->isExpanded());
            return;
        }
    } else if (s.gFormView) {
        if (node->parent()) s.gFormType = m_tree->keyOf(node->parent()).right(3);
    } else {
        if (QTreeWidgetItem* root = m_tree->node(QStringLiteral("Root"))) s.gFormType = root->text(0).mid(3);
    }
    s.gFormID = FormIDOfKey(key);
    // An open form comes to the front (page 1 of an ICS 220).
    for (const QPointer<QWidget>& w : std::as_const(s.gOpenForms)) {
        IcsFormEditor* e = EditorOf(w);
        if (!e || !LiveFrame(w) || e->formKey() != key || e->typeKey() == QLatin1String("220B")) continue;
        area()->setActiveSubWindow(LiveFrame(w));
        return;
    }
    if (QWidget* front = DisplayForm()) {
        s.gOpenForms.insert(key, front);
        return;
    }
    // The form could not be read: the tree and the commands stay with the form in front.
    s.gCurrentNode = nodeBefore;
    s.gFormKey = keyBefore;
    s.gFormType = typeBefore;
    s.gFormID = idBefore;
    if (QMdiSubWindow* shown = activeFrame()) childActivated(shown);
    if (!m_tree->selectNode(s.gFormKey)) {
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr);
    }
}

void mdiMain::TreFormView_DblClick() {
    ProgramState& s = State();
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node) return;
    const QString key = m_tree->keyOf(node);
    s.gCurrentNode = key;
    s.gFormKey = key;
    QString type;
    if (key.size() == 4 && key.startsWith(QLatin1Char('P')) && FormTypeOf(key.mid(1)))
        type = key.mid(1);
    else if (key == QLatin1String("Root") && s.gFormType == QLatin1String("Root"))
        type = node->text(0).mid(3);
    else
        return;
    s.gFormType = type;
    if (FormTypeOf(type) && type == BaseType(type)) NewForm(type);
}

QWidget* mdiMain::DisplayForm() {
    ProgramState& s = State();
    forms::Hourglass wait;
    const QString type = s.gFormType;
    if (!FormTypeOf(type)) return nullptr;
    QList<QWidget*> windows;
    try {
        windows = CreateEditorWindows(type);
    } catch (const std::exception& e) {
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
    }
    if (windows.isEmpty()) return nullptr;
    const QList<QMdiSubWindow*> frames = showFormWindows(windows);
    QMdiSubWindow* front = frames.size() > 1 && type == QLatin1String("220B") ? frames.at(1) : frames.first();
    area()->setActiveSubWindow(front);
    setBarValue(m_vertical, 0);
    return front->widget();
}

bool mdiMain::CheckShifts() {
    const ProgramState& s = State();
    const ado::ConnectionPtr connection = s.gDbConnection;
    corvane::requireOpen(connection);
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT COUNT(*) FROM Shift WHERE IncidentID = ?"), connection,
                  QVariantList{s.gCurIncidentID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(connection);
    const qint64 count = rs->Eof() ? 0 : vb::CLng(rs->Value(0));
    rs->Close();
    if (count >= 1) return true;
    forms::setHourglass(false);
    forms::msgBox(QStringLiteral("Please define shifts before opening a new form."));
    return false;
}

void mdiMain::CheckFormChange(const QString& previousType) {
    const ProgramState& s = State();
    if (s.gPlanView || s.gFormView) return;
    if (previousType != s.gFormType || m_tree->topLevelItemCount() == 0) RefreshFormTypeNode(m_tree);
}

QList<QWidget*> mdiMain::createNewFormWindows(const QString& type) {
    ProgramState& s = State();
    // The pages of the pair read their temporary key while they are created.
    const bool pair = type == QLatin1String("220");
    if (pair) ++s.gNew220Seq;
    struct Opening {
        explicit Opening(bool on) { State().gNew220Opening = on; }
        ~Opening() { State().gNew220Opening = false; }
    } opening(pair);
    return CreateEditorWindows(type);
}

void mdiMain::NewForm(const QString& type) {
    ProgramState& s = State();
    if (!FormTypeOf(type) || type != BaseType(type)) return;
    forms::Hourglass wait;
    const QString previous = s.gFormType;
    s.gFormType = type;
    s.gFormID = 0;
    if (!CheckShifts()) return;
    s.gFormFinal = false;
    const QList<QWidget*> windows = createNewFormWindows(type);
    const QList<QMdiSubWindow*> frames = showFormWindows(windows);
    // A new form offers to save even when nothing was typed.
    for (QWidget* w : windows)
        if (IcsFormEditor* e = EditorOf(w)) e->bFormChanged = true;
    if (!frames.isEmpty()) area()->setActiveSubWindow(frames.first());
    setBarValue(m_vertical, 0);
    CheckFormChange(previous);
}

void mdiMain::mnuClose_Click() {
    ProgramState& s = State();
    forms::Hourglass wait;
    QMdiSubWindow* sub = activeFrame();
    if (!sub) {
        s.gCurrentNode.clear();
        s.gFormKey.clear();
    } else {
        sub->close();
        setBarValue(m_vertical, 0);
    }
    if (!activeFrame()) menuItem(QStringLiteral("mnuClose"))->setEnabled(false);
}

void mdiMain::mnuSave_Click() {
    TakeStateFromActiveEditor();
    SaveForm();
}

void mdiMain::mnuDefineShifts_Click() {
    // One shifts dialog at a time.
    if (m_shifts) {
        m_shifts->raise();
        m_shifts->activateWindow();
        return;
    }
    frmShift dialog(this);
    // Without its incidents it would look like a database without any; it said why.
    if (!dialog.incidentsRead()) return;
    ShowModalKeepingTreeNode(&dialog);
}

void mdiMain::ShowShiftsForNewIncident() {
    if (auto* open = qobject_cast<frmShift*>(m_shifts.data())) {
        FillIncidentCombo(open->cboIncident);
        open->raise();
        open->activateWindow();
        return;
    }
    ProgramState& s = State();
    s.gCurrentNode = m_tree->selectedKey();
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    auto* dialog = new frmShift(this);
    if (!dialog->incidentsRead()) {
        delete dialog;
        if (!State().gCurrentNode.isEmpty()) m_tree->selectNode(State().gCurrentNode);
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] {
        if (!State().gCurrentNode.isEmpty()) m_tree->selectNode(State().gCurrentNode);
    });
    m_shifts = dialog;
    dialog->show();
}

namespace {

// The single window of a template or the master list: brought to the front, or created.
void showSingle(mdiMain* main, const QString& name) {
    for (QWidget* form : forms::childForms(main->area()))
        if (ShellWindow* w = ShellWindowOf(form); w && w->typeKey() == name && LiveFrame(form)) {
            main->area()->setActiveSubWindow(LiveFrame(form));
            return;
        }
    QWidget* form = CreateForm(name);
    if (!form) return;
    QMdiSubWindow* sub = main->addChild(form);
    sub->installEventFilter(main);
    main->area()->setActiveSubWindow(sub);
}

} // namespace

void mdiMain::mnuMasterFreq_Click() {
    showSingle(this, QStringLiteral("Master"));
}

void mdiMain::mnu203Template_Click() {
    forms::Hourglass wait;
    showSingle(this, QStringLiteral("203Template"));
}

void mdiMain::mnu204Template_Click() {
    forms::Hourglass wait;
    showSingle(this, QStringLiteral("204Template"));
}

void mdiMain::setBarValue(QScrollBar* bar, int value) {
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

QWidget* mdiMain::frontCanvas() const {
    if (IcsFormEditor* e = activeEditor()) return e->picInside();
    QMdiSubWindow* sub = activeFrame();
    ShellWindow* w = sub ? ShellWindowOf(sub->widget()) : nullptr;
    return w ? w->canvas() : nullptr;
}

void mdiMain::WheelOverCanvas(QWheelEvent* event) {
    if (!frontCanvas() || !m_vertical->isEnabled()) return;
    QCoreApplication::sendEvent(m_vertical, event);
}

void mdiMain::vsbVertical_Change(int value) {
    QWidget* canvas = frontCanvas();
    if (!canvas) {
        if (value != 0) setBarValue(m_vertical, 0);
        return;
    }
    const int top = CanvasTopForValue(value, State().gFormType == QLatin1String("205"));
    canvas->move(canvas->x(), forms::twipsToPixelsY(top, canvas));
}

void mdiMain::hsbScroll_Change(int value) {
    QMdiSubWindow* sub = activeFrame();
    if (!sub) {
        if (value != 0) setBarValue(m_horizontal, 0);
        return;
    }
    if (sub->isMaximized()) {
        IcsFormEditor* e = EditorOf(sub->widget());
        if (QWidget* canvas = e ? e->picInside() : nullptr)
            canvas->move(-forms::twipsToPixelsX(value, canvas), canvas->y());
        return;
    }
    sub->move(-forms::twipsToPixelsX(value, sub), sub->y());
}

void mdiMain::ResizeFormCanvas(QWidget* window) {
    QMdiSubWindow* sub = LiveFrame(window);
    if (!sub || sub->isMinimized()) return;
    if (sub->isMaximized()) {
        setBarValue(m_horizontal, 0);
        return;
    }
    if (IcsFormEditor* e = EditorOf(window); e && e->picInside())
        e->picInside()->move(0, e->picInside()->y());
    sub->move(-forms::twipsToPixelsX(m_horizontal->value(), sub), sub->y());
}

void mdiMain::ScrollIntoView(QWidget* field, bool textBox) {
    QMdiSubWindow* sub = area()->activeSubWindow();
    QWidget* canvas = sub ? frontCanvas() : nullptr;
    if (!field || !canvas || !canvas->isAncestorOf(field)) return;
    const auto tx = [&](int px) { return forms::pixelsToTwipsX(px, canvas); };
    const auto ty = [&](int px) { return forms::pixelsToTwipsY(px, canvas); };
    const QRect f(field->mapTo(canvas, QPoint(0, 0)), field->size());
    ScrollGeometry g;
    g.fieldLeft = tx(f.left());
    g.fieldTop = ty(f.top());
    g.fieldWidth = tx(f.width());
    g.fieldHeight = ty(f.height());
    g.canvasTop = ty(canvas->y());
    g.windowLeft = tx(sub->x());
    g.windowWidth = tx(sub->width());
    g.windowHeight = ty(sub->height());
    g.screenWidth = screen() ? tx(screen()->geometry().width()) : 0;
    g.treeWidth = tx(m_tree->width());
    g.minimised = sub->isMinimized();
    g.maximised = sub->isMaximized();
    const int before = m_vertical->value();
    const ScrollResult r = textBox ? ScrollTextIntoView(g) : ScrollRtfIntoView(g);
    if (r.vertical) {
        const QSignalBlocker quiet(m_vertical);
        setBarValue(m_vertical, BarValueForOffset(*r.vertical, before));
        vsbVertical_Change(m_vertical->value());
    }
    if (r.horizontal)
        setBarValue(m_horizontal, *r.horizontal);
    else if (r.windowLeft != g.windowLeft)
        sub->move(forms::twipsToPixelsX(r.windowLeft, sub), sub->y());
}

namespace {

// The question before a changed window's rows are replaced; the user sees the window it is
// about.
forms::Answer askToSave(QWidget* window, const QString& subject, const QString& when, const QString& cancel) {
    if (QMdiSubWindow* sub = LiveFrame(window)) MainForm()->area()->setActiveSubWindow(sub);
    forms::setHourglass(false);
    return forms::msgBox(QStringLiteral("Do you want to save ") + subject + when +
                             QStringLiteral("?\r\n\r\nYes saves it, No drops your changes, Cancel ") + cancel,
                         forms::Buttons::YesNoCancel, forms::Icon::Question);
}

QString subjectOf(IcsFormEditor& editor) {
    const FormType* type = FormTypeOf(editor.typeKey());
    return QStringLiteral("form ") + (type ? type->prompt : editor.typeKey());
}

const QString kBeforeRefresh = QStringLiteral(" before it is refreshed");
const QString kCancelRefresh = QStringLiteral("leaves it as it is without refreshing it.");

// A changed open draft a reload would replace: the page the user changed (page 1 when both
// were) and the other page of an ICS 220. A form never saved keeps what it shows on a reload.
struct ChangedDraft {
    IcsFormEditor* page;
    IcsFormEditor* partner;
};

QList<ChangedDraft> changedDrafts() {
    QList<ChangedDraft> drafts;
    QList<IcsFormEditor*> seen;
    for (IcsFormEditor* e : OpenEditors()) {
        if (seen.contains(e) || e->isFinal() || IsUnsavedFormID(e->formID())) continue;
        IcsFormEditor* partner = PartnerPage(e);
        seen << e << partner;
        if (e->bFormChanged)
            drafts << ChangedDraft{e, partner};
        else if (partner && partner->bFormChanged)
            drafts << ChangedDraft{partner, e};
    }
    return drafts;
}

} // namespace

bool MayReload(IcsFormEditor& editor) {
    const forms::Answer answer =
        askToSave(editor.window(), subjectOf(editor), kBeforeRefresh, kCancelRefresh);
    if (answer == forms::Answer::Yes) return SaveForm(&editor);
    return answer == forms::Answer::No;
}

bool MayReload(ShellWindow& window) {
    // "203Template" as "the 203 Template".
    const QString subject = QStringLiteral("the ") + window.typeKey().left(3) + QStringLiteral(" Template");
    const forms::Answer answer = askToSave(window.window(), subject, kBeforeRefresh, kCancelRefresh);
    if (answer == forms::Answer::Yes) return window.save();
    return answer == forms::Answer::No;
}

void RefreshOpenForms() {
    mdiMain* main = MainForm();
    if (!main) return;
    ProgramState& s = State();
    forms::Hourglass wait;
    QMdiArea* area = main->area();
    const QPointer<QMdiSubWindow> front = area->activeSubWindow();
    const QString type = s.gFormType;
    const QString key = s.gFormKey;
    const qint32 id = s.gFormID;
    // Asked before anything is reloaded; an ICS 220 the user keeps keeps both pages.
    QList<IcsFormEditor*> kept;
    for (const ChangedDraft& d : changedDrafts())
        if (!MayReload(*d.page)) kept << d.page << d.partner;
    // Once the link is lost every other form would fail alike: the loss is said once, by the
    // reload that met it, and the rest keep what they show.
    const ado::ConnectionPtr c = s.gSharedConnection();
    const auto lost = [&c] { return c && c->LinkLost(); };
    for (QWidget* form : forms::childForms(area)) {
        if (!LiveFrame(form)) continue;
        if (IcsFormEditor* e = EditorOf(form)) {
            // A final form is read-only and is not reloaded.
            if (e->isFinal() || kept.contains(e)) continue;
            s.gFormKey = e->formKey();
            s.gFormID = e->formID();
            s.gFormType = BaseType(e->typeKey());
            // A failing reload has told the user.
            e->dbformopen();
        } else if (ShellWindow* w = ShellWindowOf(form)) {
            if (w->isChanged() && !MayReload(*w)) continue;
            w->commitPendingEdit();
            w->reload();
        }
        if (lost()) break;
    }
    if (front && LiveFrame(front->widget())) area->setActiveSubWindow(front);
    s.gFormType = type;
    s.gFormKey = key;
    s.gFormID = id;
}

bool ChangeRowsOfOpenDrafts(const std::function<bool()>& change) {
    // Saved over the new rows later, or replaced by them unasked, the typing would undo the
    // change or be lost: each changed draft is settled first.
    QList<ChangedDraft> dropped;
    for (const ChangedDraft& d : changedDrafts()) {
        const forms::Answer answer = askToSave(d.page->window(), subjectOf(*d.page),
                                               QStringLiteral(" before the changes are propagated"),
                                               QStringLiteral("stops the propagation."));
        if (answer == forms::Answer::Cancel) return false;
        if (answer == forms::Answer::No)
            dropped << d;
        else if (!SaveForm(d.page))
            return false;
    }
    if (!change()) return false;
    for (const ChangedDraft& d : dropped) {
        d.page->bFormChanged = false;
        if (d.partner) d.partner->bFormChanged = false;
    }
    RefreshOpenForms();
    return true;
}

} // namespace rusko
