// The OF-286 window and the contractor invoice window as a user drives them.

#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/twips.h"
#include "platform/report/viewer.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/form7.h"
#include "scrivo/form8.h"
#include "scrivo/showreport.h"
#include "tests/scrivo/invoicedata.h"
#include "tests/scrivo/otherviewer.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using scrivotest::InvoiceTest;

namespace {

// Drives the two invoice windows through their child widgets and judges the outcome by the dialogs
// shown, the database rows, the print jobs and the text of exported files. A Form7 case usually
// opens the window, picks contractor, agreement and equipment, fills in the last date, then clicks
// a run or delete button. The dialog answers are queued before the click that raises the dialogs,
// because the click returns after they have been answered. The starting resource passes through
// the shared State(), and the viewers are looked up by number, 1 and 2. The contractor invoice
// case runs on the base fixture and builds its own window.
class Form7Test : public InvoiceTest {
protected:
    void TearDown() override {
        // The window is destroyed first, so it no longer exists when the base fixture takes down
        // its own state.
        window.reset();
        InvoiceTest::TearDown();
    }
    // Form7 picks up its starting resource from State().gSelectedID, so the value is set before
    // the window is constructed. The default "0" opens it blank. On a second call the new window
    // is built before the old one is destroyed, and pointers from the earlier call then dangle.
    Form7* open(const QString& selected = "0") {
        State().gSelectedID = selected;
        window = std::make_unique<Form7>();
        // The unique_ptr owns the window. If closing it also deleted it, reset() would delete it a
        // second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window.get();
    }
    // The name is the whole object name, index included, as in "optPrint(1)". A wrong name or type
    // gives null, which the callers dereference without a check.
    template <typename T> T* child(const QString& name) { return window->findChild<T*>(name); }
    // Each text is followed by a direct call of its change handler, going from contractor to
    // agreement to equipment. The window must already be open.
    void pickEquipment() {
        child<forms::DataCombo>("dbcContractors")->setText("ACME EARTHWORKS");
        window->dbcContractors_ItemChange();
        child<forms::DataCombo>("dbcAgreements")->setText("AG-2024-01");
        window->dbcAgreements_ItemChange();
        child<forms::DataCombo>("dbcEquipments")->setText("DOZER-42");
        window->dbcEquipments_ItemChange();
    }
    // Looking the widget up as QAbstractButton lets one helper press both push buttons and radio
    // buttons.
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // The window's size and where its buttons stand on the screen.
    std::string buttonPlaces() {
        // Pending layout work is handled first, since a move still waiting in the event queue
        // would not show in the positions.
        QApplication::processEvents();
        QStringList out{QStringLiteral("%1x%2").arg(window->width()).arg(window->height())};
        for (const char* name : {"cmdDelete", "RunButton(0)", "RunButton(1)"}) {
            // Global coordinates also reveal a shift of the window or of a container the button
            // sits in, which a position relative to the parent would hide.
            const QPoint at = child<QPushButton>(QLatin1String(name))->mapToGlobal(QPoint(0, 0));
            out << QStringLiteral("%1 at %2,%3").arg(QLatin1String(name)).arg(at.x()).arg(at.y());
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }
    std::unique_ptr<Form7> window;
};

void exportFrom(int viewer) {
    auto* button = ViewerWindow(viewer)->viewer()->findChild<QToolButton*>(QStringLiteral("tbExport"));
    // A failed ASSERT leaves this helper but not the calling test, which goes on. The viewer
    // itself must be open, so callers check that before they export.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(Form7Test, OpensBlankOrOnThePassedResource) {
    open();
    EXPECT_TRUE(child<QRadioButton>("optPrint(1)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optDeduct(0)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optType(0)")->isChecked());
    EXPECT_TRUE(child<forms::MaskedEdit>("mskLastDate")->isEmpty());
    // The time of day is stored with the day 1899-12-30, the zero date of OLE Automation, and the
    // time box is expected to show just 07:30.
    exec("UPDATE resources SET releasedate = '2024-07-20', releasetime = '1899-12-30 07:30' WHERE resourceid "
         "= 300");
    open("R300");
    EXPECT_EQ(State().gEquipmentID, 42);
    EXPECT_EQ(child<forms::DataCombo>("dbcContractors")->text(), "ACME EARTHWORKS");
    EXPECT_EQ(child<forms::DataCombo>("dbcAgreements")->text(), "AG-2024-01");
    EXPECT_EQ(child<forms::MaskedEdit>("mskLastDate")->text(), "07/09/2024");
    EXPECT_EQ(child<forms::MaskedEdit>("mskDate")->text(), "07/20/2024");
    EXPECT_EQ(child<forms::DataCombo>("dbcTime")->text(), "07:30");
}

TEST_F(Form7Test, ReleaseTimesAreStoredAsTimesOrRefused) {
    open();
    pickEquipment();
    struct Case {
        const char* time;
        const char* stored; // HH24:MI, or "" for Null; null when refused
    };
    // Midnight written as 24:00 wraps to 00:00, and four bare digits gain their colon. The
    // incomplete 073 is saved as Null, just like an empty box, while 99:99 is refused.
    const Case cases[] = {{"24:00", "00:00"}, {"0730", "07:30"}, {"073", ""}, {"", ""}, {"99:99", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Both columns are cleared for each case, so a date saved by the case before cannot pass
        // for this one's result.
        exec("UPDATE resources SET releasedate = NULL, releasetime = NULL WHERE resourceid = 300");
        child<forms::MaskedEdit>("mskDate")->setText("07/20/2024");
        child<forms::DataCombo>("dbcTime")->setText(c.time);
        testsupport::TestDialogScript script;
        // An answer is queued just for the refused time, since the other saves are expected to
        // raise no dialog.
        if (!c.stored) script.answer(forms::Answer::OK);
        click("cmdSave");
        if (!c.stored) {
            EXPECT_EQ(script.last().title, "Scrivo: Error");
            // A refused time holds back the date as well: neither half of the release is saved.
            EXPECT_EQ(
                count("SELECT COUNT(*) FROM resources WHERE resourceid = 300 AND releasedate IS NOT NULL"),
                0);
            continue;
        }
        EXPECT_EQ(scalar("SELECT to_char(releasedate, 'MM/DD/YYYY') FROM resources WHERE resourceid = 300"),
                  "07/20/2024");
        // COALESCE turns a Null time into "", so the Null cases compare with the same check as the
        // stored times.
        EXPECT_EQ(
            scalar(
                "SELECT COALESCE(to_char(releasetime, 'HH24:MI'), '') FROM resources WHERE resourceid = 300"),
            c.stored);
    }
    // A release date before the check-in is refused by the library's check, time or not.
    exec("UPDATE resources SET checkindate = '2024-07-15', releasedate = NULL WHERE resourceid = 300");
    child<forms::MaskedEdit>("mskDate")->setText("07/10/2024");
    child<forms::DataCombo>("dbcTime")->setText("");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    click("cmdSave");
    EXPECT_TRUE(script.last().text.contains("Is Prior To The Check-In Date"))
        << script.last().text.toStdString();
    // The refusal also empties the date box, and the row keeps its Null release date.
    EXPECT_TRUE(child<forms::MaskedEdit>("mskDate")->isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM resources WHERE resourceid = 300 AND releasedate IS NOT NULL"), 0);
}

TEST_F(Form7Test, RunsPreviewDraftsAndRecordAnOriginalSentToThePrinter) {
    // Neither equipment nor last date is given yet, and the message that comes up is the one about
    // the date.
    open();
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        click("RunButton(0)");
        EXPECT_EQ(script.last().text, "Last Date is blank.\r\nPlease enter a Last date.");
    }
    pickEquipment();
    child<forms::MaskedEdit>("mskLastDate")->setText("07/05/2024");
    {
        testsupport::TestDialogScript script;
        // RunButton(0) previews. With the window's default print kind, a draft, it opens both
        // viewers without asking anything.
        click("RunButton(0)");
        ASSERT_NE(ViewerWindow(1), nullptr);
        ASSERT_NE(ViewerWindow(2), nullptr);
        EXPECT_EQ(ViewerWindow(2)->windowTitle(), "Equipment Deductions & Additions");
    }
    click("optPrint(2)");
    // An original cannot be combined with the deductions-only choice, so that button is disabled.
    EXPECT_FALSE(child<QRadioButton>("optDeduct(2)")->isEnabled());
    {
        testsupport::TestDialogScript script;
        // OK answers the warning about an original and Yes the question that follows it.
        // RunButton(1) then prints instead of previewing.
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        click("RunButton(1)");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 1);
    // One run sends two jobs, the invoice form and its deductions form. The earlier preview added
    // none.
    EXPECT_EQ(printer->jobs().size(), 2);
    // The reprint takes the new invoice without a row chosen, and asks for its reason.
    click("optPrint(3)");
    const auto* list = child<forms::DataList>("tdblInvoices");
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->cellText(0, 0).toStdString(), "2005-OR-DEF-000001-000042A");
    // Column widths are kept in twips, so one pixel is allowed for rounding in the conversion.
    EXPECT_GE(forms::twipsToPixelsX(list->column(0)->width()) + 1, list->contentWidth(0)) << "cut";
    {
        testsupport::TestDialogScript script;
        script.input("LOST");
        click("RunButton(1)");
    }
    // Each item is the number in the original column joined to its reason: 1 for the first print,
    // 2 for the reprint.
    EXPECT_EQ(scalar("SELECT string_agg(original || reason, ',' ORDER BY original) FROM equipinvoicesreason"),
              "1Original,2LOST");
    // Withdrawal: two questions and a reason.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).input("WRONG PERIOD");
        click("cmdDelete");
        EXPECT_TRUE(script.shown()[0].text.contains("Invoice #: 2005-OR-DEF-000001-000042A"));
    }
    // This reads the del value of the single invoice row, not a number of rows. The withdrawn
    // invoice stays in the table, marked 1.
    EXPECT_EQ(count("SELECT del FROM equipinvoices"), 1);
    // Withdrawal sets the postings' invoiceid back to 0, which unties them from the invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 0);
    // The window goes back to the draft print kind after the withdrawal.
    EXPECT_TRUE(child<QRadioButton>("optPrint(1)")->isChecked());
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // The one invoice is already withdrawn, so a second try ends in a single message.
        click("cmdDelete");
        EXPECT_EQ(script.last().text, "No invoices for selected resource");
    }
}

// Export from either preview window of an ORIGINAL records it as Print does and writes the OF-286
// and its deductions form to the files named; a cancelled file keeps nothing. A reprint exported
// is counted as a print; a DRAFT exports as it shows.
TEST_F(Form7Test, AnOriginalExportedFromItsPreviewIsRecordedOnce) {
    QTemporaryDir dir;
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files); };
    open();
    pickEquipment();
    child<forms::MaskedEdit>("mskLastDate")->setText("07/05/2024");
    {
        testsupport::TestDialogScript script;
        click("RunButton(0)");
        ASSERT_NE(ViewerWindow(1), nullptr);
        script.file(dir.filePath("draft.pdf"));
        exportFrom(1);
    }
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("draft.pdf")).contains("DRAFT"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
    // The draft is removed so that the check for an empty folder below speaks for the cancelled
    // export alone.
    QFile::remove(dir.filePath("draft.pdf"));

    click("optPrint(2)");
    {
        testsupport::TestDialogScript script;
        click("RunButton(0)");
        ASSERT_NE(ViewerWindow(2), nullptr);
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        // The first file is named and the second cancelled. The export must then drop the first
        // one too, and record neither invoice nor postings.
        script.file(dir.filePath("of286.pdf")).cancel().answer(forms::Answer::OK);
        exportFrom(2);
        EXPECT_EQ(script.last().text,
                  "The export was cancelled.\r\n\r\nNothing was recorded and no file was kept.");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 0);
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

    {
        testsupport::TestDialogScript script;
        click("RunButton(0)");
        ASSERT_NE(ViewerWindow(2), nullptr);
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        script.file(dir.filePath("of286.pdf")).file(dir.filePath("deductions.pdf")).answer(forms::Answer::OK);
        // The export starts from the second viewer here and from the first for the reprints below.
        // Either one writes both forms.
        exportFrom(2);
        // Exported, the warnings say so, and the end names the invoice recorded and its files.
        ASSERT_EQ(script.shown().size(), 5u);
        EXPECT_TRUE(script.shown()[0].text.startsWith("You are about to export an ORIGINAL Invoice.  "))
            << script.shown()[0].text.toStdString();
        EXPECT_TRUE(script.shown()[1].text.endsWith("\r\n\r\nExport Original Invoice?"))
            << script.shown()[1].text.toStdString();
        EXPECT_EQ(script.last().text,
                  "Invoice 2005-OR-DEF-000001-000042A is recorded.\r\n\r\nFiles written:\r\n" +
                      dir.filePath("of286.pdf") + "\r\n" + dir.filePath("deductions.pdf"));
    }
    // A recorded export closes both previews.
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(2), nullptr);
    EXPECT_EQ(scalar("SELECT invoicenumber || invoicesuffix FROM equipinvoices"),
              "2005-OR-DEF-000001-000042A");
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 3);
    const QString form = scrivotest::printedText(dir.filePath("of286.pdf"));
    EXPECT_TRUE(form.contains("ORIGINAL")) << form.toStdString();
    EXPECT_TRUE(form.contains("2005-OR-DEF-000001-000042A")) << form.toStdString();
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("deductions.pdf")).contains("FUEL"));

    // The reprint is headed with its reason as typed, on both forms, whole however wide the
    // reason the box takes.
    for (const QString& reason : {QStringLiteral("LOST"), QStringLiteral("WWWWWWW MMMMMMM")}) {
        SCOPED_TRACE(reason.toStdString());
        // Files of the round before are removed, so the text read below comes from this round's
        // export. In the first round there is nothing to remove.
        QFile::remove(dir.filePath("copy286.pdf"));
        QFile::remove(dir.filePath("copydeductions.pdf"));
        click("optPrint(3)");
        {
            testsupport::TestDialogScript script;
            script.input(reason);
            click("RunButton(0)");
            ASSERT_NE(ViewerWindow(1), nullptr);
            script.file(dir.filePath("copy286.pdf"))
                .file(dir.filePath("copydeductions.pdf"))
                .answer(forms::Answer::OK);
            exportFrom(1);
            EXPECT_EQ(
                script.last().text,
                "A reprint of invoice 2005-OR-DEF-000001-000042A is recorded.\r\n\r\nFiles written:\r\n" +
                    dir.filePath("copy286.pdf") + "\r\n" + dir.filePath("copydeductions.pdf"));
        }
        for (const char* file : {"copy286.pdf", "copydeductions.pdf"}) {
            const QString copy = scrivotest::printedText(dir.filePath(file));
            // The trailing \s demands white space right after the reason, so a reason cut short or
            // run into other text fails.
            EXPECT_TRUE(copy.contains(QRegularExpression("DUPLICATE ORIGINAL - " + reason + "\\s")))
                << file << copy.toStdString();
        }
    }
    // Reprints add reason rows numbered 2 and 3 but no further invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 1);
    EXPECT_EQ(scalar("SELECT string_agg(original || reason, ',' ORDER BY original) FROM equipinvoicesreason"),
              "1Original,2LOST,3WWWWWWW MMMMMMM");
    // Exports are recorded like prints, yet nothing reaches the printer.
    EXPECT_TRUE(printer->jobs().isEmpty());
}

// Choosing the equipment, the contract type or the print kind moves no button of the window.
TEST_F(Form7Test, TheButtonsStayPutForEveryPrintKindAndSelection) {
    open();
    // The window has to be shown for its layout and screen positions to be real.
    window->show();
    const std::string first = buttonPlaces();
    // "equipment" is not a widget name but stands for pickEquipment(). It comes last, so the three
    // contract types are tried with no equipment chosen.
    for (const char* step : {"optType(1)", "optType(2)", "optType(0)", "equipment"}) {
        if (std::string(step) == "equipment")
            pickEquipment();
        else
            click(QLatin1String(step));
        for (int kind : {1, 2, 3}) {
            testsupport::TestDialogScript script;
            // A reprint without equipment asks for it.
            if (kind == 3 && std::string(step) != "equipment") script.answer(forms::Answer::OK);
            click(QStringLiteral("optPrint(%1)").arg(kind));
            EXPECT_EQ(buttonPlaces(), first) << step << ", print kind " << kind;
        }
    }
    // The last round was a reprint with equipment, so the invoice list is now showing, and the
    // buttons held their places even so.
    EXPECT_TRUE(child<forms::DataList>("tdblInvoices")->isVisible());
}

TEST_F(Form7Test, DeductionsOnlyWithoutTotalsShowsNothing) {
    // With no adjustments left, a deductions-only run has nothing to total, so neither viewer
    // opens.
    exec("DELETE FROM contractoradjustments");
    open();
    pickEquipment();
    child<forms::MaskedEdit>("mskLastDate")->setText("07/05/2024");
    click("optDeduct(2)");
    testsupport::TestDialogScript script;
    click("RunButton(0)");
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(2), nullptr);
}

TEST_F(InvoiceTest, ContractorInvoiceCountsEachPostingAtItsGuarantee) {
    exec("INSERT INTO equipmentpost (equipmentpostid, activitydt, amt, guaramt, agreementid, equipmentid) "
         "VALUES "
         "(1, '2024-07-01', 120, 150, 50, 42), (2, '2024-07-02', 150, 120, 50, 42), (3, '2024-07-03', 80, "
         "80, 50, 42), "
         "(4, '2024-07-04', NULL, 10, 50, 42);"
         "INSERT INTO contractordebit (contractordebitid, amt, contractorid, equipmentid) VALUES (1, 25.5, "
         "7, 42)");
    // Each posting counts at the larger of its amount and its guarantee: 150 + 150 + 80 + 10 =
    // 390. The fourth has a Null amount and still counts at its guarantee of 10.
    EXPECT_EQ(ContractorPostingTotal(50, 42), *vb::Currency::parse("390"));
    EXPECT_EQ(ContractorDebits(7, 42), *vb::Currency::parse("25.5"));
    // A contractor without debits gives an empty value rather than zero.
    EXPECT_FALSE(ContractorDebits(8, 42).has_value());
    Form8 window;
    window.findChild<forms::DataCombo*>("dbcContractors")->setText("ACME EARTHWORKS");
    window.dbcContractors_ItemChange();
    window.findChild<forms::DataCombo*>("dbcAgreements")->setText("AG-2024-01");
    window.dbcAgreements_ItemChange();
    window.findChild<forms::DataCombo*>("dbcEquipment")->setText("DOZER 42");
    window.dbcEquipment_ItemChange();
    EXPECT_EQ(window.findChild<QLabel*>("lbTotalDebits")->text(), "$25.50");
    // The total is the postings less the debits: 390.00 - 25.50 = 364.50.
    EXPECT_EQ(window.findChild<QLabel*>("lbTotalInvoice")->text(), "$364.50");
    window.findChild<forms::DataCombo*>("dbcContractors")->setText("OTHER CO");
    // Changing the contractor clears the total worked out for the earlier choice.
    window.dbcContractors_ItemChange();
    EXPECT_TRUE(window.findChild<QLabel*>("lbTotalInvoice")->text().isEmpty());
}

TEST_F(Form7Test, AWithdrawalRefusesAnInvoiceAnotherViewerChangedMeanwhile) {
    // Another viewer acts after this one picked invoice A and before its lock: this one waits
    // for that lock, then finds A no longer the last live invoice and deletes nothing.
    struct Case {
        const char* name;
        const char* other;
    };
    const Case cases[] = {
        {"a newer invoice recorded",
         "INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicenumber, "
         "invoicesuffix, amount, del) VALUES (6, 42, '2024-07-06', '2024-07-10', 'N', 'B', 10, 0)"},
        {"the same invoice withdrawn",
         "INSERT INTO equipinvoicesreason (equipinvoicereasonid, equipinvoiceid, original, reason) VALUES "
         "(90, 5, -1, 'THEIRS'); UPDATE contractorpost SET invoiceid = 0 WHERE invoiceid = 5; "
         "UPDATE equipinvoices SET del = 1 WHERE equipinvoiceid = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with invoice 5 as the sole live invoice and with the postings tied to
        // it. The window is opened after this, so it sees that state.
        exec("DELETE FROM equipinvoicesreason; DELETE FROM equipinvoices; "
             "INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicenumber, "
             "invoicesuffix, amount, del) VALUES (5, 42, '2024-07-01', '2024-07-05', 'N', 'A', 1450, 0); "
             "UPDATE contractorpost SET invoiceid = 5");
        open();
        pickEquipment();
        scrivotest::OtherViewer other(db);
        other.exec("BEGIN");
        // This row lock on the equipment is held until the other viewer commits, and it is what
        // the withdrawal has to wait for.
        other.exec("SELECT equipmentid FROM equipment WHERE equipmentid = 42 FOR UPDATE");
        other.exec(c.other);
        // The commit is arranged before the click, because the click blocks on the lock and could
        // not return to let this code commit.
        other.commitWhenWaiting(scrivotest::LibraryBackendPid());
        testsupport::TestDialogScript script;
        // Two confirmations and a reason come first, then OK for the refusal. The user has
        // answered everything before the invoice turns out to have changed.
        script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).input("MINE").answer(forms::Answer::OK);
        click("cmdDelete");
        other.done();
        // Without a real wait the two viewers would not have overlapped, and the checks below
        // would prove nothing about the lock.
        EXPECT_TRUE(other.sawWait());
        // NA is the invoice number N followed by the suffix A, the invoice picked before the other
        // viewer's change.
        EXPECT_TRUE(script.shown()[0].text.contains("Invoice #: NA"));
        EXPECT_EQ(script.last().text, WithdrawnMeanwhileText());
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason WHERE reason = 'MINE'"), 0);
        // A withdrawal writes its reason with original = -1. The one row in the second case is the
        // other viewer's THEIRS.
        EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason WHERE original = -1"),
                  QString(c.name).contains("withdrawn") ? 1 : 0);
    }
    // Without another viewer the last live invoice goes.
    exec("DELETE FROM equipinvoicesreason; DELETE FROM equipinvoices WHERE equipinvoiceid = 6; UPDATE "
         "equipinvoices SET del = 0; UPDATE contractorpost SET invoiceid = 5");
    EXPECT_EQ(LatestLiveEquipInvoice(42), 5);
    // Invoice 4 is not the latest live one, so the call returns false and changes nothing.
    EXPECT_FALSE(WithdrawLatestEquipInvoice(42, 4, "OLDER"));
    EXPECT_TRUE(WithdrawLatestEquipInvoice(42, 5, "MINE"));
    // Invoice 5 is withdrawn by now, so repeating the call finds no live invoice to match.
    EXPECT_FALSE(WithdrawLatestEquipInvoice(42, 5, "AGAIN"));
    // A single row remains, so neither refused call left its reason behind.
    EXPECT_EQ(scalar("SELECT string_agg(original || reason, ',') FROM equipinvoicesreason"), "-1MINE");
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 0);
}
