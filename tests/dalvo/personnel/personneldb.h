#pragma once
// An incident database for the personnel and crew rules, on both dialects: two incidents with
// default accounts, overhead and crew kinds, class rates, an individual, and a crew of two.
// The program's connection is open on it and incident 1 is current.

#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "platform/ado/ado.h"
#include "tests/support/dialects.h"

#include <gtest/gtest.h>

namespace dalvo::test {

class PersonnelDb : public testsupport::DialectTest {
protected:
    void SetUp() override {
        dalvo::ResetGlobals();
        dalvo::ClearLookupArrays();
        testsupport::DialectTest::SetUp();
        if (HasFatalFailure()) return;
        dalvo::gMSDE = !legacy();
        populate();
        dalvo::gConnection = conn;
        dalvo::gIncidentID = 1;
        dalvo::gIncidentRow = -1;
    }
    void TearDown() override {
        testsupport::DialectTest::TearDown();
        dalvo::ClearLookupArrays();
        dalvo::ResetGlobals();
    }

    // A trigger that refuses every write of the kind to the table, to fail a save midway.
    void refuse(const char* table, const char* write) {
        const QString t = QString::fromLatin1(table), w = QString::fromLatin1(write);
        if (legacy()) {
            exec("CREATE TRIGGER refuse_" + t + "_" + w + " BEFORE " + w + " ON " + t +
                 " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        } else {
            exec("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$");
            exec("CREATE TRIGGER refuse_" + t + "_" + w + " BEFORE " + w + " ON " + t +
                 " FOR EACH ROW EXECUTE FUNCTION refuse_write()");
        }
    }

private:
    void populate() {
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001'), (2, 'Alder Creek', 'CA-KNF-002')");
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) "
             "VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0), (20, 2, 'P2CD34', 'CDF', 1)");
        exec("INSERT INTO L_Kind (KindCode, KindDesc, RequestCat) VALUES ('OVHD', 'Overhead', 'O'), "
             "('CRWX', 'Crew', 'C'), ('EQPX', 'Equipment', 'E')");
        exec("INSERT INTO L_ClassRates (ClassRatesCode, Class, Area, Rate) VALUES ('B3', 'AD-3', 'Boise', "
             "21.75), "
             "('B5', 'AD-5', 'Boise', 30)");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
             "Collection, "
             "ParentID, AccountingID, NumberPersonnel, AgencyCode) VALUES "
             "(100, 1, 'HOTSHOT 7', 'C-7', 'CRWX', 'C', 1, 0, 10, 2, 'USFS'), "
             "(200, 1, 'ABLE,BAKER', 'O-1', 'OVHD', 'C', 0, 0, 10, 1, 'USFS')");
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, KindCode, "
             "FedCode, "
             "AccountingID, RequestNumber) VALUES "
             "(1000, 100, 'ANN', 'O''NEIL', '123456789', 'C', 'CRWX', 'FED', 10, 'C-7'), "
             "(1001, 100, 'BOB', 'BAKER', '987654321', 'C', 'CRWX', '', 10, 'C-7'), "
             "(2000, 200, 'BAKER', 'ABLE', '555443333', 'C', 'OVHD', 'AD', 10, 'O-1')");
        exec("UPDATE Persons SET OverheadID = 200, Area = 'Boise', Class = 'AD-3', Rate = 21.75 WHERE "
             "PersonID = 2000");
    }
};

} // namespace dalvo::test
