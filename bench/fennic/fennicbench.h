#pragma once
// The cost-accounting benchmarks' incident: 2,000 resources, 10,000 persons and 60 days on a
// server of the benchmark's own, daily rows from one daily build, and the program's connection
// and settings pointed at it.

#include "bench/support/benchserver.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "platform/ado/ado.h"

#include <functional>

namespace fennicbench {

struct GeneratedIncident {
    benchsupport::BenchServer server;
    ado::ConnectionPtr connection = ado::Connection::create();
    generator::Result made;
    QString error; // empty when the incident is ready

    // `prepare` adds a benchmark's own rows after the daily build, before the statistics.
    explicit GeneratedIncident(
        const std::function<void(ado::Connection&, const generator::Result&)>& prepare = {}) {
        generator::Options options;
        options.resources = 2000;
        options.persons = 10000;
        options.days = 60;
        if (!server.startGenerated(QStringLiteral("bench"), options, &made, &error)) return;
        ado::ConnectionPtr opened = server.connect(QStringLiteral("bench"), &error);
        if (!opened) return;
        connection = opened;
        connection->Execute(QStringLiteral("SELECT usp_createdaily(-1, -1)"));
        if (prepare) prepare(*connection, made);
        connection->Execute(QStringLiteral("VACUUM ANALYZE"));
        const QString ini = server.path() + QStringLiteral("/Fennic.INI");
        fennic::Settings().SetFileName(ini);
        fennic::clsTrueGrid::instance().SetINIPath(ini);
        fennic::UseConnection(connection, QStringLiteral("(local)"), QStringLiteral("bench"));
    }
    ~GeneratedIncident() { fennic::UseConnection(nullptr, {}, {}); }
    GeneratedIncident(const GeneratedIncident&) = delete;
    GeneratedIncident& operator=(const GeneratedIncident&) = delete;
};

} // namespace fennicbench
