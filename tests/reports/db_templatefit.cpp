// Every shipped report template keeps to its paper: its objects inside the printable area and
// its headings wide enough, and, run by its program on a big generated incident (names at their
// columns' full lengths, seven-figure totals), every text it prints wide enough for its box.

#include "tests/reports/templatefit.h"

#include "fennic/daily/projectionreports.h"
#include "fennic/reports/catalogue/runners.h"
#include "platform/report/adosource.h"
#include "platform/report/report.h"
#include "platform/report/wrapper.h"
#include "scrivo/dayrecords.h"
#include "scrivo/getsql.h"
#include "tests/fennic/reports/catalogue/catalogtest.h"
#include "tests/platform/report/reporttest.h"
#include "tests/scrivo/invoicedata.h"
#include "tests/support/bigincident.h"
#include "tests/support/dialogscript.h"
#include "tests/tovan/reports/reportsdb.h"
#include "tovan/reports/standardquery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts one fault on each line, as a std::string that the assertion messages can print.
std::string joined(const QStringList& faults) {
    return faults.join(QLatin1Char('\n')).toStdString();
}

// Each report exported as CSV opens as a table: every row as many cells as its heading row, each
// heading a word a user reads, and a heading numbered only where it continues the one before it
// (Address 2 after Address; "Kind 2" far from Kind is a second column no one can tell apart).
struct CsvFaults {
    QStringList faults;
    void add(const QString& name, const report::Document& document) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.csv"));
        document.exportDelimited(path);
        const auto table = reporttest::csvTable(path);
        if (const QString why = reporttest::ragged(table); !why.isEmpty()) faults << name + ": " + why;
        if (const QString internal = reporttest::internalHeadings(table); !internal.isEmpty())
            faults << name + ": headed " + internal;
        static const QRegularExpression numbered(QStringLiteral("^(.*) (\\d+)$"));
        const QStringList& head = table.empty() ? QStringList() : table.front();
        for (qsizetype k = 0; k < head.size(); ++k) {
            const auto m = numbered.match(head[k]);
            if (!m.hasMatch()) continue;
            const int n = m.captured(2).toInt();
            const QString before = n == 2 ? m.captured(1) : m.captured(1) + ' ' + QString::number(n - 1);
            if (head.contains(m.captured(1)) && (k == 0 || head[k - 1] != before))
                faults << name + ": a second " + head[k] + " in " + head.join('|');
        }
    }
};

TEST(TemplateFit, EveryShippedTemplateLiesInsideItsPaper) {
    const QStringList templates = templatefit::shippedTemplates();
    // Without this, an empty list would pass every check below, since there would be no template
    // to find fault with.
    ASSERT_FALSE(templates.isEmpty());
    // Each program's folder must contribute at least one template; otherwise a whole folder could
    // drop out of the list unnoticed.
    for (const char* program : {"dalvo/", "scrivo/", "fennic/", "tovan/"})
        EXPECT_TRUE(std::any_of(templates.begin(), templates.end(), [&](const QString& t) {
            return t.startsWith(QLatin1String(program));
        })) << program;
    QStringList faults;
    // Faults are gathered over all templates before the assertion, so one run names them all.
    for (const QString& file : templates)
        faults << templatefit::layoutFaults(*report::Template::load(testsupport::sourceDir() + "/" + file));
    EXPECT_TRUE(faults.isEmpty()) << joined(faults);
}

// Gives the standard reports a database holding one big generated incident, whose id the test
// selects by.
class TovanTemplates : public reportsdb::ReportsDbTest {
protected:
    void SetUp() override {
        // The base goes first, because the generator writes into the database it provides.
        ReportsDbTest::SetUp();
        incident = testsupport::bigIncident(db);
    }
    generator::Result incident;
};

TEST_F(TovanTemplates, EveryStandardReportPrintsEachTextInsideItsBox) {
    ASSERT_GT(incident.incidentId, 0);
    templatefit::PrintedFaults printed;
    CsvFaults csv;
    QStringList run;
    for (tovan::ReportFamily family : {tovan::ReportFamily::Incident, tovan::ReportFamily::Dispatch})
        for (int report = 0; report < tovan::ReportCount(family); ++report)
            for (int mob = 0;
                 mob < (family == tovan::ReportFamily::Incident && report == tovan::IncMobDemob ? 3 : 1);
                 ++mob) {
                const tovan::StandardReport& r = tovan::ReportAt(family, report);
                if (!r.enabled) continue;
                tovan::StandardChoices c;
                c.family = family;
                c.report = report;
                c.mobDemob = mob;
                c.status = 6;
                c.includeComponents = true;
                c.subtotals = true;
                c.multInc = QStringLiteral("separate");
                c.incidentId = incident.incidentId;
                c.selectorText = QStringLiteral("generated");
                if (r.sort) c.sort = QStringList{QStringLiteral("Kind")};
                const tovan::ComposedReport composed = tovan::ComposeStandardReport(c);
                QString error;
                std::unique_ptr<report::Report> prepared = tovan::PrepareStandardReport(composed, &error);
                ASSERT_TRUE(prepared) << composed.file.toStdString() << ": " << error.toStdString();
                const auto document = prepared->format();
                printed.add(composed.file, *document);
                csv.add(composed.file, *document);
                run << composed.file;
            }
    EXPECT_GE(run.size(), 17);
    EXPECT_TRUE(printed.faults().isEmpty()) << joined(printed.faults());
    EXPECT_TRUE(csv.faults.isEmpty()) << joined(csv.faults);
}

// Adds to the big incident the cost, standard and acreage rows that the catalogue's reports need
// in order to print something.
class FennicTemplates : public catalogtest::CatalogDb {
protected:
    void loadRows() override {
        incident = testsupport::bigIncident(db);
        // Without an incident the inserts below would have nothing to refer to; the test's own
        // first assertion reports the failure.
        if (incident.incidentId <= 0) return;
        testsupport::bigIncidentCosts(db, incident.incidentId);
        const QString id = QString::number(incident.incidentId);
        // What the underutilized, exception and acres reports list: some days underutilized,
        // costs above a standard, and two weeks of acres whose values run to seven figures.
        db.exec("UPDATE daily SET underutilized = -1 WHERE dailyid % 5 = 0");
        // Writes one standard for each distinct kind code of the incident, numbered from 101, with
        // a low standard value of 10 so that costs exceed it.
        db.exec("INSERT INTO l_cost (costid, item, standardvalue, maxvalue, costtype, standarddeviation) "
                "SELECT 100 + row_number() OVER (ORDER BY kindcode), kindcode, 10, 20, 'Resource Cost', 1 "
                "FROM (SELECT DISTINCT kindcode FROM resources WHERE incidentid = " +
                id + ") k");
        db.exec("INSERT INTO l_nvctype (nvctypeid, nvctypecode, description) VALUES (1, 1, 'Timber'), "
                "(2, 2, 'Watershed'), (3, 3, 'Recreation')");
        // The id formula gives 1 to 3 for the first fil and 16 to 18 for the sixth: eighteen rows
        // without a duplicate.
        db.exec("INSERT INTO nvc (nvcid, nvctypeid, fil, nvcperacre) SELECT 3 * (f - 1) + t, t, f, 123.45 "
                "FROM generate_series(1, 6) f, generate_series(1, 3) t");
        // Adding 1 to 14 to June 30 gives July 1 to July 14, the range the test selects. The
        // expression 1 + d % 6 stays within 1 to 6, the fil values given to nvc above. At 1234.5
        // acres and 123.45 an acre, three types over fourteen days come to about 6.4 million.
        db.exec("INSERT INTO acres (acresid, incidentid, acresdate, fil, acres, fueltype, potential, "
                "hainesindex, resvalue) SELECT d, " +
                id +
                ", date '2026-06-30' + d, 1 + d % 6, 1234.5, "
                "'Timber', 'High', 6, 'Homes' FROM generate_series(1, 14) d");
        // This has to follow the inserts, as it widens texts in rows that must already exist.
        testsupport::fillToFullLength(db,
                                      {QStringLiteral("acres.fueltype"), QStringLiteral("acres.potential"),
                                       QStringLiteral("acres.resvalue"),
                                       QStringLiteral("l_nvctype.description")},
                                      QStringLiteral("true"));
    }
    void SetUp() override {
        CatalogDb::SetUp();
        // Today is the day after the incident's last posted day.
        clock.reset();
        // The old clock is released beforehand because a plain assignment would construct the new
        // one while the old still stood, and destroy the old one afterwards.
        clock = std::make_unique<vb::HeldClock>(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
    }
    generator::Result incident;
};

TEST_F(FennicTemplates, EveryCatalogueReportPrintsEachTextInsideItsBox) {
    ASSERT_GT(incident.incidentId, 0);
    catalogtest::RecordingEngine engine;
    engine.real = true;
    fennic::ReportRun run;
    run.SetEngine(&engine);
    run.ReportFolder = catalogtest::templateFolder();
    run.RunMode = 1;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    templatefit::PrintedFaults printed;
    CsvFaults csv;
    QSet<QString> ran;
    QStringList empty;
    const auto take = [&] {
        report::Report shown(fennic::CrystalReport().currentReport());
        shown.setDataSource(report::recordsetRows(engine.lastRows));
        const auto document = shown.format();
        printed.add(QFileInfo(shown.path()).fileName(), *document);
        csv.add(QFileInfo(shown.path()).fileName(), *document);
        ran.insert(QFileInfo(shown.path()).fileName());
    };
    for (const fennic::RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        fennic::RunnerChoices c;
        c.standardIncident = c.analysisIncident = c.aircraftIncident = c.costIncident = c.kindIncident =
            incident.incidentId;
        c.incidentCount = 1;
        c.lastIncidentName = QStringLiteral("Generated");
        c.assignmentOption = 2;
        c.kindDate = QDate(2026, 7, 10);
        c.selectedRange = true;
        c.startDate = QDate(2026, 7, 1);
        c.endDate = QDate(2026, 7, 14);
        c.exceptionAmount = QStringLiteral("100");
        engine.lastRows.reset();
        if (!run.RunRunner(row, c)) {
            empty << row.name + QStringLiteral(": ") + run.ReportMessage;
            continue;
        }
        take();
    }
    // The projection's reports, run from its window.
    for (int report = 0; report < 3; ++report) {
        engine.lastRows.reset();
        fennic::ProjectionReportInput input;
        input.projectionGroupId = 1;
        input.firstDay = QStringLiteral("07/15/2026");
        input.projectionName = QStringLiteral("Projection");
        input.incidentId = incident.incidentId;
        fennic::RunProjectionReport(report, true, input, nullptr,
                                    fennic::ProjectionReportSetup{&engine, catalogtest::templateFolder()});
        ASSERT_TRUE(engine.lastRows) << report;
        take();
    }
    QStringList unrun;
    for (const QString& file : QDir(catalogtest::templateFolder()).entryList({QStringLiteral("*.rpt")}))
        if (!ran.contains(file)) unrun << file;
    EXPECT_TRUE(unrun.isEmpty()) << joined(unrun) << "\n" << joined(empty);
    EXPECT_TRUE(printed.faults().isEmpty()) << joined(printed.faults());
    EXPECT_TRUE(csv.faults.isEmpty()) << joined(csv.faults);
}

// The time reports and invoices (the time-recording program's own reports among them) of the
// big incident's largest crew, its contractors and persons; the OF-286 and its deductions of the
// invoice fixture's dozer.
class ScrivoTemplates : public scrivotest::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        if (HasFatalFailure()) return;
        incident = testsupport::bigIncident(db);
    }
    // The report prepared as the state stands, added to what is printed.
    void take(int number) {
        scrivo::RunState& s = scrivo::State();
        s.gReportNumber = number;
        ASSERT_TRUE(scrivo::GetSQL(s.gInvoiceID)) << number;
        const scrivo::ReportSpec* spec = scrivo::FindReport(number);
        const auto document = s.gReport->format();
        printed.add(spec->file + QStringLiteral(".rpt"), *document);
        csv.add(spec->file + QStringLiteral(".rpt"), *document);
        ran.insert(spec->file);
    }
    generator::Result incident;
    templatefit::PrintedFaults printed;
    CsvFaults csv;
    QSet<QString> ran;
};

TEST_F(ScrivoTemplates, EveryTimeReportAndInvoicePrintsEachTextInsideItsBox) {
    ASSERT_GT(incident.incidentId, 0);
    scrivo::RunState& s = scrivo::State();
    const QString id = QString::number(incident.incidentId);
    s.gIncidentID = incident.incidentId;
    s.gStartDate = QDate(2026, 7, 1);
    s.gEndDate = QDate(2026, 7, 14);
    s.gResourceID = testsupport::bigCrew(db, incident.incidentId);
    s.gContractorID =
        scalar("SELECT min(c.contractorid) FROM contractor c WHERE c.incidentid = " + id).toInt();
    s.gLeaderName = QStringLiteral("Alexandra Konstantinopoulou at (541)555-0100");
    s.gLeaderPhone = QStringLiteral("(541)555-0100");
    // Every contractor, agreement, payment office, piece of equipment and incident at their
    // columns' lengths: the big incident's, and the invoice fixture dozer's.
    testsupport::fillToFullLength(
        db,
        {QStringLiteral("contractor.contractorname"), QStringLiteral("contractor.addr"),
         QStringLiteral("contractor.city"), QStringLiteral("contractor.contractornum"),
         QStringLiteral("agreement.agreementnum"), QStringLiteral("agreement.pointofhire"),
         QStringLiteral("adminoffice.name"), QStringLiteral("adminoffice.addr1"),
         QStringLiteral("adminoffice.addr2"), QStringLiteral("adminoffice.city"),
         QStringLiteral("equipment.uniqueequipmentname"), QStringLiteral("equipment.make"),
         QStringLiteral("equipment.model")},
        QStringLiteral("true"));
    testsupport::fillToFullLength(db, {QStringLiteral("incidents.incidentname")}, QStringLiteral("true"));
    // The day records the work/rest and excess hours windows write first.
    const scrivo::PersonSelection everyone;
    s.gReportRun = scrivo::WriteDayRecords(
        s.connection(), scrivo::WorkRestDays(scrivo::ReadPersonDays(s, everyone, s.gStartDate, s.gEndDate)));
    take(1);
    s.gReportRun = scrivo::WriteDayRecords(
        s.connection(), scrivo::ExcessShifts(scrivo::ReadPostings(s, everyone, s.gStartDate, s.gEndDate), 8));
    take(5);
    // The crew's persons report to one payment office by fax: the personnel time report lists them.
    db.exec("UPDATE persons SET faxphone = '(541) 555-0101' WHERE fedcode <> 'AD' AND resourceid = " +
            QString::number(s.gResourceID));
    s.gFaxNumbers = {QStringLiteral("5415550101")};
    for (int number : {2, 3, 4, 9, 10, 11, 12, 15}) {
        SCOPED_TRACE(number);
        try {
            take(number);
        } catch (const std::exception& e) {
            ADD_FAILURE() << number << ": " << e.what();
        }
    }
    // The crew's OF-288 with its commissary detail. Its invoice numbers (year, incident number,
    // person) are kept in 30 characters: an incident number of 20 would not fit them.
    db.exec("UPDATE incidents SET incidentnumber = 'CA-GEN-000001' WHERE incidentid = " + id);
    s.gPrintMode = 1;
    prepareOf288({scrivo::Of288Selection::Kind::Resource, s.gResourceID});
    take(14);
    take(6);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    take(7);
    take(13);
    QStringList unrun;
    for (const scrivo::ReportSpec& spec : scrivo::ReportTable())
        if (!ran.contains(spec.file)) unrun << spec.file;
    EXPECT_TRUE(unrun.isEmpty()) << joined(unrun);
    EXPECT_TRUE(printed.faults().isEmpty()) << joined(printed.faults());
    EXPECT_TRUE(csv.faults.isEmpty()) << joined(csv.faults);
}

} // namespace
