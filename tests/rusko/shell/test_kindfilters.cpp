// Kind-code filters: the codes of a template's list, compared as values.

#include "rusko/shell/kindfilters.h"

#include <gtest/gtest.h>

using namespace rusko;

TEST(KindFilterTest, ListsBecomeSetsOfCodes) {
    struct Case {
        const char* list;
        QStringList codes;
    };
    const Case cases[] = {
        {"A; B", {"A", "B"}},
        {"A;;B", {"A", "B"}},
        {"A;B;", {"A", "B"}},
        {"", {}},
        {" ; ", {}},
        {"O'BRIEN;DIVS", {"O'BRIEN", "DIVS"}},
        {"  CREW  ", {"CREW"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseKindFilter(QLatin1String(c.list)), c.codes) << c.list;
}

TEST(KindFilterTest, MatchesIgnoringCaseAndNothingForAnEmptyFilter) {
    const QStringList filter = ParseKindFilter("DIVS; osc1;O'BRIEN");
    struct Case {
        const char* kind;
        bool offered;
    };
    const Case cases[] = {{"DIVS", true},    {"divs", true}, {"OSC1", true},       {" DIVS ", true},
                          {"O'BRIEN", true}, {"DIV", false}, {"DIVS;OSC1", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(KindFilterMatches(filter, QLatin1String(c.kind)), c.offered) << c.kind;
    EXPECT_FALSE(KindFilterMatches({}, "DIVS"));
    EXPECT_FALSE(KindFilterMatches({}, ""));
}
