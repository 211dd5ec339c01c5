#include "dalvo/shell/mainwindow.h"
#include "corvane/dberror.h"

#include "dalvo/shell/about.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/screenkeys.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/screen.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace dalvo {

namespace {

// Set by the constructor and cleared by the destructor, so it is null before the window exists and
// after it is gone; RunAction relies on that test.
frmMain* g_main = nullptr;

// The request file is written outside the suite: never read more of it than a box can show.
constexpr qint64 kRequestTextLimit = 4096;

// A page control of a screen: the one of that name, else the screen's first.
QTabWidget* tabsOf(QWidget* form, const char* name) {
    if (!form) return nullptr;
    if (auto* t = form->findChild<QTabWidget*>(QLatin1String(name))) return t;
    return nullptr;
}

void setPage(QWidget* form, const char* name, int page) {
    // A null form, a missing page control or a page outside 0 to count() - 1 leaves the screen as
    // it is. With two pages, page 2 is ignored.
    if (QTabWidget* t = tabsOf(form, name); t && page >= 0 && page < t->count()) t->setCurrentIndex(page);
}

bool isPageTab(const QWidget* w) {
    return qobject_cast<const QTabBar*>(w) || qobject_cast<const QTabWidget*>(w);
}

// Page tabs and buttons take no typing: the keys a clerk types first belong in a box.
bool isBox(const QWidget* w) {
    return !isPageTab(w) && !qobject_cast<const QPushButton*>(w) && !qobject_cast<const QToolButton*>(w);
}

// The first box of a screen that takes the focus (its first search or filter box).
void focusFirstBox(QWidget* form) {
    if (!form) return;
    // The focus chain is a ring that also runs through widgets outside the form, hence the
    // ancestor test and the stop on coming back to the form. Visibility is asked relative to the
    // form, so the search also works before the form itself is shown, and boxes on a hidden tab
    // page are passed over. Choose the page before calling this.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && isBox(w)) {
            w->setFocus();
            return;
        }
    }
}

void focusNamed(QWidget* form, const QString& name) {
    if (!form) return;
    if (auto* w = form->findChild<QWidget*>(name)) w->setFocus();
}

// A step of the opener or a verb that throws ends there and is told, once in the user's action:
// the steps after it go on, as the screens expect, but a window that could not read is never
// taken for one without rows.
template <typename F> void passOver(F&& step) {
    // Exceptions derived from std::exception stop here; anything else still goes on to the caller.
    // The caller gets no result, so a step that must have succeeded has to be checked by what it
    // left behind, as openScreen does with its form pointer.
    try {
        step();
    } catch (const std::exception& e) {
        // The log line is written for each failed step, while the box below it is limited to one
        // per user action.
        DebugLog(QStringLiteral("step failed: ") + QString::fromUtf8(e.what()));
        forms::tellFailureOnce([&] { TellError(e); });
    }
}

// Makes a menu action whose click runs inside passOver. The hourglass is therefore taken down
// after a click that threw as well as after one that worked. The object name matters: menuItem
// finds the action by it.
QAction* item(QMenu* menu, const QString& name, const QString& caption, std::function<void()> click,
              const QKeySequence& shortcut = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    QObject::connect(a, &QAction::triggered, menu, [click = std::move(click)] {
        passOver([&] { click(); });
        forms::setHourglass(false);
    });
    return a;
}

// The menus: what each item is called and does. An item without a name is a separator.
using MenuAction = std::function<void(frmMain&)>;

// The last three fields have defaults, so a plain entry can end after its action. An entry with a
// null name becomes a separator, and its other fields are not read.
struct MenuItemSpec {
    const char* name;
    const char* caption;
    MenuAction run;
    QKeySequence shortcut = {};
    bool checkable = false;
    bool hidden = false; // neither shown nor enabled
};

struct MenuSpec {
    const char* name;
    const char* caption;
    bool onBar; // otherwise its items work by shortcut or when a screen pops it up
    std::vector<MenuItemSpec> items;
};

// Opens a screen by key on a page, closing the others.
MenuAction screen(const char* key, int tab = 0) {
    // The key is captured as a bare pointer, so it must outlive the menu; the string literals in
    // the table do.
    return [key, tab](frmMain& m) { m.OpenForm(QLatin1String(key), true, tab); };
}

MenuAction report(int number) {
    return [number](frmMain&) { RunReport(number); };
}

// Calls a verb of a loaded screen.
MenuAction verb(const char* form, const char* name) {
    // The screen is looked up at each click, not when the menu is built, because it may have been
    // closed and loaded again in between.
    return [form, name](frmMain& m) {
        forms::callVerb(forms::findChildForm(m.area(), QLatin1String(form)), name);
    };
}

const std::vector<MenuSpec>& menuTable() {
    static const std::vector<MenuSpec> table = {
        {"mnuFile",
         "&File",
         true,
         {
             {"mnuFileRefresh", "&Refresh",
              [](frmMain& m) {
                  m.runAction([&] { m.mnuFileRefresh_Click(); }, QStringLiteral("mnuFileRefresh"));
              },
              QKeySequence(Qt::Key_F5)},
             {"mnuManageAll",
              "Manage All Incidents as One",
              [](frmMain& m) {
                  QAction* item = m.menuItem(QStringLiteral("mnuManageAll"));
                  const bool before = gManageAll;
                  gManageAll = item->isChecked();
                  // Screens that could not be read again show what they showed: so do the choice and its
                  // check.
                  if (!m.mnuFileRefresh_Click()) {
                      gManageAll = before;
                      item->setChecked(before);
                  }
              },
              {},
              true},
             {nullptr, nullptr, {}},
             {"mnuExit", "E&xit", [](frmMain& m) { m.close(); }},
         }},
        {"mnuPersonnel",
         "&Personnel",
         true,
         {
             {"mnuPersonnelAddEdit", "&Personnel Add/Edit", screen("Personnel")},
             {"mnuCrewRoster", "Crew/Operator &Roster", screen("Roster")},
             {"mnuCrewAddEdit", "&Crews/ Operators Add/Edit", screen("Crews")},
             {"mnuPersonnelSearch", "Personnel &Search", screen("Filter")},
             {"mnuPersonnelDebits", "Personnel &Debits", screen("Deductions")},
         }},
        {"mnuPosting",
         "P&osting",
         true,
         {
             {"mnuPostPersonnel", "&Personnel Time", screen("Post", 0)},
             {"mnuPostCrews", "&Crews and Operators Time", screen("Post", 1)},
             {"mnuPostContracts", "C&ontracts Time", screen("Post", 2)},
         }},
        {"mnuContracts",
         "&Contracts",
         true,
         {
             {"mnuContractorInfo", "&Contractor/Equipment Info", screen("Contractor")},
             {"mnuContractorDebits", "Contractor &Debits", screen("Deductions", 1)},
             {"mnuEquipmentSearch", "&Equipment Search", screen("SearchEquip")},
             {"mnuFindResource", "Find Resource", screen("Resources"), {}, false, true},
         }},
        {"mnuIncidentData",
         "&Incident Data",
         true,
         {
             {"mnuIncidentAddEdit", "Incident &Add/Edit", screen("Incidents")},
             {"mnuAdminOffice", "Admin Office for Payment", screen("AdminOffice")},
             {"mnuIncidentAccounts", "Incident Accounts", screen("Accounts")},
         }},
        {"mnuReports",
         "&Reports",
         true,
         {
             {"mnuRep1", "Work/Rest Ratio", report(1)},
             {"mnuRep2", "Commissary Charges by Date", report(2)},
             {"mnuRep3", "Summary of Hours for Personnel", report(3)},
             {"mnuRep4", "Payment Summary of Equipment Usage", report(4)},
             {"mnuRep5", "Shifts in Excess of Standard Hours", report(5)},
             {"mnuRep288", "OF-288", &frmMain::mnuRep288_Click},
             {"mnuRep286", "OF-286 and/or Itemized Deductions", &frmMain::mnuRep286_Click},
             {"mnuRep10", "Contractor Debits", report(10)},
             {"mnuRep9", "Commissary Authorization", report(9)},
             {"mnuRep11", "Equipment Management", report(11)},
             {"mnuRep12", "Crew Roster", report(12)},
             {"mnuRep15", "Personnel Time Report (Print / Fax)", report(15)},
         }},
        {"mnuHelp", "&Help", true, {{"mnuHelpAbout", "&About Dalvo...", &frmMain::mnuHelpAbout_Click}}},
        {"mnuStatus",
         "&Status",
         false,
         {{"mnuLogDump", "&Log Current Status", &frmMain::tbLogDump,
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1)}}},
        {"mnuPostCrewPopUp",
         "PostCrewPopUp",
         false,
         {
             {"mnuPostCrewPopUpCopy", "Copy Selected Postings", verb("frmPost", "fCopyPostings")},
             {"mnuPostCrewPopUpPaste", "Paste Copied Posting to Selected Mbrs",
              verb("frmPost", "fAddPostings")},
         }},
    };
    return table;
}

} // namespace

frmMain* MainForm() {
    return g_main;
}

bool RunAction(const std::function<void()>& handler, const QString& where) {
    // Without a main window there is no guard: the handler runs directly, an exception from it
    // reaches the caller, and true means only that it returned.
    if (g_main) return g_main->runAction(handler, where);
    handler();
    return true;
}

frmMain::frmMain(QWidget* parent)
    : forms::MdiWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramTitle());
    // Set before the menus and toolbars are built, so MainForm() already answers for code called
    // during the rest of the construction. The object is not finished at that point.
    g_main = this;
    // The callback names the globals that belong to the guarded state of an action. A new global
    // that says which record is current, and that actions change, has to be held here too.
    m_guard = std::make_unique<forms::ActionGuard>(this, [this](forms::WindowState& state) {
        state.hold(gIncidentID);
        state.hold(gIncidentRow);
        state.hold(gAccountingID);
        state.hold(gEquipmentID);
        state.hold(gResourceID);
        state.hold(gPersonID);
    });
    buildMenus();
    buildToolbars();
    m_status = new forms::StatusBar(this);
    m_status->setObjectName(QStringLiteral("sbStatusBar"));
    m_status->addPanel(QStringLiteral("Status"));
    setStatusBar(m_status);
    m_tmrMinute = new QTimer(this);
    m_tmrMinute->setObjectName(QStringLiteral("tmrMinute"));
    m_tmrMinute->setInterval(60 * 1000);
    connect(m_tmrMinute, &QTimer::timeout, this, [this] { tmrMinute_Timer(); });
    m_tmrMinute->start();
    // The screens fill the main window; it opens as large as the screen allows, so that they
    // have the room their fields and captions need.
    const QRect area = forms::availableArea(this);
    // Both sides must reach the minimum, or the fixed size is used for both: an area of 1280 by
    // 700 gives a window of 1024 by 720, not 1280 by 720.
    resize(area.width() >= 1024 && area.height() >= 720 ? area.size() : QSize(1024, 720));
    // Installed last, because from here on events of the whole application pass through
    // eventFilter, which uses members set up above. Qt drops the filter by itself when this object
    // is destroyed.
    qApp->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress)
        return false;
    // What follows is a step of the press's own action.
    forms::pressSeen(watched, event);
    // A screen that could not read (the link lost, or its reads refused) reads again first.
    if (!gConnection || gRefreshing || Working || m_exiting) return false;
    // A message box's own buttons are no next action.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != this || !isVisible() || !asksServer(widget, event)) return false;
    // Only what could not be read is read again: a screen that shows its rows keeps them and
    // whatever is typed on it.
    if (!gConnection->LinkLost()) return !forms::readWaitingFor(area());
    // The press's first step, the box it left checked as the focus moved, met the loss and said
    // so, or refused what the box held: the press goes no further, and the link is tried again at
    // the next one, not in a second box of this one.
    if (forms::failureToldInAction() || forms::failedInAction(widget)) return true;
    DebugLog(QStringLiteral("the connection was lost: the next action opens it again"));
    return !openAgainAfterLoss();
}

// While a chosen incident is still pending, a mouse press counts as needing the server whatever it
// hits. Key presses are still judged by the widget they go to.
bool frmMain::asksServer(const QWidget* widget, const QEvent* event) const {
    // A screen that shows another incident than the one chosen is read before it is used.
    if (m_incidentPending && event->type() != QEvent::KeyPress) return true;
    return forms::asksServer(widget, event);
}

bool frmMain::openAgainAfterLoss() {
    if (m_incidentPending) {
        mnuFileRefresh_Click();
        return !gConnection->LinkLost();
    }
    try {
        forms::Hourglass hourglass;
        ReopenWhenClosed();
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
    forms::readWaitingFor(area());
    return true;
}

bool frmMain::runAction(const std::function<void()>& handler, const QString& where) {
    return m_guard->run(handler, where);
}

frmMain::~frmMain() {
    // The test keeps a window that is being destroyed from clearing the pointer of another one
    // built after it.
    if (g_main == this) g_main = nullptr;
}

void frmMain::buildMenus() {
    for (const MenuSpec& spec : menuTable()) {
        QMenu* menu = spec.onBar ? menuBar()->addMenu(QLatin1String(spec.caption))
                                 : new QMenu(QLatin1String(spec.caption), this);
        menu->setObjectName(QLatin1String(spec.name));
        for (const MenuItemSpec& i : spec.items) {
            if (!i.name) {
                menu->addSeparator();
                continue;
            }
            QAction* a = item(
                menu, QLatin1String(i.name), QLatin1String(i.caption), [this, run = i.run] { run(*this); },
                i.shortcut);
            a->setCheckable(i.checkable);
            if (i.hidden) {
                a->setVisible(false);
                a->setEnabled(false);
            }
            // The shortcut of a menu that is not on the bar works through the window.
            if (!spec.onBar && !i.shortcut.isEmpty()) addAction(a);
        }
    }
    m_postCrewPopUp = findChild<QMenu*>(QStringLiteral("mnuPostCrewPopUp"), Qt::FindDirectChildrenOnly);
    // They act on no screen's rows: while the server is away they try nothing.
    forms::setNeedsNoServer(findChild<QAction*>(QStringLiteral("mnuExit")));
    forms::setNeedsNoServer(findChild<QMenu*>(QStringLiteral("mnuHelp")));
}

void frmMain::buildToolbars() {
    m_toolbar = new forms::Toolbar(this);
    m_toolbar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->addButton(QStringLiteral("Save"), QStringLiteral("Save"), forms::Toolbar::Style::Default,
                         style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_toolbar->addButton(QStringLiteral("Delete"), QStringLiteral("Delete"), forms::Toolbar::Style::Default,
                         style()->standardIcon(QStyle::SP_TrashIcon));
    m_toolbar->addButton({}, {}, forms::Toolbar::Style::Separator);
    m_toolbar->addButton(QStringLiteral("Refresh"), QStringLiteral("Refresh"), forms::Toolbar::Style::Default,
                         style()->standardIcon(QStyle::SP_BrowserReload));
    connect(m_toolbar, &forms::Toolbar::buttonClick, this,
            [this](int, const QString& key) { toolbarClick(key); });
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The incident selectors: by name and by number.
    auto* selectors = new QToolBar(QStringLiteral("Incident"), this);
    selectors->setObjectName(QStringLiteral("tbIncident"));
    auto* box = new QWidget(selectors);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(new QLabel(QStringLiteral("Incident:"), box));
    // Both selectors show the same incident list: index 0 by its first display column, index 1 by
    // its second. The index is also the argument of the change handler, so the order here must
    // match layOutSelectors.
    for (int i = 0; i < 2; ++i) {
        auto* combo = forms::named(new forms::DataCombo(box), QStringLiteral("dbcIncident"), i);
        combo->setMinimumWidth(i == 0 ? 220 : 140);
        m_incident[i] = combo;
        if (i == 1) row->addWidget(new QLabel(QStringLiteral("Number:"), box));
        row->addWidget(combo);
        connect(combo, &forms::DataCombo::itemChange, this,
                [this, i] { passOver([&] { dbcIncident_ItemChange(i); }); });
        // Emptying the text by hand drops the incident. The Working test is needed because
        // showIncidentInSelectors also empties these boxes by code, and that must not reach
        // dbcIncident_Cleared.
        connect(combo, &QComboBox::editTextChanged, this, [this](const QString& text) {
            if (text.isEmpty() && !Working) passOver([&] { dbcIncident_Cleared(); });
        });
    }
    selectors->addWidget(box);
    addToolBar(Qt::TopToolBarArea, selectors);

    // The icon bar: one option button per screen.
    auto* icons = new QToolBar(QStringLiteral("Navigate"), this);
    icons->setObjectName(QStringLiteral("tbIconBar"));
    icons->setOrientation(Qt::Vertical);
    icons->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    icons->setIconSize(QSize(32, 32));
    m_iconBar = new QButtonGroup(this);
    m_iconBar->setExclusive(true);
    // One picture per option, in the order of the option numbers. A new option needs its picture
    // at the same position, since the loop below uses one index for the picture, the caption and
    // the button id.
    static const QStyle::StandardPixmap kIcons[ibCount] = {QStyle::SP_FileDialogContentsView,
                                                           QStyle::SP_DirHomeIcon,
                                                           QStyle::SP_FileDialogDetailedView,
                                                           QStyle::SP_DialogApplyButton,
                                                           QStyle::SP_FileIcon,
                                                           QStyle::SP_FileDialogInfoView,
                                                           QStyle::SP_DriveHDIcon};
    for (int i = 0; i < ibCount; ++i) {
        const IconBarEntry entry = IconBarOptionEntry(i);
        auto* b = forms::named(new QToolButton(icons), QStringLiteral("optIconBar"), i);
        b->setText(entry.caption);
        // Every icon at the bar's size: a picture the style has only small is scaled up.
        QPixmap picture = style()->standardIcon(kIcons[i]).pixmap(icons->iconSize());
        if (picture.width() < icons->iconSize().width())
            picture = picture.scaled(icons->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        b->setIcon(QIcon(picture));
        b->setIconSize(icons->iconSize());
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The id given here is what iconBarButton, iconBarOption and setIconBarOption work with.
        // Without it the group would hand out ids of its own.
        m_iconBar->addButton(b, i);
        icons->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i, entry] {
            // The equipment search opens only when no change is being processed.
            if (i == ibEquipmentSearch && Working) return;
            passOver([&] { OpenForm(entry.key, true, entry.tab); });
            forms::setHourglass(false);
        });
    }
    addToolBar(Qt::LeftToolBarArea, icons);
}

forms::DataCombo* frmMain::dbcIncident(int index) const {
    return index == 0 || index == 1 ? m_incident[index] : nullptr;
}

QToolButton* frmMain::iconBarButton(int option) const {
    return qobject_cast<QToolButton*>(m_iconBar->button(option));
}

int frmMain::iconBarOption() const {
    // Gives -1 when no button is checked, the same value that setIconBarOption takes to clear the
    // bar.
    return m_iconBar->checkedId();
}

QAction* frmMain::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void frmMain::setIconBarOption(int option) {
    if (option < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // switched off while the buttons are cleared and switched on again afterwards.
        m_iconBar->setExclusive(false);
        for (QAbstractButton* b : m_iconBar->buttons())
            b->setChecked(false);
        m_iconBar->setExclusive(true);
        return;
    }
    // setChecked does not emit clicked, so marking a button here does not open its screen a second
    // time. An option without a button changes nothing.
    if (QAbstractButton* b = m_iconBar->button(option)) b->setChecked(true);
}

void frmMain::toolbarClick(const QString& key) {
    // A refresh or save that fails leaves every screen as the press found it.
    runAction(
        [&] {
            if (key == QLatin1String("Save"))
                forms::callVerbOnActive(area(), "tbSave");
            else if (key == QLatin1String("Delete"))
                forms::callVerbOnActive(area(), "tbDelete");
            else if (key == QLatin1String("Refresh"))
                mnuFileRefresh_Click();
        },
        key);
    forms::setHourglass(false);
}

QWidget* frmMain::loadForm(const QString& name) {
    // A screen is loaded once: a second request brings the loaded window to the front and keeps
    // what is typed on it.
    if (QWidget* loaded = forms::findChildForm(area(), name)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(loaded->parentWidget())) area()->setActiveSubWindow(sub);
        return loaded;
    }
    QWidget* form = CreateForm(name);
    if (!form) {
        DebugLog(QStringLiteral("no window registered as ") + name);
        return nullptr;
    }
    QMdiSubWindow* sub = addChild(form, true);
    area()->setActiveSubWindow(sub);
    return form;
}

// Wraps openScreen with the handling of failures: it limits repeated messages, marks the screen
// for another read and makes sure a lost link is told. Callers get no result, so a screen that did
// not open is seen only by looking for it.
void frmMain::OpenForm(const QString& key, bool closeOthers, int tab) {
    const auto lost = [] { return gConnection && gConnection->LinkLost(); };
    // The link state and the box count are taken before the work, so that the end of the method
    // can tell a loss that happened during this opening from an older one.
    const bool lostBefore = lost();
    const quint64 toldBefore = forms::messageBoxesShown();
    int held = 0;
    {
        // Once the link is lost every list of the screen fails alike: the loss is said once.
        forms::HeldBoxes hold(lost);
        // Set up before openScreen so that the reads made while the screen opens are covered.
        const forms::FailedReads reads;
        QWidget* form = openScreen(key, closeOthers, tab);
        held = hold.held();
        // The form is kept in a QPointer because the repeat happens at a later press, and the
        // screen may have been closed by then.
        if (form && (lost() || reads.failed()))
            forms::readAgainAtNextPress(form, [this, form = QPointer<QWidget>(form)] {
                if (form) passOver([&] { forms::callVerb(form, "tbFormOpen"); });
            });
    }
    // A screen that could not read its rows and said nothing would stand there empty.
    if (lost() && (held > 0 || (!lostBefore && forms::messageBoxesShown() == toldBefore))) {
        // Reached after the hold has ended. With the link lost on the way, 5 boxes shown before
        // and still 5 after, nothing was said, so the loss is told now; with 6 it is told only if
        // boxes were held back. raiseDbError is called to get an exception that TellError can
        // show.
        try {
            corvane::raiseDbError(gConnection);
        } catch (const std::exception& e) {
            TellError(e);
        }
    }
}

QWidget* frmMain::openScreen(const QString& key, bool closeOthers, int tab) {
    forms::setHourglass(true);
    DebugLog(QStringLiteral("OpenForm %1 close=%2 tab=%3").arg(key).arg(closeOthers).arg(tab));
    if (closeOthers) {
        passOver([&] { CloseChildForms(); });
        // A screen kept open by its user (Cancel on its unsaved changes) stays in front.
        if (!area()->subWindowList().isEmpty()) {
            forms::setHourglass(false);
            return nullptr;
        }
    }
    const std::optional<ScreenTarget> target = ScreenForKey(key);
    if (!target) {
        forms::setHourglass(false);
        return nullptr;
    }
    if (target->iconBar >= 0) setIconBarOption(target->iconBar);
    if (target->screen == Screen::Deductions || target->screen == Screen::SearchEquip) forms::doEvents();

    QWidget* form = nullptr;
    passOver([&] { form = loadForm(target->form); });
    if (!form) {
        forms::setHourglass(false);
        return nullptr;
    }
    const auto formOpen = [&] { passOver([&] { forms::callVerb(form, "tbFormOpen"); }); };
    switch (target->screen) {
    case Screen::Post:
        formOpen();
        setPage(form, "tabPosting", tab);
        // The keys go where a clerk starts on the tab: whose time, or which crew's.
        if (tab == 0) focusNamed(form, QStringLiteral("dbcPersonnel"));
        if (tab == 1) focusNamed(form, forms::arrayName(QStringLiteral("dbcCrew"), 0));
        if (tab == 2) focusNamed(form, forms::arrayName(QStringLiteral("dbcContractor"), 0));
        break;
    case Screen::Deductions:
        formOpen();
        setPage(form, "TabDebits", tab);
        // Whose debits: the person, or the contractor.
        focusNamed(form, tab == 1 ? forms::arrayName(QStringLiteral("dbcContractors"), 0)
                                  : QStringLiteral("dbcPersReqNum"));
        break;
    case Screen::Personnel:
        formOpen();
        if (tab == 1) setPage(form, "tabAE", 1);
        break;
    case Screen::Crews: {
        // Pages by tab: 0 crew add, 1 member add, 2 crew edit, 3 member edit.
        if (tab >= 0 && tab <= 3) {
            setPage(form, "tabAE", tab / 2);
            setPage(form, tab < 2 ? "tabAdd" : "tabEdit", tab % 2);
        }
        const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
        const QString text = vb::IsNull(code) ? QString() : vb::CStr(code);
        for (int i : {0, 2})
            if (auto* acct = forms::arrayMember<QComboBox>(form, QStringLiteral("dbcAcct"), i))
                acct->setEditText(text);
        break;
    }
    case Screen::Roster:
    case Screen::Accounts:
    case Screen::AdminOffice:
        break;
    case Screen::Filter:
    case Screen::Resources:
    case Screen::SearchEquip:
        focusFirstBox(form);
        formOpen();
        break;
    case Screen::Incidents:
        formOpen();
        if (tab == 1) setPage(form, "tabAE", 1);
        break;
    case Screen::Contracts:
        // The page control, not the first Add/Edit tab control found.
        setPage(form, "tabAE(0)", 0);
        break;
    }
    // A screen shown takes the keys in its first box when they were left on a page tab or outside
    // it, where what a clerk types goes nowhere; a first button (Add) keeps them.
    if (QWidget* focus = QApplication::focusWidget(); !form->isAncestorOf(focus) || isPageTab(focus))
        focusFirstBox(form);
    forms::setHourglass(false);
    return form;
}

void frmMain::CloseChildForms() {
    // Every screen holding typing is asked before any closes: a Cancel at the second keeps the
    // first, answered No, with its typing.
    if (!forms::closeAskingFirst(forms::childForms(area()))) return;
    // A frame not shown was asked nothing and goes too.
    for (QMdiSubWindow* sub : area()->subWindowList(QMdiArea::CreationOrder))
        sub->close();
    if (area()->subWindowList().isEmpty()) setIconBarOption(-1);
}

void frmMain::layOutSelectors() {
    // The old value is put back, not simply false, because a caller may already have set Working
    // and still need it. While it is set, the selectors' change handlers do nothing.
    const bool was = Working;
    SetWorking(true);
    LookupArray& incidents = lookupArray(LookupKind::Incidents);
    SetupLookupCombo(m_incident[0], incidents, LookupKind::Incidents, 0);
    SetupLookupCombo(m_incident[1], incidents, LookupKind::Incidents, 1);
    SetWorking(was);
}

void frmMain::showIncidentInSelectors() {
    const bool was = Working;
    SetWorking(true);
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    // Both the id and the row must be valid, since the row is used to read the list. Otherwise
    // both boxes are emptied together, so they cannot show different incidents.
    if (gIncidentID <= 0 || gIncidentRow < 0) {
        m_incident[0]->setText(QString());
        m_incident[1]->setText(QString());
    } else {
        m_incident[0]->setBoundText(incidents.value(gIncidentRow, incIncidentID));
        m_incident[1]->setBoundText(incidents.value(gIncidentRow, incIncidentID));
    }
    SetWorking(was);
}

void frmMain::showStatus() {
    if (QLabel* line = m_status->panel(1))
        line->setText(QStringLiteral("Server: ") + gServer + QStringLiteral(" Database: ") + gDatabase);
}

void frmMain::ShowIncidentAndStatus() {
    layOutSelectors();
    showIncidentInSelectors();
    showStatus();
}

bool frmMain::mnuFileRefresh_Click() {
    gRefreshing = true;
    forms::Hourglass hourglass;
    DebugLog(QStringLiteral("File/Refresh incident %1").arg(gIncidentID));
    QPointer<QMdiSubWindow> active = area()->activeSubWindow();
    try {
        ReopenWhenClosed();
        LoadStartUpLookups();
        ReloadCurrentIncident(gIncidentID);
    } catch (const std::exception& e) {
        // The lists, the incident and the screens stay as they were; the incident is not
        // written back until a load confirms it.
        gIncidentUnconfirmed = true;
        SetWorking(false);
        gRefreshing = false;
        forms::setHourglass(false);
        TellError(e);
        return false;
    }
    layOutSelectors();
    showIncidentInSelectors();
    m_incidentPending = false;
    if (!Working) {
        for (QWidget* form : forms::childForms(area()))
            forms::forgetWaitingRead(form);
        passOver([&] { forms::callVerbOnAll(area(), "tbFormOpen"); });
    }
    SetWorking(false);
    if (active) area()->setActiveSubWindow(active);
    if (gIncidentID == -1) OpenForm(QStringLiteral("Incidents"), false, 0);
    showStatus();
    gRefreshing = false;
    return true;
}

void frmMain::dbcIncident_ItemChange(int index) {
    // Stops the handler from answering changes that code makes in the boxes, such as
    // showIncidentInSelectors further down, which would otherwise lead back here.
    if (Working) return;
    forms::DataCombo* combo = dbcIncident(index);
    if (!combo) return;
    const int row = combo->selectedRow();
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    // The row comes from the box and is checked against the list before a global is touched, so a
    // box without a selection leaves the current incident as it was.
    if (row < 0 || row >= incidents.rowCount()) return;
    gIncidentRow = row;
    gIncidentID = vb::CLng(incidents.value(row, incIncidentID));
    const QVariant account = incidents.value(row, incAccountingID);
    // An incident without an account, null or empty, gets -1, the same value that
    // dbcIncident_Cleared uses. The test comes first so that an empty text is not converted to a
    // number.
    gAccountingID = vb::IsNull(account) || vb::CStr(account).isEmpty() ? -1 : vb::CLng(account);
    DebugLog(QStringLiteral("incident chosen %1").arg(gIncidentID));
    // Brings the other selector into line: choosing by name also shows the number, and the other
    // way round.
    showIncidentInSelectors();
    if (QWidget* incidentsForm = forms::findChildForm(area(), QStringLiteral("frmIncidents")))
        forms::callVerb(incidentsForm, "tbFormOpen");
    // Refused while the link is lost: the screens show the chosen incident once it is back.
    m_incidentPending = true;
    mnuFileRefresh_Click();
    // Done after the refresh, because only then does the box show whether a person is still chosen
    // for the new incident.
    if (QWidget* personnel = forms::findChildForm(area(), QStringLiteral("frmPersonnel"))) {
        auto* person = personnel->findChild<QComboBox*>(QStringLiteral("dbcPersonnel"));
        if (person && person->currentText().isEmpty()) forms::callVerb(personnel, "fClearPersonUpdate");
    }
}

// Resets the three globals together, since the row and the account belong to the incident. The
// screens are not read again here; a later refresh sees -1 and opens the incident screen.
void frmMain::dbcIncident_Cleared() {
    gIncidentID = -1;
    gIncidentRow = -1;
    gAccountingID = -1;
}

void frmMain::tbLogDump() {
    // The folder is asked for once and kept in a global for later dumps. Cancelling the dialog
    // ends the dump and leaves the folder empty, so the next call asks again.
    if (gDumpFolder.isEmpty()) {
        const QString folder =
            forms::folderDialog(QStringLiteral("Folder for the diagnostic dumps"), QDir::homePath());
        if (folder.isEmpty()) return;
        // The closing slash is part of the value.
        gDumpFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    }
    const forms::DumpVariables variables{
        {QStringLiteral("gIncidentID"), gIncidentID},
        {QStringLiteral("gIncidentRow"), gIncidentRow},
        {QStringLiteral("gAccountingID"), gAccountingID},
        {QStringLiteral("gIncidentStartDate"), gIncidentStartDate},
        {QStringLiteral("gManageAll"), gManageAll},
        {QStringLiteral("gMSDE"), gMSDE},
        {QStringLiteral("gServer"), gServer},
        {QStringLiteral("gDatabase"), gDatabase},
        {QStringLiteral("gDatabaseVersion"), gDatabaseVersion},
        {QStringLiteral("gEquipmentID"), gEquipmentID},
        {QStringLiteral("gResourceID"), gResourceID},
        {QStringLiteral("gPersonID"), gPersonID},
        {QStringLiteral("gContractType"), gContractType},
        {QStringLiteral("gLastInvoiceDate"), gLastInvoiceDate},
        {QStringLiteral("gHireDate"), gHireDate},
        {QStringLiteral("gRequestCategories"), gRequestCategories},
        {QStringLiteral("Working"), Working},
        {QStringLiteral("Reloading"), Reloading},
        {QStringLiteral("gRefreshing"), gRefreshing},
        {QStringLiteral("vYNMS"), vYNMS},
        {QStringLiteral("vYNMSa"), vYNMSa},
        {QStringLiteral("vYNMSc"), vYNMSc},
        {QStringLiteral("ErrMsg"), ErrMsg},
        {QStringLiteral("sID"), sID},
    };
    forms::writeControlDump(this, gDumpFolder, variables);
    // Every other loaded window: the screens and any window of their own.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : forms::childForms(area()))
        windows << w;
    // The top-level windows can include ones already collected as screens, so duplicates are left
    // out, as is this window, whose dump is written above.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && !windows.contains(w)) windows << w;
    // The list is complete before the first verb runs, and its pointers turn null when a window is
    // destroyed, so a verb that closes another window does no harm to the loop.
    for (const QPointer<QWidget>& w : windows)
        if (w) forms::callVerb(w, "tbLogDump");
}

// The number given to RunReport is separate from the one in the menu name: mnuRep288 runs report 6
// and mnuRep286 runs report 7.
void frmMain::mnuRep288_Click() {
    RunReport(6);
    forms::setHourglass(false);
}

void frmMain::mnuRep286_Click() {
    RunReport(7);
    forms::setHourglass(false);
}

void frmMain::setCardReader(QIODevice* device) {
    m_cardReader = device;
}

void frmMain::CloseScan() {
    // The device is closed and forgotten but not deleted, so its owner stays responsible for it. A
    // second call finds null and does nothing.
    if (m_cardReader && m_cardReader->isOpen()) m_cardReader->close();
    m_cardReader = nullptr;
}

// Ends the program when the request file exists. Returns false when there is no file, and true
// once the message was shown and the close was tried, even if a screen refused it.
bool frmMain::tmrMinute_Timer() {
    const QString path = RequestFilePath();
    if (!QFile::exists(path)) return false;
    // Stopped before the box is shown, because the box runs its own event loop and further ticks
    // would stack more boxes on it. If the close is refused, closeEvent starts the timer again and
    // the next tick repeats the request.
    m_tmrMinute->stop();
    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        text = QString::fromUtf8(file.read(kRequestTextLimit)).trimmed();
    // A file that is empty, holds only blanks or cannot be opened still counts as a request; it
    // just gets this standard text.
    if (text.isEmpty()) text = QStringLiteral("Please leave the database now.");
    DebugLog(QStringLiteral("request file found: the program ends"));
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
    close();
    return true;
}

void frmMain::mnuHelpAbout_Click() {
    ShowAboutBox();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A later close during the exit is accepted at once, so the card reader and onExit are not
    // handled twice.
    if (m_exiting) {
        event->accept();
        return;
    }
    CloseChildForms();
    // A screen that refused to close keeps the program open.
    if (!area()->subWindowList().isEmpty()) {
        event->ignore();
        m_tmrMinute->start();
        return;
    }
    // Set once no screen is left to refuse. From here the event filter stays out of the way and
    // does not try to reopen the connection.
    m_exiting = true;
    m_tmrMinute->stop();
    CloseScan();
    // A failure in the exit hook is told but does not keep the window open.
    if (onExit) passOver([&] { onExit(); });
    event->accept();
    // Other visible top-level windows are closed too, as a window left open would keep a Qt
    // program running that ends with its last window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
}

} // namespace dalvo
