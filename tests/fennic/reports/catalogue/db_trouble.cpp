// The server stops under the running cost-accounting program and comes back: each Preview
// while it is down says why in one box, and the first Preview after it is back shows the report again,
// on the same connection, without a restart.

#include "tests/corvane/privateserver.h"
#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "corvane/security.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/report/wrapper.h"
#include "platform/vb/datetime.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(Trouble, EveryPreviewWhileTheServerIsDownSaysWhyAndTheNextOneAfterItWorks) {
    testsupport::ModalGuard guard;
    corvanetest::PrivateServer own("EMBERS\\CORVANE", "embers");
    ASSERT_TRUE(own.ok());
    QFile script(testsupport::sourceDir() + "/tests/fennic/reports/reportfixture.sql");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(own.server().execute("embers", QString::fromUtf8(script.readAll()), &error))
        << error.toStdString();
    vb::HeldClock clock(QDateTime(reportfixture::today(), QTime(10, 0)));
    forms::StatusBar status;
    for (int i = 0; i < 3; ++i)
        status.addPanel();
    fennic::SetStatusBar(&status);
    QTemporaryDir dir;
    fennic::Settings().SetFileName(dir.filePath("Fennic.INI"));
    QString database = "embers", server = own.name();
    ASSERT_TRUE(fennic::OpenDatabase(database, server));
    const ado::ConnectionPtr connection = fennic::DbConnection();

    fennic::frmReports w;
    w.Run.ReportFolder = catalogtest::templateFolder();
    for (int i = 0; i < w.lstReports->count(); ++i) {
        if (w.lstReports->item(i)->text() == "Agency") {
            w.lstReports->setCurrentRow(i);
            Q_EMIT w.lstReports->itemClicked(w.lstReports->item(i));
        }
    }
    w.optStandard[6]->click(); // Cumulative Cost Detail
    w.optAssignemnt[2]->click();
    const auto viewers = [] { return fennic::CrystalReport().viewerWindows().size(); };
    const auto before = viewers();
    const auto preview = [&] { QTest::mouseClick(w.cmdPreview, Qt::LeftButton); };
    preview();
    ASSERT_EQ(viewers(), before + 1);

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    testsupport::TestDialogScript boxes;
    boxes.allowUnused();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const size_t shown = boxes.shown().size();
        boxes.answer(forms::Answer::OK);
        preview();
        // One box: the run's own "Unable To Display Report" would say nothing more.
        ASSERT_EQ(boxes.shown().size(), shown + 1);
        // Why, not that the object is closed.
        EXPECT_FALSE(boxes.shown()[shown].text.contains("object is closed"))
            << boxes.shown()[shown].text.toStdString();
        // In words, naming the server; the driver's text left out.
        const QString lost = "The connection to the server " + own.name() + " was lost";
        EXPECT_TRUE(boxes.shown()[shown].text.contains(
            attempt == 1 ? QString(lost + ". It is opened again with your next action")
                         : QString(lost + " and the server does not answer yet")))
            << boxes.shown()[shown].text.toStdString();
        EXPECT_FALSE(boxes.shown()[shown].text.contains("Communication link failure"))
            << boxes.shown()[shown].text.toStdString();
        EXPECT_FALSE(boxes.shown()[shown].text.contains("SQL Server does not exist"))
            << boxes.shown()[shown].text.toStdString();
        EXPECT_EQ(viewers(), before + 1);
    }

    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const size_t shown = boxes.shown().size();
    preview();
    EXPECT_EQ(boxes.shown().size(), shown);
    EXPECT_EQ(viewers(), before + 2);
    EXPECT_EQ(fennic::DbConnection(), connection);
    EXPECT_EQ(corvane::Security().dbConn(), connection);

    fennic::SetStatusBar(nullptr);
    corvane::Security().CloseDBConn();
}

} // namespace
