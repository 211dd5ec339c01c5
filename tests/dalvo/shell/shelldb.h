#pragma once
// A populated database for the shell's database routines: two incidents with default
// accounts, one whose codes have no default, one without codes; resources, persons, equipment,
// rate lines and invoices of the first. The program's connection is open on it.

#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/vb/value.h"
#include "tests/support/dialects.h"

#include <QDate>
#include <gtest/gtest.h>

namespace dalvo::test {

// The shell's routines on the program's connection, run on both dialects: the suite
// database (gMSDE True) and the legacy desktop database file (gMSDE False), each holding the
// same rows.
class BothDialects : public testsupport::DialectTest {
protected:
    void SetUp() override {
        dalvo::ResetGlobals();
        testsupport::DialectTest::SetUp();
        if (HasFatalFailure()) return;
        dalvo::gMSDE = !legacy();
        populate();
        dalvo::gConnection = conn;
        dalvo::gIncidentID = 1;
    }
    void TearDown() override {
        testsupport::DialectTest::TearDown();
        dalvo::ResetGlobals();
    }

private:
    // The same rows in either database.
    void populate() {
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(?, 'Bear Ridge', 'OR-DEF-001', ?), (?, 'Alder Creek', 'CA-KNF-002', ?), "
             "(3, 'Cedar Flat', 'WA-OWF-003', NULL), (?, 'Dry Gulch', 'NV-ELD-004', ?)",
             {1, QDate(2024, 7, 1), 2, QDate(2024, 8, 2), 4, QDate(2024, 9, 3)});
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0), "
             "(20, 2, 'P2CD34', 'CDF', 1), (30, 3, 'P3EF56', 'USFS', 0)");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode) VALUES "
             "(100, 1, 'Hotshot Crew 7', 'C-7', 'CRW1'), (101, 1, 'Water Tender', 'E-12', 'WT'), "
             "(102, 2, 'Other Crew', 'C-7', 'CRW2')");
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN) VALUES "
             "(1000, 100, 'Ann', 'O''Neil', '123456789'), (1001, 100, 'Bob', 'Baker', '987654321')");
        exec("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, AccountingID) VALUES "
             "(500, 101, 'WT-4411', 10)");
        exec("INSERT INTO UnitOfMeasure (UnitOfMeasureID, EquipmentID, Rate, [Primary], GuaranteeAmt, "
             "RateType, ResourceID, Description) VALUES (1, 500, 1250.5, 1, 300, 'Daily', 101, NULL), "
             "(2, 500, 95.25, 0, 0, 'Hourly', 101, 'Standby')");
        exec("INSERT INTO EquipInvoices (EquipInvoiceID, LastDate, EquipmentID, Del) VALUES "
             "(1, ?, 500, 0), (2, ?, 500, 0), (3, ?, 500, 1)",
             {QDate(2024, 7, 5), QDate(2024, 7, 9), QDate(2024, 7, 20)});
    }
};

} // namespace dalvo::test

using dalvo::test::BothDialects;
