// Day records: shifts over the standard and days over the work/rest limits, computed from
// postings; and the two windows' runs on the database, which leave no row behind.

#include "platform/ado/recordset.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "scrivo/dayrecords.h"
#include "scrivo/dayreportforms.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/platform/report/reporttest.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace scrivo;
using scrivotest::ViewerTest;

namespace {

PostedTime post(qint32 person, const QDate& day, const char* start, const char* stop, double hours) {
    PostedTime p;
    p.personID = person;
    p.incidentID = 1;
    p.requestNumber = QStringLiteral("C-%1").arg(person);
    p.kindCode = QStringLiteral("FFT2");
    p.day = day;
    p.start = QTime::fromString(QString::fromLatin1(start), QStringLiteral("HH:mm"));
    if (stop) p.stop = QTime::fromString(QString::fromLatin1(stop), QStringLiteral("HH:mm"));
    p.hours = hours;
    return p;
}

const QDate d1(2024, 7, 1), d2(2024, 7, 2), d3(2024, 7, 3);

struct Shift {
    qint32 person;
    QDate day;
    double total;
};

std::vector<Shift> shifts(const std::vector<DayRecord>& rows) {
    std::vector<Shift> out;
    for (const DayRecord& r : rows)
        out.push_back({r.personID, r.activityDT, r.totalDayHrs});
    return out;
}

bool operator==(const Shift& a, const Shift& b) {
    return a.person == b.person && a.day == b.day && a.total == b.total;
}

void PrintTo(const Shift& s, std::ostream* os) {
    *os << s.person << " " << s.day.toString(Qt::ISODate).toStdString() << " " << s.total;
}

} // namespace

TEST(ExcessShifts, ShiftsJoinWhilePostingsAreAnHourApart) {
    struct Case {
        const char* name;
        std::vector<PostedTime> postings;
        double standard;
        std::vector<Shift> expected;
    };
    const Case cases[] = {
        {"two postings, 60 minutes apart, equal to the standard",
         {post(1, d1, "06:00", "12:00", 6), post(1, d1, "13:00", "19:00", 6)},
         12,
         {}},
        {"the same over 11.5",
         {post(1, d1, "06:00", "12:00", 6), post(1, d1, "13:00", "19:00", 6)},
         11.5,
         {{1, d1, 12}}},
        {"61 minutes start a new shift",
         {post(1, d1, "06:00", "12:00", 6), post(1, d1, "13:01", "19:00", 6)},
         5,
         {{1, d1, 6}, {1, d1, 6}}},
        {"a start before the previous stop goes on",
         {post(1, d1, "06:00", "12:00", 6), post(1, d1, "11:00", "13:00", 2)},
         7,
         {{1, d1, 8}}},
        {"split at midnight: one shift dated on its second day",
         {post(1, d1, "18:00", "00:00", 6), post(1, d2, "00:00", "06:00", 6)},
         10,
         {{1, d2, 12}}},
        {"no stop time neither breaks nor extends",
         {post(1, d1, "06:00", "12:00", 6), post(1, d1, "12:30", nullptr, 4),
          post(1, d1, "13:00", "19:00", 6)},
         11,
         {{1, d1, 12}}},
        {"the same clock time on another day is another shift",
         {post(1, d1, "06:00", "18:00", 12), post(1, d2, "18:30", "20:00", 1.5)},
         1,
         {{1, d1, 12}, {1, d2, 1.5}}},
        {"another person is another shift",
         {post(1, d1, "06:00", "12:00", 6), post(2, d1, "12:00", "18:00", 6)},
         0,
         {{1, d1, 6}, {2, d1, 6}}},
        {"a standard of 0 lists every shift with hours",
         {post(1, d1, "06:00", "07:00", 1), post(1, d3, "06:00", "06:00", 0)},
         0,
         {{1, d1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shifts(ExcessShifts(c.postings, c.standard)), c.expected) << c.name;
    const std::vector<DayRecord> one =
        ExcessShifts({post(1, d1, "06:00", "12:00", 6), post(1, d1, "13:00", "19:00", 6)}, 11.5);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(*one[0].excessHrs, 0.5);
    EXPECT_EQ(one[0].requestNumber, "C-1");
    EXPECT_FALSE(one[0].hr20in24.has_value());
}

TEST(WorkRestDays, SixteenInADayAndThirtyTwoInTwoConsecutiveDays) {
    auto day = [](qint32 person, const QDate& d, double hours) {
        PersonDay p;
        p.personID = person;
        p.day = d;
        p.hours = hours;
        return p;
    };
    struct Flags {
        QDate day;
        bool over16, over32;
    };
    struct Case {
        const char* name;
        std::vector<PersonDay> days;
        std::vector<Flags> expected;
    };
    const Case cases[] = {
        {"16 is not over, 16.25 is", {day(1, d1, 16), day(2, d1, 16.25)}, {{d1, true, false}}},
        {"16 and 16 on two days: neither", {day(1, d1, 16), day(1, d2, 16)}, {}},
        {"17 then 16", {day(1, d1, 17), day(1, d2, 16)}, {{d1, true, false}, {d2, false, true}}},
        {"a gap day breaks the pair", {day(1, d1, 17), day(1, d3, 16)}, {{d1, true, false}}},
        {"another person's day does not count", {day(1, d1, 17), day(2, d2, 16)}, {{d1, true, false}}},
        {"both limits in one row", {day(1, d1, 15), day(1, d2, 18)}, {{d2, true, true}}},
    };
    for (const Case& c : cases) {
        const std::vector<DayRecord> rows = WorkRestDays(c.days);
        ASSERT_EQ(rows.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].activityDT, c.expected[i].day) << c.name;
            EXPECT_EQ(*rows[i].hr20in24, c.expected[i].over16) << c.name;
            EXPECT_EQ(*rows[i].hr36in48, c.expected[i].over32) << c.name;
            EXPECT_FALSE(rows[i].excessHrs.has_value());
        }
    }
}

namespace {

// Two incidents; a crew C-1 with two members and C-12, C-101 of one person each in incident 1,
// and one person in incident 2.
class DayRunTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        exec(
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear Ridge', "
            "'OR-DEF-001'), "
            "(2, 'Alder Creek', 'CA-KNF-002');"
            "INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES (100, 1, 'Crew', "
            "'C-1'), "
            "(101, 1, 'Twelve', 'C-12'), (102, 1, 'Hundred', 'C-101'), (200, 2, 'Other', 'C-1');"
            "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES (1, 100, 'Ann', 'Able'), "
            "(2, 100, 'Bob', 'Baker'), (3, 101, 'Cy', 'Cole'), (4, 102, 'Di', 'Dunn'), (5, 200, 'Ed', "
            "'Else');");
        // Baker works two days of two kind codes each: 10 h and 8 h a day.
        exec("INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, "
             "kindcode) "
             "VALUES (1, 1, '2024-07-01', '1899-12-30 06:00', '1899-12-30 12:00', 6, 'FFT2'), "
             "(2, 1, '2024-07-01', '1899-12-30 13:00', '1899-12-30 19:00', 6, 'FFT2'), "
             "(3, 2, '2024-07-01', '1899-12-30 04:00', '1899-12-30 14:00', 10, 'FFT2'), "
             "(4, 2, '2024-07-01', '1899-12-30 14:00', '1899-12-30 22:00', 8, 'FFT1'), "
             "(5, 3, '2024-07-01', '1899-12-30 06:00', '1899-12-30 20:00', 14, 'FFT2'), "
             "(6, 4, '2024-07-01', '1899-12-30 06:00', '1899-12-30 20:00', 14, 'FFT2'), "
             "(7, 5, '2024-07-01', '1899-12-30 06:00', '1899-12-30 20:00', 14, 'FFT2')");
        State().gIncidentID = 1;
    }
    template <typename Window> Window* open(int number) {
        State().gReportNumber = number;
        EXPECT_TRUE(OpenReportForm());
        auto* w = qobject_cast<Window*>(OpenForm(number));
        EXPECT_NE(w, nullptr);
        w->StartDay->setValue(QDate(2024, 7, 1));
        w->EndDate->setValue(QDate(2024, 7, 2));
        return w;
    }
    int leftRows() { return scalar("SELECT count(*) FROM reportrecords").toInt(); }
    // The previewed report printed (its rows were read before they were deleted), against its golden text.
    void printedMatches(const QString& golden) {
        report::Report& r = *ViewerContext(1)->gReport;
        r.setPrintTime(QDateTime(QDate(2024, 9, 1), QTime(9, 30)));
        r.printOut();
        ASSERT_FALSE(printer->jobs().isEmpty());
        const QString diff =
            scrivotest::compareGolden(scrivotest::printedText(printer->jobs().last()), golden);
        EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    }
    // The rows the report window shows: its run state's record set as it was read.
    QStringList shown(const char* column) {
        QStringList out;
        const ado::RecordsetPtr rows = ViewerContext(1)->gReportRS1;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            out << rows->Value(QString::fromLatin1(column)).toString();
        return out;
    }
};

} // namespace

TEST_F(DayRunTest, ExcessHoursPreviewsTheRunsShiftsThenDeletesThem) {
    testsupport::TestDialogScript script;
    Form5* w = open<Form5>(5);
    w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/Form5.png"));
    QTest::keyClicks(w->ExcessHrs, "11.5");
    EXPECT_DOUBLE_EQ(State().gMinExcessHours, 11.5);
    w->PersonSort->setChecked(true);
    w->RunButton->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Hours in Excess of Standard");
    EXPECT_EQ(shown("LastName"), (QStringList{"Able", "Baker", "Cole", "Dunn"}));
    EXPECT_EQ(shown("TotalDayHrs"), (QStringList{"12", "18", "14", "14"}));
    EXPECT_EQ(ViewerContext(1)->gSortCode, "P");
    EXPECT_EQ(leftRows(), 0);
    printedMatches(QStringLiteral("ExcessHours.txt"));

    // A prefix takes C-1 (two persons), C-12 and C-101 of this incident; a typed "%" is no wildcard.
    w->dbcRequestNum->setBoundText("C-1");
    Q_EMIT w->dbcRequestNum->itemChange();
    EXPECT_TRUE(w->ReqNumOption->isChecked());
    const PersonSelection sel = w->Selection();
    EXPECT_EQ(ReadPostings(State(), sel, QDate(2024, 7, 1), QDate(2024, 7, 1)).size(), 6u);
    PersonSelection wild = sel;
    wild.requestPrefix = QStringLiteral("%");
    EXPECT_TRUE(ReadPostings(State(), wild, QDate(2024, 7, 1), QDate(2024, 7, 1)).empty());
    EXPECT_TRUE(script.shown().empty());
}

// A large crew's excess hours run into the thousands: the total reads with its thousands
// separated, as a clerk reads every other figure.
TEST_F(DayRunTest, ExcessHoursTotalOfThousandsReadsWithItsSeparators) {
    exec(
        "INSERT INTO persons (personid, resourceid, firstname, lastname) "
        "SELECT 100 + n, 100, 'P' || n, 'Zed' FROM generate_series(1, 80) AS n;"
        "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode) "
        "SELECT 100 + n, 100 + n, '2024-07-01', '1899-12-30 06:00', '1899-12-30 20:00', 14, 'FFT2' "
        "FROM generate_series(1, 80) AS n");
    testsupport::TestDialogScript script;
    Form5* w = open<Form5>(5);
    w->RunButton->click(); // no standard: every shift is over it
    ASSERT_NE(ViewerWindow(1), nullptr);
    // 80 shifts of 14 hours and the four of the crews.
    // The incident stands in a column of its own on each shift, not as a row under Request #.
    const auto table = reporttest::csvOf(*ViewerContext(1)->gReport);
    EXPECT_EQ(reporttest::cellsDiffer(table, {{"Able, Ann", "Excess Hours", "12.00"},
                                              {"Able, Ann", "Incident", "Bear Ridge OR-DEF-001"},
                                              {"Baker, Bob", "Shift Hours", "18.00"},
                                              {"Total", "Excess Hours", "1,178.00"},
                                              {"Total", "Incident", ""}})
                  .toStdString(),
              "");
}

// Enter in a box runs the report, as Run Report's look as the default button says.
TEST_F(DayRunTest, EnterInABoxRunsTheReport) {
    testsupport::TestDialogScript script;
    Form5* w = open<Form5>(5);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::clickAt(w->ExcessHrs);
    testsupport::typeKeys("12");
    ASSERT_EQ(ViewerWindow(1), nullptr);
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(leftRows(), 0);
}

TEST_F(DayRunTest, MessagesWhenNothingIsFoundOrNothingIsOver) {
    testsupport::TestDialogScript script;
    Form5* w = open<Form5>(5);
    // Typing 0.5: "0" and "0." read as 0 and are refused; 0.5 is taken.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    QTest::keyClicks(w->ExcessHrs, "0.5");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().text, "Excess Hrs must be Numeric. ");
    EXPECT_DOUBLE_EQ(State().gMinExcessHours, 0.5);

    w->ExcessHrs->clear();
    QTest::keyClicks(w->ExcessHrs, "24");
    script.answer(forms::Answer::OK);
    w->RunButton->click();
    EXPECT_EQ(script.last().text, "Nobody for your selection has Excess Hours.");
    EXPECT_EQ(script.last().title, "Scrivo:Excess Hours Info");

    w->StartDay->setValue(QDate(2024, 8, 1));
    script.answer(forms::Answer::OK);
    w->RunButton->click();
    EXPECT_EQ(script.last().text, "No Data in this Selection. ");
    EXPECT_EQ(script.last().title, "Information");
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(leftRows(), 0);
}

TEST_F(DayRunTest, WorkRestFlagsADayOnceWhateverItsKindCodes) {
    testsupport::TestDialogScript script;
    Form1* w = open<Form1>(1);
    w->RunButton->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Work/Rest");
    // Baker's 10 h and 8 h under two kind codes are one day of 18 hours, the smaller code.
    EXPECT_EQ(shown("LastName"), QStringList{"Baker"});
    EXPECT_EQ(shown("TotalDayHrs"), QStringList{"18"});
    EXPECT_EQ(shown("KindCode"), QStringList{"FFT1"});
    EXPECT_EQ(shown("HR20in24"), QStringList{"1"});
    EXPECT_EQ(leftRows(), 0);
    printedMatches(QStringLiteral("WorkRest.txt"));

    w->dbcPerson->setBoundText(1);
    Q_EMIT w->dbcPerson->itemChange();
    script.answer(forms::Answer::OK);
    w->RunButton->click();
    EXPECT_EQ(script.last().text, "Nobody for your selection has 16 in 24 or 32 in 48.");
    EXPECT_EQ(script.last().title, "Scrivo:Work/Rest Info");
    EXPECT_EQ(leftRows(), 0);
}

// Tab goes down the window's boxes, its own ones under the dates too, then to the sort option
// chosen and to Run, and each stop shows it has the keyboard: a button drawn as it is without
// the focus, or an option not chosen, would leave the user guessing where a key goes.
TEST_F(DayRunTest, TabStopsRunInOrderAndEachShowsTheFocus) {
    struct Case {
        int report;
        std::vector<std::string> stops; // after the request number box
    };
    const Case cases[] = {
        {5,
         {"dbcPerson", "ReqNumOption", "StartDay", "EndDate", "ExcessHrs", "TotalSort", "RunButton",
          "dbcRequestNum"}},
        {1, {"dbcPerson", "ReqNumOption", "StartDay", "EndDate", "TotalSort", "RunButton", "dbcRequestNum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        testsupport::TestDialogScript script;
        DayReportForm* w = c.report == 5 ? static_cast<DayReportForm*>(open<Form5>(5)) : open<Form1>(1);
        ASSERT_NE(w, nullptr);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        testsupport::clickAt(w->dbcRequestNum);
        ASSERT_EQ(testsupport::focusName(), "dbcRequestNum");
        QImage runUnfocused;
        for (const std::string& stop : c.stops) {
            if (stop == "RunButton") runUnfocused = w->RunButton->grab().toImage();
            testsupport::pressKey(Qt::Key_Tab);
            EXPECT_EQ(testsupport::focusName(), stop);
            if (stop == "RunButton") {
                EXPECT_NE(w->RunButton->grab().toImage(), runUnfocused) << "Run shows no focus";
            }
        }
        // Another option chosen: Tab and Shift+Tab come to it, and Tab goes on from it to Run.
        testsupport::clickAt(w->PersonSort);
        ASSERT_TRUE(w->PersonSort->isChecked());
        testsupport::clickAt(w->EndDate);
        for (int i = 0; i < (c.report == 5 ? 2 : 1); ++i)
            testsupport::pressKey(Qt::Key_Tab);
        EXPECT_EQ(testsupport::focusName(), "PersonSort");
        testsupport::pressKey(Qt::Key_Tab);
        EXPECT_EQ(testsupport::focusName(), "RunButton");
        testsupport::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(testsupport::focusName(), "PersonSort");
        w->close();
    }
}
