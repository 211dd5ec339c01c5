// Export Excel pressed again and again while the server is stopped, each box answered by Enter on
// the test's own X display: each press says why in one box, in words naming the server, and
// nothing is exported.

#include "tests/fennic/reports/catalogue/ownserver.h"

#include "tests/support/modal.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class LostExports : public catalogtest::OwnServerCatalog {};

TEST_F(LostExports, EachExportExcelOnAStoppedServerSaysWhyInOneBox) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    testsupport::ModalGuard guard;
    const std::unique_ptr<fennic::frmReports> report = agencyCumulativeDetail();
    fennic::frmReports& w = *report;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    QString error;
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
}

} // namespace
