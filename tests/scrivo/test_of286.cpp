// The OF-286: its period and totals, its queries, and the recording of an ORIGINAL or a
// reprint with the print of both forms, as one transaction.

#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/report/document.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/invoicesql.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "tests/platform/report/reporttest.h"
#include "tests/scrivo/invoicedata.h"
#include "tests/scrivo/otherviewer.h"
#include "tests/support/dialogscript.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace scrivo;
using scrivotest::InvoiceTest;

namespace {

// Reads an exact amount from text, so expected values carry no binary rounding. The parse result
// is dereferenced unchecked, so the text must be a valid amount.
vb::Currency money(const char* text) {
    return *vb::Currency::parse(QString::fromLatin1(text));
}

// Chooses the recording of an original. The "O" is also what the tests watch afterwards: a
// recorded first print turns it into "OA01", while a refused or failed one leaves it as it was.
void original(RunState& s) {
    s.gPrintMode = 2;
    s.gOrigRpt = "O";
}

} // namespace

TEST_F(InvoiceTest, PeriodTotalsAndDayGrossOfADraft) {
    RunState& s = State();
    // Only the last date is passed in; the first date of the period is worked out and checked on
    // the next line.
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    EXPECT_EQ(s.gStartDate, QDate(2024, 7, 1));
    // The other contractor's 999 and the adjustment after the period count in neither.
    EXPECT_EQ(s.gDebitTotal, money("120"));
    EXPECT_EQ(s.gAdditionTotal, money("50"));
    // Posting 3 has no InvoiceID and counts as uninvoiced; posting 4 is after the period.
    QList<vb::Currency> gross;
    // Walks the whole recordset, one row per posting, and leaves it at its end.
    for (s.gReportRS1->MoveFirst(); !s.gReportRS1->Eof(); s.gReportRS1->MoveNext())
        gross << invoicesql::Money(s.gReportRS1->Value("DayGross"));
    // 300 under a guarantee of 500 gives 500; 800 over it gives 800; 200 + 20 without one 220.
    EXPECT_EQ(gross, (QList<vb::Currency>{money("500"), money("800"), money("220")}));
    // The day grosses add up to 500 + 800 + 220 = 1520; less 120 of deductions and plus 50 of
    // additions that is 1450.
    EXPECT_EQ(Of286Amount(s), money("1450"));
    // Report 13 works on the run already prepared. Its two rows are the two adjustments inside the
    // period, the deduction of 120 and the addition of 50.
    s.gReportNumber = 13;
    ASSERT_TRUE(GetSQL(0));
    EXPECT_EQ(s.gReportRS1->RecordCount(), 2);
    EXPECT_EQ(s.gReportTitle2, "Equipment Deductions & Additions");
}

TEST_F(InvoiceTest, ContractTypesChooseMakeModelAndTitle) {
    RunState& s = State();
    struct Case {
        const char* type;
        const char* title;
        const char* make;
        const char* model;
    };
    // Only type "0" shows the equipment's own make and model. The other two put the kind of
    // contract in the Make column and DOZ in the Model column.
    const Case cases[] = {{"0", "OF-286", "CAT", "D6"},
                          {"1", "OF-286 Contract Crew", "CONTRACT CREW", "DOZ"},
                          {"2", "OF-286 Other Contract", "OTHER CONTRACT", "DOZ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s.gContractType = c.type;
        ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
        EXPECT_EQ(s.gReportTitle, c.title);
        EXPECT_EQ(s.gReportRS1->Value("Make").toString(), c.make);
        EXPECT_EQ(s.gReportRS1->Value("Model").toString(), c.model);
    }
    // A contract type outside 0 to 2 makes GetSQL return false. No dialog is scripted for this
    // call, unlike the one for the missing equipment below.
    s.gContractType = "9";
    s.gReportNumber = 7;
    EXPECT_FALSE(GetSQL(0));
    // A valid type is put back first, so that the refusal below is due to the equipment id of 0
    // alone.
    s.gContractType = "0";
    s.gEquipmentID = 0;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(GetSQL(0));
    EXPECT_EQ(script.last().text, "No EquipmentID");
    EXPECT_EQ(script.last().title, "Scrivo: GetSQLRS");
}

TEST_F(InvoiceTest, AnEquipmentOriginalIsNumberedMarkedAndPrintedWithItsDeductions) {
    RunState& s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    testsupport::TestDialogScript script;
    // Recording an original takes two answers, OK and then Yes, in this order. The other tests
    // that record one script the same pair.
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
    // The result is false although the recording succeeds, and it is false for refusals too. It
    // can't be used to tell them apart, so the tests look at the tables and the messages instead.
    EXPECT_FALSE(ProcessInvoicePrint(1, false));
    // Joins number, letter, amount and period into one text. The number starts with 2005, the year
    // the incident began, although the postings are from 2024; 000042 is the equipment id filled
    // up to six digits, and A marks the first invoice.
    EXPECT_EQ(
        scalar(
            "SELECT invoicenumber || invoicesuffix || ':' || amount || ':' || to_char(firstdate, 'MMDD') || "
            "'-' || to_char(lastdate, 'MMDD') FROM equipinvoices"),
        "2005-OR-DEF-000001-000042A:1450.0000:0701-0705");
    // The first print is logged as copy 1 with the reason "Original"; reprints count on from this
    // row.
    EXPECT_EQ(scalar("SELECT original || reason FROM equipinvoicesreason"), "1Original");
    const QString id = scalar("SELECT equipinvoiceid FROM equipinvoices");
    // Recording writes the invoice's id into the postings it covers. Posting 4 lies after the last
    // date and has to stay free for the next invoice.
    EXPECT_EQ(scalar("SELECT string_agg(contractorpostid::text, ',' ORDER BY 1) FROM contractorpost WHERE "
                     "invoiceid = " +
                     id),
              "1,2,3");
    // Only the adjustments counted are marked: not the other contractor's, not the later one.
    EXPECT_EQ(
        scalar("SELECT string_agg(contractoradjustmentid::text, ',' ORDER BY 1) FROM contractoradjustments "
               "WHERE invoiceid = " +
               id),
        "1,2");
    // The state now holds the letter and the copy number: "O" has become "OA01", that is invoice
    // A, print 01.
    EXPECT_EQ(s.gOrigRpt, "OA01");
    EXPECT_EQ(s.gInvoiceID, id.toInt());
    EXPECT_EQ(s.gReportNumber, 7);
    // One recording prints two jobs, the OF-286 first and its itemized deductions second, and the
    // checks below depend on that order.
    const QStringList jobs = printer->jobs();
    ASSERT_EQ(jobs.size(), 2);
    const QString form = scrivotest::printedText(jobs[0]);
    EXPECT_TRUE(form.contains("2005-OR-DEF-000001-000042A")) << form.toStdString();
    EXPECT_TRUE(form.contains("$1,450.00"));
    EXPECT_TRUE(form.contains("ORIGINAL"));
    const QString deductions = scrivotest::printedText(jobs[1]);
    EXPECT_TRUE(deductions.contains("FUEL"));
    EXPECT_FALSE(deductions.contains("OTHER CONTRACTOR"));

    // The next one starts the day after and takes B; withdrawn, B is given again.
    s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 10)));
    // The first invoice ran to July 5, so the next period begins on July 6 without being told.
    EXPECT_EQ(s.gStartDate, QDate(2024, 7, 6));
    EXPECT_EQ(s.gPrevInvoices, "07/01/2024 - 07/05/2024 for $1,450.00\n");
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
    ProcessInvoicePrint(1, false);
    EXPECT_EQ(scalar("SELECT invoicesuffix FROM equipinvoices WHERE lastdate = '2024-07-10'"), "B");
    // The id is kept because the withdrawal and the count after it both need it.
    const int b = s.gInvoiceID;
    WithdrawEquipInvoice(b, "WRONG");
    // Withdrawing takes the mark off the postings of invoice B, while the three that belong to
    // invoice A must keep theirs.
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid = " + QString::number(b)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid = " + id), 3);
    EXPECT_EQ(NextEquipLetter(42), "B");
    EXPECT_EQ(NextInvoiceStart(42), QDate(2024, 7, 6));
}

TEST_F(InvoiceTest, EquipmentRecordingRefusals) {
    // The sql runs between preparing and recording, and null changes nothing. The printer flag
    // goes to PrintToFile and is false just for the case without a default printer. The message is
    // a part of the text expected, compared without regard to case.
    struct Case {
        const char* name;
        const char* sql;
        bool printer;
        const char* message;
    };
    const Case cases[] = {
        {"a posting added after the preview",
         "INSERT INTO contractorpost (contractorpostid, equipmentid, activitydt, amt, accountingid, "
         "invoiceid) VALUES "
         "(9, 42, '2024-07-04', 10, 10, 0)",
         true, "have changed since it was prepared"},
        {"an adjustment added after the preview",
         "INSERT INTO contractoradjustments (contractoradjustmentid, contractorid, equipmentid, activitydt, "
         "amt, "
         "invoiceid) VALUES (9, 7, 42, '2024-07-04', 10, 0)",
         true, "have changed since it was prepared"},
        {"no default printer", nullptr, false, "no default printer"},
        {"the incident has no start date", "UPDATE incidents SET startdate = NULL WHERE incidentid = 1", true,
         "needs the incident's start date and number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each pass first removes row 9 from both tables and
        // restores the start date that an earlier pass may have changed.
        exec(
            "DELETE FROM contractorpost WHERE contractorpostid = 9; DELETE FROM contractoradjustments WHERE "
            "contractoradjustmentid = 9; UPDATE incidents SET startdate = '2005-07-01' WHERE incidentid = 1");
        RunState& s = State();
        original(s);
        ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
        // The change has to come after prepareOf286. Made earlier, it would be part of the
        // prepared totals and there would be nothing to refuse.
        if (c.sql) exec(c.sql);
        // The old printer object is destroyed before the new one is made. A plain assignment would
        // build the new one first and run the old one's destructor last, with both alive for a
        // while.
        printer.reset();
        printer = std::make_unique<reporttest::PrintToFile>(c.printer);
        testsupport::TestDialogScript script;
        // The third answer, OK, is for the message that reports the refusal.
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
        EXPECT_TRUE(script.last().text.contains(c.message, Qt::CaseInsensitive))
            << script.last().text.toStdString();
        // After a refusal there may be no invoice, no print row and no marked posting or
        // adjustment, whichever point stopped it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason"), 0);
        // A posting may have no InvoiceID at all. COALESCE treats that as 0, which also means not
        // invoiced.
        EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM contractoradjustments WHERE invoiceid <> 0"), 0);
        EXPECT_EQ(s.gOrigRpt, "O");
    }
}

TEST_F(InvoiceTest, AFailureAtAnyWriteOfAnEquipmentOriginalLeavesNothing) {
    // The error text carries the table's name, so a failing pass shows which write was stopped.
    exec("CREATE FUNCTION forced_failure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
         "'forced failure of %', TG_TABLE_NAME; END $$");
    // Each pass breaks one of the five writes. Wherever the failure falls, the writes made before
    // it have to be undone as well.
    for (const char* write :
         {"INSERT ON equipinvoices", "INSERT ON equipinvoicesreason", "UPDATE ON contractorpost",
          "UPDATE ON contractoradjustments", "INSERT OR UPDATE ON nextnumber"}) {
        SCOPED_TRACE(write);
        RunState& s = State();
        original(s);
        ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
        // The trigger is created after the preparation, so it can strike only while recording.
        // Being a statement trigger, it fires even if the statement touches no row.
        exec(QString("CREATE TRIGGER forced BEFORE %1 FOR EACH STATEMENT EXECUTE FUNCTION forced_failure()")
                 .arg(write));
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
        EXPECT_TRUE(script.last().text.contains("forced failure")) << script.last().text.toStdString();
        EXPECT_TRUE(script.last().text.contains("Nothing was recorded"));
        // The table's name is the last word of the entry: "INSERT OR UPDATE ON nextnumber" gives
        // nextnumber. If the trigger stayed, the next pass could fail at this table instead of its
        // own.
        exec(QString("DROP TRIGGER forced ON %1").arg(QString(write).section(' ', -1)));
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM contractoradjustments WHERE COALESCE(invoiceid, 0) <> 0"), 0);
        EXPECT_EQ(s.gOrigRpt, "O");
    }
}

TEST_F(InvoiceTest, TwoViewersRecordingTheEquipmentMakeOneOriginal) {
    RunState& s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    // A second connection plays the other user. What it writes stays invisible to this viewer
    // until it commits.
    scrivotest::OtherViewer other(db);
    other.exec("BEGIN");
    // The row lock lasts until the other transaction ends, so a recording that locks the same
    // equipment has to wait for it.
    other.exec("SELECT equipmentid FROM equipment WHERE equipmentid = 42 FOR UPDATE");
    // The other user's invoice 900 covers the same period and takes its postings. This viewer
    // prepared its run before that, so its list of postings is out of date once the other commits.
    other.exec("INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicenumber, "
               "invoicesuffix, amount, del) VALUES (900, 42, '2024-07-01', '2024-07-05', 'N', 'A', 1450, 0); "
               "UPDATE contractorpost SET invoiceid = 900 WHERE activitydt < '2024-07-06'");
    const QString said = scrivotest::RecordWhileOtherCommits(other);
    EXPECT_TRUE(said.contains("have changed since it was prepared")) << said.toStdString();
    // The one invoice left is the other user's, and there is no print row, because that user wrote
    // none and this viewer was refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason"), 0);
    // Every marked posting carries 900. Rows without an id are not counted here, since NOT IN
    // gives null for them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid NOT IN (0, 900)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractoradjustments WHERE COALESCE(invoiceid, 0) <> 0"), 0);
}

TEST_F(InvoiceTest, ALastDateBeforeThePeriodIsRefused) {
    // An invoice ending on July 2 makes July 3 the first day of the next period, so a last date of
    // July 1 lies before it.
    exec("INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicesuffix, del) "
         "VALUES "
         "(5, 42, '2024-06-01', '2024-07-02', 'A', 0)");
    RunState& s = State();
    s.gEquipmentID = 42;
    s.gEndDate = QDate(2024, 7, 1);
    // The exception is caught by hand, so that its exact text can be compared, including the first
    // date it names.
    try {
        GetAdditionsDeductions(s);
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The last date is before the first date of the invoice period (07/03/2024).");
    }
}

TEST_F(InvoiceTest, ReprintsCountFromTheHighestPrintAndRefuseAWithdrawnInvoice) {
    RunState& s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    {
        // The block ends this script before the loop below makes scripts of its own.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        ProcessInvoicePrint(1, false);
    }
    // The recorded id is kept, and each pass puts it back into the state before reprinting.
    const int id = s.gInvoiceID;
    for (int copy : {2, 3}) {
        s.gPrintMode = 3;
        // The apostrophe is there on purpose: put into an SQL text without care, it would end the
        // string early and the insert would fail.
        s.gReason = "LOST'S";
        s.gOrigRpt = "PLOST'S";
        s.gInvoiceID = id;
        // The copy number is set back to 1 in each pass. The 3 of the second pass can therefore
        // come only from the prints on record, not from counting on in the state.
        s.gOriginalNumber = 1;
        // A reprint passes both dates of its period. Its adjustments are already marked as
        // invoiced, yet the total of 120 has to come out again.
        ASSERT_TRUE(GetAdditionsDeductions(s, QDate(2024, 7, 1), QDate(2024, 7, 5)));
        EXPECT_EQ(s.gDebitTotal, money("120"));
        s.gReportNumber = 7;
        // With an invoice's id GetSQL reads the recorded invoice; the drafts pass 0. In the second
        // pass two print rows exist already, so a join to all of them would give 3 x 2 = 6 rows
        // instead of 3.
        ASSERT_TRUE(GetSQL(id));
        // One row per posting: joined to the original's reason row only.
        EXPECT_EQ(s.gReportRS1->RecordCount(), 3);
        printer.reset();
        // A new printer starts with an empty list, so the two jobs counted below belong to this
        // reprint.
        printer = std::make_unique<reporttest::PrintToFile>();
        // The script holds no answers, because a reprint does not go through the OK and Yes of an
        // original.
        testsupport::TestDialogScript script;
        EXPECT_FALSE(ProcessInvoicePrint(1, false));
        EXPECT_EQ(s.gOriginalNumber, copy);
        // The code gains an F in front and the copy number in two digits behind: "PLOST'S" becomes
        // "FPLOST'S02", then "FPLOST'S03".
        EXPECT_EQ(s.gOrigRpt, QString("FPLOST'S0%1").arg(copy));
        ASSERT_EQ(printer->jobs().size(), 2);
    }
    // Original and reprints stand side by side in one table, numbered without gaps, and the
    // apostrophe is stored as it was given.
    EXPECT_EQ(scalar("SELECT string_agg(original || reason, ',' ORDER BY original) FROM equipinvoicesreason"),
              "1Original,2LOST'S,3LOST'S");
    WithdrawEquipInvoice(id, "GONE");
    s.gOrigRpt = "PX";
    // Withdrawal took the postings off the invoice, so a further reprint finds nothing to print
    // and says so instead of printing an empty form.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(ProcessInvoicePrint(1, false));
    EXPECT_EQ(script.last().text, "No Invoiced Postings to Print.");
    EXPECT_EQ(script.last().title, "Scrivo: No Postings");
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason"), 4);
}

TEST_F(InvoiceTest, APrintFromThePreviewRecordsThePreviewedRun) {
    RunState& s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    // The viewer keeps the run it was opened with, and ViewerContext(1) hands that run out. The
    // changes to the shared state below must not reach it.
    ShowReport(true, 1);
    ASSERT_NE(ViewerContext(1), nullptr);
    // Another piece of equipment picked in the window afterwards.
    s.gEquipmentID = 43;
    s.gStartDate = QDate(2024, 8, 1);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
    // This form of the call takes the run to record from the viewer instead of the shared state.
    // The result must be equipment 42 from July 1, not 43 from August 1.
    EXPECT_FALSE(ProcessInvoicePrint(*ViewerContext(1), 1, true));
    // Once the print has gone through, the viewer that showed the preview is closed.
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(scalar("SELECT equipmentid || ':' || to_char(firstdate, 'MMDD') FROM equipinvoices"),
              "42:0701");

    // A DRAFT previewed and then printed after ORIGINAL was chosen prints the draft only.
    s.gEquipmentID = 42;
    s.gPrintMode = 1;
    s.gOrigRpt = "D";
    // A second run is prepared, this time as a draft up to July 10, after the first invoice has
    // been recorded.
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 10)));
    ShowReport(true, 1);
    // Only the shared state changes to ORIGINAL here; the open viewer still holds a draft.
    original(s);
    // A draft print returns true, where the recordings above return false. The number of invoices
    // stays at 1.
    EXPECT_TRUE(ProcessInvoicePrint(*ViewerContext(1), 1, true));
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 1);
}

// An adjustment another user commits while this viewer records would be marked without being
// counted: the invoice is refused instead, and nothing is recorded.
TEST_F(InvoiceTest, AnAdjustmentCommittedDuringTheRecordingRefusesIt) {
    RunState& s = State();
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    // The row must exist before the other user can lock it. If it is there already, the insert
    // does nothing.
    exec("INSERT INTO nextnumber (tablename, maxnumber) VALUES ('EquipInvoicesReason', 0) ON CONFLICT DO "
         "NOTHING");
    scrivotest::OtherViewer other(db);
    other.exec("BEGIN");
    // Setting the value to itself changes nothing but locks the row until the commit. A recording
    // that needs its next number from this row is held up there, in the middle of its work.
    other.exec("UPDATE nextnumber SET maxnumber = maxnumber WHERE tablename = 'EquipInvoicesReason'");
    // The new adjustment falls inside the period but is not yet committed. The prepared totals do
    // not hold its 30.00, so marking it as invoiced would leave the invoice's amount and its
    // adjustments apart.
    other.exec(
        "INSERT INTO contractoradjustments (contractoradjustmentid, contractorid, equipmentid, resourceid, "
        "activitydt, description, amt, invoiceid) VALUES (9, 7, 42, 300, '2024-07-04', 'LATE FUEL', 30, 0)");
    const QString said = scrivotest::RecordWhileOtherCommits(other);
    EXPECT_TRUE(
        said.contains("The postings of this invoice have changed since it was prepared. Run it again."))
        << said.toStdString();
    // Three counts show that the whole recording was undone, including what it may have written
    // before it had to wait.
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE COALESCE(invoiceid, 0) <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractoradjustments WHERE COALESCE(invoiceid, 0) <> 0"), 0);
}

// The invoice as CSV tells on every line whose invoice it is: the contractor, the equipment, the
// agreement, the number and the dates under the form's labels; its additions and deductions stand
// under their own headings, not under a day's gross.
TEST_F(InvoiceTest, TheInvoiceAsCsvCarriesItsContractorEquipmentNumberAndDatesOnEveryLine) {
    RunState& s = State();
    // Reads whichever report the state holds at the moment of the call, so the report has to be
    // prepared anew before each use.
    const auto exported = [&] { return reporttest::csvOf(*s.gReport); };
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    const auto draft = exported();
    // Each entry names a row by one of its cells, then a heading and the value expected there; an
    // empty result means that all agree. The total of $1,520.00 is 500 + 800 + 220, before
    // deductions and additions.
    EXPECT_EQ(reporttest::cellsDiffer(draft, {{"07/01/2024", "Contractor", "ACME EARTHWORKS"},
                                              {"07/03/2024", "Contractor", "ACME EARTHWORKS"},
                                              {"07/03/2024", "Contractor No.", "K-77"},
                                              {"07/03/2024", "Equipment", "DOZER-42"},
                                              {"07/03/2024", "Make", "CAT"},
                                              {"07/03/2024", "Model", "D6"},
                                              {"07/03/2024", "Agreement", "AG-2024-01"},
                                              {"07/03/2024", "Incident", "BEAR RIDGE"},
                                              {"07/03/2024", "Inclusive dates", "(07/01/2024 - 07/05/2024)"},
                                              {"07/03/2024", "Gov't operator", "X"},
                                              {"07/03/2024", "Gov't supplies", ""},
                                              {"07/03/2024", "Day gross", "$220.00"},
                                              {"Gross", "Day gross", "$1,520.00"},
                                              {"$120.00", "Deductions", "$120.00"},
                                              {"$120.00", "Day gross", ""},
                                              {"Net amount", "Equipment", "DOZER-42"},
                                              {"07/03/2024", "Print", "DRAFT"},
                                              {"07/03/2024", "Agreement begins", "01/01/2024"},
                                              {"07/03/2024", "Agreement expires", "12/31/2024"},
                                              {"07/03/2024", "Incident number", "OR-DEF-000001"}})
                  .toStdString(),
              "");
    EXPECT_EQ(reporttest::internalHeadings(draft).toStdString(), "");
    // The additions' line holds its amount under Additions alone.
    const QStringList& head = draft.front();
    const auto additions = head.indexOf("Additions"), dayGross = head.indexOf("Day gross");
    // A missing heading gives -1, and no cell would match that, so the test stops here with a
    // clear reason.
    ASSERT_GE(additions, 0);
    int lines = 0;
    // value() returns an empty text when a row is shorter than the position asked for, so lines of
    // different length need no check of their own.
    for (const QStringList& row : draft)
        if (row.value(additions) == "$50.00") {
            ++lines;
            EXPECT_EQ(row.value(dayGross), "") << row.join('|').toStdString();
        }
    // Exactly one line may carry the addition: none would mean it was lost, two that it was
    // repeated.
    EXPECT_EQ(lines, 1);

    // The original recorded and reprinted: its number and period.
    original(s);
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        ProcessInvoicePrint(1, false);
    }
    const int id = s.gInvoiceID;
    s.gPrintMode = 3;
    s.gOrigRpt = "PLOST";
    s.gOriginalNumber = 1;
    // The reprint is only prepared and exported, not printed, so the recorded invoice is read back
    // without adding a print row.
    ASSERT_TRUE(GetAdditionsDeductions(s, QDate(2024, 7, 1), QDate(2024, 7, 5)));
    s.gReportNumber = 7;
    ASSERT_TRUE(GetSQL(id));
    EXPECT_EQ(
        reporttest::cellsDiffer(exported(), {{"07/01/2024", "Invoice No.", "2005-OR-DEF-000001-000042A"},
                                             {"07/03/2024", "Invoice No.", "2005-OR-DEF-000001-000042A"},
                                             {"07/03/2024", "Invoice period", "07/01/2024 - 07/05/2024"},
                                             {"07/03/2024", "Contractor", "ACME EARTHWORKS"}})
            .toStdString(),
        "");
}

// The itemized deductions as CSV: whose they are and which print on every line, under the
// form's labels.
TEST_F(InvoiceTest, TheDeductionsAsCsvCarryTheirInvoiceOnEveryLine) {
    RunState& s = State();
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    s.gReportNumber = 13;
    ASSERT_TRUE(GetSQL(0));
    const auto table = reporttest::csvOf(*s.gReport);
    // In this report both kinds share one Amount column, so the sign tells them apart: a deduction
    // of $120.00 stands against an addition of -$50.00. The OF-286 has a column for each.
    EXPECT_EQ(reporttest::cellsDiffer(table, {{"FUEL", "Print", "DRAFT"},
                                              {"FUEL", "Incident", "BEAR RIDGE"},
                                              {"FUEL", "Incident number", "OR-DEF-000001"},
                                              {"FUEL", "Contractor", "ACME EARTHWORKS"},
                                              {"FUEL", "Amount", "$120.00"},
                                              {"MOVE IN", "Amount", "-$50.00"}})
                  .toStdString(),
              "");
    EXPECT_EQ(reporttest::internalHeadings(table).toStdString(), "");
}

// The OF-286 and its itemized deductions, printed as a draft, as the original and as a reprint,
// name the invoice and the print alike: a draft its number without the letter an original gets,
// the original and each reprint its number and letter, the print kind and which copy it is.
TEST_F(InvoiceTest, BothFormsOfEachPrintNameTheInvoiceAndThePrintAlike) {
    RunState& s = State();
    // What a form says, wherever on its page: the invoice numbers, the print kinds and the copies.
    const auto said = [](const QString& text) {
        // Collects the different matches of a pattern. The set drops repeats and sorts, so a
        // number printed several times counts once, and a form that names two different ones shows
        // both.
        const auto all = [&](const char* pattern) {
            std::set<std::string> found;
            auto it = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(text);
            while (it.hasNext())
                found.insert(it.next().captured(0).toStdString());
            return std::vector<std::string>(found.begin(), found.end());
        };
        // The number may end in one letter but not run on into more letters or digits. The
        // lookbehind keeps the ORIGINAL within DUPLICATE ORIGINAL from counting as a kind of its
        // own.
        return std::make_tuple(all("2005-OR-DEF-000001-\\d{6}[A-Z]?(?![A-Za-z0-9])"),
                               all("DUPLICATE ORIGINAL - [A-Z]+|(?<!DUPLICATE )ORIGINAL|DRAFT"),
                               all("\\b\\d\\d (?:Original|LOST)\\b"), text.contains("Copy"));
    };
    struct Case {
        const char* print;
        const char* number;
        const char* kind;
        const char* copy;
    };
    // The order matters: the reprint uses the invoice that the original before it recorded. An
    // empty copy means that no copy number may appear at all.
    const Case cases[] = {{"draft", "2005-OR-DEF-000001-000042", "DRAFT", ""},
                          {"original", "2005-OR-DEF-000001-000042A", "ORIGINAL", "01 Original"},
                          {"reprint", "2005-OR-DEF-000001-000042A", "DUPLICATE ORIGINAL - LOST", "02 LOST"}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.print);
        QStringList forms;
        testsupport::TestDialogScript script;
        if (std::string(c.print) == "draft") {
            ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
            // A draft is exported to files instead of printed. GetSQL builds the report named by
            // gReportNumber, so each form is built and saved before the next one takes its place.
            for (int report : {7, 13}) {
                s.gReportNumber = report;
                ASSERT_TRUE(GetSQL(0));
                forms << dir.filePath(QString::number(report) + ".pdf");
                s.gReport->format()->exportPdf(forms.back());
            }
        } else if (std::string(c.print) == "original") {
            original(s);
            ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
            script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            ProcessInvoicePrint(1, false);
            // An original's two forms are taken from the printer, in the same order as the draft's
            // files: the OF-286, then the deductions.
            forms = printer->jobs();
        } else {
            s.gPrintMode = 3;
            s.gReason = "LOST";
            s.gOrigRpt = "PLOST";
            s.gOriginalNumber = 1;
            ASSERT_TRUE(GetAdditionsDeductions(s, QDate(2024, 7, 1), QDate(2024, 7, 5)));
            s.gReportNumber = 7;
            // gInvoiceID still holds the id set when the original was recorded one pass earlier.
            ASSERT_TRUE(GetSQL(s.gInvoiceID));
            printer.reset(); // the reprint's jobs alone
            printer = std::make_unique<reporttest::PrintToFile>();
            ProcessInvoicePrint(1, false);
            forms = printer->jobs();
        }
        ASSERT_EQ(forms.size(), 2);
        for (const QString& form : forms) {
            SCOPED_TRACE(form.toStdString());
            const QString text = scrivotest::printedText(form);
            const std::vector<std::string> copies =
                *c.copy ? std::vector<std::string>{c.copy} : std::vector<std::string>{};
            // The final true stands for the word "Copy", which is expected on every form, even on
            // a draft that has no copy number beside it.
            EXPECT_EQ(said(text), std::make_tuple(std::vector<std::string>{c.number},
                                                  std::vector<std::string>{c.kind}, copies, true))
                << text.toStdString();
        }
    }
}

// The itemized deductions say which print they are in words, as the OF-286 does, not by the
// window's code for it ("Print D", "Print OA01").
TEST_F(InvoiceTest, TheDeductionsSayWhichPrintTheyAreInWords) {
    RunState& s = State();
    struct Case {
        const char* code;
        const char* printed;
    };
    // The words come from the code's first letters. For a reprint the reason is kept as typed:
    // "FPLost in mail02" loses the FP in front and the 02 behind, and gives the same text as
    // "PLost in mail".
    const Case cases[] = {{"D", "DRAFT"},
                          {"OA01", "ORIGINAL"},
                          {"PLost in mail", "DUPLICATE ORIGINAL - Lost in mail"},
                          {"FPLost in mail02", "DUPLICATE ORIGINAL - Lost in mail"}};
    // One preparation serves all the cases. Each pass changes only the print code and builds
    // report 13 again.
    ASSERT_TRUE(prepareOf286(QDate(2024, 7, 5)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        s.gOrigRpt = c.code;
        s.gReportNumber = 13;
        ASSERT_TRUE(GetSQL(0));
        const auto texts = s.gReport->format()->pageTexts(0);
        const auto label =
            std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "Print"; });
        // The label's position is used below, so the test must stop here if the page has no text
        // that is exactly "Print".
        ASSERT_NE(label, texts.end());
        QString beside;
        // Takes the first text on the label's line, to its right. Tops less than 60 units apart
        // count as the same line, since label and value need not start at the same height.
        for (const auto& t : texts)
            if (std::abs(t.rect.top() - label->rect.top()) < 60 && t.rect.left() >= label->rect.right() &&
                beside.isEmpty())
                beside = t.text;
        EXPECT_EQ(beside.toStdString(), c.printed);
        // Compares whole texts, so the code "D" does not clash with words that merely contain that
        // letter.
        for (const auto& t : texts)
            EXPECT_NE(t.text.toStdString(), c.code);
    }
}
