// Every window the cost-accounting program registers, over the report fixture's incident, as
// the server goes away under it and comes back (testsupport::sweepWindow): its refresh, the
// first pick in each list and its save each say why once and leave what it shows; back, the
// next refresh fills it and the typing stays.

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
#include "tests/support/modal.h"

#include <QMdiSubWindow>
#include <QPointer>

using namespace fennic;

namespace {

class LostServer : public fennictest::ProgramWindowsDb {};

// Windows that take no part, and why.
const std::map<QString, QString> kApart = {
    {QStringLiteral("Narrative"), QStringLiteral("reads nothing from the server: its text is a file's")},
    {QStringLiteral("Options"),
     QStringLiteral("reads nothing from the server: its settings are the settings file's")},
    {QStringLiteral("SQL"),
     QStringLiteral("no refresh, list or save: it reads only the statement the user runs")},
    {QStringLiteral("Obligation"),
     QStringLiteral("no refresh, list or save: its list fills from Run Extract")},
    {QStringLiteral("Cost"), QStringLiteral("reads as it opens only: a pick loads the row from the list")},
    {QStringLiteral("RateArea"),
     QStringLiteral("reads as it opens only: a pick loads the row from the list")},
    {QStringLiteral("Resource"),
     QStringLiteral("its Refresh is hidden and its picks are in grids, which the sweep does not press: "
                    "SubGrids.ALostServerKeepsTheTypedDayAndTheShownResourceAndSaysWhyOnce")},
    {QStringLiteral("Projection"),
     QStringLiteral("its picks are in grids, which the sweep does not press: "
                    "ProjectionWindow.AKindClickedOnALostServerLeavesTheKindShownWithItsDays")},
};

TEST_F(LostServer, EveryWindowKeepsWhatItShowsAndSaysWhyOnce) {
    testsupport::ModalGuard guard;
    // Questions take their escape answer; every other box OK.
    forms::DialogScript boxes([](const QString&) {});
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    QApplication::processEvents();
    const ado::ConnectionPtr c = DbConnection();
    const testsupport::ServerLoss server = testsupport::endedSessions(db, c);
    QStringList offenders;
    for (const QString& tag : clsWindow::RegisteredTags()) {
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
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
