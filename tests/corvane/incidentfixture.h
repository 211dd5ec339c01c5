#pragma once
// A small incident with a row in every table that hangs on an incident: a one-person
// resource, a crew, a strike team of two engines, a dozer with its operator, their
// postings, debits, invoices marked deleted, daily cost rows, contractors, action-plan
// forms and accrual captures. Keys are the base plus a small number, so that several
// incidents live side by side.

#include "tests/support/testsupport.h"

#include <QString>

namespace corvanetest {

inline void runWithBase(const testsupport::TestDatabase& db, const char* sql, int base) {
    QString text = QString::fromLatin1(sql);
    text.replace(QLatin1String("{b}"), QString::number(base));
    db.exec(text);
}

inline void addIncidentCore(const testsupport::TestDatabase& db, int b) {
    runWithBase(db, R"SQL(
INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES ({b}, 'CA-XYZ-{b}', 'Fire {b}');
INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, accrualaccountingcode, incidentdefault)
    VALUES ({b}, {b}, 'CODE{b}', 'ACCR{b}', 1);
INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES ({b}+31, {b}, 'Dirt Movers {b}');
INSERT INTO agreement (agreementid, contractorid, agreementnum) VALUES ({b}+32, {b}+31, 'AG-{b}');
INSERT INTO division (divisionid, incidentid, divisioncode) VALUES ({b}+221, {b}, 'A');
INSERT INTO projectiongroup (projectiongroupid, incidentid, days) VALUES ({b}+231, {b}, 3);
INSERT INTO projection (projectionid, projectiongroupid, kindcode) VALUES ({b}+232, {b}+231, 'C1');
INSERT INTO acres (acresid, incidentid, acres) VALUES ({b}+241, {b}, 500);
INSERT INTO obligchange (capturedate, accountingcode, name, totalamt) VALUES
    ('2024-06-01 10:00', 'CODE{b}', 'Crew {b}', 100), ('2024-06-01 10:00', 'ACCR{b}', 'Dozer {b}', 50);
INSERT INTO shift (shiftid, incidentid, name) VALUES ({b}+301, {b}, 'Day');
INSERT INTO ics202 (formid, incidentid, shiftid) VALUES ({b}+311, {b}, {b}+301);
INSERT INTO ics203 (formid, incidentid, shiftid) VALUES ({b}+312, {b}, {b}+301);
INSERT INTO "203_assignments" (id, formid, "row") VALUES ({b}+313, {b}+312, 0);
INSERT INTO ics204 (formid, incidentid, shiftid) VALUES ({b}+314, {b}, {b}+301);
INSERT INTO "204_com" (id, formid, "row") VALUES ({b}+316, {b}+314, 0);
INSERT INTO ics205 (formid, incidentid, shiftid) VALUES ({b}+317, {b}, {b}+301);
INSERT INTO "205_channels" (id, formid, "row") VALUES ({b}+318, {b}+317, 0);
INSERT INTO ics206 (formid, incidentid, shiftid) VALUES ({b}+319, {b}, {b}+301);
INSERT INTO "206_medical" (id, formid, "row") VALUES ({b}+320, {b}+319, 0);
INSERT INTO ics220 (formid, incidentid, shiftid) VALUES ({b}+321, {b}, {b}+301);
INSERT INTO "220_persfreq" (persfreqid, formid, "row") VALUES ({b}+322, {b}+321, 0);
INSERT INTO "220_helicopters" (helicoptersid, formid, "row") VALUES ({b}+323, {b}+321, 0);
INSERT INTO "220_task" (taskid, formid, "row") VALUES ({b}+324, {b}+321, 0);
INSERT INTO reportrecords (reportrun, incidentid) VALUES ({b}, {b});
)SQL",
                b);
}

// A one-person resource with a posting, a debit and a daily cost row.
inline void addSingle(const testsupport::TestDatabase& db, int b) {
    runWithBase(db, R"SQL(
INSERT INTO resources (incidentid, resourceid, name, parentid, collection, numberpersonnel)
    VALUES ({b}, {b}+1, 'Single {b}', 0, 0, 1);
INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES ({b}+11, {b}+1, 'Ann', 'Single');
INSERT INTO personspost (personspostid, personid, activitydt, hours) VALUES ({b}+101, {b}+11, '2024-06-01', 8);
INSERT INTO personsdebit (personsdebitid, personid, amt) VALUES ({b}+111, {b}+11, 12.5);
INSERT INTO daily (dailyid, resourceid, dailydate) VALUES ({b}+201, {b}+1, '2024-06-01');
)SQL",
                b);
}

// A crew of three; one member has a qualification, an invoice marked deleted and a
// report row.
inline void addCrew(const testsupport::TestDatabase& db, int b) {
    runWithBase(db, R"SQL(
INSERT INTO resources (incidentid, resourceid, name, parentid, collection, numberpersonnel)
    VALUES ({b}, {b}+2, 'Crew {b}', 0, 1, 3);
INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES
    ({b}+12, {b}+2, 'Bo', 'Boss'), ({b}+13, {b}+2, 'Cy', 'Member'), ({b}+14, {b}+2, 'Di', 'Member');
INSERT INTO personspost (personspostid, personid, activitydt, hours) VALUES
    ({b}+102, {b}+12, '2024-06-01', 10), ({b}+103, {b}+13, '2024-06-01', 10),
    ({b}+104, {b}+13, '2024-06-02', 10), ({b}+105, {b}+14, '2024-06-01', 10);
INSERT INTO personsdebit (personsdebitid, personid, amt) VALUES ({b}+113, {b}+13, 4);
INSERT INTO quals (personid, kindcode, resourceid) VALUES ({b}+13, 'FFT1', {b}+2);
INSERT INTO personsinvoices (personsinvoiceid, personid, del) VALUES ({b}+21, {b}+12, 1);
INSERT INTO personsinvoicesreason (personsinvoicesreasonid, personsinvoiceid, reason) VALUES ({b}+22, {b}+21, 'void');
INSERT INTO reportrecords (reportrun, incidentid, personid) VALUES ({b}+1, {b}, {b}+13);
INSERT INTO daily (dailyid, resourceid, dailydate) VALUES ({b}+202, {b}+2, '2024-06-01');
)SQL",
                b);
}

// A strike team: the header and two engines, each with a person and equipment.
inline void addStrikeTeam(const testsupport::TestDatabase& db, int b) {
    runWithBase(db, R"SQL(
INSERT INTO resources (incidentid, resourceid, name, parentid, collection, numberpersonnel) VALUES
    ({b}, {b}+3, 'Strike team {b}', -1, 0, 0),
    ({b}, {b}+4, 'Engine 1 of {b}', {b}+3, 0, 1),
    ({b}, {b}+5, 'Engine 2 of {b}', {b}+3, 0, 1);
INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES
    ({b}+15, {b}+4, 'Ed', 'Engine'), ({b}+16, {b}+5, 'Flo', 'Engine');
INSERT INTO personspost (personspostid, personid, activitydt, hours) VALUES ({b}+106, {b}+15, '2024-06-01', 12);
INSERT INTO equipment (equipmentid, resourceid, agreementid, make) VALUES
    ({b}+41, {b}+4, {b}+32, 'Engine'), ({b}+42, {b}+5, {b}+32, 'Engine');
INSERT INTO unitofmeasure (unitofmeasureid, equipmentid, resourceid, rate) VALUES ({b}+51, {b}+41, {b}+4, 900);
INSERT INTO contractorpost (contractorpostid, equipmentid, resourceid, activitydt, units)
    VALUES ({b}+61, {b}+41, {b}+4, '2024-06-01', 1);
INSERT INTO equipmentpost (equipmentpostid, equipmentid, units) VALUES ({b}+91, {b}+42, 1);
INSERT INTO contractordebit (contractordebitid, contractorid, equipmentid, amt) VALUES ({b}+92, {b}+31, {b}+42, 5);
INSERT INTO daily (dailyid, resourceid, dailydate) VALUES ({b}+203, {b}+4, '2024-06-01');
INSERT INTO "204_resources" (resourcesid, formid, "row", resourceid) VALUES ({b}+315, {b}+314, 0, {b}+4);
)SQL",
                b);
}

// A dozer with its operator, contract postings, an adjustment, an invoice marked deleted
// and an aircraft-day row.
inline void addDozer(const testsupport::TestDatabase& db, int b) {
    runWithBase(db, R"SQL(
INSERT INTO resources (incidentid, resourceid, name, parentid, collection, numberpersonnel)
    VALUES ({b}, {b}+6, 'Dozer {b}', 0, 0, 1);
INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES ({b}+17, {b}+6, 'Gus', 'Operator');
INSERT INTO equipment (equipmentid, resourceid, agreementid, make) VALUES ({b}+43, {b}+6, {b}+32, 'Dozer');
INSERT INTO unitofmeasure (unitofmeasureid, equipmentid, resourceid, rate) VALUES ({b}+52, {b}+43, {b}+6, 200);
INSERT INTO contractorpost (contractorpostid, equipmentid, resourceid, activitydt, units)
    VALUES ({b}+62, {b}+43, {b}+6, '2024-06-01', 8);
INSERT INTO contractoradjustments (contractoradjustmentid, contractorid, equipmentid, resourceid, amt)
    VALUES ({b}+71, {b}+31, {b}+43, {b}+6, 20);
INSERT INTO equipinvoices (equipinvoiceid, equipmentid, del) VALUES ({b}+81, {b}+43, 1);
INSERT INTO equipinvoicesreason (equipinvoicereasonid, equipinvoiceid, reason) VALUES ({b}+82, {b}+81, 'void');
INSERT INTO airday (airdayid, resourceid, airdate) VALUES ({b}+211, {b}+6, '2024-06-01');
)SQL",
                b);
}

inline void addIncident(const testsupport::TestDatabase& db, int b) {
    addIncidentCore(db, b);
    addSingle(db, b);
    addCrew(db, b);
    addStrikeTeam(db, b);
    addDozer(db, b);
}

// One line per table of the database: its name and a digest of all its rows. The key
// counters are left out: they only ever rise.
inline QString fingerprint(const testsupport::TestDatabase& db) {
    const QString tables = db.scalar(
        "SELECT string_agg(format('SELECT %L || '' '' || md5(coalesce(string_agg(t::text, ''|'' ORDER BY "
        "t::text), '''')) FROM %I t', table_name, table_name), ' UNION ALL ' ORDER BY table_name) "
        "FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE' "
        "AND table_name <> 'nextnumber'");
    return db.scalar("SELECT string_agg(x, E'\\n' ORDER BY x) FROM (" + tables + ") AS d(x)");
}

// How many rows of a table a condition selects.
inline int rows(const testsupport::TestDatabase& db, const QString& table, const QString& where) {
    return db.scalar("SELECT count(*) FROM " + table + " WHERE " + where).toInt();
}

} // namespace corvanetest
