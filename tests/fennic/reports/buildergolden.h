#pragma once
// Golden files of the report builders: each builder over its assignment options, its O/H and
// local flags and three date conditions, with the statement, its values and the rows it gives
// on the fixture.

#include "fennic/reports/queries/reportqueries.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace reportfixture {

struct BuilderCase {
    QString name;
    std::function<fennic::ReportQuery(int option, const QStringList& list, bool leaveOutOverhead,
                                      bool localOnly)>
        build;
    QStringList listed;         // the values of option 3; none: the builder takes no assignment
    bool takesOverhead = false; // the O/H flag
    bool takesLocal = false;    // the local-only flag
    bool takesDates = true;
    QString flagName; // how the golden file names the O/H flag when the builder's flag means another thing
};

// The option 3 list of each category: codes with apostrophes, in other letter case and of
// another incident.
QStringList accountingList();
QStringList agencyList();
QStringList divisionList();
QStringList homeUnitList();
QStringList kindLikeList();
QStringList accrualList();
QStringList sectionList();

// Cases of builders taking (incident 1, option, list) and (option, list).
using ListedBuilder = fennic::ReportQuery (*)(int, int, const QStringList&);
using MultiBuilder = fennic::ReportQuery (*)(int, const QStringList&);
BuilderCase one(const char* name, ListedBuilder f, const QStringList& list);
BuilderCase multi(const char* name, MultiBuilder f, const QStringList& list);

// The whole text of one builder's golden file.
QString builderGoldenText(const BuilderCase& c);
// Compares it with tests/fennic/reports/golden/<name>.txt (CORVANE_UPDATE_GOLDEN=1 writes it).
void expectBuilderGolden(const BuilderCase& c);

} // namespace reportfixture
