// Index Lists on the test's own X display: rows typed into a list's grid and written by Add,
// each box answered by Enter.

#include "entrydb.h"

#include "tests/support/userkeys.h"
#include "tovan/entry/maintenance.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tovan;

namespace {

// A click into a cell of the grid, scrolled into sight as a user scrolls to it.
void clickCell(forms::Grid* grid, int row, int column) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QCoreApplication::processEvents();
    const QRect at = grid->visualRect(cell);
    ASSERT_TRUE(at.isValid());
    testsupport::clickAt(grid->viewport(), at.center());
}

} // namespace

using IndexListsTest = entrytest::EntryDbTest;

// A row the server refuses for a value it lacks or repeats is told in words naming the column, not
// in the server's ("null value in column "code" of relation "l_state" violates not-null
// constraint"); the row stays as typed, and stores once when mended.
TEST_F(IndexListsTest, ARowRefusedForItsValuesSaysWhichColumnInWords) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    db.exec("DELETE FROM l_state WHERE code = 'ZZ'");
    frmIndexLists* w = ShowIndexLists();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const int state = static_cast<int>(w->List1->count()) - 1;
    ASSERT_EQ(w->List1->item(state)->text(), "State");
    testsupport::clickAt(w->List1->viewport(), w->List1->visualItemRect(w->List1->item(state)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Label1->text() == "State"; }));
    forms::Grid* grid = w->grd_lookup;

    const struct {
        const char* what;
        std::vector<std::pair<int, QString>> typed; // into the grid's last row: column, keys
        QString told;                               // empty: stored without a box
        int stored;                                 // rows coded ZZ afterwards
    } cases[] = {
        {"a row without its code",
         {{1, "zedland"}},
         "The row was not stored: its Code must be filled in. Fill it in, then leave the row again.",
         0},
        {"the code filled in", {{0, "zz"}}, {}, 1},
        {"a second row of that code",
         {{0, "zz"}, {1, "again"}},
         "The row was not stored: another row has the same Code. Change it, then leave the row again.",
         1},
    };
    testsupport::AnswerBoxes answers(testsupport::BoxAnswer{"Enter", Qt::Key_Return});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int last = grid->model()->rowCount() - 1;
        for (const auto& [column, keys] : c.typed) {
            clickCell(grid, last, column);
            testsupport::typeKeys(keys);
        }
        answers.texts.clear();
        testsupport::clickAt(w->Command1[1]);
        // The press done: its boxes answered and the window back.
        const auto pressDone = [&] {
            return (c.told.isEmpty() || !answers.texts.isEmpty()) && !QApplication::activeModalWidget() &&
                   QApplication::activeWindow() == w;
        };
        ASSERT_TRUE(QTest::qWaitFor(pressDone));
        EXPECT_EQ(answers.texts, c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        EXPECT_EQ(db.scalar("SELECT count(*) FROM l_state WHERE code = 'ZZ'"), QString::number(c.stored));
        if (c.told.isEmpty()) {
            EXPECT_EQ(db.scalar("SELECT description FROM l_state WHERE code = 'ZZ'"), "ZEDLAND");
            continue;
        }
        // Still there as typed, for the user to mend.
        const auto& [column, keys] = c.typed.back();
        EXPECT_EQ(grid->model()->index(last, column).data().toString(), keys.toUpper());
    }
    // The refused row left out as a user leaves it out: Escape closes the cell, Escape the row.
    clickCell(grid, grid->model()->rowCount() - 1, 0);
    testsupport::pressKey(Qt::Key_Escape);
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->hasPendingChanges());
}

// The window opens with no list chosen and its grid empty, however the keyboard reaches the list
// box (the window manager's focus chose the 209 list unseen and read it, the list box showing no
// choice over its rows); a key or a click chooses a list and shows its rows.
TEST_F(IndexListsTest, OpensWithNoListChosenUntilTheClerkChoosesOne) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmIndexLists* w = ShowIndexLists();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QListWidget* lists = w->List1;
    // The window manager's focus arrived, wherever it went.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Label1->text(), "");
    EXPECT_EQ(w->grd_lookup->rowCount(), 0);
    EXPECT_EQ(lists->currentRow(), -1);
    // Tabbed to, the list box still chooses nothing.
    for (int i = 0; i < 6 && !lists->hasFocus(); ++i)
        testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(lists->hasFocus()) << testsupport::focusName();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Label1->text(), "");
    EXPECT_EQ(lists->currentRow(), -1);
    testsupport::pressKey(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->Label1->text() == "209"; }, 15000));
    EXPECT_EQ(lists->currentItem()->text(), "209");
    EXPECT_TRUE(lists->currentItem()->isSelected());
    EXPECT_GT(w->grd_lookup->rowCount(), 0);
    const int jetport = 3;
    ASSERT_EQ(lists->item(jetport)->text(), "Jetport");
    testsupport::clickAt(lists->viewport(), lists->visualItemRect(lists->item(jetport)).center());
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->Label1->text() == "Jetport"; }, 15000));
    EXPECT_TRUE(lists->item(jetport)->isSelected());
    w->close();
}

// Each list chosen by a click heads its grid's columns with their names as the list's query writes
// them, not as the database folds them ("code" over the jetports' codes).
TEST_F(IndexListsTest, EachListHeadsItsColumnsWithTheirNames) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    frmIndexLists* w = ShowIndexLists();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const std::pair<const char*, QStringList> lists[] = {
        {"209", {"209Code", "209Desc"}},
        {"Agency", {"AgencyCode", "AgencyGroupID", "RateGroupID", "AgencyDesc"}},
        {"Home Unit", {"HomeUnitCode", "HomeUnitDesc", "AgencyCode", "Local"}},
        {"Jetport", {"Code", "Description", "State"}},
        {"Kind/Position",
         {"KindCode", "KindDesc", "SectionCode", "Subsection", "209Code", "VehicleRpt", "RequestCat",
          "Direct"}},
        {"State", {"Code", "Description"}},
    };
    QListWidget* choices = w->List1;
    for (const auto& [entry, names] : lists) {
        SCOPED_TRACE(entry);
        const auto found = choices->findItems(QString::fromLatin1(entry), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        testsupport::clickAt(choices->viewport(), choices->visualItemRect(found[0]).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->Label1->text() == QString::fromLatin1(entry); }, 15000));
        QStringList headings;
        for (int c = 0; c < w->grd_lookup->model()->columnCount(); ++c)
            headings << w->grd_lookup->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(headings, names);
    }
    w->close();
}
