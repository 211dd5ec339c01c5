// The ICS 206 editor on a real suite database: lines stored by row, the yes/no pairs, the
// reload rule and the round trip through the storage.
#include "rusko/editors/frm206.h"

#include "tests/rusko/editors/editorfixture.h"
#include "tests/rusko/support/editorcontract.h"
#include <QTextBlock>

#include <QCheckBox>

using namespace rusko;

namespace ruskotest {
namespace {

// Fixture for the 206 window. Tests store rows straight in the tables, open the form by its key
// and compare either the content206() lines or the tick string, so loading and saving are both
// checked against real rows.
class Frm206Test : public EditorTest {
protected:
    frm206* open(qint32 id) { return openForm<frm206>("206", id); }
    // The ticks of a line as "Y" / "N" / "-" per pair.
    static QString ticks(frm206* e, int line) {
        // One character per pair in the order of the Pair values. "B" stands for both boxes
        // ticked. No test expects it, so a pair that ends up with two ticks fails the comparison
        // instead of passing as Y or N.
        QString out;
        for (int p = 0; p < frm206::kPairs; ++p) {
            const auto pair = static_cast<frm206::Pair>(p);
            out += e->yes(pair, line)->isChecked() ? (e->no(pair, line)->isChecked() ? "B" : "Y")
                                                   : (e->no(pair, line)->isChecked() ? "N" : "-");
        }
        return out;
    }
};

TEST_F(Frm206Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "206";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics206 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname, "
                    "medemerproc) VALUES (40, %1, %2, '2026-07-04', '07/04/26', 'Alpha', 'Call 911')")
                    .arg(incident)
                    .arg(shift));
        // The table name starts with a digit, so SQL accepts it only in quotes. The stored line is
        // row 2, the one the content string reads back.
        db.exec("INSERT INTO \"206_medical\" (id, formid, \"row\", hospname, heliyes) VALUES "
                "(1, 40, 2, 'County General', 1)");
        return 40;
    };
    // The line and its tick cleared by another user.
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(QStringLiteral("DELETE FROM \"206_medical\" WHERE formid = %1").arg(id));
    };
    c.content = [](IcsFormEditor& e) -> QString {
        const auto f = e.content206();
        return f->medEmerProc.text + "|" + f->lines[2].hospName.text + "|" +
               (f->lines[2].heliYes ? "1" : "0") + "|" + f->lines[4].ambName.text;
    };
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* name = e.window()->findChild<forms::RichTextBox*>("rtfAmbName(4)");
        Q_EMIT name->GotFocus();
        name->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

TEST_F(Frm206Test, AStoredLineFillsItsRowOfEveryBlockOnly) {
    form("206", 41, 10, "2026-07-04");
    db.exec(
        "INSERT INTO \"206_medical\" (id, formid, \"row\", medaidstations, ambname, incname, hospname, air, "
        "ground) VALUES (1, 41, 3, 'Camp', 'Metro', 'Unit 4', 'Mercy', '10', '45')");
    // Lines the window does not have are passed over.
    db.exec("INSERT INTO \"206_medical\" (id, formid, \"row\", hospname) VALUES (2, 41, 5, 'x'), (3, 41, "
            "NULL, 'y')");
    frm206* e = open(41);
    ASSERT_NE(e, nullptr);
    const auto content = e->content206();
    for (int i = 0; i < frm206::kLines; ++i) {
        const Ics206Line& l = content->lines[i];
        const bool three = i == 3;
        EXPECT_EQ(l.medStations.text, three ? "Camp" : "") << i;
        EXPECT_EQ(l.ambName.text, three ? "Metro" : "") << i;
        EXPECT_EQ(l.incName.text, three ? "Unit 4" : "") << i;
        EXPECT_EQ(l.hospName.text, three ? "Mercy" : "") << i;
        EXPECT_EQ(ticks(e, i), "-----") << i;
    }
    // Blank lines take the field font, travel times centred.
    auto* air = box(e, "rtfAir", 1);
    EXPECT_EQ(air->font().pointSize(), 10);
    // The text is set first, so the check reads the alignment of a block holding text put in after
    // loading. The mask drops the vertical alignment bits before the comparison.
    air->setText("15");
    EXPECT_EQ(air->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(box(e, "rtfMedStations", 0)->font().pointSize(), 10);
}

TEST_F(Frm206Test, BothFlagsOfAPairStoredLoadAsNoOnly) {
    form("206", 42, 10, "2026-07-04");
    // Pair by pair: 1 and 1 give N, yes alone gives Y, no alone gives N, 1 and 1 give N again, and
    // 0 with NULL gives no tick, hence "NYNN-".
    db.exec("INSERT INTO \"206_medical\" (id, formid, \"row\", medaidparayes, medaidparano, ambparayes, "
            "incparano, heliyes, helino, burnyes, burnno) VALUES (1, 42, 0, 1, 1, 1, 1, 1, 1, 0, NULL)");
    frm206* e = open(42);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ticks(e, 0), "NYNN-");
    // Dropping the stored Yes while loading doesn't count as an edit.
    EXPECT_FALSE(e->bFormChanged);
}

TEST_F(Frm206Test, APairHoldsAtMostOneTickAndEveryClickMarks) {
    form("206", 43, 10, "2026-07-04");
    frm206* e = open(43);
    ASSERT_NE(e, nullptr);
    QCheckBox* yes = e->yes(frm206::Heli, 2);
    QCheckBox* no = e->no(frm206::Heli, 2);
    // The clicks form one sequence, each starting from the ticks the one before left, so their
    // order matters. Heli is the fourth character.
    const struct {
        QCheckBox* box;
        const char* after;
    } clicks[] = {
        {no, "---N-"},  // tick No
        {yes, "---Y-"}, // Yes clears No
        {yes, "-----"}, // clearing leaves the partner clear
        {no, "---N-"},
    };
    for (const auto& c : clicks) {
        // Cleared before each click, so every click has to set the flag itself, the one that only
        // removes a tick included.
        e->bFormChanged = false;
        c.box->click();
        EXPECT_EQ(ticks(e, 2), c.after);
        EXPECT_TRUE(e->bFormChanged);
    }
    EXPECT_EQ(ticks(e, 1), "-----") << "another line untouched";
}

TEST_F(Frm206Test, LinesAndTicksRoundTripThroughTheStorage) {
    frm206* e = newEditor<frm206>("206");
    ASSERT_NE(e, nullptr);
    e->rtfTimeP()->setText("0700");
    box(e, "rtfHospName", 4)->setText("St. Luke");
    box(e, "rtfGround", 4)->setText("35");
    e->no(frm206::Burn, 4)->setChecked(true);
    e->yes(frm206::Para, 1)->setChecked(true);
    box(e, "rtfMedEmerProc")->setText("Call Medical on Command 2.\r\nThen dispatch.");
    box(e, "rtfReviewedby")->setText("SOFR Diaz");
    ASSERT_TRUE(save());
    const qint32 id = e->formID();
    ASSERT_GT(id, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM \"206_medical\" WHERE formid = %1").arg(id)),
              "2");
    // Taken before closeAll(), while the first window is still there. The two-line procedures text
    // is later compared with this value, so its line break has to survive the storage.
    const auto before = e->content206();
    closeAll();
    frm206* again = open(id);
    ASSERT_NE(again, nullptr);
    const auto after = again->content206();
    EXPECT_EQ(after->lines[4].hospName.text, "St. Luke");
    EXPECT_EQ(after->lines[4].ground.text, "35");
    EXPECT_TRUE(after->lines[4].burnNo);
    EXPECT_TRUE(after->lines[1].paraYes);
    EXPECT_FALSE(after->lines[1].paraNo);
    EXPECT_EQ(after->medEmerProc.text, before->medEmerProc.text);
    EXPECT_EQ(after->reviewedBy.text, "SOFR Diaz");
    EXPECT_FALSE(again->bFormChanged);
}

TEST_F(Frm206Test, SpellCheckVisitsTheProceduresOnly) {
    frm206* e = newEditor<frm206>("206");
    ASSERT_NE(e, nullptr);
    // Equality of the lists covers the count as well: one more field offered to the spell check
    // would fail here.
    EXPECT_EQ(e->spellCheckFields(), QList<forms::RichTextBox*>{box(e, "rtfMedEmerProc")});
}

} // namespace
} // namespace ruskotest
