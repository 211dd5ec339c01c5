// The server stops under the running report viewer and comes back: each Select while it is
// down says why in one box, and the first Select after it is back shows the report, on the
// same connection, with the incident still chosen.

#include "tests/corvane/privateserver.h"
#include "tests/scrivo/viewerdb.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/lists.h"
#include "platform/report/viewer.h"
#include "scrivo/form0.h"
#include "scrivo/getsql.h"
#include "scrivo/parts.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/support/dialogscript.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace scrivo;

TEST(Trouble, EachSelectWhileTheServerIsDownSaysWhyAndTheNextOneAfterItWorks) {
    corvanetest::PrivateServer own("EMBERS\\CORVANE", "embers");
    ASSERT_TRUE(own.ok());
    QString error;
    ASSERT_TRUE(own.server().execute(
        "embers",
        "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
        "(1, 'Bear Ridge', 'OR-DEF-001', '2005-07-01');"
        "INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES (100, 1, 'Crew 7', "
        "'C-7');"
        "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES (1000, 100, 'Ann', 'Able');"
        "INSERT INTO personsdebit (personsdebitid, personid, activitydt, amt) VALUES "
        "(1, 1000, '2005-07-02', 12.5)",
        &error))
        << error.toStdString();
    scrivotest::ConnectViewer(own.name(), "embers");
    RunState& s = State();
    const ado::ConnectionPtr connection = s.connection();
    ASSERT_TRUE(connection && connection->State() == ado::ObjectState::Open);
    s.gReportNumber = 0;
    ASSERT_TRUE(OpenReportForm());
    auto* menu = qobject_cast<Form0*>(OpenForm(0));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->dbcIncidents->setBoundText(1));
    Q_EMIT menu->dbcIncidents->itemChange();
    menu->Option[1]->setChecked(true); // Commissary Charges By Date
    const auto select = [&] { QTest::mouseClick(menu->cmdSelect, Qt::LeftButton); };

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    testsupport::TestDialogScript boxes;
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        boxes.answer(forms::Answer::OK);
        select();
        ASSERT_EQ(boxes.shown().size(), attempt);
        EXPECT_FALSE(boxes.last().text.contains("closed.")) << boxes.last().text.toStdString();
        // In words, naming the server; the driver's text left out.
        const QString lost = "The connection to the server " + own.name() + " was lost";
        EXPECT_TRUE(boxes.last().text.contains(
            attempt == 1 ? QString(lost + ". It is opened again with your next action")
                         : QString(lost + " and the server does not answer yet")))
            << boxes.last().text.toStdString();
        EXPECT_FALSE(boxes.last().text.contains("Communication link failure"))
            << boxes.last().text.toStdString();
        EXPECT_FALSE(boxes.last().text.contains("SQL Server does not exist"))
            << boxes.last().text.toStdString();
        EXPECT_EQ(ViewerWindow(1), nullptr);
    }

    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    select();
    EXPECT_EQ(boxes.shown().size(), 2u);
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Commissary Charges By Date");
    EXPECT_EQ(s.gReportRS1->RecordCount(), 1);
    EXPECT_EQ(s.gIncidentID, 1);
    EXPECT_EQ(s.connection(), connection);

    CloseViewerWindows();
    delete menu;
    s.gReport.reset();
    s.gSecurity.CloseDBConn();
    ResetState();
}
