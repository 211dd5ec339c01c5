// A grid bound to a data control over 50,000 posting rows: opening it up to its first paint
// (the bound is 300 ms), and paging through it. Runs on a throwaway server of its own.
#include "bench/support/benchserver.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/resource.h>

namespace {

constexpr int kRows = 50000;

struct Fixture {
    benchsupport::BenchServer server;
    QString connection;
    QString error;

    Fixture() {
        {
            // A program has drawn its windows before it opens a grid: load the fonts here, so
            // the first opening is not charged with them.
            forms::Grid warm;
            warm.addColumn(QStringLiteral("Caption"));
            (void)warm.grab();
        }
        if (!server.start(QStringLiteral("bench"), &error)) return;
        const QString rows =
            QStringLiteral("INSERT INTO personspost (personspostid, personid, activitydt, starttime, "
                           "stoptime, kindcode, class, rate, "
                           "hours, amt, invoiceid, remarks) "
                           "SELECT g, g % 997, DATE '2024-01-01' + (g % 90), TIMESTAMP '1899-12-30 07:00', "
                           "TIMESTAMP '1899-12-30 07:00' + (g % 12 + 1) * INTERVAL '1 hour', 'CRW1', 'AD-' "
                           "|| (g % 5 + 1), "
                           "18.2 + (g % 7), g % 12 + 1, (18.2 + (g % 7)) * (g % 12 + 1), CASE WHEN g % 10 = "
                           "0 THEN g ELSE 0 END, "
                           "'row ' || g FROM generate_series(1, %1) g")
                .arg(kRows);
        if (!server.local().execute(QStringLiteral("bench"), rows, &error)) return;
        // A table read for the first time right after a bulk load is rewritten by that read
        // (hint bits); an incident's table has long been read before.
        if (!server.local().execute(QStringLiteral("bench"), QStringLiteral("VACUUM ANALYZE personspost"),
                                    &error))
            return;
        connection = server.connectionString(QStringLiteral("bench"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The posting grid of the time-recording program, bound to the rows, sized and shown.
void showPostingGrid(forms::Grid& grid, forms::RowSource* rows) {
    for (const char* field : {"personspostid", "personid", "activitydt", "starttime", "stoptime", "kindcode",
                              "class", "rate", "hours", "amt", "invoiceid", "remarks"})
        grid.addColumn(QString::fromLatin1(field), QString::fromLatin1(field));
    grid.column(2)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    grid.column(3)->setNumberFormat(QStringLiteral("HH:mm"));
    grid.column(4)->setNumberFormat(QStringLiteral("HH:mm"));
    grid.column(7)->setNumberFormat(QStringLiteral("Currency"));
    grid.column(9)->setNumberFormat(QStringLiteral("Currency"));
    grid.setRowStyleHandler([&grid](int row, forms::RowStyle& s) {
        if (grid.cellValue(row, 10).toInt() > 0) {
            s.locked = true;
            s.backColor = QColor(224, 224, 224);
            s.foreColor = QColor(255, 0, 0);
        }
    });
    grid.setRowSource(rows);
    grid.resize(1200, 800);
    grid.show();
}

long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// From refreshing the data control to the grid's first painted frame. With a connection the
// program holds open (as the posting grids' recordsets are opened on the program's
// connection), or with a connection the data control opens itself (arg 1).
void BM_OpenBoundGrid(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.connection.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    const bool ownConnection = state.range(0) == 1;
    ado::ConnectionPtr shared = ado::Connection::create();
    if (!ownConnection && !shared->Open(f.connection)) state.SkipWithError("connect failed");
    double worstMs = 0, openMs = 0, firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        forms::DataControl dc;
        if (ownConnection)
            dc.setConnectionString(f.connection);
        else
            dc.setConnection(shared);
        dc.setRecordSource(QStringLiteral("SELECT * FROM personspost ORDER BY personspostid"));
        if (!dc.refresh()) state.SkipWithError("refresh failed");
        openMs += t.nsecsElapsed() / 1e6;
        forms::Grid grid;
        showPostingGrid(grid, dc.rows());
        const QImage frame = grid.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        if (firstMs < 0) firstMs = t.nsecsElapsed() / 1e6;
        state.counters["rows"] = grid.rowCount();
    }
    state.counters["worst_ms"] = worstMs;
    // The first opening also reads the table's description from the server.
    state.counters["first_ms"] = firstMs;
    // Of which the data control's connect, query and fetch.
    state.counters["query_ms"] = openMs / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_OpenBoundGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same rows fetched with the database client library alone.
void BM_RawQuery(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.connection.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    PGconn* conn = PQconnectdb(f.server.local().adminConnInfo(QStringLiteral("bench")).toUtf8().constData());
    for (auto _ : state) {
        PGresult* res = PQexec(conn, "SELECT * FROM personspost ORDER BY personspostid");
        benchmark::DoNotOptimize(PQntuples(res));
        PQclear(res);
    }
    PQfinish(conn);
}
BENCHMARK(BM_RawQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grid's own part: binding to rows already fetched, up to the first painted frame.
void BM_BindGridToOpenRows(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.connection.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    forms::DataControl dc;
    dc.setConnectionString(f.connection);
    dc.setRecordSource(QStringLiteral("SELECT * FROM personspost ORDER BY personspostid"));
    dc.refresh();
    for (auto _ : state) {
        dc.rows()->reload();
        forms::Grid grid;
        showPostingGrid(grid, dc.rows());
        const QImage frame = grid.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BindGridToOpenRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// One page down and its repaint, over the whole grid.
void BM_ScrollBoundGrid(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.connection.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    forms::DataControl dc;
    dc.setConnectionString(f.connection);
    dc.setRecordSource(QStringLiteral("SELECT * FROM personspost ORDER BY personspostid"));
    dc.refresh();
    forms::Grid grid;
    showPostingGrid(grid, dc.rows());
    QScrollBar* bar = grid.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        const QImage frame = grid.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_ScrollBoundGrid)->Unit(benchmark::kMicrosecond);

} // namespace
