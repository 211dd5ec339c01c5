// The check-out dialog and print, and the print of the table view, on a real database.

#include "tests/tovan/reports/reportsdb.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "tovan/frame/hooks.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/register.h"
#include "tovan/reports/runreports.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace tovan;
using reportsdb::ReportsDbTest;

namespace {

class Checkout : public ReportsDbTest {
protected:
    QString stored(const char* id) const {
        return db.scalar(QStringLiteral("select value from defaults where id = '%1'").arg(QLatin1String(id)));
    }
    void select(std::initializer_list<qint32> ids) {
        forms::Grid* grid = view->grd_tableview;
        grid->clearSelectedRows();
        for (qint32 id : ids)
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellValue(r, 9).toInt() == id) grid->selectBookmark(grid->rowSource()->bookmark(r));
    }
};

} // namespace

TEST_F(Checkout, DialogShowsStoresAndCancels) {
    db.exec("update defaults set value = 'ynyny' where id = 'checkout_box'");
    db.exec("update defaults set value = 'Medical' where id = 'checkout1'");
    ASSERT_TRUE(StartProgram()); // the settings are read at connection
    QPointer<frmCheckout> d = ShowCheckoutForm();
    EXPECT_EQ(d->windowTitle(), "Checkout Form");
    const bool shown[] = {true, false, true, false, true, true, true, true, true};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d->Check1[i]->isChecked(), shown[i]) << i;
    EXPECT_EQ(d->txt_checkout_title[0]->text(), "Medical");
    ASSERT_TRUE(d->grab().save(pngPath("tovan_checkout")));
    d->Check1[0]->setChecked(false);
    d->Command1_Click(1);
    EXPECT_EQ(stored("checkout_box"), "ynyny");
    EXPECT_EQ(gCheckinSettings.checkoutBoxes[0], "y");

    d = ShowCheckoutForm();
    d->Check1[1]->setChecked(true);
    d->Check1[8]->setChecked(false);
    d->txt_checkout_title[0]->clear();
    d->txt_checkout_title[1]->setText("Say \"cheese\"");
    d->Command1_Click(0);
    EXPECT_EQ(stored("checkout_box"), "yyynyyyyn");
    EXPECT_EQ(stored("checkout1"), " ");
    EXPECT_EQ(stored("checkout2"), "Say \"cheese\"");
    EXPECT_EQ(gCheckinSettings.checkoutTitles[0], " ");
}

TEST_F(Checkout, FormsPrintForTheSelectedRowsWhateverTheirStatus) {
    db.exec("update resources set status = 'D' where resourceid = 103");
    gCheckinSettings.checkoutTitles = {"Say \"cheese\"", " "};
    gCheckinSettings.checkoutBoxes = {"y", "y", "y", "y", "y", "y", "y", "y", "n"};
    reporttest::PrintToFile printer;
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        select({});
        PrintCheckoutForm();
        EXPECT_EQ(script.last().text, "No resources selected");
    }
    EXPECT_TRUE(printer.jobs().isEmpty());
    select({103, 101});
    EXPECT_EQ(SelectedResourceIds(), (QList<qint32>{103, 101}));
    PrintCheckoutForm();
    ASSERT_EQ(printer.jobs().size(), 1);
    const QString text = reporttest::pdfText(printer.jobs().last());
    EXPECT_EQ(text.count("CHECK-OUT"), 2);
    EXPECT_TRUE(text.contains("Engine 1"));
    EXPECT_TRUE(text.contains("Smith Crew"));
    EXPECT_TRUE(text.contains("Say \"cheese\"")) << "a title prints as typed";
}

TEST_F(Checkout, TablePrintOfBothGridsCarriesTheViewsValuesAndOrder) {
    reporttest::PrintToFile printer;
    // A filtered view with an apostrophe in its term.
    db.exec("update resources set name = 'O''Neil Crew' where resourceid = 101");
    view->setFilterCell(2, "O'N OR Engine");
    view->FilterClick();
    ASSERT_FALSE(view->dat_tableview->recordSourceParams().isEmpty());
    Hooks().PrintTableView();
    ASSERT_EQ(printer.jobs().size(), 1);
    QString text = reporttest::pdfText(printer.jobs().last());
    EXPECT_TRUE(text.contains("Tovan Table Print")) << text.toStdString();
    EXPECT_TRUE(text.contains("O'Neil Crew"));
    EXPECT_TRUE(text.contains("Engine 2"));
    EXPECT_FALSE(text.contains("JONES, AMY"));
    EXPECT_LT(text.indexOf("C-2"), text.indexOf("E-10.1")) << "the view's request-number order";
    EXPECT_EQ(scalar("select count(*) from resources"), "6");

    view->ToolbarClick(9); // the all-persons list
    ASSERT_FALSE(view->ResourceGridShown());
    view->setFilterCell(2, "");
    view->FilterClick();
    Hooks().PrintTableView();
    ASSERT_EQ(printer.jobs().size(), 2);
    text = reporttest::pdfText(printer.jobs().last());
    EXPECT_TRUE(text.contains("Person"));
    EXPECT_TRUE(text.contains("SMITH, JOE"));
    EXPECT_FALSE(text.contains("123456789"));
}

// Every report window and print is reached from the main window's menus and buttons.
TEST_F(Checkout, MainWindowReachesEveryReportCommand) {
    frmMain* main = MainForm();
    for (const char* item : {"mnu_reports(0)", "mnu_reports(1)", "mnu_file(10)"})
        EXPECT_TRUE(main->menuItem(QLatin1String(item))->isEnabled()) << item;
    main->menuItem("mnu_reports(0)")->trigger();
    ASSERT_NE(RunReportsForm(), nullptr);
    EXPECT_TRUE(RunReportsForm()->isVisible());
    RunReportsForm()->close();
    main->ToolbarClick(12);
    ASSERT_NE(DesignReportsForm(), nullptr);
    EXPECT_TRUE(DesignReportsForm()->isVisible());
    DesignReportsForm()->close();
    reporttest::PrintToFile printer;
    main->ToolbarClick(1);
    EXPECT_EQ(printer.jobs().size(), 1) << "the toolbar's Print prints the table view";
    select({101});
    main->menuItem("mnu_file(10)")->trigger();
    EXPECT_EQ(printer.jobs().size(), 2) << "File > Print Checkout Form";
}
