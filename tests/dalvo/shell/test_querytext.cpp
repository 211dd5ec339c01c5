#include "dalvo/shell/querytext.h"

#include <gtest/gtest.h>

using namespace dalvo;

TEST(EnsureSelectFrom, TableNamesBecomeStatements) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Persons", "SELECT * FROM  Persons"},
        {"qryCrewMembers WHERE x=1", "SELECT * FROM  qryCrewMembers WHERE x=1"},
        {"SELECT Name FROM Resources", "SELECT Name FROM Resources"},
        {"select * from L_Status", "select * from L_Status"},
        {"  Select Code From L_Kind", "  Select Code From L_Kind"},
        // " select " needs a blank after it: a name that merely begins with it is a table.
        {"SelectedCrews", "SELECT * FROM  SelectedCrews"},
        {"", "SELECT * FROM  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnsureSelectFrom(c.text), QString(c.expected)) << c.text;
}

TEST(AddWhereClause, ConditionGoesBeforeTheOrderPart) {
    struct Case {
        const char* statement;
        const char* condition;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT * FROM Persons", "", "SELECT * FROM Persons"},
        {"SELECT * FROM Persons", "   ", "SELECT * FROM Persons"},
        {"SELECT * FROM Persons", "PersonID = ?", "SELECT * FROM Persons WHERE  PersonID = ?"},
        {"SELECT * FROM Persons where Del = 0", "PersonID = ?",
         "SELECT * FROM Persons where Del = 0 AND  PersonID = ?"},
        {"SELECT * FROM Persons ORDER BY LastName", "IncidentID = 3",
         "SELECT * FROM Persons WHERE IncidentID = 3 ORDER BY LastName"},
        {"SELECT * FROM Persons WHERE Del = 0 order by LastName", "IncidentID = 3",
         "SELECT * FROM Persons WHERE Del = 0 AND IncidentID = 3 order by LastName"},
        // A where after the order part (it cannot be one) does not count.
        {"SELECT * FROM Persons Order By LastName", "A=1",
         "SELECT * FROM Persons WHERE A=1 Order By LastName"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddWhereClause(c.statement, c.condition), QString(c.expected)) << c.statement;
}

TEST(SetOrderBy, ReplacesTheOrderingAndExpandsSortKeys) {
    struct Case {
        const char* statement;
        const char* fields;
        bool ascending;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT * FROM Persons", "LastName", true, "SELECT * FROM Persons ORDER BY LastName ASC"},
        {"SELECT * FROM Persons order by FirstName", "LastName", false,
         "SELECT * FROM Persons ORDER BY LastName DESC"},
        {"SELECT * FROM Persons ORDER BY A", "LastName,FirstName", true,
         "SELECT * FROM Persons ORDER BY LastName,FirstName ASC"},
        {"SELECT * FROM qryResources", "RequestNumber", true,
         "SELECT * FROM qryResources ORDER BY Left(RequestNumber, 1), dbo.f_SortRequestNumber(RequestNumber) "
         "ASC"},
        {"SELECT Resources.Name FROM Resources", "RequestNumber", true,
         "SELECT Resources.Name FROM Resources ORDER BY Left(Resources.RequestNumber, 1), "
         "dbo.f_SortRequestNumber(Resources.RequestNumber) ASC"},
        {"SELECT Resources.Name FROM Resources", "PRequestNumber", true,
         "SELECT Resources.Name FROM Resources ORDER BY Left(PRequestNumber, 1), "
         "dbo.f_SortRequestNumber(PRequestNumber) ASC"},
        {"SELECT qrySelectPersonnel.* FROM qrySelectPersonnel", "KindCode", true,
         "SELECT qrySelectPersonnel.* FROM qrySelectPersonnel ORDER BY qrySelectPersonnel.KindCode ASC"},
        {"SELECT Persons.* FROM Persons", "KindCode", true,
         "SELECT Persons.* FROM Persons ORDER BY Persons.KindCode ASC"},
        {"SELECT * FROM Persons", "KindCode", true, "SELECT * FROM Persons ORDER BY KindCode ASC"},
        {"SELECT Resources.* FROM Resources", "AgencyCode", true,
         "SELECT Resources.* FROM Resources ORDER BY Resources.AgencyCode ASC"},
        {"SELECT * FROM qryAgency", "AgencyCode", false, "SELECT * FROM qryAgency ORDER BY AgencyCode DESC"},
        {"SELECT Resources.* FROM Resources", "Name, KindCode", true,
         "SELECT Resources.* FROM Resources ORDER BY Name, KindCode ASC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetOrderBy(c.statement, c.fields, c.ascending), QString(c.expected)) << c.statement;
}
