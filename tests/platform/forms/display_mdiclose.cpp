// A child window's close button clicked again after Cancel at its close question, the pointer not
// moved, asks again: the title bar had lost sight of the pointer while the box was up, and the
// second click pressed nothing.

#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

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

} // namespace
