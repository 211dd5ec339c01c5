/*
 * Checks the in-memory lookup array, the search in it and the statements that fill such arrays,
 * all without a database. The search and resize tests each start from a fresh array of three rows
 * built by incidents(). The last test asks lookupStatement for its SQL and compares the values it
 * binds.
 */
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"

#include <gtest/gtest.h>

using namespace dalvo;

namespace {
// Rows 0 and 2 hold the same name in different case, so a search can show which of them wins and
// whether a second column tells them apart.
LookupArray incidents() {
    LookupArray a;
    a.resize(3, 3);
    const QVariant rows[3][3] = {{1, QString("Alder Creek"), QString("CA-KNF-001")},
                                 {2, QString("Bear Ridge"), QString("OR-DEF-002")},
                                 {3, QString("alder creek"), QString("WA-OWF-003")}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.setValue(r, c, rows[r][c]);
    return a;
}
} // namespace

// The second column counts only when it is not -1. Alder Creek alone stops at row 0; with
// wa-owf-003 in column 2 as well, row 0 fails and row 2 is found. The text 2 matches the number 2,
// so the types need not agree.
TEST(FindInLookupArray, FirstMatchingRowIgnoringCase) {
    const LookupArray a = incidents();
    struct Case {
        int column;
        QVariant value;
        int column2;
        QVariant value2;
        int expected;
    };
    const Case cases[] = {
        {1, QString("ALDER CREEK"), -1, {}, 0},
        {1, QString("bear ridge"), -1, {}, 1},
        {0, 3, -1, {}, 2},
        {0, QString("2"), -1, {}, 1},
        {1, QString("Alder Creek"), 2, QString("wa-owf-003"), 2},
        {1, QString("Alder Creek"), 2, QString("OR-DEF-002"), -1},
        {1, QString("Cedar"), -1, {}, -1},
        {5, QString("x"), -1, {}, -1},  // no such column
        {-2, QString("x"), -1, {}, -1}, // no such column
        {1, QString("Bear Ridge"), 9, QString("x"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInLookupArray(a, c.column, c.value, c.column2, c.value2), c.expected)
            << c.column << " " << c.value.toString().toStdString();
    EXPECT_EQ(FindInLookupArray(LookupArray(), 0, QString("x")), -1);
}

TEST(LookupArray, ResizeKeepsWhatRemainsAndReadsNullOutside) {
    LookupArray a = incidents();
    const quint64 before = a.version();
    // Row 2 goes and a fourth column comes. Cells in both shapes keep their values, new cells read
    // Null, and a write outside the array is refused with false. The version must rise so that a
    // holder can notice the change.
    a.resize(2, 4);
    EXPECT_GT(a.version(), before);
    EXPECT_EQ(a.rowCount(), 2);
    EXPECT_EQ(a.columnCount(), 4);
    EXPECT_EQ(a.value(1, 1), QVariant(QString("Bear Ridge")));
    EXPECT_TRUE(a.value(1, 3).isNull());
    EXPECT_TRUE(a.value(2, 0).isNull());
    EXPECT_TRUE(a.value(-1, 0).isNull());
    EXPECT_FALSE(a.setValue(2, 0, 1));
}

TEST(LookupStatement, KeysAreBoundParameters) {
    // What the statements read is checked on both engines; here only what they bind:
    // the incident, equipment or resource key as a parameter, one for each placeholder.
    struct Case {
        LookupKind kind;
        bool flag;
        bool msde;
        QVariantList params;
    };
    const Case cases[] = {
        {LookupKind::AccountingCodes, true, true, {7}},
        {LookupKind::AccountingCodes, false, true, {}},
        {LookupKind::States, true, true, {}},
        {LookupKind::Statuses, true, true, {}},
        {LookupKind::Statuses, true, false, {}},
        {LookupKind::Incidents, true, true, {}},
        {LookupKind::Incidents, true, false, {}},
        {LookupKind::Agencies, true, true, {}},
        {LookupKind::RateTypes, true, false, {}},
        {LookupKind::UnitsOfMeasure, true, true, {11}},
        {LookupKind::UnitsOfMeasure, false, true, {22}},
        {LookupKind::PrimaryUOM, true, true, {11}},
        {LookupKind::SpecialUOM, true, false, {11}},
        {LookupKind::PostableStatuses, true, true, {}},
        {LookupKind::PostableStatuses, true, false, {}},
    };
    for (const Case& c : cases) {
        // The incident, equipment and resource keys are 7, 11 and 22, so the bound value shows
        // which was taken: UnitsOfMeasure binds 11 with the flag and 22 without it.
        const LookupStatement s = lookupStatement(c.kind, c.flag, c.msde, 7, 11, 22);
        EXPECT_EQ(s.params, c.params) << s.sql.toStdString();
        EXPECT_EQ(s.sql.count(QLatin1Char('?')), c.params.size()) << s.sql.toStdString();
    }
}
