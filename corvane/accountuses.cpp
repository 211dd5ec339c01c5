#include "corvane/accountuses.h"

#include "platform/ado/ado.h"

#include <vector>

namespace corvane {

namespace {

struct Use {
    const char* word;
    const char* rows; // rows that name the code's id as ?
};

constexpr Use kTimeUses[] = {
    {"PersonsPost ", "SELECT 1 FROM PersonsPost WHERE AccountingID = ?"},
    {"PersonsDebit ", "SELECT 1 FROM PersonsDebit WHERE AccountingID = ?"},
    {"Persons ", "SELECT 1 FROM Persons WHERE AccountingID = ?"},
    {"Equpment ", "SELECT 1 FROM Equipment WHERE AccountingID = ?"},
    {"ContractorAdjustments ", "SELECT 1 FROM ContractorAdjustments WHERE AccountingID = ?"},
    {"ContractorPost ", "SELECT 1 FROM ContractorPost WHERE AccountingID = ?"},
    {"Resources ", "SELECT 1 FROM Resources WHERE AccountingID = ?"},
};

// The legacy file has neither the cost rows nor the accrual column.
constexpr Use kCostUses[] = {
    {"daily ", "SELECT 1 FROM daily WHERE AccountingID = ?"},
    {"airday ", "SELECT 1 FROM airday WHERE AccountingID = ?"},
    {"AccountingCodes ",
     "SELECT 1 FROM AccountingCodes o, AccountingCodes c WHERE c.AccountingID = ? AND o.AccountingID <> "
     "c.AccountingID AND o.AccrualAccountingCode = c.AccountingCode"},
};

} // namespace

std::optional<QStringList> AccountCodeUses(const ado::ConnectionPtr& connection, qint32 accountingID,
                                           bool costTables) {
    if (!connection) return std::nullopt;
    std::vector<Use> uses(std::begin(kTimeUses), std::end(kTimeUses));
    if (costTables) uses.insert(uses.end(), std::begin(kCostUses), std::end(kCostUses));
    QStringList columns;
    QVariantList params;
    for (const Use& use : uses) {
        columns << QStringLiteral("CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END").arg(QLatin1String(use.rows));
        params << accountingID;
    }
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof()) return std::nullopt;
    QStringList words;
    for (int i = 0; i < static_cast<int>(uses.size()); ++i)
        if (rs->Value(i).toInt() != 0) words << QLatin1String(uses[i].word);
    return words;
}

} // namespace corvane
