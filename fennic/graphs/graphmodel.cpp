/*
 * Stores a graph's values, labels, legends and marks in maps keyed by set and point numbers that
 * start at 1, so entries never written read as 0 or empty text. The point and set counts bound
 * what may be accessed, and numbers outside them throw GraphError. Callers therefore set the
 * counts first, choose the current set, and then write values into it. The Find methods turn text
 * back into numbers and give 0 for no match.
 */
#include "fennic/graphs/graphmodel.h"

namespace fennic {

GraphModel::GraphModel() = default;

void GraphModel::checkPoint(int point) const {
    if (point < 1 || point > m_points) throw GraphError("invalid point");
}

void GraphModel::checkSet(int set) const {
    if (set < 1 || set > m_sets) throw GraphError("invalid set");
}

void GraphModel::SetNumPoints(int n) {
    if (n < 0) throw GraphError("invalid point count");
    // The new count must be in place before the entries are erased only in the sense that both
    // belong together: shrinking from 5 to 2 and growing back leaves points 3 to 5 blank.
    m_points = n;
    // What lies beyond the new count is gone when the count grows again.
    std::erase_if(m_values, [n](const auto& v) { return v.first.second > n; });
    std::erase_if(m_labels, [n](const auto& v) { return v.first > n; });
    std::erase_if(m_marks, [n](const auto& v) { return v.first > n; });
}

void GraphModel::SetNumSets(int n) {
    if (n < 0) throw GraphError("invalid set count");
    m_sets = n;
    // Only values are erased. Legends and groups above the count stay, which lets loaders write
    // them before they raise it.
    std::erase_if(m_values, [n](const auto& v) { return v.first.first > n; });
    // With n = 0 the current set becomes 0, and SetGraphData throws until a set exists and
    // SetThisSet has chosen it.
    if (m_thisSet > n) m_thisSet = n;
}

void GraphModel::SetThisSet(int set) {
    checkSet(set);
    m_thisSet = set;
}

float GraphModel::GraphData(int point) const {
    return Value(m_thisSet, point);
}

void GraphModel::SetGraphData(int point, float value) {
    checkSet(m_thisSet);
    checkPoint(point);
    m_values[{m_thisSet, point}] = value;
}

float GraphModel::Value(int set, int point) const {
    checkSet(set);
    checkPoint(point);
    auto it = m_values.find({set, point});
    return it == m_values.end() ? 0.0f : it->second;
}

QString GraphModel::LabelText(int point) const {
    checkPoint(point);
    auto it = m_labels.find(point);
    return it == m_labels.end() ? QString() : it->second;
}

void GraphModel::SetLabelText(int point, const QString& text) {
    checkPoint(point);
    m_labels[point] = text;
}

QString GraphModel::LegendText(int set) const {
    if (set < 1) throw GraphError("invalid set");
    auto it = m_legends.find(set);
    return it == m_legends.end() ? QString() : it->second;
}

void GraphModel::SetLegendText(int set, const QString& text) {
    if (set < 1) throw GraphError("invalid set");
    m_legends[set] = text;
    // A group stored for the old legend must not outlive it; LegendGroup then derives one from the
    // new text.
    m_groups.erase(set);
}

QString GraphModel::LegendGroup(int set) const {
    auto it = m_groups.find(set);
    if (it != m_groups.end()) return it->second;
    const QString legend = LegendText(set);
    // Without a stored group the text before the first " (" counts: "Crew ($1,000)" gives "Crew".
    // Names that contain " (" themselves need SetLegendGroup.
    const qsizetype cut = legend.indexOf(QStringLiteral(" ("));
    return cut < 0 ? legend : legend.left(cut);
}

void GraphModel::SetLegendGroup(int set, const QString& group) {
    if (set < 1) throw GraphError("invalid set");
    m_groups[set] = group;
}

double GraphModel::FSize(int slot) const {
    if (slot < 0 || slot > 3) throw GraphError("invalid font slot");
    return m_fonts[slot];
}

void GraphModel::SetFSize(int slot, double size) {
    if (slot < 0 || slot > 3) throw GraphError("invalid font slot");
    m_fonts[slot] = size;
}

// 9 empties the graph back to no points and one set, but keeps fonts and print settings; 3 removes
// just the marks, and other numbers do nothing.
void GraphModel::Clear(int what) {
    if (what == 9) {
        m_values.clear();
        m_labels.clear();
        m_legends.clear();
        m_groups.clear();
        m_marks.clear();
        m_points = 0;
        m_sets = 1;
        m_thisSet = 1;
    } else if (what == 3) {
        m_marks.clear();
    }
}

int GraphModel::ExtraData(int point) const {
    checkPoint(point);
    auto it = m_marks.find(point);
    return it == m_marks.end() ? 0 : it->second;
}

void GraphModel::SetExtraData(int point, int mark) {
    checkPoint(point);
    m_marks[point] = mark;
}

std::pair<int, int> GraphModel::ShownRange() const {
    // Limits of 0 or less mean unset. With 5 points, 0 and 9 give {1, 5}; with no points the
    // result is {1, 0}, an empty range.
    const int first = FirstShown <= 0 ? 1 : FirstShown;
    const int last = LastShown <= 0 || LastShown > m_points ? m_points : LastShown;
    return {first, last};
}

QVariant GraphModel::PrintInfo(int index) const {
    auto it = m_printInfo.find(index);
    return it == m_printInfo.end() ? QVariant() : it->second;
}

void GraphModel::SetPrintInfo(int index, const QVariant& value) {
    if (index < 1 || index > 12) throw GraphError("invalid print setting");
    m_printInfo[index] = value;
}

int GraphModel::FindPoint(const QString& label) const {
    // The comparison is exact, including case, and the first of several equal labels wins.
    for (int p = 1; p <= m_points; ++p)
        if (LabelText(p) == label) return p;
    return 0;
}

int GraphModel::FindSet(const QString& group) const {
    for (int s = 1; s <= m_sets; ++s)
        if (LegendGroup(s) == group) return s;
    return 0;
}

int GraphModel::FindLegend(const QString& legend) const {
    for (int s = 1; s <= m_sets; ++s)
        if (LegendText(s) == legend) return s;
    return 0;
}

QString ChartText(const QString& text) {
    // Escaping has to come first, or the inserted line breaks would be escaped too. "\r\n" is
    // replaced before "\n" so that no "\r" is left behind.
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

} // namespace fennic
