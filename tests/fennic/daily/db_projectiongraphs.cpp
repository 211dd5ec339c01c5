// The two projection graph windows end to end: the projection list, what each graph reads and
// writes for the cases that catch faults (unnamed projections, empty and zero sums, a group text
// holding " (", head rows only), the date range, the slice, the re-read on resize, the dialogs,
// the font keys and the registration. Both windows are rendered to PNG for a person to look at.

#include "fennic/daily/frmprojectiongraph.h"
#include "fennic/daily/projectiongraphdata.h"
#include "fennic/frame/clswindow.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphoptions.h"
#include "fennic/graphs/graphprint.h"
#include "platform/forms/lists.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/fennic/graphs/graphcolours.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace fennic;

namespace {

class ProjectionGraphs : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Groups of equal cost in projection 1; "Water (Heavy)" sorts last, so a set found by
        // its legend's head would land in the first. Projection 2 costs nothing, projection 3
        // has an empty average cost, projection 4 has no rows.
        db.exec(QStringLiteral(
            "INSERT INTO l_kindgrouprpt (kindluid, kdescription) VALUES (901, 'Crews'), (902, 'Water "
            "(Heavy)'),"
            " (903, 'Support'), (904, 'Heads Only');"
            "INSERT INTO l_kind (kindcode, kinddesc, graphgroup) VALUES ('ZC1', 'Crew', 901),"
            " ('ZW1', 'Water', 902), ('ZS1', 'Support', 903), ('ZH1', 'Head', 904), ('ZN1', 'None', 0);"
            "INSERT INTO projectiongroup VALUES (1, 1, '2024-07-01', 5, 'Fire Plan'), (2, 1, '2024-07-01', "
            "5, NULL),"
            " (3, 1, '2024-07-01', 5, ''), (4, 1, '2024-07-01', 5, 'Named');"
            "INSERT INTO projection SELECT 100 + d, 1, DATE '2024-07-01' + d, 'ZC1', 2, 1000, 40, 'D'"
            " FROM generate_series(0, 4) d;"
            "INSERT INTO projection SELECT 110 + d, 1, DATE '2024-07-01' + d, 'ZS1', 10 + 5 * d, 100, 10 + 5 "
            "* d, 'S'"
            " FROM generate_series(0, 4) d;"
            "INSERT INTO projection VALUES (120, 1, '2024-07-01', 'ZW1', 1, 5000, 1, 'D'),"
            " (121, 1, '2024-07-03', 'ZW1', 1, 5000, 1, 'D'), (122, 1, NULL, 'ZC1', 2, 1000, 40, 'H'),"
            " (123, 1, NULL, 'ZH1', 1, 777, 1, 'H'), (124, 1, '2024-07-02', 'ZN1', 1, 999, 1, 'D'),"
            " (200, 2, '2024-07-01', 'ZC1', 2, 0, 40, 'D'), (201, 2, '2024-07-02', 'ZS1', 2, 0, 2, 'S'),"
            " (300, 3, '2024-07-01', 'ZW1', 1, NULL, 1, 'D'), (301, 3, '2024-07-02', 'ZC1', 1, 1500, 20, "
            "'D')"));
    }
    void TearDown() override {
        windows.clear();
        FrameDb::TearDown();
    }
    template <typename W> W* open() {
        auto w = std::make_unique<W>();
        W* raw = w.get();
        windows.push_back(std::move(w));
        raw->show();
        return raw;
    }
    static void choose(frmProjectionGraph* w, int projectionGroupId) {
        w->cboProjection->setCurrentIndex(w->cboProjection->findData(projectionGroupId));
    }
    static void savePng(QWidget* w, const QString& name) {
        const QString folder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("graphs"));
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    static QStringList labels(const GraphModel& m) {
        QStringList out;
        for (int p = 1; p <= m.NumPoints(); ++p)
            out << m.LabelText(p);
        return out;
    }
    static QStringList legends(const GraphModel& m) {
        QStringList out;
        for (int s = 1; s <= m.NumSets(); ++s)
            out << m.LegendText(s);
        return out;
    }
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(ProjectionGraphs, UnnamedProjectionsAreNumberedAndTheFirstIsDrawn) {
    testsupport::TestDialogScript script;
    for (frmProjectionGraph* w : {static_cast<frmProjectionGraph*>(open<frmProjectionDailyCost>()),
                                  static_cast<frmProjectionGraph*>(open<frmProjectionTotalCost>())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        QStringList entries;
        for (int i = 0; i < w->cboProjection->count(); ++i)
            entries << w->cboProjection->itemText(i) + QLatin1Char('=') +
                           w->cboProjection->itemData(i).toString();
        EXPECT_EQ(entries, (QStringList{"Fire Plan=1", "Named=4", "Projection 1=2", "Projection 2=3"}));
        EXPECT_EQ(w->lProjectionID, 1);
        EXPECT_TRUE(w->grphGraph->model().GraphTitle.startsWith(QStringLiteral("Fire Plan\n ")));
    }
}

TEST_F(ProjectionGraphs, CostByDatePlotsEachGroupInItsOwnSet) {
    auto* w = open<frmProjectionDailyCost>();
    const GraphModel& m = w->grphGraph->model();
    EXPECT_EQ(m.GraphTitle, QStringLiteral("Fire Plan\n Cost By Date"));
    // Head rows give no date; the group with head rows only and the kind without a group no set.
    EXPECT_EQ(labels(m), (QStringList{"7/1/2024", "7/2/2024", "7/3/2024", "7/4/2024", "7/5/2024"}));
    EXPECT_EQ(legends(m), (QStringList{"Crews ($10,000)", "Support ($10,000)", "Water (Heavy) ($10,000)"}));
    EXPECT_EQ(m.Value(1, 1), 2000.0f);
    EXPECT_EQ(m.Value(2, 5), 3000.0f);
    EXPECT_EQ(m.Value(3, 1), 5000.0f);
    EXPECT_EQ(m.Value(3, 2), 0.0f);
    EXPECT_EQ(m.Value(3, 3), 5000.0f);
    ASSERT_EQ(w->cboDate->count(), 6);
    EXPECT_EQ(w->cboDate->itemText(0), QStringLiteral("All Dates"));
    EXPECT_EQ(w->cboDate2->itemText(3), QStringLiteral("07/03/2024"));
    savePng(w, QStringLiteral("frmProjectionDailyCost"));

    w->GraphClick(3, 3);
    EXPECT_EQ(w->lblValue->text(), QStringLiteral(" Water (Heavy) ($10,000) 7/3/2024 : $5,000 "));
}

TEST_F(ProjectionGraphs, CostByDateWithZeroAndEmptySums) {
    auto* w = open<frmProjectionDailyCost>();
    const GraphModel& m = w->grphGraph->model();
    choose(w, 2);
    EXPECT_EQ(legends(m), (QStringList{"Crews ($0)", "Support ($0)"}));
    // A group costing nothing still shows its figure, as Cost By Date's legend does; the empty
    // sum counts 0 and the plotting goes on to the later rows.
    choose(w, 3);
    EXPECT_EQ(legends(m), (QStringList{"Crews ($1,500)", "Water (Heavy) ($0)"}));
    EXPECT_EQ(m.Value(1, 2), 1500.0f);
    EXPECT_EQ(m.Value(2, 1), 0.0f);
    EXPECT_TRUE(w->lblValue->text().isEmpty());
}

TEST_F(ProjectionGraphs, DateListsNarrowTheShownPoints) {
    auto* w = open<frmProjectionDailyCost>();
    const GraphModel& m = w->grphGraph->model();
    struct Step {
        QComboBox* list;
        int index;
        std::pair<int, int> shown;
    } steps[] = {
        {w->cboDate, 3, {3, 3}},  // from the third date, To at "All Dates": that date alone
        {w->cboDate2, 5, {3, 5}}, // then To the fifth
        {w->cboDate, 0, {0, 5}},
        {w->cboDate2, 0, {0, 0}}, // all dates
    };
    for (const Step& s : steps) {
        s.list->setCurrentIndex(s.index);
        EXPECT_EQ(std::make_pair(m.FirstShown, m.LastShown), s.shown);
    }
    w->cboDate->setCurrentIndex(2);
    w->cboDate2->setCurrentIndex(4);
    savePng(w, QStringLiteral("frmProjectionDailyCost-range"));
    w->cmdRefresh->click();
    EXPECT_EQ(w->cboDate->currentIndex(), 0);
    EXPECT_EQ(std::make_pair(m.FirstShown, m.LastShown), std::make_pair(0, 0));
}

TEST_F(ProjectionGraphs, TotalCostLabelsShareAndAmount) {
    auto* w = open<frmProjectionTotalCost>();
    const GraphModel& m = w->grphGraph->model();
    struct Case {
        int projection;
        QStringList labels;
        std::vector<float> values;
    } cases[] = {
        // Three equal groups; the group with head rows only is listed at 0 with its bare name.
        {1,
         {"Crews ($10,000) 33%", "Heads Only", "Support ($10,000) 33%", "Water (Heavy) ($10,000) 33%"},
         {10000, 0, 10000, 10000}},
        // A total of 0 keeps the bare names.
        {2, {"Crews", "Support"}, {0, 0}},
        // An empty sum adds nothing and keeps 0 and its bare name.
        {3, {"Crews ($1,500) 100%", "Water (Heavy)"}, {1500, 0}},
        {4, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projection);
        choose(w, c.projection);
        EXPECT_EQ(labels(m), c.labels);
        std::vector<float> values;
        for (int p = 1; p <= m.NumPoints(); ++p)
            values.push_back(m.Value(1, p));
        EXPECT_EQ(values, c.values);
    }
    choose(w, 1);
    EXPECT_EQ(m.GraphTitle, QStringLiteral("Fire Plan\n Total Cost Graph"));
    savePng(w, QStringLiteral("frmProjectionTotalCost"));
}

// An incident's many groups at six- and seven-figure costs: every legend shows its name and its
// amount whole at the window's opening size (at the bottom the row of seven was cut to "Crews ($142..."),
// each in its own colour, and the pie's labels beside it.
TEST_F(ProjectionGraphs, EveryLegendShowsWholeWithManyGroups) {
    db.exec(QStringLiteral(
        "INSERT INTO l_kindgrouprpt (kindluid, kdescription) VALUES (911, 'Crews'), (912, 'Engines'),"
        " (913, 'Overhead'), (914, 'Water Tenders'), (915, 'Dozers'), (916, 'Helicopters'),"
        " (917, 'Camp Services');"
        "INSERT INTO l_kind (kindcode, kinddesc, graphgroup) SELECT 'ZG' || g, 'Group ' || g, 910 + g"
        " FROM generate_series(1, 7) g;"
        "INSERT INTO projectiongroup VALUES (5, 1, '2024-07-01', 5, 'Big Fire');"
        "INSERT INTO projection SELECT 500 + 10 * g + d, 5, DATE '2024-07-01' + d, 'ZG' || g, 3, 9492 * g,"
        " 20, 'D' FROM generate_series(1, 7) g, generate_series(0, 4) d"));
    const auto shownTexts = [](QChart* chart) {
        QStringList out;
        std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && item->isVisible())
                out << text->toPlainText();
            for (QGraphicsItem* child : item->childItems())
                walk(child);
        };
        walk(chart->legend());
        return out;
    };
    for (frmProjectionGraph* w : {static_cast<frmProjectionGraph*>(open<frmProjectionDailyCost>()),
                                  static_cast<frmProjectionGraph*>(open<frmProjectionTotalCost>())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        choose(w, 5);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        QChart* chart = w->grphGraph->chart();
        QStringList labels;
        for (QLegendMarker* marker : chart->legend()->markers())
            labels << marker->label();
        ASSERT_EQ(labels.size(), 7);
        EXPECT_EQ(labels.filter(QStringLiteral("Crews ($142,380)")).size(), 1);
        EXPECT_EQ(shownTexts(chart), labels);
        // The pie's labels stand inside the chart, clear of the legend beside it.
        const QRectF legend = chart->legend()->sceneBoundingRect();
        for (QGraphicsItem* item : chart->childItems()) {
            if (item->data(0).toString() != QStringLiteral("pieLabel")) continue;
            const QString label = static_cast<QGraphicsTextItem*>(item)->toPlainText();
            EXPECT_TRUE(chart->sceneBoundingRect().contains(item->sceneBoundingRect()))
                << label.toStdString();
            EXPECT_FALSE(item->sceneBoundingRect().intersects(legend)) << label.toStdString();
        }
        // Each group in a colour of its own: the chart theme's five came round again.
        const QStringList colours = graphstest::legendColours(chart);
        EXPECT_EQ(QSet<QString>(colours.begin(), colours.end()).size(), 7) << colours.join(' ').toStdString();
        savePng(w, w->objectName() + QStringLiteral("-manygroups"));
    }
}

TEST_F(ProjectionGraphs, ASecondSliceReplacesTheFirst) {
    auto* w = open<frmProjectionTotalCost>();
    w->GraphClick(1, 1);
    w->GraphClick(1, 3);
    const GraphModel& m = w->grphGraph->model();
    EXPECT_EQ(m.ExtraData(1), 0);
    EXPECT_EQ(m.ExtraData(3), 1);
    savePng(w, QStringLiteral("frmProjectionTotalCost-slice"));
}

TEST_F(ProjectionGraphs, EveryResizeOfTheTotalWindowReadsAgain) {
    auto* w = open<frmProjectionTotalCost>();
    db.exec(QStringLiteral("UPDATE projection SET averagecost = 2000 WHERE kindcode = 'ZC1'"));
    w->resize(w->width() + 40, w->height());
    QApplication::processEvents();
    EXPECT_EQ(w->grphGraph->model().LabelText(1), QStringLiteral("Crews ($20,000) 50%"));
}

TEST_F(ProjectionGraphs, NoProjectionLeavesTheDesignedGraph) {
    db.exec(QStringLiteral("DELETE FROM projection; DELETE FROM projectiongroup"));
    testsupport::TestDialogScript script;
    auto* daily = open<frmProjectionDailyCost>();
    auto* total = open<frmProjectionTotalCost>();
    EXPECT_EQ(daily->cboProjection->count(), 0);
    EXPECT_EQ(daily->grphGraph->model().GraphTitle, QStringLiteral("Projection Cost By Date"));
    EXPECT_EQ(total->grphGraph->model().GraphTitle, QStringLiteral("Projection Total Cost Graph"));
    EXPECT_EQ(total->grphGraph->model().NumPoints(), 0);
    EXPECT_EQ(total->lProjectionID, 0);
}

TEST_F(ProjectionGraphs, AFailingListShowsTheApplicationError) {
    db.exec(QStringLiteral("ALTER TABLE projectiongroup RENAME COLUMN description TO gone"));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    auto* w = open<frmProjectionTotalCost>();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(
        script.shown()[0].text.contains(QStringLiteral("An Application Error Has Occured In Fennic")));
    EXPECT_EQ(w->cboProjection->count(), 0);
}

// The server goes away: a graph refreshed, or opened, says why once and claims no "No Data
// Found For Graph"; one refreshed keeps what it drew. Back, Refresh draws it.
TEST_F(ProjectionGraphs, AGraphOnALostServerSaysWhyOnceAndClaimsNoData) {
    const std::function<frmProjectionGraph*()> windows[] = {
        [this] { return open<frmProjectionDailyCost>(); },
        [this] { return open<frmProjectionTotalCost>(); },
    };
    for (const auto& openWindow : windows) {
        serverBack();
        frmProjectionGraph* w = openWindow();
        SCOPED_TRACE(w->objectName().toStdString());
        choose(w, 1);
        const QStringList drawn = labels(w->grphGraph->model());
        ASSERT_FALSE(drawn.isEmpty());
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        serverGone();
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text.toStdString();
        EXPECT_EQ(labels(w->grphGraph->model()), drawn);
        EXPECT_FALSE(graphstest::showsNoDataNote(*w->grphGraph));
        serverBack();
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(labels(w->grphGraph->model()), drawn);

        script.answer(forms::Answer::OK);
        serverGone();
        frmProjectionGraph* unread = openWindow();
        EXPECT_EQ(script.shown().size(), 2u);
        EXPECT_FALSE(graphstest::showsNoDataNote(*unread->grphGraph));
    }
}

TEST_F(ProjectionGraphs, OptionsPrintAndFontKeysOfBothWindows) {
    struct Case {
        QString key;
        std::function<frmProjectionGraph*()> open;
        double legend;
    } cases[] = {
        {QStringLiteral("ProjectionCostByDate"), [this] { return open<frmProjectionDailyCost>(); }, 100},
        {QStringLiteral("ProjectionTotalCost"), [this] { return open<frmProjectionTotalCost>(); }, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        testsupport::ModalGuard guard;
        Settings().WriteInteger(QStringLiteral("GRAPH"), c.key + QStringLiteral("-TITLE"), 250);
        Settings().WriteInteger(QStringLiteral("GRAPH"), c.key + QStringLiteral("-LABEL"),
                                20); // out of range
        frmProjectionGraph* w = c.open();
        GraphModel& m = w->grphGraph->model();
        EXPECT_EQ(m.Tag, c.key);
        EXPECT_EQ(m.FSize(0), 250);
        EXPECT_EQ(m.FSize(2), 100);
        EXPECT_EQ(m.FSize(3), c.legend);

        testsupport::whenModal([](QDialog* d) {
            auto* options = qobject_cast<frmGraphOptions*>(d);
            ASSERT_NE(options, nullptr);
            options->txtTitleTop->setPlainText(QStringLiteral("Mine\nSecond"));
            options->txtLabelFontSize->setText(QStringLiteral("130"));
            options->cmdOk->click();
        });
        w->cmdOptions->click();
        EXPECT_EQ(CurrentGraph, w->grphGraph);
        EXPECT_EQ(m.GraphTitle, QStringLiteral("Mine\nSecond"));
        EXPECT_EQ(m.FSize(2), 130);

        int jobs = 0;
        QTemporaryDir out;
        Graph::SetPrinterSource([&]() {
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(out.filePath(QStringLiteral("%1.pdf").arg(++jobs)));
            return p;
        });
        testsupport::whenModal([](QDialog* d) {
            auto* print = qobject_cast<frmGraphPrint*>(d);
            ASSERT_NE(print, nullptr);
            print->cmdPrint->click();
        });
        w->cmdPrint->click();
        Graph::SetPrinterSource({});
        EXPECT_EQ(jobs, 1);
        EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("1.pdf"))));

        w->close();
        EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), c.key + QStringLiteral("-TITLE")), 250);
        EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), c.key + QStringLiteral("-LABEL")), 130);
        EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), c.key + QStringLiteral("-LEGEND")),
                  static_cast<int>(c.legend));
    }
}

TEST_F(ProjectionGraphs, TheWindowTagsOpenTheirWindows) {
    RegisterProjectionGraphWindows();
    struct Case {
        QString tag, name, caption;
    } cases[] = {
        {"ProjectionDailyCost", "frmProjectionDailyCost", "Projection Cost By Date"},
        {"ProjectionTotalCost", "frmProjectionTotalCost", "Projection Total Cost Graph"},
    };
    for (const Case& c : cases) {
        QWidget* w = clsWindow::instance().ShowTag(c.tag);
        ASSERT_NE(w, nullptr) << c.tag;
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // A second call brings the same window forward.
        EXPECT_EQ(clsWindow::instance().ShowTag(c.tag), w);
        w->close();
        delete w;
    }
}

} // namespace
