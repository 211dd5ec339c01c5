// The viewer control: pages, zoom, print and export buttons, and a page that
// cannot be drawn. The preview is checked against the PDF the same engine writes.

#include "reporttest.h"

#include "platform/forms/dialogs.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace reporttest;
using report::Report;
using report::Value;

namespace {

// 120 rows over 6 codes: several pages.
std::shared_ptr<report::MemoryRowSource> manyRows() {
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"Code", "CodeDescription", "Description", "ResDate", "ResQuantity", "Cost"});
    // Row 7, for example, is code C1, "Item 07", 19 July 2004, quantity 1, cost 70. The dates run
    // from 12 to 25 July, two whole weeks. Rows 0, 3, 6 and so on have a quantity of 0, which the
    // test of a page that cannot be drawn needs for its division.
    for (int i = 0; i < 120; ++i)
        rows->addRow({Value::string(QStringLiteral("C%1").arg(i % 6)),
                      Value::string(QStringLiteral("Code %1").arg(i % 6)),
                      Value::string(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'))),
                      Value::dateTime(QDateTime(QDate(2004, 7, 12 + i % 14), QTime(0, 0))),
                      Value::number(i % 3), Value::currency(vb::Currency::fromUnits(10 * i))});
    return rows;
}

// Callers hand the viewer *manyPages(), and that Report is destroyed at the end of the statement,
// before viewReport() runs. The tests so rely on setReportSource() keeping what it needs beyond
// the life of its argument.
std::unique_ptr<Report> manyPages() {
    auto r = Report::open(templatePath(QStringLiteral("costsummary.rpt")));
    r->setDataSource(manyRows());
    r->openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    // A fixed print time keeps the drawn pages the same from run to run.
    r->setPrintTime(QDateTime(QDate(2004, 8, 2), QTime(9, 0)));
    return r;
}

// EXPECT is used because the ASSERT macros work only in functions that return void. A missing
// child is reported by name and null still goes back to the caller.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Rows and columns that hold ink, as a box.
QRect inkBox(const QImage& img) {
    // Starts as a null rectangle, and uniting with the first dark pixel gives that pixel. Ink at
    // (3, 5) and (10, 7) ends as left 3, top 5, right 10, bottom 7; a blank image leaves the box
    // null.
    QRect box;
    // Pixels of grey 128 and above do not count, so the pale edges of smoothed text do not widen
    // the box.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// The checks come in two parts: before any event is processed, when one page is cut and the total
// is open, and after the event loop has let the counting finish.
TEST(Viewer, PagesAndZoom) {
    report::ReportViewer v;
    v.resize(900, 700);
    v.setReportSource(*manyPages());
    v.viewReport();
    // The first page shows at once, its page counter saying that more may follow; the pages
    // are counted while the user reads it.
    EXPECT_FALSE(v.pageCountKnown());
    EXPECT_EQ(child<QLabel>(&v, "lblPageCount")->text().toStdString(), "of 1+");
    EXPECT_TRUE(child<QToolButton>(&v, "tbNextPage")->isEnabled());
    // Reads the document anew at each call, so the same page can be compared before and after the
    // count. Its page index starts at 0, while currentPage() starts at 1.
    const auto pageTexts = [&] {
        QStringList texts;
        for (const auto& t : v.document()->pageTexts(0))
            texts << t.text;
        return texts;
    };
    EXPECT_TRUE(pageTexts().contains(QStringLiteral("Page 1 of 1+"))) << pageTexts().join('|').toStdString();
    // The spy has to listen before events are processed, or the one signal that carries the total
    // could be missed.
    QSignalSpy counted(&v, &report::ReportViewer::pagesCounted);
    while (!v.pageCountKnown())
        QCoreApplication::processEvents();
    const int n = v.document()->pagesCut();
    // With three pages or more, page 2 has a neighbour on both sides and is not the last page,
    // which the steps below take for granted.
    ASSERT_GE(n, 3);
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted.front().front().toInt(), n);
    // The text of page 1 now carries the real total without another viewReport().
    EXPECT_TRUE(pageTexts().contains(QStringLiteral("Page 1 of %1").arg(n)));
    EXPECT_EQ(v.pageCount(), n);
    EXPECT_EQ(v.currentPage(), 1);
    auto* box = child<QLineEdit>(&v, "txtPage");
    EXPECT_EQ(box->text().toStdString(), "1");
    EXPECT_EQ(child<QLabel>(&v, "lblPageCount")->text().toStdString(),
              QStringLiteral("of %1").arg(n).toStdString());
    EXPECT_FALSE(child<QToolButton>(&v, "tbPreviousPage")->isEnabled());
    child<QToolButton>(&v, "tbNextPage")->click();
    EXPECT_EQ(v.currentPage(), 2);
    child<QToolButton>(&v, "tbLastPage")->click();
    EXPECT_EQ(v.currentPage(), n);
    EXPECT_FALSE(child<QToolButton>(&v, "tbNextPage")->isEnabled());
    v.showNextPage(); // stays on the last page
    EXPECT_EQ(v.currentPage(), n);
    // A typed page number goes there; one out of range puts the current page back.
    box->setText(QStringLiteral("2"));
    // setText() does not emit editingFinished, so the test emits it as Enter or a loss of focus
    // would.
    Q_EMIT box->editingFinished();
    EXPECT_EQ(v.currentPage(), 2);
    box->setText(QString::number(n + 5));
    Q_EMIT box->editingFinished();
    EXPECT_EQ(v.currentPage(), 2);
    EXPECT_EQ(box->text().toStdString(), "2");
    child<QToolButton>(&v, "tbFirstPage")->click();
    EXPECT_EQ(v.currentPage(), 1);

    // Taken at the zoom the viewer starts with, which the next checks treat as 100. The two pixels
    // of slack allow for rounding: a page 612.5 pixels wide may come out as 613, whose double is
    // 1226, while at 200 it is 1225.
    const QSize at100 = v.grabPage().size();
    v.setZoom(200);
    const QSize at200 = v.grabPage().size();
    EXPECT_NEAR(at200.width(), 2 * at100.width(), 2);
    EXPECT_NEAR(at200.height(), 2 * at100.height(), 2);
    // A zoom beyond the range is limited, not refused: 1000 becomes 400.
    v.setZoom(1000);
    EXPECT_EQ(v.zoom(), 400);
    v.zoomToWholePage();
    // 700 is the height the viewer was given at the top of the test.
    EXPECT_LE(v.grabPage().height(), 700);
}

// A reader reads by Page Down and Page Up alone: past a page's foot the next page shows at its
// head; before a page's head the previous page shows at its foot.
TEST(Viewer, PageDownReadsOnToTheNextPageAndPageUpBack) {
    report::ReportViewer v;
    v.resize(900, 500);
    v.setReportSource(*manyPages());
    v.viewReport();
    v.show();
    // The scroll bar's range is settled by the layout, so the window has to be on screen before
    // the range is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    auto* area = child<QScrollArea>(&v, "pageArea");
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page fits; the test needs one taller than the window";
    int presses = 0;
    // The limit of 40 presses makes a page that will not turn a failed check and not an endless
    // loop.
    while (v.currentPage() == 1 && presses < 40) {
        QTest::keyClick(area, Qt::Key_PageDown);
        ++presses;
    }
    EXPECT_EQ(v.currentPage(), 2) << "Page Down stopped at the foot of page 1";
    EXPECT_GT(presses, 1) << "the first Page Down skipped the rest of page 1";
    EXPECT_EQ(bar->value(), 0) << "page 2 shows from its head";
    // The view is at the head of page 2, so a single Page Up has to turn back a page and land at
    // the foot, not the head.
    QTest::keyClick(area, Qt::Key_PageUp);
    EXPECT_EQ(v.currentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum()) << "page 1 shows at its foot";
    // Climbs to the head of page 1 first. The press after the loop is the case under test: nothing
    // lies above, so neither the page nor the position may change.
    for (int i = 0; i < 40 && bar->value() > 0; ++i)
        QTest::keyClick(area, Qt::Key_PageUp);
    QTest::keyClick(area, Qt::Key_PageUp);
    EXPECT_EQ(v.currentPage(), 1) << "the first page's head stays";
    EXPECT_EQ(bar->value(), 0);
}

TEST(Viewer, PreviewAgreesWithThePdfAndIsSavedForALook) {
    auto r = manyPages();
    ASSERT_TRUE(setFormula(*r, "Title", "'Weekly Agency Cost Summary'"));
    // Counts whole weeks from 12 July 2004: 18 July gives 6/7, cut to 0, and 25 July gives 13/7,
    // cut to 1. The rows so fall into two date groups.
    ASSERT_TRUE(setFormula(*r, "GroupByDate", "truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)"));
    report::ReportViewer v;
    v.setReportSource(*r);
    v.viewReport();
    const QImage preview = v.grabPage();
    // Written beside the test program and not into the temporary folder, so it is still there
    // after the run.
    const QString out =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report-preview-page1.png"));
    ASSERT_TRUE(preview.save(out));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    v.document()->exportPdf(pdf);
    // Drawing the PDF at the preview's own resolution makes the two pictures comparable pixel by
    // pixel. A preview 816 pixels wide, for example, gives 816 / 8.5 = 96 dots per inch.
    const double dpi = preview.width() / 8.5; // the preview's pixels per inch on a letter page
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    // This is also false when pdftoppm cannot be started, so a machine without the tool fails
    // here.
    ASSERT_TRUE(p.waitForFinished(60000));
    // pdftoppm adds the page number to the name it is given, with as many digits as the page count
    // asks for, hence the pattern.
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pngs.size(), 1);
    const QImage printed(dir.filePath(pngs.first()));
    const QRect a = inkBox(preview), b = inkBox(printed);
    // Comparing the outer edges of the ink finds a shift or a change of scale. Three pixels, 1/32
    // inch at 96 dots per inch, allow for two different drawing engines.
    EXPECT_NEAR(a.left(), b.left(), 3);
    EXPECT_NEAR(a.top(), b.top(), 3);
    EXPECT_NEAR(a.right(), b.right(), 3);
    EXPECT_NEAR(a.bottom(), b.bottom(), 3);
}

TEST(Viewer, PrintButtonAsksTheHandlerThenPrintsTheChosenPages) {
    PrintToFile printer;
    report::ReportViewer v;
    v.setReportSource(*manyPages());
    v.viewReport();
    // No events are processed here, so pageCount() has to give the total without waiting for the
    // event loop.
    ASSERT_GE(v.pageCount(), 3);
    bool allow = false;
    int asked = 0;
    // The handler's result decides whether the viewer goes on: false means the click is dealt
    // with. It reads allow by reference, so changing the variable changes the answer for the next
    // click.
    v.setPrintButtonHandler([&] {
        ++asked;
        return allow;
    });
    forms::DialogScript script;
    child<QToolButton>(&v, "tbPrint")->click(); // the handler takes over: no dialog, no print
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(printer.path));
    allow = true;
    // The last two numbers are the first and last page to print, here page 2 alone. The answer is
    // queued before the click because the dialog runs inside it.
    script.print(forms::PrintChoice{QString(), 1, true, 2, 2});
    child<QToolButton>(&v, "tbPrint")->click();
    EXPECT_EQ(asked, 2);
    // One dialog after two clicks shows that the refused click opened none.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].kind, forms::DialogKind::Print);
    const QString text = pdfText(printer.path);
    // A page printed alone keeps its own number and the full total.
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of %1").arg(v.pageCount()))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Page 1 of")));
    EXPECT_FALSE(text.contains(QStringLiteral("Page 3 of")));
    // Cancelling the dialog prints nothing.
    QFile::remove(printer.path);
    script.cancel();
    child<QToolButton>(&v, "tbPrint")->click();
    // The earlier output was removed above, so a file here could only come from the cancelled
    // print.
    EXPECT_FALSE(QFile::exists(printer.path));
}

TEST(Viewer, ExportButtonAsksTheHandlerThenWritesTheChosenFormat) {
    report::ReportViewer v;
    v.setReportSource(*manyPages());
    v.viewReport();
    QTemporaryDir dir;
    forms::DialogScript script;
    for (const char* name : {"out.pdf", "out.csv", "out.rtf"}) {
        const QString path = dir.filePath(QLatin1String(name));
        // The ending of the chosen name differs from round to round, and one file per name must
        // exist as soon as click() returns.
        script.file(path);
        child<QToolButton>(&v, "tbExport")->click();
        ASSERT_TRUE(QFile::exists(path)) << name;
    }
    QFile csv(dir.filePath(QStringLiteral("out.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // This is row 0 of manyRows(): its description, date, quantity and cost.
    EXPECT_TRUE(csv.readAll().contains("Item 00,07/12/2004,0,0.00"));
    EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("out.pdf"))).contains(QLatin1String("Grand total")));
    script.cancel();
    child<QToolButton>(&v, "tbExport")->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    // A handler that takes the export over: no dialog, no file.
    int asked = 0;
    v.setExportButtonHandler([&] {
        ++asked;
        return false;
    });
    child<QToolButton>(&v, "tbExport")->click();
    EXPECT_EQ(asked, 1);
    // Three exports and one cancelled dialog make four. The click that the handler took over added
    // none.
    EXPECT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[0].filter.toStdString(),
              "Portable Document Format (*.pdf)|*.pdf|Comma-separated values (*.csv)|*.csv|Rich Text Format "
              "(*.rtf)|*.rtf");
}

TEST(Viewer, APageThatCannotBeDrawnIsToldOnce) {
    Report r(costSummaryWithRate(QStringLiteral("{qryWeeklySummary.Cost} / {qryWeeklySummary.ResQuantity}"),
                                 QStringLiteral("/t/rate.rpt")));
    r.setDataSource(manyRows()); // quantities of 0 on some rows
    r.openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    report::ReportViewer v;
    v.setReportSource(r);
    v.viewReport(); // formatting reads no field values: it succeeds
    QStringList failures;
    // Connected before the first drawing, since it is the drawing that divides by a quantity of 0.
    QObject::connect(&v, &report::ReportViewer::failed, [&](const QString& d) { failures << d; });
    forms::DialogScript script;
    script.answer(forms::Answer::OK);
    // The second drawing meets the same failure, and must not report it again.
    v.grabPage();
    v.grabPage();
    // Events are processed before counting, so a message put off to the event loop is counted too.
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].toStdString(),
              "The field Rate in section DetailSection1 in the report template rate.rpt fails: "
              "Division by zero");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].icon, forms::Icon::Critical);
    EXPECT_EQ(script.shown()[0].text, failures[0]);
}

// A window with its own page and zoom buttons hides the tool bar and drives the viewer by calls.
TEST(Viewer, WithoutItsToolBarPagesZoomAndPrintWorkThroughTheCalls) {
    PrintToFile printer;
    report::ReportViewer v;
    v.setToolBarVisible(false);
    v.resize(900, 700);
    // A child of a window that is not shown is invisible anyway, so the window is shown first to
    // give the tool bar check a meaning.
    v.show();
    EXPECT_FALSE(v.toolBarVisible());
    EXPECT_FALSE(child<QWidget>(&v, "viewerToolbar")->isVisible());
    v.setReportSource(*manyPages());
    v.viewReport();
    const int n = v.pageCount();
    ASSERT_GE(n, 3);
    v.showNextPage();
    EXPECT_EQ(v.currentPage(), 2);
    // A page number past the end goes to the last page here, unlike one typed into the page box,
    // which leaves the current page as it was.
    v.showPage(n + 3);
    EXPECT_EQ(v.currentPage(), n);
    v.showPreviousPage();
    EXPECT_EQ(v.currentPage(), n - 1);
    const QSize at100 = v.grabPage().size();
    v.setZoom(110);
    EXPECT_EQ(v.zoom(), 110);
    EXPECT_GT(v.grabPage().width(), at100.width());

    forms::DialogScript script;
    script.print(forms::PrintChoice{QString(), 1, true, 0, 0});
    v.printReport();
    ASSERT_EQ(script.shown().size(), 1u);
    const QString text = pdfText(printer.path);
    // The range 0 to 0 has to reach the last page. arg() fills both places of %1, so with n = 5
    // the text sought is "Page 5 of 5".
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(n))) << text.toStdString();
    v.setToolBarVisible(true);
    EXPECT_TRUE(v.toolBarVisible());
}

// A preview holds nothing to lose: Escape closes its window, wherever the keys are in it; in the
// program's document area its frame goes with it (the frame stayed, empty, titled as the report).
TEST(Viewer, EscapeClosesThePreviewWindow) {
    for (const bool inArea : {false, true}) {
        SCOPED_TRACE(inArea ? "in the document area" : "on its own");
        QMdiArea area;
        auto* w = new report::ViewerWindow;
        w->viewer()->setReportSource(*manyPages());
        w->viewer()->viewReport();
        // QPointer turns null when its widget is deleted, so the checks after closing can ask
        // about a widget that may be gone.
        QPointer<QMdiSubWindow> frame;
        QWidget* shown = w;
        if (inArea) {
            frame = area.addSubWindow(w);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            area.resize(800, 600);
            area.show();
            frame->show();
            // Only a top-level window can be activated, and in the document area that is the area,
            // not the preview inside it.
            shown = &area;
        } else {
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
        }
        QPointer<report::ViewerWindow> window(w);
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        w->viewer()->setFocus();
        // The key is sent to whichever widget really took the focus, which may be a child of the
        // viewer.
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        ASSERT_TRUE(w->isAncestorOf(keys));
        QTest::keyClick(keys, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(w->isVisible()) << "Shift+Escape is no Escape";
        QTest::keyClick(keys, Qt::Key_Escape);
        QTest::qWait(0);
        // WA_DeleteOnClose deletes through a deferred delete event, which plain event processing
        // may leave waiting, so such events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        if (inArea) {
            EXPECT_TRUE(frame.isNull() || !frame->isVisible()) << "the frame stayed, empty";
            EXPECT_TRUE(area.subWindowList().isEmpty());
        }
    }
}
