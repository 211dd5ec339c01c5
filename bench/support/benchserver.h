#pragma once
// A local server of a benchmark's own in a temporary folder, so that the user's server and
// settings are left alone. Make it before the QApplication: it points the settings folders
// there too.

#include "bench/generator/generator.h"
#include "platform/ado/connection.h"
#include "platform/server/localserver.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace benchsupport {

class BenchServer {
public:
    BenchServer();
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // Starts the server and creates a suite database on it; false with the reason when
    // either fails.
    bool start(const QString& database, QString* error);
    // start, then fills the database with a generated incident.
    bool startGenerated(const QString& database, const generator::Options& options, generator::Result* made,
                        QString* error);
    // The same, saying why on standard error under the benchmark's name when it fails.
    bool startGenerated(const char* benchmark, const QString& database, const generator::Options& options,
                        generator::Result* made);
    // The connection string of one of its databases as its administrator.
    QString connectionString(const QString& database) const;
    // An open connection to one of its databases as its administrator; null with the reason
    // when it cannot be opened.
    ado::ConnectionPtr connect(const QString& database, QString* error);
    server::LocalServer& local() { return *m_local; }
    // The temporary folder, for the benchmark's own files.
    QString path() const { return m_place.path(); }

private:
    QTemporaryDir m_place;
    std::unique_ptr<server::LocalServer> m_local;
};

} // namespace benchsupport
