// Which rows the lists and searches give, in which order, on both databases.
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/personlists.h"
#include "personneldb.h"

using namespace dalvo;

namespace {

// Fixture for checking list and search statements against small hand-made rows. Rows a test
// expects but does not insert, such as ABLE or HOTSHOT 7, come from the base fixture, so changing
// the base data changes the expected lists here.
class Lists : public dalvo::test::PersonnelDb {
protected:
    // Runs the statement with its bound parameters and collects one field from each row, in the
    // order the database returns them, so comparing the result checks the ordering as well as the
    // selection.
    QStringList column(const BoundStatement& s, const char* field) {
        ado::Recordset rs;
        // A failed open is recorded with the SQL but does not stop the function: it returns a
        // value, so a fatal assertion cannot be used. The loop therefore tests the state before it
        // reads a row.
        EXPECT_TRUE(rs.Open(s.sql, conn, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error() << "\n"
            << s.sql.toStdString();
        QStringList values;
        for (; rs.State() == ado::ObjectState::Open && !rs.Eof(); rs.MoveNext())
            values << rs.Value(QString::fromLatin1(field)).toString();
        return values;
    }
    // Sets only the boxes named by index and leaves the other strings empty. The index is not
    // checked, so it must be 0 to 6.
    std::array<QString, 7> boxes(std::initializer_list<std::pair<int, const char*>> typed) {
        std::array<QString, 7> b;
        for (const auto& [i, text] : typed)
            b[static_cast<size_t>(i)] = QString::fromLatin1(text);
        return b;
    }
};

} // namespace

// Individuals without a status whatever their kind; with a time-recording status only of an
// overhead kind; a kind missing from the kinds never.
TEST_P(Lists, PersonListByStatusAndKind) {
    // Resource 300 belongs to incident 1 and 301 to incident 2, so 3005 shows up only when the
    // first argument is true. 3003 has the overhead kind but status 'S', which keeps it out.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name) VALUES (300, 1, 'X'), (301, 2, 'Y')");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, KindCode) VALUES "
         "(3001, 300, 'A', 'NOSTATUS', NULL, 'CRWX'), (3002, 300, 'B', 'EMPTY', '', 'EQPX'), "
         "(3003, 300, 'C', 'STAGED', 'S', 'OVHD'), (3004, 300, 'D', 'UNKNOWNKIND', NULL, 'ZZZZ'), "
         "(3005, 301, 'E', 'OTHERINCIDENT', NULL, 'OVHD'), (3006, 300, 'F', 'DEMOBED', 'D', 'OVHD')");
    EXPECT_EQ(column(PersonListStatement(false, 1), "LastName"),
              (QStringList{"ABLE", "DEMOBED", "EMPTY", "NOSTATUS"}));
    EXPECT_EQ(column(PersonListStatement(true, 1), "LastName"),
              (QStringList{"ABLE", "DEMOBED", "EMPTY", "NOSTATUS", "OTHERINCIDENT"}));
}

// Crews with a time-recording status that head no strike team, or with no status; by name.
TEST_P(Lists, CrewListOfTheIncident) {
    // Both headers have ParentID -1: 101 with status 'C' is left out, while 102 without a status
    // stays in. An empty status counts like NULL, which is why 104 is listed.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, Status, Collection, ParentID) VALUES "
         "(101, 1, 'ALPHA HEADER', 'C', 1, -1), (102, 1, 'BRAVO HEADER NO STATUS', NULL, 1, -1), "
         "(103, 1, 'CHARLIE STAGED', 'S', 1, 0), (104, 1, 'DELTA EMPTY', '', 1, 0), (105, 2, 'ECHO', 'C', 1, "
         "0)");
    const QStringList incident1{"BRAVO HEADER NO STATUS", "DELTA EMPTY", "HOTSHOT 7"};
    EXPECT_EQ(column(CrewListStatement(false, !legacy(), 1), "Name"), incident1);
    // On the legacy database this passes the opposite flag from the line above, and the rows must
    // still be the same.
    EXPECT_EQ(column(CrewListStatement(false, true, 1), "Name"), incident1);
    EXPECT_EQ(column(CrewListStatement(true, !legacy(), 1), "Name"),
              (QStringList{"BRAVO HEADER NO STATUS", "DELTA EMPTY", "ECHO", "HOTSHOT 7"}));
}

TEST_P(Lists, MembersWithATimeRecordingStatusOrNone) {
    // ABBOT would sort first but is dropped for status 'S'; NULL and empty both count as no
    // status.
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus) VALUES "
         "(1002, 100, 'C', 'ABBOT', 'S'), (1003, 100, 'D', 'ZED', NULL), (1004, 100, 'E', 'MOE', '')");
    EXPECT_EQ(column(CrewMemberStatement(!legacy(), 100), "LastName"),
              (QStringList{"BAKER", "MOE", "O'NEIL", "ZED"}));
    // Taking value(0) gives an empty string when there are no rows, so the check fails instead of
    // crashing.
    EXPECT_EQ(column(CrewMemberStatement(!legacy(), 100), "Info").value(0), "BAKER, BOB  (987-65-4321)  C-7");
}

TEST_P(Lists, RosterCrewsAndDependencies) {
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, Collection, ParentID) VALUES "
         "(101, 1, 'HEADER', 'C-1', 1, -1), (102, 1, 'TWELVE', 'C-12', 1, 0), (103, 1, 'TWO', 'C-2', 1, 0)");
    // Request numbers sort by their numeric part: C-2 comes before C-12, which plain text order
    // would reverse. HEADER is left out.
    EXPECT_EQ(column(OrderedBy(RosterCrewStatement(false, 1), QStringLiteral("RequestNumber")), "Name"),
              (QStringList{"TWO", "HOTSHOT 7", "TWELVE"}));
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID) VALUES (1, 1000), (2, 1000), (3, 1000)");
    exec("INSERT INTO PersonsDebit (PersonsDebitID, PersonID) VALUES (1, 1001)");
    // The text carries both counts even when one is zero, and the plural stays for a count of one.
    const QHash<qint32, QString> counts = MemberDependencies(100);
    EXPECT_EQ(counts.value(1000), "3 posts, 0 debits");
    EXPECT_EQ(counts.value(1001), "0 posts, 1 debits");
    EXPECT_EQ(column(RosterMemberStatement(100), "PersonID").size(), 2);
}

TEST_P(Lists, ResourceSearchByFragments) {
    exec("INSERT INTO Contractor (ContractorID, ContractorName, ContractorNum) VALUES (1, 'Pat''s Hauling', "
         "'K1'), "
         "(2, 'North Ridge Water', 'K2')");
    exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (1, 1, 'AG-1'), (2, 2, "
         "'AG-2')");
    // 702 and 703 get no Equipment row below, yet the first case expects them, so the search has
    // to keep resources that have no equipment.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status) VALUES "
         "(700, 1, 'T1', 'C12', 'WT', 'C'), (701, 1, 'T2', 'C-12', 'WT', 'D'), (702, 1, 'T3', 'C-12-1', "
         "'WT', 'C'), "
         "(703, 1, 'T4', 'C-123', 'DOZ', 'C'), (704, 1, 'T5', 'C-2', 'WT', 'C'), (705, 2, 'T6', 'C-12', "
         "'WT', 'C')");
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, UniqueEquipmentName) VALUES "
         "(1, 700, 1, 'WT-1'), (2, 701, 2, 'WT-2'), (3, 704, 2, 'X%Y')");
    struct Case {
        std::initializer_list<std::pair<int, const char*>> typed;
        QStringList names;
    };
    // Typing C-12 also finds C12, C-12-1 and C-123, so hyphens are ignored and the start is
    // enough, while C-2 stays out. Several filled boxes must all match. A typed % works as a
    // wildcard: "%-" finds WT-1 and WT-2. "DX" still finds the one-letter status 'D'.
    const Case cases[] = {
        {{{3, "C-12"}}, {"T1", "T2", "T3", "T4"}},
        {{{0, "pat's"}}, {"T1"}},
        {{{0, "North"}, {4, "W"}}, {"T2", "T5"}},
        {{{0, "North Ridge"}}, {"T2", "T5"}},
        {{{6, "DX"}}, {"T2"}},
        {{{5, "X%"}}, {"T5"}},
        {{{5, "%-"}}, {"T1", "T2"}},
        {{{2, "AG-2"}, {1, "K2"}}, {"T2", "T5"}},
    };
    for (const Case& c : cases) {
        QStringList names = column(ResourceSearchStatement(boxes(c.typed), false, 1), "Name");
        // Row order is not under test here, so the names are sorted; each expected list must be
        // written in alphabetical order.
        names.sort();
        EXPECT_EQ(names, c.names) << ResourceSearchStatement(boxes(c.typed), false, 1).sql.toStdString();
    }
    // With the incident limit lifted, T6 of incident 2 is found too.
    EXPECT_TRUE(column(ResourceSearchStatement(boxes({{3, "C-12"}}), true, 1), "Name").contains("T6"));
}

TEST_P(Lists, PersonnelSearchByFragments) {
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, KindCode, FedCode, "
         "RequestNumber) VALUES (1002, 100, 'JO', 'JONES', '123450000', 'C', 'CRWX', 'AD', 'C-12'), "
         "(1003, 100, 'JOY', 'VAN DER MEER', '123451111', 'D', 'CRWX', 'OTHER', 'C-2')");
    struct Case {
        std::initializer_list<std::pair<int, const char*>> typed;
        QStringList names;
    };
    // JOY's first name does not make "JO" in box 2 find her, since that box looks at the last
    // name. "123-45" matches numbers stored without dashes. These lists are compared unsorted, so
    // last-name order is checked too.
    const Case cases[] = {
        {{}, {"ABLE", "BAKER", "JONES", "O'NEIL", "VAN DER MEER"}},
        {{{2, "JO"}, {4, "C"}}, {"JONES"}},
        {{{3, "123-45"}}, {"JONES", "O'NEIL", "VAN DER MEER"}},
        {{{2, "o'n"}}, {"O'NEIL"}},
        {{{2, "VAN DER"}}, {"VAN DER MEER"}},
        {{{4, "DX"}}, {"VAN DER MEER"}},
        {{{0, "C-1"}}, {"JONES"}},
        {{{5, "OT"}, {6, "CR"}}, {"VAN DER MEER"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(PersonnelSearchStatement(boxes(c.typed), true, false, 1), "LastName"), c.names)
            << PersonnelSearchStatement(boxes(c.typed), true, false, 1).sql.toStdString();
    // Clear pressed: the boxes are not applied.
    EXPECT_EQ(column(PersonnelSearchStatement(boxes({{2, "JO"}}), false, false, 1), "LastName").size(), 5);
}

CORVANE_BOTH_DIALECTS(Lists);
