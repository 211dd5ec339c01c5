#include "keystead/console/databasedialogs.h"

#include "database/logins.h"
#include "database/suitedb.h"
#include "keystead/clsdbutils.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/ctspuser.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/server/administration.h"
#include "platform/vb/value.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace keystead {

namespace {

// Becomes null by itself when the dialog is deleted on closing, so ShowCopyDialog can tell an open
// dialog from a closed one without being told.
QPointer<frmCopyDatabase> g_copy;

// Opens c with the server, login and password of the current console session. On false the reason
// is in f, which the callers pass to ShowFailure; the caller owns c and closes it.
bool openSession(server::AdminConnection& c, server::Failure* f) {
    const Session& s = session();
    return c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, f);
}

// The main window's lists again, the named database chosen.
void refreshMain(const QString& name) {
    // Without a main window there is nothing to refresh. A vb::Error is shown here and goes no
    // further, so the calling dialog still closes normally; if LoadProcessInfo throws, LoadDBs is
    // not reached.
    if (frmMain* main = MainForm()) {
        try {
            main->LoadProcessInfo();
            main->LoadDBs(name);
        } catch (const vb::Error& e) {
            ShowFailure(server::Failure{e.number(), e.description()});
        }
    }
}

// The work every new database gets: the schema update and the specialist's rights.
void finishNewDatabase(const QString& name) {
    // The schema update runs before the rights are given. A failure to add the user is shown but
    // not returned, so callers carry on: the database exists by then and has to be listed.
    UpdateDatabase(name);
    QString why;
    if (!AddCtspUser(session().SessionServer, session().login(), name, &why))
        ShowFailure({server::adminerr::Failed, why});
}

// The name matters as well as the caption: frmAttachDB finds its OK button again by the name given
// here.
QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    return forms::named(new QPushButton(caption, parent), name);
}

// The stretch of 1 gives the box the spare width while the button keeps its own size. The row has
// no parent yet; the layout it is added to takes it over.
QHBoxLayout* withButton(QWidget* box, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
}

// The buttons are children of the dialog and the dialog is the context of the connection, so ok,
// which captures the dialog's this, cannot run after the dialog is gone. Cancel calls close()
// rather than reject(), which lets Qt::WA_DeleteOnClose delete the copy dialog.
QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& ok) {
    auto* cmdOK = button(dialog, QStringLiteral("&OK"), QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = button(dialog, QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    QObject::connect(cmdOK, &QPushButton::clicked, dialog, ok);
    QObject::connect(cmdCancel, &QPushButton::clicked, dialog, &QDialog::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

// The dialog is disabled while the file dialog is up, so that its buttons cannot start work on a
// path that is about to change. Callers take an empty result as a cancel and leave their box as it
// was.
QString chooseFile(QDialog* dialog, const QString& title, const QString& filter, const QString& folder) {
    forms::FileDialogOptions options;
    options.title = title;
    options.filter = filter;
    options.initDir = folder;
    dialog->setEnabled(false);
    const QString chosen = forms::openFileDialog(options);
    dialog->setEnabled(true);
    return chosen;
}

// The name typed for a new database, as the programs will open it: their data layer folds a
// database name to lower case, so one made as typed ("Fire2026") could never be opened.
QString typedDatabaseName(const QLineEdit* edit) {
    return edit->text().toLower();
}

// A name for a new database (decision of the console's names): false with the message shown.
bool nameAccepted(const QString& name, QLineEdit* focus) {
    // The reserved test is made first because its result also picks the message: a name that fails
    // both tests gets the text about reserved names. On false the focus is already back in the
    // box, so callers just return.
    const bool reserved = suitedb::isWorkDatabaseName(name);
    if (!server::isDatabaseName(name) || reserved) {
        forms::msgBox(reserved ? suitedb::kWorkDatabaseNameText : server::kBadDatabaseNameText);
        focus->setFocus();
        return false;
    }
    return true;
}

// Looks in two places, since a name can be free on the server while a detached database still has
// its file in the folder. For "fire2026" both an attached database fire2026 and a file
// fire2026.mdf in the folder refuse the name. The comparison is exact, so the name must already be
// in lower case from typedDatabaseName.
bool nameFree(server::AdminConnection& c, const QString& name, const QString& folder, QWidget* focus) {
    server::Failure f;
    const QStringList attached = server::userDatabases(c, &f);
    if (attached.contains(name) || PathExists(AddBackslash(folder) + name + QStringLiteral(".mdf"))) {
        forms::msgBox(QStringLiteral("A database or database file named %1 already exists.").arg(name));
        focus->setFocus();
        return false;
    }
    return true;
}

// Asks once for each session on the database; false when the user cancelled.
bool agreeToEnd(const QList<int>& sessions) {
    // An empty list agrees without a question. With three sessions the same question comes up to
    // three times, and the first answer other than OK stops the loop. Nothing is ended here; that
    // is left to the caller once this returned true.
    for (int i = 0; i < sessions.size(); ++i)
        if (forms::msgBox(
                QStringLiteral("There are currently open connections to the database being restored.  "
                               "Continue?"),
                forms::Buttons::OKCancel) != forms::Answer::OK)
            return false;
    return true;
}

void fitWidth(QDialog* dialog) {
    // The width is set before centring, because the position depends on the final size.
    dialog->setMinimumWidth(520);
    CentreOnScreen(dialog);
}

} // namespace

// --- attach ---------------------------------------------------------------------------

frmAttachDB::frmAttachDB(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAttachDB"));
    setWindowTitle(QStringLiteral("Attach Database"));
    setModal(true);
    txtMDF = forms::named(new QLineEdit(this), QStringLiteral("txtMDF"));
    auto* cmdBrowse = button(this, QStringLiteral("..."), QStringLiteral("cmdBrowse"));
    lblLDFFile = forms::named(new QLabel(this), QStringLiteral("lblLDFFile"));
    txtAttachAs = forms::named(new QLineEdit(this), QStringLiteral("txtAttachAs"));
    auto* form = new QFormLayout;
    form->addRow(forms::named(new QLabel(QStringLiteral("MDF File of database to attach:"), this),
                              QStringLiteral("lblMDF")));
    form->addRow(withButton(txtMDF, cmdBrowse));
    form->addRow(forms::named(new QLabel(QStringLiteral("LDF File Found:"), this), QStringLiteral("lblLDF")),
                 lblLDFFile);
    form->addRow(forms::named(new QLabel(QStringLiteral("Attach as:"), this), QStringLiteral("lblAttachAs")),
                 txtAttachAs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, [this] { cmdOK_Click(); }));
    // okCancelRow made the button, so it is looked up by its object name. This has to come before
    // the text is set below, as pathChanged uses cmdOK.
    cmdOK = findChild<QPushButton*>(QStringLiteral("cmdOK"));
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(txtMDF, &QLineEdit::textChanged, this, [this] { pathChanged(); });
    // With the signal already connected, setting the text runs pathChanged. The call after it
    // covers the case where the text did not change, such as an empty folder, so that OK never
    // starts out enabled without a file.
    txtMDF->setText(AddBackslash(server::databaseFolder()));
    pathChanged();
    fitWidth(this);
}

// Keeps OK, the log line and the proposed name in step with the path, on each change of the text.
// For "/data/fire.mdf" the extension is at 10, base is "/data/fire", its last slash is at 5, and
// the text from 6 on, "fire", becomes the name. Each change of the path replaces a name typed
// before it, so the name is best edited last.
void frmAttachDB::pathChanged() {
    const QString path = txtMDF->text();
    // The search is case-sensitive and takes the first match. A path without ".mdf" in lower case,
    // such as the bare folder shown at the start, keeps OK disabled.
    const qsizetype at = path.indexOf(QStringLiteral(".mdf"));
    if (at < 0) {
        lblLDFFile->clear();
        cmdOK->setEnabled(false);
        txtAttachAs->clear();
        return;
    }
    cmdOK->setEnabled(true);
    const QString base = path.left(at);
    // An archive holds its log: there is no log file to find.
    lblLDFFile->setText(QStringLiteral("None needed: the database file holds its log."));
    // A bare file name without a slash proposes nothing, and the name box keeps what it had.
    if (base.contains(QLatin1Char('/')))
        txtAttachAs->setText(base.mid(base.lastIndexOf(QLatin1Char('/')) + 1));
}

void frmAttachDB::cmdBrowse_Click() {
    const QString chosen = chooseFile(this, QStringLiteral("Browse for Exisiting Database File"),
                                      QStringLiteral("Database Files|*.mdf"), server::databaseFolder());
    // Setting the text runs pathChanged, which fills in the name and enables OK.
    if (!chosen.isEmpty()) txtMDF->setText(chosen);
}

// Refuses bad paths and names before it connects, attaches the file under the chosen name, then
// updates the database or asks for an upgrade according to its version. The dialog stays open on
// each refusal or failure up to the attach, so the user can correct the entry.
void frmAttachDB::cmdOK_Click() {
    const QString path = txtMDF->text();
    // Trimming first means that only a space inside the path counts here, not one before or after
    // it.
    if (path.trimmed().contains(QLatin1Char(' '))) {
        forms::msgBox(
            QStringLiteral("This filename has a space in it. You must remove the space in order to attach."));
        txtMDF->setFocus();
        return;
    }
    // The path is put in upper case for the test, so the spelling of the name makes no difference:
    // "Corvane.mdf" is refused like "corvane.mdf".
    if (path.trimmed().toUpper().contains(QStringLiteral("CORVANE.MDF"))) {
        forms::msgBox(
            QStringLiteral("You cannot attach to the corvane DB. You must copy the DB to a different \n"
                           "name and attach to that DB."));
        txtMDF->setFocus();
        return;
    }
    const QString name = typedDatabaseName(txtAttachAs);
    if (!nameAccepted(name, txtAttachAs)) return;
    server::AdminConnection c;
    server::Failure f;
    // Stays false when the session cannot be opened as well as when the attach fails. In both
    // cases f holds the reason, and one place below shows it.
    bool attached = false;
    {
        // The block ends the hourglass before a failure is shown. The message inside the block has
        // to turn it off by hand first, or the user would answer it under a wait cursor.
        forms::Hourglass hourglass;
        if (openSession(c, &f)) {
            const QStringList names = server::userDatabases(c, &f);
            if (names.contains(name)) {
                forms::setHourglass(false);
                forms::msgBox(
                    QStringLiteral("A database or database file named %1 already exists.").arg(name));
                txtAttachAs->setFocus();
                return;
            }
            attached =
                server::attachFile(c, server::LocalServer(), path, name, SuiteRestore(session().login()), &f);
        }
    }
    if (!attached) {
        ShowFailure(f);
        return;
    }
    // Closed before the main window lists the server's sessions again.
    c.close();
    {
        forms::Hourglass hourglass;
        clsDbUtils utils(session().login());
        const QString version = utils.GetDbVersion(session().SessionServer, name);
        // Only the first four characters are compared, as a number: "4.30.1" gives 4.30 and
        // passes, "4.20.7" gives 4.20 and is too old. Text without a number gives 0 and so counts
        // as old too. An old database gets the specialist's rights but no schema update here,
        // because the message sends the user to the application for that.
        if (vb::Val(version.left(4)) < 4.21) {
            forms::setHourglass(false);
            forms::msgBox(
                QStringLiteral("Please run the Lurra application to upgrade the database for use with the "
                               "current software."));
            QString why;
            if (!AddCtspUser(session().SessionServer, session().login(), name, &why))
                ShowFailure({server::adminerr::Failed, why});
        } else {
            finishNewDatabase(name);
        }
        // Runs for both kinds of version, as the database is attached either way and belongs in
        // the main window's list.
        refreshMain(name);
    }
    accept();
}

// --- copy -----------------------------------------------------------------------------

void ShowCopyDialog(QWidget* parent) {
    if (!g_copy) {
        auto* made = new frmCopyDatabase(parent);
        // Opened with its source blank, it would look as if no database were chosen.
        if (made->sourceUnread) {
            delete made;
            return;
        }
        g_copy = made;
        g_copy->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_copy->show();
    g_copy->raise();
    g_copy->activateWindow();
    if (!g_copy->txtMDFSource->text().isEmpty()) g_copy->txtName->setFocus();
}

frmCopyDatabase::frmCopyDatabase(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmCopyDatabase"));
    setWindowTitle(QStringLiteral("Copy Database"));
    setModal(false);
    txtMDFSource = forms::named(new QLineEdit(this), QStringLiteral("txtMDFSource"));
    auto* cmdSource = button(this, QStringLiteral("..."), QStringLiteral("cmdSource"));
    txtName = forms::named(new QLineEdit(this), QStringLiteral("txtName"));
    txtLocation = forms::named(new QLineEdit(this), QStringLiteral("txtLocation"));
    txtLocation->setEnabled(false);
    txtLocation->setText(AddBackslash(server::databaseFolder()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(forms::named(new QLabel(QStringLiteral("Master Data File Source of Database:"), this),
                                   QStringLiteral("Label1")));
    layout->addLayout(withButton(txtMDFSource, cmdSource));
    layout->addWidget(
        forms::named(new QLabel(QStringLiteral("Name of the Copy:"), this), QStringLiteral("Label2")));
    layout->addWidget(txtName);
    layout->addWidget(forms::named(new QLabel(QStringLiteral("File Path of New Database:"), this),
                                   QStringLiteral("lblLoc")));
    layout->addWidget(txtLocation);
    layout->addLayout(okCancelRow(this, [this] { cmdOK_Click(); }));
    connect(cmdSource, &QPushButton::clicked, this, [this] { cmdSource_Click(); });
    const QString current = MainForm() ? MainForm()->currentDatabase() : QString();
    if (!current.isEmpty()) {
        server::AdminConnection c;
        server::Failure f;
        if (openSession(c, &f)) {
            txtMDFSource->setText(server::recordedFile(c, current));
        } else {
            ShowFailure(f);
            sourceUnread = true;
        }
    }
    fitWidth(this);
}

void frmCopyDatabase::cmdSource_Click() {
    // Browsing starts in the folder of the file already named, not in the fixed database folder as
    // in the attach dialog.
    const QString chosen =
        chooseFile(this, QStringLiteral("Browse for Exisiting Database File"),
                   QStringLiteral("Database Files|*.mdf"), QFileInfo(txtMDFSource->text()).path());
    // The dialog is modeless, so another window may have come in front of it while the file dialog
    // was open.
    raise();
    if (!chosen.isEmpty()) txtMDFSource->setText(chosen);
}

// Checks the entries from the cheapest to the one that needs the server, then copies the file into
// the server's database folder under the new name. Each refusal returns with the dialog open and
// the focus on the box to correct.
void frmCopyDatabase::cmdOK_Click() {
    const QString name = typedDatabaseName(txtName);
    const QString source = txtMDFSource->text();
    // The helper returns nothing, as the method does, so each check can show its text and leave in
    // one return statement.
    auto refuse = [](const QString& text, QLineEdit* focus) {
        forms::msgBox(text);
        focus->setFocus();
    };
    if (name.contains(QLatin1Char(' ')))
        return refuse(QStringLiteral("Please remove any spaces from the database name."), txtName);
    if (name.toUpper() == QLatin1String("CORVANE"))
        return refuse(QStringLiteral("Please enter a name other than Corvane for the database name."),
                      txtName);
    if (!source.contains(QStringLiteral(".mdf")))
        return refuse(QStringLiteral("Please select a valid file to copy."), txtMDFSource);
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a name for the copy of the database."), txtName);
    if (!nameAccepted(name, txtName)) return;
    const QString folder = server::databaseFolder();
    server::AdminConnection c;
    server::Failure f;
    if (!openSession(c, &f)) return ShowFailure(f);
    if (!nameFree(c, name, folder, txtName)) return;
    // This session served only to check the name. CopyDB is given the server's name and not this
    // connection, so it is closed before the copy starts.
    c.close();
    {
        forms::Hourglass hourglass;
        clsDbUtils utils(session().login());
        // The reason for a failure is held by utils, not by f, and is turned into a Failure so
        // that it is shown like the others.
        if (!utils.CopyDB(session().SessionServer, source, folder, name)) {
            forms::setHourglass(false);
            ShowFailure({utils.GetErrorCode().toInt(), utils.GetErrorDescription().toString()});
            return;
        }
        // The copy gets the schema update alone; finishNewDatabase, which also calls AddCtspUser,
        // is not used here.
        UpdateDatabase(name);
        refreshMain(name);
    }
    // ShowCopyDialog set the dialog to be deleted on closing, so this also empties g_copy and the
    // next call makes a new one.
    close();
}

// --- rename ---------------------------------------------------------------------------

frmRenameDB::frmRenameDB(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmRenameDB"));
    setWindowTitle(QStringLiteral("Rename Database"));
    setModal(true);
    cboDatabases = forms::named(new QComboBox(this), QStringLiteral("cboDatabases"));
    // The box can be typed in, so databaseChosen also runs for half-typed names and has to ignore
    // those.
    cboDatabases->setEditable(true);
    txtMDFSource = forms::named(new QLineEdit(this), QStringLiteral("txtMDFSource"));
    auto* cmdSource = button(this, QStringLiteral("..."), QStringLiteral("cmdSource"));
    txtName = forms::named(new QLineEdit(this), QStringLiteral("txtName"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(forms::named(new QLabel(QStringLiteral("Name of Database to Rename:"), this),
                                   QStringLiteral("lblDBName")));
    layout->addWidget(cboDatabases);
    layout->addWidget(forms::named(new QLabel(QStringLiteral("Master Data File Source of Database:"), this),
                                   QStringLiteral("Label1")));
    layout->addLayout(withButton(txtMDFSource, cmdSource));
    layout->addWidget(
        forms::named(new QLabel(QStringLiteral("New name of database:"), this), QStringLiteral("Label2")));
    layout->addWidget(txtName);
    layout->addLayout(okCancelRow(this, [this] { cmdOK_Click(); }));
    // Set before the signals are connected, so the bare folder does not run sourceChanged, which
    // would clear the database box.
    txtMDFSource->setText(AddBackslash(server::databaseFolder()));
    connect(cmdSource, &QPushButton::clicked, this, [this] { cmdSource_Click(); });
    connect(cboDatabases, &QComboBox::currentTextChanged, this, [this] { databaseChosen(); });
    connect(txtMDFSource, &QLineEdit::textChanged, this, [this] { sourceChanged(); });
    // Filling the box would otherwise report changes of text, and each would open a session to
    // look up a file. With the signals held back, databaseChosen is called just once below, and
    // only if the list could be filled.
    cboDatabases->blockSignals(true);
    const bool listed = FillDialogDatabases(cboDatabases, this);
    cboDatabases->blockSignals(false);
    const QString current = MainForm() ? MainForm()->currentDatabase() : QString();
    if (current.isEmpty())
        cboDatabases->setCurrentText(QString());
    else if (listed)
        databaseChosen();
    fitWidth(this);
}

// One half of a pair with sourceChanged: the name sets the file here, the file sets the name
// there. m_inStep marks a change made by the code itself, so that neither sets off the other.
// After a successful look-up the file box and m_fileOf belong together.
void frmRenameDB::databaseChosen() {
    if (m_inStep) return;
    server::AdminConnection c;
    server::Failure f;
    const QString name = cboDatabases->currentText();
    if (name.isEmpty()) return;
    if (!openSession(c, &f)) {
        // A database of the list whose file cannot be looked up: the box names again the one
        // whose file is shown, as OK renames the database of that file, and why is said.
        if (cboDatabases->findText(name) >= 0 && name != m_fileOf) {
            // Both the index and the text are set, since an editable box keeps them apart. If
            // m_fileOf is empty or not in the list, findText gives -1, which selects no entry, and
            // the text is still set to m_fileOf. m_inStep keeps these changes from calling
            // databaseChosen again.
            const auto nameShown = [this] {
                m_inStep = true;
                cboDatabases->setCurrentIndex(cboDatabases->findText(m_fileOf));
                cboDatabases->setEditText(m_fileOf);
                m_inStep = false;
            };
            nameShown();
            ShowFailure(f);
            // The list sets its text once the pick has run.
            QTimer::singleShot(0, this, nameShown);
        }
        return;
    }
    // A name still being typed is usually no database of the server, and then the file box keeps
    // its last value.
    if (!server::userDatabases(c, &f).contains(name)) return;
    m_inStep = true;
    txtMDFSource->setText(server::recordedFile(c, name));
    m_fileOf = name;
    m_inStep = false;
}

// The other half of the pair. A path without ".mdf" cannot name a database, so the name and
// m_fileOf are cleared; otherwise the server is asked which database uses the file. A file that no
// database uses leaves m_fileOf empty.
void frmRenameDB::sourceChanged() {
    if (m_inStep) return;
    // Held for the whole method, because both branches may change the database box, whose signal
    // would make databaseChosen overwrite the path the user is typing.
    m_inStep = true;
    const QString source = txtMDFSource->text();
    if (!source.contains(QStringLiteral(".mdf"))) {
        cboDatabases->setCurrentText(QString());
        m_fileOf.clear();
    } else {
        server::AdminConnection c;
        server::Failure f;
        if (openSession(c, &f)) {
            const QString user = server::databaseUsingFile(c, source);
            if (!user.isEmpty()) cboDatabases->setCurrentText(user);
            m_fileOf = user;
        }
    }
    m_inStep = false;
}

void frmRenameDB::cmdSource_Click() {
    const QString chosen =
        chooseFile(this, QStringLiteral("Browse for Exisiting Database File"),
                   QStringLiteral("Database Files|*.mdf"), QFileInfo(txtMDFSource->text()).path());
    if (!chosen.isEmpty()) txtMDFSource->setText(chosen);
}

// The file decides what is renamed: the database box is not read here. A file in use has its
// database renamed on the server; a detached file is attached under the new name and then moved to
// match. Both ways then meet at the schema update, the rights and the refresh.
void frmRenameDB::cmdOK_Click() {
    const QString name = typedDatabaseName(txtName);
    const QString source = txtMDFSource->text();
    auto refuse = [](const QString& text, QWidget* focus, forms::Icon icon = forms::Icon::None) {
        forms::msgBox(text, forms::Buttons::OK, icon);
        focus->setFocus();
    };
    if (name.contains(QLatin1Char(' ')))
        return refuse(QStringLiteral("Please enter a name without any spaces."), txtName);
    if (name.toUpper() == QLatin1String("CORVANE"))
        return refuse(QStringLiteral("Please enter a name other than Corvane for the database name."),
                      txtName);
    if (!source.contains(QStringLiteral(".mdf")))
        return refuse(QStringLiteral("Please select a valid file to rename."), txtMDFSource);
    server::AdminConnection c;
    server::Failure f;
    if (!openSession(c, &f)) return ShowFailure(f);
    // The server is asked whether the file is there, which is why the session is opened before the
    // remaining checks of the name.
    if (!server::dataFileExists(c, source))
        return refuse(QStringLiteral("The Master Data File entered does not exist."), txtMDFSource);
    if (name.trimmed().isEmpty()) return refuse(QStringLiteral("Please enter a name."), txtName);
    // Looks for the new file beside the source: for "/data/old.mdf" and the name "fire" that is
    // "/data/fire.mdf". This also catches a new name equal to the present one, since that file
    // exists.
    if (PathExists(GetDbFolder(source) + QLatin1Char('/') + name + QStringLiteral(".mdf")))
        return refuse(
            QStringLiteral("You cannot rename a database to a DB file of the same name. \nEither choose "
                           "another name or rename the other DB."),
            cboDatabases, forms::Icon::Critical);
    // The order counts: nameFree asks the server only about a name that nameAccepted has passed.
    if (!nameAccepted(name, txtName) || !nameFree(c, name, GetDbFolder(source), txtName)) return;

    // Empty means that no attached database uses the file, which is what picks the branch for
    // detached files below.
    const QString attached = server::databaseUsingFile(c, source);
    if (!attached.isEmpty()) {
        // Every session is asked about first; none is ended before all were agreed.
        const QList<int> sessions = server::sessionsOn(c, attached, &f);
        if (!agreeToEnd(sessions)) return;
        forms::Hourglass hourglass;
        // Ended just before the rename, and only after each question was agreed to, so a Cancel at
        // the last question leaves the users connected.
        for (int pid : sessions)
            server::endProcess(c, pid, &f);
        if (!server::renameDatabase(c, attached, name, &f)) {
            forms::setHourglass(false);
            return ShowFailure(f);
        }
    } else {
        // A detached file: attached under the new name first, then its file takes that name.
        forms::Hourglass hourglass;
        const QString target = GetDbFolder(source) + QLatin1Char('/') + name + QStringLiteral(".mdf");
        if (!server::attachFile(c, server::LocalServer(), source, name, SuiteRestore(session().login()),
                                &f)) {
            forms::setHourglass(false);
            return ShowFailure(f);
        }
        // The move runs first, and the new path is recorded only if it worked, so the record is
        // not set to a file that is not there. QFile::rename does not overwrite an existing file
        // but returns false. A failure is shown without a return, because the database is already
        // attached under its new name and still needs the steps below.
        if (!QFile::rename(source, target) || !server::recordFile(c, name, target, &f)) {
            forms::setHourglass(false);
            // A failed move leaves f without a number, so a text is made up from the two paths; a
            // failed recordFile has filled f itself.
            ShowFailure(f.number
                            ? f
                            : server::Failure{server::adminerr::FileFailed,
                                              QStringLiteral("Cannot move %1 to %2.").arg(source, target)});
        }
    }
    c.close();
    {
        forms::Hourglass hourglass;
        finishNewDatabase(name);
        refreshMain(name);
    }
    accept();
}

// --- restore --------------------------------------------------------------------------

frmRestore::frmRestore(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Restore Database"));
    setModal(true);
    txtRestoreAs = forms::named(new QLineEdit(this), QStringLiteral("txtRestoreAs"));
    txtRestore = forms::named(new QLineEdit(this), QStringLiteral("txtRestore"));
    auto* cmdDialog = button(this, QStringLiteral("..."), QStringLiteral("cmdDialog"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Restore as database:"), txtRestoreAs);
    form->addRow(QStringLiteral("Restore from:"), withButton(txtRestore, cmdDialog));
    // A restore takes seconds: this line says it is under way.
    lblWorking = forms::named(new QLabel(this), QStringLiteral("lblWorking"));
    lblWorking->setWordWrap(true);
    lblWorking->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblWorking);
    layout->addLayout(okCancelRow(this, [this] { cmdOK_Click(); }));
    // Set before the signal is connected, so the folder proposed at the start is not taken for a
    // chosen file.
    txtRestore->setText(server::backupFolder());
    connect(cmdDialog, &QPushButton::clicked, this, [this] { cmdDialog_Click(); });
    connect(txtRestore, &QLineEdit::textChanged, this, [this] { fileChanged(); });
    fitWidth(this);
}

// Proposes a database name from the chosen backup, but only over an empty box or over its own last
// proposal. If the box still shows the "fire" of the previous choice, the next file may replace
// it; once the user has changed it to "fire_test" it stays.
void frmRestore::cmdDialog_Click() {
    const QString chosen = chooseFile(this, QStringLiteral("Browse for Exisiting Database Backup File"),
                                      QStringLiteral("Database Files|*.BAK"), server::backupFolder());
    raise();
    if (chosen.isEmpty()) return;
    // A name the user typed stays; a file named without its database proposes its own name.
    const QString typed = txtRestoreAs->text().trimmed();
    if (typed.isEmpty() || typed == m_proposed) {
        const QString carried = DbNameFromBackupFile(chosen);
        // DbNameFromBackupFile giving back the same text is taken to mean that it found no
        // database name. The file's name without folder and last extension is used then:
        // "/backups/fire.old.BAK" proposes "fire.old".
        m_proposed = carried == chosen ? QFileInfo(chosen).completeBaseName() : carried;
        txtRestoreAs->setText(m_proposed);
    }
    // Runs fileChanged, so the chosen file is checked as an archive at once.
    txtRestore->setText(chosen);
}

// Runs on each change of the text, so it stays silent until the text names an existing file; a
// folder or a half-typed path is passed over. It only warns and leaves the text alone, which is
// why cmdOK_Click verifies the archive again.
void frmRestore::fileChanged() {
    const QString file = txtRestore->text();
    if (!file.contains(QLatin1Char('.')) || !QFileInfo(file).isFile()) return;
    server::Failure f;
    if (!server::verifyArchive(file, &f)) {
        forms::msgBox(QStringLiteral("Please select a valid file to restore from."));
        txtRestore->setFocus();
    }
}

// Painted at once: the restore holds the window's thread until it ends.
void frmRestore::showWorking(const QString& text) {
    lblWorking->setText(text);
    lblWorking->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    // The label has just become visible and has no place until the layout is worked out.
    // activate() does that now, and repaint() draws at once instead of waiting for the event loop,
    // which the restore keeps busy. An empty text hides the line again.
    layout()->activate();
    lblWorking->repaint();
}

// Restores into a temporary database first and swaps it in at the end, so a bad archive or a
// Cancel leaves the old database as it was. The order is: questions, restore, questions about new
// sessions, drop of the old database, rename of the restored one, copy of the file. Moving the
// drop any earlier would lose the old data when the restore fails.
void frmRestore::cmdOK_Click() {
    const QString name = typedDatabaseName(txtRestoreAs);
    const QString file = txtRestore->text();
    if (!nameAccepted(name, txtRestoreAs)) return;
    server::AdminConnection c;
    server::Failure f;
    if (!openSession(c, &f)) return ShowFailure(f);
    // The questions come first; nothing is ended or changed until the restore succeeded.
    const QList<int> agreed = server::sessionsOn(c, name, &f);
    if (!agreeToEnd(agreed)) return;
    const bool taken = server::userDatabases(c, &f).contains(name);
    // The database the user agrees to overwrite; another that takes the name meanwhile stays.
    server::MadeDatabase agreedTo;
    // Notes which database holds the name now, so that dropMade can later tell it from another one
    // made under the same name. Without that identity the restore does not go on.
    if (taken && !server::madeDatabase(c, name, &agreedTo, &f)) return ShowFailure(f);
    // Overwriting takes two answers of Yes. Anything else at either question says that nothing was
    // restored and closes the dialog.
    if (taken) {
        if (forms::msgBox(QStringLiteral("You are about to Overwrite the database '") + name +
                              QStringLiteral("'. \n Are you sure you want to do that?"),
                          forms::Buttons::YesNo, forms::Icon::Exclamation,
                          QStringLiteral("Overwrite?")) != forms::Answer::Yes) {
            forms::msgBox(
                QStringLiteral("You must first either Detach or rename the current Database before\n "
                               "restoring this database. The Db will NOT be restored"),
                forms::Buttons::OKCancel, forms::Icon::Exclamation, QStringLiteral("Cannot Restore"));
            close();
            return;
        }
        if (forms::msgBox(QStringLiteral("Are You CERTAIN you want to overwrite the ") + name +
                              QStringLiteral(" Database!?"),
                          forms::Buttons::YesNo, forms::Icon::Exclamation,
                          QStringLiteral("Really Sure?")) != forms::Answer::Yes) {
            forms::msgBox(QStringLiteral("The Database was NOT restored"), forms::Buttons::OK,
                          forms::Icon::Information, QStringLiteral("NOT Restored"));
            close();
            return;
        }
    } else if (PathExists(AddBackslash(server::databaseFolder()) + name + QStringLiteral(".mdf"))) {
        forms::msgBox(
            QStringLiteral(
                "You Cannot restore over a Detached Db of the same name. Please Choose another Name."),
            forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Cannot OverWrite"));
        return;
    }

    // The file of another attached database is never written over.
    const QString target = AddBackslash(server::databaseFolder()) + name + QStringLiteral(".mdf");
    const QString holder = server::databaseUsingFile(c, target);
    // If the holder is the database being replaced, its file may be written over, since that
    // database is dropped first.
    if (!holder.isEmpty() && holder != name)
        return ShowFailure({server::adminerr::FileInUse,
                            QStringLiteral("The file %1 is in use by the database %2.").arg(target, holder)});

    forms::Hourglass hourglass;
    showWorking(
        QStringLiteral("Restoring %1 as the database %2. This takes a few seconds...").arg(file, name));
    // Holds the restored data under a working name. The returns before keep() give it up, so a
    // cancelled or failed restore leaves no database behind under the chosen name.
    server::TemporaryDatabase work(server::LocalServer(), QStringLiteral("restore"));
    if (!server::verifyArchive(file, &f) || !work.restore(file, SuiteRestore(session().login()), &f)) {
        showWorking({});
        forms::setHourglass(false);
        // A file that is no archive gets advice on what to choose instead; any other failure is
        // shown as it was reported.
        if (f.number != server::adminerr::NotArchive) return ShowFailure(f);
        forms::msgBox(f.text + QStringLiteral(" Choose another backup, or make one with Backup Now in "
                                              "Backup Database."));
        return;
    }
    showWorking({});
    // A session that came on meanwhile is asked about too.
    QList<int> ending = server::sessionsOn(c, name, &f);
    QList<int> newer;
    for (int pid : ending)
        if (!agreed.contains(pid)) newer << pid;
    forms::setHourglass(false);
    if (!agreeToEnd(newer)) return;
    forms::setHourglass(true);
    // Cleared so that a failure left from an earlier call is not shown as the reason if one of the
    // next steps fails.
    f = {};
    // Its sessions end with it, and only while the name still means the database agreed to.
    bool dropped = false;
    // If the name was free there is nothing to drop: done is true at once and dropped stays false.
    // If it was taken, both take the result of the drop, and done then goes on through the later
    // steps while dropped keeps what happened here.
    bool done = !taken || (dropped = server::dropMade(c, agreedTo, &f));
    // Runs only if the name is free now. Both names go into the text of the statement, so they are
    // quoted as identifiers first.
    done = done && c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                              .arg(server::quoteIdentifier(work.name()), server::quoteIdentifier(name)),
                          &f);
    // Once the old database is gone the restored copy is all there is of the name: it stays.
    if (done || dropped) work.keep();
    // Each step runs only if the one before it worked: the archive is copied to the target after
    // the swap, and its path is recorded only once the copy is there. If one fails the message is
    // shown and the dialog stays open, but the restored database is kept.
    done = done && server::copyArchive(file, target, &f) && server::recordFile(c, name, target, &f);
    if (!done) {
        forms::setHourglass(false);
        return ShowFailure(f);
    }
    c.close();
    // An archive may come from an older version of the programs, so the schema is brought up to
    // date before the main window lists the database.
    UpdateDatabase(name);
    refreshMain(name);
    forms::setHourglass(false);
    forms::msgBox(QStringLiteral("The Database was restored."), forms::Buttons::OK, forms::Icon::Information,
                  QStringLiteral("Restored"));
    accept();
}

} // namespace keystead
