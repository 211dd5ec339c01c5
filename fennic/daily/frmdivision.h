#pragma once
// Divisions: the list of every division with its incident, shift, date and shares, and a panel
// to add, change, copy and delete one; a new division dated in the past can be copied to every
// day up to today.

#include "fennic/daily/clsdivision.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/clssort.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DatePicker;
class FlexGrid;
} // namespace forms

namespace fennic {

class frmDivision : public QWidget {
public:
    explicit frmDivision(QWidget* parent = nullptr);
    bool QueryUnload();

    bool Check_Precent() const;
    void ClearControls();
    void Set_Mode(bool newMode);
    void Set_Fields();
    void RefreshDisplay();
    static std::optional<int> Get_cboListIndex(const QComboBox* list, qint32 id);

    void msFlex_Click();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdCopy_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void ShowSortFilter();

    forms::FlexGrid* msFlex = nullptr;
    QWidget* picForm = nullptr;
    QLabel* lblMode = nullptr;
    QLabel* lblNumRecords = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblShift = nullptr;
    QLineEdit* txtDivisionCode = nullptr;
    QComboBox* cboIncident = nullptr;
    QComboBox* cboShift = nullptr;
    forms::DatePicker* ssdtcboDivisionDate = nullptr;
    QLineEdit* txtFedPct = nullptr;
    QLineEdit* txtStatePct = nullptr;
    QLineEdit* txtOtherPct = nullptr;
    QLineEdit* txtDescription = nullptr;
    QPushButton *cmdExit = nullptr, *cmdNew = nullptr, *cmdDelete = nullptr, *cmdCopy = nullptr,
                *cmdSave = nullptr, *cmdRefresh = nullptr, *cmdSortFilter = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void InitSortColumns();
    // False when a list could not be read; it keeps what it held.
    bool LoadLists();
    // LoadLists keeping the panel's incident and shift.
    void ReloadLists();
    void LoadGrid();
    void FormatGrid();
    void ShowRecordCount();
    // False when the date does not read as one: the save then stops where it is.
    bool OfferCatchUpCopy();
    QString listRow(qint32 id) const;
    // Whether the panel differs from what it showed when last emptied, picked or saved.
    bool typingChanged() const;
    void keepShownValues();

    clsDivision mclsDivision;
    clsSort mclsSort;
    qint32 mlDivisionId = 0;
    bool mbNew = true;
    int mlRecordCount = 0;
    QString msOrderBy;
    QString msWhere;
    QVariantList msWhereParameters;
    QStringList m_shownValues;
};

} // namespace fennic
