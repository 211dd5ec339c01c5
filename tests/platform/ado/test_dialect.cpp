#include "platform/ado/connectionstring.h"
#include "platform/ado/dialect.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(Dialect, TranslatesForPostgres) {
    struct Case {
        const char* in;
        bool number;
        const char* out;
    };
    const Case cases[] = {
        {"SELECT * FROM [203_Template] WHERE [Primary] = 1", false,
         R"(SELECT * FROM "203_template" WHERE "primary" = 1)"},
        {"SELECT [a]]b]", false, R"(SELECT "a]b")"},
        {"SELECT ISNULL(x, 0), isnull (y,1) FROM t WHERE z ISNULL", false,
         "SELECT COALESCE(x, 0), COALESCE (y,1) FROM t WHERE z ISNULL"},
        {"SELECT GETDATE(), getdate ( ) AS d", false, "SELECT LOCALTIMESTAMP, LOCALTIMESTAMP AS d"},
        {"SELECT * FROM dbo.Persons p JOIN x.dbo.y ON 1=1", false,
         "SELECT * FROM Persons p JOIN x.dbo.y ON 1=1"},
        {"UPDATE t SET a = ?, b = ? WHERE c = ?", true, "UPDATE t SET a = $1, b = $2 WHERE c = $3"},
        {"UPDATE t SET a = ?", false, "UPDATE t SET a = ?"},
        // Literals, quoted names and comments pass through untouched.
        {"SELECT '[x] ? isnull(' , \"[y]?\" -- [z] ?\n, ?", true,
         "SELECT '[x] ? isnull(' , \"[y]?\" -- [z] ?\n, $1"},
        {"SELECT 'it''s [a]', /* ? [b] */ [C]", false, "SELECT 'it''s [a]', /* ? [b] */ \"c\""},
        {"SELECT $$ [a] ? $$, $tag$ ? $tag$, ?", true, "SELECT $$ [a] ? $$, $tag$ ? $tag$, $1"},
        {"SELECT isnullx(a), my_getdate()", false, "SELECT isnullx(a), my_getdate()"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialect::toPostgres(QString::fromUtf8(c.in), c.number).toStdString(), c.out) << c.in;
    }
    int count = 0;
    dialect::toPostgres("a = ? and '?' = ? and b = ?", true, &count);
    EXPECT_EQ(count, 3);
}

TEST(Dialect, TranslatesForTheDesktopDatabase) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"WHERE d = #3/1/2024#", "WHERE d = '2024-03-01 00:00:00'"},
        {"WHERE d >= #12/31/2023 8:30:00 PM#", "WHERE d >= '2023-12-31 20:30:00'"},
        {"WHERE t = #8:00:00 AM#", "WHERE t = '1899-12-30 08:00:00'"},
        {"WHERE t = #17:45#", "WHERE t = '1899-12-30 17:45:00'"},
        {"WHERE Postable = True AND Del = false", "WHERE Postable = 1 AND Del = 0"},
        {"WHERE x = 'True #1/1/2000#'", "WHERE x = 'True #1/1/2000#'"},
        {"WHERE [True] = t.False", "WHERE [True] = t.False"},
        {"WHERE n = #abc#", "WHERE n = #abc#"},
        {"ORDER BY dbo.f_SortRequestNumber(RequestNumber), x.dbo.y",
         "ORDER BY f_SortRequestNumber(RequestNumber), x.dbo.y"},
        {"SELECT Left(Name, 1), RIGHT (Name,2) FROM a LEFT JOIN b ON left(a.x,1) = b.y",
         "SELECT \"left\"(Name, 1), \"right\" (Name,2) FROM a LEFT JOIN b ON \"left\"(a.x,1) = b.y"},
        {"Delete * from ReportRecords where ReportRun = 4", "Delete from ReportRecords where ReportRun = 4"},
        {"SELECT count(*), 2 * 3 FROM t", "SELECT count(*), 2 * 3 FROM t"},
        {"SELECT t.left(1), 'left(' FROM a RIGHT JOIN b ON 1",
         "SELECT t.left(1), 'left(' FROM a RIGHT JOIN b ON 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect::toSqlite(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST(Dialect, FoldsNames) {
    EXPECT_EQ(dialect::foldName("@TableName"), "tablename");
    EXPECT_EQ(dialect::foldName("dbo.usp_getNextNumber"), "usp_getnextnumber");
    EXPECT_EQ(dialect::foldName("[usp_X]"), "usp_x");
}

TEST(ConnectionString, ReadsKeysAsTheProgramsWriteThem) {
    const ConnectionString cs("provider=SQLOLEDB;Persist security info=False;user id=Dalvo;pwd=Zq9x;"
                              "initial catalog=Fire01;data source=HOST\\CORVANE;connect timeout = 15");
    EXPECT_EQ(cs.value({"provider"}), "SQLOLEDB");
    EXPECT_EQ(cs.value({"user id"}), "Dalvo");
    EXPECT_EQ(cs.value({"initial catalog"}), "Fire01");
    EXPECT_EQ(cs.value({"data source"}), "HOST\\CORVANE");
    EXPECT_EQ(cs.value({"connect timeout"}), "15");
    EXPECT_EQ(cs.value({"missing", "pwd"}), "Zq9x");
    const ConnectionString quoted("Data Source = \"C:\\a;b.mdb\" ; Jet OLEDB:Database Password='x''y'");
    EXPECT_EQ(quoted.value({"data source"}), "C:\\a;b.mdb");
    EXPECT_EQ(quoted.value({"jet oledb:database password"}), "x'y");
    EXPECT_FALSE(cs.withoutPassword().contains("Zq9x"));
    EXPECT_TRUE(cs.withoutPassword().contains("initial catalog=Fire01"));
}
