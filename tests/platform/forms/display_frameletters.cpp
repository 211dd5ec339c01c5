// Alt letters in a framed program: the window in front keeps its own controls' letters, as a
// window of its own does, and the menu bar has the letters no shown, enabled control of that
// window has.

#include "platform/forms/mdi.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::focusName;
using testsupport::pressKey;

TEST(FrameLetters, TheWindowInFrontKeepsItsOwnLettersTheMenuBarTheRest) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        const char* name;
        Qt::Key letter;
        const char* pressed; // the window's button pressed, or none
        const char* menu;    // the menu opened, or none
        const char* focus;   // where the keys are at the end, when no menu opened
    } cases[] = {
        {"a button of the window over a menu", Qt::Key_P, "cmdPrint", nullptr, "cmdPrint"},
        {"a button over a command of the menu bar", Qt::Key_R, "cmdRefresh", nullptr, "cmdRefresh"},
        {"a caption naming a box over a menu", Qt::Key_N, nullptr, nullptr, "txtName"},
        {"a letter only the menu bar has", Qt::Key_F, nullptr, "mnuFile", nullptr},
        {"a hidden button of the menu's letter", Qt::Key_E, nullptr, "mnuEdit", nullptr},
        {"a disabled button of the menu's letter", Qt::Key_H, nullptr, "mnuHelp", nullptr},
    };
    forms::MdiWindow frame;
    QStringList commands;
    for (const char* title : {"&File", "&Edit", "&Projections", "&Notes", "&Help"}) {
        QMenu* menu = frame.menuBar()->addMenu(QString::fromLatin1(title));
        menu->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(title).remove('&'));
        QObject::connect(menu->addAction(QStringLiteral("&Open")), &QAction::triggered, &frame,
                         [&commands, menu] { commands << menu->objectName(); });
    }
    QObject::connect(frame.menuBar()->addAction(QStringLiteral("&Reports...")), &QAction::triggered, &frame,
                     [&commands] { commands << QStringLiteral("mnuReports"); });

    auto* graph = new QWidget;
    graph->setObjectName(QStringLiteral("graph"));
    auto* layout = new QVBoxLayout(graph);
    auto* caption = new QLabel(QStringLiteral("&Name"), graph);
    auto* name = new QLineEdit(graph);
    name->setObjectName(QStringLiteral("txtName"));
    caption->setBuddy(name);
    layout->addWidget(caption);
    layout->addWidget(name);
    QStringList pressed;
    for (const char* text : {"&Print", "&Refresh", "&Exit", "&Help"}) {
        auto* b = new QPushButton(QString::fromLatin1(text), graph);
        b->setObjectName(QStringLiteral("cmd") + QString::fromLatin1(text).remove('&'));
        layout->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, graph, [&pressed, b] { pressed << b->objectName(); });
    }
    graph->findChild<QPushButton*>(QStringLiteral("cmdExit"))->hide();
    graph->findChild<QPushButton*>(QStringLiteral("cmdHelp"))->setEnabled(false);
    frame.addChild(graph);
    frame.setGeometry(60, 60, 700, 500);
    formstest::showActive(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user is typing in the window's box.
        testsupport::clickAt(name);
        ASSERT_TRUE(QTest::qWaitFor([] { return focusName() == "txtName"; })) << focusName();
        pressed.clear();
        commands.clear();

        pressKey(c.letter, Qt::AltModifier);
        if (c.menu) {
            EXPECT_TRUE(QTest::qWaitFor([&c] {
                QWidget* menu = QApplication::activePopupWidget();
                return menu && menu->objectName() == QLatin1String(c.menu);
            })) << "shown: "
                << (QApplication::activePopupWidget()
                        ? QApplication::activePopupWidget()->objectName().toStdString()
                        : std::string("no menu"));
        } else if (c.pressed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); })) << "no button was pressed";
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&c] { return focusName() == c.focus; })) << focusName();
        }
        QApplication::processEvents();
        EXPECT_EQ(pressed, c.pressed ? QStringList{QString::fromLatin1(c.pressed)} : QStringList());
        EXPECT_EQ(commands, QStringList()) << "a menu's command ran";
        if (c.focus) {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
            EXPECT_EQ(frame.menuBar()->activeAction(), nullptr) << "the menu bar took the keys";
            EXPECT_EQ(focusName(), c.focus);
        }
        // Left as a user leaves a menu: Escape closes it, then the menu bar.
        for (int i = 0; i < 3 && (QApplication::activePopupWidget() || frame.menuBar()->activeAction());
             ++i) {
            pressKey(Qt::Key_Escape);
            QApplication::processEvents();
        }
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
