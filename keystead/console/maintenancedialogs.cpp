#include "keystead/console/maintenancedialogs.h"

#include "keystead/clsdbutils.h"
#include "keystead/console/backup.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/server/administration.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace keystead {

namespace {

// OK does not close the dialog by itself: run does the work and calls accept() when it is
// satisfied, so a failed attempt can leave the dialog open for another try. Cancel goes straight
// to reject(). The row is returned without a parent, and the caller's addLayout takes ownership of
// it.
QHBoxLayout* dialogButtons(QDialog* dialog, const QString& ok, const QString& cancel,
                           const std::function<void()>& run) {
    auto* cmdOK = forms::named(new QPushButton(ok, dialog), QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = forms::named(new QPushButton(cancel, dialog), QStringLiteral("cmdCancel"));
    // The dialog is the context object of the connection, so run, which captures the dialog's
    // this, cannot be called once the dialog is gone.
    QObject::connect(cmdOK, &QPushButton::clicked, dialog, run);
    QObject::connect(cmdCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

// Opens a connection with the session's own server and login; on failure the reason is left in f.
// The default database suits questions about the server as a whole, while callers that read tables
// or statistics must name the database, because a PostgreSQL connection sees the catalog of one
// database.
bool sessionConnection(server::AdminConnection& c, server::Failure* f,
                       const QString& database = QStringLiteral("postgres")) {
    const Session& s = session();
    return c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, f, database);
}

} // namespace

// --- repository -----------------------------------------------------------------------

frmRepository::frmRepository(QWidget* parent)
    : QDialog(parent)
    , m_utils(std::make_unique<clsDbUtils>(session().login())) {
    setObjectName(QStringLiteral("frmRepository"));
    setWindowTitle(QStringLiteral("Create Repository File"));
    setModal(true);
    auto* frmManaged =
        forms::named(new QGroupBox(QStringLiteral("Managed As"), this), QStringLiteral("frmManaged"));
    optIncident = forms::named(new QRadioButton(QStringLiteral("Incident"), frmManaged),
                               QStringLiteral("optManageAs"), 0);
    optComplex = forms::named(new QRadioButton(QStringLiteral("Complex"), frmManaged),
                              QStringLiteral("optManageAs"), 1);
    optIncident->setChecked(true);
    auto* managed = new QHBoxLayout(frmManaged);
    managed->addWidget(optIncident);
    managed->addWidget(optComplex);
    lstIncidents = forms::named(new QListWidget(this), QStringLiteral("lstIncidents"));
    txtSource = forms::named(new QLineEdit(this), QStringLiteral("txtSource"));
    auto* cmdSelect = forms::named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdSelect"));
    lvStatus = forms::named(new QTreeWidget(this), QStringLiteral("lvStatus"));
    lvStatus->setRootIsDecorated(false);
    lvStatus->setHeaderLabels({QStringLiteral("Host"), QStringLiteral("Application")});
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(txtSource, 1);
    sourceRow->addWidget(cmdSelect);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmManaged);
    layout->addWidget(lstIncidents);
    layout->addWidget(
        forms::named(new QLabel(QStringLiteral("Source File"), this), QStringLiteral("Label2")));
    layout->addLayout(sourceRow);
    layout->addWidget(lvStatus);
    layout->addLayout(
        dialogButtons(this, QStringLiteral("OK"), QStringLiteral("Cancel"), [this] { cmdOK_Click(); }));
    connect(optIncident, &QRadioButton::toggled, lstIncidents, &QWidget::setEnabled);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    setMinimumWidth(560);
    CentreOnScreen(this);

    txtSource->setText(server::databaseFolder());
    server::Failure f;
    if (!server::ensureFolder(server::repositoryFolder(), &f)) forms::msgBox(f.text);
    const QString current = MainForm() ? MainForm()->currentDatabase() : QString();
    if (!current.isEmpty()) {
        server::AdminConnection c;
        if (sessionConnection(c, &f)) {
            const QString path = server::recordedFile(c, current);
            c.close();
            SelectSourceDatabase(path);
        } else {
            // Opened on the folder with no incidents, it would look as if the database held none.
            ShowFailure(f);
            MarkUnread(this);
        }
    }
}

// Defined here and not in the header, where clsDbUtils is only declared: the unique_ptr needs the
// complete type to delete it.
frmRepository::~frmRepository() = default;

void frmRepository::SelectSourceDatabase(const QString& path) {
    txtSource->setText(path);
    lstIncidents->clear();
    IncidentNumbers.clear();
    lvStatus->clear();
    const QString file = QFileInfo(path).fileName();
    if (!file.contains(QLatin1Char('.'))) {
        forms::msgBox(QStringLiteral("Please select a valid file."));
        return;
    }
    server::AdminConnection c;
    server::Failure f;
    if (!sessionConnection(c, &f)) return ShowFailure(f);
    const QString attached = server::databaseUsingFile(c, path);
    if (!attached.isEmpty()) {
        FillIncidentList(attached);
        return;
    }
    // A detached file is read through a database of its own, dropped again; the file stays as it is.
    server::TemporaryDatabase work(server::LocalServer(), QStringLiteral("listing"));
    if (server::verifyArchive(path, &f) && work.restore(path, SuiteRestore(session().login()), &f))
        FillIncidentList(work.name());
    else
        ShowFailure(f);
    ShowConnections();
}

// Row i of lstIncidents and entry i of IncidentNumbers describe the same incident, and cmdOK_Click
// joins them by that index. Both are therefore cleared and filled together, and the list must not
// be sorted or have rows removed on its own.
void frmRepository::FillIncidentList(const QString& database) {
    lstIncidents->clear();
    IncidentNumbers.clear();
    for (const auto& [number, name] : m_utils->EnumIncidents(session().SessionServer, database)) {
        // Passing the list as parent appends the item, which keeps the rows in the order of the
        // numbers.
        auto* item = new QListWidgetItem(name, lstIncidents);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        IncidentNumbers << number;
    }
    ShowConnections();
}

// Reads the source path from txtSource, so that field has to be set before this is called. The
// answer is one string with entries parted by commas, and host and application parted by a bar.
void frmRepository::ShowConnections() {
    const QString list = m_utils->EnumConnections(session().SessionServer, txtSource->text());
    lvStatus->clear();
    if (list.isEmpty()) return;
    lvStatus->setEnabled(true);
    lvStatus->setHeaderLabels({QStringLiteral("Host Name"), QStringLiteral("Application")});
    lvStatus->setColumnWidth(0, forms::twipsToPixelsX(1000, this));
    for (const QString& item : list.split(QLatin1Char(','))) {
        auto* row = new QTreeWidgetItem(lvStatus);
        row->setText(0, item.section(QLatin1Char('|'), 0, 0));
        // Takes everything after the first bar, so an application name with a bar in it stays
        // whole: "PC1|tool|x" gives "PC1" and "tool|x".
        row->setText(1, item.section(QLatin1Char('|'), 1));
    }
}

void frmRepository::cmdSelect_Click() {
    forms::FileDialogOptions options;
    options.filter = QStringLiteral("MSSql Data File|*.mdf");
    options.initDir = server::databaseFolder();
    const QString chosen = forms::openFileDialog(options);
    // An empty choice, or a name that is not an existing file, leaves the present source and its
    // lists as they were.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
    forms::Hourglass hourglass;
    SelectSourceDatabase(chosen);
}

void frmRepository::cmdOK_Click() {
    QString report =
        QStringLiteral("Created the following repository file(s) in the repository directory\n\n");
    bool failed = false;
    auto ended = [] {
        return forms::msgBox(QStringLiteral("Is this the end of the incident?"), forms::Buttons::YesNo,
                             forms::Icon::Question, QStringLiteral("End Of Incident"),
                             1) == forms::Answer::Yes;
    };
    auto stamp = [](bool final) -> QString {
        const QDateTime now = vb::Now();
        return now.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
               (final ? QStringLiteral("FINAL") : now.toString(QStringLiteral("HHmm")));
    };
    auto make = [&](QString name) {
        if (m_utils->CreateRepository(session().SessionServer, txtSource->text(), name)) {
            report += name + QLatin1Char('\n');
        } else {
            const QString block =
                QStringLiteral("An error occured in creating the repository file for incident\n") + name +
                QStringLiteral("\nThe Error Number is: ") + QString::number(m_utils->GetErrorCode().toInt()) +
                QStringLiteral("\nThe Error Description is: ") + m_utils->GetErrorDescription().toString() +
                QStringLiteral("\n\n");
            // The heading would tell a failure as made; a later failure keeps the earlier one's block.
            report = failed ? report + QLatin1Char('\n') + block : block;
            failed = true;
        }
    };
    if (optComplex->isChecked()) {
        const QString number =
            forms::inputBox(
                QStringLiteral("Enter the incident number for the complex.\nUse the following format "
                               "xx-xxxx-xxxxxxx"),
                QStringLiteral("Incident number"))
                .toUpper();
        if (number.trimmed().isEmpty()) return;
        const QString complex =
            forms::inputBox(QStringLiteral("Enter the complex name."), QStringLiteral("Complex name"))
                .toUpper();
        if (complex.trimmed().isEmpty()) return;
        const bool final = ended();
        forms::Hourglass hourglass;
        make(number + QLatin1Char('_') + complex + QLatin1Char('_') + stamp(final));
    } else {
        forms::Hourglass hourglass;
        forms::setHourglass(false);
        const bool final = ended();
        forms::setHourglass(true);
        for (int i = 0; i < lstIncidents->count(); ++i)
            if (lstIncidents->item(i)->checkState() == Qt::Checked)
                make(IncidentNumbers.value(i) + QLatin1Char('_') + lstIncidents->item(i)->text() +
                     QLatin1Char('_') + stamp(final));
    }
    if (!failed)
        forms::msgBox(report, forms::Buttons::OK, forms::Icon::Information,
                      QStringLiteral("Repository Files Created"));
    else
        forms::msgBox(report, forms::Buttons::OK, forms::Icon::Critical, QStringLiteral("Repository Error"));
    accept();
}

// --- shrink ---------------------------------------------------------------------------

ShrinkChoices ShrinkPercentages(double allocatedMb, double freeMb) {
    ShrinkChoices out;
    // The share is cut to whole percents: 46 MB free of 200 MB is 0.23. An allocated size of zero
    // gives 0 and avoids the division.
    const double fraction = allocatedMb > 0 ? std::round(freeMb / allocatedMb * 100.0) / 100.0 : 0.0;
    // Rounded and not truncated, because the product can fall just short of a whole number: 0.29 *
    // 100 is 28.999999999999996 in a double, and a plain cast would give 28.
    const int top = static_cast<int>(std::nearbyint(fraction * 100.0));
    for (int p = top; p >= 0; --p)
        out.rows << QString::number(p);
    // This is a row index, not a percentage. With top 23 the rows run "23" to "0", and row 18
    // holds "5". With top 3 row 0 is chosen, which holds "3". There is at least the row "0", so
    // the index is valid for a free share of zero or more.
    out.chosen = top > 5 ? top - 5 : 0;
    return out;
}

int ShrinkKeep(int chosen) {
    return chosen < 1 ? -1 : chosen;
}

frmShrink::frmShrink(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmShrink"));
    setWindowTitle(QStringLiteral("Shrink Database -"));
    setModal(true);
    cboDatabases = forms::named(new QComboBox(this), QStringLiteral("cboDatabases"));
    cboDatabases->setEditable(true);
    lblSpaceAllocated = forms::named(new QLabel(this), QStringLiteral("lblSpaceAllocated"));
    lblSpaceFree = forms::named(new QLabel(this), QStringLiteral("lblSpaceFree"));
    lstPercent = forms::named(new QListWidget(this), QStringLiteral("lstPercent"));
    auto* sizes = new QGroupBox(QStringLiteral("Database size"), this);
    auto* sizeForm = new QFormLayout(sizes);
    sizeForm->addRow(QStringLiteral("Space allocated:"), lblSpaceAllocated);
    sizeForm->addRow(QStringLiteral("Space free:"), lblSpaceFree);
    auto* action = new QGroupBox(QStringLiteral("Shrink Action"), this);
    auto* actionLayout = new QHBoxLayout(action);
    actionLayout->addWidget(
        new QLabel(QStringLiteral("Maximum free space in files after shrinking:"), action));
    actionLayout->addWidget(lstPercent);
    actionLayout->addWidget(new QLabel(QStringLiteral("%"), action));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Databases:"), cboDatabases);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sizes);
    layout->addWidget(action);
    layout->addLayout(
        dialogButtons(this, QStringLiteral("&OK"), QStringLiteral("&Cancel"), [this] { cmdOK_Click(); }));
    // Connected before the combo is filled, so that choosing the current database there already
    // runs showSizes and fills the labels and percentages. The combo is editable, so typing runs
    // it again at each change of the text.
    connect(cboDatabases, &QComboBox::currentTextChanged, this, [this] { showSizes(); });
    FillDialogDatabases(cboDatabases, this);
    CentreOnScreen(this);
}

// Connects to the chosen database itself, since the size query asks for current_database() and the
// statistics views cover that database alone. A half-typed name fails to open and returns without
// a box, which would otherwise interrupt the typing.
void frmShrink::showSizes() {
    const QString database = cboDatabases->currentText();
    server::AdminConnection c;
    server::Failure f;
    QList<QStringList> rows;
    // Free space is estimated from the tables' statistics: the size less live rows times their width.
    if (database.isEmpty() || !sessionConnection(c, &f, database) ||
        !c.query(QStringLiteral(
                     "SELECT pg_database_size(current_database()), coalesce(sum(s.n_live_tup * "
                     "coalesce(w.width, 0)), 0) FROM pg_stat_user_tables s LEFT JOIN (SELECT schemaname, "
                     "tablename, sum(avg_width) AS width FROM pg_stats GROUP BY 1, 2) w "
                     "ON w.schemaname = s.schemaname AND w.tablename = s.relname"),
                 {}, &rows, &f))
        return;
    // The single row holds the size and the estimated live data, both in bytes. 209715200 and
    // 161480704 become 200 MB and 46 MB free, shown as "200 MB" and "46.00 MB (23%)".
    const double allocated = rows.value(0).value(0).toDouble() / (1024.0 * 1024.0);
    // The estimate can exceed the real size, so it is held at zero or above. Indexes are part of
    // the size but not of the live data and so count as free, as do the rows of a table without
    // statistics, whose width is taken as 0.
    const double free = std::max(0.0, allocated - rows.value(0).value(1).toDouble() / (1024.0 * 1024.0));
    lblSpaceAllocated->setText(QString::number(static_cast<qint64>(allocated)) + QStringLiteral(" MB"));
    const double fraction = allocated > 0 ? free / allocated : 0;
    lblSpaceFree->setText(QString::number(free, 'f', 2) + QStringLiteral(" MB (") +
                          QString::number(std::lround(fraction * 100)) + QStringLiteral("%)"));
    const ShrinkChoices choices = ShrinkPercentages(allocated, free);
    lstPercent->clear();
    lstPercent->addItems(choices.rows);
    lstPercent->setCurrentRow(choices.chosen);
    setWindowTitle(QStringLiteral("Shrink Database - ") + database);
}

void frmShrink::cmdOK_Click() {
    const QString database = cboDatabases->currentText();
    server::Failure f;
    {
        forms::Hourglass hourglass;
        // The list is empty until showSizes has succeeded once, so this stops a shrink when no
        // sizes could be read.
        if (!lstPercent->currentItem()) {
            f = {server::adminerr::Failed, QStringLiteral("No percentage is chosen.")};
        } else {
            server::AdminConnection c;
            // The space kept is the server's own choice: a full vacuum rewrites every table.
            (void)ShrinkKeep(lstPercent->currentItem()->text().toInt());
            const QString backup =
                server::backupFolder() + QLatin1Char('/') + BackupFileName(database, vb::Now());
            // The order matters: the backup comes first, and if it fails the tables are not
            // touched. VACUUM FULL locks each table exclusively while it writes the new copy, and
            // PostgreSQL refuses it inside a transaction block.
            if (BackupDatabase(database, backup, &f) && sessionConnection(c, &f, database) &&
                c.exec(QStringLiteral("VACUUM FULL"), &f)) {
                accept();
                return;
            }
        }
    }
    // Outside the block, so the hourglass object is gone before the box opens. The dialog stays
    // open for another choice.
    ShowFailure(f);
}

// --- statistics -----------------------------------------------------------------------

frmUpdateStats::frmUpdateStats(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmUpdateStats"));
    setWindowTitle(QStringLiteral("Update Database Statistics"));
    setModal(true);
    cboDatabases = forms::named(new QComboBox(this), QStringLiteral("cboDatabases"));
    cboDatabases->setEditable(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Databases:"), cboDatabases);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(
        dialogButtons(this, QStringLiteral("&OK"), QStringLiteral("&Cancel"), [this] { cmdOK_Click(); }));
    setMinimumWidth(360);
    FillDialogDatabases(cboDatabases, this);
    CentreOnScreen(this);
}

// Analyses the database table by table and closes once all have succeeded. A database without user
// tables gives an empty list and counts as success.
void frmUpdateStats::cmdOK_Click() {
    server::Failure f;
    {
        forms::Hourglass hourglass;
        server::AdminConnection c;
        QList<QStringList> tables;
        // The names come back as regclass text, quoted and schema-qualified where needed, so they
        // can be joined straight into a statement. The escaped underscore in the schema pattern
        // matches a real underscore: pg_toast is left out, a schema called pgdata is kept.
        bool ok = sessionConnection(c, &f, cboDatabases->currentText()) &&
                  c.query(QStringLiteral(
                              "SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n ON n.oid = "
                              "c.relnamespace WHERE c.relkind IN ('r', 'p') AND n.nspname NOT LIKE 'pg\\_%' "
                              "AND n.nspname <> 'information_schema' ORDER BY c.oid"),
                          {}, &tables, &f);
        // The loop ends at the first table that fails, and f then holds that table's error.
        for (int i = 0; ok && i < tables.size(); ++i)
            ok = c.exec(QStringLiteral("ANALYZE ") + tables.at(i).first(), &f);
        if (ok) {
            accept();
            return;
        }
    }
    ShowFailure(f);
}

} // namespace keystead
