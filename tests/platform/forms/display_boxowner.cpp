// A box stands over the window whose button raised it, also when the window system has not yet
// told the program which of its windows is active (the user came back from another program and
// clicked at once, or a box before it was just answered by a key): other windows of the program
// left open behind must not take it.

#include "platform/forms/dialogs.h"

#include "formstest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Raiser {
    const char* name;
    bool inChildWindow; // the button stands on a child window of the main window's area
};

TEST(BoxOwner, ABoxStandsOverTheWindowThatRaisedIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    // Windows of the program open behind the one the user works in.
    std::vector<std::unique_ptr<QWidget>> behind;
    for (int i = 0; i < 8; ++i) {
        behind.push_back(std::make_unique<QWidget>());
        behind.back()->setWindowTitle(QStringLiteral("behind %1").arg(i));
        behind.back()->setGeometry(40 + 20 * i, 40 + 20 * i, 300, 200);
        behind.back()->show();
    }
    for (const Raiser& raiser : {Raiser{"window", false}, Raiser{"child window", true}}) {
        SCOPED_TRACE(raiser.name);
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        main.setGeometry(100, 100, 700, 500);
        auto* save = new QPushButton(QStringLiteral("Save"));
        QObject::connect(save, &QPushButton::clicked, [] {
            forms::msgBox(QStringLiteral("Data Saved"), forms::Buttons::OK, forms::Icon::Information,
                          QStringLiteral("Dalvo Message"));
        });
        auto* layout = new QVBoxLayout(&main);
        if (raiser.inChildWindow) {
            auto* area = new QMdiArea;
            layout->addWidget(area);
            auto* crew = new QWidget;
            (new QVBoxLayout(crew))->addWidget(save);
            area->addSubWindow(crew)->show();
        } else {
            layout->addWidget(save);
        }
        formstest::showActive(&main);
        ASSERT_TRUE(main.isActiveWindow());

        // Another program's window has the keyboard.
        QWindow elsewhere;
        elsewhere.setGeometry(900, 700, 200, 100);
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000));

        QPointer<QWidget> owner;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "the box did not open";
            opened = true;
            owner = box->parentWidget();
            box->accept();
        });
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_EQ(owner.data(), &main)
            << "the box belongs to " << (owner ? owner->windowTitle().toStdString() : "no window");
        elsewhere.hide();
    }
}

// A handler that tells two things: the second box opens as the first, answered with Enter, has
// gone and before the window system has made the window active again. It stands over the window
// whose handler raised it (it stood over the program's first window, which then came up over the
// window the user worked in).
TEST(BoxOwner, ASecondBoxAfterOneAnsweredByAKeyStandsOverTheSameWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QWidget first;
    first.setWindowTitle(QStringLiteral("first"));
    first.setGeometry(40, 40, 300, 200);
    first.show();
    QWidget report;
    report.setWindowTitle(QStringLiteral("report"));
    report.setGeometry(100, 100, 500, 300);
    auto* step = new QPushButton(QStringLiteral("Step"));
    (new QVBoxLayout(&report))->addWidget(step);
    QWindow elsewhere;
    elsewhere.setGeometry(900, 700, 200, 100);
    QObject::connect(step, &QPushButton::clicked, [&] {
        forms::msgBox(QStringLiteral("Ending date must be later than, or equal to, starting date."),
                      forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Data Entry Error"));
        // The window system has not given the keyboard back yet.
        elsewhere.show();
        elsewhere.requestActivate();
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return QApplication::activeWindow() == nullptr && QApplication::focusWidget() == nullptr; },
            5000));
        forms::msgBox(QStringLiteral("The connection to the server was lost."), forms::Buttons::OK,
                      forms::Icon::Exclamation);
    });
    formstest::showActive(&report);
    ASSERT_TRUE(report.isActiveWindow());

    QStringList owners;
    const std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        owners << (box->parentWidget() ? box->parentWidget()->windowTitle() : QStringLiteral("no window"));
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        if (owners.size() < 2) QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(step, Qt::LeftButton);
    EXPECT_EQ(owners, QStringList({"report", "report"}));
    elsewhere.hide();
}

} // namespace
