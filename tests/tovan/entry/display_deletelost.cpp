// Edit, Delete Records chosen by the keyboard on the test's own X display while the server is
// away: Proceed says why in one box, and once it is answered by Enter the main window has the
// keyboard again, so the clerk goes on by keys without a click.

#include "entrydb.h"

#include "platform/ado/connection.h"
#include "tests/support/modal.h"
#include "tests/support/testdisplay.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <optional>

using namespace tovan;

namespace {

class DeleteLost : public entrytest::EntryDbTest {};

TEST_F(DeleteLost, ProceedOnAStoppedServerLeavesTheKeyboardWithTheMainWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    MainForm()->showMaximized();
    MainForm()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return testsupport::hasKeyboard(MainForm()); }, 15000))
        << "the keyboard is at " << testsupport::focusName();
    const int row = rowOf(101);
    ASSERT_GE(row, 0);
    const QRect cell = view->grd_tableview->visualRect(view->grd_tableview->model()->index(row, 0));
    testsupport::clickAt(view->grd_tableview->viewport(), cell.center());
    ASSERT_TRUE(QTest::qWaitFor([] { return gDeleteContext == QLatin1String("tableview"); }, 15000));
    ASSERT_FALSE(view->grd_tableview->selectedBookmarks().isEmpty());
    const QString before = scalar("SELECT count(*) FROM resources WHERE resourceid = 101");
    ASSERT_EQ(before, "1");

    QString title;
    {
        const testsupport::ServerAway away(db);
        testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
        // The window manager answers late from the box on, as on a busy machine: the keyboard
        // must not wait for a click once it answers again.
        std::optional<testsupport::WindowManagerLate> late;
        boxes.atEach = [&late] { late.emplace(); };
        testsupport::whenModal([&title](QDialog* dialog) {
            title = dialog->windowTitle();
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return testsupport::hasKeyboard(dialog); }, 15000));
            // Proceed has the keyboard as the window opens.
            testsupport::pressKey(Qt::Key_Return);
        });
        testsupport::pressKey(Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 15000));
        testsupport::pressKey(Qt::Key_L);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 15000));
        late.reset();
        EXPECT_EQ(title, "Delete Resources");
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('\n').toStdString();
        EXPECT_TRUE(ado::namesLostLink(boxes.texts[0])) << boxes.texts[0].toStdString();
        EXPECT_TRUE(QTest::qWaitFor([] { return testsupport::hasKeyboard(MainForm()); }, 15000))
            << "the keyboard is at " << testsupport::focusName();
        // The next key a clerk presses reaches the program: Alt+E opens the Edit menu again.
        testsupport::pressKey(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 15000))
            << "the keys went nowhere";
        if (QWidget* menu = QApplication::activePopupWidget()) {
            testsupport::pressKey(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 15000));
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM resources WHERE resourceid = 101"), "1");
}

} // namespace
