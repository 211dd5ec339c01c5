// The sort and filter state: columns, sort lists, ORDER BY text and bound filter conditions.
#include "fennic/frame/clssort.h"

#include <gtest/gtest.h>

using namespace fennic;

namespace {

// Kind, Form and Description, as the kinds window adds them.
clsSort kinds() {
    clsSort s;
    s.AddColumn("Kind", "KindCode", false);
    s.AddColumn("Form", "DailyFormCode", false);
    s.AddColumn("Description", "Description", false);
    return s;
}

FilterCondition cond(const char* join, const char* field, const char* op, QVariantList values) {
    return {FilterCondition::Kind::Condition, QString::fromLatin1(join), QString::fromLatin1(field),
            QString::fromLatin1(op), std::move(values)};
}

} // namespace

TEST(SortState, NewObjectAndColumns) {
    clsSort s;
    EXPECT_EQ(s.ListCount(), -1);
    EXPECT_EQ(s.SortCriteria(), "");
    EXPECT_EQ(s.ParseSortList(), "");
    EXPECT_EQ(s.Item(0), "");
    EXPECT_EQ(s.DataItem(0), "");
    EXPECT_FALSE(s.DataType(0));
    EXPECT_EQ(s.AddColumn("  Kind ", " KindCode  ", true), 0);
    EXPECT_EQ(s.Item(0), "Kind");
    EXPECT_EQ(s.DataItem(0), "KindCode");
    EXPECT_TRUE(s.DataType(0));
    EXPECT_EQ(s.AddColumn("   ", "x", false), -1);
    EXPECT_EQ(s.AddColumn("x", "", false), -1);
    EXPECT_EQ(s.ListCount(), 0);
    EXPECT_EQ(s.Item(1), "");
}

TEST(SortState, SortListsAndOrderBy) {
    clsSort s = kinds();
    struct Case {
        const char* list;
        const char* orderBy;
    } const cases[] = {
        {"2A,0D", "ORDER BY Description ASC, KindCode DESC"},
        {"", ""},
        {"1D", "ORDER BY DailyFormCode DESC"},
        // Malformed entries are passed over: another marker, an index past the columns, a
        // column named twice, a sign or leading zero.
        {"2X,1A", "ORDER BY DailyFormCode ASC"},
        {"7A,0A", "ORDER BY KindCode ASC"},
        {"0A,0D", "ORDER BY KindCode ASC"},
        {"-1A,01D,2D", "ORDER BY Description DESC"},
    };
    for (const Case& c : cases) {
        s.SetSortList(QString::fromLatin1(c.list));
        EXPECT_EQ(s.ParseSortList(), QString::fromLatin1(c.orderBy)) << c.list;
    }
    // Setting the list does not change the ORDER BY text until it is parsed.
    s.SetSortList("  1A ");
    EXPECT_EQ(s.SortList(), "1A");
    EXPECT_EQ(s.SortCriteria(), "ORDER BY Description DESC");

    s.ClearSortCriteria();
    s.ClearSortList();
    s.AddSortCriteria(0, "ASC");
    s.AddSortCriteria(2, " DESC ");
    s.AddSortCriteria(3, "ASC"); // one above ListCount
    s.AddSortCriteria(-1, "ASC");
    EXPECT_EQ(s.SortCriteria(), "ORDER BY KindCode ASC, Description DESC");
    EXPECT_EQ(s.SortList(), "0A,2D");
}

TEST(SortState, TwoDigitIndexes) {
    clsSort s;
    for (int i = 0; i < 13; ++i)
        s.AddColumn(QStringLiteral("C%1").arg(i), QStringLiteral("F%1").arg(i), false);
    s.SetSortList("12D,3A");
    EXPECT_EQ(s.ParseSortList(), "ORDER BY F12 DESC, F3 ASC");
}

TEST(SortState, TrimmedTextsAndReplaceString) {
    clsSort s = kinds();
    s.SetDisplayWhereClause("  [Kind] = CRW\r\n  ");
    EXPECT_EQ(s.DisplayWhereClause(), "[Kind] = CRW\r\n");
    s.ClearDispalyWhereClause();
    EXPECT_EQ(s.DisplayWhereClause(), "");
    // A field holding its own caption is replaced once, not without end.
    EXPECT_EQ(s.ReplaceString("Kind and Description"), "KindCode and Description");
}

TEST(SortState, FiltersAreRenderedWithMarkersAndBoundValues) {
    struct Case {
        const char* name;
        std::vector<FilterCondition> conditions;
        const char* where;
        QVariantList values;
    };
    const std::vector<Case> cases = {
        {"numbers joined by OR",
         {cond("", "NVCPerAcre", ">", {100}), cond("OR", "FIL", "=", {2})},
         "NVCPerAcre > ? OR FIL = ?",
         {100, 2}},
        {"BETWEEN on text",
         {cond("", "DivisionDate", "BETWEEN", {"01/01/2004", "01/31/2004"})},
         "DivisionDate BETWEEN ? AND ?",
         {"01/01/2004", "01/31/2004"}},
        {"an apostrophe stays a value", {cond("", "Name", "LIKE", {"O'Neil%"})}, "Name LIKE ?", {"O'Neil%"}},
        {"an OR group in parentheses",
         {cond("", "KindCode", "=", {"CRW1"}),
          {FilterCondition::Kind::Open, "AND", {}, {}, {}},
          cond("", "FIL", "=", {1}),
          cond("OR", "FIL", "=", {2}),
          {FilterCondition::Kind::Close, {}, {}, {}, {}}},
         "KindCode = ? AND (FIL = ? OR FIL = ?)",
         {"CRW1", 1, 2}},
    };
    for (const Case& c : cases) {
        clsSort s;
        s.SetConditions(c.conditions);
        EXPECT_EQ(s.WhereClause(), QString::fromLatin1(c.where)) << c.name;
        EXPECT_EQ(s.WhereParameters(), c.values) << c.name;
    }
    clsSort s;
    s.SetConditions({cond("", "A", "=", {1})});
    s.ClearWhereClause();
    EXPECT_EQ(s.WhereClause(), "");
    EXPECT_TRUE(s.WhereParameters().isEmpty());
}
