// A dialog closed by its own last step gives the keyboard back to the window it was opened over,
// also when that step was a box the user answered by a key: a user who goes on by the keyboard
// alone must not find the program deaf to every key until a window is clicked.

#include "platform/forms/dialogs.h"

#include "formstest.h"
#include "tests/support/testdisplay.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(KeysBack, ADialogClosedByItsLastStepGivesTheKeyboardBackToItsWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        const char* name;
        bool boxFirst; // the step's word in a box before the dialog closes
        bool late;     // the window manager answers late from the box on, as on a busy machine
    } cases[] = {{"closed at once", false, false},
                 {"closed after its box", true, false},
                 {"closed after its box, the window manager late", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.setWindowTitle(QStringLiteral("console"));
        main.setGeometry(100, 100, 700, 500);
        auto* list = new QLineEdit;
        (new QVBoxLayout(&main))->addWidget(list);
        formstest::showActive(&main);
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&main); }, 15000));

        QDialog dialog(&main);
        dialog.setWindowTitle(QStringLiteral("Restore Database"));
        auto* ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        (new QVBoxLayout(&dialog))->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
            if (c.boxFirst)
                forms::msgBox(QStringLiteral("The Database was restored."), forms::Buttons::OK,
                              forms::Icon::Information, QStringLiteral("Restored"));
            dialog.accept();
        });
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&dialog); }, 15000));

        testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
        std::optional<testsupport::WindowManagerLate> late;
        if (c.late) boxes.atEach = [&late] { late.emplace(); };
        testsupport::pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 15000));
        late.reset();
        EXPECT_EQ(boxes.texts.size(), c.boxFirst ? 1 : 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&main); }, 15000))
            << "the keyboard is at " << testsupport::focusName();
        // The next key goes where the user sees the caret.
        testsupport::typeKeys(QStringLiteral("x"));
        EXPECT_EQ(list->text(), QStringLiteral("x"));
    }
}

} // namespace
