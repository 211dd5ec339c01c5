#pragma once
// What every graph window shares: the graph last handed to a dialog, the font sizes kept in
// section GRAPH of Fennic.INI, the incident list and name, the date range rule and the text of
// a clicked point.

#include <QString>

class QComboBox;
class QWidget;

namespace fennic {

class Graph;
class GraphModel;

// The graph whose window pressed Options or Print last; never cleared.
extern Graph* CurrentGraph;

// Font sizes outside this range are neither applied from the settings nor from the options.
constexpr int kMinGraphFont = 50;
constexpr int kMaxGraphFont = 500;

// The three stored sizes of the graph's tag that lie in range, then a redraw.
void LoadGraphFonts(Graph* graph);
void SaveGraphFonts(Graph* graph);
// The Options dialog over `window` for its graph, which becomes CurrentGraph; then a redraw.
void ShowGraphOptions(Graph* graph, QWidget* window);
// The Print dialog over `window` for its graph, which becomes CurrentGraph.
void ShowGraphPrint(Graph* graph, QWidget* window);
// The incident's name; "" when none (a failure shows the application error box).
QString GetIncidentName(qint32 incidentId);
// "All Incidents" (0), then every incident number with its id; selects entry 0. False after a
// failure, which has shown the application error box.
bool FillIncidentCombo(QComboBox* combo);

// First and last shown point from the two date lists' indexes; fromFirst when the first list
// was chosen (a first date alone, the last at "All Dates", shows that date alone).
std::pair<int, int> DateRange(int firstIndex, int lastIndex, bool fromFirst);
// " legend label : value " of a clicked point.
QString PointText(const QString& legend, const QString& label, const QString& value);
// The valid size a box's text gives (the number it begins with, to the nearest whole number,
// 50 to 500); 0 when it gives none.
int ValidFontSize(const QString& text);

} // namespace fennic
