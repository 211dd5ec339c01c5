#pragma once
// The rows of every program that charge an accounting code, asked in one statement, so that
// the time-recording and the cost program refuse the same deletes.

#include "platform/ado/types.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// The words of the tables whose rows use the code, in this order: "PersonsPost ",
// "PersonsDebit ", "Persons ", "Equpment ", "ContractorAdjustments ", "ContractorPost ",
// "Resources ", then, where the cost tables are kept (a server database), "daily ", "airday "
// and "AccountingCodes " (another code names it as its accrual code). Nothing when the
// statement fails; the connection's Errors say why.
std::optional<QStringList> AccountCodeUses(const ado::ConnectionPtr& connection, qint32 accountingID,
                                           bool costTables);

} // namespace corvane
