#pragma once
// The viewer's run state: one object holding what the start, the menu and the parameter
// windows choose, and what GetSQL prepares from it. Windows read it at the moment they act;
// a report window keeps a copy of the state its run left, so that its print button acts on
// the report it shows.

#include "corvane/security.h"
#include "platform/ado/types.h"
#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace report {
class Report;
}

namespace scrivo {

struct RunState {
    // Set at start-up.
    QStringList gArgs;
    qint32 gIncidentID = 0;
    int gReportNumber = 0;
    QString gSelectedID = QStringLiteral("0");
    QString gServer;
    QString gCatalog;
    bool gMSDE = true;
    bool gManageAll = false;
    bool gTiming = false;
    QString gIniPath;
    corvane::Security gSecurity;
    QString gConnectString;
    QString gIncidentYear;
    QString gIncidentNumber;
    ado::RecordsetPtr gRS;

    // Chosen in the parameter and invoice windows.
    qint32 gPersonID = 0;
    qint32 gResourceID = 0;
    qint32 gContractorID = 0;
    qint32 gEquipmentID = 0;
    QDate gStartDate;
    QDate gEndDate;
    int gPrintMode = 1; // 1 draft, 2 original, 3 duplicate original
    qint32 gReportRun = 0;
    double gMinExcessHours = 0;
    QString gSortCode = QStringLiteral("R");
    QString gFinalFlag = QStringLiteral("I");
    vb::Currency gDebitTotal;
    vb::Currency gAdditionTotal;
    QString gContractType = QStringLiteral("0");
    QString gOrigRpt = QStringLiteral("D");
    int gOriginalNumber = 0;
    QString gPrevInvoices;
    QString gLeaderName;
    QString gLeaderPhone;
    bool gFaxMode = false;
    QString gFaxNumber;
    // The fax numbers of the offices checked in the personnel time report's tree, in tree order.
    QStringList gFaxNumbers;
    qint32 gInvoiceID = 0;
    QString gReason;
    QString gEquipInvoiceNumber;
    // What an invoice run's forms show (rows to mark, letters); recording an ORIGINAL refuses
    // when the database no longer matches it.
    QString gPreparedRows;
    // The OF-288 window left a DRAFT's layout to its rows, which prepare and read the persons a
    // block at a time.
    bool gDraftInBlocks = false;

    // What GetSQL prepared.
    QString gReportTitle;
    QString gReportTitle2;
    QString gSQL;
    QString gSQL2;
    QVariantList gSQLParams;
    QVariantList gSQL2Params;
    ado::RecordsetPtr gReportRS1;
    ado::RecordsetPtr gReportRS2;
    std::shared_ptr<report::Report> gReport;
    report::Report* gSubreport = nullptr; // inside gReport
    bool gOF288HasDebits = false;

    // The viewer's one connection (the library's).
    ado::ConnectionPtr connection() const { return gSecurity.dbConn(); }
};

// The run state of the process.
RunState& State();
// Back to the state of a fresh start (tests).
void ResetState();

// The program's title: the start of every box title.
QString ProgramTitle();

} // namespace scrivo
