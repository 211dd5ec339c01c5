#pragma once
// Resources: the resources of every incident in one grid, narrowed by incident, request
// category and release, sorted and filtered; below it the daily or air-day rows of the current
// resource behind a splitter; an add-new grid over a buffer of pending resources; and the runs
// that build the daily rows and bring in the time postings.

#include "fennic/frame/bascommon.h"
#include "fennic/frame/clssort.h"
#include "fennic/frame/mainwindow.h"
#include "platform/ado/recordset.h"
#include "platform/forms/rowsource.h"

#include <QDate>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace corvane {
class Functions;
}

namespace forms {
class DataControl;
class Grid;
class GridDropDown;
struct ColumnUpdate;
} // namespace forms

namespace fennic {

class clsDaily;
class clsResource;

// The query of the resource list, before its filter and sort.
extern const QString kResourceBaseQuery;
// The list's order while the user chose none.
extern const QString kResourceDefaultOrder;

// The filter the incident box, the request box and Not Released make: F (with its values), the
// conditions handed to the Sort/Filter dialog and their readable text.
struct ResourceFilter {
    QString where; // empty, or " WHERE " and the conditions
    QVariantList params;
    std::vector<FilterCondition> conditions;
    QString display;
};
// incidentId 0 is all incidents; overheadCodes the kinds of the overhead groups.
ResourceFilter BuildResourceFilter(qint32 incidentId, bool notReleased, const QString& requestCategory,
                                   const QStringList& overheadCodes, const QDate& today);

// The splitter's top after a drag to newTop, or nothing when it would leave its limits.
std::optional<int> SplitterTop(int newTop, int picFormTop, int picFormHeight);

class frmResource : public QWidget, public ResourceWindowOps {
public:
    explicit frmResource(QWidget* parent = nullptr);
    ~frmResource() override;

    // Frame, filters and sort.
    void Resize() override;
    void ToggleSubGrids(bool show);
    void RefreshDisplay();
    void ApplyResourceFilter();
    void SetSortColumns();
    void ShowSortFilter();
    void FillRateAreaCombo();
    bool closeFlag() const { return mbClose; }
    void setCloseFlag() { mbClose = true; }
    QString filterText() const { return msFilter; }
    QVariantList filterParams() const { return msFilterParams; }
    QString sortText() const { return msSort; }
    clsSort& sortState() { return mclsSort; }

    // Daily-cost runs.
    void RefreshUpdateTables() override;
    void RefreshOnly() override;
    void DailyOnly() override;
    void DalvoOnly() override;
    void RerateHC2Crews();
    bool TransferDalvoPostings(qint32& personnel, qint32& equipment, qint32& flowdown);
    void RebuildDailyAfterDate(qint32 resourceId, const QString& dailyDate);
    void CreateDailyForCurrentResource();
    void CreateDailyForResource(qint32 resourceId);
    void cmdRun_Click();
    void cmdRefresh_Click();

    // Resource grid and add-new grid.
    void tdbGridResource_BeforeColUpdate(forms::ColumnUpdate& update);
    void tdbGridResource_AfterUpdate();
    void tdbGridResource_RowColChange(int lastRow, int lastCol);
    void tdbGridResource_BeforeDelete(bool& cancel);
    void tdbGridResource_HeadClick(int column);
    void tdbGridResource_FilterChange();
    void tdbGridResource_DragCell(const QVariant& rowBookmark, int column);
    void tdbGridResourceEdit_BeforeColUpdate(forms::ColumnUpdate& update);
    void tdbGridResourceEdit_RowColChange();
    void cmdAdd_Click();
    void cmdSave_Click();
    // The "S/T" text of a parentid and resource id.
    static QString StrikeTeamText(const QVariant& parentId, const QVariant& resourceId);

    // Daily and air-day grids, sub-grid display and lookup lists.
    void Display_Daily();
    void ShowDailyTotal();
    void Refresh_Daily();
    void Refresh_AirDaily(const QString& dailyForm);
    void Refresh_Division(const QString& divisionDate);
    // The read's error when the incident list could not be read: the load stops on it.
    std::optional<AppError> Refresh_Lookup_Data();
    // Widens the Incident column of both lists to the widest incident number, and the S/T column to
    // its texts.
    void FitIncidentColumns();
    std::optional<AppError> LoadIncidentList();
    bool LoadAccountingDropDown();
    bool LoadAgencyDropDown();
    bool LoadContAgencyDropDown();
    bool LoadObligationDropDown();
    bool LoadRateTypeDropDown();
    bool LoadShiftDropDown();
    bool LoadUnitDropDown();
    void LoadKindDropDown(const QString& requestLetter);
    bool IsKindInList(const QString& kindCode);

    // Shared resource-row procedures.
    void DeleteCurrentResource();
    // True also when the persons cannot be read (after the reason).
    bool ResourceHasPerson(qint32 resourceId);
    void SetIncidentFilter();
    void SearchResourceGrid(const QString& searchText, int columnIndex);
    // Field and text of each filter-bar column with a text: the rows must begin with it.
    ado::PrefixFilter BuildGridFilter();
    void LoadNewResourceRow(qint16 row);
    QString BookmarkOfRow(int row) const;
    int RowOfBookmark(const QVariant& bookmark, int offset) const;
    QVariant BookmarkAtOffset(const QVariant& bookmark, int offset) const;
    QVariant NewRowValue(const QVariant& bookmark, int column) const;
    // The system beep for a search without match; counted, so that a test can see it.
    void Beep();
    int beeps() const { return mBeeps; }

    // Search, copy, delete and lock commands.
    void cmdSearch_Click();
    void cmdCopy_Click();
    void cmdClose_Click();
    void cmdDelete_Click();
    void cmdDeleteRecord_Click();
    void cmdDeleteCancel_Click();
    void cmdLockUnlock_Click();
    void cmdLock_Click();
    void cmdUnlock_Click();
    void cmdCancel_Click();
    void AddPlaceholderPerson();
    void ResetDragMarquee();

    // The window's shared objects, made on first use.
    clsResource& Resource();
    corvane::Functions& Functions();

    // Controls, by their names.
    forms::Grid* tdbGridResource = nullptr;
    forms::DataControl* dtaResource = nullptr;
    QFrame* fraSplit = nullptr;
    QLabel* imgSplitter = nullptr;
    QLabel* imgSplitter1 = nullptr;
    QLabel* imgSplitter2 = nullptr;
    forms::Grid* tdbGridDaily = nullptr;
    forms::DataControl* dtaDaily = nullptr;
    forms::Grid* tdbGridAirDay = nullptr;
    forms::DataControl* dtaAirDay = nullptr;

    QFrame* picForm = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QCheckBox* chkTotal = nullptr;
    QComboBox* cboIncident = nullptr;
    QComboBox* cboRequest = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QComboBox* cboArea = nullptr;
    QCheckBox* chkFlowDown = nullptr;
    QLabel* lblTotal = nullptr;
    QCheckBox* chkReleased = nullptr;
    QComboBox* cboSearch = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSortFilter = nullptr;
    QPushButton* cmdLockUnlock = nullptr;
    QComboBox* cboRefreshUpdate = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdRefresh = nullptr; // never shown

    QGroupBox* fraResourceEdit = nullptr;
    forms::Grid* tdbGridResourceEdit = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdSave = nullptr;

    QFrame* picDelete = nullptr;
    QRadioButton* optDelete[3] = {};
    QPushButton* cmdDeleteRecord = nullptr;
    QPushButton* cmdDeleteCancel = nullptr;

    QGroupBox* fraLockUnlock = nullptr;
    QPushButton* cmdLock = nullptr;
    QPushButton* cmdUnlock = nullptr;
    QPushButton* cmdCancel = nullptr;

    forms::GridDropDown* tdbDropUnit = nullptr;
    forms::GridDropDown* tdbDropKind = nullptr;
    forms::GridDropDown* tdbDropAgency = nullptr;
    forms::GridDropDown* tdbDropContAgency = nullptr;
    forms::GridDropDown* tdbDropAccounting = nullptr;
    forms::GridDropDown* tdbDropObligation = nullptr;
    forms::GridDropDown* tdbDropDivision = nullptr;
    forms::GridDropDown* tdbDropRateType = nullptr;
    forms::GridDropDown* tdbDropShift = nullptr;
    forms::DataControl* dtaDivision = nullptr;

    QProgressBar* pbStatus = nullptr; // hidden, 0 to 100

    // The add-new grid's pending rows: one row per resource, slots 0 to 11.
    forms::XArray mvCopyBuffer;
    qint16 NewRowCount = 0;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A group of the tool strip's controls as drawn (the check boxes, the filters, the search,
    // the rate area; the buttons, the run): a window narrower than the drawing takes the groups
    // in more rows, each whole.
    struct StripGroup {
        bool lower = false;                                // of the buttons' row
        QRect drawn;                                       // in the strip, pixels
        std::vector<std::pair<QWidget*, QPoint>> controls; // each at its place in the group
        std::vector<QWidget*> separators;                  // its left edge, not at a row's start
    };
    // Places the groups for the strip's width; the strip's height.
    int flowToolStrip(int width);
    std::vector<StripGroup> mStrip;
    QWidget* mStripLine = nullptr;

    void build();
    void buildToolStrip();
    void buildBoxes();
    void Form_Load();
    void Form_Unload();
    void splitterMove(int y, Qt::MouseButtons buttons);
    void splitterRelease();
    void setSplitterPicture(bool highlighted);
    // Each part of the window sets up its own columns and events.
    void setupResourceGrids();
    void wireResourceGrids();
    void setupSubGrids();
    void setupLookups();
    void setupCommands();
    void setupRuns();

    // Frame state.
    clsSort mclsSort;
    QString msFilter;
    QVariantList msFilterParams;
    QString msSort;
    // The filters the listed rows were read with: a change whose rows cannot be read puts them back.
    struct ShownFilter {
        bool read = false;
        QVariant incident;
        bool notReleased = false;
        QString category;
        qint32 incidentId = 0;
        clsSort sort;
        QString filter, order;
        QVariantList params;
    };
    ShownFilter mShownFilter;
    void KeepShownFilter();
    void PutBackShownFilter();
    bool mbClose = false;
    bool mbDrag = false;
    bool mbLoading = false;
    bool mbUndoingPick = false;
    int mBeeps = 0;
    forms::ArrayRowSource* mCopySource = nullptr;

    // Daily and air-day grids.
    QString msDivisionDate;
    qint32 RowRateTypeId = 0;
    std::shared_ptr<clsDaily> mclsDaily;

    // Shared objects.
    std::shared_ptr<clsResource> mclsResource;
    std::shared_ptr<corvane::Functions> mFunctions;
};

// Registers the Resources window with the window manager under "Resource".
void RegisterResourceWindow();

} // namespace fennic
