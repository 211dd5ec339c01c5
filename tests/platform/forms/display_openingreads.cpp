// A window's opening reads on the test's own X display: a list that could not be read shows so,
// and is read again by the user's next press that asks the server, not by moving between boxes.

#include "platform/forms/lists.h"
#include "platform/forms/openingreads.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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
