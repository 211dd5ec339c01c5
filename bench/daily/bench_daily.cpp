// The daily cost build over a generated incident (2,000 resources, 60 days), side by
// side with one set-based INSERT ... SELECT that writes the same rows: first from no
// rows at all, then after every resource's span has grown by 7 days. Each iteration
// runs both in a transaction of its own and rolls it back, so that every iteration
// starts from the same rows. The counter "ratio" is build time / insert time.
// A third benchmark runs the build twice in one transaction, the first time on empty,
// analysed tables, as the cost-accounting program runs its daily steps together; its
// "ratio" is the second call's time / the first call's.
#include "bench/generator/generator.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class Session {
public:
    explicit Session(const QString& connInfo)
        : m_conn(PQconnectdb(connInfo.toUtf8().constData())) {
        if (PQstatus(m_conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(m_conn));
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
    }
    ~Session() { PQfinish(m_conn); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void exec(const char* sql) {
        PGresult* res = PQexec(m_conn, sql);
        const auto status = PQresultStatus(res);
        const std::string error = PQresultErrorMessage(res);
        PQclear(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string(sql).substr(0, 60) + ": " + error);
    }
    // Milliseconds that the statement took inside a transaction that is then rolled back.
    double timedAndUndone(const char* sql) {
        exec("BEGIN");
        QElapsedTimer t;
        t.start();
        exec(sql);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        exec("ROLLBACK");
        // Both sides start from the same table state: the rolled-back rows go.
        exec("VACUUM daily, airday, nextnumber, resources");
        return ms;
    }

private:
    PGconn* m_conn;
};

const char* const kBuild = "SELECT usp_createdaily(-1, -1)";
const char* const kInsert = "WITH air AS (INSERT INTO airday SELECT * FROM bench_airday) "
                            "INSERT INTO daily SELECT * FROM bench_daily";

// The incident, built once: every resource released on the last of its 60 days.
struct Incident {
    QTemporaryDir dir{QStringLiteral("/tmp/cvd-XXXXXX")};
    std::unique_ptr<server::LocalServer> server;
    QString connInfo;

    Incident() {
        QFile::setPermissions(dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        server = std::make_unique<server::LocalServer>(server::LocalServer::Options{
            dir.path() + QStringLiteral("/d"), dir.path() + QStringLiteral("/s.ini"), true});
        QString error;
        if (!server->ensureRunning(&error) ||
            !suitedb::createSuiteDatabase(*server, QStringLiteral("bench"), &error))
            throw std::runtime_error(error.toStdString());
        connInfo = server->adminConnInfo(QStringLiteral("bench"));
        generator::Options o;
        o.resources = 2000;
        o.persons = 10000;
        o.days = 60;
        o.firstDay = QDate::currentDate().addDays(-120);
        if (!generator::Generate(connInfo, o, nullptr, &error)) throw std::runtime_error(error.toStdString());
        Session s(connInfo);
        s.exec(QStringLiteral("UPDATE resources SET status = 'D', releasedate = '%1'")
                   .arg(o.firstDay.addDays(o.days - 1).toString(Qt::ISODate))
                   .toUtf8()
                   .constData());
        s.exec("CREATE TABLE bench_assign AS SELECT resourceid, assigndate FROM resources");
        s.exec("VACUUM ANALYZE");
    }
    ~Incident() { server->destroy(); }
};

Incident& incident() {
    static Incident instance;
    return instance;
}

// Runs the build once for real and keeps the rows it added as the insert's source,
// then takes them away again and puts back the assign dates it moved.
void captureAddedRows(Session& s) {
    s.exec("DROP TABLE IF EXISTS bench_assign_now; CREATE TABLE bench_assign_now AS SELECT resourceid, "
           "assigndate FROM resources");
    s.exec("DROP TABLE IF EXISTS bench_daily, bench_airday, bench_before_daily, bench_before_airday");
    s.exec("CREATE TABLE bench_before_daily AS SELECT dailyid FROM daily");
    s.exec("CREATE TABLE bench_before_airday AS SELECT airdayid FROM airday");
    s.exec(kBuild);
    s.exec("CREATE TABLE bench_daily AS SELECT * FROM daily WHERE dailyid NOT IN "
           "(SELECT dailyid FROM bench_before_daily) ORDER BY dailyid");
    s.exec("CREATE TABLE bench_airday AS SELECT * FROM airday WHERE airdayid NOT IN "
           "(SELECT airdayid FROM bench_before_airday) ORDER BY airdayid");
    s.exec("DELETE FROM daily WHERE dailyid IN (SELECT dailyid FROM bench_daily)");
    s.exec("DELETE FROM airday WHERE airdayid IN (SELECT airdayid FROM bench_airday)");
    s.exec("UPDATE resources r SET assigndate = a.assigndate FROM bench_assign_now a "
           "WHERE a.resourceid = r.resourceid");
    s.exec("VACUUM ANALYZE");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The machine may be shared: the medians of the two series, taken in alternation,
// are what the ratio compares.
void sideBySide(benchmark::State& state, Session& s) {
    s.timedAndUndone(kBuild);
    s.timedAndUndone(kInsert);
    std::vector<double> build;
    std::vector<double> insert;
    for (auto _ : state) {
        build.push_back(s.timedAndUndone(kBuild));
        insert.push_back(s.timedAndUndone(kInsert));
        state.SetIterationTime(build.back() / 1000);
    }
    const double b = median(build);
    const double i = median(insert);
    state.counters["build_ms"] = b;
    state.counters["insert_ms"] = i;
    state.counters["ratio"] = i > 0 ? b / i : 0;
    // The fastest of each, the least disturbed by other work on the machine.
    const double bMin = *std::min_element(build.begin(), build.end());
    const double iMin = *std::min_element(insert.begin(), insert.end());
    state.counters["ratio_min"] = iMin > 0 ? bMin / iMin : 0;
}

void BM_CreateDailyFromEmpty(benchmark::State& state) {
    try {
        Session s(incident().connInfo);
        s.exec("DELETE FROM daily; DELETE FROM airday");
        s.exec("UPDATE resources r SET assigndate = a.assigndate FROM bench_assign a WHERE a.resourceid = "
               "r.resourceid");
        captureAddedRows(s);
        sideBySide(state, s);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CreateDailyFromEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_CreateDailyExtendBy7Days(benchmark::State& state) {
    try {
        Session s(incident().connInfo);
        s.exec("DELETE FROM daily; DELETE FROM airday");
        s.exec("UPDATE resources r SET assigndate = a.assigndate FROM bench_assign a WHERE a.resourceid = "
               "r.resourceid");
        s.exec(kBuild);
        s.exec("UPDATE resources SET releasedate = releasedate + interval '7 days'");
        captureAddedRows(s);
        sideBySide(state, s);
        s.exec("UPDATE resources SET releasedate = releasedate - interval '7 days'");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CreateDailyExtendBy7Days)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Each iteration in a session of its own, as a program starting its run: the tables
// emptied and analysed, the build, every release moved on by 7 days, the build again,
// all in one transaction that is then rolled back.
void BM_CreateDailyTwiceInOneTransaction(benchmark::State& state) {
    try {
        {
            Session s(incident().connInfo);
            s.exec("DELETE FROM daily; DELETE FROM airday");
            s.exec(
                "UPDATE resources r SET assigndate = a.assigndate FROM bench_assign a WHERE a.resourceid = "
                "r.resourceid");
        }
        std::vector<double> first;
        std::vector<double> second;
        for (auto _ : state) {
            Session(incident().connInfo).exec("VACUUM ANALYZE daily, airday, nextnumber, resources");
            Session s(incident().connInfo);
            s.exec("BEGIN");
            QElapsedTimer t;
            t.start();
            s.exec(kBuild);
            first.push_back(double(t.nsecsElapsed()) / 1e6);
            s.exec(
                "UPDATE resources SET releasedate = releasedate + interval '7 days' WHERE releasedate IS NOT "
                "NULL");
            t.restart();
            s.exec(kBuild);
            second.push_back(double(t.nsecsElapsed()) / 1e6);
            s.exec("ROLLBACK");
            state.SetIterationTime((first.back() + second.back()) / 1000);
        }
        const double f = median(first);
        const double n = median(second);
        state.counters["first_ms"] = f;
        state.counters["second_ms"] = n;
        state.counters["ratio"] = f > 0 ? n / f : 0;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CreateDailyTwiceInOneTransaction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
