/*
 * Tests the bulk load of rows into a table, given either as a ready list or by a callback that
 * hands over one row per call. The cases check that values read back unchanged, that the number of
 * copied rows is reported, and that a load which fails or is stopped leaves none of its rows
 * behind. After a failure the cause is read from the connection's errors, and some tests then run
 * a plain query to see that the connection still works.
 */
#include "adotest.h"

#include "platform/ado/copy.h"

#include <gmock/gmock.h>

#include <QDateTime>

using namespace ado;
using adotest::errorsOf;

namespace {

class CopyTest : public adotest::Db {
protected:
    void SetUp() override {
        adotest::Db::SetUp();
        exec(
            "CREATE TABLE loaded (id bigint PRIMARY KEY, name citext_100, seen timestamp(0), flag smallint)");
    }
    // Gives the ids in ascending order, such as "1,2", and an empty string for an empty table, so
    // one comparison shows exactly which rows were kept.
    QString names() const { return db.scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM loaded"); }
    // Each row gives its values in this order and needs all four. The names match the table's
    // columns without regard to letter case.
    const QStringList columns{"ID", "Name", "Seen", "Flag"};
};

} // namespace

TEST_F(CopyTest, ValuesReadBackExactlyWhateverTheyHold) {
    // Tab, newline, backslash and \N have a meaning of their own in the text format of
    // PostgreSQL's COPY, so a value holding them would break or change a row if sent unescaped
    // there.
    const struct {
        qint64 id;
        QVariant name;
    } cases[] = {
        {1, QString("back\\slash \\N and \\t")},
        {2, QString("tab\there")},
        {3, QString("line\nfeed and\r\nCR LF")},
        {4, QVariant()}, // Null, not the text "\N"
        {5, QString("\\N")},
        {6, QString("Ünïcödé – “quoted” 'O'Brien'")},
        {7, QString("")},
    };
    QList<QVariantList> rows;
    for (const auto& c : cases)
        rows << QVariantList{c.id, c.name, QDateTime(QDate(2004, 7, 15), QTime(8, 30)), 1};
    long copied = -1;
    ASSERT_TRUE(CopyInto(*conn, "dbo.[Loaded]", columns, rows, &copied)) << errorsOf(*conn);
    EXPECT_EQ(copied, static_cast<long>(std::size(cases)));
    RecordsetPtr rs = conn->Execute("SELECT id, name, seen, flag FROM loaded ORDER BY id");
    ASSERT_TRUE(rs) << errorsOf(*conn);
    for (const auto& c : cases) {
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value("id").toLongLong(), c.id);
        // toString() is empty for both null and "", so only this check tells case 4 from case 7.
        EXPECT_EQ(rs->Value("name").isNull(), c.name.isNull()) << c.id;
        EXPECT_EQ(rs->Value("name").toString(), c.name.toString()) << c.id;
        EXPECT_EQ(rs->Value("seen").toDateTime(), QDateTime(QDate(2004, 7, 15), QTime(8, 30)));
        EXPECT_EQ(rs->Value("flag").toInt(), 1);
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->Eof());
}

TEST_F(CopyTest, ManyRowsGoInPiecesAndAreCounted) {
    const int n = 30000; // well over one piece of the layer's buffer
    int next = 0;
    long copied = 0;
    ASSERT_TRUE(CopyInto(
        *conn, "loaded", columns,
        [&](QVariantList& row) {
            // The callback is asked until it answers End. That answer carries no row, so the check
            // comes before next is raised, and the ids run from 1 to 30000.
            if (next == n) return CopyNext::End;
            ++next;
            row = {next, QString(60, QLatin1Char('x')), QVariant(), QVariant()};
            return CopyNext::Row;
        },
        &copied))
        << errorsOf(*conn);
    EXPECT_EQ(copied, n);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM loaded"), QString::number(n));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM loaded WHERE flag IS NULL AND seen IS NULL"),
              QString::number(n));
}

TEST_F(CopyTest, AFailureCarriesTheServersTextAndRollsTheTransactionBack) {
    // Stored before any transaction starts, so it outlives each rollback below.
    exec("INSERT INTO loaded (id) VALUES (100)");
    const struct {
        const char* what;
        QList<QVariantList> rows;
        const char* text; // in the server's message
    } cases[] = {
        {"duplicate key", {{1, "a", QVariant(), 0}, {1, "b", QVariant(), 0}}, "duplicate key"},
        {"value too long", {{1, QString(101, QLatin1Char('n')), QVariant(), 0}}, "citext_100"},
        {"not a number", {{1, "a", QVariant(), "x"}}, "smallint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Transaction tx(conn);
            ASSERT_TRUE(tx.ok());
            ASSERT_TRUE(conn->Execute("INSERT INTO loaded (id) VALUES (200)")) << errorsOf(*conn);
            long copied = -1;
            EXPECT_FALSE(CopyInto(*conn, "loaded", columns, c.rows, &copied));
            // The variable starts at -1, so 0 shows that the count is written even when the load
            // fails.
            EXPECT_EQ(copied, 0);
            ASSERT_GE(conn->Errors().Count(), 1);
            EXPECT_THAT(conn->Errors().Description().toStdString(), ::testing::HasSubstr(c.text));
            EXPECT_FALSE(tx.commit());
        }
        EXPECT_EQ(names(), "100"); // the earlier insert of the transaction went with it
    }
}

TEST_F(CopyTest, AFailureForcedByTheServerInTheMiddleLeavesNothing) {
    exec("CREATE FUNCTION refuse_13() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF NEW.id = 13 THEN RAISE EXCEPTION 'row 13 is refused'; END IF; RETURN NEW; END $$");
    exec("CREATE TRIGGER refuse BEFORE INSERT ON loaded FOR EACH ROW EXECUTE FUNCTION refuse_13()");
    QList<QVariantList> rows;
    for (int i = 1; i <= 20; ++i)
        rows << QVariantList{i, "r", QVariant(), 0};
    // Rows 1 to 12 pass the trigger before 13 raises. No transaction is open around the load, and
    // still none of them stays.
    EXPECT_FALSE(CopyInto(*conn, "loaded", columns, rows));
    EXPECT_THAT(conn->Errors().Description().toStdString(), ::testing::HasSubstr("row 13 is refused"));
    EXPECT_EQ(names(), "");
    // The connection goes on working.
    EXPECT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
}

TEST_F(CopyTest, RowsOfTheWrongShapeOrAStoppingSourceLoadNothing) {
    EXPECT_FALSE(CopyInto(*conn, "loaded", columns, {{1, "a", QVariant(), 0}, {2, "b"}}));
    EXPECT_THAT(conn->Errors().Description().toStdString(), ::testing::HasSubstr("row 2 has 2 values for 4"));
    int calls = 0;
    EXPECT_FALSE(CopyInto(*conn, "loaded", columns, [&](QVariantList& row) {
        // Two rows have been handed over when the third call stops. The callback records the
        // reason itself, and that text must remain the connection's error.
        if (++calls == 3) {
            conn->addError(err::ErrorsInCommand, "the other side went away");
            return CopyNext::Stop;
        }
        row = {calls, "s", QVariant(), 0};
        return CopyNext::Row;
    }));
    EXPECT_EQ(conn->Errors().Description(), "the other side went away");
    EXPECT_EQ(names(), "");
    EXPECT_FALSE(CopyInto(*conn, "no_such_table", columns, {{1, "a", QVariant(), 0}}));
    EXPECT_THAT(conn->Errors().Description().toStdString(), ::testing::HasSubstr("no_such_table"));
    EXPECT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
}
