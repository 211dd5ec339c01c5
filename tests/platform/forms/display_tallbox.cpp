// A box whose text is longer than the screen is high (a paste's results for a crew of sixty, say)
// stands whole on the screen: its text scrolls inside it, its buttons in reach of the mouse and
// answered by their keys.

#include "platform/forms/dialogs.h"
#include "platform/forms/screen.h"

#include "formstest.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Presses a real button whose handler shows a message box, and examines that box from a timer
// while the handler is still waiting in msgBox. Each case gives the number of lines, the buttons,
// the key that answers and the answer expected back. Two long texts must scroll and one short text
// must not, and in all three the box and its buttons must lie within the available screen area.
struct Tall {
    const char* name;
    int lines;
    forms::Buttons buttons;
    Qt::Key key;
    forms::Answer answer;
};

TEST(TallBox, ABoxLongerThanTheScreenStandsWholeAndItsTextScrolls) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(100, 100, 500, 300);
    auto* press = new QPushButton(QStringLiteral("Paste"));
    (new QVBoxLayout(&main))->addWidget(press);
    formstest::showActive(&main);
    const QRect screen = forms::availableArea(&main);
    for (const Tall& t : {Tall{"results", 200, forms::Buttons::OK, Qt::Key_Return, forms::Answer::OK},
                          Tall{"question", 200, forms::Buttons::YesNo, Qt::Key_N, forms::Answer::No},
                          Tall{"short", 3, forms::Buttons::OK, Qt::Key_Escape, forms::Answer::OK}}) {
        SCOPED_TRACE(t.name);
        QStringList lines{QStringLiteral("Posting 12/31/2026, 6:00:00 AM - 6:00:00 PM,"), QString()};
        // Starts at 1 because the heading counts as the first line; the empty line after it is
        // extra. With lines = 3 the members are 1 and 2, four entries in all, and member 2 ends
        // its number in 0002.
        for (int i = 1; i < t.lines; ++i)
            lines << QStringLiteral("MEMBER %1, O'NEIL-SMYTHE (123-45-%2)  C-4\t Post Succeeded")
                         .arg(i)
                         .arg(i, 4, 10, QLatin1Char('0'));
        const QString text = lines.join(QStringLiteral("\r\n"));
        forms::Answer answer = forms::Answer::None;
        // The handler holds this pass's locals by reference, so it must be disconnected before the
        // pass ends; otherwise the next click would also run the old handler on variables that are
        // gone.
        QObject::connect(press, &QPushButton::clicked, &main, [&] {
            answer = forms::msgBox(text, t.buttons, forms::Icon::None, QStringLiteral("Dalvo: Post Results"));
        });
        bool looked = false;
        // Queued before the click, since the click does not return until the box has been
        // answered.
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            const bool keyboard = QTest::qWaitFor(
                [&] {
                    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return box && box->isVisible() && QApplication::activeWindow() == box;
                },
                15000);
            if (!keyboard) {
                ADD_FAILURE() << "the box did not open with the keyboard";
                // Without the keyboard the key below might not reach the box, so it is closed
                // directly; otherwise msgBox would keep waiting and the test would hang.
                if (box) box->done(QMessageBox::Cancel);
                return;
            }
            looked = true;
            // Checked without stopping: the box is answered whatever they find.
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().height() << " high on a screen of " << screen.height();
            for (QAbstractButton* b : box->buttons())
                EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    << b->text().toStdString();
            // Every line is in the box, the last one reached by scrolling.
            QLabel* shown = nullptr;
            // The box can hold several labels, so the one with the text is known by its heading.
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().contains(QStringLiteral("Posting 12/31/2026"))) shown = l;
            EXPECT_TRUE(shown && shown->text().contains(lines.last()));
            auto* scroll = box->findChild<QAbstractScrollArea*>();
            if (t.lines > 3)
                EXPECT_TRUE(scroll && scroll->verticalScrollBar()->maximum() > 0)
                    << "the text does not scroll";
            else
                EXPECT_EQ(scroll, nullptr) << "a short text scrolls";
            QTest::keyClick(box->windowHandle(), t.key);
        });
        QTest::mouseClick(press, Qt::LeftButton);
        press->disconnect(&main);
        // Stays false when the box never got the keyboard, so a pass that skipped the checks
        // cannot succeed.
        EXPECT_TRUE(looked);
        EXPECT_EQ(answer, t.answer);
    }
}

} // namespace
