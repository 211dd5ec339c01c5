// The shell's database routines and lookup loads against a populated database of either dialect.

#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/error.h"
#include "tests/dalvo/shell/shelldb.h"
#include "tests/support/dialogscript.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalvo;

// Loads the start-up kinds into the shared arrays that lookupArray returns, so the search at the
// end reads what the loop filled. A row count or a row of -1 in the table leaves that one check
// out; an empty lookup fails in any case.
TEST_P(BothDialects, StartUpLookupsLoad) {
    struct Case {
        LookupKind kind;
        int rows;
        int columns;
        int row;
        int column;
        QVariant value;
    };
    const Case cases[] = {
        {LookupKind::States, -1, 2, -1, 0, {}},
        {LookupKind::Statuses, 4, 3, 0, 0, QString("Checked In")},
        {LookupKind::PostableStatuses, 2, 2, -1, 0, {}},
        {LookupKind::Kinds, -1, 3, -1, 0, {}},
        {LookupKind::RateTypes, -1, 1, -1, 0, {}},
    };
    for (const Case& c : cases) {
        LookupArray& a = lookupArray(c.kind);
        LoadLookupArray(c.kind, a, true);
        if (c.rows >= 0) {
            EXPECT_EQ(a.rowCount(), c.rows) << int(c.kind);
        }
        EXPECT_GT(a.rowCount(), 0) << int(c.kind);
        EXPECT_EQ(a.columnCount(), c.columns) << int(c.kind);
        if (c.row >= 0) {
            EXPECT_EQ(a.value(c.row, c.column), c.value) << int(c.kind);
        }
    }
    const LookupArray& postable = lookupArray(LookupKind::PostableStatuses);
    // The search text is lowercase and still has to match, as FindInLookupArray ignores case. A
    // status that is not postable gives -1, which cannot be mistaken for row 0.
    EXPECT_GE(FindInLookupArray(postable, 0, QString("c")), 0);
    EXPECT_EQ(FindInLookupArray(postable, 0, QString("D")), -1);
}

// The lookup joins an incident to its default accounting code, but must not drop an incident
// merely because it has no code at all.
TEST_P(BothDialects, IncidentsLookupKeepsDefaultCodesAndIncidentsWithout) {
    LookupArray a;
    LoadLookupArray(LookupKind::Incidents, a, true);
    ASSERT_EQ(a.columnCount(), 19);
    // By name; Cedar Flat has codes but no default and is missing; Dry Gulch has no code.
    ASSERT_EQ(a.rowCount(), 3);
    EXPECT_EQ(a.value(0, incIncidentName), QVariant(QString("Alder Creek")));
    EXPECT_EQ(a.value(1, incIncidentName), QVariant(QString("Bear Ridge")));
    EXPECT_EQ(a.value(1, incAccountingCode), QVariant(QString("P1AB12")));
    EXPECT_EQ(a.value(1, incAccountingID).toInt(), 10);
    // Column 15 is read by number; the field name checked below, aincidentid, ties that number to
    // its column. A change in the order of the selected fields would show here.
    EXPECT_EQ(a.value(1, 15).toInt(), 1);
    EXPECT_EQ(a.value(2, incIncidentName), QVariant(QString("Dry Gulch")));
    // Checked with isNull() because toInt() turns Null into 0 and would hide the difference
    // between no code and a key of 0.
    EXPECT_TRUE(a.value(2, incAccountingID).isNull());
    EXPECT_EQ(a.fieldNames().value(15).toLower(), QString("aincidentid"));
    // Only the date is compared, so the time of day that comes with it is left open.
    EXPECT_EQ(a.value(1, incStartDate).toDateTime().date(), QDate(2024, 7, 1));
}

// For AccountingCodes the flag sets the scope. True reads the codes of the incident in
// gIncidentID, here two rows of five columns; false reads those of all incidents, four rows with
// the incident name put in front as a sixth column.
TEST_P(BothDialects, AccountingCodesOfOneOrAllIncidents) {
    LookupArray one;
    LoadLookupArray(LookupKind::AccountingCodes, one, true);
    ASSERT_EQ(one.rowCount(), 2);
    EXPECT_EQ(one.columnCount(), 5);
    EXPECT_EQ(one.value(0, 0), QVariant(QString("P1AB13"))); // default flag 0 sorts first
    EXPECT_EQ(one.value(1, 0), QVariant(QString("P1AB12")));

    LookupArray all;
    LoadLookupArray(LookupKind::AccountingCodes, all, false);
    ASSERT_EQ(all.rowCount(), 4);
    EXPECT_EQ(all.columnCount(), 6);
    EXPECT_EQ(all.value(0, 0), QVariant(QString("Alder Creek")));
    LookupArray every;
    LoadLookupArray(LookupKind::AllAccountingCodes, every, true);
    EXPECT_EQ(every.rowCount(), 4);

    gIncidentID = 4; // no codes: one empty cell
    // Loads into the array that still holds two rows of five columns. An empty result must replace
    // them with a single cell holding an empty string, unlike UnitsOfMeasure, which keeps its
    // columns and has no row.
    LoadLookupArray(LookupKind::AccountingCodes, one, true);
    EXPECT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.columnCount(), 1);
    EXPECT_EQ(one.value(0, 0), QVariant(QString()));
}

// UnitsOfMeasure goes by gEquipmentID when the flag is true and by gResourceID when it is false.
// Equipment 500 belongs to resource 101, so both ways lead to the same two rate lines.
TEST_P(BothDialects, RateLinesOfTheEquipment) {
    gEquipmentID = 500;
    gResourceID = 101;
    LookupArray lines;
    LoadLookupArray(LookupKind::UnitsOfMeasure, lines, true);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.columnCount(), 8);
    EXPECT_EQ(lines.value(1, 7), QVariant(QString("Standby")));
    LoadLookupArray(LookupKind::UnitsOfMeasure, lines, false);
    EXPECT_EQ(lines.rowCount(), 2);

    LookupArray primary;
    // Of the two lines, this kind gives the daily one and SpecialUOM the hourly standby one, each
    // as a single row whose first column is a ready-made text of unit, rate and a third part.
    LoadLookupArray(LookupKind::PrimaryUOM, primary, true);
    ASSERT_EQ(primary.rowCount(), 1);
    EXPECT_EQ(primary.columnCount(), 7);
    // The desktop dialect writes the rate as a standard number.
    EXPECT_EQ(primary.value(0, 0), QVariant(QString(legacy() ? "Daily  |  $1,250.50  |  $300.00"
                                                             : "Daily  |  $1250.50  |  $300.00")));
    EXPECT_EQ(primary.value(0, 4).toInt(), 1);
    LookupArray special;
    LoadLookupArray(LookupKind::SpecialUOM, special, true);
    ASSERT_EQ(special.rowCount(), 1);
    // The rate is below a thousand, so no thousands separator comes into play and one expected
    // text serves both dialects.
    EXPECT_EQ(special.value(0, 0), QVariant(QString("Hourly  |  $95.25  |  Standby")));
    gEquipmentID = 999; // none: no row and eight columns
    // The array held two rows before this load. They must be gone, while the eight columns stay
    // for callers that address them by number.
    LoadLookupArray(LookupKind::UnitsOfMeasure, lines, true);
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_EQ(lines.columnCount(), 8);
}

// A closed connection makes the statement fail. The error has to come through, because an empty
// array would look to the caller like a table without rows.
TEST_P(BothDialects, LookupFailureReachesTheCaller) {
    conn->Close();
    LookupArray a;
    EXPECT_THROW(LoadLookupArray(LookupKind::States, a, true), vb::Error);
}

// GetFieldValue reads one field and, when given a new value, writes it before reading. The cases
// run in order on one database, so a write in one is seen by those after it, and the direct reads
// after the loop show which rows were really changed.
TEST_P(BothDialects, FieldValuesAndValueLists) {
    struct Case {
        const char* field;
        const char* source;
        const char* condition;
        // True adds a condition on the current incident to the caller's own: request number C-7
        // then gives Hotshot Crew 7 for incident 1 and Other Crew for incident 2.
        bool incidentFilter;
        qint32 incident;
        // Bound in order to the question marks of the condition. The incident key is not listed
        // here, as GetFieldValue supplies it itself.
        QVariantList params;
        const char* newValue; // written first when given
        const char* value;    // nullptr: Null
    };
    const Case cases[] = {
        {"LastName", "Persons", "PersonID = ?", false, 1, {1000}, nullptr, "O'Neil"},
        {"PersonID", "Persons", "LastName = ?", false, 1, {QString("O'Neil")}, nullptr, "1000"},
        {"LastName", "Persons", "PersonID = ?", false, 1, {5}, nullptr, nullptr},
        // The incident filter comes first.
        {"Name", "Resources", "RequestNumber = ?", true, 1, {QString("C-7")}, nullptr, "Hotshot Crew 7"},
        {"Name", "Resources", "RequestNumber = ?", true, 2, {QString("C-7")}, nullptr, "Other Crew"},
        // An OR in the condition or in the statement stays inside the current incident: both
        // rows named belong to incident 1.
        {"Name",
         "Resources",
         "RequestNumber = ? OR Name = ?",
         true,
         2,
         {QString("E-12"), QString("Hotshot Crew 7")},
         nullptr,
         nullptr},
        {"Name",
         "Resources",
         "RequestNumber = ? OR Name = ?",
         true,
         2,
         {QString("E-12"), QString("Hotshot Crew 7")},
         "Overwritten",
         nullptr},
        {"Name",
         "SELECT * FROM Resources WHERE RequestNumber = 'E-12' OR Name = 'Hotshot Crew 7' ORDER BY Name",
         "KindCode <> ? OR KindCode = ?",
         true,
         2,
         {QString("X"), QString("Y")},
         nullptr,
         nullptr},
        // A new value is written first, into the current incident's row only.
        {"Name",
         "Resources",
         "RequestNumber = ? OR Name = ?",
         true,
         2,
         {QString("C-7"), QString("Hotshot Crew 7")},
         "Renamed Crew",
         "Renamed Crew"},
        {"FirstName", "Persons", "PersonID = ?", false, 1, {1000}, "Anne", "Anne"},
        // A statement as the source.
        {"n", "SELECT COUNT(*) AS n FROM Persons", "", false, 1, {}, nullptr, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.condition + " / incident " +
                     std::to_string(c.incident));
        // The incident reaches GetFieldValue through this global and not as an argument, so it has
        // to be set before the call.
        gIncidentID = c.incident;
        // nullopt asks for a plain read; a string makes the same call write first.
        const std::optional<QVariant> newValue =
            c.newValue ? std::optional<QVariant>(QString(c.newValue)) : std::nullopt;
        const QVariant value =
            GetFieldValue(c.field, c.source, c.condition, c.incidentFilter, newValue, c.params);
        // vb::Text brings numbers and strings to one form, so the key 1000 and the count 2 can be
        // compared with the text in the table.
        if (c.value)
            EXPECT_EQ(vb::Text(value), QString(c.value));
        else
            EXPECT_TRUE(value.isNull()) << vb::Text(value).toStdString();
    }
    // Overwritten must have reached neither resource 100 nor 101: both match the OR condition, but
    // the call ran for incident 2. AND binds tighter than OR, so without brackets round the
    // caller's condition the part after OR would match resource 100 whatever its incident.
    EXPECT_EQ(scalar("SELECT name FROM resources WHERE resourceid = 100"), QString("Hotshot Crew 7"));
    EXPECT_EQ(scalar("SELECT name FROM resources WHERE resourceid = 101"), QString("Water Tender"));
    EXPECT_EQ(scalar("SELECT name FROM resources WHERE resourceid = 102"), QString("Renamed Crew"));
    EXPECT_EQ(scalar("SELECT firstname FROM persons WHERE personid = 1000"), QString("Anne"));
    gIncidentID = 1;

    // The separator goes in front of each value, the first one included, so six codes give six
    // commas.
    EXPECT_EQ(GetValueList("Code", "L_RequestCat", {}, false, ","), QVariant(QString(",A,C,E,I,O,S")));
    // No matching row gives Null and not an empty string or a lone separator.
    EXPECT_TRUE(GetValueList("Code", "L_RequestCat", "Code = ?", false, ",", {QString("Q")}).isNull());
    LoadRequestCategories();
    EXPECT_EQ(gRequestCategories, QString(",A,C,E,I,O,S"));
}

// SQL parameters can carry values but not the names of tables and fields. A name that is not that
// of an existing table or field therefore has to be refused with vb::Error before it becomes part
// of a statement.
TEST_P(BothDialects, NamesMustExistAndValuesNeverChangeTheStatement) {
    struct Case {
        const char* field;
        const char* source;
    };
    const Case refused[] = {
        {"LastName", "NoSuchTable"},
        {"LastName", "Persons; DELETE FROM Persons"},
        {"LastName", "Persons WHERE 1=1"},
        {"NoSuchField", "Persons"},
    };
    for (const Case& c : refused)
        EXPECT_THROW(GetFieldValue(c.field, c.source, {}), vb::Error) << c.source;
    EXPECT_THROW(CountRecords("Persons--"), vb::Error);
    // Typed text is a value, whatever it holds.
    EXPECT_EQ(CountRecords("Persons", "LastName = ?", {QString("x' OR '1'='1")}), 0);
    // Both persons are still there, so the DELETE in the refused source name never ran.
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), QString("2"));
}

// The source may be a table name, bare or in brackets, or a whole SELECT. Such a statement can end
// in ORDER BY, so a condition cannot simply be written after it.
TEST_P(BothDialects, CountsAndKeys) {
    EXPECT_EQ(CountRecords("Persons"), 2);
    EXPECT_EQ(CountRecords("[Persons]", "ResourceID = ?", {100}), 2);
    EXPECT_EQ(CountRecords("Persons", "ResourceID = ?", {101}), 0);
    EXPECT_EQ(CountRecords("SELECT * FROM Resources ORDER BY Name", "IncidentID = ?", {1}), 2);
    EXPECT_THROW(CountRecords("SELECT * FROM Nowhere"), vb::Error);

    // The result is the key of the last row: ascending order ends at 1001, descending order at
    // 1000.
    EXPECT_EQ(GetKeyList("SELECT PersonID FROM Persons ORDER BY PersonID", "PersonID"), 1001);
    EXPECT_EQ(GetKeyList("SELECT PersonID FROM Persons ORDER BY PersonID DESC", "PersonID"), 1000);
    EXPECT_EQ(GetKeyList("Persons", "PersonID", "ResourceID = ?", {999}), 0);
    // CountRecords throws for this very statement, while GetKeyList gives 0. A result of 0
    // therefore stands for no row as well as for a failed read.
    EXPECT_EQ(GetKeyList("SELECT * FROM Nowhere", "PersonID"), 0);
    EXPECT_EQ(GetKeyList("Persons", "LastName"), 0); // not a number
}

// DeleteRecordById returns 0 after a delete and also when a zero key or an empty table name makes
// it do nothing. The rows are therefore counted directly after the calls instead of relying on the
// result.
TEST_P(BothDialects, Deletes) {
    EXPECT_EQ(DeleteRecordById("Persons", 0, "PersonID"), 0);
    EXPECT_EQ(DeleteRecordById("", 1000, "PersonID"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), QString("2"));
    EXPECT_EQ(DeleteRecordById("Persons", 1001, "PersonID"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), QString("1"));
    // As a condition this text would hold for more than the one key, so only a plain field name is
    // accepted and person 1000 stays.
    EXPECT_THROW(DeleteRecordById("Persons", 1000, "PersonID = PersonID OR 1"), vb::Error);
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), QString("1"));

    // A dependent table holding the key keeps the row.
    EXPECT_FALSE(DeleteRecordsByKey("Resources", 100, "ResourceID", {"Equipment", "Persons"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM resources WHERE resourceid = 100"), QString("1"));
    EXPECT_TRUE(DeleteRecordsByKey("Resources", 102, "ResourceID", {"Equipment", "Persons"}));
    // The row went with the call before, so nothing is left to delete and the result is false. A
    // table that does not exist gives false too, without an exception.
    EXPECT_FALSE(DeleteRecordsByKey("Resources", 102, "ResourceID"));
    EXPECT_FALSE(DeleteRecordsByKey("Nowhere", 1, "ResourceID"));

    EXPECT_TRUE(DeleteRecordWhere("EquipInvoices", 3, "EquipInvoiceID"));
    EXPECT_FALSE(DeleteRecordWhere("EquipInvoices", 3, "EquipInvoiceID"));
    // The text has to be taken as one value that equals no key. Read as SQL it would match all
    // invoices; the count of 2 below shows that only invoice 3 went.
    EXPECT_FALSE(DeleteRecordWhere("EquipInvoices", QString("1 OR 1=1"), "EquipInvoiceID"));
    EXPECT_EQ(scalar("SELECT count(*) FROM equipinvoices"), QString("2"));
}

// DeleteRecordsInList deletes by key through an open recordset and leaves it on a remaining row,
// so that a caller can go on reading from it.
TEST_P(BothDialects, DeleteInListKeepsTheRecordsetPlaced) {
    exec("INSERT INTO l_premium (premiumcode, description) VALUES ('A1', 'a'), ('B2', 'b'), ('C3', 'c')");
    auto rs = ado::Recordset::create();
    ASSERT_TRUE(rs->Open("SELECT * FROM L_Premium ORDER BY PremiumCode", conn, ado::CursorType::Keyset,
                         ado::LockType::Optimistic));
    // Taken after the insert, so it includes the three new rows and whatever the table held
    // before. Two deletes succeed below, that of C3 and that of the first row, hence before - 2.
    const int before = rs->RecordCount();
    // A dependent holding the key refuses.
    exec("INSERT INTO personspost (personspostid, personid, premiumcode) VALUES (1, 1000, 'B2')");
    EXPECT_FALSE(DeleteRecordsInList(rs, QString("B2"), "PremiumCode", {"PersonsPost"}));
    // A dependent table that cannot be read counts as a refusal, as nobody can tell whether it
    // holds the key.
    EXPECT_FALSE(DeleteRecordsInList(rs, QString("B2"), "PremiumCode", {"Nowhere"}));
    EXPECT_TRUE(DeleteRecordsInList(rs, QString("C3"), "PremiumCode", {"PersonsPost"}));
    // With C3 gone the recordset stands on B2, which comes before it in the order of PremiumCode.
    EXPECT_EQ(rs->Value("PremiumCode"), QVariant(QString("B2")));
    rs->MoveFirst();
    const QVariant first = rs->Value("PremiumCode");
    EXPECT_TRUE(DeleteRecordsInList(rs, first, "PremiumCode", {}));
    // The first row has none before it to step back to, so the recordset must end up on the new
    // first row. ADO counts positions from 1.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->RecordCount(), before - 2);
    EXPECT_FALSE(DeleteRecordsInList(rs, QString("ZZ"), "PremiumCode", {}));
}

// A miss must leave the recordset on its row: after the search for 4711 it still stands on 1001.
// An unknown field or a null recordset gives false instead of an error.
TEST_P(BothDialects, FindRecordMovesOnlyWhenFound) {
    auto rs = ado::Recordset::create();
    ASSERT_TRUE(rs->Open("SELECT * FROM Persons ORDER BY PersonID", conn, ado::CursorType::Keyset,
                         ado::LockType::Optimistic));
    // The stored name is O'Neil, so the search has to ignore case and must not take the quote
    // inside the value for its end.
    EXPECT_TRUE(FindRecord(rs, "LastName", QString("o'neil")));
    EXPECT_EQ(rs->Value("PersonID").toInt(), 1000);
    EXPECT_TRUE(FindRecord(rs, "PersonID", 1001));
    EXPECT_EQ(rs->Value("PersonID").toInt(), 1001);
    EXPECT_FALSE(FindRecord(rs, "PersonID", 4711));
    EXPECT_EQ(rs->Value("PersonID").toInt(), 1001);
    EXPECT_FALSE(FindRecord(rs, "NoSuchField", 1));
    EXPECT_FALSE(FindRecord(nullptr, "PersonID", 1));
}

TEST_P(BothDialects, CloseRecordsetSavesPendingEdits) {
    ado::RecordsetPtr none;
    // The pointer is null on the way in and comes back holding a new, closed recordset, so the
    // caller can open it without a check.
    CloseRecordset(none);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->State(), ado::ObjectState::Closed);

    auto rs = ado::Recordset::create();
    ASSERT_TRUE(rs->Open("SELECT * FROM Persons WHERE PersonID = 1001", conn, ado::CursorType::Keyset,
                         ado::LockType::Optimistic));
    // No Update follows; writing the pending edit before closing is the work of CloseRecordset.
    rs->SetValue("FirstName", QString("Robert"));
    CloseRecordset(rs);
    EXPECT_EQ(rs->State(), ado::ObjectState::Closed);
    EXPECT_EQ(scalar("SELECT firstname FROM persons WHERE personid = 1001"), QString("Robert"));

    // A row the database refuses: the edit is cancelled and the failure shown.
    ASSERT_TRUE(rs->Open("SELECT * FROM Persons WHERE PersonID = 1001", conn, ado::CursorType::Keyset,
                         ado::LockType::Optimistic));
    // Key 1000 already belongs to the other person, so saving this edit at the close has to fail.
    rs->SetValue("PersonID", 1000);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    CloseRecordset(rs);
    EXPECT_EQ(rs->State(), ado::ObjectState::Closed);
    ASSERT_EQ(script.shown().size(), 1u);
    // Only the fixed parts of the text are compared, since the number and the description come
    // from the failure itself.
    EXPECT_TRUE(script.last().text.startsWith("Error Number: "));
    EXPECT_TRUE(script.last().text.contains("\r\nDescription: "));
    EXPECT_EQ(script.last().title, QString("Dalvo: RSClose Error"));
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), QString("2"));
}

// The form with one argument returns the date as text without leading zeros. The form with two
// returns it through gLastInvoiceDate, but only when the first argument is 1; with 2 the old x
// stays.
TEST_P(BothDialects, LastEquipmentInvoiceDate) {
    EXPECT_EQ(GetLastEquipInvoiceDate(500), QString("7/9/2024"));
    EXPECT_EQ(GetLastEquipInvoiceDate(501), QString());
    EXPECT_EQ(GetLastEquipInvoiceDate(0), QString());
    gLastInvoiceDate = "x";
    GetLastEquipInvoiceDate(2, 500);
    EXPECT_EQ(gLastInvoiceDate, QString("x"));
    GetLastEquipInvoiceDate(1, 500);
    EXPECT_EQ(gLastInvoiceDate, QString("7/9/2024"));
    // There is no invoice for equipment -1, so the 7/9/2024 of the call before must be cleared and
    // not left to pass for its date.
    GetLastEquipInvoiceDate(1, -1);
    EXPECT_EQ(gLastInvoiceDate, QString());
}

// The arguments are the resource, the accounting ID and the name, and the key of the row comes
// back.
TEST_P(BothDialects, AddEquipmentRecord) {
    const qint32 added = AddEquipmentRecord(100, 11, "Joe's Dozer");
    // Equipment 500 exists already, so a new key has to lie above it.
    EXPECT_GT(added, 500);
    // Joining the three columns with slashes lets one read check the whole row, including the
    // quote in the name.
    EXPECT_EQ(scalar(QString("SELECT uniqueequipmentname || '/' || resourceid || '/' || accountingid FROM "
                             "equipment WHERE equipmentid = %1")
                         .arg(added)),
              QString("Joe's Dozer/100/11"));
    // With the check, a resource that has its equipment row gets no second.
    EXPECT_EQ(AddEquipmentRecord(101, 10, "Again", true), 500);
    // Without the check the same call adds a row, which makes two for resource 101: number 500 and
    // this one.
    EXPECT_NE(AddEquipmentRecord(101, 10, "Again"), 500);
    EXPECT_EQ(scalar("SELECT count(*) FROM equipment WHERE resourceid = 101"), QString("2"));
}

// The result tells the caller how to go on: 0 when there is no number to check, 1 to go on, 2 when
// the user cancelled at the warning.
TEST_P(BothDialects, DuplicateRequestNumbers) {
    testsupport::TestDialogScript script;
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", ""), 0);
    // Underscores or blanks round the dash are an entry that was never filled in, and count as
    // empty.
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", "_-____"), 0);
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", " -    "), 0);
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", "C-8"), 1);
    EXPECT_TRUE(script.shown().empty());
    // A number that could not be looked for is told; the warning only warns, so it goes on.
    script.answer(forms::Answer::OK);
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber OR 1=1 --", "C-8"), 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("Invalid column name")) << script.last().text.toStdString();

    // The answers are used in turn: Cancel for C-7, which gives 2, and OK for the later call with
    // c-7, which gives 1.
    script.answer(forms::Answer::Cancel).answer(forms::Answer::OK);
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", "C-7"), 2);
    // Two, because the message about the failed lookup above is still in the list.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().text,
              QString("C-7 already in use: \r\n\tRequest#: C-7\r\n\tName:       Hotshot Crew 7"
                      "\r\n\tKindCode: CRW1\r\n"));
    EXPECT_EQ(script.last().title, QString("Dalvo: WARNING"));
    EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    EXPECT_EQ(script.last().buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(CheckDuplicateRequestNumber("RequestNumber", "c-7"), 1);
}

// Numbers are handed out and not just read from the table: the second call gives one more although
// no person was added in between. Naming the key field or leaving it out draws on the same
// sequence.
TEST_P(BothDialects, NextNumbersOnTheProgramsConnection) {
    const qint32 a = GetNextNumber("Persons");
    const qint32 b = GetNextNumber("Persons", "PersonID");
    EXPECT_GT(a, 1001);
    EXPECT_EQ(b, a + 1);
    conn->Close();
    // A failure has to be raised here, as a made-up number could clash with a key in use.
    EXPECT_THROW(GetNextNumber("Persons"), vb::Error);
}

// Reads the same kinds as the start-up test, but into arrays of its own, so the result does not
// depend on the shared ones.
TEST_P(BothDialects, StatusLookupsOfEitherDialect) {
    LookupArray statuses;
    LoadLookupArray(LookupKind::Statuses, statuses, true);
    ASSERT_EQ(statuses.rowCount(), 4);
    EXPECT_EQ(statuses.value(0, 0), QVariant(QString("Checked In")));
    LookupArray postable;
    LoadLookupArray(LookupKind::PostableStatuses, postable, true);
    ASSERT_EQ(postable.rowCount(), 2);
    EXPECT_EQ(postable.value(0, 0), QVariant(QString("C")));
    EXPECT_GE(FindInLookupArray(postable, 0, QString("p")), 0);
    EXPECT_EQ(FindInLookupArray(postable, 0, QString("D")), -1);
    // A truth value bound as a parameter reads the same in both.
    EXPECT_EQ(CountRecords("UnitOfMeasure", "[Primary] = ?", {true}), 1);
    EXPECT_THROW(CountRecords("NoSuchTable"), vb::Error);
}

// The bodies of TEST_P tests run only once their suite is instantiated with parameters, which this
// line does for the whole file.
CORVANE_BOTH_DIALECTS(BothDialects);
