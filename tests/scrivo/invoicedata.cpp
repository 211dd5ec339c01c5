#include "tests/scrivo/invoicedata.h"

#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"

namespace scrivotest {

using namespace scrivo;

void InvoiceTest::SetUp() {
    ViewerTest::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
        "(1, 'BEAR RIDGE', 'OR-DEF-000001', '2005-07-01'), (2, 'NO START', 'CA-KNF-000002', NULL);"
        "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode) VALUES "
        "(10, 1, 'P1A'), (11, 1, 'P2B'), (20, 2, 'Q9');"
        "INSERT INTO l_kind (kindcode, kinddesc) VALUES ('CRW1', 'Crew type 1'), ('DOZ', 'Dozer');"
        "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection, "
        "contractedresource, agreementid) VALUES "
        "(100, 1, 'CREW 7', 'C-7', 'CRW1', 1, 0, 0), (101, 1, 'SOLO', 'O-1', 'CRW1', 0, 0, 0), "
        "(300, 1, 'DOZER 42', 'E-42', 'DOZ', 0, 1, 50), (301, 2, 'DOZER 43', 'E-43', 'DOZ', 0, 1, 50);"
        "INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, kindcode, rate, accountingid, "
        "pstatus) VALUES "
        "(1000, 100, 'ANN', 'ABLE', '123456789', 'FFT2', 20, 10, 'A'), "
        "(1001, 100, 'BOB', 'BAKER', '987654321', 'FFT1', 25, 10, 'A'), "
        "(1002, 101, 'CY', 'COLE', '111223333', 'FFT2', 20, 10, 'A');"
        "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, "
        "rate, "
        "accountingid, invoiceid) VALUES "
        "(1, 1000, '2024-07-01', '1899-12-30 06:00', '1899-12-30 16:30', 10.5, 'FFT2', 20, 10, 0), "
        "(2, 1000, '2024-07-02', '1899-12-30 06:00', '1899-12-30 18:00', 12, 'FFT2', 20, 10, NULL), "
        "(3, 1000, '2024-07-05', '1899-12-30 06:00', '1899-12-30 14:00', 8, 'FFT2', 20, 10, 0), "
        "(4, 1001, '2024-07-02', '1899-12-30 07:00', '1899-12-30 18:30', 11.5, 'FFT1', 25, 10, 0);"
        "INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt, invoiceid) VALUES "
        "(1, 1000, '2024-06-30', 'BOOTS', 45.5, 0), (2, 1000, '2024-07-06', 'GLOVES', 9.99, 0);"
        "INSERT INTO contractor (contractorid, incidentid, contractorname, contractornum, addr, city, state, "
        "zip) "
        "VALUES (7, 1, 'ACME EARTHWORKS', 'K-77', '1 MAIN ST', 'BEND', 'OR', '97701'), "
        "(8, 1, 'OTHER CO', 'K-88', '', '', '', '');"
        "INSERT INTO adminoffice (adminofficeid, name, addr1, city, state, zip) VALUES "
        "(3, 'PAYMENT CENTER', 'PO BOX 1', 'BOISE', 'ID', '83705');"
        "INSERT INTO agreement (agreementid, contractorid, agreementnum, begindt, expdt, pointofhire, "
        "adminofficeid) VALUES (50, 7, 'AG-2024-01', '2024-01-01', '2024-12-31', 'BEND, OR', 3);"
        "INSERT INTO equipment (equipmentid, resourceid, agreementid, accountingid, uniqueequipmentname, "
        "make, "
        "model, govtoperatoryn, govtsuppliesyn, withdrawn) VALUES "
        "(42, 300, 50, 10, 'DOZER-42', 'CAT', 'D6', 1, 0, 0), (43, 301, 50, 20, 'DOZER-43', 'CAT', 'D5', 0, "
        "0, 0);"
        "INSERT INTO contractorpost (contractorpostid, equipmentid, resourceid, activitydt, units, uom, "
        "rate, amt, "
        "sunits, suom, srate, samt, guaramt, accountingid, invoiceid) VALUES "
        "(1, 42, 300, '2024-07-01', 1, 'Daily', 300, 300, NULL, NULL, NULL, NULL, 500, 10, 0), "
        "(2, 42, 300, '2024-07-02', 1, 'Daily', 800, 800, NULL, NULL, NULL, NULL, 500, 10, 0), "
        "(3, 42, 300, '2024-07-03', 4, 'Hourly', 50, 200, 1, 'Mileage', 20, 20, NULL, 10, NULL), "
        "(4, 42, 300, '2024-07-09', 1, 'Daily', 800, 800, NULL, NULL, NULL, NULL, 500, 10, 0);"
        "INSERT INTO contractoradjustments (contractoradjustmentid, contractorid, equipmentid, resourceid, "
        "activitydt, description, amt, invoiceid) VALUES "
        "(1, 7, 42, 300, '2024-07-02', 'FUEL', 120, 0), (2, 7, 42, 300, '2024-07-03', 'MOVE IN', -50, 0), "
        "(3, 8, 42, 300, '2024-07-02', 'OTHER CONTRACTOR', 999, 0), "
        "(4, 7, 42, 300, '2024-07-20', 'LATER', 5, 0)");
    State().gIncidentID = 1;
}

void InvoiceTest::prepareOf288(const Of288Selection& sel, bool finalInvoice) {
    RunState& s = State();
    std::vector<Of288Posting> posts =
        s.gPrintMode == 3 ? SelectInvoicedPosts(s, sel) : SelectUninvoicedPosts(s, sel);
    LayOutColumns(posts);
    SaveLayout(posts);
    SetFinalColumn(s, sel, finalInvoice);
    s.gFinalFlag = finalInvoice ? QStringLiteral("F") : QStringLiteral("I");
    s.gResourceID = sel.kind == Of288Selection::Kind::Resource ? sel.id : 0;
    s.gPersonID = sel.kind == Of288Selection::Kind::Person ? sel.id : 0;
    if (s.gPrintMode == 3 && sel.kind != Of288Selection::Kind::Resource)
        BuildPrevInvoice(s);
    else
        BuildPrevInvoices(s, sel);
    s.gPreparedRows = s.gPrintMode == 2 ? Of288PreparedRows(s) : QString();
    s.gReportNumber = 14;
    ASSERT_TRUE(GetSQL(s.gInvoiceID));
    s.gReportNumber = 6;
    ASSERT_TRUE(GetSQL(s.gInvoiceID));
}

bool InvoiceTest::prepareOf286(const QDate& last) {
    RunState& s = State();
    s.gEquipmentID = 42;
    s.gEndDate = last;
    s.gPrevInvoices = PrevEquipInvoices(42, last);
    if (!GetAdditionsDeductions(s)) return false;
    s.gPreparedRows = s.gPrintMode == 2 ? Of286PreparedRows(s) : QString();
    s.gReportNumber = 7;
    return GetSQL(s.gInvoiceID);
}

} // namespace scrivotest
