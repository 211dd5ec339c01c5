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
#include "tests/fennic/reports/reportfixture.h"
#include "tests/support/windowwalk.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using namespace fennic;

namespace {

class WindowFit : public reportfixture::ReportDb {
protected:
    void SetUp() override {
        ReportDb::SetUp();
        Settings().SetFileName(dir.filePath(QStringLiteral("Fennic.INI")));
        CreateDefaultIni();
        clsTrueGrid::instance().SetINIPath(Settings().FileName());
        clsTrueGrid::instance().SetDefaultColor();
        RegisterProgramWindows();
    }
    void TearDown() override {
        for (QWidget* w : clsWindow::instance().OpenWindows())
            w->close();
        clsWindow::instance().Reset();
        ReportDb::TearDown();
    }
    QTemporaryDir dir;
    QString folder = qEnvironmentVariable("FENNIC_WINDOW_PNG", dir.path());
};

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeInTheMainWindow) {
    QDir().mkpath(folder);
    // Boxes a window shows as it opens are answered with their escape answer and listed.
    QStringList boxes;
    forms::DialogScript script([&](const QString& m) { boxes << m; });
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
        QWidget* w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            ADD_FAILURE() << tag.toStdString() << " opened nothing";
            continue;
        }
        QApplication::processEvents();
        offenders << testsupport::windowOffenders(w, tag);
        main.grab().save(folder + QLatin1Char('/') + tag + QStringLiteral(".png"));
        // The frame goes with the window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        QApplication::processEvents();
    }
    if (!boxes.isEmpty()) std::cout << "boxes:\n" << boxes.join('\n').toStdString() << std::endl;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
