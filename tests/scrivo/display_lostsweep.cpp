// Every report's parameter window of the viewer as the server goes away under it, on the test's
// own X display, its boxes answered there by a key (testsupport::sweepWindow): the database copied
// to a server of the test's own, whose sessions end under each press and which is really stopped
// for the presses one after another, then started. Each window also opened on the stopped server
// (testsupport::openedStopped).

#include "platform/ado/connection.h"
#include "platform/forms/widgets.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/scrivo/formsdata.h"
#include "tests/support/lostsweep.h"
#include "tests/support/refusedsweep.h"
#include "tests/support/servercopy.h"
#include "tests/support/windowwalk.h"

#include <QDate>
#include <QGuiApplication>
#include <QPushButton>

#include <iostream>
#include <map>

using namespace scrivo;

namespace {

class LostSweep : public scrivotest::FormsData {};

// Windows that take no part, and why.
const std::map<int, QString> kApart = {
    {0, QStringLiteral(
            "closing the menu ends the viewer; what its Select opens is swept here window by window")},
};

// Offenders the sweep meets that are not mended yet, by window and press, and what they show.
const std::map<QString, QString> kMet = {};

// Beside the window's own lists and save: a pick in each list box, each date box stepped by its
// arrow key (a period's offices are read for it), and the run last (it previews the report).
std::vector<testsupport::Press> pressesOf(QWidget* w) {
    std::vector<testsupport::Press> presses = testsupport::comboPicks(w);
    // A period is widened, its start stepped back and its end on: an end before the start is the
    // window's own warning before its read.
    for (forms::DatePicker* date : w->findChildren<forms::DatePicker*>())
        if (date->isVisibleTo(w) && date->isEnabled()) {
            const bool start = date->objectName().contains("Start");
            presses.push_back({"step " + date->objectName(), [date, start] {
                                   testsupport::clickAt(date);
                                   QTest::keyClick(date->window()->windowHandle(),
                                                   start ? Qt::Key_Down : Qt::Key_Up);
                               }});
        }
    for (QPushButton* run : w->findChildren<QPushButton*>())
        if (run->isVisibleTo(w) && run->isEnabled() &&
            (run->objectName().startsWith("RunButton") || run->objectName() == "cmdSelect" ||
             run->objectName() == "cmdPrint"))
            presses.push_back(
                {"run " + run->objectName(), [run] { QTest::mouseClick(run, Qt::LeftButton); }});
    return presses;
}

// The window as a clerk has it when the server goes: each list box that shows nothing chosen gets
// its first row picked, the server there. A pick that empties the window's other choices before
// its read fails is seen only where there are choices to lose. A list of one row is left for the
// sweep's own pick: it has no other. A window that lists what a period holds shows the postings'
// period, so that there is a list to lose.
void chooseFirstRows(QWidget* w) {
    for (forms::DataCombo* combo : w->findChildren<forms::DataCombo*>())
        if (combo->isVisibleTo(w) && combo->isEnabled() && combo->selectedRow() < 0 &&
            combo->list()->rowCount() > 1)
            testsupport::pickInOpenList(combo, 0);
    auto* start = w->findChild<forms::DatePicker*>("dtpStartDate");
    auto* end = w->findChild<forms::DatePicker*>("dtpEndDate");
    if (start && end) {
        start->setValue(QDate(2024, 7, 1));
        end->setValue(QDate(2024, 7, 2));
    }
}

// A report's parameter window as the viewer opens it, or null.
QWidget* openReport(int number) {
    State().gReportNumber = number;
    if (!OpenReportForm()) return nullptr;
    QWidget* w = OpenForm(number);
    if (w) w->show();
    return w;
}

} // namespace

// A pick of another row in each list, the window's save and its run button, each pressed as the
// session goes and again on the stopped server. A press that reached the server says why in one
// box and leaves what the window shows; the next press after it opens the connection again.
TEST_F(LostSweep, EveryWindowKeepsWhatItShowsWhenTheServerGoes) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::ServerCopy copy(db);
    ASSERT_TRUE(copy.ok());
    const ado::ConnectionPtr c = State().connection();
    ASSERT_TRUE(copy.moveOnto(c));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, c);
    QStringList offenders;
    for (int number = 0; number < 100; ++number) {
        if (kApart.count(number)) continue;
        const auto open = [number] { return openReport(number); };
        server.restore();
        QWidget* w = open();
        if (!w) continue;
        const QString name = QStringLiteral("report %1 ").arg(number) + testsupport::windowName(w);
        CloseViewerWindows();
        offenders << testsupport::openedStopped(
            open, [](QWidget*) { CloseViewerWindows(); }, name, boxes, server);
        server.restore();
        w = open();
        if (!w) continue;
        chooseFirstRows(w);
        offenders << testsupport::sweepWindow(w, name, boxes, server, pressesOf(w));
        CloseViewerWindows();
    }
    testsupport::expectOnlyListed(offenders, kMet);
}

// The same as the server refuses the program's reads and writes (its login's rights taken away):
// each refusal told once in words, the window as it was.
TEST_F(LostSweep, EveryWindowRefusedByTheServerKeepsWhatItShowsAndSaysWhyInWords) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::refusedRights(db, State().connection());
    QStringList offenders;
    for (int number = 0; number < 100; ++number) {
        if (kApart.count(number)) continue;
        server.restore();
        QWidget* w = openReport(number);
        if (!w) continue;
        const QString name = QStringLiteral("report %1 ").arg(number) + testsupport::windowName(w);
        CloseViewerWindows();
        offenders << testsupport::sweepRefused([number] { return openReport(number); },
                                               [](QWidget*) { CloseViewerWindows(); }, name, boxes, server,
                                               [](QWidget* w) {
                                                   chooseFirstRows(w);
                                                   return pressesOf(w);
                                               });
    }
    testsupport::expectOnlyListed(offenders, kMet);
}
