#pragma once
// The action-plan program's main window: a multi-document window whose children are the form
// editors, with the tree of forms on the left, the scroll bars that move the active editor's
// canvas, the menus and toolbar (one table each), the incident box and the status bar.

#include "platform/forms/mdi.h"

#include <QString>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDialog;
class QScrollBar;

namespace forms {
class StatusBar;
class Toolbar;
class TreeView;
} // namespace forms

namespace rusko {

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

    // "Server: " ... " Database: " ... in the status bar.
    void ShowServerStatus();
    // Shows a dialog modally with the tree showing no selection meanwhile; the node selected
    // before comes back afterwards.
    int ShowModalKeepingTreeNode(QDialog* dialog);

    // Run when the window has closed for good (settings written, connection closed).
    std::function<void()> onExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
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
    // The incident the box showed after the last completed switch; none before the first.
    std::optional<qint32> m_shownIncident;
};

// The program's main window; null while there is none.
mdiMain* MainForm();

// Unloads the main window's child windows one by one, each editor with changes offering to
// save. False when one stays open (Window > Close All Forms is then enabled).
bool CloseAllForms();
// Reloads every child window that offers a reload, then brings back the window in front and
// the active form's type, key and id.
void RefreshOpenForms();
// Closes the program's connection and the library's.
void CloseConnection();

// Creates the main window and runs its start-up; null when the program cannot go on.
std::unique_ptr<mdiMain> StartRusko();

} // namespace rusko
