#pragma once
// The time-recording program's main window: a multi-document window with the menus, the
// toolbar whose Save, Delete and Refresh buttons call the active screen's verbs, the icon bar
// of the screens, the two incident selectors (by name and by number) and the status line.
// The screens themselves are opened by key (OpenForm) from the form registry.

#include "platform/forms/mdi.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QIODevice;
class QMenu;
class QTimer;
class QToolButton;

namespace forms {
class ActionGuard;
class DataCombo;
class StatusBar;
class Toolbar;
} // namespace forms

namespace dalvo {

class frmMain : public forms::MdiWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The selection the report viewer receives ("P" and a person id, "R" and a resource id).
    QString sID;

    forms::DataCombo* dbcIncident(int index) const;
    forms::Toolbar* toolbar() const { return m_toolbar; }
    forms::StatusBar* statusLine() const { return m_status; }
    QToolButton* iconBarButton(int option) const;
    // The icon-bar option shown pressed, -1 when none.
    int iconBarOption() const;
    QMenu* mnuPostCrewPopUp() const { return m_postCrewPopUp; }
    QTimer* tmrMinute() const { return m_tmrMinute; }
    // A menu item by its name ("mnuFileRefresh"), or null.
    QAction* menuItem(const QString& name) const;

    // Opens the screen whose key range holds the key, first closing every other screen when
    // asked; tab chooses the page the screen shows. A step that fails is passed over.
    void OpenForm(const QString& key, bool closeOthers, int tab);
    // Unloads every screen (their close handlers run) and clears the icon bar.
    void CloseChildForms();
    // File/Refresh: reloads the lookups and the current incident, lays the selectors out
    // again, runs every screen's tbFormOpen (unless Working) and shows server and database.
    bool mnuFileRefresh_Click(); // false: the screens could not be read again
    // Lays the incident selectors out on the incidents lookup, shows the current incident in
    // them (or nothing) and server and database in the status line.
    void ShowIncidentAndStatus();
    // The user chose a row in selector 0 (by name) or 1 (by number).
    void dbcIncident_ItemChange(int index);
    // The user emptied a selector: no incident is current.
    void dbcIncident_Cleared();
    // Log Current Status: the main window's dump, then every other window's tbLogDump.
    void tbLogDump();
    // The reports of the posting screen's invoice buttons: OF-288 (6) and OF-286 (7).
    void mnuRep288_Click();
    void mnuRep286_Click();
    // Closes the card reader and its port.
    void CloseScan();
    void setCardReader(QIODevice* device);
    // The once-a-minute look for the request file: when it lies beside the settings file, its
    // text is shown and the program ends. Answers whether it did.
    bool tmrMinute_Timer();
    // Shows the about box.
    void mnuHelpAbout_Click();

    // Runs a handler of this window or of a screen as a part of the user's action
    // (forms::ActionGuard): one that meets a lost link or a refusal of the server is told once,
    // and unless the server confirmed a write of it, every screen and the program's variables
    // are put back as the action found them; the action's further handlers do not run. False
    // when it failed.
    bool runAction(const std::function<void()>& handler, const QString& where);

    // Run when the window closes for good (settings written back, connection closed).
    std::function<void()> onExit;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A press of a key or a mouse button on this window after the connection was lost opens
    // it again first and binds the screens that could not read as they opened (all of them when
    // another incident was chosen meanwhile); the others keep what they show, typing included,
    // and the press goes on to them. While the link stays lost, the press goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void setIconBarOption(int option);
    void toolbarClick(const QString& key);
    void layOutSelectors();
    void showIncidentInSelectors();
    void showStatus();
    QWidget* loadForm(const QString& name);
    // OpenForm's steps; answers the screen shown.
    QWidget* openScreen(const QString& key, bool closeOthers, int tab);
    // The connection opened again after a loss (see eventFilter); false when it said why not.
    bool openAgainAfterLoss();
    // Whether a press needs the server while the link is lost: moving between boxes, Tab,
    // scrolling, the menus and typing need none, and work while it is away.
    bool asksServer(const QWidget* widget, const QEvent* event) const;

    forms::Toolbar* m_toolbar = nullptr;
    forms::StatusBar* m_status = nullptr;
    QButtonGroup* m_iconBar = nullptr;
    forms::DataCombo* m_incident[2] = {nullptr, nullptr};
    QMenu* m_postCrewPopUp = nullptr;
    QTimer* m_tmrMinute = nullptr;
    QPointer<QIODevice> m_cardReader;
    bool m_exiting = false;
    // An incident chosen while the link was lost, which the screens do not show yet.
    bool m_incidentPending = false;
    std::unique_ptr<forms::ActionGuard> m_guard;
};

// The program's main window; null while there is none.
frmMain* MainForm();
// A screen's handler run through the main window's runAction; without one it just runs.
bool RunAction(const std::function<void()>& handler, const QString& where);

} // namespace dalvo
