/*
 * Checks the entry of debits, first as plain rules without a database, then through the
 * frmDeductions window on both database dialects. The fixtures build on one another: DebitsDb
 * inserts sample rows and sets the incident globals, DebitsWindow opens the window on them, and
 * ContractorTab adds contractors and turns to the second tab. A test chooses a person or
 * contractor, types into grid cells through the model, saves or deletes, then compares labels and
 * message boxes with the tables read back by SQL. A TestDialogScript must exist, with its answers
 * queued, before the step that raises a box. Globals such as gAccountingID are process-wide, and
 * some tests overwrite them midway to show that the open window keeps its own choices.
 */
#include "dalvo/posting/debits.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/screenkeys.h"
#include "openontab.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "tests/support/dialogscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace dalvo;

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The amount is checked before the date, so a row with both empty reports the amount. Amounts may
// come as text or numbers and dates as date values or text; an empty message means the row passes.
TEST(DebitRules, RowCheckNamesTheFirstFault) {
    struct Case {
        QVariant amount;
        QVariant date;
        const char* message;
    };
    const QVariant date(QDateTime(QDate(2024, 7, 5), QTime(0, 0)));
    const Case cases[] = {
        {"12.50", date, ""},
        {-3, "07/05/2024", ""},
        {"abc", date, "Error: Purchase Amount Must be Numeric"},
        {QVariant(), QVariant(), "Error: Purchase Amount Must be Numeric"},
        {"4", QVariant(), "Error: Purchase Date is not a Valid Date Format"},
        {"4", "13/45/2005", "Error: Purchase Date is not a Valid Date Format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonDebitRowError(c.amount, c.date), QString::fromLatin1(c.message))
            << c.amount.toString().toStdString() << " " << c.date.toString().toStdString();
}

// Null amounts add nothing: 10.00, null and 5.25 give $15.25. The minus sign stands before the
// dollar sign, an empty list still gives $0.00, and the half cent in 1000.005 does not round up to
// $1,000.01.
TEST(DebitRules, TotalsSkipEmptyAmountsAndShowCents) {
    struct Case {
        QVariantList amounts;
        const char* text;
    };
    const Case cases[] = {
        {{"10.00", QVariant(), "5.25"}, "$15.25"},
        {{"-30.00", "4.05"}, "-$25.95"},
        {{"100", "-25.95"}, "$74.05"},
        {{}, "$0.00"},
        {{"1000.005"}, "$1,000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebitTotalText(DebitTotal(c.amounts)), QString::fromLatin1(c.text)) << c.text;
}

// The status code is compared with its case, so "c" is refused although "C" is accepted. An empty
// or null status does not allow editing either.
TEST(DebitRules, OnlyCheckedInAndPendingDemobTakeDebits) {
    for (const char* code : {"C", "P"})
        EXPECT_TRUE(PersonDebitsEditable(QString::fromLatin1(code))) << code;
    for (const QVariant& code : {QVariant("D"), QVariant("S"), QVariant(""), QVariant(), QVariant("c")})
        EXPECT_FALSE(PersonDebitsEditable(code)) << code.toString().toStdString();
}

// Incident 1 starts 2024-07-01. Persons by status: O'Neil checked in, Baker demobed, Cole
// without status, Egan in staging (not for time recording) on incident 1; Dunn checked in and
// Fox without status on incident 2.
class DebitsDb : public dalvo::test::PostingDialects {
protected:
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be tested here before the connection is used. Rows go in from parent to child: incidents,
    // codes and resources, then persons, then their postings and debits.
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', ?), (2, 'Alder Creek', 'CA-KNF-002', ?)",
             {QDate(2024, 7, 1), QDate(2024, 8, 2)});
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0)");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode) VALUES "
             "(100, 1, 'Hotshot Crew 7', 'C-7', 'CRW1'), (102, 2, 'Other Crew', 'C-8', 'CRW2')");
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, AccountingID) VALUES "
             "(1000, 100, 'Ann', 'O''Neil', 'C', 10), (1001, 100, 'Bob', 'Baker', 'D', 11), "
             "(1002, 100, 'Cy', 'Cole', NULL, NULL), (1003, 102, 'Dee', 'Dunn', 'C', NULL), "
             "(1004, 100, 'Eve', 'Egan', 'S', 10), (1005, 102, 'Fay', 'Fox', NULL, NULL)");
        // Person 1000 is the one person with posted hours; the hours warning tests depend on the
        // others having none.
        exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, Hours) VALUES (1, 1000, ?, 8)",
             {QDate(2024, 7, 2)});
        // GLOVES has a null amount on purpose, so person 1000 has two rows but a total of $10.00.
        // The highest key here is 3, which a later test uses to recognise a newly given key.
        exec(
            "INSERT INTO PersonsDebit (PersonsDebitID, PersonID, ActivityDT, Description, Amt, AccountingID) "
            "VALUES (1, 1000, ?, 'SOCKS', 10, 10), (2, 1000, ?, 'GLOVES', NULL, 10), "
            "(3, 1001, ?, 'SOAP', 7.5, 11)",
            {QDate(2024, 7, 2), QDate(2024, 7, 3), QDate(2024, 7, 2)});
        // These globals are set again for each test, since an earlier one may have left other
        // values. The start date of July 1 is what makes 06/30/2024 too early in the date tests.
        gIncidentID = 1;
        gIncidentStartDate = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
    }

    // Names are returned in the order the statement yields them, so comparing the list checks its
    // sorting as well as its members.
    QStringList listed(const BoundStatement& s) {
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open(s.sql, conn, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QStringList names;
        for (; !rs.Eof(); rs.MoveNext())
            names << rs.Value(QStringLiteral("LnFn")).toString();
        return names;
    }

    // Debit rows of a person as "description amount account", by description.
    QStringList debitsOf(int person) {
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT Description, Amt, AccountingID FROM PersonsDebit "
                                           "WHERE PersonID = ? ORDER BY Description"),
                            conn, {person}, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QStringList rows;
        // A null amount is written as a dash, so "GLOVES - 10" cannot be confused with an amount
        // of zero. Other amounts appear without trailing zeros, as in "SOCKS 10 10".
        for (; !rs.Eof(); rs.MoveNext())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(rs.Value(0).toString(),
                             vb::IsNull(rs.Value(1)) ? QStringLiteral("-") : vb::CCur(rs.Value(1)).toString(),
                             rs.Value(2).toString());
        return rows;
    }
};

TEST_P(DebitsDb, PersonListByStatusIncidentAndDialect) {
    const QStringList own{"Baker, Bob", "Cole, Cy", "O'Neil, Ann"};
    // The desktop database binds the incident to persons without status only.
    const QStringList desktop{"Baker, Bob", "Cole, Cy", "Dunn, Dee", "O'Neil, Ann"};
    EXPECT_EQ(listed(PersonDebitListStatement(false, gMSDE, 1)), legacy() ? desktop : own);
    // With true as the first argument the incident no longer limits the list: Dunn and Fox of
    // incident 2 appear in both dialects. Egan stays out, because staging status excludes her
    // whatever the incident.
    EXPECT_EQ(listed(PersonDebitListStatement(true, gMSDE, 1)),
              (QStringList{"Baker, Bob", "Cole, Cy", "Dunn, Dee", "Fox, Fay", "O'Neil, Ann"}));
}

// Person 1001 has a debit but no hours, so a debit does not count as a posting. A null person
// gives false and not an error, which covers the window before a choice is made.
TEST_P(DebitsDb, HoursWarningFollowsPostings) {
    EXPECT_TRUE(PersonHasHours(1000));
    EXPECT_FALSE(PersonHasHours(1001));
    EXPECT_FALSE(PersonHasHours(QVariant()));
}

// Opens the window on the sample rows and offers helpers that act on the personnel tab as a user
// would.
class DebitsWindow : public DebitsDb {
protected:
    void SetUp() override {
        DebitsDb::SetUp();
        if (HasFatalFailure()) return;
        form = std::make_unique<frmDeductions>();
        form->resize(900, 500);
        form->show();
        // The window is opened after the base has inserted the rows and set the incident. The
        // controls are then looked up by object name, and a renamed control stops the test here
        // instead of at a null pointer later.
        form->tbFormOpen();
        grid = form->findChild<forms::Grid*>("dbgPersDebits");
        person = form->findChild<forms::DataCombo*>("dbcPersReqNum");
        ASSERT_TRUE(grid && person);
    }
    void TearDown() override {
        // The window goes first, so its destructor runs while the base fixture's state is still in
        // place.
        form.reset();
        DebitsDb::TearDown();
    }
    // The person is picked by key, and itemChange is emitted by hand to stand for the user's
    // choice in the list. A failed assertion leaves this helper only; the calling test carries on.
    void choose(int personID) {
        ASSERT_TRUE(person->setBoundText(personID));
        Q_EMIT person->itemChange();
    }
    QModelIndex cell(int row, int column) const { return grid->model()->index(row, column); }
    // Types into a cell as a user does: the cell becomes current first.
    bool type(int row, int column, const QString& text) {
        // Moving to another row makes the grid try to write the pending one, so the row is set
        // only when it differs. Otherwise filling several cells of one new row could start a save
        // halfway.
        if (grid->row() != row) grid->setRow(row);
        grid->setCol(column);
        return grid->model()->setData(cell(row, column), text);
    }
    QString label(const char* name) const { return form->findChild<QLabel*>(name)->text(); }
    // Visibility is asked relative to the form, so the answer depends on the label and the widgets
    // between them and not on whether the form itself is on screen.
    bool shown(const char* name) const { return form->findChild<QLabel*>(name)->isVisibleTo(form.get()); }

    // The form owns its controls; grid and person are plain pointers into it and dangle once form
    // is reset.
    std::unique_ptr<frmDeductions> form;
    forms::Grid* grid = nullptr;
    forms::DataCombo* person = nullptr;
};

TEST_P(DebitsWindow, ChoosingAPersonShowsDebitsTotalStatusAndAccount) {
    // Before a person is chosen the grid is disabled and empty, so no debit can be entered without
    // an owner.
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->rowCount(), 0);
    choose(1000);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->rowCount(), 2);
    // SOCKS is 10 and GLOVES has no amount, so two rows total $10.00.
    EXPECT_EQ(label("lbTotal"), "$10.00");
    EXPECT_EQ(label("lblIStatus"), "Checked In");
    EXPECT_FALSE(shown("lblPersHoursWarning"));
    EXPECT_EQ(forms::arrayMember<forms::DataCombo>(form.get(), "dbcAcct", 0)->text(), "P1AB12");
    EXPECT_EQ(gAccountingID, 10);
    EXPECT_FALSE(grid->column(3)->isLocked());

    // Demobed: listed and totalled, not editable; no postings: the warning.
    choose(1001);
    EXPECT_EQ(label("lbTotal"), "$7.50");
    EXPECT_EQ(label("lblIStatus"), "Demobed");
    EXPECT_TRUE(shown("lblPersHoursWarning"));
    // Both layers are checked: the lock on the columns, and the model's editable flag, which is
    // what Qt consults before it opens an editor.
    for (int c = 0; c < grid->columnCount(); ++c)
        EXPECT_TRUE(grid->column(c)->isLocked()) << c;
    EXPECT_FALSE(grid->model()->flags(cell(0, 4)) & Qt::ItemIsEditable);

    // No account code: rows get -1 until an account is chosen.
    choose(1002);
    EXPECT_EQ(forms::arrayMember<forms::DataCombo>(form.get(), "dbcAcct", 0)->text(), "");
    EXPECT_EQ(gAccountingID, -1);
}

// A heading click orders the person list by that column and keeps the person chosen.
TEST_P(DebitsWindow, PersonListSortsByHeading) {
    // Baker and O'Neil end up on O-2, Cole, Dunn and Fox on O-10, all on incident 1. As plain text
    // "O-10" would sort before "O-2", so expecting O-2 first proves that the number part is
    // compared as a number.
    exec("UPDATE Resources SET RequestNumber = 'O-2' WHERE ResourceID = 100");
    exec("UPDATE Persons SET ResourceID = 102 WHERE PersonID = 1002");
    exec("UPDATE Resources SET RequestNumber = 'O-10', IncidentID = 1 WHERE ResourceID = 102");
    // The window was opened in SetUp with the old request numbers, so the list has to be read
    // again before it is sorted.
    form->tbRefresh();
    choose(1000);
    Q_EMIT person->list()->headClick(2); // "Req. #"
    QStringList order;
    for (int r = 0; r < person->list()->rowCount(); ++r)
        order << person->list()->fieldValue(r, "RequestNumber").toString();
    EXPECT_EQ(order.first(), "O-2");
    EXPECT_EQ(order.last(), "O-10");
    EXPECT_EQ(person->boundText().toInt(), 1000);
    Q_EMIT person->list()->headClick(0);
    EXPECT_EQ(person->list()->fieldValue(0, "LnFn").toString(), "Baker, Bob");
}

TEST_P(DebitsWindow, NewRowIsStoredForThePersonInUpperCase) {
    testsupport::TestDialogScript script;
    choose(1000);
    // rowCount counts the stored rows and not the blank entry row, so its value is that row's
    // index: two debits are rows 0 and 1, and the new one is row 2.
    const int added = grid->rowCount();
    // Column 3 holds the date, 4 the description and 6 the amount. The values stay pending in the
    // grid until update writes them as one row.
    ASSERT_TRUE(type(added, 3, "07/05/2024"));
    ASSERT_TRUE(type(added, 4, "candy"));
    ASSERT_TRUE(type(added, 6, "5.25"));
    ASSERT_TRUE(grid->update());
    // The description is stored in upper case, and account 10 comes from the person's own record,
    // as no account was picked.
    EXPECT_EQ(debitsOf(1000), (QStringList{"CANDY 5.25 10", "GLOVES - 10", "SOCKS 10 10"}));
    // The typed date has to be stored as midnight of that day, since the query compares it for
    // equality.
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsDebit WHERE Description = 'CANDY' AND ActivityDT = ?",
                     {QDateTime(QDate(2024, 7, 5), QTime(0, 0))}),
              "1");
    EXPECT_EQ(label("lbTotal"), "$15.25");
    // No orphan rows handed out, other persons untouched.
    EXPECT_EQ(debitsOf(1001), (QStringList{"SOAP 7.5 11"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsDebit WHERE PersonID IS NULL"), "0");
    EXPECT_TRUE(script.shown().empty());
}

TEST_P(DebitsWindow, ChangedRowGetsANewKeyAndTheAccountInForce) {
    choose(1000);
    // The account box is element 0 of the dbcAcct control array, and its itemChange is emitted by
    // hand as for the person.
    auto* account = forms::arrayMember<forms::DataCombo>(form.get(), "dbcAcct", 0);
    ASSERT_TRUE(account->setBoundText(11));
    Q_EMIT account->itemChange();
    EXPECT_EQ(gAccountingID, 11);
    gAccountingID = 99; // another window's choice does not reach this one's rows
    // The test does not rely on the order in which the two debits are read, so SOCKS is found by
    // its description.
    const int socks = grid->cellText(0, 4) == "SOCKS" ? 0 : 1;
    ASSERT_TRUE(type(socks, 6, "-30"));
    ASSERT_TRUE(grid->update());
    // Only the changed row takes account 11; GLOVES was not edited and keeps account 10.
    EXPECT_EQ(debitsOf(1000), (QStringList{"GLOVES - 10", "SOCKS -30 11"}));
    // Saving a change puts the row under a fresh key: key 1 is gone and SOCKS now has one above 3.
    // A key noted before a save therefore no longer finds the row afterwards.
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsDebit WHERE PersonsDebitID = 1"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsDebit WHERE Description = 'SOCKS' AND PersonsDebitID > 3"),
              "1");
    EXPECT_EQ(label("lbTotal"), "-$30.00");
}

TEST_P(DebitsWindow, BadCellsAndRowsAreRefused) {
    choose(1000);
    const int added = grid->rowCount();
    struct Case {
        const char* amount;
        const char* message;
        forms::Answer answer;
    };
    // The row is not written whichever button is pressed.
    const Case cases[] = {
        {"abc", "Error: Purchase Amount Must be Numeric", forms::Answer::OK},
        {"", "Error: Purchase Amount Must be Numeric", forms::Answer::Cancel},
    };
    // The refused row is not dropped between cases, so they edit the same pending row. Its date is
    // empty as well, but the amount is checked first and gives the message. A new script per case
    // starts the count of boxes at zero.
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        script.answer(c.answer);
        ASSERT_TRUE(type(added, 4, "tea"));
        type(added, 6, c.amount);
        EXPECT_FALSE(grid->update());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, c.message);
        EXPECT_TRUE(form->rowInError());
        EXPECT_EQ(debitsOf(1000).size(), 2);
    }
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // With the amount now valid, the check reaches the date, which has been empty since the
        // first case.
        ASSERT_TRUE(type(added, 6, "2"));
        EXPECT_FALSE(grid->update());
        EXPECT_EQ(script.last().text, "Error: Purchase Date is not a Valid Date Format");
        EXPECT_EQ(debitsOf(1000).size(), 2);
    }
    // The refused row stays as edited until Escape drops it.
    EXPECT_EQ(grid->cellText(added, 4), "TEA");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->hasPendingChanges());
    // A number too large for an amount passes the row's check and is refused by the write,
    // naming the column by its caption and what it takes.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        ASSERT_TRUE(type(added, 3, "07/09/2024"));
        type(added, 4, "tea");
        // Fifteen digits are numeric, so the row check lets the value through, but the column
        // takes at most twelve digits before the decimal point.
        type(added, 6, "999999999999999");
        EXPECT_FALSE(grid->update());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text,
                  "Purchase Amount takes a number from -999,999,999,999.99 to 999,999,999,999.99, "
                  "not \"999999999999999\".");
        EXPECT_EQ(debitsOf(1000).size(), 2);
        QTest::keyClick(grid, Qt::Key_Escape);
    }

    // Dates: before the incident start and a non-date put the old value back; an emptied date
    // is kept with a warning.
    struct DateCase {
        const char* typed;
        const char* title;
        const char* after;
    };
    // The cases run in order on one pending cell. The first two fall back to the stored
    // 07/02/2024, the third is accepted without a save, and the last empties that accepted value.
    // Titles are compared by their ending because other text precedes it.
    const DateCase dates[] = {
        {"06/30/2024", ": Invalid Date vs Incident Start Date", "07/02/2024"},
        {"13/45/2005", ": Invalid Date vs Incident Start Date", "07/02/2024"},
        {"07/09/2024", nullptr, "07/09/2024"},
        {"", ": Error", ""},
    };
    const int socks = grid->cellText(0, 4) == "SOCKS" ? 0 : 1;
    for (const DateCase& d : dates) {
        testsupport::TestDialogScript script;
        if (d.title) script.answer(forms::Answer::OK);
        type(socks, 3, d.typed);
        EXPECT_EQ(grid->cellText(socks, 3), d.after) << d.typed;
        if (d.title) {
            ASSERT_EQ(script.shown().size(), 1u) << d.typed;
            EXPECT_TRUE(script.last().title.endsWith(d.title)) << script.last().title.toStdString();
        }
    }
    // The emptied date is still pending, so it is dropped here and not left for a later step to
    // write.
    grid->cancelUpdate();
}

// A new row without an amount is refused with one message, whether the user presses Enter in
// its cell or on the grid, or leaves it for a stored row, which stays as it was.
TEST_P(DebitsWindow, ARowWithoutAnAmountIsRefusedOnceAndTouchesNoOtherRow) {
    choose(1000);
    // Keyboard focus needs an active window; without one focusWidget would not return the cell
    // editor below.
    QApplication::setActiveWindow(form.get());
    const int added = grid->rowCount();
    const QStringList before = debitsOf(1000);
    enum class Leave { EnterInCell, EnterOnGrid, OtherRow };
    for (Leave how : {Leave::EnterInCell, Leave::EnterOnGrid, Leave::OtherRow}) {
        // The trace shows the enum as a number: 0 is Enter in the cell, 1 Enter on the grid, 2
        // moving to another row.
        SCOPED_TRACE(static_cast<int>(how));
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        ASSERT_TRUE(type(added, 3, "07/05/2024"));
        if (how == Leave::EnterInCell) {
            grid->setFocus();
            grid->setCol(4);
            // Opening a real editor sends Enter through the line edit first, a different path from
            // the key event sent straight to the grid below.
            grid->edit(grid->currentIndex());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "tea");
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            ASSERT_TRUE(type(added, 4, "tea"));
            if (how == Leave::EnterOnGrid) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(grid, &enter);
            } else {
                // Leaving the new row is itself a save attempt. Row 0 is a stored debit and must
                // not receive any of the values typed for the new one.
                grid->setRow(0);
            }
        }
        // Work posted to the event loop has to run before the boxes are counted, otherwise a
        // second message could appear after the check and go unnoticed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Error: Purchase Amount Must be Numeric");
        EXPECT_EQ(debitsOf(1000), before);
        // Dropping the row lets the next way of leaving start from a blank row at the same index.
        grid->cancelUpdate();
    }
}

TEST_P(DebitsWindow, EnterCommitsTheRowOrMovesLikeTab) {
    choose(1000);
    const int socks = grid->cellText(0, 4) == "SOCKS" ? 0 : 1;
    grid->setRow(socks);
    grid->setCol(4);
    ASSERT_TRUE(type(socks, 4, "wool socks"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(debitsOf(1000), (QStringList{"GLOVES - 10", "WOOL SOCKS 10 10"}));
    // After the save the grid stands in the first column of the other row: row 1 if SOCKS was row
    // 0, and row 0 if it was row 1.
    EXPECT_EQ(grid->row(), socks == 0 ? 1 : 0);
    EXPECT_EQ(grid->col(), 0);

    // With Enter as Tab, Enter moves to the next cell and writes nothing.
    form->findChild<QCheckBox*>("CkKeyPadEnterTab")->setChecked(true);
    grid->setFocus();
    grid->setRow(0);
    grid->setCol(3);
    QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter2);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->col(), 4);
}

TEST_P(DebitsWindow, DeleteOnlyFromTheGrid) {
    choose(1000);
    QApplication::setActiveWindow(form.get());
    // With the focus in the person box, tbDelete must leave the debits alone. The focus decides
    // whether a delete is meant for the grid's current row.
    person->setFocus();
    form->tbDelete();
    EXPECT_EQ(debitsOf(1000).size(), 2);
    grid->setFocus();
    grid->setRow(0);
    // Without focus the delete below would do nothing, so the test stops here with the real cause
    // instead of a puzzling row count.
    if (!grid->hasFocus()) GTEST_FAIL() << "the grid takes no focus offscreen";
    form->tbDelete();
    EXPECT_EQ(debitsOf(1000).size(), 1);
    // Which debit was in row 0 is not fixed. If SOCKS remains the total is $10.00; if GLOVES
    // remains its null amount gives $0.00.
    EXPECT_EQ(label("lbTotal"), grid->cellText(0, 4) == "SOCKS" ? "$10.00" : "$0.00");
}

// A debit on an invoice is printed on it: its cells take no entry and its delete is refused.
// One invoiced after the window read it is neither changed (the row comes back) nor deleted.
TEST_P(DebitsWindow, InvoicedDebitsAreLockedAndKept) {
    // The invoice number is set before the person is chosen, so the window already knows SOCKS as
    // invoiced when it reads the rows.
    exec("UPDATE PersonsDebit SET InvoiceID = 5 WHERE Description = 'SOCKS'");
    choose(1000);
    int socks = grid->cellText(0, 4) == "SOCKS" ? 0 : 1;
    // The person has exactly two debits, so the other row is 1 - socks.
    int gloves = 1 - socks;
    EXPECT_FALSE(grid->model()->flags(cell(socks, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(cell(gloves, 4)) & Qt::ItemIsEditable);
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    if (!grid->hasFocus()) GTEST_FAIL() << "the grid takes no focus offscreen";
    const QString refusal = "Cannot delete an item already on an original invoice.";
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        grid->setRow(socks);
        form->tbDelete();
        EXPECT_EQ(script.last().text, refusal);
    }
    // The report viewer records GLOVES meanwhile.
    exec("UPDATE PersonsDebit SET InvoiceID = 6 WHERE Description = 'GLOVES'");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // The window read GLOVES as free, so the cell still accepts the entry. The refusal comes
        // at the write, which has to look at the invoice number in the database and not at the one
        // read earlier.
        ASSERT_TRUE(type(gloves, 6, "99"));
        EXPECT_FALSE(grid->update());
        QCoreApplication::processEvents();
        // The rows come back from the database, in the order it now reads them.
        socks = grid->cellText(0, 4) == "SOCKS" ? 0 : 1;
        gloves = 1 - socks;
        // A change is refused as a change, not as a delete.
        EXPECT_EQ(script.last().text, "Cannot change an item already on an original invoice.");
        EXPECT_EQ(script.last().title, "Dalvo: Action Not Allowed");
        // GLOVES has a null amount in the database, so an empty cell shows that the typed 99 is
        // gone.
        EXPECT_EQ(grid->cellText(gloves, 6), "");
    }
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        grid->setFocus();
        grid->setRow(gloves);
        form->tbDelete();
        EXPECT_EQ(script.last().text, refusal);
    }
    EXPECT_EQ(debitsOf(1000), (QStringList{"GLOVES - 10", "SOCKS 10 10"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsDebit WHERE InvoiceID IN (5, 6)"), "2");
}

// The dump names the window's state and never shows a person's SSN.
TEST_P(DebitsWindow, LogDumpWritesStateWithoutSsn) {
    exec("UPDATE Persons SET SSN = '123456789' WHERE PersonID = 1000");
    // The refresh makes the window read the person again, so the number is in the data it holds
    // when the dump is written.
    form->tbRefresh();
    choose(1000);
    QTemporaryDir dir;
    gDumpFolder = dir.path() + "/";
    form->tbLogDump();
    QFile file(dir.filePath("frmDeductions.dump.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // These two checks show that the dump has content; without them the absence checks below would
    // also pass on an empty file. The number is looked for both as plain digits and with dashes.
    EXPECT_TRUE(text.contains("mbool_IsError")) << text.toStdString();
    EXPECT_TRUE(text.contains("dbgPersDebits"));
    EXPECT_FALSE(text.contains("123456789"));
    EXPECT_FALSE(text.contains("123-45-6789"));
}

TEST_P(DebitsWindow, RendersBothTabs) {
    choose(1000);
    // The picture is for viewing: only the saving is checked, not the image. The folder is created
    // first because saving does not create it, and the fixed name means a later run, including the
    // other dialect's, replaces the file.
    const QString dir = QDir::temp().filePath("corvane-debits");
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + "/frmDeductions-personnel.png"));
}

// Contractor 1 (Acme) holds water tender E-12 (equipment 500, hired 2024-07-03, invoiced to
// 2024-07-10) and crew C-9 (equipment 501); contractor 2 (Crewco) only crew C-20.
class ContractorTab : public DebitsWindow {
protected:
    void SetUp() override {
        DebitsWindow::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES "
             "(1, 1, 'Acme', 'A1'), (2, 1, 'Crewco', 'C2'), (3, 2, 'Elsewhere', 'E3')");
        exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (1, 1, 'AG1'), (2, 2, "
             "'AG2')");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, AssignDate, "
             "Status, "
             "AgreementID) VALUES (101, 1, 'Water Tender', 'E-12', 'WT', ?, 'C', 1), "
             "(103, 1, 'Crew 9', 'C-9', 'CRW2', ?, 'C', 1), (104, 1, 'Crew 20', 'C-20', 'CRW2', ?, 'C', 2)",
             {QDate(2024, 7, 3), QDate(2024, 7, 1), QDate(2024, 7, 1)});
        exec("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, AccountingID) VALUES "
             "(500, 101, 'WT-4411', 10), (501, 103, 'Crew 9', 11), (502, 104, 'Crew 20', 11)");
        exec("INSERT INTO EquipInvoices (EquipInvoiceID, LastDate, EquipmentID, Del) VALUES (1, ?, 500, 0)",
             {QDate(2024, 7, 10)});
        // FUEL has invoice number 0, which counts as not invoiced, while MEALS with 42 is locked.
        // Their dates lie on either side of the last invoice date, July 10.
        exec("INSERT INTO ContractorAdjustments (ContractorAdjustmentID, ContractorID, EquipmentID, "
             "ResourceID, "
             "ActivityDT, Description, Amt, AccountingID, InvoiceID) VALUES "
             "(1, 1, 500, 101, ?, 'FUEL', 100, 10, 0), (2, 1, 500, 101, ?, 'MEALS', 50, 10, 42)",
             {QDate(2024, 7, 12), QDate(2024, 7, 8)});
        tabs = form->findChild<QTabWidget*>("TabDebits");
        // The contractor rows were inserted after the window was opened, so the tests rely on the
        // contractor list being read no earlier than this change of tab.
        tabs->setCurrentIndex(1);
        cgrid = form->findChild<forms::Grid*>("dbgContDebits");
        // Both boxes belong to the dbcContractors control array: element 0 is the contractor,
        // element 1 the resource.
        contractor = forms::arrayMember<forms::DataCombo>(form.get(), "dbcContractors", 0);
        resource = forms::arrayMember<forms::DataCombo>(form.get(), "dbcContractors", 1);
        ASSERT_TRUE(cgrid && contractor && resource);
    }
    // The contractor is picked from its list, as the user does.
    void chooseContractor(int id) {
        const int row = contractor->list()->findRow("ContractorID", id);
        ASSERT_GE(row, 0) << id;
        contractor->setCurrentIndex(row);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it is emitted
        // here to make the window look up the contractor.
        Q_EMIT contractor->activated(row);
    }
    // The resource box is bound to the equipment key and not the resource key: E-12 is chosen with
    // 500, not 101.
    void chooseResource(int equipmentID) {
        ASSERT_TRUE(resource->setBoundText(equipmentID));
        Q_EMIT resource->itemChange();
    }
    bool typeIn(int row, int column, const QString& text) {
        if (cgrid->row() != row) cgrid->setRow(row);
        cgrid->setCol(column);
        return cgrid->model()->setData(cgrid->model()->index(row, column), text);
    }
    // Reads the whole table and not just the chosen contractor's rows, so a row saved under wrong
    // keys shows up too. The keys follow the amount in the order contractor, equipment, resource,
    // account.
    QStringList adjustments() {
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open("SELECT Description, Amt, ContractorID, EquipmentID, ResourceID, AccountingID "
                            "FROM ContractorAdjustments ORDER BY Description",
                            conn, {}, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(rs.Value(0).toString(), vb::CCur(rs.Value(1)).toString(), rs.Value(2).toString(),
                             rs.Value(3).toString(), rs.Value(4).toString(), rs.Value(5).toString());
        return rows;
    }
    QTabWidget* tabs = nullptr;
    forms::Grid* cgrid = nullptr;
    forms::DataCombo* contractor = nullptr;
    forms::DataCombo* resource = nullptr;
};

TEST_P(ContractorTab, ResourcesByContractorAndType) {
    EXPECT_FALSE(cgrid->isEnabled());
    EXPECT_EQ(
        form->findChild<QPlainTextEdit*>("txtInstructions")->toPlainText(),
        "To post additions, use a negative sign in front of the Purchase Amount (i.e. -25.95).  This will "
        "print on the OF286 in Block 27 Additions.");
    {
        testsupport::TestDialogScript script;
        chooseContractor(1);
        EXPECT_TRUE(script.shown().empty());
        EXPECT_TRUE(cgrid->isEnabled());
        // Acme has two resources, but the type in force at the start leaves out the crew, so one
        // row remains.
        EXPECT_EQ(resource->list()->rowCount(), 1);
    }
    {
        // Crewco has crews only.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        chooseContractor(2);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "This Contractor doesn't have Resources on file");
        EXPECT_EQ(script.last().icon, forms::Icon::Critical);
        EXPECT_FALSE(cgrid->isEnabled());
        EXPECT_FALSE(resource->isEnabled());
    }
    // Crews: both lists emptied; the contractor then lists its crew.
    forms::arrayMember<QRadioButton>(form.get(), "optType", 1)->click();
    EXPECT_EQ(gContractType, 1);
    EXPECT_EQ(contractor->text(), "");
    chooseContractor(1);
    ASSERT_EQ(resource->list()->rowCount(), 1);
    EXPECT_EQ(resource->list()->fieldValue(0, "RequestNumber").toString(), "C-9");
}

// Opening the contractor list, or leaving it with nothing chosen, chooses nothing: no box. After
// another type the same contractor chosen again lists its resources of that type.
TEST_P(ContractorTab, OnlyAChosenContractorIsLookedUp) {
    // One script without answers covers the whole test, so a box raised at any step is still on
    // record at the last check.
    testsupport::TestDialogScript script;
    form->activateWindow();
    contractor->setFocus();
    contractor->showPopup();
    contractor->hidePopup();
    // The events are sent directly to imitate the focus moving to the popup and then a click
    // elsewhere, both without a choice made.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MouseFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(contractor, &out);
    }
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(resource->isEnabled());
    chooseContractor(1);
    forms::arrayMember<QRadioButton>(form.get(), "optType", 1)->click();
    // The contractor key is 1 both times, so the lookup must not be skipped because the key is
    // unchanged; the type has changed and the list must now show C-9.
    chooseContractor(1);
    ASSERT_EQ(resource->list()->rowCount(), 1);
    EXPECT_EQ(resource->list()->fieldValue(0, "RequestNumber").toString(), "C-9");
    EXPECT_TRUE(script.shown().empty());
}

TEST_P(ContractorTab, AdjustmentsSavedWithTheChoicesAndInvoicedRowsLocked) {
    chooseContractor(1);
    chooseResource(500);
    // The two globals hold text in different forms, one with a leading zero in the month and one
    // without, so comparing them as strings would not give date order.
    EXPECT_EQ(gHireDate, "07/03/2024");
    EXPECT_EQ(gLastInvoiceDate, "7/10/2024");
    EXPECT_EQ(gAccountingID, 10);
    ASSERT_EQ(cgrid->rowCount(), 2);
    // Invoiced rows count in the total: 100 + 50 = 150.
    EXPECT_EQ(form->findChild<QLabel*>("lbContTotal")->text(), "$150.00");
    // MEALS (07/08) is invoiced: locked, not editable.
    EXPECT_FALSE(cgrid->model()->flags(cgrid->model()->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(cgrid->model()->flags(cgrid->model()->index(1, 4)) & Qt::ItemIsEditable);

    // Other windows' choices do not reach this one's rows or date rules.
    gAccountingID = 99;
    gHireDate = "01/01/2030";
    gLastInvoiceDate = "1/1/2030";
    testsupport::TestDialogScript script;
    const int added = cgrid->rowCount();
    // July 15 is later than the real hire and last invoice dates but earlier than the 2030 values
    // just set, so the entry passes only if the window uses the dates it read itself.
    ASSERT_TRUE(typeIn(added, 3, "07/15/2024"));
    ASSERT_TRUE(typeIn(added, 4, "credit"));
    ASSERT_TRUE(typeIn(added, 6, "-25.95"));
    ASSERT_TRUE(cgrid->update());
    EXPECT_EQ(adjustments(),
              (QStringList{"CREDIT -25.95 1 500 101 10", "FUEL 100 1 500 101 10", "MEALS 50 1 500 101 10"}));
    // The negative amount is an addition and lowers the total: 150 - 25.95 = 124.05.
    EXPECT_EQ(form->findChild<QLabel*>("lbContTotal")->text(), "$124.05");
    // The joined request number is read, never written.
    EXPECT_EQ(scalar("SELECT RequestNumber FROM Resources WHERE ResourceID = 101"), "E-12");
    // Two resources come from DebitsDb and three from this fixture, so a count of five shows that
    // saving the joined row added none.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "5");
    EXPECT_TRUE(script.shown().empty());
}

TEST_P(ContractorTab, DateRulesInOrderAndInvoicedDeleteRefused) {
    chooseContractor(1);
    chooseResource(500);
    struct Case {
        const char* typed;
        int boxes; // incident start, then hire date; the invoice rule has no box
        bool kept;
    };
    // Row 1 is FUEL, dated 07/12/2024. A date before the incident start also fails the hire date
    // rule, hence two boxes. The last invoice date itself is refused and the day after is
    // accepted. The accepted case stands last because it changes the value that refusals fall back
    // to.
    const Case cases[] = {
        {"06/30/2024", 2, false}, // before both
        {"07/02/2024", 1, false}, // before the hire date
        {"07/10/2024", 0, false}, // on the last invoice date
        {"07/11/2024", 0, true},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        for (int i = 0; i < c.boxes; ++i)
            script.answer(forms::Answer::OK);
        typeIn(1, 3, c.typed);
        EXPECT_EQ(cgrid->cellText(1, 3), c.kept ? c.typed : "07/12/2024") << c.typed;
        EXPECT_EQ(static_cast<int>(script.shown().size()), c.boxes) << c.typed;
        if (c.boxes == 2) {
            EXPECT_TRUE(script.shown()[0].title.endsWith(": Invalid Date vs Incident Start Date"));
        }
    }
    // The accepted 07/11 is still pending; unless it is dropped, moving to row 0 below would try
    // to save it.
    cgrid->cancelUpdate();

    QApplication::setActiveWindow(form.get());
    cgrid->setFocus();
    ASSERT_TRUE(cgrid->hasFocus());
    cgrid->setRow(0);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->tbDelete();
        EXPECT_EQ(script.last().text, "Cannot delete an item already on an original invoice.");
        EXPECT_EQ(adjustments().size(), 2);
    }
    // The focus is set again because the delete depends on it and the message box has come in
    // between.
    cgrid->setFocus();
    cgrid->setRow(1);
    form->tbDelete();
    EXPECT_EQ(adjustments(), (QStringList{"MEALS 50 1 500 101 10"}));
    EXPECT_EQ(form->findChild<QLabel*>("lbContTotal")->text(), "$50.00");
}

// Like the personnel picture, this checks only that the image can be saved, here with the
// contractor tab in front and its grid filled.
TEST_P(ContractorTab, Renders) {
    chooseContractor(1);
    chooseResource(500);
    const QString dir = QDir::temp().filePath("corvane-debits");
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + "/frmDeductions-contractor.png"));
}

TEST_P(DebitsDb, MainWindowOpensTheDebitsWindowOnItsTab) {
    // The forms are registered before the main window is asked to open one. This test uses
    // DebitsDb and not DebitsWindow, because here the main window must create the form.
    RegisterDebitForms();
    frmMain main;
    main.show();
    // Each action is paired with the index of the tab it must bring to the front: 0 for personnel,
    // 1 for contractors, and 0 for the icon button.
    test::ExpectOpensOnTab(main, "frmDeductions", "TabDebits",
                           {{[&] { main.menuItem("mnuPersonnelDebits")->trigger(); }, 0},
                            {[&] { main.menuItem("mnuContractorDebits")->trigger(); }, 1},
                            {[&] { main.iconBarButton(ibDebits)->click(); }, 0}});
}

} // namespace

// A TEST_P body runs only through an instantiation of its own fixture class, so a derived fixture
// is not covered by its base's line and needs one here.
CORVANE_BOTH_DIALECTS(DebitsDb);
CORVANE_BOTH_DIALECTS(DebitsWindow);
CORVANE_BOTH_DIALECTS(ContractorTab);
