#include "rusko/editors/frequency.h"

#include <gtest/gtest.h>

using namespace rusko;

namespace {

TEST(FrequencyPart, TextAfterTheFirstBlank) {
    const struct {
        const char* text;
        const char* part;
    } cases[] = {
        {"RX 168.050", "168.050"},   {"168.050", "168.050"}, {"RX ", ""}, {"168.050 ", ""}, {"", ""},
        {"Tone 110.9 A", "110.9 A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyPart(c.text), QString(c.part)) << c.text;
}

// Entries as the database may return them: the full match is not the last with its receive
// frequency, and two entries match the pair fully.
const QList<MasterEntry> kList = {
    {12, "168.050", "170.000"}, {7, "168.050", "169.500"}, {9, "168.050", "170.000"},
    {3, "155.205", "155.205"},  {4, "151.100", ""},
};

TEST(MatchTypedPair, TiesToTheLowestFullMatchElseMinusOne) {
    const struct {
        FrequencySide side;
        const char* typed;
        const char* other;
        bool onList;
        qint32 key;
    } cases[] = {
        // Two full matches: the lowest ID, whatever the order read.
        {FrequencySide::Receive, "RX 168.050", "TX 170.000", true, 9},
        {FrequencySide::Receive, "168.050", "170.000", true, 9},
        // A full match that is not the last entry with that receive frequency.
        {FrequencySide::Receive, "168.050", "169.500", true, 7},
        // On the list, but the pair is on no entry: no key (the old one is not kept).
        {FrequencySide::Receive, "168.050", "", true, -1},
        {FrequencySide::Receive, "168.050", "TX 171.000", true, -1},
        // Not on the list at all.
        {FrequencySide::Receive, "RX 160.000", "TX 170.000", false, -1},
        // A trailing blank leaves no frequency.
        {FrequencySide::Receive, "168.050 ", "", false, -1},
        // The transmit side matches on TX, the other field on RX.
        {FrequencySide::Transmit, "TX 169.500", "RX 168.050", true, 7},
        {FrequencySide::Transmit, "170.000", "168.050", true, 9},
        {FrequencySide::Transmit, "155.205", "155.205", true, 3},
        // An entry without a transmit frequency matches a row without one.
        {FrequencySide::Receive, "151.100", "", true, 4},
        {FrequencySide::Receive, "151.100", "TX 151.100", true, -1},
    };
    for (const auto& c : cases) {
        const TypedMatch m = MatchTypedPair(kList, c.side, c.typed, c.other);
        EXPECT_EQ(m.onList, c.onList) << c.typed << " / " << c.other;
        EXPECT_EQ(m.key, c.key) << c.typed << " / " << c.other;
    }
    EXPECT_EQ(MatchTypedPair({}, FrequencySide::Receive, "168.050", "").key, -1);
}

TEST(CountUses, PartsComparedEmptyNeverAUse) {
    const QList<FrequencyPair> rows = {
        {"RX 168.050", "TX 170.000"}, // 0: prefixed
        {"168.050", ""},              // 1: bare, as Propagate Changes writes it
        {"", ""},                     // 2: empty
        {"RX ", "TX "},               // 3: prefixes alone
        {"RX 155.205", "TX 155.205"}, // 4
    };
    const struct {
        const char* rx;
        const char* tx;
        int skip;
        int uses;
    } cases[] = {
        {"168.050", "170.000", -1, 2},
        {"168.050", "170.000", 0, 1}, // the row being filled is not counted
        {"168.050", "", -1, 2},
        // An entry without a transmit frequency uses no row for its empty one.
        {"151.100", "", -1, 0},
        {"", "", -1, 0},
        {"", "170.000", -1, 1},
        {"RX 155.205", "", -1, 1}, // a prefixed value compares by its part
        {"155.2", "", -1, 0},      // whole values only
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountUses(rows, c.rx, c.tx, c.skip), c.uses) << c.rx << " / " << c.tx << " skip " << c.skip;
}

TEST(MissingFrequencies, WholeValuesEachOnce) {
    // No ICS 204 of the period; a 205 with an empty row, a repeater and a simplex pair.
    const QList<FrequencyPair> ics205 = {
        {"", ""}, {"RX 168.0500", "TX 168.1000"}, {"RX 155.2050", "TX 155.2050"}};
    EXPECT_EQ(MissingFrequencies(ics205, {}), (QStringList{"168.0500", "168.1000", "155.2050"}));
    EXPECT_EQ(MissingFrequencies({{"", ""}, {"RX ", "TX "}}, {}), QStringList());

    // 155.2 is no part of 155.2050, and both are reported.
    EXPECT_EQ(MissingFrequencies({{"155.2", ""}, {"155.2050", ""}}, {}), (QStringList{"155.2", "155.2050"}));
    EXPECT_EQ(MissingFrequencies({{"RX 155.2", ""}}, {{"155.2050", ""}}), QStringList{"155.2"});
    // Receive looked up among receive frequencies only.
    EXPECT_EQ(MissingFrequencies({{"RX 168.0500", ""}}, {{"", "TX 168.0500"}}), QStringList{"168.0500"});
    EXPECT_EQ(MissingFrequencies({{"RX 168.0500", "TX 168.1000"}}, {{"168.0500", "168.1000"}}),
              QStringList());
    // Missing on three rows, listed once.
    EXPECT_EQ(MissingFrequencies({{"160.1", ""}, {"160.1", ""}, {"RX 160.1", ""}}, {}), QStringList{"160.1"});
}

} // namespace
