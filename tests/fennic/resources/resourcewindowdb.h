#pragma once
// A suite database with resources of every daily form, their daily and aircraft-day rows,
// divisions and rates, and helpers that drive the Resources window's grids as a user does.

#include "fennic/resources/frmresource.h"
#include "platform/forms/grid.h"
#include "tests/fennic/frame/framedb.h"

#include <QMdiArea>

namespace resourcestest {

// The ids of the rows the window lists, in order of the ids.
inline QString listedIds(const fennic::frmResource& w) {
    QStringList ids;
    for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
        ids << w.tdbGridResource->cellText(r, 0);
    ids.sort();
    return ids.join(QLatin1Char(' '));
}

class SubGridDb : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'OR-2', '2024-06-01');"
            "insert into l_kind (kindcode, kinddesc, dailyformid, requestcat) values ('XE1', 'Engine', 1, "
            "'E'), "
            "('XH1', 'Helicopter', 6, 'A'), ('XA1', 'Airtanker', 3, 'A'), ('XN1', 'No form', 0, 'O'), "
            "('XS1', 'Supply', 0, 'S'), ('XZ1', 'Any', 0, 'Z'), ('XI1', 'Incident', 0, 'I');"
            // The fixture's agencies and shifts stand in for the shipped ones.
            "delete from l_agency; delete from l_shift;"
            "insert into l_agency (agencycode, agencydesc, rategroupid, contracting) values ('USFS', "
            "'Forest', 1, 0), "
            "('PVT', 'Private', 1, 1), ('  ', 'Blank', 1, 1);"
            "insert into l_shift (shiftid, shiftcode, description) values (1, 'D', 'Day'), (2, 'N', 'Night');"
            "insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
            "(9001, 'XE1', 2, 1, 1, 55.5);"
            // Code A of incident 1 on 06/10 (night) and 06/11, of incident 2 on 06/12.
            "insert into division values (5, 1, 'A', 2, '2024-06-10', 100, 0, 0, 'North'), "
            "(6, 1, 'A', 1, '2024-06-11', 100, 0, 0, 'North'), (7, 2, 'A', 1, '2024-06-12', 100, 0, 0, "
            "'Other'), (8, 1, 'B', 1, '2024-06-10', 100, 0, 0, 'South');"
            "insert into resources (incidentid, resourceid, name, requestnumber, kindcode, agencycode, "
            "status, "
            "assigndate, checkindate) values "
            "(1, 101, 'Engine 1', 'E-1', 'XE1', 'USFS', 'C', '2024-06-08', null), "
            "(1, 102, 'Heli 2', 'A-2', 'XH1', 'USFS', 'C', '2024-03-05', '2024-03-03'), "
            "(1, 103, 'Tanker 3', 'A-3', 'XA1', 'USFS', 'C', null, '2024-03-03'), "
            "(1, 104, 'Smith, Pat', 'O-4', 'XN1', 'USFS', 'C', '2024-06-08', null), "
            "(1, 105, 'Nothing', 'S-5', null, 'USFS', 'C', null, null), "
            "(1, 106, 'Engine 6', 'E-6', 'XE1', 'USFS', 'C', '" +
            tomorrow +
            "', null);"
            // 101: five days of rate type DAY, 06/13 locked.
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, "
            "costupdatelevel, divisionid, shiftid) select d, 101, date '2024-05-31' + d, 1, 100, 1, 1, 0, "
            "'E', 0, 1 "
            "from generate_series(10, 14) d;"
            "update daily set locked = 1 where dailyid = 13;"
            "insert into airday (airdayid, resourceid, airdate, dolret, dolwater, dolother, doltotal, "
            "divisionid) "
            "values (201, 102, '2024-06-10', 100, 20, 5, 125, 0), (202, 103, '2024-06-10', 0, 0, 0, -1250, "
            "0)");
    }

    // The resource grid's row of a resource id.
    static void selectResource(fennic::frmResource& w, int resourceId) {
        for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
            if (w.tdbGridResource->cellValue(r, 0).toInt() == resourceId) {
                w.tdbGridResource->setRow(r);
                return;
            }
        ADD_FAILURE() << "no resource " << resourceId;
    }
    // Types a value into a cell, as the grid's editor hands it over.
    static void type(forms::Grid* g, int row, int column, const QVariant& value) {
        g->setRow(row);
        g->setCol(column);
        g->model()->setData(g->model()->index(row, column), value, Qt::EditRole);
    }
    static QString shownRow(forms::Grid* g, int row, std::initializer_list<int> columns) {
        QStringList cells;
        for (int c : columns)
            cells << g->cellText(row, c);
        return cells.join('|');
    }
};

} // namespace resourcestest
