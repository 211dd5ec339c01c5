// The many-users soak: "bench_soak [--seconds N] [--time-clients N] [--persons N] [--resources N]
// [--keep DIR] [--no-failure] [--tcp]". The same program, given "--role", is one of the clients.
#include "bench/soak/soak.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>

namespace {

// The machine's load while the soak ran, as the figures need it said.
QString loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return QString::fromStdString(text);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--role"))) return soak::RunClient(args);

    soak::Options options;
    options.program = QCoreApplication::applicationFilePath();
    for (int i = 0; i < args.size(); ++i) {
        const QString value = args.value(i + 1);
        if (args[i] == QLatin1String("--seconds")) options.seconds = value.toInt();
        if (args[i] == QLatin1String("--persons")) options.persons = value.toInt();
        if (args[i] == QLatin1String("--resources")) options.resources = value.toInt();
        if (args[i] == QLatin1String("--keep")) options.work = value;
        if (args[i] == QLatin1String("--time-clients")) options.timeClients = value.toInt();
        if (args[i] == QLatin1String("--no-failure")) options.serverFailure = false;
        if (args[i] == QLatin1String("--tcp")) options.overTcp = true;
    }
    std::printf(
        "soak: %d s, %d time, %d viewer, %d check-in, %d cost clients; %d resources, %d persons; %s\n",
        options.seconds, options.timeClients, options.viewerClients, options.checkinClients,
        options.costClients, options.resources, options.persons,
        options.overTcp ? "over TCP with password logins" : "through the server's socket");
    std::printf("load before: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const soak::Result result = soak::Run(options);
    std::printf("%s", qPrintable(soak::Report(result)));
    std::printf("load after: %s (%.0f s in all)\n", qPrintable(loadAverage()), clock.elapsed() / 1000.0);
    return result.error.isEmpty() && result.violations.isEmpty() ? 0 : 1;
}
