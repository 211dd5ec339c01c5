/*
 * Gives the graph cases a loaded report database and short helpers that each insert one row with
 * the columns the graphs read. A case builds its data from the top down: incidents and groups,
 * then kinds and divisions, then resources, and last the daily and aircraft rows that carry the
 * money. The rows are tied together by the ids the case passes in, while the ids of the cost rows
 * come from two counters. Values are placed straight into the SQL text, so what a case passes must
 * fit the quotes around it.
 */
#pragma once
// The cost-report fixture as the program's connection, with the rows each case adds: incidents,
// kind graph groups, kinds, resources, daily and aircraft-day rows, divisions. The cases keep
// to ids the fixture does not use (incidents from 31, divisions from 501, groups from 901).
#include "tests/fennic/frame/framedb.h"
#include "tests/fennic/reports/reportfixture.h"

namespace graphstest {

class GraphsDb : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        reportfixture::load(db);
    }
    void incident(int id, const QString& number, const QString& name) {
        // The number and the name go in with one arg call, so a percent sign and digit inside the
        // first is not taken for the place of the second.
        db.exec(
            QStringLiteral(
                "INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES (%1, '%2', '%3')")
                .arg(id)
                .arg(number, name));
    }
    void group(int luid, const QString& description) {
        // Dollar quoting lets a description contain apostrophes.
        db.exec(QStringLiteral("INSERT INTO l_kindgrouprpt (kindluid, kdescription) VALUES (%1, $q$%2$q$)")
                    .arg(luid)
                    .arg(description));
    }
    void kind(const QString& code, const QString& description, int graphGroup) {
        db.exec(
            QStringLiteral("INSERT INTO l_kind (kindcode, kinddesc, graphgroup) VALUES ('%1', $q$%2$q$, %3)")
                .arg(code, description)
                .arg(graphGroup));
    }
    void resource(int id, int incidentId, const QString& kindCode, const QString& name = {}) {
        db.exec(QStringLiteral(
                    "INSERT INTO resources (resourceid, incidentid, kindcode, name) VALUES (%1, %2, '%3', "
                    "$q$%4$q$)")
                    .arg(id)
                    .arg(incidentId)
                    .arg(kindCode, name.isEmpty() ? QStringLiteral("R%1").arg(id) : name));
    }
    // Quantity and units are both 1, so the row's cost is its unit cost, written with two
    // decimals. A division id of 0 is stored as NULL.
    void daily(int resourceId, const QString& date, double cost, int divisionId = 0) {
        db.exec(
            QStringLiteral(
                "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid)"
                " VALUES (%1, %2, '%3', 1, %4, 1, %5)")
                .arg(++m_daily)
                .arg(resourceId)
                .arg(date)
                .arg(cost, 0, 'f', 2)
                .arg(divisionId ? QString::number(divisionId) : QStringLiteral("NULL")));
    }
    struct Air {
        double dolTotal = 0, dolWater = 0, dolRet = 0, hrsTotal = 0, hrsWater = 0;
        int galRet = 0, galWater = 0;
        int divisionId = 0;
    };
    // Amounts are written with Qt's default of six significant digits, so 4500 or 2.5 arrives
    // exactly but a longer figure would be rounded.
    void airday(int resourceId, const QString& date, const Air& a) {
        db.exec(QStringLiteral(
                    "INSERT INTO airday (airdayid, resourceid, airdate, doltotal, dolwater, dolret, hrstotal,"
                    " hrswater, galret, galwater, divisionid) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9,"
                    " %10, %11)")
                    .arg(++m_air)
                    .arg(resourceId)
                    .arg(date)
                    .arg(a.dolTotal)
                    .arg(a.dolWater)
                    .arg(a.dolRet)
                    .arg(a.hrsTotal)
                    .arg(a.hrsWater)
                    .arg(a.galRet)
                    .arg(a.galWater)
                    .arg(a.divisionId ? QString::number(a.divisionId) : QStringLiteral("NULL")));
    }
    void airCost(int resourceId, const QString& date, double dolTotal, int divisionId = 0) {
        Air a;
        a.dolTotal = dolTotal;
        a.divisionId = divisionId;
        airday(resourceId, date, a);
    }
    void division(int id, int incidentId, const QString& code) {
        db.exec(QStringLiteral(
                    "INSERT INTO division (divisionid, incidentid, divisioncode) VALUES (%1, %2, '%3')")
                    .arg(id)
                    .arg(incidentId)
                    .arg(code));
    }

private:
    // The counters are raised before use, so the first row in each table has id 90001.
    int m_daily = 90000;
    int m_air = 90000;
};

} // namespace graphstest
