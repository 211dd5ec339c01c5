/*
 * Two windows that draw a projection's cost, one as lines by date and one as a pie of totals. The
 * base class builds the graph, the buttons and the projection list and loads them on the first
 * Show event; each derived window arranges the strip and supplies Refresh and GraphClick. Choosing
 * a projection, by hand or by code, sets lProjectionID and the title and calls Refresh, which
 * refills the graph's model through the loaders and redraws. A failed read shows as a change in
 * ReadFailures, and the model copied beforehand is then put back.
 */
#include "fennic/daily/frmprojectiongraph.h"

#include "fennic/daily/projectiongraphdata.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphdata.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/format.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace fennic {

namespace {

// A graph step that fails leaves what it wrote, and the next step still runs.
template <typename Fn> void graphStep(Fn fn) {
    try {
        fn();
    } catch (const GraphError&) {
    }
}

} // namespace

// picForm gets no layout here, since the two windows arrange it differently. The combo is still
// empty, so no index change can reach the pure virtual Refresh while only the base part exists.
frmProjectionGraph::frmProjectionGraph(const QString& name, const QString& caption, const QString& graphTag,
                                       const QString& titleSuffix, bool pie, QWidget* parent)
    : QWidget(parent)
    , m_titleSuffix(titleSuffix) {
    setObjectName(name);
    setWindowTitle(caption);

    picGraph = forms::named(new QWidget(this), QStringLiteral("picGraph"));
    auto* graphLayout = new QVBoxLayout(picGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    grphGraph = new Graph(pie ? GraphType::Pie : GraphType::Lines, picGraph);
    grphGraph->setObjectName(QStringLiteral("grphGraph"));
    GraphModel& m = grphGraph->model();
    m.Tag = graphTag;
    m.GraphTitle = caption;
    m.SetFSize(3, pie ? 110 : 100);
    graphLayout->addWidget(grphGraph);
    connect(grphGraph, &Graph::pointClicked, this, [this](int set, int point) { GraphClick(set, point); });

    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdRefresh = button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    cmdOptions = button(QStringLiteral("cmdOptions"), QStringLiteral("&Options"));
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cboProjection = forms::named(new forms::ComboBox(picForm), QStringLiteral("cboProjection"));
    cboProjection->setSorted(true);
    cboProjection->setEditable(false);
    cboProjection->setMinimumWidth(160);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picGraph, 1);
    layout->addWidget(picForm);

    // Exit goes through close, so closeEvent still saves the font sizes.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdOptions, &QPushButton::clicked, this, &frmProjectionGraph::ShowOptions);
    connect(cmdPrint, &QPushButton::clicked, this, &frmProjectionGraph::ShowPrint);
    // A choice made by code runs as a user's would, so the first projection draws on load.
    connect(cboProjection, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) ProjectionChosen();
    });
}

QPushButton* frmProjectionGraph::button(const QString& name, const QString& caption) {
    auto* b = forms::named(new QPushButton(caption, picForm), name);
    b->setAutoDefault(false);
    return b;
}

void frmProjectionGraph::Load() {
    // Show arrives again whenever a hidden window is shown, and only the first one may load. The
    // flag is set before the work, so a nested Show finds it set.
    if (m_loaded) return;
    m_loaded = true;
    LoadGraphFonts(grphGraph);
    FillProjectionCombo();
}

void frmProjectionGraph::FillProjectionCombo() {
    bool ok = true;
    const std::vector<ProjectionEntry> entries = ProjectionEntries(&ok);
    if (ok) {
        // Adding the first item to an empty combo selects it and would start a Refresh; the
        // blocker holds that back until the list is whole.
        QSignalBlocker quiet(cboProjection);
        cboProjection->clear();
        for (const ProjectionEntry& e : entries)
            cboProjection->addItem(e.text, e.projectionGroupId);
        // With nothing selected, the setCurrentIndex(0) below is a real change and emits the
        // signal that runs ProjectionChosen and draws the first graph. Left at 0, it would emit
        // nothing.
        cboProjection->setCurrentIndex(-1);
    }
    // Read, a graph without a projection says it has no data.
    grphGraph->ShowNoDataNote(ok);
    grphGraph->SetDrawMode(2);
    if (!ok) {
        ado::ConnectionPtr c = DbConnection();
        ShowAppError(c ? appErrorOf(c->Errors()) : AppError{});
    }
    if (cboProjection->count() > 0) {
        cboProjection->setCurrentIndex(0);
        // The list is sorted, so the id comes from its top row, which need not be the first entry
        // read.
        lProjectionID = cboProjection->itemData(0).toInt();
    }
}

void frmProjectionGraph::ProjectionChosen() {
    lProjectionID = cboProjection->currentData().toInt();
    // The title has two lines: a projection without a description gives, for example, "Projection
    // 1" above " Total Cost Graph".
    grphGraph->model().GraphTitle = cboProjection->currentText() + QLatin1Char('\n') + m_titleSuffix;
    Refresh();
}

void frmProjectionGraph::ShowOptions() {
    ShowGraphOptions(grphGraph, this);
}

void frmProjectionGraph::ShowPrint() {
    ShowGraphPrint(grphGraph, this);
}

bool frmProjectionGraph::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    if (e->type() == QEvent::Show) Load();
    return QWidget::event(e);
}

void frmProjectionGraph::closeEvent(QCloseEvent* e) {
    SaveGraphFonts(grphGraph);
    QWidget::closeEvent(e);
}

// --- By date ---

frmProjectionDailyCost::frmProjectionDailyCost(QWidget* parent)
    : frmProjectionGraph(QStringLiteral("frmProjectionDailyCost"), QStringLiteral("Projection Cost By Date"),
                         QStringLiteral("ProjectionCostByDate"), QStringLiteral(" Cost By Date"), false,
                         parent) {
    resize(forms::twipsToPixels(QSize(10395, 5415)));
    lblValue = forms::named(new QLabel(picForm), QStringLiteral("lblValue"));
    lblValue->setStyleSheet(QStringLiteral("background: white; border: 1px solid black"));
    lblValue->setMinimumWidth(forms::twipsToPixels(QSize(3465, 0)).width());
    cboDate = forms::named(new QComboBox(picForm), QStringLiteral("cboDate"));
    cboDate2 = forms::named(new QComboBox(picForm), QStringLiteral("cboDate2"));
    for (QComboBox* c : {cboDate, cboDate2}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumContentsLength(10);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Item"), picForm));
    top->addWidget(lblValue, 1);
    top->addWidget(new QLabel(QStringLiteral("Incident"), picForm));
    top->addWidget(cboProjection);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {cmdExit, cmdRefresh, cmdOptions, cmdPrint})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Date(s)"), picForm));
    bottom->addWidget(cboDate);
    bottom->addWidget(cboDate2);
    auto* strip = new QVBoxLayout(picForm);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->addLayout(top);
    strip->addLayout(bottom);
    // The height comes from the size hint, which counts what the layouts already hold, so this
    // follows the last control.
    picForm->setFixedHeight(picForm->sizeHint().height());

    connect(cboDate, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) DateChosen(true);
    });
    connect(cboDate2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) DateChosen(false);
    });
}

// Rebuilds the graph in three steps that lean on each other: the dates make the points, the
// legends make the sets, and the daily costs are then placed by group and date label. The date
// range goes back to all dates.
void frmProjectionDailyCost::Refresh() {
    lblValue->clear();
    GraphModel& m = grphGraph->model();
    // What the graph and its date lists show stays when its data cannot be read.
    const GraphModel shown = m;
    const quint64 failures = ReadFailures();
    m.Clear(9);
    m.DisplayStyle = 0;
    QStringList dates;
    graphStep([&] { dates = ProjectionLoadDates(m, lProjectionID); });
    // The check comes before the date lists are touched, so after a failed read the restored model
    // and the lists still belong together. The note is turned off because an unread projection is
    // not an empty one.
    if (ReadFailures() != failures) {
        m = shown;
        grphGraph->ShowNoDataNote(false);
        grphGraph->SetDrawMode(3);
        return;
    }
    grphGraph->ShowNoDataNote(true);
    // Row 0 is "All Dates" and row n is the date of point n, so list rows and point numbers agree.
    // The blocker keeps the refilling from calling DateChosen while the model is half filled.
    for (QComboBox* c : {cboDate, cboDate2}) {
        QSignalBlocker quiet(c);
        c->clear();
        c->addItem(QStringLiteral("All Dates"));
        c->addItems(dates);
        c->setCurrentIndex(0);
    }
    m.FirstShown = m.LastShown = 0;
    graphStep([&] { ProjectionLoadLegends(m, lProjectionID); });
    graphStep([&] { ProjectionPlotDailyCosts(m, lProjectionID); });
    grphGraph->SetDrawMode(3);
}

// Changes only which of the loaded points are shown; nothing is read again. fromFirst tells
// DateRange which of the two lists was just changed.
void frmProjectionDailyCost::DateChosen(bool fromFirst) {
    GraphModel& m = grphGraph->model();
    const auto [first, last] = DateRange(cboDate->currentIndex(), cboDate2->currentIndex(), fromFirst);
    m.FirstShown = first;
    m.LastShown = last;
    grphGraph->SetDrawMode(3);
    forms::doEvents();
}

// Each lookup is its own step, so a legend or label that cannot be had stays empty and the other
// parts are still shown.
void frmProjectionDailyCost::GraphClick(int set, int point) {
    GraphModel& m = grphGraph->model();
    QString legend, label, value;
    // GraphData reads from the set selected here, so this comes before the value step.
    graphStep([&] { m.SetThisSet(set); });
    graphStep([&] { legend = m.LegendText(set); });
    graphStep([&] { label = m.LabelText(point); });
    graphStep([&] {
        // Whole dollars: 12345.6 becomes $12,346.
        value = vb::Format(QVariant(static_cast<double>(m.GraphData(point))), QStringLiteral("$#,###,###"));
    });
    lblValue->setText(PointText(legend, label, value));
}

// --- Total ---

frmProjectionTotalCost::frmProjectionTotalCost(QWidget* parent)
    : frmProjectionGraph(QStringLiteral("frmProjectionTotalCost"),
                         QStringLiteral("Projection Total Cost Graph"), QStringLiteral("ProjectionTotalCost"),
                         QStringLiteral(" Total Cost Graph"), true, parent) {
    resize(forms::twipsToPixels(QSize(8820, 5865)));
    auto* strip = new QHBoxLayout(picForm);
    strip->setContentsMargins(4, 2, 4, 2);
    for (QPushButton* b : {cmdExit, cmdRefresh, cmdOptions, cmdPrint})
        strip->addWidget(b);
    strip->addStretch();
    strip->addWidget(new QLabel(QStringLiteral("Select Projection"), picForm));
    strip->addWidget(cboProjection);
    picForm->setFixedHeight(picForm->sizeHint().height());
    // Esc presses Refresh.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdRefresh, &QPushButton::click);
}

// The group names are loaded before the costs, which look for their point by name. Both reads are
// checked together at the end, so a failure in either puts back the whole earlier graph.
void frmProjectionTotalCost::Refresh() {
    GraphModel& m = grphGraph->model();
    // What the graph shows stays when its data cannot be read, and it claims no "no data".
    const GraphModel shown = m;
    const quint64 failures = ReadFailures();
    m.Clear(9);
    m.DisplayStyle = 0;
    graphStep([&] { ProjectionLoadGroupLabels(m, lProjectionID); });
    graphStep([&] { ProjectionPlotTotalCosts(m, lProjectionID); });
    const bool read = ReadFailures() == failures;
    if (!read) m = shown;
    grphGraph->ShowNoDataNote(read);
    grphGraph->SetDrawMode(2);
    forms::doEvents();
}

void frmProjectionTotalCost::GraphClick(int set, int point) {
    Q_UNUSED(set);
    GraphModel& m = grphGraph->model();
    // Both calls share one step: if Clear throws, nothing is set for the clicked point.
    graphStep([&] {
        m.Clear(3);
        m.SetExtraData(point, 1);
    });
    grphGraph->SetDrawMode(2);
}

// A resize can arrive before the first Show has loaded anything; m_loaded keeps it from querying
// with projection id 0.
void frmProjectionTotalCost::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Every resize reads the projection again.
    if (m_loaded) Refresh();
}

void RegisterProjectionGraphWindows() {
    clsWindow::RegisterWindow(QStringLiteral("ProjectionDailyCost"),
                              [] { return new frmProjectionDailyCost; });
    clsWindow::RegisterWindow(QStringLiteral("ProjectionTotalCost"),
                              [] { return new frmProjectionTotalCost; });
}

} // namespace fennic
