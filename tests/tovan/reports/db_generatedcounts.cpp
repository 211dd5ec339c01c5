// On a generated incident the Crew and Aircraft reports list what the quick statistics count: a
// resource whose kind lacks its request category drops out of the report without a word.

#include "bench/generator/generator.h"
#include "platform/report/report.h"
#include "tests/tovan/reports/reportsdb.h"
#include "tovan/frame/quickstats.h"
#include "tovan/reports/standardquery.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tovan;
using reportsdb::ReportsDbTest;

namespace {

class GeneratedCounts : public ReportsDbTest {
protected:
    // The "Total: n ... m" line (resources, then personnel under Pers.) of a standard incident report of the
    // generated incident, checked-in, pending and staging resources without strike-team components, as the
    // window runs it by default.
    QString totals(int report) {
        StandardChoices c;
        c.report = report;
        c.status = kIncidentDefaultStatus;
        c.multInc = QStringLiteral("separate");
        c.incidentId = incident.incidentId;
        c.selectorText = QStringLiteral("generated");
        const ComposedReport composed = ComposeStandardReport(c);
        QString error;
        std::unique_ptr<report::Report> r = PrepareStandardReport(composed, &error);
        if (!r) return error;
        const QString pdf = dir.filePath(composed.file + QStringLiteral(".pdf"));
        r->format()->exportPdf(pdf);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Total:\\s+(\\d+)\\s+(\\d+)")).match(reporttest::pdfText(pdf));
        return m.hasMatch() ? m.captured(1) + QLatin1Char('/') + m.captured(2) : QStringLiteral("no total");
    }
    // Orders of the kind groups the quick statistics show for the incident, and their personnel.
    QString quickStats(const QStringList& groups) {
        QuickStatsScope scope = QuickStatsScopeOf(QStringLiteral("separate"), incident.incidentId,
                                                  QStringLiteral("generated"), QStringLiteral("inc"));
        const QString kinds =
            db.scalar(QStringLiteral("select coalesce(sum(numpers), 0) from (%1) q where "
                                     "kindcode in ('%2')")
                          .arg(QuickStatsKindsSql(scope), groups.join(QStringLiteral("','"))));
        const QString personnel = db.scalar(
            QStringLiteral("select coalesce(sum(r.numberpersonnel), 0) from resources r where "
                           "r.incidentid = %1 and r.status in ('C', 'P', 'S') and r.parentid <= 0 and "
                           "r.resourceid in (select resourceid from quickstats_base where kindcode "
                           "in ('%2'))")
                .arg(incident.incidentId)
                .arg(groups.join(QStringLiteral("','"))));
        return kinds + QLatin1Char('/') + personnel;
    }
    void SetUp() override {
        ReportsDbTest::SetUp();
        generator::Options o;
        o.resources = 80;
        o.persons = 300;
        o.days = 6;
        o.seed = 44;
        o.firstDay = QDate(2026, 12, 10);
        QString error;
        ASSERT_TRUE(generator::Generate(db.connInfo(), o, &incident, &error)) << error.toStdString();
    }
    generator::Result incident;
    QTemporaryDir dir;
};

TEST_F(GeneratedCounts, CrewAndAircraftReportsCountWhatQuickStatsCount) {
    struct Case {
        int report;
        QStringList groups; // the quick statistics' groups of the report's kinds
    };
    const Case cases[] = {
        {IncCrew, {"HC1", "HC2"}},
        {IncAircraft, {"H"}},
    };
    for (const Case& c : cases) {
        const QString expected = quickStats(c.groups);
        EXPECT_FALSE(expected.startsWith("0/")) << "the generated incident has none: " << c.report;
        EXPECT_EQ(totals(c.report), expected) << c.report;
    }
}

} // namespace
