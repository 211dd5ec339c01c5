#pragma once
// The contractor invoice window ("Contractor Invoice"): a contractor, agreement and piece of
// equipment, with the contractor's debits on it and the invoice amount of its postings (each
// at no less than its guarantee) less those debits.

#include "platform/forms/openingreads.h"
#include "platform/vb/currency.h"
#include "scrivo/guard.h"

#include <optional>

#include <QWidget>

class QLabel;
class QPushButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace scrivo {

// The posting total: each posting's amount, or its guarantee when that is larger; empty
// amounts count as 0.
vb::Currency ContractorPostingTotal(qint32 agreementID, qint32 equipmentID);
// The contractor's debits on the equipment; empty when there are none.
std::optional<vb::Currency> ContractorDebits(qint32 contractorID, qint32 equipmentID);

class Form8 : public QWidget {
public:
    explicit Form8(QWidget* parent = nullptr);

    void dbcContractors_ItemChange();
    void dbcAgreements_ItemChange();
    void dbcEquipment_ItemChange();

private:
    void clearAmounts();

    forms::DataCombo* dbcContractors;
    forms::DataCombo* dbcAgreements;
    forms::DataCombo* dbcEquipment;
    forms::DataControl* AdoContractors;
    forms::DataControl* AdoAgreements;
    forms::DataControl* AdoEquipment;
    forms::DataControl* AdoEquipPost;
    forms::DataControl* AdoContDebits;
    QLabel* lbTotalDebits;
    QLabel* lbTotalInvoice;
    QPushButton* RunButton;
    qint32 m_contractorID = 0;
    qint32 m_agreementID = 0;
    forms::OpeningReads* m_reads = nullptr;
    qint32 m_equipmentID = 0;
    WindowGuard m_guard;
};

} // namespace scrivo
