// Key counters: one per table under every spelling, safe under concurrent
// sessions, never repeating a key the table holds, refusing keys the programs
// cannot hold, and resynchronised after bulk changes.
#include "tests/database/pgconn.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using dbtest::Connection;

int counterOf(const testsupport::TestDatabase& db, const QString& table) {
    return db
        .scalar(QStringLiteral("select maxnumber from nextnumber where lower(tablename) = lower('%1')")
                    .arg(table))
        .toInt();
}

TEST(NextNumber, ConcurrentSessionsNeverShareOrRepeatAKey) {
    testsupport::TestDatabase db;
    db.exec("create table widget (widgetid integer primary key, note text);"
            "insert into widget values (3, 'kept'), (4, 'kept'), (700, 'kept'), (1500, 'kept');"
            "insert into nextnumber (tablename, fieldname, maxnumber) values ('Widget', '', 0)");
    const std::set<int> existing{3, 4, 700, 1500};

    constexpr int sessions = 8;
    constexpr int calls = 1000;
    // Every spelling the programs use for one table, by position and by name.
    const QStringList statements{
        "select nextnumber from usp_getnextnumber($1, $2)",
        "select nextnumber from usp_getnextnumber(tablename => $1, fieldname => $2)",
    };
    const QStringList tables{"Widget", "WIDGET", "widget"};
    const QStringList fields{"", "WIDGETID", "WidgetKey"};

    std::vector<std::vector<int>> got(sessions);
    std::vector<QString> failures(sessions);
    std::vector<std::thread> threads;
    for (int s = 0; s < sessions; ++s) {
        threads.emplace_back([&, s] {
            Connection c(db.connInfo());
            if (!c.ok()) {
                failures[s] = "no connection";
                return;
            }
            for (int i = 0; i < calls; ++i) {
                auto key = c.value(statements[i % 2], {tables[(i + s) % 3], fields[(i / 2 + s) % 3]});
                if (!key) {
                    failures[s] = c.lastError();
                    return;
                }
                // Use the key as a caller does: a repeated key fails the insert.
                if (!c.query("insert into widget (widgetid) values ($1::int)", {*key})) {
                    failures[s] = c.lastError();
                    return;
                }
                got[s].push_back(key->toInt());
            }
        });
    }
    for (auto& t : threads)
        t.join();

    std::set<int> all;
    for (int s = 0; s < sessions; ++s) {
        EXPECT_TRUE(failures[s].isEmpty()) << "session " << s << ": " << failures[s].toStdString();
        all.insert(got[s].begin(), got[s].end());
    }
    EXPECT_EQ(all.size(), size_t(sessions * calls));
    for (int k : existing)
        EXPECT_EQ(all.count(k), 0u) << "handed out the existing key " << k;
    EXPECT_EQ(db.scalar("select count(*) from nextnumber where lower(tablename) = 'widget'"), "1");
}

TEST(NextNumber, FirstKeyOfATableLiesAboveItsRows) {
    testsupport::TestDatabase db;
    db.exec("create table gadget (gadgetid integer primary key); insert into gadget values (41), (7)");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('GADGET', 'GADGETID')"), "42");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('Gadget', '')"), "43");
    // A name that is no table still gets a counter of its own.
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('NoSuchTable', '')"), "1");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('nosuchtable', 'x')"), "2");
}

TEST(NextNumber, KeyWrittenPastTheCounterIsSkipped) {
    testsupport::TestDatabase db;
    db.exec("create table gadget (gadgetid integer primary key);"
            "insert into nextnumber (tablename, maxnumber) values ('gadget', 10);"
            "insert into gadget values (11), (12), (90)");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('gadget', '')"), "91");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('gadget', '')"), "92");
}

TEST(NextNumber, KeyOfATableWithoutPrimaryKeyFollowsTheNamedColumn) {
    testsupport::TestDatabase db;
    db.exec("create table runs (reportrun integer, line integer);"
            "insert into nextnumber (tablename, fieldname, maxnumber) values ('runs', 'ReportRun', 0);"
            "insert into runs values (1, 1), (1, 2), (5, 1)");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('Runs', '')"), "6");
}

struct Limit {
    const char* table;
    int largest;
};

class NextNumberLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(NextNumberLimit, RefusesAKeyTheProgramsCannotHold) {
    testsupport::TestDatabase db;
    const Limit l = GetParam();
    db.exec(QStringLiteral("insert into nextnumber (tablename, maxnumber) values ('%1', %2) "
                           "on conflict (tablename) do update set maxnumber = excluded.maxnumber")
                .arg(l.table)
                .arg(l.largest - 1));
    Connection c(db.connInfo());
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.value("select nextnumber from usp_getnextnumber($1, '')", {QString(l.table).toUpper()}),
              QString::number(l.largest));
    EXPECT_FALSE(c.value("select nextnumber from usp_getnextnumber($1, '')", {QString(l.table)}));
    EXPECT_EQ(c.lastState(), "22003");
    EXPECT_TRUE(c.lastError().contains(l.table, Qt::CaseInsensitive)) << c.lastError().toStdString();
    EXPECT_TRUE(c.lastError().contains(QString::number(l.largest))) << c.lastError().toStdString();
    // The refusal uses up nothing: the counter still stands at the last key given.
    EXPECT_EQ(counterOf(db, l.table), l.largest);
}

INSTANTIATE_TEST_SUITE_P(SixteenBitKeys, NextNumberLimit,
                         ::testing::Values(Limit{"Incidents", 32767}, Limit{"Resources", 32767},
                                           Limit{"Shift", 32767}, Limit{"ICS202", 32767},
                                           Limit{"ICS203", 32767}, Limit{"ICS204", 32767},
                                           Limit{"ICS205", 32767}, Limit{"ICS206", 32767},
                                           Limit{"EquipInvoices", 32767}, Limit{"EquipInvoicesReason", 32767},
                                           Limit{"ICS220", 24999}));

TEST(NextNumber, OtherTablesPassSixteenBits) {
    testsupport::TestDatabase db;
    db.exec("insert into nextnumber (tablename, maxnumber) values ('PersonsPost', 40000)");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('PersonsPost', '')"), "40001");
}

TEST(NextNumber, EmptyTableNameIsRefused) {
    testsupport::TestDatabase db;
    Connection c(db.connInfo());
    ASSERT_TRUE(c.ok());
    EXPECT_FALSE(c.value("select nextnumber from usp_getnextnumber($1, $2)", {QString(""), QString("")}));
    EXPECT_FALSE(c.value("select nextnumber from usp_getnextnumber($1, $2)", {std::nullopt, QString("")}));
}

TEST(SyncNextNumber, RaisesCountersToTheKeysPresent) {
    testsupport::TestDatabase db;
    db.exec("create table gadget (gadgetid integer primary key);"
            "create table widget (widgetid integer primary key);"
            "create table sprocket (sprocketid integer primary key);"
            "insert into gadget values (5), (250);"
            "insert into widget values (9);"
            "insert into sprocket values (3);"
            "insert into nextnumber (tablename, maxnumber) values ('GADGET', 17), ('Widget', 400);"
            "select usp_syncnextnumber()");
    EXPECT_EQ(counterOf(db, "gadget"), 250);
    EXPECT_EQ(counterOf(db, "widget"), 400) << "a counter above the keys stays";
    EXPECT_EQ(counterOf(db, "sprocket"), 3) << "a table without counter gets one";
    EXPECT_EQ(db.scalar("select count(*) from nextnumber where lower(tablename) = 'gadget'"), "1");
    EXPECT_EQ(db.scalar("select nextnumber from usp_getnextnumber('Gadget', '')"), "251");
    // The update's rename of a key-column entry still applies to the table.
    db.exec("update nextnumber set fieldname = 'L_COSTID' where tablename = 'l_cost';"
            "Update NextNumber Set Fieldname = 'CostId' Where FieldName = 'L_COSTID'");
    EXPECT_EQ(db.scalar("select fieldname from nextnumber where tablename = 'L_COST'"), "CostId");
}

TEST(SyncNextNumber, RunsOnTheShippedSchema) {
    testsupport::TestDatabase db;
    db.exec("select usp_syncnextnumber(); select usp_syncnextnumber()");
    EXPECT_EQ(db.scalar("select count(*) from nextnumber where maxnumber < 0"), "0");
}

} // namespace
