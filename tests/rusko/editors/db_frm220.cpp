// The ICS 220 pair on a real suite database: opening new, stored, copied and final pairs, the
// period and header fields kept in step, the page switch, closing as a pair, reloading, the
// channel picker and the frequency checks of page 1, and the round trip through the storage.
#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm220.h"
#include "rusko/shell/mainwindow.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/rusko/support/drawnfields.h"
#include "tests/rusko/support/editorcontract.h"
#include "tests/support/dialogscript.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

using namespace rusko;

namespace ruskotest {
namespace {

// Fixture for the two-page 220. The helpers put rows straight into the tables. open220 and new220
// then go through the main window as the program does and give back both pages, with page 2 found
// through PartnerPage. Tests act on one page and look at the other, or at the stored rows.
class Frm220Test : public StoreTest {
protected:
    // The base set-up runs first, then the editors are registered, so both are done before a test
    // asks the main window for a form.
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
    }
    // The pair of a stored form, page 1 in front.
    std::pair<frm220_1*, frm220_2*> open220(qint32 formID) {
        // DisplayForm takes no arguments: the type and key in the shared state tell it what to
        // open, so both have to be set before the call.
        State().gFormType = "220";
        State().gFormID = formID;
        auto* one = dynamic_cast<frm220_1*>(main->DisplayForm());
        // If the editor shown isn't a page 1, both pointers come back null, and the partner lookup
        // isn't made with a null page.
        return {one, one ? dynamic_cast<frm220_2*>(PartnerPage(one)) : nullptr};
    }
    std::pair<frm220_1*, frm220_2*> new220() {
        main->NewForm("220");
        // The new page is picked up as the active editor, so this relies on NewForm leaving page 1
        // in front.
        auto* one = dynamic_cast<frm220_1*>(main->activeEditor());
        return {one, one ? dynamic_cast<frm220_2*>(PartnerPage(one)) : nullptr};
    }
    // The text in more is handed on to form() as column settings, such as "final=1". Each pair
    // stored here gets the same time prepared, 1300, so two of them differ by key alone. Just the
    // first frequency label is filled, which lets a test tell stored labels from the texts of a
    // new form.
    void store220(int id, const QString& more = {}) {
        form("220", id, 10, "2026-07-04", {}, more);
        db.exec(QStringLiteral("UPDATE ics220 SET rtfopdate = '07/04/26', rtfdateprepared = '07/03/26', "
                               "rtftimeprepared = '1300', frequency0 = ' AIR/AIR FW:' WHERE formid = %1")
                    .arg(id));
    }
    // A link of -1 means the row is tied to no master frequency. It shows as "-1" in the hidden
    // caption of the row.
    void personnel(int key, int formID, int row, const QString& name, const QString& am = {}, int link = -1) {
        db.exec(
            QStringLiteral("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\", name, am, mastfreqid) "
                           "VALUES (%1, %2, %3, '%4', '%5', %6)")
                .arg(key)
                .arg(formID)
                .arg(row)
                .arg(name, am)
                .arg(link));
    }
    void helicopter(int key, int formID, int row, const QString& faa) {
        db.exec(QStringLiteral(
                    "INSERT INTO \"220_helicopters\" (helicoptersid, formid, \"row\", faa) VALUES (%1, %2, "
                    "%3, '%4')")
                    .arg(key)
                    .arg(formID)
                    .arg(row)
                    .arg(faa));
    }
    static forms::RichTextBox* box(QWidget* page, const QString& name) {
        return page->findChild<forms::RichTextBox*>(name);
    }
    // Gives the frame, not the page inside it, so callers compare its widget() with a page.
    QMdiSubWindow* frontFrame() const { return main->area()->activeSubWindow(); }
};

TEST_F(Frm220Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "220";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics220 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname, "
                    "remarks) VALUES (40, %1, %2, '2026-07-04', '07/04/26', 'Alpha', 'Winds')")
                    .arg(incident)
                    .arg(shift));
        db.exec("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\", name, mastfreqid) VALUES (400, "
                "40, 3, "
                "'Pat Air', -1)");
        return 40;
    };
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(QStringLiteral("DELETE FROM \"220_persfreq\" WHERE formid = %1").arg(id));
    };
    // Page 1 content is absent when the editor is page 2, and the fixed text then stands in for
    // it. For page 1 the stored form reads "Winds|Pat Air".
    c.content = [](IcsFormEditor& e) -> QString {
        const auto one = e.content220Page1();
        if (!one) return QStringLiteral("page 2");
        return one->remarks.text + "|" + one->personnel[3].name.text;
    };
    // The remarks box is looked up in the window given. Where that window has none, nothing is
    // typed.
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* remarks = e.window()->findChild<forms::RichTextBox*>("rtfRemarks");
        if (!remarks) return;
        Q_EMIT remarks->GotFocus();
        remarks->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

TEST_F(Frm220Test, NewPairsTakeConsecutiveTemporaryKeysAndTheFormsTexts) {
    // Two new pairs are open together, so the keys must be shared within a pair and differ between
    // pairs: O25001 twice, then O25002 twice.
    auto [a1, a2] = new220();
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);
    auto [b1, b2] = new220();
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(a1->formKey(), "O25001");
    EXPECT_EQ(a2->formKey(), "O25001");
    EXPECT_EQ(b1->formKey(), "O25002");
    EXPECT_EQ(b2->formKey(), "O25002");
    EXPECT_EQ(a1->objectName(), "frm220_1");
    EXPECT_EQ(a2->objectName(), "frm220_2");
    EXPECT_EQ(a1->rtfTimeP()->text(), a2->rtfTimeP()->text());
    EXPECT_EQ(a1->rtfDateP()->text(), QDate::currentDate().toString("MM/dd/yy"));
    EXPECT_EQ(a1->rtfIncidentName()->text(), "Alpha");
    EXPECT_EQ(a1->cboOpPeriod()->currentData().toInt(), 10);
    EXPECT_EQ(a2->cboOpPeriod()->currentData().toInt(), 10);
    EXPECT_EQ(a1->cell("rtfFrequency", 0)->text(), " AIR/AIR FW:");
    EXPECT_EQ(a1->cell("rtfFixedWing", 1)->text(), " Leadplanes\r\n Base FAX#:");
    EXPECT_EQ(a1->rtfPg()->text() + "/" + a1->rtfNumPg()->text(), "1/2");
    EXPECT_EQ(a2->rtfPg()->text() + "/" + a2->rtfNumPg()->text(), "2/2");
    EXPECT_EQ(a1->lblFinal()->text(), "DRAFT");
    // A new pair counts as changed from the start, whereas a stored pair opens unchanged.
    EXPECT_TRUE(a1->bFormChanged && a2->bFormChanged);
    EXPECT_TRUE(a1->bAfterInitialLoad && a2->bAfterInitialLoad);
    EXPECT_TRUE(a1->windowTitle().endsWith(QString(23, ' ') + "DRAFT" + QString(17, ' ') + "Page 1"));
    EXPECT_TRUE(a2->windowTitle().endsWith("Page 2"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a1->lblHiddenCaption(i), "-1");

    // Each page button finds its own partner; a period chosen on one pair leaves the other.
    a1->cmdPage_Click();
    EXPECT_EQ(frontFrame()->widget(), a2);
    b2->cmdPage_Click();
    EXPECT_EQ(frontFrame()->widget(), b1);
    // Setting the index from code doesn't emit activated, which Qt sends for a choice by the user.
    // The test emits it by hand, since that signal carries the period to the other page.
    a2->cboOpPeriod()->setCurrentIndex(2);
    Q_EMIT a2->cboOpPeriod()->activated(2);
    EXPECT_EQ(a1->cboOpPeriod()->currentIndex(), 2) << "page 1 follows page 2";
    EXPECT_EQ(b1->cboOpPeriod()->currentIndex(), 0);
    EXPECT_EQ(b2->cboOpPeriod()->currentIndex(), 0);
    b1->cboOpPeriod()->setCurrentIndex(1);
    Q_EMIT b1->cboOpPeriod()->activated(1);
    EXPECT_EQ(b2->cboOpPeriod()->currentIndex(), 1) << "page 2 follows page 1";
    EXPECT_EQ(a2->cboOpPeriod()->currentIndex(), 2);
}

TEST_F(Frm220Test, AStoredPairFillsItsRowsOnBothPages) {
    store220(50, "remarks='Winds'");
    // Rows 0, 3 and 7 leave gaps and include the first and last of the eight, so loading by
    // position in the result instead of by row number would show. Only row 0 has a link, to master
    // id 5.
    personnel(500, 50, 0, "Ann Air", "151.1", 5);
    personnel(501, 50, 3, "Bo Air");
    personnel(502, 50, 7, "Cy Air");
    // Rows 17 and 18 lie on either side of the page break: 17 shows on page 1 and 18 on page 2,
    // both under the row number of the whole form.
    helicopter(510, 50, 17, "N17");
    helicopter(511, 50, 18, "N18");
    db.exec("INSERT INTO \"220_task\" (taskid, formid, \"row\", type, name) VALUES (520, 50, 12, 'Recon', "
            "'Div A')");
    auto [one, two] = open220(50);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->formKey(), "O50");
    EXPECT_EQ(two->formKey(), "O50");
    EXPECT_EQ(one->cell("rtfName", 0)->text(), "Ann Air");
    EXPECT_EQ(one->lblHiddenCaption(0), "5");
    EXPECT_EQ(one->cell("rtfName", 3)->text(), "Bo Air");
    EXPECT_EQ(one->cell("rtfName", 7)->text(), "Cy Air");
    // The rows in the gaps must be blank and unlinked, not filled from a neighbour.
    for (int r : {1, 2, 4, 5, 6}) {
        EXPECT_EQ(one->cell("rtfName", r)->text(), "") << r;
        EXPECT_EQ(one->lblHiddenCaption(r), "-1") << r;
    }
    EXPECT_EQ(one->cell("rtfFAA", 17)->text(), "N17");
    EXPECT_EQ(two->cell("rtfFAA", 18)->text(), "N18");
    EXPECT_EQ(two->cell("rtfType", 12)->text(), "Recon");
    EXPECT_EQ(one->cell("rtfFrequency", 0)->text(), " AIR/AIR FW:");
    EXPECT_EQ(one->cell("rtfFrequency", 1)->text(), "") << "the stored form's own labels";
    EXPECT_EQ(one->rtfDateP()->text(), "07/03/26");
    EXPECT_EQ(one->rtfTimeP()->text(), "1300");
    EXPECT_FALSE(one->bFormChanged || two->bFormChanged);

    // Saved untouched and read back: every row where it was.
    one->bFormChanged = true;
    ASSERT_TRUE(save());
    // Each result is row, link and whether the name has a closing brace right after "Air". The
    // names were stored as plain text, so "true" shows that the save wrote them anew as rich text.
    // "0:5:true" also shows that row 0 kept its link, and the blank rows add no records.
    EXPECT_EQ(
        rows("SELECT \"row\" || ':' || mastfreqid || ':' || (name LIKE '%Air}%') FROM \"220_persfreq\" WHERE "
             "formid = 50 ORDER BY \"row\""),
        (QStringList{"0:5:true", "3:-1:true", "7:-1:true"}));
    EXPECT_EQ(rows("SELECT \"row\" FROM \"220_helicopters\" WHERE formid = 50 ORDER BY \"row\""),
              (QStringList{"17", "18"}));
}

TEST_F(Frm220Test, AFinalPairIsReadOnlyButSwitchesPages) {
    store220(51, "final=1");
    auto [one, two] = open220(51);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(one->cell("rtfName", 0)->isEnabled());
    EXPECT_FALSE(two->cell("rtfType", 0)->isEnabled());
    // The page buttons are the exception to the disabled fields: without them a final form could
    // not be read past the page in front.
    EXPECT_TRUE(one->findChild<QPushButton*>("cmdPg2")->isEnabled());
    EXPECT_TRUE(two->findChild<QPushButton*>("cmdPg1")->isEnabled());
    EXPECT_TRUE(one->windowTitle().endsWith(QString(23, ' ') + "FINAL" + QString(17, ' ') + "Page 1"));
    EXPECT_TRUE(two->windowTitle().endsWith("FINAL" + QString(17, ' ') + "Page 2"));
    EXPECT_EQ(one->lblFinal()->text(), "Final");
    two->cmdPage_Click();
    // After the switch the page in front is a final one, and the program's flag must say so.
    EXPECT_TRUE(State().gFormFinal);
}

// Every lookup of the other page goes by key and time prepared: with two stored pairs open,
// each page finds its own, and a page switch brings only that one to the front.
TEST_F(Frm220Test, EachPageFindsItsOwnPartnerAmongTwoPairs) {
    store220(52);
    store220(53);
    // Both pairs stay open during the checks, and the second was opened last, so a search that
    // stopped at the first match by time would fail for one of them.
    auto [a1, a2] = open220(52);
    auto [b1, b2] = open220(53);
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(a1->rtfTimeP()->text(), b1->rtfTimeP()->text()) << "the same time prepared on both";
    // The table holds both directions for each pair, through the common base type of the two
    // pages.
    const struct {
        frm220Page* page;
        frm220Page* partner;
    } cases[] = {{a1, a2}, {a2, a1}, {b1, b2}, {b2, b1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString() + " " + c.page->formKey().toStdString());
        EXPECT_EQ(PartnerPage(c.page), c.partner);
        c.page->cmdPage_Click();
        EXPECT_EQ(frontFrame()->widget(), c.partner);
    }
}

// A copy of a final form is a new draft pair: editable, without "FINAL", and activating either
// page leaves the program's final flag off.
TEST_F(Frm220Test, ACopyOfAFinalPairOpensEditable) {
    store220(54, "final=1");
    personnel(540, 54, 1, "Kept Air");
    main->Copy("220", 54);
    auto* one = dynamic_cast<frm220_1*>(main->activeEditor());
    ASSERT_NE(one, nullptr);
    auto* two = dynamic_cast<frm220_2*>(PartnerPage(one));
    ASSERT_NE(two, nullptr);
    // The copy must not sit under the key of the final form it came from, or saving it would write
    // over that form.
    EXPECT_NE(one->formKey(), "O54");
    EXPECT_EQ(one->formKey(), two->formKey());
    EXPECT_EQ(one->cell("rtfName", 1)->text(), "Kept Air");
    // The list type is written out because the two pointers have different types, from which the
    // braces alone could not deduce one.
    for (frm220Page* page : std::initializer_list<frm220Page*>{one, two}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_FALSE(page->isFinal());
        EXPECT_FALSE(page->windowTitle().contains("FINAL"));
        EXPECT_EQ(page->lblFinal()->text(), "DRAFT");
        EXPECT_TRUE(page->rtfDateP()->isEnabled());
    }
    EXPECT_TRUE(one->cell("rtfName", 0)->isEnabled());
    EXPECT_TRUE(two->cell("rtfType", 0)->isEnabled());
    // Each switch activates the other page, the moment at which a final form would turn the flag
    // on. Going there and back covers both pages of the copy.
    one->cmdPage_Click();
    EXPECT_EQ(frontFrame()->widget(), two);
    EXPECT_FALSE(State().gFormFinal);
    two->cmdPage_Click();
    EXPECT_FALSE(State().gFormFinal);
}

// The scroll range on activation: the canvas less the main window's height plus 400 (none below
// nothing) up to a height of 11000, none from 11001.
TEST_F(Frm220Test, ActivationGivesTheScrollRangeOfTheMainWindowsHeight) {
    store220(55);
    auto [one, two] = open220(55);
    ASSERT_NE(two, nullptr);
    // 11000 is the last height with a scroll range and 11001 the first without, so the pair of
    // cases pins the limit itself.
    const struct {
        int height;
        bool scrolls;
    } cases[] = {{9000, true}, {11000, true}, {11001, false}};
    for (const auto& c : cases)
        for (frm220Page* page : std::initializer_list<frm220Page*>{one, two}) {
            SCOPED_TRACE(QString::number(c.height).toStdString() + " " + page->objectName().toStdString());
            // Set before the frames change places, because the range is worked out from this
            // height when a page becomes active.
            State().gViewHeight = c.height;
            frm220Page* other = page == one ? static_cast<frm220Page*>(two) : one;
            // The other page is brought up first. Activating a frame that is already in front
            // changes nothing, so without this step the page might keep the range of the previous
            // height.
            main->area()->setActiveSubWindow(LiveFrame(other));
            main->area()->setActiveSubWindow(LiveFrame(page));
            // Heights are in twips, so the canvas is converted from pixels first. A canvas of
            // 15000 at a height of 9000 would give 15000 - 9000 + 400 = 6400, and a negative
            // result becomes 0.
            EXPECT_EQ(main->vsbVertical()->maximum(),
                      c.scrolls ? std::max(0, forms::pixelsToTwipsY(page->picInside()->height(), page) -
                                                  c.height + 400)
                                : 0);
        }
}

TEST_F(Frm220Test, HeaderFieldsPassToTheOtherPage) {
    auto [one, two] = new220();
    ASSERT_NE(two, nullptr);
    Q_EMIT one->rtfDateP()->GotFocus();
    one->rtfDateP()->setText("07/05/26");
    EXPECT_EQ(two->rtfDateP()->text(), "07/05/26");
    EXPECT_EQ(two->rtfDateP()->alignment(), Qt::AlignHCenter);
    // Page 2 must work out the weekday from the date passed to it: 24 July 2005 was a Sunday.
    one->rtfOpDate()->setText("07/24/05");
    EXPECT_EQ(two->rtfOpDate()->text(), "07/24/05");
    EXPECT_EQ(two->txtOpDay()->text(), "Sunday");
    // The same passing in the other direction, from page 2 to page 1.
    box(two, "rtfSunset")->setText("2030");
    EXPECT_EQ(box(one, "rtfSunset")->text(), "2030");
    box(two, "rtfPreparedBy")->setText("R. Air");
    EXPECT_EQ(box(one, "rtfPreparedBy")->text(), "R. Air");
    // Another time prepared: the time and the op date still pass, the others not.
    two->rtfTimeP()->setText("0900");
    EXPECT_EQ(one->rtfTimeP()->text(), "0900");
    // Signals are held back while page 1 gets 1000, so the change isn't passed on and page 2 stays
    // at 0900. The usual passing keeps the times equal, so this is how the test makes them differ.
    one->rtfTimeP()->blockSignals(true);
    one->rtfTimeP()->setText("1000");
    one->rtfTimeP()->blockSignals(false);
    box(two, "rtfSunrise")->setText("0611");
    EXPECT_EQ(box(one, "rtfSunrise")->text(), "") << "times differ: not passed on";
}

// Closing either page of a pair, changed on one page, answered Yes, No or Yes with a failed save.
TEST_F(Frm220Test, ClosingOnePageClosesThePairWithOneQuestion) {
    // A changed page of 0 means no edit and therefore no question. The failed save counts two
    // dialogs, the question and then the message about the failure, and leaves the pair open.
    const struct {
        const char* name;
        int closed;  // page closed by the user
        int changed; // page changed
        forms::Answer answer;
        bool failSave;
        bool pairOpen;
        int questions;
    } cases[] = {
        {"page 2 changed, close page 2, No", 2, 2, forms::Answer::No, false, false, 1},
        {"page 2 changed, close page 1, No", 1, 2, forms::Answer::No, false, false, 1},
        {"page 1 changed, close page 2, Yes", 2, 1, forms::Answer::Yes, false, false, 1},
        {"page 2 changed, close page 2, Yes", 2, 2, forms::Answer::Yes, false, false, 1},
        {"page 1 changed, close page 1, No", 1, 1, forms::Answer::No, false, false, 1},
        {"page 2 changed, close page 1, failed save", 1, 2, forms::Answer::Yes, true, true, 2},
        {"nothing changed", 1, 0, forms::Answer::None, false, false, 0},
    };
    int id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store220(id);
        // The key moves on here, so each case works on a form of its own. The queries further down
        // use id - 1 for the form of the current case.
        auto [one, two] = open220(id++);
        ASSERT_NE(two, nullptr);
        // Closing may delete the pages. A QPointer turns null when its object is destroyed, so the
        // checks after the close don't follow a dead pointer.
        QPointer<QWidget> p1 = one, p2 = two;
        if (c.changed) {
            // The edit lands in a different table for each page: remarks is a column of ics220,
            // the task type belongs to a row of 220_task.
            forms::RichTextBox* b = c.changed == 1 ? box(one, "rtfRemarks") : two->cell("rtfType", 0);
            Q_EMIT b->GotFocus();
            b->setText("edited");
        }
        // This time is what makes the save fail. It is set after the edit and before the close.
        if (c.failSave) one->rtfTimeP()->setText("9999");
        testsupport::TestDialogScript script;
        // Answers are queued before the close in the order the dialogs come: first the save
        // question, then OK for the failure message.
        if (c.questions) script.answer(c.answer);
        if (c.failSave) script.answer(forms::Answer::OK);
        (c.closed == 1 ? one : static_cast<frm220Page*>(two))->parentWidget()->close();
        EXPECT_EQ(static_cast<int>(script.shown().size()), c.questions);
        if (c.questions) {
            EXPECT_EQ(script.shown()[0].text, "Do you want to save form ICS220 before closing?");
        }
        // A page counts as open only if it still exists and has a live frame, so the null test has
        // to come first.
        EXPECT_EQ(p1 && LiveFrame(p1), c.pairOpen);
        EXPECT_EQ(p2 && LiveFrame(p2), c.pairOpen);
        // Yes with a save that succeeds stores the edit, whichever page holds it.
        const bool stored = c.answer == forms::Answer::Yes && !c.failSave;
        if (c.changed) {
            EXPECT_EQ(value(c.changed == 1
                                ? QStringLiteral("SELECT count(*) FROM ics220 WHERE formid = %1 AND "
                                                 "remarks LIKE '%edited%'")
                                      .arg(id - 1)
                                : QStringLiteral("SELECT count(*) FROM \"220_task\" WHERE formid = %1 "
                                                 "AND type LIKE '%edited%'")
                                      .arg(id - 1)),
                      stored ? "1" : "0");
        }
        // The failed save leaves its pair open, so everything is closed before the next case opens
        // a form.
        closeAll();
    }
}

TEST_F(Frm220Test, ReloadReplacesAStoredPairAndKeepsAnUnsavedOne) {
    store220(70);
    personnel(700, 70, 2, "Del Me");
    auto [one, two] = open220(70);
    ASSERT_NE(two, nullptr);
    // The row is deleted behind the open window, so the name can vanish from the page only through
    // a real reload. Both pages are reloaded, each by its own call.
    db.exec("DELETE FROM \"220_persfreq\" WHERE formid = 70");
    EXPECT_TRUE(one->dbformopen());
    EXPECT_TRUE(two->dbformopen());
    EXPECT_EQ(one->cell("rtfName", 2)->text(), "");
    EXPECT_FALSE(one->bFormChanged || two->bFormChanged);
    closeAll();

    // This pair has no stored form to read back, so a reload that cleared it would lose the user's
    // only copy of the text and the chosen period.
    auto [n1, n2] = new220();
    box(n1, "rtfRemarks")->setText("mine");
    n1->cboOpPeriod()->setCurrentIndex(2);
    Q_EMIT n1->cboOpPeriod()->activated(2);
    EXPECT_TRUE(n1->dbformopen());
    EXPECT_TRUE(n2->dbformopen());
    EXPECT_EQ(box(n1, "rtfRemarks")->text(), "mine");
    EXPECT_EQ(n1->cboOpPeriod()->currentIndex(), 2);
    EXPECT_EQ(n2->cboOpPeriod()->currentIndex(), 2);
}

// Refresh with typing on page 2 only asks once for the pair, and the answer holds for both
// pages: Cancel reloads neither, Yes stores the pair, No reloads both.
TEST_F(Frm220Test, RefreshAsksOnceForAPairTypedOnPage2) {
    // For Yes both flags are set: the pair is stored first and then read back, so the typing
    // returns from the storage.
    const struct {
        forms::Answer answer;
        bool reloaded, stored;
    } cases[] = {{forms::Answer::Cancel, false, false},
                 {forms::Answer::Yes, true, true},
                 {forms::Answer::No, true, false}};
    int id = 75;
    for (const auto& c : cases) {
        SCOPED_TRACE(forms::answerName(c.answer).toStdString());
        store220(id);
        // The row key comes from the form key, 750 for form 75 and 760 for form 76, so it stays
        // unique from case to case.
        personnel(id * 10, id, 2, "Del Me");
        auto [one, two] = open220(id);
        ASSERT_NE(two, nullptr);
        forms::RichTextBox* task = two->cell("rtfType", 0);
        Q_EMIT task->GotFocus();
        task->setText("edited");
        // These two checks hold the starting point of the test: if page 1 were changed as well,
        // one question would say nothing about edits on page 2.
        ASSERT_TRUE(two->bFormChanged);
        ASSERT_FALSE(one->bFormChanged);
        // Another user removes page 1's row meanwhile.
        db.exec(QStringLiteral("DELETE FROM \"220_persfreq\" WHERE formid = %1").arg(id));
        {
            testsupport::TestDialogScript script;
            script.answer(c.answer);
            main->mnuFileRefresh_Click();
            // Two pages, one question. The check is fatal because the next one reads the first
            // entry of the list.
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_TRUE(
                script.shown()[0].text.startsWith("Do you want to save form ICS220 before it is refreshed?"));
        }
        EXPECT_EQ(value(QStringLiteral(
                            "SELECT count(*) FROM \"220_task\" WHERE formid = %1 AND type LIKE '%edited%'")
                            .arg(id)),
                  c.stored ? "1" : "0");
        // The typing is lost only with No. Cancel leaves the field alone, and Yes reads back what
        // it has just stored.
        const bool typingShown = c.answer != forms::Answer::No;
        EXPECT_EQ(task->text(), typingShown ? "edited" : "");
        // Yes stores page 1 as it showed, its row included.
        EXPECT_EQ(one->cell("rtfName", 2)->text(), c.reloaded && !c.stored ? "" : "Del Me");
        // After Cancel page 2 still holds unsaved typing and must stay marked; after Yes or No its
        // flag is cleared.
        EXPECT_EQ(two->bFormChanged, !c.reloaded);
        EXPECT_FALSE(one->bFormChanged);
        closeAll();
        ++id;
    }
}

// Adds master frequencies and a 205 with three channels for the day that the 220 pages use. Master
// ids 5 and 3 share the same two frequencies, so a match by value has two candidates, while 7 is
// the sole match for 154.2.
class Frequency220Test : public Frm220Test {
protected:
    void SetUp() override {
        Frm220Test::SetUp();
        db.exec(
            "INSERT INTO masterfrequency (id, rx, tx) VALUES (5, '151.1', '159.1'), (3, '151.1', '159.1'), "
            "(7, '154.2', '154.2')");
        form("205", 80, 10, "2026-07-04", "1");
        db.exec("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, rx, tx) VALUES "
                "(800, 80, 0, 5, 'RX 151.1', 'TX 159.1'), (801, 80, 1, 3, '151.1', '159.1'), "
                "(802, 80, 2, 7, '154.2', '154.2')");
    }
    // Gives page 1 of a new pair dated to the day of the stored 205. The field and strOpDate are
    // set together, so both name the same operational period.
    frm220_1* dated() {
        auto [one, two] = new220();
        one->rtfOpDate()->setText("07/04/26");
        one->strOpDate = "07/04/26";
        return one;
    }
};

TEST_F(Frequency220Test, TypedFrequenciesTieRowsAndAskWhenInUse) {
    frm220_1* e = dated();
    struct Case {
        const char* name;
        QString am, fm;
        std::vector<forms::Answer> answers;
        QString link, amAfter;
    };
    // 151.1 with 159.1 fits master ids 5 and 3, and the lower one is taken. With 159.9 no master
    // row has both values, so the link is -1, but the receive frequency is on the 205 and nothing
    // is asked. Cancel empties the cell, and a cell of blanks is left as typed without a question.
    const Case cases[] = {
        {"both match: lowest master id", "151.1", "159.1", {}, "3", "151.1"},
        {"transmit differs", "151.1", "159.9", {}, "-1", "151.1"},
        {"on no channel, cancelled", "150.0", "", {forms::Answer::Cancel}, "-1", ""},
        {"blanks only", "  ", "", {}, "-1", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cells are filled before the check runs, since the link depends on the two together.
        // All cases use row 0, so the second also shows that the link 3 left by the first is taken
        // away.
        e->cell("rtfAM", 0)->setText(c.am);
        e->cell("rtfFM", 0)->setText(c.fm);
        testsupport::TestDialogScript script;
        for (auto a : c.answers)
            script.answer(a);
        e->rtfAM_LostFocus(0);
        EXPECT_EQ(script.shown().size(), c.answers.size());
        if (!c.answers.empty()) {
            EXPECT_EQ(script.shown()[0].text, "The receive frequency entered is not on the \r\nICS205 for "
                                              "the Operational Period selected.");
        }
        EXPECT_EQ(e->lblHiddenCaption(0), c.link);
        EXPECT_EQ(e->cell("rtfAM", 0)->text(), c.amAfter);
    }
    // The same value on a second row asks; a stored 220 of the period not open asks too.
    e->cell("rtfAM", 0)->setText("154.2");
    e->cell("rtfAM", 1)->setText("154.2");
    {
        testsupport::TestDialogScript script;
        // Cancel clears the row being left, row 1, and not the row that had the frequency first.
        script.answer(forms::Answer::Cancel);
        e->rtfAM_LostFocus(1);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(e->cell("rtfAM", 1)->text(), "");
    }
    // With row 0 empty, the page itself no longer uses 154.2 twice. The next question can
    // therefore come only from the stored form 90.
    e->cell("rtfAM", 0)->setText("");
    store220(90);
    personnel(900, 90, 0, "Stored", "154.2", 7);
    e->cell("rtfAM", 1)->setText("154.2");
    testsupport::TestDialogScript script;
    // OK accepts the double use, so the value stays in the cell.
    script.answer(forms::Answer::OK);
    e->rtfAM_LostFocus(1);
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(e->cell("rtfAM", 1)->text(), "154.2");
    // The field the Cancel focused checks again when the window goes; empty it asks nothing.
    e->cell("rtfAM", 1)->setText("");
}

TEST_F(Frequency220Test, ThePickerWritesBothCellsAndTheKey) {
    frm220_1* e = dated();
    e->cmdFrequency_GotFocus(0);
    // One entry for each channel of the 205. The two channels with equal frequencies are both
    // listed, as they have different master ids.
    EXPECT_EQ(e->cboFrequency()->rowSource()->rowCount(), 3);
    // The click fixes the row that the later close writes to, so it has to come before the choice
    // in the list.
    e->cmdFrequency_Click(7);
    e->cboFrequency()->setText("154.2");
    e->cboFrequency_Close(true);
    EXPECT_EQ(e->cell("rtfAM", 7)->text(), "154.2");
    EXPECT_EQ(e->cell("rtfFM", 7)->text(), "154.2");
    // This is the master id of 154.2, which happens to equal the row number used here.
    EXPECT_EQ(e->lblHiddenCaption(7), "7");
    // isVisibleTo asks whether the list would show if the page did, so the answer doesn't depend
    // on the window being on screen.
    EXPECT_FALSE(e->cboFrequency()->isVisibleTo(e));
    // Closed without a choice: nothing written.
    e->cmdFrequency_Click(2);
    // The list does hold a frequency here, so the empty cell shows that the argument of the close
    // decides, not the text.
    e->cboFrequency()->setText("151.1");
    e->cboFrequency_Close(false);
    EXPECT_EQ(e->cell("rtfAM", 2)->text(), "");
}

TEST_F(Frequency220Test, AChannelIsPickedOnlyWhenTheUserChoseIt) {
    frm220_1* e = dated();
    // The list is opened and closed as a user would do it, which needs a window that is shown and
    // active.
    showActive(main.get());
    e->cmdFrequency_GotFocus(0);
    // Only a clicked row counts as a choice. Moving through the list with the arrow key and
    // leaving with Escape, or going elsewhere, must write neither the cells nor the link.
    const struct {
        const char* name;
        ListClose how;
        QString am, fm, link;
    } cases[] = {
        {"a row clicked", ListClose::Click, "154.2", "154.2", "7"},
        {"the arrow key and Escape", ListClose::DownEscape, "", "", "-1"},
        {"gone elsewhere", ListClose::Away, "", "", "-1"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDialogScript script;
        e->cmdFrequency_Click(row);
        closeOpenList(e->cboFrequency(), c.how, "RX", "154.2");
        EXPECT_EQ(e->cell("rtfAM", row)->text(), c.am);
        EXPECT_EQ(e->cell("rtfFM", row)->text(), c.fm);
        EXPECT_EQ(e->lblHiddenCaption(row), c.link);
        EXPECT_FALSE(e->cboFrequency()->isVisibleTo(e));
        // Each case gets a fresh row, so values written by the click can't show up in the cases
        // that expect blanks.
        ++row;
    }
}

TEST_F(Frm220Test, RendersBothPages) {
    auto [one, two] = new220();
    ASSERT_NE(two, nullptr);
    // The temporary folder is used when the variable isn't set. The saved pictures are for looking
    // at; the checks work on the images in memory.
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    // Both pages are grabbed before anything is typed, because a field counts as drawn by
    // comparing its area with this blank picture.
    const QImage blank1 = one->picInside()->grab().toImage();
    const QImage blank2 = two->picInside()->grab().toImage();
    // One list for each page, since a field can be found only in the picture of its own page.
    QList<QWidget*> filled1, filled2;
    const auto fill = [](QList<QWidget*>& filled, forms::RichTextBox* b, const QString& text) {
        b->setText(text);
        filled << b;
    };
    fill(filled1, box(one, "rtfRemarks"), "Winds gusting 30 in the afternoon. TFR 5 nm around the fire.");
    fill(filled1, one->cell("rtfKC", 0), "ASGS");
    fill(filled1, one->cell("rtfName", 0), "Pat Air");
    fill(filled1, one->cell("rtfAM", 0), "151.1");
    fill(filled1, one->cell("rtfFM", 0), "159.1");
    fill(filled1, one->cell("rtfFAA", 0), "N123");
    fill(filled2, two->cell("rtfType", 0), "Recon");
    fill(filled2, two->cell("rtfName", 0), "Division A perimeter flight");
    const QImage drawn1 = one->picInside()->grab().toImage();
    const QImage drawn2 = two->picInside()->grab().toImage();
    drawn1.save(folder + "/frm220-page1.png");
    drawn2.save(folder + "/frm220-page2.png");
    // The result lists the filled fields that left no trace in the picture, so an empty list means
    // all the texts were drawn.
    EXPECT_EQ(undrawnFields(blank1, drawn1, one->picInside(), filled1), QStringList{});
    EXPECT_EQ(undrawnFields(blank2, drawn2, two->picInside(), filled2), QStringList{});
}

} // namespace
} // namespace ruskotest
