#include "keystead/console/frmlogin.h"

#include "corvane/passwords.h"
#include "corvane/servers.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/console/toolpassword.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace keystead {

namespace {

QLineEdit* passwordBox(QWidget* parent, const QString& name) {
    auto* box = forms::named(new QLineEdit(parent), name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QHBoxLayout* okCancel(QDialog* dialog, const std::function<void()>& ok, const std::function<void()>& cancel) {
    auto* cmdOK = forms::named(new QPushButton(QStringLiteral("&OK"), dialog), QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    auto* cmdCancel =
        forms::named(new QPushButton(QStringLiteral("&Cancel"), dialog), QStringLiteral("cmdCancel"));
    QObject::connect(cmdOK, &QPushButton::clicked, dialog, ok);
    QObject::connect(cmdCancel, &QPushButton::clicked, dialog, cancel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

} // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    cboServers = forms::named(new QComboBox(this), QStringLiteral("cboServers"));
    cboServers->addItem(session().LocalMachineName + QStringLiteral("\\CORVANE"));
    cboServers->setEnabled(false);
    txtPassword = passwordBox(this, QStringLiteral("txtPassword"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servers:"), cboServers);
    auto* label = new QLabel(QStringLiteral("&Password:"), this);
    label->setBuddy(txtPassword);
    form->addRow(label, txtPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(
        this, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); }));
    setMinimumWidth(360);
    CentreOnScreen(this);
}

void frmLogin::cmdOK_Click() {
    if (txtPassword->text().trimmed().isEmpty()) return;
    Session& s = session();
    server::Failure f;
    QString whyNotStarted;
    {
        forms::Hourglass hourglass;
        s.SessionServer = cboServers->currentText();
        s.known << QStringLiteral("ServerName");
        s.SessionLogin = QStringLiteral("VESAPP");
        s.SessionPassword = corvane::sqlFormOfPassword(txtPassword->text());
        bool connected = TestConnection(s.SessionServer, s.SessionLogin, s.SessionPassword, &f);
        // Started as the console's start starts it before this window: once its folder is put
        // back, trying again logs in.
        if (!connected && f.number == server::adminerr::NoServer &&
            corvane::startLocalServer(s.SessionServer, &whyNotStarted))
            connected = TestConnection(s.SessionServer, s.SessionLogin, s.SessionPassword, &f);
        if (connected) {
            accept();
            return;
        }
    }
    if (f.number == server::adminerr::NoServer) {
        forms::msgBox(ServerStoppedText(s.SessionServer, whyNotStarted), forms::Buttons::OK,
                      forms::Icon::None, QStringLiteral("Login Failed"));
    } else if (f.number == server::adminerr::LoginRefused) {
        forms::msgBox(QStringLiteral("Password incorrect."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Login Failed"));
        txtPassword->setFocus();
        forms::SelectAllText(txtPassword);
    } else {
        ShowFailure(f);
    }
}

void frmLogin::cmdCancel_Click() {
    reject();
}

void frmLogin::reject() {
    // Set by a try that failed: left, the console would go on to a server the user turned from.
    session().SessionServer.clear();
    session().known << QStringLiteral("ServerName");
    QDialog::reject();
}

frmPassword::frmPassword(bool firstStart, QWidget* parent)
    : QDialog(parent)
    , m_firstStart(firstStart) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(firstStart ? QStringLiteral("Set Keystead Password") : QStringLiteral("Change Password"));
    setModal(true);
    auto* lblTitle =
        forms::named(new QLabel(QStringLiteral("General Instructions"), this), QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto* lblInstructions = forms::named(
        new QLabel(QStringLiteral("Passwords must be letters or numbers, and can be 1-12 characters long."),
                   this),
        QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    txtOldPW = passwordBox(this, QStringLiteral("txtOldPW"));
    txtNewPW = passwordBox(this, QStringLiteral("txtNewPW"));
    txtConfirmNewPW = passwordBox(this, QStringLiteral("txtConfirmNewPW"));
    auto* form = new QFormLayout;
    if (!firstStart)
        form->addRow(QStringLiteral("Old Password:"), txtOldPW);
    else
        txtOldPW->hide();
    form->addRow(QStringLiteral("New Password:"), txtNewPW);
    form->addRow(QStringLiteral("Confirm New Password:"), txtConfirmNewPW);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblInstructions);
    layout->addLayout(form);
    layout->addLayout(okCancel(
        this, [this] { cmdOK_Click(); }, [this] { reject(); }));
    setMinimumWidth(420);
    CentreOnScreen(this);
}

void frmPassword::cmdOK_Click() {
    switch (CheckNewPassword(txtNewPW->text(), txtConfirmNewPW->text())) {
    case NewPasswordCheck::Empty:
        return;
    case NewPasswordCheck::TooLong:
        forms::msgBox(QStringLiteral("The password is too long."), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Corvane Message: Invalid Password"));
        txtNewPW->clear();
        txtConfirmNewPW->clear();
        txtNewPW->setFocus();
        return;
    case NewPasswordCheck::BadCharacter:
        forms::msgBox(QStringLiteral("Invalid character(s) in password\nUse numbers and letters only."),
                      forms::Buttons::OK, forms::Icon::Information,
                      QStringLiteral("Corvane Message: Invalid Character"));
        return;
    case NewPasswordCheck::Mismatch:
        forms::msgBox(QStringLiteral("The confirmation password does not match."));
        txtConfirmNewPW->setFocus();
        return;
    case NewPasswordCheck::Fine:
        break;
    }
    server::Failure f;
    bool oldRefused = false;
    bool done = false;
    {
        forms::Hourglass hourglass;
        const QString server =
            m_firstStart ? session().LocalMachineName + QStringLiteral("\\CORVANE") : session().SessionServer;
        const QString old = txtOldPW->text();
        done = ChangeToolPassword(server, m_firstStart ? nullptr : &old, txtNewPW->text(), &f, &oldRefused);
    }
    if (done) {
        if (!m_firstStart)
            forms::msgBox(QStringLiteral("The password was changed."), forms::Buttons::OK,
                          forms::Icon::Information, QStringLiteral("Change Password"));
        accept();
        return;
    }
    if (oldRefused) {
        forms::msgBox(QStringLiteral("The old password is incorrect.  The password was not changed."));
        txtOldPW->setFocus();
        return;
    }
    ShowFailure(f);
}

} // namespace keystead
