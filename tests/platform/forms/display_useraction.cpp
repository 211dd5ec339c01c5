// What one user's action is, pressed as a user presses on a real display: the press on a button
// begins one, the press that answers the box it showed and the pick made in the list it opened
// belong to it. A handler that meets a lost link twice says so once and does not open the link
// again half-way.

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/rowsource.h"
#include "platform/forms/useraction.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace forms;

namespace {

const QString kLost =
    QStringLiteral("The connection to the server EMBERS was lost. It is opened again with your "
                   "next action; nothing was saved from the last one.");

struct Window : ::testing::Test {
    QWidget form;
    QPushButton* save = nullptr;
    std::function<void()> onSave;

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        form.setWindowTitle("Resources");
        form.resize(400, 300);
        save = new QPushButton("&Save", &form);
        save->setObjectName("cmdSave");
        save->setGeometry(10, 200, 90, 28);
        QObject::connect(save, &QPushButton::clicked, [this] {
            if (onSave) onSave();
        });
        formstest::showActive(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().height() > form.geometry().height(); }))
            << "no window manager framed the window";
    }
};

struct BoxAnswered : Window, ::testing::WithParamInterface<testsupport::BoxAnswer> {};

TEST_P(BoxAnswered, ThePressOnTheBoxBelongsToTheActionThatShowedIt) {
    testsupport::AnswerBoxes boxes(GetParam());
    quint64 before = 0, after = 0;
    onSave = [&] {
        before = currentAction();
        msgBox(QStringLiteral("Record saved."));
        after = currentAction();
        // Said once in an action, however many of its steps meet the loss.
        msgBox(kLost);
        msgBox(kLost);
    };
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(after, before) << "the press on the box began an action of its own";
    EXPECT_EQ(boxes.texts, QStringList({"Record saved.", kLost}));
    // The next press on the window is an action of its own, and says the loss again.
    const quint64 first = before;
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_GT(before, first);
    EXPECT_EQ(boxes.texts.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Keys, BoxAnswered,
                         ::testing::Values(testsupport::BoxAnswer{"Enter", Qt::Key_Return},
                                           testsupport::BoxAnswer{"Space", Qt::Key_Space},
                                           testsupport::BoxAnswer{"Escape", Qt::Key_Escape},
                                           testsupport::BoxAnswer{"click", Qt::Key_unknown, "OK"}));

// A widget that hands its presses to a handler, and to its parent when the handler ignores them.
struct Pressed : QWidget {
    using QWidget::QWidget;
    std::function<void(QMouseEvent*)> onPress;
    void mousePressEvent(QMouseEvent* e) override {
        if (onPress) onPress(e);
    }
};

// The key that answered a box the press showed is let go once the box has gone, before the press
// has reached every widget it goes to: the press goes on as the same action (a new one skipped
// putting the window back and let a pick in the list it then opened stand).
TEST_F(Window, AKeyLetGoAfterTheBoxItAnsweredLeavesThePressOneAction) {
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    auto* outer = new Pressed(&form);
    outer->setGeometry(10, 10, 300, 150);
    auto* inner = new Pressed(outer);
    inner->setGeometry(10, 10, 120, 60);
    outer->show();
    quint64 atInner = 0, atOuter = 0;
    inner->onPress = [&](QMouseEvent* e) {
        atInner = currentAction();
        msgBox(QStringLiteral("Record saved."));
        QTest::keyRelease(&form, Qt::Key_Return);
        e->ignore();
    };
    outer->onPress = [&](QMouseEvent*) { atOuter = currentAction(); };
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{"Record saved."});
    ASSERT_NE(atInner, 0u);
    EXPECT_EQ(atOuter, atInner) << "the key let go began another action half-way through the press";
}

TEST_F(Window, AHandlerThatMeetsTheLossTwiceDoesNotOpenTheLinkAgainHalfWay) {
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    // A server no catalogue knows: each attempt to open the link again fails at once.
    auto connection = ado::Connection::create();
    connection->SetConnectionString("provider=SQLOLEDB;data source=NOSUCHSERVER;initial catalog=x");
    connection->linkLost();
    quint64 attempts = 0;
    bool secondRead = true;
    onSave = [&] {
        const quint64 tried = ado::lostLinkCount();
        EXPECT_EQ(connection->Execute("SELECT 1"), nullptr);
        msgBox(connection->Errors().Description());
        secondRead = connection->Execute("SELECT 2") != nullptr;
        msgBox(connection->Errors().Description());
        attempts = ado::lostLinkCount() - tried;
    };
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(attempts, 1u) << "the link was opened again after the box was answered";
    EXPECT_FALSE(secondRead);
    EXPECT_EQ(boxes.texts.size(), 1);
}

struct StateList : Window {
    XArray rows{0, 2, 0, 1};
    ArrayRowSource source{&rows};
    DataCombo* combo = nullptr;

    void SetUp() override {
        const char* data[3][2] = {{"AK", "ALASKA"}, {"AL", "ALABAMA"}, {"CA", "CALIFORNIA"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                rows.setValue(r, c, data[r][c]);
        source.setFieldNames({"Code", "Description"});
        combo = new DataCombo(&form);
        combo->setObjectName("dbcState");
        combo->setGeometry(10, 10, 120, 24);
        combo->setRowSource(&source);
        combo->setListField("Code");
        combo->setBoundColumn("Code");
        Window::SetUp();
    }
};

TEST_F(StateList, APickInTheOpenListBelongsToThePressThatOpenedIt) {
    quint64 picked = 0;
    QObject::connect(combo, &DataCombo::itemChange, [&] { picked = currentAction(); });
    combo->setFocus();
    testsupport::clickComboArrow(combo);
    const quint64 opened = currentAction();
    QWidget* popup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }, 5000))
        << "the list did not open";
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(testsupport::clickOpenListRow(list, list->model()->index(2, 0))) << "the list closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked != 0; }, 5000)) << "the row was not picked";
    EXPECT_EQ(combo->currentText(), "CA");
    EXPECT_EQ(picked, opened);
}

// A click on a list while a box holds the focus: the box's leaving (a search run as it is left)
// is a step of the click's action, whether the click comes through the window, as the window
// system sends it, or straight to the list (the box left ran in the action before, and a failure
// there was put back with that action, not with the click's). So too when the leaving shows a box
// answered by a click on its OK: the pointer gone to the box and back is the same click going on
// to the list (it was taken for a new press, so the failure the box told was never put back and
// the pick in the list stood).
struct ClickCase {
    const char* name;
    bool throughTheWindow;
    const char* answer; // the box the leaving shows answered by a click on this button, if any
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

struct FocusMovedByTheClick : Window, ::testing::WithParamInterface<ClickCase> {
    QLineEdit* box = nullptr;
    QListWidget* list = nullptr;
    quint64 left = 0, clicked = 0;

    void SetUp() override {
        box = new QLineEdit(&form);
        box->setGeometry(10, 10, 120, 24);
        list = new QListWidget(&form);
        list->setGeometry(10, 50, 200, 120);
        list->addItems({"O-1", "O-2"});
        QObject::connect(list, &QListWidget::itemPressed, [this] { clicked = currentAction(); });
        Window::SetUp();
        box->installEventFilter(&leaving);
    }
    struct Leaving : QObject {
        std::function<void()> run;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusOut && run) run();
            return false;
        }
    } leaving;
};

TEST_P(FocusMovedByTheClick, TheBoxLeftIsAStepOfTheClick) {
    const ClickCase& c = GetParam();
    testsupport::AnswerBoxes boxes({"click", Qt::Key_unknown, QString::fromLatin1(c.answer)});
    leaving.run = [&] {
        left = currentAction();
        if (*c.answer) msgBox(kLost);
    };
    box->setFocus();
    QTest::keyClicks(box, "7");
    const quint64 typed = currentAction();
    const QPoint row = list->visualItemRect(list->item(1)).center();
    if (c.throughTheWindow)
        testsupport::clickAt(list->viewport(), row);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    // A box closed, the window manager gives the window the keyboard back in its own time.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->hasFocus(); }));
    ASSERT_NE(clicked, 0u) << "the row took no press";
    EXPECT_EQ(boxes.texts.size(), *c.answer ? 1 : 0);
    EXPECT_GT(left, typed) << "the box was left in the action before the click";
    EXPECT_EQ(left, clicked);
    // The next press is an action of its own.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_GT(currentAction(), clicked);
}

INSTANTIATE_TEST_SUITE_P(Delivered, FocusMovedByTheClick,
                         ::testing::Values(ClickCase{"ThroughTheWindow", true, ""},
                                           ClickCase{"ToTheWidget", false, ""},
                                           ClickCase{"ThroughTheWindowABoxClicked", true, "OK"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell's check stopped by a lost link, run by the window's guard as every window runs its
// handlers: the guard tells the loss and lets the step end, but nothing was checked, so the check
// runs again, once the server is back, before the row is written.
struct CheckedGrid : Window {
    XArray rows{0, 1, 0, 1};
    ArrayRowSource source{&rows};
    Grid* grid = nullptr;

    void SetUp() override {
        for (int r = 0; r < 2; ++r) {
            rows.setValue(r, 0, 101 + r);
            rows.setValue(r, 1, 8);
        }
        grid = new Grid(&form);
        grid->setObjectName("dbgPersonnelPost");
        grid->setGeometry(10, 10, 300, 150);
        for (const char* caption : {"PersonsPostID", "Hours"})
            grid->addColumn(caption);
        grid->setRowSource(&source);
        Window::SetUp();
    }
};

TEST_F(CheckedGrid, ACheckTheServerStoppedRunsAgainBeforeTheRowIsWritten) {
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    auto connection = ado::Connection::create();
    connection->SetConnectionString("provider=SQLOLEDB;data source=NOSUCHSERVER;initial catalog=x");
    connection->linkLost();
    ActionGuard guard(&form);
    bool away = true;
    int checkedBack = 0;
    QObject::connect(grid, &Grid::beforeColUpdate, [&](ColumnUpdate& u) {
        guard.run(
            [&] {
                if (away) {
                    if (!connection->Execute("SELECT 1")) throw std::runtime_error("not checked");
                    return;
                }
                ++checkedBack;
                // No one works more than 16 hours in a day.
                if (u.newValue.toInt() > 16) u.cancel = true;
            },
            "dbgPersonnelPost");
    });
    grid->setCurrentIndex(grid->model()->index(0, 1));
    grid->setFocus();
    testsupport::typeKeys("20");
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 5000)) << "the loss was not told";
    QApplication::processEvents();
    EXPECT_EQ(grid->cellValue(0, 1), "20") << "the typing was lost";

    away = false;
    testsupport::pressKey(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(checkedBack, 1) << "the hours the server stopped the check of were taken as checked";
    EXPECT_EQ(rows.value(0, 1), 8) << "the row was written with hours no check passed";
    EXPECT_EQ(boxes.texts.size(), 1);
}

} // namespace
