#pragma once
// A big incident's data, as the window sweeps meet it on a real incident: a generated incident
// (14 days, 1,200 persons, 300 resources and its action plan) whose largest crew has 62 members,
// and whose names, descriptions and codes stand at their columns' full lengths.

#include "bench/generator/generator.h"
#include "tests/support/testsupport.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Generates the incident into the database; fails the test when it cannot.
generator::Result bigIncident(const TestDatabase& db);

// A small generated incident with its action plan (10 resources, 20 persons) over `days` days;
// fails the test when it cannot be made.
generator::Result smallActionPlan(const TestDatabase& db, int days);

// The cost rows of the incident made by bigIncident: its daily cost rows in every graph group its
// kinds fall into, aircraft days, three divisions and a projection, each text at its column's
// full length.
void bigIncidentCosts(const TestDatabase& db, int incidentId);

// The crew of 62 members in the incident made by bigIncident.
qint32 bigCrew(const TestDatabase& db, int incidentId);

// Writes each listed text column ("resources.name") of the rows `where` picks out as long as
// its column takes it: the text it has, filled out with wide letters.
void fillToFullLength(const TestDatabase& db, const QStringList& columns, const QString& where);

} // namespace testsupport
