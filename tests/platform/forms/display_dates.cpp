// The date box on a real X display: its calendar opens as a window of its own, on today's month
// while the box is empty, by a click on its arrow or by F4 and Alt+Down as on a drop-down list,
// and a date typed into a box that holds one replaces it.

#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace forms;
using testsupport::pressKey;
using testsupport::typeKeys;

TEST(DateBoxOnScreen, EmptyBoxOpensItsCalendarOnTodayAndTakesTypedDates) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const vb::HeldClock today(QDateTime(QDate(2026, 11, 12), QTime(9, 0)));
    QWidget form;
    form.resize(300, 120);
    auto* date = new DatePicker(&form);
    date->setGeometry(10, 10, 140, 24);
    auto* next = new QLineEdit(&form);
    next->setGeometry(10, 50, 140, 24);
    formstest::showActive(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    date->setFocus();

    // The drop-down button at the box's right end, as a user clicks it.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the calendar did not open";
    ASSERT_TRUE(popup->isAncestorOf(date->calendarWidget()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(date->calendarWidget()->yearShown(), 2026);
    EXPECT_EQ(date->calendarWidget()->monthShown(), 11);
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(date->value().isNull());

    // Typed as a user types, into the empty box and then over the date it holds.
    for (const char* typed : {"11/3/2026", "12/11/2026"}) {
        SCOPED_TRACE(typed);
        date->setFocus();
        typeKeys(typed);
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(date->value().toDate(), QDate::fromString(typed, "M/d/yyyy"));
    }
}

TEST(DateBoxOnScreen, F4AndAltDownOpenTheCalendar) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QWidget form;
    form.resize(300, 120);
    auto* date = new DatePicker(&form);
    date->setGeometry(10, 10, 140, 24);
    date->setValue(QDate(2026, 3, 9));
    formstest::showActive(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case c :
         {Case{"F4", Qt::Key_F4, Qt::NoModifier}, Case{"Alt+Down", Qt::Key_Down, Qt::AltModifier}}) {
        SCOPED_TRACE(c.name);
        date->setFocus();
        pressKey(c.key, c.modifiers);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the calendar did not open";
        ASSERT_TRUE(popup->isAncestorOf(date->calendarWidget()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        EXPECT_EQ(date->calendarWidget()->monthShown(), 3);
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_EQ(date->value().toDate(), QDate(2026, 3, 9));
    }
}
