#include "fennic/frame/mainwindow.h"

#include "corvane/functions.h"
#include "corvane/serverchoice.h"
#include "fennic/frame/about.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/outsidetools.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/mdi.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/screen.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace fennic {

namespace {

QPointer<frmMDIFennic> g_main;
std::function<void(qint32)> g_autoDaily;

const QString kCaption = QStringLiteral("Fennic (Fennic) Corvane version");

} // namespace

frmMDIFennic* frmMDIFennic::instance() {
    return g_main;
}

void frmMDIFennic::SetAutoDaily(std::function<void(qint32)> run) {
    g_autoDaily = std::move(run);
}

frmMDIFennic::frmMDIFennic() {
    g_main = this;
    setObjectName(QStringLiteral("frmMDIFennic"));
    forms::setTag(this, QStringLiteral("Fennic"));
    setWindowTitle(kCaption);
    area()->setBackground(palette().brush(QPalette::Dark));
    area()->setObjectName(QStringLiteral("mdiArea"));

    m_status = forms::named(new forms::StatusBar(this), QStringLiteral("StatusBar"));
    m_status->addPanel(QStringLiteral("Screen"))->setToolTip(QStringLiteral("Current Screen"));
    m_status->addPanel(QStringLiteral("Connection"), {}, 4000);
    m_status->addPanel(QStringLiteral("Time"), {}, 1200);
    m_status->addDatePanel(QStringLiteral("Date"), 1400)->setToolTip(QStringLiteral("System Date"));
    m_status->addTimePanel(QStringLiteral("Clock"), 1200)->setToolTip(QStringLiteral("System Time"));
    setStatusBar(m_status);
    SetStatusBar(m_status);
    // The status follows the link as statements find it lost and the next action opens it again.
    auto* linkWatch = new QTimer(this);
    connect(linkWatch, &QTimer::timeout, this, [] { ShowConnectionStatus(); });
    linkWatch->start(500);

    buildMenus();
    clsWindow::instance().SetArea(area());
    EnableMenus(false);
}

frmMDIFennic::~frmMDIFennic() {
    if (g_main == this) g_main = nullptr;
}

QAction* frmMDIFennic::item(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

QAction* frmMDIFennic::windowItem(QMenu* menu, const QString& name, const QString& caption,
                                  const QString& tag) {
    QAction* a = item(menu, name, caption);
    connect(a, &QAction::triggered, this, [tag] { clsWindow::instance().ShowTag(tag); });
    m_windowItems.emplace_back(a, tag);
    return a;
}

void frmMDIFennic::buildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    auto sub = [&](QMenu* parent, const QString& name, const QString& caption) {
        QMenu* m = parent->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };

    QMenu* file = menu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    QAction* fNew = windowItem(file, QStringLiteral("mnuFNew"), QStringLiteral("&New Incident..."),
                               QStringLiteral("Incident"));
    connect(item(file, QStringLiteral("mnuFOpen"), QStringLiteral("&Open Database...")), &QAction::triggered,
            this, &frmMDIFennic::OpenDatabaseChosen);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFSeperator2"));
    QAction* options = windowItem(file, QStringLiteral("mnuFOptions"), QStringLiteral("&Options..."),
                                  QStringLiteral("Options"));
    connect(item(file, QStringLiteral("mnuFPrintSetup"), QStringLiteral("&Print Setup...")),
            &QAction::triggered, this, [] { PrintSetup(); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFSeperator3"));
    QAction* exit = item(file, QStringLiteral("mnuFExit"), QStringLiteral("&Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // Exit, Options, the Window List and Help act on no window's rows: while the server is away
    // they try nothing until it is needed.
    forms::setNeedsNoServer(exit);
    forms::setNeedsNoServer(options);

    QMenu* edit = menu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    windowItem(edit, QStringLiteral("mnuEResources"), QStringLiteral("&Resources..."),
               QStringLiteral("Resource"));
    windowItem(edit, QStringLiteral("mnuEDivisions"), QStringLiteral("&Divisions..."),
               QStringLiteral("Division"));
    windowItem(edit, QStringLiteral("mnuEAcresBurned"), QStringLiteral("&Acres Burned..."),
               QStringLiteral("Acres"));
    windowItem(edit, QStringLiteral("mnuEIncidents"), QStringLiteral("&Incidents..."),
               QStringLiteral("Incident"));
    windowItem(edit, QStringLiteral("mnuEAccounting"), QStringLiteral("&Accounting..."),
               QStringLiteral("Accounting"));
    QMenu* rates = sub(edit, QStringLiteral("mnuERates"), QStringLiteral("&Rates"));
    windowItem(rates, QStringLiteral("mnuERRates"), QStringLiteral("&Rates..."), QStringLiteral("Rates"));
    windowItem(rates, QStringLiteral("mnuERRateArea"), QStringLiteral("Rate &Area..."),
               QStringLiteral("RateArea"));
    windowItem(rates, QStringLiteral("mnuERGroup"), QStringLiteral("Rate &Group..."),
               QStringLiteral("RateGroups"));
    windowItem(rates, QStringLiteral("mnuERType"), QStringLiteral("Rate &Type..."),
               QStringLiteral("RateType"));
    QMenu* kind = sub(edit, QStringLiteral("mnuEKind"), QStringLiteral("&Kind"));
    windowItem(kind, QStringLiteral("mnuEKKinds"), QStringLiteral("&Kinds of Resources..."),
               QStringLiteral("Kind"));
    windowItem(kind, QStringLiteral("mnuEKGroups"), QStringLiteral("Kind &Groups..."),
               QStringLiteral("KindGroup"));
    QMenu* agencies = sub(edit, QStringLiteral("mnuEAgencies"), QStringLiteral("&Agencies"));
    windowItem(agencies, QStringLiteral("mnuEAAgency"), QStringLiteral("&Agency..."),
               QStringLiteral("Agency"));
    windowItem(agencies, QStringLiteral("mnuEAGroups"), QStringLiteral("Agency &Groups..."),
               QStringLiteral("AgencyGroup"));
    windowItem(edit, QStringLiteral("mnuEHomeUnit"), QStringLiteral("&Home Unit..."), QStringLiteral("Unit"));
    QMenu* nvc = sub(edit, QStringLiteral("mnuENVC"), QStringLiteral("&NVC"));
    windowItem(nvc, QStringLiteral("mnuENCategories"), QStringLiteral("NVC &Categories..."),
               QStringLiteral("NVCType"));
    windowItem(nvc, QStringLiteral("mnuENVCValues"), QStringLiteral("NVC &Values By FIL..."),
               QStringLiteral("NVC"));
    windowItem(edit, QStringLiteral("mnuENarrative"), QStringLiteral("&Narrative..."),
               QStringLiteral("Narrative"));

    QAction* reports = bar->addAction(QStringLiteral("&Reports..."));
    reports->setObjectName(QStringLiteral("mnuReports"));
    connect(reports, &QAction::triggered, this,
            [] { clsWindow::instance().ShowTag(QStringLiteral("Reports")); });
    m_windowItems.emplace_back(reports, QStringLiteral("Reports"));

    QMenu* graphs = menu(QStringLiteral("mnuGraphs"), QStringLiteral("&Graphs"));
    windowItem(graphs, QStringLiteral("munGTotalCost"), QStringLiteral("&Total Cost..."),
               QStringLiteral("TotalCost"));
    windowItem(graphs, QStringLiteral("mnuGCostByDate"), QStringLiteral("&Cost by Date..."),
               QStringLiteral("CostByDate"));
    windowItem(graphs, QStringLiteral("mnuGDivisionCost"), QStringLiteral("&Division Cost..."),
               QStringLiteral("DivisionCost"));
    QMenu* aircraft = sub(graphs, QStringLiteral("mnuGAircraft"), QStringLiteral("&Aircraft Graphs"));
    windowItem(aircraft, QStringLiteral("mnuGCostPerGallon"), QStringLiteral("Cost Per Gallon Delivered..."),
               QStringLiteral("CostPreGallon"));
    windowItem(aircraft, QStringLiteral("mnuGAircraftFlightCost"), QStringLiteral("Flight Cost..."),
               QStringLiteral("FlightCost"));
    windowItem(aircraft, QStringLiteral("mnuGPerHour"), QStringLiteral("Gallons Delivered Per Hour..."),
               QStringLiteral("GallonsPerHour"));
    windowItem(aircraft, QStringLiteral("mnuGTotalDropped"), QStringLiteral("Total Gallons Dropped..."),
               QStringLiteral("AircraftTotalGallons"));
    windowItem(aircraft, QStringLiteral("mnuGAircraftUtilization"), QStringLiteral("Utilization..."),
               QStringLiteral("TotalHours"));

    QMenu* projections = menu(QStringLiteral("mnuProjections"), QStringLiteral("&Projections"));
    windowItem(projections, QStringLiteral("mnuPCreate"), QStringLiteral("&Work With Projection..."),
               QStringLiteral("Projection"));

    QAction* accrual = bar->addAction(QStringLiteral("&Accrual"));
    accrual->setObjectName(QStringLiteral("mnuEOExtract"));
    connect(accrual, &QAction::triggered, this,
            [] { clsWindow::instance().ShowTag(QStringLiteral("Obligation")); });
    m_windowItems.emplace_back(accrual, QStringLiteral("Obligation"));

    QMenu* utilities = menu(QStringLiteral("mnuUtilities"), QStringLiteral("&Utilities"));
    windowItem(utilities, QStringLiteral("mnuULockDailyRecords"), QStringLiteral("&Daily Record Locking..."),
               QStringLiteral("Locking"));
    QMenu* tools = sub(utilities, QStringLiteral("mnuUDatabaseTools"), QStringLiteral("D&atabase Tools"));
    windowItem(tools, QStringLiteral("mnuUDatabaseSQL"), QStringLiteral("&SQL Query..."),
               QStringLiteral("SQL"));
    QAction* cost =
        windowItem(utilities, QStringLiteral("mnuRCostAnalysisSetup"),
                   QStringLiteral("&Cost Analysis / Benchmarks Setup..."), QStringLiteral("Cost"));
    cost->setProperty("toggled", false);
    connect(item(utilities, QStringLiteral("mnuUSetDateTime"), QStringLiteral("Set System &Date/Time...")),
            &QAction::triggered, this, [] {
                // This desktop may have no date and time settings to start: the user hears so
                // rather than nothing at all.
                if (!StartDateTimeTool())
                    forms::msgBox(
                        QStringLiteral("The System Date And Time Settings Are Unavailable At This Time\n"
                                       "Set the date and time in the computer's own settings."),
                        forms::Buttons::OK);
            });
    QMenu* repair = sub(utilities, QStringLiteral("mnuUTools"), QStringLiteral("&Tools"));
    connect(item(repair, QStringLiteral("mnuUDivision"), QStringLiteral("Division Fix")), &QAction::triggered,
            this, &frmMDIFennic::DivisionFix);
    connect(item(repair, QStringLiteral("mnuUTEstimateRemove"),
                 QStringLiteral("Remove estimates from Resources with actual posting")),
            &QAction::triggered, this, &frmMDIFennic::RemoveEstimates);

    QMenu* windows = menu(QStringLiteral("mnuWindowList"), QStringLiteral("&Window List"));
    forms::setNeedsNoServer(windows);
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        windows->clear();
        for (QMdiSubWindow* s : area()->subWindowList()) {
            QAction* a = windows->addAction(s->windowTitle());
            a->setCheckable(true);
            a->setChecked(s == area()->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, s] { area()->setActiveSubWindow(s); });
        }
    });

    QMenu* help = menu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    forms::setNeedsNoServer(help);
    connect(item(help, QStringLiteral("mnuHAbout"), QStringLiteral("&About")), &QAction::triggered, this,
            [this] { ShowAbout(this); });
    connect(item(help, QStringLiteral("mnuHFennicSupport"), QStringLiteral("Support...")),
            &QAction::triggered, this, [] { corvane::Functions().ShowCorvaneSupport(); });

    // Hidden menus: the Resources window's pop-up, and Admin > Daily.
    m_resourceContext = new QMenu(QStringLiteral("Resource Context"), this);
    m_resourceContext->setObjectName(QStringLiteral("mnuResourceContext"));
    auto context = [&](const QString& name, const QString& caption, void (ResourceWindowOps::*op)()) {
        connect(item(m_resourceContext, name, caption), &QAction::triggered, this, [this, op] {
            if (ResourceWindowOps* r = resourceWindow()) (r->*op)();
        });
    };
    context(QStringLiteral("mnuRefreshUpdate"), QStringLiteral("Refresh/Update Tables"),
            &ResourceWindowOps::RefreshUpdateTables);
    context(QStringLiteral("mnuRefresh"), QStringLiteral("Refresh Only"), &ResourceWindowOps::RefreshOnly);
    context(QStringLiteral("mnuDaily"), QStringLiteral("Daily Only"), &ResourceWindowOps::DailyOnly);
    context(QStringLiteral("mnuDalvo"), QStringLiteral("Dalvo Only"), &ResourceWindowOps::DalvoOnly);
    QMenu* admin = new QMenu(QStringLiteral("Admin"), this);
    admin->setObjectName(QStringLiteral("mnuAdmin"));
    connect(item(admin, QStringLiteral("mnuAADaily"), QStringLiteral("&Daily")), &QAction::triggered, this,
            [] {
                if (g_autoDaily) g_autoDaily(0);
            });

    m_connectedItems = {menuItem(QStringLiteral("mnuEdit")),
                        reports,
                        menuItem(QStringLiteral("mnuGraphs")),
                        menuItem(QStringLiteral("mnuProjections")),
                        menuItem(QStringLiteral("mnuUtilities")),
                        fNew,
                        options,
                        accrual};
    for (QMenu* m : findChildren<QMenu*>())
        connect(m, &QMenu::aboutToShow, this, &frmMDIFennic::refreshWindowItems);
}

QAction* frmMDIFennic::menuItem(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

void frmMDIFennic::refreshWindowItems() {
    for (auto& [action, tag] : m_windowItems) {
        bool on = clsWindow::IsRegistered(tag);
        if (action->objectName() == QLatin1String("mnuRCostAnalysisSetup"))
            on = on && action->property("toggled").toBool();
        const bool connectedItem =
            std::find(m_connectedItems.begin(), m_connectedItems.end(), action) != m_connectedItems.end();
        if (connectedItem) on = on && m_connected;
        action->setEnabled(on);
    }
}

void frmMDIFennic::EnableMenus(bool enabled) {
    m_connected = enabled;
    for (QAction* a : m_connectedItems)
        if (a) a->setEnabled(enabled);
    refreshWindowItems();
}

void frmMDIFennic::ToggleCostAnalysisSetup() {
    QAction* cost = menuItem(QStringLiteral("mnuRCostAnalysisSetup"));
    cost->setProperty("toggled", !cost->property("toggled").toBool());
    refreshWindowItems();
}

bool frmMDIFennic::HasResources() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral(
        "SELECT COUNT(resourceid) FROM resources WHERE incidentid IN (SELECT incidentid FROM incidents)"));
    const bool has = rs && !rs->Eof() && rs->Value(0).toLongLong() > 0;
    CloseRecordset(rs);
    return has;
}

bool frmMDIFennic::Check_fireStartDate(bool bMsg) {
    bool result = false;
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT * FROM defaults WHERE id = ?"), {QStringLiteral("DateCheck")});
    if (!rs) return result;
    if (!rs->Eof())
        DateCheckEnabled = rs->Value(QStringLiteral("value")).toString().toUpper() == QLatin1String("TRUE");
    CloseRecordset(rs);
    rs = OpenRecordset(QStringLiteral("SELECT I.incidentid, I.startdate, A.accountingid FROM incidents AS I "
                                      "LEFT JOIN accountingcodes AS A ON I.incidentid = A.incidentid "
                                      "AND A.incidentdefault = 1"));
    if (!rs) return result;
    IncidentCache().clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        IncidentCacheEntry e;
        const QVariant start = rs->Value(1);
        if (!start.isNull() && !start.toString().isEmpty()) {
            e.incidentId = rs->Value(0).toInt();
            e.startDate = start.toDate().toString(QStringLiteral("MM/dd/yyyy"));
            e.defaultAccountingId = rs->Value(2).isNull() ? 0 : rs->Value(2).toInt();
        } else {
            result = true;
        }
        IncidentCache().push_back(e);
    }
    CloseRecordset(rs);
    if (bMsg && result) {
        const QString br = QStringLiteral("\r\n");
        forms::msgBox(
            QStringLiteral("One or more Incident(s) do not have a start date.") + br +
                QStringLiteral("Once all Incident(s) Start Dates have been set this message will no "
                               "longer appear.") +
                br + QStringLiteral("Click OK now to set the Incident(s) Start Date."),
            forms::Buttons::OK, forms::Icon::Information, windowTitle());
        clsWindow::instance().ShowTag(QStringLiteral("Incident"));
    }
    return result;
}

void frmMDIFennic::Save_Date() {
    Settings().WriteString(QStringLiteral("SETTINGS"), QStringLiteral("LASTDATE"),
                           QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
}

void frmMDIFennic::AfterOpen() {
    EnableMenus(true);
    if (Check_fireStartDate(true)) return;
    clsWindow::instance().ShowTag(HasResources() ? QStringLiteral("Resource") : QStringLiteral("Incident"));
}

void frmMDIFennic::ConnectAtStart() {
    QString server = Settings().GetString(QStringLiteral("SETTINGS"), QStringLiteral("SERVER"));
    QString catalog = Settings().GetString(QStringLiteral("SETTINGS"), QStringLiteral("CATALOG"));
    corvane::followChosenServer(server, catalog);
    OpenDatabase(catalog, server);
    if (!ConnectionText().isEmpty())
        AfterOpen();
    else
        EnableMenus(false);
    SetStatus(ConnectionStatus());
}

void frmMDIFennic::OpenDatabaseChosen() {
    // Typing a window kept stays with the database it was typed for.
    if (!UnloadChildForms()) return;
    SetConnectionText({});
    // While the server is asked for, the windows closed, the line says there is none.
    SetStatus(ConnectionStatus());
    SelectDatabase();
    if (!ConnectionText().isEmpty())
        AfterOpen();
    else
        EnableMenus(false);
    SetStatus(ConnectionStatus());
}

QStringList frmMDIFennic::DivisionFixStatements() {
    // Every row with a division moves to its code's division of the row's own date, in the
    // incident of the division it points to. The look-up runs once per division and date, not
    // per row: materialized, or the planner pushes it back into the join. A missing date stands
    // as -infinity so that its rows still join and get 0.
    const auto statement = [](const char* table, const char* date) {
        return QStringLiteral(
                   "WITH m AS MATERIALIZED (SELECT divisionid, day, division_on(divisionid, day) AS moved "
                   "FROM (SELECT DISTINCT divisionid, coalesce(%2, '-infinity') AS day FROM %1 "
                   "WHERE divisionid > 0) p) "
                   "UPDATE %1 r SET divisionid = m.moved FROM m WHERE r.divisionid = m.divisionid "
                   "AND coalesce(r.%2, '-infinity') = m.day AND m.moved IS DISTINCT FROM r.divisionid")
            .arg(QLatin1String(table), QLatin1String(date));
    };
    return {statement("daily", "dailydate"), statement("airday", "airdate")};
}

void frmMDIFennic::DivisionFix() {
    long fixed = 0;
    bool failed = false;
    AppError error;
    {
        forms::Hourglass wait;
        ado::ConnectionPtr c = DbConnection();
        ado::Transaction t(c);
        if (!t.ok()) failed = true;
        for (const QString& sql : DivisionFixStatements()) {
            if (failed) break;
            long affected = 0;
            c->Errors().Clear();
            if (!c->Execute(sql, &affected))
                failed = true;
            else
                fixed += affected;
        }
        if (!failed && !t.commit()) failed = true;
        if (failed) {
            error = appErrorOf(c->Errors());
            fixed = 0;
        }
    }
    if (failed) {
        ShowAppError(error);
        return;
    }
    forms::msgBox(QStringLiteral("Division Fix Complete ") + QString::number(fixed) +
                      QStringLiteral(" records fixed."),
                  forms::Buttons::OK, forms::Icon::Information, windowTitle());
}

void frmMDIFennic::RemoveEstimates() {
    bool changed = false;
    bool failed = false;
    AppError error;
    {
        forms::Hourglass wait;
        const ado::ConnectionPtr c = DbConnection();
        changed = ExecuteSQL(
            QStringLiteral("UPDATE daily SET units = 0 WHERE costupdatelevel <> 'A' AND units <> 0 "
                           "AND resourceid IN (SELECT resourceid FROM daily WHERE costupdatelevel = 'A')"));
        // False also for an update that found nothing: only an error tells a run that never ran.
        if (!changed && c->Errors().Count() > 0) {
            failed = true;
            error = appErrorOf(c->Errors());
        }
    }
    if (failed) {
        ShowAppError(error);
        return;
    }
    forms::msgBox(QStringLiteral("Estimates Removed ") + QString::number(changed ? RecordsAffected() : 0),
                  forms::Buttons::OK, forms::Icon::Information,
                  QStringLiteral("Remove estimates from resources with acutal posting"));
}

ResourceWindowOps* frmMDIFennic::resourceWindow() const {
    for (QWidget* form : forms::childForms(area()))
        if (form->objectName().compare(QLatin1String("frmResource"), Qt::CaseInsensitive) == 0)
            return dynamic_cast<ResourceWindowOps*>(form);
    return nullptr;
}

void frmMDIFennic::resizeEvent(QResizeEvent* event) {
    forms::MdiWindow::resizeEvent(event);
    if (ResourceWindowOps* r = resourceWindow()) r->Resize();
}

void frmMDIFennic::closeEvent(QCloseEvent* event) {
    // Every window holding typing asks first: a Cancel closes none of them. Then every child
    // window closes, each recording its placement.
    if (!forms::closeAskingFirst(forms::childForms(area())) || !area()->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    Save_Date();
    clsWindow::instance().HideWindow(this);
    CloseDatabase();
    event->accept();
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    forms::setTag(this, QStringLiteral("Splash"));
    setFixedSize(forms::twipsToPixels(QSize(5595, 4740)));
    setAutoFillBackground(true);
    QPalette p = palette();
    // One of two backgrounds, by the second the program starts in.
    const bool even = QTime::currentTime().second() % 2 == 0;
    p.setColor(QPalette::Window, even ? QColor(0, 0, 0) : QColor(24, 16, 8));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    auto* name = forms::named(new QLabel(QStringLiteral("Fennic"), this), QStringLiteral("lblProductName"));
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(15.75);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: #FF8000"));
    auto* version =
        forms::named(new QLabel(QStringLiteral("Version ") + SuiteVersion() + ProgramVersion(), this),
                     QStringLiteral("lblVersion"));
    QFont small(QStringLiteral("Arial"), 9);
    small.setBold(true);
    version->setFont(small);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #FF8000"));
    layout->addStretch();
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addStretch();
    CenterForm(this);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    close();
    QWidget::keyPressEvent(event);
}

bool UnloadChildForms() {
    frmMDIFennic* main = frmMDIFennic::instance();
    if (!main) return true;
    QList<QWidget*> children;
    for (QWidget* form : forms::childForms(main->area())) {
        const QString t = forms::tag(form).toUpper();
        if (t != QLatin1String("FENNIC") && t != QLatin1String("SPLASH")) children << form;
    }
    return forms::closeAskingFirst(children);
}

bool SelectDatabase() {
    if (!UnloadChildForms()) return false;
    QString database, server;
    return OpenDatabase(database, server);
}

frmMDIFennic* StartApplication() {
    ProgramVersion();
    ReadSuiteVersion();
    Settings().SetFileName(SettingsFilePath());
    CreateDefaultIni();
    clsTrueGrid::instance().SetINIPath(Settings().FileName());
    clsTrueGrid::instance().SetDefaultColor();

    auto* main = new frmMDIFennic;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmSplash> splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Also when the start fails part way.
    const auto closeSplash = qScopeGuard([&splash] {
        if (splash) splash->close();
    });
    splash->show();
    splash->repaint();
    main->setWindowTitle(main->windowTitle() + QLatin1Char(' ') + SuiteVersion() + ProgramVersion());
    clsWindow::instance().SetDefaultIcon(main->windowIcon());
    SetStatus(QStringLiteral("Fennic (Fennic)"));
    // The main window opens maximised whatever its record holds; on the whole screen also where
    // no window manager maximises it. A user typing on in another program while it starts
    // keeps the keyboard there.
    main->setGeometry(forms::availableArea(main));
    forms::showOpenedByItself(main, true);
    main->ConnectAtStart();
    if (splash) splash->close();
    clsWindow::instance().ShowWindow(main);
    return main;
}

frmMDIFennic* StartApplicationReported() {
    frmMDIFennic* main = nullptr;
    if (forms::runReported([&] { main = StartApplication(); }, QStringLiteral("start-up"))) return main;
    // Failed part way: the program goes on when its main window came up, else it ends.
    frmMDIFennic* shown = frmMDIFennic::instance();
    return shown && shown->isVisible() ? shown : nullptr;
}

} // namespace fennic
