#pragma once
// The cost-accounting program's registered windows over the report fixture's incident, with
// settings of the test's own; every window the test opened is closed at its end.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "tests/fennic/reports/reportfixture.h"

#include <QTemporaryDir>
#include <QWidget>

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

} // namespace fennictest
