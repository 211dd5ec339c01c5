// Closing child windows: the close button clicked again after Cancel at its close question, the
// pointer not moved, asks again (the title bar had lost sight of the pointer while the box was up,
// and the second click pressed nothing); a child closed gives the front back to the window it was
// opened from, not to the first one opened.

#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A child form with unsaved typing: its close asks, and Cancel keeps it.
class Asking : public QWidget {
public:
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++asked;
        // Escape at the box, as a user keeps the window.
        QTimer::singleShot(0, this, [] {
            QWidget* box = QApplication::activeModalWidget();
            if (box) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        });
        if (forms::msgBox(QStringLiteral("Do you want to save the changes you made before closing?"),
                          forms::Buttons::YesNoCancel, forms::Icon::Question) == forms::Answer::Cancel)
            event->ignore();
    }
};

TEST(MdiClose, TheCloseButtonClickedAgainAfterCancelAsksAgain) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    forms::MdiWindow main;
    main.setGeometry(60, 60, 800, 600);
    formstest::showActive(&main);
    auto* form = new Asking;
    form->resize(400, 300);
    QPointer<QMdiSubWindow> frame(main.addChild(form));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    testsupport::pointAt(frame, testsupport::closeButtonOf(frame));
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        testsupport::clickAt(frame, testsupport::closeButtonOf(frame));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->asked == click; }, 3000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame && frame->isVisible());
    }
}

// A form with two boxes, so the focus it had can be told from the one it starts with.
QWidget* twoBoxes(const QString& name) {
    auto* form = new QWidget;
    form->setObjectName(name);
    form->setWindowTitle(name);
    auto* layout = new QVBoxLayout(form);
    for (const char* box : {"first", "second"}) {
        auto* edit = new QLineEdit(form);
        edit->setObjectName(name + QLatin1String(box));
        layout->addWidget(edit);
    }
    form->resize(300, 200);
    return form;
}

TEST(MdiClose, AClosedChildGivesTheFrontBackToTheWindowItWasOpenedFrom) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    struct Case {
        const char* how;
        bool byKey;
    };
    for (const Case& c : {Case{"close button", false}, Case{"Ctrl+F4", true}}) {
        SCOPED_TRACE(c.how);
        forms::MdiWindow main;
        main.setGeometry(60, 60, 900, 650);
        formstest::showActive(&main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.addChild(twoBoxes(QStringLiteral("resources")));
        QMdiSubWindow* projections = main.addChild(twoBoxes(QStringLiteral("projections")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == projections; }, 3000));
        // The user moves to the second box of the window the viewer is opened from.
        testsupport::pressKey(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([] { return testsupport::focusName() == "projectionssecond"; }, 3000))
            << testsupport::focusName();
        QPointer<QMdiSubWindow> viewer(main.addChild(twoBoxes(QStringLiteral("viewer"))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == viewer; }, 3000));

        if (c.byKey) {
            testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier);
        } else {
            testsupport::pointAt(viewer, testsupport::closeButtonOf(viewer));
            testsupport::clickAt(viewer, testsupport::closeButtonOf(viewer));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return main.area()->activeSubWindow() == projections; }, 3000))
            << "in front: "
            << (main.area()->activeSubWindow()
                    ? main.area()->activeSubWindow()->widget()->objectName().toStdString()
                    : "none");
        EXPECT_TRUE(QTest::qWaitFor([] { return testsupport::focusName() == "projectionssecond"; }, 3000))
            << testsupport::focusName();
    }
}

} // namespace
