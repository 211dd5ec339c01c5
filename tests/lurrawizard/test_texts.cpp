#include "lurrawizard/progress.h"
#include "lurrawizard/serverops.h"
#include "lurrawizard/sql.h"
#include "lurrawizard/texts.h"
#include "platform/ado/errors.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lurra;

TEST(RequestNumber, FormsAsTheOrderingSystemWritesThem) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"o-0012.003", "O-12.3"},
        {"E12", "E-12"},
        {"C-5..2", "C-5.0.2"},
        {"O-12.3A", "O-12.3"},
        {"1234", "1234"},
        {"O-12.3", "O-12.3"},
        {"O-+5", "O-0"},
        {"O-1 2", "O-1"},
        {"O- 7", "O-7"},
        {"", ""},
        {"A", "A-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatRequestNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Versions, LeadingNumberAndTheMergeVersionTest) {
    EXPECT_DOUBLE_EQ(leadingNumber("4.13.00"), 4.13);
    EXPECT_DOUBLE_EQ(leadingNumber("  4.12.99"), 4.12);
    EXPECT_DOUBLE_EQ(leadingNumber(""), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber("abc"), 0.0);
    const struct {
        const char* version;
        bool tooOld;
    } cases[] = {{"5.00.05", true}, {"5.00.06", false}, {"5.01.00", false}, {"6.00.00", false},
                 {"5.1", false},    {"", true},         {"5", true},        {"abc", true},
                 {"5.x.1", true},   {"4.99.99", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isDbVerTooOld(QString::fromLatin1(c.version)), c.tooOld) << c.version;
}

TEST(Versions, InstructionFileBySourceVersion) {
    EXPECT_EQ(instructionFileFor("3.20.00"), QString());
    EXPECT_EQ(instructionFileFor("3.21"), QStringLiteral("Lurra_PRE4x.txt"));
    EXPECT_EQ(instructionFileFor("4.12.99"), QStringLiteral("Lurra_PRE4x.txt"));
    EXPECT_EQ(instructionFileFor("4.13.00"), QStringLiteral("Lurra_4x.txt"));
    EXPECT_EQ(instructionFileFor("5.01.00"), QStringLiteral("Lurra_4x.txt"));
}

TEST(Paths, MdfAppendedOnlyWhereNoneIsGiven) {
    EXPECT_EQ(withMdf("/data/Fire01"), QStringLiteral("/data/Fire01.mdf"));
    EXPECT_EQ(withMdf("/data/Fire01.MDF"), QStringLiteral("/data/Fire01.MDF"));
    EXPECT_EQ(withMdf("/data/Fire01.mdf.bak"), QStringLiteral("/data/Fire01.mdf.bak"));
    EXPECT_EQ(withMdf("   "), QStringLiteral("   "));
    EXPECT_EQ(databaseNameOf("C:\\Data\\North.mdf"), QStringLiteral("North"));
    EXPECT_EQ(databaseNameOf("/srv/db/North.mdf"), QStringLiteral("North"));
    EXPECT_EQ(incidentTag(7), QStringLiteral("     7"));
    EXPECT_EQ(incidentTag(1234567), QStringLiteral("1234567"));
}

TEST(Progress, LinesLookByTheirWords) {
    const struct {
        const char* text;
        ListKind list;
        Qt::GlobalColor colour;
        bool bold;
    } cases[] = {
        {"Done, no differences found. Press Next to complete the merge", ListKind::Check, Qt::black, true},
        {"Warning, There are differences between databases, press Next to view them", ListKind::Check,
         Qt::blue, true},
        {"Warning, something", ListKind::Merge, Qt::blue, false},
        {"Warning, something", ListKind::Split, Qt::blue, false},
        {"an error and it is done", ListKind::Merge, Qt::red, false},
        {"Loading processing instructions...", ListKind::Check, Qt::black, false},
    };
    for (const auto& c : cases) {
        const LineLook look = lineLook(QString::fromLatin1(c.text), c.list);
        EXPECT_EQ(look.colour, QColor(c.colour)) << c.text;
        EXPECT_EQ(look.bold, c.bold) << c.text;
    }
}

TEST(Progress, PercentLabelAndRounding) {
    EXPECT_EQ(statusText(101, 0), QStringLiteral("Done"));
    EXPECT_EQ(statusText(40, 0), QStringLiteral("40 %"));
    EXPECT_EQ(statusText(40, 25), QStringLiteral("40 % - 25 %"));
    EXPECT_EQ(percentOf(1, 8), 12); // 12.5 to the even neighbour
    EXPECT_EQ(percentOf(5, 8), 62);
    EXPECT_EQ(percentOf(3, 8), 38);
    EXPECT_EQ(percentOf(0, 0), 0);
}

TEST(Progress, DetailLinesOnlyWhileShown) {
    MemoryProgress p;
    p.log(ListKind::Check, "hidden", true);
    p.details[0] = true;
    p.log(ListKind::Check, "shown", true);
    p.log(ListKind::Check, "always", false);
    EXPECT_EQ(p.lines(ListKind::Check), (QStringList{"shown", "always"}));
    Context c;
    c.progress = &p;
    c.logAdoError(42, "broken");
    EXPECT_EQ(p.lines(ListKind::Check).last(), QStringLiteral("broken"));
    EXPECT_TRUE(c.adoErrorFlag);
}

// A failure on a progress line is told in words: neither an error number nor the server's or a
// tool's own text reaches it, and the wizard's own words stand as they are.
TEST(FailureWords, TellWhatFailedWithoutNumbersOrTheServersText) {
    const QString srv = QStringLiteral("FIRECAMP\\CORVANE");
    const QRegularExpression number(QStringLiteral("-?\\d{4,}"));
    const auto statement = [](const char* state, const char* column, const char* text) {
        ado::Errors e;
        e.Append({-2147217900,
                  QString::fromLatin1(text),
                  2627,
                  QString::fromLatin1(state),
                  {},
                  QString::fromLatin1(column)});
        return e;
    };
    const struct {
        const char* name;
        ado::Errors errors;
        const char* says;
    } statements[] = {
        {"a key held twice",
         statement("23505", "accountingcode", "duplicate key value violates unique constraint"),
         "two rows would hold the same accountingcode"},
        {"a value missing", statement("23502", "code", "null value in column \"code\" violates not-null"),
         "a row would have no code"},
        {"a table missing", statement("42P01", "", "relation \"shift\" does not exist"),
         "a table or column is not as this wizard knows it"},
        {"anything else", statement("XX000", "", "internal error"), "refused a statement of this step"},
        {"a lost link",
         statement(
             "08006", "",
             "The connection to the server FIRECAMP\\CORVANE was lost. It is opened again with your next "
             "action; nothing was saved from the last one."),
         "The connection to the server FIRECAMP\\CORVANE was lost."},
    };
    for (const auto& c : statements) {
        SCOPED_TRACE(c.name);
        const QString words = failureWords(c.errors, srv);
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.says))) << words.toStdString();
        EXPECT_TRUE(words.contains(srv)) << words.toStdString();
        EXPECT_FALSE(words.contains(number)) << words.toStdString();
        if (!c.errors.Description().startsWith(QLatin1String("The connection"))) {
            EXPECT_FALSE(words.contains(c.errors.Description())) << words.toStdString();
        }
    }
    const struct {
        const char* name;
        server::Failure failure;
        const char* says;
    } admin[] = {
        {"a server that does not answer, in the platform's words",
         {server::adminerr::NoServer, "The server FIRECAMP\\CORVANE does not answer."},
         "does not answer. Nothing was done on it."},
        {"a server that does not answer, in the driver's text",
         {server::adminerr::NoServer,
          "could not connect to server: No such file or directory\n\tIs the server "
          "running locally and accepting connections on Unix domain socket "
          "\"/tmp/.s.PGSQL.5432\"?"},
         "The server FIRECAMP\\CORVANE does not answer. Nothing was done on it."},
        {"a tool's own text",
         {server::adminerr::Failed, "pg_dump failed: pg_dump: error: query failed: ERROR:  x"},
         "refused a step of the copy; it was not done"},
        {"the server's own text",
         {server::adminerr::Failed, "ERROR:  permission denied for database x"},
         "refused a step of the copy; it was not done"},
        {"the login refused",
         {server::adminerr::LoginRefused, "Login failed for user 'vesapp'."},
         "refused the wizard's login"},
        {"another program on the database",
         {server::adminerr::InUse, "ERROR:  database \"x\" is being accessed"},
         "Close the database in the other programs"},
        {"the wizard's own words",
         {server::adminerr::FileFailed, "Cannot move /srv/a.mdf aside."},
         "Cannot move /srv/a.mdf aside."},
    };
    for (const auto& c : admin) {
        SCOPED_TRACE(c.name);
        const QString words = failureWords(c.failure, srv);
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.says))) << words.toStdString();
        EXPECT_FALSE(words.contains(number)) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("ERROR:")) || words.contains(QLatin1String("socket")))
            << words.toStdString();
    }
}
