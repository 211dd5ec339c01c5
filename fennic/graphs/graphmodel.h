#pragma once
// What the graph control holds: sets and points numbered from 1, one single-precision value per
// set and point, point labels, set legends, titles, font sizes, point marks, the shown range and
// the print settings. Windows fill it and find points and sets again by their texts, so every
// text reads back exactly as written. A set or point outside the counts is an error
// (GraphError), as the windows' "a failing graph operation" expects.

#include <QString>
#include <QVariant>

#include <map>
#include <stdexcept>
#include <vector>

namespace fennic {

struct GraphError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GraphModel {
public:
    GraphModel();

    int NumPoints() const { return m_points; }
    // Points 1 to n keep their labels, values and marks.
    void SetNumPoints(int n);
    int NumSets() const { return m_sets; }
    void SetNumSets(int n);
    int ThisSet() const { return m_thisSet; }
    void SetThisSet(int set);

    // Value of a point in the current set.
    float GraphData(int point) const;
    void SetGraphData(int point, float value);
    float Value(int set, int point) const;

    QString LabelText(int point) const;
    void SetLabelText(int point, const QString& text);
    // A legend may be written above the set count; the count follows later.
    QString LegendText(int set) const;
    void SetLegendText(int set, const QString& text);
    // The group a set's legend was made from; matched by FindSet instead of the legend's head,
    // so that a group text holding " (" still finds its set.
    QString LegendGroup(int set) const;
    void SetLegendGroup(int set, const QString& group);

    QString GraphTitle;
    QString BottomTitle;
    // Percent of the application's default font size: 0 title, 1 other titles, 2 labels, 3 legend.
    double FSize(int slot) const;
    void SetFSize(int slot, double size);

    // 9: every value, label and legend goes; the counts fall to 0 points and 1 set, set 1
    // current. 3: every point mark goes.
    void Clear(int what);
    int ExtraData(int point) const;
    void SetExtraData(int point, int mark);

    int FirstShown = 0;
    int LastShown = 0;
    // The points drawn, first to last (empty when the first lies after the last).
    std::pair<int, int> ShownRange() const;
    int DisplayStyle = 0;

    QVariant PrintInfo(int index) const;
    void SetPrintInfo(int index, const QVariant& value);
    int PrintStyle = 0;
    QString Tag;

    // First point (set) whose label (group or legend head) equals the text; 0 when none.
    int FindPoint(const QString& label) const;
    int FindSet(const QString& group) const;
    // First set whose whole legend equals the text; 0 when none.
    int FindLegend(const QString& legend) const;

private:
    void checkPoint(int point) const;
    void checkSet(int set) const;
    int m_points = 0;
    int m_sets = 1;
    int m_thisSet = 1;
    std::map<std::pair<int, int>, float> m_values;
    std::map<int, QString> m_labels;
    std::map<int, QString> m_legends;
    std::map<int, QString> m_groups;
    std::map<int, int> m_marks;
    double m_fonts[4] = {200, 150, 100, 100};
    std::map<int, QVariant> m_printInfo;
};

// The text QtCharts is handed for a label, legend or title: it shows rich text, so the text is
// escaped and a line feed becomes a line break.
QString ChartText(const QString& text);

} // namespace fennic
