#include "corvane/passworddialog.h"

#include "platform/forms/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kMaxLength = 12;

bool lettersAndDigitsOnly(const QString& text) {
    for (QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok) return false;
    }
    return true;
}
} // namespace

QString newPasswordProblem(const QString& password, const QString& confirmation) {
    if (password.isEmpty() || confirmation.isEmpty())
        return QStringLiteral("Please enter the new password and confirm it.");
    if (password.size() > kMaxLength || confirmation.size() > kMaxLength)
        return QStringLiteral("The password may be at most 12 characters long.");
    if (!lettersAndDigitsOnly(password) || !lettersAndDigitsOnly(confirmation))
        return QStringLiteral("The password may hold only letters and digits.");
    if (password != confirmation)
        return QStringLiteral("The new password and its confirmation differ.  The password was not changed.");
    return {};
}

PasswordDialog::PasswordDialog(Mode mode, Changer changer, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_changer(std::move(changer)) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(mode == Mode::Set ? QStringLiteral("Set Dalvo Password")
                                     : QStringLiteral("Change Dalvo Password"));
    setModal(true);
    auto makeField = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kMaxLength);
        return e;
    };
    m_old = makeField("txtOldPassword");
    m_new = makeField("txtNewPassword");
    m_confirm = makeField("txtConfirmPassword");

    auto* form = new QFormLayout;
    if (mode == Mode::Change)
        form->addRow(QStringLiteral("&Old password:"), m_old);
    else
        m_old->hide();
    form->addRow(QStringLiteral("&New password:"), m_new);
    form->addRow(QStringLiteral("&Confirm new password:"), m_confirm);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void PasswordDialog::tryAccept() {
    const QString problem = newPasswordProblem(m_new->text(), m_confirm->text());
    if (!problem.isEmpty()) {
        forms::msgBox(problem, forms::Buttons::OK, forms::Icon::Exclamation, windowTitle());
        m_new->setFocus();
        m_new->selectAll();
        return;
    }
    const QString failure = m_changer ? m_changer(m_old->text(), m_new->text()) : QString();
    if (!failure.isEmpty()) {
        forms::msgBox(failure, forms::Buttons::OK, forms::Icon::Exclamation, windowTitle());
        return;
    }
    accept();
}

} // namespace corvane
