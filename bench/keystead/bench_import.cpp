// Load Data of an export of 30,000 orders in the sample's shape (the file read and checked,
// both staging tables emptied and loaded, the four clean-up statements, one transaction)
// beside a plain COPY of the same rows followed by the same four statements, in one run.
// Bound: 2x the plain load. On the generated incident (2,000 resources) with an export of 2,000
// further orders: "Manually Match/Add" shown (bound 500 ms), and ">>" with Next saving the
// 2,000 new resources (bound 3 s).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "keystead/console/session.h"
#include "keystead/import/exportfile.h"
#include "keystead/import/frmimport.h"
#include "keystead/import/staging.h"
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/server/credentials.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <map>

namespace {

using keystead::import::ExportFile;

ado::ConnectionPtr g_conn;
benchsupport::BenchServer* g_server = nullptr;
generator::Result g_made;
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

// The window on the generated incident, linked to an export of 2,000 orders none of its
// resources carries, standing in "Manually Match/Add".
std::unique_ptr<keystead::frmImport> manualStep(QString* error) {
    g_conn->Execute(QStringLiteral("UPDATE incidents SET importincid = 777 WHERE incidentid = ?"),
                    {g_made.incidentId});
    QByteArray file = "777|Generated Complex|CA-GEN-000001|CA|07/15/2004\r\n";
    for (int i = 0; i < 2000; ++i)
        file += QByteArray::number(500000 + i) + "|ORDER " + QByteArray::number(i) + "|USFS|A-9999." +
                QByteArray::number(i) + "|CA-ABC|ENG3|Engine, Type 3|||07/16/2004|1||A\r\n";
    QFile f(g_server->path() + QStringLiteral("/generated.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
        *error = QStringLiteral("the export file cannot be written");
        return nullptr;
    }
    f.close();
    auto w = std::make_unique<keystead::frmImport>(QStringLiteral("bench"));
    w->txtFileName->setText(f.fileName());
    w->cmdLoad_Click();
    if (w->ImportStep != QLatin1String("Manually Match/Add")) {
        *error = QStringLiteral("the import stands in ") + w->ImportStep;
        return nullptr;
    }
    return w;
}

void BM_ManualMatchShown(benchmark::State& state) {
    QString error;
    auto w = manualStep(&error);
    if (!w) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w->LoadManualMatchStep();
        total += t.nsecsElapsed() / 1e6;
    }
    state.counters["rows"] = w->outside.rowCount() + w->local.rowCount();
    record(state, "manual", total);
}

void BM_AddAllAndSave(benchmark::State& state) {
    QString error;
    auto w = manualStep(&error);
    if (!w) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w->cmdAddAll_Click();
        w->cmdNext_Click();
        total += t.nsecsElapsed() / 1e6;
        if (w->ImportStep != QLatin1String("Import Complete"))
            state.SkipWithError("Next did not finish the import");
    }
    record(state, "save", total);
}

BENCHMARK(BM_ManualMatchShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddAllAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainCopyAndCleanUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    g_server = &server;
    QApplication app(argc, argv);
    forms::prepareApplication();
    QString error;
    if (!server.startGenerated("bench_import", QStringLiteral("bench"), generator::Options(), &g_made))
        return 1;
    if (!(g_conn = server.connect(QStringLiteral("bench"), &error))) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(error));
        return 1;
    }
    keystead::Session& s = keystead::session();
    s.SessionServer = QStringLiteral("(local)");
    s.SessionLogin = QStringLiteral("VESAPP");
    s.SessionPassword = server::Credentials().password(QStringLiteral("(local)"), QStringLiteral("VESAPP"));
    // The window's boxes ("nothing to show", "complete") answered as a person would.
    forms::DialogScript boxes([](const QString&) {});
    boxes.allowUnused();
    for (int i = 0; i < 64; ++i)
        boxes.answer(forms::Answer::OK);
    g_export = makeExport(30000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "Manually Match/Add shown: %.0f ms (bound 500); >> and Next saving 2,000: %.0f ms (bound 3000)\n",
        g_mean["manual"], g_mean["save"]);
    if (g_mean["plain"] > 0)
        std::printf("Load Data / plain COPY and clean-up: %.2f (bound 2.00)\n",
                    g_mean["load"] / g_mean["plain"]);
    g_conn->Close();
    return 0;
}
