#pragma once
// The incidents: the record class of one row of Incidents and its editor, the list of every
// incident in a data grid over an array with one row in the panel below it. Deleting goes
// through the library's cascade, which clears the rows of every program of the suite.

#include "fennic/codetables/records.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/clssort.h"
#include "platform/forms/grid.h"
#include "platform/forms/rowsource.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DatePicker;
}

namespace fennic {

class clsIncident : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool RetriveRecord(qint32 lIncidentid);
    // The program's own cascade over its tables, in one transaction. Nothing calls it: the
    // editor deletes through the library, which also clears the other programs' rows.
    bool DeleteRecord(std::optional<qint32> lIncidentId = std::nullopt);

    qint32 IncidentId() const { return m_id; }
    void setIncidentId(qint32 id) { m_id = id; }
    QString IncidentNum() const { return m_num.trimmed(); }
    void setIncidentNum(const QString& s) { m_num = s; }
    QString IncidentName() const { return m_name.trimmed(); }
    void setIncidentName(const QString& s) { m_name = s; }
    QString IncidentLocation() const { return m_location.trimmed(); }
    void setIncidentLocation(const QString& s) { m_location = s; }
    // Date texts ("MM/DD/YYYY" or empty).
    QString StartDate() const { return m_start.trimmed(); }
    void setStartDate(const QString& s) { m_start = s; }
    QString EndDate() const { return m_end.trimmed(); }
    void setEndDate(const QString& s) { m_end = s; }
    QString State() const { return m_state; }
    void setState(const QString& s) { m_state = s.trimmed(); }

private:
    // The bound values of the six non-key columns (number, name, location, end, start, state);
    // false, with the error kept, when a date text is no date.
    bool columnValues(QVariantList& values);
    qint32 m_id = 0;
    QString m_num, m_name, m_location, m_start, m_end, m_state;
};

class frmIncident : public QWidget {
    Q_OBJECT
public:
    explicit frmIncident(QWidget* parent = nullptr);
    bool QueryUnload();

    forms::Grid* tdbGrid = nullptr;
    QWidget* picForm = nullptr;
    QLabel *lblMode = nullptr, *lblNumRecords = nullptr;
    QLineEdit *txtIncidentNum = nullptr, *txtIncidentName = nullptr, *txtIncidentLocation = nullptr;
    forms::DatePicker *ssdtcboStartDate = nullptr, *ssdtcboEndDate = nullptr;
    QComboBox* cboState = nullptr;
    QPushButton *cmdExit = nullptr, *cmdNew = nullptr, *cmdDelete = nullptr, *cmdSave = nullptr,
                *cmdRefresh = nullptr, *cmdSortFilter = nullptr, *cmdPrint = nullptr;

    clsIncident mclsIncident;
    qint32 mlCurrentId = 0;
    bool mbNewMode = true;
    clsSort mclsSort;
    QString msOrderBy, msWhere, msSQL;
    QVariantList msWhereParameters;
    forms::XArray IncidentArray;

    void Form_Load();
    void ClearControls();
    void RefreshDisplay();
    void Set_Mode(bool bMode);
    void Set_Fields();
    void FillGrid();
    void ShowRecordCount();
    void DefineSortColumns();
    void ShowSortFilter();
    // After the Sort/Filter dialog closed (tests call it with the state the dialog left).
    void AfterSortFilter();
    // The sort state's ORDER BY and WHERE parts taken into the window's query, nothing read.
    void TakeSortFilter();
    void ShowRow();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillStateList();
    void ProposeEndDate();
    // Whether the panel differs from what it showed when last emptied, picked or saved.
    bool typingChanged() const;
    void keepShownValues();
    QStringList m_shownValues;
    forms::ArrayRowSource* m_rows = nullptr;
    long m_listed = 0;
    bool m_loaded = false;
    bool m_filling = false;
};

// The list statement without its filter and order.
QString IncidentListSql();

// Makes the incident and accounting-code editors open under their window keys.
void RegisterIncidentWindows();

} // namespace fennic
