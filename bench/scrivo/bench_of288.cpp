// The OF-288 on a generated incident (by default 2,000 resources, 10,000 persons, 60 days;
// --persons=N scales both): a crew from Preview to both report windows shown (bound: under
// 1 s), its ORIGINAL recorded and printed to PDF (under 500 ms) with each step's share, and a
// DRAFT for all personnel to the first preview page (under 5 s, and within twice the plain
// read of the same postings in the report's order), with time and memory per posting.
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "scrivo/getsql.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288prep.h"
#include "scrivo/parts.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using namespace scrivo;

// Times the OF-288 run on one generated incident. main starts the server, opens the connection
// held in State(), picks a crew and the last posting date into these globals, and only then runs
// the benchmarks. Each benchmark goes through runOf288, which fills the shared run state, prepares
// the invoice rows and reads the reports. Those that record invoices withdraw them again, so that
// the next iteration finds the same postings to invoice. The draft records its first page time
// against plainReadMs, a bare read of the same postings.
qint32 g_crew = 0;
int g_members = 0;
int g_posts = 0;
QDate g_end;
QString g_connInfo;

// Times named steps, summed over a benchmark's iterations, and prints each one's share.
class Steps {
public:
    void start() { m_clock.start(); }
    // Charges the time since the last start or mark to this step and restarts the clock, so the
    // steps follow each other without gaps. A step marked again in a later iteration adds to its
    // earlier total.
    void mark(const char* step) {
        // The map sorts by name, so the order in which steps first appear is kept separately for
        // printing.
        if (m_totals.find(step) == m_totals.end()) m_order.emplace_back(step);
        m_totals[step] += m_clock.nsecsElapsed() / 1e6;
        m_clock.restart();
    }
    // Shares come from the totals and times from the mean: totals of 30 and 10 ms over 5
    // iterations print as 6.0 ms, 75.0 % and 2.0 ms, 25.0 %. The caller must pass at least one
    // iteration.
    void report(const char* what, benchmark::State& state, int iterations) const {
        double all = 0;
        for (const auto& [step, ms] : m_totals)
            all += ms;
        std::fprintf(stderr, "%s, per step (mean of %d):\n", what, iterations);
        for (const std::string& step : m_order) {
            const double ms = m_totals.at(step) / iterations;
            std::fprintf(stderr, "  %-34s %9.1f ms  %5.1f %%\n", step.c_str(), ms,
                         all > 0 ? 100.0 * m_totals.at(step) / all : 0.0);
            state.counters[step + "_ms"] = ms;
        }
    }

private:
    QElapsedTimer m_clock;
    std::map<std::string, double> m_totals;
    std::vector<std::string> m_order;
};

// The peak resident memory since the last reset, in bytes.
qint64 peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The line gives kilobytes after its label of six characters: "VmHWM: 2048 kB" becomes 2048 *
    // 1024 = 2,097,152 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}
void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing 5 here sets the peak back to the memory resident now, so a peak read
    // straight afterwards serves as the baseline.
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The window's run, from the postings to both report windows (preview) or to the prepared
// forms (a direct print).
bool runOf288(const Of288Selection& sel, int mode, bool preview, Steps* steps = nullptr) {
    // Lets the steps below be marked without a check at each one; with no Steps given it does
    // nothing.
    auto mark = [steps](const char* step) {
        if (steps) steps->mark(step);
    };
    RunState& s = State();
    s.gPrintMode = mode;
    s.gOrigRpt = mode == 1 ? QStringLiteral("D") : QStringLiteral("O");
    s.gEndDate = g_end;
    s.gInvoiceID = 0;
    // Zero unless the selection is one resource, so a crew from an earlier run does not linger in
    // the shared state.
    s.gResourceID = sel.kind == Of288Selection::Kind::Resource ? sel.id : 0;
    s.gPersonID = 0;
    // As the window runs it: a draft lays its persons out a block at a time with its rows.
    const bool draft = mode == 1;
    if (draft) {
        // A draft only asks whether there is anything to invoice; its columns are laid out later,
        // with its rows.
        if (!HasUninvoicedPosts(s, sel)) return false;
        mark("postings checked");
    } else {
        // An original needs every posting at once: the columns are laid out over the whole set and
        // saved before the invoice rows are built from the selection.
        std::vector<Of288Posting> posts = SelectUninvoicedPosts(s, sel);
        mark("postings read");
        if (posts.empty()) return false;
        LayOutColumns(posts);
        SaveLayout(posts);
        mark("columns laid out and saved");
        SetFinalColumn(s, sel, false);
    }
    BuildPrevInvoices(s, sel);
    mark("invoice rows (tmp)");
    // Taken once the invoice rows have been built; a draft leaves it empty.
    s.gPreparedRows = mode == 2 ? Of288PreparedRows(s) : QString();
    s.gReportNumber = 14;
    // The detail comes first and in window 2, and is shown only if its report could be made.
    if (GetSQL(s.gInvoiceID) && preview) ShowReport(true, 2);
    mark("commissary detail shown");
    s.gReportNumber = 6;
    // Switched on for this one call and off again before the result is looked at, so an early
    // return cannot leave it set for the next report.
    s.gDraftInBlocks = draft;
    const bool made = GetSQL(s.gInvoiceID);
    s.gDraftInBlocks = false;
    if (!made) return false;
    mark(draft ? "OF-288 first persons prepared and read" : "OF-288 rows read");
    if (preview) ShowReport(true, 1);
    mark("OF-288 first page shown");
    return true;
}

// Undoes a recording, member by member, by removing each person's last invoice. The recording
// benchmarks depend on it: without it the next iteration would have no uninvoiced postings left
// for the crew.
void withdrawCrew() {
    const ado::RecordsetPtr persons =
        invoicesql::Rows(QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ?"), {g_crew});
    for (; !persons->Eof(); persons->MoveNext())
        DeleteLastInvoice(persons->Value(0).toInt(), QStringLiteral("BENCH"));
}

void BM_CrewPreview(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 1, true)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        // Lets the new windows handle their pending events, painting among them, before the clock
        // is read.
        QApplication::processEvents();
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        // Closed while timing is paused, so each iteration opens its windows afresh and closing
        // them costs the result nothing.
        CloseViewerWindows();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CrewPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

// Has to run before the withdrawal. The count covers the whole table, not just the crew, so it
// shows only that an undeleted invoice is stored.
void checkRecorded(benchmark::State& state) {
    if (invoicesql::Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonsInvoices WHERE Del = 0")).toInt() == 0)
        state.SkipWithError("nothing was recorded");
}

// What the user waits for after the last warning: the recording and the printed forms.
void BM_CrewOriginalRecordedAndPrinted(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The preparation is left out of the time, and without preview no window opens.
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 2, false)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        // Answers the dialogs of the recording in this order, OK and then Yes, since nobody is
        // there to press a button. The script stays alive until the iteration ends.
        forms::DialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // The printed forms go to the printer factory set in main, so this time includes writing
        // PDF files.
        ProcessInvoicePrint(1, false);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        checkRecorded(state);
        withdrawCrew();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CrewOriginalRecordedAndPrinted)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same recording taken apart into the steps the invoice printer runs, to see where its
// time goes.
void BM_CrewOriginalSteps(benchmark::State& state) {
    Steps steps;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 2, false)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        state.ResumeTiming();
        RunState& s = State();
        steps.start();
        {
            // One transaction holds the lock, the recording and the printing, and is committed
            // only after the forms are printed.
            ado::Transaction tx(s.connection());
            steps.mark("begin");
            LockOf288Persons(s);
            steps.mark("persons locked, run checked");
            RecordOf288Original(s);
            steps.mark("invoices recorded, rows marked");
            // The run was prepared in mode 2; the forms are read and printed in mode 3, after the
            // invoices have been recorded.
            s.gPrintMode = 3;
            s.gReportNumber = 6;
            GetSQL(s, s.gInvoiceID);
            steps.mark("forms prepared");
            ShowReport(s, false, 1);
            // The detail is printed only for a run with debits, so "forms printed" covers one
            // report or two.
            if (s.gOF288HasDebits) {
                s.gReportNumber = 14;
                GetSQL(s, s.gInvoiceID);
                ShowReport(s, false, 2);
            }
            steps.mark("forms printed");
            tx.commit();
            steps.mark("commit");
        }
        // Counts finished iterations only, so an iteration that breaks off early does not lower
        // the means.
        ++runs;
        state.PauseTiming();
        // The transaction's scope has closed by now, so the check and the withdrawal work on
        // committed invoices.
        checkRecorded(state);
        withdrawCrew();
        state.ResumeTiming();
    }
    if (runs > 0) steps.report("ORIGINAL recorded and printed", state, runs);
}
BENCHMARK(BM_CrewOriginalSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// What finds an invoice's rows by its number: a crew's invoices withdrawn, and their reprint
// prepared (the members' last invoices, their rows and the forms' rows read).
void BM_CrewWithdrawalAndReprint(benchmark::State& state) {
    Steps steps;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 2, false)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        {
            // This scope records the originals that the timed part needs, and drops the dialog
            // script before the clock starts.
            forms::DialogScript script;
            script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            ProcessInvoicePrint(1, false);
        }
        checkRecorded(state);
        state.ResumeTiming();
        RunState& s = State();
        steps.start();
        const Of288Selection crew{Of288Selection::Kind::Resource, g_crew};
        // The reprint's state is set by hand, as runOf288 prepares only uninvoiced postings. The
        // reason appears twice: alone, and behind a P in gOrigRpt.
        s.gPrintMode = 3;
        s.gReason = QStringLiteral("LOST");
        s.gOrigRpt = QStringLiteral("PLOST");
        s.gResourceID = g_crew;
        s.gInvoiceID = -1;
        // The same order of steps as for an original, but starting from postings already invoiced.
        // It has to come before the withdrawal, which takes those invoices away.
        std::vector<Of288Posting> posts = SelectInvoicedPosts(s, crew);
        LayOutColumns(posts);
        SaveLayout(posts);
        BuildPrevInvoices(s, crew);
        s.gReportNumber = 6;
        GetSQL(s.gInvoiceID);
        steps.mark("reprint prepared");
        {
            ado::Transaction tx(s.connection());
            // One transaction covers the whole crew, so the time holds a single commit of it. This
            // is also the cleanup that lets the next iteration record again.
            withdrawCrew();
            tx.commit();
        }
        steps.mark("crew's invoices withdrawn");
        ++runs;
    }
    if (runs > 0) steps.report("Crew's invoices reprinted and withdrawn", state, runs);
}
BENCHMARK(BM_CrewWithdrawalAndReprint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The postings of the draft as plain libpq reads them, in the report's order: the floor for
// reading them at all.
double plainReadMs(int* rows) {
    // The session the suite's own connections open.
    PGconn* c = PQconnectdb((g_connInfo + QStringLiteral(" options='-c jit=off'")).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "plain read: %s\n", PQerrorMessage(c));
        PQfinish(c);
        return 0;
    }
    const QByteArray incident = QByteArray::number(State().gIncidentID);
    // The time of day keeps postings made during the last day within the limit; the bare date
    // would stop at midnight, where that day begins.
    const QByteArray end = g_end.toString(Qt::ISODate).toUtf8() + " 23:59:59";
    // These point into the two byte arrays above, which must stay alive and unchanged until the
    // query returns.
    const char* values[] = {incident.constData(), end.constData()};
    // Started after connecting, so only the query and the transfer are measured. PQexecParams
    // returns once the whole result is in client memory.
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexecParams(
        c,
        "SELECT R.ResourceID, PP.KindCode, R.RequestNumber, R.Collection, P.PersonID, P.FirstName, "
        "P.LastName, P.SSN, P.MailAddr1, P.MailAddr2, P.City, P.State, P.ZipCode, P.InitEmployYN, "
        "P.PointOfHire, P.ReturnTravelYN, P.FedCode, P.Remarks, PP.KindCode AS PostKindCode, "
        "P.ResourceID AS PersonResourceID, PP.PersonsPostID, PP.PersonID AS PostPersonID, "
        "PP.PremiumCode, PP.Class, PP.Rate, PP.ActivityDT, PP.StartTime, PP.StopTime, PP.Hours, "
        "PP.Column288, PP.RptOrder, PP.AccountingID, AC.AccountingCode, "
        "AC.AccountingID AS CodeAccountingID, AC.IncidentID AS CodeIncidentID, I.IncidentID, "
        "I.IncidentNumber, I.IncidentName, I.IncidentLocation, I.IncidentState, R.Name, P.FaxPhone, "
        "P.Phone, PP.FinalCol FROM Resources R INNER JOIN Persons P ON R.ResourceID = P.ResourceID "
        "INNER JOIN PersonsPost PP ON P.PersonID = PP.PersonID "
        "INNER JOIN AccountingCodes AC ON PP.AccountingID = AC.AccountingID "
        "INNER JOIN Incidents I ON AC.IncidentID = I.IncidentID WHERE I.IncidentID = $1 AND "
        "(PP.ActivityDT <= $2 OR PP.FinalCol = 1) AND COALESCE(PP.InvoiceID, 0) = 0 "
        "ORDER BY PP.PersonID, PP.Column288 NULLS FIRST, PP.ActivityDT, AC.AccountingCode, PP.Rate, "
        "I.IncidentName, PP.RptOrder, PP.StartTime, PP.StopTime, PP.PersonsPostID",
        2, nullptr, values, nullptr, nullptr, 0);
    const double ms = t.nsecsElapsed() / 1e6;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) std::fprintf(stderr, "plain read: %s\n", PQerrorMessage(c));
    *rows = PQntuples(r);
    PQclear(r);
    PQfinish(c);
    return ms;
}

void BM_DraftForAllPersonnel(benchmark::State& state) {
    Steps steps;
    int runs = 0;
    double firstMs = 0, countMs = 0, pdfMs = 0;
    int pages = 0;
    qint64 memory = 0;
    for (auto _ : state) {
        // Resetting first makes the later difference the growth of this iteration alone, not a
        // peak left by an earlier one.
        resetPeakMemory();
        const qint64 before = peakMemory();
        QElapsedTimer t;
        t.start();
        steps.start();
        if (!runOf288({Of288Selection::Kind::All, 0}, 1, true, &steps)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        QApplication::processEvents();
        firstMs += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        // Read before the pages are counted and the PDF is written, so the figure is the memory
        // needed to reach the first page. The largest of the iterations is kept.
        memory = std::max(memory, peakMemory() - before);
        report::ViewerWindow* window = ViewerWindow(1);
        if (window) {
            // The viewer learns its page count while events are processed, so the loop has to keep
            // pumping them.
            while (!window->viewer()->pageCountKnown())
                QApplication::processEvents();
            // The clock has run since the start of the iteration, so this time includes the first
            // page.
            countMs += t.nsecsElapsed() / 1e6;
            pages = window->viewer()->pageCount();
            // Every page once: the same after the first run.
            if (runs == 0) {
                QTemporaryDir dir;
                QElapsedTimer whole;
                // The export has a clock of its own, apart from the time to the first page and the
                // page count.
                whole.start();
                window->viewer()->document()->exportPdf(dir.filePath(QStringLiteral("draft.pdf")));
                pdfMs = whole.nsecsElapsed() / 1e6;
            }
        }
        ++runs;
        CloseViewerWindows();
        state.ResumeTiming();
    }
    // Without a finished run there is nothing to report, and the means below would divide by zero.
    if (runs == 0) return;
    steps.report("DRAFT for all personnel to the first page", state, runs);
    int rows = 0;
    const double plain = plainReadMs(&rows);
    const double first = firstMs / runs;
    state.counters["first_page_ms"] = first;
    state.counters["plain_read_ms"] = plain;
    // A first page after 1,500 ms against a plain read of 1,000 ms gives 1.5; a failed connection
    // gives 0.
    state.counters["ratio"] = plain > 0 ? first / plain : 0;
    state.counters["pages"] = pages;
    state.counters["page_count_ms"] = countMs / runs;
    state.counters["whole_pdf_ms"] = pdfMs;
    // Milliseconds become microseconds: 5,000 ms over 500,000 postings is 10 us each. The divisor
    // is the number of postings generated, not the rows of the plain read.
    state.counters["us_per_posting"] = g_posts > 0 ? 1000.0 * first / g_posts : 0;
    state.counters["bytes_per_posting"] = g_posts > 0 ? double(memory) / g_posts : 0;
    std::fprintf(
        stderr,
        "DRAFT: first page %.0f ms, plain libpq read of the %d postings in the report's order %.0f ms, "
        "ratio %.2f; page count (%d pages) known after %.0f ms; whole PDF %.0f ms; %.1f us and %.0f "
        "bytes per posting\n",
        first, rows, plain, plain > 0 ? first / plain : 0, pages, countMs / runs, pdfMs,
        g_posts > 0 ? 1000.0 * first / g_posts : 0, g_posts > 0 ? double(memory) / g_posts : 0);
}
// The first run writes every posting's column; a second finds them in place.
BENCHMARK(BM_DraftForAllPersonnel)->Unit(benchmark::kMillisecond)->Iterations(2);

// --persons=N, taken out of the arguments before the benchmark library reads them.
int takePersons(int& argc, char** argv) {
    int persons = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--persons=", 10) != 0) continue;
        // Skips the ten characters of the option's name: "--persons=5000" gives 5000. Text that is
        // no number gives 0, which main treats like a missing option.
        persons = std::atoi(argv[i] + 10);
        // Closes the gap by moving the later arguments down one place. As argc is a reference,
        // main's count shrinks with it; only the first such option is taken out.
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    return persons;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, since Qt chooses its platform there; a value already
    // in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    generator::Options options;
    if (const int persons = takePersons(argc, argv); persons > 0) {
        // Scaled before persons is overwritten, as the old count is the divisor. With 2,000
        // resources for 10,000 persons, 5,000 persons get 1,000 resources; 3 persons would round
        // down to 0, so at least one is kept.
        options.resources = std::max(1, persons * options.resources / options.persons);
        options.persons = persons;
    }
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Result made;
    QElapsedTimer generation;
    generation.start();
    if (!server.startGenerated("bench_scrivo_of288", database, options, &made)) return 1;
    std::fprintf(stderr, "generated in %.0f s\n", generation.elapsed() / 1000.0);
    // Kept for plainReadMs, which opens its own connection beside the program's.
    g_connInfo = server.local().adminConnInfo(database);
    RegisterViewerParts();
    SetReportFolder(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dalvo/reports")).absolutePath());
    RunState& s = State();
    s.gServer = QStringLiteral("(local)");
    s.gCatalog = database;
    s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), server.path() + QStringLiteral("/dalvo.ini"),
                              s.gServer, s.gCatalog, false, {}, {}, {});
    // Every later query runs on this connection, so the program stops here if it did not open.
    if (!s.connection() || s.connection()->State() != ado::ObjectState::Open) {
        std::fprintf(stderr, "bench_scrivo_of288: no connection\n");
        return 1;
    }
    s.gIncidentID = made.incidentId;
    // A crew still at the incident: a demobilised member's invoice cannot be withdrawn for the
    // next run.
    const ado::RecordsetPtr crew = invoicesql::Rows(
        QStringLiteral("SELECT ResourceID, COUNT(*) AS Members FROM Persons GROUP BY "
                       "ResourceID HAVING COUNT(*) >= 20 AND SUM(CASE WHEN UPPER(PStatus) = 'D' "
                       "THEN 1 ELSE 0 END) = 0 ORDER BY "
                       "ABS(COUNT(*) - 27), ResourceID LIMIT 1"));
    // Null when there are no postings at all, which ends the program just below.
    const QVariant last = invoicesql::Scalar(QStringLiteral("SELECT MAX(ActivityDT) FROM PersonsPost"));
    if (crew->Eof() || last.isNull()) {
        std::fprintf(stderr, "bench_scrivo_of288: no crew of 20 with postings\n");
        return 1;
    }
    // The query took, among crews of at least 20 with no demobilised member, the one closest to 27
    // members; between crews of 26 and 28 the lower ResourceID wins.
    g_crew = crew->Value(0).toInt();
    g_members = crew->Value(1).toInt();
    g_posts = made.personsPosts;
    // With the last posting's day as the end date, no posting falls after the period being
    // invoiced.
    g_end = invoicesql::Day(last);
    std::fprintf(stderr, "incident %d: %d resources, %d persons, %d person postings; crew %d of %d members\n",
                 made.incidentId, made.resources, made.persons, made.personsPosts, g_crew, g_members);
    QTemporaryDir pdfs;
    int job = 0;
    // Sends each print job to a new PDF file, job1.pdf, job2.pdf and so on, in place of a real
    // printer. The factory holds the folder and the counter by reference, so both are declared
    // outside it and outlive the benchmarks.
    report::setPrinterFactory([&pdfs, &job]() {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfs.filePath(QStringLiteral("job%1.pdf").arg(++job)));
        return printer;
    });
    // Comes after takePersons has removed its option, which the benchmark library does not know.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Taken down from the outside in: the windows, then the report, then the database connection,
    // all while the QApplication still exists.
    CloseViewerWindows();
    s.gReport.reset();
    s.gSecurity.CloseDBConn();
    return 0;
}
