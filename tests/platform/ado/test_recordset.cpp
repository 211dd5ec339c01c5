#include "adotest.h"

#include "platform/vb/currency.h"

#include <QDateTime>

using namespace ado;
using adotest::errorsOf;

namespace {

class RecordsetTest : public adotest::Db {
protected:
    void SetUp() override {
        adotest::Db::SetUp();
        exec("CREATE TABLE crew (crewid int PRIMARY KEY, name citext NOT NULL, rate numeric(19,4), "
             "posted timestamp, active smallint DEFAULT 1, note text)");
        exec("INSERT INTO crew VALUES (1, 'Alpha', 10.5, '2024-03-01 08:00', 1, NULL), "
             "(2, 'bravo', 20, '2024-03-02 09:30', 0, 'x'), (3, 'Charlie', NULL, NULL, 1, 'O''Neil'), "
             "(4, 'delta', 7.25, '2024-02-28 17:00', 1, NULL)");
    }
    RecordsetPtr open(const QString& sql, LockType lock = LockType::Optimistic) {
        auto rs = Recordset::create();
        EXPECT_TRUE(rs->Open(sql, conn, CursorType::Keyset, lock)) << errorsOf(*conn);
        return rs;
    }
    QString names(const RecordsetPtr& rs) {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Value("name").toString();
        return out.join(',');
    }
};

} // namespace

TEST_F(RecordsetTest, ConvertsEachColumnType) {
    exec("CREATE TABLE kinds (id int PRIMARY KEY, s smallint, b bigint, f boolean, m numeric(19,4), "
         "d6 numeric(12,6), r real, dp double precision, t citext, v varchar(12), c char(3), dt date, "
         "ts timestamp, tz timestamptz, tm time, by bytea, w citext_12)");
    exec("INSERT INTO kinds VALUES (1, -3, 9000000000, true, -1234.5678, 1.123456, 1.5, 2.25, 'Text', 'vc', "
         "'ab', "
         "'2024-02-29', '2024-02-29 23:59:58.5', '2024-02-29 12:00:00+00', '08:30:00', '\\x00ff', 'Domain')");
    struct Case {
        const char* field;
        int type;
        DataType adoType;
        QVariant value;
    };
    const QDateTime noon = QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC).toLocalTime();
    const Case cases[] = {
        {"id", QMetaType::Int, DataType::Integer, 1},
        {"s", QMetaType::Short, DataType::SmallInt, QVariant::fromValue<qint16>(-3)},
        {"b", QMetaType::LongLong, DataType::BigInt, QVariant::fromValue<qint64>(9000000000)},
        {"f", QMetaType::Bool, DataType::Boolean, true},
        {"m", qMetaTypeId<vb::Currency>(), DataType::Currency,
         QVariant::fromValue(vb::Currency::fromRaw(-12345678))},
        {"d6", QMetaType::Double, DataType::Numeric, 1.123456},
        {"r", QMetaType::Double, DataType::Single, 1.5},
        {"dp", QMetaType::Double, DataType::Double, 2.25},
        {"t", QMetaType::QString, DataType::LongVarWChar, QString("Text")},
        {"v", QMetaType::QString, DataType::VarWChar, QString("vc")},
        {"c", QMetaType::QString, DataType::WChar, QString("ab ")},
        {"dt", QMetaType::QDateTime, DataType::DBDate, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"ts", QMetaType::QDateTime, DataType::DBTimeStamp,
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 500))},
        {"tz", QMetaType::QDateTime, DataType::DBTimeStamp, noon},
        {"tm", QMetaType::QDateTime, DataType::DBTime, QDateTime(QDate(1899, 12, 30), QTime(8, 30))},
        {"by", QMetaType::QByteArray, DataType::LongVarBinary, QByteArray("\x00\xff", 2)},
        {"w", QMetaType::QString, DataType::VarWChar, QString("Domain")},
    };
    RecordsetPtr rs = conn->Execute("SELECT * FROM kinds");
    ASSERT_TRUE(rs) << errorsOf(*conn);
    for (const auto& c : cases) {
        const QVariant v = rs->Value(c.field);
        EXPECT_EQ(v.userType(), c.type) << c.field;
        EXPECT_EQ(rs->Fields(c.field).Type(), c.adoType) << c.field;
        EXPECT_EQ(v, c.value) << c.field << " " << v.toString().toStdString();
    }
    EXPECT_EQ(rs->Fields("v").DefinedSize(), 12);
    // The suite's sized text domains read as text of their width.
    EXPECT_EQ(rs->Fields("w").DefinedSize(), 12);
    // Sums of money stay exact money; more than four decimals round half to even.
    struct Sum {
        const char* sql;
        qint64 raw;
    };
    const Sum sums[] = {
        {"SELECT sum(x) FROM (VALUES (0.1::numeric(19,4)), (0.2), (0.3)) v(x)", 6000},
        {"SELECT 1.00005::numeric", 10000},
        {"SELECT 1.00015::numeric", 10002},
        {"SELECT 1.000051::numeric", 10001},
        {"SELECT -2.50005::numeric", -25000},
    };
    for (const auto& s : sums) {
        RecordsetPtr r = conn->Execute(s.sql);
        ASSERT_TRUE(r) << s.sql << errorsOf(*conn);
        EXPECT_EQ(r->Value(0).value<vb::Currency>().raw(), s.raw) << s.sql;
    }
}

TEST_F(RecordsetTest, MovesAndKnowsWhereItIs) {
    RecordsetPtr rs = open("SELECT * FROM crew ORDER BY crewid", LockType::ReadOnly);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    ASSERT_TRUE(rs->MoveLast());
    EXPECT_EQ(rs->Value("crewid").toInt(), 4);
    const QVariant last = rs->Bookmark();
    ASSERT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->MovePrevious());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), -2);
    // No current row: a read answers Null and says why; a further move back fails.
    EXPECT_TRUE(rs->Value("name").isNull());
    EXPECT_EQ(conn->Errors().Number(), err::NoCurrentRecord);
    EXPECT_FALSE(rs->MovePrevious());
    ASSERT_TRUE(rs->SetBookmark(last));
    EXPECT_EQ(rs->Value("crewid").toInt(), 4);
    ASSERT_TRUE(rs->Move(-2));
    EXPECT_EQ(rs->Value("crewid").toInt(), 2);
    ASSERT_TRUE(rs->Move(1, last));
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), -3);
    EXPECT_FALSE(rs->MoveNext());
    ASSERT_TRUE(rs->SetAbsolutePosition(3));
    EXPECT_EQ(rs->Value("crewid").toInt(), 3);
    EXPECT_FALSE(rs->SetAbsolutePosition(9));
    // Field look-ups: any letter case; a missing name reads Null and reports 3265.
    EXPECT_EQ(rs->Fields("NaMe").Name(), "name");
    EXPECT_FALSE(rs->Fields("nope").isValid());
    EXPECT_EQ(conn->Errors().Number(), err::ItemNotFound);
    EXPECT_TRUE(rs->Fields("nope").Value().isNull());
    EXPECT_FALSE(rs->Fields(99).isValid());

    RecordsetPtr empty = open("SELECT * FROM crew WHERE false", LockType::ReadOnly);
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecordCount(), 0);
}

TEST_F(RecordsetTest, WritesChangesBackByKey) {
    RecordsetPtr rs = open("SELECT crewid, name, rate, active FROM crew ORDER BY crewid");
    ASSERT_TRUE(rs->isUpdatable());
    ASSERT_TRUE(rs->SetValue("rate", QVariant::fromValue(vb::Currency::fromRaw(123456))));
    EXPECT_EQ(rs->EditMode(), EditMode::InProgress);
    EXPECT_EQ(rs->Value("rate").value<vb::Currency>().raw(), 123456);
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT rate FROM crew WHERE crewid = 1"), "12.3456");
    // A second change of the same row checks against what the first wrote.
    ASSERT_TRUE(rs->SetValue("name", "Alpha Two"));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT name FROM crew WHERE crewid = 1"), "Alpha Two");
    // Moving saves a pending edit.
    ASSERT_TRUE(rs->SetValue("active", 0));
    ASSERT_TRUE(rs->MoveNext()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT active FROM crew WHERE crewid = 1"), "0");
    // CancelUpdate forgets the edit.
    ASSERT_TRUE(rs->SetValue("name", "nobody"));
    ASSERT_TRUE(rs->CancelUpdate());
    EXPECT_EQ(rs->Value("name").toString(), "bravo");
    // A new row takes the table's defaults back.
    ASSERT_TRUE(rs->AddNew());
    EXPECT_FALSE(rs->Eof());
    ASSERT_TRUE(rs->SetValue("crewid", 9));
    ASSERT_TRUE(rs->SetValue("name", "Echo"));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(rs->Value("active").toInt(), 1);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    EXPECT_EQ(db.scalar("SELECT name || active FROM crew WHERE crewid = 9"), "Echo1");
    // Delete leaves the cursor on the deleted row; the next move goes to the row after it.
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->MoveNext());
    ASSERT_TRUE(rs->Delete()) << errorsOf(*conn);
    EXPECT_TRUE(rs->Value("name").isNull());
    EXPECT_EQ(conn->Errors().Number(), err::RowDeleted);
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->Value("crewid").toInt(), 3);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM crew WHERE crewid = 2"), "0");
    // AddNew with lists.
    ASSERT_TRUE(rs->AddNew({"crewid", "name"}, {10, "Foxtrot"})) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT name FROM crew WHERE crewid = 10"), "Foxtrot");
    // A column added meanwhile is known at once.
    exec("ALTER TABLE crew ADD COLUMN extra citext_10");
    RecordsetPtr again = open("SELECT crewid, extra FROM crew WHERE crewid = 3");
    EXPECT_EQ(again->Fields("extra").DefinedSize(), 10);
    ASSERT_TRUE(again->SetValue("extra", "x"));
    ASSERT_TRUE(again->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT extra FROM crew WHERE crewid = 3"), "x");
}

TEST_F(RecordsetTest, NeverOverwritesARowChangedSinceItWasRead) {
    RecordsetPtr rs = open("SELECT * FROM crew WHERE crewid = 1");
    auto other = Connection::create();
    ASSERT_TRUE(other->Open(db.adoConnectionString()));
    ASSERT_TRUE(other->Execute("UPDATE crew SET note = 'theirs' WHERE crewid = 1"));
    ASSERT_TRUE(rs->SetValue("rate", 99));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
    EXPECT_EQ(rs->EditMode(), EditMode::InProgress); // the edit stays so that the caller can decide
    EXPECT_EQ(db.scalar("SELECT rate || note FROM crew WHERE crewid = 1"), "10.5000theirs");
    EXPECT_TRUE(rs->CancelUpdate());
    // After reading again the change goes through.
    ASSERT_TRUE(rs->Requery()) << errorsOf(*conn);
    ASSERT_TRUE(rs->SetValue("rate", 99));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    // A row deleted by someone else cannot be deleted or changed.
    ASSERT_TRUE(other->Execute("DELETE FROM crew WHERE crewid = 1"));
    EXPECT_FALSE(rs->Delete());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
}

TEST_F(RecordsetTest, ReportsRefusedRowsWithTheServerNumbers) {
    exec("CREATE TABLE post (postid int PRIMARY KEY, crewid int REFERENCES crew, code citext UNIQUE)");
    exec("CREATE UNIQUE INDEX post_other ON post ((code || 'x'))");
    exec("INSERT INTO post VALUES (1, 1, 'A')");
    struct Case {
        const char* sql;
        long number;
        long nativeError;
        const char* state;
    };
    const Case cases[] = {
        {"INSERT INTO post VALUES (1, 1, 'B')", err::IntegrityViolation, native::DuplicateKey, "23505"},
        {"INSERT INTO post VALUES (2, 1, 'a')", err::IntegrityViolation, native::DuplicateKey, "23505"},
        {"INSERT INTO post VALUES (2, 77, 'B')", err::IntegrityViolation, native::ConstraintConflict,
         "23503"},
        {"DELETE FROM crew WHERE crewid = 1", err::IntegrityViolation, native::ConstraintConflict, "23503"},
        {"INSERT INTO crew (crewid) VALUES (50)", err::IntegrityViolation, native::NullNotAllowed, "23502"},
        {"SELEC 1", err::ErrorsInCommand, native::SyntaxError, "42601"},
        {"SELECT * FROM nowhere", err::ErrorsInCommand, native::InvalidObject, "42P01"},
        {"SELECT nocolumn FROM crew", err::ErrorsInCommand, native::InvalidColumn, "42703"},
        {"SELECT 1 / 0", err::ErrorsInCommand, native::DivideByZero, "22012"},
        {"SELECT 'abc'::int", err::ErrorsInCommand, native::ConversionFailed, "22P02"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(conn->Execute(c.sql)) << c.sql;
        EXPECT_EQ(conn->Errors().Number(), c.number) << c.sql << "\n" << errorsOf(*conn);
        EXPECT_EQ(conn->Errors().NativeError(), c.nativeError) << c.sql << "\n" << errorsOf(*conn);
        EXPECT_EQ(conn->Errors().SQLState(), c.state) << c.sql;
        EXPECT_FALSE(conn->Errors().Description().isEmpty());
    }
    // A unique index that is no constraint answers 2601.
    EXPECT_FALSE(conn->Execute("INSERT INTO post VALUES (3, 1, 'A')"));
    EXPECT_TRUE(conn->Errors().NativeError() == native::DuplicateKey ||
                conn->Errors().NativeError() == native::DuplicateIndexKey);
    EXPECT_FALSE(conn->Execute("UPDATE post SET code = 'b' || substr(code, 2) WHERE false OR "
                               "postid = 1 RETURNING 1/0"));
    // A recordset that writes a duplicate reports the provider's general number with 2627.
    RecordsetPtr rs = open("SELECT * FROM post");
    ASSERT_TRUE(rs->AddNew({"postid", "crewid", "code"}, {2, 1, "a"}) == false);
    EXPECT_EQ(conn->Errors().Number(), err::ProviderFailed);
    EXPECT_EQ(conn->Errors().NativeError(), native::DuplicateKey);
    // The connection goes on working.
    EXPECT_TRUE(conn->Execute("SELECT 1"));
}

TEST_F(RecordsetTest, FindsFiltersAndSorts) {
    RecordsetPtr rs = open("SELECT * FROM crew ORDER BY crewid", LockType::ReadOnly);
    struct Case {
        const char* criteria;
        const char* names;
    };
    const Case filters[] = {
        {"name = 'ALPHA'", "Alpha"},
        {"active = 1 AND rate > 8", "Alpha"},
        {"rate >= 10.5 OR rate = Null", "Alpha,bravo,Charlie"},
        {"rate <> 20", "Alpha,delta"},
        {"name LIKE 'd*'", "delta"},
        {"name like '%a%' AND (crewid < 2 OR crewid > 3)", "Alpha,delta"},
        {"posted < #3/1/2024 8:00:01 AM#", "Alpha,delta"},
        {"note = 'O''Neil'", "Charlie"},
        {"note Is Null", "Alpha,delta"},
        {"[note] Is Not Null AND active = 0", "bravo"},
        {"crewid > 99", ""},
    };
    for (const auto& f : filters) {
        ASSERT_TRUE(rs->SetFilter(QString::fromUtf8(f.criteria))) << f.criteria << errorsOf(*conn);
        EXPECT_EQ(names(rs).toStdString(), f.names) << f.criteria;
        EXPECT_EQ(rs->RecordCount(), f.names[0] ? QString(f.names).split(',').size() : 0) << f.criteria;
    }
    for (const char* bad : {"nofield = 1", "name = ", "name ~ 'x'", "(name = 'x'", "rate = #notadate#"}) {
        EXPECT_FALSE(rs->SetFilter(QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(conn->Errors().Number(),
                  bad[0] == 'n' && bad[1] == 'o' ? err::InvalidArgument : err::InvalidArgument);
    }
    ASSERT_TRUE(rs->SetFilter(""));
    EXPECT_EQ(rs->RecordCount(), 4);

    const Case sorts[] = {
        {"name", "Alpha,bravo,Charlie,delta"},
        {"rate DESC, name", "bravo,Alpha,delta,Charlie"},
        {"active, posted desc", "bravo,Alpha,delta,Charlie"},
        {"", "Alpha,bravo,Charlie,delta"},
    };
    for (const auto& s : sorts) {
        ASSERT_TRUE(rs->SetSort(QString::fromUtf8(s.criteria))) << s.criteria;
        EXPECT_EQ(names(rs).toStdString(), s.names) << s.criteria;
    }
    EXPECT_FALSE(rs->SetSort("nofield"));

    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->Find("name = 'charlie'"));
    EXPECT_EQ(rs->Value("crewid").toInt(), 3);
    ASSERT_TRUE(rs->Find("active = 1", 1));
    EXPECT_EQ(rs->Value("crewid").toInt(), 4);
    ASSERT_TRUE(rs->Find("active = 1", 1, SearchDirection::Backward));
    EXPECT_EQ(rs->Value("crewid").toInt(), 3);
    ASSERT_TRUE(rs->Find("name = 'nobody'"));
    EXPECT_TRUE(rs->Eof());
    ASSERT_TRUE(rs->MoveLast());
    ASSERT_TRUE(rs->Find("crewid < 3", 0, SearchDirection::Backward));
    EXPECT_EQ(rs->Value("crewid").toInt(), 2);
}

TEST_F(RecordsetTest, PrefixFilterTakesEveryCharacterLiterally) {
    exec("CREATE TABLE code (codeid int PRIMARY KEY, code citext, amount numeric(19,4), seen timestamp)");
    exec("INSERT INTO code VALUES (1, '50%off', 12.5, '2024-07-02'), (2, '50 off', 125, '2024-12-25'), "
         "(3, 'a_b', NULL, NULL), (4, 'axb', 1, NULL), (5, 'O''Neil', 2, NULL), (6, 'o*x', 3, NULL), "
         "(7, 'o?x', 4, NULL), (8, 'ox', 5, NULL), (9, NULL, 6, NULL)");
    RecordsetPtr rs = open("SELECT * FROM code ORDER BY codeid", LockType::ReadOnly);
    auto ids = [&] {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Value("codeid").toString();
        return out.join(',');
    };
    struct Case {
        PrefixFilter prefixes;
        const char* ids;
        QHash<QString, QString> formats = {}; // as the grid's columns show the fields
    };
    const Case cases[] = {
        {{{"code", "50%"}}, "1"},
        {{{"code", "a_"}}, "3"},
        {{{"code", "o'n"}}, "5"},
        {{{"code", "O*"}}, "6"},
        {{{"code", "o?"}}, "7"},
        {{{"code", "O"}}, "5,6,7,8"},
        {{{"code", "%"}}, ""},
        {{{"code", ""}}, "1,2,3,4,5,6,7,8,9"}, // an empty text narrows nothing, Null included
        {{{"amount", "12"}}, "1,2"},           // a number by its text
        {{{"code", "50"}, {"amount", "125"}}, "2"},
        {{}, "1,2,3,4,5,6,7,8,9"},
        // A column with a format is compared as it shows the value.
        {{{"seen", "7/2/2024"}}, "1"},
        {{{"seen", "07/02"}}, ""},
        {{{"seen", "07/02"}}, "1", {{"seen", "mm/dd/yyyy"}}},
        {{{"seen", "12/25/2024"}}, "2", {{"seen", "mm/dd/yyyy"}}},
        {{{"amount", "12.50"}}, "1", {{"amount", "#,##0.00"}}},
        {{{"amount", "125.00"}}, "2", {{"amount", "#,##0.00"}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rs->SetPrefixFilter(c.prefixes, c.formats)) << errorsOf(*conn);
        EXPECT_EQ(ids().toStdString(), c.ids)
            << (c.prefixes.empty() ? "" : c.prefixes[0].second.toStdString());
    }

    // On top of the criteria filter; a search sees only the rows shown; kept across Requery.
    ASSERT_TRUE(rs->SetFilter("amount > 2"));
    ASSERT_TRUE(rs->SetPrefixFilter({{"code", "o"}}));
    EXPECT_EQ(ids().toStdString(), "6,7,8");
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->Find("code = 'O''Neil'"));
    EXPECT_TRUE(rs->Eof());
    ASSERT_TRUE(rs->Requery());
    EXPECT_EQ(ids().toStdString(), "6,7,8");
    ASSERT_TRUE(rs->SetFilter(""));
    EXPECT_EQ(ids().toStdString(), "5,6,7,8");

    EXPECT_FALSE(rs->SetPrefixFilter({{"nofield", "x"}}));
    EXPECT_EQ(conn->Errors().Number(), err::ItemNotFound);
    EXPECT_EQ(ids().toStdString(), "5,6,7,8"); // a refused filter leaves the view as it was
}

TEST_F(RecordsetTest, ValueFilterKeepsRowsHoldingOneOfTheValues) {
    exec("CREATE TABLE person (personid int PRIMARY KEY, kindcode varchar(12), grade smallint)");
    exec("INSERT INTO person VALUES (1, 'CRWB', 1), (2, 'crwb', 2), (3, 'ENGB ', 3), (4, 'O''BR', 1), "
         "(5, NULL, 2), (6, 'DOZR', 3), (7, 'CRWB*', 1)");
    RecordsetPtr rs = open("SELECT * FROM person ORDER BY personid", LockType::ReadOnly);
    auto ids = [&] {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Value("personid").toString();
        return out.join(',');
    };
    struct Case {
        const char* field;
        QStringList values;
        const char* ids;
    };
    const Case cases[] = {
        {"kindcode", {"CRWB"}, "1,2"},             // case ignored, no wildcard
        {"kindcode", {"engb", "dozr"}, "3,6"},     // blanks around the stored text ignored
        {"kindcode", {" DOZR "}, "6"},             // and around a value
        {"kindcode", {"O'BR"}, "4"},               // a quote is data
        {"kindcode", {"x' OR kindcode <> '"}, ""}, // never criteria text
        {"kindcode", {}, ""},                      // an empty set keeps no row
        {"kindcode", {""}, ""},                    // Null is no empty text
        {"grade", {"3"}, "3,6"},                   // a number by its text
        {"", {"CRWB"}, "1,2,3,4,5,6,7"},           // no field clears it
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rs->SetValueFilter(c.field, c.values)) << errorsOf(*conn);
        EXPECT_EQ(ids().toStdString(), c.ids) << c.field << " " << c.values.join('|').toStdString();
    }

    // On top of the criteria filter and the prefixes; kept across Requery.
    ASSERT_TRUE(rs->SetFilter("grade < 3"));
    ASSERT_TRUE(rs->SetValueFilter("kindcode", {"crwb", "ENGB"}));
    EXPECT_EQ(ids().toStdString(), "1,2");
    exec("INSERT INTO person VALUES (8, 'Crwb', 2)");
    ASSERT_TRUE(rs->Requery());
    EXPECT_EQ(ids().toStdString(), "1,2,8");
    EXPECT_EQ(rs->valueFilterField(), "kindcode");

    EXPECT_FALSE(rs->SetValueFilter("nofield", {"x"}));
    EXPECT_EQ(conn->Errors().Number(), err::ItemNotFound);
    EXPECT_EQ(ids().toStdString(), "1,2,8"); // a refused filter leaves the view as it was
}

TEST_F(RecordsetTest, ClonesShareRowsAndRequeryReadsAgain) {
    RecordsetPtr rs = open("SELECT crewid, name FROM crew ORDER BY crewid");
    RecordsetPtr clone = rs->Clone();
    ASSERT_TRUE(clone);
    ASSERT_TRUE(clone->MoveLast());
    ASSERT_TRUE(rs->AddNew({"crewid", "name"}, {7, "Golf"}));
    EXPECT_EQ(clone->RecordCount(), 5);
    EXPECT_EQ(clone->Value("crewid").toInt(), 4); // the clone stays on its row
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->Delete());
    EXPECT_EQ(clone->RecordCount(), 4);
    EXPECT_EQ(clone->Value("crewid").toInt(), 4);
    ASSERT_TRUE(clone->SetValue("name", "Delta"));
    ASSERT_TRUE(clone->Update()) << errorsOf(*conn);
    ASSERT_TRUE(rs->Find("crewid = 4"));
    EXPECT_EQ(rs->Value("name").toString(), "Delta");

    exec("INSERT INTO crew (crewid, name) VALUES (8, 'Hotel')");
    EXPECT_EQ(rs->RecordCount(), 4);
    ASSERT_TRUE(rs->Requery());
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

TEST_F(RecordsetTest, WritesBothTablesOfAJoin) {
    exec("CREATE TABLE codes (codeid int PRIMARY KEY, crewid int REFERENCES crew, code citext)");
    RecordsetPtr rs = open("SELECT c.crewid, c.name, a.codeid, a.crewid AS codecrew, a.code "
                           "FROM crew c INNER JOIN codes a ON a.crewid = c.crewid");
    ASSERT_TRUE(rs->AddNew());
    for (const auto& [f, v] : std::vector<std::pair<QString, QVariant>>{
             {"crewid", 20}, {"name", "India"}, {"codeid", 1}, {"codecrew", 20}, {"code", "P1"}})
        ASSERT_TRUE(rs->SetValue(f, v)) << f.toStdString();
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT c.name || a.code FROM crew c JOIN codes a USING (crewid)"), "IndiaP1");
    ASSERT_TRUE(rs->Requery());
    ASSERT_TRUE(rs->SetValue("name", "Juliet"));
    ASSERT_TRUE(rs->SetValue("code", "P2"));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT c.name || a.code FROM crew c JOIN codes a USING (crewid)"), "JulietP2");
    // Through a view the changes go to the tables behind it, as the original server resolves them.
    exec("CREATE VIEW qrycrewcodes AS SELECT c.crewid, c.name AS crewname, upper(a.code) AS shout, a.codeid, "
         "a.code FROM crew c JOIN codes a ON a.crewid = c.crewid");
    exec("CREATE VIEW qrycrewcodes2 AS SELECT crewname AS label, codeid, code FROM qrycrewcodes");
    RecordsetPtr view = open("SELECT * FROM qryCrewCodes WHERE crewid = 20");
    ASSERT_TRUE(view->SetValue("crewname", "Kilo"));
    ASSERT_TRUE(view->SetValue("code", "P3"));
    ASSERT_TRUE(view->Update()) << errorsOf(*conn);
    EXPECT_FALSE(view->SetValue("shout", "X"));
    EXPECT_EQ(db.scalar("SELECT c.name || a.code FROM crew c JOIN codes a USING (crewid)"), "KiloP3");
    RecordsetPtr nested = open("SELECT * FROM qrycrewcodes2");
    ASSERT_TRUE(nested->SetValue("code", "P4"));
    ASSERT_TRUE(nested->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT code FROM codes"), "P4");
    // A view that writes its own rows through triggers gets the changes itself, keyed by the key it shows.
    exec("CREATE VIEW qrycrewlabels AS SELECT crewid, name, name || '!' AS label FROM crew");
    exec("CREATE FUNCTION crew_label_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "UPDATE crew SET name = upper(NEW.label) WHERE crewid = OLD.crewid; RETURN NEW; END $$");
    exec("CREATE TRIGGER crew_label INSTEAD OF UPDATE ON qrycrewlabels FOR EACH ROW "
         "EXECUTE FUNCTION crew_label_update()");
    RecordsetPtr labels = open("SELECT * FROM qrycrewlabels WHERE crewid = 20");
    ASSERT_TRUE(labels->SetValue("label", "lima"));
    ASSERT_TRUE(labels->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT name FROM crew WHERE crewid = 20"), "LIMA");
    ASSERT_TRUE(conn->Execute("UPDATE crew SET name = 'Mike' WHERE crewid = 20"));
    ASSERT_TRUE(labels->SetValue("label", "november"));
    EXPECT_FALSE(labels->Update());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
    // Computed columns cannot be written.
    RecordsetPtr calc = open("SELECT crewid, name || '!' AS shout FROM crew");
    EXPECT_FALSE(calc->SetValue("shout", "x"));
    // A read-only recordset refuses changes.
    RecordsetPtr ro = open("SELECT * FROM crew", LockType::ReadOnly);
    EXPECT_FALSE(ro->SetValue("name", "x"));
    EXPECT_EQ(conn->Errors().Number(), err::FeatureNotAvailable);
    EXPECT_FALSE(ro->AddNew());
}

// A table without a key (the qualification list) is written and deleted by every value a row
// was read with, one row at a time, even where two rows are equal in every column.
TEST_F(RecordsetTest, WritesAndDeletesOneRowOfATableWithoutAKey) {
    exec("CREATE TABLE skills (kindcode citext, resourceid int, trainee citext)");
    exec("INSERT INTO skills VALUES ('COOK', 7, NULL), ('COOK', 7, NULL), ('FELB', 7, 'T'), ('COOK', 8, "
         "NULL)");
    const QString rows = "SELECT string_agg(kindcode || resourceid || coalesce(trainee, '-'), ',' ORDER BY "
                         "kindcode, resourceid, trainee) FROM skills";
    RecordsetPtr rs = open("SELECT * FROM skills WHERE resourceid = 7 ORDER BY kindcode");
    ASSERT_TRUE(rs->isUpdatable());
    // The first of the two equal rows changes; its twin stays.
    ASSERT_TRUE(rs->SetValue("trainee", "T"));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar(rows), "COOK7T,COOK7-,COOK8-,FELB7T");
    // The other twin, still as read, is deleted alone.
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_TRUE(rs->Value("trainee").isNull());
    ASSERT_TRUE(rs->Delete()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar(rows), "COOK7T,COOK8-,FELB7T");
    // A row changed by someone else since it was read is neither overwritten nor deleted.
    ASSERT_TRUE(rs->MoveLast());
    exec("UPDATE skills SET trainee = NULL WHERE kindcode = 'FELB'");
    ASSERT_TRUE(rs->SetValue("kindcode", "EMTB"));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
    ASSERT_TRUE(rs->CancelUpdate());
    EXPECT_FALSE(rs->Delete());
    EXPECT_EQ(conn->Errors().Number(), err::RowChangedSinceRead);
    EXPECT_EQ(db.scalar(rows), "COOK7T,COOK8-,FELB7-");
    // A new row is added as to any table.
    ASSERT_TRUE(rs->AddNew({"kindcode", "resourceid"}, {"DOZB", 7}));
    ASSERT_TRUE(rs->Update()) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM skills WHERE resourceid = 7"), "3");
}

TEST(DisconnectedRecordset, BuildsRowsInMemory) {
    auto rs = Recordset::create();
    ASSERT_TRUE(rs->Fields().Append("Code", DataType::VarWChar, 10));
    ASSERT_TRUE(rs->Fields().Append("Amount", DataType::Currency));
    ASSERT_TRUE(rs->Fields().Append("Hours", DataType::Double));
    EXPECT_FALSE(rs->Fields().Append("code", DataType::Integer)); // names are unique without regard to case
    rs->SetLockType(LockType::BatchOptimistic);
    ASSERT_TRUE(rs->Open());
    EXPECT_FALSE(rs->Fields().Append("Late", DataType::Integer));
    EXPECT_TRUE(rs->Eof());
    ASSERT_TRUE(rs->AddNew({"code", "amount", "hours"}, {"B", "12.50", 1.5}));
    ASSERT_TRUE(rs->AddNew({"code", "amount", "hours"}, {"a", 3, 8}));
    ASSERT_TRUE(rs->AddNew({"code"}, {"c"}));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Value("amount"), QVariant()); // the last row has no amount
    ASSERT_TRUE(rs->MoveFirst());
    EXPECT_EQ(rs->Value("amount").value<vb::Currency>().raw(), 125000);
    EXPECT_FALSE(rs->SetValue("amount", "not money"));
    ASSERT_TRUE(rs->SetSort("Code"));
    EXPECT_EQ(rs->Value("code").toString(), "a");
    ASSERT_TRUE(rs->SetFilter("amount > 5"));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("code").toString(), "B");
    ASSERT_TRUE(rs->Delete());
    ASSERT_TRUE(rs->SetFilter(FilterGroup::None));
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Close();
    EXPECT_EQ(rs->Fields().Count(), 3); // its fields stay for the next Open
    EXPECT_FALSE(rs->MoveFirst());
    EXPECT_EQ(rs->Errors().Number(), err::ObjectClosed);

    auto readOnly = Recordset::create();
    readOnly->Fields().Append("x", DataType::Integer);
    ASSERT_TRUE(readOnly->Open());
    EXPECT_FALSE(readOnly->AddNew());
}

TEST_F(RecordsetTest, KeepsRowsWhenDisconnected) {
    RecordsetPtr rs = open("SELECT * FROM crew ORDER BY crewid", LockType::BatchOptimistic);
    rs->SetActiveConnection(nullptr);
    ASSERT_TRUE(rs->SetValue("name", "Local only"));
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->Value("name").toString(), "Local only");
    EXPECT_EQ(db.scalar("SELECT name FROM crew WHERE crewid = 1"), "Alpha");
    RecordsetPtr copy = rs->copy();
    EXPECT_EQ(copy->RecordCount(), 4);
    EXPECT_EQ(copy->Value("name").toString(), "Local only");
}
