// The entry window's close question on the test's own X display, against the real box: Escape
// and the box's own close are "never mind", Yes and No still close.

#include "entrydb.h"

#include "platform/forms/controls.h"
#include "tests/support/modal.h"
#include "tovan/frame/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

using namespace tovan;

namespace {

class ClosingTest : public entrytest::EntryDbTest {};

} // namespace

TEST_F(ClosingTest, EscapeAtTheCloseQuestionKeepsTheWindowAndItsTyping) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    using Dismiss = std::function<void(QMessageBox*)>;
    const Dismiss escape = [](QMessageBox* box) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box), Qt::Key_Escape);
    };
    const Dismiss boxClose = [](QMessageBox* box) { box->close(); };
    // The box's buttons are its own, found by their captions.
    auto press = [](const QString& caption) {
        return [caption](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == caption) return b->click();
            ADD_FAILURE() << "no button " << caption.toStdString();
        };
    };
    const Dismiss no = press(QStringLiteral("No")), yes = press(QStringLiteral("Yes"));
    const struct {
        const char* name;
        bool byButton; // the window's Close button, else the title bar's close
        Dismiss answer;
        bool closed;
        const char* stored;
    } cases[] = {
        {"title bar, Escape", false, escape, false, ""},
        {"title bar, the box's close", false, boxClose, false, ""},
        {"Close button, Escape", true, escape, false, ""},
        {"title bar, No", false, no, true, ""},
        {"Close button, Yes", true, yes, true, "BRING A COAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("UPDATE resources SET remarks = NULL, configuration = 'S' WHERE resourceid = 101");
        view->dat_tableview->refresh();
        QPointer<frmDataEntry> f(edit(101));
        ASSERT_FALSE(f.isNull());
        f->show();
        QApplication::setActiveWindow(f);
        QCoreApplication::processEvents();
        QTest::keyClicks(f->txt_Remarks, "BRING A COAT");
        ASSERT_TRUE(f->changes.bFormChanged);
        QStringList asked;
        {
            testsupport::ModalGuard guard;
            testsupport::whenModal([&](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                asked << box->text();
                c.answer(box);
            });
            if (c.byButton)
                QTest::mouseClick(f->cmd_close[2], Qt::LeftButton);
            else
                f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(asked, QStringList{"Do you want to save the changes you made before closing?"});
        EXPECT_EQ(f.isNull() || !f->isVisible(), c.closed);
        EXPECT_EQ(db.scalar("SELECT coalesce(remarks, '') FROM resources WHERE resourceid = 101"), c.stored);
        if (!c.closed) {
            ASSERT_FALSE(f.isNull());
            EXPECT_EQ(f->txt_Remarks->text(), "BRING A COAT");
            EXPECT_TRUE(f->changes.bFormChanged);
            f->changes.clean();
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Closing the program or its database with typing in the entry window asks the window's own
// question first; Escape there keeps the program, the window and its typing.
TEST_F(ClosingTest, ClosingTheProgramOrItsDatabaseAsksForTheEntryWindowsTypingFirst) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    main->show();
    const auto item = [main](int index) {
        QAction* a = main->menuItem(forms::arrayName(QStringLiteral("mnu_file"), index));
        EXPECT_NE(a, nullptr);
        return a;
    };
    const std::function<void()> titleBar = [main] { main->close(); };
    const std::function<void()> exitItem = [&] { item(12)->trigger(); };
    const std::function<void()> closeDatabase = [&] { item(1)->trigger(); };
    const struct {
        const char* name;
        std::function<void()> road;
        bool yes; // else Escape
        bool windowStays;
        const char* stored;
    } cases[] = {
        {"title bar, Escape", titleBar, false, true, ""},
        {"Exit, Escape", exitItem, false, true, ""},
        {"Close Database, Escape", closeDatabase, false, true, ""},
        {"Exit, Yes", exitItem, true, false, "BRING A COAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("UPDATE resources SET remarks = NULL, configuration = 'S' WHERE resourceid = 101");
        view->dat_tableview->refresh();
        QPointer<frmDataEntry> f(edit(101));
        ASSERT_FALSE(f.isNull());
        f->show();
        QApplication::setActiveWindow(f);
        QCoreApplication::processEvents();
        QTest::keyClicks(f->txt_Remarks, "BRING A COAT");
        QStringList asked;
        {
            testsupport::ModalGuard guard;
            testsupport::whenModal([&](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                asked << box->text();
                if (c.yes) {
                    for (QAbstractButton* b : box->buttons())
                        if (b->text().remove(QLatin1Char('&')) == "Yes") return b->click();
                    ADD_FAILURE() << "no button Yes";
                } else {
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box),
                                    Qt::Key_Escape);
                }
            });
            c.road();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(asked, QStringList{"Do you want to save the changes you made before closing?"});
        EXPECT_EQ(db.scalar("SELECT coalesce(remarks, '') FROM resources WHERE resourceid = 101"), c.stored);
        EXPECT_EQ(!f.isNull() && f->isVisible(), c.windowStays);
        if (c.windowStays) {
            EXPECT_TRUE(main->isVisible());
            ASSERT_FALSE(f.isNull());
            EXPECT_EQ(f->txt_Remarks->text(), "BRING A COAT");
            EXPECT_TRUE(f->changes.bFormChanged);
            f->changes.clean();
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
