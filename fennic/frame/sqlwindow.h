#pragma once
// The free query window: SQL typed against the open database, the rows of a SELECT in a grid,
// action statements and GO-separated scripts in Edit Mode (F3), and the rows exported to a
// comma-separated file or a spreadsheet.

#include "platform/ado/types.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace fennic {

class SplitPanel;

// The batches of a script: a line that is exactly GO (trimmed, any case) ends a batch; the
// text after the last GO is a batch too; blank batches are dropped.
QStringList SplitScript(const QString& text);

class frmSQL : public QWidget {
    Q_OBJECT
public:
    explicit frmSQL(QWidget* parent = nullptr);

    SplitPanel* Splitter = nullptr;
    QPlainTextEdit* txtSQL = nullptr;
    forms::Grid* TBDGridQuery = nullptr;
    forms::DataControl* dtaTable = nullptr;
    QWidget* picForm = nullptr;
    QLabel* lblMode = nullptr;
    QLabel* lblNumRecords = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdSQL = nullptr;
    QPushButton* cmdExportCSV = nullptr;
    QPushButton* cmdExportExcel = nullptr;
    QPushButton* cmdExecuteScript = nullptr;

    bool editMode() const;
    void ToggleMode();
    void ExecuteSQL();
    // Answers the number of batches that ran without error.
    int RunScript(const QString& text);
    void ExportToCSV();
    void ExportToExcel();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Query Mode: the SELECT runs read-only and the transaction ends before the rows show.
    ado::RecordsetPtr readOnlySelect(const QString& sql);
    void showRecordset(const ado::RecordsetPtr& rs);
    void showNothing();
};

} // namespace fennic
