// Every window of the check-in program as the server goes away under it, on the test's own X
// display, its boxes answered there by a key (testsupport::sweepWindow): the database copied to a
// server of the test's own, whose sessions end under each press and which is really stopped for
// the presses one after another, then started. Each window that can be opened again also opened
// on the stopped server (testsupport::openedStopped).

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "tests/support/lostsweep.h"
#include "tests/support/refusedsweep.h"
#include "tests/support/servercopy.h"
#include "tests/tovan/entry/entrydb.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/options.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/register.h"
#include "tovan/reports/runreports.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include <iostream>
#include <map>

using namespace tovan;

namespace {

class LostSweep : public entrytest::EntryDbTest {
protected:
    void extraSetUp() override {
        RegisterReports();
        gReportFolder =
            QDir(testsupport::sourceDir()).filePath(QStringLiteral("tovan/reports/standard_reports"));
    }
    void TearDown() override {
        // What the sweeps typed into the windows they leave open is dropped as those close.
        forms::DialogScript drop([](const QString&) {});
        drop.allowUnused();
        for (int i = 0; i < 8; ++i)
            drop.answer(forms::Answer::No);
        EntryDbTest::TearDown();
    }
};

// Windows that take no part in the sweep's presses: by window and press, and why.
const std::map<QString, QString> kApart = {
    {QStringLiteral("frmMain: no press reached the server"),
     QStringLiteral("its Refresh Data is the trouble test's; its lists are the table view's")},
    {QStringLiteral("frmTableView: no press reached the server"),
     QStringLiteral("refreshed by the main window's Refresh Data; a click selects among the rows it read")},
    {QStringLiteral("frmIncidents: no press reached the server"),
     QStringLiteral("a pick in a list moves among the rows it read")},
    {QStringLiteral("frmRunReports: no press reached the server"),
     QStringLiteral("a pick in a list chooses among the reports it read")},
    {QStringLiteral("frmOptions: save closed the window"),
     QStringLiteral("its save is its OK, which closes it; it reads its settings as it opens")},
    {QStringLiteral("frmCheckout: save closed the window"),
     QStringLiteral("its save is its OK, which closes it")},
};

// Offenders the sweep meets that are not mended yet, by window and press, and what they show.
const std::map<QString, QString> kMet = {};

// The windows opened from the main window's menus, swept alike on a lost and a refusing server.
using Opener = QWidget* (*)();
const std::pair<Opener, const char*> kMenuWindows[] = {
    {[]() -> QWidget* { return ShowIncidents(); }, "frmIncidents"},
    {[]() -> QWidget* { return ShowGroups(); }, "frmGroups"},
    {[]() -> QWidget* { return ShowIndexLists(); }, "frmIndexLists"},
    {[]() -> QWidget* { return ShowRunReports(); }, "frmRunReports"},
    {[]() -> QWidget* { return ShowDesignReports(); }, "frmDesignReports"},
    {[]() -> QWidget* { return ShowOptions(); }, "frmOptions"},
    {[]() -> QWidget* { return ShowCheckoutForm(); }, "frmCheckout"},
};

void expectOnlyKnown(const QStringList& offenders) {
    std::map<QString, QString> known = kApart;
    known.insert(kMet.cbegin(), kMet.cend());
    testsupport::expectOnlyListed(offenders, known);
}

} // namespace

// The window's refresh, a pick of another row in each list and its save, each pressed as the
// session goes and again on the stopped server. A press that reached the server says why in one
// box and leaves what the window shows; the next press after it opens the connection again and
// the typing stays. The dialogs that read nothing (About, Scanning, Under Construction) and the
// delete question take no part.
TEST_F(LostSweep, EveryWindowKeepsWhatItShowsWhenTheServerGoes) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    // The crew mobilised, as a crew on the roll is: the typing goes into a box that takes it,
    // not into an empty date box that refuses "7" whenever it is left.
    db.exec("UPDATE resources SET mobdate = '2024-07-01' WHERE resourceid = 101");
    testsupport::ServerCopy copy(db);
    ASSERT_TRUE(copy.ok());
    const ado::ConnectionPtr c = gCheckinConnection;
    ASSERT_TRUE(copy.moveOnto(c));
    MainForm()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm()));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, c);
    QStringList offenders;
    // Each window that opens anew opened on the stopped server first, then on a link that is open.
    const auto sweep = [&](const std::function<QWidget*()>& open, const QString& name, bool anew = true) {
        const auto shown = [&] {
            QWidget* w = open();
            if (w) w->show();
            return w;
        };
        const auto close = [](QWidget* w) {
            w->close();
            QApplication::processEvents();
        };
        try {
            if (anew) offenders << testsupport::openedStopped(shown, close, name, boxes, server);
            server.restore();
            QWidget* w = open();
            ASSERT_NE(w, nullptr) << name.toStdString();
            w->show();
            offenders << testsupport::sweepWindow(w, name, boxes, server, testsupport::comboPicks(w));
        } catch (const std::exception& e) {
            offenders << name + QStringLiteral(": a press left an error unhandled: ") +
                             QString::fromUtf8(e.what());
            // The sweep cut short, the next window's starts with the server back.
            server.start();
            server.restore();
        }
    };
    sweep([] { return MainForm(); }, "frmMain", false);
    sweep([&] { return view; }, "frmTableView", false);
    sweep([&] { return add(); }, "frmDataEntry add");
    // The crew with its qualifications, the second current: a click on the first is a pick of it
    // (on the current one it would open its editor a double click's time later, in whichever
    // press comes then). Its opening on the stopped server is the next sweep's.
    sweep(
        [&] {
            frmDataEntry* f = edit(101);
            if (f && f->grd_quals->rowCount() > 1) f->grd_quals->setRow(1);
            return f;
        },
        "frmDataEntry qualifications", false);
    // Without them, as a crew checked in without any.
    copy.exec("DELETE FROM quals WHERE resourceid = 101");
    sweep([&] { return edit(101); }, "frmDataEntry edit");
    for (const auto& [open, name] : kMenuWindows)
        sweep(open, QString::fromLatin1(name));
    expectOnlyKnown(offenders);
}

// The same as the server refuses the program's reads and writes (its login's rights taken away):
// each refusal told once in words, the window as it was.
TEST_F(LostSweep, EveryWindowRefusedByTheServerKeepsWhatItShowsAndSaysWhyInWords) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    db.exec("UPDATE resources SET mobdate = '2024-07-01' WHERE resourceid = 101");
    db.exec("DELETE FROM quals WHERE resourceid = 101");
    MainForm()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm()));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::refusedRights(db, gCheckinConnection);
    QStringList offenders;
    const auto sweep = [&](const std::function<QWidget*()>& open, const QString& name) {
        const auto shown = [&] {
            QWidget* w = open();
            if (w) w->show();
            return w;
        };
        try {
            offenders << testsupport::sweepRefused(
                shown, [](QWidget* w) { w->close(); }, name, boxes, server,
                [](QWidget* w) { return testsupport::comboPicks(w); });
        } catch (const std::exception& e) {
            offenders << name + QStringLiteral(": a press left an error unhandled: ") +
                             QString::fromUtf8(e.what());
        }
    };
    // The main window and its table stay open: swept as they stand.
    for (const auto& [w, name] :
         {std::pair<QWidget*, QString>{MainForm(), "frmMain"}, {view, "frmTableView"}})
        offenders << testsupport::sweepWindow(w, name, boxes, server, testsupport::comboPicks(w));
    sweep([&] { return add(); }, "frmDataEntry add");
    sweep([&] { return edit(101); }, "frmDataEntry edit");
    for (const auto& [open, name] : kMenuWindows)
        sweep(open, QString::fromLatin1(name));
    expectOnlyKnown(offenders);
}

// A list box of the entry window picked through its open list as the link goes, the focus coming
// from a box whose leaving check reads: one box, and each list box shows what it showed before,
// the incident the window set without a pick too.
TEST_F(LostSweep, AListBoxPickedAsTheLinkGoesShowsWhatItShowedBefore) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::ServerCopy copy(db);
    ASSERT_TRUE(copy.ok());
    ASSERT_TRUE(copy.moveOnto(gCheckinConnection));
    MainForm()->show();
    testsupport::SweepBoxes boxes;
    frmDataEntry* f = add();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    for (forms::DataCombo* combo : {f->txt_Agency, f->txt_Jetport, f->txt_IncidentName}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        testsupport::stoppedServer(copy, gCheckinConnection).restore();
        // Typed as a clerk types, once the window manager has given the window back after the
        // last box: typing into a window not yet active left no box to check as the focus went.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        testsupport::clickAt(f->txt_RequestNum);
        testsupport::typeKeys(QStringLiteral("7"));
        QApplication::processEvents();
        const QString before = combo->text();
        const size_t shown = boxes.shown().size();
        copy.endSessions();
        copy.takeSessions(false);
        testsupport::pickInOpenList(combo, combo->selectedRow() == 0 ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown().size() > shown; }, 15000));
        QApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), shown + 1) << boxes.shown().back().text.toStdString();
        EXPECT_EQ(combo->text(), before);
    }
}
