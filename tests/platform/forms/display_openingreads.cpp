// A window's opening reads on the test's own X display: a list that could not be read shows so,
// and is read again by the user's next press that asks the server, not by moving between boxes.

#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/openingreads.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace forms;

namespace {

struct Reads : ::testing::Test {
    QWidget window;
    QLineEdit* name = nullptr;
    QComboBox* kind = nullptr;
    QListWidget* rows = nullptr;
    QPushButton* save = nullptr;

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        auto* layout = new QVBoxLayout(&window);
        name = new QLineEdit(&window);
        kind = new QComboBox(&window);
        kind->setEditable(true);
        rows = new QListWidget(&window);
        for (int i = 0; i < 40; ++i)
            rows->addItem(QStringLiteral("row %1").arg(i));
        save = new QPushButton(QStringLiteral("Save"), &window);
        for (QWidget* w : std::initializer_list<QWidget*>{name, kind, rows, save})
            layout->addWidget(w);
        window.resize(300, 300);
        formstest::showActive(&window);
    }
};

std::shared_ptr<QEvent> click(const QWidget* on) {
    const QPointF at = QRectF(on->rect()).center();
    return std::make_shared<QMouseEvent>(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::LeftButton,
                                         Qt::LeftButton, Qt::NoModifier);
}

std::shared_ptr<QEvent> key(int code, const QString& text = {}) {
    return std::make_shared<QKeyEvent>(QEvent::KeyPress, code, Qt::NoModifier, text);
}

} // namespace

TEST_F(Reads, APressAsksTheServerWhenItActsNotWhenItMovesOrTypesIntoABox) {
    const struct {
        const char* what;
        QWidget* target;
        std::shared_ptr<QEvent> event;
        bool unread; // the list box marked as not read
        bool asks;
    } cases[] = {
        {"a click on a button", save, click(save), false, true},
        {"Space on a button", save, key(Qt::Key_Space, " "), false, true},
        {"Tab on a button", save, key(Qt::Key_Tab), false, false},
        {"a click in a text box", name, click(name), false, false},
        {"typing into a text box", name, key(Qt::Key_A, "a"), false, false},
        {"Enter in a text box", name, key(Qt::Key_Return), false, true},
        {"a click on a list box over its rows", kind, click(kind), false, false},
        {"typing into a list box over its rows", kind->lineEdit(), key(Qt::Key_A, "a"), false, false},
        {"a click on a list box not read", kind, click(kind), true, true},
        {"typing into a list box not read", kind->lineEdit(), key(Qt::Key_A, "a"), true, true},
        {"the arrow down in a list box not read", kind->lineEdit(), key(Qt::Key_Down), true, true},
        {"Tab from a list box not read", kind->lineEdit(), key(Qt::Key_Tab), true, false},
        {"a row of a list clicked", rows->viewport(), click(rows->viewport()), false, true},
        {"the arrow down in a list", rows, key(Qt::Key_Down), false, true},
        {"the list scrolled by its bar", rows->verticalScrollBar(), click(rows->verticalScrollBar()), false,
         false},
    };
    for (const auto& c : cases) {
        markListUnread(kind, c.unread);
        EXPECT_EQ(asksServer(c.target, c.event.get()), c.asks) << c.what;
    }
}

TEST_F(Reads, AListThatCouldNotBeReadIsReadAgainAtTheNextPressThatAsksTheServer) {
    int reads = 0;
    bool serverBack = false;
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    auto* opening = new OpeningReads(&window);
    opening->add(
        [&] {
            ++reads;
            if (!serverBack) throw std::runtime_error("the server does not answer");
            kind->addItems({QStringLiteral("Crew"), QStringLiteral("Engine")});
        },
        kind);
    EXPECT_THROW(opening->read(), std::runtime_error);
    EXPECT_TRUE(listMarkedUnread(kind));
    EXPECT_FALSE(opening->done());

    serverBack = true;
    // Moving between boxes and typing into one need no server.
    QTest::mouseClick(name, Qt::LeftButton);
    testsupport::typeKeys("NEW");
    testsupport::pressKey(Qt::Key_Tab);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(name->text(), "NEW");

    // The press that acts reads first, then goes on.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(opening->done());
    EXPECT_EQ(kind->count(), 2);
    EXPECT_FALSE(listMarkedUnread(kind));
    EXPECT_EQ(name->text(), "NEW");

    // Read once: the next press reads nothing again.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(saves, 2);
}

// A box narrower than the words shows a shorter form, not words cut in the middle ("(could no…"),
// and its tooltip says them whole; widened, the words come whole; its rows read, its own tooltip
// is back.
TEST_F(Reads, AMarkInANarrowBoxIsReadWhole) {
    kind->setToolTip(QStringLiteral("The resource's kind"));
    kind->setFixedWidth(80);
    QApplication::processEvents();
    markListsUnread(&window, true);
    ASSERT_TRUE(listMarkedUnread(kind));
    EXPECT_EQ(kind->lineEdit()->placeholderText(), unreadListShortText());
    EXPECT_LE(kind->lineEdit()->fontMetrics().horizontalAdvance(unreadListShortText()),
              kind->lineEdit()->width());
    EXPECT_EQ(kind->toolTip(), unreadListText());

    kind->setFixedWidth(280);
    QApplication::processEvents();
    EXPECT_EQ(kind->lineEdit()->placeholderText(), unreadListText());

    kind->addItem(QStringLiteral("Crew"));
    EXPECT_FALSE(listMarkedUnread(kind));
    EXPECT_EQ(kind->lineEdit()->placeholderText(), QString());
    EXPECT_EQ(kind->toolTip(), "The resource's kind");
}

// A window inside a frame whose lists wait to be read: the user's next command that is no press in
// the window reads them before it runs, as a press does: a menu item chosen by its keys, a
// command of the menu bar's own, a shortcut of the frame's, a button's Alt letter. A command marked
// as needing no server (Exit, About), or an item of a menu so marked, runs without trying it.
TEST(FrameReads, AMenuItemAShortcutOrAnAltLetterReadsTheWaitingListsFirst) {
    const auto itemByItsKeys = [](QMenuBar*) {
        testsupport::pressKey(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        testsupport::pressKey(Qt::Key_C);
    };
    const auto itemByEnter = [](QMenuBar*) {
        testsupport::pressKey(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        testsupport::pressKey(Qt::Key_Return);
    };
    const auto barCommandByItsLetter = [](QMenuBar*) { testsupport::pressKey(Qt::Key_G, Qt::AltModifier); };
    const auto barCommandClicked = [](QMenuBar* bar) {
        QAction* go = bar->actions().last();
        testsupport::clickAt(bar, bar->actionGeometry(go).center());
    };
    const auto shortcut = [](QMenuBar*) { testsupport::pressKey(Qt::Key_F5); };
    const struct {
        const char* name;
        std::function<void(QMenuBar*)> keys;
        int commands; // the menu item's or the shortcut's runs
        int saves;    // the button's
        // The command or menu marked as needing no server (Exit, About): it reads nothing.
        const char* needsNone = nullptr;
    } cases[] = {
        {"a menu item by its keys", itemByItsKeys, 1, 0},
        {"a menu item by the arrow and Enter", itemByEnter, 1, 0},
        {"a command of the menu bar by its letter", barCommandByItsLetter, 1, 0},
        {"a command of the menu bar clicked", barCommandClicked, 1, 0},
        {"a shortcut", shortcut, 1, 0},
        {"a button's Alt letter", [](QMenuBar*) { testsupport::pressKey(Qt::Key_S, Qt::AltModifier); }, 0, 1},
        {"a marked menu item by its keys", itemByItsKeys, 1, 0, "count"},
        {"an item of a marked menu by the arrow and Enter", itemByEnter, 1, 0, "table"},
        {"a marked command of the menu bar by its letter", barCommandByItsLetter, 1, 0, "go"},
        {"a marked command of the menu bar clicked", barCommandClicked, 1, 0, "go"},
        {"a marked shortcut", shortcut, 1, 0, "refresh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MdiWindow frame;
        int commands = 0;
        QMenu* table = frame.menuBar()->addMenu(QStringLiteral("&Table"));
        table->setObjectName(QStringLiteral("table"));
        QAction* count = table->addAction(QStringLiteral("&Count"));
        count->setObjectName(QStringLiteral("count"));
        QObject::connect(count, &QAction::triggered, [&] { ++commands; });
        QAction* go = frame.menuBar()->addAction(QStringLiteral("&Go"));
        go->setObjectName(QStringLiteral("go"));
        QObject::connect(go, &QAction::triggered, [&] { ++commands; });
        auto* refresh = new QAction(QStringLiteral("Refresh"), &frame);
        refresh->setObjectName(QStringLiteral("refresh"));
        refresh->setShortcut(QKeySequence(Qt::Key_F5));
        frame.addAction(refresh);
        QObject::connect(refresh, &QAction::triggered, [&] { ++commands; });
        if (c.needsNone) setNeedsNoServer(frame.findChild<QObject*>(QLatin1String(c.needsNone)));

        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        auto* name = new QLineEdit(form);
        auto* kind = new QComboBox(form);
        auto* save = new QPushButton(QStringLiteral("&Save"), form);
        for (QWidget* w : std::initializer_list<QWidget*>{name, kind, save})
            layout->addWidget(w);
        int saves = 0;
        QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
        int reads = 0;
        readAgainAtNextPress(form, [&] {
            ++reads;
            kind->addItems({QStringLiteral("Crew"), QStringLiteral("Engine")});
        });
        ASSERT_TRUE(listMarkedUnread(kind));
        frame.addChild(form);
        frame.resize(500, 400);
        formstest::showActive(&frame);
        QTest::mouseClick(name, Qt::LeftButton);
        ASSERT_TRUE(name->hasFocus());

        c.keys(frame.menuBar());
        EXPECT_TRUE(QTest::qWaitFor([&] { return commands + saves > 0; })) << "nothing ran";
        EXPECT_EQ(reads, c.needsNone ? 0 : 1);
        EXPECT_EQ(kind->count(), c.needsNone ? 0 : 2);
        EXPECT_EQ(listMarkedUnread(kind), c.needsNone != nullptr);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
