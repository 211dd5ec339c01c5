#include "tests/support/bigincident.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
const QDate kFirstDay(2026, 7, 1);
constexpr int kDays = 14;
} // namespace

generator::Result bigIncident(const TestDatabase& db) {
    generator::Options o;
    o.resources = 300;
    o.persons = 1200;
    o.days = kDays;
    o.seed = 72;
    o.firstDay = kFirstDay;
    o.actionPlan = true;
    generator::Result r;
    QString error;
    if (!generator::Generate(db.connInfo(), o, &r, &error)) {
        ADD_FAILURE() << "the incident could not be generated: " << error.toStdString();
        return r;
    }
    const QString incident = QString::number(r.incidentId);
    // The largest crew takes members of the others until it has 62.
    const QString crew = QString::number(bigCrew(db, r.incidentId));
    db.exec(
        QStringLiteral("UPDATE persons SET resourceid = %1 WHERE personid IN (SELECT p.personid FROM "
                       "persons p JOIN resources r ON r.resourceid = p.resourceid WHERE r.incidentid = %2 "
                       "AND r.collection = 1 AND r.resourceid <> %1 ORDER BY p.personid LIMIT greatest(0, "
                       "62 - (SELECT count(*) FROM persons WHERE resourceid = %1)))")
            .arg(crew, incident));
    db.exec(QStringLiteral("UPDATE resources r SET numberpersonnel = (SELECT count(*) FROM persons p WHERE "
                           "p.resourceid = r.resourceid) WHERE r.incidentid = %1 AND r.collection = 1")
                .arg(incident));
    const QString resources =
        QStringLiteral("resourceid IN (SELECT resourceid FROM resources WHERE incidentid = %1)")
            .arg(incident);
    fillToFullLength(db,
                     {QStringLiteral("incidents.incidentname"), QStringLiteral("incidents.incidentnumber")},
                     QStringLiteral("incidentid = ") + incident);
    fillToFullLength(db,
                     {QStringLiteral("resources.name"), QStringLiteral("resources.homeunitcode"),
                      QStringLiteral("resources.remarks")},
                     QStringLiteral("incidentid = ") + incident);
    fillToFullLength(db, {QStringLiteral("persons.lastname"), QStringLiteral("persons.firstname")},
                     resources);
    fillToFullLength(db, {QStringLiteral("accountingcodes.accountingcode")},
                     QStringLiteral("incidentid = ") + incident);
    fillToFullLength(db, {QStringLiteral("l_kind.kinddesc")}, QStringLiteral("true"));
    return r;
}

generator::Result smallActionPlan(const TestDatabase& db, int days) {
    generator::Options o;
    o.resources = 10;
    o.persons = 20;
    o.days = days;
    o.actionPlan = true;
    generator::Result r;
    QString error;
    if (!generator::Generate(db.connInfo(), o, &r, &error))
        ADD_FAILURE() << "the incident could not be generated: " << error.toStdString();
    return r;
}

void bigIncidentCosts(const TestDatabase& db, int incidentId) {
    const QString id = QString::number(incidentId);
    const QString last = kFirstDay.addDays(kDays - 1).toString(Qt::ISODate);
    // A kind of each graph group the incident lacks, each given to one more overhead resource.
    db.exec(QStringLiteral(
                "UPDATE resources r SET kindcode = m.kindcode FROM (SELECT kindcode, row_number() OVER "
                "(ORDER BY graphgroup) n FROM (SELECT DISTINCT ON (graphgroup) kindcode, graphgroup FROM "
                "l_kind WHERE aircraft = 0 AND graphgroup IN (SELECT kindluid FROM l_kindgrouprpt WHERE "
                "kindrptgroup = 'Graph') AND graphgroup NOT IN (SELECT k.graphgroup FROM resources x JOIN "
                "l_kind k ON k.kindcode = x.kindcode WHERE x.incidentid = %1 AND k.graphgroup IS NOT NULL) "
                "ORDER BY graphgroup, kindcode) g) m, (SELECT resourceid, row_number() OVER (ORDER BY "
                "resourceid DESC) n FROM resources WHERE incidentid = %1 AND collection = 0 AND parentid = "
                "0) t WHERE r.resourceid = t.resourceid AND t.n = m.n")
                .arg(id));
    db.exec(QStringLiteral("INSERT INTO division (divisionid, incidentid, divisioncode, description, fedpct, "
                           "statepct, otherpct) SELECT coalesce((SELECT max(divisionid) FROM division), 0) + "
                           "g, %1, 'W' || g, 'Division', 100, 0, 0 FROM generate_series(1, 3) g")
                .arg(id));
    // One row a day from check-in to the last day; the last two days estimated.
    const QString days =
        QStringLiteral("FROM resources r JOIN l_kind k ON k.kindcode = r.kindcode CROSS JOIN "
                       "generate_series(greatest(coalesce(r.checkindate, '%2'), '%2'), '%3', interval '1 "
                       "day') d WHERE r.incidentid = %1 AND k.aircraft %4 0")
            .arg(id, kFirstDay.toString(Qt::ISODate), last);
    const QString division =
        QStringLiteral("(SELECT min(divisionid) FROM division WHERE incidentid = %1) + r.resourceid % 3")
            .arg(id);
    const QString accounting =
        QStringLiteral("(SELECT min(accountingid) FROM accountingcodes WHERE incidentid = %1)").arg(id);
    db.exec(QStringLiteral("INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, "
                           "divisionid, shiftid, ratetypeid, underutilized, costupdatelevel, accountingid) "
                           "SELECT coalesce((SELECT max(dailyid) FROM daily), 0) + row_number() OVER (), "
                           "r.resourceid, d, 1, 500 + (r.resourceid % 40) * 125, 1, %1, (SELECT "
                           "min(shiftid) FROM l_shift), (SELECT min(ratetypeid) FROM l_ratetype), 0, CASE "
                           "WHEN d < '%2'::date - 1 THEN 'A' ELSE 'E' END, %3 ")
                .arg(division, last, accounting) +
            days.arg(QStringLiteral("=")));
    db.exec(
        QStringLiteral("INSERT INTO airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, "
                       "dolret, dolwater, dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, "
                       "numlbscargo, galret, galwater, loads, accountingid) SELECT coalesce((SELECT "
                       "max(airdayid) FROM airday), 0) + row_number() OVER (), r.resourceid, %1, (SELECT "
                       "min(shiftid) FROM l_shift), d, 4000, 1500, 1500, 1000, 4, 2, 2, 6, 2, 300, "
                       "1200, 1800, 6, %2 ")
            .arg(division, accounting) +
        days.arg(QStringLiteral("<>")));
    db.exec(QStringLiteral("INSERT INTO projectiongroup (projectiongroupid, incidentid, startdate, days, "
                           "description) VALUES (1, %1, '%2', 7, 'Projection')")
                .arg(id, kFirstDay.addDays(kDays).toString(Qt::ISODate)));
    db.exec(QStringLiteral("SELECT usp_projection_manager(1, 'INSERT')"));
    testsupport::fillToFullLength(db,
                                  {QStringLiteral("division.divisioncode"),
                                   QStringLiteral("division.description"),
                                   QStringLiteral("projectiongroup.description")},
                                  QStringLiteral("incidentid = ") + id);
    testsupport::fillToFullLength(db, {QStringLiteral("l_kindgrouprpt.kdescription")},
                                  QStringLiteral("true"));
}

qint32 bigCrew(const TestDatabase& db, int incidentId) {
    return db
        .scalar(
            QStringLiteral("SELECT r.resourceid FROM resources r LEFT JOIN persons p ON p.resourceid = "
                           "r.resourceid WHERE r.incidentid = %1 AND r.collection = 1 GROUP BY r.resourceid "
                           "ORDER BY count(p.personid) DESC, r.resourceid LIMIT 1")
                .arg(incidentId))
        .toInt();
}

void fillToFullLength(const TestDatabase& db, const QStringList& columns, const QString& where) {
    // The suite's text columns carry their length in their type's name (citext_50); the others
    // in their type's modifier.
    QString sql = QStringLiteral(
        "DO $fill$ DECLARE c record; n int; BEGIN "
        "FOR c IN SELECT k.relname, a.attname, t.typname, a.atttypmod FROM pg_attribute a "
        "JOIN pg_class k ON k.oid = a.attrelid JOIN pg_namespace s ON s.oid = k.relnamespace "
        "JOIN pg_type t ON t.oid = a.atttypid WHERE s.nspname = 'public' AND NOT a.attisdropped "
        "AND lower(k.relname || '.' || a.attname) = ANY (ARRAY['%1']) LOOP "
        "n := coalesce(substring(c.typname from '^citext_([0-9]+)$')::int, "
        "CASE WHEN c.atttypmod > 4 THEN c.atttypmod - 4 END); "
        "IF n IS NULL THEN RAISE EXCEPTION 'no length for %.%', c.relname, c.attname; END IF; "
        "EXECUTE format('UPDATE %I SET %I = rpad(coalesce(%I::text, ''''), %s, ''W'') WHERE %s', "
        "c.relname, c.attname, c.attname, n, $where$%2$where$); "
        "END LOOP; END $fill$");
    db.exec(sql.arg(columns.join(QStringLiteral("','")).toLower(), where));
    for (const QString& column : columns)
        EXPECT_NE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_attribute a JOIN pg_class k ON k.oid = "
                                           "a.attrelid WHERE lower(k.relname || '.' || a.attname) = '%1'")
                                .arg(column.toLower())),
                  QStringLiteral("0"))
            << column.toStdString() << " is no column";
}

} // namespace testsupport
