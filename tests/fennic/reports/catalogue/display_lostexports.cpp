// Export Excel pressed again and again while the server is stopped, each box answered by Enter on
// the test's own X display: each press says why in one box, in words naming the server, and
// nothing is exported.

#include "tests/corvane/privateserver.h"
#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "corvane/security.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"
#include "tests/support/modal.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(LostExports, EachExportExcelOnAStoppedServerSaysWhyInOneBox) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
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

    fennic::frmReports w;
    w.Run.ReportFolder = catalogtest::templateFolder();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < w.lstReports->count(); ++i) {
        if (w.lstReports->item(i)->text() == "Agency") {
            w.lstReports->setCurrentRow(i);
            Q_EMIT w.lstReports->itemClicked(w.lstReports->item(i));
        }
    }
    w.optStandard[6]->click(); // Cumulative Cost Detail
    w.optAssignemnt[2]->click();

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        QStringList boxes;
        // Every box that comes, answered as a user answers it; a second one is the fault.
        const auto answer = [&boxes](QDialog* box) {
            QStringList texts;
            for (const QLabel* l : box->findChildren<QLabel*>())
                texts << l->text();
            boxes << texts.join(' ');
            QTest::keyClick(box, Qt::Key_Return);
        };
        testsupport::whenModal(answer);
        testsupport::whenModal(answer);
        QTest::mouseClick(w.cmdExportExcel, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.first().contains("The connection to the server " + own.name() + " was lost"))
            << boxes.first().toStdString();
        EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
        // The second answer was for the box that should not come.
        testsupport::ModalDriver::instance().clear();
    }

    fennic::SetStatusBar(nullptr);
    corvane::Security().CloseDBConn();
}

} // namespace
