// Starts, stops and fills the suite's private database server.
//   corvane-server start | stop | status
//   corvane-server ensure-db NAME        create a suite database when missing
//   corvane-server test-start DIR        fresh throwaway cluster with the template database
//   corvane-server test-stop DIR

#include "database/suitedb.h"
#include "platform/server/localserver.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "corvane-server: %s\n", qPrintable(text));
    return 1;
}

server::LocalServer testServer(const QString& dir) {
    return server::LocalServer({dir + QStringLiteral("/data"), dir + QStringLiteral("/server.ini"), true});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(
            QStringLiteral("usage: start | stop | status | ensure-db NAME | test-start DIR | test-stop DIR"));
    const QString verb = args.first();
    QString error;

    if (verb == QLatin1String("start") || verb == QLatin1String("ensure-db")) {
        server::LocalServer local;
        if (!local.ensureRunning(&error)) return fail(error);
        if (verb == QLatin1String("ensure-db")) {
            if (args.size() < 2) return fail(QStringLiteral("ensure-db needs a database name"));
            const QString name = args.at(1);
            if (!local.databaseExists(name, &error)) {
                if (!error.isEmpty()) return fail(error);
                if (!suitedb::createSuiteDatabase(local, name, &error)) return fail(error);
                std::printf("created suite database %s\n", qPrintable(name));
            }
        }
        return 0;
    }
    if (verb == QLatin1String("stop")) return server::LocalServer().stop(&error) ? 0 : fail(error);
    if (verb == QLatin1String("status")) {
        const bool up = server::LocalServer().isRunning();
        std::printf("%s\n", up ? "running" : "stopped");
        return up ? 0 : 3;
    }
    if (verb == QLatin1String("test-start") && args.size() == 2) {
        QDir().mkpath(args.at(1));
        QFile::setPermissions(args.at(1), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
        server::LocalServer test = testServer(args.at(1));
        test.destroy();
        if (!test.ensureRunning(&error)) return fail(error);
        if (!suitedb::createSuiteDatabase(test, QStringLiteral("corvane_template"), &error)) {
            test.stop();
            return fail(error);
        }
        return 0;
    }
    if (verb == QLatin1String("test-stop") && args.size() == 2) {
        server::LocalServer test = testServer(args.at(1));
        if (!test.destroy(&error)) return fail(error);
        QDir(args.at(1)).removeRecursively();
        return 0;
    }
    return fail(QStringLiteral("unknown command ") + args.join(QLatin1Char(' ')));
}
