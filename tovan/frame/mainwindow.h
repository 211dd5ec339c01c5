#pragma once
// frm_main: the check-in program's multi-document main window with its menus, toolbar,
// incident selector and status bar. It dispatches each command to the routine that owns it
// and keeps the table view on the incident chosen in the selector.

#include "platform/forms/controls.h"
#include "platform/forms/mdi.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;

namespace forms {
class ActionGuard;
class ArrayRowSource;
class DataCombo;
class StatusBar;
class Toolbar;
} // namespace forms

namespace tovan {

class frmTableView;
class ScanPorts;

class frmMain : public forms::MdiWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    forms::Toolbar* Toolbar1 = nullptr;
    forms::DataCombo* txt_IncidentSelected = nullptr;
    QLineEdit* txt_IncidentNumberSelected = nullptr;
    forms::StatusBar* StatusBar1 = nullptr;
    // True while Open Database and the window's own unload run: the selector's handlers wait.
    bool gSuppressSelectorEvents = false;

    // A menu item by its name ("mnu_file(8)"), or null.
    QAction* menuItem(const QString& name) const;
    // The scanner's and the Monarch printer's ports.
    ScanPorts& ports() const { return *m_ports; }

    // The window's load: selector by mult_inc, bound to the incident list, scanner port opened.
    void Form_Load();
    // Commands.
    void mnuOpenDatabase();
    void mnuCloseDatabase();
    void mnuPrinterSetup();
    void mnuExit();
    void mnuEditResource();
    void mnuAddResource();
    void RefreshData();
    void ToolbarClick(int index);
    // The selector: a row chosen, the focus leaving, a header click.
    void SelectorChosen();
    void SelectorLostFocus();
    void SelectorHeadClick(int column);
    // Binds the selector to the incident list again and takes its first row's number.
    void BindSelector();
    void ShowSelector(bool shown);
    // Status panel 1: "Server: ... Database: ..." (or empty).
    void ShowStatus();
    void ClearStatus();
    // The table view; opened first when it is not.
    frmTableView* TableView();
    // The first name of gTableViewColumns as an order clause.
    static QString DefaultOrder();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // The entry window closed as its own close does; false when the user kept it.
    bool unloadEntryForms();
    void buildToolbar();
    void updateHookedCommands();
    void selectorStep();
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, int index, const QString& caption,
                     std::function<void()> command = {});

    forms::ArrayRowSource* m_incidentRows = nullptr;
    ScanPorts* m_ports = nullptr;
    QAction* m_selectorAction = nullptr;
    forms::FocusWatch m_focusWatch;
    QAction* m_numberAction = nullptr;
    bool m_unloading = false;
    // Runs the selector's handlers: a pick whose rows could not be read leaves the incident listed.
    std::unique_ptr<forms::ActionGuard> m_guard;
};

// The main window; null while there is none.
frmMain* MainForm();
// The main window, created and loaded when there is none.
frmMain* LoadMainForm();
// The table view of the main window (opened, with the main window, when it is not); its first
// showing loads the main window.
frmTableView* ShowTableView();
// The open table view, or null.
frmTableView* OpenTableView();

} // namespace tovan
