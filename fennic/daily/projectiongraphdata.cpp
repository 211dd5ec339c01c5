/*
 * Fills a graph model with one projection's dates, group names and costs, and lists the
 * projections to choose from. Queries go through eachRow, which hands each row to a lambda that
 * writes into the model or a list. The cost by date needs the dates first, then the legends, then
 * the values; the totals need the group labels before the costs. The later routines find sets by
 * group and points by label, so they can place nothing until the earlier ones have run.
 */
#include "fennic/daily/projectiongraphdata.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"
#include "platform/ado/recordset.h"
#include "platform/vb/value.h"

#include <limits>
#include <optional>

namespace fennic {

namespace {

// The projection's day and support rows of kinds with a graph group.
const QString kGroupRows = QStringLiteral(" FROM projection P JOIN l_kind K ON K.kindcode = P.kindcode"
                                          " JOIN l_kindgrouprpt G ON G.kindluid = K.graphgroup"
                                          " WHERE P.projectiongroupid = ?");
const QString kDayAndSupport = QStringLiteral(" AND P.projectiontype IN ('D','S')");
const QString kCost = QStringLiteral("SUM(CAST(P.quantity AS numeric) * P.averagecost)");

// Null and unconvertible values both give an empty optional, and the caller decides: the cost by
// date counts them as 0, the totals skip the group.
std::optional<double> costOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    try {
        return vb::CDbl(v);
    } catch (...) {
        return std::nullopt;
    }
}

// Answers false when the query does not open or a GraphError ends the loop; rows handled before
// that stay written. An opened recordset is closed before either answer.
template <typename RowFn> bool eachRow(const QString& sql, const QVariantList& params, RowFn row) {
    ado::RecordsetPtr rs = OpenRecordset(sql, params);
    if (!rs) return false;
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

} // namespace

std::vector<ProjectionEntry> ProjectionEntries(bool* ok) {
    std::vector<ProjectionEntry> entries;
    int unnamed = 1;
    const bool ran =
        eachRow(QStringLiteral(
                    "SELECT description, projectiongroupid FROM projectiongroup ORDER BY projectiongroupid"),
                {}, [&](ado::Recordset& rs) {
                    QString text = rs.Value(0).toString();
                    // Only rows without a description move the counter: "Camp", "", "" become
                    // "Camp", "Projection 1", "Projection 2".
                    if (text.isEmpty()) text = QStringLiteral("Projection ") + QString::number(unnamed++);
                    entries.push_back({text, rs.Value(1).toInt()});
                });
    if (ok) *ok = ran;
    return entries;
}

QStringList ProjectionLoadDates(GraphModel& graph, int projectionGroupId) {
    QStringList entries;
    int n = 0;
    eachRow(QStringLiteral("SELECT DISTINCT projectiondate AS dates FROM projection"
                           " WHERE projectiongroupid = ? ORDER BY projectiondate ASC"),
            {projectionGroupId}, [&](ado::Recordset& rs) {
                // The head rows carry no date.
                const QVariant date = rs.Value(0);
                // Leaving before n is raised keeps the points without gaps, and entry n - 1 of the
                // answer stays the date of point n.
                if (date.isNull()) return;
                ++n;
                graph.SetNumPoints(n);
                graph.SetLabelText(n, PointLabelOf(date));
                entries << DateEntryOf(date);
            });
    return entries;
}

void ProjectionLoadLegends(GraphModel& graph, int projectionGroupId) {
    int n = 0;
    const bool ran =
        eachRow(QStringLiteral("SELECT G.kdescription, ") + kCost + QStringLiteral(" AS cost") + kGroupRows +
                    kDayAndSupport + QStringLiteral(" GROUP BY G.kdescription ORDER BY G.kdescription"),
                {projectionGroupId}, [&](ado::Recordset& rs) {
                    ++n;
                    const QString group = rs.Value(0).toString();
                    graph.SetLegendText(n, CostByDateLegend(group, costOf(rs.Value(1)).value_or(0)));
                    graph.SetLegendGroup(n, group);
                });
    // The set count is written only after a complete read; one that breaks off leaves the count as
    // it was.
    if (ran) graph.SetNumSets(n);
}

void ProjectionPlotDailyCosts(GraphModel& graph, int projectionGroupId) {
    // A day on which a group has no row keeps this zero.
    ZeroValues(graph);
    eachRow(QStringLiteral("SELECT ") + kCost +
                QStringLiteral(" AS cost, P.projectiondate AS dates, G.kdescription") + kGroupRows +
                kDayAndSupport + QStringLiteral(" GROUP BY G.kdescription, P.projectiondate"),
            {projectionGroupId}, [&](ado::Recordset& rs) {
                const QVariant date = rs.Value(1);
                if (date.isNull()) return;
                const int set = graph.FindSet(rs.Value(2).toString());
                const int point = graph.FindPoint(PointLabelOf(date));
                if (set <= 0 || point <= 0) return;
                graph.SetThisSet(set);
                graph.SetGraphData(point, static_cast<float>(costOf(rs.Value(0)).value_or(0)));
            });
}

// Row types are not filtered here, so the pie can have a point for a group without day or support
// rows; that point keeps its zero and its plain name.
void ProjectionLoadGroupLabels(GraphModel& graph, int projectionGroupId) {
    int n = 0;
    eachRow(QStringLiteral("SELECT DISTINCT G.kdescription") + kGroupRows + QStringLiteral(" ORDER BY 1"),
            {projectionGroupId}, [&](ado::Recordset& rs) {
                ++n;
                graph.SetNumPoints(n);
                graph.SetLabelText(n, rs.Value(0).toString());
            });
}

void ProjectionPlotTotalCosts(GraphModel& graph, int projectionGroupId) {
    ZeroValues(graph);
    struct Row {
        QString group;
        std::optional<double> cost;
    };
    // Rows are held back because each label needs the total, which is known only after the last
    // row.
    std::vector<Row> rows;
    if (!eachRow(QStringLiteral("SELECT ") + kCost + QStringLiteral(" AS cost, G.kdescription") + kGroupRows +
                     kDayAndSupport + QStringLiteral(" GROUP BY G.kdescription"),
                 {projectionGroupId}, [&](ado::Recordset& rs) {
                     rows.push_back({rs.Value(1).toString(), costOf(rs.Value(0))});
                 }))
        return;
    // A whole-dollar running total of 32 bits: an addition that would leave it is passed over.
    qint64 total = 0;
    // With costs of 2,000,000,000, 500,000,000 and 100,000,000 the second would pass 2,147,483,647
    // and is left out, while the third is still added, giving 2,100,000,000.
    for (const Row& r : rows) {
        if (!r.cost) continue;
        const qint64 next = AddToTotal(total, *r.cost);
        if (next >= std::numeric_limits<qint32>::min() && next <= std::numeric_limits<qint32>::max())
            total = next;
    }
    for (const Row& r : rows) {
        // The search needs the bare group name, which SetLabelText below replaces. Each group
        // comes once from the GROUP BY, so no relabelled point is sought again, but a second run
        // needs ProjectionLoadGroupLabels first.
        const int p = graph.FindPoint(r.group);
        if (p <= 0 || !r.cost) continue;
        graph.SetGraphData(p, static_cast<float>(*r.cost));
        graph.SetLabelText(p, TotalCostLabel(r.group, *r.cost, total));
    }
}

} // namespace fennic
