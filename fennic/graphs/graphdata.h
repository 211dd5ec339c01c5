#pragma once
// What the graph windows read from the cost tables and how it fills their graphs: sets, points,
// labels, legends and values. Each routine ends quietly when its query fails, leaving what it
// had written; the zeroing passes run before the value queries, so a failed query leaves zeros,
// never old values under new labels. The date routines answer the date lists' entries after
// "All Dates", entry k being point k.

#include "fennic/frame/bascommon.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fennic {

class GraphModel;

// The first read of the routines below that failed since the last call: its error, taken.
std::optional<AppError> TakeGraphReadFailure();
// Whether a read failed since the last take: the lists it would fill keep what they hold.
bool GraphReadFailed();

// Every value of every set to 0; the last set stays current.
void ZeroValues(GraphModel& graph);

// Total cost: one point per kind graph group.
void TotalCostLoadLabels(GraphModel& graph, qint32 incidentId);
void TotalCostLoadGraphData(GraphModel& graph, qint32 incidentId);
// The share label of a group: "group ($1,000) 33%"; the bare group with a total of 0.
QString TotalCostLabel(const QString& group, double cost, qint64 total);
// The running total: each cost added, then brought to the nearest whole number (halves even).
qint64 AddToTotal(qint64 total, double cost);

// Cost by date: one point per date, one set per group (legends in descending order).
QStringList CostByDateLoadDates(GraphModel& graph, qint32 incidentId);
void CostByDateLoadLegends(GraphModel& graph, qint32 incidentId);
void CostByDateLoadGraphData(GraphModel& graph, qint32 incidentId);
// Legends and values from one reading of the groups' costs per date: what the two above give,
// with the cost rows read once instead of twice.
void CostByDateLoadLegendsAndData(GraphModel& graph, qint32 incidentId);
// A group's legend: "group ($1,000)".
QString CostByDateLegend(const QString& group, double cost);

// Division cost: as cost by date within one division code (every coded division when empty).
// ok is false after a failing code query.
QStringList DivisionCodes(qint32 incidentId, bool* ok);
QStringList DivisionLoadDates(GraphModel& graph, qint32 incidentId, const QString& divisionCode);
void DivisionLoadLegends(GraphModel& graph, qint32 incidentId, const QString& divisionCode);
void DivisionLoadGraphData(GraphModel& graph, qint32 incidentId, const QString& divisionCode);

// Flight cost: one point per aircraft kind (or aircraft), its share of the total as its label.
double FlightTotalCost(qint32 incidentId);
void FlightCostLoad(GraphModel& graph, qint32 incidentId, bool individual);

// The four aircraft graphs by date.
enum class AircraftMeasure { GallonsPerHour, CostPerGallon, TotalDropped, Utilization };
struct AircraftQuery {
    AircraftMeasure measure = AircraftMeasure::TotalDropped;
    qint32 incidentId = 0;
    bool individual = false;
    QString aircraft; // empty: all aircraft
};
// The selector's entries after "All Aircraft", blanks trimmed.
QStringList AircraftList(const AircraftQuery& q);
QStringList AircraftLoadDates(GraphModel& graph, const AircraftQuery& q);
void AircraftLoadLegends(GraphModel& graph, const AircraftQuery& q);
void AircraftLoadGraphData(GraphModel& graph, const AircraftQuery& q);

// A date as the point labels write it, and as the date lists do.
QString PointLabelOf(const QVariant& date);
QString DateEntryOf(const QVariant& date);

} // namespace fennic
