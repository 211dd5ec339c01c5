#pragma once
// frm_tableview: the resource table view, child of the main window. Its resource grid lists the
// rows of q_dataentry in seven chosen columns under a filter row, with a request-category
// toolbar, the demob and component options, the column picker, a second grid of all persons
// and the quick statistics panel.

#include "tovan/frame/tableviewquery.h"

#include <QVariantList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace forms {
class ActionGuard;
class ArrayRowSource;
class DataControl;
class Grid;
class Toolbar;
class XArray;
} // namespace forms

namespace tovan {

// The column picker's arithmetic over the widths (twips) of resource columns 0 to 5.
// Where the picker opens: the index k of the column at whose left it stands (the first test
// carries a 300-twip allowance).
int PickerOpenColumn(double x, const std::array<double, 6>& widths);
// Which configurable column (1 to 7) a field chosen in the picker replaces.
int PickerTargetColumn(double x, const std::array<double, 6>& widths);
// The displayed row under y (0 at the top), or -1 when y lies below the row after the last
// displayed one.
int GridRowAtY(double y, double rowHeight, int displayedRows);
// The displayed row under y (twips from the grid's top edge) becomes the grid's current row and
// the grid takes the focus; nothing below the row after the last displayed one.
void SelectGridRowAtY(forms::Grid* grid, double y);

class frmTableView : public QWidget {
    Q_OBJECT
public:
    explicit frmTableView(QWidget* parent = nullptr);
    ~frmTableView() override;

    forms::Toolbar* Toolbar1 = nullptr;
    QGroupBox* els_components = nullptr;
    QGroupBox* VideoSoftElastic8 = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* VideoSoftElastic2 = nullptr;
    QPushButton* cmd_filter = nullptr;
    forms::Grid* grd_filter = nullptr;
    forms::Grid* grd_tableview = nullptr;
    forms::Grid* grd_allpersons = nullptr;
    forms::Grid* grd_fields = nullptr;
    forms::DataControl* dat_tableview = nullptr;
    forms::DataControl* dat_allpersons = nullptr;
    forms::DataControl* dat_fields = nullptr;
    forms::DataControl* dat_quickstats = nullptr;
    forms::DataControl* dat_quickorders = nullptr;
    forms::DataControl* dat_allequipment = nullptr;
    // The quick statistics panel.
    QWidget* quickStatsPanel = nullptr;
    forms::Grid* grd_quickstats = nullptr;
    forms::Grid* grd_quickorders = nullptr;
    QLabel* lbl_numpersonnel = nullptr;
    std::array<QLabel*, 3> lbl_orders{};
    std::array<QPushButton*, 4> cmd_quickstats{};

    // The window's load: sources, filter row, default columns, "All Resources", statistics.
    void Form_Load();
    // Writes a pending row, closes the sources and the window; gDeleteContext emptied.
    void Unload();

    void RefreshTableView(QString orderBy);
    // The resource grid read again with the statement it shows, on the row it was on.
    void RequeryKeepingRow();
    void RefreshAllPersons(const QString& orderBy);
    void ApplyDefaultColumns();
    void calc_quickstats();
    void SelectGridRowAtY(forms::Grid* grid, double y);

    // What the window's state makes of the statements (the table print reuses the resource one).
    TableViewState State() const;
    Statement TableViewStatement() const { return m_statement; }
    bool ResourceGridShown() const;
    // The resource grid's current row's ResourceID (Null when none).
    QVariant CurrentResourceId() const;
    QVariantList SelectedBookmarks() const;
    // Toolbar button 1..9 as a click would.
    void ToolbarClick(int index);
    // The filter cell i (1 to 7).
    void setFilterCell(int i, const QString& text);
    QString filterCell(int i) const;
    // The picker: a mouse release over the resource grid, then the click; choosing a field.
    void GridMouseUp(int button, double x, double y);
    void GridClick();
    void PickerChoose(const QString& field);
    void FilterClick();
    void setDemobs(DemobFilter demobs);
    void setHideComponents(bool hide);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLeft();
    void buildCentre();
    void buildQuickStats();
    void openFirstActivation();
    void setColumn(int index, const QString& field, bool lockStatus);
    void showResourceGrid(bool shown);
    std::array<double, 6> columnWidths() const;
    void layOut();
    // The choice the window shows, which the kit's guard puts back with the rest of the window
    // after an action that failed: the rows listed stay those of the choice shown.
    struct ShownChoice {
        int button = 0; // the toolbar button pressed, 0 for none
        bool resources = true;
        // The fields in the columns 1 to 7 (gTableViewColumns), and whether each is locked.
        std::array<QString, 8> columns;
        std::array<bool, 7> locked{};
    };
    ShownChoice shownChoice() const;
    void putBack(const ShownChoice& s);
    // A press on the window, run by the guard.
    void press(const std::function<void()>& handler);
    // A read that failed: the window goes back to the choice the action found, the filter typed
    // stays with Filter ready to list it.
    void readFailed();
    std::unique_ptr<forms::ActionGuard> m_guard;
    std::array<QString, 7> m_listedFilter; // the filter the rows listed were read with

    forms::XArray* m_filter = nullptr;
    forms::ArrayRowSource* m_filterRows = nullptr;
    Statement m_statement;
    Statement m_personsStatement;
    std::array<QRadioButton*, 2> opt_components{};
    std::array<QRadioButton*, 3> opt_demobs{};
    bool m_activated = false;
    bool m_rightRelease = false;
    double m_releaseX = 0;
    double m_releaseY = 0;
};

} // namespace tovan
