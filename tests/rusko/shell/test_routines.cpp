// The editors' shared routines without a database: dates, times, shades, sorting, and the
// scrolling arithmetic of the form canvases.

#include "platform/forms/richtext.h"
#include "platform/vb/datetime.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/scroll.h"
#include "rusko/shell/state.h"
#include "tests/support/dialogscript.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace rusko;

namespace {

struct DateCase {
    const char* text;
    const char* box;
    bool check;
    const char* prior;
    bool accepted;
    const char* message; // "" for none
};

const char* const kOpFormat = "Please enter in a valid date for the operational period (Ex: "
                              "07/22/05).\r\nOnly one day may be entered as "
                              "the shift day.";

} // namespace

TEST(RuskoRoutines, ValidateFormDate) {
    vb::HeldClock clock(QDateTime(QDate(2026, 7, 9), QTime(10, 0)));
    const DateCase cases[] = {
        {"07/22/05", "rtfOpDate", false, "", true, ""},
        {"07/22/2005", "rtfOpDate", false, "", true, ""},
        {"07/22", "rtfOpDate", false, "", false, kOpFormat},
        {"07/22/5", "rtfOpDate", false, "", false, kOpFormat},
        {"07/22/200", "rtfOpDate", false, "", false, kOpFormat},
        {"07/22", "rtfDateP", false, "", false, "Please enter in a valid date prepared (Ex: 07/22/05)."},
        // With the check on, a changed date before the incident's start is refused.
        {"06/30/26", "rtfOpDate", true, "", false,
         "The date for the operational period is prior to the incident start date."},
        {"06/30/26", "rtfDateP", true, "", false, "The date prepared is prior to the incident start date."},
        {"06/30/26", "rtfOpDate", true, "06/30/26", true, ""},
        {"07/10/26", "rtfDateP", true, "", true, "The date prepared is after the system date."},
        {"01/01/99", "rtfOpDate", false, "", true, ""},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.box);
        ResetState();
        State().gDateCheck = c.check ? "TRUE" : "";
        State().gCurIncidentStart = "7/1/2026";
        forms::RichTextBox box;
        box.setObjectName(QLatin1String(c.box));
        box.setText(QLatin1String(c.text));
        testsupport::TestDialogScript script;
        if (*c.message) script.answer(forms::Answer::OK);
        EXPECT_EQ(ValidateFormDate(&box, QLatin1String(c.prior)), c.accepted);
        if (*c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].text, QLatin1String(c.message));
        }
        if (!c.accepted) {
            EXPECT_EQ(box.textCursor().selectedText(), QLatin1String(c.text));
        }
    }
}

TEST(RuskoRoutines, TimesTypedAsHoursAndMinutes) {
    const std::pair<const char*, const char*> prepared[] = {
        {"1300", "13:00"},  {"0930", "09:30"}, {"930", "9:30"}, {" 1300 ", "13:00"},
        {"13:00", nullptr}, {"", nullptr},     {"15", nullptr},
    };
    for (const auto& [typed, stored] : prepared) {
        SCOPED_TRACE(typed);
        forms::RichTextBox box;
        box.setObjectName("rtfTimeP");
        box.setText(QLatin1String(typed));
        testsupport::TestDialogScript script;
        if (!stored) script.answer(forms::Answer::OK);
        EXPECT_EQ(ValidateTimePrepared(&box), stored != nullptr);
        if (stored)
            EXPECT_EQ(State().gTimePrepared, QLatin1String(stored));
        else
            EXPECT_EQ(script.last().text, "Please enter in a valid Time Prepared (Ex: 1300)");
        EXPECT_EQ(box.text(), QLatin1String(typed));
    }
    // Shift times: a colon goes before the last two digits.
    const std::pair<const char*, int> shifts[] = {{"0600", 360}, {"600", 360}, {"1759", 1079}, {"06:00", -1},
                                                  {"6", -1},     {"2400", -1}, {"1860", -1},   {"", -1}};
    for (const auto& [typed, minutes] : shifts) {
        SCOPED_TRACE(typed);
        const std::optional<QDateTime> t = ParseHhmm(QLatin1String(typed));
        EXPECT_EQ(t.has_value(), minutes >= 0);
        if (t) {
            EXPECT_EQ(*t, QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(minutes * 60)));
        }
    }
}

TEST(RuskoRoutines, SpacesShadesAndDates) {
    EXPECT_EQ(RemoveSpaces(" A B  C "), "ABC");
    EXPECT_EQ(RemoveSpaces("ABC"), "ABC");
    EXPECT_EQ(RemoveSpaces("A\tB"), "A\tB");
    EXPECT_EQ(RemoveSpaces(""), "");

    QLabel band, date, day, period;
    SetShiftShade("Gray", &band, &date, &day, &period);
    for (QWidget* w : {&band, &date, &day, &period})
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    // Compared exactly: anything else is black.
    EXPECT_EQ(ShadeColour("gray"), QColor(0, 0, 0));
    EXPECT_EQ(ShadeColour("Very Dk Gray"), QColor(0x70, 0x70, 0x70));
    EXPECT_EQ(ShadeColour("White"), QColor(0xFF, 0xFF, 0xFF));

    const QDateTime keep(QDate(2000, 1, 1), QTime(0, 0));
    QList<QDateTime> dates{
        keep, QDateTime(QDate(2026, 7, 1), QTime(6, 0)), QDateTime(QDate(2026, 7, 3), QTime(6, 0)),
        QDateTime(QDate(2026, 7, 2), QTime(6, 0)), QDateTime(QDate(2026, 7, 3), QTime(18, 0))};
    SortDateArray(dates);
    EXPECT_EQ(dates, (QList<QDateTime>{keep, QDateTime(QDate(2026, 7, 3), QTime(18, 0)),
                                       QDateTime(QDate(2026, 7, 3), QTime(6, 0)),
                                       QDateTime(QDate(2026, 7, 2), QTime(6, 0)),
                                       QDateTime(QDate(2026, 7, 1), QTime(6, 0))}));
}

TEST(RuskoScrolling, TheBarsRules) {
    // The ICS 205 canvas rests under its own toolbar; past 1000 the canvas jumps further.
    EXPECT_EQ(CanvasTopForValue(0, true), 420);
    EXPECT_EQ(CanvasTopForValue(1000, true), -580);
    EXPECT_EQ(CanvasTopForValue(1001, true), -1101);
    EXPECT_EQ(CanvasTopForValue(1000, false), -1000);
    EXPECT_EQ(CanvasTopForValue(1001, false), -1301);
    // A step aims at an offset; the bar value lands the canvas there or keeps the edge seen.
    EXPECT_EQ(BarValueForOffset(900, 0), 900);
    EXPECT_EQ(BarValueForOffset(1600, 0), 1300);
    EXPECT_EQ(BarValueForOffset(1100, 500), 1001);
    EXPECT_EQ(BarValueForOffset(1100, 1400), 1000);
    EXPECT_EQ(-CanvasTopForValue(BarValueForOffset(1600, 0), false), 1600);
}

TEST(RuskoScrolling, FieldsBroughtIntoView) {
    struct Case {
        const char* name;
        bool textBox;
        ScrollGeometry g;
        int canvasTop, windowLeft;
        std::optional<int> vertical, horizontal;
    };
    const auto at = [](int top, int height, int canvasTop) {
        ScrollGeometry g;
        g.fieldLeft = 500;
        g.fieldTop = top;
        g.fieldWidth = 2000;
        g.fieldHeight = height;
        g.canvasTop = canvasTop;
        g.windowWidth = 12000;
        g.windowHeight = 8000;
        g.screenWidth = 19200;
        g.treeWidth = 2475;
        return g;
    };
    ScrollGeometry right = at(2000, 300, 0);
    right.fieldLeft = 17000;
    right.windowWidth = 18000;
    ScrollGeometry maximised = right;
    maximised.maximised = true;
    ScrollGeometry left = at(2000, 300, 0);
    left.windowLeft = -3000;
    left.fieldLeft = 1000;
    ScrollGeometry dragged = left;
    dragged.windowLeft = 400;
    const Case cases[] = {
        {"visible", true, at(2000, 300, 0), 0, 0, std::nullopt, std::nullopt},
        // A short box keeps 130 twips above it for its label; a taller one does not.
        {"short above", true, at(700, 300, -900), -570, 0, 570, std::nullopt},
        {"tall above", true, at(700, 330, -900), -700, 0, 700, std::nullopt},
        {"rich text above", false, at(700, 300, -900), 0, 0, 0, std::nullopt},
        // Below: its bottom ends 12 twips above the view's.
        {"below", true, at(7000, 300, 0), -300, 0, 300, std::nullopt},
        {"right", true, right, 0, -300, std::nullopt, 300},
        {"right, maximised", true, maximised, 0, 0, std::nullopt, std::nullopt},
        {"left", true, left, 0, -1000, std::nullopt, 1000},
        {"dragged right", true, dragged, 0, 400, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrollResult r = c.textBox ? ScrollTextIntoView(c.g) : ScrollRtfIntoView(c.g);
        EXPECT_EQ(r.canvasTop, c.canvasTop);
        EXPECT_EQ(r.windowLeft, c.windowLeft);
        EXPECT_EQ(r.vertical, c.vertical);
        EXPECT_EQ(r.horizontal, c.horizontal);
    }
    const ScrollGeometry below = at(7000, 300, 0);
    EXPECT_EQ(below.fieldTop + below.fieldHeight, 300 + below.windowHeight - 988 - 12);
}

TEST(RuskoScrolling, BarsSnapBackWithoutAnEditor) {
    ResetState();
    mdiMain main;
    main.vsbVertical()->setValue(500);
    main.hsbScroll()->setValue(700);
    EXPECT_EQ(main.vsbVertical()->value(), 0);
    EXPECT_EQ(main.hsbScroll()->value(), 0);
}

TEST(RuskoRoutines, ControlsOfAWindow) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->setFocusPolicy(Qt::ClickFocus);
    auto* label = new QLabel(&window);
    // A large field keeps the Tab key while it has the focus, and gives it back afterwards.
    ClearTabStops(&window);
    EXPECT_FALSE(first->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(first->focusPolicy() & Qt::ClickFocus);
    RestoreTabStops(&window);
    EXPECT_TRUE(first->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(second->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    // A final form: nothing can be changed.
    DisableFormControls(&window);
    for (QWidget* w :
         {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(label)})
        EXPECT_FALSE(w->isEnabled());
    SetFieldFont(first);
    EXPECT_EQ(first->font().family(), "Arial");
    EXPECT_EQ(first->font().pointSizeF(), 10);
}
