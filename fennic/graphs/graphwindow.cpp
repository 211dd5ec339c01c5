#include "fennic/graphs/graphwindow.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/format.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace fennic {

namespace {

// A step that fails leaves the graph as it was, and the next step still runs.
template <typename Fn> void step(Fn fn) {
    try {
        fn();
    } catch (const GraphError&) {
    }
}

} // namespace

frmGraph::frmGraph(const GraphWindowDesign& design, QWidget* parent)
    : QWidget(parent)
    , m_guard(this, [this](forms::WindowState& s) { HoldVariables(s); })
    , m_design(design) {
    setObjectName(design.name);
    setWindowTitle(design.caption);
    forms::setTag(this, design.formTag);
    resize(forms::twipsToPixels(QSize(10395, 6015)));

    picGraph = forms::named(new QWidget(this), QStringLiteral("picGraph"));
    auto* graphLayout = new QVBoxLayout(picGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    grphGraph = new Graph(design.pie ? GraphType::Pie : GraphType::Lines, picGraph);
    grphGraph->model().Tag = design.graphTag;
    grphGraph->model().SetFSize(3, design.legendSize);
    graphLayout->addWidget(grphGraph);
    connect(grphGraph, &Graph::pointClicked, this, &frmGraph::PointEvent);

    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));
    auto* strip = new QGridLayout(picForm);
    strip->setContentsMargins(4, 2, 4, 2);
    auto button = [this](const QString& name, const QString& caption) {
        auto* b = forms::named(new QPushButton(caption, picForm), name);
        b->setAutoDefault(false);
        return b;
    };
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdRefresh = button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    cmdOptions = button(QStringLiteral("cmdOptions"), QStringLiteral("&Options"));
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdExit, cmdRefresh, cmdOptions, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    strip->addLayout(buttons, 1, 0);

    auto* lists = new QHBoxLayout;
    auto list = [this, lists](const QString& name, const QString& caption, int width) {
        auto* c = forms::named(new forms::ComboBox(picForm), name);
        c->setEditable(false);
        c->setMinimumWidth(width);
        if (!caption.isEmpty()) lists->addWidget(new QLabel(caption, picForm));
        lists->addWidget(c);
        return c;
    };
    if (!design.pie || design.flightCost) {
        lists->addWidget(new QLabel(QStringLiteral("Item"), picForm));
        lblValue = forms::named(new QLabel(picForm), QStringLiteral("lblValue"));
        lblValue->setStyleSheet(QStringLiteral("background: white; border: 1px solid black"));
        lblValue->setMinimumWidth(forms::twipsToPixels(QSize(3465, 0)).width());
        lists->addWidget(lblValue, 1);
    }
    cboIncident = list(QStringLiteral("cboIncident"), design.incidentLabel, 140);
    if (design.division) {
        auto* sorted = list(QStringLiteral("cboDivision"), QStringLiteral("Divsions"), 70);
        static_cast<forms::ComboBox*>(sorted)->setSorted(true);
        cboDivision = sorted;
    }
    if (design.aircraft) {
        chkLegend = forms::named(new QCheckBox(QStringLiteral("Individual Aircraft"), picForm),
                                 QStringLiteral("chkLegend"));
        lists->addWidget(chkLegend);
        connect(chkLegend, &QCheckBox::clicked, this,
                [this] { m_guard.run([this] { Refresh(); }, QStringLiteral("frmGraph.chkLegend_Click")); });
        if (!design.flightCost)
            cboAircraft = list(QStringLiteral("cboAircraft"), QStringLiteral("Aircraft(s)"), 140);
    }
    strip->addLayout(lists, 0, 0);
    if (design.dates) {
        auto* dates = new QHBoxLayout;
        dates->addWidget(new QLabel(QStringLiteral("Date(s)"), picForm));
        cboDate = forms::named(new QComboBox(picForm), QStringLiteral("cboDate"));
        cboDate2 = forms::named(new QComboBox(picForm), QStringLiteral("cboDate2"));
        for (QComboBox* c : {cboDate, cboDate2}) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            c->setMinimumContentsLength(10);
            dates->addWidget(c);
        }
        buttons->addLayout(dates);
        connect(cboDate, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0) DateChosen(true);
        });
        connect(cboDate2, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0) DateChosen(false);
        });
    }
    picForm->setFixedHeight(picForm->sizeHint().height());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picGraph, 1);
    layout->addWidget(picForm);

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdOptions, &QPushButton::clicked, this, &frmGraph::ShowOptions);
    connect(cmdPrint, &QPushButton::clicked, this, &frmGraph::ShowPrint);
    if (design.name == QLatin1String("frmGraphTotalCost")) {
        // Esc presses Refresh here.
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(esc, &QShortcut::activated, cmdRefresh, &QPushButton::click);
    }
    connect(cboIncident, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) m_guard.run([this] { IncidentChosen(); }, QStringLiteral("frmGraph.IncidentChosen"));
    });
}

void frmGraph::HoldVariables(forms::WindowState& s) {
    s.hold(lIncidentID);
    s.hold(grphGraph->model().GraphTitle);
}

void frmGraph::IncidentChosen() {
    lIncidentID = cboIncident->currentData().toInt();
    grphGraph->model().GraphTitle = GetIncidentName(lIncidentID) + QLatin1Char('\n') + m_design.secondTitle;
    if (auto* division = qobject_cast<frmGraphDivision*>(this)) division->FillDivisionCombo();
    Refresh();
}

void frmGraph::Refresh() {
    // Divisions that could not be read are read again first.
    if (auto* division = qobject_cast<frmGraphDivision*>(this); division && cboDivision->count() == 0)
        division->FillDivisionCombo();
    if (lblValue) lblValue->clear();
    GraphModel& m = grphGraph->model();
    const GraphModel shown = m;
    const bool noDataShown = grphGraph->NoDataNoteShown();
    m.Clear(9);
    m.DisplayStyle = 0;
    TakeGraphReadFailure();
    grphGraph->ShowNoDataNote(true);
    FillGraph();
    // A graph whose data could not be read says why, once, and keeps what it showed: its "no
    // data" only when the graph it keeps had said so.
    if (const std::optional<AppError> failed = TakeGraphReadFailure()) {
        m = shown;
        grphGraph->ShowNoDataNote(noDataShown);
        grphGraph->SetDrawMode(2);
        forms::markListsUnread(picForm, true);
        ShowAppError(*failed);
    }
}

void frmGraph::FillDateLists(const QStringList& entries) {
    if (GraphReadFailed()) return;
    for (QComboBox* c : {cboDate, cboDate2}) {
        if (!c) continue;
        QSignalBlocker block(c);
        c->clear();
        c->addItem(QStringLiteral("All Dates"));
        c->addItems(entries);
        c->setCurrentIndex(0);
    }
    if (cboDate) DateChosen(false);
}

void frmGraph::DateChosen(bool fromFirst) {
    if (lblValue) lblValue->clear();
    GraphModel& m = grphGraph->model();
    const auto [first, last] = DateRange(cboDate->currentIndex(), cboDate2->currentIndex(), fromFirst);
    m.FirstShown = first;
    m.LastShown = last;
    grphGraph->SetDrawMode(3);
    forms::doEvents();
}

void frmGraph::PointEvent(int set, int point) {
    GraphModel& m = grphGraph->model();
    if (m_design.valueFormat.isEmpty()) {
        // The clicked point is marked, and only that one.
        step([&] {
            m.Clear(3);
            m.SetExtraData(point, 1);
        });
        grphGraph->SetDrawMode(m_design.flightCost ? 3 : 2);
        if (m_design.flightCost && lblValue) {
            QString text;
            step([&] { m.SetThisSet(set); });
            step([&] { text = QLatin1Char(' ') + m.LegendText(point); });
            step([&] { text += QLatin1Char(' ') + m.LabelText(point); });
            lblValue->setText(text);
        }
        return;
    }
    QString legend, label, value;
    step([&] { m.SetThisSet(set); });
    step([&] { legend = m.LegendText(set); });
    step([&] { label = m.LabelText(point); });
    step(
        [&] { value = vb::Format(QVariant(static_cast<double>(m.GraphData(point))), m_design.valueFormat); });
    if (lblValue) lblValue->setText(PointText(legend, label, value));
}

void frmGraph::ShowOptions() {
    ShowGraphOptions(grphGraph, this);
}

void frmGraph::ShowPrint() {
    ShowGraphPrint(grphGraph, this);
}

bool frmGraph::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    if (e->type() == QEvent::Show) Load();
    return QWidget::event(e);
}

void frmGraph::Load() {
    if (m_loaded) return;
    m_loaded = true;
    LoadGraphFonts(grphGraph);
    if (FillIncidentCombo(cboIncident)) return;
    // A lost link or a refusal is said once, by its own box.
    if (!TellLostOrRefused())
        forms::msgBox(QStringLiteral("Unload To Load Incidents"), forms::Buttons::OK,
                      forms::Icon::Information, windowTitle());
}

void frmGraph::closeEvent(QCloseEvent* e) {
    SaveGraphFonts(grphGraph);
    QWidget::closeEvent(e);
}

// --- The eight windows ---

frmGraphTotalCost::frmGraphTotalCost(QWidget* parent)
    : frmGraph(GraphDesign(QStringLiteral("TotalCost")), parent) {}

void frmGraphTotalCost::FillGraph() {
    GraphModel& m = grphGraph->model();
    step([&] { TotalCostLoadLabels(m, lIncidentID); });
    step([&] { TotalCostLoadGraphData(m, lIncidentID); });
    grphGraph->SetDrawMode(2);
    forms::doEvents();
}

frmGraphDailyCost::frmGraphDailyCost(QWidget* parent)
    : frmGraph(GraphDesign(QStringLiteral("CostByDate")), parent) {}

void frmGraphDailyCost::FillGraph() {
    GraphModel& m = grphGraph->model();
    QStringList dates;
    step([&] { dates = CostByDateLoadDates(m, lIncidentID); });
    FillDateLists(dates);
    step([&] { CostByDateLoadLegendsAndData(m, lIncidentID); });
    grphGraph->SetDrawMode(3);
}

frmGraphDivision::frmGraphDivision(QWidget* parent)
    : frmGraph(GraphDesign(QStringLiteral("DivisionCost")), parent) {
    connect(cboDivision, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0) return;
        m_guard.run(
            [this] {
                sDivisionCode = cboDivision->currentText();
                Refresh();
            },
            QStringLiteral("frmGraphDivision.cboDivision_Click"));
    });
}

void frmGraphDivision::HoldVariables(forms::WindowState& s) {
    frmGraph::HoldVariables(s);
    s.hold(sDivisionCode);
}

void frmGraphDivision::FillDivisionCombo() {
    bool ok = true;
    const QStringList codes = DivisionCodes(lIncidentID, &ok);
    if (ok) {
        QSignalBlocker block(cboDivision);
        cboDivision->clear();
        for (const QString& code : codes)
            static_cast<forms::ComboBox*>(cboDivision)->addItem(code);
        cboDivision->setCurrentIndex(-1);
    }
    if (!ok) {
        ado::ConnectionPtr c = DbConnection();
        forms::markListsUnread(picForm, true);
        ShowAppError(c ? appErrorOf(c->Errors()) : AppError{});
        return;
    }
    if (cboDivision->count() > 0) {
        // Chosen from code as a user would: the code is taken, and the graph refreshed.
        QSignalBlocker block(cboDivision);
        cboDivision->setCurrentIndex(0);
        sDivisionCode = cboDivision->currentText();
    }
}

void frmGraphDivision::FillGraph() {
    GraphModel& m = grphGraph->model();
    QStringList dates;
    step([&] { dates = DivisionLoadDates(m, lIncidentID, sDivisionCode); });
    FillDateLists(dates);
    step([&] { DivisionLoadLegends(m, lIncidentID, sDivisionCode); });
    step([&] { DivisionLoadGraphData(m, lIncidentID, sDivisionCode); });
    grphGraph->SetDrawMode(3);
}

frmGraphFlightCost::frmGraphFlightCost(QWidget* parent)
    : frmGraph(GraphDesign(QStringLiteral("FlightCost")), parent) {}

void frmGraphFlightCost::FillGraph() {
    step([&] { FlightCostLoad(grphGraph->model(), lIncidentID, chkLegend->isChecked()); });
    grphGraph->SetDrawMode(3);
}

namespace {

QString aircraftTag(AircraftMeasure m) {
    switch (m) {
    case AircraftMeasure::GallonsPerHour:
        return QStringLiteral("GallonsPerHour");
    case AircraftMeasure::CostPerGallon:
        return QStringLiteral("CostPreGallon");
    case AircraftMeasure::TotalDropped:
        return QStringLiteral("AircraftTotalGallons");
    case AircraftMeasure::Utilization:
        return QStringLiteral("TotalHours");
    }
    return {};
}

} // namespace

frmGraphAircraft::frmGraphAircraft(AircraftMeasure measure, QWidget* parent)
    : frmGraph(GraphDesign(aircraftTag(measure)), parent)
    , m_measure(measure) {
    connect(cboAircraft, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_guard.run([this] { AircraftChosen(); }, QStringLiteral("frmGraphAircraft.AircraftChosen"));
    });
}

AircraftQuery frmGraphAircraft::query() const {
    AircraftQuery q;
    q.measure = m_measure;
    q.incidentId = lIncidentID;
    q.individual = chkLegend->isChecked();
    if (cboAircraft->currentIndex() > 0) q.aircraft = cboAircraft->currentText();
    return q;
}

void frmGraphAircraft::AircraftChosen() {
    GraphModel& m = grphGraph->model();
    const GraphModel shown = m;
    TakeGraphReadFailure();
    m.DisplayStyle = cboAircraft->currentIndex() > 0 ? 2 : 0;
    if (lblValue) lblValue->clear();
    const AircraftQuery q = query();
    // A new aircraft rebuilds its sets from nothing, so no set of the one before stays behind.
    const int points = m.NumPoints();
    QStringList labels;
    for (int p = 1; p <= points; ++p)
        labels << m.LabelText(p);
    const int first = m.FirstShown, last = m.LastShown, style = m.DisplayStyle;
    m.Clear(9);
    m.DisplayStyle = style;
    if (m_measure == AircraftMeasure::GallonsPerHour || m_measure == AircraftMeasure::CostPerGallon) {
        QStringList dates;
        step([&] { dates = AircraftLoadDates(m, q); });
        FillDateLists(dates);
    } else {
        // Dates and the shown range stay as they were.
        m.SetNumPoints(points);
        for (int p = 1; p <= points; ++p)
            m.SetLabelText(p, labels[p - 1]);
        m.FirstShown = first;
        m.LastShown = last;
    }
    step([&] { AircraftLoadLegends(m, q); });
    step([&] { AircraftLoadGraphData(m, q); });
    // An aircraft whose data could not be read says why, once, and the graph stays as it was.
    if (const std::optional<AppError> failed = TakeGraphReadFailure()) {
        m = shown;
        ShowAppError(*failed);
    }
    grphGraph->SetDrawMode(m_measure == AircraftMeasure::Utilization ? 2 : 3);
    forms::doEvents();
}

void frmGraphAircraft::FillGraph() {
    GraphModel& m = grphGraph->model();
    AircraftQuery q = query();
    q.aircraft.clear();
    QStringList aircraft;
    step([&] { aircraft = AircraftList(q); });
    if (!GraphReadFailed()) {
        QSignalBlocker block(cboAircraft);
        cboAircraft->clear();
        cboAircraft->addItem(QStringLiteral("All Aircraft"));
        cboAircraft->addItems(aircraft);
        cboAircraft->setCurrentIndex(0);
    }
    QStringList dates;
    step([&] { dates = AircraftLoadDates(m, q); });
    FillDateLists(dates);
    step([&] { AircraftLoadLegends(m, q); });
    step([&] { AircraftLoadGraphData(m, q); });
    grphGraph->SetDrawMode(m_measure == AircraftMeasure::Utilization ? 2 : 3);
    forms::doEvents();
}

// --- Designs and registration ---

GraphWindowDesign GraphDesign(const QString& formTag) {
    GraphWindowDesign d;
    d.formTag = formTag;
    if (formTag == QLatin1String("TotalCost")) {
        d.name = QStringLiteral("frmGraphTotalCost");
        d.caption = QStringLiteral("Total Cost Graph");
        d.graphTag = QStringLiteral("TotalCost");
        d.secondTitle = QStringLiteral(" Total Cost Graph");
        d.incidentLabel = QStringLiteral("Select Incident");
        d.pie = true;
        d.legendSize = 110;
    } else if (formTag == QLatin1String("CostByDate")) {
        d.name = QStringLiteral("frmGraphDailyCost");
        d.caption = QStringLiteral("Cost By Date");
        d.graphTag = QStringLiteral("CostByDate");
        d.secondTitle = QStringLiteral(" Cost By Date");
        d.valueFormat = QStringLiteral("$#,###,###");
        d.dates = true;
    } else if (formTag == QLatin1String("DivisionCost")) {
        d.name = QStringLiteral("frmGraphDivision");
        d.caption = QStringLiteral("Division Cost Graph");
        d.graphTag = QStringLiteral("DivisionCost");
        d.secondTitle = QStringLiteral(" Division Cost By Date");
        d.valueFormat = QStringLiteral("Currency");
        d.dates = true;
        d.division = true;
    } else if (formTag == QLatin1String("FlightCost")) {
        d.name = QStringLiteral("frmGraphFlightCost");
        d.caption = QStringLiteral("Aircraft Flight/Ret Cost To Date");
        d.graphTag = QStringLiteral("FlightCost");
        d.secondTitle = QStringLiteral(" Flight/Ret Cost To Date");
        d.aircraft = true;
        d.flightCost = true;
        d.pie = true;
        d.legendSize = 110;
    } else if (formTag == QLatin1String("GallonsPerHour")) {
        d.name = QStringLiteral("frmGraphGallonsPerHour");
        d.caption = QStringLiteral("Aircraft Gallon Delivered Per Hour");
        d.graphTag = QStringLiteral("GallonsPerHour");
        d.secondTitle = QStringLiteral(" Gallons Delivered Per Hour");
        d.valueFormat = QStringLiteral("#,###,####");
        d.dates = d.aircraft = true;
    } else if (formTag == QLatin1String("CostPreGallon")) {
        d.name = QStringLiteral("frmGraphCostPreGallon");
        d.caption = QStringLiteral("Aircraft Cost Per Gallon Delivered");
        d.secondTitle = QStringLiteral(" Cost Per Gallon Delivered");
        d.valueFormat = QStringLiteral("Currency");
        d.dates = d.aircraft = true;
    } else if (formTag == QLatin1String("AircraftTotalGallons")) {
        d.name = QStringLiteral("frmGraphTotalDropped");
        d.caption = QStringLiteral("Aircraft Total Gallons Dropped");
        d.graphTag = QStringLiteral("TotalDropped");
        d.secondTitle = QStringLiteral(" Total Gallons Dropped");
        d.valueFormat = QStringLiteral("#,###,####");
        d.dates = d.aircraft = true;
    } else if (formTag == QLatin1String("TotalHours")) {
        d.name = QStringLiteral("frmGraphUtilization");
        d.caption = QStringLiteral("Aircraft Flight Utilization");
        d.graphTag = QStringLiteral("TotalHours");
        d.secondTitle = QStringLiteral(" Total Hours Flown");
        d.valueFormat = QStringLiteral("#,###,###");
        d.dates = d.aircraft = true;
    }
    return d;
}

QStringList GraphWindowTags() {
    return {QStringLiteral("TotalCost"),
            QStringLiteral("CostByDate"),
            QStringLiteral("DivisionCost"),
            QStringLiteral("FlightCost"),
            QStringLiteral("GallonsPerHour"),
            QStringLiteral("CostPreGallon"),
            QStringLiteral("AircraftTotalGallons"),
            QStringLiteral("TotalHours")};
}

frmGraph* MakeGraphWindow(const QString& formTag) {
    if (formTag == QLatin1String("TotalCost")) return new frmGraphTotalCost;
    if (formTag == QLatin1String("CostByDate")) return new frmGraphDailyCost;
    if (formTag == QLatin1String("DivisionCost")) return new frmGraphDivision;
    if (formTag == QLatin1String("FlightCost")) return new frmGraphFlightCost;
    if (formTag == QLatin1String("GallonsPerHour"))
        return new frmGraphAircraft(AircraftMeasure::GallonsPerHour);
    if (formTag == QLatin1String("CostPreGallon"))
        return new frmGraphAircraft(AircraftMeasure::CostPerGallon);
    if (formTag == QLatin1String("AircraftTotalGallons"))
        return new frmGraphAircraft(AircraftMeasure::TotalDropped);
    if (formTag == QLatin1String("TotalHours")) return new frmGraphAircraft(AircraftMeasure::Utilization);
    return nullptr;
}

void RegisterGraphWindows() {
    for (const QString& tag : GraphWindowTags())
        clsWindow::RegisterWindow(tag, [tag] { return MakeGraphWindow(tag); });
}

} // namespace fennic
