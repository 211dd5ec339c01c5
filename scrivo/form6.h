#pragma once
// The OF-288 window ("OF-288"): whom to invoice, the last date, final or not, and a DRAFT,
// ORIGINAL or DUPLICATE ORIGINAL previewed or sent to the printer; and the withdrawal of the
// last invoice of a person or of every member of a resource.

#include "platform/forms/openingreads.h"
#include "scrivo/guard.h"
#include "scrivo/of288prep.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
class DataList;
class DatePicker;
} // namespace forms

namespace scrivo {

class Form6 : public QWidget {
public:
    explicit Form6(QWidget* parent = nullptr);

    // The handlers, as the controls call them.
    void dbcRequestNums_ItemChange();
    void dbcCrewNames_ItemChange();
    void dbcPersons_ItemChange();
    void AllOption_Click();
    void optPrint_Click(int index);
    void tdblInvoices_RowChange();
    void cmdReset_Click();
    void RunButton_Click(int index);

    // The selection a run and a withdrawal use.
    Of288Selection selection() const;
    bool resourceMode() const { return m_resourceMode; }

private:
    void load();
    void preselect();
    void getInvoices(bool clear);
    // The last posting day of the resource's persons or of the person; today without postings,
    // the date shown for key 0.
    QVariant defaultEndDate(qint32 key, bool resource) const;
    void setDefaultEndDate(qint32 key, bool resource);
    void chooseResource(forms::DataCombo* chosen, QRadioButton* option, forms::DataCombo* other);
    void setDraft();
    void run(bool preview);
    void withdraw();

    QRadioButton* ReqNumOption;
    QRadioButton* CrewOption;
    QRadioButton* PersonnelOption;
    QRadioButton* AllOption;
    forms::DataCombo* dbcRequestNums;
    forms::DataCombo* dbcCrewNames;
    forms::DataCombo* dbcPersons;
    forms::DatePicker* dtpEndDate;
    QRadioButton* optPrint[4] = {};
    QCheckBox* cbFinalFlag;
    QLabel* lblDefPrinter;
    forms::DataList* tdblInvoices;
    QPushButton* cmdReset;
    QPushButton* RunButton[2] = {};
    forms::DataControl* adoRequestNum;
    forms::DataControl* adoCrewName;
    forms::DataControl* adoPerson;
    forms::DataControl* adoInvoices;

    QString m_requestText;
    bool m_resourceMode = false;
    forms::OpeningReads* m_reads = nullptr;
    bool m_loading = false;
    WindowGuard m_guard;
};

} // namespace scrivo
