// A box raised as a tab's page comes up (the page's first box, given the focus, could not read its
// rows) stands over the page painted whole: the tab widget holds its pages' painting back while it
// moves the focus, and the page behind stood half painted until the box was answered.

#include "platform/forms/dialogs.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Counts the paints a widget gets.
class Paints : public QObject {
public:
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Runs a step when a widget first gets the focus.
class OnFocus : public QObject {
public:
    OnFocus(QWidget* w, std::function<void()> step)
        : m_step(std::move(step)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && m_step) std::exchange(m_step, nullptr)();
        return false;
    }

private:
    std::function<void()> m_step;
};

struct Box {
    const char* name;
    std::function<void()> show;
};

TEST(PaintBehind, ThePageChosenPaintsWhileItsBoxIsUp) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const Box boxes[] = {
        {"message box",
         [] {
             forms::msgBox(QStringLiteral("The connection to the server was lost."), forms::Buttons::OK,
                           forms::Icon::Exclamation);
         }},
        {"input box", [] { forms::inputBox(QStringLiteral("Reason"), QStringLiteral("Reason")); }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Time Posting"));
        window.setGeometry(100, 100, 700, 500);
        auto* tabs = new QTabWidget;
        (new QVBoxLayout(&window))->addWidget(tabs);
        auto* person = new QLineEdit;
        tabs->addTab(person, QStringLiteral("Personnel"));
        auto* crews = new QWidget;
        auto* crewLayout = new QVBoxLayout(crews);
        auto* crew = new QLineEdit;
        auto* caption = new QLabel(QStringLiteral("Crew Members"));
        crewLayout->addWidget(crew);
        crewLayout->addWidget(caption);
        tabs->addTab(crews, QStringLiteral("Crews"));
        formstest::showActive(&window);
        ASSERT_TRUE(window.isActiveWindow());
        person->setFocus();
        OnFocus read(crew, box.show);
        Paints paints(caption);

        // The box is answered once the page behind has painted, or after a while without.
        bool answered = false;
        int paintedUnderBox = 0;
        const std::function<void()> answer = [&] {
            // Answered once the window system has given the box the keyboard, as a user can.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !testsupport::hasKeyboard(modal)) {
                QTimer::singleShot(20, answer);
                return;
            }
            (void)QTest::qWaitFor([&] { return paints.count > 0; }, 2000);
            paintedUnderBox = paints.count;
            answered = true;
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        };
        QTimer::singleShot(0, answer);
        QTabBar* bar = tabs->tabBar();
        testsupport::clickAt(bar, bar->tabRect(1).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_GT(paintedUnderBox, 0) << "the page behind the box did not paint";
        EXPECT_EQ(tabs->currentIndex(), 1);
        // Once the box has gone the tab widget paints as it would without one.
        EXPECT_TRUE(tabs->updatesEnabled());
        EXPECT_TRUE(crews->updatesEnabled());
    }
}

} // namespace
