#pragma once
// The windows of their own among the code tables: the rate matrix, the rate areas and the
// cost benchmarks, each over an array-bound grid.

#include "fennic/codetables/ratematrix.h"
#include "fennic/frame/bascommon.h"
#include "platform/forms/rowsource.h"
#include "platform/forms/useraction.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class Grid;
}

namespace fennic {

class frmRateTest : public QWidget {
public:
    explicit frmRateTest(QWidget* parent = nullptr);

    QComboBox* cboArea;
    forms::Grid *tdbGridKind, *tdbGridRate;
    QLineEdit* txtComment;
    QPushButton *cmdExit, *cmdSave, *cmdCancel;
    clsRateMatrix matrix;
    forms::XArray KindArray;

    void Form_Load();
    void FillRateAreaCombo();
    void FillKindGrid();
    void BuildRateColumns();
    // False when the rates could not be read; the window keeps what it shows.
    bool LoadRateMatrix();
    // Apply: the edit and the comment box into the matrix, then every changed cell written.
    // False when refused: nothing is stored and the typing stays.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cboArea_Click();
    // Rate changes not applied are asked about: false when the user keeps the window (Escape, the
    // box's own close, an Apply refused).
    bool QueryUnload();
    // The kind grid's current row moved.
    void kindChanged();
    void rateCellChanged(int lastRow, int lastCol);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setChanged(bool changed);
    forms::ArrayRowSource* m_kindRows;
    forms::ArrayRowSource* m_rateRows;
    bool m_loaded = false;
    bool m_binding = false;
    qint32 m_shownArea = 0;
    // A kind or area picked whose rates cannot be read, or whose changes cannot be applied, is
    // put back with the rates shown.
    forms::ActionGuard m_guard;
};

class frmRateArea : public QWidget {
public:
    explicit frmRateArea(QWidget* parent = nullptr);
    bool QueryUnload();

    forms::Grid* tdbGrid;
    QLineEdit* txtDescription;
    QComboBox* cboStatus;
    QPushButton *cmdExit, *cmdSave, *cmdClear;
    QLabel *lblStatus, *lblRecords;
    forms::XArray RateAreaArray;
    qint32 EditAreaId = 0;
    bool IsNewArea = true;

    void FillGrid();
    void ShowStatus(const QString& text);
    void cmdClear_Click();
    void cmdSave_Click();
    void rowChosen();
    void InsertRateArea();
    void UpdateRateArea();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    forms::ArrayRowSource* m_rows;
    bool m_loaded = false;
    bool m_filling = false;
};

class frmCost : public QWidget {
public:
    explicit frmCost(QWidget* parent = nullptr);
    bool QueryUnload();

    forms::Grid* tdbGrid;
    QLineEdit *txtItem, *txtStandardValue, *txtMaxValue, *txtStd;
    QComboBox *cboKind, *cboFilter;
    QPushButton *cmdExit, *cmdSave, *cmdClear, *cmdDelete;
    QLabel *lblStatus, *lblRecords;
    forms::XArray CostArray;
    QString CurrentCostType;
    qint32 EditCostId = 0;
    bool IsNewItem = true;

    void FillGrid(const QString& costType);
    void ShowStatus(const QString& text);
    void FillKindCombo();
    void cboFilter_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void rowChosen();
    void InsertCostItem();
    void UpdateCostItem();
    void DeleteCostItem();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    forms::ArrayRowSource* m_rows;
    bool m_loaded = false;
    bool m_filling = false;
};

} // namespace fennic
