// A child window of one size over a maximised child: opened, or brought to the front again from
// the window behind (as a Window menu or Ctrl+Tab does), it stands at its size in front, and the
// maximised one stays maximised behind it.

#include "platform/forms/mdi.h"

#include "formstest.h"
#include "tests/support/maximisedsweep.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget* form(const QString& name, bool oneSize) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setWindowTitle(name);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLineEdit(w));
    if (oneSize)
        w->setFixedSize(320, 180);
    else
        w->resize(500, 400);
    return w;
}

class MdiOneSize : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        main.setGeometry(40, 40, 1000, 700);
        formstest::showActive(&main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        behind = main.addChild(form(QStringLiteral("resources"), false), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return behind->isMaximized(); }, 15000));
    }
    forms::MdiWindow main;
    QMdiSubWindow* behind = nullptr;
};

TEST_F(MdiOneSize, OpenedOverAMaximisedChildItStandsAtItsSizeInFront) {
    const QStringList offenders = testsupport::oneSizeOverMaximised(
        main.area(), behind,
        {{"opened", [&] { return main.addChild(form(QStringLiteral("locking"), true))->widget(); }},
         {"opened maximised as asked",
          [&] { return main.addChild(form(QStringLiteral("locking"), true), true)->widget(); }},
         {"of another size", [&] { return main.addChild(form(QStringLiteral("other"), false))->widget(); }}});
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MdiOneSize, BroughtToTheFrontAgainItStandsAtItsSize) {
    QMdiSubWindow* locking = main.addChild(form(QStringLiteral("locking"), true));
    const struct {
        const char* how;
        std::function<void()> bring;
    } cases[] = {
        {"picked by name", [&] { main.area()->setActiveSubWindow(locking); }},
        {"the next window", [&] { main.area()->activateNextSubWindow(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        behind->showMaximized();
        main.area()->setActiveSubWindow(behind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == behind; }, 15000));
        c.bring();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == locking; }, 15000));
        QApplication::processEvents();
        EXPECT_FALSE(locking->isMaximized());
        EXPECT_EQ(locking->widget()->size(), QSize(320, 180));
        EXPECT_TRUE(behind->isMaximized());
        // Another window brought to the front over it is maximised as the area does.
        main.area()->setActiveSubWindow(behind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == behind; }, 15000));
        EXPECT_TRUE(behind->isMaximized());
    }
}

} // namespace
