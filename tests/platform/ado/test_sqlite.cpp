#include "platform/ado/ado.h"
#include "platform/vb/currency.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;

namespace {

std::string errorsOf(const Connection& c) {
    std::string out;
    for (const auto& e : c.Errors())
        out += std::to_string(e.Number) + "/" + std::to_string(e.NativeError) + ": " +
               e.Description.toStdString() + "\n";
    return out;
}

// A legacy desktop database in a temporary file, with the column types such files declare.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.path() + "/incident.mdb";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE L_Status (StatusCode TEXT(10) PRIMARY KEY, Postable YESNO, Description TEXT(50));"
            "INSERT INTO L_Status VALUES ('AV', 1, 'Available'), ('DM', 0, 'Demobed');"
            "CREATE TABLE PersonsPost (PostID LONG PRIMARY KEY, StatusCode TEXT(10) REFERENCES L_Status, "
            "PostDate DATETIME, StartTime DATETIME, Amount CURRENCY, Hours DOUBLE, Flag SMALLINT);"
            "INSERT INTO PersonsPost VALUES (1, 'AV', '2024-03-01 00:00:00', '1899-12-30 08:00:00', 12.34, "
            "8.5, 1),"
            "(2, 'DM', '2024-03-02 00:00:00', '1899-12-30 17:30:00', 0.1, 2, 0);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        conn = Connection::create();
        ASSERT_TRUE(conn->Open(connText(file))) << errorsOf(*conn);
    }
    static QString connText(const QString& path) {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False";
    }
    QString scalar(const QString& sql) {
        RecordsetPtr rs = conn->Execute(sql);
        return rs && !rs->Eof() ? rs->Value(0).toString() : QStringLiteral("<none>");
    }
    QTemporaryDir dir;
    QString file;
    ConnectionPtr conn;
};

} // namespace

TEST_F(SqliteTest, ReadsTheDesktopTypes) {
    EXPECT_EQ(conn->Engine(), Engine::SQLite);
    RecordsetPtr rs = conn->Execute("SELECT * FROM PersonsPost ORDER BY PostID");
    ASSERT_TRUE(rs) << errorsOf(*conn);
    struct Case {
        const char* field;
        int type;
        QVariant value;
    };
    const Case cases[] = {
        {"postid", QMetaType::Int, 1},
        {"StatusCode", QMetaType::QString, QString("AV")},
        {"PostDate", QMetaType::QDateTime, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"StartTime", QMetaType::QDateTime, QDateTime(QDate(1899, 12, 30), QTime(8, 0))},
        {"Amount", qMetaTypeId<vb::Currency>(), QVariant::fromValue(vb::Currency::fromRaw(123400))},
        {"Hours", QMetaType::Double, 8.5},
        {"Flag", QMetaType::Short, QVariant::fromValue<qint16>(1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rs->Value(c.field).userType(), c.type) << c.field;
        EXPECT_EQ(rs->Value(c.field), c.value) << c.field;
    }
    RecordsetPtr st = conn->Execute("SELECT Postable, count(*) AS n FROM L_Status WHERE StatusCode = 'AV'");
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Value("postable").userType(), QMetaType::Bool);
    EXPECT_EQ(st->Value("n").userType(), QMetaType::Int);
    // Money sums stay exact to the cent.
    EXPECT_EQ(scalar("SELECT sum(Amount) FROM PersonsPost"), "12.44");
}

TEST_F(SqliteTest, ReadsTheDesktopDialect) {
    struct Case {
        const char* sql;
        const char* result;
    };
    const Case cases[] = {
        {"SELECT Description FROM L_Status WHERE (((L_Status.Postable)=True))", "Available"},
        {"SELECT StatusCode FROM L_Status WHERE Postable = False", "DM"},
        {"SELECT PostID FROM PersonsPost WHERE PostDate = #3/2/2024#", "2"},
        {"SELECT PostID FROM PersonsPost WHERE PostDate > #3/1/2024 12:00:00 PM#", "2"},
        {"SELECT PostID FROM PersonsPost WHERE StartTime = #8:00:00 AM#", "1"},
        {"SELECT [Description] FROM [L_Status] WHERE [StatusCode] = 'DM'", "Demobed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(c.sql).toStdString(), c.result) << c.sql << errorsOf(*conn);
    RecordsetPtr rs = conn->Execute("SELECT PostID FROM PersonsPost WHERE PostDate = ? AND StartTime < ?",
                                    {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QTime(9, 0)});
    ASSERT_TRUE(rs) << errorsOf(*conn);
    EXPECT_EQ(rs->Value(0).toInt(), 1);
    EXPECT_FALSE(conn->Execute("SELECT * FROM Nowhere"));
    EXPECT_EQ(conn->Errors().NativeError(), native::InvalidObject);
    EXPECT_FALSE(conn->Execute("SELEC 1"));
    EXPECT_EQ(conn->Errors().NativeError(), native::SyntaxError);
    EXPECT_FALSE(conn->Execute("usp_getNextNumber", nullptr, CommandType::StoredProc));
}

TEST_F(SqliteTest, WritesBackByKeyWithTheOptimisticCheck) {
    auto rs = Recordset::create();
    ASSERT_TRUE(
        rs->Open("SELECT * FROM PersonsPost ORDER BY PostID", conn, CursorType::Keyset, LockType::Optimistic))
        << errorsOf(*conn);
    ASSERT_TRUE(rs->SetValue("Amount", "99.99"));
    ASSERT_TRUE(rs->SetValue("StartTime", QTime(6, 15)));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(scalar("SELECT Amount || ' ' || StartTime FROM PersonsPost WHERE PostID = 1"),
              "99.99 1899-12-30 06:15:00");
    ASSERT_TRUE(rs->AddNew({"PostID", "StatusCode", "PostDate", "Amount"},
                           {3, "AV", QDate(2024, 3, 3), QVariant::fromValue(vb::Currency::fromRaw(5))}))
        << errorsOf(*conn);
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE PostDate = #3/3/2024#"), "1");
    // Duplicate key and a missing reference are refused with the server numbers.
    EXPECT_FALSE(rs->AddNew({"PostID", "StatusCode"}, {3, "AV"}));
    EXPECT_EQ(conn->Errors().NativeError(), native::DuplicateKey);
    EXPECT_FALSE(conn->Execute("INSERT INTO PersonsPost (PostID, StatusCode) VALUES (9, 'ZZ')"));
    EXPECT_EQ(conn->Errors().NativeError(), native::ConstraintConflict);
    // Someone else changes the row: the update fails and nothing is overwritten.
    auto other = Connection::create();
    ASSERT_TRUE(other->Open(connText(file)));
    ASSERT_TRUE(other->Execute("UPDATE PersonsPost SET Hours = 1 WHERE PostID = 1"));
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->SetValue("Flag", 5));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
    EXPECT_EQ(scalar("SELECT Flag FROM PersonsPost WHERE PostID = 1"), "1");
    ASSERT_TRUE(rs->CancelUpdate());
    ASSERT_TRUE(rs->MoveLast());
    ASSERT_TRUE(rs->Delete()) << errorsOf(*conn);
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), "2");
    // A transaction rolled back by its guard leaves nothing behind.
    {
        Transaction t(conn);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(conn->Execute("DELETE FROM PersonsPost"));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), "2");
}

TEST_F(SqliteTest, WritesAndDeletesOneRowOfATableWithoutAKey) {
    ASSERT_TRUE(conn->Execute("CREATE TABLE quals (KindCode TEXT(4), ResourceID LONG, Trainee TEXT(1))"));
    ASSERT_TRUE(
        conn->Execute("INSERT INTO quals VALUES ('COOK', 7, NULL), ('COOK', 7, NULL), ('FELB', 7, 'T')"));
    auto rs = Recordset::create();
    ASSERT_TRUE(
        rs->Open("SELECT * FROM quals ORDER BY KindCode", conn, CursorType::Keyset, LockType::Optimistic))
        << errorsOf(*conn);
    ASSERT_TRUE(rs->SetValue("Trainee", "T"));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    ASSERT_TRUE(rs->MoveNext());
    ASSERT_TRUE(rs->Delete()) << errorsOf(*conn);
    EXPECT_EQ(scalar("SELECT group_concat(KindCode || coalesce(Trainee, '-'), ',') FROM "
                     "(SELECT * FROM quals ORDER BY KindCode)"),
              "COOKT,FELBT");
}

TEST(SqliteOpen, ReportsAMissingFileAndCreatesNone) {
    QTemporaryDir dir;
    auto conn = Connection::create();
    const QString path = dir.path() + "/missing.mdb";
    EXPECT_FALSE(conn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path));
    EXPECT_EQ(conn->State(), ObjectState::Closed);
    EXPECT_EQ(conn->Errors().Number(), err::ProviderFailed);
    EXPECT_FALSE(QFile::exists(path));
}
