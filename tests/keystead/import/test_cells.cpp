// What the user does in the two grids: edited cells checked, rows moved, paired and unpaired
// with the buttons, and the step saved or refused as a whole.

#include "tests/keystead/import/importtest.h"

#include "platform/forms/grid.h"

#include <QTest>

using namespace importtest;

namespace {

// In "Manually Match/Add" of the linked incident: three unlinked resources on the right
// (902, 906, 907), the twelve offered orders not linked to the incident on the left.
class Cells : public Import {
protected:
    void SetUp() override {
        Import::SetUp();
        linkedIncident();
        resource(901, "E-1", "SMITH ENGINE 12", "1001");
        resource(902, "A-2", "HELICOPTER 5HX", "0");
        resource(906, "E-1.1", "ENGINE 14 CREW MEMBER", "0");
        resource(907, "S-9", "UNRELATED", "0");
        exec("INSERT INTO l_homeunit (homeunitcode) VALUES ('CAABC')");
        syncKeys();
        expectBox();
        load(sampleFile("sample.txt"));
        w->LoadManualMatchStep();
        boxes();
        ASSERT_EQ(w->ImportStep, "Manually Match/Add");
        ASSERT_EQ(column(w->local, 10), QStringList({"902", "906", "907"}));
    }
    int outsideRow(const QString& id) const { return column(w->outside, 1).indexOf(id); }
    int localRow(const QString& key) const { return column(w->local, 10).indexOf(key); }
    // Edits one cell of a local row as the grid does: the check first, then the value.
    QString edit(int row, int col, const QString& value) {
        w->grdCorvane->setRow(row);
        forms::ColumnUpdate u{col, w->local.value(row, col), value, false};
        w->ValidateLocalCell(u);
        if (!u.cancel) w->grdCorvane->setColumnValue(col, u.newValue);
        settle();
        return u.cancel ? QStringLiteral("<refused>") : u.newValue.toString();
    }
};

} // namespace

TEST_F(Cells, EditedResourceCellsAreCheckedNormalisedAndMarked) {
    const struct {
        int col;
        const char* typed;
        const char* result;  // the value kept, or <refused>
        const char* message; // the box, if any
    } cases[] = {
        {0, "ABC", "<refused>", "Numeric input required."},
        {0, "", "<refused>", "Numeric input required."},
        {0, "12345678901234567890", "<refused>", "Numeric input required."},
        {1, "Z5", "<refused>", "Invalid Request Category, enter A, C, E, I, O, or S"},
        {1, "E12", "E-12", ""},
        {1, "E-007.01", "E-7.1", ""},
        {1, "E-12A", "<refused>", "Characters entered after the hypen must be a number or a decimal."},
        {1, "", "", ""},
        {3, "XY'Z", "<refused>", "Invalid agency code"},
        {3, "USFS", "USFS", ""},
        {4, "ZZZZZ", "<refused>", "Invalid home unit code"},
        {4, "CAABC", "CAABC", ""},
        {5, "ZZZZ", "<refused>", "Invalid Kind Code"},
        {5, "DOZ1", "DOZ1", ""},
        {7, "ZZZ", "<refused>", "Invalid jetport code"},
        {7, "RDD", "RDD", ""},
        {7, "", "", ""},
        {8, "abc", "<refused>", "Invalid Mobilization Date"},
        {8, "071504", "7/15/2004", ""},
    };
    const int row = localRow("907");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        if (*c.message) expectBox();
        EXPECT_EQ(edit(row, c.col, c.typed), c.result);
        EXPECT_EQ(boxes(), *c.message ? QStringList({c.message}) : QStringList());
    }
    // The kind filled its description; the accepted edits marked the row edited.
    EXPECT_EQ(w->local.value(row, 6), "Dozer, Type 1");
    EXPECT_EQ(w->local.value(row, 12), "E");
    EXPECT_EQ(w->local.value(row, 0).toString(), "0"); // refusals kept the former id
    EXPECT_EQ(w->local.value(row, 8), "7/15/2004");
}

TEST_F(Cells, TheSendraIdPairsMarksAndTakesBack) {
    // Typing an exported id marks that row; another id moves the mark.
    const int row = localRow("902");
    EXPECT_EQ(edit(row, 0, "1005"), "1005");
    EXPECT_EQ(w->outside.value(outsideRow("1005"), 0), "X");
    EXPECT_EQ(w->local.value(row, 12), "E");
    EXPECT_EQ(edit(row, 0, "1006"), "1006");
    EXPECT_EQ(w->outside.value(outsideRow("1005"), 0), "");
    EXPECT_EQ(w->outside.value(outsideRow("1006"), 0), "X");
    // An id another row carries is refused; the first mark is gone all the same.
    EXPECT_EQ(edit(localRow("906"), 0, "1008"), "1008");
    expectBox();
    EXPECT_EQ(edit(row, 0, "1008"), "<refused>");
    EXPECT_EQ(boxes(), QStringList({"The Sendra Resource ID is already in use."}));
    EXPECT_EQ(w->outside.value(outsideRow("1006"), 0), "");
    // Its own id again is no duplicate.
    EXPECT_EQ(edit(localRow("906"), 0, "1008"), "1008");
    // 0 on an edited row: back to the step's start, unpaired, still to be written.
    w->local.setValue(row, 2, "RENAMED");
    EXPECT_EQ(edit(row, 0, "0"), "0");
    EXPECT_EQ(w->local.value(row, 2), "HELICOPTER 5HX");
    EXPECT_EQ(w->local.value(row, 12), "E");
    // 0 on an untouched row does what Unmatch does.
    const int untouched = localRow("907");
    EXPECT_EQ(edit(untouched, 0, "0"), "0");
    EXPECT_EQ(w->local.value(untouched, 12), "E");
    // 0 on an added row sends it back as it was when the step began.
    selectRows(w->grdSendra, {outsideRow("1003")});
    w->cmdAdd_Click();
    const int added = column(w->local, 0).indexOf("1003");
    ASSERT_GE(added, 0);
    w->local.setValue(added, 2, "CHANGED BY HAND");
    edit(added, 0, "0");
    EXPECT_EQ(column(w->local, 0).indexOf("1003"), -1);
    EXPECT_EQ(w->outside.value(w->outside.rowCount() - 1, 1), "1003");
    EXPECT_EQ(w->outside.value(w->outside.rowCount() - 1, 3), "JONES, ANNA");
    EXPECT_EQ(w->outside.value(w->outside.rowCount() - 1, 0), "");
    // Saving writes the ids: 0 for the unpaired rows.
    expectBox();
    w->cmdNext_Click();
    boxes();
    EXPECT_EQ(
        sql("SELECT string_agg(resourceid || '=' || importresid, ',' ORDER BY resourceid) FROM resources "
            "WHERE resourceid > 901 AND resourceid < 1000"),
        "902=0,906=1008,907=0");
}

TEST_F(Cells, TypingGoesUpperCaseThroughTheChecks) {
    const int row = localRow("907");
    auto type = [&](const QString& keys) {
        QApplication::setActiveWindow(w.get());
        (void)QTest::qWaitForWindowActive(w.get());
        w->grdCorvane->setFocus();
        w->grdCorvane->setRow(row);
        w->grdCorvane->setCol(3);
        for (const QChar c : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    };
    type("usfs");
    EXPECT_EQ(w->local.value(row, 3), "USFS");
    EXPECT_EQ(w->local.value(row, 12), "E");
    expectBox();
    type("zz");
    EXPECT_EQ(boxes(), QStringList({"Invalid agency code"}));
    w->grdCorvane->cancelUpdate();
    EXPECT_EQ(w->local.value(row, 3), "USFS");
}

TEST_F(Cells, MovingRowsAcrossAndBack) {
    // ">" with one duplicate among three: two move, the duplicate is named.
    w->local.setValue(localRow("907"), 0, "1003");
    selectRows(w->grdSendra, {outsideRow("1002"), outsideRow("1003"), outsideRow("1004")});
    expectBox();
    w->cmdAdd_Click();
    EXPECT_EQ(boxes(),
              QStringList({"The following Sendra IDs were not added to the Corvane grid \r\nbecause they are "
                           "duplicates: 1003 "}));
    EXPECT_EQ(w->local.rowCount(), 5);
    EXPECT_EQ(outsideRow("1003") >= 0, true);
    const int added = column(w->local, 0).indexOf("1002");
    EXPECT_EQ(w->local.value(added, 12), "A");
    EXPECT_EQ(w->local.value(added, 11), "1002");
    EXPECT_EQ(w->local.value(added, 10).toString(), "");
    // "<" puts the step-start values back, also after an edit.
    w->local.setValue(added, 2, "EDITED");
    w->local.setValue(localRow("906"), 2, "EDITED TOO");
    w->local.setValue(localRow("906"), 12, "E");
    selectRows(w->grdCorvane, {added, localRow("906"), localRow("902")});
    expectBox();
    w->cmdRemove_Click();
    EXPECT_EQ(boxes(),
              QStringList({"The following Sendra IDs were not removed from the Corvane grid \r\nbecause they "
                           "were not added from the Sendra grid: 0 "}));
    EXPECT_EQ(w->outside.value(w->outside.rowCount() - 1, 3), "O'BRIEN DOZER");
    EXPECT_EQ(w->local.value(localRow("906"), 2), "ENGINE 14 CREW MEMBER");
    EXPECT_EQ(w->local.value(localRow("906"), 12).toString(), "");
    // "<<" takes every added row back without a word.
    selectRows(w->grdSendra, {outsideRow("1006")});
    w->cmdAdd_Click();
    ASSERT_GE(column(w->local, 0).indexOf("1006"), 0);
    w->cmdRemoveAll_Click();
    EXPECT_EQ(column(w->local, 12).count("A"), 0);
    EXPECT_EQ(w->outside.rowCount(), 12);
    w->cmdRemoveAll_Click(); // nothing added: nothing happens
    EXPECT_TRUE(boxes().isEmpty());
    // ">>" with two orders of one id: the first moves, the second stays and is named.
    w->outside.setValue(1, 1, w->outside.value(0, 1));
    const QString twice = w->outside.value(0, 1).toString();
    w->local.setValue(localRow("907"), 0, "0");
    expectBox();
    w->cmdAddAll_Click();
    EXPECT_EQ(boxes(),
              QStringList({"The following Sendra records were not added to the Corvane grid \r\nbecause they "
                           "are duplicates: " +
                           twice + " "}));
    EXPECT_EQ(column(w->outside, 1), QStringList({twice}));
    EXPECT_EQ(w->local.rowCount(), 3 + 11);
}

TEST_F(Cells, MatchAndUnmatch) {
    // One grid's selection only: the instruction, selections cleared.
    selectRows(w->grdSendra, {0});
    expectBox();
    w->cmdMatch_Click();
    EXPECT_EQ(boxes(),
              QStringList({"To match an ID from the Sendra grid to the Corvane grid:\r\nSelect a row in the "
                           "Sendra grid and a row in the Corvane grid.\r\nPress the match button."}));
    EXPECT_TRUE(w->grdSendra->selectedBookmarks().isEmpty());
    // A pairing: the id, "E", the mark.
    const int row = localRow("902"), order = outsideRow("1005");
    selectRows(w->grdSendra, {order});
    selectRows(w->grdCorvane, {row});
    w->cmdMatch_Click();
    EXPECT_EQ(w->local.value(row, 0), "1005");
    EXPECT_EQ(w->local.value(row, 12), "E");
    EXPECT_EQ(w->outside.value(order, 0), "X");
    // The same id again is refused.
    selectRows(w->grdSendra, {order});
    selectRows(w->grdCorvane, {localRow("906")});
    expectBox();
    w->cmdMatch_Click();
    EXPECT_EQ(boxes(),
              QStringList(
                  {"The selected ID cannot be added to the Corvane \r\ngrid because it is already in use."}));
    // Unmatch: the paired row back to its start with 0, the untouched one 0 and "E", the mark gone.
    selectRows(w->grdCorvane, {row, localRow("907")});
    w->cmdUnmatch_Click();
    EXPECT_EQ(w->local.value(row, 0), "0");
    EXPECT_EQ(w->local.value(row, 12), "E");
    EXPECT_EQ(w->local.value(localRow("907"), 0), "0");
    EXPECT_EQ(w->local.value(localRow("907"), 12), "E");
    EXPECT_EQ(w->outside.value(order, 0), "");
    // Matching onto an added row keeps it added.
    selectRows(w->grdSendra, {outsideRow("1003")});
    w->cmdAdd_Click();
    const int added = column(w->local, 0).indexOf("1003");
    selectRows(w->grdSendra, {outsideRow("1004")});
    selectRows(w->grdCorvane, {added});
    w->cmdMatch_Click();
    EXPECT_EQ(w->local.value(added, 0), "1004");
    EXPECT_EQ(w->local.value(added, 12), "A");
}

TEST_F(Cells, ALongValueIsAskedForAgainAndCancelGivesUpTheMove) {
    script.input("ABCDE").input("").input("abc");
    EXPECT_EQ(w->AskShorterValue("ABCDE", 4, "Kind Code", "E-1 X"), QString("ABC"));
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].title, "Import");
    EXPECT_EQ(script.shown()[2].text,
              "The Kind Code 'ABCDE' for E-1 X is longer than 4 characters.\r\nPlease re-enter.");
    script.clearShown();
    script.cancel();
    EXPECT_EQ(w->AskShorterValue("ABCDE", 4, "Kind Code", "E-1 X"), std::nullopt);
    // ">" over a name too long to take: Cancel leaves both grids as they were.
    w->outside.setValue(outsideRow("1002"), 3, QString(60, QLatin1Char('N')));
    selectRows(w->grdSendra, {outsideRow("1002"), outsideRow("1003")});
    script.cancel();
    w->cmdAdd_Click();
    EXPECT_EQ(w->local.rowCount(), 3);
    EXPECT_EQ(w->outside.rowCount(), 12);
    // Answered, the row moves with the shorter name.
    selectRows(w->grdSendra, {outsideRow("1002"), outsideRow("1003")});
    script.input("short name");
    w->cmdAdd_Click();
    boxes();
    EXPECT_EQ(w->local.rowCount(), 5);
    EXPECT_EQ(w->local.value(column(w->local, 0).indexOf("1002"), 2), "SHORT NAME");
}

TEST_F(Import, AFailingSaveLeavesNoRowOfTheStepAndStaysInIt) {
    linkedIncident();
    syncKeys();
    expectBox();
    load(sampleFile("sample.txt"));
    boxes();
    ASSERT_EQ(w->ImportStep, "Add Resources");
    w->cmdAddAll_Click();
    w->local.setValue(0, 2, "  PADDED NAME  ");
    w->local.setValue(5, 7, "TOOLONG");
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(sql("SELECT count(*) FROM resources"), "0");
    EXPECT_EQ(w->ImportStep, "Add Resources");
    EXPECT_EQ(w->TargetIncidentID, 70);
    EXPECT_EQ(w->grdCorvane->rowCount(), 13);
    // Put right, the same Next saves every row.
    w->local.setValue(5, 7, "RDD");
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(boxes(), QStringList({"The import process is complete."}));
    EXPECT_EQ(sql("SELECT count(*) FROM resources WHERE incidentid = 70"), "13");
    EXPECT_EQ(sql("SELECT count(*) FROM resources WHERE name = 'PADDED NAME'"), "1");
}

TEST_F(Import, AnEditedIncidentLosesItsApostrophesAndAnEmptyStartDateIsNone) {
    linkedIncident(0);
    exec("UPDATE incidents SET startdate = NULL");
    syncKeys();
    load(sampleFile("sample.txt"));
    ASSERT_EQ(w->ImportStep, "Match/Add Incident");
    EXPECT_EQ(w->local.value(0, 4).toString(), "");
    w->local.setValue(0, 0, "9000123456");
    w->local.setValue(0, 1, "O'BRIEN FIRE");
    w->local.setValue(0, 7, "E");
    w->cmdNext_Click();
    EXPECT_EQ(sql("SELECT incidentname || '|' || importincid || '|' || (startdate IS NULL) FROM incidents"),
              "OBRIEN FIRE|9000123456|true");
    EXPECT_EQ(w->TargetIncidentID, 70);
    EXPECT_EQ(w->lblCorvaneIncident[1]->text(), " OBRIEN FIRE");
    EXPECT_EQ(w->ImportStep, "Add Resources");
}

TEST_F(Import, CellsOfTheIncidentStep) {
    linkedIncident(0);
    exec("INSERT INTO incidents (incidentid, incidentname, importincid) VALUES (71, 'Other', 5)");
    syncKeys();
    load(sampleFile("sample.txt"));
    ASSERT_EQ(w->ImportStep, "Match/Add Incident");
    auto edit = [&](int col, const QString& value) {
        w->grdCorvane->setRow(0);
        forms::ColumnUpdate u{col, w->local.value(0, col), value, false};
        w->ValidateLocalCell(u);
        settle();
        return u.cancel ? QStringLiteral("<refused>") : u.newValue.toString();
    };
    expectBox();
    EXPECT_EQ(edit(3, "XX"), "<refused>");
    expectBox();
    EXPECT_EQ(edit(4, "abc"), "<refused>");
    expectBox();
    EXPECT_EQ(edit(0, "5"), "<refused>");
    EXPECT_EQ(boxes(), QStringList({"Invalid state", "Invalid Start Date",
                                    "The Sendra Incident ID is already in use."}));
    EXPECT_EQ(edit(3, "CA"), "CA");
    EXPECT_EQ(edit(4, "071504"), "7/15/2004");
    EXPECT_EQ(edit(2, "anything"), "anything");
    EXPECT_EQ(w->local.value(0, 7), "E");
    // Header sorts of the incident grid: names as text, dates in calendar order.
    w->local.setValue(0, 4, "01/02/2005");
    w->local.setValue(1, 4, "12/31/2004");
    w->HeadClick(w->grdCorvane, 4);
    EXPECT_EQ(column(w->local, 4), QStringList({"12/31/2004", "01/02/2005"}));
    w->HeadClick(w->grdCorvane, 1);
    EXPECT_EQ(column(w->local, 1), QStringList({"Bear Den", "Other"}));
}
