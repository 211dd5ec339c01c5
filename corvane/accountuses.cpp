/*
 * Answers which kinds of rows refer to one accounting code. Each entry in the two tables pairs a
 * caption with a SELECT that takes the code's id. The function turns the chosen entries into the
 * columns of a single statement, so one round trip checks them together, and the flags that come
 * back select the captions to return.
 */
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

// The legacy file has neither the cost rows nor the accrual column. Named in words, each on its
// own line: run on after "Persons " a table's name would read as one ("Persons daily").
constexpr Use kCostUses[] = {
    {"\r\nFennic's daily cost rows ", "SELECT 1 FROM daily WHERE AccountingID = ?"},
    {"\r\nFennic's aircraft day rows ", "SELECT 1 FROM airday WHERE AccountingID = ?"},
    {"\r\nthe Accrual Override Code of another Accounting Code ",
     "SELECT 1 FROM AccountingCodes o, AccountingCodes c WHERE c.AccountingID = ? AND o.AccountingID <> "
     "c.AccountingID AND o.AccrualAccountingCode = c.AccountingCode"},
};

} // namespace

std::optional<QStringList> AccountCodeUses(const ado::ConnectionPtr& connection, qint32 accountingID,
                                           bool costTables) {
    if (!connection) return std::nullopt;
    std::vector<Use> uses(std::begin(kTimeUses), std::end(kTimeUses));
    // Gives 7 columns without the cost tables and 10 with them. The accrual entry compares
    // AccountingID, so a code that names itself as its accrual code does not count as used.
    if (costTables) uses.insert(uses.end(), std::begin(kCostUses), std::end(kCostUses));
    QStringList columns;
    QVariantList params;
    for (const Use& use : uses) {
        columns << QStringLiteral("CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END").arg(QLatin1String(use.rows));
        // One id per column: each rows text must therefore hold exactly one placeholder.
        params << accountingID;
    }
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
    // A SELECT without FROM gives one row, so having none is treated as a failure, not as
    // "unused", which is an empty list.
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof()) return std::nullopt;
    QStringList words;
    // Column i belongs to uses[i], because the columns were joined in that order.
    for (int i = 0; i < static_cast<int>(uses.size()); ++i)
        if (rs->Value(i).toInt() != 0) words << QLatin1String(uses[i].word);
    return words;
}

} // namespace corvane
