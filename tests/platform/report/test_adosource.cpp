// Reports fed through the data-access layer from a real suite database.

#include "reporttest.h"

#include "platform/ado/ado.h"
#include "platform/report/adosource.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;
using report::Value;

namespace {

// Works through a real PostgreSQL connection: SetUp opens conn with the string db supplies, then
// builds the two tables the tests query. A fatal failure in SetUp makes gtest skip the test body,
// so no test runs its queries on a half-made database.
class AdoReport : public ::testing::Test {
protected:
    void SetUp() override {
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(db.adoConnectionString())) << conn->Errors().Description().toStdString();
        exec("CREATE TABLE rptcost (code citext, codedescription citext, description citext, resdate "
             "timestamp, "
             "resquantity int, cost numeric(19,4))");
        // The totals expected further down come from these rows. BLM: 1 + 2 = 3 units and 2100.25
        // + 1800.1 = 3900.35. Both codes together: 24 units and 13550.85. Changing a figure here
        // means changing those texts too.
        exec("INSERT INTO rptcost VALUES ('FS','Forest Service','Engine, Type 3','2004-07-12',1,1250),"
             "('FS','Forest Service','Crew, Type 2','2004-07-13',20,8400.5),"
             "('BLM','Bureau of Land Management','Dozer','2004-07-14',1,2100.25),"
             "('BLM','Bureau of Land Management','Water Tender','2004-07-19',2,1800.1)");
        exec("CREATE TABLE rptnote (code citext, line int, text citext)");
        exec("INSERT INTO rptnote VALUES ('FS',1,'Engine shared with the state'),('BLM',1,'O''Neil''s "
             "dozer')");
    }
    // ASSERT_TRUE returns from this helper, not from its caller, so SetUp goes on to its next
    // statement after a refused one. The failure is still fatal and keeps the test body from
    // running.
    void exec(const QString& sql) { ASSERT_TRUE(conn->Execute(sql)) << sql.toStdString(); }

    // Declared before conn because members are destroyed in reverse order: the fixture lets go of
    // its connection before the database object goes away.
    testsupport::TestDatabase db;
    ado::ConnectionPtr conn;
};

} // namespace

TEST_F(AdoReport, RecordsetRowsFeedTheReportWithExactMoney) {
    std::vector<report::Error> errors;
    report::ReportWrapper w(report::ReportWrapper::Hooks{[&](const report::Error& e) { errors.push_back(e); },
                                                         nullptr, nullptr, QStringLiteral("Viewer")});
    ado::RecordsetPtr rs = conn->Execute("SELECT code AS Code, codedescription AS CodeDescription, "
                                         "description AS Description, resdate AS ResDate, "
                                         "resquantity AS ResQuantity, cost AS Cost FROM rptcost");
    ASSERT_TRUE(rs);
    ASSERT_TRUE(w.openReport(templatePath(QStringLiteral("costsummary.rpt")), rs));
    rs.reset(); // the wrapper keeps the recordset
    w.currentReport()
        .openSubreport(QStringLiteral("notes"))
        .setDataSource(report::recordsetRows(conn->Execute("SELECT code, line, text FROM rptnote")));
    // Only the Water Tender row of 2004-07-19 lands in week 1: 7 days / 7 = 1. The rows of 07-12
    // to 07-14 give 0, 1/7 and 2/7, which truncate to 0.
    ASSERT_TRUE(w.setFormula(QStringLiteral("GroupByDate"),
                             QStringLiteral("truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)")));
    ASSERT_TRUE(w.displayReport()) << (errors.empty() ? "" : errors.back().description().toStdString());
    auto* win = w.viewerWindows().last();
    // Joining the texts with a bar lets one search check a label and its figures together, in page
    // order.
    QString text;
    for (const auto& t : win->viewer()->document()->pageTexts(0))
        text += t.text + QLatin1Char('|');
    EXPECT_TRUE(text.contains(QLatin1String("Total BLM|2 rows|3|$3,900.35|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Grand total|24|$13,550.85|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Note 1: O'Neil's dozer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Week 1|"))) << text.toStdString();
    win->close();
}

TEST_F(AdoReport, SubreportStatementsRunOnTheConnectionWithBoundValues) {
    const QByteArray xml = R"(<report name="bycode">
      <table name="c"/>
      <group on="{c.code}"/>
      <section area="GroupHeader" group="1" height="300">
        <field source="{c.code}" x="0" y="0" width="2000" height="260"/>
        <subreport name="n" x="2000" y="0" width="6000" height="260">
          <link main="{c.code} &amp; ''" parameter="Code"/>
          <statement>SELECT text FROM rptnote WHERE code = {?Code} ORDER BY line</statement>
          <report name="n"><parameter name="Code"/>
            <section area="Detail" height="260"><field source="{text}" x="0" y="0" width="6000" height="260"/></section>
          </report>
        </subreport>
      </section>
    </report>)";
    report::Report r(report::Template::parse(xml, QStringLiteral("bycode.rpt")));
    // The doubled quotes make the third code x' OR '1'='1. Pasted into the statement's WHERE
    // clause it would match both notes; bound as a value it matches none. UNION promises no row
    // order, so the expected BLM, FS, x' sequence rests on the report sorting its group.
    r.setDataSource(report::recordsetRows(
        conn->Execute("SELECT DISTINCT code FROM rptcost UNION SELECT 'x'' OR ''1''=''1'")));
    r.setStatementRunner(report::connectionStatements(conn));
    const auto doc = r.format();
    QStringList texts;
    for (const auto& t : doc->pageTexts(0))
        texts << t.text;
    // The odd code is a value like any other: it finds no notes and lets no condition in.
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "BLM|O'Neil's dozer|FS|Engine shared with the state|x' OR '1'='1");

    // A statement the server refuses is a clear failure.
    const QByteArray bad = QByteArray(xml).replace("FROM rptnote", "FROM nosuchtable");
    report::Report r2(report::Template::parse(bad, QStringLiteral("bad.rpt")));
    // The main query is sound here, so the error can come only from the subreport's statement,
    // which runs while the report is formatted.
    r2.setDataSource(report::recordsetRows(conn->Execute("SELECT DISTINCT code FROM rptcost")));
    r2.setStatementRunner(report::connectionStatements(conn));
    try {
        r2.format();
        FAIL() << "formatted";
    } catch (const report::Error& e) {
        EXPECT_EQ(e.code(), report::ErrorCode::DataSourceFailed);
        // The report's own prefix is compared literally, while of the server's wording just the
        // table name is looked for.
        EXPECT_TRUE(e.description().startsWith(QLatin1String("The statement of a subreport failed: ")));
        EXPECT_TRUE(e.description().contains(QLatin1String("nosuchtable"))) << e.description().toStdString();
    }
}
