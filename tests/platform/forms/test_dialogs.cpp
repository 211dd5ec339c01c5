/*
 * Checks the program's message, input, confirm, file, colour, font and print boxes without a
 * person at the screen. Answers are queued on a DialogScript before the call; a box takes the next
 * one, is recorded, and returns the scripted result to its caller. The order of the queue must
 * therefore match the order of the boxes, and an answer that does not fit, is lacking or is left
 * over goes to the script's failure handler. The last MsgBox tests also drive the ado layer,
 * because the current action and the errors noted there decide whether a box shows and in what
 * words.
 */
#include "platform/forms/dialogs.h"

#include "platform/ado/connection.h"

#include "formstest.h"
#include <QPrinter>

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace forms;

namespace {
// Collects script failures instead of ending the program.
struct Failures {
    // One entry for each reported failure, in order. It keeps growing through a test, so the
    // expected sizes are running totals.
    QStringList messages;
    // The returned function holds a pointer to this object, so a Failures must be declared before
    // the script that uses it. The script can still report from its destructor, and by then the
    // list has to be alive.
    DialogScript::FailureHandler handler() {
        return [this](const QString& m) { messages << m; };
    }
};
} // namespace

TEST(MsgBox, ScriptedAnswersAndRecordsEveryButtonSet) {
    struct Case {
        Buttons buttons;
        Icon icon;
        // Counts from 0: the 2 in the Yes, No, Cancel row points at Cancel.
        int defaultButton;
        Answer scripted;
        QStringList captions;
    };
    const Case cases[] = {
        {Buttons::OK, Icon::Information, 0, Answer::OK, {"OK"}},
        {Buttons::OKCancel, Icon::Exclamation, 1, Answer::Cancel, {"OK", "Cancel"}},
        {Buttons::YesNo, Icon::Question, 1, Answer::No, {"Yes", "No"}},
        {Buttons::YesNoCancel, Icon::Question, 2, Answer::Yes, {"Yes", "No", "Cancel"}},
        {Buttons::AbortRetryIgnore, Icon::Critical, 0, Answer::Ignore, {"Abort", "Retry", "Ignore"}},
        {Buttons::RetryCancel, Icon::None, 0, Answer::Retry, {"Retry", "Cancel"}},
    };
    for (const Case& c : cases) {
        // A new script for each row starts with no recorded boxes, which is why the count below is
        // 1 in each pass.
        DialogScript script;
        script.answer(c.scripted);
        EXPECT_EQ(msgBox("Delete it?", c.buttons, c.icon, "Dalvo: Delete", c.defaultButton), c.scripted);
        // Stops the test here if no box came, as last() below needs one to refer to.
        ASSERT_EQ(script.shown().size(), 1u);
        const ShownDialog& box = script.last();
        EXPECT_EQ(box.kind, DialogKind::Message);
        EXPECT_EQ(box.title, "Dalvo: Delete");
        EXPECT_EQ(box.text, "Delete it?");
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.captions);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
        // The record keeps the answer as its number, so a Yes reads back as 6.
        EXPECT_EQ(box.answer.toInt(), static_cast<int>(c.scripted));
        // Shows that the box used up the queued answer; one still pending would be reported when
        // the script ends.
        EXPECT_EQ(script.pending(), 0);
    }
}

// These are the numbers the Windows message box functions use for the same answers, button sets
// and icons. Code that stores, compares or passes on the plain number depends on them, so the
// enums cannot be renumbered or left to count by themselves.
TEST(MsgBox, AnswersKeepThePlatformNumbers) {
    EXPECT_EQ(static_cast<int>(Answer::Yes), 6);
    EXPECT_EQ(static_cast<int>(Answer::No), 7);
    EXPECT_EQ(static_cast<int>(Buttons::YesNo), 4);
    EXPECT_EQ(static_cast<int>(Icon::Exclamation), 48);
}

TEST(MsgBox, EmptyTitleShowsTheApplicationName) {
    // The name belongs to the whole process and stays set after this test. Later tests compare
    // titles with applicationName() itself, so they hold whether or not this test ran first.
    QCoreApplication::setApplicationName("Dalvo");
    DialogScript script;
    script.answer(Answer::OK);
    msgBox("Saved.");
    EXPECT_EQ(script.last().title, "Dalvo");
}

// A box with no usable answer still has to return, or the code under test would hang. It gives
// what the Escape key would: No for Yes/No, Cancel for OK/Cancel, OK when that is the sole button,
// and empty text for an input box. The failure is reported beside that result, not in place of it.
TEST(DialogScriptFailures, UnscriptedOrMismatchedBoxesFailAndTakeTheEscapeAnswer) {
    Failures f;
    DialogScript script(f.handler());
    // Nothing queued.
    EXPECT_EQ(msgBox("Overwrite?", Buttons::YesNo), Answer::No);
    EXPECT_EQ(msgBox("Go on?", Buttons::OKCancel), Answer::Cancel);
    ASSERT_EQ(f.messages.size(), 2);
    // The report quotes the text of the box, so that a failing test tells which question was not
    // expected.
    EXPECT_TRUE(f.messages[0].contains("Overwrite?")) << f.messages[0].toStdString();
    // An answer that is not one of the box's buttons.
    script.answer(Answer::Yes);
    // Yes is queued but the box has only OK, so the answer is refused, OK is returned and the
    // count goes from 2 to 3.
    EXPECT_EQ(msgBox("Saved.", Buttons::OK), Answer::OK);
    EXPECT_EQ(f.messages.size(), 3);
    // An answer meant for another kind of box is used up and reported.
    script.file("/tmp/x.csv");
    EXPECT_EQ(inputBox("Rate?"), "");
    EXPECT_EQ(f.messages.size(), 4);
    // Every box is still recorded.
    EXPECT_EQ(script.shown().size(), 4u);
}

TEST(DialogScriptFailures, AnswersLeftUnusedFailAtTheEnd) {
    Failures f;
    {
        // Leftover answers are counted in the script's destructor, so the script lives in an inner
        // block and the messages are read after it.
        DialogScript script(f.handler());
        // Three answers go in and the one box takes the OK. Yes and "12" remain, which gives the 2
        // in the message, and Yes is named because it is the first of them.
        script.answer(Answer::OK).answer(Answer::Yes).input("12");
        msgBox("Saved.");
    }
    // Two answers are left but there is a single report for the pair.
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.messages[0],
              "2 scripted answer(s) left unused, the first (Yes) for a message box that never came");
    // A test that means to leave answers says so; an exception on its way out has
    // failed the test already.
    {
        DialogScript script(f.handler());
        script.answer(Answer::OK).allowUnused();
    }
    try {
        DialogScript script(f.handler());
        // This cancel is never used. The throw destroys the script while the stack unwinds, and
        // its destructor must then keep quiet, or the leftover would be reported on top of the
        // real error.
        script.cancel();
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    // Still the one message from the first block: neither the allowed leftover nor the one dropped
    // by the exception added another.
    EXPECT_EQ(f.messages.size(), 1);
    // A destroyed script must also stop being the current one, even when an exception ended it;
    // otherwise the next box would ask an object that is gone.
    EXPECT_EQ(DialogScript::current(), nullptr);
}

TEST(InputBox, GivesTheTypedTextOrNothingWhenCancelled) {
    DialogScript script;
    script.input("18.20").cancel().input("");
    EXPECT_EQ(inputBox("Enter the rate. (ie 18.20)", "Dalvo:AD-5 Rate"), "18.20");
    EXPECT_EQ(script.last().title, "Dalvo:AD-5 Rate");
    EXPECT_EQ(script.last().text, "Enter the rate. (ie 18.20)");
    // inputBox gives empty text when it gets no entry, so its caller cannot tell a cancel from an
    // empty entry. This form keeps them apart: the cancel gives nullopt, the empty entry an
    // optional that holds "".
    EXPECT_EQ(inputBoxOrCancel("Rate?"), std::nullopt);
    EXPECT_EQ(inputBoxOrCancel("Rate?"), std::optional<QString>(""));
}

TEST(ConfirmBox, ShowsTheButtonSetsAndAnswersTheButtonNumber) {
    struct Case {
        bool equipment;
        bool yesNoOnly;
        // The number belongs to the button's fixed place and not to its position among those on
        // show. Where only Yes and No are shown, No is still 2, as in the full set of four, and
        // the three-button set accepts 3. With no button pressed the answer is -1.
        int pressed;
        QStringList shown;
    };
    const Case cases[] = {
        {false, false, 1, {"&Yes", "Yes to &All", "&No", "N&o to All"}},
        {false, true, 2, {"&Yes", "&No"}},
        {true, false, 3, {"Post Anyway", "Overwrite", "Cancel Post"}},
        {false, false, -1, {"&Yes", "Yes to &All", "&No", "N&o to All"}},
    };
    for (const Case& c : cases) {
        DialogScript script;
        script.confirm(c.pressed);
        EXPECT_EQ(confirmBox("Dalvo: Overlapping Hours", "Posts overlap", "Overwrite?", 2, 0, c.equipment,
                             c.yesNoOnly),
                  c.pressed);
        EXPECT_EQ(script.last().kind, DialogKind::Confirm);
        EXPECT_EQ(script.last().buttons, c.shown);
        EXPECT_EQ(script.last().question, "Overwrite?");
        EXPECT_EQ(script.last().icon, Icon::Question);
    }
    // A hidden button cannot be pressed.
    Failures f;
    DialogScript script(f.handler());
    // The set asked for here shows no button 0, so the scripted press is refused. The box then
    // answers -1, the number for no button, and reports one failure; the handler above catches it
    // so that this test can count it.
    script.confirm(0);
    EXPECT_EQ(confirmBox("c", "t", "q", 3, 1, true, false), -1);
    EXPECT_EQ(f.messages.size(), 1);
}

TEST(CommonDialogs, AreScriptedLikeBoxes) {
    DialogScript script;
    // Six answers for the six calls below, taken in this order. A file answer serves the save
    // dialog and the folder dialog alike, and a cancel fits both a file and a colour dialog, each
    // turning it into its own empty result: "" for a path, nullopt for a colour.
    script.file("/tmp/out.csv")
        .cancel()
        .file("/tmp")
        .colour(QColor(255, 0, 0))
        .cancel()
        .font(QFont("DejaVu Sans", 12));
    FileDialogOptions save{"Export Query To CSV Format", "Data Files (*.csv)|*.csv", 1, "/tmp",
                           "/tmp/Fennic.csv"};
    EXPECT_EQ(saveFileDialog(save), "/tmp/out.csv");
    EXPECT_EQ(script.last().kind, DialogKind::SaveFile);
    EXPECT_EQ(script.last().title, "Export Query To CSV Format");
    // The suggested name is recorded apart from the path that came back, so the test can tell what
    // the user was offered from what was chosen.
    EXPECT_EQ(script.last().defaultText, "/tmp/Fennic.csv");
    EXPECT_EQ(openFileDialog({"Open", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt", 2, {}, {}}), "");
    EXPECT_EQ(folderDialog("Dump folder"), "/tmp");
    EXPECT_EQ(colourDialog(Qt::white), QColor(255, 0, 0));
    EXPECT_EQ(colourDialog(Qt::white), std::nullopt);
    EXPECT_EQ(fontDialog(QFont())->pointSize(), 12);
    EXPECT_EQ(script.shown().size(), 6u);
}

TEST(CommonDialogs, SaveDialogsGivenNoFolderStartInTheUsersDocuments) {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A machine may have no documents folder, and then the home folder is expected instead. This
    // has to follow the same rule as the dialog, or the first two rows would fail on such a
    // machine.
    if (!QDir(documents).exists()) documents = QDir::homePath();
    struct Case {
        FileDialogOptions options;
        // The folder recorded as the box's text. A save dialog with no folder gets the documents
        // folder, whether or not a bare name such as OF-288.pdf is given. A folder that is given
        // wins. A name with its own path, /tmp/out.csv, already says where to start, so no folder
        // is added and the text is empty.
        QString startsIn;
    } const cases[] = {
        {{"Export Report", "PDF (*.pdf)|*.pdf", 1, {}, "OF-288.pdf"}, documents},
        {{"Export Report", "PDF (*.pdf)|*.pdf", 1, {}, {}}, documents},
        {{"Export", "CSV (*.csv)|*.csv", 1, "/tmp", "out.csv"}, "/tmp"},
        {{"Export", "CSV (*.csv)|*.csv", 1, {}, "/tmp/out.csv"}, ""},
    };
    for (const Case& c : cases) {
        DialogScript script;
        script.cancel();
        EXPECT_EQ(saveFileDialog(c.options), "");
        EXPECT_EQ(script.last().text, c.startsIn) << c.options.fileName.toStdString();
    }
    // An open dialog is left where the program asks.
    DialogScript script;
    script.cancel();
    // The folder and name are empty as in the second row above, yet no start folder is filled in:
    // the rule is for saving only.
    openFileDialog({"Open", "All Files (*.*)|*.*", 1, {}, {}});
    EXPECT_EQ(script.last().text, "");
}

TEST(CommonDialogs, PrintDialogAppliesTheChoiceToThePrinter) {
    DialogScript script;
    // Three copies of pages 2 to 4 for the first dialog, then a cancel for the second.
    script.print({QString(), 3, false, 2, 4}).cancel();
    QPrinter printer(QPrinter::ScreenResolution);
    // Writing to PDF lets the test run on a machine with no printer installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(printDialog(printer, "Print"));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_EQ(printer.fromPage(), 2);
    EXPECT_EQ(printer.toPage(), 4);
    // A cancelled dialog answers false, which is how the caller knows not to print.
    EXPECT_FALSE(printDialog(printer));
}

TEST(CommonDialogs, PrintDialogStartsFromThePrintersOrientationAndReadsTheChoiceBack) {
    struct Case {
        const char* name;
        QPageLayout::Orientation before;
        int chosen; // 0: left as shown
        // As printerOrientation gives it: 1 is portrait, 2 is landscape.
        int after;
    };
    const std::vector<Case> cases = {
        {"portrait kept", QPageLayout::Portrait, 0, 1},
        {"landscape kept", QPageLayout::Landscape, 0, 2},
        {"portrait to landscape", QPageLayout::Portrait, 2, 2},
        {"landscape to portrait", QPageLayout::Landscape, 1, 1},
    };
    for (const Case& c : cases) {
        DialogScript script;
        PrintChoice choice;
        choice.copies = 3;
        choice.orientation = c.chosen;
        script.print(choice);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(c.before);
        // Differs from the 3 in the choice on purpose, so that what the box showed on opening (2)
        // and what the printer has afterwards (3) cannot be mixed up.
        printer.setCopyCount(2);
        ASSERT_TRUE(printDialog(printer, "Print", {true, true})) << c.name;
        // The record holds the orientation the box opened with, not the one chosen. In the row
        // from landscape to portrait it is 2 here, while the printer ends at 1.
        EXPECT_EQ(script.last().orientation, c.before == QPageLayout::Landscape ? 2 : 1) << c.name;
        EXPECT_EQ(script.last().copies, 2) << c.name;
        EXPECT_EQ(printerOrientation(printer), c.after) << c.name;
        EXPECT_EQ(printer.copyCount(), 3) << c.name;
    }
    // The two hidden choices show in the recorded box; by default both are offered.
    DialogScript script;
    // Two choices left at their defaults, one for each of the two dialogs below.
    script.print({}).print({});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printDialog(printer, "Print", {true, true});
    EXPECT_FALSE(script.last().printToFile);
    EXPECT_FALSE(script.last().selection);
    printDialog(printer, "Print");
    EXPECT_TRUE(script.last().printToFile);
    EXPECT_TRUE(script.last().selection);
}

TEST(CommonDialogs, PlatformFiltersBecomeQtNameFilters) {
    // The platform's text alternates label and pattern, split by bars, and each pair becomes one
    // Qt filter. A pattern already in the label is not repeated. *.* turns into *, since as a
    // plain wildcard it would leave out names that have no dot.
    EXPECT_EQ(qtNameFilters("Applications (*.exe)|*.exe|All Files (*.*)|*.*"),
              QStringList({"Applications (*.exe)", "All Files (*)"}));
    // Brackets in a label do not count unless they hold the pattern: (RTF) is just text, so
    // (*.rtf) is added after it.
    EXPECT_EQ(qtNameFilters("PDF Files (*.pdf)|*.pdf|Rich Text (RTF)|*.rtf"),
              QStringList({"PDF Files (*.pdf)", "Rich Text (RTF) (*.rtf)"}));
    // Qt separates the patterns of one filter with spaces, where the platform uses semicolons.
    EXPECT_EQ(qtNameFilters("Data|*.csv;*.txt"), QStringList({"Data (*.csv *.txt)"}));
    EXPECT_TRUE(qtNameFilters("").isEmpty());
}

// The narrative's save dialog offers a type for every file beside text and batch files.
TEST(CommonDialogs, ASavedNameTakesTheChosenTypesExtension) {
    const QString narrative = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat";
    const struct {
        const char* path;
        QString filter;
        // Counts the label and pattern pairs from 1, so in the narrative filter 2 is *.txt and 3
        // is *.bat.
        int chosen;
        // A name keeps its extension if some type in the filter has it, chosen or not, and in
        // either case of letters: notes.bat stays although text was chosen. Any other ending is
        // taken as part of the name, so v5.01 becomes v5.01.pdf. A closing dot is not doubled, the
        // first of several patterns is used, and *.* or an empty filter adds nothing.
        const char* kept;
    } cases[] = {
        {"/n/notes", narrative, 2, "/n/notes.txt"},
        {"/n/notes", narrative, 3, "/n/notes.bat"},
        {"/n/notes", narrative, 1, "/n/notes"},
        {"/n/notes.bat", narrative, 2, "/n/notes.bat"},
        {"/n/notes.md", narrative, 2, "/n/notes.md.txt"},
        {"/n/notes.", narrative, 2, "/n/notes.txt"},
        {"/n/v5.01", "PDF Files (*.pdf)|*.pdf", 1, "/n/v5.01.pdf"},
        {"/n/data", "Data|*.csv;*.txt", 1, "/n/data.csv"},
        {"/n/data.TXT", "Data|*.csv;*.txt", 1, "/n/data.TXT"},
        {"/n/data", "", 1, "/n/data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withChosenType(c.path, c.filter, c.chosen), c.kept) << c.path << " " << c.chosen;
}

TEST(Dialogs, TheDesktopOpenerIsScriptedLikeEveryBox) {
    DialogScript script;
    // The value is what the opener reports back, so a document that fails to open can be tested as
    // well.
    script.opened(true).opened(false);
    EXPECT_TRUE(openDocument("/tmp/Fennic Query Export.xlsx"));
    EXPECT_FALSE(openDocument("/tmp/other.xlsx"));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].kind, DialogKind::OpenDocument);
    EXPECT_EQ(script.shown()[0].text, "/tmp/Fennic Query Export.xlsx");
}

// Boxes that say the link to the server was lost: the first of a user's action shows, the
// others of that action and that loss do not; a new action, or a new loss, shows its own. Other
// boxes, and questions about a lost link, always show.
TEST(MsgBox, ALostLinkIsSaidOncePerActionAndLoss) {
    // Two wordings of the same loss, one with an error prefix. A lost link has to be known by a
    // part of the text, since comparing whole texts would treat these as different news.
    const QString lost =
        "Error: 0: The connection to the server EMBERS\\CORVANE was lost. It is opened again "
        "with your next action; nothing was saved from the last one.";
    const QString stillDown = "The connection to the server EMBERS\\CORVANE was lost and the server does not "
                              "answer yet.";
    // Only the boxes shown take an answer.
    DialogScript script;
    // One answer for each of the six boxes expected to show. The No comes fourth to meet the
    // Yes/No question; if a box that should stay silent took an answer, the later ones would slip
    // and the script would report a mismatch.
    for (Answer a : {Answer::OK, Answer::OK, Answer::OK, Answer::No, Answer::OK, Answer::OK})
        script.answer(a);
    const auto shown = [&] { return script.shown().size(); };
    ado::beginAction();
    msgBox(lost);
    // Another wording, icon and title, but the same loss in the same action, so the count stays at
    // 1.
    msgBox(stillDown, Buttons::OK, Icon::Exclamation, "Another window");
    EXPECT_EQ(shown(), 1u);
    // Ordinary text may repeat: both of these show, which takes the count from 1 to 3.
    msgBox("Invalid Time..Must be in 15 minute interval.");
    msgBox("Invalid Time..Must be in 15 minute interval.");
    EXPECT_EQ(shown(), 3u);
    // A question cannot be dropped, because its caller acts on the answer and there is none to
    // give without asking.
    msgBox(lost + " Try again?", Buttons::YesNo);
    EXPECT_EQ(shown(), 4u);
    // The link is still the same lost one, but a new action has begun, so the user is told again.
    ado::beginAction();
    msgBox(stillDown);
    EXPECT_EQ(shown(), 5u);
    EXPECT_EQ(script.shown().back().text, stillDown);
    // No new action begins here. The fresh loss alone lets the message show once more.
    ado::Connection::create()->linkLost();
    msgBox(lost);
    EXPECT_EQ(shown(), 6u);
}

// A box that tells a lost link says it in the data layer's words, titled with the program's name,
// whatever routine, error number or window title the handler put around them; a question about
// it keeps its own text.
TEST(MsgBox, ALostLinkIsToldInWordsTheSameInEveryProgram) {
    const QString words = "The connection to the server EMBERS\\CORVANE was lost and the server does not "
                          "answer yet. It is opened again with your next action; nothing was saved from the "
                          "last one.";
    // The same words with a prefix, with another prefix and with a number behind them. All three
    // must come out as the bare words.
    const struct {
        const char* title;
        QString text;
    } told[] = {
        {"Dalvo: Error cmdSave_Click", "Error: -2147467259Desc: " + words},
        {"Edit", "Error: -2147467259: " + words},
        {"Keystead", words + " -2147221504"},
    };
    DialogScript script;
    for (const auto& box : told) {
        SCOPED_TRACE(box.title);
        // Without a new action the second and third rows would count as already told and show
        // nothing.
        ado::beginAction();
        script.answer(Answer::OK);
        msgBox(box.text, Buttons::OK, Icon::Critical, box.title);
        ASSERT_FALSE(script.shown().empty());
        EXPECT_EQ(script.last().text, words);
        EXPECT_EQ(script.last().title, QCoreApplication::applicationName());
        // The caller asked for Critical; the icon is replaced together with the text and title.
        EXPECT_EQ(script.last().icon, Icon::Exclamation);
    }
    ado::beginAction();
    script.answer(Answer::No);
    msgBox(words + " Try again?", Buttons::YesNo, Icon::Question, "Lurra: Merge");
    EXPECT_EQ(script.last().text, words + " Try again?");
    EXPECT_EQ(script.last().title, "Lurra: Merge");
}

// A box that carries the server's own text of a refusal (a right the login lacks, a database that
// takes no changes, a statement stopped) says the refusal's words instead, once in the action,
// titled with the program's name; a failure of the values given keeps the window's own text.
TEST(MsgBox, ARefusalOfTheServerIsToldOnceInWords) {
    const auto c = ado::Connection::create();
    // The server's name in the message comes from the data source given here. The connection is
    // not opened in this test: addError puts the failures on it directly.
    c->SetConnectionString(
        "provider=SQLOLEDB;user id=qelms;initial catalog=embers;data source=EMBERS\\CORVANE");
    const struct {
        // The standard five-character SQL state, which tells the kind of failure apart from the
        // server's wording.
        const char* state;
        const char* raw;
        // A piece of the words expected for that state, so the rest of the sentence can change
        // without breaking the test.
        const char* cause;
    } refusals[] = {
        {"42501", "permission denied for table contractor", "has no right to read or change this data"},
        {"25006", "cannot execute UPDATE in a read-only transaction", "takes no changes now"},
        {"57014", "canceling statement due to statement timeout", "took too long"},
        {"55P03", "could not obtain lock on row in relation \"persons\"", "held the same rows"},
        {"53100", "could not extend file: No space left on device", "no room"},
    };
    DialogScript script;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.state);
        ado::beginAction();
        // Noted after beginAction, so that the failure belongs to the action whose box comes next.
        // The box's text then carries the same raw wording.
        c->addError(ado::err::ErrorsInCommand, r.raw, 0, r.state);
        script.answer(Answer::OK);
        msgBox(QStringLiteral("Error: -2147217900: ") + r.raw, Buttons::OK, Icon::Critical,
               "Dalvo: Error cmdSave_Click");
        ASSERT_FALSE(script.shown().empty());
        const QString text = script.last().text;
        EXPECT_TRUE(text.startsWith("The server EMBERS\\CORVANE refused the last action: "))
            << text.toStdString();
        EXPECT_TRUE(text.contains(r.cause)) << text.toStdString();
        EXPECT_TRUE(text.contains("Nothing was saved from it.")) << text.toStdString();
        EXPECT_FALSE(text.contains(r.raw)) << text.toStdString();
        EXPECT_EQ(script.last().title, QCoreApplication::applicationName());
        EXPECT_EQ(script.last().icon, Icon::Exclamation);
        // The action's further steps fail for the same cause: told once.
        const size_t shown = script.shown().size();
        msgBox(ado::failureMessage());
        msgBox(QStringLiteral("Unable To Update Incident. ") + r.raw);
        EXPECT_EQ(script.shown().size(), shown);
    }
    // A failure of the values given is the window's to tell, in its own text.
    ado::beginAction();
    // 23505 is the state for a duplicate key: the values are at fault and the user can correct
    // them, so the window's more exact text and title must come through unchanged.
    c->addError(ado::err::IntegrityViolation, "duplicate key value violates unique constraint", 0, "23505");
    script.answer(Answer::OK);
    msgBox("That name is taken.", Buttons::OK, Icon::Exclamation, "Fennic: Kind");
    EXPECT_EQ(script.last().text, "That name is taken.");
    EXPECT_EQ(script.last().title, "Fennic: Kind");
}
