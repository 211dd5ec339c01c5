#pragma once
// The Master Frequency List: the database's one list of radio channels, edited in place in a
// grid that writes each row as it is left (no Save), with Propagate Changes and its help
// window. The list belongs to no incident.

#include "rusko/shell/editor.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace rusko {

class frmMasterFreq : public QWidget, public ShellWindow {
    Q_OBJECT
public:
    frmMasterFreq();

    QWidget* window() override { return this; }
    QString typeKey() const override { return QStringLiteral("Master"); }
    // Commits the pending row first; a row that cannot be written keeps the list as shown.
    bool reload() override;
    void commitPendingEdit() override;
    // The main window's Delete: the grid's current row, without a message of the window's
    // own (the main window says why it failed).
    RowDeletion deleteCurrentRow() override;

    // (Re)reads the list in group and channel order and lays out the grid; false after a
    // message when the read failed.
    bool dbformopen();
    void SetTDBMasterFreq();
    void cmdPropogateChanges_Click();
    void cmdHelp_Click();

    // The first read succeeded: the window may be shown.
    bool loaded() const { return m_loaded; }
    forms::Grid* grid() const { return tdbMasterFreq; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void activated();
    // Writes the pending row; false after the message when it could not be.
    bool commitRow();
    // Puts the user back into the cell of the current row a refusal kept.
    void editAgain(int column);

    QWidget* picInside = nullptr;
    forms::Grid* tdbMasterFreq = nullptr;
    forms::DataControl* adoMasterFreq = nullptr;
    QPushButton* cmdPropogateChanges = nullptr;
    QPushButton* cmdHelp = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtHidden1 = nullptr;
    bool m_loaded = false;
    bool m_connected = false;
    // Where a Delete's refusal goes while the main window's Delete runs.
    RowDeletion* m_deleting = nullptr;
    bool m_closing = false;
};

class frmMasterHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmMasterHelp(QWidget* parent = nullptr);

    // The two texts, with the coordinating office's name and telephone from the settings.
    static QString coordinationText(const QString& office);
    static QString configurationText(const QString& office, const QString& phone);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString m_node; // the tree node selected when the help came up
};

// The installation's coordinating office (settings section MasterFrequency).
QString MasterOfficeName();
QString MasterOfficePhone();

void RegisterMasterFrequency();

} // namespace rusko
