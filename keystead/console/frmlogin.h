#pragma once
// The log-in dialog and the tool password dialog (also the first start's "Set" form).

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace keystead {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    void cmdOK_Click();
    void cmdCancel_Click();

    // Cancel, Escape and the close box alike: no server is logged in to.
    void reject() override;

private:
    QComboBox* cboServers;
    QLineEdit* txtPassword;
};

class frmPassword : public QDialog {
    Q_OBJECT
public:
    // firstStart: "Set Keystead Password", no old password asked.
    explicit frmPassword(bool firstStart, QWidget* parent = nullptr);
    void cmdOK_Click();

private:
    bool m_firstStart;
    QLineEdit* txtOldPW;
    QLineEdit* txtNewPW;
    QLineEdit* txtConfirmNewPW;
};

} // namespace keystead
