#pragma once
// Projections: the projections of every incident (group grid), the kinds of the current one
// (head grid) and the days of the chosen kind (day grid), one above the other with two bars
// between them that the user drags; renewing a projection from the current day costs, and the
// buttons of its graphs and reports.

#include "fennic/daily/clsprojection.h"
#include "fennic/frame/clssort.h"
#include "platform/forms/rowsource.h"

#include <QVariantList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class ArrayRowSource;
class DataControl;
class Grid;
struct ColumnUpdate;
struct Drag;
} // namespace forms

namespace fennic {

class frmProjection : public QWidget {
public:
    explicit frmProjection(QWidget* parent = nullptr);
    ~frmProjection() override;

    // Group grid columns.
    enum { kGroupId = 0, kGroupIncident, kGroupStartDate, kGroupDays, kGroupName };
    // Head array columns.
    enum {
        kHeadId = 0,
        kHeadGroupId,
        kHeadKind,
        kHeadQuantity,
        kHeadAverageCost,
        kHeadTotalCost,
        kHeadPeople
    };
    // Day grid columns.
    enum { kDayId = 0, kDayDate, kDayQuantity, kDayPeople };

    void RefreshDisplay();
    void LoadProjectionHead(qint32 projectionGroupId);
    void LoadProjectionDays();
    // The days' record source for the kind the summary shows, not read.
    void SetDaySource();
    void ShowCurrentProjection();
    void CreateProjectionRows();
    void UpdateProjectionForward();
    void ShowSortFilter();
    void SetSortColumns();

    void cmdDelete_Click();
    void cmdUpdate_Click();
    void cmdRun_Click();
    void cmdCancel_Click();
    void cmdGraph_Click();
    void cmdPrint_Click();
    void cmdPreview_Click();

    qint32 CurrentProjectionId() const { return mlProjectionGroupId; }
    QString CurrentFirstDay() const { return msFirstDay; }
    bool FlowDown() const { return mbFlowDown; }
    const forms::XArray& HeadRows() const { return m_head; }
    const clsSort& SortState() const { return mclsSort; }
    // Heights in twips as the layout keeps them.
    int GroupGridHeight() const { return m_groupHeight; }
    int HeadGridHeight() const { return m_headHeight; }

    forms::Grid* tdbGridProjectionGroup = nullptr;
    forms::Grid* tdbGridProjectionHead = nullptr;
    forms::Grid* tdbGridProjection = nullptr;
    forms::DataControl* dtaProjectionGroup = nullptr;
    forms::DataControl* dtaProjection = nullptr;
    QFrame* Splitter = nullptr;
    QFrame* Splitter2 = nullptr;
    QWidget* picForm = nullptr;
    QCheckBox* chkFlowDown = nullptr;
    QPushButton *cmdExit = nullptr, *cmdDelete = nullptr, *cmdSortFilter = nullptr, *cmdUpdate = nullptr;
    QLabel* lblValue = nullptr;
    QGroupBox* fraGraph = nullptr;
    QRadioButton* optGraph[2] = {};
    QPushButton* cmdGraph = nullptr;
    QGroupBox* fraReports = nullptr;
    QRadioButton* optReport[3] = {};
    QPushButton *cmdPrint = nullptr, *cmdPreview = nullptr;
    QGroupBox* fraUpdate = nullptr;
    QLineEdit* txtDays = nullptr;
    QPushButton *cmdRun = nullptr, *cmdCancel = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildGrids();
    void buildPanel();
    void Form_Load();
    void LoadIncidentValueItems();
    void Layout();
    void PlaceFrames();
    void SplitterDrop(QWidget* target, const forms::Drag& drag, double y);
    // Reloads the group grid and goes back to the current projection's row when it is there.
    void ReloadGroups();
    void GroupRowChanged();
    void GroupBeforeColUpdate(forms::ColumnUpdate& update);
    void HeadBeforeColUpdate(forms::ColumnUpdate& update);
    void DayBeforeColUpdate(forms::ColumnUpdate& update);
    void DayAfterUpdate();
    void FlowDownDayRows(const QDate& day, int people, int quantity, const QString& kindCode);
    bool RunProjectionManager(qint32 projectionGroupId, const QString& type);
    void ReportClick(bool preview);

    clsProjection mclsProjection;
    clsSort mclsSort;
    qint32 mlProjectionGroupId = 0;
    qint32 mlNewProjectionGroupId = 0;
    QString msFirstDay;
    bool mbFlowDown = true;
    QString msOrderBy;
    QString msWhere;
    QVariantList msWhereParameters;
    forms::XArray m_head;
    forms::ArrayRowSource* m_headRows = nullptr;
    int m_groupHeight = 1335;
    int m_headHeight = 3675;
    bool m_loading = false;
};

// Registers the Projections window with the window manager.
void RegisterProjectionWindow();

} // namespace fennic
