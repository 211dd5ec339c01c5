// The template wrapper as the programs drive it: open, formulas, sections,
// caption, then preview or print; and its failures.

#include "reporttest.h"

#include "platform/forms/dialogs.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;
using report::Error;
using report::ReportWrapper;

namespace {

// The hooks hold this and use errors and area, so both are declared before the wrapper: they are
// built before it and destroyed after it. For the same reason a Fixture must stay where it was
// made and not be copied.
struct Fixture {
    std::vector<Error> errors;
    QMdiArea area;
    ReportWrapper wrapper;

    // The first hook collects errors instead of showing them, the second supplies the area where
    // viewer windows open, and the third, called with a new viewer window, is left empty. The text
    // is the caption used until setPreviewCaption gives another.
    Fixture()
        : wrapper(ReportWrapper::Hooks{[this](const Error& e) { errors.push_back(e); },
                                       [this] { return &area; }, nullptr,
                                       QStringLiteral("Fennic Report Viewer")}) {}

    // Empty when nothing has failed, so a check on the text fails in the ordinary way instead of
    // reading from an empty vector.
    QString lastError() const { return errors.empty() ? QString() : errors.back().description(); }

    // Texts of every page of the report a viewer window shows.
    static QString shownText(report::ViewerWindow* w) {
        // Each text gets a line of its own, so a search cannot match across the end of one and the
        // start of the next.
        QString out;
        const auto doc = w->viewer()->document();
        for (int p = 0; p < doc->pageCount(); ++p)
            for (const auto& t : doc->pageTexts(p))
                out += t.text + QLatin1Char('\n');
        return out;
    }
};

} // namespace

TEST(Wrapper, FormulaNamesMatchExactlyAndTheFirstOfTwoIsSet) {
    Fixture f;
    ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("formulas.rpt")), costRows()));
    EXPECT_FALSE(
        f.wrapper.setFormula(QStringLiteral("Title"), QStringLiteral("'X'"))); // the field is "title"
    EXPECT_TRUE(f.wrapper.setFormula(QStringLiteral("title"), QStringLiteral("'Set title'")));
    EXPECT_FALSE(f.wrapper.setFormula(QStringLiteral("Nothing"), QStringLiteral("'X'")));
    EXPECT_TRUE(f.errors.empty()) << f.lastError().toStdString(); // a missing formula is silent
    // The template has two formulas named Caption. They are numbers 2 and 3, counted from 1 after
    // title, and only the first takes the new text.
    EXPECT_TRUE(f.wrapper.setFormula(QStringLiteral("Caption"), QStringLiteral("'Changed'")));
    auto& r = f.wrapper.currentReport();
    EXPECT_EQ(r.formulaText(2).toStdString(), "'Changed'");
    EXPECT_EQ(r.formulaText(3).toStdString(), "'Second caption'");
    ASSERT_TRUE(f.wrapper.displayReport());
    // The window opened last is at the end of the list.
    const QString shown = Fixture::shownText(f.wrapper.viewerWindows().last());
    EXPECT_TRUE(shown.contains(QLatin1String("Set title")));
    EXPECT_TRUE(shown.contains(QLatin1String("A: Changed")));
    // Formula arithmetic on money stays exact: 20 x 8,400.50 and the sum over all rows.
    EXPECT_TRUE(shown.contains(QLatin1String("168,010.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("188,186.03"))) << shown.toStdString();
}

TEST(Wrapper, PreviewOpensANewWindowPerCallCaptionedAsSet) {
    Fixture f;
    ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("costsummary.rpt")), costRows()));
    // The subreport does not get its rows from openReport, so they are set separately before the
    // preview.
    f.wrapper.currentReport().openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    ASSERT_TRUE(f.wrapper.displayReport());
    // Set between the two previews: the window already open keeps the default caption and the next
    // one takes this.
    f.wrapper.setPreviewCaption(QStringLiteral("Weekly Agency Cost Summary"));
    ASSERT_TRUE(f.wrapper.displayReport());
    const auto windows = f.wrapper.viewerWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Fennic Report Viewer");
    EXPECT_EQ(windows[1]->windowTitle().toStdString(), "Weekly Agency Cost Summary");
    EXPECT_EQ(f.area.subWindowList().size(), 2); // children of the main window's document area
    EXPECT_EQ(windows[0]->objectName().toStdString(), "frmReportViewer");
    EXPECT_EQ(Fixture::shownText(windows[0]), Fixture::shownText(windows[1]));
    // A window keeps its report after the wrapper opens another template.
    const QString before = Fixture::shownText(windows[0]);
    // Opens another template in the same wrapper and shows it, then compares the first window's
    // text with the copy taken before. The window must hold its own report for this to stay equal.
    ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("formulas.rpt")), costRows()));
    ASSERT_TRUE(f.wrapper.setFormula(QStringLiteral("title"), QStringLiteral("'Other'")));
    ASSERT_TRUE(f.wrapper.displayReport());
    EXPECT_EQ(Fixture::shownText(windows[0]), before);
    EXPECT_EQ(f.area.subWindowList().size(), 3);
    EXPECT_TRUE(f.errors.empty());
}

TEST(Wrapper, ViewerWindowNamesItselfWhenActivated) {
    Fixture f;
    QStringList statuses;
    // A second wrapper, because the one in the fixture has no hook for new windows. This hook
    // connects to the window's signal while displayReport is running, so an activation that comes
    // early is not lost. Its null area hook means the window is not placed in the fixture's area.
    ReportWrapper w(ReportWrapper::Hooks{nullptr, nullptr,
                                         [&](report::ViewerWindow* v) {
                                             QObject::connect(v, &report::ViewerWindow::activated,
                                                              [&](const QString& c) { statuses << c; });
                                         },
                                         QStringLiteral("Fennic Report Viewer")});
    ASSERT_TRUE(w.openReport(templatePath(QStringLiteral("formulas.rpt")), costRows()));
    w.setPreviewCaption(QStringLiteral("Daily Summary"));
    ASSERT_TRUE(w.displayReport());
    auto* win = w.viewerWindows().last();
    // activateWindow is a request that the window system may ignore or delay; setActiveWindow
    // makes the change within Qt, so the test does not hang on a window manager.
    win->activateWindow();
    QApplication::setActiveWindow(win);
    QCoreApplication::processEvents();
    // Looks for the caption among the texts received, since the window may become active more than
    // once.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Daily Summary")))
        << statuses.join(QLatin1Char('|')).toStdString();
    win->close();
}

// One report goes through the failures in turn, and later steps build on the state left by earlier
// ones. The number of collected errors is checked along the way, which shows that a failure is
// told once and not repeated.
TEST(Wrapper, FailuresAreShownOnceAndAnsweredFalse) {
    Fixture f;
    // Before any open: an empty report without formula fields or sections.
    EXPECT_FALSE(f.wrapper.setFormula(QStringLiteral("Title"), QStringLiteral("'X'")));
    EXPECT_TRUE(f.errors.empty());
    // Unlike a missing formula, a missing section is reported as an error besides being answered
    // with false.
    EXPECT_FALSE(f.wrapper.sectionSuppress(QStringLiteral("ReportFooterSection1"), true));
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0].number(), static_cast<int>(report::ErrorCode::SectionNotFound));

    // A missing template: the message names the file; the report opened before stays.
    ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("costsummary.rpt")), costRows()));
    f.wrapper.currentReport().openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    EXPECT_FALSE(f.wrapper.openReport(templatePath(QStringLiteral("missing.rpt")), costRows()));
    ASSERT_EQ(f.errors.size(), 2u);
    EXPECT_EQ(f.errors[1].number(), static_cast<int>(report::ErrorCode::FileNotFound));
    EXPECT_TRUE(f.lastError().contains(QLatin1String("missing.rpt"))) << f.lastError().toStdString();
    EXPECT_EQ(report::Error::source().toStdString(), "Corvane Report Writer");
    // The formula and the section belong to costsummary.rpt, so these two calls succeed only if
    // the failed open left that report in place.
    EXPECT_TRUE(f.wrapper.setFormula(QStringLiteral("Title"), QStringLiteral("'Still here'")));
    EXPECT_TRUE(f.wrapper.sectionSuppress(QStringLiteral("ReportFooterSection2"), true));
    EXPECT_FALSE(f.wrapper.sectionSuppress(QStringLiteral("ReportFooterSection3"), true));
    EXPECT_TRUE(f.lastError().contains(QLatin1String("ReportFooterSection3")));

    // A formula text that does not parse names the template and the formula; nothing is set.
    const auto before = f.errors.size();
    // Characters count from 1, and the 40th is the D of Date. The text also has one closing
    // bracket too many further on, but the first fault met is the one reported.
    EXPECT_FALSE(f.wrapper.setFormula(QStringLiteral("GroupByDate"),
                                      QStringLiteral("truncate(({qryWeeklySummary.ResDate} - Date()))/7)")));
    ASSERT_EQ(f.errors.size(), before + 1);
    EXPECT_EQ(
        f.lastError().toStdString(),
        "The formula {@GroupByDate} in the report template costsummary.rpt is not valid: Date takes 1 to 3 "
        "argument(s), not 0 (at character 40)");

    // A formula that parses but names a column the rows lack fails the preview; no window opens.
    ASSERT_TRUE(
        f.wrapper.setFormula(QStringLiteral("GroupByDate"), QStringLiteral("{qryWeeklySummary.NoSuch}")));
    // setFormula checks that a text parses, not that its fields exist. The unknown column comes to
    // light here, when the formula is matched with the rows, and before a window is made.
    EXPECT_FALSE(f.wrapper.displayReport());
    EXPECT_EQ(f.lastError().toStdString(),
              "The formula {@GroupByDate} in the report template costsummary.rpt is not valid: The field "
              "{qryWeeklySummary.NoSuch} is not known (at character 1)");
    EXPECT_TRUE(f.wrapper.viewerWindows().isEmpty());
    EXPECT_EQ(f.area.subWindowList().size(), 0);

    // A formula that fails on a row fails the print as well, and prints nothing.
    PrintToFile printer;
    // Parses and uses a known field, so it gets past both earlier checks. It fails only on a row
    // whose quantity is 2, where the divisor becomes 0.
    ASSERT_TRUE(f.wrapper.setFormula(QStringLiteral("GroupByDate"),
                                     QStringLiteral("1 / ({qryWeeklySummary.ResQuantity} - 2)")));
    EXPECT_FALSE(f.wrapper.printReport());
    EXPECT_TRUE(f.lastError().startsWith(
        QLatin1String("The condition of group 2 in the report template costsummary.rpt "
                      "fails: the formula {@GroupByDate} fails: Division by zero")))
        << f.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(printer.path));

    // A PDF file that cannot be written is named; the file printer itself has no name to tell.
    ASSERT_TRUE(f.wrapper.setFormula(QStringLiteral("GroupByDate"), QStringLiteral("1")));
    PrintToFile gone;
    // The printer's folder is removed before printing, so there is nowhere to create the file. The
    // error is expected to name this folder, not that of the earlier printer, which is still in
    // scope.
    ASSERT_TRUE(gone.dir.remove());
    EXPECT_FALSE(f.wrapper.printReport());
    EXPECT_TRUE(f.lastError().startsWith(QLatin1String("The file ") + gone.dir.path()))
        << f.lastError().toStdString();
    EXPECT_TRUE(f.lastError().endsWith(QLatin1String(" cannot be written"))) << f.lastError().toStdString();
}

TEST(Wrapper, PrintsOnTheDefaultPrinterWithoutAsking) {
    Fixture f;
    forms::DialogScript script; // any box would fail the test
    {
        // The block limits how long this printer lasts, while the open report stays in the wrapper
        // for the block after it.
        PrintToFile printer;
        ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("costsummary.rpt")), costRows()));
        f.wrapper.currentReport().openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
        ASSERT_TRUE(f.wrapper.setFormula(QStringLiteral("Title"), QStringLiteral("'Printed Summary'")));
        ASSERT_TRUE(f.wrapper.printReport());
        const QString text = pdfText(printer.path);
        EXPECT_TRUE(text.contains(QLatin1String("Printed Summary")));
        EXPECT_TRUE(text.contains(QLatin1String("$26,776.43")));
        EXPECT_TRUE(text.contains(QLatin1String("Note 2: Crew released on the 20th")));
        // A second job is a file of its own, after the first; the first stays as it was.
        ASSERT_TRUE(f.wrapper.setFormula(QStringLiteral("Title"), QStringLiteral("'Second Job'")));
        ASSERT_TRUE(f.wrapper.printReport());
        // Jobs are listed in the order they were printed, and the first one has the path the
        // printer names.
        const QStringList jobs = printer.jobs();
        ASSERT_EQ(jobs.size(), 2);
        EXPECT_EQ(jobs[0], printer.path);
        EXPECT_TRUE(pdfText(jobs[0]).contains(QLatin1String("Printed Summary")));
        EXPECT_FALSE(pdfText(jobs[0]).contains(QLatin1String("Second Job")));
        EXPECT_TRUE(pdfText(jobs[1]).contains(QLatin1String("Second Job")));
    }
    {
        // Made with false, this leaves the program without a printer. The report printed well just
        // before, so the failure comes from the printer alone.
        PrintToFile none(false);
        EXPECT_FALSE(f.wrapper.printReport());
        EXPECT_EQ(f.lastError().toStdString(), "No printer is installed");
    }
    EXPECT_TRUE(script.shown().empty());
}

TEST(Wrapper, DiagnosticListingsNameEveryFormulaAndSection) {
    Fixture f;
    ASSERT_TRUE(f.wrapper.openReport(templatePath(QStringLiteral("formulas.rpt")), costRows()));
    // The listing follows the order of the template and shows both formulas named Caption, though
    // setFormula reaches just the first of them. The texts are the stored ones, not their results.
    EXPECT_EQ(f.wrapper.debugFormula().join(QLatin1Char('|')).toStdString(),
              "{@title} = 'Stored title'|{@Caption} = 'First caption'|{@Caption} = 'Second caption'|"
              "{@Total} = {qryWeeklySummary.Cost} * {qryWeeklySummary.ResQuantity}");
    // A suppressed section stays in the listing with a mark, so its name can still be looked up
    // there.
    ASSERT_TRUE(f.wrapper.sectionSuppress(QStringLiteral("ReportFooterSection1"), true));
    EXPECT_EQ(f.wrapper.debugSections().join(QLatin1Char('|')).toStdString(),
              "PageHeaderSection1|DetailSection1|ReportFooterSection1 (suppressed)|PageFooterSection1");
}
