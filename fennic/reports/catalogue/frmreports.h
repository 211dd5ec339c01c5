#pragma once
// The report catalogue window "Fennic Reports": report categories on the left, the chosen
// category's formats and options in the middle, the assignment filter on the right, and the
// commands that preview, print or export the chosen report.

#include "fennic/reports/catalogue/reportrun.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace forms {
class ComboBox;
class DatePicker;
class KeyPreview;
} // namespace forms

namespace fennic {

class frmReports : public QWidget {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);

    // The window's run state and its report folder (tests point the engine elsewhere).
    ReportRun Run;
    qint16 AssignmentOption = 1;
    QString LastIncidentName;

    // What a runner reads of the controls now.
    RunnerChoices Choices() const;

    void LoadIncidents();
    // False when the choices could not be read: the lists keep what they hold.
    bool LoadAssignmentChoices(const QString& sql, const QString& column);
    void ArrangeOptionFrames();
    void ShowOptionFrame(QGroupBox* frame);
    void LoadCostDateRange();
    void FillCategoryList();
    void SetupAssignmentFilter();
    // The settings section OTHER_REPORTS rewritten from its own entries.
    void RewriteOtherReports();
    // Runs the category's dispatcher; false when no runner ran or it failed.
    bool DispatchCategory(const QString& category);
    void RunSelectedReport(qint16 mode);

    // The commands.
    void Preview();
    void Print();
    void ExportCsv();
    void ExportExcel();
    void PrintSetup();

    QLabel* lblPrinter;
    QListWidget* lstCategories;
    QListWidget* lstReports;
    QGroupBox *fraStandard, *fraLookup, *fraAcres, *fraCost, *fraAircraft, *fraKind, *fraAnalysis;
    QGroupBox *fraGen[3], *fraAssignments, *fraResourceCost, *fraException;
    forms::ComboBox *cboStandardIncident, *cboCostIncident, *cboAircraftIncident, *cboKindIncident,
        *cboAnalysis;
    QRadioButton* optStandardDates[2];
    forms::DatePicker *ssStandardDateStart, *ssStandardDateEnd, *ssDateKind;
    QLabel* lblStartDate;
    QRadioButton* optStandard[11];
    QRadioButton *optAnalysisIncidentOpt[2], *optAnalysis[3], *optResourceCost[2];
    QCheckBox* chkException[4];
    QLineEdit *txtExceptionAmount, *txtExceptionDays;
    QRadioButton *optAcres[4], *optAircraft, *optCost[4], *optLookup[5], *optKind[2];
    QCheckBox* chkLocal;
    QRadioButton* optAssignemnt[4];
    QLabel* lblAssignment;
    forms::ComboBox* cboAssignment;
    QListWidget* lstAssignment;
    QPushButton *cmdAdd, *cmdRemove, *cmdClear;
    QPushButton *cmdExit, *cmdPrintSetup, *cmdPreview, *cmdPrint, *cmdExportCSV, *cmdExportExcel;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void load();
    void categoryChosen();
    void showCategory();
    int m_shownCategory = -1; // the category row whose options show
    void formatChosen(int index);
    void assignmentChosen(int index);
    void analysisChosen(int index);
    void addAssignment();
    void amountChanged();
    void daysChanged();

    forms::KeyPreview* m_keys = nullptr;
};

// Registers the window with the window manager under "Reports", which the Reports menu opens.
void RegisterReportWindows();

} // namespace fennic
