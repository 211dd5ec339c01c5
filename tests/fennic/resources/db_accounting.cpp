// The accounting-code editor and its record: the default flag of an incident's first code, the
// blank and duplicate refusals, the override code, the reloads after a save, a duplicate the
// database refuses, and the hidden Delete's refusal of a code in use.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/resources/accounting.h"
#include "platform/ado/types.h"
#include "platform/forms/flexgrid.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace fennic;
using forms::Answer;

namespace {

using Script = testsupport::TestDialogScript;

// Gives each test two incidents, the main window and helpers that read the editor and the table
// back as text, so that a test can compare whole lists at once.
class AccountingCodes : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // The ids run against the order of the numbers: incident 2 has the number that sorts
        // first. A list in id order would therefore differ from the sorted one.
        db.exec("INSERT INTO incidents (incidentid, incidentnumber, startdate) VALUES "
                "(1, 'NV-XYZ-002', '2024-06-01'), (2, 'CA-ABC-001', '2024-07-01')");
        main = std::make_unique<frmMDIFennic>();
    }
    // The editor reads its list when it opens, so a test inserts the rows it wants listed before
    // this call, and the rows it wants unlisted after it.
    std::unique_ptr<frmAccounting> open() {
        auto w = std::make_unique<frmAccounting>();
        w->show();
        return w;
    }
    // The grid's rows as text, without the heading row 0 and without column 0. A row reads
    // incident|code|region|override, for example "CA-ABC-001|P1ABCD|CA01|P9".
    static QStringList listed(const frmAccounting& w) {
        QStringList out;
        for (int r = 1; r < w.msFlex->Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c < w.msFlex->Cols(); ++c)
                cells << w.msFlex->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Fills the fields without saving. Without an override nothing is selected in the combo box
    // (index -1), while an empty text selects its blank entry. The test of the saving rules uses
    // both, and both must be stored as NULL.
    static void type(frmAccounting& w, const char* incident, const char* code, const char* region = "",
                     const char* override = nullptr) {
        w.cboIncident->setCurrentIndex(w.cboIncident->findText(incident));
        w.txtAccountingCode->setText(code);
        w.txtRegionUnit->setText(region);
        w.cboOverrideCode->setCurrentIndex(override ? w.cboOverrideCode->findText(override) : -1);
    }
    // All codes in id order, each as incident|code|default|region|override. A NULL region reads as
    // empty, but a NULL override is spelled out so that it differs from an empty text. Skipping
    // empty parts makes an empty table an empty list instead of a list with one empty entry.
    QStringList stored() const {
        return scalar("SELECT string_agg(concat(incidentid, '|', accountingcode, '|', incidentdefault, '|', "
                      "regionunit, '|', coalesce(accrualaccountingcode, 'NULL')), ';' ORDER BY accountingid) "
                      "FROM "
                      "accountingcodes")
            .split(';', Qt::SkipEmptyParts);
    }
    // The incident is needed as well as the code, because two incidents may have the same code.
    qint32 idOf(const QString& code, int incident) const {
        return scalar(QString("SELECT accountingid FROM accountingcodes WHERE accountingcode = '%1' AND "
                              "incidentid = %2")
                          .arg(code)
                          .arg(incident))
            .toInt();
    }
    std::unique_ptr<frmMDIFennic> main;
};

TEST_F(AccountingCodes, OpensWithTheFirstIncidentAndAnEmptyList) {
    auto w = open();
    EXPECT_EQ(items(w->cboIncident), QStringList({"CA-ABC-001", "NV-XYZ-002"})); // sorted
    EXPECT_EQ(w->cboIncident->currentIndex(), 0);
    // The list holds its blank entry, but nothing is selected yet.
    EXPECT_EQ(items(w->cboOverrideCode), QStringList({""}));
    EXPECT_EQ(w->cboOverrideCode->currentIndex(), -1);
    EXPECT_EQ(w->msFlex->Rows(), 2); // heading and one blank row
    EXPECT_EQ(w->lblNumRecords->text(), "0");
    EXPECT_EQ(w->lblMode->text(), "New");
    EXPECT_FALSE(w->cmdDelete->isVisible());
    EXPECT_FALSE(w->cmdSortFilter->isVisible());
    // The blank row reads key 0, which no row has.
    Script script;
    // The answer has to be waiting before the click, since the box opens while the click is being
    // handled.
    script.answer(Answer::OK);
    w->msFlex->clickCell(1, 1);
    EXPECT_EQ(script.last().text, "Unable To Retrive Accounting Record: ");
    EXPECT_EQ(w->lblMode->text(), "New");
}

// The steps share one window and one table, so each builds on what the earlier ones saved and
// their order matters.
TEST_F(AccountingCodes, SavesFollowTheRulesOfTheTable) {
    auto w = open();
    struct Step {
        const char* name;
        std::function<void(frmAccounting&)> act;
        const char* message; // the box shown, or empty
        QStringList rows;    // incident|code|default|region|override
    };
    // The rows of a step are the whole table after it. A refused step therefore repeats the rows
    // of the step before, which proves that nothing was written.
    const Step steps[] = {
        {"first code of an incident is its default, blanks trimmed",
         [](frmAccounting& w) { type(w, "CA-ABC-001", "  P1ABCD  ", "CA01"); },
         "",
         {"2|P1ABCD|1|CA01|NULL"}},
        {"second code is not, and may name the first as its override",
         [](frmAccounting& w) { type(w, "CA-ABC-001", "P2XYZ", "", "P1ABCD"); },
         "",
         {"2|P1ABCD|1|CA01|NULL", "2|P2XYZ|0||P1ABCD"}},
        {"blank code refused",
         [](frmAccounting& w) { type(w, "CA-ABC-001", "   "); },
         "Accounting Code Must Have A Value",
         {"2|P1ABCD|1|CA01|NULL", "2|P2XYZ|0||P1ABCD"}},
        {"the same code for the same incident refused",
         [](frmAccounting& w) { type(w, "CA-ABC-001", " P2XYZ"); },
         "Accounting Code P2XYZ For Incident CA-ABC-001 Already Exists",
         {"2|P1ABCD|1|CA01|NULL", "2|P2XYZ|0||P1ABCD"}},
        {"the same code for another incident taken, as that incident's default",
         [](frmAccounting& w) { type(w, "NV-XYZ-002", "P2XYZ", "", ""); },
         "",
         {"2|P1ABCD|1|CA01|NULL", "2|P2XYZ|0||P1ABCD", "1|P2XYZ|1||NULL"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Script script;
        // An answer is prepared only where a box is expected.
        if (*s.message) script.answer(Answer::OK);
        s.act(*w);
        w->cmdSave->click();
        if (*s.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, s.message);
            EXPECT_EQ(script.last().icon, forms::Icon::Information);
        }
        EXPECT_EQ(stored(), s.rows);
    }
    EXPECT_EQ(w->lblNumRecords->text(), "3");
    EXPECT_EQ(w->lblMode->text(), "New");
    // New codes are offered as overrides at once; the default is in the incident table at once.
    EXPECT_EQ(items(w->cboOverrideCode).size(), 3);
    // The three entries are the blank one and the two different codes; P2XYZ is stored for two
    // incidents but listed once. A position above 0 means that it was found and is not the blank
    // entry.
    EXPECT_EQ(w->cboOverrideCode->findText("P2XYZ") > 0, true);
    // Without this flag the test would also pass if incident 1 were absent from the cache, since
    // the check inside the loop would never run.
    bool found = false;
    for (const auto& e : IncidentCache())
        if (e.incidentId == 1) {
            found = true;
            EXPECT_EQ(e.defaultAccountingId, idOf("P2XYZ", 1));
        }
    EXPECT_TRUE(found);
    // Saved rows go in above the empty list's blank row, which stays until the list is read again.
    EXPECT_EQ(w->msFlex->Rows(), 5);
    // The five rows were the heading, three saved codes and the blank row. Reading the list again
    // leaves the heading and the three codes.
    w->cmdRefresh->click();
    EXPECT_EQ(w->msFlex->Rows(), 4);
}

TEST_F(AccountingCodes, UpdateKeepsTheDefaultAndMakesNoDuplicateTest) {
    db.exec(
        "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault, regionunit, "
        "accrualaccountingcode) VALUES (10, 2, 'P1ABCD', 1, 'CA01', 'P9'), (11, 2, 'P9', 0, '', NULL)");
    auto w = open();
    EXPECT_EQ(listed(*w), QStringList({"CA-ABC-001|P1ABCD|CA01|P9", "CA-ABC-001|P9||"}));
    // Clicking a listed row loads its record and switches the editor to Update, so the next save
    // changes this row instead of adding one.
    w->msFlex->clickCell(1, 1);
    EXPECT_EQ(w->lblMode->text(), "Update");
    EXPECT_EQ(w->txtAccountingCode->text(), "P1ABCD");
    EXPECT_EQ(w->cboOverrideCode->currentText(), "P9");
    // Moved to the other incident with no override: its default flag stays, the override is NULL.
    w->cboIncident->setCurrentIndex(w->cboIncident->findText("NV-XYZ-002"));
    // Entry 0 is the blank one.
    w->cboOverrideCode->setCurrentIndex(0);
    w->cmdSave->click();
    // Row 10 went from incident 2 to incident 1 and kept its flag 1. Row 11 did not become the
    // default of incident 2 in its place.
    EXPECT_EQ(stored(), QStringList({"1|P1ABCD|1|CA01|NULL", "2|P9|0||NULL"}));
    // The grid row is changed where it stands: it remains first although its new incident number
    // sorts after CA-ABC-001.
    EXPECT_EQ(listed(*w).first(), "NV-XYZ-002|P1ABCD|CA01|");
    EXPECT_EQ(w->lblMode->text(), "New");
}

// A code another user saved since the list was read: the database refuses it, and the
// refusal carries the number the time-recording program knows a duplicate by.
TEST_F(AccountingCodes, DuplicateTheListDoesNotShowIsRefusedByTheDatabase) {
    // The window must be open before the insert, or the new code would be in its list and the
    // editor would refuse the duplicate itself.
    auto w = open();
    db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES "
            "(50, 2, 'LATE', 1)");
    // The typed code differs from the stored one only in case, and the insert is refused all the
    // same.
    type(*w, "CA-ABC-001", "late");
    Script script;
    // Two boxes follow each other: first the database error with its number, then the editor's own
    // message.
    script.answer(Answer::OK).answer(Answer::OK);
    w->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown()[0].text.contains(QString::number(ado::err::IntegrityViolation)))
        << script.shown()[0].text.toStdString();
    EXPECT_TRUE(script.shown()[1].text.startsWith("Unable To Insert New Accounting Code: "));
    // The typed code remains in its field after the refusal.
    EXPECT_EQ(w->txtAccountingCode->text(), "late");
    EXPECT_EQ(stored(), QStringList({"2|LATE|1||NULL"}));
}

TEST_F(AccountingCodes, WithoutIncidentsNothingIsWrittenOrShown) {
    db.exec("DELETE FROM incidents");
    auto w = open();
    EXPECT_EQ(w->cboIncident->count(), 0);
    // A code is entered so that the missing incident is the only thing in the way of the save. No
    // answer is prepared because no box may appear.
    w->txtAccountingCode->setText("P1");
    Script script;
    w->cmdSave->click();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(stored().isEmpty());
}

// The hidden Delete refuses a code that rows of either program still charge or that another
// code names as its override.
TEST_F(AccountingCodes, DeleteRefusesACodeInUse) {
    // Each code but one has a single reason to be kept: USED is charged in daily, AIR in airday,
    // DEBIT in personsdebit, and OVER is the override of NAMER. FREE has none.
    db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault, "
            "accrualaccountingcode) VALUES (10, 2, 'USED', 1, NULL), (11, 2, 'FREE', 0, NULL), "
            "(12, 2, 'OVER', 0, NULL), (13, 2, 'NAMER', 0, 'OVER'), (14, 2, 'AIR', 0, NULL), "
            "(15, 2, 'DEBIT', 0, NULL)");
    db.exec("INSERT INTO daily (dailyid, resourceid, accountingid) VALUES (1, 1, 10)");
    db.exec("INSERT INTO airday (airdayid, resourceid, accountingid) VALUES (1, 1, 14)");
    db.exec("INSERT INTO personsdebit (personsdebitid, personid, accountingid) VALUES (1, 1, 15)");
    auto w = open();
    // Finds the row by the code in column 2, starting below the heading. It returns -1 when the
    // code is not listed, and the check in the loop then stops the test before a wrong row is
    // clicked.
    const auto rowOf = [&](const QString& code) {
        for (int r = 1; r < w->msFlex->Rows(); ++r)
            if (w->msFlex->TextMatrix(r, 2) == code) return r;
        return -1;
    };
    const QString inUse = "The Accounting Code Is In Use And Cannot Be Deleted";
    struct Case {
        const char* code;
        bool deleted;
    } const cases[] = {{"USED", false}, {"OVER", false}, {"AIR", false}, {"DEBIT", false}, {"FREE", true}};
    // The row is looked up anew for each code instead of being remembered. FREE comes last, so the
    // refusals are all tested on the full list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int row = rowOf(c.code);
        ASSERT_GT(row, 0);
        w->msFlex->clickCell(row, 1);
        Script script;
        if (!c.deleted) script.answer(Answer::OK);
        w->cmdDelete->click();
        if (!c.deleted) {
            EXPECT_EQ(script.last().text, inUse);
        }
        EXPECT_EQ(
            scalar(QString("SELECT count(*) FROM accountingcodes WHERE accountingcode = '%1'").arg(c.code)),
            c.deleted ? "0" : "1");
    }
    // Six codes were inserted and only FREE was deleted.
    EXPECT_EQ(w->lblNumRecords->text(), "5");
    // A row that takes the code after the editor asked still keeps it: the delete asks again.
    db.exec("INSERT INTO resources (resourceid, incidentid, accountingid) VALUES (50, 2, 13)");
    // Calls the record directly, past the editor. Code 13 was free until the resource above took
    // it, so only the record's own question can refuse it, and it must do so with the same text.
    clsAccounting record;
    EXPECT_FALSE(record.DeleteRecord(13));
    EXPECT_EQ(record.mclsError.description, inUse);
    EXPECT_EQ(scalar("SELECT count(*) FROM accountingcodes WHERE accountingid = 13"), "1");
    w->resize(520, 400);
    // Saves a picture of the window next to the test program. Only the saving is checked, not what
    // the picture shows.
    EXPECT_TRUE(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("frmAccounting.png")));
}

} // namespace
