// The rate matrix: one kind in one rate area, rate types by rate groups, written cell by cell.
#include "codetablesdb.h"

#include "fennic/codetables/ratewindows.h"
#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "tests/support/userkeys.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace fennic;

namespace fennictest {
namespace {

// Rate types in code order: DAY EACH HR MILE MNTH UNIT WEEK; groups: CITY CNTY CONT FED ST.
enum { DAY = 0, EACH = 1, HR = 2 };
enum { CITY = 1, CNTY = 2, CONT = 3, FED = 4, ST = 5 };

class RateMatrix : public CodeTablesDb {
protected:
    void SetUp() override {
        CodeTablesDb::SetUp();
        // The tests price DOZ1 themselves; HEL4 keeps the rows the code corrections add.
        db.exec("DELETE FROM l_rates WHERE kindcode <> 'HEL4'");
        db.exec("INSERT INTO l_ratearea (areaid, description, status, standard) VALUES (5, 'North', 'A', 0)");
    }
    std::unique_ptr<frmRateTest> openKind(const QString& kind) {
        auto w = open<frmRateTest>();
        chooseKind(w.get(), kind);
        return w;
    }
    static void chooseKind(frmRateTest* w, const QString& kind) {
        for (int r = 0; r < w->tdbGridKind->rowCount(); ++r)
            if (w->tdbGridKind->cellText(r, 0) == kind) {
                w->tdbGridKind->setRow(r);
                return;
            }
        ADD_FAILURE() << "no kind " << kind.toStdString();
    }
    static void chooseArea(frmRateTest* w, const QString& area) {
        w->cboArea->setCurrentIndex(w->cboArea->findText(area));
    }
    // Types into a cell as the user does: the cell made current, then the edit committed.
    static void type(frmRateTest* w, int row, int col, const QString& text) {
        w->tdbGridRate->setRow(row);
        w->tdbGridRate->setCol(col);
        w->tdbGridRate->model()->setData(w->tdbGridRate->model()->index(row, col), text, Qt::EditRole);
    }
    static QString cell(frmRateTest* w, int row, int col) { return w->tdbGridRate->cellText(row, col); }
    QString today() const { return QDate::currentDate().toString("yyyy-MM-dd"); }
    testsupport::TestDialogScript script;
};

TEST_F(RateMatrix, ShowsTheListedRowsOfTheKindAndArea) {
    // An unknown rate type has no cell; the contract group's shipped row has its own.
    db.exec(
        "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, standard) VALUES "
        "(900, 'HEL4', 99, 1, 1, 7, 0), (901, 'HEL4', 2, 1, 1, NULL, 0), (902, 'HEL4', 2, 1, 5, 33.5, 0)");
    auto w = open<frmRateTest>();
    EXPECT_TRUE(w->matrix.CurrentKindCode.isEmpty());
    EXPECT_EQ(cell(w.get(), DAY, 0), "DAY");
    EXPECT_EQ(cell(w.get(), DAY, ST), "");
    chooseKind(w.get(), "HEL4");
    QStringList captions;
    for (int c = 0; c < w->tdbGridRate->columnCount(); ++c)
        captions << w->tdbGridRate->column(c)->caption();
    EXPECT_EQ(captions, QStringList({" ", "CITY", "CNTY", "CONT", "FED", "ST", ""}));
    EXPECT_EQ(w->tdbGridRate->rowCount(), 7);
    EXPECT_EQ(cell(w.get(), DAY, ST), "0");
    EXPECT_EQ(cell(w.get(), DAY, CITY), "0");
    EXPECT_EQ(cell(w.get(), DAY, CONT), "0");
    EXPECT_EQ(cell(w.get(), DAY, FED), "");
    EXPECT_EQ(cell(w.get(), HR, FED), "");
    chooseArea(w.get(), "North");
    EXPECT_EQ(cell(w.get(), HR, FED), "33.5");
    EXPECT_EQ(cell(w.get(), DAY, ST), "");
    EXPECT_FALSE(w->cmdSave->isEnabled());
}

TEST_F(RateMatrix, ApplyWritesOnlyChangedCells) {
    db.exec("INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, "
            "updateddate, standard) VALUES (800, 'DOZ1', 1, 1, 1, 12.35, 'kept', '2001-01-01', 1), "
            "(801, 'DOZ1', 2, 1, 1, 40, NULL, '2001-01-01', 0), (802, 'DOZ1', 1, 2, 1, 55, NULL, "
            "'2001-01-01', 1)");
    auto w = openKind("DOZ1");
    EXPECT_EQ(cell(w.get(), DAY, FED), "12.35");
    type(w.get(), HR, FED, "");        // a rate of its own: deleted
    type(w.get(), DAY, ST, "");        // a standard rate: stays
    type(w.get(), DAY, CNTY, "60.25"); // a new rate
    w->txtComment->setText("new one");
    type(w.get(), DAY, FED, "12.35"); // the same number: not written
    EXPECT_TRUE(w->cmdSave->isEnabled());
    w->cmdSave->click();
    EXPECT_EQ(
        rows("SELECT ratesid, unitcost, coalesce(comment, ''), to_char(updateddate, 'YYYY-MM-DD'), standard "
             "FROM l_rates WHERE kindcode = 'DOZ1' AND ratesid IN (800, 801, 802) ORDER BY ratesid"),
        QStringList({"800|12.35|kept|2001-01-01|1", "802|55|~|2001-01-01|1"}).replaceInStrings("~", ""));
    EXPECT_EQ(rows("SELECT ratetypeid, rategroupid, areaid, unitcost, comment, standard, "
                   "to_char(updateddate, 'YYYY-MM-DD') FROM l_rates WHERE kindcode = 'DOZ1' AND ratesid NOT "
                   "IN (800, 801, "
                   "802)"),
              QStringList({"1|4|1|60.25|new one|0|" + today()}));
    // After the reload the standard rate shows again.
    EXPECT_EQ(cell(w.get(), DAY, ST), "55");
    EXPECT_FALSE(w->cmdSave->isEnabled());
}

TEST_F(RateMatrix, ChangingAStandardRateMakesItTheUsersOwn) {
    auto w = openKind("HEL4");
    type(w.get(), DAY, CNTY, "1500");
    w->cmdSave->click();
    EXPECT_EQ(rows("SELECT rategroupid, unitcost, standard, to_char(updateddate, 'YYYY-MM-DD') FROM l_rates "
                   "WHERE kindcode = 'HEL4' AND areaid = 1 AND rategroupid IN (2, 4) ORDER BY rategroupid"),
              QStringList({"2|0|1|2004-08-18", "4|1500|0|" + today()}));
}

TEST_F(RateMatrix, CommentsAreAppliedWithTheirCellOrOnTheirOwn) {
    db.exec("INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, "
            "standard) "
            "VALUES (800, 'DOZ1', 1, 1, 1, 10, 'old', 1), (801, 'DOZ1', 2, 1, 1, 20, NULL, 0)");
    auto w = openKind("DOZ1");
    // A comment changed on its own, left by moving to another cell.
    w->tdbGridRate->setRow(DAY);
    w->tdbGridRate->setCol(FED);
    EXPECT_EQ(w->txtComment->text(), "old");
    w->txtComment->setText("renewed");
    w->tdbGridRate->setRow(HR);
    // The next one typed and applied without leaving its cell.
    w->txtComment->setText("typed here");
    w->cmdSave_Click();
    EXPECT_EQ(
        rows("SELECT ratesid, unitcost, comment, standard FROM l_rates WHERE kindcode = 'DOZ1' ORDER BY 1"),
        QStringList({"800|10|renewed|0", "801|20|typed here|0"}));
}

TEST_F(RateMatrix, OfSeveralRowsForOneCellTheNewestIsShownAndWritten) {
    db.exec(
        "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, standard) VALUES "
        "(700, 'DOZ1', 1, 1, 1, 5, 0), (650, 'DOZ1', 1, 1, 1, 6, 0)");
    auto w = openKind("DOZ1");
    EXPECT_EQ(cell(w.get(), DAY, FED), "5");
    type(w.get(), DAY, FED, "7");
    w->cmdSave->click();
    EXPECT_EQ(rows("SELECT ratesid, unitcost FROM l_rates WHERE kindcode = 'DOZ1' ORDER BY 1"),
              QStringList({"650|6", "700|7"}));
}

TEST_F(RateMatrix, ANonNumericCellIsRefusedAndKeepsItsValue) {
    db.exec(
        "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, standard) VALUES "
        "(700, 'DOZ1', 1, 1, 1, 5, 0)");
    auto w = openKind("DOZ1");
    script.answer(forms::Answer::OK);
    type(w.get(), DAY, FED, "5x");
    EXPECT_EQ(script.last().text, "Only numberic data is allow in this field");
    EXPECT_EQ(script.last().title, "Fennic");
    EXPECT_EQ(cell(w.get(), DAY, FED), "5");
    EXPECT_FALSE(w->cmdSave->isEnabled());
}

TEST_F(RateMatrix, PendingChangesAreAskedForOnAreaKindAndClose) {
    const struct {
        const char* name;
        std::function<void(frmRateTest*)> move;
        QString question;
        forms::Answer answer;
        const char* written; // unit cost of DAY/FED in area 1, empty when none
    } cases[] = {
        {"area Yes", [](frmRateTest* w) { chooseArea(w, "North"); }, "Apply Rate changes for Kind DOZ1?",
         forms::Answer::Yes, "9"},
        {"area No", [](frmRateTest* w) { chooseArea(w, "North"); }, "Apply Rate changes for Kind DOZ1?",
         forms::Answer::No, ""},
        {"kind Yes", [](frmRateTest* w) { chooseKind(w, "DOZ2"); }, "Save Rate changes for Kind DOZ1?",
         forms::Answer::Yes, "9"},
        {"kind No", [](frmRateTest* w) { chooseKind(w, "DOZ2"); }, "Save Rate changes for Kind DOZ1?",
         forms::Answer::No, ""},
        {"close Yes", [](frmRateTest* w) { w->close(); },
         "Apply Rate changes before exiting screen for Kind DOZ1?", forms::Answer::Yes, "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM l_rates WHERE kindcode = 'DOZ1'");
        auto w = openKind("DOZ1");
        chooseArea(w.get(), "Default");
        type(w.get(), DAY, FED, "9");
        script.clearShown();
        script.answer(c.answer);
        c.move(w.get());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, c.question);
        EXPECT_EQ(script.last().title, "Fennic Rates");
        EXPECT_EQ(scalar("SELECT unitcost FROM l_rates WHERE kindcode = 'DOZ1' AND areaid = 1"), c.written);
        EXPECT_FALSE(w->matrix.RatesChanged);
    }
}

// Apply refused, by a lost server or by a write the server will not take: one box, nothing
// stored, the rates and the comment typed still shown and Apply there to press again. Back, the
// next Apply stores them.
TEST_F(RateMatrix, AnApplyRefusedStoresNothingAndKeepsTheTyping) {
    db.exec("CREATE FUNCTION refuse_9() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.unitcost = 9 "
            "THEN RAISE EXCEPTION 'No rate of 9'; END IF; RETURN NEW; END $$");
    db.exec("CREATE TRIGGER refuse_9 BEFORE INSERT OR UPDATE ON l_rates FOR EACH ROW EXECUTE FUNCTION "
            "refuse_9()");
    const struct {
        const char* name;
        const char* typed;
        bool lost;
        const char* said;
    } cases[] = {
        {"a lost server", "4", true, "nothing was saved"},
        {"a write refused", "9", false, "No rate of 9"},
    };
    const auto typeInto = [](frmRateTest* w, int row, int col, const char* text) {
        QTest::mouseClick(w->tdbGridRate->viewport(), Qt::LeftButton, {},
                          w->tdbGridRate->visualRect(w->tdbGridRate->model()->index(row, col)).center());
        QTest::keyClicks(w->tdbGridRate, text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM l_rates WHERE kindcode = 'DOZ1'");
        db.exec(
            "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, standard) "
            "VALUES (700, 'DOZ1', 1, 1, 1, 5, 0)");
        auto w = openKind("DOZ1");
        chooseArea(w.get(), "Default");
        typeInto(w.get(), DAY, CITY, "7");
        typeInto(w.get(), DAY, FED, c.typed);
        QTest::mouseClick(w->txtComment, Qt::LeftButton);
        QTest::keyClicks(w->txtComment, "walk");
        script.clearShown();
        script.answer(forms::Answer::OK);
        if (c.lost) loseServer();
        ado::beginAction();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(c.said)) << script.last().text.toStdString();
        EXPECT_EQ(rows("SELECT ratesid, unitcost FROM l_rates WHERE kindcode = 'DOZ1'"),
                  QStringList{"700|5"});
        EXPECT_EQ(cell(w.get(), DAY, CITY), "7");
        EXPECT_EQ(cell(w.get(), DAY, FED), c.typed);
        EXPECT_EQ(w->txtComment->text(), "walk");
        EXPECT_TRUE(w->cmdSave->isEnabled());
        if (!c.lost) continue;
        serverBack();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(rows("SELECT unitcost, comment FROM l_rates WHERE kindcode = 'DOZ1' ORDER BY ratesid"),
                  QStringList({"4|walk", "7|"}));
    }
}

// Until a kind is chosen the matrix shows only the rate types: a rate typed there would be
// stored for no kind at all. Once a kind is clicked the same typing is applied to it.
TEST_F(RateMatrix, NoRateIsTypedBeforeAKindIsChosen) {
    auto w = open<frmRateTest>();
    w->activateWindow();
    const auto click = [](forms::Grid* g, int row, int col) {
        testsupport::clickAt(g->viewport(), g->visualRect(g->model()->index(row, col)).center());
    };
    const auto typeRate = [&] {
        click(w->tdbGridRate, DAY, CITY);
        testsupport::typeKeys("450.25");
        testsupport::pressKey(Qt::Key_Tab);
    };
    typeRate();
    EXPECT_EQ(cell(w.get(), DAY, CITY), "");
    EXPECT_FALSE(w->cmdSave->isEnabled());
    testsupport::clickAt(w->cmdSave);
    EXPECT_EQ(scalar("SELECT count(*) FROM l_rates WHERE kindcode IS NULL OR kindcode = ''"), "0");

    int doz1 = -1;
    for (int r = 0; r < w->tdbGridKind->rowCount(); ++r)
        if (w->tdbGridKind->cellText(r, 0) == "DOZ1") doz1 = r;
    ASSERT_GE(doz1, 0);
    w->tdbGridKind->scrollTo(w->tdbGridKind->model()->index(doz1, 0));
    click(w->tdbGridKind, doz1, 0);
    typeRate();
    ASSERT_TRUE(w->cmdSave->isEnabled());
    testsupport::clickAt(w->cmdSave);
    EXPECT_EQ(rows("SELECT kindcode, unitcost FROM l_rates WHERE kindcode IN ('', 'DOZ1')"),
              QStringList{"DOZ1|450.25"});
}

// A comment is stored with its rate only. One typed for a cell without a rate (here after Down
// had moved on from the rate typed) is not dropped on Apply: the box names the cell, nothing is
// stored and the typing stays. With a rate typed for that cell the next Apply stores both.
TEST_F(RateMatrix, ACommentOnACellWithoutARateIsToldAndKept) {
    db.exec("DELETE FROM l_rates WHERE kindcode = 'DOZ1'");
    auto w = openKind("DOZ1");
    chooseArea(w.get(), "Default");
    w->activateWindow();
    const auto click = [](forms::Grid* g, int row, int col) {
        testsupport::clickAt(g->viewport(), g->visualRect(g->model()->index(row, col)).center());
    };
    click(w->tdbGridRate, DAY, CITY);
    testsupport::typeKeys("7");
    testsupport::pressKey(Qt::Key_Down);
    testsupport::clickAt(w->txtComment);
    testsupport::typeKeys("for the day");
    script.clearShown();
    script.answer(forms::Answer::OK);
    testsupport::clickAt(w->cmdSave);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "The comment typed for EACH / CITY has no rate to be stored with. Type its "
                                  "rate, or clear the comment.");
    EXPECT_EQ(script.last().title, "Fennic Rates");
    EXPECT_EQ(scalar("SELECT count(*) FROM l_rates WHERE kindcode = 'DOZ1'"), "0");
    EXPECT_EQ(cell(w.get(), DAY, CITY), "7");
    EXPECT_EQ(w->txtComment->text(), "for the day");
    EXPECT_TRUE(w->cmdSave->isEnabled());

    click(w->tdbGridRate, DAY, CITY);
    testsupport::pressKey(Qt::Key_Down);
    testsupport::typeKeys("3");
    testsupport::pressKey(Qt::Key_Tab);
    EXPECT_EQ(cell(w.get(), EACH, CITY), "3");
    script.clearShown();
    testsupport::clickAt(w->cmdSave);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(
        rows("SELECT t.ratetypecode, r.unitcost, coalesce(r.comment, '') FROM l_rates r JOIN l_ratetype t "
             "USING (ratetypeid) WHERE r.kindcode = 'DOZ1' ORDER BY 1"),
        QStringList({"DAY|7|", "EACH|3|for the day"}));
}

} // namespace
} // namespace fennictest
