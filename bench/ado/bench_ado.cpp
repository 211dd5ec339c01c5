// The data-access layer against plain libpq, side by side on one private server:
// reading 100,000 rows through a Recordset (every field of every row), and
// inserting 10,000 rows through AddNew/Update in one transaction.

#include "platform/ado/ado.h"
#include "platform/ado/backend.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"
#include "platform/vb/currency.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>

namespace {

constexpr int kReadRows = 100000;
constexpr int kInsertRows = 10000;

const char* const kReadSql = "SELECT id, name, amount, posted, hours, flag, note FROM bench_rows ORDER BY id";

// One private server for the whole run, with the rows to read and a table to insert into.
struct Server {
    // Declared before the server pointer, so it is destroyed after it: the destructor body stops
    // the server first, and only then does the directory holding its files go.
    QTemporaryDir dir{QStringLiteral("/tmp/cvb-XXXXXX")};
    std::unique_ptr<server::LocalServer> server;
    QString connText;
    QByteArray connInfo;
    QString error;

    Server() {
        // A temporary directory is open to its owner alone. The execute bit for others lets
        // another account pass through to paths inside it without being able to list it.
        QFile::setPermissions(dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        server = std::make_unique<server::LocalServer>(
            server::LocalServer::Options{dir.path() + "/d", dir.path() + "/s.ini", true});
        // On this early return connText and connInfo stay empty, which is why each benchmark asks
        // ok() before it uses them.
        if (!server->ensureRunning(&error)) return;
        const QString catalogue = dir.path() + "/servers.ini";
        QFile f(catalogue);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("[Servers]\nBENCH\\CORVANE=%1:%2\n")
                        .arg(server->endpoint().host)
                        .arg(server->endpoint().port)
                        .toUtf8());
            f.close();
        }
        // The connection text names its data source only as BENCH\CORVANE. The catalogue maps that
        // name to the host and port of this run, so it must be written, closed and announced here
        // before the first Open.
        qputenv("CORVANE_SERVER_CATALOGUE", catalogue.toUtf8());
        connText = QStringLiteral("provider=SQLOLEDB;user id=%1;pwd=%2;initial catalog=postgres;"
                                  "data source=BENCH\\CORVANE;connect timeout = 15")
                       .arg(server->adminUser(), server->adminPassword());
        connInfo = server->adminConnInfo().toUtf8();
        // Row 8, for example, gets amount 10, posted 00:08, hours 1.0, flag 0 and a note. Row 3
        // gets a NULL note, as does every third row, so the read also meets nulls. The second
        // table has no note column, matching the six values of an insert.
        const QString setup =
            QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext;"
                           "CREATE TABLE bench_rows (id int PRIMARY KEY, name citext, amount numeric(19,4), "
                           "posted timestamp, hours float8, flag smallint, note citext);"
                           "INSERT INTO bench_rows SELECT i, 'Person ' || i, i * 1.25, "
                           "timestamp '2024-03-01' + i * interval '1 minute', i / 8.0, (i % 2)::smallint, "
                           "CASE WHEN i % 3 = 0 THEN NULL ELSE 'note' END FROM generate_series(1, %1) i;"
                           "CREATE TABLE bench_ins (id int PRIMARY KEY, name citext, amount numeric(19,4), "
                           "posted timestamp, hours float8, flag smallint);")
                .arg(kReadRows);
        server->execute(QStringLiteral("postgres"), setup, &error);
    }
    ~Server() {
        if (server) server->destroy();
    }
    bool ok() const { return error.isEmpty(); }
};

// The server is built on the first call and shared by all later ones. Each benchmark calls this
// ahead of its timing loop, so the set-up is never part of a measured time.
Server& bench() {
    static Server s;
    return s;
}

void BM_RecordsetRead(benchmark::State& state) {
    if (!bench().ok()) return state.SkipWithError(qPrintable(bench().error));
    auto conn = ado::Connection::create();
    if (!conn->Open(bench().connText)) return state.SkipWithError(qPrintable(conn->Errors().Description()));
    for (auto _ : state) {
        ado::RecordsetPtr rs = conn->Execute(QString::fromLatin1(kReadSql));
        // The field collection is fetched once per recordset and read again after each MoveNext,
        // so the loop counts on it showing the current row.
        ado::Fields& fields = rs->Fields();
        const int n = fields.Count();
        long rows = 0;
        while (!rs->Eof()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(fields[i].Value());
            rs->MoveNext();
            ++rows;
        }
        // A short or failed read would look fast, so a wrong count marks the run as an error.
        if (rows != kReadRows) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_RecordsetRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The same rows and the same conversions to values, straight from libpq.
void BM_LibpqRead(benchmark::State& state) {
    if (!bench().ok()) return state.SkipWithError(qPrintable(bench().error));
    PGconn* conn = PQconnectdb(bench().connInfo.constData());
    // One kind per column of kReadSql, in the same order. The loop indexes this array by column
    // number without a check, so a column added to the query needs an entry here too.
    const ado::detail::Kind kinds[] = {ado::detail::Kind::Int32,    ado::detail::Kind::Text,
                                       ado::detail::Kind::Currency, ado::detail::Kind::DateTime,
                                       ado::detail::Kind::Double,   ado::detail::Kind::Int16,
                                       ado::detail::Kind::Text};
    for (auto _ : state) {
        PGresult* res = PQexec(conn, kReadSql);
        const int rows = PQntuples(res), cols = PQnfields(res);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                QVariant v;
                // libpq returns an empty string for a NULL, so only this test tells the two apart.
                // A NULL leaves v an invalid QVariant and skips the conversion.
                if (!PQgetisnull(res, r, c))
                    v = ado::detail::fromPgText(PQgetvalue(res, r, c), PQgetlength(res, r, c), kinds[c]);
                benchmark::DoNotOptimize(v);
            }
        }
        if (rows != kReadRows) state.SkipWithError("wrong row count");
        PQclear(res);
    }
    PQfinish(conn);
}
BENCHMARK(BM_LibpqRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The values of one inserted row.
struct RowValues {
    int id;
    QString name;
    vb::Currency amount;
    QDateTime posted;
    double hours;
    qint16 flag;
};

// Gives both insert benchmarks identical data. The raw amount counts ten-thousandths, so 12500 is
// 1.25: for i = 8 the raw value 100000 is 10, with posted 00:08, hours 1.0 and flag 0.
RowValues rowValues(int i) {
    return {i,
            QStringLiteral("Person %1").arg(i),
            vb::Currency::fromRaw(i * 12500LL),
            QDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(i * 60),
            i / 8.0,
            static_cast<qint16>(i % 2)};
}

// Each iteration inserts ids 0 to 9999 again, which the primary key would refuse if the earlier
// rows were still there. Callers pause the timing around it.
void clearInserts(PGconn* conn) {
    PQclear(PQexec(conn, "TRUNCATE bench_ins"));
}

void BM_RecordsetInsert(benchmark::State& state) {
    if (!bench().ok()) return state.SkipWithError(qPrintable(bench().error));
    auto conn = ado::Connection::create();
    if (!conn->Open(bench().connText)) return state.SkipWithError(qPrintable(conn->Errors().Description()));
    // The table is emptied over a second connection, outside any transaction, so the truncation is
    // committed at once. It needs an exclusive lock on the table, so the previous iteration's
    // transaction must have ended by then.
    PGconn* admin = PQconnectdb(bench().connInfo.constData());
    for (auto _ : state) {
        state.PauseTiming();
        clearInserts(admin);
        state.ResumeTiming();
        // Scoped to one iteration, so it is over before the next truncation asks for its lock.
        ado::Transaction t(conn);
        auto rs = ado::Recordset::create();
        // The false condition fetches no rows but still describes the columns. Their order here
        // fixes the indexes 0 to 5 used below.
        rs->Open(QStringLiteral("SELECT id, name, amount, posted, hours, flag FROM bench_ins WHERE false"),
                 conn, ado::CursorType::Keyset, ado::LockType::Optimistic);
        ado::Fields& f = rs->Fields();
        for (int i = 0; i < kInsertRows; ++i) {
            const RowValues v = rowValues(i);
            rs->AddNew();
            f[0].SetValue(v.id);
            f[1].SetValue(v.name);
            f[2].SetValue(QVariant::fromValue(v.amount));
            f[3].SetValue(v.posted);
            f[4].SetValue(v.hours);
            // QVariant has no constructor for a 16-bit integer, and a plain one would be widened
            // to int. fromValue keeps the type.
            f[5].SetValue(QVariant::fromValue(v.flag));
            if (!rs->Update()) return state.SkipWithError(qPrintable(conn->Errors().Description()));
        }
        // The commit is inside the timed part, as COMMIT is in the libpq version.
        if (!t.commit()) return state.SkipWithError(qPrintable(conn->Errors().Description()));
    }
    PQfinish(admin);
}
BENCHMARK(BM_RecordsetInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// Plain prepared inserts of the same values, turned into text the same way.
void BM_PreparedInsert(benchmark::State& state) {
    if (!bench().ok()) return state.SkipWithError(qPrintable(bench().error));
    PGconn* conn = PQconnectdb(bench().connInfo.constData());
    // Prepared once for the connection, outside the timing, so the iterations pay only for
    // execution. With no types given, the server infers them from the columns.
    PQclear(PQprepare(
        conn, "ins",
        "INSERT INTO bench_ins (id, name, amount, posted, hours, flag) VALUES ($1, $2, $3, $4, $5, $6)", 6,
        nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        clearInserts(conn);
        state.ResumeTiming();
        PQclear(PQexec(conn, "BEGIN"));
        for (int i = 0; i < kInsertRows; ++i) {
            const RowValues v = rowValues(i);
            // These arrays own the bytes that values points into, so they must live until the
            // statement has run. The shortest form of a double still reads back as the same
            // number: i = 1 gives 0.125.
            const QByteArray text[] = {QByteArray::number(v.id),
                                       v.name.toUtf8(),
                                       v.amount.toString().toLatin1(),
                                       ado::detail::dateTimeText(v.posted).toLatin1(),
                                       QByteArray::number(v.hours, 'g', QLocale::FloatingPointShortest),
                                       QByteArray::number(v.flag)};
            const char* values[6];
            for (int k = 0; k < 6; ++k)
                values[k] = text[k].constData();
            PGresult* res = PQexecPrepared(conn, "ins", 6, values, nullptr, nullptr, 0);
            if (PQresultStatus(res) != PGRES_COMMAND_OK) {
                PQclear(res);
                // The message belongs to the connection, not to the result, so it is still valid
                // after the clear above.
                return state.SkipWithError(PQerrorMessage(conn));
            }
            PQclear(res);
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    PQfinish(conn);
}
BENCHMARK(BM_PreparedInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// Keeps each benchmark's best time per iteration over its repetitions (the least disturbed by
// other work on the machine), to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median. Only
            // real runs may compete for the best time.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // The reported name carries settings after a slash, such as the repetition count.
            // Cutting there leaves the bare function name that main looks up.
            const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find('/'));
            const double t = run.GetAdjustedRealTime();
            // The count test must come first: indexing a missing name would create it with 0, and
            // no time is below that.
            if (!times.count(name) || t < times[name]) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b, const char* what) {
        // A benchmark that was filtered out or failed has no entry, and indexing yields 0, so no
        // ratio is printed. With 90 ms against 60 ms the line shows 1.50x.
        const double x = reporter.times[a], y = reporter.times[b];
        if (x > 0 && y > 0)
            std::printf("%s: %.2fx plain libpq, best of five (target at most 1.5x)\n", what, x / y);
    };
    ratio("BM_RecordsetRead", "BM_LibpqRead", "Read 100,000 rows through Recordset");
    ratio("BM_RecordsetInsert", "BM_PreparedInsert", "Insert 10,000 rows through AddNew/Update");
    benchmark::Shutdown();
    return 0;
}
