#pragma once
// The Sort/Filter Grid Display dialog over CurrentSort: the sort order built from the columns,
// and a filter of conditions (bound values) with its readable text. The resources window's
// variant looks incident numbers up for its IncidentId column.

#include "fennic/frame/clssort.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace fennic {

class frmSortFilter : public QDialog {
    Q_OBJECT
public:
    // resourceVariant: the incident look-up of frmResourceSortFilter.
    explicit frmSortFilter(bool resourceVariant = false, QWidget* parent = nullptr);

    QTabBar* tabSortFilter = nullptr;
    QWidget* fraSortTab[2] = {};
    QListWidget* lstColumns = nullptr;
    QListWidget* lstSort = nullptr;
    QPushButton *cmdLeft = nullptr, *cmdAsc = nullptr, *cmdDesc = nullptr;
    QComboBox* cboColumns = nullptr;
    QComboBox* cboCompare = nullptr;
    QLineEdit* txtCriteria1 = nullptr;
    QLineEdit* txtCriteria2 = nullptr;
    QPushButton *cmdAddLeft = nullptr, *cmdAddRight = nullptr, *cmdAddToFilter = nullptr,
                *cmdAndIntoFilter = nullptr, *cmdOrIntoFilter = nullptr;
    QPlainTextEdit* txtFilter = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr, *cmdClearSort = nullptr, *cmdClearFilter = nullptr;

    void Load_Sort();
    void SetUpFilter();
    void MoveToSort(bool ascending);
    void RemoveFromSort();
    void ClearSort();
    void AddOpen();
    void AddClose();
    // False (after "Unable To Add To Filter") when the condition cannot be added.
    bool AddCondition(const QString& join);
    void ClearFilter();
    // False (after a message; the dialog stays) when the filter does not pair up.
    bool Ok();
    void Cancel();
    const std::vector<FilterCondition>& pending() const { return m_conditions; }
    QString displayText() const { return m_display; }
    // The id of the incident of that number as text; "0" when none.
    static QString IncidentLookup(const QString& field, const QString& number);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void criteriaChanged();
    void addSorted(const QString& caption, int index);
    clsSort* m_sort;
    bool m_resource;
    std::vector<FilterCondition> m_conditions;
    QString m_display;
};

// Opens the Sort/Filter dialog on a window's sort state, then takes the choice into the window
// (take: its ORDER BY and WHERE parts from the state) and lists its rows (read). When the rows
// cannot be read, the state and the window's parts go back to the choice whose rows are listed.
void ShowSortFilterDialog(clsSort& sort, bool resourceVariant, QWidget* window,
                          const std::function<void()>& take, const std::function<void()>& read);

} // namespace fennic
