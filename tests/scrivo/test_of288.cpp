// The OF-288: its layout, its "tmp" rows, its queries and its recording as one transaction.

#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"
#include "scrivo/getsql.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288draft.h"
#include "scrivo/of288prep.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "tests/platform/report/reporttest.h"
#include "tests/scrivo/invoicedata.h"

#include "tests/scrivo/otherviewer.h"
#include "tests/support/dialogscript.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace scrivo;
using scrivotest::InvoiceTest;
using Kind = Of288Selection::Kind;

namespace {

// Fills just the four fields that the layout rules compare. The column and order are left for
// LayOutColumns to write.
Of288Posting post(qint32 person, const char* kind, int rate, qint32 account) {
    Of288Posting p;
    p.personID = person;
    p.kindCode = QString::fromLatin1(kind);
    p.rate = vb::Currency::fromUnits(rate);
    p.accountingID = account;
    return p;
}

// The two confirmations of an ORIGINAL, both accepted.
void acceptOriginal(testsupport::TestDialogScript& script) {
    // The answers are used up in the order given: OK for the first warning, Yes for the second. A
    // run that ends in an error box needs one more OK after these.
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
}

// An ORIGINAL of the selection through the given end date, both confirmations accepted.
class Of288Test : public InvoiceTest {
protected:
    // Sets the end date and print mode before preparing, because the forms are prepared from that
    // state, and then records what was prepared. The result of the print call is not checked here;
    // the tests judge the recording by the rows it leaves.
    void recordOriginal(const QDate& end, const Of288Selection& sel) {
        RunState& s = State();
        s.gEndDate = end;
        s.gPrintMode = 2;
        s.gOrigRpt = "O";
        prepareOf288(sel);
        // The script has to be alive while ProcessInvoicePrint shows its dialogs, so it is a local
        // of the same scope as that call.
        testsupport::TestDialogScript script;
        acceptOriginal(script);
        ProcessInvoicePrint(1, false);
    }
};

} // namespace

// Each case gives postings in order with the column and order expected for each. The order number
// runs on across columns and goes back to 1 only with a new person.
TEST(Of288Layout, ColumnsAndOrders) {
    struct Case {
        const char* name;
        std::vector<Of288Posting> posts;
        // One pair per posting, in the same sequence as posts.
        std::vector<std::pair<int, int>> placed; // column, order
    };
    std::vector<Of288Posting> eight(8, post(1, "FFT2", 20, 10));
    std::vector<std::pair<int, int>> eightPlaced;
    for (int i = 1; i <= 7; ++i)
        eightPlaced.push_back({1, i});
    // Seven postings fill column 1, so the eighth opens column 2. Its order is 8, not 1, because
    // the order carries on over the column break.
    eightPlaced.push_back({2, 8});
    // The account cases differ by what comes first. Accounts 0, 0, 11 stay in column 1 and the
    // third posting repeats order 2, while accounts 10, 11 break into column 2 with order 2.
    const Case cases[] = {
        {"seven to a column", eight, eightPlaced},
        {"account 0 then another account stays and repeats the order",
         {post(1, "FFT2", 20, 0), post(1, "FFT2", 20, 0), post(1, "FFT2", 20, 11)},
         {{1, 1}, {1, 2}, {1, 2}}},
        {"a new account starts a column",
         {post(1, "FFT2", 20, 10), post(1, "FFT2", 20, 11)},
         {{1, 1}, {2, 2}}},
        {"a new rate starts a column", {post(1, "FFT2", 20, 10), post(1, "FFT2", 25, 10)}, {{1, 1}, {2, 2}}},
        {"a new kind starts a column", {post(1, "FFT2", 20, 10), post(1, "FFT1", 20, 10)}, {{1, 1}, {2, 2}}},
        {"each person starts at 1",
         {post(1, "FFT2", 20, 10), post(1, "FFT1", 20, 10), post(2, "FFT2", 20, 10)},
         {{1, 1}, {2, 2}, {1, 1}}},
    };
    // Taken by value because LayOutColumns writes column and order into the postings, and the
    // cases are const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        LayOutColumns(c.posts);
        // Fatal on a mismatch, since the loop below indexes placed by the size of posts.
        ASSERT_EQ(c.posts.size(), c.placed.size());
        for (size_t i = 0; i < c.posts.size(); ++i) {
            EXPECT_EQ(c.posts[i].column, c.placed[i].first) << i;
            EXPECT_EQ(c.posts[i].order, c.placed[i].second) << i;
        }
    }
}

// Ann has a live invoice A (40 hours) and a withdrawn invoice B (30 hours). The live one is listed
// as previous, while both count when the next letter is chosen.
TEST_F(InvoiceTest, TmpRowsTakeThePeriodFromPostingsAndDebitsApart) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 3);
    s.gPrintMode = 1;
    // An earlier invoice of Ann covering an old posting, and an uninvoiced debit before her postings.
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, "
         "amount, del) VALUES (500, 1000, '2024-06-01', '2024-06-10', 'A', 1, 40, 0), "
         "(501, 1000, '2024-06-11', '2024-06-20', 'B', 1, 30, 1);"
         "INSERT INTO personspost (personspostid, personid, activitydt, hours, kindcode, rate, accountingid, "
         "invoiceid) "
         "VALUES (9, 1000, '2024-06-05', 8, 'FFT2', 20, 10, 500)");
    // Selecting resource 100 brings in two persons, Ann (1000) and Bob (1001). The query orders by
    // PersonID, so Ann's row is read first.
    prepareOf288({Kind::Resource, 100});
    const ado::RecordsetPtr tmp = invoicesql::Rows(
        "SELECT PersonID, InvoiceNum, Original, Lastdate, EndDate, InvoiceID, PrevInvoices FROM pg_temp.tmp "
        "ORDER BY PersonID");
    // Fatal, because the rows are read by position below. Value(n) counts from 0 in the order of
    // the select list.
    ASSERT_EQ(tmp->RecordCount(), 2);
    // Withdrawn B is never given again; the debit of 06/30 opens the period.
    EXPECT_EQ(tmp->Value(1).toString(), "2005-OR-DEF-000001-001000C");
    EXPECT_EQ(tmp->Value(2).toString(), "01");
    // Lastdate holds the first day of the new period, not its last. Ann's posting of 06/05 does
    // not pull it back, because it already belongs to invoice 500.
    EXPECT_EQ(invoicesql::Day(tmp->Value(3)), QDate(2024, 6, 30));
    EXPECT_EQ(invoicesql::Day(tmp->Value(4)), QDate(2024, 7, 3));
    // Still 0 after preparing: the invoice gets its number only when an original is recorded.
    EXPECT_EQ(tmp->Value(5).toInt(), 0);
    // Only invoice 500 appears. The 30 hours of the withdrawn invoice 501 are left out.
    EXPECT_EQ(tmp->Value(6).toString(), "06/01/2024 - 06/10/2024 for 40 Hours.\n");
    tmp->MoveNext();
    EXPECT_EQ(tmp->Value(1).toString(), "2005-OR-DEF-000001-001001A");
    // Bob has no debit, so his period opens with his first uninvoiced posting.
    EXPECT_EQ(invoicesql::Day(tmp->Value(3)), QDate(2024, 7, 2));
}

TEST_F(InvoiceTest, EarlierInvoicesBeyond255CharactersAreKeptWhole) {
    // Builds twelve live invoices, IDs 600 to 611, with letters A to L and dates 05/10 to 05/21.
    // Starting the day at 10 keeps it at two digits. The marker %3 stands twice, and one arg()
    // call fills both places.
    QString values;
    for (int i = 0; i < 12; ++i)
        values += QStringLiteral("%1(%2, 1000, '2024-05-%3', '2024-05-%3', '%4', 1, 8, 0)")
                      .arg(i ? ", " : "")
                      .arg(600 + i)
                      .arg(i + 10)
                      .arg(QChar('A' + i));
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, "
         "amount, del) VALUES " +
         values);
    State().gEndDate = QDate(2024, 7, 5);
    prepareOf288({Kind::Person, 1000});
    const QString prev = invoicesql::Scalar("SELECT PrevInvoices FROM pg_temp.tmp").toString();
    // One line per invoice. A line such as "05/10/2024 - 05/10/2024 for 8 Hours." is 37 characters
    // with its line break, so twelve make 444, well past 255.
    EXPECT_EQ(prev.count('\n'), 12);
    EXPECT_GT(prev.size(), 255);
    // Letters A to L are taken, so the thirteenth invoice gets M.
    EXPECT_TRUE(invoicesql::Scalar("SELECT InvoiceNum FROM pg_temp.tmp").toString().endsWith('M'));
}

// Checks the recordsets that prepareOf288 leaves in the run state, then changes single state
// fields and calls GetSQL directly to see which of them the queries follow.
TEST_F(InvoiceTest, QueriesShowUninvoicedRowsNullIncludedUpToTheLastDate) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 2);
    prepareOf288({Kind::Person, 1000});
    // Posting 2 has no InvoiceID at all and is shown; posting 3 is after the last date.
    QList<int> ids;
    for (s.gReportRS1->MoveFirst(); !s.gReportRS1->Eof(); s.gReportRS1->MoveNext())
        ids << s.gReportRS1->Value("PersonsPostID").toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    EXPECT_TRUE(s.gOF288HasDebits);
    EXPECT_EQ(s.gReportRS2->RecordCount(), 1);
    // Compared as currency values, so the amount is not subject to binary rounding.
    EXPECT_EQ(invoicesql::Money(s.gReportRS2->Value("DebitAmt")), *vb::Currency::parse("45.5"));
    // The commissary detail takes the person before the resource.
    s.gResourceID = 101;
    s.gReportNumber = 14;
    ASSERT_TRUE(GetSQL(0));
    EXPECT_EQ(s.gReportRS1->RecordCount(), 1);
    // A person without debits: none, and the flag says so.
    s.gResourceID = 0;
    // With the resource cleared and Bob as the person, the flag has to turn from true to false.
    // This shows that GetSQL sets it anew instead of leaving the value from Ann's run.
    s.gPersonID = 1001;
    s.gReportNumber = 6;
    ASSERT_TRUE(GetSQL(0));
    EXPECT_FALSE(s.gOF288HasDebits);
}

// The final column is a personspost row of its own with finalcol = 1. Posting 9 is already
// invoiced but holds column 6, and that column still counts when the final one is placed.
TEST_F(InvoiceTest, FinalColumnSitsAfterThePersonsLastColumnOnce) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 5);
    exec("INSERT INTO personspost (personspostid, personid, activitydt, hours, kindcode, rate, accountingid, "
         "invoiceid, "
         "column288) VALUES (9, 1000, '2024-06-05', 8, 'FFT2', 20, 10, 77, 6)");
    prepareOf288({Kind::Person, 1000}, true);
    // Preparing a second time must not add a second final row, nor count the first one as a
    // column, which would move it from 7 to 8.
    prepareOf288({Kind::Person, 1000}, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE personid = 1000 AND finalcol = 1"), 1);
    // The person's highest column is 6, so the final one is 6 + 1 = 7.
    EXPECT_EQ(count("SELECT column288 FROM personspost WHERE personid = 1000 AND finalcol = 1"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE personid = 1001 AND finalcol = 1"), 0);
    // An interim run takes away the final row that an earlier final run left behind.
    prepareOf288({Kind::Person, 1000}, false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE finalcol = 1"), 0);
}

TEST_F(InvoiceTest, ADraftPreparedABlockOfPersonsAtATimeShowsWhatTheWholeRunShows) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 6);
    const QDateTime printed(QDate(2024, 7, 7), QTime(9, 0));
    // Collects the texts of all pages in order. The page count is asked again on each turn, so a
    // document that gains pages while it is being read is still followed to its end.
    const auto texts = [](const report::Document& doc) {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const auto& t : doc.pageTexts(p))
                out << t.text;
        return out;
    };
    // The steps run once without and once with a final column, because the final rows are also
    // laid out block by block.
    for (const bool finalInvoice : {false, true}) {
        SCOPED_TRACE(finalInvoice ? "final" : "interim");
        prepareOf288({Kind::All}, finalInvoice);
        // Both formats print this same fixed time. With the real clock, the two lists of texts
        // could differ by the time alone.
        s.gReport->setPrintTime(printed);
        const QStringList whole = texts(*s.gReport->format());
        // Puts the layout of all postings into one string. COALESCE is needed because joining a
        // NULL makes the whole text NULL and string_agg would then skip the row unnoticed. Final
        // rows appear as 'final', so the comparison does not hang on the ID they were given.
        const QString layout =
            "SELECT string_agg(CASE WHEN finalcol = 1 THEN 'final' ELSE personspostid::text END || ':' || "
            "COALESCE(column288, 0) || ':' || COALESCE(rptorder, 0), ' ' ORDER BY personid, finalcol, "
            "personspostid) FROM personspost";
        const QString laidOut = scalar(layout);
        // Nothing laid out yet: each block lays out its own persons.
        exec("DELETE FROM personspost WHERE finalcol = 1; UPDATE personspost SET column288 = NULL, rptorder "
             "= NULL");
        // The test keeps its own pointer to the rows so that it can ask complete() while the
        // report is reading from them.
        auto rows = std::make_shared<Of288DraftRows>(s, 1, 1);
        s.gReport->setDataSource(rows);
        const auto doc = s.gReport->format(report::Pagination::AsNeeded);
        // Asks for the first page only. The check for complete() has to follow at once, because
        // reading the remaining texts brings in the rest of the persons.
        ASSERT_FALSE(doc->pageTexts(0).empty());
        EXPECT_FALSE(rows->complete()) << "the first page waited for every person";
        EXPECT_EQ(texts(*doc), whole);
        EXPECT_TRUE(rows->complete());
        // The blocks must also store the same columns and orders in personspost as the whole run
        // did, not just print the same pages.
        EXPECT_EQ(scalar(layout), laidOut);
    }
}

// A person's forms as CSV are tables: whose form each line is stands in columns headed by the
// form's labels, on every line, which print it is too; the commissary deductions stand under their
// own heading, not under the posting lines' Class.
TEST_F(InvoiceTest, TheFormAndItsCommissaryDetailAsCsvAreTablesOfTheirLines) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 6);
    exec(
        "INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt, invoiceid) VALUES "
        "(3, 1000, '2024-07-02', 'SOCKS', 25.79, 0)");
    // The forms are prepared once. Each pass below only changes the report number and the print
    // code and lets GetSQL build the report again.
    prepareOf288({Kind::All}, false);
    struct Case {
        int report;
        std::vector<reporttest::CsvCell> cells;
    };
    // Each cell gives a text that picks the row, the heading of the column and the value expected
    // there. Ann's hours are 10.50 + 12 + 8 = 30.50. The $81.28 is the sum of all her deductions
    // through 07/06; BOOTS and SOCKS alone come to $71.29.
    const Case cases[] = {
        {6,
         {{"07/01/2024", "Name", "ABLE, ANN"},
          {"07/01/2024", "Invoice No.", "2005-OR-DEF-000001-001000A"},
          {"07/01/2024", "SSN", "123-45-6789"},
          {"07/01/2024", "Period", "06/30/2024 - 07/06/2024"},
          {"07/01/2024", "Column", "FFT2 $20.00 P1A"},
          {"07/01/2024", "On", "06:00"},
          {"07/01/2024", "Off", "16:30"},
          {"07/01/2024", "Hours", "10.50"},
          {"07/01/2024", "Premium", ""},
          {"07/01/2024", "Initial employment", "NO"},
          {"07/01/2024", "Return travel", "NO"},
          {"07/01/2024", "Crew or resource", "CREW 7"},
          {"07/02/2024", "Name", "ABLE, ANN"},
          {"Column hours", "Hours", "30.50"},
          {"Total hours", "Hours", "30.50"},
          {"Total hours", "Name", "ABLE, ANN"},
          {"$81.28", "Commissary deductions", "$81.28"},
          {"$81.28", "Class", ""},
          {"$81.28", "Name", "ABLE, ANN"},
          {"11.50", "Name", "BAKER, BOB"},
          {"11.50", "Invoice No.", "2005-OR-DEF-000001-001001A"}}},
        {14,
         {{"BOOTS", "Name", "ABLE, ANN"},
          {"BOOTS", "Invoice No.", "2005-OR-DEF-000001-001000A"},
          {"BOOTS", "SSN", "123-45-6789"},
          {"BOOTS", "Req. #", "C-7"},
          {"BOOTS", "Incident", "BEAR RIDGE"},
          {"BOOTS", "Incident number", "OR-DEF-000001"},
          {"BOOTS", "Date", "06/30/2024"},
          {"BOOTS", "Amount", "$45.50"},
          {"SOCKS", "Amount", "$25.79"},
          {"Total commissary deductions", "Amount", "$81.28"},
          {"Total commissary deductions", "Name", "ABLE, ANN"}}},
    };
    struct Print {
        const char* code;
        const char* said;
    };
    // The code goes into gOrigRpt, and the wording is expected in the Print column. A duplicate's
    // code is P followed by its reason, so "PLOST" reads "DUPLICATE ORIGINAL - LOST".
    const Print prints[] = {{"D", "DRAFT"}, {"O", "ORIGINAL"}, {"PLOST", "DUPLICATE ORIGINAL - LOST"}};
    for (const Case& c : cases)
        for (const Print& p : prints) {
            SCOPED_TRACE(testing::Message() << c.report << " " << p.code);
            s.gReportNumber = c.report;
            s.gOrigRpt = p.code;
            ASSERT_TRUE(GetSQL(s.gInvoiceID));
            const auto table = reporttest::csvOf(*s.gReport);
            ASSERT_FALSE(table.empty());
            // A copy, because the case is const and the Print cell differs with each print code.
            auto cells = c.cells;
            cells.push_back({cells.front().row, "Print", p.said});
            // The helper returns a description of the differences. Comparing it with an empty
            // string makes a failure show that description.
            EXPECT_EQ(reporttest::cellsDiffer(table, cells).toStdString(), "");
            EXPECT_EQ(reporttest::internalHeadings(table).toStdString(), "");
            // No label is left in a cell with its value ("Name ABLE, ANN", "Crew: CREW 7").
            for (const QStringList& row : table)
                for (const QString& cell : row)
                    for (const char* label : {"Name ", "Invoice No. ", "Commissary deductions ", "Crew: ",
                                              "Resource: ", "Initial employment: ", "Return travel: "})
                        EXPECT_FALSE(cell.startsWith(QLatin1String(label))) << cell.toStdString();
        }
}

// A person whose postings or deductions run on to further pages: every page says whose form it
// is and heads its lines (a second page of bare lines could be anyone's).
TEST_F(InvoiceTest, EveryPageOfAPersonsFormSaysWhoseItIsAndHeadsItsLines) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 6);
    // The series 0 to 69 gives Ann 70 more postings and 70 more debits, enough to run past one
    // page. i % 6 spreads them over 07/01 to 07/06, all within the end date, and the IDs start at
    // 100 to keep clear of the existing ones.
    exec(
        "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, "
        "rate, accountingid, invoiceid) SELECT 100 + i, 1000, DATE '2024-07-01' + i % 6, '1899-12-30 06:00', "
        "'1899-12-30 07:00', 1, 'FFT2', 20, 10, 0 FROM generate_series(0, 69) i;"
        "INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt, invoiceid) SELECT "
        "100 + i, 1000, DATE '2024-07-01' + i % 6, 'ITEM ' || i, 1.25, 0 FROM generate_series(0, 69) i");
    prepareOf288({Kind::All}, false);
    struct Case {
        int report;
        const char* lines; // the headings over the lines ("Off" may come back as a ligature)
    };
    // " +" allows for any run of spaces between the headings in the extracted text, and O\S+
    // matches "Off" however its letters come back.
    const Case cases[] = {{6, "Date +On +O\\S+ +Hours +Premium +Class"}, {14, "Date +Description +Amount"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        s.gReportNumber = c.report;
        ASSERT_TRUE(GetSQL(s.gInvoiceID));
        // The directory is deleted with the PDF at the end of each pass, so the text has to be
        // read within it.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
        s.gReport->exportTo(report::ExportFormat::Pdf, pdf);
        // Pages are separated by form feeds. One after the last page leaves an empty piece, which
        // is removed so that it is not checked as a page without a name.
        QStringList pages = reporttest::pdfText(pdf).split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        int able = 0;
        for (const QString& page : pages) {
            const bool ann = page.contains(QLatin1String("2005-OR-DEF-000001-001000A"));
            able += ann;
            EXPECT_TRUE(ann || page.contains(QLatin1String("2005-OR-DEF-000001-001001A")))
                << page.toStdString();
            EXPECT_TRUE(page.contains(QRegularExpression(QString::fromLatin1(c.lines))))
                << page.toStdString();
        }
        // Proves that Ann's form really went on to another page. If it fitted on one, the checks
        // above would say nothing about continued pages.
        EXPECT_GE(able, 2);
    }
}

// Follows one original from the forms through to the printer: the invoices, their reasons, the
// marked postings and debits, the tmp rows and the two print jobs.
TEST_F(InvoiceTest, OriginalRecordsMarksAndPrintsInOneGo) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 2);
    s.gPrintMode = 2;
    s.gOrigRpt = "O";
    prepareOf288({Kind::Resource, 100});
    testsupport::TestDialogScript script;
    acceptOriginal(script);
    // The call returns false here although everything is recorded, so success can only be seen in
    // the rows and print jobs.
    EXPECT_FALSE(ProcessInvoicePrint(1, false));
    ASSERT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    // Ann: 10.5 + 12 hours = 22.5, to the even 22; Bob: 11.5 to 12.
    EXPECT_EQ(scalar("SELECT string_agg(personid || ':' || invoicesuffix || ':' || amount || ':' || original "
                     "|| ':' || "
                     "to_char(firstdate, 'MMDD') || '-' || to_char(lastdate, 'MMDD'), ' ' ORDER BY personid) "
                     "FROM personsinvoices"),
              "1000:A:22:1:0630-0702 1001:A:12:1:0702-0702");
    EXPECT_EQ(scalar("SELECT string_agg(reason || original, ',') FROM personsinvoicesreason"),
              "Original1,Original1");
    // count() returns the one integer of a query, so it serves here to fetch the new invoice's ID.
    const int ann = count("SELECT personsinvoiceid FROM personsinvoices WHERE personid = 1000");
    // Postings 1 and 2 are marked. Posting 2 had NULL as its invoice, so the marking has to take
    // NULL as well as 0; posting 3 lies after the end date and stays free.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM personspost WHERE invoiceid = %1").arg(ann)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE personspostid = 3 AND invoiceid = 0"), 1);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM personsdebit WHERE invoiceid = %1").arg(ann)), 1);
    // The tmp row gets the new invoice ID too, tying the prepared form to the invoice that was
    // recorded.
    EXPECT_EQ(invoicesql::Scalar("SELECT invoiceid FROM pg_temp.tmp WHERE personid = 1000").toInt(), ann);
    // The OF-288 of the marked rows, then the Commissary Detail.
    const QStringList jobs = printer->jobs();
    // Fatal, because both jobs are read by index below.
    ASSERT_EQ(jobs.size(), 2);
    const QString form = scrivotest::printedText(jobs[0]);
    EXPECT_TRUE(form.contains("ORIGINAL")) << form.toStdString();
    EXPECT_TRUE(form.contains("2005-OR-DEF-000001-001000A"));
    EXPECT_TRUE(form.contains("ABLE, ANN"));
    const QString detail = scrivotest::printedText(jobs[1]);
    EXPECT_TRUE(detail.contains("BOOTS"));
    // The SSN in one form on both.
    EXPECT_TRUE(form.contains("123-45-6789")) << form.toStdString();
    EXPECT_TRUE(detail.contains("123-45-6789")) << detail.toStdString();
    EXPECT_EQ(s.gPrintMode, 2);
    // The commissary detail is printed last, and its report number is what stays in the state.
    EXPECT_EQ(s.gReportNumber, 14);
}

TEST_F(InvoiceTest, AnOriginalStoppedOrFailedLeavesNothing) {
    struct Case {
        const char* name;
        std::vector<forms::Answer> answers;
        bool printer;
        const char* sqlBefore; // a change after the forms were prepared
        const char* message;   // part of the error box, or none
    };
    // The first two cases are refusals by the user and show no error box, so they have no message.
    // In the last case the added invoice is already withdrawn, yet its letter A is used up for
    // Bob, whose form was prepared with A.
    const Case cases[] = {
        {"cancel at the first warning", {forms::Answer::Cancel}, true, nullptr, nullptr},
        {"no at the second warning", {forms::Answer::OK, forms::Answer::No}, true, nullptr, nullptr},
        {"no default printer", {forms::Answer::OK, forms::Answer::Yes}, false, nullptr, "no default printer"},
        {"a posting added after the preview",
         {forms::Answer::OK, forms::Answer::Yes},
         true,
         "INSERT INTO personspost (personspostid, personid, activitydt, hours, kindcode, rate, accountingid, "
         "invoiceid) VALUES (8, 1001, '2024-07-01', 4, 'FFT1', 25, 10, 0)",
         "have changed since it was prepared"},
        {"another invoice took the letter",
         {forms::Answer::OK, forms::Answer::Yes},
         true,
         "INSERT INTO personsinvoices (personsinvoiceid, personid, invoicesuffix, del) VALUES (900, 1001, "
         "'A', 1)",
         "have changed since it was prepared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows planted by an earlier case are removed before
        // the forms are prepared again.
        exec("DELETE FROM personspost WHERE personspostid = 8; DELETE FROM personsinvoices WHERE "
             "personsinvoiceid = 900");
        RunState& s = State();
        s.gEndDate = QDate(2024, 7, 2);
        s.gPrintMode = 2;
        s.gOrigRpt = "O";
        prepareOf288({Kind::Resource, 100});
        // Has to come after the preparation. Done earlier, the change would simply become part of
        // the prepared forms and nothing would be out of date.
        if (c.sqlBefore) exec(c.sqlBefore);
        // Destroys the old printer first. A plain assignment would build the new one while the old
        // one still existed.
        printer.reset();
        printer = std::make_unique<reporttest::PrintToFile>(c.printer);
        testsupport::TestDialogScript script;
        for (forms::Answer a : c.answers)
            script.answer(a);
        // One more OK closes the error box, which follows the two confirmations.
        if (c.message) script.answer(forms::Answer::OK);
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
        if (c.message) {
            EXPECT_TRUE(script.last().text.contains(c.message, Qt::CaseInsensitive))
                << script.last().text.toStdString();
            EXPECT_TRUE(script.last().text.contains("Nothing was recorded"));
            EXPECT_EQ(script.last().title, "Scrivo: Error");
        }
        // Invoice 900 is the one planted by the test itself, so it is not counted.
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices WHERE personsinvoiceid <> 900"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoicesreason"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsdebit WHERE invoiceid <> 0"), 0);
        // The tmp rows must not keep an invoice ID either, or they would point to an invoice that
        // does not exist.
        EXPECT_EQ(invoicesql::Scalar("SELECT COUNT(*) FROM pg_temp.tmp WHERE invoiceid <> 0").toInt(), 0);
        if (!c.message) {
            EXPECT_TRUE(printer->jobs().isEmpty());
        }
    }
}

TEST_F(InvoiceTest, AFailureAtAnyWriteOfAnOriginalLeavesNothing) {
    // The function raises an error whatever the table. It is created once, and each pass hangs it
    // on a different table by a trigger.
    exec("CREATE FUNCTION forced_failure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
         "'forced failure of %', TG_TABLE_NAME; END $$");
    // Every statement the recording writes with, failed in turn by the server.
    for (const char* write :
         {"INSERT ON personsinvoices", "INSERT ON personsinvoicesreason", "UPDATE ON personspost",
          "UPDATE ON personsdebit", "INSERT OR UPDATE ON nextnumber"}) {
        SCOPED_TRACE(write);
        RunState& s = State();
        s.gEndDate = QDate(2024, 7, 2);
        s.gPrintMode = 2;
        s.gOrigRpt = "O";
        prepareOf288({Kind::Resource, 100});
        // After the forms are prepared, which write their columns into the postings.
        exec(QString("CREATE TRIGGER forced BEFORE %1 FOR EACH STATEMENT EXECUTE FUNCTION forced_failure()")
                 .arg(write));
        testsupport::TestDialogScript script;
        acceptOriginal(script);
        // The third answer closes the error box that reports the forced failure.
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
        EXPECT_TRUE(script.last().text.contains("forced failure")) << script.last().text.toStdString();
        EXPECT_TRUE(script.last().text.contains("Nothing was recorded"));
        // The last word of the entry is the table: "INSERT OR UPDATE ON nextnumber" gives
        // nextnumber. The trigger must be gone before the next pass, since preparing the forms
        // updates personspost and would fail on it.
        exec(QString("DROP TRIGGER forced ON %1").arg(QString(write).section(' ', -1)));
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoicesreason"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsdebit WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        // The run is still set to print an original after the failure.
        EXPECT_EQ(s.gOrigRpt, "O");
    }
}

TEST_F(InvoiceTest, TwoViewersRecordingThePersonMakeOneOriginal) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 2);
    s.gPrintMode = 2;
    s.gOrigRpt = "O";
    prepareOf288({Kind::Resource, 100});
    // The other viewer records Ann first and holds its lock while this one starts recording.
    scrivotest::OtherViewer other(db);
    // The other viewer's transaction stays open, so its locks hold and its rows remain invisible
    // to this one until it commits.
    other.exec("BEGIN");
    // Locks both persons of the selection in order of their ID. Locking in one fixed order keeps
    // two recordings from each waiting for the other.
    other.exec("SELECT personid FROM persons WHERE personid IN (1000, 1001) ORDER BY personid FOR UPDATE");
    other.exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
               "original, amount, del) VALUES (900, 1000, '2024-06-30', '2024-07-02', 'A', 1, 22, 0); "
               "UPDATE personspost SET invoiceid = 900 WHERE personid = 1000 AND COALESCE(invoiceid, 0) = 0");
    // This one waits for the lock, then finds its run changed and records nothing.
    const QString said = scrivotest::RecordWhileOtherCommits(other);
    EXPECT_TRUE(
        said.contains("The postings of this invoice have changed since it was prepared. Run it again."))
        << said.toStdString();
    // The one invoice is number 900 of the other viewer. Bob gets none, although only Ann's
    // postings had changed, because the run is recorded as a whole or not at all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE invoiceid NOT IN (0, 900)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsdebit WHERE COALESCE(invoiceid, 0) <> 0"), 0);
}

// Records Ann and Bob through 07/02, then Ann alone through 07/05, and reprints the crew twice.
// Ann's second invoice covers posting 3 only, since the first took postings 1 and 2.
TEST_F(Of288Test, DuplicatesCountPrintsAndCrewReprintsEachMembersLastInvoice) {
    RunState& s = State();
    recordOriginal(QDate(2024, 7, 2), {Kind::Resource, 100});
    // A second invoice of Ann; Cy has none and gets no row.
    recordOriginal(QDate(2024, 7, 5), {Kind::Person, 1000});
    const int annB =
        count("SELECT personsinvoiceid FROM personsinvoices WHERE personid = 1000 AND invoicesuffix = 'B'");
    s.gPrintMode = 3;
    s.gReason = "LOST";
    s.gOrigRpt = "PLOST";
    for (int i = 0; i < 2; ++i) {
        // Prepared anew on each pass, because the print number in the tmp row is worked out here
        // from the prints recorded so far: one print gives "02 LOST", two give "03 LOST".
        prepareOf288({Kind::Resource, 100});
        // Only each member's last invoice is laid out: Ann's B (posting 3), Bob's A (posting 4).
        QList<int> ids;
        for (s.gReportRS1->MoveFirst(); !s.gReportRS1->Eof(); s.gReportRS1->MoveNext())
            ids << s.gReportRS1->Value("PersonsPostID").toInt();
        EXPECT_EQ(ids, (QList<int>{3, 4}));
        EXPECT_EQ(invoicesql::Scalar("SELECT string_agg(original, ',' ORDER BY personid) FROM pg_temp.tmp")
                      .toString(),
                  i == 0 ? "02 LOST,02 LOST" : "03 LOST,03 LOST");
        // No answers are scripted: a duplicate goes through without the two confirmations of an
        // original.
        testsupport::TestDialogScript script;
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
    }
    // The original and two duplicates make 3. Each print also leaves its own row with its number
    // and reason, as the next check shows.
    EXPECT_EQ(count(QString("SELECT original FROM personsinvoices WHERE personsinvoiceid = %1").arg(annB)),
              3);
    EXPECT_EQ(
        scalar(
            QString("SELECT string_agg(original || reason, ',' ORDER BY original) FROM personsinvoicesreason "
                    "WHERE personsinvoiceid = %1")
                .arg(annB)),
        "1Original,2LOST,3LOST");
    // Ann's earlier invoice A was not reprinted, so its count stays at 1.
    EXPECT_EQ(count("SELECT original FROM personsinvoices WHERE personid = 1000 AND invoicesuffix = 'A'"), 1);
}

TEST_F(Of288Test, WithdrawalFreesTheLastInvoiceAndItsLetterIsNotGivenAgain) {
    recordOriginal(QDate(2024, 7, 2), {Kind::Person, 1000});
    // The arguments are the resource and the person, with 0 for the one not asked about. With both
    // 0 there is nothing to look for and the answer is false.
    EXPECT_TRUE(HasInvoices(100, 0));
    EXPECT_TRUE(HasInvoices(0, 1000));
    EXPECT_FALSE(HasInvoices(0, 1001));
    EXPECT_FALSE(HasInvoices(0, 0));
    // The apostrophe at the end of the reason would break a statement that was put together
    // without quoting. The check on the stored reason shows that it arrives unchanged.
    EXPECT_TRUE(DeleteLastInvoice(1000, "WRONG DATES'"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsdebit WHERE invoiceid <> 0"), 0);
    // A withdrawal is kept in the reasons under original = -1, apart from the prints, which count
    // up from 1.
    EXPECT_EQ(scalar("SELECT reason FROM personsinvoicesreason WHERE original = -1"), "WRONG DATES'");
    EXPECT_FALSE(HasInvoices(0, 1000));
    // A second withdrawal finds no live invoice left and reports false.
    EXPECT_FALSE(DeleteLastInvoice(1000, "AGAIN"));
    // Withdrawn invoice A still holds its letter, so the next one is B.
    EXPECT_EQ(NextPersonLetter(1000), "B");
    // A demobilised person keeps the invoice.
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, lastdate, invoicesuffix, del) VALUES "
         "(700, 1001, '2024-07-01', 'A', 0); UPDATE persons SET pstatus = 'D' WHERE personid = 1001");
    EXPECT_FALSE(DeleteLastInvoice(1001, "X"));
    EXPECT_EQ(count("SELECT del FROM personsinvoices WHERE personsinvoiceid = 700"), 0);
    exec("UPDATE personsinvoices SET invoicesuffix = 'Z' WHERE personsinvoiceid = 700");
    // After Z there is no further letter, and the function must throw instead of starting over or
    // returning some other character. Getting past the call is the failure; the empty handler is
    // the expected way out.
    try {
        NextPersonLetter(1001);
        ADD_FAILURE() << "a letter after Z";
    } catch (const std::exception&) {
    }
}

// The dates include both ends, so a range of one day finds that day's posting. 10.5 becomes 10,
// 11.5 becomes 12 and 30.5 becomes 30, where rounding halves up would give 11 and 31. A person
// without postings gives 0.
TEST_F(InvoiceTest, UninvoicedHoursRoundHalvesToEven) {
    EXPECT_EQ(GetUninvoicedHours(1000, QDate(2024, 7, 1), QDate(2024, 7, 1)), 10);
    EXPECT_EQ(GetUninvoicedHours(1001, QDate(2024, 7, 1), QDate(2024, 7, 2)), 12);
    EXPECT_EQ(GetUninvoicedHours(1000, QDate(2024, 7, 1), QDate(2024, 7, 5)), 30);
    EXPECT_EQ(GetUninvoicedHours(1002, QDate(2024, 7, 1), QDate(2024, 7, 5)), 0);
}

// A posting another user commits after the hours were summed would be marked without being
// counted: the invoice is refused instead, and nothing is recorded.
TEST_F(InvoiceTest, APostingCommittedDuringTheRecordingRefusesIt) {
    RunState& s = State();
    s.gEndDate = QDate(2024, 7, 5);
    s.gPrintMode = 2;
    s.gOrigRpt = "O";
    prepareOf288({Kind::Person, 1001});
    // Makes sure the counter row exists, since the other viewer can only lock a row that is there.
    // An existing row is left as it is.
    exec("INSERT INTO nextnumber (tablename, maxnumber) VALUES ('PersonsInvoicesReason', 0) ON CONFLICT DO "
         "NOTHING");
    scrivotest::OtherViewer other(db);
    other.exec("BEGIN");
    // Changes no value but locks the counter row until the other viewer commits. The recording
    // needs this number for its reason row, so it is held up there, after it has begun its work.
    other.exec("UPDATE nextnumber SET maxnumber = maxnumber WHERE tablename = 'PersonsInvoicesReason'");
    // Belongs to the same open transaction, so the recording cannot see this posting until the
    // commit that also releases the counter.
    other.exec(
        "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, "
        "rate, accountingid, invoiceid) VALUES (9, 1001, '2024-07-03', '1899-12-30 07:00', "
        "'1899-12-30 12:00', 5, 'FFT1', 25, 10, 0)");
    const QString said = scrivotest::RecordWhileOtherCommits(other);
    EXPECT_TRUE(
        said.contains("The postings of this invoice have changed since it was prepared. Run it again."))
        << said.toStdString();
    // Bob's invoice may already have been inserted when the change is noticed, so it has to be
    // rolled back with the rest.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
}
