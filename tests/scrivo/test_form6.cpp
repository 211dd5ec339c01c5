// The OF-288 window as a user drives it: picks, print kinds, the run and its messages, the
// reprint reason, and the withdrawal's questions.

#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "scrivo/form6.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "tests/scrivo/invoicedata.h"
#include "tests/scrivo/otherviewer.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using scrivotest::InvoiceTest;

namespace {

// Owns the window under test and drives its controls by object name. Tests follow the user's
// order: open, pick, end date, print kind, then press; the fixture's state and database then show
// what the run did.
class Form6Test : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        if (HasFatalFailure()) return;
        // Year and number form the head of each invoice number, so person 1000 with suffix A reads
        // 2005-OR-DEF-000001-001000A.
        State().gIncidentYear = "2005";
        State().gIncidentNumber = "OR-DEF-000001";
    }
    // The window goes first, while the state and the database it was opened on are still there.
    void TearDown() override {
        window.reset();
        InvoiceTest::TearDown();
    }
    // The preselection is set before the window is built because the constructor takes no
    // argument: "0" is none, "R100" resource 100, "P4711" person 4711. Closing must not delete the
    // window, since the unique_ptr owns it. On a second call the new window is built before the
    // old one is destroyed.
    Form6* open(const QString& selected = "0") {
        State().gSelectedID = selected;
        window = std::make_unique<Form6>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window.get();
    }
    // Gives null for a wrong name or a wrong type. An index is part of the object name, as in
    // "RunButton(1)".
    template <typename T> T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // After setting the text it calls the window's handler itself, so a test gets the effect of a
    // pick without focus or key events. Another combo would get its text but no handler.
    void pick(const char* combo, const char* text) {
        auto* c = child<forms::DataCombo>(combo);
        c->setText(QString::fromLatin1(text));
        if (std::string(combo) == "dbcPersons") window->dbcPersons_ItemChange();
        if (std::string(combo) == "dbcCrewNames") window->dbcCrewNames_ItemChange();
        if (std::string(combo) == "dbcRequestNums") window->dbcRequestNums_ItemChange();
    }
    // 1 is DRAFT, 2 ORIGINAL and 3 a reprint. The temporary byte array lives to the end of the
    // statement, so the pointer handed to child stays valid during the search.
    void printKind(int index) {
        child<QRadioButton>(QString("optPrint(%1)").arg(index).toLatin1().constData())->click();
    }
    void setEnd(const QDate& d) { child<forms::DatePicker>("dtpEndDate")->setValue(d); }
    // 0 opens the previews, 1 sends the forms straight to the printer.
    void press(int index) { child<QPushButton>(index ? "RunButton(1)" : "RunButton(0)")->click(); }
    // The crew's ORIGINAL up to its second day, chosen as the user does, not yet previewed.
    void chooseCrewOriginal() {
        open();
        pick("dbcCrewNames", "CREW 7");
        // Set after the pick, because picking the crew moves the end date to 5 July and would
        // overwrite it.
        setEnd(QDate(2024, 7, 2));
        printKind(2);
    }
    // The window's size and where its buttons stand on the screen.
    std::string buttonPlaces() {
        // Pending layout events are handled first, or the old places would be read. Screen
        // coordinates are used so that a button also counts as moved when the panel around it
        // moves.
        QApplication::processEvents();
        QStringList out{QStringLiteral("%1x%2").arg(window->width()).arg(window->height())};
        for (const char* name : {"cmdReset", "RunButton(0)", "RunButton(1)"}) {
            const QPoint at = child<QPushButton>(name)->mapToGlobal(QPoint(0, 0));
            out << QStringLiteral("%1 at %2,%3").arg(QLatin1String(name)).arg(at.x()).arg(at.y());
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }
    std::unique_ptr<Form6> window;
};

// The ASSERT leaves this helper only; the calling test goes on and has to check the result itself.
void exportFrom(int viewer) {
    auto* button = ViewerWindow(viewer)->viewer()->findChild<QToolButton*>(QStringLiteral("tbExport"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Picking a resource fills in more than its name: the request number follows, and the end date
// goes from today to 5 July.
TEST_F(Form6Test, OpensOnDraftTodayOrThePreselectedResource) {
    open();
    EXPECT_TRUE(child<QRadioButton>("optPrint(1)")->isChecked());
    EXPECT_EQ(child<forms::DatePicker>("dtpEndDate")->value().toDate(), QDate::currentDate());
    // The window is never shown in this test, so isVisible would be false for every control;
    // isVisibleTo tells whether the control would show with its window.
    EXPECT_FALSE(child<forms::DataList>("tdblInvoices")->isVisibleTo(window.get()));
    EXPECT_EQ(window->selection().kind, Of288Selection::Kind::All);
    open("R100");
    EXPECT_TRUE(child<QRadioButton>("CrewOption")->isChecked());
    EXPECT_EQ(child<forms::DataCombo>("dbcCrewNames")->text(), "CREW 7");
    EXPECT_EQ(child<forms::DataCombo>("dbcRequestNums")->text(), "C-7");
    EXPECT_EQ(child<forms::DatePicker>("dtpEndDate")->value().toDate(), QDate(2024, 7, 5));
    EXPECT_EQ(window->selection().kind, Of288Selection::Kind::Resource);
    // A person who no longer exists leaves no selection.
    open("P4711");
    EXPECT_EQ(window->selection().kind, Of288Selection::Kind::All);
    // The id must be cleared too, or a later run could still work on a person who is not there.
    EXPECT_EQ(State().gPersonID, 0);
}

// Two jobs are the OF-288 and its Commissary Detail. The DRAFT heading is looked for on the second
// job, so it is not left to the first form alone.
TEST_F(Form6Test, DraftSentToThePrinterPrintsBothFormsAndRecordsNothing) {
    open();
    pick("dbcPersons", "ABLE, ANN");
    EXPECT_EQ(State().gPersonID, 1000);
    setEnd(QDate(2024, 7, 2));
    testsupport::TestDialogScript script;
    press(1);
    EXPECT_EQ(printer->jobs().size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
    EXPECT_TRUE(scrivotest::printedText(printer->jobs()[1]).contains("DRAFT"));
}

TEST_F(Form6Test, OriginalPreviewRecordsOnlyWhenPrintedFromItsWindow) {
    chooseCrewOriginal();
    EXPECT_TRUE(child<QLabel>("lblDefPrinter")->isVisibleTo(window.get()));
    testsupport::TestDialogScript script;
    press(0);
    ASSERT_NE(ViewerWindow(1), nullptr);
    ASSERT_NE(ViewerWindow(2), nullptr);
    // Opening the previews writes no invoice; that waits for the two confirmations below.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
    // The call is made from the second window's context, yet it prints both forms and closes both
    // windows. It returns false here, where it records, and also where the print is cancelled, so
    // the table and not the result tells whether anything was recorded.
    EXPECT_FALSE(ProcessInvoicePrint(*ViewerContext(2), 2, true));
    EXPECT_EQ(ViewerWindow(1), nullptr);
    // One invoice for each of the crew's two members.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    EXPECT_EQ(printer->jobs().size(), 2);
}

// On the PDF file output, cancelling either form's file leaves nothing recorded and says so: an
// invoice recorded with no form printed would be lost to the user.
TEST_F(Form6Test, AnOriginalWhosePrintIsCancelledRecordsNothing) {
    QTemporaryDir dir;
    // The first pass cancels the first form's file; the second names a file for the first form and
    // cancels the other, so one form has already been given its file when the print stops.
    for (const bool firstPrinted : {false, true}) {
        SCOPED_TRACE(firstPrinted);
        // With PDF output each form asks for a file name, which gives the script something to
        // cancel.
        report::setPrinterFactory([] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            return p;
        });
        // The second pass can choose the same ORIGINAL again because the first recorded nothing
        // and left the postings free.
        chooseCrewOriginal();
        testsupport::TestDialogScript script;
        press(0);
        ASSERT_NE(ViewerWindow(2), nullptr);
        // Answers are used in the order they are queued: the two confirmations, the file of the
        // first form if it gets one, the cancelled file, and the box that reports it.
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        if (firstPrinted) script.file(dir.filePath("OF288.pdf"));
        script.cancel().answer(forms::Answer::OK);
        EXPECT_FALSE(ProcessInvoicePrint(*ViewerContext(2), 2, true));
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
        ASSERT_FALSE(script.shown().empty());
        EXPECT_TRUE(script.last().text.contains("The print was cancelled."))
            << script.last().text.toStdString();
        // No page headed ORIGINAL is left on the disk for an invoice that was not recorded.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
    }
}

// The preview's own Print button records the ORIGINAL and closes both report windows, the one
// it sits in among them.
TEST_F(Form6Test, AnOriginalPrintedWithThePreviewsButtonClosesItsWindows) {
    chooseCrewOriginal();
    testsupport::TestDialogScript script;
    press(0);
    ASSERT_NE(ViewerWindow(2), nullptr);
    // A QPointer turns null when its widget is destroyed, so the test can tell a deleted window
    // from one that is merely closed.
    QPointer<QWidget> shown = ViewerWindow(2);
    auto* print = ViewerWindow(2)->findChild<QToolButton*>("tbPrint");
    ASSERT_NE(print, nullptr);
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(2), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    EXPECT_EQ(printer->jobs().size(), 2);
    // The button clicked sits inside the window being closed, so the window is deleted later, not
    // during the click. Deferred deletes need this explicit call here, as no event loop runs to
    // handle them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

// A clerk without a printer exports the ORIGINAL from its preview: Export records it as Print does
// and writes each form to the file named, once; a cancelled file keeps no file and records nothing.
// A DRAFT exports as it shows.
TEST_F(Form6Test, AnOriginalExportedFromItsPreviewIsRecordedOnce) {
    QTemporaryDir dir;
    // Reads the folder anew at each call.
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files); };
    open();
    pick("dbcCrewNames", "CREW 7");
    setEnd(QDate(2024, 7, 2));
    {
        testsupport::TestDialogScript script;
        press(0);
        ASSERT_NE(ViewerWindow(1), nullptr);
        // A DRAFT asks for no confirmation: the file name is the one thing scripted, and the
        // window stays open afterwards.
        script.file(dir.filePath("draft.pdf"));
        exportFrom(1);
        EXPECT_NE(ViewerWindow(1), nullptr);
    }
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("draft.pdf")).contains("DRAFT"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
    // Removed so that the empty folder checked further down speaks for the ORIGINAL alone.
    QFile::remove(dir.filePath("draft.pdf"));

    printKind(2);
    {
        testsupport::TestDialogScript script;
        press(0);
        ASSERT_NE(ViewerWindow(1), nullptr);
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        // The first form is given a file and the second is cancelled, so of288.pdf must be taken
        // away again as well.
        script.file(dir.filePath("of288.pdf")).cancel().answer(forms::Answer::OK);
        exportFrom(1);
        EXPECT_EQ(script.last().text,
                  "The export was cancelled.\r\n\r\nNothing was recorded and no file was kept.");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();

    {
        testsupport::TestDialogScript script;
        // Previews the same selection again, which works because the cancelled export left its
        // postings without an invoice.
        press(0);
        ASSERT_NE(ViewerWindow(1), nullptr);
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        script.file(dir.filePath("of288.pdf")).file(dir.filePath("detail.pdf")).answer(forms::Answer::OK);
        exportFrom(1);
        // The box names the first and last number of the run, persons 1000 and 1001, and then the
        // files in the order they were asked for.
        EXPECT_EQ(script.last().text, "2 invoices are recorded, 2005-OR-DEF-000001-001000A to "
                                      "2005-OR-DEF-000001-001001A.\r\n\r\nFiles written:\r\n" +
                                          dir.filePath("of288.pdf") + "\r\n" + dir.filePath("detail.pdf"));
    }
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(2), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    // The crew's three postings up to 2 July now carry an invoice, which is what keeps them out of
    // the next run.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE invoiceid <> 0"), 3);
    const QString form = scrivotest::printedText(dir.filePath("of288.pdf"));
    EXPECT_TRUE(form.contains("ORIGINAL")) << form.toStdString();
    EXPECT_TRUE(form.contains("2005-OR-DEF-000001-001000A")) << form.toStdString();
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("detail.pdf")).contains("BOOTS"));
    EXPECT_TRUE(printer->jobs().isEmpty());
    {
        testsupport::TestDialogScript script;
        // The same selection run once more has no posting left to invoice, so no second pair of
        // invoices can come from it.
        script.answer(forms::Answer::OK);
        press(0);
        EXPECT_EQ(script.last().text, "No Non-Invoiced Data in this Selection. ");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
}

// A reprint is headed with the whole reason, as long and as wide as the box takes it, on the
// OF-288 and on the Commissary Detail printed with it.
TEST_F(Form6Test, AReprintIsHeadedWithItsWholeReasonOnBothForms) {
    QTemporaryDir dir;
    chooseCrewOriginal();
    {
        testsupport::TestDialogScript script;
        // An ORIGINAL is recorded first so that there is something to reprint.
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        press(1);
    }
    ASSERT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    // Seven W, a space and seven M make 15 characters, the most the reason box takes, in wide
    // letters, so a heading with too little room would cut it.
    const QString reason = "WWWWWWW MMMMMMM";
    printKind(3);
    {
        testsupport::TestDialogScript script;
        // The reason is asked for before the preview opens, as the headings need it. Exporting
        // then asks for the two files without the ORIGINAL's two confirmations.
        script.input(reason);
        press(0);
        ASSERT_NE(ViewerWindow(1), nullptr);
        script.file(dir.filePath("of288.pdf")).file(dir.filePath("detail.pdf")).answer(forms::Answer::OK);
        exportFrom(1);
        EXPECT_TRUE(script.last().text.startsWith("Reprints of 2 invoices are recorded, "))
            << script.last().text.toStdString();
    }
    // The reason stands in two places on each form: in the heading and after the copy number 02.
    for (const char* file : {"of288.pdf", "detail.pdf"}) {
        const QString copy = scrivotest::printedText(dir.filePath(file));
        EXPECT_TRUE(copy.contains("DUPLICATE ORIGINAL - " + reason)) << file << "\n" << copy.toStdString();
        EXPECT_TRUE(copy.contains("02 " + reason)) << file << " copy\n" << copy.toStdString();
    }
}

// The server's link lost after the preview: Export and Print say so once the ORIGINAL is
// confirmed, before the clerk names a file, and record nothing.
TEST_F(Form6Test, AnOriginalOnALostLinkSaysSoBeforeAnyFileIsNamed) {
    report::setPrinterFactory([] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        return p;
    });
    chooseCrewOriginal();
    for (const char* button : {"tbExport", "tbPrint"}) {
        SCOPED_TRACE(button);
        if (State().connection()->LinkLost()) {
            // Opened again by the clerk's next action, never by the one that found it lost.
            ado::beginAction();
            ASSERT_TRUE(State().connection()->Reopen());
        }
        testsupport::TestDialogScript script;
        press(0);
        ASSERT_NE(ViewerWindow(1), nullptr);
        {
            // Away for the press: a session merely ended is opened again unseen by the press's first
            // statement, and the export goes on.
            const testsupport::ServerAway away(db);
            script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
            QTest::mouseClick(ViewerWindow(1)->viewer()->findChild<QToolButton*>(button), Qt::LeftButton);
            EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text.toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 0);
        }
    }
}

// Enter, as in a dialog: on a button it presses that button, anywhere else the window's default
// button, "Send Invoice Directly to Printer". A DRAFT's direct print gives both forms to the printer.
TEST_F(Form6Test, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
    // Focus on the date or on a print kind falls through to the default button and prints; focus
    // on the preview button opens the previews and prints nothing.
    const struct {
        const char* focus;
        bool printed;
    } cases[] = {
        {"dtpEndDate", true}, {"optPrint(1)", true}, {"RunButton(1)", true}, {"RunButton(0)", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        // A preview left over from an earlier case would be taken for this one's in the last
        // check.
        CloseViewerWindows();
        // The printer keeps its jobs from case to case, so each case counts its own two by the
        // difference.
        const auto before = printer->jobs().size();
        open();
        pick("dbcPersons", "ABLE, ANN");
        setEnd(QDate(2024, 7, 2));
        auto* focus = child<QWidget>(c.focus);
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        testsupport::TestDialogScript script;
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(printer->jobs().size() - before, c.printed ? 2u : 0u);
        EXPECT_EQ(ViewerWindow(1) != nullptr, !c.printed);
    }
}

// The printer note and the invoice list appear and go with the print kind; no button moves.
TEST_F(Form6Test, TheButtonsStayPutForEveryPrintKindAndSelection) {
    // Gives Able an invoice, so the list has a row to show when a reprint is chosen.
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, del) VALUES (500, 1000, '2024-07-01', '2024-07-01', 'A', 1, 0)");
    open();
    // Shown for real, since the test compares places on the screen and ends with isVisible.
    window->show();
    const std::string first = buttonPlaces();
    const struct {
        const char* combo;
        const char* text;
    } selections[] = {{nullptr, "all personnel"},
                      {"dbcRequestNums", "C-7"},
                      {"dbcCrewNames", "CREW 7"},
                      {"dbcPersons", "ABLE, ANN"}};
    // Each of the four selections is tried with the three print kinds, twelve states in all,
    // against the places read when the window opened.
    for (const auto& sel : selections) {
        if (sel.combo)
            pick(sel.combo, sel.text);
        else
            child<QRadioButton>("AllOption")->click();
        for (int kind : {1, 2, 3}) {
            printKind(kind);
            EXPECT_EQ(buttonPlaces(), first) << sel.text << ", print kind " << kind;
        }
    }
    // The last state is Able with a reprint. Both controls must show there, or the buttons might
    // have stayed put merely because nothing appeared.
    EXPECT_TRUE(child<forms::DataList>("tdblInvoices")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblDefPrinter")->isVisible());
}

TEST_F(Form6Test, TheCommissaryDetailStillShowsAfterTheOf288IsBuilt) {
    // All personnel, as the user runs it without a pick: the OF-288 is built after the
    // Commissary Detail window opened, and that window keeps drawing its own rows.
    open();
    setEnd(QDate(2024, 7, 6));
    testsupport::TestDialogScript script;
    press(0);
    ASSERT_NE(ViewerWindow(1), nullptr);
    ASSERT_NE(ViewerWindow(2), nullptr);
    QStringList texts;
    // Reading the page's texts makes the window draw from its rows, so rows lost to the later
    // OF-288 would show up here as an exception.
    ASSERT_NO_THROW({
        for (const auto& t : ViewerWindow(2)->viewer()->document()->pageTexts(0))
            texts << t.text;
    });
    const QString page = texts.join(' ');
    EXPECT_TRUE(page.contains("Commissary Detail")) << page.toStdString();
    EXPECT_TRUE(page.contains("BOOTS")) << page.toStdString();
    EXPECT_TRUE(page.contains("GLOVES")) << page.toStdString();
}

// A person without an address prints no lone comma for the city line on either form.
TEST_F(Form6Test, AnEmptyAddressPrintsNoLoneComma) {
    // Clears the address parts of all persons, so whoever stands on the first page has none.
    exec("UPDATE persons SET city = '', state = '', zipcode = ''");
    open();
    setEnd(QDate(2024, 7, 6));
    testsupport::TestDialogScript script;
    press(0);
    // Looks at each piece of text alone: a comma within a longer text is allowed, a piece that is
    // nothing but a comma is not.
    for (int w : {1, 2}) {
        ASSERT_NE(ViewerWindow(w), nullptr);
        ASSERT_NO_THROW({
            for (const auto& t : ViewerWindow(w)->viewer()->document()->pageTexts(0))
                EXPECT_NE(t.text.trimmed(), ",") << w;
        });
    }
}

// Goes through the refusals in the order a user could meet them: no postings, no invoice chosen, a
// reason too long, an empty reason; a reprint that is accepted comes last.
TEST_F(Form6Test, RunRefusals) {
    open();
    pick("dbcPersons", "COLE, CY");
    setEnd(QDate(2024, 7, 2));
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        press(0);
        EXPECT_EQ(script.last().text, "No Non-Invoiced Data in this Selection. ");
        EXPECT_EQ(script.last().title, "Information");
    }
    pick("dbcPersons", "ABLE, ANN");
    printKind(3);
    EXPECT_TRUE(child<forms::DataList>("tdblInvoices")->isVisibleTo(window.get()));
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, del) "
         "VALUES (500, 1000, '2024-07-01', '2024-07-01', 'A', 1, 0); UPDATE personspost SET invoiceid = 500 "
         "WHERE "
         "personspostid = 1");
    // The option is already on, but a click on it still counts as a click and makes the list read
    // the invoice just inserted.
    printKind(3);
    // The person's invoices in the list's columns, to choose the one to reprint.
    const auto* list = child<forms::DataList>("tdblInvoices");
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->cellText(0, 0).toStdString(), "2005-OR-DEF-000001-001000A");
    // The column width is in twips and is converted to pixels; the added pixel allows for
    // rounding.
    EXPECT_GE(forms::twipsToPixelsX(list->column(0)->width()) + 1, list->contentWidth(0)) << "cut";
    // 0 stands for no invoice chosen. Further down 500 is set in the same way, without a click in
    // the list.
    State().gInvoiceID = 0;
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        press(0);
        EXPECT_EQ(script.last().text, "You must select an invoice to reprint.");
        EXPECT_EQ(script.last().title, "Scrivo:No Invoice");
    }
    State().gInvoiceID = 500;
    {
        // 16 characters refused, then an empty answer, then cancelled: nothing recorded.
        testsupport::TestDialogScript script;
        // The shown boxes alternate between the reason prompt (0 and 2) and the complaint (1 and
        // 3), hence the indexes below. OK on a complaint asks again, Cancel ends the run.
        script.input("SIXTEEN CHARS...").answer(forms::Answer::OK).input("").answer(forms::Answer::Cancel);
        press(1);
        EXPECT_EQ(script.shown()[1].text, "Reprint Reason too long.  Please re-enter.");
        EXPECT_EQ(script.shown()[3].text, "Did not recieve your response.  Please re-enter.");
        EXPECT_EQ(script.shown()[3].title, "Scrivo:Error with Reprint Reason");
    }
    {
        testsupport::TestDialogScript script;
        // 17 characters with the blanks at both ends, 15 without: the blanks go before the length
        // is judged, and the reason is stored without them.
        script.input(" FIFTEEN CHARS.. ");
        press(1);
    }
    EXPECT_EQ(scalar("SELECT reason FROM personsinvoicesreason"), "FIFTEEN CHARS..");
    // The reprint raises the invoice's original from 1 to 2.
    EXPECT_EQ(count("SELECT original FROM personsinvoices WHERE personsinvoiceid = 500"), 2);
}

TEST_F(Form6Test, WithdrawalAsksTwiceAndForAReason) {
    exec("INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, del) "
         "VALUES (500, 1000, '2024-07-01', '2024-07-01', 'A', 1, 0), (501, 1001, '2024-07-02', '2024-07-02', "
         "'A', 1, "
         "0); UPDATE personspost SET invoiceid = 500 WHERE personspostid = 1");
    open();
    {
        // Nothing is picked yet, so the window stands on all personnel and refuses although two
        // invoices exist.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        child<QPushButton>("cmdReset")->click();
        EXPECT_EQ(script.last().text, "No Invoices to Delete.");
    }
    pick("dbcCrewNames", "CREW 7");
    // None as the second answer means that the first refusal ends the questions; a null reason or
    // message means that step is not reached.
    struct Case {
        forms::Answer first, second;
        const char* reason;
        const char* message;
    };
    // The long reason has 26 characters, one over the limit; the reason accepted at the end has
    // exactly 25.
    const Case refused[] = {
        {forms::Answer::No, forms::Answer::None, nullptr, nullptr},
        {forms::Answer::Yes, forms::Answer::No, nullptr, nullptr},
        {forms::Answer::Yes, forms::Answer::Yes, "", "You must enter a reason to delete the Invoice"},
        {forms::Answer::Yes, forms::Answer::Yes, "TWENTY-SIX CHARACTERS LONG",
         "You must limit your entry to 25 characters and spaces."}};
    for (const Case& c : refused) {
        testsupport::TestDialogScript script;
        // Queues just the answers this case gets to.
        script.answer(c.first);
        if (c.second != forms::Answer::None) script.answer(c.second);
        if (c.reason) script.input(c.reason).answer(forms::Answer::OK);
        child<QPushButton>("cmdReset")->click();
        if (c.message) {
            EXPECT_EQ(script.last().text, c.message);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices WHERE del = 1"), 0);
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).input("TWENTY-FIVE CHARACTERS...");
    child<QPushButton>("cmdReset")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices WHERE del = 1"), 2);
    // A withdrawal marks the invoices with del and sets their postings back to invoice 0, so they
    // can be invoiced again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE invoiceid <> 0"), 0);
}

TEST_F(Form6Test, ACrewWithdrawalRefusesWhenAnotherViewerChangedAMembersLastInvoice) {
    // Another viewer acts while this one asks its questions; this one waits for the members'
    // locks, finds Bob's last invoice changed and withdraws nobody's.
    struct Case {
        const char* name;
        const char* other;
        int otherWithdrawals;
    };
    const Case cases[] = {
        {"a newer invoice recorded",
         "INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, "
         "original, "
         "del) VALUES (502, 1001, '2024-07-03', '2024-07-03', 'B', 1, 0)",
         0},
        {"the same invoice withdrawn",
         "INSERT INTO personsinvoicesreason (personsinvoicesreasonid, personsinvoiceid, original, reason) "
         "VALUES "
         "(90, 501, -1, 'THEIRS'); UPDATE personsinvoices SET del = 1 WHERE personsinvoiceid = 501",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the same start for each case. The reasons are deleted before the invoices whose ids
        // they hold.
        exec("DELETE FROM personsinvoicesreason; DELETE FROM personsinvoices; INSERT INTO personsinvoices "
             "(personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, original, del) VALUES "
             "(500, 1000, '2024-07-01', '2024-07-01', 'A', 1, 0), (501, 1001, '2024-07-02', '2024-07-02', "
             "'A', 1, "
             "0); UPDATE personspost SET invoiceid = 500 WHERE personspostid = 1");
        open();
        pick("dbcCrewNames", "CREW 7");
        scrivotest::OtherViewer other(db);
        other.exec("BEGIN");
        // Locks both members' rows, in order of their ids, so that this window's withdrawal has to
        // wait for the other transaction.
        other.exec(
            "SELECT personid FROM persons WHERE personid IN (1000, 1001) ORDER BY personid FOR UPDATE");
        // Changed but not yet committed, so the window still sees the old last invoices while it
        // asks its questions.
        other.exec(c.other);
        // Arranged before the click, which does not return until the other viewer has committed.
        other.commitWhenWaiting(scrivotest::LibraryBackendPid());
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).input("MINE").answer(forms::Answer::OK);
        child<QPushButton>("cmdReset")->click();
        other.done();
        // Without a wait seen, the two viewers would not have overlapped and the checks below
        // would prove nothing.
        EXPECT_TRUE(other.sawWait());
        EXPECT_EQ(script.last().text,
                  "The last invoice has changed since you were asked: another user has deleted it "
                  "or recorded a newer one.\r\n\r\nNothing was deleted.");
        // Neither the reason nor a withdrawal of this window remains; any invoice with del = 1 is
        // the other viewer's own.
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoicesreason WHERE reason = 'MINE'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices WHERE del = 1"), c.otherWithdrawals);
        // Ann's invoice had not changed, yet it keeps its posting: a crew is withdrawn whole or
        // not at all.
        EXPECT_EQ(count("SELECT COUNT(*) FROM personspost WHERE invoiceid = 500"), 1);
    }
}

// A pick typed in while the server is gone: one box says the link was lost, and the window keeps
// choosing what it chose before (its option, the other pickers and the end date), so a run
// invoices what the window shows. The server back, the same typing chooses the person.
TEST_F(Form6Test, APickThatFindsTheServerGoneKeepsTheSelectionShown) {
    open();
    window->show();
    QApplication::setActiveWindow(window.get());
    const auto type = [&](const char* combo, const char* text) {
        auto* c = child<forms::DataCombo>(combo);
        c->setFocus();
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), QString::fromLatin1(text));
        QTest::keyClick(c->lineEdit(), Qt::Key_Tab);
    };
    type("dbcCrewNames", "CREW 7");
    ASSERT_TRUE(child<QRadioButton>("CrewOption")->isChecked());
    ASSERT_EQ(child<forms::DatePicker>("dtpEndDate")->value().toDate(), QDate(2024, 7, 5));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    {
        // Away for the pick: a session merely ended is opened again unseen by its first statement.
        const testsupport::ServerAway away(db);
        type("dbcPersons", "COLE, CY");
    }
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text.toStdString();
    EXPECT_TRUE(child<QRadioButton>("CrewOption")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("PersonnelOption")->isChecked());
    EXPECT_EQ(child<forms::DataCombo>("dbcCrewNames")->text(), "CREW 7");
    EXPECT_EQ(child<forms::DataCombo>("dbcPersons")->text(), "");
    EXPECT_EQ(child<forms::DatePicker>("dtpEndDate")->value().toDate(), QDate(2024, 7, 5));
    EXPECT_EQ(window->selection().kind, Of288Selection::Kind::Resource);
    EXPECT_EQ(window->selection().id, 100);

    ado::beginAction();
    ASSERT_TRUE(State().connection()->Reopen());
    type("dbcPersons", "COLE, CY");
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(child<QRadioButton>("PersonnelOption")->isChecked());
    EXPECT_EQ(child<forms::DataCombo>("dbcCrewNames")->text(), "");
    EXPECT_EQ(child<forms::DatePicker>("dtpEndDate")->value().toDate(), QDate::currentDate());
    EXPECT_EQ(window->selection().kind, Of288Selection::Kind::Person);
    EXPECT_EQ(window->selection().id, 1002);
}
