// The conversions and the stopwatch the time-recording program and the report viewer share.

#include "corvane/masktodate.h"
#include "corvane/stopwatch.h"
#include "platform/vb/system.h"
#include "platform/vb/vbdate.h"
#include "tests/support/dialogscript.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace corvane;

// Runs masked texts through MaskToDateValue in time and date mode, then times a stopwatch against
// a clock the test moves by hand. A row pairs the input with the value expected and with what
// remains in the text, because the function strips the mask's underscores from the caller's own
// string. Where a box is to appear, its answer is queued before StopTimer, which shows it.
TEST(MaskToDateValue, TimesAndDatesFromMaskedText) {
    struct Case {
        const char* text;
        bool timeMode;
        QVariant expected;
        const char* cleaned;
    };
    const QVariant null;
    const Case cases[] = {
        {"07:45", true, QString("07:45"), "07:45"},
        {"7:05 PM", true, QString("19:05"), "7:05 PM"},
        {"0745", true, QString("07:45"), "0745"},
        {"__:__", true, null, ":"},
        {"12:3_", true, QString("12:03"), "12:3"},
        {"1_:__", true, null, "1:"},
        {"", true, null, ""},
        {"abcd", true, null, "abcd"},
        {"99:99", true, QString("99:99"), "99:99"},
        {"123456", true, null, "123456"},
        {"06/15/2005", false, QString("06/15/2005"), "06/15/2005"},
        {"6/5/2005", false, QString("06/05/2005"), "6/5/2005"},
        {"__/__/____", false, null, "//"},
        {"13/45/2005", false, null, "13/45/2005"},
        {"0745", false, null, "0745"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        // The call has to come before the check of the text, as it changes it: "12:3_" gives the
        // value "12:03" but leaves "12:3" behind.
        EXPECT_EQ(MaskToDateValue(text, c.timeMode), c.expected) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.cleaned)) << c.text;
    }
    // 24:00 is midnight of the base date, as a time value.
    QString midnight = QStringLiteral("24:00");
    EXPECT_EQ(MaskToDateValue(midnight, true), QVariant(QDateTime(vb::baseDate(), QTime(0, 0))));
}

TEST(StopWatch, ShowsTheTimeOnlyWhenSwitchedOnUnderItsTitle) {
    // Started just before the system's counter wraps.
    vb::ManualClock clock(0xFFFFFFFFu - 10);
    clsStopWatch watch;
    testsupport::TestDialogScript script;
    watch.StartTimer();
    // The count passes its 32-bit limit here and ends at 19, yet the difference must still come
    // out as 30.
    clock.advance(30);
    EXPECT_EQ(watch.StopTimer(), 30);
    // With neither flag set the elapsed time is returned, but no box appears.
    EXPECT_TRUE(script.shown().empty());

    // One flag is set per round, which shows that either alone brings up the box.
    for (int which = 0; which < 2; ++which) {
        clsStopWatch shown;
        (which == 0 ? shown.ScreenEnabled : shown.DetailsEnabled) = true;
        script.answer(forms::Answer::OK);
        shown.StartTimer();
        clock.advance(1234);
        EXPECT_EQ(shown.StopTimer(), 1234);
        EXPECT_EQ(script.last().text, "1234 milliseconds");
        EXPECT_EQ(script.last().title, QString("Time Results"));
        EXPECT_EQ(script.last().icon, forms::Icon::Information);
    }
    // The report viewer's: its own title.
    clsStopWatch viewer(QStringLiteral("Timing Results"));
    viewer.ScreenEnabled = true;
    script.answer(forms::Answer::OK);
    viewer.StartTimer();
    clock.advance(7);
    EXPECT_EQ(viewer.StopTimer(), 7);
    EXPECT_EQ(script.last().text, "7 milliseconds");
    EXPECT_EQ(script.last().title, QString("Timing Results"));
}
