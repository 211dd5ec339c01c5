// "Refresh/Create Daily/Dalvo Update" of the Resources window over a generated incident (2,000
// resources, 10,000 persons, 60 days, its daily rows built once), every span one day longer
// before each run: from the Run button to the count message, side by side with the run's five
// database steps (re-rate batch, division, accounting, daily build, time-posting transfer) sent
// straight through libpq. The two take turns, each after its own one-day extension, so both
// work on the same growth. The counter "ratio" is window time / steps time. Bound: 1.5.
#include "bench/support/benchserver.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/frmresource.h"
#include "fennic/resources/resourceruns.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class Steps {
public:
    explicit Steps(const QString& connInfo)
        : m_conn(PQconnectdb(connInfo.toUtf8().constData())) {
        if (PQstatus(m_conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(m_conn));
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
    }
    ~Steps() { PQfinish(m_conn); }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    void exec(const QString& sql) {
        PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        const std::string error = PQresultErrorMessage(res);
        PQclear(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(sql.left(60).toStdString() + ": " + error);
    }
    // The run's five steps, each committed on its own as the window's are; milliseconds.
    double run(qint32 areaId) {
        QElapsedTimer t;
        t.start();
        exec(fennic::ResourceRuns::RerateStatement());
        exec(QStringLiteral("SELECT usp_createdivision()"));
        exec(QStringLiteral("SELECT usp_defaultaccounting()"));
        exec(QStringLiteral("SELECT usp_createdaily(-1, %1)").arg(areaId));
        exec(QStringLiteral("SELECT * FROM usp_dalvotodaily(NULL, '01/01/2003')"));
        return double(t.nsecsElapsed()) / 1e6;
    }
    void extendSpans() {
        exec(QStringLiteral("UPDATE resources SET releasedate = releasedate + interval '1 day'"));
    }

private:
    PGconn* m_conn;
};

struct Incident {
    benchsupport::BenchServer server;
    ado::ConnectionPtr connection = ado::Connection::create();
    QString connInfo;
    QString error;

    Incident() {
        generator::Options options;
        options.resources = 2000;
        options.persons = 10000;
        options.days = 60;
        // Ended well before today, so that a longer span is never cut at today.
        options.firstDay = QDate::currentDate().addDays(-150);
        if (!server.startGenerated(QStringLiteral("bench"), options, nullptr, &error)) return;
        connInfo = server.local().adminConnInfo(QStringLiteral("bench"));
        try {
            Steps s(connInfo);
            // Every resource released on the incident's last day; a third of the crews' persons
            // AD and a contract HC3 rate, so that the re-rate has crews to price.
            s.exec(QStringLiteral("UPDATE resources SET status = 'D', releasedate = '%1'")
                       .arg(options.firstDay.addDays(options.days - 1).toString(Qt::ISODate)));
            s.exec(QStringLiteral(
                "INSERT INTO l_rategroup (rategroupid, rategroupcode, description) VALUES (900, 'CONT', "
                "'Contract');"
                "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) "
                "SELECT 900000, 'HC3', ratetypeid, 900, 1, 52.5 FROM l_ratetype WHERE ratetypecode = 'HR';"
                "UPDATE persons SET fedcode = 'AD' WHERE personid % 3 = 0 AND resourceid IN "
                "(SELECT resourceid FROM resources WHERE kindcode = 'HC2')"));
            s.exec(QStringLiteral("SELECT usp_createdaily(-1, -1)"));
            s.exec(QStringLiteral("VACUUM ANALYZE"));
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
            return;
        }
        if (ado::ConnectionPtr opened = server.connect(QStringLiteral("bench"), &error))
            connection = opened;
        else
            return;
        fennic::Settings().SetFileName(server.path() + QStringLiteral("/Fennic.INI"));
        fennic::UseConnection(connection, QStringLiteral("(local)"), QStringLiteral("bench"));
    }
    ~Incident() { fennic::UseConnection(nullptr, {}, {}); }
};

Incident& incident() {
    static Incident instance;
    return instance;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_RefreshCreateDailyDalvoUpdate(benchmark::State& state) {
    if (!incident().error.isEmpty()) {
        state.SkipWithError(qPrintable(incident().error));
        return;
    }
    try {
        Steps steps(incident().connInfo);
        forms::DialogScript boxes([](const QString&) {});
        fennic::frmResource window;
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();
        window.cboRefreshUpdate->setCurrentIndex(0);
        const auto runWindow = [&] {
            steps.extendSpans();
            boxes.answer(forms::Answer::OK);
            QElapsedTimer t;
            t.start();
            window.cmdRun->click();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (boxes.shown().empty() ||
                !boxes.last().text.startsWith(QLatin1String("Dalvo Intergration Complete!")))
                throw std::runtime_error("no count message after the run");
            boxes.clearShown();
            return ms;
        };
        const auto runSteps = [&] {
            steps.extendSpans();
            return steps.run(fennic::CurrentRateAreaId);
        };
        // One of each first: plans and caches warm on both sides.
        runWindow();
        runSteps();
        std::vector<double> windowMs;
        std::vector<double> stepsMs;
        for (auto _ : state) {
            windowMs.push_back(runWindow());
            stepsMs.push_back(runSteps());
            state.SetIterationTime(windowMs.back() / 1000);
        }
        const double w = median(windowMs);
        const double s = median(stepsMs);
        state.counters["window_ms"] = w;
        state.counters["steps_ms"] = s;
        state.counters["ratio"] = s > 0 ? w / s : 0;
        const double wMin = *std::min_element(windowMs.begin(), windowMs.end());
        const double sMin = *std::min_element(stepsMs.begin(), stepsMs.end());
        state.counters["ratio_min"] = sMin > 0 ? wMin / sMin : 0;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_RefreshCreateDailyDalvoUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
