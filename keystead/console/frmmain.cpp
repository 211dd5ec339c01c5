#include "keystead/console/frmmain.h"

#include "corvane/functions.h"
#include "corvane/logins.h"
#include "corvane/security.h"
#include "corvane/servers.h"
#include "corvane/suitefolder.h"
#include "corvane/version.h"
#include "keystead/console/backup.h"
#include "keystead/console/databasedialogs.h"
#include "keystead/console/frmbackup.h"
#include "keystead/console/frmlogin.h"
#include "keystead/console/maintenancedialogs.h"
#include "keystead/console/session.h"
#include "keystead/console/toolpassword.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/twips.h"
#include "platform/server/administration.h"
#include "platform/vb/error.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace keystead {

namespace {

frmMain* g_main = nullptr;
std::function<void(frmMain*)> g_importWizard;

// A failure handed to the command that called: its text and number.
[[noreturn]] void failWith(const server::Failure& f) {
    throw vb::Error(f.number, f.text);
}

void showError(const vb::Error& e) {
    ShowFailure(server::Failure{e.number(), e.description()});
}

// A connection of the session login to the server, for one operation.
void connectSession(server::AdminConnection& c, const QString& database = QStringLiteral("postgres")) {
    server::Failure f;
    const Session& s = session();
    if (!c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f, database)) failWith(f);
}

QString versionText(const QString& release) {
    const QStringList parts = release.split(QLatin1Char('.'));
    auto two = [](const QString& part) { return part.size() < 2 ? QStringLiteral("0") + part : part; };
    return parts.value(0) + QLatin1Char('.') + two(parts.value(1)) + QLatin1Char('.') + two(parts.value(2));
}

} // namespace

void FillDatabaseCombo(QComboBox* combo) {
    server::AdminConnection c;
    connectSession(c);
    server::Failure f;
    const QStringList names = server::userDatabases(c, &f);
    if (f.number) failWith(f);
    combo->addItems(names);
    const QString current = g_main ? g_main->currentDatabase().trimmed() : QString();
    if (!current.isEmpty()) combo->setCurrentText(current);
}

namespace {
const char* const kUnlisted = "databasesUnread";
} // namespace

void MarkUnread(QDialog* dialog) {
    dialog->setProperty(kUnlisted, true);
}

bool FillDialogDatabases(QComboBox* combo, QDialog* dialog) {
    try {
        FillDatabaseCombo(combo);
        return true;
    } catch (const vb::Error& e) {
        showError(e);
        dialog->setProperty(kUnlisted, true);
        return false;
    }
}

bool Listed(const QDialog& dialog) {
    return !dialog.property(kUnlisted).toBool();
}

void ExecListed(QDialog& dialog) {
    if (Listed(dialog)) dialog.exec();
}

void CentreOnScreen(QWidget* window) {
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
}

frmMain* MainForm() {
    return g_main;
}

void frmMain::setImportWizard(std::function<void(frmMain*)> open) {
    g_importWizard = std::move(open);
}

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent) {
    g_main = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Keystead"));
    resize(forms::twipsToPixelsX(12450, this), forms::twipsToPixelsY(6630, this));

    auto* tlb = forms::named(new QToolBar(this), QStringLiteral("tlb"));
    tlb->setMovable(false);
    QAction* refresh =
        tlb->addAction(QIcon::fromTheme(QStringLiteral("view-refresh")), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QAction::triggered, this, [this] { command([this] { mnuRefresh_Click(); }); });
    addToolBar(tlb);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    auto* databases = new QGroupBox(QStringLiteral("Databases"), central);
    databases->setObjectName(QStringLiteral("fraDatabases"));
    lstDatabases = forms::named(new QListWidget(databases), QStringLiteral("lstDatabases"));
    lstDatabases->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(databases))->addWidget(lstDatabases);
    m_processFrame = new QGroupBox(QStringLiteral("Process Information"), central);
    m_processFrame->setObjectName(QStringLiteral("fraProcesses"));
    lvwProcesses = forms::named(new QTreeWidget(m_processFrame), QStringLiteral("lvwProcesses"));
    lvwProcesses->setRootIsDecorated(false);
    lvwProcesses->setUniformRowHeights(true);
    (new QVBoxLayout(m_processFrame))->addWidget(lvwProcesses);
    row->addWidget(databases, 1);
    row->addWidget(m_processFrame, 3);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    action(
        file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); }, false);

    mnuAction = menuBar()->addMenu(QStringLiteral("&Action"));
    mnuAction->setObjectName(QStringLiteral("mnuAction"));
    action(mnuAction, QStringLiteral("mnuAttachDatabase"), QStringLiteral("A&ttach Database"), [this] {
        frmAttachDB dialog(this);
        dialog.exec();
    });
    m_detach = action(mnuAction, QStringLiteral("mnuDetachDatabase"), QStringLiteral("&Detach Database"),
                      [this] { mnuDetachDatabase_Click(); });
    mnuAction->addSeparator();
    action(mnuAction, QStringLiteral("mnuBackupDatabase"), QStringLiteral("&Backup Database"),
           [this] { ShowBackupDialog(this); });
    action(mnuAction, QStringLiteral("mnuRestoreDatabase"), QStringLiteral("&Restore Database"), [this] {
        frmRestore dialog(this);
        dialog.exec();
    });
    mnuAction->addSeparator();
    action(mnuAction, QStringLiteral("mnuCopyDatabase"), QStringLiteral("Copy Database"),
           [this] { ShowCopyDialog(this); });
    action(mnuAction, QStringLiteral("mnuRenameDatabase"), QStringLiteral("Re&name Database"), [this] {
        frmRenameDB dialog(this);
        ExecListed(dialog);
    });
    mnuAction->addSeparator();
    action(mnuAction, QStringLiteral("mnuRepository"), QStringLiteral("Create Repository file"), [this] {
        frmRepository dialog(this);
        ExecListed(dialog);
    });
    mnuAction->addSeparator();
    action(mnuAction, QStringLiteral("mnuImportData"), QStringLiteral("I&mport Data"), [this] {
        if (g_importWizard) g_importWizard(this);
    });
    mnuAction->addSeparator();
    action(mnuAction, QStringLiteral("mnuShrinkDatabase"), QStringLiteral("S&hrink Database"), [this] {
        frmShrink dialog(this);
        ExecListed(dialog);
    })->setVisible(false);
    action(mnuAction, QStringLiteral("mnuUpdateStatistics"), QStringLiteral("&Update Statistics"), [this] {
        frmUpdateStats dialog(this);
        ExecListed(dialog);
    });
    m_statsAutomatically = action(mnuAction, QStringLiteral("mnuUpdateStatsAutomatically"),
                                  QStringLiteral("Update Statistics Automatically"),
                                  [this] { mnuUpdateStatsAutomatically_Click(); });
    m_statsAutomatically->setCheckable(true);
    m_statsAutomatically->setChecked(true);
    m_statsAutomatically->setVisible(false);
    action(mnuAction, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), [this] {
        mnuRefresh_Click();
    })->setShortcut(QKeySequence(Qt::Key_F5));

    QMenu* security = menuBar()->addMenu(QStringLiteral("&Security"));
    security->setObjectName(QStringLiteral("mnuSecurity"));
    action(security, QStringLiteral("mnuChangePassword"), QStringLiteral("&Change Keystead Password"),
           [this] {
               frmPassword dialog(false, this);
               dialog.exec();
           });
    action(security, QStringLiteral("mnuSetDalvoPassword"), QStringLiteral("Set &Dalvo Password"),
           [] { corvane::Security().ChangePassword(session().SessionServer); });
    action(security, QStringLiteral("mnuClearDalvoPassword"), QStringLiteral("C&lear Dalvo Password"),
           [] { corvane::Security().SetPasswordToDefault(session().SessionServer); });
    action(security, QStringLiteral("mnuClearSSNEIN"), QStringLiteral("Clear &SSN/EIN"),
           [this] { mnuClearSSNEIN_Click(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    action(
        help, QStringLiteral("mnuAbout"), QStringLiteral("About"),
        [this] {
            frmAbout about(this);
            about.exec();
        },
        false);
    action(
        help, QStringLiteral("mnuSupport"), QStringLiteral("S&upport"),
        [] { corvane::Functions().ShowCorvaneSupport(); }, false);

    connect(lstDatabases, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) lstDatabases_Click();
    });
    connect(lstDatabases, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuAction->exec(lstDatabases->viewport()->mapToGlobal(at)); });

    tmrAutoBackup = new QTimer(this);
    tmrAutoBackup->setObjectName(QStringLiteral("tmrAutoBackup"));
    tmrAutoBackup->setInterval(60000);
    // The schedule needs none of the lists.
    connect(tmrAutoBackup, &QTimer::timeout, this, [this] { command([] { AutoBackupTick(); }, false); });
}

frmMain::~frmMain() {
    if (g_main == this) g_main = nullptr;
}

QAction* frmMain::action(QMenu* menu, const QString& name, const QString& caption,
                         const std::function<void()>& run, bool onLists) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!onLists) forms::setNeedsNoServer(a);
    connect(a, &QAction::triggered, this, [this, run, onLists] { command(run, onLists); });
    return a;
}

void frmMain::command(const std::function<void()>& run, bool onLists) {
    // The lists not read since the log-in are read first: the command would act on rows not there.
    if (onLists && !forms::readWaiting(this)) return;
    try {
        run();
    } catch (const vb::Error& e) {
        forms::setHourglass(false);
        showError(e);
    }
}

bool frmMain::Form_Load() {
    Session& s = session();
    s.LocalMachineName = GetMachineName();
    if (s.LocalMachineName.isEmpty()) s.LocalMachineName = QStringLiteral("(local)");
    QString problem;
    if (!ReadSettings(&problem)) forms::msgBox(problem);
    auto stop = [&] {
        s.SessionServer.clear();
        close();
        return false;
    };
    const bool firstStart = IsFirstStart();
    if (firstStart) {
        // The password is set on the logins the pass makes; once set, it logs the user in.
        if (!EnsureServerLogins()) return stop();
        frmPassword first(true, this);
        if (forms::execOpenedByItself(&first) != QDialog::Accepted) return stop();
        s.SessionServer = s.LocalMachineName + QStringLiteral("\\CORVANE");
        s.known << QStringLiteral("ServerName");
        s.SessionLogin = QStringLiteral("VESAPP");
    } else {
        // A stopped local server is started for the login; its failure is the login's to tell.
        corvane::startLocalServer(server::LocalServer::instanceName());
        frmLogin login(this);
        forms::execOpenedByItself(&login);
    }
    if (s.SessionServer.isEmpty()) return stop();
    // The later start's log-in pass runs once the password is known.
    const bool loginPass = !firstStart;
    try {
        if (!ReadSession(loginPass)) return stop();
    } catch (const vb::Error& e) {
        forms::setHourglass(false);
        showError(e);
        // The log-in held: the console opens with its lists shown as not read, and reads them,
        // and goes on as after the log-in, at the next press once the server answers.
        forms::readAgainAtNextPress(this, [this, loginPass] {
            bool read = false;
            try {
                read = ReadSession(loginPass);
            } catch (const vb::Error& e) {
                forms::setHourglass(false);
                forms::tellFailureOnce([&] { showError(e); });
            }
            if (!read) throw forms::ReadFailed();
        });
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    tmrAutoBackup->start();
    return true;
}

void frmMain::ShowAtStart() {
    forms::showOpenedByItself(this, false);
}

bool frmMain::ReadSession(bool loginPass) {
    const Session& s = session();
    server::Failure f;
    {
        forms::Hourglass hourglass;
        if (!TestConnection(s.SessionServer, s.SessionLogin, s.SessionPassword, &f)) failWith(f);
    }
    if (loginPass && !EnsureServerLogins()) return false;
    setWindowTitle(QStringLiteral("Corvane Administration Tool - ") + s.SessionServer);
    LoadProcessInfo();
    LoadDBs(QString());
    UpdateAllDatabases();
    return true;
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_written) {
        m_written = true;
        tmrAutoBackup->stop();
        WriteSettings();
        QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QMainWindow::closeEvent(event);
}

void frmMain::LoadProcessInfo() {
    server::AdminConnection c;
    connectSession(c);
    server::Failure f;
    const QList<server::Process> rows = server::processes(c, &f);
    if (f.number) failWith(f);
    m_processFrame->setTitle(QStringLiteral("Process Information - ") + QString::number(rows.size()) +
                             QStringLiteral(" Items"));
    static const QList<QPair<QString, int>> columns = {
        {QStringLiteral("Process ID"), 1000}, {QStringLiteral("Status"), 1050},
        {QStringLiteral("Host Name"), 1000},  {QStringLiteral("Program Name"), 1500},
        {QStringLiteral("Command"), 1230},    {QStringLiteral("Database"), 1000},
        {QStringLiteral("CPU"), 1000},        {QStringLiteral("Memory Usage"), 1400},
        {QStringLiteral("Blocked"), 1000},    {QStringLiteral("ECID"), 800}};
    lvwProcesses->clear();
    QStringList headers;
    for (const auto& column : columns)
        headers << column.first;
    lvwProcesses->setHeaderLabels(headers);
    for (int i = 0; i < columns.size(); ++i)
        lvwProcesses->setColumnWidth(
            i, std::max(forms::twipsToPixelsX(columns.at(i).second, this),
                        lvwProcesses->header()->fontMetrics().horizontalAdvance(columns.at(i).first) + 16));
    for (const server::Process& p : rows) {
        auto* item = new QTreeWidgetItem(lvwProcesses);
        item->setData(0, Qt::UserRole, QString(QStringLiteral("K") + QString::number(p.pid)));
        const QStringList texts{QString::number(p.pid), p.status.trimmed(),        p.host.trimmed(),
                                p.program.trimmed(),    p.command.trimmed(),       p.database.trimmed(),
                                QString::number(p.cpu), QString::number(p.memory), QString::number(p.blocked),
                                QString::number(p.ecid)};
        for (int i = 0; i < texts.size(); ++i)
            item->setText(i, texts.at(i));
    }
    // Background processes' states are longer than the design widths.
    for (int i = 0; i < columns.size(); ++i) {
        const int design = lvwProcesses->columnWidth(i);
        lvwProcesses->resizeColumnToContents(i);
        if (lvwProcesses->columnWidth(i) < design) lvwProcesses->setColumnWidth(i, design);
    }
}

void frmMain::LoadDBs(const QString& name) {
    server::AdminConnection c;
    connectSession(c);
    server::Failure f;
    const QStringList names = server::userDatabases(c, &f);
    if (f.number) failWith(f);
    c.close();
    lstDatabases->clear();
    lstDatabases->addItems(names);
    if (names.isEmpty()) return;
    int row = name.isEmpty() ? 0 : static_cast<int>(names.indexOf(name));
    if (row < 0) row = 0;
    lstDatabases->setCurrentRow(row);
}

QString frmMain::currentDatabase() const {
    const QListWidgetItem* item = lstDatabases->currentItem();
    return item ? item->text() : QString();
}

void frmMain::lstDatabases_Click() {
    m_detach->setEnabled(true);
    m_statsAutomatically->setEnabled(true);
    m_statsAutomatically->setVisible(true);
    // The check mark shows the selected database's state.
    const QString database = currentDatabase();
    if (database.isEmpty()) return;
    server::AdminConnection c;
    server::Failure f;
    const Session& s = session();
    QList<QStringList> rows;
    const server::Login login{s.SessionLogin, s.SessionPassword};
    const bool opened = c.open(s.SessionServer, login, &f, database);
    // A database gone meanwhile is picked quietly; a server that does not answer is said.
    server::AdminConnection maintenance;
    if (!opened && !maintenance.open(s.SessionServer, login, &f)) {
        // The check mark would show another database's state, and the commands would work on
        // the one the list shows no longer: the database it shows stays chosen, and why is said.
        const bool moved = m_checkedRow >= 0 && m_checkedRow != lstDatabases->currentRow();
        if (moved) {
            const QSignalBlocker quiet(lstDatabases);
            lstDatabases->setCurrentRow(m_checkedRow);
        }
        forms::setHourglass(false);
        showError(vb::Error(f.number, f.text));
        if (moved) forms::chooseAgain(lstDatabases, lstDatabases->model()->index(m_checkedRow, 0));
        return;
    }
    m_checkedRow = lstDatabases->currentRow();
    if (opened && c.query(QStringLiteral(
                              "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE c.relkind = 'r' AND n.nspname NOT LIKE 'pg\\_%' "
                              "AND n.nspname <> 'information_schema' "
                              "AND 'autovacuum_analyze_threshold=2147483647' = ANY (c.reloptions)"),
                          {}, &rows, &f))
        m_statsAutomatically->setChecked(rows.value(0).value(0) == QLatin1String("0"));
}

void frmMain::mnuDetachDatabase_Click() {
    server::AdminConnection c;
    {
        forms::Hourglass hourglass;
        connectSession(c);
        server::Failure f;
        if (!server::detachDatabase(c, currentDatabase(), &f)) failWith(f);
        c.close();
        LoadDBs(QString());
    }
}

void frmMain::mnuClearSSNEIN_Click() {
    const QString database = currentDatabase();
    if (database.isEmpty()) {
        forms::msgBox(QStringLiteral("Please select a database first."));
        return;
    }
    const QString title = QStringLiteral("Clear SSN's and EIN's");
    if (forms::msgBox(QStringLiteral("You are about to set all of the SSN's and EIN's to 9's \nin the '") +
                          database + QStringLiteral("' Database.\n\nAre you SURE you want to do this?"),
                      forms::Buttons::YesNo, forms::Icon::Critical, title) != forms::Answer::Yes)
        return;
    if (forms::msgBox(
            QStringLiteral("You must be VERY positive about what you are about to do.\nOnce done you "
                           "CANNOT recover the overwritten data.\nSo again ARE YOU SURE you want to "
                           "overwrite all SSN's and EIN's in the Database?"),
            forms::Buttons::YesNo, forms::Icon::Critical, title) != forms::Answer::Yes)
        return;
    QString notCleared;
    {
        forms::Hourglass hourglass;
        QString refusal;
        const auto login =
            corvane::loginFor(QStringLiteral("Fennic"), session().SessionServer, {}, {}, &refusal);
        if (!login) throw vb::Error(static_cast<int>(server::adminerr::LoginRefused), refusal);
        const ado::ConnectionPtr connection = ado::Connection::create();
        auto failed = [&] {
            const vb::Error e(static_cast<int>(connection->Errors().Number()),
                              connection->Errors().Description());
            connection->Close();
            throw e;
        };
        // A server away is told in words with the way on, not as the driver's text.
        if (!connection->Open(corvane::connectionText(*login, session().SessionServer, database))) {
            notCleared = OpenFailureText(QStringLiteral("The SSN's and EIN's were not cleared"),
                                         connection->Errors(), database);
        } else {
            ado::Transaction both(connection);
            if (!both.ok() || !connection->Execute(QStringLiteral("Update Persons set SSN = '999999999'")) ||
                !connection->Execute(QStringLiteral("Update Contractor Set ContractorNum = '999999999'")) ||
                !both.commit())
                failed();
        }
        connection->Close();
    }
    if (!notCleared.isEmpty()) {
        forms::msgBox(notCleared, forms::Buttons::OK, forms::Icon::Exclamation, title);
        return;
    }
    forms::msgBox(QStringLiteral("Update Complete"), forms::Buttons::OK, forms::Icon::Information,
                  QStringLiteral("Complete"));
}

void frmMain::mnuUpdateStatsAutomatically_Click() {
    const QString database = currentDatabase();
    forms::Hourglass hourglass;
    server::AdminConnection c;
    connectSession(c, database);
    // The action has already toggled the mark: checked now means switched on.
    const bool on = m_statsAutomatically->isChecked();
    const QString change =
        on ? QStringLiteral("RESET (autovacuum_analyze_threshold, autovacuum_analyze_scale_factor)")
           : QStringLiteral(
                 "SET (autovacuum_analyze_threshold = 2147483647, autovacuum_analyze_scale_factor = 100)");
    server::Failure f;
    const bool ok =
        c.exec(QStringLiteral("BEGIN"), &f) &&
        c.exec(QStringLiteral(
                   "DO $stats$ DECLARE t regclass; BEGIN FOR t IN SELECT c.oid::regclass FROM pg_class c "
                   "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'r' "
                   "AND n.nspname NOT LIKE 'pg\\_%' AND n.nspname <> 'information_schema' LOOP "
                   "EXECUTE format('ALTER TABLE %s ") +
                   change + QStringLiteral("', t); END LOOP; END $stats$"),
               &f) &&
        c.exec(QStringLiteral("COMMIT"), &f);
    if (!ok) {
        m_statsAutomatically->setChecked(!on);
        failWith(f);
    }
}

void frmMain::mnuRefresh_Click() {
    const QString remembered = currentDatabase();
    LoadProcessInfo();
    LoadDBs(remembered);
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Keystead"));
    setModal(true);
    QString build = QStringLiteral("unknown");
    QFile file(corvane::BuildVersionFilePath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) build = QTextStream(&file).readLine();
    auto* layout = new QVBoxLayout(this);
    auto centred = [this](const QString& text, const QString& name) {
        auto* label = forms::named(new QLabel(text, this), name);
        label->setAlignment(Qt::AlignHCenter);
        return label;
    };
    layout->addWidget(centred(QStringLiteral("Corvane - Keystead"), QStringLiteral("lblTitle")));
    layout->addWidget(centred(QStringLiteral("Version Number ") + versionText(corvane::suiteRelease()),
                              QStringLiteral("lblVersion")));
    layout->addWidget(
        centred(QStringLiteral("(Corvane build ") + build + QLatin1Char(')'), QStringLiteral("lblBuild")));
    auto* close = forms::named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close);
    resize(std::max(forms::twipsToPixelsX(3210, this), sizeHint().width()),
           std::max(forms::twipsToPixelsY(2505, this), sizeHint().height()));
    if (parent) {
        const QRect main = parent->frameGeometry();
        move(std::max(0, main.left() + (main.width() - width()) / 2),
             std::max(0, main.top() + (main.height() - height()) / 2));
    }
}

} // namespace keystead
