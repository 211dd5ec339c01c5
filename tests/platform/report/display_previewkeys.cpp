// A preview opened by a press takes the keys at its page, however the program shows it: a window of
// its own (the report viewer), a window of the main window (the check-in program) or a child of the
// main window's document area (the cost program). A clerk reads a report by Page Down and Page Up
// from the moment it opens, with no click into the page first.

#include "reporttest.h"

#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/support/testdisplay.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace reporttest;

namespace {

enum class Shown { OwnWindow, WindowOfTheMain, InTheDocumentArea };

struct Case {
    const char* name;
    Shown shown;
};

// The page as far down as it shows now.
int pageScrolled(report::ViewerWindow* preview) {
    auto* area = preview->findChild<QScrollArea*>(QStringLiteral("pageArea"));
    return area ? area->verticalScrollBar()->value() : -1;
}

} // namespace

TEST(PreviewKeys, APreviewTakesTheKeysAtItsPageAsItOpens) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const Case cases[] = {{"a window of its own", Shown::OwnWindow},
                          {"a window of the main window", Shown::WindowOfTheMain},
                          {"in the main window's document area", Shown::InTheDocumentArea}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("Run Reports"));
        main.setGeometry(60, 60, 1000, 700);
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        auto* run = new QPushButton(QStringLiteral("Run Report"));
        area->addSubWindow(run)->show();
        report::ReportWrapper wrapper(report::ReportWrapper::Hooks{nullptr, [area] { return area; }, nullptr,
                                                                   QStringLiteral("Report Viewer")});
        QPointer<report::ViewerWindow> preview;
        QObject::connect(run, &QPushButton::clicked, &main, [&] {
            if (c.shown == Shown::InTheDocumentArea) {
                ASSERT_TRUE(wrapper.openReport(templatePath(QStringLiteral("formulas.rpt")), costRows()));
                ASSERT_TRUE(wrapper.displayReport());
                preview = wrapper.viewerWindows().last();
                return;
            }
            preview = new report::ViewerWindow(QStringLiteral("frmViewRpt"), QStringLiteral("CRViewer91"),
                                               c.shown == Shown::WindowOfTheMain ? &main : nullptr);
            preview->setWindowFlag(Qt::Window);
            preview->setWindowTitle(QStringLiteral("Cost Summary"));
            preview->resize(800, 500);
            preview->viewer()->setReportSource(*costSummary());
            preview->viewer()->viewReport();
            preview->show();
        });
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&main); }, 15000));
        run->setFocus();
        testsupport::pressKey(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview && preview->isVisible(); }, 15000));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return preview && testsupport::hasKeyboard(preview->window()); }, 15000));
        ASSERT_EQ(pageScrolled(preview), 0);
        testsupport::pressKey(Qt::Key_PageDown);
        EXPECT_GT(pageScrolled(preview), 0) << "Page Down went to " << testsupport::focusName();
        testsupport::pressKey(Qt::Key_PageUp);
        EXPECT_EQ(pageScrolled(preview), 0) << "Page Up went to " << testsupport::focusName();
        delete preview.data();
    }
}

// A preview already open, behind the window the report is run from, run again (the check-in
// program keeps one preview and fills it anew): it comes to the front with the keys, as a new one
// opens.
TEST(PreviewKeys, APreviewRunAgainComesToTheFrontWithTheKeys) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Tovan"));
    main.setGeometry(40, 40, 1100, 760);
    main.show();
    QWidget runReports(&main, Qt::Window);
    runReports.setWindowTitle(QStringLiteral("Run Reports"));
    runReports.setGeometry(100, 100, 400, 300);
    auto* run = new QPushButton(QStringLiteral("Run"), &runReports);
    report::ViewerWindow preview(QStringLiteral("frm_preview"), QStringLiteral("CRViewer1"), &main);
    preview.setWindowFlag(Qt::Window);
    preview.setGeometry(80, 80, 800, 560);
    QObject::connect(run, &QPushButton::clicked, &runReports, [&] {
        preview.setWindowTitle(QStringLiteral("Cost Summary"));
        preview.viewer()->setReportSource(*costSummary());
        preview.viewer()->viewReport();
        preview.present();
    });
    runReports.show();
    runReports.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&runReports); }, 15000));
    run->setFocus();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        // The clerk goes back to the report's window, over the preview, and runs it again.
        if (time > 1) {
            runReports.raise();
            runReports.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&runReports); }, 15000));
        }
        testsupport::pressKey(Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&preview); }, 15000))
            << "the keys are at " << testsupport::focusName();
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::stackedAbove(&preview, &runReports); }, 15000));
    }
}
