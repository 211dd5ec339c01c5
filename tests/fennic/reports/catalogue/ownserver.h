#pragma once
// The catalogue on a database server of the test's own, which the test may stop: the report
// fixture's incident as the program's connection, a status line the runs write to, and the
// window with Agency's Cumulative Cost Detail chosen.

#include "tests/corvane/privateserver.h"
#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "corvane/security.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace catalogtest {

class OwnServerCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(own.ok());
        QFile script(testsupport::sourceDir() + "/tests/fennic/reports/reportfixture.sql");
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(own.server().execute("embers", QString::fromUtf8(script.readAll()), &error))
            << error.toStdString();
        for (int i = 0; i < 3; ++i)
            status.addPanel();
        fennic::SetStatusBar(&status);
        fennic::Settings().SetFileName(dir.filePath("Fennic.INI"));
        QString database = "embers", server = own.name();
        ASSERT_TRUE(fennic::OpenDatabase(database, server));
    }
    void TearDown() override {
        fennic::SetStatusBar(nullptr);
        corvane::Security().CloseDBConn();
    }
    // The catalogue window with Agency's Cumulative Cost Detail chosen for every assignment.
    static std::unique_ptr<fennic::frmReports> agencyCumulativeDetail() {
        auto w = std::make_unique<fennic::frmReports>();
        w->Run.ReportFolder = templateFolder();
        for (int i = 0; i < w->lstReports->count(); ++i) {
            if (w->lstReports->item(i)->text() == "Agency") {
                w->lstReports->setCurrentRow(i);
                Q_EMIT w->lstReports->itemClicked(w->lstReports->item(i));
            }
        }
        w->optStandard[6]->click(); // Cumulative Cost Detail
        w->optAssignemnt[2]->click();
        return w;
    }

    corvanetest::PrivateServer own{"EMBERS\\CORVANE", "embers"};
    vb::HeldClock clock{QDateTime(reportfixture::today(), QTime(10, 0))};
    forms::StatusBar status;
    QTemporaryDir dir;
};

} // namespace catalogtest
