// Lookup lists on a real X display under a window manager: the list opens as a window of its
// own, keys reach it through the window that has the keyboard, and what is typed while it is
// open goes on into the box.

#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <cstdlib>

#include <gtest/gtest.h>

#include <optional>

using namespace forms;
using testsupport::pressKey;
using testsupport::typeKeys;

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

    // The screens' type-ahead: the first entry beginning with the text completes it, its tail
    // selected, and the list opens.
    void typeAhead() {
        QObject::connect(combo, &DataCombo::keyUp, [this](int code, int) {
            if (code < 48 || combo->text().isEmpty()) return;
            const QString typed = combo->text();
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString code = rows.value(r, 0).toString();
                if (!code.startsWith(typed, Qt::CaseInsensitive)) continue;
                combo->setText(code);
                combo->setSelection(typed.size(), code.size() - typed.size());
                combo->dropDown();
                return;
            }
        });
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
        case Open::ArrowClick:
            testsupport::clickComboArrow(combo);
            break;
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

// Typed with the type-ahead opening the list at the first key: the keys after it go on into
// the box, not to the list's search by first letter; Tab leaves with the entry typed and the
// keys after Tab go into the next box. Enter on the open list chooses the entry typed.
TEST_F(States, TypingGoesOnIntoTheBoxWhileTheListIsOpen) {
    typeAhead();
    struct Case {
        const char* typed;
        Qt::Key leave;
        const char* text;
        const char* nextText;
    };
    const Case cases[] = {
        {"CA", Qt::Key_Tab, "CA", "83702"}, {"ID", Qt::Key_Tab, "ID", "83702"},
        {"co", Qt::Key_Tab, "CO", "83702"}, {"A", Qt::Key_Tab, "AK", "83702"},
        {"CO", Qt::Key_Return, "CO", ""},   {"IA", Qt::Key_Return, "IA", ""},
        {"ALx", Qt::Key_Tab, "", "83702"}, // no entry: refused on leaving
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        combo->setText(QString());
        next->clear();
        // The window may be told for a moment that it lost the keyboard as the last list closed.
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
        int chosen = 0;
        const auto counted = QObject::connect(combo, &DataCombo::itemChange, [&] { ++chosen; });
        typeKeys(c.typed);
        EXPECT_NE(openList(), nullptr) << "the type-ahead opens the list";
        pressKey(c.leave);
        if (c.leave == Qt::Key_Tab) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return openList() == nullptr; }));
            EXPECT_TRUE(QTest::qWaitFor([&] { return next->hasFocus(); })) << "Tab moves on to the next box";
            typeKeys("83702");
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(openList(), nullptr);
        EXPECT_EQ(combo->text(), c.text);
        EXPECT_EQ(combo->boundText().toString(), c.text);
        EXPECT_EQ(chosen, *c.text ? 1 : 0);
        EXPECT_EQ(next->text(), c.nextText);
        QObject::disconnect(counted);
    }
}

// The arrows on the open list still choose by row, and the text follows them.
TEST_F(States, ArrowsOnTheOpenListChooseTheRow) {
    typeAhead();
    typeKeys("C");
    ASSERT_NE(openList(), nullptr);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(combo->text(), "CO");
    EXPECT_EQ(combo->boundText().toString(), "CO");
}

// A box shown as the focus leaves a box for a list's arrow, answered with Enter, and the list the
// click goes on to open, all before the window manager, late on a busy machine, has given the
// window the keyboard back: the row chosen is picked, and the keys after it go on into the window
// (the window was taken for one without the keyboard once the list closed: the pick was dropped
// as if a window had opened over it, and the keys went nowhere).
TEST_F(States, AListOpenedAsABoxClosesLeavesTheKeyboardWithTheWindow) {
    struct CheckOnLeaving : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusOut &&
                static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
                msgBox(QStringLiteral("The ZIP code could not be checked."));
            return false;
        }
    } check;
    combo->setText("CA");
    next->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->hasFocus(); }));
    next->installEventFilter(&check);
    std::optional<testsupport::WindowManagerLate> late;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || late || !testsupport::hasKeyboard(box)) return;
        late.emplace();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    answer.start(10);
    testsupport::clickComboArrow(combo);
    next->removeEventFilter(&check);
    ASSERT_TRUE(late.has_value()) << "no box was shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return openList() != nullptr; }, testsupport::kOpening));
    // The window manager's word comes while the list is open.
    late.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == form.windowHandle(); },
                                testsupport::kOpening));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openList() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->text(), "CO");
    EXPECT_EQ(QApplication::activeWindow(), &form);
    pressKey(Qt::Key_Tab);
    typeKeys("9");
    EXPECT_EQ(combo->boundText().toString(), "CO");
    EXPECT_EQ(next->text(), "9") << "the keys after the pick went to " << testsupport::focusName();
}

// A text that names an entry the user has not chosen yet (typed, or put back after a failed
// action) is no choice while the user has not left the box: a window that opens over it (a box
// the program shows) does not choose it, which would read the entry's rows.
TEST_F(States, AWindowOverTheBoxChoosesNothing) {
    typeKeys("CA");
    ASSERT_EQ(combo->text(), "CA");
    int changes = 0;
    QObject::connect(combo, &DataCombo::itemChange, [&] { ++changes; });
    {
        QWidget other;
        other.setWindowTitle("Other");
        other.resize(200, 100);
        formstest::showActive(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QTest::qWait(100);
        EXPECT_EQ(changes, 0) << "the window over the box chose its text";
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(combo->text(), "CA");
    // Left, the text is the choice, once.
    next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->boundText().toString(), "CA");
}

// The entry picked last, picked again once the window has shown another in the box (a record
// loaded, a failed pick's text put back), is a pick: its handlers run, and a pick they refuse
// shows the other entry again, not the one refused.
TEST_F(States, TheEntryLastPickedPickedAgainOverAnotherIsAPick) {
    bool refuse = false;
    int changes = 0;
    QObject::connect(combo, &DataCombo::itemChange, [&] {
        ++changes;
        if (refuse) combo->refusePick();
    });
    testsupport::pickFromOpenList(combo, "CA");
    ASSERT_EQ(changes, 1);
    combo->setText("CO");
    refuse = true;
    testsupport::pickFromOpenList(combo, "CA");
    EXPECT_EQ(changes, 2) << "the pick ran no handler";
    EXPECT_EQ(combo->text(), "CO");
}

// A pick whose handlers show its entry their own way in the box (a time 0130 as 01:30) is one
// pick: its handlers run once, not again as its list closes.
TEST_F(States, APickItsHandlersShowTheirWayIsOnePick) {
    int changes = 0;
    QObject::connect(combo, &DataCombo::itemChange, [&] {
        ++changes;
        combo->setText(combo->text().toLower());
    });
    testsupport::pickFromOpenList(combo, "CA");
    QTest::qWait(50);
    EXPECT_EQ(changes, 1);
}

// A list whose text column is out of sight, its rows showing other columns (the crew screen's
// members, listed by name, kind and status under a text of them all): it opens as tall as its
// rows, each in sight.
TEST_F(States, AListShowingOtherColumnsOpensAsTallAsItsRows) {
    combo->list()->column("Code")->setVisible(false);
    const int shown = combo->list()->addColumn("State", "Description")->index();
    testsupport::clickComboArrow(combo);
    QWidget* popup = openList();
    ASSERT_NE(popup, nullptr) << "the list did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QAbstractItemView* view = combo->list();
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(r, shown))))
            << "row " << r << " is out of sight in a list " << view->viewport()->height() << " px tall";
    pressKey(Qt::Key_Escape);
}

// Persons as the posting screen lists them: their key in a column out of sight before the name,
// the name padded out of sight of its id behind blanks, and many more rows than the open list
// shows. The longest name comes late, after the first thousand rows. Two persons are named
// BAKER, ANNA (of two crews).
struct Persons : ::testing::Test {
    static constexpr int kRows = 1200;
    static constexpr int kBaker = 600;
    XArray rows{0, kRows - 1, 0, 2};
    ArrayRowSource source{&rows};
    QWidget form;
    DataCombo* combo = nullptr;

    static QString name(int r) {
        if (r == kBaker || r == kBaker + 1) return QStringLiteral("BAKER, ANNA");
        if (r == kRows - 1) return QStringLiteral("ZABRISKIE-MONTGOMERY, ALEXANDRIA JOSEPHINE");
        return QStringLiteral("%1, P%2").arg(r < kBaker ? "ABBOTT" : "CARSON").arg(r, 4, 10, QChar('0'));
    }

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        source.setFieldNames({"PersonID", "LnFn", "PStatus"});
        form.setWindowTitle("Post Time");
        form.resize(700, 400);
        makeCombo(true);
        formstest::showActive(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
    }
    // padded: the name as the screens list it, its id behind blanks; else the name alone.
    void makeCombo(bool padded) {
        for (int r = 0; r < kRows; ++r) {
            rows.setValue(r, 0, 5000 + r);
            rows.setValue(r, 1, padded ? name(r) + QString(63, ' ') + QString::number(5000 + r) : name(r));
            rows.setValue(r, 2, r % 2 ? "Checked In" : "Pending Demob");
        }
        combo = new DataCombo(&form);
        combo->setObjectName("dbcPersonnel");
        combo->setGeometry(10, 10, 320, 24);
        combo->setRowSource(&source);
        combo->list()->addColumn("PID", "PersonID")->setVisible(false);
        combo->list()->addColumn("Name", "LnFn");
        combo->list()->addColumn("PStatus", "PStatus");
        combo->setListField("LnFn");
        combo->setBoundColumn("PersonID");
        combo->setShownColumns({"PStatus"});
    }

    void openByKeys() {
        pressKey(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return combo->view()->isVisible(); }))
            << "the list did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    }
    int nameColumn() const { return combo->list()->column("LnFn")->index(); }
};

// Typed into the empty box opened by Alt+Down, as a keyboard sends the keys to the open list: the
// list moves to the person found, in sight and shown chosen (it stood on its first rows, the found
// row far below out of sight), and Enter picks them.
TEST_F(Persons, ANameTypedIntoTheOpenListBringsThePersonIntoSight) {
    const struct {
        const char* typed;
        int row;
    } cases[] = {{"BAKER", kBaker}, {"zab", kRows - 1}, {"CARSON, P07", 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        combo->setText(QString());
        openByKeys();
        typeKeys(c.typed);
        DataList* list = combo->list();
        ASSERT_EQ(list->row(), c.row);
        const QRect cell = list->visualRect(list->model()->index(c.row, nameColumn()));
        EXPECT_TRUE(list->viewport()->rect().contains(cell))
            << "row " << c.row << " is out of sight, at " << cell.top() << " in a list "
            << list->viewport()->height() << " px tall";
        EXPECT_TRUE(list->selectionModel()->isRowSelected(c.row, {})) << "the row found is not shown chosen";
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }));
        EXPECT_EQ(combo->boundText().toInt(), 5000 + c.row);
        EXPECT_TRUE(combo->text().startsWith(name(c.row))) << combo->text().toStdString();
    }
}

// A name two persons share, typed whole into the closed box, then the list opened by Alt+Down:
// the arrows move on from the first of them to the second, and Enter picks the one shown chosen
// (the list went back to the first of the name at each arrow, and the second could not be
// reached by keys: Enter picked the first).
TEST_F(Persons, TheArrowsReachTheSecondOfTwoPersonsOfOneName) {
    combo->setText(QString());
    typeKeys("BAKER, ANNA");
    openByKeys();
    DataList* list = combo->list();
    ASSERT_EQ(list->row(), kBaker);
    pressKey(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->row() == kBaker + 1; }, 15000))
        << "the list stands on row " << list->row();
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }, 15000));
    EXPECT_EQ(combo->boundText().toInt(), 5000 + kBaker + 1);
    // And back up to the first.
    openByKeys();
    ASSERT_EQ(list->row(), kBaker + 1);
    pressKey(Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->row() == kBaker; }, 15000))
        << "the list stands on row " << list->row();
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }, 15000));
    EXPECT_EQ(combo->boundText().toInt(), 5000 + kBaker);
}

// The open list's Name column holds the longest name of all the rows read, and a name padded before
// its id shows as the name alone does: whole, with no mark of a cut tail after it.
TEST_F(Persons, TheOpenListShowsEveryNameWholeAndNoMoreThanTheName) {
    openByKeys();
    DataList* list = combo->list();
    const QFontMetrics metrics(list->font());
    EXPECT_GT(list->columnWidth(nameColumn()), metrics.horizontalAdvance(name(kRows - 1)))
        << "the longest name is cut";
    list->scrollTo(list->model()->index(kBaker, nameColumn()));
    const auto cellImage = [this, list] {
        const QRect cell = list->visualRect(list->model()->index(kBaker, nameColumn()));
        return list->viewport()->grab(cell).toImage();
    };
    const QImage padded = cellImage();
    combo->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }));
    delete combo;
    makeCombo(false);
    combo->show();
    combo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->hasFocus(); }));
    openByKeys();
    list = combo->list();
    list->scrollTo(list->model()->index(kBaker, nameColumn()));
    EXPECT_TRUE(padded == cellImage()) << "the padded name shows otherwise than the name alone";
    combo->hidePopup();
}

// A person picked in a box as wide as the posting screen's at 1,280 x 800 shows the name alone
// while the box keeps the keys, as it does once they move on: the id behind the blanks came into
// sight beside the name ("BAKER, ANNA      5600"), however the person was picked.
TEST_F(Persons, APickedPersonsIdStaysOutOfSightWhileTheBoxHasTheKeys) {
    combo->setGeometry(10, 10, 660, 24);
    QLineEdit* edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr);
    // Whether anything shows right of the name: every pixel there as the box's ground.
    const auto showsPastName = [edit] {
        const QImage shot = edit->grab().toImage();
        const int from = edit->fontMetrics().horizontalAdvance(name(kBaker)) + 16;
        const QRgb ground = shot.pixel(shot.width() - 8, shot.height() / 2);
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = from; x < shot.width() - 8; ++x)
                if (std::abs(qGray(shot.pixel(x, y)) - qGray(ground)) > 40) return true;
        return false;
    };
    const struct {
        const char* how;
        bool openFirst;
    } cases[] = {{"typed into the closed box", false}, {"typed into the open list", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        combo->setText(QString());
        if (c.openFirst) {
            ASSERT_NO_FATAL_FAILURE(openByKeys());
        }
        typeKeys("BAKER");
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }));
        ASSERT_EQ(combo->boundText().toInt(), 5000 + kBaker);
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_FALSE(showsPastName());
    }
}

// A plain drop-down (an operational period) with its list open by the keyboard: Tab closes it
// with the row shown current chosen and goes on to the next box, Shift+Tab back, as in the
// closed box (the list kept the keys, and what was typed next landed nowhere).
TEST(PlainList, TabOnTheOpenListChoosesItsRowAndMovesOn) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    QWidget form;
    form.setWindowTitle("Periods");
    form.resize(400, 200);
    auto* before = new QLineEdit(&form);
    before->setObjectName("rtfOpDate");
    before->setGeometry(10, 10, 120, 24);
    auto* combo = new QComboBox(&form);
    combo->setObjectName("cboOpPeriod");
    combo->setGeometry(10, 50, 200, 24);
    combo->addItems({"Day Shift 0600 - 1800", "Night Shift 1800 - 0600"});
    auto* after = new QLineEdit(&form);
    after->setObjectName("rtfObjectives");
    after->setGeometry(10, 90, 120, 24);
    formstest::showActive(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int chosen = 0;
    QObject::connect(combo, &QComboBox::activated, [&] { ++chosen; });
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool down; // a row below the current one shown current first
        QLineEdit* to;
    } cases[] = {{Qt::NoModifier, true, after}, {Qt::ShiftModifier, false, before}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to->objectName().toStdString());
        combo->setCurrentIndex(0);
        chosen = 0;
        combo->setFocus();
        pressKey(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); })) << "the list did not open";
        if (c.down) pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Tab, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); })) << "Tab left the list open";
        EXPECT_EQ(combo->currentIndex(), c.down ? 1 : 0);
        EXPECT_EQ(chosen, c.down ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.to->hasFocus(); })) << testsupport::focusName();
        typeKeys("x");
        EXPECT_EQ(c.to->text(), "x");
        c.to->clear();
    }
}

} // namespace
