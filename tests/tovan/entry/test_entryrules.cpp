// The entry window's rules without a window: request numbers, dates and times, the roster's
// order, names, ParentID, component kinds and the change flags.
#include "tovan/entry/rules.h"

#include <gtest/gtest.h>

using namespace tovan;

namespace {

bool shippedCategory(const QString& letter) {
    return QStringLiteral("ACEIOS").contains(letter.toUpper()) && letter.size() == 1;
}

} // namespace

TEST(RequestNumber, NormalisesEveryDottedPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"C-007.01", "C-7.1"}, {"O-12. 03", "O-12.3"}, {"E-0.5", "E-.5"},  {"C-0", "C-"}, {"C-7.", "C-7."},
        {"C-   ", "C-"},       {"007", "7"},           {"C-100", "C-100"}, {"", ""},      {"C-5.0", "C-5."},
        {"C-12 5", "C-12 5"},  {"C-7.  ", "C-7."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeRequestNumber(in), out) << in;
}

TEST(RequestNumber, LeavingTheBoxChecksCompletesAndMarks) {
    using O = RequestNumberEntry::Outcome;
    const struct {
        const char* typed;
        O outcome;
        const char* text;
        bool collection, crew, overhead;
    } cases[] = {
        {"C12", O::Ok, "C-12", true, true, false},
        {"C-007.01", O::Ok, "C-7.1", true, true, false},
        {"C", O::Ok, "C-", true, true, false},
        {"X-5", O::BadCategory, "X-5", false, false, false},
        {"C-12A", O::BadCharacters, "C-12A", true, true, false},
        {"C-1.2.3", O::Ok, "C-1.2.3", true, true, false},
        {"O-5", O::Ok, "O-5", false, false, true},
        // A small o is a category, but not the overhead one.
        {"o-5", O::Ok, "o-5", true, false, false},
        {"   ", O::Empty, "   ", false, false, false},
    };
    for (const auto& c : cases) {
        const RequestNumberEntry e = CheckRequestNumber(c.typed, shippedCategory);
        EXPECT_EQ(e.outcome, c.outcome) << c.typed;
        EXPECT_EQ(e.text, c.text) << c.typed;
        EXPECT_EQ(e.collection, c.collection) << c.typed;
        EXPECT_EQ(e.crew, c.crew) << c.typed;
        EXPECT_EQ(e.overhead, c.overhead) << c.typed;
    }
}

TEST(DatesAndTimes, ShorthandAndChecks) {
    const struct {
        const char* typed;
        const char* result; // "" when refused
    } dates[] = {
        {"0615", "6/15/2026"},
        {"061505", "6/15/2005"},
        {"06152005", "6/15/2005"},
        {"6-15-05", "6/15/2005"},
        {"June 15, 2005", "6/15/2005"},
        {"6152005", ""},
        {"Jun 15", ""},
        {"13/45/2005", ""},
        {"06/01/1999", "6/1/1999"},
    };
    for (const auto& d : dates) {
        const auto date = DateOfText(ExpandDateShorthand(d.typed, 2026));
        EXPECT_EQ(date ? DateText(*date) : QString(), d.result) << d.typed;
    }
    EXPECT_EQ(ExpandDateShorthand("  ", 2026), "  ");
    const struct {
        const char* typed;
        const char* expanded;
        bool valid;
    } times[] = {{"930", "9:30", true},
                 {"1430", "14:30", true},
                 {"12", "12", false},
                 {"12:5", "12:5", true},
                 {"2561", "25:61", false}};
    for (const auto& t : times) {
        EXPECT_EQ(ExpandTimeShorthand(t.typed), t.expanded) << t.typed;
        EXPECT_EQ(IsTimeText(ExpandTimeShorthand(t.typed)), t.valid) << t.typed;
    }
    EXPECT_EQ(DemobDateText("6/1/2005", "14"), "6/15/2005");
    EXPECT_EQ(DemobDateText("6/1/2005", " "), "");
    EXPECT_EQ(DemobDateText("not a date", "14"), "");
    EXPECT_FALSE(LengthTooLong("32767"));
    EXPECT_TRUE(LengthTooLong("32768"));
    EXPECT_FALSE(LengthTooLong(""));
}

TEST(Roster, SortsByRequestNumberAsNumbers) {
    EXPECT_EQ(RosterSortKey("O-12.2"), "5.12.2.");
    EXPECT_EQ(RosterSortKey("X-1"), "7.1.");
    EXPECT_EQ(PadRosterSortKeys({"5.12.", "5.3.", "2.5.1.", "5.12.2.", "7.1."}),
              QStringList({"5.12.0.", "5.03.0.", "2.05.1.", "5.12.2.", "7.01.0."}));
    EXPECT_EQ(PadRosterSortKeys({"5..1.", "5.2."}), QStringList({"5..1.", "5.2.0."}));
    EXPECT_EQ(ToBinaryText("5"), "00000101");
    EXPECT_EQ(ToBinaryText("O"), "00000000");
    const auto sorted = [](const QStringList& numbers) {
        QStringList out;
        for (int i : RosterOrderByRequestNumber(numbers))
            out << numbers[i];
        return out;
    };
    EXPECT_EQ(sorted({"O-12", "O-3", "C-5.1", "O-12.2", "X-1"}),
              QStringList({"C-5.1", "O-3", "O-12", "O-12.2", "X-1"}));
    EXPECT_EQ(sorted({"O-2", "O-10", "O-1"}), QStringList({"O-1", "O-2", "O-10"}));
    // The letter of a number without a dash counts as the digit 0.
    EXPECT_EQ(sorted({"O-124", "O123", "O-1"}), QStringList({"O-1", "O123", "O-124"}));
    // Equal numbers keep their order.
    EXPECT_EQ(RosterOrderByRequestNumber({"C-1", "C-2", "C-1"}), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(RosterOrderByRequestNumber({}).empty());
}

TEST(Names, ResourceNameAndPersonSplit) {
    EXPECT_EQ(ResourceNameOf(true, " SMITH ", " JOHN"), "SMITH, JOHN");
    EXPECT_EQ(ResourceNameOf(true, "SMITH", " "), "SMITH");
    EXPECT_EQ(ResourceNameOf(true, "", "JOHN"), "JOHN");
    EXPECT_EQ(ResourceNameOf(false, "SMITH", " ENGINE 4 "), "ENGINE 4");
    EXPECT_EQ(SplitPersonName("SMITH, JOHN"), std::make_pair(QString("SMITH"), QString("JOHN")));
    EXPECT_EQ(SplitPersonName("SMITH , JOHN , JR"), std::make_pair(QString("SMITH "), QString("JOHN , JR")));
    EXPECT_EQ(SplitPersonName("SMITH"), std::make_pair(QString(), QString("SMITH")));
}

TEST(Components, ParentIdAndKinds) {
    const struct {
        const char* config;
        const char* parent;
        qint32 id;
    } parents[] = {{"S/T", "55", -1},     {"T/F", "0", -1}, {"S", "55", 0}, {"C", "0", 0},
                   {"C", "40000", 40000}, {"C", "-1", 0},   {"C", "", 0},   {"s", "9", 9}};
    for (const auto& p : parents)
        EXPECT_EQ(ParentIdFor(p.config, p.parent), p.id) << p.config << " " << p.parent;
    const std::pair<const char*, const char*> kinds[] = {
        {"ES3", "ENG3"}, {"ESU", "ENGU"}, {"HCS2", "HC2"}, {"ES", "ENG"}, {"HCS", "HC"}};
    for (const auto& [header, kind] : kinds)
        EXPECT_EQ(ComponentKindOf(header).value_or("-"), kind) << header;
    EXPECT_FALSE(ComponentKindOf("DOZ1").has_value());
}

TEST(ChangeFlags, CountChangesAloneAreMarked) {
    ChangeFlags f;
    f.change();
    EXPECT_TRUE(f.bFormChanged);
    EXPECT_FALSE(f.bNumPersChangedOnly);
    f.countChange();
    EXPECT_FALSE(f.bNumPersChangedOnly);
    f.clean();
    f.countChange();
    EXPECT_TRUE(f.bFormChanged && f.bNumPersChangedOnly);
    f.countChange();
    EXPECT_TRUE(f.bNumPersChangedOnly);
    f.change();
    EXPECT_FALSE(f.bNumPersChangedOnly);
}
