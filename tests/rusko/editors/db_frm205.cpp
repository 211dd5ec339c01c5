// The ICS 205 editor on a real suite database: new and stored forms, the drop-down of a row
// and its pick, the checks of typed frequencies, Verify Frequencies against the period's ICS
// 204s (stored ones and a double of an open one), the round trip through the storage.
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm205.h"
#include "rusko/editors/radioplan.h"
#include "rusko/shell/mainwindow.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/rusko/support/drawnfields.h"
#include "tests/rusko/support/editorcontract.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace rusko;

namespace ruskotest {
namespace {

// The window title puts 23 blanks between the shift label and the status word. The title test
// compares the whole string, so the count matters.
const QString k205Blanks(23, ' ');
// Compared with the whole dialog text, so the CR LF in the middle has to match as well as the
// words.
const QString kAssigned =
    "The frequency you have selected has already\r\nbeen assigned for this operational period.";

// Qt gives keyboard focus only inside an active window, so tests that check the focus or send keys
// call this first. The result of the wait is dropped: where activation fails, the later focus
// expectation reports it.
void showActive205(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

// An open ICS 204 as the verification reads it.
class Open204 : public FakeEditor, public OpenRadioForm {
public:
    // Combines the generic editor double with the radio interface, so a test can put chosen
    // frequency rows on an open form of type 204 without building the real editor.
    Open204()
        : FakeEditor("204") {}
    QString radioOpDate() const override { return opDate; }
    qint32 radioShiftID() const override { return shift; }
    qint32 radioFormID() const override { return id; }
    QList<FrequencyPair> radioRows() const override { return rows; }
    // The defaults place the double in the period the tests use: 07/04/26 and shift 10, the same
    // values store205 writes. With id 0 it stands for none of the stored 204s, which the tests
    // number 60 and 61.
    QString opDate = "07/04/26";
    qint32 shift = 10;
    qint32 id = 0;
    QList<FrequencyPair> rows;
};

// Runs the editor through the main window and the test database. Frequency entries come from
// SetUp; each test adds the stored plans it needs.
class Frm205Test : public StoreTest {
protected:
    // The base set-up comes first because the insert below needs its database. Entries 12 and 17
    // hold the same pair 168.050/170.000 under different keys, which lets tests tell a match by
    // frequency from a match by key. Entry 15 has show = 0 and must stay out of the drop-down.
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
        // 12 repeater with tone, 13 without TX, 14 simplex, 15 hidden, 16 and 17 share 168.050/170.000.
        db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
                "assignment, remarks) VALUES "
                "(12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000', '110.9', 'Div A', 'rem'), "
                "(13, 1, 'King', 1, 6, 'Cmd', '151.100', NULL, NULL, 'Air', NULL), "
                "(14, 1, 'Cache', 2, 1, 'Log', '155.205', '155.205', NULL, NULL, NULL), "
                "(15, 0, 'King', 3, 1, 'Off', '160.000', '160.000', NULL, NULL, NULL), "
                "(17, 1, 'King', 4, 1, 'Dup', '168.050', '170.000', NULL, NULL, NULL)");
    }
    // Selects the form through the shared state, so type and id must be set before DisplayForm.
    // The cast gives null when no ICS 205 editor came up, hence the null checks in the callers.
    frm205* open205(qint32 formID) {
        State().gFormType = "205";
        State().gFormID = formID;
        return dynamic_cast<frm205*>(main->DisplayForm());
    }
    // Takes the editor from the main window as the active one, so a test that also wants another
    // form open has to open that form first.
    frm205* new205() {
        main->NewForm("205");
        return dynamic_cast<frm205*>(main->activeEditor());
    }
    forms::RichTextBox* box(frm205* e, const QString& name) {
        return e->findChild<forms::RichTextBox*>(name);
    }
    // A stored ICS 205 of incident 1, period 10, 07/04/26.
    void store205(int id, const QString& more = {}) {
        // The text in more is passed on as SQL assignments, for example preparedby='Comms Unit',
        // so string values need their own quotes.
        form("205", id, 10, "2026-07-04", "1", more);
        // The date text shown on the form is a column of its own beside opdate. It has to read
        // 07/04/26, the text the tests type into a new form to reach the same period.
        db.exec(QStringLiteral("UPDATE ics205 SET rtfopdate = '07/04/26' WHERE formid = %1").arg(id));
    }
    // A key of -1 stores a row tied to no master entry. The row is not checked against the 14
    // places of the form, so a test can also store one outside them.
    void channel(int id, int formID, int row, int key, const QString& rx, const QString& tx,
                 const QString& cache = "King") {
        // Each of %6 and %7 stands twice and is replaced in both places, so the plain and the rtf
        // column get the same text. An empty tx is stored as an empty string, not as NULL. The
        // channel is fixed at 5, which is why stored rows read back with that number.
        db.exec(
            QStringLiteral("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, cache, "
                           "channel, rx, rtfrx, tx, rtftx) VALUES (%1, %2, %3, %4, '%5', '5', '%6', '%6', "
                           "'%7', '%7')")
                .arg(id)
                .arg(formID)
                .arg(row)
                .arg(key)
                .arg(cache, rx, tx));
    }
    // The user opens row n's drop-down and clicks the entry.
    void pick(frm205* e, int n, int entry) {
        // If the click leads to the already-assigned question, the dialog script must exist before
        // this helper is called. A failed ASSERT in here leaves the helper but not the calling
        // test.
        e->cmdRadio_Click(n);
        forms::DataCombo* combo = e->channelList();
        ASSERT_TRUE(combo->view()->isVisible());
        // Looks the entry up by its ID and not by position, because the list is sorted by group
        // and channel and leaves out hidden entries.
        const int r = combo->list()->findRow("ID", entry);
        ASSERT_GE(r, 0);
        QAbstractItemView* view = combo->view();
        // The cell is taken from the combo's display column: the ID column is hidden, so its
        // rectangle would be empty and the click would miss.
        const QRect cell = view->visualRect(combo->model()->index(r, combo->modelColumn()));
        // An item view handles mouse input on its viewport, and the rectangle above is in viewport
        // coordinates, so the click goes there.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Gives a row as one comparable string: eight fields joined by seven bars, then # and the
    // hidden key. An empty row reads |||||||#-1, and a row holding only a cache and entry 12 would
    // read King|||||||#12.
    QString rowText(frm205* e, int n) {
        const frm205::Row& r = e->row(n);
        QStringList out;
        for (forms::RichTextBox* b :
             {r.cache, r.channel, r.function, r.rx, r.tx, r.tone, r.assign, r.remarks})
            out << b->text();
        return out.join('|') + "#" + r.hidden->text();
    }
};

// Supplies what the shared editor checks need to know about an ICS 205: how to store one, change
// it from outside, read its content and type into it.
TEST_F(Frm205Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "205";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics205 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname) "
                    "VALUES (40, %1, %2, '2026-07-04', '07/04/26', 'Alpha')")
                    .arg(incident)
                    .arg(shift));
        // The single line sits in row 4 and not row 0, so an editor that filled rows in reading
        // order would show it in the wrong place.
        db.exec(
            "INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, cache, rx, rtfrx) VALUES "
            "(400, 40, 4, 12, 'King', 'RX 168.050', 'RX 168.050')");
        return 40;
    };
    // Works directly on the database while the editor knows nothing of it, as another user's
    // change would.
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(QStringLiteral("DELETE FROM \"205_channels\" WHERE formid = %1").arg(id));
    };
    // Flattens the content to one string so that two states compare with a single equality. Each
    // channel adds its cache, receive text and master link, and the preparer's name closes the
    // string.
    c.content = [](IcsFormEditor& e) -> QString {
        const auto f = e.content205();
        QString out;
        for (const Ics205Channel& ch : f->channels)
            out += ch.cache.text + "/" + ch.rx.text + "/" + ch.masterLink + ";";
        return out + f->preparedBy.text;
    };
    // GotFocus is emitted by hand because setFocus delivers no focus event while the window is
    // inactive. The text is set after it, in the order a user would cause.
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* field = e.window()->findChild<forms::RichTextBox*>("rtfAssign(2)");
        field->setFocus();
        Q_EMIT field->GotFocus();
        field->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

TEST_F(Frm205Test, ANewFormIsTodaysDraftWithFourteenEmptyRows) {
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    const QDateTime now = QDateTime::currentDateTime();
    // The key is M followed by the form id, so an unsaved form is M0 and the stored form 30
    // further down is M30.
    EXPECT_EQ(e->formKey(), "M0");
    EXPECT_EQ(e->lblFinal()->text(), "DRAFT");
    EXPECT_EQ(e->rtfOpDate()->text(), now.toString("MM/dd/yy"));
    EXPECT_EQ(e->rtfDateP()->text(), now.toString("MM/dd/yy"));
    // Only the length is checked, since the minute may turn between opening the form and reading
    // the clock. Four characters means hours and minutes without a colon.
    EXPECT_EQ(e->rtfTimeP()->text().size(), 4);
    EXPECT_EQ(e->rtfPg()->text(), "");
    EXPECT_EQ(e->rtfNumPg()->text(), "");
    EXPECT_EQ(e->windowTitle(),
              "Form 205 - " + e->rtfOpDate()->text() + ", Day Shift 0600 - 1800" + k205Blanks + "DRAFT");
    EXPECT_EQ(e->canvasHomeTop(), 420);
    for (int n = 0; n < 14; ++n) {
        EXPECT_EQ(rowText(e, n), "|||||||#-1") << n;
        EXPECT_EQ(e->row(n).cache->font().family(), "Arial");
        // The alignment also carries vertical flags, so the horizontal one is masked out before
        // comparing.
        EXPECT_EQ(e->row(n).channel->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << n;
    }
    // Enter in the time moves to the page box.
    showActive205(main.get());
    e->rtfTimeP()->setFocus();
    QTest::keyClick(e->rtfTimeP(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->rtfPg());
    EXPECT_EQ(e->toolbar()->button("verify")->toolTip(), "Verify Frequencies");
}

TEST_F(Frm205Test, AStoredFormFillsOnlyItsStoredRowsAndAReloadShowsWhatIsStored) {
    store205(30, "preparedby='Comms Unit'");
    // These values are deliberately not in display form: 7/3/2026 has to come out as 07/03/26 and
    // 13:05 as 1305.
    db.exec("UPDATE ics205 SET rtfdateprepared = '7/3/2026', rtftimeprepared = '13:05', numberpages = '3' "
            "WHERE formid = 30");
    channel(301, 30, 0, 12, "RX 168.050", "TX 170.000");
    channel(302, 30, 5, -1, "RX 151.100", "");
    channel(303, 30, 13, 14, "155.205", "155.205");
    channel(304, 30, 20, 14, "lost", "lost"); // no place on the form
    // A NULL column must show as an empty field, which the expected text of row 5 checks by
    // starting with a bar.
    db.exec("UPDATE \"205_channels\" SET cache = NULL WHERE id = 302");
    frm205* e = open205(30);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->formKey(), "M30");
    EXPECT_EQ(e->rtfDateP()->text(), "07/03/26");
    EXPECT_EQ(e->rtfTimeP()->text(), "1305");
    EXPECT_EQ(e->rtfNumPg()->text(), "3");
    EXPECT_EQ(rowText(e, 0), "King|5||RX 168.050|TX 170.000|||#12");
    EXPECT_EQ(rowText(e, 5), "|5||RX 151.100||||#-1");
    EXPECT_EQ(rowText(e, 13), "King|5||155.205|155.205|||#14");
    // The rows between the stored ones must stay empty, which shows that lines are placed by their
    // row number and not packed together.
    for (int n : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(rowText(e, n), "|||||||#-1") << n;
    // Filling the fields from the storage sets their text just as typing does, but must not mark
    // the form as changed.
    EXPECT_FALSE(e->bFormChanged);

    // Another user cleared row 5 and changed row 0: a reload shows that, unchanged.
    db.exec("DELETE FROM \"205_channels\" WHERE id = 302");
    db.exec("UPDATE \"205_channels\" SET cache = 'Cache' WHERE id = 301");
    // Reloads into the same window, so row 5 still shows its old text at this moment and has to be
    // emptied although no stored line mentions it any more.
    ASSERT_TRUE(e->dbformopen());
    EXPECT_EQ(rowText(e, 5), "|||||||#-1");
    EXPECT_EQ(e->row(0).cache->text(), "Cache");
    EXPECT_FALSE(e->bFormChanged);
}

// An entry shown on the Master Frequency List after the editor opened reaches its drop-down on
// the next refresh (the Refresh command, or Propagate Changes at its end), saved or not.
TEST_F(Frm205Test, ARefreshRereadsTheDropDownsEntries) {
    store205(30);
    frm205* stored = open205(30);
    ASSERT_NE(stored, nullptr);
    frm205* fresh = new205();
    ASSERT_NE(fresh, nullptr);
    // Asks the drop-down's list itself without opening it; findRow gives -1 for an entry that is
    // not there.
    const auto offers = [](frm205* e, int id) { return e->channelList()->list()->findRow("ID", id) >= 0; };
    EXPECT_FALSE(offers(stored, 15));
    EXPECT_FALSE(offers(fresh, 15));
    // One entry is shown and another hidden, so the refresh has to drop rows as well as add them.
    db.exec("UPDATE masterfrequency SET show = 1 WHERE id = 15");
    db.exec("UPDATE masterfrequency SET show = 0 WHERE id = 14");
    RefreshOpenForms();
    for (frm205* e : {stored, fresh}) {
        SCOPED_TRACE(e->formKey().toStdString());
        EXPECT_TRUE(offers(e, 15));
        EXPECT_FALSE(offers(e, 14));
        // Filling the list again must not bring the ID column back into view.
        EXPECT_EQ(e->channelList()->list()->column(0)->isVisible(), false) << "the key stays hidden";
    }
    EXPECT_TRUE(fresh->bFormChanged) << "an unsaved form stays offered for saving";
}

TEST_F(Frm205Test, TheDropDownOpensBelowItsRowBesideTheAppliesToBand) {
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    showActive205(main.get());
    // Positions and widths are in twips. From row 0 to row 13 the top moves from 2025 to 13725,
    // which is 11700 over 13 steps, or 900 twips a row.
    struct Case {
        int row;
        int top, width, bandWidth;
    };
    for (const Case& c : {Case{0, 2025, 1770, 9540}, Case{13, 13725, 1770, 9540}}) {
        SCOPED_TRACE(c.row);
        e->cmdRadio_Click(c.row);
        forms::DataCombo* combo = e->channelList();
        EXPECT_TRUE(combo->isVisible());
        // Twips convert to whole pixels, and one pixel at 96 dpi is 15 twips, so a rounding of one
        // pixel is allowed. The band below gets two.
        EXPECT_NEAR(forms::pixelsToTwipsY(combo->y(), combo), c.top, 15);
        EXPECT_NEAR(forms::pixelsToTwipsX(combo->width(), combo), c.width, 15);
        EXPECT_TRUE(e->positionBand()->isVisible());
        EXPECT_NEAR(forms::pixelsToTwipsX(e->positionBand()->width(), combo), c.bandWidth, 30);
        // The row's own button gives way while its list is open and must return once the list
        // closes, with or without a pick.
        EXPECT_FALSE(e->row(c.row).radio->isVisible());
        // The editor keeps the open row here, since a single drop-down serves all rows.
        EXPECT_EQ(e->intIndex, c.row);
        // Closed without a choice: nothing filled, the pick ends.
        combo->hidePopup();
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->isVisible());
        EXPECT_FALSE(e->positionBand()->isVisible());
        EXPECT_TRUE(e->row(c.row).radio->isVisible());
        EXPECT_EQ(rowText(e, c.row), "|||||||#-1");
    }
    // Hidden entries are not offered; the list is in group and channel order.
    forms::DataList* list = e->channelList()->list();
    EXPECT_EQ(list->findRow("ID", 15), -1);
    // Entry 12 is group 1, channel 5, so it comes before 13 in channel 6 and before the entries of
    // groups 2 and 4.
    EXPECT_EQ(list->fieldValue(0, "ID").toInt(), 12);
    EXPECT_FALSE(list->column(0)->isVisible());
}

TEST_F(Frm205Test, PickingAnEntryFillsTheRowUnlessTheUserCancelsAnAssignedOne) {
    store205(31);
    channel(311, 31, 0, 14, "RX 155.205", "TX 155.205"); // another plan of the period uses 14
    struct Case {
        const char* name;
        int row;
        int entry;
        QList<forms::Answer> answers; // to the already-assigned question, if asked
        QString filled;               // the row afterwards
        int focusRow;                 // whose cache field has the focus
    };
    // A pick adds the prefixes RX, TX and Tone to the bare values of the entry. Entry 13 has
    // neither tx nor tone: the transmit field becomes TX and a blank, while the typed Tone 9
    // stays. Cancel empties the row, including the word typed before. The focus goes on to the
    // next row, from 13 round to 0, but stays in place after Cancel.
    const Case cases[] = {
        {"an unused repeater with a tone",
         3,
         12,
         {},
         "King|5|Tac|RX 168.050|TX 170.000|Tone 110.9|Div A|rem#12",
         4},
        {"no transmit frequency: TX alone, earlier tone kept",
         6,
         13,
         {},
         "King|6|Cmd|RX 151.100|TX |Tone 9|Air|#13",
         7},
        {"used by another plan, cancelled", 2, 14, {forms::Answer::Cancel}, "|||||||#-1", 2},
        {"used by another plan, accepted",
         13,
         14,
         {forms::Answer::OK},
         "Cache|1|Log|RX 155.205|TX 155.205|||#14",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm205* e = new205();
        ASSERT_NE(e, nullptr);
        showActive205(main.get());
        // Moves the new form from today into the period of stored form 31, without which its use
        // of 155.205 would not count.
        e->rtfOpDate()->setText("07/04/26");
        e->row(6).tone->setText("Tone 9");
        e->row(2).cache->setText("typed");
        // Must be in place before the pick, because the question comes up while the click is still
        // being handled.
        testsupport::TestDialogScript script;
        for (forms::Answer a : c.answers)
            script.answer(a);
        pick(e, c.row, c.entry);
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(script.last().text, kAssigned);
        }
        EXPECT_EQ(rowText(e, c.row), c.filled);
        EXPECT_EQ(main->focusWidget(), e->row(c.focusRow).cache);
        EXPECT_FALSE(e->channelList()->isVisible());
        // Holds for the cancelled case too, since that also alters the row.
        EXPECT_TRUE(e->bFormChanged);
        closeAll();
    }
}

TEST_F(Frm205Test, UsesOnTheFormCountOtherRowsByTheirFrequencies) {
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    showActive205(main.get());
    // The row's own entry again asks nothing.
    pick(e, 3, 12);
    {
        testsupport::TestDialogScript script;
        // The row already shows 168.050 and 170.000 from the first pick. Counting the row itself
        // would raise the question here.
        pick(e, 3, 12);
        EXPECT_TRUE(script.shown().empty());
    }
    // A row showing 168.050 typed bare counts against an entry with it.
    e->row(5).rx->setText("168.050");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // Entry 17 has a key that no row holds, yet rows 3 and 5 show its receive frequency. The
        // question therefore has to come from comparing frequencies, with or without the RX
        // prefix.
        pick(e, 8, 17);
        EXPECT_EQ(script.last().text, kAssigned);
    }
    // Empty transmit fields are no use of an entry without a transmit frequency.
    {
        testsupport::TestDialogScript script;
        // Entry 13 has no transmit frequency and most rows have an empty transmit field; if two
        // blanks counted as equal, the question would come up here.
        pick(e, 9, 13);
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST_F(Frm205Test, LeavingATypedFrequencyTiesTheRowOnlyToAnEntryMatchingBoth) {
    struct Case {
        const char* name;
        QString rx, tx;          // typed before leaving
        bool leaveTx;            // leave the transmit field instead
        QList<QString> messages; // shown, in order (each answered OK)
        QString key;             // the row's key afterwards
    };
    // The tone message belongs to a pair with two different frequencies: 168.050/170.000 asks for
    // it, 155.205/155.205 does not. The first pair fits entries 12 and 17, and the lower ID wins.
    // With 171.000 both messages appear, the missing frequency first, and the row is tied to no
    // entry.
    const Case cases[] = {
        {"receive alone: on the list, no pair yet", "168.050", "", false, {}, "-1"},
        {"prefix allowed, then the pair found (lowest ID)",
         "RX 168.050",
         "TX 170.000",
         true,
         {"This repeater pair may require a tone."},
         "12"},
        {"simplex pair", "155.205", "155.205", false, {}, "14"},
        {"not on the list: kept, tied to none",
         "160.500",
         "",
         false,
         {"The receive frequency entered is not on the Master Frequency List."},
         "-1"},
        {"trailing blank leaves no frequency",
         "168.050 ",
         "",
         false,
         {"The receive frequency entered is not on the Master Frequency List."},
         "-1"},
        {"transmit not on the list",
         "168.050",
         "171.000",
         true,
         {"The transmit frequency entered is not on the Master Frequency List.",
          "This repeater pair may require a tone."},
         "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm205* e = new205();
        ASSERT_NE(e, nullptr);
        e->row(4).hidden->setText("13"); // a key from an earlier pick
        e->row(4).rx->setText(c.rx);
        e->row(4).tx->setText(c.tx);
        testsupport::TestDialogScript script;
        for (int i = 0; i < c.messages.size(); ++i)
            script.answer(forms::Answer::OK);
        // The handlers are called directly, so the case decides which field is left and no window
        // has to be active.
        if (c.leaveTx)
            e->rtfTX_LostFocus(4);
        else
            e->rtfRX_LostFocus(4);
        QStringList shown;
        for (const forms::ShownDialog& d : script.shown())
            shown << d.text;
        // Compares the whole list in order, so an extra, missing or swapped message fails the
        // case.
        EXPECT_EQ(shown, QStringList(c.messages.begin(), c.messages.end()));
        EXPECT_EQ(e->row(4).hidden->text(), c.key);
        EXPECT_EQ(e->row(4).rx->text(), c.rx) << "the typed text stays";
        closeAll();
    }
}

TEST_F(Frm205Test, LeavingCountsTheFormAndThePeriodsOtherPlans) {
    store205(32);
    channel(321, 32, 0, 14, "RX 155.205", "TX 155.205");
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    // The period follows from this date; with today's date the stored form 32 would not be among
    // the plans compared.
    e->rtfOpDate()->setText("07/04/26");
    // Another plan of the period has it: asked; Cancel empties the field and keeps it.
    e->row(1).rx->setText("155.205");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Cancel);
        e->rtfRX_LostFocus(1);
        EXPECT_EQ(script.last().text, kAssigned);
    }
    EXPECT_EQ(e->row(1).rx->text(), "");
    // Two rows of the form with one receive frequency.
    e->row(2).rx->setText("151.100");
    // Row 2 has the bare number and this row the prefixed one; both must count as 151.100.
    e->row(3).rx->setText("RX 151.100");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        e->rtfRX_LostFocus(3);
        EXPECT_EQ(script.last().text, kAssigned);
    }
    // Emptied: tied to nothing, the other fields keep their text.
    e->row(3).rx->setText("");
    e->row(3).cache->setText("kept");
    e->rtfRX_LostFocus(3);
    EXPECT_EQ(e->row(3).hidden->text(), "-1");
    EXPECT_EQ(e->row(3).cache->text(), "kept");

    // The plan's own stored rows are not counted twice.
    closeAll();
    frm205* stored = open205(32);
    ASSERT_NE(stored, nullptr);
    testsupport::TestDialogScript quiet;
    // Form 32 shows 155.205 in row 0 and the storage holds the same line for the same form. Were
    // that line taken for another plan's, the question would appear.
    stored->rtfRX_LostFocus(0);
    EXPECT_TRUE(quiet.shown().empty());
}

TEST_F(Frm205Test, VerifyFrequenciesReportsEachMissingFrequencyOnce) {
    struct Case {
        const char* name;
        QList<FrequencyPair> rows205;
        QList<FrequencyPair> stored204;
        QList<FrequencyPair> open204; // a double of an open ICS 204 of the period
        QStringList messages;
    };
    // The missing frequencies follow this text, separated by a comma and a blank. The second text
    // is for the opposite direction and comes after this one when both apply.
    const QString p1 = "There are frequencies on the ICS205 that are not on the ICS204 for the\r\n"
                       "operational period selected: ";
    const QString p2 = "There are frequencies on the ICS204 that are not on the ICS205 for the\r\n"
                       "operational period selected: ";
    // In the first case the blank row adds nothing, the prefixes are dropped, and 155.2050,
    // present as both receive and transmit, is listed once. In the fourth, 160.000 is receive on
    // one form and transmit on the other, so it is missing in both directions.
    const Case cases[] = {
        {"no 204 at all",
         {{"", ""}, {"RX 168.0500", "TX 168.1000"}, {"RX 155.2050", "TX 155.2050"}},
         {},
         {},
         {p1 + "168.0500, 168.1000, 155.2050"}},
        {"empty plans", {}, {}, {}, {}},
        {"whole values: 155.2 is not 155.2050",
         {{"RX 155.2", ""}},
         {{"155.2050", ""}},
         {},
         {p1 + "155.2", p2 + "155.2050"}},
        {"receive only against receive",
         {{"RX 160.000", ""}},
         {{"", "160.000"}},
         {},
         {p1 + "160.000", p2 + "160.000"}},
        {"the open 204 counts with what it shows",
         {{"RX 168.050", "TX 170.000"}},
         {},
         {{"168.050", "170.000"}, {"", ""}, {"", ""}, {"", ""}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database lasts through the whole loop, so the ICS 204 of the case before has to go
        // first.
        db.exec("DELETE FROM \"204_com\"");
        db.exec("DELETE FROM ics204");
        if (!c.stored204.isEmpty()) {
            form("204", 60, 10, "2026-07-04", "1");
            for (int i = 0; i < c.stored204.size(); ++i)
                db.exec(QStringLiteral(
                            "INSERT INTO \"204_com\" (id, formid, \"row\", rx, tx) VALUES (%1, 60, %2, "
                            "'%3', '%4')")
                            .arg(600 + i)
                            .arg(i)
                            .arg(c.stored204[i].rx, c.stored204[i].tx));
        }
        // Makes 204 open the double in place of the real editor. The factory holds the case by
        // reference, so it may be called only while that case is running.
        RegisterEditor("204", [&c] {
            auto* open = new Open204;
            open->rows = c.open204;
            return QList<QWidget*>{open};
        });
        // The 204 opens before the 205, because new205 takes whichever editor is active
        // afterwards.
        if (!c.open204.isEmpty()) main->NewForm("204");
        frm205* e = new205();
        ASSERT_NE(e, nullptr);
        e->rtfOpDate()->setText("07/04/26");
        for (int n = 0; n < c.rows205.size(); ++n) {
            e->row(n).rx->setText(c.rows205[n].rx);
            e->row(n).tx->setText(c.rows205[n].tx);
        }
        testsupport::TestDialogScript script;
        for (int i = 0; i < c.messages.size(); ++i)
            script.answer(forms::Answer::OK);
        // A button key other than verify must do nothing; if it started the check as well, the
        // messages would appear twice.
        e->tlb205_ButtonClick("other");
        e->tlb205_ButtonClick("verify");
        QStringList shown;
        for (const forms::ShownDialog& d : script.shown())
            shown << d.text;
        EXPECT_EQ(shown, c.messages);
        closeAll();
    }
}

TEST_F(Frm205Test, AnOpen204OfAnotherPeriodIsIgnoredAndItsStoredRowsCount) {
    form("204", 61, 10, "2026-07-04", "1");
    db.exec(
        "INSERT INTO \"204_com\" (id, formid, \"row\", rx, tx) VALUES (610, 61, 0, '168.050', '170.000')");
    RegisterEditor("204", [] {
        auto* open = new Open204;
        // Shift 11 against the plan's shift 10 is what puts this open form in another period, as
        // its date is the same.
        open->shift = 11;
        // Links the double to the stored form 61. Being open there must not keep the stored rows
        // of 61, which belong to period 10, from being counted.
        open->id = 61;
        open->setFormKey("L61");
        // This frequency is on no plan, so counting the open form's rows would bring up a message.
        open->rows = {{"999.000", ""}};
        return QList<QWidget*>{open};
    });
    main->NewForm("204");
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    e->rtfOpDate()->setText("07/04/26");
    e->row(0).rx->setText("RX 168.050");
    e->row(0).tx->setText("TX 170.000");
    testsupport::TestDialogScript script;
    e->VerifyFrequencies();
    EXPECT_TRUE(script.shown().empty()) << "the stored rows of form 61 cover the plan";
}

TEST_F(Frm205Test, RowsRoundTripThroughTheStorage) {
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    showActive205(main.get());
    pick(e, 0, 12);
    // A row with nothing but a remark must be stored too, although it has no frequency and no
    // master entry.
    e->row(7).remarks->setText("spare");
    e->rtfTimeP()->setText("1300");
    // Set by hand, so that the save does not depend on which of the edits above marks the form as
    // changed.
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    const qint32 id = e->formID();
    ASSERT_GT(id, 0);
    // Reads the stored columns directly, because comparing one editor with another would not show
    // what was written. In SQL a NULL in any part makes the whole joined text NULL, so this also
    // proves that the three columns are filled.
    EXPECT_EQ(value(QStringLiteral("SELECT masterfrequencyid || '|' || rx || '|' || tx FROM \"205_channels\" "
                                   "WHERE formid = %1 AND \"row\" = 0")
                        .arg(id)),
              "12|RX 168.050|TX 170.000");
    // Taken before closeAll, while the editor still exists, and compared afterwards with what a
    // second editor reads from the storage.
    const auto before = e->content205();
    closeAll();
    frm205* again = open205(id);
    ASSERT_NE(again, nullptr);
    const auto after = again->content205();
    for (int n = 0; n < 14; ++n) {
        EXPECT_EQ(after->channels[n].rx.text, before->channels[n].rx.text) << n;
        EXPECT_EQ(after->channels[n].remarks.text, before->channels[n].remarks.text) << n;
        EXPECT_EQ(after->channels[n].masterLink, before->channels[n].masterLink) << n;
    }
    EXPECT_FALSE(again->bFormChanged);
}

// The canvas drawn as the paper form, new and filled, for a person to look at
// (CORVANE_RENDER_DIR names the folder).
TEST_F(Frm205Test, RendersTheCanvas) {
    frm205* e = new205();
    ASSERT_NE(e, nullptr);
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    // Grabbed before any field is filled, as the baseline for the comparison at the end. A widget
    // can be grabbed without being shown.
    const QImage blank = e->picInside()->grab().toImage();
    blank.save(folder + "/frm205-new.png");
    showActive205(main.get());
    pick(e, 0, 12);
    pick(e, 1, 14);
    e->row(2).assign->setText("Div Z");
    e->rtfPreparedBy()->setText("COML Smith");
    const QImage drawn = e->picInside()->grab().toImage();
    // The result of saving is not checked, so a folder that cannot be written does not fail the
    // test; the images are for viewing and the check uses the ones in memory.
    drawn.save(folder + "/frm205-filled.png");
    // The cells the picks filled (an entry may leave one empty).
    QList<QWidget*> filled{e->row(2).assign, e->rtfPreparedBy()};
    for (int n : {0, 1})
        for (forms::RichTextBox* b : {e->row(n).cache, e->row(n).channel, e->row(n).function, e->row(n).rx,
                                      e->row(n).tx, e->row(n).assign, e->row(n).remarks})
            if (!b->text().isEmpty()) filled << b;
    // Guards against picks that fill nothing, which would leave the next check with little to
    // compare. Entry 12 fills seven of the listed cells and entry 14 five, which with the two
    // typed fields makes 14.
    EXPECT_GE(filled.size(), 12);
    // Compares the two images at the filled fields. Expecting an empty list instead of a plain
    // true makes a failure print the fields concerned.
    EXPECT_EQ(undrawnFields(blank, drawn, e->picInside(), filled), QStringList{});
}

} // namespace
} // namespace ruskotest
