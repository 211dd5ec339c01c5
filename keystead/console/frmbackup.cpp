#include "keystead/console/frmbackup.h"

#include "keystead/console/backup.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/server/administration.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace keystead {

namespace {

// Goes back to null when the dialog is deleted on closing, which is how ShowBackupDialog knows
// that it must make a new one.
QPointer<frmBackupDB> g_open;

QHBoxLayout* boxWithButton(QLineEdit* box, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
}

// Starts from the folder in the box and writes back to it only if one was chosen. The owner is
// disabled meanwhile because it is modeless and would still take clicks.
void browse(QWidget* owner, QLineEdit* box) {
    owner->setEnabled(false);
    const QString chosen = forms::folderDialog(QStringLiteral("Browse for a folder."), box->text());
    owner->setEnabled(true);
    if (!chosen.isEmpty()) box->setText(chosen);
}

} // namespace

// Makes the dialog only if none is open; otherwise the open one comes forward with its entries as
// they were.
void ShowBackupDialog(QWidget* parent) {
    if (!g_open) {
        auto* made = new frmBackupDB(parent);
        // Its box said why; open empty it would look like a server without databases.
        if (!Listed(*made)) {
            delete made;
            return;
        }
        // Set only after the list is known to be filled. A dialog given up above leaves g_open
        // null, so the next call tries the server again.
        g_open = made;
        g_open->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
}

// The signals are connected before the controls are filled, on purpose: choosing a database while
// the list is filled also sets the backup name. m_loading keeps the same filling from enabling
// Apply.
frmBackupDB::frmBackupDB(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmBackupDB"));
    setWindowTitle(QStringLiteral("Backup Database"));
    setModal(false);
    auto named = [this](auto* control, const char* name) {
        return forms::named(control, QString::fromLatin1(name));
    };
    txtAutoBackupNext = named(new QLineEdit(this), "txtAutoBackupNext");
    txtAutoBackupNext->setReadOnly(true);
    vsIndexTab1 = named(new QTabWidget(this), "vsIndexTab1");

    auto* manual = new QWidget(vsIndexTab1);
    cboDatabases = named(new QComboBox(manual), "cboDatabases");
    txtName = named(new QLineEdit(manual), "txtName");
    txtDestination = named(new QLineEdit(manual), "txtDestination");
    cmdBrowse = named(new QPushButton(QStringLiteral("..."), manual), "cmdBrowse");
    cmdBackup = named(new QPushButton(QStringLiteral("Backup Now"), manual), "cmdBackup");
    cmdBackup->setDefault(true);
    auto* manualForm = new QFormLayout;
    manualForm->addRow(QStringLiteral("Database:"), cboDatabases);
    manualForm->addRow(QStringLiteral("Name:"), txtName);
    auto* frame = new QGroupBox(QStringLiteral("Destination Folder"), manual);
    auto* frameForm = new QFormLayout(frame);
    frameForm->addRow(QStringLiteral("Backup to:"), boxWithButton(txtDestination, cmdBrowse));
    auto* manualLayout = new QVBoxLayout(manual);
    manualLayout->addLayout(manualForm);
    manualLayout->addWidget(frame);
    manualLayout->addStretch();
    manualLayout->addWidget(cmdBackup, 0, Qt::AlignRight);

    auto* automatic = new QWidget(vsIndexTab1);
    chkAutoBackUp = named(new QCheckBox(QStringLiteral("Auto Backup Enabled"), automatic), "chkAutoBackUp");
    lstDatabases = named(new QListWidget(automatic), "lstDatabases");
    cboAutoBackupInterval = named(new QComboBox(automatic), "cboAutoBackupInterval");
    txtAutoDestination = named(new QLineEdit(automatic), "txtAutoDestination");
    cmdAutoBrowse = named(new QPushButton(QStringLiteral("..."), automatic), "cmdAutoBrowse");
    cmdApply = named(new QPushButton(QStringLiteral("&Apply"), automatic), "cmdApply");
    auto* autoLayout = new QVBoxLayout(automatic);
    autoLayout->addWidget(chkAutoBackUp);
    autoLayout->addWidget(new QLabel(QStringLiteral("Selected Databases"), automatic));
    autoLayout->addWidget(lstDatabases);
    auto* autoForm = new QFormLayout;
    autoForm->addRow(QStringLiteral("Backup Interval"), cboAutoBackupInterval);
    autoForm->addRow(QStringLiteral("Backup Destination"), boxWithButton(txtAutoDestination, cmdAutoBrowse));
    autoLayout->addLayout(autoForm);
    autoLayout->addWidget(cmdApply, 0, Qt::AlignRight);
    vsIndexTab1->addTab(manual, QStringLiteral("Manul Backup"));
    vsIndexTab1->addTab(automatic, QStringLiteral("Auto Backup"));

    auto* cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto* next = new QFormLayout;
    next->addRow(QStringLiteral("Next Scheduled Auto Backup: "), txtAutoBackupNext);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(next);
    layout->addWidget(vsIndexTab1);
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);

    connect(cboDatabases, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // The stamp is the moment of the choice, not of the backup: "fire" chosen on 7 March 2026
        // at 14:05:09 gives "fire_030726_140509". Choosing another database replaces a name the
        // user typed.
        txtName->setText(name + vb::Now().toString(QStringLiteral("_MMddyy_HHmmss")));
    });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browse(this, txtDestination); });
    connect(cmdAutoBrowse, &QPushButton::clicked, this, [this] { browse(this, txtAutoDestination); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // itemChanged also fires when the code sets a tick, which is why changed() has to look at
    // m_loading. activated, textEdited and clicked below report only what the user does.
    connect(lstDatabases, &QListWidget::itemChanged, this, [this] { changed(); });
    connect(lstDatabases, &QListWidget::itemClicked, this, [this] { changed(); });
    connect(cboAutoBackupInterval, &QComboBox::activated, this, [this] { changed(); });
    connect(txtAutoDestination, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(chkAutoBackUp, &QCheckBox::clicked, this, [this](bool on) {
        // Ticking the box opens the controls at once so that the schedule can be filled in.
        // Unticking leaves them open until Apply turns the schedule off.
        if (on) enableSchedule(true);
        changed();
    });

    // Opening.
    m_loading = true;
    const Session& s = session();
    try {
        // FillDialogDatabases has shown its own message, so an empty Failure is thrown just to
        // leave the block: the catch shows only those with a number. The rest of the dialog is
        // still set up.
        if (!FillDialogDatabases(cboDatabases, this)) throw server::Failure{};
        server::AdminConnection c;
        server::Failure f;
        if (!c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f)) throw f;
        for (const QString& name : server::userDatabases(c, &f)) {
            auto* item = new QListWidgetItem(name, lstDatabases);
            // Makes the row tickable by the user. The check state has to be set as well, because
            // Qt draws no check box for an item without one.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // Checked after the loop, as the call gives back its list and its failure together. Rows
        // already added stay.
        if (f.number) throw f;
        if (lstDatabases->count() > 0) lstDatabases->setCurrentRow(0);
    } catch (const server::Failure& f) {
        if (f.number) ShowFailure(f);
    }
    // The position stands for the interval: index 0 is 1 hour and index 5 is 6 hours. The
    // selection below subtracts 1 and cmdApply_Click adds it again, so a new entry must keep the
    // hours without gaps.
    for (int hours = 1; hours <= 6; ++hours)
        cboAutoBackupInterval->addItem(hours == 1 ? QStringLiteral("1 Hour")
                                                  : QStringLiteral("%1 Hours").arg(hours));
    const QString destination = s.AutoBackupDestination.toString();
    txtAutoDestination->setText(destination.isEmpty() ? server::backupFolder() : destination);
    cboAutoBackupInterval->setCurrentIndex(IntervalHours(s.AutoBackupInterval) - 1);
    // Ticks only what the server lists now. A scheduled database that is no longer there gets no
    // row.
    for (int i = 0; i < lstDatabases->count(); ++i)
        if (s.AutoBackupDatabases.contains(lstDatabases->item(i)->text()))
            lstDatabases->item(i)->setCheckState(Qt::Checked);
    chkAutoBackUp->setChecked(s.AutoBackupEnabled);
    txtAutoBackupNext->setText(s.AutoBackupEnabled ? vb::DateText(s.NextBackupTime)
                                                   : QStringLiteral("Disabled"));
    // setChecked does not send clicked, so the controls have to be set to match the box here.
    enableSchedule(s.AutoBackupEnabled);
    server::Failure folder;
    // A folder that cannot be made is reported but does not stop the dialog, as the user can
    // choose another destination.
    if (!server::ensureFolder(server::backupFolder(), &folder)) forms::msgBox(folder.text);
    vsIndexTab1->setCurrentIndex(0);
    txtDestination->setText(server::backupFolder());
    // Last of the filling, so that the dialog opens with nothing to apply; from here on changed()
    // may enable the button.
    cmdApply->setEnabled(false);
    m_loading = false;
    setMinimumWidth(480);
    CentreOnScreen(this);
}

void frmBackupDB::changed() {
    if (!m_loading) cmdApply->setEnabled(true);
}

// The check box and Apply are left out, since they are needed to turn the schedule on again. The
// casts give the list one type to loop over.
void frmBackupDB::enableSchedule(bool on) {
    for (QWidget* control :
         {static_cast<QWidget*>(txtAutoDestination), static_cast<QWidget*>(cboAutoBackupInterval),
          static_cast<QWidget*>(lstDatabases), static_cast<QWidget*>(cmdAutoBrowse)})
        control->setEnabled(on);
}

void frmBackupDB::cmdBackup_Click() {
    server::Failure f;
    if (!server::isFileName(txtName->text())) {
        forms::msgBox(QStringLiteral("\"%1\" cannot be the name of a backup file.").arg(txtName->text()));
        return;
    }
    const QString file = QDir::cleanPath(QDir(txtDestination->text()).absoluteFilePath(txtName->text()) +
                                         QStringLiteral(".BAK"));
    // An older backup of the name may be the only one of its day: replaced only when the user says
    // so, No being the answer an Enter gives.
    if (QFileInfo::exists(file) &&
        forms::msgBox(QStringLiteral("The backup file %1 exists. Do you want to replace it?\nNo keeps it; "
                                     "type another name to back up beside it.")
                          .arg(QDir::toNativeSeparators(file)),
                      forms::Buttons::YesNo, forms::Icon::Question, {}, 1) != forms::Answer::Yes)
        return;
    bool done = false;
    {
        forms::Hourglass hourglass;
        done = BackupDatabase(cboDatabases->currentText(), file, &f);
    }
    // The user looks for the file next: where it went, on a line of its own.
    if (done)
        forms::msgBox(QStringLiteral("Backup completed successfully.\nFile: ") +
                      QDir::toNativeSeparators(file));
    else
        ShowFailure(f);
}

// Moves the entries of the second tab into the Session. Turning the schedule off always works and
// keeps the other entries that are filled in; turning it on needs a ticked database, an interval
// and a destination, and a refusal leaves the Session unchanged. Each setting written also has its
// name added to s.known.
void frmBackupDB::cmdApply_Click() {
    Session& s = session();
    QStringList rows;
    QList<bool> ticked;
    bool any = false;
    for (int i = 0; i < lstDatabases->count(); ++i) {
        rows << lstDatabases->item(i)->text();
        // rows and ticked grow together, so that the same index means the same database when
        // TickedLayout gets both.
        ticked << (lstDatabases->item(i)->checkState() == Qt::Checked);
        any = any || ticked.last();
    }
    // With nothing selected the index is -1 and hours becomes 0, which the tests below take as no
    // interval.
    const int hours = cboAutoBackupInterval->currentIndex() + 1;
    const QString destination = txtAutoDestination->text();
    if (!chkAutoBackUp->isChecked()) {
        s.AutoBackupEnabled = false;
        s.known << QStringLiteral("Enabled");
        txtAutoBackupNext->setText(QStringLiteral("Disabled"));
        enableSchedule(false);
        // The interval, destination and ticks are kept for the next time the schedule is turned
        // on. An empty one does not overwrite what the Session holds.
        if (hours > 0) {
            s.AutoBackupInterval = hours;
            s.known << QStringLiteral("Interval");
        }
        if (!destination.isEmpty()) {
            s.AutoBackupDestination = destination;
            s.known << QStringLiteral("Destination");
        }
        if (any) {
            s.AutoBackupDatabases = TickedLayout(rows, ticked);
            s.known << QStringLiteral("DBName");
        }
    } else if (!any) {
        forms::msgBox(QStringLiteral("No Database selected."));
        lstDatabases->setFocus();
    } else if (hours <= 0) {
        forms::msgBox(QStringLiteral("No Backup Interval selected."));
        cboAutoBackupInterval->setFocus();
    } else if (destination.isEmpty()) {
        forms::msgBox(QStringLiteral("No Backup Destination selected."));
        txtAutoDestination->setFocus();
    } else {
        s.AutoBackupDestination = destination;
        s.AutoBackupEnabled = true;
        s.AutoBackupInterval = hours;
        // Counts from the moment of Apply, so each Apply starts the wait again: 6 hours put the
        // next backup 21600 seconds from now.
        s.NextBackupTime = vb::Now().addSecs(3600LL * hours);
        txtAutoBackupNext->setText(vb::DateText(s.NextBackupTime));
        s.AutoBackupDatabases = TickedLayout(rows, ticked);
        s.known << QStringLiteral("Enabled") << QStringLiteral("DBName") << QStringLiteral("Interval")
                << QStringLiteral("NextBackup") << QStringLiteral("Destination");
    }
    // Reached by the refusals too; the button stays off until changed() enables it again.
    cmdApply->setEnabled(false);
}

void frmBackupDB::cmdCancel_Click() {
    close();
}

void frmBackupDB::closeEvent(QCloseEvent* event) {
    // Goes by the applied state, so a box ticked without Apply brings no note. m_noted is set
    // before the message opens, so that another close event while it is up does not show it twice.
    if (session().AutoBackupEnabled && !m_noted) {
        m_noted = true;
        forms::msgBox(QStringLiteral(
            "Note:\nThe Corvane Keystead has been configured to automatically backup the Corvane "
            "database(s).\nThe main Keystead must remain running for Auto Back-ups to function "
            "properly."));
    }
    QDialog::closeEvent(event);
}

} // namespace keystead
