// Posting one day for a 20-member crew through the posting rules (each member's status and
// invoice checks, the overlap check, the key, the insert), against 20 bare parameterised
// inserts of the same rows, side by side in one run, on a generated incident of 2,000
// resources, 10,000 persons and 60 days. Bound: the crew posting at most 10 times the inserts.
#include "bench/dalvo/dalvobench.h"
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kMembers = 20;

// The two lists run in parallel: the same index means the same person in both. The posting rules
// take the members, the bare inserts just the ids.
struct Crew {
    std::vector<dalvo::CrewMember> members;
    std::vector<qint32> personIDs;
};

Crew g_crew;
QDate g_firstFreeDay;

// Twenty postable persons of the incident with no postings after the generated days.
bool loadCrew(QString* error) {
    ado::Recordset rs;
    if (!rs.Open(
            QStringLiteral("SELECT p.PersonID, p.PStatus FROM Persons p JOIN Resources r ON r.ResourceID = "
                           "p.ResourceID WHERE r.IncidentID = ? AND p.PStatus = 'C' ORDER BY p.PersonID"),
            dalvo::gConnection, {dalvo::gIncidentID}, ado::CursorType::ForwardOnly,
            ado::LockType::ReadOnly)) {
        *error = QStringLiteral("persons not read");
        return false;
    }
    // Stops at twenty even if the query matches more. The order by PersonID makes the choice
    // repeatable for the same data.
    for (; !rs.Eof() && static_cast<int>(g_crew.members.size()) < kMembers; rs.MoveNext()) {
        const qint32 id = vb::CLng(rs.Value(0));
        g_crew.personIDs.push_back(id);
        g_crew.members.push_back({rs.Value(1), true, QStringLiteral("FFT2"), QStringLiteral("CRW2"), id,
                                  QStringLiteral("Member %1").arg(id)});
    }
    if (static_cast<int>(g_crew.members.size()) < kMembers) {
        *error = QStringLiteral("fewer than 20 checked-in persons");
        return false;
    }
    ado::Recordset last;
    last.Open(QStringLiteral("SELECT max(ActivityDT) FROM PersonsPost"), dalvo::gConnection, {},
              ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
    // The latest date is taken over all postings, not just this crew's, so the following day is
    // free for every member. A latest posting on 10 May gives 11 May.
    g_firstFreeDay = vb::CDate(last.Value(0)).date().addDays(1);
    return true;
}

// Writes one row per crew member with keys firstKey to firstKey + 19, bypassing the posting rules.
// The fixed values agree with each other: 8:00 to 18:00 is 10 hours, and at a rate of 20 that
// makes 200.
void bareInserts(const QDate& day, qint32 firstKey) {
    for (int i = 0; i < kMembers; ++i) {
        dalvo::gConnection->Execute(
            QStringLiteral(
                "INSERT INTO PersonsPost (PersonsPostID, PersonID, PremiumCode, Class, Rate, ActivityDT, "
                "StartTime, StopTime, Hours, Amt, KindCode, AccountingID) VALUES (?, ?, ' ', 'GS-5', ?, "
                "?, ?, ?, 10, ?, 'FFT2', 1)"),
            {firstKey + i, g_crew.personIDs[static_cast<size_t>(i)],
             QVariant::fromValue(vb::Currency::fromUnits(20)), day, QTime(8, 0), QTime(18, 0),
             QVariant::fromValue(vb::Currency::fromUnits(200))});
    }
}

void BM_CrewPostingAgainstBareInserts(benchmark::State& state) {
    // Moves on after each side's turn, so no day is used twice: the first pass posts the crew on
    // the first free day and the bare rows on the next. Sharing a day would let the overlap check
    // meet the other side's rows. Twenty passes use 40 days.
    QDate day = g_firstFreeDay;
    double crewNs = 0;
    double insertNs = 0;
    int runs = 0;
    for (auto _ : state) {
        // The results box of the paste is answered by script; every member posts a new day.
        forms::DialogScript script;
        script.answer(forms::Answer::OK);
        QElapsedTimer t;
        t.start();
        dalvo::AddPostings({{day, QTime(8, 0), QTime(18, 0), 1, QString()}}, g_crew.members);
        crewNs += static_cast<double>(t.nsecsElapsed());
        day = day.addDays(1);

        t.restart();
        // Each pass takes the next block of 20 keys: 900000000 to 900000019, then from 900000020.
        // Twenty passes end at 900000399, well inside a 32-bit integer.
        bareInserts(day, 900000000 + runs * kMembers);
        insertNs += static_cast<double>(t.nsecsElapsed());
        day = day.addDays(1);
        ++runs;
    }
    state.counters["crew_ms"] = crewNs / runs / 1e6;
    state.counters["inserts_ms"] = insertNs / runs / 1e6;
    // Compares the totals, so one disturbed pass weighs less than in a mean of single ratios. The
    // benchmark's own time covers both sides together, so the counters hold the result.
    state.counters["ratio"] = crewNs / insertNs;
    // 50 ms against 6 ms is a ratio of about 8.3 and gives 1. The bound is only reported: missing
    // it does not change the exit code.
    state.counters["within_10x"] = crewNs <= 10 * insertNs ? 1 : 0;
}
BENCHMARK(BM_CrewPostingAgainstBareInserts)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    QString error;
    const QString database = QStringLiteral("bench");
    generator::Options options;
    generator::Result made;
    if (!server.startGenerated("bench_dalvo_crewpost", database, options, &made)) return 1;
    dalvobench::PointDalvoAt(database, made.incidentId);
    std::unique_ptr<dalvo::frmMain> main = dalvo::StartDalvo({});
    // The crew is read through the program's own connection, so loadCrew is tried only once the
    // program has started. If it did not start, error is still empty and the fixed text is
    // printed.
    if (!main || !loadCrew(&error)) {
        std::fprintf(stderr, "bench_dalvo_crewpost: %s\n",
                     main ? qPrintable(error) : "the program did not start");
        return 1;
    }
    // Loads the list of postable statuses before the benchmark, so this load is not charged to the
    // first timed posting.
    dalvo::LoadLookupArray(dalvo::LookupKind::PostableStatuses,
                           dalvo::lookupArray(dalvo::LookupKind::PostableStatuses));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The main window goes before the connection is closed, and both before the application object
    // and the server are destroyed at the end of main.
    main->close();
    main.reset();
    corvane::Security().CloseDBConn();
    return 0;
}
