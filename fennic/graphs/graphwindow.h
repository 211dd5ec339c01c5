#pragma once
// The graph windows: one frame (graph panel, control strip with Exit, Refresh, Options, Print,
// the incident list, value label and date lists, font sizes kept under the graph's tag) and the
// eight cost and aircraft graphs built on it.

#include "fennic/graphs/graphdata.h"

#include "platform/forms/useraction.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace fennic {

class Graph;

struct GraphWindowDesign {
    QString name; // the window's objectName
    QString caption;
    QString formTag;     // where the window manager keeps its placement
    QString graphTag;    // prefix of the font keys in section GRAPH
    QString secondTitle; // the title's second line
    QString valueFormat; // of a clicked point's value; empty when a click marks it
    QString incidentLabel = QStringLiteral("Incident");
    bool dates = false;
    bool division = false;
    bool aircraft = false; // "Individual Aircraft" and, unless flightCost, the aircraft list
    bool flightCost = false;
    bool pie = false;
    double legendSize = 100;
};

class frmGraph : public QWidget {
    Q_OBJECT
public:
    explicit frmGraph(const GraphWindowDesign& design, QWidget* parent = nullptr);

    Graph* grphGraph = nullptr;
    QWidget* picGraph = nullptr;
    QWidget* picForm = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOptions = nullptr;
    QPushButton* cmdPrint = nullptr;
    QComboBox* cboIncident = nullptr;
    QLabel* lblValue = nullptr;
    QComboBox* cboDate = nullptr;
    QComboBox* cboDate2 = nullptr;
    QCheckBox* chkLegend = nullptr;
    QComboBox* cboAircraft = nullptr;
    QComboBox* cboDivision = nullptr;

    qint32 lIncidentID = 0;
    const GraphWindowDesign& design() const { return m_design; }

    // The load handling: font sizes, then the incident list, whose "All Incidents" draws the
    // graph. Runs once, before the window is first shown.
    void Load();
    // What the buttons, lists and a click on the graph run.
    void Refresh();
    void ShowOptions();
    void ShowPrint();
    void PointEvent(int set, int point);

protected:
    // The data routines of the window, after the frame's clearing.
    virtual void FillGraph() = 0;
    // The list entries that the date routines answered, with "All Dates" first.
    void FillDateLists(const QStringList& entries);
    void IncidentChosen();
    void DateChosen(bool fromFirst);
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool m_loaded = false;
    // A pick in one of the window's lists whose graph cannot be read is put back with the graph
    // still drawn.
    forms::ActionGuard m_guard;
    // What the window's picks set besides its controls, put back with them.
    virtual void HoldVariables(forms::WindowState& s);

private:
    GraphWindowDesign m_design;
};

class frmGraphTotalCost : public frmGraph {
    Q_OBJECT
public:
    explicit frmGraphTotalCost(QWidget* parent = nullptr);

protected:
    void FillGraph() override;
};

class frmGraphDailyCost : public frmGraph {
    Q_OBJECT
public:
    explicit frmGraphDailyCost(QWidget* parent = nullptr);

protected:
    void FillGraph() override;
};

class frmGraphDivision : public frmGraph {
    Q_OBJECT
public:
    explicit frmGraphDivision(QWidget* parent = nullptr);
    QString sDivisionCode;
    void FillDivisionCombo();

protected:
    void HoldVariables(forms::WindowState& s) override;
    void FillGraph() override;
};

class frmGraphFlightCost : public frmGraph {
    Q_OBJECT
public:
    explicit frmGraphFlightCost(QWidget* parent = nullptr);

protected:
    void FillGraph() override;
};

class frmGraphAircraft : public frmGraph {
    Q_OBJECT
public:
    frmGraphAircraft(AircraftMeasure measure, QWidget* parent = nullptr);
    AircraftMeasure measure() const { return m_measure; }
    AircraftQuery query() const;
    void AircraftChosen();

protected:
    void FillGraph() override;

private:
    AircraftMeasure m_measure;
};

// The designs of the eight windows by their form tags, and their registration with the window
// manager, so that the Graphs menu opens them.
GraphWindowDesign GraphDesign(const QString& formTag);
frmGraph* MakeGraphWindow(const QString& formTag);
QStringList GraphWindowTags();
void RegisterGraphWindows();

} // namespace fennic
