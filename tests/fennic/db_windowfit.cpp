// Every window the cost-accounting program registers, opened through the window manager as
// its menus open it, over the report fixture's incident on a 1280x800 screen: each caption
// shows whole and each window stands in the main window's area. The windows are also written
// to PNG files for a person to look at (FENNIC_WINDOW_PNG names the folder; the test's
// temporary folder otherwise).

// The program's own list of windows, compiled from its main source without its main().
#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "platform/forms/dialogs.h"
#include "tests/fennic/programwindows.h"
#include "tests/fennic/reports/reportfixture.h"
#include "tests/support/windowwalk.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using namespace fennic;

namespace {

class WindowFit : public fennictest::ProgramWindowsDb {
protected:
    QString folder = qEnvironmentVariable("FENNIC_WINDOW_PNG", dir.path());
};

// A box that says something went wrong, not one that informs.
bool isErrorBox(const forms::ShownDialog& box) {
    return box.icon == forms::Icon::Critical || box.icon == forms::Icon::Exclamation ||
           box.title.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
           box.text.contains(QLatin1String("error"), Qt::CaseInsensitive);
}

// Opens every registered window in turn; the offenders, a window that opens with an error
// box among them.
QStringList walkWindows(const QString& folder) {
    // Boxes a window shows as it opens are answered with their escape answer.
    forms::DialogScript script([](const QString&) {});
    QStringList offenders;
    frmMDIFennic main;
    main.showMaximized();
    main.EnableMenus(true);
    QApplication::processEvents();
    offenders << testsupport::windowOffenders(&main, "frmMDIFennic");
    main.grab().save(folder + "/frmMDIFennic.png");
    const QStringList tags = clsWindow::RegisteredTags();
    EXPECT_GT(tags.size(), 20);
    for (const QString& tag : tags) {
        const size_t before = script.shown().size();
        QWidget* w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            offenders << tag + QStringLiteral(": opened nothing");
            continue;
        }
        QApplication::processEvents();
        for (size_t i = before; i < script.shown().size(); ++i) {
            const forms::ShownDialog& box = script.shown()[i];
            if (isErrorBox(box))
                offenders << tag + QStringLiteral(": opens with an error box: ") + box.title +
                                 QStringLiteral(": ") + box.text;
            else
                std::cout << tag.toStdString() << " opens with a box: " << box.text.toStdString()
                          << std::endl;
        }
        offenders << testsupport::windowOffenders(w, tag);
        main.grab().save(folder + QLatin1Char('/') + tag + QStringLiteral(".png"));
        // The frame goes with the window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
    }
    return offenders;
}

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeInTheMainWindow) {
    QDir().mkpath(folder);
    const QStringList offenders = walkWindows(folder);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The walk itself: a window that says it failed as it opens fails the walk.
TEST_F(WindowFit, AWindowThatOpensWithAnErrorFailsTheWalk) {
    clsWindow::RegisterWindow(QStringLiteral("Broken"), [] {
        auto* w = new QWidget;
        forms::msgBox(QStringLiteral("The rows could not be read."), forms::Buttons::OK,
                      forms::Icon::Critical, QStringLiteral("Fennic"));
        return w;
    });
    const QStringList offenders = walkWindows(dir.path());
    clsWindow::UnregisterWindow(QStringLiteral("Broken"));
    EXPECT_TRUE(offenders.contains(
        QStringLiteral("Broken: opens with an error box: Fennic: The rows could not be read.")))
        << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
