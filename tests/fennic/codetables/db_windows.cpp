// Every editor is reached from its menu item or caption label, and is drawn to a PNG to be
// looked at.
#include "codetablesdb.h"

#include "fennic/codetables/codetablewindows.h"
#include "fennic/codetables/listeditors.h"
#include "fennic/frame/mainwindow.h"

#include <QAction>
#include <QTest>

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
