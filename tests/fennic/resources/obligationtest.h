#pragma once
// What the accrual tests share: one incident whose three accounting codes carry a crew and a
// dozer with a day's cost each, captures put straight into the table, and the window opened
// with its boxes scripted.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/resources/frmobligation.h"
#include "platform/forms/forms.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>

namespace obligationtest {

inline const QString kCrLf = QStringLiteral("\r\n");

class AccrualDb : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        fennic::CreateDefaultIni();
        fennic::clsTrueGrid::instance().SetDefaultColor();
        // The export folders go to a data folder of the test's own; pictures stay where ctest keeps them.
        pngFolder = qEnvironmentVariable("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        db.exec(
            "insert into incidents (incidentid, incidentnumber, incidentname) values (1, 'OR-BLU-001', "
            "'Blue');"
            "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault, "
            "regionunit, "
            "accrualaccountingcode) values (1, 1, 'P5AB12', 1, '0501', null), (2, 1, 'LOCAL', 0, '0502', "
            "'P5AB12'), (3, 1, 'OTHER', 0, '0503', null);"
            "insert into resources (resourceid, incidentid, name, requestnumber, kindcode, accountingid, "
            "obligcode) values (1, 1, 'CREW 1', 'C-1', 'HC2', 1, 'FED'), (2, 1, 'DOZER', 'E-1', 'DOZ2', 3, "
            "'CONT');"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, accountingid) "
            "values "
            "(1, 1, current_date - 1, 1, 100, 1, 1), (2, 1, current_date - 1, 1, 200, 1, 2), "
            "(3, 2, current_date - 1, 1, 50, 1, null)");
    }
    void TearDown() override {
        for (QWidget* w : fennic::clsWindow::instance().OpenWindows())
            w->close();
        window.reset();
        for (QWidget* v : fennic::CrystalReport().viewerWindows())
            delete v;
        qputenv("XDG_DATA_HOME", pngFolder.toLocal8Bit());
        FrameDb::TearDown();
    }

    // Gives OTHER a P-code for every fiscal year, so that no code of a capture lacks one.
    void pcodeForEveryCode() const {
        db.exec("insert into l_pcodefy (accountingcode, fiscalyear, pcode) select 'OTHER', y, 'P7XY99' "
                "from generate_series(2000, 2100) y");
    }
    // A capture of the crew under P5AB12 and of the dozer under OTHER, put in directly.
    void capture(const QString& at, const QString& finalized = "null",
                 const QString& exported = "null") const {
        db.exec(QStringLiteral(
                    "insert into obligchange (capturedate, accountingcode, name, requestnumber, kindcode, "
                    "obligcode, totalamt, change, initial, finalized, exportdate) values "
                    "(%1, 'P5AB12', 'CREW 1', 'C-1', 'HC2', 'FED', 300, 220, 0, %2, %3), "
                    "(%1, 'OTHER', 'DOZER', 'E-1', 'DOZ2', 'CONT', 50, 50, 1, %2, %3)")
                    .arg(at, finalized, exported));
    }
    // Opens the window as the menu does; its load may show boxes, answered by the script.
    fennic::frmObligation* open() {
        window = std::make_unique<fennic::frmObligation>();
        window->ReportFolder = testsupport::sourceDir() + QStringLiteral("/fennic/resources/templates");
        window->resize(900, 320);
        window->show();
        return window.get();
    }
    // F3 typed into the window's grid, as the user presses it.
    void pressF3() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->tdbGrid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), window->tdbGrid);
        QTest::keyClick(window->tdbGrid, Qt::Key_F3);
    }
    QString cell(int row, int column) const { return window->tdbGrid->cellText(row, column); }
    QString today(int days = 0) const {
        return scalar(QStringLiteral("select to_char(current_date + %1, 'MM/DD/YYYY')").arg(days));
    }

    std::unique_ptr<fennic::frmObligation> window;
    QString pngFolder;
};

} // namespace obligationtest
