// The legacy single-file database beside the suite database: the two may not drift apart,
// and the legacy file keeps text, money and dates as the data layer reads them.
#include "database/suitedb.h"
#include "platform/ado/ado.h"
#include "platform/vb/currency.h"
#include "tests/support/dialects.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::Dialect;
using testsupport::DialectDatabase;

// The suite type a legacy declared type stands for.
QString suiteTypeOf(const QString& declared) {
    static const QRegularExpression sized(QStringLiteral("^TEXT\\((\\d+)\\)$"));
    const QString d = declared.toUpper();
    if (const auto m = sized.match(d); m.hasMatch()) return "citext_" + m.captured(1);
    static const QHash<QString, QString> types{
        {"TEXT", "citext"},   {"INTEGER", "integer"},         {"SMALLINT", "smallint"},
        {"BIGINT", "bigint"}, {"CURRENCY", "numeric(19,4)"},  {"DATETIME", "timestamp(0) without time zone"},
        {"REAL", "real"},     {"DOUBLE", "double precision"},
    };
    return types.value(d, "<no suite type for " + declared + ">");
}

struct LegacyColumn {
    QString relation;
    bool view = false;
    QString name;
    QString declared; // empty for a derived view column
    QString collation;
};

std::vector<LegacyColumn> legacyColumns(const QString& file) {
    std::vector<LegacyColumn> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, m.type, p.name, p.type FROM sqlite_master m, "
                                 "pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') ORDER BY 1",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({text(0), text(1) == "view", text(2), text(3), {}});
    sqlite3_finalize(st);
    for (LegacyColumn& c : out) {
        if (c.view) continue;
        const char* collation = nullptr;
        sqlite3_table_column_metadata(db, nullptr, c.relation.toUtf8().constData(),
                                      c.name.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                      nullptr);
        c.collation = QString::fromUtf8(collation);
    }
    sqlite3_close(db);
    return out;
}

TEST(LegacySchema, EveryColumnIsTheSuitesColumnOfTheSameName) {
    const DialectDatabase legacy(Dialect::Legacy);
    const DialectDatabase suite(Dialect::Server);
    const ado::ConnectionPtr conn = suite.connect();
    ASSERT_NE(conn, nullptr);
    // Relation -> column -> type, as the suite database declares them (names fold to lower case).
    QHash<QString, QHash<QString, QString>> suiteColumns;
    ado::Recordset rs;
    ASSERT_TRUE(
        rs.Open("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_class c "
                "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
                "AND a.attnum > 0 AND NOT a.attisdropped WHERE n.nspname = 'public' "
                "AND c.relkind IN ('r', 'v')",
                conn))
        << conn->Errors().Description().toStdString();
    for (; !rs.Eof(); rs.MoveNext())
        suiteColumns[rs.Value(0).toString()][rs.Value(1).toString()] = rs.Value(2).toString();

    const std::vector<LegacyColumn> columns = legacyColumns(legacy.file());
    ASSERT_GT(columns.size(), 300u);
    for (const LegacyColumn& c : columns) {
        SCOPED_TRACE(QString(c.relation + "." + c.name).toStdString());
        const auto relation = suiteColumns.constFind(c.relation.toLower());
        ASSERT_NE(relation, suiteColumns.constEnd()) << "no suite table or view of this name";
        const auto column = relation->constFind(c.name.toLower());
        ASSERT_NE(column, relation->constEnd()) << "no suite column of this name";
        // A view's derived column has no declared type; the suite casts it to its text type.
        if (!c.declared.isEmpty()) {
            EXPECT_EQ(column->toStdString(), suiteTypeOf(c.declared).toStdString());
        }
        if (!c.view && c.declared.startsWith("TEXT", Qt::CaseInsensitive)) {
            EXPECT_EQ(c.collation.toStdString(), "NOCASE") << "text compares without regard to case";
        }
    }
}

// The rows of a relation over the given columns, each row as one line of text, sorted: the two
// engines order text differently.
QStringList rowsOf(const ado::ConnectionPtr& conn, const QString& relation, const QStringList& columns) {
    QStringList rows;
    ado::Recordset rs;
    EXPECT_TRUE(rs.Open("SELECT * FROM " + relation, conn)) << conn->Errors().Description().toStdString();
    for (const QString& c : columns)
        EXPECT_GE(rs.Fields().indexOf(c), 0)
            << relation.toStdString() << " has no column " << c.toStdString();
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const QString& c : columns) {
            const QVariant v = rs.Value(c);
            row << (v.isNull()                                            ? QStringLiteral("<Null>")
                    : v.metaType() == QMetaType::fromType<vb::Currency>() ? v.value<vb::Currency>().toString()
                                                                          : v.toString());
        }
        rows << row.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// The legacy scripts write the suite's code rows again in their own dialect: every lookup table
// of a new legacy file holds exactly the rows of the new suite database's table of that name.
TEST(LegacySchema, LookupTablesHoldTheSuitesRows) {
    const DialectDatabase legacy(Dialect::Legacy);
    const DialectDatabase suite(Dialect::Server);
    const ado::ConnectionPtr legacyConn = legacy.connect();
    const ado::ConnectionPtr suiteConn = suite.connect();
    ASSERT_NE(legacyConn, nullptr);
    ASSERT_NE(suiteConn, nullptr);
    QMap<QString, QStringList> lookups; // legacy table -> its columns
    for (const LegacyColumn& c : legacyColumns(legacy.file()))
        if (!c.view && c.relation.startsWith("L_", Qt::CaseInsensitive)) lookups[c.relation] << c.name;
    ASSERT_FALSE(lookups.isEmpty());
    for (auto it = lookups.cbegin(); it != lookups.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QStringList expected = rowsOf(suiteConn, it.key(), it.value());
        EXPECT_EQ(rowsOf(legacyConn, it.key(), it.value()).join('\n').toStdString(),
                  expected.join('\n').toStdString());
    }
}

TEST(LegacySchema, TheFileIsMadeWholeOrNotAtAll) {
    const DialectDatabase legacy(Dialect::Legacy);
    QString why;
    EXPECT_FALSE(suitedb::createLegacyDatabase(legacy.file(), &why));
    EXPECT_TRUE(why.contains("exists")) << why.toStdString();
    EXPECT_FALSE(suitedb::createLegacyDatabase("/no/such/folder/incident.mdb", &why));
    EXPECT_FALSE(QFileInfo::exists("/no/such/folder/incident.mdb.new"));
    EXPECT_FALSE(suitedb::legacyScriptNames().isEmpty());
}

// Both dialects read the same values back, through the data layer.
class LegacyValues : public testsupport::DialectTest {};

TEST_P(LegacyValues, TextMoneyAndDatesReadBackAsWritten) {
    const auto money = vb::Currency::parse("123456789.1234");
    ASSERT_TRUE(money);
    const QDateTime day(QDate(2024, 7, 1), QTime(0, 0));
    const QDateTime time(QDate(1899, 12, 30), QTime(14, 30));
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, Rate, Amt, PremiumCode) "
         "VALUES (1, 7, ?, ?, ?, ?, 'Guar')",
         {day, time, QVariant::fromValue(*money), QVariant::fromValue(vb::Currency::fromRaw(1))});
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT * FROM PersonsPost WHERE PremiumCode = 'GUAR'", conn)) << error();
    ASSERT_FALSE(rs.Eof()) << "text compares without regard to case";
    EXPECT_EQ(rs.Fields("Rate").Type(), ado::DataType::Currency);
    EXPECT_EQ(rs.Value("Rate").value<vb::Currency>().toString(), QString("123456789.1234"));
    EXPECT_EQ(rs.Value("Amt").value<vb::Currency>().raw(), 1);
    EXPECT_EQ(rs.Value("ActivityDT").toDateTime(), day);
    EXPECT_EQ(rs.Value("StartTime").toDateTime(), time);
    EXPECT_EQ(rs.Value("InvoiceID").toInt(), 0);
    EXPECT_EQ(rs.Value("FinalCol").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE StartTime = ? AND Rate = ?",
                     {time, QVariant::fromValue(*money)}),
              "1");
    EXPECT_EQ(scalar("SELECT Description FROM L_Status WHERE Code = 'c'"), "Checked In");
    EXPECT_EQ(scalar("SELECT Version FROM Version WHERE Module = 'database'"), "5.01.00");
}

TEST_P(LegacyValues, SavedQueriesEditedInPlaceWriteTheirTables) {
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, Collection) VALUES "
         "(100, 1, 'Hotshot Crew 7', 'C-7', 1)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN) VALUES "
         "(1000, 100, 'Ann', 'Oneil', '123456789')");
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName) VALUES (500, 100, 'WT-4411')");
    struct Case {
        const char* query;
        const char* column;
        const char* value;
        const char* check;
    };
    const Case cases[] = {
        {"SELECT * FROM qryCrewMembers WHERE PersonID = 1000", "LastName", "O'Neil",
         "SELECT LastName FROM Persons WHERE PersonID = 1000"},
        {"SELECT * FROM qrySelectPersonnel WHERE PersonID = 1000", "FirstName", "Anne",
         "SELECT FirstName FROM Persons WHERE PersonID = 1000"},
        {"SELECT * FROM qryResources WHERE ResourceID = 100", "UniqueEquipmentName", "WT-4412",
         "SELECT UniqueEquipmentName FROM Equipment WHERE EquipmentID = 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ado::Recordset rs;
        ASSERT_TRUE(rs.Open(c.query, conn, ado::CursorType::Keyset, ado::LockType::Optimistic)) << error();
        ASSERT_FALSE(rs.Eof());
        ASSERT_TRUE(rs.SetValue(c.column, QString(c.value))) << rs.Errors().Description().toStdString();
        ASSERT_TRUE(rs.Update()) << rs.Errors().Description().toStdString();
        EXPECT_EQ(scalar(c.check), QString(c.value));
    }
    // The display columns are built from the row.
    EXPECT_EQ(scalar("SELECT FSSN FROM qryCrewMembers WHERE PersonID = 1000"), "123-45-6789");
    EXPECT_EQ(scalar("SELECT Info FROM qrySelectPersonnel WHERE PersonID = 1000"),
              "O'Neil, Anne  (123-45-6789)  C-7");
    EXPECT_EQ(scalar("SELECT CrewInfo FROM qryCrews WHERE ResourceID = 100"), "Hotshot Crew 7 C-7/");
    EXPECT_EQ(scalar("SELECT Contract FROM qryCrews WHERE ResourceID = 100"), "100");
}

CORVANE_BOTH_DIALECTS(LegacyValues);

} // namespace
