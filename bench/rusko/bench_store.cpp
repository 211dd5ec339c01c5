// Saving full forms on a generated incident with its action plan: the insert of a full ICS 203
// (67 lines), ICS 204 (20 resource and 4 radio lines) and ICS 220 pair (bound 250 ms each, the
// median), and their updates, the ICS 203 from 60 stored rows to 67 lines (150 ms each).
#include "bench/rusko/actionplanbench.h"
#include "platform/ado/transaction.h"
#include "platform/forms/richtext.h"
#include "rusko/shell/content.h"
#include "rusko/store/formstore.h"
#include "rusko/store/writer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Builds full form contents in memory and times how long they take to save. The content builders
// share header() and make every field through rich(), a throwaway RichTextBox, so the stored text
// has the shape a form's own box would give. timed() runs one save in a transaction of its own,
// and both benchmarks pass it a lambda choosing the form by the benchmark's argument. BM_Insert
// stores a new form each time, while BM_Update stores one form first and then saves over its id.
// Their times end in report(), which turns them into counters.
rusko::RichText rich(const QString& text) {
    forms::RichTextBox box;
    box.setText(text);
    return rusko::RichOf(&box);
}

rusko::FormHeader header() {
    rusko::FormHeader h;
    h.incidentName = rich("Bench Fire");
    h.datePrepared = rich("07/03/26");
    h.timePrepared = rich("1300");
    h.opDate = rich("07/04/26");
    h.page = rich("1");
    h.numPages = rich("2");
    // Plain text, unlike the fields above, which are rich text.
    h.opPeriod = "Day Shift 0600 - 1800";
    return h;
}

// The count has to fit the form's positions and names, as the loop does not check it; 67 is the
// largest used here.
rusko::Ics203Content full203(int lines) {
    rusko::Ics203Content c;
    c.header = header();
    for (int i = 0; i < lines; ++i) {
        c.positions[i] = rich("Position " + QString::number(i));
        c.names[i] = rich("Person Name " + QString::number(i));
    }
    return c;
}

rusko::Ics204Content full204() {
    rusko::Ics204Content c;
    c.header = header();
    for (int i = 0; i < 20; ++i) {
        c.resources[i].strike = rich("CRW-" + QString::number(i));
        c.resources[i].leader = rich("Leader " + QString::number(i));
        c.resources[i].numPersons = rich("20");
    }
    for (int i = 0; i < 4; ++i) {
        // The digit is appended to the text, so the four lines run from 168.00 to 168.03, and tx
        // from 169.00 to 169.03.
        c.radios[i].rx = rich("168.0" + QString::number(i));
        c.radios[i].tx = rich("169.0" + QString::number(i));
    }
    return c;
}

// The two pages are separate contents because the store saves them by separate calls. Their
// helicopter numbers do not overlap: N100 to N117 on page 1, N200 to N205 on page 2.
std::pair<rusko::Ics220Page1Content, rusko::Ics220Page2Content> full220() {
    rusko::Ics220Page1Content one;
    rusko::Ics220Page2Content two;
    one.header = header();
    two.header = header();
    for (int i = 0; i < 8; ++i)
        one.personnel[i].name = rich("Air " + QString::number(i));
    for (int i = 0; i < 18; ++i)
        one.helicopters[i].faa = rich("N" + QString::number(100 + i));
    for (int i = 0; i < 6; ++i)
        two.helicopters[i].faa = rich("N" + QString::number(200 + i));
    for (int i = 0; i < 13; ++i)
        two.tasks[i].mission = rich("Mission " + QString::number(i));
    return {one, two};
}

// A template: each benchmark copies it and sets incidentID to the generated incident.
const rusko::SaveContext kContext{0, 0, "13:00"};

// Runs one save in its transaction; the time it took in ms, or -1 when it failed.
template <typename F> double timed(F&& save) {
    QElapsedTimer t;
    t.start();
    try {
        // The clock is already running, so setting up the writer and the transaction counts as
        // part of a save.
        rusko::Writer w(ruskobench::Bench().db);
        ado::Transaction tx(ruskobench::Bench().db);
        save(w);
        // The commit is timed too; a refused one gives -1, which callers tell apart from a time by
        // its sign.
        if (!tx.commit()) return -1;
    } catch (const rusko::StoreError& e) {
        std::fprintf(stderr, "bench_rusko_store: %s\n", qPrintable(e.reason()));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// Sorts the caller's times in place. Of 15 times the median is the one at index 7; of an even
// number it is the upper of the middle two.
void report(benchmark::State& state, std::vector<double>& times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}

// 0: ICS 203; 1: ICS 204; 2: ICS 220 pair.
void BM_Insert(benchmark::State& state) {
    rusko::SaveContext c = kContext;
    c.incidentID = ruskobench::Bench().made.incidentId;
    // All contents are built before the loop, so the rich text conversions stay out of the times.
    const auto c203 = full203(67);
    const auto c204 = full204();
    const auto c220 = full220();
    std::vector<double> times;
    for (auto _ : state) {
        // For the pair, Insert220 stores page 1 and returns the new id, under which page 2 is then
        // written, both in the one transaction.
        const double ms = timed([&](rusko::Writer& w) {
            if (state.range(0) == 0)
                rusko::Insert203(w, c, c203);
            else if (state.range(0) == 1)
                rusko::Insert204(w, c, c204);
            else
                rusko::Update220Page2(w, rusko::Insert220(w, c, c220.first), c220.second);
        });
        if (ms < 0) {
            state.SkipWithError("the insert was not committed");
            return;
        }
        times.push_back(ms);
    }
    report(state, times);
}
BENCHMARK(BM_Insert)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_Update(benchmark::State& state) {
    rusko::SaveContext c = kContext;
    c.incidentID = ruskobench::Bench().made.incidentId;
    const auto sixty = full203(60);
    const auto c203 = full203(67);
    const auto c204 = full204();
    const auto c220 = full220();
    qint32 id = 0;
    // Runs once before the loop; the lambda captures id by reference, so the new form's id
    // outlives the save.
    timed([&](rusko::Writer& w) {
        if (state.range(0) == 0)
            id = rusko::Insert203(w, c, sixty);
        else if (state.range(0) == 1)
            id = rusko::Insert204(w, c, c204);
        else
            rusko::Update220Page2(w, id = rusko::Insert220(w, c, c220.first), c220.second);
    });
    std::vector<double> times;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // Back to 60 stored rows, untimed.
            state.PauseTiming();
            // The last pass left 67 lines; going back to 60 gives every timed update seven lines
            // to add.
            timed([&](rusko::Writer& w) { rusko::Update203(w, c, id, sixty); });
            state.ResumeTiming();
        }
        const double ms = timed([&](rusko::Writer& w) {
            if (state.range(0) == 0)
                rusko::Update203(w, c, id, c203);
            else if (state.range(0) == 1)
                rusko::Update204(w, c, id, c204);
            else {
                // Both pages go under the same id in one transaction, so the time covers the whole
                // pair.
                rusko::Update220Page1(w, c, id, c220.first);
                rusko::Update220Page2(w, id, c220.second);
            }
        });
        if (ms < 0) {
            state.SkipWithError("the update was not committed");
            return;
        }
        times.push_back(ms);
    }
    report(state, times);
}
BENCHMARK(BM_Update)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    return ruskobench::RunOnActionPlan("bench_rusko_store", argc, argv);
}
