#pragma once
// The main window: the menus that open every window of the program, the status line, the
// first database open with the choice of the first window, the incident start-date table,
// and the two repair tools of the Utilities menu.

#include "platform/forms/mdi.h"

#include <QPointer>

#include <functional>

class QAction;
class QMenu;

namespace forms {
class StatusBar;
}

namespace fennic {

// What the main window calls on the open Resources window.
class ResourceWindowOps {
public:
    virtual ~ResourceWindowOps() = default;
    virtual void Resize() = 0;
    virtual void RefreshUpdateTables() = 0;
    virtual void RefreshOnly() = 0;
    virtual void DailyOnly() = 0;
    virtual void DalvoOnly() = 0;
};

class frmMDIFennic : public forms::MdiWindow {
    Q_OBJECT
public:
    frmMDIFennic();
    ~frmMDIFennic() override;
    static frmMDIFennic* instance();

    // A menu item by its name ("mnuFOpen"), or null.
    QAction* menuItem(const QString& name) const;
    // The items that open a window, with the window's tag.
    const std::vector<std::pair<QAction*, QString>>& windowItems() const { return m_windowItems; }
    forms::StatusBar* statusLine() const { return m_status; }
    QMenu* resourceContext() const { return m_resourceContext; }

    // Reloads DateCheckEnabled and IncidentCache; True when an incident lacks a start date,
    // then (with bMsg) says so and opens the Incident window.
    bool Check_fireStartDate(bool bMsg);
    void Save_Date();
    void EnableMenus(bool enabled);
    bool HasResources();
    // The first open, from the settings' server and catalog.
    void ConnectAtStart();
    // File > Open Database.
    void OpenDatabaseChosen();
    // After every successful open: menus, start dates, the first window.
    void AfterOpen();
    // Utilities > Tools.
    void DivisionFix();
    // Division Fix's two UPDATEs (daily, airday), in the order they run.
    static QStringList DivisionFixStatements();
    void RemoveEstimates();
    // The Reports window flips the cost benchmarks item with F3.
    void ToggleCostAnalysisSetup();
    // Admin > Daily runs what the resources part installs here.
    static void SetAutoDaily(std::function<void(qint32)> run);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* item(QMenu* menu, const QString& name, const QString& caption);
    QAction* windowItem(QMenu* menu, const QString& name, const QString& caption, const QString& tag);
    void refreshWindowItems();
    ResourceWindowOps* resourceWindow() const;
    void buildMenus();

    forms::StatusBar* m_status = nullptr;
    QMenu* m_resourceContext = nullptr;
    bool m_connected = false;
    std::vector<std::pair<QAction*, QString>> m_windowItems;
    std::vector<QAction*> m_connectedItems;
};

// The splash window shown while the main window loads.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The whole start: versions, settings defaults, colours, the main window and its first open.
frmMDIFennic* StartApplication();
// The start as the program runs it, before its event loop: an error raised in it is shown as
// an event handler's is. The main window when it is open (the program runs on), else null.
frmMDIFennic* StartApplicationReported();
// File > Open Database's first half: closes every child window and asks for a database; false
// without asking when a window's typing kept it open.
bool SelectDatabase();
// Closes every child window, each asked first as the program's Exit asks them: false when an
// answer kept them all open.
bool UnloadChildForms();
// The frame's own windows (options, SQL query, narrative) registered with the window manager.
void RegisterFrameWindows();

} // namespace fennic
