// Every runner row over the window's choices, recorded call by call against golden files, then
// every runner once on the real templates; and the cases the report runs must get right.

#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/reports/catalogue/runners.h"
#include "platform/forms/dialogs.h"
#include "platform/report/wrapper.h"
#include "tests/platform/report/reporttest.h"

#include <QDir>
#include <QFile>

using namespace catalogtest;
using fennic::ReportRun;
using fennic::RunnerChoices;
using fennic::RunnerRow;

namespace {

QString golden(const QString& name) {
    return QStringLiteral("../../../fennic/reports/catalogue/golden/") + name;
}

class Runners : public CatalogDb {
protected:
    void SetUp() override {
        CatalogDb::SetUp();
        run.SetEngine(&engine);
        run.ReportFolder = templateFolder();
        run.RunMode = 1;
    }

    RunnerChoices twoIncidents() const {
        RunnerChoices c;
        c.standardIncident = c.analysisIncident = c.aircraftIncident = c.costIncident = c.kindIncident = 1;
        c.incidentCount = 2;
        c.lastIncidentName = QStringLiteral("O'Brien");
        c.kindDate = QDate(2004, 7, 12);
        return c;
    }

    // One run recorded: status line, boxes, builder, template calls, result.
    QString record(const RunnerRow& row, const RunnerChoices& c) {
        engine.lines.clear();
        fennic::SetStatus(QStringLiteral("Fennic Reports"));
        run.ReportMessage.clear();
        forms::DialogScript script([](const QString&) {});
        const bool ok = run.RunRunner(row, c);
        QStringList out;
        out << QStringLiteral("status: ") + fennic::StatusText();
        for (const forms::ShownDialog& d : script.shown())
            out << QStringLiteral("box: %1 | %2").arg(d.title, d.text);
        out << engine.lines;
        out << QStringLiteral("result: %1%2")
                   .arg(ok ? QStringLiteral("True") : QStringLiteral("False"),
                        run.ReportMessage.isEmpty() ? QString() : QStringLiteral(", ") + run.ReportMessage);
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    RecordingEngine engine;
    ReportRun run;
};

TEST_F(Runners, EveryRunnerOverTheWindowsChoicesMatchesItsGoldenFile) {
    for (const RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        ASSERT_TRUE(fennic::BuilderKnown(row.builder)) << row.builder.toStdString();
        QString text;
        const bool assignments = row.checkAssignments;
        const bool local = row.args & fennic::ArgLocal;
        const bool oneIncident = row.format == 8 && row.steps.size() > 0;
        struct Option {
            int option;
            QStringList list;
        };
        std::vector<Option> options = {{2, {}}};
        if (assignments)
            options = {
                {0, {}}, {1, {}}, {2, {}}, {3, {QStringLiteral("Crew's"), QStringLiteral("ORBLU")}}, {3, {}}};
        for (const Option& o : options) {
            for (bool selected : {false, true}) {
                for (bool localOnly : local ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                    for (int incidents : oneIncident ? std::vector<int>{2, 1} : std::vector<int>{2}) {
                        RunnerChoices c = twoIncidents();
                        c.assignmentOption = o.option;
                        c.assignments = o.list;
                        c.selectedRange = selected;
                        c.startDate = QDate(2004, 7, 12);
                        c.endDate = QDate(2004, 7, 14);
                        c.localOnly = localOnly;
                        c.incidentCount = incidents;
                        // Dates left by an earlier run must not leak into this one's text.
                        fennic::ReportStartDate = QDate(2000, 1, 1);
                        fennic::ReportEndDate = QDate(2000, 1, 2);
                        text += QStringLiteral("== option %1 [%2], %3%4%5\n")
                                    .arg(o.option)
                                    .arg(o.list.join(QLatin1Char(',')),
                                         selected ? QStringLiteral("07/12/2004 To 07/14/2004")
                                                  : QStringLiteral("Entire Range"),
                                         localOnly ? QStringLiteral(", local") : QString(),
                                         incidents == 1 ? QStringLiteral(", one incident") : QString());
                        text += record(row, c);
                    }
                }
            }
        }
        EXPECT_EQ(reporttest::compareGolden(text, golden(row.name + QStringLiteral(".txt"))).toStdString(),
                  "");
    }
}

TEST_F(Runners, EveryRunnerOpensItsRealTemplateAndSetsEveryFormulaAndSection) {
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    for (const RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        RunnerChoices c = twoIncidents();
        c.assignmentOption = 2;
        if (row.incident == fennic::IncidentFrom::Analysis) c.specificIncident = false;
        // Reports that only the other incident or the whole database fill.
        if (row.category == QLatin1String("Aircraft")) c.aircraftIncident = 1;
        EXPECT_TRUE(run.RunRunner(row, c)) << run.ReportMessage.toStdString() << "\n"
                                           << engine.lines.join(QLatin1Char('\n')).toStdString();
        engine.lines.clear();
    }
}

} // namespace
