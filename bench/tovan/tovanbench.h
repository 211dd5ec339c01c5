#pragma once
// What the check-in benchmarks share: a generated incident on the benchmark server, the program's
// settings pointed at it as a user's settings file would, and the program closed between runs.

#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace tovanbench {

inline void PointTovanAt(const QString& database) {
    tovan::WriteIniString(tovan::TovanIniPath(), QStringLiteral("Tovan"), QStringLiteral("SERVER"),
                          QStringLiteral("(local)"));
    tovan::WriteIniString(tovan::TovanIniPath(), QStringLiteral("Tovan"), QStringLiteral("CATALOG"),
                          database);
}

// The main window closed and the connection dropped, so the next start is a user's first.
inline void CloseTovan() {
    if (tovan::frmMain* main = tovan::MainForm()) {
        main->close();
        delete main;
    }
    corvane::Security().CloseDBConn();
    tovan::ResetCheckinState();
}

// A generated incident made on a private server, the benchmarks run against it, the program closed.
// registerParts connects the program's later folders before the first start.
inline int RunTovanBenchmarks(int argc, char** argv, const char* name,
                              const std::function<void()>& registerParts = {}) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Options options;
    generator::Result made;
    if (!server.startGenerated(name, database, options, &made)) return 1;
    std::fprintf(stderr, "incident %d: %d resources, %d persons\n", made.incidentId, made.resources,
                 made.persons);
    if (registerParts) registerParts();
    PointTovanAt(database);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseTovan();
    return 0;
}

} // namespace tovanbench
