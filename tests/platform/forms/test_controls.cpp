// Masked edit, lists and combos, keys and the small common controls.
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"

#include "formstest.h"
#include "tests/support/dialogscript.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace forms;

TEST(MaskedEdit, TypingFillsThePlacesAndSkipsLiterals) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* text;
        const char* clip;
    };
    const Case cases[] = {
        {"99/99/9999", "03012024", "03/01/2024", "03012024"},
        {"99/99/9999", "03/1", "03/1_/____", "031"},
        {"99:99", "0745", "07:45", "0745"},
        {"##:##", "7a45", "74:5_", "745"},    // a letter is refused, typing goes on
        {"##:##", "-07+45", "07:45", "0745"}, // so is a sign
        // A one-digit month, day or hour closed by its separator is that number.
        {"99/99/9999", "2/30/2026", "02/30/2026", "02302026"},
        {"99/99/9999", "12/5/2026", "12/05/2026", "12052026"},
        {"99/99/9999", "1/2/2026", "01/02/2026", "01022026"},
        {"##:##", "7:45", "07:45", "0745"},
        {"99/99/9999", "/3", "3_/__/____", "3"}, // a separator before any digit is passed over
        {"###-##-####", "123456789", "123-45-6789", "123456789"},
        {"(999) 999-9999", "5551234567", "(555) 123-4567", "5551234567"},
        {">", "o-12", "O-12", "O-12"},
        {"", "free text", "free text", "free text"},
    };
    for (const Case& c : cases) {
        MaskedEdit box(c.mask, {});
        formstest::showActive(&box);
        box.setFocus();
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text(), c.text) << c.mask << " " << c.typed;
        EXPECT_EQ(box.clipText(), c.clip) << c.mask << " " << c.typed;
    }
}

TEST(MaskedEdit, KeepsTheKeysAsTypedAndWhetherTheMaskRefusedOne) {
    struct Case {
        const char* typed;
        const char* text;
        const char* typedText;
        bool refused;
    };
    const Case cases[] = {
        {"2/30/2026", "02/30/2026", "2/30/2026", false},
        {"2/3O/2026", "02/03/2026", "2/3O/2026", true}, // the letter O for a zero
        {"ab", "", "ab", true},
        {"02/28/20266", "02/28/2026", "02/28/20266", false}, // a digit past the end is dropped
    };
    for (const Case& c : cases) {
        MaskedEdit box("99/99/9999", {});
        formstest::showActive(&box);
        box.setFocus();
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text(), c.text) << c.typed;
        EXPECT_EQ(box.typedText(), c.typedText) << c.typed;
        EXPECT_EQ(box.refusedTyping(), c.refused) << c.typed;
    }
    // Filled by code, or the typing mended, the box quotes its own text.
    MaskedEdit box("99/99/9999", {});
    formstest::showActive(&box);
    box.setFocus();
    QTest::keyClicks(&box, "2/3O");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_FALSE(box.refusedTyping());
    EXPECT_EQ(box.typedText(), "02/__/____");
    QTest::keyClicks(&box, "a");
    EXPECT_FALSE(box.refusedTyping());
    box.setText("03/01/2026");
    EXPECT_EQ(box.typedText(), "03/01/2026");
    // Typing over the whole text starts a new typing.
    box.selectAll();
    QTest::keyClicks(&box, "4/1x");
    EXPECT_EQ(box.typedText(), "4/1x");
    EXPECT_TRUE(box.refusedTyping());
}

TEST(MaskedEdit, SetTextClearAndBackspace) {
    MaskedEdit box("99/99/9999", "mm/dd/yyyy");
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.displayText(), ""); // an empty date shows nothing under its format
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(box.setText("12/31/2023"));
    EXPECT_EQ(box.clipText(), "12312023");
    EXPECT_TRUE(box.setText("01022024"));
    EXPECT_EQ(box.text(), "01/02/2024");
    EXPECT_FALSE(box.setText("ab/cd/efgh"));
    EXPECT_EQ(box.text(), "01/02/2024"); // unchanged
    EXPECT_EQ(box.formattedText(), "01/02/2024");
    box.clearText();
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.mask(), "99/99/9999");

    formstest::showActive(&box);
    box.setFocus();
    QTest::keyClicks(&box, "0102");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "01/0_/____");
    box.setPromptChar(' ');
    EXPECT_EQ(box.text(), "01/0 /    ");
}

// What a box gives to be stored: nothing when nothing was typed, an optional tail left empty
// without its placeholders, anything typed whole as it stands. A click into an empty box starts
// the typing at the first place, wherever it landed.
TEST(MaskedEdit, StoredTextHoldsNoPlaceholdersForWhatWasNotTyped) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"99999-9999", "", ""},
        {"99999-9999", "96001", "96001"},
        {"99999-9999", "960011234", "96001-1234"},
        {"99999-9999", "9600", "9600_-____"}, // a group typed in part
        {"(999) 999-9999", "", ""},
        {"(999) 999-9999", "5305559999", "(530) 555-9999"},
        {"(###)###-####", "", ""},
        {"###-##-####", "123456789", "123-45-6789"},
        {"99/99/9999", "", ""},
        {"99/99/9999", "0301", "03/01/____"}, // a date in part is no date
        {"99/99/9999", "03012024", "03/01/2024"},
        {"99:99", "07", "07:__"},
        {">?-9999", "c12", "C-12__"},
    };
    for (const Case& c : cases) {
        QWidget form;
        auto* box = new MaskedEdit(c.mask, {}, &form);
        box->resize(200, 24);
        formstest::showActive(&form);
        box->setFocus();
        // A click a few places in, as a user clicking into the box's middle.
        const QPointF at(box->fontMetrics().horizontalAdvance("___") + 6, 12);
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.text) << c.mask << " " << c.typed;
        EXPECT_EQ(box->displayText().size(), QString(c.mask).remove('>').size())
            << c.mask << " shows every place";
    }
}

TEST(MaskedEdit, ShowsTheFormatWhileItHasNoFocus) {
    QWidget form;
    auto* rate = new MaskedEdit("", "$#,##0.00;($#,##0.00)", &form);
    auto* other = new QLineEdit(&form);
    formstest::showActive(&form);
    rate->setText("1234.5");
    other->setFocus();
    EXPECT_EQ(rate->displayText(), "$1,234.50");
    EXPECT_EQ(rate->text(), "1234.5");
    rate->setFocus();
    EXPECT_EQ(rate->displayText(), "1234.5");
}

TEST(MaskedEdit, SelectsAllOnEntryWhenAsked) {
    QWidget form;
    auto* box = new MaskedEdit("99:99", {}, &form);
    auto* other = new QLineEdit(&form);
    box->setSelectAllOnEntry(true);
    box->setText("0800");
    formstest::showActive(&form);
    other->setFocus();
    box->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->selectedText(), "08:00");
}

// A window that opens on another page moves the focus on before the first box's entry is done:
// only the box that has the focus shows its text selected (every box it passed through did).
TEST(MaskedEdit, OnlyTheBoxWithTheFocusSelectsOnEntry) {
    QWidget form;
    auto* first = new MaskedEdit(&form);
    auto* passed = new MaskedEdit(&form);
    auto* last = new MaskedEdit(&form);
    for (MaskedEdit* box : {first, passed, last}) {
        box->setSelectAllOnEntry(true);
        box->setText("ALDER");
    }
    formstest::showActive(&form);
    first->setFocus();
    passed->setFocus();
    last->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->hasSelectedText());
    EXPECT_FALSE(passed->hasSelectedText());
    EXPECT_EQ(last->selectedText(), "ALDER");
}

// A box filled by the program with its text selected (as a fill selects before it writes) while
// another box has the focus: filled with the text it showed, or emptied when it was empty, it
// kept the selection, shown beside the focused box's.
TEST(MaskedEdit, AFillOutOfTheFocusLeavesNoSelection) {
    const struct {
        const char* mask;
        const char* before; // "" leaves the box empty
        const char* fill;   // "" empties it
    } cases[] = {
        {"", "ALDER CREEK", "ALDER CREEK"},
        {"99/99/9999", "", ""},
        {"99:99", "", ""},
        {"99/99/9999", "08/01/2024", "08/01/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.fill);
        QWidget form;
        auto* focused = new QLineEdit(&form);
        auto* box = new MaskedEdit(QString::fromLatin1(c.mask), {}, &form);
        if (*c.before) box->setText(QString::fromLatin1(c.before));
        formstest::showActive(&form);
        focused->setFocus();
        QCoreApplication::processEvents();
        box->selectAll();
        if (*c.fill)
            box->setText(QString::fromLatin1(c.fill));
        else
            box->clearText();
        EXPECT_FALSE(box->hasSelectedText()) << box->selectedText().toStdString();
        // Entered by Tab, the box selects its text for the typing to replace, as before.
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), box->QLineEdit::text());
    }
}

// Tabbed into, then away to another window and back (the window system may do as much while a
// list closes): typing still starts at the box's first place, and replaces a filled box's text.
TEST(MaskedEdit, TypingAfterTheWindowWasLeftAndEnteredAgainFillsTheBox) {
    struct Case {
        const char* held;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"", "83702", "83702"},
        {"96001", "83702", "83702"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        QWidget form;
        auto* start = new QLineEdit(&form);
        auto* zip = new MaskedEdit("99999-9999", {}, &form);
        zip->setText(c.held);
        QWidget elsewhere;
        formstest::showActive(&form);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Tab);
        ASSERT_TRUE(zip->hasFocus());
        formstest::showActive(&elsewhere);
        formstest::showActive(&form);
        ASSERT_TRUE(zip->hasFocus());
        QTest::keyClicks(zip, c.typed);
        EXPECT_EQ(zip->text(), QString(c.text));
    }
}

// What a window does with its boxes as the focus comes in.
struct SelectOnEntry : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) SelectAllText(static_cast<QWidget*>(watched));
        return false;
    }
};

// Entered by Tab, or selected by the window as the focus comes in, a filled box keeps its text
// selected while the places are shown, so that typing replaces it.
TEST(MaskedEdit, EnteringAFilledBoxKeepsItsSelectionAndTypingReplacesIt) {
    for (const bool byWindow : {false, true}) {
        SCOPED_TRACE(byWindow);
        QWidget form;
        auto* start = new QLineEdit(&form);
        auto* box = new MaskedEdit("99/99/9999", {}, &form);
        formstest::showActive(&form);
        box->setText("07/01/2026");
        start->setFocus();
        SelectOnEntry window;
        if (byWindow) {
            box->installEventFilter(&window);
            box->setFocus();
        } else {
            QTest::keyClick(start, Qt::Key_Tab);
        }
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), "07/01/2026");
        QTest::keyClicks(box, "07022026");
        EXPECT_EQ(box->text(), "07/02/2026");
    }
}

namespace {
// Persons: PersonID, LnFn, PStatus.
struct People : ::testing::Test {
    XArray rows{0, 2, 0, 2};
    ArrayRowSource source{&rows};
    // A person box of name and status on a form as wide as the screen, at its left or right edge,
    // shown.
    DataCombo* openOnScreenEdge(QWidget& form, const QRect& area, bool atRightEdge) {
        form.setGeometry(area.left(), area.top() + 40, area.width(), 200);
        auto* combo = new DataCombo(&form);
        combo->setGeometry(atRightEdge ? area.width() - 130 : 10, 10, 120, 24);
        combo->list()->addColumn("Name", "LnFn");
        combo->list()->addColumn("Status", "PStatus");
        combo->setRowSource(&source);
        combo->setListField("LnFn");
        combo->setBoundColumn("PersonID");
        formstest::showActive(&form);
        return combo;
    }
    void SetUp() override {
        const char* data[3][3] = {
            {"11", "ADAMS, ANN", "A"}, {"12", "BAKER, BOB", "D"}, {"13", "BAKER, BEN", "A"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rows.setValue(r, c, data[r][c]);
        source.setFieldNames({"PersonID", "LnFn", "PStatus"});
    }
};

// A person box that takes only its own entries, with the box after it, shown in its window; what
// it chose and refused is counted.
struct PersonBox {
    explicit PersonBox(RowSource& source)
        : combo(new DataCombo(&form))
        , next(new QLineEdit(&form)) {
        combo->setRowSource(&source);
        combo->setListField("LnFn");
        combo->setBoundColumn("PersonID");
        combo->setLimitToList(true);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(combo);
        layout->addWidget(next);
        formstest::showActive(&form);
        QObject::connect(combo, &DataCombo::itemChange, [this] { ++items; });
        QObject::connect(combo, &DataCombo::notInList, [this](const QString& t, bool&) { rejected << t; });
    }
    QWidget form;
    DataCombo* combo;
    QLineEdit* next;
    int items = 0;
    QStringList rejected;
};
} // namespace

TEST_F(People, DataListBindsValuesAndSelectsManyRows) {
    DataList list;
    list.addColumn("Name", "LnFn");
    list.addColumn("Status", "PStatus")->setValueItems({{"A", "Available"}, {"D", "Demobed"}});
    list.column(1)->setTranslate(true);
    list.setRowSource(&source);
    list.setListField("LnFn");
    list.setBoundColumn("PersonID");
    list.setMultiSelect(true);
    EXPECT_EQ(list.cellText(1, 1), "Demobed");
    int changes = 0;
    QObject::connect(&list, &DataList::itemChange, [&] { ++changes; });
    list.setRow(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.boundText(), "13");
    EXPECT_EQ(list.text(), "BAKER, BEN");
    EXPECT_TRUE(list.setBoundText("11"));
    EXPECT_EQ(list.row(), 0);
    EXPECT_EQ(changes, 1); // set by code: no item change
    EXPECT_FALSE(list.setBoundText(""));
    EXPECT_TRUE(list.boundText().isNull());
    list.selectBookmark(1);
    list.selectBookmark(2);
    EXPECT_EQ(list.selectedBookmarks(), (QVariantList{1, 2}));
}

// Tab from a list goes on to the next box of the window, and leaves the list's rows and
// selection as they were; Shift+Tab goes back.
TEST_F(People, TabLeavesADataListForTheNextBox) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* list = new DataList(&window);
    auto* after = new QLineEdit(&window);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(list), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    list->addColumn("Name", "LnFn");
    list->setRowSource(&source);
    list->setMultiSelect(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    list->setRow(0);
    list->selectBookmark(0);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(list->row(), 0);
    EXPECT_EQ(list->selectedBookmarks(), (QVariantList{0}));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(People, DataComboTellsTypedFromChosenAndRejectsTextNotInTheList) {
    QWidget form;
    auto* combo = new DataCombo(&form);
    combo->setObjectName("dbcPersonnel");
    combo->list()->addColumn("Name", "LnFn");
    combo->list()->addColumn("ID", "PersonID");
    combo->setRowSource(&source);
    combo->setListField("LnFn");
    combo->setBoundColumn("PersonID");
    auto* other = new QLineEdit(&form);
    formstest::showActive(&form);

    int items = 0;
    QObject::connect(combo, &DataCombo::itemChange, [&] { ++items; });
    QStringList rejected;
    QObject::connect(combo, &DataCombo::notInList, [&](const QString& t, bool&) { rejected << t; });

    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), "baker, bob");
    EXPECT_EQ(combo->text(), "baker, bob");
    EXPECT_EQ(combo->boundText(), "12"); // typed text matches a row
    other->setFocus();
    EXPECT_EQ(items, 1);

    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "NOBODY");
    EXPECT_TRUE(combo->boundText().isNull());
    other->setFocus();
    EXPECT_EQ(rejected, QStringList{"NOBODY"});
    EXPECT_EQ(combo->text(), "");

    EXPECT_TRUE(combo->setBoundText("13"));
    EXPECT_EQ(combo->text(), "BAKER, BEN");
    EXPECT_EQ(combo->columnValue("PStatus"), "A");
    combo->setBoundText(QVariant());
    EXPECT_EQ(combo->text(), "");
    EXPECT_EQ(items, 1);

    // The user picking from the list is an item change.
    combo->setCurrentIndex(0); // what picking row 0 does, then the signal
    Q_EMIT combo->activated(0);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(combo->boundText(), "11");
    Q_EMIT combo->activated(0);
    EXPECT_EQ(items, 2); // the same row again changes nothing

    // Once its text is emptied, by the window or by the user, picking that row again is a change:
    // a window that cleared its page after a save or a refresh is filled again.
    combo->setText(QString());
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    EXPECT_EQ(items, 3);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    EXPECT_EQ(items, 4);
}

TEST_F(People, DataComboOpensOnAClickShowingItsListFieldAndNamedColumnsOnly) {
    struct Case {
        bool ownColumns;                  // laid out with columns of its own, or the rows alone
        std::optional<QStringList> shown; // columns named to show beside the list field
        QStringList visible;              // captions of the open list's columns
        bool heading;
    };
    const Case cases[] = {
        {false, std::nullopt, {"LnFn"}, false},
        {true, std::nullopt, {"Name", "Status"}, true}, // the bound key laid out too stays out of sight
        {true, QStringList{}, {"Name"}, false},
        {true, QStringList{"PStatus"}, {"Name", "Status"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible.join(",").toStdString());
        QWidget form;
        form.resize(400, 300);
        auto* combo = new DataCombo(&form);
        combo->setGeometry(10, 10, 200, 24);
        if (c.ownColumns) {
            combo->list()->addColumn("ID", "PersonID");
            combo->list()->addColumn("Name", "LnFn");
            combo->list()->addColumn("Status", "PStatus");
        }
        combo->setRowSource(&source);
        combo->setListField("LnFn");
        combo->setBoundColumn("PersonID");
        if (c.shown) combo->setShownColumns(*c.shown);
        int items = 0;
        QObject::connect(combo, &DataCombo::itemChange, [&] { ++items; });
        formstest::showActive(&form);

        // A click on the arrow opens the list.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        ASSERT_TRUE(combo->view()->isVisible());
        QStringList visible;
        for (int i = 0; i < combo->list()->columnCount(); ++i)
            if (!combo->list()->isColumnHidden(i)) visible << combo->list()->column(i)->caption();
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(combo->list()->horizontalHeader()->isVisible(), c.heading);

        // The open list has no row current: Down twice is the second row.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(combo->text(), "BAKER, BOB");
        EXPECT_EQ(combo->boundText(), "12");
        EXPECT_EQ(items, 1);
    }
}

// Closing the open list tells whether the user chose a row in it and whether Escape closed it;
// a chosen row is the combo's row by then, and nothing else changes it.
TEST_F(People, DataComboSaysHowItsListClosed) {
    enum class Act { Click, DownEnter, DownThenAway, Typed, DownEscape, Away };
    struct Case {
        const char* name;
        Act act;
        bool selected;
        bool escape;
        QString text; // the combo's text after the close
    };
    const Case cases[] = {
        {"row clicked", Act::Click, true, false, "BAKER, BEN"},
        {"arrows and Enter", Act::DownEnter, true, false, "BAKER, BOB"},
        {"arrows, then closed elsewhere", Act::DownThenAway, true, false, "BAKER, BOB"},
        {"typed to a row", Act::Typed, true, false, "BAKER, BOB"},
        {"arrows, then Escape", Act::DownEscape, false, true, "ADAMS, ANN"},
        {"closed elsewhere untouched", Act::Away, false, false, "ADAMS, ANN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.resize(400, 300);
        auto* combo = new DataCombo(&form);
        combo->setGeometry(10, 10, 200, 24);
        combo->setRowSource(&source);
        combo->setListField("LnFn");
        combo->setBoundColumn("PersonID");
        combo->setBoundText("11");
        formstest::showActive(&form);
        std::vector<std::pair<bool, bool>> closes;
        int items = 0;
        QObject::connect(combo, &DataCombo::listClosed,
                         [&](bool selected, bool escape) { closes.emplace_back(selected, escape); });
        QObject::connect(combo, &DataCombo::itemChange, [&] { ++items; });

        combo->dropDown();
        ASSERT_TRUE(combo->view()->isVisible());
        QAbstractItemView* view = combo->view();
        switch (c.act) {
        case Act::Click: {
            const QRect cell = combo->view()->visualRect(combo->model()->index(2, combo->modelColumn()));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
        case Act::DownEnter:
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case Act::DownThenAway:
            QTest::keyClick(view, Qt::Key_Down);
            combo->hidePopup();
            break;
        case Act::Typed:
            // Typed on the open list, the keys go into the box (its text selected, as on entering
            // it) and the list follows them.
            combo->lineEdit()->selectAll();
            QTest::keyClicks(view, "BAKER, BO");
            combo->hidePopup();
            break;
        case Act::DownEscape:
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Escape);
            break;
        case Act::Away:
            combo->hidePopup();
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->isVisible());
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].first, c.selected);
        EXPECT_EQ(closes[0].second, c.escape);
        EXPECT_EQ(combo->text(), c.text);
        EXPECT_EQ(items, c.selected ? 1 : 0);
    }
}

// A narrow combo's open list is as wide as its columns need, so every name and status shows
// whole; it stays on the screen, growing leftwards from a combo at the screen's right edge.
// A list text that pads its key out of sight behind blanks ("NAME" + 63 blanks + id) shows
// only the name in a wide closed box, as a box holding the name alone does; the text keeps the id.
TEST(DataComboText, AKeyPaddedOutOfSightStaysOutOfSightInAWideBox) {
    const QString padded = "ABLE, BAKER" + QString(63, ' ') + "2000";
    QWidget form;
    form.resize(1000, 80);
    auto* withKey = new DataCombo(&form);
    auto* nameOnly = new DataCombo(&form);
    for (DataCombo* c : {withKey, nameOnly})
        c->setFixedWidth(900);
    withKey->move(0, 0);
    nameOnly->move(0, 40);
    withKey->setText(padded);
    nameOnly->setText("ABLE, BAKER");
    form.show();
    EXPECT_EQ(withKey->text(), padded);
    EXPECT_EQ(withKey->grab().toImage(), nameOnly->grab().toImage());
}

TEST_F(People, DataComboOpensItsListWideEnoughForItsTexts) {
    rows.setValue(1, 1, "FEDERAL EMERGENCY MANAGEMENT AGENCY, REGION NINE");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool atRightEdge : {false, true}) {
        SCOPED_TRACE(atRightEdge);
        QWidget form;
        DataCombo* combo = openOnScreenEdge(form, area, atRightEdge);
        combo->showPopup();
        ASSERT_TRUE(combo->view()->isVisible());
        const QFontMetrics fm(combo->list()->font());
        DataList* list = combo->list();
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_GE(list->columnWidth(c), fm.horizontalAdvance(list->cellText(r, c))) << r << "," << c;
        const QRect popup = combo->view()->window()->geometry();
        EXPECT_GE(list->viewport()->width(), list->columnWidth(0) + list->columnWidth(1));
        EXPECT_TRUE(area.contains(popup)) << popup.left() << "," << popup.right();
        combo->hidePopup();
    }
}

// A name wider than the screen: the open list stands whole on the screen, the short columns
// whole beside the name, which shows its start.
TEST_F(People, DataComboListOfANameWiderThanTheScreenStandsWholeOnIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString longName =
        QString("KLAMATH NATIONAL FOREST INTERAGENCY HOTSHOT CREW, ").repeated(area.width() / 200 + 2);
    rows.setValue(1, 1, longName);
    for (const bool atRightEdge : {false, true}) {
        SCOPED_TRACE(atRightEdge);
        QWidget form;
        DataCombo* combo = openOnScreenEdge(form, area, atRightEdge);
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 15000));
        DataList* list = combo->list();
        const QRect popup = combo->view()->window()->geometry();
        EXPECT_TRUE(area.contains(popup)) << popup.left() << "," << popup.right();
        EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width())
            << "the columns run past the list's right edge";
        const QFontMetrics fm(list->font());
        for (int r = 0; r < 3; ++r)
            EXPECT_GE(list->columnWidth(1), fm.horizontalAdvance(list->cellText(r, 1))) << r;
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }, 15000));
    }
}

TEST_F(People, DataComboCompletesTypedTextFromItsRows) {
    DataCombo combo;
    combo.setRowSource(&source);
    combo.setListField("LnFn");
    combo.setBoundColumn("PersonID");
    combo.setAutoComplete(true);
    formstest::showActive(&combo);
    combo.setFocus();
    QTest::keyClicks(combo.lineEdit(), "ba");
    EXPECT_EQ(combo.text(), "BAKER, BOB");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "KER, BOB");
    // Deleting the completed tail keeps what was typed.
    QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo.text(), "BA");
    QTest::keyClicks(combo.lineEdit(), "ker, be");
    EXPECT_EQ(combo.text(), "BAKER, BEN");
    EXPECT_EQ(combo.boundText(), "13");
    // Nothing begins so: the text stays as typed.
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), "zz");
    EXPECT_EQ(combo.text(), "zz");
}

// Rows read again (another sort, another filter) neither choose the first row nor leave the
// choice at its old position.
TEST_F(People, DataComboKeepsItsChoiceByKeyOverARereadOfItsRows) {
    struct Case {
        const char* chosen; // bound value chosen before the re-read; "" none
        const char* text;   // text shown after it
        const char* bound;
    };
    const Case cases[] = {{"", "", ""}, {"13", "BAKER, BEN", "13"}, {"11", "ADAMS, ANN", "11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        SetUp();
        DataCombo combo;
        combo.setRowSource(&source);
        combo.setListField("LnFn");
        combo.setBoundColumn("PersonID");
        int items = 0;
        QObject::connect(&combo, &DataCombo::itemChange, [&] { ++items; });
        const int oldRow = *c.chosen ? combo.list()->findRow("PersonID", c.chosen) : 0;
        if (*c.chosen) {
            combo.setCurrentIndex(oldRow);
            Q_EMIT combo.activated(oldRow);
        }
        const int before = items;
        // The rows come back in the other order.
        const char* data[3][3] = {
            {"13", "BAKER, BEN", "A"}, {"12", "BAKER, BOB", "D"}, {"11", "ADAMS, ANN", "A"}};
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < 3; ++f)
                rows.setValue(r, f, data[r][f]);
        source.reload();
        EXPECT_EQ(combo.text(), c.text);
        EXPECT_EQ(combo.boundText().toString(), c.bound);
        EXPECT_EQ(combo.currentIndex(), *c.chosen ? combo.list()->findRow("PersonID", c.chosen) : -1);
        EXPECT_EQ(items, before);
        // A pick of the row the last choice stood at is a change when another entry stands there.
        combo.setCurrentIndex(oldRow);
        Q_EMIT combo.activated(oldRow);
        EXPECT_EQ(items, before + 1);
    }
}

// Enter, or Tab to the next box, on the beginning of a name chooses the first entry so
// beginning; text that begins no entry is still refused.
TEST_F(People, DataComboEnterOrTabChoosesTheFirstEntryBeginningWithTheText) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Return");
        PersonBox box(source);
        DataCombo* combo = box.combo;
        QLineEdit* next = box.next;
        const int& items = box.items;
        const QStringList& rejected = box.rejected;
        // Keys go where a keyboard sends them: to the box, which has the focus.
        combo->setFocus();
        QTest::keyClicks(combo, "baker");
        QTest::keyClick(combo, key);
        EXPECT_EQ(combo->text(), "BAKER, BOB");
        EXPECT_EQ(combo->boundText(), "12");
        EXPECT_EQ(items, 1);
        if (key == Qt::Key_Tab) {
            EXPECT_TRUE(next->hasFocus());
        }
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, "zz");
        QTest::keyClick(combo, key);
        EXPECT_EQ(combo->text(), "");
        EXPECT_EQ(rejected, QStringList{"zz"});
        EXPECT_EQ(items, 1);
    }
}

// Another window taking the keyboard in the middle of the typing does not finish it: the box
// neither takes the first entry beginning with the text nor refuses it, until the user leaves it.
TEST_F(People, DataComboSwitchingWindowsWhileTypingChoosesNothing) {
    struct Case {
        const char* typed;
        const char* afterTab;
        int items;
        QStringList rejected;
    };
    const Case cases[] = {{"baker", "BAKER, BOB", 1, {}}, {"zz", "", 0, {"zz"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PersonBox box(source);
        QWidget& form = box.form;
        DataCombo* combo = box.combo;
        QLineEdit* next = box.next;
        const int& items = box.items;
        const QStringList& rejected = box.rejected;
        combo->setFocus();
        QTest::keyClicks(combo, c.typed);
        QWidget other;
        formstest::showActive(&other);
        ASSERT_FALSE(combo->hasFocus()) << "the other window did not take the keyboard";
        formstest::showActive(&form);
        ASSERT_TRUE(combo->hasFocus());
        EXPECT_EQ(combo->text(), QString(c.typed));
        EXPECT_EQ(items, 0);
        EXPECT_EQ(rejected, QStringList());
        // Leaving the box finishes the typing as ever.
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(combo->text(), QString(c.afterTab));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(rejected, c.rejected);
    }
}

// The list opened by the key that brought the window back: its completed tail stays selected,
// so the next key types over it.
TEST_F(People, DataComboKeepsTheSelectedTailWhenItsWindowWasJustActivated) {
    QWidget form;
    auto* combo = new DataCombo(&form);
    combo->setRowSource(&source);
    combo->setListField("LnFn");
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(combo);
    formstest::showActive(&form);
    combo->setFocus();
    QWidget other;
    formstest::showActive(&other);
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(combo->hasFocus());
    // The screens' type-ahead in the same turn: the text completed, its tail selected, the list open.
    combo->setText("BAKER, BOB");
    combo->setSelection(2, 8);
    combo->dropDown();
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->lineEdit()->selectedText(), "KER, BOB");
    combo->hidePopup();
}

TEST_F(People, DataComboKeysReachTheAutoCompleteHook) {
    DataCombo combo;
    combo.setRowSource(&source);
    combo.setListField("LnFn");
    formstest::showActive(&combo);
    combo.setFocus();
    // A type-ahead handler as the screens write it: complete from the first row that begins
    // with the typed text and select the completed part.
    QObject::connect(&combo, &DataCombo::keyUp, [&](int code, int) {
        if (code < 48) return;
        const QString typed = combo.text();
        for (int r = 0; r < source.rowCount(); ++r) {
            const QString item = source.value(r, 1).toString();
            if (item.startsWith(typed, Qt::CaseInsensitive)) {
                combo.setText(item);
                combo.setSelection(typed.size(), item.size() - typed.size());
                return;
            }
        }
    });
    // As a keyboard types them (to the box that has the focus), and as sent to its line.
    for (QWidget* target : {static_cast<QWidget*>(&combo), static_cast<QWidget*>(combo.lineEdit())}) {
        combo.setText(QString());
        QTest::keyClicks(target, "ba");
        EXPECT_EQ(combo.text(), "BAKER, BOB") << target->metaObject()->className();
        EXPECT_EQ(combo.lineEdit()->selectedText(), "KER, BOB");
    }
}

TEST(ComboBox, SortedKeepsTheEmptyEntryFirst) {
    ComboBox box;
    box.setSorted(true);
    for (const char* code : {"RT", "HP", "", "CO"})
        box.addItem(code);
    EXPECT_EQ(box.itemText(0), "");
    EXPECT_EQ(box.itemText(1), "CO");
    EXPECT_EQ(box.itemText(box.count() - 1), "RT");
}

TEST(Keys, PlatformKeyCodesAndKeyPreview) {
    struct Case {
        int qt;
        int code;
    };
    for (const Case& c : {Case{Qt::Key_Return, 13}, Case{Qt::Key_Tab, 9}, Case{Qt::Key_Delete, 46},
                          Case{Qt::Key_F1, 112}, Case{Qt::Key_A, 65}, Case{Qt::Key_5, 53}}) {
        QKeyEvent e(QEvent::KeyPress, c.qt, Qt::NoModifier);
        EXPECT_EQ(keyCode(&e), c.code);
        EXPECT_EQ(qtKey(c.code), c.qt == Qt::Key_Return ? int(Qt::Key_Return) : c.qt);
    }
    EXPECT_EQ(shiftState(Qt::ShiftModifier | Qt::AltModifier), 5);

    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    KeyPreview preview(&form);
    bool enterAsTab = true;
    preview.keyDown = [&](int& code, int) {
        if (enterAsTab && code == 13) {
            code = 0;
            sendTab(&form);
        }
    };
    preview.keyPress = [&](int& ascii) {
        if (ascii == '+') ascii = 0;                          // discarded
        if (ascii >= 'a' && ascii <= 'z') ascii -= 'a' - 'A'; // upper case
    };
    formstest::showActive(&form);
    a->setFocus();
    QTest::keyClicks(a, "ab+c");
    EXPECT_EQ(a->text(), "ABC");
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
}

TEST(Widgets, ToolbarStatusBarTreeTabsAndDatePicker) {
    Toolbar bar;
    bar.addButton("Aircraft", "Aircraft", Toolbar::Style::ButtonGroup);
    bar.addButton("", "", Toolbar::Style::Placeholder);
    bar.addButton("All", "All Resources", Toolbar::Style::ButtonGroup);
    std::pair<int, QString> clicked;
    QObject::connect(&bar, &Toolbar::buttonClick, [&](int i, const QString& k) { clicked = {i, k}; });
    bar.button("all")->trigger();
    EXPECT_EQ(clicked, (std::pair<int, QString>{3, "All"}));
    EXPECT_TRUE(bar.isPressed(3));
    bar.setPressed(1, true);
    EXPECT_FALSE(bar.isPressed(3)); // one group
    EXPECT_FALSE(bar.button(2)->isEnabled());

    StatusBar status;
    status.addPanel("Msg", "Ready");
    status.addPanel("Db", "Incident", 2000);
    EXPECT_EQ(status.panel(2)->text(), "Incident");
    EXPECT_EQ(status.panel("msg"), status.panel(1));
    EXPECT_EQ(status.panel(3), nullptr);

    TreeView tree;
    ASSERT_NE(tree.addNode("", "I1", "Incident 1"), nullptr);
    ASSERT_NE(tree.addNode("I1", "P1", "Period 1"), nullptr);
    EXPECT_EQ(tree.addNode("I1", "P1", "again"), nullptr);
    EXPECT_EQ(tree.addNode("none", "P2", "orphan"), nullptr);
    EXPECT_TRUE(tree.selectNode("P1"));
    EXPECT_EQ(tree.selectedKey(), "P1");
    EXPECT_TRUE(tree.removeNode("I1"));
    EXPECT_EQ(tree.node("P1"), nullptr);
}

TEST(Widgets, TreeCheckBoxesTellOnlyTheUsersChanges) {
    TreeView tree;
    tree.setCheckboxes(true);
    std::vector<QTreeWidgetItem*> raised;
    QObject::connect(&tree, &TreeView::nodeCheck, [&](QTreeWidgetItem* n) { raised.push_back(n); });
    QTreeWidgetItem* agency = tree.addNode("", "USFS", "USFS");
    QTreeWidgetItem* office = tree.addNode("USFS", "(555)123-4567", "(555)123-4567");
    QTreeWidgetItem* person = tree.addNode("(555)123-4567", "", "Ann Able");
    TreeView::setTag(agency, "Agency");
    TreeView::setTag(office, "5551234567");
    EXPECT_EQ(TreeView::tagOf(office), "5551234567");
    EXPECT_EQ(TreeView::tagOf(person), "");
    EXPECT_EQ(tree.allNodes(), (QList<QTreeWidgetItem*>{agency, office, person}));
    EXPECT_FALSE(TreeView::isChecked(person));

    // Code sets boxes silently, by node or by key.
    tree.setChecked(person, true);
    EXPECT_TRUE(tree.setCheckedKey("USFS", true));
    EXPECT_FALSE(tree.setCheckedKey("none", true));
    EXPECT_TRUE(TreeView::isChecked(person));
    EXPECT_TRUE(tree.isCheckedKey("USFS"));
    EXPECT_TRUE(raised.empty());

    // The user's click on the box is told.
    tree.expandAll();
    tree.show();
    QApplication::processEvents();
    const QRect row = tree.visualItemRect(office);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], office);
    EXPECT_TRUE(tree.isCheckedKey("(555)123-4567"));

    // Without boxes a node has none.
    TreeView plain;
    QTreeWidgetItem* n = plain.addNode("", "K", "text");
    EXPECT_FALSE(n->data(0, Qt::CheckStateRole).isValid());

    QTabWidget tabs;
    setTabCaptions(&tabs, "Perso&nnel|Cr&ews && Operators|Contract Equip&ment, Crews and Other");
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(1), "Cr&ews && Operators");

    DatePicker date;
    EXPECT_TRUE(date.value().isNull());
    date.setValue("3/1/2024");
    EXPECT_EQ(date.value().toDate(), QDate(2024, 3, 1));
    date.setValue(QVariant());
    EXPECT_TRUE(date.isNull());
}

TEST(Widgets, BoundedDatePickerKeepsItsEarliestDateApartFromNoDate) {
    const QDate earliest(2004, 7, 10), latest(2004, 7, 31);
    DatePicker date;
    date.setSelectableRange(earliest, latest);
    EXPECT_TRUE(date.value().isNull()) << "an empty box stays empty when bounded";
    EXPECT_EQ(date.earliestDate(), earliest);
    EXPECT_EQ(date.latestDate(), latest);

    int changes = 0;
    QObject::connect(&date, &DatePicker::changed, [&] { ++changes; });
    const struct {
        QVariant given;
        QVariant expected;
    } cases[] = {
        {earliest, earliest}, // the earliest date is a date, not the empty marker
        {latest, latest},
        {QDate(2004, 7, 20), QDate(2004, 7, 20)},
        {QDate(2004, 7, 1), earliest}, // outside: the nearer bound
        {QDate(2004, 8, 15), latest},
        {"7/12/2004", QDate(2004, 7, 12)},
        {QVariant(), QVariant()},
        {"", QVariant()},
    };
    for (const auto& c : cases) {
        date.setValue(c.given);
        EXPECT_EQ(date.value(), c.expected) << c.given.toString().toStdString();
    }
    EXPECT_GT(changes, 0);

    // Widening the range keeps an empty box empty and a date where it was.
    date.setSelectableRange(QDate(2004, 1, 1), latest);
    EXPECT_TRUE(date.value().isNull());
    date.setValue(QDate(2004, 7, 15));
    date.setSelectableRange(QDate(2004, 7, 16), QDate(2004, 7, 20));
    EXPECT_EQ(date.value().toDate(), QDate(2004, 7, 16));
    // A reversed range is ignored.
    date.setSelectableRange(latest, earliest);
    EXPECT_EQ(date.earliestDate(), QDate(2004, 7, 16));
}

TEST(Widgets, ValidateKeepsTheFocusWhenCancelled) {
    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    int runs = 0;
    onValidate(a, [&](bool& cancel) {
        ++runs;
        cancel = a->text().isEmpty();
    });
    formstest::showActive(&form);
    a->setFocus();
    b->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a->hasFocus());
    a->setText("x");
    b->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
}

namespace {
// A window that watches the focus, as the grid and the entry pages do, and says when its own
// destructor has run.
struct FocusWatcher : QWidget {
    FocusWatcher(bool& gone, int& lateCalls)
        : m_gone(gone) {
        field = new QLineEdit(this);
        watch.watch(this, [&gone, &lateCalls](QWidget*, QWidget*) {
            if (gone) ++lateCalls;
        });
    }
    ~FocusWatcher() override { m_gone = true; }
    QLineEdit* field;
    FocusWatch watch;
    bool& m_gone;
};
} // namespace

TEST(Widgets, AFocusWatchEndsBeforeItsWindowsWidgetsGo) {
    bool gone = false;
    int lateCalls = 0;
    auto* w = new FocusWatcher(gone, lateCalls);
    formstest::showActive(w);
    w->field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->field->hasFocus());
    // The field's focus goes as the window's children are deleted.
    delete w;
    EXPECT_TRUE(gone);
    EXPECT_EQ(lateCalls, 0);
}

TEST(Widgets, DateAndTimePanelsAreKeptCurrentByTheBar) {
    StatusBar bar;
    bar.addPanel("Msg");
    QLabel* date = bar.addDatePanel("Date");
    QLabel* time = bar.addTimePanel("Time");
    EXPECT_EQ(bar.panelCount(), 3);
    EXPECT_EQ(date->text(), QDate::currentDate().toString("M/d/yyyy"));
    const QString shown = time->text();
    EXPECT_TRUE(shown.endsWith("AM") || shown.endsWith("PM")) << shown.toStdString();
    time->setText("stale");
    for (int i = 0; i < 300 && time->text() == "stale"; ++i)
        QTest::qWait(10);
    EXPECT_NE(time->text(), "stale");
}

// An empty box opens its calendar on the proposed month, and the proposal sets no date.
TEST(Widgets, EmptyDatePickerOpensItsCalendarOnTheProposedMonth) {
    DatePicker date;
    date.setProposedDate(QDate(2024, 8, 2));
    QWidget* popup = date.calendarWidget()->window();
    popup->show();
    EXPECT_EQ(date.calendarWidget()->yearShown(), 2024);
    EXPECT_EQ(date.calendarWidget()->monthShown(), 8);
    EXPECT_TRUE(date.value().isNull());
    popup->hide();
    // A box holding a date opens on it.
    date.setValue(QDate(2023, 3, 5));
    date.calendarWidget()->setCurrentPage(2023, 3);
    popup->show();
    EXPECT_EQ(date.calendarWidget()->monthShown(), 3);
    EXPECT_EQ(date.value().toDate(), QDate(2023, 3, 5));
    popup->hide();
    // Empty with nothing proposed, it opens on today's month, not on its lowest date.
    const vb::HeldClock today(QDateTime(QDate(2026, 11, 12), QTime(9, 0)));
    DatePicker plain;
    plain.calendarWidget()->window()->show();
    EXPECT_EQ(plain.calendarWidget()->yearShown(), 2026);
    EXPECT_EQ(plain.calendarWidget()->monthShown(), 11);
    EXPECT_TRUE(plain.value().isNull());
    plain.calendarWidget()->window()->hide();
}

// Dates typed into the box, as a user types them, empty box or not, entered by a click (the
// cursor wherever it lands), by Tab, or with the text selected.
TEST(Widgets, DatePickerTakesTypedDates) {
    struct Case {
        QVariant before;
        const char* typed;
        QDate after;
    };
    enum class Then { Leave, Tab, Stay }; // Stay: read while the box has the focus (a button's key)
    const Case cases[] = {
        {QVariant(), "07/02/2024", QDate(2024, 7, 2)},
        {QVariant(), "7/2/2024", QDate(2024, 7, 2)},
        {QDate(2023, 3, 5), "12/31/2024", QDate(2024, 12, 31)},
        {QDate(2023, 3, 5), "1/9/2025", QDate(2025, 1, 9)},
        {QVariant(), "7/2/24", QDate(2024, 7, 2)},
        {QVariant(), "07022024", QDate(2024, 7, 2)},
        {QDate(2023, 3, 5), "123124", QDate(2024, 12, 31)},
    };
    enum class Enter { Selected, Click, Tab };
    for (const Enter enter : {Enter::Selected, Enter::Click, Enter::Tab})
        for (const Then then : {Then::Leave, Then::Tab, Then::Stay})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.typed) + " entered " + std::to_string(int(enter)) + " then " +
                             std::to_string(int(then)));
                QWidget form;
                auto* before = new QLineEdit(&form);
                auto* date = new DatePicker(&form);
                date->move(0, 20);
                auto* other = new QLineEdit(&form);
                other->move(0, 40);
                date->setValue(c.before);
                formstest::showActive(&form);
                QLineEdit* text = date->findChild<QLineEdit*>();
                switch (enter) {
                case Enter::Selected:
                    date->setFocus();
                    text->selectAll();
                    break;
                case Enter::Click:
                    before->setFocus();
                    QTest::mouseClick(text, Qt::LeftButton, {},
                                      QPoint(text->width() / 3, text->height() / 2));
                    break;
                case Enter::Tab:
                    before->setFocus();
                    QTest::keyClick(before, Qt::Key_Tab);
                    break;
                }
                ASSERT_TRUE(date->hasFocus());
                QTest::keyClicks(date, c.typed);
                if (then == Then::Leave) other->setFocus();
                if (then == Then::Tab) {
                    QTest::keyClick(date, Qt::Key_Tab);
                    EXPECT_TRUE(other->hasFocus()) << "Tab leaves the box, not steps through its parts";
                }
                EXPECT_EQ(date->value().toDate(), c.after);
            }
}

// A date typed that is no date is said when the box is left; the typing stays and the focus comes
// back to it, and the date typed then is taken.
TEST(Widgets, DatePickerSaysAnImpossibleDateAndKeepsTheTyping) {
    for (const char* typed : {"13/45/2026", "13452026", "2/30/2026"}) {
        SCOPED_TRACE(typed);
        QWidget form;
        auto* date = new DatePicker(&form);
        auto* other = new QLineEdit(&form);
        other->move(0, 40);
        date->setValue(QDate(2026, 11, 2));
        formstest::showActive(&form);
        date->setFocus();
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text,
                  QString::fromLatin1(typed) + " is not a valid date. Type it as mm/dd/yyyy.");
        EXPECT_EQ(date->text(), typed);
        QCoreApplication::processEvents();
        EXPECT_TRUE(date->hasFocus());
        date->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(date, "11/30/2026");
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(date->value().toDate(), QDate(2026, 11, 30));
    }
}

// A box's typing limit holds the user's typing only: a longer text the program puts there stays
// whole and may be shortened, not lengthened; a short one takes typing up to the limit; a
// validator the box had is still asked.
TEST(TypingLimit, HoldsTheTypingNotTheTextTheProgramPutsThere) {
    QLineEdit plain;
    forms::MaskedEdit free;
    QLineEdit digits;
    digits.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &digits));
    forms::limitTyping(&plain, 5);
    free.setMaxLength(5);
    forms::limitTyping(&digits, 5);
    const struct {
        const char* name;
        QLineEdit* box;
        const char* set;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"longer text kept", &plain, "ABCDEFGH", "X", "ABCDEFGH"},
        {"longer text in a masked box kept", &free, "ABCDEFGH", "X", "ABCDEFGH"},
        {"short text typed up to the limit", &plain, "AB", "CDEF", "ABCDE"},
        {"short text in a masked box", &free, "AB", "CDEF", "ABCDE"},
        {"the box's own validator asked", &digits, "12", "3a4", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto* m = qobject_cast<forms::MaskedEdit*>(c.box))
            m->setText(QString::fromLatin1(c.set));
        else
            c.box->setText(QString::fromLatin1(c.set));
        c.box->end(false);
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), c.shown);
    }
    // A text longer than the limit is shortened by the user's keys, and stops at the limit again.
    plain.setText(QStringLiteral("ABCDEFGH"));
    plain.end(false);
    QTest::keyClick(&plain, Qt::Key_Backspace);
    EXPECT_EQ(plain.text(), "ABCDEFG");
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&plain, Qt::Key_Backspace);
    QTest::keyClicks(&plain, QStringLiteral("XYZ"));
    EXPECT_EQ(plain.text(), "ABCXY");
}
