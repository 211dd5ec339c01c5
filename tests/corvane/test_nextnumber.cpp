// The one next-number routine in every program's argument form, against the real procedure and
// against a legacy file; and what a power cut keeps of the numbers drawn and the rows stored.

#include "corvane/nextnumber.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "tests/corvane/privateserver.h"
#include "tests/support/dialects.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The suite database's procedure, and its counterpart on a legacy file.
class NextNumber : public testsupport::DialectTest {};

int errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST_P(NextNumber, EveryProgramsPairsDrawFreshKeys) {
    // Rows already in some tables: their counters must start above them.
    exec("INSERT INTO persons (personid) VALUES (700)");
    exec("INSERT INTO incidents (incidentid, incidentname) VALUES (40, 'Bear Ridge')");
    struct Case {
        const char* program;
        const char* table;
        const char* field;
        int fieldSize;
        int above;
    };
    const Case cases[] = {
        {"time recording", "Persons", "", kWideFieldName, 700},
        {"time recording", "Resources", "", kWideFieldName, 0},
        {"time recording", "Equipment", "", kWideFieldName, 0},
        {"report viewer", "PersonsInvoices", "PersonsInvoicesID", kWideFieldName, 0},
        {"report viewer", "EquipInvoicesReason", "EquipInvoiceReasonID", kWideFieldName, 0},
        {"report viewer", "ReportRecords", "", kWideFieldName, 0},
        {"cost accounting", "DAILY", "", kNarrowFieldName, 0},
        {"cost accounting", "PROJECTIONGROUP", "", kNarrowFieldName, 0},
        {"check-in", "PERSONS", "PERSONID", kNarrowFieldName, 700},
        {"check-in", "ACCOUNTINGCODES", "ACCOUNTINGID", kNarrowFieldName, 0},
        {"action plan", "Incidents", "", kWideFieldName, 40},
        {"action plan", "Shift", "ShiftID", kWideFieldName, 0},
        {"action plan", "220_Helicopters", "", kWideFieldName, 0},
        {"administration import", "INCIDENTS", "INCIDENTID", kNarrowFieldName, 40},
    };
    for (const Case& c : cases) {
        const qint32 first = GetNextNumber(conn, c.table, c.field, c.fieldSize);
        const qint32 second = GetNextNumber(conn, c.table, c.field, c.fieldSize);
        EXPECT_GT(first, c.above) << c.program << " " << c.table;
        EXPECT_GT(second, first) << c.program << " " << c.table;
    }
}

TEST_P(NextNumber, PairsOfOneTableShareItsCounter) {
    // The report viewer asks for one table under two field names; the cost accounting program
    // spells table names in capitals.
    const qint32 a = GetNextNumber(conn, "PersonsInvoicesReason");
    const qint32 b = GetNextNumber(conn, "PersonsInvoicesReason", "PersonsInvoiceReasonID");
    const qint32 c = GetNextNumber(conn, "PERSONSINVOICESREASON", "", kNarrowFieldName);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
}

TEST_P(NextNumber, FailuresReachTheCaller) {
    // The field name fits the wide form but not the narrow one; names are never cut short.
    const QString field26 = QString(26, QLatin1Char('F'));
    EXPECT_EQ(errorOf([&] { GetNextNumber(conn, "Persons", field26, kNarrowFieldName); }),
              int(ado::err::InvalidArgument));
    EXPECT_GT(GetNextNumber(conn, "Persons", field26, kWideFieldName), 0);
    EXPECT_EQ(errorOf([&] { GetNextNumber(conn, QString(41, QLatin1Char('T'))); }),
              int(ado::err::InvalidArgument));
    // The procedure refuses an empty table name.
    try {
        GetNextNumber(conn, "");
        ADD_FAILURE() << "no error for an empty table name";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains("no table name")) << e.description().toStdString();
    }
    EXPECT_EQ(errorOf([&] { GetNextNumber(nullptr, "Persons"); }), int(ado::err::InvalidConnection));
    conn->Close();
    EXPECT_EQ(errorOf([&] { GetNextNumber(conn, "Persons"); }), int(ado::err::InvalidConnection));
}

TEST_P(NextNumber, NeverAKeyARowHolds) {
    const qint32 first = GetNextNumber(conn, "Persons");
    // Rows written with their own keys meanwhile, at and above the next number.
    exec("INSERT INTO Persons (PersonID) VALUES (?), (?)", {first + 1, first + 5});
    const qint32 next = GetNextNumber(conn, "persons", "PersonID");
    EXPECT_GT(next, first + 5);
    EXPECT_EQ(GetNextNumber(conn, "Persons"), next + 1);
    // Another program on the same database draws from the same counter.
    const ado::ConnectionPtr other = db->connect();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetNextNumber(other, "Persons"), next + 2);
    EXPECT_EQ(GetNextNumber(conn, "Persons"), next + 3);
    other->Close();
    // A table without a key column, and a name that is no table, still count.
    EXPECT_EQ(GetNextNumber(conn, "ReportRecords"), 1);
    EXPECT_EQ(GetNextNumber(conn, "ReportRecords", "ReportRun"), 2);
    EXPECT_EQ(GetNextNumber(conn, "No Such Table'--"), 1);
}

TEST_P(NextNumber, ATableOfSixteenBitKeysRunsOut) {
    GetNextNumber(conn, "Incidents");
    exec("UPDATE NextNumber SET MaxNumber = 32766 WHERE TableName = 'Incidents'");
    EXPECT_EQ(GetNextNumber(conn, "Incidents"), 32767);
    try {
        GetNextNumber(conn, "Incidents");
        ADD_FAILURE() << "no error past the last key";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains("No more keys for table Incidents"))
            << e.description().toStdString();
    }
    // The failed draw took nothing.
    EXPECT_EQ(scalar("SELECT MaxNumber FROM NextNumber WHERE TableName = 'INCIDENTS'"), "32767");
}

CORVANE_BOTH_DIALECTS(NextNumber);

// A draw outside a transaction commits without waiting for the disk, so that the next draw of the
// table need not wait for it; the row stored under the number waits, and takes the counter with it.
// A draw inside the caller's transaction leaves that transaction's commit durable.
TEST(NextNumberPowerCut, KeepsEveryStoredRowAndNeverHandsItsNumberOutAgain) {
    const QString server = QStringLiteral("NUMBERS\\CORVANE");
    const QString database = QStringLiteral("numbers");
    corvanetest::PrivateServer own(server, database, {QStringLiteral("QDALVAPP")}, true);
    ASSERT_TRUE(own.ok());
    const auto connect = [&] {
        auto conn = ado::Connection::create();
        EXPECT_TRUE(conn->Open("provider=SQLOLEDB;user id=QDALVAPP;pwd=" + own.password("QDALVAPP") +
                               ";initial catalog=" + database + ";data source=" + server))
            << conn->Errors().Description().toStdString();
        return conn;
    };
    const auto store = [](const ado::ConnectionPtr& conn, qint32 id) {
        EXPECT_TRUE(conn->Execute(QStringLiteral("INSERT INTO persons (personid) VALUES (?)"), {id}))
            << conn->Errors().Description().toStdString();
    };
    ado::ConnectionPtr conn = connect();
    const auto commitWaitsForTheDisk = [&] {
        const ado::RecordsetPtr rs = conn->Execute(QStringLiteral("SHOW synchronous_commit"));
        return rs && rs->Value(0).toString() == QLatin1String("on");
    };

    const qint32 alone = GetNextNumber(conn, "Persons");
    EXPECT_TRUE(commitWaitsForTheDisk());
    {
        ado::Transaction t(conn);
        ASSERT_TRUE(t.ok());
        store(conn, alone);
        ASSERT_TRUE(t.commit());
    }
    qint32 inside = 0;
    {
        ado::Transaction t(conn);
        ASSERT_TRUE(t.ok());
        inside = GetNextNumber(conn, "Persons");
        EXPECT_TRUE(commitWaitsForTheDisk());
        store(conn, inside);
        ASSERT_TRUE(t.commit());
    }
    // Straight after the last commit: what only the server's memory held is gone.
    QString error;
    ASSERT_TRUE(own.server().stop(&error, server::LocalServer::StopMode::Immediate)) << error.toStdString();
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();

    conn = connect();
    const ado::RecordsetPtr rs = conn->Execute(
        QStringLiteral("SELECT count(*) FROM persons WHERE personid IN (?, ?)"), {alone, inside});
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Value(0).toInt(), 2);
    EXPECT_GT(GetNextNumber(conn, "Persons"), inside);
}
