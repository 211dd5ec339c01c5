// Fennic.INI: the defaults of a first start, window placements and grid layouts and colours.
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fennic;

namespace {

// A settings file of its own in a temporary folder.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("Fennic.INI");
        Settings().SetFileName(path);
        clsTrueGrid::instance().SetINIPath(path);
    }
    void TearDown() override { clsWindow::instance().Reset(); }
    QStringList lines() const {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Text);
        QStringList out;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) out << QString::fromUtf8(l.trimmed());
        return out;
    }
    QString get(const char* section, const QString& key) { return Settings().GetString(section, key); }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(IniTest, AFirstStartWritesExactlyTheDefaultsInOrderALaterOneNothing) {
    CreateDefaultIni();
    QStringList expected;
    QString section;
    for (const DefaultKey& k : DefaultIniKeys()) {
        if (section != QLatin1String(k.section)) {
            section = QLatin1String(k.section);
            expected << "[" + section + "]";
        }
        expected << QLatin1String(k.key) + "=" + QLatin1String(k.value);
    }
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(get("GRIDS", "Resource_Resource_RowHeight"), "0");
    EXPECT_EQ(get("WINDOWS", "Fennic"), "0,0,11640,15480,2");
    EXPECT_EQ(DefaultIniKeys().size(), 16u + 27u + 3u + 2u + 7u);

    Settings().WriteString("GRIDS", "BackColor", "255");
    QFile::resize(path, QFile(path).size()); // keeps the file
    Settings().DeleteSection("SPLIT");
    CreateDefaultIni();
    EXPECT_EQ(get("SPLIT", "Resource"), "");
    EXPECT_EQ(get("GRIDS", "BackColor"), "255");
}

TEST_F(IniTest, PlacementRecordsAreReadStrictlyAndWrittenWithoutNegatives) {
    struct Case {
        const char* text;
        bool read;
    } const cases[] = {{"330,330,9930,14370,0", true}, {"1,2,3", false},          {"a,b,c,d,e", false},
                       {"0,0,40000,100,0", false},     {"-5,-5,100,100,2", true}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlacement(QString::fromLatin1(c.text)).has_value(), c.read) << c.text;
    EXPECT_EQ(PlacementText({-15, -30, 4980, 5775, 2}), "0,0,4980,5775,2");
}

TEST_F(IniTest, WindowsReopenWhereTheyClosedAndSharedTagsStayApart) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    clsWindow& wm = clsWindow::instance();
    wm.SetArea(&area);
    // Within the area, which itself opens within the test's screen.
    Settings().WriteString("WINDOWS", "Rates", "990,990,5940,8000,0");
    clsWindow::RegisterWindow("Rates", [] { return new QWidget; });
    QWidget* rates = wm.ShowTag("Rates");
    ASSERT_NE(rates, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(rates->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), forms::twipsToPixels(QRect(990, 990, 8000, 5940)));
    // A second request brings it forward without moving it.
    sub->move(10, 20);
    EXPECT_EQ(wm.ShowTag("Rates"), rates);
    EXPECT_EQ(sub->pos(), QPoint(10, 20));

    // Closing a maximised child records 0 for its top and left and the state 2.
    sub->showMaximized();
    sub->close();
    const auto p = ParsePlacement(Settings().GetString("WINDOWS", "Rates"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->top, 0);
    EXPECT_EQ(p->left, 0);
    EXPECT_EQ(p->state, 2);
    EXPECT_EQ(wm.OpenWindow("Rates"), nullptr);

    // A record too wide for 16 bits is not applied; an unregistered tag opens nothing.
    Settings().WriteString("WINDOWS", "Rates", "100,100,5000,40000,0");
    QWidget* again = wm.ShowTag("Rates");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->parentWidget()->width(), forms::twipsToPixelsX(40000));
    EXPECT_EQ(wm.ShowTag("Division"), nullptr);

    // Home unit and kind group share "Unit": the second shows without reading a placement.
    clsWindow::RegisterWindow("Unit", [] { return new QWidget; });
    QWidget* home = wm.ShowTag("Unit");
    auto* group = new QWidget;
    forms::setTag(group, "Unit");
    wm.ShowWindow(group);
    EXPECT_EQ(wm.OpenWindow("Unit"), home);
    group->parentWidget()->close();
    home->parentWidget()->close();
    EXPECT_EQ(wm.OpenWindow("Unit"), nullptr);
    EXPECT_FALSE(Settings().GetString("WINDOWS", "Unit").isEmpty());
    clsWindow::UnregisterWindow("Rates");
    clsWindow::UnregisterWindow("Unit");
}

namespace {

QWidget* gridWindow(const char* windowTag, forms::Grid** out, int columns) {
    auto* w = new QWidget;
    forms::setTag(w, windowTag);
    auto* grid = new forms::Grid(w);
    forms::setTag(grid, "Daily");
    for (int c = 0; c < columns; ++c)
        grid->addColumn(QStringLiteral("C%1").arg(c));
    *out = grid;
    return w;
}

} // namespace

TEST_F(IniTest, GridLayoutsAreSavedAndRestored) {
    forms::Grid* grid = nullptr;
    std::unique_ptr<QWidget> w(gridWindow("Resource", &grid, 4));
    // Fewer widths than columns: the last one serves the rest; a position list in column order.
    Settings().WriteString("GRIDS", "Resource_Daily_RowHeight", "300");
    Settings().WriteString("GRIDS", "Resource_Daily_ColumnWidth", "1000.5,2000");
    Settings().WriteString("GRIDS", "Resource_Daily_ColumnPosition", "0,2,1,3");
    Settings().WriteString("GRIDS", "Resource_Daily_Sort", "1D");
    clsTrueGrid::instance().SetProperties(w.get());
    EXPECT_NEAR(grid->rowHeight(), 300, 15);
    EXPECT_NEAR(grid->column(0)->width(), 1000.5, 15);
    EXPECT_NEAR(grid->column(3)->width(), 2000, 15);
    EXPECT_EQ(grid->columnPosition(1), 2);
    EXPECT_EQ(grid->columnPosition(2), 1);
    EXPECT_EQ(grid->sortText(), "1D");

    // An empty sort list keeps the one saved before; widths keep seven significant digits.
    grid->setSortText("");
    grid->column(0)->setWidth(420.0945);
    clsTrueGrid::instance().SaveProperties(w.get());
    EXPECT_EQ(get("GRIDS", "Resource_Daily_Sort"), "1D");
    EXPECT_EQ(get("GRIDS", "Resource_Daily_ColumnPosition"), "0,2,1,3");
    EXPECT_EQ(widthText(1544.8818897), "1544.882");
    EXPECT_EQ(widthText(420.0945), "420.0945");

    // A row height of 0 or a missing key leaves the grid's own; a missing sort key empties it.
    const double own = grid->rowHeight();
    Settings().WriteString("GRIDS", "Resource_Daily_RowHeight", "0");
    Settings().WriteString("GRIDS", "Resource_Daily_Sort", "");
    clsTrueGrid::instance().SetProperties(w.get());
    EXPECT_DOUBLE_EQ(grid->rowHeight(), own);
    EXPECT_EQ(grid->sortText(), "");

    // A list cut at 254 characters: its last, partial number serves the remaining columns.
    forms::Grid* wide = nullptr;
    std::unique_ptr<QWidget> w2(gridWindow("Rates", &wide, 40));
    QStringList widths;
    for (int i = 0; i < 40; ++i)
        widths << "1005.165";
    Settings().WriteString("GRIDS", "Rates_Daily_ColumnWidth", widths.join(","));
    clsTrueGrid::instance().SetProperties(w2.get());
    const int full = 254 / 9; // "1005.165," per column
    EXPECT_NEAR(wide->column(full - 1)->width(), 1005.165, 15);
    EXPECT_NEAR(wide->column(39)->width(), wide->column(full)->width(), 0.01);

    // A grid without columns writes empty lists.
    forms::Grid* none = nullptr;
    std::unique_ptr<QWidget> w3(gridWindow("Options", &none, 0));
    clsTrueGrid::instance().SaveProperties(w3.get());
    EXPECT_EQ(get("GRIDS", "Options_Daily_ColumnWidth"), "");
}

TEST_F(IniTest, TheColourSchemeIsReadKeyByKeyAndAppliedToDataGridsOnly) {
    CreateDefaultIni();
    clsTrueGrid& g = clsTrueGrid::instance();
    g.SetDefaultColor();
    EXPECT_EQ(g.BackColorOdd, 15596764);
    EXPECT_EQ(g.EditBackColor, 65535);
    Settings().WriteString("GRIDS", "BackColor", "grey");
    Settings().WriteString("GRIDS", "FontBoldOdd", "1");
    g.SetDefaultColor();
    EXPECT_EQ(g.BackColor, 16316664); // letters leave the colour as it was
    EXPECT_EQ(g.FontBoldOdd, -1);
    g.SaveDefaultColor();
    EXPECT_EQ(get("GRIDS", "FontBoldOdd"), "-1");
    EXPECT_EQ(colorFromNumber(15596764), QColor(220, 252, 237));
    EXPECT_EQ(numberFromColor(QColor(220, 252, 237)), 15596764);

    QWidget form;
    auto* grid = new forms::Grid(&form);
    auto* list = new forms::DataList(&form);
    auto* combo = new forms::DataCombo(&form);
    const QColor listBack = list->oddBackColor();
    g.RefreshColorPropertiesAll();
    EXPECT_EQ(grid->oddBackColor(), QColor(220, 252, 237));
    EXPECT_EQ(grid->oddBorderColor(), colorFromNumber(16646111));
    EXPECT_TRUE(grid->oddFont().bold());
    EXPECT_EQ(grid->editBackColor(), QColor(255, 255, 0));
    EXPECT_EQ(list->oddBackColor(), listBack);
    for (forms::Grid* inner : combo->findChildren<forms::Grid*>())
        EXPECT_FALSE(clsTrueGrid::isDataGrid(inner));

    auto* copy = new forms::Grid(&form);
    copy->setProperty("flexGrid", true);
    EXPECT_FALSE(clsTrueGrid::isDataGrid(copy));
    g.CopyColorProperties(grid, copy);
    EXPECT_EQ(copy->oddBackColor(), grid->oddBackColor());
    EXPECT_EQ(copy->evenFont(), grid->evenFont());
}
