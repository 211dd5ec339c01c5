#pragma once
// The OF-286 window ("OF-286"): a contract type, contractor, agreement and piece of equipment,
// the last date, a print kind and a report kind, previewed or sent to the printer; the
// equipment's release date and time; the withdrawal of its last invoice.

#include "platform/forms/openingreads.h"
#include "scrivo/guard.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
class DataList;
class MaskedEdit;
} // namespace forms

namespace scrivo {

class Form7 : public QWidget {
public:
    explicit Form7(QWidget* parent = nullptr);

    void optType_Click(int index);
    void dbcContractors_ItemChange();
    void dbcAgreements_ItemChange();
    void dbcEquipments_ItemChange();
    void optPrint_Click(int index);
    void tdblInvoices_RowChange();
    void cmdSave_Click();
    void cmdDelete_Click();
    void RunButton_Click(int index);
    void cmdCalendar_Click(bool lastDate);
    void mvCal_DateClick(const QDate& day);

    int reportKind() const;

private:
    void load();
    void preselect();
    void populateAgreements();
    void populateEquipments();
    void releaseLookup();
    void setLastDate();
    bool getInvoices(bool empty);
    void run(bool preview);

    QRadioButton* optType[3] = {};
    forms::DataCombo* dbcContractors;
    forms::DataCombo* dbcAgreements;
    forms::DataCombo* dbcEquipments;
    forms::DataCombo* dbcTime;
    forms::MaskedEdit* mskLastDate;
    forms::MaskedEdit* mskDate;
    QPushButton* cmdLastCal;
    QPushButton* cmdCalendar;
    QPushButton* cmdSave;
    QCalendarWidget* mvCal;
    QRadioButton* optPrint[4] = {};
    QRadioButton* optDeduct[3] = {};
    QLabel* lblDefPrinter;
    forms::DataList* tdblInvoices;
    QPushButton* cmdDelete;
    QPushButton* RunButton[2] = {};
    forms::DataControl* adoContractors;
    forms::DataControl* adoAgreements;
    forms::DataControl* adoEquipments;
    forms::DataControl* adoTime;
    forms::DataControl* adoInvoices;

    qint32 m_contractorID = 0;
    qint32 m_agreementID = 0;
    forms::OpeningReads* m_reads = nullptr;
    forms::MaskedEdit* m_calendarTarget = nullptr;
    WindowGuard m_guard;
};

} // namespace scrivo
