#include "dalvo/posting/equippost.h"
#include "dalvo/shell/globals.h"
#include "tests/support/qstringprint.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

using namespace dalvo;

namespace {

using Boxes = std::array<QString, 8>;

struct DateCase {
    const char* name;
    int index;
    const char* primary;
    const char* special;
    Boxes before;
    bool accepted;
    Boxes after;
    std::vector<const char*> titles; // the warnings shown, in order
};

} // namespace

// Leaving a start date box checks a complete date against the incident start (7/1) and the hire
// date (7/5), and carries an accepted or incomplete date into the daily boxes.
TEST(EquipmentStartDate, CheckedThenCarriedIntoTheDailyBoxes) {
    const QString day = QStringLiteral("07/10/2024");
    const QString early = QStringLiteral("06/30/2024");
    const QString partial = QStringLiteral("07/1_/____");
    const DateCase cases[] = {
        {"daily both", 0, "Daily", "Daily", {day}, true, {day, day, "", "", day, day, "", "1"}, {}},
        {"hourly primary, daily special",
         0,
         "Hourly",
         "daily",
         {day},
         true,
         {day, "", "", "", day, day, "", "1"},
         {}},
        {"partial date copied as it is", 0, "Daily", "Hourly", {partial}, true, {partial, partial}, {}},
        {"hourly both: nothing carried", 0, "Hourly", "Hourly", {day}, true, {day}, {}},
        {"before the incident and the hire",
         0,
         "Daily",
         "Daily",
         {early},
         false,
         {early},
         {"Dalvo: Invalid Date vs Incident Start Date", "Dalvo: Invalid Date vs Resource Hire Date"}},
        {"special start", 4, "Hourly", "Daily", {"", "", "", "", day}, true, {"", "", "", "", day, day}, {}},
        {"special start before the hire",
         4,
         "Hourly",
         "Daily",
         {"", "", "", "", "07/03/2024"},
         false,
         {"", "", "", "", "07/03/2024"},
         {"Dalvo: Invalid Date vs Resource Hire Date"}},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDialogScript script;
        for (size_t i = 0; i < c.titles.size(); ++i)
            script.answer(forms::Answer::OK);
        Boxes boxes = c.before;
        EXPECT_EQ(LeaveEquipmentStartDate(c.index, boxes, QString::fromLatin1(c.primary),
                                          QString::fromLatin1(c.special), QStringLiteral("7/1/2024"),
                                          QStringLiteral("7/5/2024")),
                  c.accepted);
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i], c.after[i]) << "box " << i;
        ASSERT_EQ(script.shown().size(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(script.shown()[i].title, QString::fromLatin1(c.titles[i]));
    }
}
