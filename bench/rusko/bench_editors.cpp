// On a generated incident with its action plan and 10,000 persons: Propagate Changes for the
// whole Master Frequency List from its button (the edited row written first and two open
// editors read again) beside three plain UPDATE ... FROM statements writing the same rows in one
// transaction (the command may take at most twice as long, medians side by side in one run); a stored ICS 203
// of 67 rows and a stored ICS 204 of 20 rows opened with their person lists (the 204 with its Crew list too),
// to the first paint of the canvas (bound 1 s); and a resource pick on that ICS 204 with its three checks
// against the 60 days of stored forms (bound 150 ms).
#include "bench/rusko/actionplanbench.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm203.h"
#include "rusko/editors/frm204.h"
#include "rusko/editors/masterfreq.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

using ruskobench::Bench;
using ruskobench::Median;

namespace {

std::vector<double> gPropagate, gPlain;

// The list changes between runs, as it does before a user propagates.
void touchList(int round) {
    Bench().db->Execute(QStringLiteral("UPDATE MasterFrequency SET Remarks = ?"),
                        QVariantList{QString::number(round)});
}

// The command as the user runs it from the list's button: the row being edited written first,
// the three tables rewritten, and the open editors (a stored ICS 205 and ICS 204) read again.
void BM_PropagateChanges(benchmark::State& state) {
    rusko::mdiMain main;
    rusko::RegisterEditors();
    for (const char* type : {"205", "204"}) {
        rusko::State().gFormType = QLatin1String(type);
        rusko::State().gFormID = ruskobench::FirstStored(QStringLiteral("ICS") + QLatin1String(type));
        if (rusko::State().gFormID == 0 || !main.DisplayForm()) {
            state.SkipWithError("no stored form to keep open");
            return;
        }
    }
    main.mnuMasterFreq_Click();
    auto* list = dynamic_cast<rusko::frmMasterFreq*>(forms::activeChild(main.area()));
    if (!list || list->grid()->rowCount() == 0) {
        state.SkipWithError("the Master Frequency List did not open");
        return;
    }
    forms::DialogScript script;
    script.allowUnused();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchList(++round);
        // The list shows what the touch stored, as a user's list does after Refresh.
        list->reload();
        list->grid()->setRow(0);
        list->grid()->setColumnValue(10, QStringLiteral("edited %1").arg(round));
        script.answer(forms::Answer::Yes);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        list->cmdPropogateChanges_Click();
        gPropagate.push_back(t.nsecsElapsed() / 1e6);
        if (list->grid()->hasPendingChanges()) {
            state.SkipWithError("the edited row was not written");
            return;
        }
    }
    state.counters["median_ms"] = Median(gPropagate);
    for (rusko::IcsFormEditor* e : rusko::OpenEditors())
        e->bFormChanged = false;
    rusko::CloseAllForms();
}
BENCHMARK(BM_PropagateChanges)->Unit(benchmark::kMillisecond)->Iterations(15);

// The yardstick: the same writes as bare statements with the incident written in.
void BM_ThreePlainUpdates(benchmark::State& state) {
    const QString inc = QString::number(Bench().made.incidentId);
    const QString statements[] = {
        "UPDATE \"205_channels\" c SET cache = m.system, channel = m.channel::text, rx = m.rx, rtfrx = m.rx, "
        "tx = m.tx, rtftx = m.tx, assignment = m.assignment, rtfassignment = m.assignment, remarks = "
        "m.remarks "
        "FROM masterfrequency m, ics205 f WHERE c.masterfrequencyid = m.id AND f.formid = c.formid "
        "AND f.final = 0 AND f.incidentid = " +
            inc,
        "UPDATE \"204_com\" c SET rx = m.rx, rtfrx = m.rx, tx = m.tx, rtftx = m.tx, tone = m.tone, "
        "system = m.system, channel = m.channel::text FROM masterfrequency m, ics204 f "
        "WHERE c.mastfreqid = m.id AND f.formid = c.formid AND f.final = 0 AND f.incidentid = " +
            inc,
        "UPDATE \"220_persfreq\" c SET am = m.rx, fm = m.tx FROM masterfrequency m, ics220 f "
        "WHERE c.mastfreqid = m.id AND f.formid = c.formid AND f.final = 0 AND f.incidentid = " +
            inc,
    };
    int round = 100;
    for (auto _ : state) {
        state.PauseTiming();
        touchList(++round);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ado::Transaction tx(Bench().db);
        for (const QString& sql : statements)
            if (!Bench().db->Execute(sql)) {
                state.SkipWithError(qPrintable(Bench().db->Errors().Description()));
                return;
            }
        if (!tx.commit()) {
            state.SkipWithError("not committed");
            return;
        }
        gPlain.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["median_ms"] = Median(gPlain);
    state.counters["ratio"] = Median(gPlain) > 0 ? Median(gPropagate) / Median(gPlain) : 0;
}
BENCHMARK(BM_ThreePlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(15);

// Opens the stored form of the type into a new editor, to the first paint of its canvas.
template <typename E> double openStored(const QString& type, qint32 formID, E** opened) {
    rusko::ProgramState& s = rusko::State();
    s.gFormType = type;
    s.gFormID = formID;
    QElapsedTimer t;
    t.start();
    auto* e = new E;
    *opened = e;
    return ruskobench::ShowToFirstPaint(e, e->picInside(), t);
}

template <typename E>
void BM_OpenStored(benchmark::State& state, const QString& type, std::vector<double>* times) {
    const qint32 formID = ruskobench::FirstStored("ICS" + type);
    if (formID == 0) {
        state.SkipWithError("no stored form of the type");
        return;
    }
    for (auto _ : state) {
        E* e = nullptr;
        times->push_back(openStored<E>(type, formID, &e));
        state.PauseTiming();
        e->bFormChanged = false;
        delete e;
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Median(*times);
    state.counters["worst_ms"] = *std::max_element(times->begin(), times->end());
}

std::vector<double> gOpen203, gOpen204, gPick;

void BM_Open203(benchmark::State& state) {
    BM_OpenStored<rusko::frm203>(state, "203", &gOpen203);
}
BENCHMARK(BM_Open203)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Open204(benchmark::State& state) {
    BM_OpenStored<rusko::frm204>(state, "204", &gOpen204);
}
BENCHMARK(BM_Open204)->Unit(benchmark::kMillisecond)->Iterations(10);

// Two components of strike teams picked in turn into the last row of a stored ICS 204 from the
// All list: every pick replaces the other resource and runs the component check (which warns:
// answered OK), the check of the period and the double-shift check against the stored forms.
void BM_Pick204(benchmark::State& state) {
    const qint32 formID = ruskobench::FirstStored("ICS204");
    QStringList names;
    auto rs = ado::Recordset::create();
    if (rs->Open(QStringLiteral("SELECT Name FROM Resources WHERE IncidentID = ? AND Configuration = 'C' AND "
                                "Status IN ('C', 'P') ORDER BY Name LIMIT 2"),
                 Bench().db, QVariantList{Bench().made.incidentId}, ado::CursorType::ForwardOnly,
                 ado::LockType::ReadOnly))
        for (; !rs->Eof(); rs->MoveNext())
            names << rs->Value(0).toString();
    if (formID == 0 || names.size() < 2) {
        state.SkipWithError("no stored ICS 204 or fewer than two components");
        return;
    }
    rusko::frm204* e = nullptr;
    openStored<rusko::frm204>("204", formID, &e);
    e->optResource_Click(0);
    const int row = 19;
    int turn = 0;
    double warnings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = names[turn++ % 2];
        e->cmdResource_Click(row);
        forms::DialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::OK).answer(forms::Answer::OK).allowUnused();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        e->cboResource()->setText(name);
        e->cboResource_Close(true);
        gPick.push_back(t.nsecsElapsed() / 1e6);
        warnings += static_cast<double>(script.shown().size());
        if (!e->cell(QStringLiteral("rtfStrike"), row)->text().startsWith(name) ||
            e->MyResourceID(row) == 0) {
            state.SkipWithError(qPrintable("the pick of " + name + " wrote nothing"));
            break;
        }
    }
    e->bFormChanged = false;
    delete e;
    state.counters["median_ms"] = Median(gPick);
    state.counters["warnings_per_pick"] = gPick.empty() ? 0 : warnings / static_cast<double>(gPick.size());
    if (!gPick.empty()) state.counters["worst_ms"] = *std::max_element(gPick.begin(), gPick.end());
}
BENCHMARK(BM_Pick204)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return ruskobench::RunOnActionPlan("bench_rusko_editors", argc, argv, [] {
        const double ratio = Median(gPlain) > 0 ? Median(gPropagate) / Median(gPlain) : 0;
        std::printf("propagate %.1f ms, three updates %.1f ms, ratio %.2f (bound 2.0)\n", Median(gPropagate),
                    Median(gPlain), ratio);
        const double open203 = Median(gOpen203), open204 = Median(gOpen204), pick = Median(gPick);
        std::printf("ICS 203 of 67 rows with its person list to the first paint: %.1f ms (bound 1000)\n",
                    open203);
        std::printf("ICS 204 of 20 rows with its person and Crew lists to the first paint: %.1f ms (bound "
                    "1000)\n",
                    open204);
        std::printf("resource pick with its three checks: %.1f ms (bound 150)\n", pick);
        return ratio <= 2.0 && open203 < 1000 && open204 < 1000 && pick < 150 && !gPick.empty() ? 0 : 1;
    });
}
