#pragma once
// A populated database for the shell's database routines: two incidents with default
// accounts, one whose codes have no default, one without codes; resources, persons, equipment,
// rate lines and invoices of the first. The program's connection is open on it.
//
// ShellDatabase is a suite database on the server. BothDialects runs each test twice: on a
// suite database (gMSDE True) and on a legacy desktop database file holding the same rows
// (gMSDE False).

#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"
#include "tests/support/testsupport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dalvo::test {

struct Script : forms::DialogScript {
    Script()
        : forms::DialogScript([](const QString& m) { ADD_FAILURE() << m.toStdString(); }) {}
};

class ShellData : public ::testing::Test {
protected:
    // The program's connection on the server database, or on a new legacy file when null.
    void open(const testsupport::TestDatabase* server) {
        dalvo::ResetGlobals();
        conn = ado::Connection::create();
        if (server) {
            ASSERT_TRUE(conn->Open(server->adoConnectionString())) << error();
        } else {
            const QString path = dir.filePath("legacy.mdb");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file is a new desktop database
            file.close();
            ASSERT_TRUE(conn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path)) << error();
            createLegacyTables();
        }
        dalvo::gMSDE = server != nullptr;
        populate();
        dalvo::gConnection = conn;
        dalvo::gIncidentID = 1;
    }
    void TearDown() override {
        if (conn) conn->Close();
        dalvo::ResetGlobals();
    }

    // Runs a statement on the test's connection; fails the test when it fails.
    void exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(conn->Execute(sql, params)) << sql.toStdString() << ": " << error();
    }
    // The first column of the first row as text ("" for Null or no row).
    QString scalar(const QString& sql) {
        ado::Recordset rs;
        if (!rs.Open(sql, conn, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            ADD_FAILURE() << sql.toStdString() << ": " << error();
            return {};
        }
        return rs.Eof() ? QString() : vb::Text(rs.Value(0));
    }
    std::string error() const { return conn->Errors().Description().toStdString(); }

    QTemporaryDir dir;
    ado::ConnectionPtr conn;

private:
    // The tables the routines read, as the desktop database holds them, with the code rows
    // the suite database ships.
    void createLegacyTables() {
        const char* const statements[] = {
            "CREATE TABLE Incidents (IncidentID INTEGER PRIMARY KEY, IncidentNumber TEXT COLLATE NOCASE, "
            "IncidentName TEXT COLLATE NOCASE, IncidentLocation TEXT, StartDate DATETIME, EndDate DATETIME, "
            "ParentIncident INTEGER, IncidentState TEXT, AdminName TEXT, AdminAddr1 TEXT, AdminAddr2 TEXT, "
            "AdminCity TEXT, AdminState TEXT, AdminZip TEXT)",
            "CREATE TABLE AccountingCodes (AccountingID INTEGER PRIMARY KEY, IncidentID INTEGER, "
            "AccountingCode TEXT COLLATE NOCASE, AgencyCode TEXT COLLATE NOCASE, IncidentDefault INTEGER "
            "DEFAULT 0)",
            "CREATE TABLE Resources (ResourceID INTEGER PRIMARY KEY, IncidentID INTEGER, Name TEXT COLLATE "
            "NOCASE, AgencyCode TEXT COLLATE NOCASE, KindCode TEXT COLLATE NOCASE, RequestNumber TEXT "
            "COLLATE NOCASE, EquipmentID INTEGER, AccountingID INTEGER)",
            "CREATE TABLE Persons (PersonID INTEGER PRIMARY KEY, ResourceID INTEGER, FirstName TEXT COLLATE "
            "NOCASE, LastName TEXT COLLATE NOCASE, SSN TEXT, PStatus TEXT COLLATE NOCASE, KindCode TEXT "
            "COLLATE NOCASE, FedCode TEXT COLLATE NOCASE)",
            "CREATE TABLE Equipment (EquipmentID INTEGER PRIMARY KEY, ResourceID INTEGER, AccountingID "
            "INTEGER, UniqueEquipmentName TEXT COLLATE NOCASE)",
            "CREATE TABLE UnitOfMeasure (UnitOfMeasureID INTEGER PRIMARY KEY, EquipmentID INTEGER, Rate "
            "CURRENCY, [Primary] INTEGER, GuaranteeAmt CURRENCY, RateType TEXT COLLATE NOCASE, ResourceID "
            "INTEGER, Description TEXT COLLATE NOCASE)",
            "CREATE TABLE EquipInvoices (EquipInvoiceID INTEGER PRIMARY KEY, LastDate DATETIME, EquipmentID "
            "INTEGER, Del INTEGER DEFAULT 0)",
            "CREATE TABLE L_Premium (PremiumCode TEXT COLLATE NOCASE PRIMARY KEY, Description TEXT)",
            "CREATE TABLE PersonsPost (PersonsPostID INTEGER PRIMARY KEY, PersonID INTEGER, PremiumCode TEXT "
            "COLLATE NOCASE)",
            "CREATE TABLE L_Status (Code TEXT COLLATE NOCASE PRIMARY KEY, Description TEXT, Postable "
            "INTEGER, "
            "Dalvo INTEGER)",
            "INSERT INTO L_Status VALUES ('C', 'Checked In', True, True), ('P', 'Pending Demob', True, "
            "True), "
            "('S', 'Staging', False, False), ('F', 'Filled', False, False), ('U', 'Unfilled', False, False), "
            "('D', 'Demobed', False, True), ('R', 'Reassigned', False, True)",
            "CREATE TABLE L_RequestCat (Code TEXT COLLATE NOCASE PRIMARY KEY, Description TEXT)",
            "INSERT INTO L_RequestCat VALUES ('A', 'Aircraft'), ('C', 'Crews'), ('E', 'Equipment'), "
            "('I', NULL), ('O', 'Overhead'), ('S', 'Supplies')",
        };
        for (const char* sql : statements)
            exec(sql);
    }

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

// The suite database on the server; db reaches it directly.
class ShellDatabase : public ShellData {
protected:
    void SetUp() override { open(&db); }
    testsupport::TestDatabase db;
};

// The suite database (parameter True) or the legacy desktop database (False).
class BothDialects : public ShellData, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) server = std::make_unique<testsupport::TestDatabase>();
        open(server.get());
    }
    bool legacy() const { return !GetParam(); }
    std::unique_ptr<testsupport::TestDatabase> server;
};

inline std::string dialectName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Server" : "Legacy";
}

} // namespace dalvo::test

using dalvo::test::BothDialects;
using dalvo::test::Script;
using dalvo::test::ShellDatabase;
