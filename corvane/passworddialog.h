#pragma once
// The library's dialog for the time-recording program's SQL login password: "Set" when
// the login still has its default password, "Change" (asking for the old one) otherwise.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

namespace corvane {

// Why a new password and its confirmation are refused; empty when they are fit.
QString newPasswordProblem(const QString& password, const QString& confirmation);

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Set, Change };
    // Carries out the change; answers an empty text on success, else the message to show.
    using Changer = std::function<QString(const QString& oldPassword, const QString& newPassword)>;

    PasswordDialog(Mode mode, Changer changer, QWidget* parent = nullptr);
    Mode mode() const { return m_mode; }

private:
    void tryAccept();

    Mode m_mode;
    Changer m_changer;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
};

} // namespace corvane
