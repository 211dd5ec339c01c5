// The editor family on its smallest member, the shift editor: the list with its blank row,
// rows put in at the selected row, updates in place, deletes, sort and filter, and the key
// kept when a row fails to load.
#include "codetablesdb.h"

#include "fennic/codetables/codetablewindows.h"
#include "fennic/codetables/simpleeditors.h"
#include "fennic/frame/sortfilter.h"
#include "tests/support/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace fennic;

namespace fennictest {
namespace {

class ShiftEditor : public CodeTablesDb {
protected:
    void SetUp() override {
        CodeTablesDb::SetUp();
        db.exec("DELETE FROM l_shift"); // the editor starts from an empty table
    }
    void addShifts() {
        db.exec("INSERT INTO l_shift (shiftid, shiftcode, description) VALUES (20, 'D', 'Day'), (10, 'N', "
                "'Night')");
    }
    testsupport::TestDialogScript script;
};

TEST_F(ShiftEditor, EmptyListKeepsOneBlankRowAndItsClickFindsNothing) {
    auto w = open<frmShift>();
    EXPECT_EQ(column(w->msFlex, 1), QStringList({"Shift", ""}));
    EXPECT_EQ(w->lblNumRecords->text(), "0");
    EXPECT_EQ(w->lblMode->text(), "New");
    script.answer(forms::Answer::OK);
    clickRow(w.get(), 1);
    EXPECT_EQ(script.last().text, "Unable To Retrive Shift Record: ");
    EXPECT_EQ(w->lblMode->text(), "New");
}

TEST_F(ShiftEditor, NewRowGoesInAtTheSelectedRowTypedInCapitals) {
    addShifts();
    auto w = open<frmShift>();
    EXPECT_EQ(column(w->msFlex, 1), QStringList({"Shift", "D", "N"}));
    clickRow(w.get(), 2);
    EXPECT_EQ(w->lblMode->text(), "Update");
    w->cmdNew->click();
    QTest::keyClicks(w->txtShiftCode, "s");
    QTest::keyClicks(w->txtDescription, "Swing's");
    w->cmdSave->click();
    EXPECT_EQ(column(w->msFlex, 1), QStringList({"Shift", "D", "S", "N"}));
    EXPECT_EQ(column(w->msFlex, 2), QStringList({"Description", "Day", "Swing's", "Night"}));
    EXPECT_EQ(w->lblNumRecords->text(), "3");
    EXPECT_EQ(w->lblMode->text(), "New");
    EXPECT_EQ(rows("SELECT shiftcode, description, standard FROM l_shift WHERE shiftid = " +
                   w->msFlex->TextMatrix(2, 0)),
              QStringList({"S|Swing's|0"}));
}

TEST_F(ShiftEditor, UpdateChangesCodeAndDescriptionOfTheSelectedRowOnly) {
    addShifts();
    auto w = open<frmShift>();
    clickRow(w.get(), 2);
    EXPECT_EQ(w->txtShiftCode->text(), "N");
    w->txtDescription->setText("Graveyard");
    w->cmdSave->click();
    EXPECT_EQ(w->msFlex->TextMatrix(2, 0), "10");
    EXPECT_EQ(w->msFlex->TextMatrix(2, 2), "Graveyard");
    EXPECT_EQ(w->msFlex->TextMatrix(1, 2), "Day");
    EXPECT_EQ(rows("SELECT shiftid, shiftcode, description FROM l_shift ORDER BY shiftid"),
              QStringList({"10|N|Graveyard", "20|D|Day"}));
    EXPECT_EQ(w->lblMode->text(), "New");
    EXPECT_TRUE(w->txtDescription->text().isEmpty());
}

TEST_F(ShiftEditor, DeleteWithNothingChosenSaysSo) {
    addShifts();
    auto w = open<frmShift>();
    EXPECT_FALSE(w->cmdDelete->isVisibleTo(w.get()));
    script.answer(forms::Answer::OK);
    w->cmdDelete_Click();
    EXPECT_EQ(script.last().text, "No Shift Selected For Delete");
    EXPECT_EQ(scalar("SELECT count(*) FROM l_shift"), "2");
}

TEST_F(ShiftEditor, SortFilterCancelListsTheWholeTableInItsOwnOrder) {
    addShifts();
    auto w = open<frmShift>();
    // A filter and a descending sort, as the dialog's OK leaves them.
    w->DefineSortColumns();
    w->mclsSort.SetSortList("1D");
    w->mclsSort.ParseSortList();
    FilterCondition c;
    c.field = "ShiftCode";
    c.op = "=";
    c.values = {"N"};
    w->mclsSort.SetConditions({c});
    CurrentSort = &w->mclsSort;
    w->AfterSortFilter();
    EXPECT_EQ(column(w->msFlex, 1), QStringList({"Shift", "N"}));
    testsupport::ModalDriver::instance().queue(
        [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    w->cmdSortFilter->click();
    EXPECT_EQ(rows("SELECT shiftcode FROM l_shift"), column(w->msFlex, 1).mid(1));
    EXPECT_EQ(w->msFlex->Rows(), 3);
    EXPECT_EQ(forms::tag(w->msFlex), "1D");
}

TEST_F(ShiftEditor, OpeningTwiceBringsTheOpenWindowForward) {
    RegisterCodeTableWindows();
    QWidget* first = clsWindow::instance().ShowTag("Shift");
    ASSERT_NE(first, nullptr);
    auto* shift = static_cast<frmShift*>(first);
    shift->txtDescription->setText("typed");
    QWidget* second = clsWindow::instance().ShowTag("Shift");
    EXPECT_EQ(first, second);
    EXPECT_EQ(shift->txtDescription->text(), "typed");
    script.answer(forms::Answer::No);
    first->close();
    delete first;
}

TEST_F(ShiftEditor, SaveAfterAFailedLoadWritesTheRowShown) {
    addShifts();
    auto w = open<frmShift>();
    clickRow(w.get(), 1); // D, key 20
    db.exec("DELETE FROM l_shift WHERE shiftid = 10");
    script.answer(forms::Answer::OK);
    clickRow(w.get(), 2);
    EXPECT_EQ(script.last().text, "Unable To Retrive Shift Record: ");
    EXPECT_EQ(w->txtShiftCode->text(), "D");
    EXPECT_EQ(w->mlCurrentId(), 20);
    w->txtDescription->setText("Days");
    w->cmdSave->click();
    EXPECT_EQ(rows("SELECT shiftid, description FROM l_shift"), QStringList({"20|Days"}));
}

} // namespace
} // namespace fennictest
