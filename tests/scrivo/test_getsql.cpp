// The report builder's frame: the report table, the refusals, the writer's and the
// database's errors, and reports prepared on the viewer's connection.

#include "platform/ado/recordset.h"
#include "platform/report/report.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace scrivo;
using scrivotest::ViewerTest;

// Compares each table entry's parameter names with the names read back from its template file.
// Both lists are lowercased and sorted first, so letter case and order do not matter, while a
// missing, extra or repeated name fails.
TEST(ReportTable, EachTemplateAsksForExactlyTheParametersItsWindowSets) {
    // A parameter the table does not set would print its template default; one the template
    // lacks refuses the report.
    for (const ReportSpec& spec : ReportTable()) {
        SCOPED_TRACE(spec.file.toStdString());
        const std::unique_ptr<report::Report> rpt =
            report::Report::open(QDir(scrivotest::reportsFolder()).filePath(spec.file + ".rpt"));
        QStringList asked;
        // Parameter fields are numbered from 1 up to and including the count.
        for (int i = 1; i <= rpt->parameterFieldCount(); ++i)
            asked << rpt->parameterFieldName(i).toLower();
        QStringList set;
        for (const QString& name : spec.parameters)
            set << name.toLower();
        asked.sort();
        set.sort();
        EXPECT_EQ(asked, set);
        // An entry with two record sets needs a part named exactly subreport1 in its template,
        // because the second set is looked up by that name.
        if (spec.recordSets == 2) {
            EXPECT_NO_THROW(rpt->openSubreport(QStringLiteral("subreport1")));
        }
        EXPECT_TRUE(spec.window == 1 || spec.window == 2);
        EXPECT_FALSE(spec.titles.isEmpty());
        // Compares addresses, so FindReport has to return the table's own entry and not a copy. If
        // two entries shared a number, the one not returned would fail here.
        EXPECT_EQ(FindReport(spec.number), &spec);
    }
    // A number without an entry gives a null pointer, also inside the range as with 8, so callers
    // must test the result before using it.
    for (int number : {0, 8, 16, -1})
        EXPECT_EQ(FindReport(number), nullptr);
}

TEST(ReportTable, ParameterValuesComeFromTheRunState) {
    RunState s;
    s.gStartDate = QDate(2024, 7, 1);
    s.gEndDate = QDate(2024, 7, 15);
    // Four decimals are used on purpose: a total rounded to cents on its way to the parameter
    // would fail the comparison with 12.3456 below.
    s.gDebitTotal = *vb::Currency::parse(QStringLiteral("12.3456"));
    // ContCrew is a yes/no value derived from the contract type: "0" gives false, "1" and "2" give
    // true.
    for (const char* type : {"0", "1", "2"}) {
        s.gContractType = QString::fromLatin1(type);
        EXPECT_EQ(ParameterValue(s, "ContCrew").toBool(), s.gContractType != "0") << type;
    }
    EXPECT_EQ(ParameterValue(s, "InclusiveDates").toString(), "(07/01/2024 - 07/15/2024)");
    EXPECT_DOUBLE_EQ(ParameterValue(s, "DebitTotal").toDouble(), 12.3456);
    EXPECT_EQ(ParameterValue(s, "StartDate").toDate(), QDate(2024, 7, 1));
}

TEST(LikePrefix, TypedWildcardsAreTakenLiterally) {
    EXPECT_EQ(LikePrefix("C-1"), "C-1%");
    EXPECT_EQ(LikePrefix("5%_x\\"), "5\\%\\_x\\\\%");
}

namespace {
// Gives two incidents one crew, one person and one debit each. A count of 1 therefore shows that
// the incident filter worked, and a count of 2 that all incidents were read.
class GetSQLTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the inserts run.
        if (HasFatalFailure()) return;
        exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'Alder Creek', 'CA-KNF-002', '2024-08-02');"
             "INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES "
             "(100, 1, 'Crew 7', 'C-7'), (200, 2, 'Crew 9', 'C-9');"
             "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES "
             "(1000, 100, 'Ann', 'Able'), (2000, 200, 'Bob', 'Baker');"
             "INSERT INTO personsdebit (personsdebitid, personid, activitydt, amt) VALUES "
             "(1, 1000, '2024-07-02', 12.5), (2, 2000, '2024-08-03', 4)");
    }
};
} // namespace

TEST_F(GetSQLTest, UnknownNumbersAreRefusedWithoutOpeningAFile) {
    for (int number : {0, 8, 16}) {
        SCOPED_TRACE(number);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        State().gReportNumber = number;
        // Filled beforehand, so that the empty text checked below proves the refusal cleared it.
        State().gSQL = QStringLiteral("left over");
        EXPECT_FALSE(GetSQL(0));
        EXPECT_EQ(script.last().text, "No Report Identified to Create SQL For");
        EXPECT_EQ(script.last().title, "Modulerpts.GetSQL");
        EXPECT_EQ(script.last().icon, forms::Icon::Critical);
        EXPECT_TRUE(State().gSQL.isEmpty());
        EXPECT_EQ(State().gReport, nullptr);
    }
}

TEST_F(GetSQLTest, PreparesOnTheViewersConnectionWithTheIncidentOrAll) {
    testsupport::TestDialogScript script;
    RunState& s = State();
    s.gReportNumber = 2;
    s.gIncidentID = 1;
    ASSERT_TRUE(GetSQL(0));
    ASSERT_NE(s.gReport, nullptr);
    EXPECT_EQ(s.gReportRS1->RecordCount(), 1);
    EXPECT_EQ(s.gReportTitle, "Commissary Charges By Date");
    // The incident id stays at 1 here, so the second row shows that the switch overrides the id.
    s.gManageAll = true;
    ASSERT_TRUE(GetSQL(0));
    EXPECT_EQ(s.gReportRS1->RecordCount(), 2);
    // The condition itself has to leave the statement; binding some other value to its placeholder
    // would not do.
    EXPECT_FALSE(s.gSQL.contains(QLatin1String("IncidentID = ?")));
    // No rows is still a report.
    s.gManageAll = false;
    s.gIncidentID = 99;
    EXPECT_TRUE(GetSQL(0));
    EXPECT_EQ(s.gReportRS1->RecordCount(), 0);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(GetSQLTest, EachReportTakesWhatItsWindowAskedForFromTheRunState) {
    testsupport::TestDialogScript script;
    RunState& s = State();
    s.gIncidentID = 1;
    // Reports 1 and 5 are refused while the run number is 0, so it must be set before the loop.
    s.gReportRun = 1;
    s.gResourceID = 100;
    s.gStartDate = QDate(2024, 7, 1);
    s.gEndDate = QDate(2024, 7, 15);
    s.gMinExcessHours = 14;
    s.gSortCode = QStringLiteral("N");
    s.gLeaderName = QStringLiteral("Dee Dunn");
    s.gLeaderPhone = QStringLiteral("(530) 555-0100");
    for (int number : {1, 5, 12, 15}) {
        SCOPED_TRACE(number);
        s.gReportNumber = number;
        ASSERT_TRUE(GetSQL(0));
        const ReportSpec* spec = FindReport(number);
        EXPECT_EQ(QFileInfo(s.gReport->path()).completeBaseName(), spec->file);
        EXPECT_EQ(s.gReportTitle, spec->titles.front());
        // Both sides pass through report::Value before they are compared as text, so dates and
        // numbers are formatted alike and a difference means a different value.
        for (const QString& name : spec->parameters)
            EXPECT_EQ(s.gReport->parameterValue(name).toString(),
                      report::Value::fromVariant(ParameterValue(s, name)).toString())
                << name.toStdString();
    }
    EXPECT_TRUE(script.shown().empty());
}

namespace {
// What a writer's or database's error of GetSQL says: it reaches the caller, whose action tells
// it once; no box of its own and no half-made report.
QString errorReachingTheCaller() {
    testsupport::TestDialogScript script;
    QString said;
    // If GetSQL returns without throwing, the text stays empty and the caller's check for a name
    // in the message fails.
    try {
        GetSQL(0);
    } catch (const std::exception& e) {
        said = ErrorText(e);
    }
    EXPECT_TRUE(script.shown().empty()) << script.last().title.toStdString();
    EXPECT_EQ(State().gReport, nullptr);
    return said;
}
} // namespace

TEST_F(GetSQLTest, WriterAndDatabaseErrorsReachTheCaller) {
    RunState& s = State();
    s.gReportNumber = 2;
    s.gIncidentID = 1;
    {
        // No template.
        QTemporaryDir empty;
        SetReportFolder(empty.path());
        const QString said = errorReachingTheCaller();
        EXPECT_TRUE(said.contains(QLatin1String("CommissaryCharges"))) << said.toStdString();
        // The folder setting outlives this block. The next case needs the real templates, so that
        // its error can come from the database alone.
        SetReportFolder(scrivotest::reportsFolder());
    }
    {
        // The view the equipment report reads is gone.
        exec("DROP VIEW qryequipmgmt");
        s.gReportNumber = 11;
        const QString said = errorReachingTheCaller();
        EXPECT_TRUE(said.contains(QLatin1String("qryequipmgmt"), Qt::CaseInsensitive)) << said.toStdString();
    }
}

TEST_F(GetSQLTest, ATemplateLackingAParameterOrTheSubreportIsRefused) {
    QTemporaryDir folder;
    // The ASSERT checks leave just this lambda, not the test that calls it.
    auto copyWithout = [&](const QString& file, const QByteArray& cut, const QByteArray& by) {
        QFile in(QDir(scrivotest::reportsFolder()).filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray xml = in.readAll();
        // Without this check a reworded template would be copied uncut, and the later failure
        // would point at the wrong place.
        ASSERT_TRUE(xml.contains(cut)) << file.toStdString();
        xml.replace(cut, by);
        // The file is closed when the lambda ends, so the copy is complete on disk before a report
        // opens it.
        QFile out(folder.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
    };
    copyWithout("ExcessHours.rpt", "<parameter name=\"MinValue\" type=\"number\" default=\"0\"/>", "");
    // The subreport stays in the template under another name, so it is the lookup by name that
    // fails.
    copyWithout("SummHours.rpt", "name=\"subreport1\"", "name=\"debits\"");
    SetReportFolder(folder.path());
    RunState& s = State();
    // With a run number of 0, report 5 would be turned away before its missing parameter was
    // noticed.
    s.gReportRun = 1;
    struct Case {
        int report;
        const char* named;
    } const cases[] = {{5, "MinValue"}, {3, "subreport1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        s.gReportNumber = c.report;
        const QString said = errorReachingTheCaller();
        EXPECT_TRUE(said.contains(QLatin1String(c.named))) << said.toStdString();
    }
    // Without a run number the day-record reports are refused without a word.
    testsupport::TestDialogScript quiet;
    // With the complete templates back in place, the run number is the one thing left that can
    // refuse these reports.
    SetReportFolder(scrivotest::reportsFolder());
    for (int report : {1, 5}) {
        s.gReportRun = 0;
        s.gReportNumber = report;
        EXPECT_FALSE(GetSQL(0));
    }
    EXPECT_TRUE(quiet.shown().empty());
}
