/*
 * Replaces the contents of two staging tables with one export file and tidies the codes there with
 * SQL. The deletes, the two bulk copies and the clean-up statements run in this order inside one
 * transaction, and the first failure returns before the commit with the connection's error text.
 * The clean-up has to follow the copies because it works on the staged rows.
 */
#include "keystead/import/staging.h"

#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/ado/transaction.h"

namespace keystead::import {

bool StageExport(const ado::ConnectionPtr& bulk, const ExportFile& file, QString* error) {
    ado::Transaction tx(bulk);
    auto failed = [&] {
        *error = bulk->Errors().Description();
        return false;
    };
    if (!tx.ok()) return failed();
    if (!bulk->Execute(QStringLiteral("DELETE FROM ImportIncident"))) return failed();
    if (!bulk->Execute(QStringLiteral("DELETE FROM ImportResources"))) return failed();
    // The names must stand in the order of the values in file.incident; the single incident is
    // wrapped as a list of one row.
    if (!ado::CopyInto(*bulk, QStringLiteral("ImportIncident"),
                       {QStringLiteral("ImportIncID"), QStringLiteral("IncidentName"),
                        QStringLiteral("IncidentNumber"), QStringLiteral("IncidentState"),
                        QStringLiteral("StartDate")},
                       {file.incident}))
        return failed();
    if (!ado::CopyInto(*bulk, QStringLiteral("ImportResources"),
                       {QStringLiteral("ImportResID"), QStringLiteral("Name"), QStringLiteral("AgencyCode"),
                        QStringLiteral("RequestNumber"), QStringLiteral("HomeUnitCode"),
                        QStringLiteral("KindCode"), QStringLiteral("KindDesc"),
                        QStringLiteral("ContractorName"), QStringLiteral("JetPort"),
                        QStringLiteral("MobDate"), QStringLiteral("RootRequestFlag"),
                        QStringLiteral("AgreementNum"), QStringLiteral("CatID")},
                       file.orders))
        return failed();
    // Kind codes the kind table lacks become empty (the grids then look the description up);
    // orders with a contractor or agreement are private unless of category O; the client's
    // KELD is the database's KD; agencies the table lacks become empty, PVT and KD included.
    static const char* const cleanUp[] = {
        "UPDATE ImportResources SET KindCode = '' WHERE KindCode NOT IN (SELECT KindCode FROM L_Kind)",
        "UPDATE ImportResources SET AgencyCode = 'PVT' WHERE NOT ContractorName IS NULL AND NOT CatID = 'O' "
        "OR NOT AgreementNum IS NULL AND NOT CatID = 'O'",
        "UPDATE ImportResources SET AgencyCode = 'KD' WHERE AgencyCode = 'KELD'",
        "UPDATE ImportResources SET AgencyCode = '' WHERE AgencyCode NOT IN "
        "(SELECT AgencyCode FROM L_Agency WHERE NOT AgencyCode IS NULL)",
    };
    // The order counts: KELD must become KD before agencies missing from L_Agency are emptied, or
    // it could be emptied itself. That last statement skips null agency codes in its subquery,
    // because a single null in the list would keep NOT IN from ever being true.
    for (const char* sql : cleanUp)
        if (!bulk->Execute(QString::fromLatin1(sql))) return failed();
    if (!tx.commit()) return failed();
    return true;
}

} // namespace keystead::import
