// The export file read and checked before anything reaches the database, the typed-date rule,
// and the window's request-number and header orders.

#include "keystead/import/exportfile.h"
#include "keystead/import/requestorder.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keystead::import;

namespace {

QByteArray sample() {
    QFile f(testsupport::sourceDir() + "/tests/data/import/sample.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

const QByteArray kIncident = "9000123456|Bear's Den Complex|CA-XYZ-000123|CA|07/15/2004";
const QByteArray kOrder = "1001|SMITH ENGINE 12|USFS|E-1|CA-ABC|ENG3|Engine, Type 3|||07/16/2004|1||E";

QString refusal(const QByteArray& bytes) {
    ExportFile f;
    QString message;
    EXPECT_FALSE(ParseExport(bytes, &f, &message));
    return message;
}

ExportFile accepted(const QByteArray& bytes) {
    ExportFile f;
    QString message;
    EXPECT_TRUE(ParseExport(bytes, &f, &message)) << message.toStdString();
    return f;
}

} // namespace

TEST(ExportFile, TheSampleReadsWhole) {
    const ExportFile f = accepted(sample());
    ASSERT_EQ(f.incident.size(), 5);
    EXPECT_EQ(f.incident[0].toLongLong(), 9000123456LL);
    EXPECT_EQ(f.incident[1], "Bear's Den Complex");
    EXPECT_EQ(f.incident[4].toDateTime(), QDateTime(QDate(2004, 7, 15), QTime(0, 0)));
    ASSERT_EQ(f.orders.size(), 15);
    const QVariantList& dozer = f.orders[1];
    EXPECT_EQ(dozer[ImportResID].toLongLong(), 1002);
    EXPECT_EQ(dozer[Name], "O'Brien Dozer");
    EXPECT_TRUE(dozer[KindCode].isNull());
    EXPECT_EQ(dozer[KindDesc], "Dozer, TYPE 1");
    // Twelve fields: the category is empty.
    EXPECT_TRUE(f.orders[4][CatID].isNull());
    // An empty date and flag: Null and 0.
    const QVariantList& truck = f.orders[8];
    EXPECT_TRUE(truck[MobDate].isNull());
    EXPECT_EQ(truck[RootRequestFlag].toInt(), 1);
    EXPECT_EQ(f.orders[2][RootRequestFlag].toInt(), 0);
}

TEST(ExportFile, RefusedFilesNameWhatIsWrong) {
    const QByteArray good = kIncident + "\r\n" + kOrder + "\r\n";
    auto withOrder = [&](const QByteArray& order) -> QByteArray {
        return kIncident + "\r\n" + kOrder + "\r\n" + order + "\r\n";
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty", "", "The import file is blank."},
        {"four fields on line 1", "1|a|b|c\r\n" + kOrder, "The import file entered is not valid."},
        {"six fields on line 1", "1|a|b|c|01/01/2004|x\r\n", "The import file entered is not valid."},
        {"a letter in the incident id", "9A|a|b|CA|01/01/2004\r\n", "The import file entered is not valid."},
        {"an order of 11 fields", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1"),
         "Line 3 of the import file has 11 fields; a resource order has 13."},
        {"a \"|\" in a name", withOrder("1002|A|B|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||E"),
         "Line 3 of the import file has 14 fields; a resource order has 13."},
        {"a letter in the order id", withOrder("A12|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||E"),
         "Line 3: the Sendra resource ID 'A12' is not a whole number."},
        {"20 digits", withOrder("12345678901234567890|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||E"),
         "Line 3: the Sendra resource ID '12345678901234567890' is not a whole number."},
        {"the same order twice", withOrder("1001|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||E"),
         "Lines 2 and 3 have the same Sendra resource ID 1001."},
        {"flag 2", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|2||E"),
         "Line 3: the root request flag '2' is not 0 or 1."},
        {"13/45/2004", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||13/45/2004|1||E"),
         "Line 3: the mobilization date '13/45/2004' is not a date."},
        {"02/30/2005", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||02/30/2005|1||E"),
         "Line 3: the mobilization date '02/30/2005' is not a date."},
        {"abc", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||abc|1||E"),
         "Line 3: the mobilization date 'abc' is not a date."},
        {"a start date that is none", "1|a|b|CA|2004-13-01\r\n",
         "Line 1: the start date '2004-13-01' is not a date."},
        {"a 101-character name",
         withOrder("1002|" + QByteArray(101, 'N') + "|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||E"),
         "Line 3: the resource name '" + QString(101, 'N') + "' is longer than 100 characters."},
        {"a three-letter state", "1|a|b|CAL|01/01/2004\r\n",
         "Line 1: the incident state 'CAL' is longer than 2 characters."},
        {"a two-letter category", withOrder("1002|A|USFS|E-2|CA|ENG3|Engine|||07/16/2004|1||EE"),
         "Line 3: the request category 'EE' is longer than 1 character."},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE", 2) + QByteArray("1\0|\0", 4),
         "The import file is not text in a supported encoding."},
        {"a NUL byte", good + QByteArray("1002|A\0B|USFS|E-2|CA||||||1||E\r\n", 31),
         "The import file is not text in a supported encoding."},
        {"a control character",
         withOrder("1002|A\x01"
                   "B|USFS|E-2|CA||||||1||E"),
         "Line 3 of the import file holds a control character."},
        {"a byte the code page lacks",
         withOrder("1002|A\x81"
                   "B|USFS|E-2|CA||||||1||E"),
         "Line 3 of the import file holds a control character."},
        {"a lone CR inside a line", withOrder("1002|A\rB|USFS|E-2|CA||||||1||E"),
         "Line 3 of the import file holds a control character."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.bytes), c.message) << c.what;
}

TEST(ExportFile, TooManyOrdersOrTooLargeAFileIsRefusedAndAMissingOneCannotBeOpened) {
    QByteArray many = kIncident + "\n";
    for (int i = 1; i <= kMaxExportOrders + 1; ++i)
        many += QByteArray::number(i) + "|N|||||||||1||\n";
    EXPECT_EQ(refusal(many), "The import file is too large (at most 32 MB and 32,767 resource orders).");
    QTemporaryDir dir;
    ExportFile f;
    QString message;
    QFile big(dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(33 * 1024 * 1024));
    big.close();
    EXPECT_FALSE(ReadExportFile(big.fileName(), &f, &message));
    EXPECT_EQ(message, "The import file is too large (at most 32 MB and 32,767 resource orders).");
    // What could not be opened is named on a line of its own.
    for (const QString& path : {dir.filePath("missing.txt"), dir.path()}) {
        EXPECT_FALSE(ReadExportFile(path, &f, &message));
        EXPECT_EQ(message,
                  "Unable to open the file.\nFile: " + path +
                      "\nCheck that the file is there and may be read, then choose Load Data again.");
    }
}

TEST(ExportFile, AcceptedFormsOfLinesAndText) {
    // Line ends CR LF or LF, with or without a last one, empty lines skipped.
    for (const QByteArray& bytes :
         QList<QByteArray>{kIncident + "\r\n" + kOrder + "\r\n", kIncident + "\n" + kOrder + "\n",
                           kIncident + "\r\n" + kOrder, kIncident + "\r\n\r\n" + kOrder + "\r\n\r\n"}) {
        const ExportFile f = accepted(bytes);
        ASSERT_EQ(f.orders.size(), 1);
        EXPECT_EQ(f.orders[0][CatID], "E");
    }
    EXPECT_TRUE(accepted(kIncident + "\r\n").orders.isEmpty());
    EXPECT_TRUE(accepted(kIncident).orders.isEmpty());
    // Accents kept exactly, from UTF-8 (with or without its mark) or the Windows code page.
    const QString name = QString::fromUtf8("JOSÉ NUÑEZ – “ÉQUIPE”");
    const QByteArray order = "1002|%1|USFS|E-2|CA||||||1||E";
    for (const QByteArray& bytes : QList<QByteArray>{
             QByteArray("\xEF\xBB\xBF") + kIncident + "\r\n" + QByteArray(order).replace("%1", name.toUtf8()),
             kIncident + "\r\n" + QByteArray(order).replace("%1", name.toUtf8()),
             kIncident + "\r\n" +
                 QByteArray(order).replace("%1", QByteArray("JOS\xC9 NU\xD1"
                                                            "EZ \x96 \x93\xC9QUIPE\x94"))}) {
        const ExportFile f = accepted(bytes);
        ASSERT_EQ(f.orders.size(), 1);
        EXPECT_EQ(f.orders[0][Name], name);
    }
    // A backslash and a tab are plain characters of a field; blanks are kept.
    const ExportFile f = accepted(kIncident + "\r\n1002|A\\B\tC |USFS|E-2|CA||||||1||E\r\n");
    EXPECT_EQ(f.orders[0][Name], "A\\B\tC ");
    // Dates with a time and in the ISO form; two-digit years as the platform reads them.
    const ExportFile d =
        accepted(kIncident + "\r\n1|A||||||||7/5/04 13:30|1||E\r\n2|B||||||||2004-07-05|1||E\r\n");
    EXPECT_EQ(d.orders[0][MobDate].toDateTime(), QDateTime(QDate(2004, 7, 5), QTime(13, 30)));
    EXPECT_EQ(d.orders[1][MobDate].toDateTime(), QDateTime(QDate(2004, 7, 5), QTime(0, 0)));
}

TEST(NormalizeDate, TypedDatesBecomeMonthDayYear) {
    const QDate today(2026, 3, 4);
    const struct {
        const char* typed;
        const char* normal;
    } cases[] = {
        {"07152004", "7/15/2004"},
        {"071504", "7/15/2004"},
        {"0715", "7/15/2026"},
        {"07/15/2004", "7/15/2004"},
        {"7/5/2004", "7/5/2004"},
        {"13152004", ""},
        {"abc", ""},
        {"02302005", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDate(c.typed, today), c.normal) << c.typed;
}

TEST(RequestOrder, RemoveLeadingZeroes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"C-007.01", "C-7.1"}, {"007", "7"}, {"C-0", "C-"},   {"A-1.0", "A-1."},
                 {"A-0.5", "A-.5"},     {"C-", "C-"}, {"A- 5", "A-5"}, {"E-12", "E-12"}};
    for (const auto& c : cases)
        EXPECT_EQ(RemoveLeadingZeroes(c.in), c.out) << c.in;
}

namespace {

// The request numbers of a one-column array after the window's sort.
QStringList sorted(const QStringList& numbers, bool withNull = false) {
    forms::XArray a(0, static_cast<int>(numbers.size()) - 1 + (withNull ? 1 : 0), 0, 1);
    int r = 0;
    if (withNull) a.setValue(r++, 1, QVariant());
    for (const QString& n : numbers)
        a.setValue(r++, 1, n);
    SortByRequestNumber(a, 1);
    QStringList out;
    for (int i = 0; i < a.rowCount(); ++i)
        out << (a.value(i, 1).isNull() ? "<null>" : a.value(i, 1).toString());
    return out;
}

} // namespace

TEST(RequestOrder, TheWindowsOrder) {
    EXPECT_EQ(sorted({"O-12", "A-2", "C-10", "A-10", "X-1", "B-5", "A-2.1", "A-2.10", "A-2.9", "E-1", "S-3",
                      "I-7", "a-1"}),
              QStringList({"a-1", "A-2", "A-2.1", "A-2.9", "A-2.10", "A-10", "C-10", "E-1", "I-7", "O-12",
                           "S-3", "X-1", "B-5"}));
    EXPECT_EQ(sorted({"E-1.1", "E-1", "E-1.0", "E-01"}), QStringList({"E-1", "E-1.0", "E-01", "E-1.1"}));
    EXPECT_EQ(sorted({"C-", "C-5", "Z-", "B-1"}), QStringList({"C-", "C-5", "Z-", "B-1"}));
    EXPECT_EQ(sorted({"A12", "A-12", "AB-12"}), QStringList({"A12", "A-12", "AB-12"}));
    EXPECT_EQ(sorted({"O-12A", "O-120", "O-121"}), QStringList({"O-12A", "O-120", "O-121"}));
    // A missing request number goes last.
    EXPECT_EQ(sorted({"C-2", "A-1"}, true), QStringList({"A-1", "C-2", "<null>"}));
    EXPECT_EQ(sorted({}), QStringList());
}

TEST(RequestOrder, HeaderSortsByNumberDateOrText) {
    auto column = [](const QVariantList& values, SortAs as) {
        forms::XArray a(0, static_cast<int>(values.size()) - 1, 0, 0);
        for (int i = 0; i < values.size(); ++i)
            a.setValue(i, 0, values[i]);
        SortRows(a, 0, as);
        QStringList out;
        for (int i = 0; i < a.rowCount(); ++i)
            out << a.value(i, 0).toString();
        return out;
    };
    EXPECT_EQ(column({"100", "99", "1000"}, SortAs::Numbers), QStringList({"99", "100", "1000"}));
    EXPECT_EQ(column({"01/02/2005", "12/31/2004", ""}, SortAs::Dates),
              QStringList({"", "12/31/2004", "01/02/2005"}));
    EXPECT_EQ(column({"beta", "Alpha", "gamma"}, SortAs::Text), QStringList({"Alpha", "beta", "gamma"}));
}
