#pragma once
// The Backup Database dialog: a backup now, and the schedule's settings.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace keystead {

class frmBackupDB : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupDB(QWidget* parent = nullptr);

    void cmdBackup_Click();
    void cmdApply_Click();
    void cmdCancel_Click();

    QLineEdit* txtAutoBackupNext;
    QTabWidget* vsIndexTab1;
    QComboBox* cboDatabases;
    QLineEdit* txtName;
    QLineEdit* txtDestination;
    QPushButton* cmdBrowse;
    QPushButton* cmdBackup;
    QCheckBox* chkAutoBackUp;
    QListWidget* lstDatabases;
    QComboBox* cboAutoBackupInterval;
    QLineEdit* txtAutoDestination;
    QPushButton* cmdAutoBrowse;
    QPushButton* cmdApply;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void changed();
    void enableSchedule(bool on);
    bool m_loading = true;
    bool m_noted = false;
};

// Opens the dialog, once: a second call brings the open one to the front.
void ShowBackupDialog(QWidget* parent);

} // namespace keystead
