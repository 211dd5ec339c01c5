#pragma once
// Fills a suite database with one synthetic incident of a chosen size, for
// benchmarks, load tests and trying the programs: resources of every kind
// (single persons, crews with members, strike teams with components, contracted
// equipment with agreements and units of measure, aircraft), their persons,
// person and equipment postings over a run of days, debits and accounting codes.
// Keys come from the database's counters, so the incident fits beside others.

#include <QDate>
#include <QString>

namespace generator {

struct Options {
    int resources = 2000;
    int persons = 10000;
    int days = 60;
    quint32 seed = 1;
    // First day of the incident; empty means `days` days before today, so that
    // postings run up to yesterday.
    QDate firstDay;
    // The incident's action plan as well (every day, three shifts).
    bool actionPlan = false;
    // Members of the first crew (while there are persons enough); 0 spreads
    // them evenly over the crews.
    int crewSize = 0;
    // Names, contractors and the incident at lengths near their columns' widths,
    // with commas, apostrophes and ampersands in them.
    bool longNames = false;
    // Kinds of every cost group, not only the common ones.
    bool everyGroup = false;
};

struct Result {
    int incidentId = 0;
    int resources = 0;
    int persons = 0;
    int equipment = 0;
    int personsPosts = 0;
    int contractorPosts = 0;
    int debits = 0;
    int accountingCodes = 0;
    int actionPlanForms = 0;
};

// One transaction: on failure nothing is left behind and `error` says why.
bool Generate(const QString& connInfo, const Options& options, Result* result = nullptr,
              QString* error = nullptr);

} // namespace generator
