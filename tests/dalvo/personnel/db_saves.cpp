// The saves of persons, crews and members on both databases: what each writes, and that a
// failure at any write leaves nothing.
#include "dalvo/personnel/personsave.h"
#include "personneldb.h"

using namespace dalvo;

namespace {

// The tests lean on seeded rows: crew 100 (HOTSHOT 7, C-7) with members 1000 and 1001, and
// individual 2000 on resource 200, in incident 1. Tests check the saves by reading the tables
// back.
class Saves : public dalvo::test::PersonnelDb {
protected:
    // Gives a complete FED entry. The account is 11 while the seeded rows stand on 10, so a test
    // can see whether a save moves the account. The kind is lower case on purpose: the add must
    // store OVHD. No social security number is set.
    PersonEntry person(const char* request = "O-12") {
        PersonEntry e;
        e.requestNumber = QString::fromLatin1(request);
        e.firstName = QStringLiteral("BAKER");
        e.lastName = QStringLiteral("ABLE");
        e.kind = QStringLiteral("ovhd");
        e.statusCode = QStringLiteral("C");
        e.agency = QStringLiteral("USFS");
        e.pay.type = QStringLiteral("FED");
        e.incidentID = 1;
        e.accountingID = 11;
        return e;
    }
    QString count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params); }
};

} // namespace

// An individual gets a resource of its own; an overhead request points back at it.
TEST_P(Saves, PersonAddWritesResourceAndPerson) {
    struct Case {
        const char* request;
        bool overhead;
    };
    // The request letter decides the overhead link: O-12 must store the new resource's own id in
    // OverheadID, A-3 must not.
    for (const Case& c : {Case{"O-12", true}, Case{"A-3", false}}) {
        qint32 reserved = 0;
        const qint32 id = AddPerson(person(c.request), reserved);
        EXPECT_EQ(reserved, 0);
        const QVariantList key{id};
        const QString resource = scalar("SELECT ResourceID FROM Persons WHERE PersonID = ?", key);
        // An add writes the name without a blank after the comma. The edit test below expects one,
        // so the two forms tell which save wrote the row.
        EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = ?", {resource}), "ABLE,BAKER");
        EXPECT_EQ(scalar("SELECT NumberPersonnel FROM Resources WHERE ResourceID = ?", {resource}), "1");
        EXPECT_EQ(scalar("SELECT KindCode FROM Resources WHERE ResourceID = ?", {resource}), "OVHD");
        EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = ?", {resource}), "11");
        // The entry has no number, so the save stores nine nines. The view then puts in the
        // dashes, and its Info text joins name, number and request number.
        EXPECT_EQ(scalar("SELECT SSN FROM Persons WHERE PersonID = ?", key), "999999999");
        EXPECT_EQ(scalar("SELECT fSSN FROM qrySelectPersonnel WHERE PersonID = ?", key), "999-99-9999");
        EXPECT_EQ(scalar("SELECT Info FROM qrySelectPersonnel WHERE PersonID = ?", key),
                  QStringLiteral("ABLE, BAKER  (999-99-9999)  ") + QLatin1String(c.request));
        const QString overhead = scalar("SELECT OverheadID FROM Persons WHERE PersonID = ?", key);
        // NULL or 0 both count as no overhead, so either passes for A-3.
        if (c.overhead)
            EXPECT_EQ(overhead, resource);
        else
            EXPECT_TRUE(overhead.isEmpty() || overhead == "0") << overhead.toStdString();
        // New keys never repeat one the database holds.
        EXPECT_FALSE(QStringList({"100", "200"}).contains(resource));
        EXPECT_FALSE(QList<qint32>({1000, 1001, 2000}).contains(id));
    }
}

// An edit of an individual renames its resource with a blank after the comma; a crew
// member's edit leaves the crew's row alone, whatever its request letter.
TEST_P(Saves, PersonEditWritesResourceUnlessACrewMember) {
    // This entry keeps the person on AD pay, with the rate typed with its currency sign and the
    // point of hire in lower case. The save must take the first without throwing and store the
    // second as BOISE.
    PersonEntry e = person("O-1");
    e.pay.type = QStringLiteral("AD");
    e.pay.area = QStringLiteral("Boise");
    e.pay.payClass = QStringLiteral("AD-3");
    e.pay.currentRate = QStringLiteral("$21.75");
    e.pay.pointOfHire = QStringLiteral("boise");
    EditPerson(e, 2000);
    EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = 200"), "ABLE, BAKER");
    EXPECT_EQ(scalar("SELECT PointOfHire FROM Persons WHERE PersonID = 2000"), "BOISE");
    // The entry carries account 11, yet the resource stays on 10: this edit rewrites the
    // resource's name but not its account.
    EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = 200"), "10");

    // The O letter is deliberate. If the letter alone chose the resource write, crew 100 would be
    // renamed after its member and its C-7 would become O-5.
    PersonEntry member = person("O-5");
    member.firstName = QStringLiteral("ANNE");
    member.lastName = QStringLiteral("ONEIL");
    EditPerson(member, 1000);
    EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = 100"), "HOTSHOT 7");
    EXPECT_EQ(scalar("SELECT RequestNumber FROM Resources WHERE ResourceID = 100"), "C-7");
    // The member's own row does change, which shows that the crew row was spared by choice and not
    // because the edit did nothing.
    EXPECT_EQ(scalar("SELECT LastName FROM Persons WHERE PersonID = 1000"), "ONEIL");
}

// Losing AD pay clears class and rate of the postings no invoice covers; a class change alone
// leaves the postings as they are.
TEST_P(Saves, LosingAdPayResetsOnlyUninvoicedPostings) {
    // The two postings differ only in InvoiceID: 0 means no invoice, 9 means covered by one.
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, Class, Rate, Amt, InvoiceID) VALUES "
         "(1, 2000, 'AD-3', 21.75, 174, 0), (2, 2000, 'AD-3', 21.75, 174, 9)");
    // First edit: still AD, but class AD-3 becomes AD-5 and the rate 30. Both postings must keep
    // AD-3, hence the count of 2.
    PersonEntry e = person("O-1");
    e.pay.type = QStringLiteral("AD");
    e.pay.area = QStringLiteral("Boise");
    e.pay.payClass = QStringLiteral("AD-5");
    e.pay.currentRate = QStringLiteral("30");
    EditPerson(e, 2000);
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE Class = 'AD-3'"), "2");
    // Second edit: person() is FED without class or rate. Posting 1 loses its class, posting 2
    // keeps it, and the person's own area and rate are cleared too.
    EditPerson(person("O-1"), 2000);
    EXPECT_EQ(scalar("SELECT Class FROM PersonsPost WHERE PersonsPostID = 1"), "");
    EXPECT_EQ(scalar("SELECT Class FROM PersonsPost WHERE PersonsPostID = 2"), "AD-3");
    EXPECT_EQ(scalar("SELECT Area FROM Persons WHERE PersonID = 2000"), "");
    EXPECT_EQ(scalar("SELECT Rate FROM Persons WHERE PersonID = 2000").toDouble(), 0.0);
}

// A contract crew gets one equipment row; its members keep their status on an edit, and
// clearing the contract box stores 0.
TEST_P(Saves, CrewAddAndEditFanOut) {
    // The initialiser goes by position, and the two closing bools or the two numbers before them
    // could be swapped without a compile error. The last bool is the contract box, the numbers are
    // incident 1 and account 11.
    CrewEntry crew{QStringLiteral("C-9"),
                   QStringLiteral("Engine 9"),
                   QStringLiteral("crwx"),
                   QString(),
                   QStringLiteral("C"),
                   1,
                   11,
                   true,
                   true};
    const qint32 id = AddCrew(crew);
    EXPECT_EQ(scalar("SELECT UniqueEquipmentName FROM Equipment WHERE ResourceID = ?", {id}), "ENGINE 9");
    EXPECT_EQ(scalar("SELECT count(*) FROM Equipment WHERE ResourceID = ?", {id}), "1");
    EXPECT_EQ(scalar("SELECT Collection FROM Resources WHERE ResourceID = ?", {id}), "1");

    struct Case {
        bool contract;
        const char* memberStatus;
    };
    // The order matters, since both cases edit crew 100 and send status D. The contract crew goes
    // first and its member must stay on C; run second, that member would already hold D from the
    // other case.
    for (const Case& c : {Case{true, "C"}, Case{false, "D"}}) {
        CrewEntry edit{QStringLiteral("C-7"),
                       QStringLiteral("HOTSHOT 7"),
                       QStringLiteral("CRWX"),
                       QStringLiteral("USFS"),
                       QStringLiteral("D"),
                       1,
                       11,
                       true,
                       c.contract};
        EditCrew(edit, 100);
        EXPECT_EQ(scalar("SELECT PStatus FROM Persons WHERE PersonID = 1000"), c.memberStatus);
        // The account reaches both members in either case, unlike the status: they start on 10 and
        // must end on 11.
        EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE ResourceID = 100 AND AccountingID = 11"), "2");
        EXPECT_EQ(scalar("SELECT ContractedResource FROM Resources WHERE ResourceID = 100"),
                  c.contract ? "1" : "0");
    }
}

// The head count is the crew's Persons rows, the new member included.
TEST_P(Saves, MemberAddCountsTheCrew) {
    PersonEntry m = person("C-7");
    m.pay.type = QStringLiteral("OTHER");
    m.pay.otherRate = QStringLiteral("25");
    const qint32 id = AddMember(m, 100);
    EXPECT_EQ(scalar("SELECT NumberPersonnel FROM Resources WHERE ResourceID = 100"), "3");
    // For type OTHER the rate comes from otherRate. Comparing as a number lets 25 and 25.00 from
    // the two databases both pass.
    EXPECT_EQ(scalar("SELECT Rate FROM Persons WHERE PersonID = ?", {id}).toDouble(), 25.0);
    // The same entry is saved again with just this flag changed, so a rate of 0 can come from
    // nothing else. The head count still rises, from 3 to 4.
    m.pay.contracted = true; // the crew's flag: no rate of its own
    const qint32 second = AddMember(m, 100);
    EXPECT_EQ(scalar("SELECT Rate FROM Persons WHERE PersonID = ?", {second}).toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT NumberPersonnel FROM Resources WHERE ResourceID = 100"), "4");
}

TEST_P(Saves, MembersWithoutTypeGetTheChosenOne) {
    exec("INSERT INTO Persons (PersonID, ResourceID, LastName, FedCode) VALUES (1002, 100, 'CARR', NULL), "
         "(1003, 100, 'DAVE', 'OTHER')");
    // The 2 are members 1001 and 1002, which had no type. 1000 keeps FED, and 1003 already had
    // OTHER and is not counted. The type is stored in upper case whatever the caller passes.
    EXPECT_EQ(SetMembersType(100, QStringLiteral("Other")), 2);
    const std::pair<int, const char*> types[] = {
        {1000, "FED"}, {1001, "OTHER"}, {1002, "OTHER"}, {1003, "OTHER"}};
    for (const auto& [id, type] : types)
        EXPECT_EQ(scalar("SELECT FedCode FROM Persons WHERE PersonID = ?", {id}), type) << id;
    // By now no member lacks a type, so the result is 0. A crew id without members gives -1, which
    // lets a caller tell the two apart.
    EXPECT_EQ(SetMembersType(100, QStringLiteral("Fed")), 0);
    EXPECT_EQ(SetMembersType(999, QStringLiteral("Fed")), -1);
}

// Each save fails at a later write: nothing of it stays, and an add keeps its reserved id.
TEST_P(Saves, AFailureAfterTheFirstWriteLeavesNothing) {
    // A refusal stays in force for the rest of the test, so the order of the blocks matters:
    // updates of Persons are refused last, or the edits before it would fail at that table and not
    // at PersonsPost.
    refuse("Persons", "INSERT");
    qint32 reserved = 0;
    const QString resources = scalar("SELECT count(*) FROM Resources");
    EXPECT_THROW(AddPerson(person(), reserved), std::exception);
    // After a success this is 0 again, as the add test shows; after a failure it still holds the
    // id.
    EXPECT_NE(reserved, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), resources);
    EXPECT_THROW(AddMember(person("C-7"), 100), std::exception);

    // The crew below is a contract crew because that is what makes AddCrew write an equipment row,
    // the write refused here.
    refuse("Equipment", "INSERT");
    CrewEntry crew{QStringLiteral("C-9"),
                   QStringLiteral("Engine 9"),
                   QStringLiteral("CRWX"),
                   QString(),
                   QStringLiteral("C"),
                   1,
                   11,
                   true,
                   true};
    EXPECT_THROW(AddCrew(crew), std::exception);
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), resources);

    refuse("PersonsPost", "UPDATE");
    // Both persons get an uninvoiced posting, so that saving them as FED has something to reset
    // and runs into the refusal.
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, Class, Rate, Amt, InvoiceID) VALUES "
         "(1, 2000, 'AD-3', 21.75, 174, 0), (2, 1000, 'AD-3', 21.75, 174, 0)");
    EXPECT_THROW(EditPerson(person("O-1"), 2000), std::exception);
    EXPECT_EQ(scalar("SELECT FedCode FROM Persons WHERE PersonID = 2000"), "AD");
    // The missing blank proves the rollback: a finished edit would have left "ABLE, BAKER".
    EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = 200"), "ABLE,BAKER");
    EXPECT_THROW(EditMember(person("C-7"), 1000), std::exception);
    EXPECT_EQ(scalar("SELECT FirstName FROM Persons WHERE PersonID = 1000"), "ANN");

    refuse("Persons", "UPDATE");
    CrewEntry edit{QStringLiteral("C-70"),
                   QStringLiteral("RENAMED"),
                   QStringLiteral("CRWX"),
                   QString(),
                   QStringLiteral("D"),
                   1,
                   11,
                   true,
                   false};
    EXPECT_THROW(EditCrew(edit, 100), std::exception);
    EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = 100"), "HOTSHOT 7");
}

// A refused column ends the save with the database's message and writes nothing.
TEST_P(Saves, ARefusedValueWritesNothing) {
    PersonEntry e = person();
    e.remarks = QString(5000, QLatin1Char('X'));
    qint32 reserved = 0;
    const QString persons = scalar("SELECT count(*) FROM Persons");
    // The legacy database may accept the long remark, so there a save without an exception passes.
    // The other one must throw, and wherever it throws the count of persons must be unchanged.
    try {
        AddPerson(e, reserved);
        if (!legacy()) ADD_FAILURE() << "a remark longer than the column was taken";
    } catch (const std::exception&) {
        EXPECT_EQ(scalar("SELECT count(*) FROM Persons"), persons);
    }
}

TEST_P(Saves, DuplicateSsnAsksAboutCheckedInPersonsOfTheIncidentOnly) {
    // Each added person breaks one condition: DEE is of incident 1 but has left, ELSE is checked
    // in but in incident 2. Neither may be named.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, Status, Collection) VALUES "
         "(300, 1, 'DEMOBED', 'D', 0), (400, 2, 'ELSEWHERE', 'C', 0)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN) VALUES "
         "(3000, 300, 'DEE', 'MOB', '111223333'), (4000, 400, 'ELSE', 'WHERE', '111224444')");
    struct Case {
        const char* ssn;
        qint32 except;
        QStringList names;
    };
    // Number 555443333 is held by person 2000: an add (except 0) names him, his own edit does not.
    // All nines and a blank number match nobody. The last case edits 1001 with the number of 1000
    // and names her.
    const Case cases[] = {{"555443333", 0, {"ABLE, BAKER"}},
                          {"555443333", 2000, {}},
                          {"111223333", 0, {}},
                          {"111224444", 0, {}},
                          {"999999999", 0, {}},
                          {"", 0, {}},
                          {"123456789", 1001, {"O'NEIL, ANN"}}};
    for (const Case& c : cases)
        EXPECT_EQ(DuplicateSsnNames(QString::fromLatin1(c.ssn), 1, c.except), c.names) << c.ssn;
}

TEST_P(Saves, SameNameAsksInTheCrewOnAddAndAnyoneElseOnEdit) {
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, Collection) VALUES (500, 2, 'OTHER CREW', 1)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName) VALUES (5000, 500, 'CARL', "
         "'O''HARA')");
    struct Case {
        const char* last;
        const char* first;
        qint32 crew;
        bool edit;
        qint32 person;
        bool asks;
    };
    // O'HARA is in crew 500 alone. An add to crew 100 stays quiet about him and an add to 500
    // asks, while an edit in crew 100 asks because it looks beyond the crew. ANN's own edit does
    // not match herself. Case is ignored, and a blank last name does not ask.
    const Case cases[] = {
        {"O'NEIL", "ANN", 100, false, 0, true},    {"o'neil", "ann", 100, false, 0, true},
        {"O'HARA", "CARL", 100, false, 0, false},  {"O'HARA", "CARL", 500, false, 0, true},
        {"O'NEIL", "ANN", 100, true, 1000, false}, {"O'HARA", "CARL", 100, true, 1000, true},
        {"", "ANN", 100, false, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(
            SameNameAsks(QString::fromLatin1(c.last), QString::fromLatin1(c.first), c.crew, c.edit, c.person),
            c.asks)
            << c.last << " " << c.first << " crew " << c.crew;
}

TEST_P(Saves, DuplicateCrewIsACheckedInCrewOfTheIncident) {
    // Both crews match C-8 and CRWX, but 600 is in another incident and 601 has left, so the last
    // check finds none.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection) "
         "VALUES "
         "(600, 2, 'FAR CREW', 'C-8', 'CRWX', 'C', 1), (601, 1, 'DEMOB CREW', 'C-8', 'CRWX', 'D', 1)");
    EXPECT_EQ(DuplicateCrewName(QStringLiteral("C-7"), QStringLiteral("CRWX"), 1), "HOTSHOT 7");
    EXPECT_EQ(DuplicateCrewName(QStringLiteral("C-7"), QStringLiteral("EQPX"), 1), "");
    EXPECT_EQ(DuplicateCrewName(QStringLiteral("C-8"), QStringLiteral("CRWX"), 1), "");
}

// A TEST_P body runs only for a suite that is instantiated; the parameter is the database, which
// legacy() tells apart.
CORVANE_BOTH_DIALECTS(Saves);
