// Load Data of an export of 30,000 orders in the sample's shape (the file read and checked,
// both staging tables emptied and loaded, the four clean-up statements, one transaction)
// beside a plain COPY of the same rows followed by the same four statements, in one run.
// Bound: 2x the plain load.
#include "bench/support/benchserver.h"
#include "keystead/import/exportfile.h"
#include "keystead/import/staging.h"
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <map>

namespace {

using keystead::import::ExportFile;

ado::ConnectionPtr g_conn;
QByteArray g_export;
std::map<std::string, double> g_mean;

// Root requests, O requests and others; contractors, agreements, KELD, kinds known and not.
QByteArray makeExport(int orders) {
    QByteArray out = "9000123456|Generated Complex|CA-GEN-000001|CA|07/15/2004\r\n";
    static const char* const kinds[] = {"ENG3", "", "ZZZZ", "OSC1"};
    static const char* const agencies[] = {"USFS", "KELD", "BLM", "XYZ"};
    static const char* const categories[] = {"E", "O", "A", ""};
    for (int i = 0; i < orders; ++i) {
        const char* cat = categories[i % 4];
        out += QByteArray::number(100000 + i) + "|RESOURCE " + QByteArray::number(i) + "|" + agencies[i % 4] +
               "|" + (*cat ? QByteArray(cat) : QByteArray("X")) + "-" + QByteArray::number(i / 10) + "." +
               QByteArray::number(i % 10) + "|CA-ABC|" + kinds[i % 4] + "|Dozer, Type 1|" +
               (i % 3 == 0 ? "Contractor " + QByteArray::number(i % 50) : QByteArray()) + "|RDD|07/" +
               QByteArray::number(10 + i % 20) + "/2004|" + QByteArray::number(i % 2) + "|" +
               (i % 5 == 0 ? QByteArray("AG-1") : QByteArray()) + "|" + cat + "\r\n";
    }
    return out;
}

const char* const kCleanUp[] = {
    "UPDATE ImportResources SET KindCode = '' WHERE KindCode NOT IN (SELECT KindCode FROM L_Kind)",
    "UPDATE ImportResources SET AgencyCode = 'PVT' WHERE NOT ContractorName IS NULL AND NOT CatID = 'O' "
    "OR NOT AgreementNum IS NULL AND NOT CatID = 'O'",
    "UPDATE ImportResources SET AgencyCode = 'KD' WHERE AgencyCode = 'KELD'",
    "UPDATE ImportResources SET AgencyCode = '' WHERE AgencyCode NOT IN "
    "(SELECT AgencyCode FROM L_Agency WHERE NOT AgencyCode IS NULL)",
};

void record(benchmark::State& state, const char* name, double total) {
    g_mean[name] = total / static_cast<double>(state.iterations());
    state.counters["mean_ms"] = g_mean[name];
}

void BM_PlainCopyAndCleanUp(benchmark::State& state) {
    ExportFile f;
    QString message;
    if (!keystead::import::ParseExport(g_export, &f, &message)) state.SkipWithError(qPrintable(message));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool ok =
            g_conn->Execute(QStringLiteral("DELETE FROM ImportIncident")) &&
            g_conn->Execute(QStringLiteral("DELETE FROM ImportResources")) &&
            ado::CopyInto(*g_conn, QStringLiteral("ImportIncident"),
                          {"ImportIncID", "IncidentName", "IncidentNumber", "IncidentState", "StartDate"},
                          {f.incident}) &&
            ado::CopyInto(*g_conn, QStringLiteral("ImportResources"),
                          {"ImportResID", "Name", "AgencyCode", "RequestNumber", "HomeUnitCode", "KindCode",
                           "KindDesc", "ContractorName", "JetPort", "MobDate", "RootRequestFlag",
                           "AgreementNum", "CatID"},
                          f.orders);
        for (const char* sql : kCleanUp)
            ok = ok && g_conn->Execute(QString::fromLatin1(sql));
        if (!ok) state.SkipWithError(qPrintable(g_conn->Errors().Description()));
        total += t.nsecsElapsed() / 1e6;
    }
    record(state, "plain", total);
}

void BM_LoadData(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ExportFile f;
        QString message;
        if (!keystead::import::ParseExport(g_export, &f, &message) ||
            !keystead::import::StageExport(g_conn, f, &message))
            state.SkipWithError(qPrintable(message));
        total += t.nsecsElapsed() / 1e6;
    }
    record(state, "load", total);
}

BENCHMARK(BM_PlainCopyAndCleanUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchsupport::BenchServer server;
    QCoreApplication app(argc, argv);
    QString error;
    if (!server.start(QStringLiteral("bench"), &error) ||
        !(g_conn = server.connect(QStringLiteral("bench"), &error))) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(error));
        return 1;
    }
    g_export = makeExport(30000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_mean["plain"] > 0)
        std::printf("Load Data / plain COPY and clean-up: %.2f (bound 2.00)\n",
                    g_mean["load"] / g_mean["plain"]);
    g_conn->Close();
    return 0;
}
