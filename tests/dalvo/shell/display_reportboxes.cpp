// The report viewer's boxes, picked from the main window's Reports menu by the keyboard, on the
// test's own X display: the box opens over the main window, stays above it when the main window
// is used, and a second pick of the same report brings the open box back instead of starting
// another viewer. The viewer is this program started again as a stand-in, with the viewer's own
// start-up routines.

#include "corvane/viewerlaunch.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace dalvo;

namespace {

constexpr QRgb kBoxColour = qRgb(255, 0, 255);

// Started as the viewer's stand-in: one box of the report's title, painted in kBoxColour, and
// a line in the file CORVANE_TEST_AS_VIEWER names for its start, its frame and each change of
// the keyboard to it or away from it.
const bool g_asViewer = [] {
    const QByteArray logName = qgetenv("CORVANE_TEST_AS_VIEWER");
    if (logName.isEmpty()) return false;
    qunsetenv("CORVANE_TEST_AS_VIEWER");
    static int argc = 1;
    static char name[] = "scrivo";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QFile log(QString::fromLocal8Bit(logName));
    if (!log.open(QIODevice::Append | QIODevice::Unbuffered)) std::_Exit(1);
    const auto say = [&log](const QString& line) { log.write((line + QLatin1Char('\n')).toUtf8()); };
    say(QStringLiteral("started %1").arg(::getpid()));
    corvane::passwordFromStarter();
    corvane::followStarter();
    QWidget box;
    box.setWindowTitle(QStringLiteral("Work/Rest Ratio Report"));
    box.resize(300, 200);
    QPalette colours = box.palette();
    colours.setColor(QPalette::Window, QColor(kBoxColour));
    box.setPalette(colours);
    box.setAutoFillBackground(true);
    // A box of the viewer's that places itself, at the screen's corner as its design says.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_BOX_AT_CORNER")) box.move(7, 7);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, [&](QWindow* window) {
        const QRect f = box.frameGeometry();
        say(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(window ? QStringLiteral("active") : QStringLiteral("inactive"))
                .arg(f.x())
                .arg(f.y())
                .arg(f.width())
                .arg(f.height()));
    });
    box.show();
    // Never outlives a test run that forgot it.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    app.exec();
    std::_Exit(0);
}();

class ReportBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        ResetGlobals();
        ASSERT_TRUE(QDir(program.path()).mkpath("reports"));
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), program.filePath("reports/scrivo")));
        SetProgramFolder(program.path());
        qputenv("CORVANE_TEST_AS_VIEWER", QFile::encodeName(program.filePath("viewer.log")));
    }
    void TearDown() override {
        qunsetenv("CORVANE_TEST_AS_VIEWER");
        qunsetenv("CORVANE_TEST_BOX_AT_CORNER");
        for (const QString& line : lines())
            if (line.startsWith("started ")) ::kill(line.mid(8).toInt(), SIGTERM);
        SetProgramFolder({});
        ResetGlobals();
    }
    QStringList lines() const {
        QFile log(program.filePath("viewer.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    qsizetype count(const QString& beginning) const {
        const QStringList all = lines();
        return std::count_if(all.cbegin(), all.cend(),
                             [&](const QString& l) { return l.startsWith(beginning); });
    }
    // Reports › Work/Rest Ratio, the first item.
    static void pickWorkRest() {
        testsupport::pressKey(Qt::Key_R, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        testsupport::pressKey(Qt::Key_Return);
    }
    // The main window shown and used; Work/Rest Ratio picked from it: where its box opened.
    QRect openBoxFrom(frmMain& main) const {
        main.setGeometry(200, 150, 1000, 620);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        pickWorkRest();
        EXPECT_TRUE(QTest::qWaitFor([&] { return count("active ") == 1; }, 20000))
            << lines().join(" / ").toStdString();
        const QStringList first = lines().value(lines().size() - 1).split(' ');
        if (first.size() < 5) return {};
        const QRect box(first[1].toInt(), first[2].toInt(), first[3].toInt(), first[4].toInt());
        EXPECT_LE((box.center() - main.frameGeometry().center()).manhattanLength(), 40)
            << "the box opened at " << box.x() << "," << box.y() << ", not over the main window";
        return box;
    }
    // What the screen shows at a point.
    static QRgb onScreen(const QPoint& at) {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0);
    }

    QTemporaryDir program;
};

TEST_F(ReportBoxes, TheBoxOpensOverTheMainWindowStaysAboveItAndASecondPickBringsItBack) {
    frmMain main;
    const QRect box = openBoxFrom(main);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeWindow(); }, 5000))
        << "the box did not take the keyboard";

    // The clerk goes on in the main window: the box stays over it, where it can be seen.
    main.raise();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("inactive ") == 1; }, 5000))
        << lines().join(" / ").toStdString();
    QTest::qWait(300); // the window manager's restacking
    EXPECT_EQ(onScreen(box.center()), kBoxColour) << "the box went behind the main window";

    // The same report again: the box comes back; no second viewer starts.
    pickWorkRest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("active ") == 2; }, 10000))
        << lines().join(" / ").toStdString();
    QTest::qWait(500); // a second viewer would have told its start by now
    EXPECT_EQ(count("started "), 1) << lines().join(" / ").toStdString();
    EXPECT_EQ(onScreen(box.center()), kBoxColour);
}

// A box whose design places it at the screen's corner (Personnel Time Report's) opens over the
// main window all the same, not over its menu bar.
TEST_F(ReportBoxes, ABoxThatPlacesItselfOpensOverTheMainWindowToo) {
    qputenv("CORVANE_TEST_BOX_AT_CORNER", "1");
    frmMain main;
    EXPECT_FALSE(openBoxFrom(main).isEmpty());
}

} // namespace
