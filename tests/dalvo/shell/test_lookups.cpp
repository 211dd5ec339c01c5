#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"

#include <gtest/gtest.h>

using namespace dalvo;

namespace {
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

TEST(LookupStatement, DialectAndBoundKeys) {
    struct Case {
        LookupKind kind;
        bool flag;
        bool msde;
        const char* contains;
        QVariantList params;
    };
    const Case cases[] = {
        {LookupKind::AccountingCodes,
         true,
         true,
         "SELECT AccountingCode,AccountingID,IncidentID,AgencyCode,IncidentDefault from AccountingCodes "
         "where "
         "IncidentID = ? order by IncidentDefault,AccountingCode",
         {7}},
        {LookupKind::AccountingCodes, false, true, "SELECT IncidentName,AccountingCode,AccountingID,", {}},
        {LookupKind::States, true, true, "SELECT Code,Description FROM L_State order by code", {}},
        {LookupKind::Statuses,
         true,
         true,
         "Select Description, Postable, Code from L_Status where Dalvo = 1 order by description",
         {}},
        {LookupKind::Statuses,
         true,
         false,
         "Select Description, Postable, Code from L_Status where Dalvo = True order by description",
         {}},
        {LookupKind::Incidents,
         true,
         true,
         "IS NULL OR AccountingCodes.IncidentDefault = 1 ORDER BY IncidentName",
         {}},
        {LookupKind::Incidents, true, false, "AccountingCodes.IncidentDefault = True", {}},
        {LookupKind::Agencies,
         true,
         true,
         "Select AgencyCode, AgencyDesc from qryAgency where AgencyCode is not Null order by AgencyCode",
         {}},
        {LookupKind::RateTypes, true, false, "where EquipRate = True order by EquipDescription", {}},
        {LookupKind::UnitsOfMeasure, true, true, "where EquipmentID = ?", {11}},
        {LookupKind::UnitsOfMeasure, false, true, "where ResourceID = ?", {22}},
        {LookupKind::PrimaryUOM, true, true, "EquipmentID = ? and [Primary] = 1", {11}},
        {LookupKind::SpecialUOM, true, false, "EquipmentID = ? and [Primary] = False", {11}},
        {LookupKind::PostableStatuses,
         true,
         true,
         "SELECT L_Status.Code, L_Status.Description From L_Status WHERE (((L_Status.Postable)=1))",
         {}},
        {LookupKind::PostableStatuses, true, false, "(((L_Status.Postable)=True))", {}},
    };
    for (const Case& c : cases) {
        const LookupStatement s = lookupStatement(c.kind, c.flag, c.msde, 7, 11, 22);
        EXPECT_TRUE(s.sql.contains(QLatin1String(c.contains))) << s.sql.toStdString();
        EXPECT_EQ(s.params, c.params) << s.sql.toStdString();
    }
}
