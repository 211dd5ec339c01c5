#include "rusko/shell/mainwindow.h"

#include "corvane/functions.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/newincident.h"
#include "rusko/shell/settings.h"
#include "rusko/shell/shifts.h"
#include "rusko/shell/state.h"
#include "rusko/shell/tree.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <exception>
#include <vector>

namespace rusko {

namespace {

mdiMain* g_main = nullptr;

// A command that fails is reported by the application object; the pointer comes back either way.
void run(const std::function<void()>& command) {
    struct PointerBack {
        ~PointerBack() { forms::setHourglass(false); }
    } back;
    command();
}

using MenuAction = std::function<void(mdiMain&)>;

// One menu item; an item without a name is a separator, one with items a submenu.
struct MenuItemSpec {
    const char* name;
    const char* caption;
    MenuAction run = {};
    bool enabledAtStart = true;
    std::vector<MenuItemSpec> items = {};
};

struct MenuSpec {
    const char* name;
    const char* caption;
    bool onBar; // otherwise the editors open it at the pointer
    std::vector<MenuItemSpec> items;
};

const MenuItemSpec kSeparator = {nullptr, nullptr};

const std::vector<MenuSpec>& menuTable() {
    static const std::vector<MenuSpec> table = {
        {"mnuFile",
         "&File",
         true,
         {
             {"mnuNewForm",
              "&New Form",
              {},
              true,
              {
                  {"mnuNew202", "New Form 202 - Objectives",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("202")); }},
                  {"mnuNew203", "New Form 203 - Organization",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("203")); }},
                  {"mnuNew204", "New Form 204 - Division Assignments",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("204")); }},
                  {"mnuNew205", "New Form 205 - Communications",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("205")); }},
                  {"mnuNew206", "New Form 206 - Medical",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("206")); }},
                  {"mnuNew220", "New Form 220 - Air Operations",
                   [](mdiMain& w) { w.NewForm(QStringLiteral("220")); }},
              }},
             {"mnuClose", "&Close Form", &mdiMain::mnuClose_Click, false},
             kSeparator,
             {"mnuSave", "Save", &mdiMain::mnuSave_Click, false},
             kSeparator,
             {"mnuNewIncident", "&Add New Incident", &mdiMain::mnuNewIncident_Click},
             {"mnuOpenDB", "&Open a Database", &mdiMain::mnuOpenDB_Click},
             kSeparator,
             {"mnuPrint", "Print",
              [](mdiMain& w) {
                  w.TakeStateFromActiveEditor();
                  if (Services().print) Services().print();
              },
              false},
             {"mnuPrintPreview", "Print Preview",
              [](mdiMain& w) {
                  w.TakeStateFromActiveEditor();
                  if (Services().printPreview) Services().printPreview();
              },
              false},
             kSeparator,
             {"mnuPDFExport", "PDF Export",
              [](mdiMain& w) {
                  w.TakeStateFromActiveEditor();
                  if (Services().pdfExport) Services().pdfExport();
              },
              false},
             kSeparator,
             {"mnuFileRefresh", "Refresh", &mdiMain::mnuFileRefresh_Click},
             kSeparator,
             {"mnuExit", "E&xit", &mdiMain::mnuExit_Click},
         }},
        {"mnuEdit",
         "&Edit",
         true,
         {
             {"mnuCut", "Cu&t               Ctrl+X", {}, false},
             {"mnuCpy", "&Copy            Ctrl+C", {}, false},
             {"mnuPaste", "&Paste            Ctrl+V", {}, false},
             kSeparator,
             {"mnuDelete", "Delete Form", &mdiMain::mnuDelete_Click, false},
             {"mnuFormat", "Format", {}, false, {{"mnuFont", "&Font"}, {"mnuUnderline", "Underline"}}},
         }},
        {"mnuView",
         "&View",
         true,
         {
             {"mnuForm", "Form", &mdiMain::mnuForm_Click},
             {"mnuIndividualForm",
              "Individual Form",
              {},
              true,
              {
                  {"mnu202", "ICS202", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("202")); }},
                  {"mnu203", "ICS203", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("203")); }},
                  {"mnu204", "ICS204", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("204")); }},
                  {"mnu205", "ICS205", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("205")); }},
                  {"mnu206", "ICS206", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("206")); }},
                  {"mnu220", "ICS220", [](mdiMain& w) { w.IndividualForm_Click(QStringLiteral("220")); }},
              }},
             {"mnuPlan", "Plan", &mdiMain::mnuPlan_Click},
         }},
        {"mnuShifts",
         "&Shifts",
         true,
         {{"mnuDefineShifts", "&Define Shifts", &mdiMain::mnuDefineShifts_Click}}},
        {"mnuTools",
         "&Tools",
         true,
         {
             {"mnuCopy", "Copy", &mdiMain::mnuCopy_Click, false},
             {"mnuCopyLast", "Copy Last", &mdiMain::mnuCopyLast_Click, false},
             kSeparator,
             {"mnuSpell", "&Spell Check", &mdiMain::mnuSpell_Click, false},
             kSeparator,
             {"mnu203Template", "Form 203 &Template", &mdiMain::mnu203Template_Click},
             {"mnu204Template", "Form 204 Template", &mdiMain::mnu204Template_Click},
             kSeparator,
             {"mnuFinal", "Final", &mdiMain::mnuFinal_Click, false},
             kSeparator,
             {"mnuName", "First Name Last Name", &mdiMain::mnuName_Click},
             kSeparator,
             {"mnuMasterFreq", "Master Frequency", &mdiMain::mnuMasterFreq_Click},
         }},
        {"mnuWindow",
         "&Window",
         true,
         {{"mnuWindowCloseAllForms", "&Close All Forms", [](mdiMain&) { CloseAllForms(); }, false}}},
        {"mnuHelp",
         "&Help",
         true,
         {
             {"mnuAbout", "&About", &mdiMain::mnuAbout_Click},
             {"mnuHelpGeneral", "General", &mdiMain::mnuHelpGeneral_Click},
             {"mnuHelpSupport", "Support", &mdiMain::mnuHelpSupport_Click},
         }},
        {"mnuPopup", "PopUp", false, {{"mnuCt", "Cu&t"}, {"mnuCp", "&Copy"}, {"mnuPst", "&Paste"}}},
        {"mnuPopup204",
         "PopUp204",
         false,
         {
             {"mnuDeleteRow", "Delete row",
              [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuDeleteRow_Click); }},
             {"mnuInsertRow", "Insert Row",
              [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuInsertRow_Click); }},
             {"mnuMoveRowUp", "Move Row Up",
              [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuMoveUp_Click); }},
             {"mnuMoveRowDown", "Move Row Down",
              [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuMoveDown_Click); }},
             {"mnuCutRow", "Cut Row", [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuCutRow_Click); }},
             {"mnuPasteRow", "Paste Row",
              [](mdiMain& w) { w.RowCommand(&IcsFormEditor::mnuPasteRow_Click); }},
         }},
    };
    return table;
}

void addItems(mdiMain& window, QMenu* menu, const std::vector<MenuItemSpec>& items) {
    for (const MenuItemSpec& spec : items) {
        if (!spec.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = nullptr;
        if (!spec.items.empty()) {
            QMenu* sub = menu->addMenu(QLatin1String(spec.caption));
            sub->setObjectName(QLatin1String(spec.name));
            addItems(window, sub, spec.items);
            a = sub->menuAction();
        } else {
            a = menu->addAction(QLatin1String(spec.caption));
            if (spec.run)
                QObject::connect(a, &QAction::triggered, &window,
                                 [&window, command = spec.run] { run([&] { command(window); }); });
        }
        a->setObjectName(QLatin1String(spec.name));
        a->setEnabled(spec.enabledAtStart);
    }
}

// The toolbar's buttons, left to right; a button without a key is a separator.
struct ButtonSpec {
    const char* key;
    const char* tooltip;
    QStyle::StandardPixmap image;
    bool enabledAtStart;
    std::vector<std::pair<const char*, const char*>> list = {}; // drop-down items: key, text
};

const std::vector<ButtonSpec>& buttonTable() {
    static const std::vector<ButtonSpec> table = {
        {"new",
         "Create New Form",
         QStyle::SP_FileIcon,
         true,
         {{"N202", "New ICS202 - Objectives"},
          {"N203", "New ICS203 - Organization"},
          {"N204", "New ICS204 - Division Assignment"},
          {"N205", "New ICS205 - Communications"},
          {"N206", "New ICS206 - Medical"},
          {"N220", "New ICS220 - Air Operations"}}},
        {"save", "Save", QStyle::SP_DialogSaveButton, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"print", "Print", QStyle::SP_ComputerIcon, false},
        {"printpreview", "Print Preview", QStyle::SP_FileDialogContentsView, false},
        {"spell", "Spell Check", QStyle::SP_FileDialogInfoView, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"copy", "Copy Form", QStyle::SP_FileLinkIcon, false},
        {"copylast", "Copy Last Form", QStyle::SP_ArrowBack, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"delete", "Delete Form", QStyle::SP_TrashIcon, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"plan", "Display By Plan", QStyle::SP_FileDialogListView, true},
        {"form",
         "Display By Form",
         QStyle::SP_FileDialogDetailedView,
         true,
         {{"K202", "ICS202 - Objectives"},
          {"K203", "ICS203 - Organization"},
          {"K204", "ICS204 - Division Assignment"},
          {"K205", "ICS205 - Radio"},
          {"K206", "ICS206 - Medical"},
          {"K220", "ICS220 - Air Operations"}}},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"final", "Mark Final", QStyle::SP_DialogApplyButton, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"bold", "Bold", QStyle::SP_CustomBase, false},
        {"italic", "Italic", QStyle::SP_CustomBase, false},
        {"underline", "Underline", QStyle::SP_CustomBase, false},
        {nullptr, nullptr, QStyle::SP_CustomBase, true},
        {"refresh", "Refresh Data", QStyle::SP_BrowserReload, true},
    };
    return table;
}

// The fixed captions around the incident box: name, text, left, top, width, height (twips),
// font, points, alignment.
struct CaptionSpec {
    const char* name;
    const char* text;
    const char* font;
    double points;
    Qt::Alignment alignment;
};

QLabel* caption(QWidget* parent, const CaptionSpec& spec) {
    auto* l = new QLabel(QLatin1String(spec.text), parent);
    l->setObjectName(QLatin1String(spec.name));
    if (spec.font) {
        QFont font(QLatin1String(spec.font));
        font.setPointSizeF(spec.points);
        l->setFont(font);
    }
    l->setAlignment(spec.alignment | Qt::AlignVCenter);
    return l;
}

QDockWidget* band(mdiMain* window, const char* name, Qt::DockWidgetArea area, QWidget* content) {
    auto* dock = new QDockWidget(window);
    dock->setObjectName(QLatin1String(name));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(content);
    window->addDockWidget(area, dock);
    return dock;
}

} // namespace

mdiMain* MainForm() {
    return g_main;
}

mdiMain::mdiMain(QWidget* parent)
    : forms::MdiWindow(parent) {
    g_main = this;
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(QStringLiteral("Rusko"));
    area()->setBackground(palette().brush(QPalette::Dark));
    buildMenus();
    buildToolbar();
    buildLayout();
    m_status = new forms::StatusBar(this);
    m_status->setObjectName(QStringLiteral("sbrMain"));
    m_status->addPanel(QStringLiteral("Status"));
    setStatusBar(m_status);

    connect(area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { childActivated(sub); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { run([&] { TreFormView_Click(); }); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { run([&] { TreFormView_DblClick(); }); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    });
    connect(m_vertical, &QScrollBar::valueChanged, this, [this](int value) { vsbVertical_Change(value); });
    connect(m_horizontal, &QScrollBar::valueChanged, this, [this](int value) { hsbScroll_Change(value); });
}

mdiMain::~mdiMain() {
    if (g_main == this) g_main = nullptr;
}

void mdiMain::buildMenus() {
    for (const MenuSpec& spec : menuTable()) {
        QMenu* menu = spec.onBar ? menuBar()->addMenu(QLatin1String(spec.caption))
                                 : new QMenu(QLatin1String(spec.caption), this);
        menu->setObjectName(QLatin1String(spec.name));
        addItems(*this, menu, spec.items);
    }
    if (auto* window = findChild<QMenu*>(QStringLiteral("mnuWindow")))
        connect(window, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
    // They act on no form's rows: while the server is away they try nothing until it is needed.
    forms::setNeedsNoServer(findChild<QAction*>(QStringLiteral("mnuExit")));
    forms::setNeedsNoServer(findChild<QMenu*>(QStringLiteral("mnuWindow")));
    forms::setNeedsNoServer(findChild<QMenu*>(QStringLiteral("mnuHelp")));
}

void mdiMain::fillWindowMenu() {
    auto* window = findChild<QMenu*>(QStringLiteral("mnuWindow"));
    for (QAction* a : window->actions())
        if (a->property("childWindow").toBool()) window->removeAction(a), a->deleteLater();
    const QList<QMdiSubWindow*> children = area()->subWindowList();
    if (!children.isEmpty()) {
        QAction* line = window->addSeparator();
        line->setProperty("childWindow", true);
    }
    for (QMdiSubWindow* child : children) {
        QAction* a = window->addAction(child->windowTitle());
        a->setProperty("childWindow", true);
        a->setCheckable(true);
        a->setChecked(child == area()->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(child)] {
            if (w) area()->setActiveSubWindow(w);
        });
    }
}

void mdiMain::buildToolbar() {
    m_toolbar = new forms::Toolbar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    for (const ButtonSpec& spec : buttonTable()) {
        if (!spec.key) {
            m_toolbar->addButton({}, {}, forms::Toolbar::Style::Separator);
            continue;
        }
        const QString key = QLatin1String(spec.key);
        // Bold, italic and underline read as their letters, as a formatting bar shows them.
        const QString text = spec.image == QStyle::SP_CustomBase ? key.left(1).toUpper() : QString();
        QAction* b = m_toolbar->addButton(
            key, text, forms::Toolbar::Style::Default,
            spec.image == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(spec.image));
        b->setToolTip(QLatin1String(spec.tooltip));
        b->setEnabled(spec.enabledAtStart);
        if (!spec.list.empty()) {
            auto* list = new QMenu(m_toolbar);
            list->setObjectName(key + QStringLiteral("List"));
            for (const auto& [itemKey, itemText] : spec.list) {
                QAction* item = list->addAction(QLatin1String(itemText));
                item->setObjectName(QLatin1String(itemKey));
                connect(item, &QAction::triggered, this, [this, k = QString(QLatin1String(itemKey))] {
                    run([&] { Toolbar1_ButtonMenuClick(k); });
                });
            }
            b->setMenu(list);
            if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(b)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    connect(m_toolbar, &forms::Toolbar::buttonClick, this,
            [this](int, const QString& key) { run([&] { Toolbar1_ButtonClick(key); }); });

    // The incident box framed by its fixed captions.
    auto* box = new QWidget(m_toolbar);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(forms::twipsToPixelsX(300, this), 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(caption(box, {"txtIncidentName", "Incident Name:", nullptr, 0, Qt::AlignLeft}));
    m_incident = new QComboBox(box);
    m_incident->setObjectName(QStringLiteral("cboIncidentName"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    m_incident->setFont(font);
    m_incident->setMinimumWidth(forms::twipsToPixelsX(2535, this));
    connect(m_incident, &QComboBox::activated, this,
            [this](int index) { run([&] { cboIncidentName_Click(index); }); });
    // A name typed into the box and Enter: a new incident.
    m_incident->setEditable(true);
    m_incident->setInsertPolicy(QComboBox::NoInsert);
    // Keys typed reach the box (its line hands the focus to it); a test may send them to the line.
    m_incident->installEventFilter(this);
    m_incident->lineEdit()->installEventFilter(this);
    // Its resizes keep gViewHeight.
    area()->installEventFilter(this);
    row->addWidget(m_incident);
    row->addWidget(caption(box, {"txtLParen", "(", "Arial", 15.75, Qt::AlignRight}));
    auto* note = new QWidget(box);
    auto* lines = new QVBoxLayout(note);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(caption(note, {"txtResources", "Shows resources", "Arial", 8.25, Qt::AlignHCenter}));
    lines->addWidget(caption(note, {"Text1", "for all incidents.", "Arial", 8.25, Qt::AlignHCenter}));
    row->addWidget(note);
    row->addWidget(caption(box, {"txtRParen", ")", "Arial", 15.75, Qt::AlignLeft}));
    m_toolbar->addWidget(box);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void mdiMain::buildLayout() {
    m_tree = new forms::TreeView;
    m_tree->setObjectName(QStringLiteral("TreFormView"));
    // The band is narrow: a long form text scrolls sideways rather than being cut.
    m_tree->setTextElideMode(Qt::ElideNone);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    QDockWidget* left = band(this, "CoolBar1", Qt::LeftDockWidgetArea, m_tree);
    resizeDocks({left}, {forms::twipsToPixelsX(2475, this)}, Qt::Horizontal);

    m_vertical = new QScrollBar(Qt::Vertical);
    m_vertical->setObjectName(QStringLiteral("vsbVertical"));
    m_vertical->setRange(0, 8000);
    m_vertical->setSingleStep(30);
    m_vertical->setPageStep(300);
    QDockWidget* right = band(this, "CoolBar2", Qt::RightDockWidgetArea, m_vertical);
    right->setFixedWidth(forms::twipsToPixelsX(300, this));

    m_horizontal = new QScrollBar(Qt::Horizontal);
    m_horizontal->setObjectName(QStringLiteral("hsbScroll"));
    m_horizontal->setRange(0, 8500);
    m_horizontal->setSingleStep(30);
    m_horizontal->setPageStep(300);
    QDockWidget* bottom = band(this, "picBottom", Qt::BottomDockWidgetArea, m_horizontal);
    bottom->setFixedHeight(forms::twipsToPixelsY(300, this));
}

QAction* mdiMain::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void mdiMain::ShowServerStatus() {
    const ProgramState& s = State();
    m_status->panel(1)->setText(QStringLiteral("Server: ") + s.gServerName + QStringLiteral(" Database: ") +
                                s.gDBName);
}

namespace {

// "TRUE" when the suite-wide date check is on; a failed read leaves it off.
QString readDateCheck() {
    const ado::ConnectionPtr connection = State().gSharedConnection();
    if (!connection) return {};
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT ID, Value FROM Defaults WHERE ID = ?"), connection,
                  QVariantList{QStringLiteral("DateCheck")}, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        return {};
    QString value;
    if (!rs->Eof()) value = vb::CStr(vb::Nz(rs->Value(1), QString())).trimmed().toUpper();
    rs->Close();
    return value == QLatin1String("TRUE") ? value : QString();
}

// The fixed text, then what was tried on a line of its own and the way on, as the last
// refusal was.
void cannotFunction() {
    const ConnectRefusal last = LastConnectRefusal();
    QString tried;
    if (last.server.trimmed().isEmpty() || last.database.trimmed().isEmpty()) {
        tried =
            QStringLiteral("No server and database were opened. Start the program again and choose them in "
                           "its server box.");
    } else {
        QString way;
        switch (last.failure) {
        case ConnectFailure::NewerDatabase:
            way = QStringLiteral(
                "A newer build of the suite made that database, and this build does not work on "
                "it: start the program again and choose another database in its box.");
            break;
        case ConnectFailure::PriorDatabase:
            way = QStringLiteral(
                "That database is of a prior year: upgrade it with the Lurra utility, then start "
                "the program again, or choose another database in its box.");
            break;
        case ConnectFailure::Unreadable:
            way = QStringLiteral("Its version could not be read: start the program again and choose another "
                                 "server or database in its box.");
            break;
        case ConnectFailure::None:
        case ConnectFailure::Connection:
            way =
                QStringLiteral("Start the program again once the server answers, or choose another server or "
                               "database in its box.");
            break;
        }
        tried = corvane::serverLine(last.server.trimmed(), last.database.trimmed()) + QStringLiteral("\r\n") +
                way;
    }
    forms::msgBox(QStringLiteral("This application cannot function without a valid server\r\n"
                                 "and database connection and will be closed.\r\n") +
                  tried);
}

} // namespace

bool mdiMain::MDIForm_Load() {
    ProgramState& s = State();
    s.gViewHeight = forms::pixelsToTwipsY(area()->height(), this);
    {
        forms::Hourglass wait;
        ReadSettings();
        corvane::followChosenServer(s.gServerName, s.gDBName);
        menuItem(QStringLiteral("mnuName"))
            ->setText(s.gNameOrder ? QStringLiteral("Last Name, First Name")
                                   : QStringLiteral("First Name Last Name"));
        s.gKindFilters203 = {QStringList(), QStringList()};
        s.gKindFilters204 = {QStringList(), QStringList()};
    }
    if (!ConnectDatabase()) {
        cannotFunction();
        forms::setHourglass(false);
        close();
        return false;
    }
    forms::Hourglass wait;
    ShowServerStatus();
    forms::doEvents();
    s.gDateCheck = readDateCheck();
    FillIncidentCombo(m_incident);
    // An empty incident table leaves no switch to build it.
    if (!m_shownIncident) BuildFormTree(m_tree);
    s.gFormView = true;
    s.gNew220Seq = kNew220Base;
    return true;
}

void mdiMain::mnuOpenDB_Click() {
    ProgramState& s = State();
    if (!CloseAllForms()) return;
    const QString server = s.gServerName;
    const QString database = s.gDBName;
    {
        forms::Hourglass wait;
        CloseAllForms();
        CloseConnection();
        m_tree->clearNodes();
        // The other database's incident of the same id is another incident.
        m_shownIncident.reset();
        ForgetColumnOrder();
    }
    s.gServerName.clear();
    s.gDBName.clear();
    if (!ConnectDatabase()) {
        s.gServerName = server;
        s.gDBName = database;
        if (!ConnectDatabase()) {
            // Neither the new choice nor the previous database: the program cannot go on.
            cannotFunction();
            close();
            return;
        }
    }
    forms::Hourglass wait;
    Load203KindFilters();
    FillIncidentCombo(m_incident);
    ShowServerStatus();
    s.gDateCheck = readDateCheck();
    // The fill's switch has built the tree; an empty incident table leaves no switch.
    if (!m_shownIncident) RefreshTreeView();
}

void mdiMain::mnuNewIncident_Click() {
    bool added = false;
    {
        frmNewIncident dialog(this);
        added = ShowModalKeepingTreeNode(&dialog) == QDialog::Accepted;
    }
    // Forms need operational periods: the new incident's are defined at once.
    if (added) ShowShiftsForNewIncident();
}

void mdiMain::mnuFileRefresh_Click() {
    RefreshOpenForms();
}

void mdiMain::mnuExit_Click() {
    close();
}

int mdiMain::ShowModalKeepingTreeNode(QDialog* dialog) {
    ProgramState& s = State();
    s.gCurrentNode = m_tree->selectedKey();
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    const int result = dialog->exec();
    if (!s.gCurrentNode.isEmpty()) m_tree->selectNode(s.gCurrentNode);
    return result;
}

void mdiMain::mnuAbout_Click() {
    std::unique_ptr<QWidget> form(CreateForm(QStringLiteral("frmAbout")));
    if (auto* dialog = qobject_cast<QDialog*>(form.get())) ShowModalKeepingTreeNode(dialog);
}

void mdiMain::mnuHelpGeneral_Click() {
    std::unique_ptr<QWidget> form(CreateForm(QStringLiteral("frmGeneral")));
    if (auto* dialog = qobject_cast<QDialog*>(form.get())) ShowModalKeepingTreeNode(dialog);
}

void mdiMain::mnuHelpSupport_Click() {
    corvane::Functions().ShowCorvaneSupport();
}

void mdiMain::Toolbar1_ButtonClick(const QString& key) {
    const auto menu = [this](const char* name) {
        if (QAction* a = menuItem(QLatin1String(name))) a->trigger();
    };
    if (key == QLatin1String("new")) {
        if (FormTypeOf(State().gFormType) && State().gFormType == BaseType(State().gFormType))
            NewForm(State().gFormType);
    } else if (key == QLatin1String("save")) {
        mnuSave_Click();
    } else if (key == QLatin1String("print")) {
        TakeStateFromActiveEditor();
        if (Services().printFromToolbar) Services().printFromToolbar();
    } else if (key == QLatin1String("printpreview")) {
        TakeStateFromActiveEditor();
        if (Services().printPreview) Services().printPreview();
    } else if (key == QLatin1String("spell")) {
        mnuSpell_Click();
    } else if (key == QLatin1String("copy")) {
        mnuCopy_Click();
    } else if (key == QLatin1String("copylast")) {
        mnuCopyLast_Click();
    } else if (key == QLatin1String("delete")) {
        mnuDelete_Click();
    } else if (key == QLatin1String("plan")) {
        mnuPlan_Click();
    } else if (key == QLatin1String("form")) {
        mnuForm_Click();
    } else if (key == QLatin1String("final")) {
        mnuFinal_Click();
    } else if (key == QLatin1String("underline")) {
        menu("mnuUnderline");
    } else if (key == QLatin1String("refresh")) {
        mnuFileRefresh_Click();
    }
    // Bold and italic act on the active editor's field: the rich-text commands own them.
}

void mdiMain::Toolbar1_ButtonMenuClick(const QString& key) {
    const QString type = key.mid(1);
    if (!FormTypeOf(type)) return;
    if (key.startsWith(QLatin1Char('N')))
        NewForm(type);
    else if (key.startsWith(QLatin1Char('K')))
        IndividualForm_Click(type);
}

void mdiMain::cboIncidentName_Click(int index) {
    ProgramState& s = State();
    const QVariant data = m_incident->itemData(index);
    if (!data.isValid()) return;
    const qint32 id = data.toInt();
    // Ids, not names, tell incidents apart: two may share a name.
    if (m_shownIncident && *m_shownIncident == id) return;
    if (!CloseAllForms()) {
        const int shown = m_shownIncident ? m_incident->findData(*m_shownIncident) : -1;
        const QSignalBlocker quiet(m_incident);
        m_incident->setCurrentIndex(shown);
        return;
    }
    s.gCurIncidentID = id;
    s.gCurIncidentStart = s.gIncidentStartDates.value(QString::number(id));
    s.gPlanView = false;
    s.gFormView = true;
    m_tree->clearNodes();
    m_shownIncident = id;
    BuildFormTree(m_tree);
}

void mdiMain::cboIncidentName_Enter() {
    const QString typed = m_incident->currentText();
    if (typed.isEmpty()) {
        forms::msgBox(QStringLiteral("Please enter a name."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Incident Name"));
        return;
    }
    if (forms::msgBox(QStringLiteral("Do you want to add incident ") + typed + QStringLiteral("?"),
                      forms::Buttons::YesNo, forms::Icon::None,
                      QStringLiteral("Incident Name")) != forms::Answer::Yes ||
        !CloseAllForms()) {
        // The typed text goes; the current incident shows again.
        FillIncidentCombo(m_incident);
        return;
    }
    bool added = false;
    {
        frmNewIncident dialog(this);
        dialog.txtName->setText(typed.left(20));
        added = ShowModalKeepingTreeNode(&dialog) == QDialog::Accepted;
    }
    if (added) {
        // The dialog's own fill has switched to the new incident and built its tree.
        ShowShiftsForNewIncident();
        return;
    }
    FillIncidentCombo(m_incident);
    State().gPlanView = false;
    State().gFormView = true;
    BuildFormTree(m_tree);
}

bool mdiMain::closingSequence() {
    // An editor whose save is refused keeps the program open.
    if (!CloseAllForms()) return false;
    if (!CloseAllForms()) return false;
    WriteSettings();
    CloseConnection();
    return true;
}

void mdiMain::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    bool done = false;
    run([&] { done = closingSequence(); });
    if (!done) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
    if (onExit) onExit();
}

bool CloseAllForms() {
    mdiMain* main = MainForm();
    if (!main) return true;
    QMdiArea* area = main->area();
    for (;;) {
        forms::doEvents();
        const QList<QMdiSubWindow*> children = area->subWindowList();
        if (children.isEmpty()) return true;
        QPointer<QMdiSubWindow> child = area->activeSubWindow() ? area->activeSubWindow() : children.last();
        // The user sees the window its close question is about.
        if (area->activeSubWindow() != child) area->setActiveSubWindow(child);
        try {
            child->close();
        } catch (const std::exception&) {
            // Passed over: the window's state after the failure decides below.
        }
        forms::doEvents();
        if (child && area->subWindowList().contains(child) && child->isVisible()) {
            if (QAction* a = main->menuItem(QStringLiteral("mnuWindowCloseAllForms"))) a->setEnabled(true);
            return false;
        }
        // A closed child that stays hidden (not deleted on close) goes now, so the loop ends.
        if (child) delete child;
    }
}

void CloseConnection() {
    ProgramState& s = State();
    // One connection under two names, the library's own: it closes it once.
    s.gDbConnection.reset();
    corvane::Security().CloseDBConn();
}

std::unique_ptr<mdiMain> StartRusko() {
    auto main = std::make_unique<mdiMain>();
    if (const QScreen* screen = main->screen()) main->setGeometry(screen->availableGeometry());
    // Maximised, the window manager keeps the title bar and the frame on the screen as well; a
    // window the screen's size would put them, or the status bar, off it. A user typing on in
    // another program while it starts keeps the keyboard there.
    forms::showOpenedByItself(main.get(), true);
    if (!main->MDIForm_Load()) return nullptr;
    return main;
}

} // namespace rusko
