#pragma once
// The check-in program started headless for the report tests: the frame's database fixture,
// the standard templates from the source tree and the clock held.

#include "platform/vb/datetime.h"
#include "tests/platform/report/reporttest.h"
#include "tests/tovan/frame/framedb.h"
#include "tovan/frame/globals.h"
#include "tovan/reports/register.h"

#include <QDir>

namespace reportsdb {

class ReportsDbTest : public tovantest::FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        db.exec("UPDATE defaults SET value = 'one' WHERE id = 'mult_inc'");
        db.exec("UPDATE resources SET remarks = 'Cab; tools' WHERE resourceid = 101");
        db.exec("UPDATE l_kind SET requestcat = CASE WHEN kindcode = 'HC2' THEN 'C' ELSE 'E' END WHERE "
                "kindcode IN "
                "('HC2', 'ES3', 'ENG3', 'ENG6')");
        tovan::RegisterReports();
        view = start();
        tovan::gReportFolder =
            QDir(testsupport::sourceDir()).filePath(QStringLiteral("tovan/reports/standard_reports"));
    }
    // Golden files of these tests, beside them.
    static QString golden(const QString& actual, const QString& file) {
        return reporttest::compareGolden(actual, QStringLiteral("../../../tovan/reports/golden/") + file);
    }
    static QString pngPath(const QString& name) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png"));
    }
    // Every header and file shows this time.
    vb::HeldClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 5))};
    tovan::frmTableView* view = nullptr;
};

} // namespace reportsdb
