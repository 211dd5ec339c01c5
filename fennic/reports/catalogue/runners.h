#pragma once
// The report runners as data: one row per catalogue entry, keyed by the runner's name, and the
// one routine that drives a row (runreport.cpp). A row says when the status text is shown,
// whether the assignment list is checked, which incident and dates it reads, which builder it
// calls with which arguments, its template, its formulas and hidden sections in order, its
// preview caption and its empty-list message.

#include <QString>
#include <QStringList>

#include <vector>

namespace fennic {

enum class StatusAt { First, AfterCheck, AfterInputs };
// Where the incident comes from (the item data of the chosen entry of that list).
enum class IncidentFrom { None, Standard, Analysis, Aircraft, Cost, Kind };
// Daily: always filtered, up to the chosen end or today. Range: the selected range or
// everything. Kind: the Resource/Kind end date. None: the date condition is left alone.
enum class DateRule { None, Daily, Range, Kind };
enum class AnchorFrom { None, Incident, AllIncidents };

// Builder arguments, after the incident (which IncidentFrom decides).
enum BuilderArg : unsigned {
    ArgAssignment = 1, // option and list
    ArgLocal = 2,      // Local Home Unit Only
    ArgOverhead = 4,   // the row's overhead flag
    ArgSpecific = 8,   // Specific Incident chosen
    ArgException = 16, // days, amount and the four boxes
};

enum class Text {
    Literal,      // value as it stands (a formula text)
    Title,        // value in apostrophes, " Local" added inside when the local box is ticked
    DateSpan,     // 'Date Range: start To end'
    DateFor,      // 'For Date: end'
    Cutoff,       // Date(end)
    GroupByDate,  // week number of {value.ResDate} from the week anchor
    IncidentName, // the last incident read, in apostrophes
};
enum class When { Always, DateFiltered, OneIncident };

struct Step {
    bool section = false; // a section to hide, else a formula to set
    QString name;
    Text text = Text::Literal;
    QString value;
    unsigned options = 0xF; // the assignment options (bit n: option n) it is taken for
    When when = When::Always;
};

struct RunnerRow {
    QString name;     // RunDailyAccounting
    QString category; // as lstReports lists it
    int format = 0;   // optStandard index, or the option of the category's own frame
    QString report;   // the status text after "Running Report: "
    StatusAt status = StatusAt::First;
    bool checkAssignments = false;
    QString emptyListMessage;
    IncidentFrom incident = IncidentFrom::None;
    DateRule dates = DateRule::None;
    AnchorFrom anchor = AnchorFrom::None;
    QString builder;
    unsigned args = 0;
    bool overhead = false; // the builder's overhead flag: true leaves the O/H personnel out
    bool emptyQueryFails = false;
    QString templateFile;
    std::vector<Step> steps;
    QString caption;
};

const std::vector<RunnerRow>& RunnerRows();
// The row of a runner name; null when none.
const RunnerRow* FindRunner(const QString& name);
// The runner of a sort category (or Underutilized) and format 0..10; null when none.
const RunnerRow* FindRunner(const QString& category, int format);

} // namespace fennic
