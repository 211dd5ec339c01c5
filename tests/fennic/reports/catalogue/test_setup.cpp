// The program's report wrapper as this program sets it up, the formula literals, and the
// templates against what the runners set in them.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/runners.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// Starts from the root of the source tree, so the tests read the templates where they lie; the
// trailing slash lets a caller append a bare file name.
QString templateFolder() {
    return testsupport::sourceDir() + QStringLiteral("/fennic/reports/templates/");
}

// The wrapper comes by reference and outlives the test, while the area and the status bar are
// locals, so both are detached at the end before they are destroyed.
TEST(CrystalReport, FailuresGoToTheApplicationErrorBoxAndViewersIntoTheMainArea) {
    report::ReportWrapper& r = fennic::CrystalReport();
    {
        // The answer is scripted before the open, because the failure box comes up inside
        // openReport.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(r.openReport(templateFolder() + "nothing.rpt", std::shared_ptr<report::RowSource>()));
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(
            script.last().text.startsWith("An Application Error Has Occured In Fennic\r\nNumber: 501\r\n"))
            << script.last().text.toStdString();
        EXPECT_EQ(script.last().title, "Fennic");
    }
    QMdiArea area;
    // The area has no parent, so its window() is the area itself; the icon has to be there before
    // the viewer opens for the check below.
    area.window()->setWindowIcon(QIcon(QPixmap(16, 16)));
    fennic::clsWindow::instance().SetArea(&area);
    // With an empty caption the viewer falls back on the default title checked below.
    r.setPreviewCaption(QString());
    ASSERT_TRUE(r.displayReport());
    report::ViewerWindow* viewer = r.viewerWindows().last();
    EXPECT_EQ(viewer->windowTitle(), "Fennic Report Viewer");
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(viewer->parentWidget())) << "a child of the main window";
    EXPECT_FALSE(viewer->windowIcon().isNull());
    // The report in front names itself in the status line.
    forms::StatusBar status;
    for (int i = 0; i < 3; ++i)
        status.addPanel();
    fennic::SetStatusBar(&status);
    // Emitted by hand, so the test does not depend on a window really gaining the focus.
    Q_EMIT viewer->activated(QStringLiteral("Agency Daily Summary"));
    EXPECT_EQ(fennic::StatusText(), "Agency Daily Summary");
    fennic::SetStatusBar(nullptr);
    fennic::clsWindow::instance().Reset();
}

// Month and day are padded to two digits: 1 July 2004 gives 07 and 01.
TEST(CrystalReport, FormulaDatesInTheTemplateLanguage) {
    EXPECT_EQ(fennic::FormulaDate(QDate(2004, 7, 1)), "Date(2004,07,01)");
}

// Walks the runners' own table, so a new row is covered without a change here, and a step name
// that its template lacks shows up by runner and step.
TEST(Templates, EachHoldsTheFormulasAndSectionsItsRunnersSet) {
    for (const fennic::RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        std::unique_ptr<report::Report> t;
        ASSERT_NO_THROW(t = report::Report::open(templateFolder() + row.templateFile))
            << row.templateFile.toStdString();
        for (const fennic::Step& s : row.steps) {
            // A section step is looked up by findSection, where a result above 0 means found; it
            // has no formula to seek.
            if (s.section) {
                EXPECT_GT(t->findSection(s.name), 0) << s.name.toStdString();
                continue;
            }
            // Formula fields count from 1 and their names carry braces and an at sign, so step X
            // is sought as {@X}.
            bool found = false;
            for (int i = 1; i <= t->formulaFieldCount(); ++i)
                if (t->formulaFieldName(i) == "{@" + s.name + "}") found = true;
            EXPECT_TRUE(found) << s.name.toStdString();
        }
    }
}

} // namespace
