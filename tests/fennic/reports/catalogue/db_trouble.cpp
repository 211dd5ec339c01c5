// The server stops under the running cost-accounting program and comes back: each Preview
// while it is down says why in one box, and the first Preview after it is back shows the report again,
// on the same connection, without a restart.

#include "tests/fennic/reports/catalogue/ownserver.h"

#include "corvane/security.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/report/wrapper.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QPushButton>
#include <QTest>

namespace {

class Trouble : public catalogtest::OwnServerCatalog {};

TEST_F(Trouble, EveryPreviewWhileTheServerIsDownSaysWhyAndTheNextOneAfterItWorks) {
    testsupport::ModalGuard guard;
    const ado::ConnectionPtr connection = fennic::DbConnection();
    const std::unique_ptr<fennic::frmReports> report = agencyCumulativeDetail();
    fennic::frmReports& w = *report;
    QString error;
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
}

} // namespace
