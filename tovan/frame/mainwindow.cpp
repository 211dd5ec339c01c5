#include "tovan/frame/mainwindow.h"

#include "corvane/functions.h"
#include "corvane/security.h"
#include "platform/ado/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "tovan/frame/barcode.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/options.h"
#include "tovan/frame/printing.h"
#include "tovan/frame/scanner.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace tovan {

namespace {

QPointer<frmMain> g_main;

} // namespace

frmMain* MainForm() {
    return g_main;
}

frmMain* LoadMainForm() {
    if (!g_main) {
        g_main = new frmMain;
        g_main->setAttribute(Qt::WA_DeleteOnClose);
        g_main->Form_Load();
    }
    return g_main;
}

frmTableView* OpenTableView() {
    if (!g_main) return nullptr;
    return qobject_cast<frmTableView*>(forms::findChildForm(g_main->area(), QStringLiteral("frm_tableview")));
}

frmTableView* ShowTableView() {
    frmMain* main = LoadMainForm();
    if (frmTableView* open = OpenTableView()) return open;
    auto* view = new frmTableView;
    main->addChild(view, true);
    view->Form_Load();
    return view;
}

frmMain::frmMain(QWidget* parent)
    : forms::MdiWindow(parent) {
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("Tovan"));
    m_ports = new ScanPorts(this);
    buildMenus();
    buildToolbar();
    StatusBar1 = forms::named(new forms::StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->addPanel();
    setStatusBar(StatusBar1);
    updateHookedCommands();
}

frmMain::~frmMain() {
    if (g_main == this) g_main = nullptr;
}

QMenu* frmMain::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

QAction* frmMain::addItem(QMenu* menu, const QString& name, int index, const QString& caption,
                          std::function<void()> command) {
    QAction* item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(forms::arrayName(name, index));
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    else if (caption != QLatin1String("-"))
        item->setEnabled(false);
    return item;
}

QAction* frmMain::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void frmMain::buildMenus() {
    const QString f = QStringLiteral("mnu_file");
    QMenu* file = addMenu(f, QStringLiteral("&File"));
    addItem(file, f, 0, QStringLiteral("&Open Database"), [this] { mnuOpenDatabase(); });
    addItem(file, f, 1, QStringLiteral("&Close Database"), [this] { mnuCloseDatabase(); });
    addItem(file, f, 2, QStringLiteral("-"));
    addItem(file, f, 3, QStringLiteral("&Export"));
    addItem(file, f, 4, QStringLiteral("&Import"));
    addItem(file, f, 5, QStringLiteral("-"));
    addItem(file, f, 6, QStringLiteral("Printer &Setup"), [this] { mnuPrinterSetup(); });
    addItem(file, f, 7, QStringLiteral("&Print"));
    addItem(file, f, 8, QStringLiteral("Print &Barcodes"), [] { PrintBarcodeLabels(); });
    addItem(file, f, 9, QStringLiteral("Print &T-Cards"), [] { PrintTCardLabels(); });
    addItem(file, f, 10, QStringLiteral("Print &Checkout Form"), [] { Hooks().PrintCheckoutForm(); });
    addItem(file, f, 11, QStringLiteral("-"));
    addItem(file, f, 12, QStringLiteral("E&xit"), [this] { mnuExit(); });

    const QString e = QStringLiteral("mnu_edit");
    QMenu* edit = addMenu(e, QStringLiteral("&Edit"));
    addItem(edit, e, 0, QStringLiteral("&Edit Resource"), [this] { mnuEditResource(); });
    addItem(edit, e, 1, QStringLiteral("&Add Resource"), [this] { mnuAddResource(); });
    addItem(edit, e, 2, QStringLiteral("&Demob Resource"), [] { Hooks().DemobResource(); });
    addItem(edit, e, 3, QStringLiteral("De&lete Records"), [] { Hooks().DeleteRecords(); });
    addItem(edit, e, 4, QStringLiteral("&Reassign Resource"));
    addItem(edit, e, 5, QStringLiteral("-"));
    addItem(edit, e, 6, QStringLiteral("Add/Edit &Incident"), [] { Hooks().ShowIncidents(); });
    addItem(edit, e, 7, QStringLiteral("-"));
    addItem(edit, e, 8, QStringLiteral("&Strike Teams/Task Forces"), [] { Hooks().ShowGroups(); });

    const QString r = QStringLiteral("mnu_reports");
    QMenu* reports = addMenu(r, QStringLiteral("&Reports"));
    addItem(reports, r, 0, QStringLiteral("&Run Reports"), [] { Hooks().ShowRunReports(); });
    addItem(reports, r, 1, QStringLiteral("&Design Reports"), [] { Hooks().ShowDesignReports(); });

    const QString t = QStringLiteral("mnu_tools");
    QMenu* tools = addMenu(t, QStringLiteral("&Tools"));
    addItem(tools, t, 0, QStringLiteral("&Index Lists"), [] { Hooks().ShowIndexLists(); });
    addItem(tools, t, 1, QStringLiteral("Re&fresh Data"), [this] { RefreshData(); });
    addItem(tools, t, 2, QStringLiteral("-"));
    addItem(tools, t, 10, QStringLiteral("&Options"), [] { ShowOptions(); });

    const QString h = QStringLiteral("mnu_help");
    QMenu* help = addMenu(h, QStringLiteral("&Help"));
    addItem(help, h, 0, QStringLiteral("&About"), [] { ShowAbout(); });
    addItem(help, h, 1, QStringLiteral("&Support"), [] { corvane::Functions().ShowCorvaneSupport(); });
    addItem(help, h, 2, QStringLiteral("S&canning"), [] { ShowScanningHelp(); });
    // They act on no window's rows: while the server is away they try nothing until it is needed.
    forms::setNeedsNoServer(menuItem(forms::arrayName(f, 12)));
    forms::setNeedsNoServer(menuItem(forms::arrayName(t, 10)));
    forms::setNeedsNoServer(help);
}

void frmMain::buildToolbar() {
    Toolbar1 = forms::named(new forms::Toolbar(this), QStringLiteral("Toolbar1"));
    using S = forms::Toolbar::Style;
    using P = QStyle::StandardPixmap;
    const std::tuple<const char*, S, P> buttons[] = {
        {"Print", S::Default, P::SP_FileDialogDetailedView},
        {"", S::Separator, P::SP_CustomBase},
        {"Edit Resource", S::Default, P::SP_FileDialogContentsView},
        {"Add Resource", S::Default, P::SP_FileDialogNewFolder},
        {"Demob Resource", S::Default, P::SP_ArrowBack},
        {"Delete Records", S::Default, P::SP_TrashIcon},
        {"Reassign Resource", S::Default, P::SP_BrowserReload},
        {"", S::Separator, P::SP_CustomBase},
        {"Add/Edit Incident", S::Default, P::SP_DirHomeIcon},
        {"", S::Separator, P::SP_CustomBase},
        {"Run Reports", S::Default, P::SP_MediaPlay},
        {"Design Reports", S::Default, P::SP_FileDialogListView},
        {"", S::Separator, P::SP_CustomBase},
        {"Print Barcode Labels", S::Default, P::SP_DriveCDIcon},
        {"Print T-Card Labels", S::Default, P::SP_FileIcon},
        {"Print Checkout Form", S::Default, P::SP_DialogSaveButton},
        {"", S::Separator, P::SP_CustomBase},
        {"Refresh Data", S::Default, P::SP_BrowserReload},
    };
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& [tip, style, pixmap] : buttons) {
        const QIcon icon = style == S::Separator ? QIcon() : this->style()->standardIcon(pixmap);
        QAction* b = Toolbar1->addButton({}, QString::fromLatin1(tip), style, icon);
        b->setToolTip(QString::fromLatin1(tip));
    }
    connect(Toolbar1, &forms::Toolbar::buttonClick, this,
            [this](int index, const QString&) { ToolbarClick(index); });

    // The incident selector: name, number, and the hidden id.
    txt_IncidentSelected =
        forms::named(new forms::DataCombo(Toolbar1), QStringLiteral("txt_IncidentSelected"));
    txt_IncidentSelected->setMinimumWidth(forms::twipsToPixelsX(3000));
    m_incidentRows = new forms::ArrayRowSource(&gIncidentList, this);
    m_incidentRows->setFieldNames({QStringLiteral("IncidentName"), QStringLiteral("IncidentNumber"),
                                   QStringLiteral("IncidentID"), QStringLiteral("StartDate")});
    txt_IncidentSelected->setRowSource(m_incidentRows);
    forms::DataList* list = txt_IncidentSelected->list();
    list->removeColumns();
    list->addColumn(QStringLiteral("Incident Name"), QStringLiteral("IncidentName"))->setWidth(1600);
    list->addColumn(QStringLiteral("Incident Number"), QStringLiteral("IncidentNumber"))->setWidth(1400);
    list->addColumn(QStringLiteral("Incident ID"), QStringLiteral("IncidentID"))->setVisible(false);
    txt_IncidentSelected->setListField(QStringLiteral("IncidentName"));
    txt_IncidentSelected->setBoundColumn(QStringLiteral("IncidentID"));
    txt_IncidentSelected->setDropDownWidth(3300);
    // The incident new resources go to is put back with the selector and the number beside it.
    m_guard =
        std::make_unique<forms::ActionGuard>(this, [](forms::WindowState& s) { s.hold(gCurrentIncidentID); });
    const auto guarded = [this](void (frmMain::*handler)()) {
        return [this, handler] {
            m_guard->run([this, handler] { (this->*handler)(); }, QStringLiteral("the incident selector"));
        };
    };
    connect(txt_IncidentSelected, &forms::DataCombo::itemChange, this, guarded(&frmMain::SelectorChosen));
    connect(list, &forms::Grid::headClick, this, [this](int column) { SelectorHeadClick(column); });
    txt_IncidentSelected->installEventFilter(this);
    m_selectorAction = Toolbar1->addWidget(txt_IncidentSelected);
    txt_IncidentNumberSelected =
        forms::named(new QLineEdit(Toolbar1), QStringLiteral("txt_IncidentNumberSelected"));
    txt_IncidentNumberSelected->setReadOnly(true);
    txt_IncidentNumberSelected->setMaximumWidth(forms::twipsToPixelsX(1400));
    m_numberAction = Toolbar1->addWidget(txt_IncidentNumberSelected);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    m_focusWatch.watch(this, [this](QWidget* old, QWidget* now) {
        auto inSelector = [this](QWidget* w) {
            return w && (w == txt_IncidentSelected || txt_IncidentSelected->isAncestorOf(w) ||
                         txt_IncidentSelected->list()->isAncestorOf(w) || w == txt_IncidentSelected->list());
        };
        if (inSelector(old) && !inSelector(now))
            m_guard->run([this] { SelectorLostFocus(); }, QStringLiteral("the incident selector"));
    });
}

// A command whose hook the later libraries have not set stays disabled.
void frmMain::updateHookedCommands() {
    const FrameHooks& k = Hooks();
    const std::pair<const char*, bool> items[] = {
        {"mnu_file(10)", bool(k.PrintCheckoutForm)},   {"mnu_edit(0)", bool(k.EditResource)},
        {"mnu_edit(1)", bool(k.AddResource)},          {"mnu_edit(2)", bool(k.DemobResource)},
        {"mnu_edit(3)", bool(k.DeleteRecords)},        {"mnu_edit(6)", bool(k.ShowIncidents)},
        {"mnu_edit(8)", bool(k.ShowGroups)},           {"mnu_reports(0)", bool(k.ShowRunReports)},
        {"mnu_reports(1)", bool(k.ShowDesignReports)}, {"mnu_tools(0)", bool(k.ShowIndexLists)},
    };
    for (const auto& [name, set] : items)
        if (QAction* a = menuItem(QString::fromLatin1(name))) a->setEnabled(set);
    const std::pair<int, bool> buttons[] = {
        {1, bool(k.PrintTableView)},  {3, bool(k.EditResource)},       {4, bool(k.AddResource)},
        {5, bool(k.DemobResource)},   {6, bool(k.DeleteRecords)},      {9, bool(k.ShowIncidents)},
        {11, bool(k.ShowRunReports)}, {12, bool(k.ShowDesignReports)}, {16, bool(k.PrintCheckoutForm)},
    };
    for (const auto& [index, set] : buttons)
        if (QAction* b = Toolbar1->button(index)) b->setEnabled(set);
}

QString frmMain::DefaultOrder() {
    return QStringLiteral(" order by ") + gTableViewColumns[1];
}

void frmMain::ShowSelector(bool shown) {
    m_selectorAction->setVisible(shown);
    m_numberAction->setVisible(shown);
}

void frmMain::Form_Load() {
    // The table view, its filter row and the quick statistics want the height: the window opens
    // nearly as tall as the screen, so the list shows a page of resources.
    int tall = height();
    if (QScreen* screen = QApplication::primaryScreen()) tall = screen->availableGeometry().height() * 9 / 10;
    resize(forms::twipsToPixelsX(14475), std::max(height(), tall));
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    ShowSelector(gCheckinSettings.mult_inc != QLatin1String("one"));
    BindSelector();
    // A user typing on in another program while this one starts keeps the keyboard there.
    forms::showOpenedByItself(this, false);
    ports().OpenScanPort();
}

void frmMain::BindSelector() {
    m_incidentRows->reload();
    txt_IncidentSelected->rebind();
    if (gIncidentList.rowCount() > 0) {
        txt_IncidentSelected->setBoundText(gIncidentList.value(0, 2));
        txt_IncidentNumberSelected->setText(vb::Text(gIncidentList.value(0, 1)));
    } else {
        txt_IncidentSelected->setText({});
        txt_IncidentNumberSelected->clear();
    }
}

void frmMain::ShowStatus() {
    StatusBar1->panel(1)->setText(QStringLiteral("Server: ") + gCheckinServer +
                                  QStringLiteral(" Database: ") + gCheckinDatabase);
}

void frmMain::ClearStatus() {
    StatusBar1->panel(1)->clear();
}

frmTableView* frmMain::TableView() {
    return ShowTableView();
}

bool frmMain::unloadEntryForms() {
    return !Hooks().UnloadEntryForms || Hooks().UnloadEntryForms();
}

void frmMain::mnuOpenDatabase() {
    if (!unloadEntryForms()) return;
    gSuppressSelectorEvents = true;
    if (frmTableView* view = OpenTableView()) view->Unload();
    ClearStatus();
    ShowSelector(false);
    forms::doEvents();
    const bool opened = OpenDatabase(true);
    if (opened || gCheckinConnection) {
        frmTableView* view = ShowTableView();
        BindSelector();
        if (gCheckinSettings.mult_inc == QLatin1String("separate")) ShowSelector(true);
        forms::doEvents();
        view->RefreshTableView(DefaultOrder());
        view->calc_quickstats();
        ShowStatus();
    }
    gSuppressSelectorEvents = false;
}

void frmMain::mnuCloseDatabase() {
    if (!unloadEntryForms()) return;
    if (frmTableView* view = OpenTableView()) view->Unload();
    ClearStatus();
}

void frmMain::mnuPrinterSetup() {
    forms::printDialog(CurrentPrinter(), QStringLiteral("Printer Setup"));
}

void frmMain::mnuExit() {
    close();
}

void frmMain::mnuEditResource() {
    frmTableView* view = TableView();
    const QVariant id = view->CurrentResourceId();
    if (!vb::IsNull(id)) Hooks().EditResource(vb::CLng(id));
}

void frmMain::mnuAddResource() {
    Hooks().AddResource(0);
}

void frmMain::RefreshData() {
    // After a lost server the connection opens again here, once. When it cannot, or the link
    // turns out lost on the way, one box says so and the lists and the incident stay.
    if (gCheckinConnection && !corvane::Security().Reopen()) {
        forms::msgBox(gCheckinConnection->Errors().Description(), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle());
        return;
    }
    frmTableView* view = TableView();
    if (view->ResourceGridShown())
        view->RefreshTableView(DefaultOrder());
    else
        view->RefreshAllPersons(QStringLiteral(" order by FullName"));
    if (gCheckinConnection && gCheckinConnection->LinkLost()) return;
    view->calc_quickstats();
    QString error;
    if (!LoadLookupLists(&error))
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
    // The new list shows; the incident chosen stays chosen when it is still there.
    const QVariant chosen = txt_IncidentSelected->boundText();
    m_incidentRows->reload();
    txt_IncidentSelected->rebind();
    if (!vb::IsNull(chosen)) txt_IncidentSelected->setBoundText(chosen);
}

void frmMain::ToolbarClick(int index) {
    switch (index) {
    case 1:
        Hooks().PrintTableView();
        break;
    case 3:
        if (!TableView()->SelectedBookmarks().isEmpty()) mnuEditResource();
        break;
    case 4:
        mnuAddResource();
        break;
    case 5:
        Hooks().DemobResource();
        break;
    case 6:
        Hooks().DeleteRecords();
        break;
    case 7:
        ShowUnderConstruction();
        break;
    case 9:
        Hooks().ShowIncidents();
        break;
    case 11:
        Hooks().ShowRunReports();
        break;
    case 12:
        Hooks().ShowDesignReports();
        break;
    case 14:
        PrintBarcodeLabels();
        break;
    case 15:
        PrintTCardLabels();
        break;
    case 16:
        Hooks().PrintCheckoutForm();
        break;
    case 18:
        RefreshData();
        break;
    default:
        break;
    }
}

void frmMain::selectorStep() {
    const int row = txt_IncidentSelected->selectedRow();
    // An empty list, or a text that names no incident, leaves nothing to set.
    if (row < 0 || row >= gIncidentList.rowCount()) return;
    txt_IncidentNumberSelected->setText(vb::Text(gIncidentList.value(row, 1)));
    frmTableView* view = TableView();
    const quint64 failures = ado::serverFailures();
    if (view->ResourceGridShown())
        view->RefreshTableView(DefaultOrder());
    else
        view->RefreshAllPersons(QStringLiteral(" order by FullName"));
    // The incident's rows could not be read: it is not the incident worked on.
    if (ado::serverFailures() != failures) return;
    gCurrentIncidentID = vb::CLng(vb::Nz(gIncidentList.value(row, 2)));
    if (gCheckinSettings.mult_inc == QLatin1String("separate") && gCurrentIncidentID > 0)
        view->calc_quickstats();
    if (Hooks().SetDefaultAccountingCode) Hooks().SetDefaultAccountingCode();
}

void frmMain::SelectorChosen() {
    if (gSuppressSelectorEvents) return;
    selectorStep();
}

void frmMain::SelectorLostFocus() {
    if (gSuppressSelectorEvents || m_unloading) return;
    selectorStep();
}

void frmMain::SelectorHeadClick(int column) {
    if (gIncidentList.rowCount() == 0) return;
    // Text ignoring case; the id as a number.
    const QVariant chosen = txt_IncidentSelected->boundText();
    std::vector<int> order(gIncidentList.rowCount());
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [column](int a, int b) {
        const QVariant va = gIncidentList.value(a, column), vb_ = gIncidentList.value(b, column);
        if (column == 2) return vb::Nz(va).toLongLong() < vb::Nz(vb_).toLongLong();
        return vb::Text(va).compare(vb::Text(vb_), Qt::CaseInsensitive) < 0;
    });
    forms::XArray sorted(0, gIncidentList.rowCount() - 1, 0, gIncidentList.columnCount() - 1);
    for (int r = 0; r < static_cast<int>(order.size()); ++r)
        for (int c = 0; c < gIncidentList.columnCount(); ++c)
            sorted.setValue(r, c, gIncidentList.value(order[r], c));
    gIncidentList = sorted;
    m_incidentRows->reload();
    txt_IncidentSelected->rebind();
    if (!vb::IsNull(chosen)) txt_IncidentSelected->setBoundText(chosen);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Every window with typing is asked before any closes: a Cancel at any of them keeps them
    // all open with their typing, and the program.
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeOne(this);
    forms::ClosingAsked asked(windows);
    if (!asked.mayClose() || !unloadEntryForms()) {
        event->ignore();
        return;
    }
    m_unloading = true;
    gSuppressSelectorEvents = true;
    const QString ini = TovanIniPath();
    WriteIniString(ini, QStringLiteral("Tovan"), QStringLiteral("CATALOG"), gCheckinDatabase);
    WriteIniString(ini, QStringLiteral("Tovan"), QStringLiteral("SERVER"), gCheckinServer);
    ports().CloseScanPort();
    ports().ClosePrinterPort();
    asked.closeAll();
    area()->closeAllSubWindows();
    gSuppressSelectorEvents = false;
    event->accept();
}

} // namespace tovan
