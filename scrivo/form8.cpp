#include "scrivo/form8.h"

#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "scrivo/guard.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/invoicesql.h"
#include "scrivo/invoicewidgets.h"
#include "scrivo/runstate.h"
#include "scrivo/startup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace scrivo {

using namespace invoicesql;

namespace {

QString dollars(const vb::Currency& amount) {
    const QString text = QLocale(QLocale::English).toString(std::abs(amount.toDouble()), 'f', 2);
    return (amount < vb::Currency() ? QStringLiteral("-$") : QStringLiteral("$")) + text;
}

QLabel* amountLabel(QWidget* parent, const char* name) {
    auto* label = forms::named(new QLabel(parent), QString::fromLatin1(name));
    label->setFrameShape(QFrame::Box);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

vb::Currency ContractorPostingTotal(qint32 agreementID, qint32 equipmentID) {
    const ado::RecordsetPtr rows =
        Rows(QStringLiteral(
                 "SELECT ActivityDT, UOM, Units, Rate, Amt, GuarAmt FROM EquipmentPost WHERE AgreementID = ? "
                 "AND EquipmentID = ? ORDER BY ActivityDT, EquipmentPostID"),
             {agreementID, equipmentID});
    vb::Currency total;
    for (; !rows->Eof(); rows->MoveNext()) {
        const vb::Currency amount = Money(rows->Value(4));
        const vb::Currency guarantee = Money(rows->Value(5));
        total += amount > guarantee ? amount : guarantee;
    }
    return total;
}

std::optional<vb::Currency> ContractorDebits(qint32 contractorID, qint32 equipmentID) {
    const QVariant sum = Scalar(
        QStringLiteral("SELECT SUM(AMT) FROM ContractorDebit WHERE ContractorID = ? AND EquipmentID = ?"),
        {contractorID, equipmentID});
    if (sum.isNull()) return std::nullopt;
    return Money(sum);
}

Form8::Form8(QWidget* parent)
    : QWidget(parent)
    // A pick that could not be read leaves the choices the amounts are read for.
    , m_guard(this, [this](forms::WindowState& s) {
        s.hold(m_contractorID);
        s.hold(m_agreementID);
        s.hold(m_equipmentID);
    }) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Contractor Invoice"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::twipsToPixelsX(9480), forms::twipsToPixelsY(6690));
    auto* layout = new QGridLayout(this);
    dbcContractors = forms::named(new forms::DataCombo(this), QStringLiteral("dbcContractors"));
    dbcAgreements = forms::named(new forms::DataCombo(this), QStringLiteral("dbcAgreements"));
    dbcEquipment = forms::named(new forms::DataCombo(this), QStringLiteral("dbcEquipment"));
    layout->addWidget(new QLabel(QStringLiteral("Contractor:"), this), 0, 0);
    layout->addWidget(dbcContractors, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Agreement:"), this), 1, 0);
    layout->addWidget(dbcAgreements, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Equipment:"), this), 2, 0);
    layout->addWidget(dbcEquipment, 2, 1);
    lbTotalDebits = amountLabel(this, "lbTotalDebits");
    lbTotalInvoice = amountLabel(this, "lbTotalInvoice");
    layout->addWidget(new QLabel(QStringLiteral("Debits:"), this), 3, 0);
    layout->addWidget(lbTotalDebits, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Invoice Amount:"), this), 4, 0);
    layout->addWidget(lbTotalInvoice, 4, 1);
    RunButton = forms::named(new QPushButton(QStringLiteral("OF-286"), this), QStringLiteral("RunButton"));
    RunButton->setDefault(true);
    layout->addWidget(RunButton, 5, 1);
    AdoContractors = forms::named(new forms::DataControl(this), QStringLiteral("AdoContractors"));
    AdoAgreements = forms::named(new forms::DataControl(this), QStringLiteral("AdoAgreements"));
    AdoEquipment = forms::named(new forms::DataControl(this), QStringLiteral("AdoEquipment"));
    AdoEquipPost = forms::named(new forms::DataControl(this), QStringLiteral("AdoEquipPost"));
    AdoContDebits = forms::named(new forms::DataControl(this), QStringLiteral("AdoContDebits"));
    for (forms::DataControl* c : {AdoContractors, AdoAgreements, AdoEquipment, AdoEquipPost, AdoContDebits})
        c->hide();
    connect(dbcContractors, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcContractors_ItemChange(); }); });
    connect(dbcAgreements, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcAgreements_ItemChange(); }); });
    connect(dbcEquipment, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcEquipment_ItemChange(); }); });
    // The button runs no report; it only shows the wait pointer for a moment.
    connect(RunButton, &QPushButton::clicked, this, [] { forms::Hourglass hourglass; });
    m_reads = new forms::OpeningReads(this);
    m_reads->add([this] { FillContractors(AdoContractors, dbcContractors); }, dbcContractors);
    RunAction([this] { m_reads->read(); });
}

void Form8::clearAmounts() {
    lbTotalDebits->clear();
    lbTotalInvoice->clear();
}

void Form8::dbcContractors_ItemChange() {
    m_contractorID = dbcContractors->boundText().toInt();
    FillCombo(
        AdoAgreements, dbcAgreements,
        QStringLiteral("SELECT AgreementNum, AgreementID FROM Agreement WHERE ContractorID = ? ORDER BY "
                       "AgreementNum, AgreementID"),
        {m_contractorID}, QStringLiteral("AgreementNum"), QStringLiteral("AgreementID"));
    dbcEquipment->setText(QString());
    clearAmounts();
}

void Form8::dbcAgreements_ItemChange() {
    if (dbcAgreements->text().isEmpty()) return;
    m_agreementID = dbcAgreements->boundText().toInt();
    FillCombo(
        AdoEquipment, dbcEquipment,
        QStringLiteral("SELECT Resources.Name, Equipment.EquipmentID FROM Equipment INNER JOIN Resources ON "
                       "Equipment.ResourceID = Resources.ResourceID WHERE Equipment.AgreementID = ? ORDER BY "
                       "Resources.Name, "
                       "Equipment.EquipmentID"),
        {m_agreementID}, QStringLiteral("Name"), QStringLiteral("EquipmentID"));
    clearAmounts();
}

void Form8::dbcEquipment_ItemChange() {
    if (dbcEquipment->text().isEmpty()) return;
    clearAmounts();
    m_equipmentID = dbcEquipment->boundText().toInt();
    const std::optional<vb::Currency> debits = ContractorDebits(m_contractorID, m_equipmentID);
    if (debits) lbTotalDebits->setText(dollars(*debits));
    lbTotalInvoice->setText(
        dollars(ContractorPostingTotal(m_agreementID, m_equipmentID) - debits.value_or(vb::Currency())));
}

void RegisterContractorInvoiceForm() {
    RegisterForm(8, []() -> QWidget* {
        auto* w = new Form8;
        w->show();
        return w;
    });
}

} // namespace scrivo
