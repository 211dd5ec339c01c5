// The server stops under the running check-in program and comes back: Refresh Data says so
// once per attempt, keeps the rows and the incident shown, and opens the library's connection
// again once the server is back.

#include "tests/tovan/frame/ownserver.h"

#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

using namespace tovan;

namespace {

class Trouble : public tovantest::OwnServerTest {};

} // namespace

TEST_F(Trouble, ALostServerIsToldOnRefreshAndTheConnectionOpenedAgain) {
    QString error;
    testsupport::TestDialogScript script;
    ASSERT_TRUE(StartProgram());
    frmMain* main = MainForm();
    frmTableView* view = OpenTableView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(gCurrentIncidentID, 3);
    ASSERT_EQ(view->grd_tableview->rowCount(), 2);
    const ado::ConnectionPtr connection = gCheckinConnection;

    // Stopped: the refresh that finds the link broken, and the next that cannot open it
    // again, each say so once; the rows and the incident stay.
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        script.answer(forms::Answer::OK);
        // Each refresh is a press of its own.
        ado::beginAction();
        main->RefreshData();
        ASSERT_EQ(script.shown().size(), attempt);
        EXPECT_FALSE(script.last().text.contains("3709")) << script.last().text;
        EXPECT_FALSE(script.last().text.contains("object is closed")) << script.last().text;
        EXPECT_EQ(view->grd_tableview->rowCount(), 2);
        EXPECT_EQ(main->txt_IncidentSelected->text(), "Alder Creek");
        EXPECT_EQ(gIncidentList.rowCount(), 2);
    }

    // Back: the next refresh opens the same connection again and tells nothing.
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    ASSERT_TRUE(own.server().execute(
        "embers",
        "INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, agencycode, status, "
        "numberpersonnel, parentid) VALUES (107, 3, 'O-2', 'BROWN, ANN', 'COOK', 'BLM', 'C', 1, 0)",
        &error))
        << error.toStdString();
    ado::beginAction();
    main->RefreshData();
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(gCheckinConnection, connection);
    EXPECT_EQ(corvane::Security().dbConn(), connection);
    EXPECT_FALSE(connection->LinkLost());
    EXPECT_EQ(gCurrentIncidentID, 3);
    EXPECT_EQ(main->txt_IncidentSelected->text(), "Alder Creek");
    EXPECT_EQ(view->grd_tableview->rowCount(), 3);
}
