#include "tests/fennic/reports/buildergolden.h"

#include "tests/fennic/reports/reportfixture.h"
#include "tests/platform/report/reporttest.h"

#include <gtest/gtest.h>

namespace reportfixture {

namespace {

struct DateCondition {
    const char* label;
    bool filter;
    QDate start, end;
};

const DateCondition kDateConditions[] = {
    {"entire range", false, {}, {}},
    {"range 2004-07-11 to 2004-07-14", true, QDate(2004, 7, 11), QDate(2004, 7, 14)},
    {"one day 2004-07-13", true, QDate(2004, 7, 13), QDate(2004, 7, 13)},
};

QString valuesText(const QVariantList& values) {
    QStringList texts;
    for (const QVariant& v : values)
        texts.append(valueText(v));
    return texts.join(QStringLiteral(" | "));
}

} // namespace

QStringList accountingList() {
    return {QStringLiteral("Crew's"), QStringLiteral("P0A1B2")};
}
QStringList agencyList() {
    return {QStringLiteral("BL'M"), QStringLiteral("pvt")};
}
QStringList divisionList() {
    return {QStringLiteral("B"), QStringLiteral("Z")};
}
QStringList homeUnitList() {
    return {QStringLiteral("CAOBR"), QStringLiteral("ZZUNK")};
}
QStringList kindLikeList() {
    return {QStringLiteral("Overhead Support"), QStringLiteral("Crews")};
}
QStringList accrualList() {
    return {QStringLiteral("O'B")};
}
QStringList sectionList() {
    return {QStringLiteral("Operations")};
}

BuilderCase one(const char* name, ListedBuilder f, const QStringList& list) {
    return {QString::fromLatin1(name), [f](int o, const QStringList& l, bool, bool) { return f(1, o, l); },
            list};
}

BuilderCase multi(const char* name, MultiBuilder f, const QStringList& list) {
    return {QString::fromLatin1(name), [f](int o, const QStringList& l, bool, bool) { return f(o, l); },
            list};
}

QString builderGoldenText(const BuilderCase& c) {
    QString out = QStringLiteral("# %1\n").arg(c.name);
    QString previous;
    const QList<int> options = c.listed.isEmpty() ? QList<int>{fennic::AssignAll} : QList<int>{0, 1, 2, 3};
    const QList<bool> overheadFlags = c.takesOverhead ? QList<bool>{true, false} : QList<bool>{true};
    const QList<bool> localFlags = c.takesLocal ? QList<bool>{false, true} : QList<bool>{false};
    const qsizetype dateCount = c.takesDates ? std::size(kDateConditions) : 1;
    for (int option : options)
        for (bool leaveOut : overheadFlags)
            for (bool local : localFlags)
                for (qsizetype d = 0; d < dateCount; ++d) {
                    const DateCondition& when = kDateConditions[d];
                    fennic::ReportDateFilter = when.filter;
                    fennic::ReportStartDate = when.start;
                    fennic::ReportEndDate = when.end;
                    const fennic::ReportQuery q = c.build(option, c.listed, leaveOut, local);
                    out += QStringLiteral("\n## ");
                    if (!c.listed.isEmpty()) out += QStringLiteral("option %1, ").arg(option);
                    if (c.takesOverhead)
                        out += leaveOut ? QStringLiteral("plain, ") : QStringLiteral("O/H, ");
                    if (c.takesLocal)
                        out += local ? QStringLiteral("local only, ") : QStringLiteral("any home unit, ");
                    out += c.takesDates ? QString::fromLatin1(when.label) : QStringLiteral("no dates");
                    out += QStringLiteral("\nstatement: ") + q.sql + QStringLiteral("\nvalues: ") +
                           valuesText(q.values) + QLatin1Char('\n') + rowsText(q.sql, q.values);
                }
    fennic::ReportDateFilter = false;
    return out;
}

void expectBuilderGolden(const BuilderCase& c) {
    const QString diff = reporttest::compareGolden(
        builderGoldenText(c), QStringLiteral("../../../fennic/reports/golden/%1.txt").arg(c.name));
    EXPECT_TRUE(diff.isEmpty()) << c.name.toStdString() << ": " << diff.toStdString();
}

} // namespace reportfixture
