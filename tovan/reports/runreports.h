#pragma once
// frm_runreports: the standard reports of the incident or dispatch family with their
// parameters, and the saved custom reports; frm_preview, the one viewer window every standard
// preview reuses.

#include "tovan/reports/standardquery.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace report {
class Report;
class ViewerWindow;
} // namespace report

namespace tovan {

class frmRunReports : public QWidget {
    Q_OBJECT
public:
    explicit frmRunReports(QWidget* parent = nullptr);

    QGroupBox* fra_incident = nullptr;
    QGroupBox* fra_dispatch = nullptr;
    std::vector<QRadioButton*> opt_incident_reports;
    std::vector<QRadioButton*> opt_dispatch_reports;
    forms::Grid* grd_customreports = nullptr;
    std::array<QPushButton*, 5> Command2{};
    QGroupBox* fra_status = nullptr;
    std::array<QRadioButton*, 7> opt_select{};
    QPushButton* cmd_checkout = nullptr;
    QGroupBox* fra_mob_demob = nullptr;
    std::array<QRadioButton*, 3> opt_mob_demob{};
    QWidget* fra_sort = nullptr;
    forms::Grid* grd_fields = nullptr;
    std::array<QPushButton*, 2> Command1{};
    QListWidget* lst_sort = nullptr;
    QCheckBox* chk_components = nullptr;
    QCheckBox* chk_subtotals = nullptr;
    forms::DataControl* dat_fields = nullptr;
    forms::DataControl* dat_customreports = nullptr;

    void Form_Load();
    ReportFamily family() const { return m_family; }
    // A click on an option button of the visible family.
    void ChooseReport(int index);
    // A click on a row of the custom report list.
    void ChooseCustomReport(int row);
    bool customChosen() const { return m_customChosen; }
    // Print, Preview, Print to File, Design, Close.
    void Command2_Click(int index);
    void Command1_Click(int index);
    void FieldsKeyPress(int ascii);
    // The choices as the query composer takes them.
    StandardChoices Choices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int chosenReport() const;
    void showPanels(int index);
    void runCustom(int destination);
    void runStandard(int destination);

    ReportFamily m_family = ReportFamily::Incident;
    bool m_customChosen = false;
};

frmRunReports* ShowRunReports();
frmRunReports* RunReportsForm();

// frm_preview with its viewer CRViewer1, created on first use over the main window.
report::ViewerWindow* StandardPreviewWindow();
report::ViewerWindow* OpenStandardPreview(); // null while there is none

} // namespace tovan
