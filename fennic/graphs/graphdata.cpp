/*
 * Builds the SQL for the cost, division, flight and aircraft graphs, runs it and writes the rows
 * into a GraphModel. The graphs by date load in steps: points from the dates, sets from the
 * legends, then the values. The value step finds its set and point by comparing text with the
 * legends and labels already in the model, so it has to run after the others, and a row that
 * matches nothing is dropped. Queries share one row loop, which keeps the error of the first
 * recordset that would not open until a caller takes it.
 */
#include "fennic/graphs/graphdata.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/graphs/graphmodel.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace fennic {

namespace {

// A query and the values for its "?" markers.
struct Statement {
    QString sql;
    QVariantList params;
};

// "resources R" joined to the kind graph groups.
const QString kGroupJoin = QStringLiteral(" JOIN l_kind K ON K.kindcode = R.kindcode"
                                          " JOIN l_kindgrouprpt G ON G.kindluid = K.graphgroup");
// There is no COALESCE here: a null factor makes the product null, and SUM passes over it. A group
// with nothing but such rows gets a null sum, which numberOf reads as 0.
const QString kDailyCost = QStringLiteral("CAST(D.quantity AS double precision) * D.unitcost * D.units");
const QString kAirCost = QStringLiteral("CAST(A.doltotal AS double precision)");

// " WHERE R.incidentid = ?" (or AND) when an incident is chosen, its value added.
QString incidentCondition(qint32 incidentId, QVariantList& params, bool first = true) {
    // Id 0 means every incident. Neither text nor value is added then, so markers and values stay
    // equal in number.
    if (incidentId == 0) return {};
    params << incidentId;
    // The text uses the alias R, so the query around it has to join resources under that name.
    return (first ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) + QStringLiteral(" R.incidentid = ?");
}

// An amount read as its text's number would be; money columns arrive as exact currency.
double numberOf(const QVariant& v) {
    if (v.isNull()) return 0;
    // Text that CDbl refuses falls back to Val, so one odd amount does not break off the row loop
    // that is reading it.
    try {
        return vb::CDbl(v);
    } catch (...) {
        return vb::Val(v.toString());
    }
}

// One slot shared by all graphs, built on first use. It stays filled across loads until
// TakeGraphReadFailure empties it.
std::optional<AppError>& readFailure() {
    static std::optional<AppError> failure;
    return failure;
}

// Calls row once per record and answers whether the whole recordset was handled. A GraphError
// thrown by row ends the loop and gives false, but it is not recorded as a read failure, and what
// earlier rows wrote stays in the model.
template <typename RowFn> bool eachRow(const Statement& s, RowFn row) {
    ado::RecordsetPtr rs = OpenRecordset(s.sql, s.params);
    if (!rs) {
        // A later failure does not replace the first one. Without a connection there are no errors
        // to copy, so an empty AppError is stored just to mark that a read failed.
        if (!readFailure())
            readFailure() = DbConnection() ? appErrorOf(DbConnection()->Errors()) : AppError{};
        return false;
    }
    try {
        for (; !rs->Eof(); rs->MoveNext())
            row(*rs);
    } catch (const GraphError&) {
        CloseRecordset(rs);
        return false;
    }
    CloseRecordset(rs);
    return true;
}

// Points from a date query: point n labelled with row n's date; the list entries answered.
QStringList loadDatePoints(GraphModel& graph, const Statement& s, const QString& column) {
    QStringList entries;
    int n = 0;
    eachRow(s, [&](ado::Recordset& rs) {
        const QVariant date = rs.Value(column);
        // A null date is skipped before n advances, which keeps entries and points in step: rows
        // null, May 1, May 2 give points 1 and 2 and exactly two entries.
        if (date.isNull()) return;
        ++n;
        // The count has to grow before the label is written, because SetLabelText throws for a
        // point beyond it. On the first row this cuts the count to 1, which discards the labels
        // and values of older points above it; a query with no rows leaves the older points alone.
        graph.SetNumPoints(n);
        graph.SetLabelText(n, PointLabelOf(date));
        entries << DateEntryOf(date);
    });
    return entries;
}

} // namespace

// Loaders both write this text as a point's label and search for it with FindPoint, so label and
// lookup must come from here or values find no point. A time other than midnight is shown, which
// keeps two times on one day apart.
QString PointLabelOf(const QVariant& date) {
    const QDateTime at = date.toDateTime();
    if (at.isValid() && at.time() != QTime(0, 0)) return vb::Format(date, QStringLiteral("General Date"));
    return vb::Format(date, QStringLiteral("Short Date"));
}

// The time is left out, so two points on the same day give equal entries; the position in the
// list, not the text, tells them apart.
QString DateEntryOf(const QVariant& date) {
    return vb::Format(date, QStringLiteral("mm/dd/yyyy"));
}

// Covers just the sets and points the model counts at this moment, so it belongs after both counts
// are settled. With no sets it does nothing, and the current set is left as it was.
void ZeroValues(GraphModel& graph) {
    for (int s = 1; s <= graph.NumSets(); ++s) {
        graph.SetThisSet(s);
        for (int p = 1; p <= graph.NumPoints(); ++p)
            graph.SetGraphData(p, 0.0f);
    }
}

// --- Total cost ---

qint64 AddToTotal(qint64 total, double cost) {
    // Rounding happens at each step, not once at the end, so small costs can vanish: 0 + 0.4 gives
    // 0, and another 0.4 gives 0 again, although the plain sum 0.8 would round to 1.
    return static_cast<qint64>(vb::Round(static_cast<double>(total) + cost));
}

bool GraphReadFailed() {
    return readFailure().has_value();
}

// Reads and empties the slot in one step, so a second call gives nothing until another query
// fails.
std::optional<AppError> TakeGraphReadFailure() {
    return std::exchange(readFailure(), std::nullopt);
}

QString TotalCostLabel(const QString& group, double cost, qint64 total) {
    // This also guards the division below. The total can be 0 although costs exist, when each of
    // them was rounded away in AddToTotal.
    if (total == 0) return group;
    // The share is cut, not rounded: 2000 of 3000 is 66.67 and shows 66%, and 1000 of 3000 shows
    // 33%, so the shares of a pie may add up to less than 100.
    const auto share = static_cast<qint64>(std::trunc(cost / static_cast<double>(total) * 100.0));
    return CostByDateLegend(group, cost) + QLatin1Char(' ') + QString::number(share) + QLatin1Char('%');
}

QString CostByDateLegend(const QString& group, double cost) {
    // As the pie's labels: a group under a dollar still shows its figure, "$0".
    return group + QStringLiteral(" (") + vb::Format(QVariant(cost), QStringLiteral("$#,###,##0")) +
           QLatin1Char(')');
}

namespace {

// The groups' costs of daily and aircraft-day rows, kept apart by UNION ALL so that equal
// subtotals both count.
Statement groupCosts(qint32 incidentId, bool byDate) {
    // Both halves append the incident to the same list, the daily half first, as their markers
    // stand in the text. With byDate each half gains its date as second column, which moves Cost
    // from index 1 to 2; callers therefore read Cost by name.
    Statement s;
    const QString dailyDate = byDate ? QStringLiteral(", D.dailydate") : QString();
    const QString airDate = byDate ? QStringLiteral(", A.airdate") : QString();
    const QString daily =
        QStringLiteral("SELECT G.kdescription AS Description") + dailyDate +
        (byDate ? QStringLiteral(" AS Dates") : QString()) + QStringLiteral(", SUM(") + kDailyCost +
        QStringLiteral(") AS Cost FROM resources R JOIN daily D ON D.resourceid = R.resourceid") +
        kGroupJoin + incidentCondition(incidentId, s.params) + QStringLiteral(" GROUP BY G.kdescription") +
        dailyDate;
    const QString air =
        QStringLiteral("SELECT G.kdescription") + airDate + QStringLiteral(", SUM(") + kAirCost +
        QStringLiteral(") FROM resources R JOIN airday A ON A.resourceid = R.resourceid") + kGroupJoin +
        incidentCondition(incidentId, s.params) + QStringLiteral(" GROUP BY G.kdescription") + airDate;
    // The outer SUM merges the two halves of a group: 500 from daily rows and 500 from aircraft
    // days come out as one row of 1000. No ORDER BY is added here, so callers that number rows
    // append their own.
    s.sql = QStringLiteral("SELECT X.Description") + (byDate ? QStringLiteral(", X.Dates") : QString()) +
            QStringLiteral(", SUM(X.Cost) AS Cost FROM (") + daily + QStringLiteral(" UNION ALL ") + air +
            QStringLiteral(") X GROUP BY X.Description") + (byDate ? QStringLiteral(", X.Dates") : QString());
    return s;
}

} // namespace

// Writes the bare group names as labels, which TotalCostLoadGraphData needs to find its points.
// UNION lets a group that has both daily and aircraft rows appear once.
void TotalCostLoadLabels(GraphModel& graph, qint32 incidentId) {
    Statement s;
    const QString daily = QStringLiteral("SELECT G.kdescription AS Description FROM resources R"
                                         " JOIN daily D ON D.resourceid = R.resourceid") +
                          kGroupJoin + incidentCondition(incidentId, s.params);
    const QString air = QStringLiteral("SELECT G.kdescription FROM resources R"
                                       " JOIN airday A ON A.resourceid = R.resourceid") +
                        kGroupJoin + incidentCondition(incidentId, s.params);
    s.sql = QStringLiteral("SELECT DISTINCT X.Description FROM (") + daily + QStringLiteral(" UNION ") + air +
            QStringLiteral(") X ORDER BY X.Description");
    int n = 0;
    eachRow(s, [&](ado::Recordset& rs) {
        ++n;
        graph.SetNumPoints(n);
        graph.SetLabelText(n, rs.Value(0).toString());
    });
}

void TotalCostLoadGraphData(GraphModel& graph, qint32 incidentId) {
    ZeroValues(graph);
    Statement s = groupCosts(incidentId, false);
    s.sql += QStringLiteral(" ORDER BY X.Description");
    struct Row {
        QString group;
        double cost;
    };
    // The rows are held back because a label needs the share of the total, and the total is known
    // only after the last row.
    std::vector<Row> rows;
    qint64 total = 0;
    eachRow(s, [&](ado::Recordset& rs) {
        const double cost = numberOf(rs.Value(QStringLiteral("Cost")));
        rows.push_back({rs.Value(0).toString(), cost});
        total = AddToTotal(total, cost);
    });
    for (const Row& r : rows) {
        // The lookup uses the bare group name and the label is then replaced by the one with cost
        // and share. Before values are loaded again the labels must be reloaded, since the longer
        // text no longer matches. A group without a point is skipped, yet its cost has counted in
        // the total.
        const int p = graph.FindPoint(r.group);
        if (p <= 0) continue;
        graph.SetGraphData(p, static_cast<float>(r.cost));
        graph.SetLabelText(p, TotalCostLabel(r.group, r.cost, total));
    }
}

// --- Cost by date ---

QStringList CostByDateLoadDates(GraphModel& graph, qint32 incidentId) {
    Statement s;
    const QString daily = QStringLiteral("SELECT D.dailydate AS Dates FROM resources R"
                                         " JOIN daily D ON D.resourceid = R.resourceid") +
                          incidentCondition(incidentId, s.params);
    const QString air =
        QStringLiteral("SELECT A.airdate FROM resources R JOIN airday A ON A.resourceid = R.resourceid") +
        incidentCondition(incidentId, s.params);
    // UNION drops duplicates, so a date found in both tables becomes a single point.
    s.sql = QStringLiteral("SELECT X.Dates FROM (") + daily + QStringLiteral(" UNION ") + air +
            QStringLiteral(") X ORDER BY X.Dates");
    return loadDatePoints(graph, s, QStringLiteral("Dates"));
}

void CostByDateLoadLegends(GraphModel& graph, qint32 incidentId) {
    Statement s = groupCosts(incidentId, false);
    s.sql += QStringLiteral(" ORDER BY X.Description DESC");
    int n = 0;
    // Legends may be written before the set count is raised, as the model checks only that the set
    // number is at least 1. The count follows after the loop, so a failed query keeps the old
    // number of sets and a query without rows sets it to 0.
    if (!eachRow(s, [&](ado::Recordset& rs) {
            ++n;
            const QString group = rs.Value(0).toString();
            graph.SetLegendText(n, CostByDateLegend(group, numberOf(rs.Value(QStringLiteral("Cost")))));
            // The group must be stored after the legend text, because SetLegendText erases the
            // group kept for that set.
            graph.SetLegendGroup(n, group);
        }))
        return;
    graph.SetNumSets(n);
}

void CostByDateLoadGraphData(GraphModel& graph, qint32 incidentId) {
    ZeroValues(graph);
    const Statement s = groupCosts(incidentId, true);
    eachRow(s, [&](ado::Recordset& rs) {
        const QVariant date = rs.Value(QStringLiteral("Dates"));
        if (date.isNull()) return;
        // FindSet compares the stored group, not the visible legend, which also carries the cost.
        // A result of 0 means no match and is skipped below; passing it on would raise a
        // GraphError and end the loop.
        const int set = graph.FindSet(rs.Value(0).toString());
        const int point = graph.FindPoint(PointLabelOf(date));
        if (set <= 0 || point <= 0) return;
        graph.SetThisSet(set);
        // The value is assigned, not added. That is enough because the query already returns one
        // row per group and date.
        graph.SetGraphData(point, static_cast<float>(numberOf(rs.Value(QStringLiteral("Cost")))));
    });
}

void CostByDateLoadLegendsAndData(GraphModel& graph, qint32 incidentId) {
    struct Row {
        QString group;
        QString label;
        double cost;
    };
    std::vector<Row> rows;
    const bool ran = eachRow(groupCosts(incidentId, true), [&](ado::Recordset& rs) {
        const QVariant date = rs.Value(QStringLiteral("Dates"));
        // A row without a date is kept with an empty label: its cost still belongs in the group's
        // legend total, and the value loop further down skips it.
        rows.push_back({rs.Value(0).toString(), date.isNull() ? QString() : PointLabelOf(date),
                        numberOf(rs.Value(QStringLiteral("Cost")))});
    });
    if (ran) {
        // Each group's whole cost, the groups in descending order of their text.
        std::map<QString, double> totals;
        for (const Row& r : rows)
            totals[r.group] += r.cost;
        std::vector<std::pair<QString, double>> groups(totals.begin(), totals.end());
        // Groups are compared without regard to case first, and by exact text only on a tie, so
        // the order is fixed even for names that differ in case alone: "crew" comes before "Crew".
        std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
            const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
            return c != 0 ? c > 0 : a.first > b.first;
        });
        int n = 0;
        for (const auto& [group, total] : groups) {
            ++n;
            graph.SetLegendText(n, CostByDateLegend(group, total));
            graph.SetLegendGroup(n, group);
        }
        graph.SetNumSets(n);
    }
    // Runs after a failed query too. Then rows is empty, the old legends and set count remain, and
    // their values become zeros.
    ZeroValues(graph);
    for (const Row& r : rows) {
        if (r.label.isEmpty()) continue;
        const int set = graph.FindSet(r.group);
        const int point = graph.FindPoint(r.label);
        if (set <= 0 || point <= 0) continue;
        graph.SetThisSet(set);
        graph.SetGraphData(point, static_cast<float>(r.cost));
    }
}

// --- Division cost ---

namespace {

// The division filter of one part: a chosen code, else any coded division.
QString divisionCondition(const QString& code, QVariantList& params) {
    if (code.isEmpty()) return QStringLiteral(" AND V.divisioncode IS NOT NULL");
    params << code;
    return QStringLiteral(" AND V.divisioncode = ?");
}

// The tails of the daily and the aircraft query, from FROM on. The caller puts its own SELECT list
// before each and any GROUP BY after it.
struct DivisionParts {
    QString daily, air;
};

// The FROM and WHERE of both parts, with the incident and division filters. Each condition is
// added in its own statement, so the values follow the markers in order.
QString divisionPart(const QString& from, qint32 incidentId, const QString& code, QVariantList& params) {
    // The constant condition lets each filter start with AND, whether or not the incident filter
    // adds anything.
    QString sql = from + QStringLiteral(" WHERE 1 = 1");
    sql += incidentCondition(incidentId, params, false);
    sql += divisionCondition(code, params);
    return sql;
}

DivisionParts divisionParts(qint32 incidentId, const QString& code, QVariantList& params, bool groups) {
    // The group join is needed only where G.kdescription is selected. It is an inner join, so it
    // also drops resources whose kind has no graph group; the date query runs without it and can
    // list dates that get no value.
    const QString join = groups ? kGroupJoin : QString();
    DivisionParts p;
    // The daily part has to be built first and stand first in the final SQL, because the values
    // are matched to markers by position. Incident 7 with code "A" gives 7, A, 7, A.
    p.daily = divisionPart(QStringLiteral(" FROM resources R JOIN daily D ON D.resourceid = R.resourceid"
                                          " JOIN division V ON V.divisionid = D.divisionid") +
                               join,
                           incidentId, code, params);
    p.air = divisionPart(QStringLiteral(" FROM resources R JOIN airday A ON A.resourceid = R.resourceid"
                                        " JOIN division V ON V.divisionid = A.divisionid") +
                             join,
                         incidentId, code, params);
    return p;
}

} // namespace

QStringList DivisionCodes(qint32 incidentId, bool* ok) {
    Statement s;
    s.sql = QStringLiteral("SELECT DISTINCT divisioncode FROM division WHERE divisioncode IS NOT NULL");
    // The filter is written out here because incidentCondition names the alias R, which this query
    // does not have.
    if (incidentId != 0) {
        s.sql += QStringLiteral(" AND incidentid = ?");
        s.params << incidentId;
    }
    QStringList codes;
    const bool ran = eachRow(s, [&](ado::Recordset& rs) { codes << rs.Value(0).toString(); });
    // Tells an empty list after a failed query from one where the incident simply has no codes.
    if (ok) *ok = ran;
    return codes;
}

QStringList DivisionLoadDates(GraphModel& graph, qint32 incidentId, const QString& divisionCode) {
    Statement s;
    const DivisionParts p = divisionParts(incidentId, divisionCode, s.params, false);
    s.sql = QStringLiteral("SELECT X.DailyDate FROM (SELECT D.dailydate AS DailyDate") + p.daily +
            QStringLiteral(" UNION SELECT A.airdate") + p.air + QStringLiteral(") X ORDER BY X.DailyDate");
    return loadDatePoints(graph, s, QStringLiteral("DailyDate"));
}

void DivisionLoadLegends(GraphModel& graph, qint32 incidentId, const QString& divisionCode) {
    Statement s;
    const DivisionParts p = divisionParts(incidentId, divisionCode, s.params, true);
    s.sql = QStringLiteral("SELECT X.KDescription FROM (SELECT G.kdescription AS KDescription") + p.daily +
            QStringLiteral(" UNION SELECT G.kdescription") + p.air +
            QStringLiteral(") X ORDER BY X.KDescription");
    int n = 0;
    eachRow(s, [&](ado::Recordset& rs) {
        ++n;
        // The count grows with each row. The first row cuts it to 1 and so discards values of
        // higher sets; when no row comes, the earlier sets and legends stay.
        graph.SetNumSets(n);
        graph.SetLegendText(n, rs.Value(0).toString());
    });
}

void DivisionLoadGraphData(GraphModel& graph, qint32 incidentId, const QString& divisionCode) {
    ZeroValues(graph);
    Statement s;
    const DivisionParts p = divisionParts(incidentId, divisionCode, s.params, true);
    // Here null factors count as 0 instead of making the product null. Each half sums per group
    // and date, and the outer SUM joins the halves into one row for each pair.
    s.sql = QStringLiteral("SELECT X.KDescription, X.DailyDate, SUM(X.DailyCost) AS DailyCost FROM ("
                           "SELECT G.kdescription AS KDescription, D.dailydate AS DailyDate,"
                           " SUM(CAST(COALESCE(D.quantity, 0) AS double precision) * COALESCE(D.unitcost, 0)"
                           " * COALESCE(D.units, 0)) AS DailyCost") +
            p.daily +
            QStringLiteral(" GROUP BY G.kdescription, D.dailydate"
                           " UNION ALL SELECT G.kdescription, A.airdate,"
                           " SUM(CAST(COALESCE(A.doltotal, 0) AS double precision))") +
            p.air +
            QStringLiteral(" GROUP BY G.kdescription, A.airdate) X GROUP BY X.KDescription, X.DailyDate");
    eachRow(s, [&](ado::Recordset& rs) {
        const QString group = rs.Value(0).toString();
        const QVariant date = rs.Value(1);
        if (group.isEmpty() || date.isNull()) return;
        // These legends are bare group names, so the whole text is compared. FindSet would cut a
        // name such as "Crew (Type 1)" to "Crew" and miss it.
        const int set = graph.FindLegend(group);
        const int point = graph.FindPoint(PointLabelOf(date));
        if (set <= 0 || point <= 0) return;
        graph.SetThisSet(set);
        graph.SetGraphData(point, static_cast<float>(numberOf(rs.Value(2))));
    });
}

// --- Flight cost ---

double FlightTotalCost(qint32 incidentId) {
    Statement s;
    s.sql = QStringLiteral("SELECT SUM(A.doltotal) AS TotalHour FROM airday A"
                           " JOIN resources R ON R.resourceid = A.resourceid") +
            incidentCondition(incidentId, s.params);
    double total = 0;
    // SUM without GROUP BY returns one row even when nothing matches. Its null becomes 0, the same
    // answer as after a failed query.
    eachRow(s, [&](ado::Recordset& rs) { total = numberOf(rs.Value(0)); });
    return total;
}

void FlightCostLoad(GraphModel& graph, qint32 incidentId, bool individual) {
    // The total is read without the join to l_kind, so aircraft whose kind code is not listed
    // there count in it but get no point in the view by kind; the shares shown then stay below
    // 100.
    const double total = FlightTotalCost(incidentId);
    Statement s;
    const QString description = individual ? QStringLiteral("R.name") : QStringLiteral("K.kinddesc");
    s.sql = QStringLiteral("SELECT SUM(A.doltotal) AS TotalHours, ") + description +
            QStringLiteral(" AS Description FROM airday A JOIN resources R ON R.resourceid = A.resourceid") +
            (individual ? QString() : QStringLiteral(" JOIN l_kind K ON K.kindcode = R.kindcode")) +
            incidentCondition(incidentId, s.params) + QStringLiteral(" GROUP BY ") + description +
            QStringLiteral(" ORDER BY ") + description;
    struct Row {
        QVariant sum;
        QString description;
    };
    std::vector<Row> rows;
    eachRow(s, [&](ado::Recordset& rs) { rows.push_back({rs.Value(0), rs.Value(1).toString()}); });
    // Reached both when the query fails and when it finds no rows.
    if (rows.empty()) {
        // Nothing to share out: the points left from before show zeros.
        if (graph.NumSets() >= 1) {
            graph.SetThisSet(1);
            for (int p = 1; p <= graph.NumPoints(); ++p)
                graph.SetGraphData(p, 0.0f);
        }
        return;
    }
    const int n = static_cast<int>(rows.size());
    // Both counts are the number of rows: each point needs a label and each row a legend, though
    // only set 1 receives values below.
    graph.SetNumPoints(n);
    graph.SetNumSets(n);
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        graph.SetLabelText(i + 1, r.sum.isNull() ? QString() : vb::Format(r.sum));
        graph.SetLegendText(i + 1, r.description + QStringLiteral(" (") +
                                       (r.sum.isNull() ? QString()
                                                       : vb::Format(QVariant(numberOf(r.sum)),
                                                                    QStringLiteral("$#,###,###,###"))) +
                                       QStringLiteral(" )"));
    }
    graph.SetThisSet(1);
    // Point n is row n, so equal sums each keep their own point.
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        // Written first so that a null sum leaves 0 rather than the value an earlier load had put
        // there.
        graph.SetGraphData(i + 1, 0.0f);
        if (r.sum.isNull()) continue;
        const double sum = numberOf(r.sum);
        graph.SetGraphData(i + 1, static_cast<float>(sum));
        // With a total of 0 the label keeps the plain sum written above. Otherwise it becomes the
        // cut share: 250 of 900 is 27.8 and shows 27%.
        if (total != 0)
            graph.SetLabelText(i + 1, QString::number(static_cast<qint64>(std::trunc(100.0 * sum / total))) +
                                          QLatin1Char('%'));
    }
}

// --- Aircraft graphs by date ---

namespace {

// The parentheses matter, because these tests are joined with AND and an OR without them would let
// rows past the other conditions.
const QString kGallons = QStringLiteral("(COALESCE(A.galret, 0) > 0 OR COALESCE(A.galwater, 0) > 0)");
const QString kWaterHours = QStringLiteral("COALESCE(A.hrswater, 0) > 0");
const QString kDollars = QStringLiteral("(COALESCE(A.dolwater, 0) > 0 OR COALESCE(A.dolret, 0) > 0)");
// Each tank is coalesced on its own, so a null in one does not wipe out the gallons of the other.
const QString kGal =
    QStringLiteral("CAST(COALESCE(A.galret, 0) AS double precision) + COALESCE(A.galwater, 0)");

QString activity(AircraftMeasure m, bool aircraftList) {
    switch (m) {
    case AircraftMeasure::GallonsPerHour:
        return kGallons + QStringLiteral(" AND ") + kWaterHours;
    case AircraftMeasure::CostPerGallon:
        return kDollars + QStringLiteral(" AND ") + kGallons;
    case AircraftMeasure::TotalDropped:
        return kGallons;
    case AircraftMeasure::Utilization:
        // The aircraft selector offers only those that dropped something, while dates, legends and
        // values of this graph take in each aircraft day.
        return aircraftList ? kGallons : QStringLiteral("1 = 1");
    }
    return QStringLiteral("1 = 1");
}

// Ratios of sums in double precision, for one kind (or aircraft) and date.
QString measure(AircraftMeasure m) {
    switch (m) {
    case AircraftMeasure::GallonsPerHour:
        return QStringLiteral("SUM(") + kGal +
               QStringLiteral(") / NULLIF(SUM(CAST(COALESCE(A.hrswater, 0) AS double precision)), 0)");
    case AircraftMeasure::CostPerGallon:
        return QStringLiteral("SUM(CAST(COALESCE(A.dolwater, 0) AS double precision) + COALESCE(A.dolret, 0))"
                              " / NULLIF(SUM(") +
               kGal + QStringLiteral("), 0)");
    case AircraftMeasure::TotalDropped:
        return QStringLiteral("SUM(") + kGal + QLatin1Char(')');
    case AircraftMeasure::Utilization:
        return QStringLiteral("SUM(CAST(COALESCE(A.hrstotal, 0) AS double precision))");
    }
    return QStringLiteral("0");
}

QString description(const AircraftQuery& q) {
    return q.individual ? QStringLiteral("R.name") : QStringLiteral("K.kinddesc");
}

// FROM and WHERE: the incident, the window's activity and, when asked, the chosen aircraft.
QString fromWhere(const AircraftQuery& q, QVariantList& params, bool aircraftList, bool chosen) {
    QString sql = QStringLiteral(" FROM airday A JOIN resources R ON R.resourceid = A.resourceid");
    if (!q.individual) sql += QStringLiteral(" JOIN l_kind K ON K.kindcode = R.kindcode");
    sql += QStringLiteral(" WHERE ") + activity(q.measure, aircraftList) +
           incidentCondition(q.incidentId, params, false);
    if (chosen && !q.aircraft.isEmpty()) {
        // The column is trimmed because AircraftList hands out trimmed names. The aircraft's value
        // follows the incident's in params, as its marker does in the text.
        sql += QStringLiteral(" AND TRIM(") + description(q) + QStringLiteral(") = ?");
        params << q.aircraft;
    }
    return sql;
}

} // namespace

QStringList AircraftList(const AircraftQuery& q) {
    Statement s;
    // The chosen aircraft is not applied here, so the selector keeps offering the others.
    s.sql = QStringLiteral("SELECT DISTINCT TRIM(") + description(q) + QStringLiteral(") AS Description") +
            fromWhere(q, s.params, true, false) + QStringLiteral(" ORDER BY 1");
    QStringList names;
    eachRow(s, [&](ado::Recordset& rs) { names << rs.Value(0).toString().trimmed(); });
    return names;
}

QStringList AircraftLoadDates(GraphModel& graph, const AircraftQuery& q) {
    Statement s;
    AircraftQuery all = q;
    all.individual = true; // the dates need no kind
    // The dates ignore the chosen aircraft as well, so the date axis stays the same whichever one
    // is picked.
    s.sql = QStringLiteral("SELECT DISTINCT A.airdate AS AirDate") + fromWhere(all, s.params, false, false) +
            QStringLiteral(" ORDER BY A.airdate");
    return loadDatePoints(graph, s, QStringLiteral("AirDate"));
}

void AircraftLoadLegends(GraphModel& graph, const AircraftQuery& q) {
    Statement s;
    s.sql = QStringLiteral("SELECT DISTINCT TRIM(") + description(q) + QStringLiteral(") AS Description") +
            fromWhere(q, s.params, false, true) + QStringLiteral(" ORDER BY 1");
    int n = 0;
    eachRow(s, [&](ado::Recordset& rs) {
        ++n;
        graph.SetNumSets(n);
        // The name is trimmed the same way as in AircraftLoadGraphData, which searches for it with
        // FindLegend; a difference in blanks would lose the whole set.
        graph.SetLegendText(n, rs.Value(0).toString().trimmed());
    });
}

void AircraftLoadGraphData(GraphModel& graph, const AircraftQuery& q) {
    ZeroValues(graph);
    Statement s;
    // One row per kind (or aircraft) and date, also in individual mode: several rows of one
    // aircraft on one date are summed rather than overwriting each other.
    s.sql = QStringLiteral("SELECT ") + measure(q.measure) + QStringLiteral(" AS Measure, TRIM(") +
            description(q) + QStringLiteral(") AS Description, A.airdate AS AirDate") +
            fromWhere(q, s.params, false, true) + QStringLiteral(" GROUP BY TRIM(") + description(q) +
            QStringLiteral("), A.airdate");
    eachRow(s, [&](ado::Recordset& rs) {
        const QVariant date = rs.Value(QStringLiteral("AirDate"));
        if (date.isNull()) return;
        const int set = graph.FindLegend(rs.Value(QStringLiteral("Description")).toString().trimmed());
        const int point = graph.FindPoint(PointLabelOf(date));
        if (set <= 0 || point <= 0) return;
        graph.SetThisSet(set);
        graph.SetGraphData(point, static_cast<float>(numberOf(rs.Value(QStringLiteral("Measure")))));
    });
}

} // namespace fennic
