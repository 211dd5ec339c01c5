// Every editor is reached from its menu item or caption label, and is drawn to a PNG to be
// looked at.
#include "codetablesdb.h"

#include "fennic/codetables/codetablewindows.h"
#include "fennic/codetables/listeditors.h"
#include "fennic/codetables/simpleeditors.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/mainwindow.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/grid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace fennic;

namespace fennictest {
namespace {

class CodeTableWindows : public CodeTablesDb {
protected:
    void SetUp() override {
        CodeTablesDb::SetUp();
        // The settings a first start writes, grid colours among them.
        CreateDefaultIni();
        clsTrueGrid::instance().SetDefaultColor();
        RegisterCodeTableWindows();
    }
    void TearDown() override {
        for (QWidget* w : clsWindow::instance().OpenWindows())
            w->close();
        CodeTablesDb::TearDown();
    }
};

TEST_F(CodeTableWindows, MenuItemsOpenTheEditors) {
    const struct {
        const char* item;
        const char* tag;
        const char* form;
    } items[] = {
        {"mnuERRates", "Rates", "frmRateTest"},
        {"mnuERRateArea", "RateArea", "frmRateArea"},
        {"mnuERGroup", "RateGroups", "frmRateGroup"},
        {"mnuERType", "RateType", "frmRateType"},
        {"mnuEKKinds", "Kind", "frmKind"},
        {"mnuEKGroups", "KindGroup", "frmKindGroup"},
        {"mnuEAAgency", "Agency", "frmAgency"},
        {"mnuEAGroups", "AgencyGroup", "frmAgencyGroup"},
        {"mnuEHomeUnit", "Unit", "frmUnit"},
        {"mnuENCategories", "NVCType", "frmNVCType"},
        {"mnuENVCValues", "NVC", "frmNVC"},
        {"mnuEAcresBurned", "Acres", "frmAcres"},
        {"mnuRCostAnalysisSetup", "Cost", "frmCost"},
    };
    frmMDIFennic main;
    main.resize(1400, 1000);
    main.show();
    main.EnableMenus(true);
    main.ToggleCostAnalysisSetup();
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        QAction* a = main.menuItem(QString::fromLatin1(i.item));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        QWidget* w = clsWindow::instance().OpenWindow(QString::fromLatin1(i.tag));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(i.form));
        EXPECT_TRUE(w->isVisible());
        if (auto* editor = qobject_cast<frmCodeTable*>(w)) {
            EXPECT_EQ(editor->lblMode->text(), "New");
        }
        savePng(w, QString::fromLatin1(i.form));
    }
    // The shift editor has no menu item: the division window opens it.
    QWidget* shift = clsWindow::instance().ShowTag("Shift");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(static_cast<frmCodeTable*>(shift)->lblMode->text(), "New");
    savePng(shift, "frmShift");
}

// Each editor opens with its whole list in view: every heading and entry shows whole, and no
// column lies beyond the window's right edge while the main window has room.
TEST_F(CodeTableWindows, EditorsOpenWithTheirListsWhole) {
    frmMDIFennic main;
    main.resize(1400, 1000);
    main.show();
    main.EnableMenus(true);
    const struct {
        const char* item;
        const char* tag;
    } items[] = {{"mnuEKKinds", "Kind"},      {"mnuEKGroups", "KindGroup"},   {"mnuERGroup", "RateGroups"},
                 {"mnuERType", "RateType"},   {"mnuEAAgency", "Agency"},      {"mnuEAGroups", "AgencyGroup"},
                 {"mnuEHomeUnit", "Unit"},    {"mnuENCategories", "NVCType"}, {"mnuENVCValues", "NVC"},
                 {"mnuEAcresBurned", "Acres"}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        main.menuItem(QString::fromLatin1(i.item))->trigger();
        QApplication::processEvents();
        auto* editor =
            qobject_cast<frmCodeTable*>(clsWindow::instance().OpenWindow(QString::fromLatin1(i.tag)));
        ASSERT_NE(editor, nullptr);
        forms::FlexGrid* list = editor->findChild<forms::FlexGrid*>(QStringLiteral("msFlex"));
        ASSERT_NE(list, nullptr);
        // A list wider than the main window's area scrolls in a window as wide as the area.
        auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        ASSERT_NE(frame, nullptr);
        if (list->horizontalScrollBar()->maximum() > 0) {
            EXPECT_EQ(frame->width(), frame->mdiArea()->viewport()->width());
        }
        const QFontMetrics heads(list->horizontalHeader()->font());
        const QFontMetrics cells(list->font());
        QStringList cut;
        for (int c = 0; c < list->Cols(); ++c) {
            if (list->isColumnHidden(c) || list->columnWidth(c) == 0) continue;
            for (int r = 0; r < list->Rows(); ++r) {
                const QString text = list->TextMatrix(r, c);
                if (list->columnWidth(c) < (r == 0 ? heads : cells).horizontalAdvance(text)) cut << text;
            }
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        for (QWidget* w : clsWindow::instance().OpenWindows())
            w->close();
        QApplication::processEvents();
    }
}

// The rate window's kind list shows every kind's description whole, without scrolling sideways.
TEST_F(CodeTableWindows, RatesShowEveryKindsDescriptionWhole) {
    frmMDIFennic main;
    main.resize(1400, 1000);
    main.show();
    main.EnableMenus(true);
    main.menuItem(QStringLiteral("mnuERRates"))->trigger();
    QApplication::processEvents();
    QWidget* rates = clsWindow::instance().OpenWindow(QStringLiteral("Rates"));
    ASSERT_NE(rates, nullptr);
    auto* kinds = rates->findChild<forms::Grid*>(QStringLiteral("tdbGridKind"));
    ASSERT_NE(kinds, nullptr);
    ASSERT_GT(kinds->rowCount(), 100);
    EXPECT_GE(kinds->horizontalHeader()->sectionSize(1), kinds->contentWidth(1));
    EXPECT_EQ(kinds->horizontalScrollBar()->maximum(), 0);
}

TEST_F(CodeTableWindows, CaptionLabelsOpenTheEditorsOfTheirLists) {
    const struct {
        const char* opener;
        const char* label;
        const char* opens;
    } labels[] = {
        {"Kind", "lblDailyForm", "DailyForm"},
        {"Agency", "lblAgencyGroupId", "AgencyGroup"},
        {"Agency", "lblRateGroup", "RateGroups"},
        {"Unit", "lblAgency", "Agency"},
        {"NVC", "lblType", "NVCType"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label);
        QWidget* opener = clsWindow::instance().ShowTag(QString::fromLatin1(l.opener));
        ASSERT_NE(opener, nullptr);
        auto* label = opener->findChild<QWidget*>(QString::fromLatin1(l.label));
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
        QWidget* opened = clsWindow::instance().OpenWindow(QString::fromLatin1(l.opens));
        ASSERT_NE(opened, nullptr);
        if (QString::fromLatin1(l.opens) == "DailyForm") savePng(opened, "frmDailyForm");
    }
    // The incident editor comes with another part; until it is registered the label opens nothing.
    QWidget* acres = clsWindow::instance().ShowTag("Acres");
    QTest::mouseClick(acres->findChild<QWidget*>("lblIncident"), Qt::LeftButton);
    EXPECT_EQ(clsWindow::instance().OpenWindow("Incident"), nullptr);
}

} // namespace
} // namespace fennictest

namespace fennictest {
namespace {

class SortColumns : public CodeTablesDb {};

// Every sort and filter column is an expression its list statement can order and filter by.
TEST_F(SortColumns, EachOrdersAndFiltersItsList) {
    const std::vector<std::function<frmCodeTable*()>> editors = {
        [] { return new frmShift; },       [] { return new frmDailyForm; }, [] { return new frmRateType; },
        [] { return new frmKindGroup; },   [] { return new frmNVCType; },   [] { return new frmRateGroup; },
        [] { return new frmAgencyGroup; }, [] { return new frmKind; },      [] { return new frmAgency; },
        [] { return new frmUnit; },        [] { return new frmNVC; },       [] { return new frmAcres; },
    };
    for (const auto& make : editors) {
        std::unique_ptr<frmCodeTable> w(make());
        w->show();
        SCOPED_TRACE(w->objectName().toStdString());
        w->DefineSortColumns();
        for (int i = 0; i <= w->mclsSort.ListCount(); ++i) {
            SCOPED_TRACE(w->mclsSort.DataItem(i).toStdString());
            w->mclsSort.SetSortList(QString("%1D").arg(i));
            w->mclsSort.ParseSortList();
            FilterCondition c;
            c.field = w->mclsSort.DataItem(i);
            c.op = "<>";
            // The date column takes a date; the others a text or a number.
            const bool date = c.field.endsWith("Date");
            c.values = {date                      ? QVariant("07/04/2004")
                        : w->mclsSort.DataType(i) ? QVariant(-1)
                                                  : QVariant("~")};
            w->mclsSort.SetConditions({c});
            CurrentSort = &w->mclsSort;
            w->AfterSortFilter();
            ado::RecordsetPtr rs = OpenRecordset(w->msSQL, w->msWhereParameters);
            EXPECT_TRUE(rs) << w->msSQL.toStdString() << " "
                            << DbConnection()->Errors().Description().toStdString();
            CloseRecordset(rs);
        }
    }
}

} // namespace
} // namespace fennictest
