// Every window of the report viewer (the menu and each report's parameter window), opened by
// its report number as the time-recording program opens them, on a 1280x800 screen: each
// caption shows whole and each window stands wholly on the screen. The windows are also written
// to PNG files for a person to look at (SCRIVO_WINDOW_PNG names the folder; the test's
// temporary folder otherwise).

#include "platform/forms/dialogs.h"
#include "scrivo/startup.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/windowwalk.h"

#include <QDir>
#include <QTemporaryDir>

#include <iostream>

using namespace scrivo;
using scrivotest::ViewerTest;

namespace {

class WindowFit : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        exec(R"SQL(
INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'BEAR RIDGE', 'OR-DEF-000101'),
    (2, 'ALDER CREEK', 'CA-KNF-000202');
INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES (10, 1, 'P1AB12', 1),
    (20, 2, 'P2CD34', 1);
INSERT INTO resources (resourceid, incidentid, name, requestnumber, collection) VALUES
    (100, 1, 'Hotshots 7', 'C-7', 1), (101, 1, 'Engine 12', 'E-12', 0), (102, 1, 'Handcrew 2', 'C-2', 1),
    (200, 2, 'Alder Crew', 'C-9', 1);
INSERT INTO persons (personid, resourceid, firstname, lastname, fedcode, pstatus, agencycode, faxphone) VALUES
    (1000, 100, 'Ann', 'Able', 'FED', 'A', 'USFS', '5415550101'),
    (1001, 100, 'Bob', 'Baker', 'FED', 'A', 'USFS', '5415550101'),
    (1002, 101, 'Cy', 'Cole', 'OTHER', 'D', 'USFS', '5035550199'),
    (1003, 101, 'Di', 'Dunn', 'AD', 'A', 'BLM', '5035550199'),
    (1004, 102, 'Fay', 'Ford', 'FED', 'A', 'BLM', '5415550101'),
    (1005, 102, 'Gil', 'Gray', 'FED', 'A', 'BLM', '20655501'),
    (2000, 200, 'Ed', 'Else', 'FED', 'A', 'CDF', '9165550123');
INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, accountingid) VALUES
    (1, 1000, '2024-07-01', '1899-12-30 06:00', '1899-12-30 18:00', 12, 10),
    (2, 1000, '2024-07-02', '1899-12-30 06:00', '1899-12-30 14:00', 8, 10),
    (3, 1001, '2024-07-01', '1899-12-30 07:00', '1899-12-30 17:00', 10, 10),
    (4, 1002, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (5, 1003, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (6, 1004, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (7, 1005, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (8, 2000, '2024-07-02', '1899-12-30 08:00', '1899-12-30 20:00', 12, 20);
INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES (50, 1, 'DIRT MOVERS'), (60, 2, 'VALLEY');
)SQL");
        State().gIncidentID = 1;
    }
    QTemporaryDir temp;
    QString folder = qEnvironmentVariable("SCRIVO_WINDOW_PNG", temp.path());
};

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    QDir().mkpath(folder);
    // Boxes a window shows as it opens are answered with their escape answer and listed.
    QStringList boxes;
    forms::DialogScript script([&](const QString& m) { boxes << m; });
    QStringList offenders;
    int opened = 0;
    for (int number = 0; number < 100; ++number) {
        State().gReportNumber = number;
        try {
            if (!OpenReportForm()) continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "report " << number << ": " << e.what();
            continue;
        }
        QWidget* w = OpenForm(number);
        if (!w) continue;
        ++opened;
        QApplication::processEvents();
        const QString name = QStringLiteral("report %1 ").arg(number) + testsupport::windowName(w);
        offenders << testsupport::windowOffenders(w, name);
        w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        // Left open: closing the last window (the menu among them) ends the viewer's run.
    }
    EXPECT_GT(opened, 5);
    if (!boxes.isEmpty()) std::cout << "boxes:\n" << boxes.join('\n').toStdString() << std::endl;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
