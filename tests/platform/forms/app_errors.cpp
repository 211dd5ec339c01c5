// The programs' application object: an error that leaves an event handler is shown and
// logged, and the program goes on. This file brings its own main, so that the tests run
// under forms::Application as the programs do instead of the shared test main's plain one.

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "platform/report/error.h"
#include "platform/vb/error.h"

#include "formstest.h"
#include <QCloseEvent>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace forms;

namespace {

struct Raised {
    const char* what;
    std::function<void()> raise;
    QString text; // the box's text
};

const Raised kErrors[] = {
    {"vb::Error", [] { throw vb::Error(13, QStringLiteral("Type mismatch")); }, "Error: 13: Type mismatch"},
    {"report::Error",
     [] {
         throw report::Error(report::ErrorCode::ExportFailed, QStringLiteral("The file cannot be written."));
     },
     "Error: 511: The file cannot be written."},
    {"std::exception", [] { throw std::runtime_error("vector too long"); }, "Error: 0: vector too long"},
};

class ApplicationErrors : public ::testing::Test {
protected:
    void SetUp() override {
        setDebugLogWriter([this](const QString& line) { log << line; });
    }
    void TearDown() override { setDebugLogWriter({}); }

    // Lets queued events run until a call queued after them has run: the program still
    // takes events.
    bool stillRunning() {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] { ran = true; });
        return QTest::qWaitFor([&] { return ran; });
    }

    void expectReportedOnce(const DialogScript& script, const Raised& e, const QString& receiver) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(script.shown().size(), 1u);
        const ShownDialog& box = script.last();
        EXPECT_EQ(box.kind, DialogKind::Message);
        EXPECT_EQ(box.title, "ErrorTest");
        EXPECT_EQ(box.text, e.text);
        EXPECT_EQ(box.icon, Icon::Critical);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log.first(), QString("unhandled in " + receiver + ": " + e.text));
    }

    QStringList log;
};

TEST_F(ApplicationErrors, RaisingQueuedSlotIsShownLoggedAndPassedOver) {
    for (const Raised& e : kErrors) {
        log.clear();
        DialogScript script;
        script.answer(Answer::OK);
        QObject receiver;
        receiver.setObjectName("frmPost");
        bool after = false;
        QTimer::singleShot(0, &receiver, [&] {
            e.raise();
            after = true;
        });
        ASSERT_TRUE(stillRunning()) << e.what;
        EXPECT_FALSE(after) << "the handler's later steps do not run";
        expectReportedOnce(script, e, "frmPost");
    }
}

TEST_F(ApplicationErrors, RaisingClickHandlerLeavesTheWindowWorking) {
    QWidget form;
    form.setObjectName("frmPost");
    auto* button = new QPushButton("Save", &form);
    button->setObjectName("cmdSave");
    int clicks = 0;
    const Raised* raising = nullptr;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        if (raising) raising->raise();
    });
    formstest::showActive(&form);
    for (const Raised& e : kErrors) {
        log.clear();
        DialogScript script;
        script.answer(Answer::OK);
        raising = &e;
        QTest::mouseClick(button, Qt::LeftButton);
        expectReportedOnce(script, e, "cmdSave");
    }
    // The same button works on after the errors.
    raising = nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 4);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(stillRunning());
}

TEST_F(ApplicationErrors, RaisingWorkBeforeTheEventLoopIsShownLoggedAndAnswered) {
    for (const Raised& e : kErrors) {
        log.clear();
        DialogScript script;
        script.answer(Answer::OK);
        EXPECT_FALSE(runReported(e.raise, QStringLiteral("start-up"))) << e.what;
        expectReportedOnce(script, e, "start-up");
    }
    DialogScript script;
    bool ran = false;
    EXPECT_TRUE(runReported([&] { ran = true; }, QStringLiteral("start-up")));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ApplicationErrors, ABrokenSettingsFileIsShownOncePerFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    DialogScript script;
    script.answer(Answer::OK);
    QString value;
    for (int round = 0; round < 2; ++round) {
        profile::GetPrivateProfileString(QStringLiteral("A"), QStringLiteral("x"), QString(), &value, 255,
                                         folder);
        profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"),
                                           folder);
    }
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "ErrorTest");
    EXPECT_EQ(script.last().icon, Icon::Exclamation);
    EXPECT_TRUE(script.last().text.contains(folder)) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.endsWith(
        "\r\n\r\nErrorTest goes on without the settings it cannot read or keep there."));
}

// A window that records its close and asks as a program's main window does.
class AskingWindow : public QMainWindow {
public:
    AskingWindow(QStringList& closes, const QString& name)
        : m_closes(closes) {
        setObjectName(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        m_closes << objectName();
        if (msgBox(QStringLiteral("Save the plan?"), Buttons::YesNoCancel) == Answer::Cancel) event->ignore();
    }

private:
    QStringList& m_closes;
};

class ClosingWindow : public QWidget {
public:
    ClosingWindow(QStringList& closes, const QString& name)
        : m_closes(closes) {
        setObjectName(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        m_closes << objectName();
        QWidget::closeEvent(event);
    }

private:
    QStringList& m_closes;
};

// A log-out or a shutdown closes the windows as the user would: the main window last, its
// question asked; a Cancel there keeps the program and its windows.
TEST(SessionEnd, ClosesOtherWindowsThenTheMainWindowWhichMayRefuse) {
    QStringList closes;
    AskingWindow main(closes, "mdiMain");
    ClosingWindow shifts(closes, "frmShift");
    main.show();
    shifts.show();
    {
        DialogScript script;
        script.answer(Answer::Cancel);
        EXPECT_FALSE(closeWindowsForSessionEnd());
        EXPECT_EQ(closes, (QStringList{"frmShift", "mdiMain"}));
        EXPECT_TRUE(main.isVisible());
    }
    closes.clear();
    shifts.show();
    DialogScript script;
    script.answer(Answer::No);
    // What a shutdown sends: the closing runs from the event loop.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }));
    EXPECT_EQ(closes, (QStringList{"frmShift", "mdiMain"}));
    EXPECT_EQ(script.shown().size(), 1u);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    forms::Application app(argc, argv, QStringLiteral("ErrorTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
