#include "tests/support/bigincident.h"

#include <gtest/gtest.h>

namespace testsupport {

generator::Result bigIncident(const TestDatabase& db) {
    generator::Options o;
    o.resources = 300;
    o.persons = 1200;
    o.days = 14;
    o.seed = 72;
    o.firstDay = QDate(2026, 7, 1);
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
