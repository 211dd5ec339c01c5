// The report viewer's boxes, picked from the main window's Reports menu by the keyboard, on the
// test's own X display: the box opens over the main window, stays above it when the main window
// is used, and a second pick of the same report brings the open box back instead of starting
// another viewer. The viewer is this program started again as a stand-in, with the viewer's own
// start-up routines.

#include "corvane/viewerlaunch.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "platform/forms/application.h"
#include "platform/report/viewer.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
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

// Reports › Work/Rest Ratio, the first item, by the keyboard.
void pickWorkRest() {
    testsupport::pressKey(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    testsupport::pressKey(Qt::Key_Return);
}

// Started as the program that asks, in a process of its own, so that it really ends: the main
// window opened from the folder CORVANE_TEST_AS_DALVO names, Work/Rest Ratio picked, and once
// the viewer's box took the keyboard, File › Exit. Its viewer is the stand-in below.
const bool g_asDalvo = [] {
    const QByteArray folder = qgetenv("CORVANE_TEST_AS_DALVO");
    if (folder.isEmpty()) return false;
    qunsetenv("CORVANE_TEST_AS_DALVO");
    const QString log = QFile::decodeName(folder) + QStringLiteral("/viewer.log");
    qputenv("CORVANE_TEST_AS_VIEWER", QFile::encodeName(log));
    static int argc = 1;
    static char name[] = "dalvo";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    forms::prepareApplication();
    ResetGlobals();
    SetProgramFolder(QFile::decodeName(folder));
    frmMain main;
    main.setGeometry(200, 150, 1000, 620);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) std::_Exit(2);
    pickWorkRest();
    const auto viewerActive = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\nactive ");
    };
    if (!QTest::qWaitFor(viewerActive, 20000)) std::_Exit(3);
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) std::_Exit(4);
    testsupport::pressKey(Qt::Key_F, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) std::_Exit(5);
    testsupport::pressKey(Qt::Key_X);
    if (!QTest::qWaitFor([&main] { return !main.isVisible(); }, 5000)) std::_Exit(6);
    std::_Exit(0);
}();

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
    // A report's own window in place of a box when the test asks for one.
    QWidget* box =
        qEnvironmentVariableIsSet("CORVANE_TEST_REPORT_WINDOW") ? new report::ViewerWindow : new QWidget;
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* window = qobject_cast<report::ViewerWindow*>(box)) window->viewer()->hide();
    box->setWindowTitle(QStringLiteral("Work/Rest Ratio Report"));
    box->resize(300, 200);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window, QColor(kBoxColour));
    box->setPalette(colours);
    box->setAutoFillBackground(true);
    // A box of the viewer's that places itself, at the screen's corner as its design says.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_BOX_AT_CORNER")) box->move(7, 7);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, [&](QWindow* window) {
        const QRect f = box->frameGeometry();
        say(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(window ? QStringLiteral("active") : QStringLiteral("inactive"))
                .arg(f.x())
                .arg(f.y())
                .arg(f.width())
                .arg(f.height()));
    });
    box->show();
    // The clerk closes the box once it has the keyboard.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_BOX_CLOSES"))
        QObject::connect(&app, &QGuiApplication::focusWindowChanged, box, [&](QWindow* window) {
            if (window) QTimer::singleShot(300, box, &QWidget::close);
        });
    // Never outlives a test run that forgot it.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    app.exec();
    say(QStringLiteral("ended %1")
            .arg(box->isVisible() ? QStringLiteral("with its box open")
                                  : QStringLiteral("with its box closed")));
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
        qunsetenv("CORVANE_TEST_BOX_CLOSES");
        qunsetenv("CORVANE_TEST_REPORT_WINDOW");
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

// The program that asked ends by File › Exit: its viewer's box closes with it and the viewer
// ends (the box stayed on screen, owned by nobody).
TEST_F(ReportBoxes, TheBoxClosesWhenTheProgramThatAskedEnds) {
    QProcess dalvo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_TEST_AS_DALVO"), program.path());
    dalvo.setProcessEnvironment(environment);
    dalvo.setProcessChannelMode(QProcess::ForwardedChannels);
    dalvo.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(dalvo.waitForFinished(60000)) << lines().join(" / ").toStdString();
    ASSERT_EQ(dalvo.exitCode(), 0) << "the program stopped before its exit; "
                                   << lines().join(" / ").toStdString();
    const QStringList active = lines().filter(QRegularExpression(QStringLiteral("^active ")));
    ASSERT_FALSE(active.isEmpty()) << lines().join(" / ").toStdString();
    const QStringList f = active.constFirst().split(' ');
    ASSERT_EQ(f.size(), 5);
    const QRect box(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("ended ") == 1; }, 10000))
        << "the viewer stayed after the program that asked ended: " << lines().join(" / ").toStdString();
    EXPECT_EQ(count("ended with its box closed"), 1) << lines().join(" / ").toStdString();
    QTest::qWait(300);
    EXPECT_NE(onScreen(box.center()), kBoxColour) << "the box stays on screen";
}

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

// A report's own window opens over the main window as a box does, but is held over no window:
// the clerk brings the main window to the front and it comes over the report, as over another
// program's window (the report stayed drawn over the main window, hiding what lay under it).
// Picking the same report again brings the report back.
TEST_F(ReportBoxes, AReportWindowGoesBehindTheMainWindowBroughtToTheFront) {
    qputenv("CORVANE_TEST_REPORT_WINDOW", "1");
    frmMain main;
    const QRect box = openBoxFrom(main);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeWindow(); }, 5000))
        << "the report window did not take the keyboard";
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(box.center()) == kBoxColour; }, 5000))
        << "the report window opened behind the main window";

    main.raise();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("inactive ") == 1; }, 5000))
        << lines().join(" / ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(box.center()) != kBoxColour; }, 5000))
        << "the report window stayed over the main window brought to the front";

    pickWorkRest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("active ") == 2; }, 10000))
        << lines().join(" / ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(box.center()) == kBoxColour; }, 5000))
        << "the same report picked again left its window behind";
    EXPECT_EQ(count("started "), 1) << lines().join(" / ").toStdString();
}

// A box whose design places it at the screen's corner (Personnel Time Report's) opens over the
// main window all the same, not over its menu bar.
TEST_F(ReportBoxes, ABoxThatPlacesItselfOpensOverTheMainWindowToo) {
    qputenv("CORVANE_TEST_BOX_AT_CORNER", "1");
    frmMain main;
    EXPECT_FALSE(openBoxFrom(main).isEmpty());
}

// A viewer whose last box is closed ends: it keeps no process, and no link to the server,
// behind (each report picked left a viewer running without a window).
TEST_F(ReportBoxes, TheViewerEndsWhenItsBoxIsClosed) {
    qputenv("CORVANE_TEST_BOX_CLOSES", "1");
    frmMain main;
    EXPECT_FALSE(openBoxFrom(main).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("ended with its box closed") == 1; }, 10000))
        << lines().join(" / ").toStdString();
}

} // namespace
