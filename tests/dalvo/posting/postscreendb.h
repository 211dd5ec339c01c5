#pragma once
// Incident 1 (Bear Ridge, from 2024-06-01, default account P1AB12) holds crew C-7 with Ann
// O'Neil (AD-3 in area Boise, checked in), Bob Baker (demobed), Cy Cole (OTHER) and Dee Dunn
// (invoiced to 2024-06-10); the single resources O-1 and O-2 each with an Eve Egan; crews C-2,
// C-10 and O-1X for the order, a demobed crew C-3 and a strike team header C-4. Incident 2
// holds crew C-9 with Fay Fox.

#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/shell/lookups.h"
#include "platform/ado/ado.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"
#include "postingdb.h"

#include <QStringList>

#include <memory>

namespace dalvo::test {

// The posting window opened on the incident as the menu opens it, at a size that shows every box.
inline std::unique_ptr<frmPost> openPostWindow() {
    auto form = std::make_unique<frmPost>();
    form->resize(1100, 620);
    form->show();
    form->tbFormOpen();
    return form;
}

class PostScreenDb : public dalvo::test::PostingDialects {
protected:
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', ?), (2, 'Alder Creek', 'CA-KNF-002', ?)",
             {QDate(2024, 6, 1), QDate(2024, 8, 2)});
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0), "
             "(20, 2, 'Q2CD34', 'USFS', 1)");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Collection, "
             "Status, "
             "ParentID, AccountingID) VALUES "
             "(100, 1, 'Hotshot Crew 7', 'C-7', 'CRW1', 1, 'C', 0, 11), "
             "(101, 1, 'Egan Overhead', 'O-1', 'THSP', 0, 'C', 0, 10), "
             "(102, 1, 'Egan Other', 'O-2', 'THSP', 0, 'C', 0, 10), "
             "(103, 1, 'Crew Ten', 'C-10', 'CRW2', 1, NULL, 0, 10), "
             "(104, 1, 'Crew Two', 'C-2', 'CRW2', 1, 'C', 0, 10), "
             "(105, 1, 'Overhead Crew', 'O-1X', 'CRW2', 1, 'C', 0, 10), "
             "(106, 1, 'Gone Crew', 'C-3', 'CRW2', 1, 'S', 0, 10), "
             "(107, 1, 'Strike Team', 'C-4', 'CRW2', 1, 'C', -1, 10), "
             "(200, 2, 'Alder Crew', 'C-9', 'CRW1', 1, 'C', 0, 20)");
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, FedCode, Class, "
             "Area, Rate, KindCode, AccountingID) VALUES "
             "(1000, 100, 'Ann', 'O''Neil', '123456789', 'C', 'AD', 'AD-3', 'Boise', 15.5, 'FFT2', 11), "
             "(1001, 100, 'Bob', 'Baker', '222334444', 'D', 'FED', NULL, NULL, NULL, 'FFT1', 11), "
             "(1002, 100, 'Cy', 'Cole', '333445555', 'C', 'OTHER', NULL, NULL, 20, 'FFT2', 11), "
             "(1003, 100, 'Dee', 'Dunn', '444556666', 'C', 'FED', NULL, NULL, NULL, 'FFT2', 11), "
             "(1004, 101, 'Eve', 'Egan', '555667777', 'C', 'FED', NULL, NULL, 30, 'THSP', 10), "
             "(1005, 102, 'Eve', 'Egan', '666778888', NULL, 'FED', NULL, NULL, NULL, 'THSP', NULL), "
             "(1006, 200, 'Fay', 'Fox', '777889999', 'C', 'FED', NULL, NULL, NULL, 'FFT2', 20), "
             "(1007, 104, 'Gil', 'Gray', '888990000', 'C', NULL, NULL, NULL, NULL, 'FFT2', 10)");
        exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, LastDate, Del) VALUES "
             "(1, 1003, ?, 0), (2, 1004, ?, 1)",
             {QDate(2024, 6, 10), QDate(2024, 6, 20)});
        gIncidentID = 1;
        gIncidentStartDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        LoadLookupArray(LookupKind::Incidents, lookupArray(LookupKind::Incidents));
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        LoadLookupArray(LookupKind::PostableStatuses, lookupArray(LookupKind::PostableStatuses));
    }
    void TearDown() override {
        ClearLookupArrays();
        dalvo::test::PostingDialects::TearDown();
    }

    // Rows of a statement's first column, in order.
    QStringList column(const BoundStatement& s, const char* field) {
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open(s.sql, conn, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << vb::Text(rs.Value(QString::fromLatin1(field))).trimmed();
        return out;
    }
    int postings(qint32 personID) {
        return scalar("SELECT count(*) FROM PersonsPost WHERE PersonID = ?", {personID}).toInt();
    }
    void posting(qint32 id, qint32 personID, const QDate& day, const QTime& start, const QTime& stop,
                 int invoiceID = 0, double hours = 0) {
        exec(
            "INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, StopTime, Hours, Rate, "
            "Amt, InvoiceID, PremiumCode, AccountingID, KindCode, Class) VALUES (?, ?, ?, ?, ?, ?, 20, ?, ?, "
            "' ', "
            "11, 'FFT2', 'AD-3')",
            {id, personID, day, QDateTime(vb::baseDate(), start),
             stop.isValid() ? QVariant(QDateTime(vb::baseDate(), stop))
                            : QVariant(QMetaType::fromType<QDateTime>()),
             hours, hours * 20, invoiceID});
    }
};

} // namespace dalvo::test
