// Every window the cost-accounting program registers, over the report fixture's incident copied
// to a server of the test's own, as the server goes away under it and comes back
// (testsupport::sweepWindow), on the test's own display: its refresh, the first pick in each list
// and its save each say why once and leave what it shows, also one after another on the stopped
// server; back, the next refresh fills it and the typing stays. Each window also opened on the
// stopped server (testsupport::openedStopped).

// The program's own list of windows, compiled from its main source without its main().
#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "tests/fennic/programwindows.h"
#include "tests/support/lostsweep.h"
#include "tests/support/refusedsweep.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <iostream>

using namespace fennic;

namespace {

class LostServer : public fennictest::ProgramWindowsDb {};

// Windows that read nothing from the server, and why: opened on the stopped server they are as ever.
const std::map<QString, QString> kReadsNothing = {
    {QStringLiteral("Narrative"), QStringLiteral("reads nothing from the server: its text is a file's")},
};

// Windows that take no part in the presses, and why; they are opened on the stopped server all the same.
const std::map<QString, QString> kApart = {
    {QStringLiteral("SQL"),
     QStringLiteral("no refresh, list or save: it reads only the statement the user runs")},
    {QStringLiteral("Obligation"),
     QStringLiteral("no refresh, list or save: its list fills from Run Extract")},
    {QStringLiteral("Cost"), QStringLiteral("reads as it opens only: a pick loads the row from the list")},
    {QStringLiteral("RateArea"),
     QStringLiteral("reads as it opens only: a pick loads the row from the list")},
    {QStringLiteral("Options"),
     QStringLiteral("reads as it opens only (the sections its colours are tried on): its Ok and Apply "
                    "write the settings file")},
    {QStringLiteral("Resource"),
     QStringLiteral("its Refresh is hidden and its picks are in grids, which the sweep does not press: "
                    "SubGrids.ALostServerKeepsTheTypedDayAndTheShownResourceAndSaysWhyOnce")},
    {QStringLiteral("Projection"),
     QStringLiteral("its picks are in grids, which the sweep does not press: "
                    "ProjectionWindow.AKindClickedOnALostServerLeavesTheKindShownWithItsDays")},
};

// A window of the frame is closed with its sub-window.
void closeWindow(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

// Offenders the sweep meets that are not mended yet, by window and press, and what they show.
const std::map<QString, QString> kMet = {};

TEST_F(LostServer, EveryWindowKeepsWhatItShowsAndSaysWhyOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::ServerCopy copy(db);
    ASSERT_TRUE(copy.ok());
    const ado::ConnectionPtr c = DbConnection();
    ASSERT_TRUE(copy.moveOnto(c));
    // Questions take their escape answer; every other box Enter.
    testsupport::SweepBoxes boxes;
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, c);
    QStringList offenders;
    for (const QString& tag : clsWindow::RegisteredTags()) {
        if (kReadsNothing.count(tag)) continue;
        offenders << testsupport::openedStopped([&] { return clsWindow::instance().ShowTag(tag); },
                                                closeWindow, tag, boxes, server);
        if (kApart.count(tag)) continue;
        server.restore();
        const QPointer<QWidget> w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            offenders << tag + QStringLiteral(": opened nothing");
            continue;
        }
        QApplication::processEvents();
        offenders << testsupport::sweepWindow(w, tag, boxes, server);
        if (!w) continue;
        closeWindow(w);
        QApplication::processEvents();
    }
    testsupport::expectOnlyListed(offenders, kMet);
}

// The same as the server refuses the program's reads and writes (its login's rights taken away):
// each refusal told once in words, the window as it was.
TEST_F(LostServer, EveryWindowRefusedByTheServerKeepsWhatItShowsAndSaysWhyInWords) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::SweepBoxes boxes;
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const testsupport::ServerLoss server = testsupport::refusedRights(db, DbConnection());
    QStringList offenders;
    for (const QString& tag : clsWindow::RegisteredTags())
        if (!kApart.count(tag) && !kReadsNothing.count(tag))
            offenders << testsupport::sweepRefused([&] { return clsWindow::instance().ShowTag(tag); },
                                                   closeWindow, tag, boxes, server);
    testsupport::expectOnlyListed(offenders, kMet);
}

} // namespace
