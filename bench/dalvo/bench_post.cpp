// The posting window on a generated incident of 2,000 resources, 10,000 persons and 60 days of
// postings. Bounds: opening it on the personnel page under 1.5 s; choosing the person with the
// most postings, to the grid showing them, under 150 ms; a 20-member crew commit of one day at
// most ten times the time of 20 bare parameterised inserts of the same rows, measured side by
// side (the counter "commit_vs_inserts").
#include "bench/dalvo/dalvobench.h"
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

generator::Result g_made;
QDate g_firstDay;

// Closes every modal window that opens while it lives (the crew results).
class CloseModals : public QObject {
public:
    CloseModals() { qApp->installEventFilter(this); }
    ~CloseModals() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->isModal())
            QTimer::singleShot(0, w, [w] { w->close(); });
        return false;
    }
};

qint32 scalarInt(const QString& sql, const QVariantList& params = {}) {
    ado::Recordset rs;
    if (!rs.Open(sql, dalvo::gConnection, params, ado::CursorType::Static, ado::LockType::ReadOnly) ||
        rs.Eof())
        return 0;
    return vb::CLng(vb::Nz(rs.Value(0)));
}

std::unique_ptr<dalvo::frmMain> g_main;

void BM_OpenOnThePersonnelPage(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        dalvo::frmPost form;
        form.resize(1200, 700);
        form.show();
        QElapsedTimer t;
        t.start();
        form.tbFormOpen();
        QApplication::processEvents();
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.counters["persons_listed"] = form.dbcPersonnel->list()->rowCount();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_OpenOnThePersonnelPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PersonChoiceToItsPostings(benchmark::State& state) {
    dalvo::frmPost form;
    form.resize(1200, 700);
    form.show();
    form.tbFormOpen();
    // The listed person with the most postings.
    const qint32 busiest = scalarInt(
        QStringLiteral("SELECT pp.PersonID FROM PersonsPost pp JOIN Persons p ON p.PersonID = pp.PersonID "
                       "WHERE p.PStatus IN "
                       "('C', 'P') GROUP BY pp.PersonID ORDER BY count(*) DESC, pp.PersonID LIMIT 1"));
    const qint32 other = scalarInt(
        QStringLiteral("SELECT min(PersonID) FROM Persons WHERE PersonID <> ? AND PStatus IN ('C', 'P')"),
        {busiest});
    // The user picks the row from the list.
    const int busiestRow = form.dbcPersonnel->list()->findRow(QStringLiteral("PersonID"), busiest);
    const int otherRow = form.dbcPersonnel->list()->findRow(QStringLiteral("PersonID"), other);
    const auto pick = [&](int row) {
        form.dbcPersonnel->setCurrentIndex(row);
        Q_EMIT form.dbcPersonnel->activated(row);
    };
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pick(otherRow);
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        pick(busiestRow);
        const QImage frame = form.dbgPersonnelPost->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["grid_rows"] = form.dbgPersonnelPost->rowCount();
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_PersonChoiceToItsPostings)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CrewCommitBesideBareInserts(benchmark::State& state) {
    dalvo::frmPost form;
    form.resize(1200, 700);
    form.show();
    form.tbFormOpen();
    form.tabPosting->setCurrentIndex(1);
    // A crew of at least 20 postable members.
    const qint32 crew = scalarInt(QStringLiteral("SELECT p.ResourceID FROM Persons p JOIN Resources r ON "
                                                 "r.ResourceID = p.ResourceID WHERE r.Collection = 1 "
                                                 "AND p.PStatus IN ('C', 'P') GROUP BY p.ResourceID HAVING "
                                                 "count(*) >= 20 ORDER BY p.ResourceID LIMIT 1"));
    form.dbcCrew[0]->setBoundText(crew);
    Q_EMIT form.dbcCrew[0]->itemChange();
    std::vector<qint32> members;
    for (int r = 0; r < form.dblCrewMembers->rowCount() && members.size() < 20; ++r) {
        const QString status = vb::Text(form.dblCrewMembers->fieldValue(r, QStringLiteral("PStatus")));
        if (status != QLatin1String("C") && status != QLatin1String("P")) continue;
        form.dblCrewMembers->selectBookmark(form.dblCrewMembers->rowBookmark(r));
        members.push_back(vb::CLng(form.dblCrewMembers->fieldValue(r, QStringLiteral("PersonID"))));
    }
    if (members.size() < 20) {
        state.SkipWithError("no crew of 20 postable members");
        return;
    }
    CloseModals closer;
    forms::DialogScript script([](const QString&) {});
    script.allowUnused();
    QDate day = g_firstDay.addDays(100);
    double commitMs = 0, insertMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        form.mskPost[2]->setText(day.toString(QStringLiteral("MM/dd/yyyy")));
        form.cboTime[2]->setEditText(QStringLiteral("08:00"));
        form.cboTime[3]->setEditText(QStringLiteral("16:00"));
        form.ValidatePostEntry(1, 3);
        QElapsedTimer t;
        t.start();
        form.cmdSave_Click(1);
        commitMs += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        // The same rows, one bare insert each, on the next day.
        day = day.addDays(1);
        QElapsedTimer bare;
        bare.start();
        for (const qint32 person : members) {
            const qint32 id = dalvo::GetNextNumber(QStringLiteral("PersonsPost"));
            dalvo::gConnection->Execute(
                QStringLiteral(
                    "INSERT INTO PersonsPost (PersonsPostID, PersonID, PremiumCode, Class, Rate, "
                    "ActivityDT, StartTime, StopTime, Hours, Amt, KindCode, AccountingID) VALUES (?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, person, QStringLiteral(" "), QString(), QVariant::fromValue(vb::Currency()), day,
                 QTime(8, 0), QTime(16, 0), 8.0f, QVariant::fromValue(vb::Currency()), QStringLiteral("FFT2"),
                 0});
        }
        insertMs += bare.nsecsElapsed() / 1e6;
        day = day.addDays(1);
        ++rounds;
        state.ResumeTiming();
    }
    const qint32 stored = scalarInt(QStringLiteral("SELECT count(*) FROM PersonsPost WHERE ActivityDT >= ?"),
                                    {g_firstDay.addDays(100)});
    state.counters["rows_stored"] = stored;
    state.counters["commit_ms"] = commitMs / std::max(1, rounds);
    state.counters["inserts_ms"] = insertMs / std::max(1, rounds);
    state.counters["commit_vs_inserts"] = insertMs > 0 ? commitMs / insertMs : 0;
}
BENCHMARK(BM_CrewCommitBesideBareInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Options options;
    options.resources = 2000;
    options.persons = 10000;
    options.days = 60;
    g_firstDay = QDate::currentDate().addDays(-options.days);
    options.firstDay = g_firstDay;
    if (!server.startGenerated("bench_dalvo_post", database, options, &g_made)) return 1;
    std::fprintf(stderr, "incident %d: %d resources, %d persons, %d person postings\n", g_made.incidentId,
                 g_made.resources, g_made.persons, g_made.personsPosts);
    dalvobench::PointDalvoAt(database, g_made.incidentId);
    g_main = dalvo::StartDalvo({});
    if (!g_main) {
        std::fprintf(stderr, "bench_dalvo_post: the program did not start\n");
        return 1;
    }
    dalvo::RegisterPostForms();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_main->close();
    g_main.reset();
    corvane::Security().CloseDBConn();
    return 0;
}
