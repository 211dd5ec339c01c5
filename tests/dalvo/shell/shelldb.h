#pragma once
// A populated suite database for the shell's database routines: two incidents with default
// accounts, one whose codes have no default, one without codes; resources, persons, equipment,
// rate lines and invoices of the first. The program's connection is open on it.

#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace dalvo::test {

struct Script : forms::DialogScript {
    Script()
        : forms::DialogScript([](const QString& m) { ADD_FAILURE() << m.toStdString(); }) {}
};

class ShellDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        dalvo::ResetGlobals();
        db.exec(
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'Alder Creek', 'CA-KNF-002', '2024-08-02'), "
            "(3, 'Cedar Flat', 'WA-OWF-003', NULL), (4, 'Dry Gulch', 'NV-ELD-004', '2024-09-03')");
        db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode, "
                "incidentdefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0), "
                "(20, 2, 'P2CD34', 'CDF', 1), (30, 3, 'P3EF56', 'USFS', 0)");
        db.exec("INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode) VALUES "
                "(100, 1, 'Hotshot Crew 7', 'C-7', 'CRW1'), (101, 1, 'Water Tender', 'E-12', 'WT'), "
                "(102, 2, 'Other Crew', 'C-7', 'CRW2')");
        db.exec("INSERT INTO persons (personid, resourceid, firstname, lastname, ssn) VALUES "
                "(1000, 100, 'Ann', 'O''Neil', '123456789'), (1001, 100, 'Bob', 'Baker', '987654321')");
        db.exec("INSERT INTO equipment (equipmentid, resourceid, uniqueequipmentname, accountingid) VALUES "
                "(500, 101, 'WT-4411', 10)");
        db.exec("INSERT INTO unitofmeasure (unitofmeasureid, equipmentid, rate, \"primary\", guaranteeamt, "
                "ratetype, resourceid, description) VALUES (1, 500, 1250.5, 1, 300, 'Daily', 101, NULL), "
                "(2, 500, 95.25, 0, 0, 'Hourly', 101, 'Standby')");
        db.exec("INSERT INTO equipinvoices (equipinvoiceid, lastdate, equipmentid, del) VALUES "
                "(1, '2024-07-05', 500, 0), (2, '2024-07-09', 500, 0), (3, '2024-07-20', 500, 1)");
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(db.adoConnectionString())) << conn->Errors().Description().toStdString();
        dalvo::gConnection = conn;
        dalvo::gIncidentID = 1;
    }
    void TearDown() override {
        conn->Close();
        dalvo::ResetGlobals();
    }

    testsupport::TestDatabase db;
    ado::ConnectionPtr conn;
};

} // namespace dalvo::test

using dalvo::test::Script;
using dalvo::test::ShellDatabase;
