#pragma once
// The dialogs that make a database: attach, copy, rename and restore.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace keystead {

class frmAttachDB : public QDialog {
    Q_OBJECT
public:
    explicit frmAttachDB(QWidget* parent = nullptr);
    void cmdBrowse_Click();
    void cmdOK_Click();
    QLineEdit* txtMDF;
    QLabel* lblLDFFile;
    QLineEdit* txtAttachAs;
    QPushButton* cmdOK;

private:
    void pathChanged();
};

class frmCopyDatabase : public QDialog {
    Q_OBJECT
public:
    explicit frmCopyDatabase(QWidget* parent = nullptr);
    void cmdSource_Click();
    void cmdOK_Click();
    QLineEdit* txtMDFSource;
    QLineEdit* txtName;
    QLineEdit* txtLocation;
    // The file of the database chosen in the console could not be read (its box has said why).
    bool sourceUnread = false;
};
// Opens the copy dialog, once; not while the server cannot tell the chosen database's file.
void ShowCopyDialog(QWidget* parent);

class frmRenameDB : public QDialog {
    Q_OBJECT
public:
    explicit frmRenameDB(QWidget* parent = nullptr);
    void cmdSource_Click();
    void cmdOK_Click();
    QComboBox* cboDatabases;
    QLineEdit* txtMDFSource;
    QLineEdit* txtName;

private:
    void databaseChosen();
    void sourceChanged();
    bool m_inStep = false;
    // The database whose file the source box shows, found by its name or by its file.
    QString m_fileOf;
};

class frmRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmRestore(QWidget* parent = nullptr);
    void cmdDialog_Click();
    void cmdOK_Click();
    QLineEdit* txtRestoreAs;
    QLineEdit* txtRestore;
    QLabel* lblWorking;

private:
    void fileChanged();
    void showWorking(const QString& text);
    QString m_proposed; // the name the last chosen file proposed
};

} // namespace keystead
