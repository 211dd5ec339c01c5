#pragma once
// The action-plan program's main window: a multi-document window whose children are the form
// editors, with the tree of forms on the left, the scroll bars that move the active editor's
// canvas, the menus and toolbar (one table each), the incident box and the status bar.

#include "platform/forms/mdi.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDialog;
class QMdiSubWindow;
class QScrollBar;
class QWheelEvent;
class QTreeWidgetItem;

namespace forms {
class StatusBar;
class Toolbar;
class TreeView;
} // namespace forms

namespace rusko {

class IcsFormEditor;
class ShellWindow;

class mdiMain : public forms::MdiWindow {
    Q_OBJECT
public:
    explicit mdiMain(QWidget* parent = nullptr);
    ~mdiMain() override;

    // A menu item by its name ("mnuOpenDB"), or null.
    QAction* menuItem(const QString& name) const;
    forms::Toolbar* toolbar() const { return m_toolbar; }
    forms::StatusBar* statusLine() const { return m_status; }
    forms::TreeView* tree() const { return m_tree; }
    QComboBox* incidentBox() const { return m_incident; }
    QScrollBar* vsbVertical() const { return m_vertical; }
    QScrollBar* hsbScroll() const { return m_horizontal; }

    // Start-up: settings, connection, date check, tree. False when there is no connection:
    // the user has been told and the window closed (the closing sequence ran).
    bool MDIForm_Load();
    void mnuOpenDB_Click();
    // File > Add New Incident.
    void mnuNewIncident_Click();
    void mnuFileRefresh_Click();
    void mnuExit_Click();
    void mnuAbout_Click();
    void mnuHelpGeneral_Click();
    void mnuHelpSupport_Click();
    // The toolbar's button and drop-down item clicks, by key.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    // The incident box's entry at index was chosen: a different incident becomes current once
    // every editor has closed; otherwise the box shows the current one again.
    void cboIncidentName_Click(int index);
    // Enter in the incident box: the typed name offered as a new incident.
    void cboIncidentName_Enter();

    // "Server: " ... " Database: " ... in the status bar.
    void ShowServerStatus();
    // Shows a dialog modally with the tree showing no selection meanwhile; the node selected
    // before comes back afterwards.
    int ShowModalKeepingTreeNode(QDialog* dialog);

    // The tree of forms: its views, clicks and the editors they open.
    void RefreshTreeView();
    void mnuForm_Click();
    void mnuPlan_Click();
    // View > Individual Form: the one-type view of that type.
    void IndividualForm_Click(const QString& type);
    void TreFormView_Click();
    void TreFormView_DblClick();
    // Opens the editor of gFormType for gFormID (both pages for an ICS 220); the window in
    // front, or null when no editor of the type is registered.
    QWidget* DisplayForm();
    // True when the current incident has a shift; otherwise says so.
    bool CheckShifts();
    void CheckFormChange(const QString& previousType);
    // File > New Form of that type.
    void NewForm(const QString& type);
    void mnuClose_Click();
    void mnuSave_Click();
    // Define Shifts, modal; an open one from a new incident comes to the front instead.
    void mnuDefineShifts_Click();
    // Define Shifts for the incident just added, not modal; an open one turns to it.
    void ShowShiftsForNewIncident();
    void mnuMasterFreq_Click();
    void mnu203Template_Click();
    void mnu204Template_Click();

    // Commands on the active editor, which names their type, form and key.
    void mnuFinal_Click();
    bool FinalizeForm();
    void MarkDraft();
    void mnuDelete_Click();
    void mnuSpell_Click();
    void mnuCopy_Click();
    void mnuCopyLast_Click();
    // A copy of the form sourceID of the type as a new unsaved draft.
    void Copy(const QString& type, qint32 sourceID, bool last = false);
    void CopyLast();
    void mnuName_Click();
    // A row command of the ICS 204 row menu, passed to the active editor.
    void RowCommand(void (IcsFormEditor::*command)());

    // The menus and toolbar for the active editor, and back once one has closed.
    void SetFormToolbarState();
    void ResetToolbarState();
    // The active child window's frame while it is open, or null.
    QMdiSubWindow* activeFrame() const;
    // The active ICS editor, or null.
    IcsFormEditor* activeEditor() const;
    // The canvas the vertical bar moves: the active editor's, else the front window's; or null.
    QWidget* frontCanvas() const;
    // The mouse wheel over a form window's canvas turns the vertical bar that moves it.
    void WheelOverCanvas(QWheelEvent* event);
    // The program state's type, form and key taken from the active editor.
    void TakeStateFromActiveEditor();

    // The bars' rules: the active canvas or window follows the value.
    void vsbVertical_Change(int value);
    void hsbScroll_Change(int value);
    // Brings a field of the active editor's canvas into view (text box or rich-text field).
    void ScrollIntoView(QWidget* field, bool textBox);
    // Puts the horizontal bar's offset on a restored editor, or the bar to 0 when maximised.
    void ResizeFormCanvas(QWidget* window);

    // Run when the window has closed for good (settings written, connection closed).
    std::function<void()> onExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void childActivated(QMdiSubWindow* sub);
    void childClosed();
    // Shows a new editor window in front, remembered as the latest of its type.
    QMdiSubWindow* showEditorWindow(QWidget* form);
    // Shows the new windows of one form, the two pages of an ICS 220 linked and marked loaded,
    // and enables Close Form; their frames in the same order.
    QList<QMdiSubWindow*> showFormWindows(const QList<QWidget*>& windows);
    // The windows of a new form or copy of the type; a new ICS 220 pair takes the next
    // temporary key.
    QList<QWidget*> createNewFormWindows(const QString& type);
    void setBarValue(QScrollBar* bar, int value);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void buildLayout();
    void buildMenus();
    void buildToolbar();
    void fillWindowMenu();
    bool closingSequence();

    forms::Toolbar* m_toolbar = nullptr;
    forms::StatusBar* m_status = nullptr;
    forms::TreeView* m_tree = nullptr;
    QComboBox* m_incident = nullptr;
    QScrollBar* m_vertical = nullptr;
    QScrollBar* m_horizontal = nullptr;
    bool m_closed = false;
    bool m_treeBusy = false;
    // The incident the box showed after the last completed switch; none before the first.
    std::optional<qint32> m_shownIncident;
    QPointer<QDialog> m_shifts;
};

// The program's main window; null while there is none.
mdiMain* MainForm();

// Unloads the main window's child windows one by one, each editor with changes offering to
// save. False when one stays open (Window > Close All Forms is then enabled).
bool CloseAllForms();
// Reloads every child window that offers a reload, then brings back the window in front and
// the active form's type, key and id. A changed editor or template asks first (MayReload).
void RefreshOpenForms();
// Whether a changed editor (an ICS 220 for both pages) or template may be reloaded: the user
// saves it (Yes; a failed save keeps it), drops the changes (No) or keeps it unreloaded (Cancel).
bool MayReload(IcsFormEditor& editor);
bool MayReload(ShellWindow& window);
// Before the stored rows of the open drafts change under them (Propagate Changes): asks about
// each changed one (Yes saves it, No drops its changes, Cancel stops), then runs change and,
// when it succeeded, reloads the open windows. False when the user stopped, a save failed or
// change did (it said why); the drafts then keep what they show.
bool ChangeRowsOfOpenDrafts(const std::function<bool()>& change);
// Closes the program's connection and the library's.
void CloseConnection();

// Creates the main window and runs its start-up; null when the program cannot go on.
std::unique_ptr<mdiMain> StartRusko();

} // namespace rusko
