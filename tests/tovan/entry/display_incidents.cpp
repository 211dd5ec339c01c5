// The Incidents window on the test's own X display: a new incident typed by keys and its row left
// or its window closed, each box answered by a key.

#include "entrydb.h"

#include "tests/support/userkeys.h"
#include "tovan/entry/maintenance.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace tovan;

namespace {

using IncidentsTest = entrytest::EntryDbTest;

const QString kNameRequired = QStringLiteral("An incident name is required.");
const QString kCloseAnyway = QStringLiteral("The row could not be saved. Close anyway and lose its changes?");

void clickCell(forms::Grid* grid, int row, int column) {
    const QRect at = grid->visualRect(grid->model()->index(row, column));
    ASSERT_TRUE(at.isValid());
    testsupport::clickAt(grid->viewport(), at.center());
}

} // namespace

// A new incident given only its number is no incident: closing its window by the close box, or
// leaving its row, says the name is required and stores nothing (the row was stored nameless,
// without a word). The close asks in one box that says why; Enter keeps the row and the window,
// Y drops the row. Its name typed, the row left stores it.
TEST_F(IncidentsTest, ARowWithoutItsNameIsNotStoredAndItsCloseAsksWhy) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const QString stored = db.scalar("SELECT count(*) FROM incidents");
    QPointer<frmIncidents> w;
    int fresh = 0;
    const auto typeNumber = [&] {
        w = ShowIncidents();
        ASSERT_NE(w, nullptr);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // A user types once the window manager has given the window the keyboard and the click
        // has put it in the cell (the window opened again after the last case's close).
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w); }, 15000));
        fresh = w->grd_incidents->rowCount();
        clickCell(w->grd_incidents, fresh, 1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == w->grd_incidents || w->grd_incidents->isAncestorOf(focus));
            },
            15000))
            << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("ca-xyz-1"));
        testsupport::pressKey(Qt::Key_Tab);
        ASSERT_TRUE(w->grd_incidents->hasPendingChanges());
    };
    const struct {
        const char* how;
        Qt::Key answer;
        QString told;
        bool closes;
    } cases[] = {
        {"the close box answered by Enter", Qt::Key_Return, kNameRequired + "\n\n" + kCloseAnyway, false},
        // Why was said at the last press, the row unchanged since.
        {"the close box answered by Y", Qt::Key_Y, kCloseAnyway, true},
        {"the row left", Qt::Key_Return, kNameRequired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!w) typeNumber();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        testsupport::AnswerBoxes answers(testsupport::BoxAnswer{"key", c.answer});
        if (QString(c.how) == "the row left")
            clickCell(w->grd_incidents, 0, 1);
        else
            w->windowHandle()->close();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !answers.texts.isEmpty() && !QApplication::activeModalWidget(); }, 15000));
        QApplication::processEvents();
        EXPECT_EQ(answers.texts, QStringList{c.told});
        EXPECT_EQ(db.scalar("SELECT count(*) FROM incidents"), stored);
        EXPECT_EQ(w.isNull() || !w->isVisible(), c.closes);
        if (c.closes) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_EQ(w->grd_incidents->model()->index(fresh, 1).data().toString(), "CA-XYZ-1");
    }
    // Mended: the name typed and the row left, it is stored with its number.
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    clickCell(w->grd_incidents, fresh, 0);
    testsupport::typeKeys(QStringLiteral("ash creek"));
    testsupport::pressKey(Qt::Key_Tab);
    clickCell(w->grd_incidents, 0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->grd_incidents->hasPendingChanges(); }, 15000));
    EXPECT_EQ(db.scalar("SELECT incidentname FROM incidents WHERE incidentnumber = 'CA-XYZ-1'"), "ASH CREEK");
    w->close();
}
