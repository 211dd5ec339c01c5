// A box the program shows by itself (a start that failed, a step of its own that ends) while the
// user types in another program's window: the keys stay there, the box waits behind until the
// user chooses it, and the program's other windows wait for its answer as for any box.

#include "platform/forms/dialogs.h"
#include "platform/forms/startfocus.h"

#include "formstest.h"
#include "tests/support/testdisplay.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kAnswered = 15000;

QMessageBox* shownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

TEST(OpenedByItself, ABoxTheProgramShowsWhileTheUserTypesElsewhereLeavesTheKeysThere) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        const char* name;
        bool userElsewhere;
    } cases[] = {{"user types in another program", true}, {"user works in the program", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.setWindowTitle(QStringLiteral("Costs"));
        main.setGeometry(300, 300, 500, 300);
        auto* save = new QPushButton(QStringLiteral("Save"));
        int saves = 0;
        QObject::connect(save, &QPushButton::clicked, [&saves] { ++saves; });
        (new QVBoxLayout(&main))->addWidget(save);
        formstest::showActive(&main);
        ASSERT_TRUE(QTest::qWaitFor([&main] { return testsupport::hasKeyboard(&main); }, kAnswered));
        forms::noteKeyboardAtStart();
        std::optional<testsupport::OtherProgramWindow> other;
        if (c.userElsewhere) {
            other.emplace();
            ASSERT_TRUE(other->hasKeyboard()) << "the other program's window did not get the keyboard";
            other->type(2);
            ASSERT_TRUE(QTest::qWaitFor([&other] { return other->hasBeenIdle(1000); }, kAnswered));
        }
        // The box is judged and answered while the program waits on it.
        bool judged = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QPointer<QMessageBox> box = shownBox();
            if (judged || !box) return;
            judged = true;
            look.stop();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            if (c.userElsewhere) {
                ASSERT_TRUE(other->windowManagerCaughtUp()) << "the window manager did not answer";
                other->type(3);
                EXPECT_EQ(other->keysGot(), 5) << "the box took the keys typed in the other program";
                EXPECT_TRUE(other->hasKeyboard());
                EXPECT_TRUE(other->standsAbove(box)) << "the box opened over the window the user types in";
                // The program's window waits for the box: a click on it does nothing.
                testsupport::clickAt(save);
                QApplication::processEvents();
                EXPECT_EQ(saves, 0) << "the window behind the unanswered box took a click";
                // The user chooses the box.
                box->activateWindow();
            }
            ASSERT_TRUE(QTest::qWaitFor([&box] { return box && testsupport::hasKeyboard(box); }, kAnswered))
                << "the box never got the keyboard";
            testsupport::pressKey(Qt::Key_Return);
        });
        look.start(10);
        const forms::Answer answer =
            forms::msgBox(QStringLiteral("The daily run has ended."), forms::Buttons::OK,
                          forms::Icon::Information, QStringLiteral("Costs"));
        ASSERT_TRUE(judged) << "no box was shown";
        EXPECT_EQ(answer, forms::Answer::OK);
        // Answered, the window takes clicks again.
        ASSERT_TRUE(QTest::qWaitFor([save] { return save->window()->isEnabled(); }, kAnswered));
        testsupport::clickAt(save);
        EXPECT_TRUE(QTest::qWaitFor([&saves] { return saves == 1; }, kAnswered));
    }
}

// The user starts the program from another program's window and types on there; the program's
// own box (its server box) waits behind. The user chooses it and answers it by Enter: the main
// window that follows is the user's, though the window manager gave the keyboard back to the
// other window as the box closed.
TEST(OpenedByItself, TheMainWindowAfterItsOwnBoxChosenAndAnsweredTakesTheKeys) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::OtherProgramWindow other;
    ASSERT_TRUE(other.hasKeyboard()) << "the other program's window did not get the keyboard";
    other.type(2);
    forms::noteKeyboardAtStart();
    other.type(3);
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.hasBeenIdle(1000); }, kAnswered));
    QDialog box;
    box.setWindowTitle(QStringLiteral("Server and Database Selection"));
    auto* server = new QLineEdit(&box);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(server);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    bool answered = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (answered || !box.isVisible()) return;
        answered = true;
        look.stop();
        ASSERT_TRUE(other.windowManagerCaughtUp()) << "the window manager did not answer";
        EXPECT_EQ(other.keysGot(), 5) << "the box took the keys typed in the other program";
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&box] { return testsupport::hasKeyboard(&box); }, kAnswered))
            << "the box chosen never got the keyboard";
        // A letter of the server's name, from the keyboard itself: the window manager weighs the
        // window that follows against the time of the user's last key in the program.
        server->setFocus();
        other.type(1);
        ASSERT_TRUE(QTest::qWaitFor([server] { return !server->text().isEmpty(); }, kAnswered))
            << "the key typed in the box did not reach it";
        testsupport::pressKey(Qt::Key_Return);
    });
    look.start(10);
    ASSERT_EQ(forms::execOpenedByItself(&box), QDialog::Accepted);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Check-in"));
    main.setGeometry(200, 200, 600, 400);
    forms::showOpenedByItself(&main, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(other.windowManagerCaughtUp()) << "the window manager did not answer";
    EXPECT_TRUE(QTest::qWaitFor([&main] { return testsupport::hasKeyboard(&main); }, kAnswered))
        << "the main window opened behind the window the user had left for its box";
    other.type(4);
    EXPECT_EQ(other.keysGot(), 5) << "the keys typed after the box went to the other program";
    EXPECT_FALSE(other.standsAbove(&main));
}

} // namespace
