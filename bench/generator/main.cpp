// corvane-generate: fills a suite database with a synthetic incident.
//   corvane-generate [--resources N] [--persons N] [--days N] [--seed N] [--action-plan]
//                    [--crew-size N] [--long-names] [--every-group] DATABASE
//   corvane-generate ... --conninfo "host=... dbname=..."
// DATABASE names a database of the suite's own server; it is created when missing.
#include "bench/generator/generator.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Fills a suite database with a synthetic incident."));
    cli.addHelpOption();
    const QCommandLineOption resources(QStringLiteral("resources"), QStringLiteral("Resources (2000)."),
                                       QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption persons(QStringLiteral("persons"), QStringLiteral("Persons (10000)."),
                                     QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption days(QStringLiteral("days"), QStringLiteral("Days of postings (60)."),
                                  QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption conninfo(QStringLiteral("conninfo"), QStringLiteral("libpq connection string."),
                                      QStringLiteral("text"));
    const QCommandLineOption actionPlan(QStringLiteral("action-plan"),
                                        QStringLiteral("The incident's action-plan forms as well."));
    const QCommandLineOption crewSize(QStringLiteral("crew-size"),
                                      QStringLiteral("Members of the first crew (persons spread evenly)."),
                                      QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption longNames(
        QStringLiteral("long-names"),
        QStringLiteral("Names near their columns' widths, with commas, apostrophes and ampersands."));
    const QCommandLineOption everyGroup(
        QStringLiteral("every-group"),
        QStringLiteral("Kinds of every cost group, not only the common ones."));
    cli.addOptions({resources, persons, days, seed, conninfo, actionPlan, crewSize, longNames, everyGroup});
    cli.addPositionalArgument(QStringLiteral("database"),
                              QStringLiteral("Suite database on the local server."));
    cli.process(app);

    generator::Options o;
    o.resources = cli.value(resources).toInt();
    o.persons = cli.value(persons).toInt();
    o.days = cli.value(days).toInt();
    o.seed = cli.value(seed).toUInt();
    o.actionPlan = cli.isSet(actionPlan);
    o.crewSize = cli.value(crewSize).toInt();
    o.longNames = cli.isSet(longNames);
    o.everyGroup = cli.isSet(everyGroup);

    QString target = cli.value(conninfo);
    QString error;
    if (target.isEmpty()) {
        if (cli.positionalArguments().size() != 1) cli.showHelp(2);
        // Folded as the programs' data layer folds the name they open.
        const QString name = cli.positionalArguments().front().toLower();
        server::LocalServer local;
        if (!local.ensureRunning(&error)) {
            std::fprintf(stderr, "corvane-generate: %s\n", qPrintable(error));
            return 1;
        }
        if (!local.databaseExists(name) && !suitedb::createSuiteDatabase(local, name, &error)) {
            std::fprintf(stderr, "corvane-generate: %s\n", qPrintable(error));
            return 1;
        }
        target = local.adminConnInfo(name);
    }
    QElapsedTimer t;
    t.start();
    generator::Result r;
    if (!generator::Generate(target, o, &r, &error)) {
        std::fprintf(stderr, "corvane-generate: %s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "incident %d: %d resources, %d persons, %d equipment, %d person postings, %d equipment postings, "
        "%d debits, %d accounting codes in %.1f s\n",
        r.incidentId, r.resources, r.persons, r.equipment, r.personsPosts, r.contractorPosts, r.debits,
        r.accountingCodes, double(t.elapsed()) / 1000.0);
    if (o.actionPlan) std::printf("action plan: %d forms\n", r.actionPlanForms);
    return 0;
}
