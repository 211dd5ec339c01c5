#pragma once
// frm_designreports: custom reports composed from the field catalogue (regular) or typed as a
// statement (advanced), saved in customreports, and run from the editor or the saved list.
// frm_reporthelp: examples and the database's tables.

#include "platform/forms/entryvalues.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace tovan {

class frmDesignReports : public QWidget {
    Q_OBJECT
public:
    enum Tab { DesignRegular = 0, DesignAdvanced = 1, RunList = 2 };
    explicit frmDesignReports(QWidget* parent = nullptr);

    QLabel* lbl_title = nullptr;
    QLineEdit* txt_title = nullptr;
    QTabWidget* tab1 = nullptr;
    forms::Grid* grd_fields1 = nullptr;
    forms::Grid* grd_fields2 = nullptr;
    forms::Grid* grd_fields3 = nullptr;
    forms::Grid* grd_rptlist = nullptr;
    std::array<QPushButton*, 2> Command1{};
    std::array<QPushButton*, 2> Command2{};
    std::array<QPushButton*, 9> Command3{};
    QListWidget* lst_fields = nullptr;
    QListWidget* lst_sort = nullptr;
    QPlainTextEdit* txt_select = nullptr;
    QPlainTextEdit* txt_sql = nullptr;
    QLabel* lbl_spacing = nullptr;
    std::array<QRadioButton*, 3> opt_linespacing{};
    QLineEdit* txt_report_id = nullptr;
    forms::DataControl* dat_fields1 = nullptr;
    forms::DataControl* dat_fields2 = nullptr;
    forms::DataControl* dat_listcustomrpts = nullptr;

    void Form_Load();
    void tab1_Click(int tab);
    // " Add  >>" (0) and "Delete" (1) of the field and sort lists.
    void Command1_Click(int index);
    void Command2_Click(int index);
    // Print, Preview, Print to File, Save, Clear, Edit, Delete, Help, Close.
    void Command3_Click(int index);
    // A click on a catalogue row.
    void FieldsClick(forms::Grid* grid);
    // A typed character in a catalogue list.
    void FieldsKeyPress(forms::Grid* grid, int ascii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The close question over a report composed and not saved: true when the window may close.
    bool askToClose();
    float spacing() const;
    void setSpacing(float spacing);
    void run(int destination);
    // Saves the definition as the design tab shows it; false when the database refused it (said).
    bool save(int tab);
    void clear();
    void edit();
    void deleteReport();
    QString currentField(forms::Grid* grid) const;

    // The design tab last shown: the one a save from the close question saves.
    int m_designTab = DesignRegular;
    // What the editor held when it was opened, loaded, emptied or saved.
    forms::EntryPages m_entry;
};

class frmReportHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmReportHelp(QWidget* parent = nullptr);
    forms::DataControl* dat_tables = nullptr;
    forms::Grid* grd_tables = nullptr;
};

// The designer, shown modeless over the main window (one at a time).
frmDesignReports* ShowDesignReports();
frmDesignReports* DesignReportsForm();

} // namespace tovan
