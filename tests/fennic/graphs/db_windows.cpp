// The eight graph windows end to end: opening with "All Incidents", the title, refreshes,
// clicks, the division and aircraft selectors, the dialogs and the font keys on close. Every
// window's graph is rendered to a PNG for a person to look at.
#include "fennic/frame/clswindow.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphoptions.h"
#include "fennic/graphs/graphprint.h"
#include "fennic/graphs/graphwindow.h"
#include "tests/fennic/graphs/graphcolours.h"
#include "tests/fennic/graphs/graphsdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace fennic;

namespace {

// Runs the action on the modal dialog that the next step opens, once its own loop runs.
void onNextDialog(std::function<void(QDialog*)> action) {
    // A zero timer fires only when an event loop runs, so the call has to come before the click
    // that opens the dialog. That click does not return until the dialog closes; the dialog's own
    // loop runs the action, which has to close it.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is up and when it is no QDialog, so the
        // action can use its pointer unchecked.
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        action(dialog);
    });
}

// Adds two incidents of known costs to the data of GraphsDb: 31 with a crew and an airtanker, 32
// with a helicopter alone. The expected titles, legends and counts below are worked out from these
// rows, so a changed figure here changes them too.
class GraphWindows : public graphstest::GraphsDb {
protected:
    void SetUp() override {
        GraphsDb::SetUp();
        // The window lists incidents by number, and CA-ONE-31 sorts right after the base fixture's
        // CA-OBR-002. That puts incident 31 at row 2, behind "All Incidents".
        incident(31, QStringLiteral("CA-ONE-31"), QStringLiteral("One Fire"));
        incident(32, QStringLiteral("CA-TWO-32"), QStringLiteral("Two Fire"));
        group(901, QStringLiteral("Crews"));
        // The ampersand and angle brackets show whether a label is escaped where the chart takes
        // markup and left plain in the model.
        group(902, QStringLiteral("R&D <Type 1>"));
        kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
        kind(QStringLiteral("ZT1"), QStringLiteral("Airtanker"), 902);
        kind(QStringLiteral("ZH1"), QStringLiteral("Helicopter"), 902);
        resource(10, 31, QStringLiteral("ZC1"));
        resource(11, 31, QStringLiteral("ZT1"), QStringLiteral("Tanker 7"));
        resource(12, 32, QStringLiteral("ZH1"), QStringLiteral("Heli 2"));
        division(505, 31, QStringLiteral("A"));
        division(506, 32, QStringLiteral("B"));
        const QString days[] = {QStringLiteral("2004-06-15"), QStringLiteral("2004-06-16"),
                                QStringLiteral("2004-06-17")};
        for (int i = 0; i < 3; ++i) {
            // The crew costs 1000, 1250 and 1500 over the three days, the 3,750 that the Cost By
            // Date legend expects for Crews.
            daily(10, days[i], 1000 + 250 * i, 505);
            Air a;
            // The airtanker costs 4000, 4500 and 5000, together the 13,500 expected for its group
            // under incident 31.
            a.dolTotal = 4000 + 500 * i;
            a.dolWater = 3000;
            a.dolRet = 500;
            a.galRet = 2000 + 100 * i;
            a.galWater = 300;
            a.hrsWater = 2.5;
            a.hrsTotal = 4;
            a.divisionId = 505;
            airday(11, days[i], a);
            // The same struct now serves the helicopter, so fields not set again, dolWater and
            // dolRet, keep the airtanker's values. Three days at 1500 make the 4,500 of incident
            // 32.
            a.dolTotal = 1500;
            a.galRet = 0;
            a.galWater = 700 + 50 * i;
            a.hrsWater = 1.5;
            a.hrsTotal = 3 - i * 0.5;
            a.divisionId = 506;
            airday(12, days[i], a);
        }
    }
    void TearDown() override {
        // The windows go before the base class takes down what it set up, so none outlives the
        // data it was drawn from.
        windows.clear();
        GraphsDb::TearDown();
    }
    // The fixture owns the window and keeps it until TearDown. The returned pointer stays good
    // while further windows open, since a growing vector moves only the unique_ptr objects.
    // Nothing here waits for the window to appear; a test that depends on that waits itself.
    frmGraph* open(const QString& tag) {
        windows.emplace_back(MakeGraphWindow(tag));
        frmGraph* w = windows.back().get();
        // A fixed size for the tests and their pictures. A test about the size a window opens at
        // must not come through here.
        w->resize(900, 560);
        w->show();
        return w;
    }
    static void savePng(frmGraph* w, const QString& suffix = {}) {
        // With XDG_DATA_HOME unset the folder is taken relative to the current directory. The file
        // is named after the window and the suffix, so two saves of one window with the same
        // suffix leave only the later picture.
        const QString folder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("graphs"));
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath(w->objectName() + suffix + QStringLiteral(".png")));
    }
    std::vector<std::unique_ptr<frmGraph>> windows;
};

TEST_F(GraphWindows, EveryWindowOpensOnAllIncidentsAndDraws) {
    for (const QString& tag : GraphWindowTags()) {
        frmGraph* w = open(tag);
        SCOPED_TRACE(tag.toStdString());
        // The report fixture's two incidents and these two, by incident number.
        ASSERT_EQ(w->cboIncident->count(), 5);
        EXPECT_EQ(w->cboIncident->itemText(0), QStringLiteral("All Incidents"));
        EXPECT_EQ(w->cboIncident->itemText(1), QStringLiteral("CA-OBR-002"));
        EXPECT_EQ(w->cboIncident->itemData(2), 31);
        // Id 0 stands for all incidents, not for a row of the table.
        EXPECT_EQ(w->lIncidentID, 0);
        const GraphModel& m = w->grphGraph->model();
        // With no incident chosen the first title line is empty but its line feed stays, so the
        // second line keeps its place. For incident 32 the same title reads "Two Fire", line feed,
        // " Total Cost Graph".
        EXPECT_EQ(m.GraphTitle, QLatin1Char('\n') + w->design().secondTitle);
        EXPECT_GT(m.NumPoints(), 0);
        EXPECT_EQ(m.Tag, w->design().graphTag);
        savePng(w);
    }
}

TEST_F(GraphWindows, AGraphWithoutDataSaysSo) {
    // The incident gets no resources, so no graph can find a row for it.
    incident(33, QStringLiteral("CA-NEW-33"), QStringLiteral("New Fire"));
    for (const QString& tag : GraphWindowTags()) {
        SCOPED_TRACE(tag.toStdString());
        frmGraph* w = open(tag);
        w->cboIncident->setCurrentIndex(w->cboIncident->findData(31));
        w->grphGraph->SetDrawMode(3);
        // Only the two cost graphs are held to having data for incident 31; for the other tags
        // this step checks nothing.
        if (tag == QStringLiteral("TotalCost") || tag == QStringLiteral("CostByDate")) {
            EXPECT_TRUE(w->grphGraph->HasData());
            EXPECT_FALSE(graphstest::showsNoDataNote(*w->grphGraph));
        }
        // An incident with no costs yet: an empty frame would look like a fault.
        w->cboIncident->setCurrentIndex(w->cboIncident->findData(33));
        w->grphGraph->SetDrawMode(3);
        EXPECT_FALSE(w->grphGraph->HasData());
        EXPECT_TRUE(graphstest::showsNoDataNote(*w->grphGraph));
        // Nor a legend swatch naming nothing under the note.
        for (const QLegendMarker* marker : w->grphGraph->chart()->legend()->markers())
            EXPECT_TRUE(!marker->isVisible() || !marker->label().isEmpty());
        if (tag == QStringLiteral("CostByDate")) savePng(w, QStringLiteral("-nodata"));
    }
}

// Every cost group of a big incident, as the generator makes them, named whole in the legend of
// Cost By Date at the size the window opens at: the thirteenth stood partly under the legend's
// lower edge.
TEST_F(GraphWindows, CostByDateNamesEveryCostGroupWholeAtItsOpeningSize) {
    // The same array serves the legend check in groupsNotWholeInLegend, so the groups created and
    // the groups looked for cannot drift apart.
    const auto& groups = graphstest::kEveryCostGroup;
    incident(35, QStringLiteral("CA-BIG-35"), QStringLiteral("Big Fire"));
    for (int i = 0; i < static_cast<int>(std::size(groups)); ++i) {
        // Padding to two digits gives ZB00 to ZB12. Groups count from 910 and resources from 40,
        // clear of the ids SetUp has used.
        const QString code = QStringLiteral("ZB%1").arg(i, 2, 10, QLatin1Char('0'));
        group(910 + i, QString::fromLatin1(groups[i]));
        kind(code, code, 910 + i);
        resource(40 + i, 35, code, code);
        // Fifteen days for each group. The first group comes to 1,500,000 and the last, with days
        // 16 to 30 adding up to 345, to 1,500,000 + 12,000 * 345 = 5,640,000, so the legend
        // entries are long ones.
        for (int day = 16; day <= 30; ++day)
            daily(40 + i, QStringLiteral("2026-12-%1").arg(day), 100000.0 + 1000 * i * day);
    }
    // Made without open(), which would resize the window; the legend has to fit at the window's
    // own size.
    windows.emplace_back(MakeGraphWindow(QStringLiteral("CostByDate")));
    frmGraph* w = windows.back().get();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    testsupport::pickFromOpenList(w->cboIncident, QStringLiteral("CA-BIG-35"));
    // All thirteen sets must be there first, or a missing legend entry could just as well mean a
    // missing group.
    ASSERT_EQ(w->grphGraph->model().NumSets(), static_cast<int>(std::size(groups)));
    // Each call walks the chart's items afresh, so the wait below sees the layout as it settles.
    // An empty string means that every group stands whole.
    const auto notWhole = [&] { return graphstest::groupsNotWholeInLegend(w->grphGraph->chart()); };
    (void)QTest::qWaitFor([&] { return notWhole().isEmpty(); }, 15000);
    // The result of the wait is dropped because this check asks the same question again. Compared
    // as text, a failure prints the groups that are cut off and the entries that did fit.
    EXPECT_EQ(notWhole().toStdString(), "") << "at " << w->width() << "x" << w->height();
    savePng(w, QStringLiteral("-everygroup"));
}

// An incident whose aircraft flew no hours and whose resources cost nothing yet, chosen through
// the incident list: every graph of lines or bars shows the note alone, as one with no rows does;
// Utilization drew it over a zero line for each aircraft and a legend naming them.
TEST_F(GraphWindows, AGraphOfZerosShowsTheNoteAlone) {
    incident(34, QStringLiteral("CA-ZERO-34"), QStringLiteral("Zero Fire"));
    division(507, 34, QStringLiteral("C"));
    // One aircraft and one crew, so that both the flight graphs and the cost graphs find rows for
    // this incident, unlike the incident with no rows at all.
    resource(14, 34, QStringLiteral("ZH1"), QStringLiteral("Heli 4"));
    resource(15, 34, QStringLiteral("ZC1"), QStringLiteral("Crew 5"));
    for (const char* day : {"2004-06-15", "2004-06-16"}) {
        // Only the division is set; the test relies on the other figures of a new Air being zero.
        Air none;
        none.divisionId = 507;
        airday(14, QString::fromLatin1(day), none);
        daily(15, QString::fromLatin1(day), 0, 507);
    }
    for (const QString& tag : GraphWindowTags()) {
        // Pies are left out, since the rule tested here is about lines and bars.
        if (GraphDesign(tag).pie) continue;
        SCOPED_TRACE(tag.toStdString());
        frmGraph* w = open(tag);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        testsupport::pickFromOpenList(w->cboIncident, QStringLiteral("CA-ZERO-34"));
        // Without this check a choice that did not take would leave the graph on all incidents,
        // and the failures below would point at the wrong cause.
        ASSERT_EQ(w->lIncidentID, 34);
        const Graph& g = *w->grphGraph;
        EXPECT_FALSE(g.HasData());
        EXPECT_TRUE(graphstest::showsNoDataNote(g));
        // Gathers names instead of a count, so a failure tells which series or legend entries
        // stayed visible. Hidden ones may remain in the chart.
        QStringList drawn;
        for (const QAbstractSeries* series : g.chart()->series())
            if (series->isVisible()) drawn << QStringLiteral("a series ") + series->name();
        for (const QLegendMarker* marker : g.chart()->legend()->markers())
            if (marker->isVisible()) drawn << QStringLiteral("a legend ") + marker->label();
        EXPECT_TRUE(drawn.isEmpty()) << drawn.join(QStringLiteral(", ")).toStdString();
        savePng(w, QStringLiteral("-zeros"));
    }
}

TEST_F(GraphWindows, IncidentChoiceTitlesTheGraphAndFiltersIt) {
    frmGraph* w = open(QStringLiteral("TotalCost"));
    w->cboIncident->setCurrentIndex(w->cboIncident->findData(32));
    const GraphModel& m = w->grphGraph->model();
    EXPECT_EQ(w->lIncidentID, 32);
    EXPECT_EQ(m.GraphTitle, QStringLiteral("Two Fire\n Total Cost Graph"));
    // Incident 32 has one resource, so one group and one point: 3 * 1500 = 4,500, which is all of
    // the total and therefore 100%. Points count from 1.
    ASSERT_EQ(m.NumPoints(), 1);
    EXPECT_EQ(m.LabelText(1), QStringLiteral("R&D <Type 1> ($4,500) 100%"));
    // The whole text reaches the chart, escaped, and the title keeps its two lines.
    w->grphGraph->SetDrawMode(2);
    EXPECT_EQ(w->grphGraph->chart()->title(), QStringLiteral("Two Fire<br> Total Cost Graph"));
    savePng(w);
}

// A group whose costs come to nothing yet still shows its figure in the Cost By Date legend, as
// the pie's label does: "Helicopters ($0)", not a bare "($)".
TEST_F(GraphWindows, CostByDateLegendShowsAZeroGroupsFigure) {
    group(903, QStringLiteral("Helicopters"));
    kind(QStringLiteral("ZH9"), QStringLiteral("Helicopter, Type 9"), 903);
    resource(13, 31, QStringLiteral("ZH9"), QStringLiteral("Heli 9"));
    // One row of zero cost is what brings the group into the graph; the figure shown must then be
    // a written 0.
    daily(13, QStringLiteral("2004-06-15"), 0, 505);
    frmGraph* w = open(QStringLiteral("CostByDate"));
    w->cboIncident->setCurrentIndex(w->cboIncident->findData(31));
    w->grphGraph->SetDrawMode(2);
    QStringList shown;
    for (const QLegendMarker* marker : w->grphGraph->chart()->legend()->markers())
        shown << marker->label();
    // The sets come in descending order of group name. Chart labels are markup, hence the escaped
    // ampersand and brackets, and the sums are 4000 + 4500 + 5000 and 1000 + 1250 + 1500.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("R&amp;D &lt;Type 1&gt; ($13,500)"),
                                  QStringLiteral("Helicopters ($0)"), QStringLiteral("Crews ($3,750)")}));
    savePng(w, QStringLiteral("-zerogroup"));
}

// Seven groups chosen by typing the incident's number: each line of Cost By Date has its own
// colour on screen and in a colour print (the chart theme's five came round again).
TEST_F(GraphWindows, CostByDateDrawsEachGroupInItsOwnColour) {
    // These five and the two groups incident 31 already has make the seven sets counted below.
    const char* names[] = {"Engines", "Dozers", "Water Tenders", "Vehicles", "Overhead"};
    for (int i = 0; i < 5; ++i) {
        const QString code = QStringLiteral("ZG%1").arg(i);
        group(903 + i, QString::fromLatin1(names[i]));
        kind(code, code, 903 + i);
        resource(20 + i, 31, code, code);
        // Each new group costs the same every day, from 700 for the first to 1900 for the last, so
        // its line runs level.
        for (const char* day : {"2004-06-15", "2004-06-16", "2004-06-17"})
            daily(20 + i, QString::fromLatin1(day), 700 + 300 * i, 505);
    }
    frmGraph* w = open(QStringLiteral("CostByDate"));
    // Key events are meant for the box with the focus, so it takes the focus before the typing.
    w->cboIncident->setFocus();
    QTest::keyClicks(w->cboIncident, QStringLiteral("CA-ONE"));
    // The beginning of the number is enough to choose the incident. Checked before any colour is
    // counted, since all incidents together would give other sets.
    ASSERT_EQ(w->lIncidentID, 31);
    w->grphGraph->SetDrawMode(2);
    const QStringList colours = graphstest::legendColours(w->grphGraph->chart());
    ASSERT_EQ(colours.size(), 7);
    // A set drops duplicates, so two lines sharing a colour make it smaller than the list; five
    // colours used in turn would give 5 here.
    EXPECT_EQ(QSet<QString>(colours.begin(), colours.end()).size(), 7) << colours.join(' ').toStdString();
    // The print is judged by its pixels: a colour counts only if it is strong and covers at least
    // 150 of them. Seven therefore means that no two sets share a colour and none prints grey.
    EXPECT_EQ(graphstest::printedColours(*w->grphGraph, 1), 7);
    savePng(w, QStringLiteral("-sevengroups"));
}

TEST_F(GraphWindows, ClickInTotalCostMarksOnlyThatPoint) {
    frmGraph* w = open(QStringLiteral("TotalCost"));
    // The handler is called directly, without a mouse. The second argument is the point, and the
    // second call must take the mark off point 1 as well as set it on point 2.
    w->PointEvent(1, 1);
    w->PointEvent(1, 2);
    EXPECT_EQ(w->grphGraph->model().ExtraData(1), 0);
    EXPECT_EQ(w->grphGraph->model().ExtraData(2), 1);
}

TEST_F(GraphWindows, ClickInCostByDateShowsLegendDateAndValue) {
    frmGraph* w = open(QStringLiteral("CostByDate"));
    GraphModel& m = w->grphGraph->model();
    // The texts and the value are written over by hand, so the expected line does not hang on the
    // database rows.
    m.SetLegendText(1, QStringLiteral("Crews ($12,345)"));
    m.SetLabelText(1, QStringLiteral("06/15/2004"));
    // SetGraphData names only a point, so the set it writes to has to be chosen first.
    m.SetThisSet(1);
    m.SetGraphData(1, 1234.4f);
    w->PointEvent(1, 1);
    // The value is shown in whole dollars with a thousands comma: 1234.4 becomes $1,234. The space
    // at either end belongs to the text.
    EXPECT_EQ(w->lblValue->text(), QStringLiteral(" Crews ($12,345) 06/15/2004 : $1,234 "));
}

TEST_F(GraphWindows, DateListsNameThePoints) {
    frmGraph* w = open(QStringLiteral("CostByDate"));
    w->cboIncident->setCurrentIndex(w->cboIncident->findData(31));
    const GraphModel& m = w->grphGraph->model();
    // Three days and a first row that stands for no choice, so a row's index is also the number of
    // its point.
    ASSERT_EQ(w->cboDate->count(), 4);
    // The list pads month and day to two digits and the point's label does not, so the two cannot
    // be matched as text.
    EXPECT_EQ(w->cboDate->itemText(2), QStringLiteral("06/16/2004"));
    EXPECT_EQ(m.LabelText(2), QStringLiteral("6/16/2004"));
    // A first date chosen alone narrows the graph to that one day, points 2 to 2.
    w->cboDate->setCurrentIndex(2);
    EXPECT_EQ(std::make_pair(m.FirstShown, m.LastShown), std::make_pair(2, 2));
    // An end before the start is taken as it is, 2 to 1, and not swapped.
    w->cboDate2->setCurrentIndex(1);
    EXPECT_EQ(std::make_pair(m.FirstShown, m.LastShown), std::make_pair(2, 1));
    // Refresh drops the chosen range: the list returns to row 0 and both limits to 0, the state of
    // a graph with no range.
    w->cmdRefresh->click();
    EXPECT_EQ(w->cboDate->currentIndex(), 0);
    EXPECT_EQ(std::make_pair(m.FirstShown, m.LastShown), std::make_pair(0, 0));
}

TEST_F(GraphWindows, DivisionKeepsItsCodeForAnIncidentWithoutDivisions) {
    incident(33, QStringLiteral("CA-NIL-33"), QStringLiteral("No Divisions"));
    // The cast is not checked at run time; it holds because this tag makes a frmGraphDivision.
    auto* w = static_cast<frmGraphDivision*>(open(QStringLiteral("DivisionCost")));
    // The fixture's codes A, B and Z beside these incidents' A and B.
    ASSERT_EQ(w->cboDivision->count(), 3);
    EXPECT_EQ(w->sDivisionCode, QStringLiteral("A"));
    w->cboIncident->setCurrentIndex(w->cboIncident->findData(32)); // B only
    EXPECT_EQ(w->sDivisionCode, QStringLiteral("B"));
    w->cboIncident->setCurrentIndex(w->cboIncident->findData(33));
    EXPECT_EQ(w->cboDivision->count(), 0);
    // An empty list offers no code to take, so the B of the incident shown before stays.
    EXPECT_EQ(w->sDivisionCode, QStringLiteral("B"));
}

TEST_F(GraphWindows, AircraftSelectionReloadsDatesOnlyInTheRatioWindows) {
    // The two ratio windows lose the chosen dates when an aircraft is picked; the other two keep
    // them.
    struct Case {
        QString tag;
        bool keepsRange;
    } cases[] = {{QStringLiteral("GallonsPerHour"), false},
                 {QStringLiteral("CostPreGallon"), false},
                 {QStringLiteral("AircraftTotalGallons"), true},
                 {QStringLiteral("TotalHours"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        frmGraph* w = open(c.tag);
        w->chkLegend->click(); // individual aircraft
        // Row 1 is chosen below, so the list needs at least two rows.
        ASSERT_GE(w->cboAircraft->count(), 2);
        // The date has to be set before the aircraft, or there would be no range to keep or lose.
        w->cboDate->setCurrentIndex(2);
        w->cboAircraft->setCurrentIndex(1);
        const GraphModel& m = w->grphGraph->model();
        EXPECT_EQ(m.DisplayStyle, 2);
        // One aircraft leaves a single set, and it carries the name shown in the list.
        EXPECT_EQ(m.NumSets(), 1);
        EXPECT_EQ(m.LegendText(1), w->cboAircraft->itemText(1));
        EXPECT_EQ(w->cboDate->currentIndex(), c.keepsRange ? 2 : 0);
        EXPECT_EQ(m.FirstShown, c.keepsRange ? 2 : 0);
        savePng(w);
    }
}

TEST_F(GraphWindows, ClosingWritesTheThreeFontKeys) {
    frmGraph* w = open(QStringLiteral("CostPreGallon"));
    // Size 2 is the label's. Only this one changes, yet closing writes all three; the title's 200
    // and the legend's 100 are the sizes the graph started with.
    w->grphGraph->model().SetFSize(2, 130);
    w->close();
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-TITLE")), 200);
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-LABEL")), 130);
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-LEGEND")), 100);
    // A second window of the same kind must read the saved size back when it opens.
    frmGraph* again = open(QStringLiteral("CostPreGallon"));
    EXPECT_EQ(again->grphGraph->model().FSize(2), 130);
}

TEST_F(GraphWindows, OptionsAndPrintButtonsHandTheGraphToTheDialogs) {
    frmGraph* w = open(QStringLiteral("FlightCost"));
    // Queued before the click, because the click does not return while the dialog is open.
    onNextDialog([](QDialog* d) {
        auto* options = qobject_cast<frmGraphOptions*>(d);
        ASSERT_NE(options, nullptr);
        options->txtTitleTop->setPlainText(QStringLiteral("Mine\nSecond"));
        options->cmdOk->click();
    });
    w->cmdOptions->click();
    // The window puts its own graph into this global, from which the dialogs learn which graph to
    // work on.
    EXPECT_EQ(CurrentGraph, w->grphGraph);
    EXPECT_EQ(w->grphGraph->model().GraphTitle, QStringLiteral("Mine\nSecond"));

    int jobs = 0;
    QTemporaryDir out;
    // Each call hands out a new printer and counts as one job, written to a file of its own. The
    // lambda refers to the local counter and folder, so it must be taken back before they go out
    // of scope.
    Graph::SetPrinterSource([&]() {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(out.filePath(QStringLiteral("%1.pdf").arg(++jobs)));
        return p;
    });
    onNextDialog([](QDialog* d) {
        auto* print = qobject_cast<frmGraphPrint*>(d);
        ASSERT_NE(print, nullptr);
        print->cmdPrint->click();
    });
    w->cmdPrint->click();
    Graph::SetPrinterSource({});
    EXPECT_EQ(jobs, 1);
}

TEST_F(GraphWindows, TheGraphsMenuTagsOpenTheirWindows) {
    // ShowTag is asked for windows by tag, so the tags are registered first.
    RegisterGraphWindows();
    for (const QString& tag : GraphWindowTags()) {
        QWidget* w = clsWindow::instance().ShowTag(tag);
        ASSERT_NE(w, nullptr) << tag.toStdString();
        EXPECT_EQ(w->objectName(), GraphDesign(tag).name);
        w->close();
        // This window did not come through open(), so the fixture does not own it and the test
        // deletes it itself, after the close.
        delete w;
    }
}

// A graph whose data cannot be read says why, once, and does not claim "No Data Found For Graph";
// once the data can be read again Refresh draws it.
TEST_F(GraphWindows, AGraphWhoseDataCannotBeReadSaysWhyAndClaimsNoData) {
    for (const QString& tag : {QStringLiteral("TotalCost"), QStringLiteral("CostByDate")}) {
        SCOPED_TRACE(tag.toStdString());
        frmGraph* w = open(tag);
        // Data must be there before the table goes, so that what follows can only come from the
        // failed read.
        ASSERT_TRUE(w->grphGraph->HasData());
        // Renaming makes the query fail but keeps the rows, so naming the table back is enough to
        // restore the data.
        db.exec(QStringLiteral("ALTER TABLE daily RENAME TO daily_away"));
        {
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::OK);
            QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_TRUE(
                script.last().text.startsWith(QStringLiteral("An Application Error Has Occured In Fennic")))
                << script.last().text.toStdString();
            // A failed read does not show that there is no data, so the note would be a false
            // statement.
            EXPECT_FALSE(graphstest::showsNoDataNote(*w->grphGraph));
        }
        db.exec(QStringLiteral("ALTER TABLE daily_away RENAME TO daily"));
        // No answers are queued here; a Refresh that works must not open any box.
        testsupport::TestDialogScript quiet;
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        EXPECT_TRUE(quiet.shown().empty());
        EXPECT_TRUE(w->grphGraph->HasData());
    }
}

// Opened with the server gone, a graph says why in one box and claims no "No Data Found For
// Graph"; once the server is back, a Refresh draws it.
TEST_F(GraphWindows, AGraphOpenedOnALostServerSaysWhyOnceAndClaimsNoData) {
    for (const QString& tag : GraphWindowTags()) {
        SCOPED_TRACE(tag.toStdString());
        // The server goes before the window opens, so the very first load is the one that fails.
        serverGone();
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        frmGraph* w = open(tag);
        // One box for the whole opening, although the window fills its lists as well as its graph.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(QStringLiteral("was lost")))
            << script.last().text.toStdString();
        EXPECT_FALSE(graphstest::showsNoDataNote(*w->grphGraph));
        serverBack();
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        // The same script is still listening, so a count that stays at 1 means the Refresh opened
        // no further box.
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(w->grphGraph->HasData());
    }
}

TEST_F(GraphWindows, FailingIncidentListSaysSo) {
    db.exec(QStringLiteral("ALTER TABLE incidents RENAME COLUMN incidentnumber TO gone"));
    testsupport::TestDialogScript script;
    // Two boxes follow each other, the error itself and then the window's own message, and each
    // takes one answer.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    frmGraph* w = open(QStringLiteral("TotalCost"));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(
        script.shown()[0].text.contains(QStringLiteral("An Application Error Has Occured In Fennic")));
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Unload To Load Incidents"));
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("Total Cost Graph"));
    // The window still opens, with a single row in its list.
    EXPECT_EQ(w->cboIncident->count(), 1);
}

} // namespace
