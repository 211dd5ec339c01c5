// Lookup lists on a real X display under a window manager: the list opens as a window of its
// own and keys reach it through the window that has the keyboard.

#include "platform/forms/lists.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

using namespace forms;
using testsupport::pressKey;

namespace {

// States: Code, Description; a box as the screens lay it out, with the next box after it.
struct States : ::testing::Test {
    XArray rows{0, 5, 0, 1};
    ArrayRowSource source{&rows};
    QWidget form;
    DataCombo* combo = nullptr;
    QLineEdit* next = nullptr;

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        const char* data[6][2] = {{"AK", "ALASKA"},   {"AL", "ALABAMA"}, {"CA", "CALIFORNIA"},
                                  {"CO", "COLORADO"}, {"IA", "IOWA"},    {"ID", "IDAHO"}};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 2; ++c)
                rows.setValue(r, c, data[r][c]);
        source.setFieldNames({"Code", "Description"});
        form.setWindowTitle("States");
        form.resize(400, 300);
        combo = new DataCombo(&form);
        combo->setObjectName("dbcState");
        combo->setGeometry(10, 10, 120, 24);
        combo->setRowSource(&source);
        combo->setListField("Code");
        combo->setBoundColumn("Code");
        next = new QLineEdit(&form);
        next->setObjectName("mskZip");
        next->setGeometry(10, 50, 120, 24);
        formstest::showActive(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
    }

    QWidget* openList() const {
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->isVisible() && popup->isAncestorOf(combo->view()) ? popup : nullptr;
    }
};

// The window manager frames the window, and the list opens on the screen by the arrow, by
// Alt+Down and by the program; Escape closes it again.
TEST_F(States, ListOpensAsAWindowOnTheScreen) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().height() > form.geometry().height(); }))
        << "no window manager framed the window";
    enum class Open { ArrowClick, AltDown, Program };
    for (const Open how : {Open::ArrowClick, Open::AltDown, Open::Program}) {
        SCOPED_TRACE(int(how));
        switch (how) {
        case Open::ArrowClick: {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = true;
            option.subControls = QStyle::SC_All;
            const QRect arrow =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
            QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
            break;
        }
        case Open::AltDown:
            pressKey(Qt::Key_Down, Qt::AltModifier);
            break;
        case Open::Program:
            combo->dropDown();
            break;
        }
        QWidget* popup = openList();
        ASSERT_NE(popup, nullptr) << "the list did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << "the list opened off the screen";
        EXPECT_GT(combo->view()->visualRect(combo->model()->index(5, 0)).height(), 0);
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openList() == nullptr; }));
        EXPECT_TRUE(combo->hasFocus());
    }
}

} // namespace
