#pragma once
// The cost-accounting program's registered windows over the report fixture's incident, with
// settings of the test's own; every window the test opened is closed at its end.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "tests/fennic/reports/reportfixture.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace fennictest {

// The including file compiles the program's main source (FENNIC_NO_MAIN) for RegisterProgramWindows.
class ProgramWindowsDb : public reportfixture::ReportDb {
protected:
    void SetUp() override {
        ReportDb::SetUp();
        fennic::Settings().SetFileName(dir.filePath(QStringLiteral("Fennic.INI")));
        fennic::CreateDefaultIni();
        fennic::clsTrueGrid::instance().SetINIPath(fennic::Settings().FileName());
        fennic::clsTrueGrid::instance().SetDefaultColor();
        fennic::RegisterProgramWindows();
    }
    void TearDown() override {
        for (QWidget* w : fennic::clsWindow::instance().OpenWindows())
            w->close();
        fennic::clsWindow::instance().Reset();
        ReportDb::TearDown();
    }
    QTemporaryDir dir;
};

// The program's main window shown maximised on the test's own X display, its menus on; what a
// test left typed is dropped without a box at its end.
class ProgramOnScreen : public ProgramWindowsDb {
protected:
    void SetUp() override {
        ProgramWindowsDb::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        main = std::make_unique<fennic::frmMDIFennic>();
        main->showMaximized();
        main->EnableMenus(true);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        forms::DialogScript quiet([](const QString&) {});
        quiet.allowUnused();
        main.reset();
        ProgramWindowsDb::TearDown();
    }
    // Edit > Resources... clicked: the window and its grid. Call through ASSERT_NO_FATAL_FAILURE.
    void openResources() {
        testsupport::clickMenu(main->menuBar(), {"Edit", "Resources..."});
        resources = fennic::clsWindow::instance().OpenWindow(QStringLiteral("Resource"));
        ASSERT_NE(resources, nullptr);
        resourceGrid = resources->findChild<forms::Grid*>(QStringLiteral("tdbGridResource"));
        ASSERT_NE(resourceGrid, nullptr);
    }
    std::unique_ptr<fennic::frmMDIFennic> main;
    QWidget* resources = nullptr;
    forms::Grid* resourceGrid = nullptr;
};

} // namespace fennictest
