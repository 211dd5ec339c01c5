// Every window of the report viewer (the menu and each report's parameter window), opened by
// its report number as the time-recording program opens them, on a 1280x800 screen: each
// caption shows whole and each window stands wholly on the screen. The windows are also written
// to PNG files for a person to look at (SCRIVO_WINDOW_PNG names the folder; the test's
// temporary folder otherwise).

#include "platform/forms/dialogs.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/scrivo/formsdata.h"
#include "tests/support/bigincident.h"
#include "tests/support/windowwalk.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <iostream>
#include <map>

using namespace scrivo;

namespace {

class WindowFit : public scrivotest::FormsData {
protected:
    QTemporaryDir temp;
    QString folder = qEnvironmentVariable("SCRIVO_WINDOW_PNG", temp.path());
};

// Every report's window of the current incident; the offenders listed.
QStringList walkReportWindows(const QString& folder);

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    const QStringList offenders = walkReportWindows(folder);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The same on a big incident's data: its lists of persons, crews and equipment with names at
// their columns' full lengths.
TEST_F(WindowFit, EveryWindowOfABigIncidentShowsItsTextsWholeOnTheScreen) {
    const generator::Result incident = testsupport::bigIncident(db);
    ASSERT_GT(incident.incidentId, 0);
    State().gIncidentID = incident.incidentId;
    const QStringList offenders = walkReportWindows(folder + QStringLiteral("/big"));
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

QStringList walkReportWindows(const QString& folder) {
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
    return offenders;
}

} // namespace
