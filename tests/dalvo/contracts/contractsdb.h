/*
 * Gives the contracts tests a common start: the base fixture opens the test database, SetUp points
 * the program's globals at it, inserts incidents and codes, and then loads the lookups from those
 * rows. The globals and lookup arrays outlive a single test, so they are emptied both before and
 * after it. The helpers read the codes back from the table, which lets a test compare what was
 * stored with what a window shows.
 */
#pragma once
// The contracts windows on the program's connection, on both dialects: the suite database
// (gMSDE True) and a legacy file (gMSDE False). Two incidents with their default codes, the
// start-up lookups loaded and incident 1 current.

#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/controls.h"
#include "platform/forms/maskededit.h"
#include "tests/support/dialects.h"
#include "tests/support/dialogscript.h"

#include <QDate>
#include <QTemporaryDir>

namespace dalvo::test {

class ContractsDb : public testsupport::DialectTest {
protected:
    void SetUp() override {
        dalvo::ResetGlobals();
        dalvo::ClearLookupArrays();
        testsupport::DialectTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it is checked here before
        // conn is used.
        if (HasFatalFailure()) return;
        dalvo::gMSDE = !legacy();
        dalvo::gConnection = conn;
        dalvo::gIniPath = m_dir.filePath(QStringLiteral("dalvo.ini"));
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(1, 'BEAR RIDGE', 'OR-DEF-000001', ?), (2, 'ALDER CREEK', 'CA-KNF-000002', ?)",
             {QDate(2024, 7, 1), QDate(2024, 8, 2)});
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) "
             "VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BIA', 0), (20, 2, 'P2CD34', NULL, 1)");
        // Loaded after the inserts, so that the arrays can hold the rows above.
        dalvo::LoadStartUpLookups();
        dalvo::LoadCurrentIncident(1);
        dalvo::LoadLookupArray(dalvo::LookupKind::AccountingCodes,
                               dalvo::lookupArray(dalvo::LookupKind::AccountingCodes), true);
    }
    void TearDown() override {
        testsupport::DialectTest::TearDown();
        dalvo::ResetGlobals();
        dalvo::ClearLookupArrays();
    }

    // The codes of an incident as "CODE*" (default) or "CODE", by code.
    QStringList codesOf(int incident) {
        // Incident 1 starts as "P1AB12*", "P1AB13".
        ado::Recordset rs;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT AccountingCode, IncidentDefault FROM AccountingCodes WHERE "
                                   "IncidentID = ? ORDER BY AccountingCode"),
                    conn, {incident}, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QStringList codes;
        for (; !rs.Eof(); rs.MoveNext())
            codes << rs.Value(0).toString() + (rs.Value(1).toInt() != 0 ? QStringLiteral("*") : QString());
        return codes;
    }
    // Every incident that has codes has exactly one default.
    void expectOneDefaultEach() {
        ado::Recordset rs;
        ASSERT_TRUE(
            rs.Open(QStringLiteral("SELECT IncidentID, sum(CASE WHEN IncidentDefault <> 0 THEN 1 ELSE 0 END) "
                                   "FROM AccountingCodes GROUP BY IncidentID"),
                    conn, QVariantList{}, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        // An incident without codes forms no group and is not checked.
        for (; !rs.Eof(); rs.MoveNext())
            EXPECT_EQ(rs.Value(1).toInt(), 1) << "incident " << rs.Value(0).toInt();
    }

    template <typename T = forms::MaskedEdit> static T* member(QWidget* w, const char* name, int index) {
        return forms::arrayMember<T>(w, QString::fromLatin1(name), index);
    }

private:
    // Holds the ini path of the test and is removed with the fixture.
    QTemporaryDir m_dir;
};

} // namespace dalvo::test
