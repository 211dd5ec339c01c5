// The listing and hours reports on a small incident: what each query selects, and each
// template's printed text against its golden file.

#include "platform/ado/recordset.h"
#include "platform/report/report.h"
#include "platform/vb/value.h"
#include "scrivo/getsql.h"
#include "scrivo/showreport.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>

using namespace scrivo;
using scrivotest::ViewerTest;

namespace {

// Incident 1 with a crew of two, an engine crew member with a fax number of another agency, a
// contractor with two pieces of equipment (one with two adjustments, one with none); incident 2
// with a person, a contractor and its adjustment.
class ReportData : public ViewerTest {
protected:
    // A fatal failure in the base SetUp ends only that function, so it is checked here before any
    // row is inserted.
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        // Rows go in parent first, and each has a fixed id so that the tests can name it. The
        // clock times sit on 1899-12-30, the zero day of VB dates, which leaves the time of day
        // alone; the day itself is in activitydt.
        exec(R"SQL(
INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES
    (1, 'BEAR RIDGE', 'OR-DEF-000101', '2024-07-01'), (2, 'ALDER CREEK', 'CA-KNF-000202', '2024-08-02');
INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES
    (10, 1, 'P1AB12', 1), (20, 2, 'P2CD34', 1);
INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection) VALUES
    (100, 1, 'Hotshots 7', 'C-7', 'CRW1', 1), (101, 1, 'Engine 12', 'E-12', 'ENG3', 0),
    (102, 1, 'Tender 4', 'E-4', 'WTRK', 0), (200, 2, 'Alder Crew', 'C-9', 'CRW2', 1),
    (201, 2, 'Valley Tender', 'E-9', 'WTRK', 0);
INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, fedcode, pstatus, agencycode, faxphone,
                     initemployyn, returntravelyn, pointofhire, mailaddr1, city, state, zipcode, kindcode) VALUES
    (1000, 100, 'Ann', 'Able', '111223333', 'FED', 'A', 'USFS', '5415550101', 1, 0, 'BEND OR', '1 Pine St', 'BEND', 'OR', '97701', 'FFT1'),
    (1001, 100, 'Bob', 'Baker', '222334444', 'FED', 'A', 'USFS', '5415550101', 0, 1, 'BEND OR', '2 Fir St', 'BEND', 'OR', '97702', 'FFT2'),
    (1002, 101, 'Cy', 'Cole', '333445555', 'OTHER', 'D', 'BLM', '5035550199', 0, 0, 'SALEM OR', '3 Oak St', 'SALEM', 'OR', '97301', 'ENGB'),
    (1003, 101, 'Di', 'Dunn', '444556666', 'AD', 'A', 'BLM', '5035550199', 0, 0, 'SALEM OR', NULL, NULL, NULL, NULL, 'FFT2'),
    (2000, 200, 'Ed', 'Else', '555667777', 'FED', 'A', 'CDF', '9165550123', 0, 0, 'REDDING CA', NULL, NULL, NULL, NULL, 'FFT2');
INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, premiumcode,
                         accountingid) VALUES
    (1, 1000, '2024-07-01', '1899-12-30 06:00', '1899-12-30 18:00', 12, 'FFT1', NULL, 10),
    (2, 1000, '2024-07-02', '1899-12-30 06:00', '1899-12-30 14:00', 8, 'FFT1', 'H', 10),
    (3, 1001, '2024-07-01', '1899-12-30 07:00', '1899-12-30 17:00', 10, 'FFT2', NULL, 10),
    (4, 1002, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 'ENGB', NULL, 10),
    (5, 1003, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 'FFT2', NULL, 10),
    (6, 2000, '2024-08-03', '1899-12-30 08:00', '1899-12-30 20:00', 12, 'FFT2', NULL, 20);
INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt) VALUES
    (1, 1000, '2024-07-02', 'Boots', 45.5), (2, 1000, '2024-07-03', 'Gloves', 12.25),
    (3, 1001, '2024-07-02', 'Socks', 8), (4, 2000, '2024-08-04', 'Jacket', 60);
INSERT INTO contractor (contractorid, incidentid, contractorname, contractornum, addr, city, state, zip) VALUES
    (50, 1, 'DIRT MOVERS', 'K-501', '9 Mill Rd', 'BEND', 'OR', '97703'),
    (60, 2, 'VALLEY WATER', 'K-601', '4 River Rd', 'REDDING', 'CA', '96001');
INSERT INTO agreement (agreementid, contractorid, agreementnum) VALUES (51, 50, 'AG-51'), (61, 60, 'AG-61');
INSERT INTO equipment (equipmentid, resourceid, agreementid, uniqueequipmentname, make, model) VALUES
    (500, 101, 51, 'ENG-3312', 'INTL', '4900'), (501, 102, 51, 'WT-4411', 'KW', 'T800'),
    (600, 201, 61, 'WT-6001', 'MACK', 'R');
INSERT INTO contractorpost (contractorpostid, equipmentid, activitydt, units, uom, rate, amt, sunits, suom, srate, samt,
                            guaramt) VALUES
    (1, 500, '2024-07-01', 1, 'Daily', 1250, 1250, 2, 'Hourly', 95.25, 190.5, 0),
    (2, 500, '2024-07-02', 1, 'Daily', 1250, 1250, 0, NULL, 0, 0, 0),
    (3, 501, '2024-07-01', 1, 'Daily', 800, 800, 0, NULL, 0, 0, 500),
    (4, 600, '2024-08-03', 1, 'Daily', 900, 900, 0, NULL, 0, 0, 0);
INSERT INTO contractoradjustments (contractoradjustmentid, contractorid, equipmentid, activitydt, description, amt) VALUES
    (1, 50, 500, '2024-07-01', 'Fuel', 120.75), (2, 50, 500, '2024-07-02', 'Extra operator', -200),
    (3, 60, 600, '2024-08-03', 'Fuel', 55);
)SQL");
        // Each test starts from incident 1 and the days 1 to 2 July 2024. A test that needs a
        // person, resource, contractor or fax number sets it on the same shared state before it
        // prepares the report.
        RunState& s = State();
        s.gIncidentID = 1;
        s.gStartDate = QDate(2024, 7, 1);
        s.gEndDate = QDate(2024, 7, 2);
    }

    // Prepares the report as the state stands.
    void prepare(int number) {
        // GetSQL takes the report number and all selections from the run state, so these must be
        // set before the call. The assert ends only this helper: the calling test goes on after a
        // failure. Tests that expect a refusal call GetSQL themselves.
        State().gReportNumber = number;
        ASSERT_TRUE(GetSQL(0)) << number;
    }
    long rows() const { return State().gReportRS1->RecordCount(); }
    // Reads one field of every row as text, in the order of the query. MoveFirst rewinds the
    // shared recordset, so several columns can be read one after the other; the cursor is left at
    // the end.
    QStringList column(const char* name) const {
        QStringList out;
        const ado::RecordsetPtr rs = State().gReportRS1;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << vb::Text(rs->Value(QString::fromLatin1(name)));
        return out;
    }
    // Prints the prepared report and compares its text with the golden file.
    void printMatches(const QString& golden) {
        // The print time is fixed, otherwise the printed text would change with the clock and
        // never equal the golden file.
        State().gReport->setPrintTime(QDateTime(QDate(2024, 9, 1), QTime(9, 30)));
        ShowReport(false, 1);
        // Asserted because last() may not be called on an empty list of jobs.
        ASSERT_FALSE(printer->jobs().isEmpty());
        const QString text = scrivotest::printedText(printer->jobs().last());
        const QString diff = scrivotest::compareGolden(text, golden);
        EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    }
};

} // namespace

TEST_F(ReportData, PaymentSummaryListsEachPostingOnceWithTheEquipmentsAdjustments) {
    // Equipment with two adjustments, none, and of another incident.
    prepare(4);
    // Equipment 500 has two postings and two adjustments. Joined row by row they would give four
    // lines; one line for each posting is expected.
    EXPECT_EQ(column("UniqueEquipmentName"), (QStringList{"ENG-3312", "ENG-3312", "WT-4411"}));
    // The adjustments are summed for each piece of equipment: 120.75 - 200 = -79.25, repeated on
    // both its postings. Equipment without adjustments gives 0 and not an empty value.
    EXPECT_EQ(column("AdjustmentAmt"), (QStringList{"-79.25", "-79.25", "0"}));
    State().gContractorID = 60;
    prepare(4);
    EXPECT_EQ(rows(), 0); // another incident's contractor
    // With all incidents managed as one, contractor 60 is found. Its posting of 3 August lies
    // outside the state's dates and is still listed, so this report is not held to the date range.
    State().gManageAll = true;
    prepare(4);
    EXPECT_EQ(column("UniqueEquipmentName"), QStringList{"WT-6001"});
    // A contractor id of -1 makes GetSQL return false, which is different from a query that
    // succeeds with no rows.
    State().gContractorID = -1;
    State().gReportNumber = 4;
    EXPECT_FALSE(GetSQL(0));
}

TEST_F(ReportData, PaymentSummaryGrossAddsADayWithoutASecondRate) {
    // A day posted on its first rate alone keeps its second amount empty; its gross is its amount.
    exec("UPDATE contractorpost SET sunits = NULL, srate = NULL, samt = NULL WHERE contractorpostid = 2");
    prepare(4);
    State().gReport->setPrintTime(QDateTime(QDate(2024, 9, 1), QTime(9, 30)));
    ShowReport(false, 1);
    ASSERT_FALSE(printer->jobs().isEmpty());
    const QString text = scrivotest::printedText(printer->jobs().last());
    // Finds the first printed line that begins with the given text and squeezes its runs of blanks
    // to one, so the checks do not depend on column widths. If no line matches it returns an empty
    // string and the check fails.
    const auto lineOf = [&](const QString& start) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(start)) return line.simplified();
        return QString();
    };
    EXPECT_TRUE(lineOf("07/02/2024").endsWith(" 0.00 1,250.00")) << lineOf("07/02/2024").toStdString();
    // ENG-3312 is the first equipment printed: 1250 + 190.50 on 1 July and 1250 on 2 July make
    // 2690.50. An empty second amount that made the sum empty would lose the second day. The
    // adjustments of -79.25 are not part of the gross.
    EXPECT_EQ(lineOf("Gross").toStdString(), "Gross $2,690.50");
    // The 800 of WT-4411 is added: 2690.50 + 800 = 3490.50. Its guarantee of 500 is lower than
    // that amount and does not change it.
    EXPECT_EQ(lineOf("Contractor gross").toStdString(), "Contractor gross $3,490.50");
}

TEST_F(ReportData, SelectionsOfTheListings) {
    testsupport::TestDialogScript script;
    RunState& s = State();
    // Commissary authorization: a person before a resource, else every person of the incident.
    s.gPersonID = 1001;
    // Baker belongs to resource 100, not 101, so the expected single name shows that the person
    // wins; by resource the list would be Cole and Dunn.
    s.gResourceID = 101;
    prepare(9);
    EXPECT_EQ(column("LastName"), QStringList{"Baker"});
    s.gPersonID = 0;
    prepare(9);
    // Cole is demobilised and Dunn is AD. Both are listed here, while the personnel time report
    // leaves them out.
    EXPECT_EQ(column("LastName"), (QStringList{"Cole", "Dunn"}));
    s.gResourceID = 0;
    prepare(9);
    // The four persons of incident 1; Else belongs to incident 2.
    EXPECT_EQ(rows(), 4);
    // Contractor debits need a contractor; a crew roster a crew.
    s.gReportNumber = 10;
    // The answer is queued before the call, because GetSQL shows its message box and waits for it
    // before it returns false.
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(GetSQL(0));
    EXPECT_EQ(script.last().text, "No Contractor Selected");
    EXPECT_EQ(script.last().title, "Scrivo: GetSQLRS");
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    s.gReportNumber = 12;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(GetSQL(0));
    EXPECT_EQ(script.last().text, "No Crew Selected");
    // A crew of another incident is empty unless all are managed as one.
    s.gResourceID = 200;
    // A crew id is set this time, so GetSQL succeeds without a message; the incident filter alone
    // empties the list.
    prepare(12);
    EXPECT_EQ(rows(), 0);
    s.gManageAll = true;
    prepare(12);
    EXPECT_EQ(rows(), 1);
    // Contractor 60 is of incident 2 and is found only because gManageAll is still on from the
    // step before.
    s.gContractorID = 60;
    prepare(10);
    EXPECT_EQ(column("Description"), QStringList{"Fuel"});
    EXPECT_EQ(s.gReportTitle, "Contractor Debits");
}

TEST_F(ReportData, SummaryOfHoursForAPersonStaysInTheCurrentIncident) {
    RunState& s = State();
    prepare(3);
    // Postings 1 to 5. The sixth is Else's, in incident 2.
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(s.gReportRS2->RecordCount(), 3); // every person's debits
    // Even with all incidents managed as one, the hours stay with the current incident, so Else
    // has none. The second recordset follows the person and still holds Else's one debit.
    s.gManageAll = true;
    s.gPersonID = 2000;
    prepare(3);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(s.gReportRS2->RecordCount(), 1);
    // A person id of -1 is refused, as a contractor id of -1 is in the payment summary; 0 stands
    // for no particular person.
    s.gPersonID = -1;
    s.gReportNumber = 3;
    EXPECT_FALSE(GetSQL(0));
}

TEST_F(ReportData, SummaryOfHoursKeepsEachPersonOnOnePageAndApartFromTheNext) {
    // Forty more crew members with two kinds each, every third with a commissary debit: pages
    // break among them.
    exec(R"SQL(
INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, fedcode, pstatus, kindcode)
    SELECT 3000 + n, 100, 'P' || n, 'Zed', '9000000' || lpad(n::text, 2, '0'), 'FED', 'A', 'FFT2'
    FROM generate_series(1, 40) AS n;
INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, accountingid)
    SELECT 100 + 2 * n + k, 3000 + n, '2024-07-01'::date + k, '1899-12-30 06:00', '1899-12-30 16:00', 10,
           CASE k WHEN 0 THEN 'FFT2' ELSE 'FFT1' END, 10
    FROM generate_series(1, 40) AS n, generate_series(0, 1) AS k;
INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt)
    SELECT 100 + n, 3000 + n, '2024-07-02', 'Socks', 5 FROM generate_series(3, 40, 3) AS n;
)SQL");
    // The new rows have to be in place before this call. Person n gets postings 100 + 2n and 101 +
    // 2n, so no id is used twice, and the persons 3, 6 up to 39 get a debit, 13 in all.
    prepare(3);
    const auto doc = State().gReport->format();
    // Without several pages there would be no page break to test.
    ASSERT_GT(doc->pageCount(), 2);
    for (int page = 0; page < doc->pageCount(); ++page) {
        SCOPED_TRACE(page + 1);
        const auto texts = doc->pageTexts(page);
        // Texts of the body in reading order: a person's name is followed by their total on the page.
        QString open;
        // The variable open holds the name whose total has not been met yet. A total clears it, so
        // a name still held after the last text of the page means that the total went to another
        // page.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& t = texts[i];
            if (t.text.startsWith(QLatin1String("Zed, ")) || t.text.startsWith(QLatin1String("Able, ")) ||
                t.text.startsWith(QLatin1String("Baker, ")))
                open = t.text;
            else if (t.text == QLatin1String("Total"))
                open.clear();
            else if (t.text == QLatin1String("Commissary debits")) {
                // The next person starts as far below a debit as below a total without one.
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    if (texts[j].text.startsWith(QLatin1String("Zed, "))) {
                        // Measured from the bottom of the debit line to the top of the next Zed
                        // name on the same page. A debit with no such name after it on its page is
                        // not measured.
                        EXPECT_GE(texts[j].rect.top() - t.rect.bottom(), 150) << texts[j].text.toStdString();
                        break;
                    }
            }
        }
        EXPECT_TRUE(open.isEmpty()) << open.toStdString() << " is parted from their total";
    }
}

// A day's heading never stands alone at a page foot, its charges on the next page under no date.
TEST_F(ReportData, CommissaryChargesKeepsEachDaysHeadingWithItsCharges) {
    exec(R"SQL(
INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, fedcode, pstatus, kindcode)
    SELECT 3000 + n, 100, 'P' || n, 'Zed', '9000000' || lpad(n::text, 2, '0'), 'FED', 'A', 'FFT2'
    FROM generate_series(1, 9) AS n;
)SQL");
    const QRegularExpression day(QStringLiteral("^\\d\\d/\\d\\d/2024$"));
    // Forty days with one to nine charges a day: the pages break among the days at every place a
    // day can be cut.
    for (int charges = 1; charges <= 9; ++charges) {
        SCOPED_TRACE(testing::Message() << charges << " charges a day");
        exec(QStringLiteral(
                 "DELETE FROM personsdebit WHERE personsdebitid >= 100;"
                 "INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt) "
                 "SELECT 100 + 10 * d + n, 3000 + n, '2024-07-10'::date + d, 'Socks', 5 "
                 "FROM generate_series(0, 39) AS d, generate_series(1, %1) AS n")
                 .arg(charges));
        prepare(2);
        const auto doc = State().gReport->format();
        ASSERT_GT(doc->pageCount(), 1);
        for (int page = 0; page < doc->pageCount(); ++page) {
            SCOPED_TRACE(page + 1);
            const auto texts = doc->pageTexts(page);
            ASSERT_FALSE(texts.empty());
            QString open;
            for (const auto& t : texts) {
                // A day heading starts at the left edge, as the title does; the print date stands at
                // the right.
                if (day.match(t.text).hasMatch() && t.rect.left() == texts.front().rect.left())
                    open = t.text;
                else if (t.text.contains(QLatin1String(", ")))
                    open.clear();
            }
            EXPECT_TRUE(open.isEmpty())
                << open.toStdString() << " stands at the foot of the page without its charges";
        }
    }
}

// A person's commissary debits stand in a column of their own, not under Hours: a spreadsheet
// that adds the hours adds no dollars.
TEST_F(ReportData, SummaryOfHoursAsCsvKeepsTheDebitsOutOfTheHours) {
    prepare(3);
    EXPECT_EQ(reporttest::cellsDiffer(reporttest::csvOf(*State().gReport),
                                      {{"Commissary debits", "Hours", ""},
                                       {"Commissary debits", "Debits", "$57.75"},
                                       {"Able, Ann", "SSN", "111223333"}})
                  .toStdString(),
              "");
}

// A person's name and SSN head their hours, total and debits on each of those rows of the CSV; the
// person is no row of their own.
TEST_F(ReportData, SummaryOfHoursAsCsvNamesThePersonOnEachOfTheirRows) {
    prepare(3);
    const auto table = reporttest::csvOf(*State().gReport);
    QStringList rows;
    for (const QStringList& row : table)
        rows << row.join('|');
    EXPECT_EQ(rows.join('\n').toStdString(),
              QStringLiteral("Incident|Name|SSN|Kind|Hours|Debits\n"
                             "BEAR RIDGE OR-DEF-000101|Able, Ann|111223333|FFT1|20.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Able, Ann|111223333|Total|20.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Able, Ann|111223333|Commissary debits||$57.75\n"
                             "BEAR RIDGE OR-DEF-000101|Baker, Bob|222334444|FFT2|10.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Baker, Bob|222334444|Total|10.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Baker, Bob|222334444|Commissary debits||$8.00\n"
                             "BEAR RIDGE OR-DEF-000101|Cole, Cy|333445555|ENGB|8.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Cole, Cy|333445555|Total|8.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Dunn, Di|444556666|FFT2|8.00|\n"
                             "BEAR RIDGE OR-DEF-000101|Dunn, Di|444556666|Total|8.00|")
                  .toStdString());
}

// A group's title line ("BEAR RIDGE   OR-DEF-000101" over the page, a day's date) is a column of
// its own in the CSV, on every row it stands over, not a row whose text falls under the first
// heading.
TEST_F(ReportData, GroupTitlesAsCsvStandInAColumnOfTheirOwn) {
    RunState& s = State();
    struct Case {
        int report;
        const char* heading;
        const char* title; // what the title holds, and no other column
        std::function<void()> set;
    };
    const Case cases[] = {
        {2, "Date", "07/02/2024", [] {}},
        {3, "Incident", "BEAR RIDGE", [] {}},
        {4, "Incident", "BEAR RIDGE", [] {}},
        {10, "Contractor", "BEAR RIDGE", [&] { s.gContractorID = 50; }},
        {15, "Office fax", "5415550101",
         [&] {
             s.gFaxNumbers = QStringList{"5415550101"};
             s.gLeaderName = QStringLiteral("Pat Lee");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        c.set();
        prepare(c.report);
        const auto table = reporttest::csvOf(*State().gReport);
        ASSERT_GT(table.size(), 1u);
        EXPECT_EQ(reporttest::ragged(table).toStdString(), "");
        EXPECT_EQ(reporttest::internalHeadings(table).toStdString(), "");
        const auto at = table.front().indexOf(QString::fromLatin1(c.heading));
        ASSERT_GE(at, 0) << table.front().join('|').toStdString();
        int titled = 0;
        for (std::size_t r = 1; r < table.size(); ++r) {
            const QStringList& row = table[r];
            for (int k = 0; k < row.size(); ++k) {
                if (k != at && row[k].contains(QString::fromLatin1(c.title)))
                    ADD_FAILURE() << "under " << table.front().value(k).toStdString() << ": "
                                  << row.join('|').toStdString();
                // A cell holds its value, not its heading again ("Office fax 5415550101").
                if (!table.front().value(k).isEmpty() && row[k].startsWith(table.front().value(k) + ' '))
                    ADD_FAILURE() << "label in " << row[k].toStdString();
            }
            if (row.value(at).contains(QString::fromLatin1(c.title))) ++titled;
            // A row is more than its title.
            EXPECT_TRUE(std::any_of(row.begin(), row.end(), [&](const QString& cell) {
                return !cell.isEmpty() && cell != row.value(at);
            })) << row.join('|').toStdString();
        }
        EXPECT_GT(titled, 0);
    }
}

TEST_F(ReportData, CommissaryAuthorizationAsCsvIsOnePersonARowUnderTheFormsLabels) {
    State().gResourceID = 100;
    prepare(9);
    const auto table = reporttest::csvOf(*State().gReport);
    ASSERT_EQ(table.size(), 3u) << table[0].join('|').toStdString(); // the labels, Ann, Bob
    EXPECT_EQ(reporttest::cellsDiffer(table, {{"Able, Ann", "SSN", "111223333"},
                                              {"Able, Ann", "Request #", "C-7"},
                                              {"Able, Ann", "Crew or resource", "Hotshots 7"},
                                              {"Able, Ann", "Fed code", "FED"},
                                              {"Able, Ann", "Point of hire", "BEND OR"},
                                              {"Able, Ann", "Address", "1 Pine St"},
                                              {"Able, Ann", "Initial employment", "X"},
                                              {"Able, Ann", "Return travel", ""},
                                              {"Baker, Bob", "Return travel", "X"}})
                  .toStdString(),
              "");
}

// The line a person signs on stands clear of the rule that closes their block (it lay on it, so the
// two printed as one thick rule over the next person's name).
TEST_F(ReportData, CommissaryAuthorizationSignsOnALineApartFromTheBlocksRule) {
    State().gResourceID = 100;
    prepare(9);
    const report::Template& t = State().gReport->definition();
    const auto detail = std::find_if(t.sections().begin(), t.sections().end(),
                                     [](const report::Section& s) { return s.area == report::Area::Detail; });
    ASSERT_NE(detail, t.sections().end());
    std::vector<int> rules; // the heights of the lines across the block, top to bottom
    for (const report::ReportObject& o : detail->objects)
        if (o.kind == report::ReportObject::Kind::Line && o.height == 0) rules.push_back(o.y);
    std::sort(rules.begin(), rules.end());
    ASSERT_EQ(rules.size(), 2u); // the signature's line, the block's closing rule
    EXPECT_GE(rules[1] - rules[0], 100);
}

TEST_F(ReportData, PersonnelTimeReportKeepsToTheOfficesFaxNumbers) {
    RunState& s = State();
    // Baker's number as the personnel screen stores it, through its mask: the same office.
    exec("UPDATE persons SET faxphone = '(541) 555-0101' WHERE personid = 1001");
    // Dunn (AD) and Cole (demobilised) are left out; the last day is in.
    s.gFaxNumbers = QStringList{"5415550101", "5035550199"};
    // Both offices' numbers are in the list, so Cole and Dunn are not dropped for their fax number
    // but for their status and code.
    prepare(15);
    // One row for each posting: Able worked on both days, Baker on the first.
    EXPECT_EQ(column("FullName"), (QStringList{"Able, Ann", "Able, Ann", "Baker, Bob"}));
    // Baker's number was stored with its mask and comes back as bare digits, equal to Able's.
    EXPECT_EQ(column("FaxPhone"), (QStringList{"5415550101", "5415550101", "5415550101"}));
    EXPECT_EQ(column("Incident").value(0), "BEAR RIDGE   OR-DEF-000101");
    s.gFaxMode = true;
    // Fax mode uses this one number in place of the list, which still holds both offices. The
    // quote mark must neither break the SQL, as prepare expects success, nor be dropped: without
    // it the number would be 5415550101 and rows would be found.
    s.gFaxNumber = QStringLiteral("541555'0101");
    prepare(15);
    EXPECT_EQ(rows(), 0);
    s.gFaxMode = false;
    // An empty list selects nobody, not everybody.
    s.gFaxNumbers.clear();
    prepare(15);
    EXPECT_EQ(rows(), 0);
    s.gManageAll = true;
    s.gFaxNumbers = QStringList{"5415550101"};
    prepare(15);
    // The heading depends on gManageAll and not on the rows, which all come from incident 1 here.
    EXPECT_EQ(column("Incident").value(0), "Multiple Incidents");
}

TEST_F(ReportData, PrintedFormsMatchTheirGoldenText) {
    testsupport::TestDialogScript script;
    RunState& s = State();
    struct Case {
        int report;
        const char* golden;
        std::function<void()> set;
    };
    // The cases share one run state and none of them resets it: the crew set for report 9 is still
    // set for the reports after it, and so is the contractor of report 10. The order of the table
    // therefore decides what the later reports select.
    const Case cases[] = {
        {2, "CommissaryCharges.txt", [] {}},
        {3, "SummHours.txt", [] {}},
        {4, "SummContractor.txt", [] {}},
        {9, "CommAuthorization.txt", [&] { s.gResourceID = 100; }},
        {10, "ContractorDebits.txt", [&] { s.gContractorID = 50; }},
        {11, "EquipMgmt.txt", [] {}},
        {12, "CrewRoster.txt", [&] { s.gResourceID = 100; }},
        {15, "IncidentTime.txt",
         [&] {
             s.gFaxNumbers = QStringList{"5415550101"};
             s.gLeaderName = QStringLiteral("Pat Lee at (541)555-0100");
             s.gLeaderPhone = QStringLiteral("(541)555-0100");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The settings come before prepare, because GetSQL reads them while it builds the query.
        c.set();
        prepare(c.report);
        printMatches(QString::fromLatin1(c.golden));
    }
    // Reports 10 and 12 show a message when their contractor or crew is not set; none may appear
    // here.
    EXPECT_TRUE(script.shown().empty());
}
