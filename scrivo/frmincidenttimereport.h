#pragma once
// The personnel time report window: the offices that pay the persons of a period, known by the
// fax numbers stored on the persons, in a tree of agencies, fax numbers and persons with check
// boxes; one previewed report for the checked offices, or one printed report per checked fax
// number (the default printer set to a fax printer).

#include "scrivo/guard.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace forms {
class DatePicker;
class MaskedEdit;
class TreeView;
} // namespace forms

namespace scrivo {

class frmIncidentTimeReport : public QWidget {
    Q_OBJECT
public:
    frmIncidentTimeReport();

    forms::TreeView* tvwOffices;
    QPushButton* cmdCheckAll;
    QPushButton* cmdClearAll;
    forms::DatePicker* dtpStartDate;
    forms::DatePicker* dtpEndDate;
    QLineEdit* txtLeaderName;
    forms::MaskedEdit* txtLeaderPhone;
    QPushButton* cmdPrint;
    QPushButton* cmdFax;
    QLabel* lblCurRpt;
    QLineEdit* txtCurRpt;

    // Rebuilds the tree for the period; every check is lost.
    void LoadOffices();
    // The check rules after the user changed a node's box.
    void NodeChecked(QTreeWidgetItem* node);
    // The fax numbers of the checked offices, in tree order, each once.
    QStringList CheckedFaxNumbers() const;

private:
    void checkDates();
    bool hasCheckedNode();
    void setAll(bool checked);
    void preview();
    void fax();

    WindowGuard m_guard{this};
};

// "(555)123-4567" from the stored ten characters.
QString FormatFaxNumber(const QString& stored);

void RegisterTimeReportForm();

} // namespace scrivo
