#pragma once
// The standard reports of the Run Reports window: their catalogue, and the query and formula
// texts composed from the window's choices. Sort entries come from the field catalogue; one
// that is not a plain name is refused before it reaches a query or a formula.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tovan {

enum class ReportFamily { Incident, Dispatch };

struct StandardReport {
    const char* caption;
    const char* title;
    const char* file;      // empty for the mob/demob report (by the choice) and disabled entries
    const char* baseQuery; // as above
    int orientation;       // 1 portrait, 2 landscape
    bool status, components, sort, subtotals;
    bool enabled = true;
};

struct MobDemobChoice {
    const char* caption;
    const char* file;
    const char* baseQuery;
};

int ReportCount(ReportFamily family);
const StandardReport& ReportAt(ReportFamily family, int index);
const MobDemobChoice& MobDemobAt(int index); // 0 to 2

struct StatusChoice {
    const char* caption;
    const char* condition;
};
const StatusChoice& StatusAt(int index); // 0 to 6
constexpr int kIncidentDefaultStatus = 0;
constexpr int kDispatchDefaultStatus = 3;

// Incident reports by index.
enum IncidentReport {
    IncAircraft,
    IncCrew,
    IncEquipment,
    IncOverhead,
    Inc209,
    IncCheckout,
    IncDemobPlan,
    IncMobDemob,
    IncQualifications,
    IncSection
};
enum DispatchReport {
    DspAircraft,
    DspCrew,
    DspEquipment,
    DspOverhead,
    DspCumulative,
    DspDailyCost,
    DspSummary
};

// Whether the panel "Include strike team/task force components" shows for the report.
bool ShowsComponentsBox(ReportFamily family, int index);

struct StandardChoices {
    ReportFamily family = ReportFamily::Incident;
    int report = 0;
    int mobDemob = 0;
    int status = 0;
    bool includeComponents = false;
    bool subtotals = false;
    QStringList sort;
    QString multInc; // "one" or "separate"
    qint32 incidentId = 0;
    QString selectorText; // the main window's incident selector
};

struct ComposedReport {
    bool refused = false; // "Cannot sort by selected field."
    QString file;
    QString title;
    int orientation = 1;
    QString query;
    // Formula texts to set; nullopt leaves the template's own text.
    std::optional<QString> sortField;  // the demob planning report's sort_field
    std::optional<QString> groupField; // group_field
    bool checkout = false;             // checkbox, checkout_title1 and checkout_title2 to set
};

ComposedReport ComposeStandardReport(const StandardChoices& choices);

} // namespace tovan

namespace report {
class Report;
}

namespace tovan {

// Opens the composed report's template from gReportFolder, sets its orientation and formulas,
// runs its query read-only and gives it the rows. Null with what failed in error (the template,
// a formula field it lacks, or the server's reason); refused sorts are the caller's.
std::unique_ptr<report::Report> PrepareStandardReport(const ComposedReport& composed, QString* error);

} // namespace tovan
