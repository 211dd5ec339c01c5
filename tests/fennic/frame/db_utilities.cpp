// The repair tools of the main window and the SQL query window against a real suite database.
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/sqlwindow.h"
#include "fennic/frame/xlsxexport.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/documentsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace fennic;
using fennictest::FrameDb;

namespace {

// Two incidents that both use division code "A", shifts 1 and 2 on 06/16 in the first.
class DivisionFix : public FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        if (HasFatalFailure()) return;
        db.exec("INSERT INTO division (divisionid, incidentid, divisioncode, shiftid, divisiondate) VALUES "
                "(1, 1, 'A', 1, '2024-06-15'), (2, 1, 'A', 2, '2024-06-16'), (3, 1, 'A', 1, '2024-06-16'), "
                "(4, 2, 'A', 1, '2024-06-16'), (5, 1, 'B', 1, '2024-06-15'), (6, 2, 'A', 1, '2024-06-15')");
    }
    // Runs the tool and answers the count its box reports.
    QString fix() {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        main.DivisionFix();
        EXPECT_EQ(script.shown().size(), 1u);
        return script.last().text;
    }
    frmMDIFennic main;
};

} // namespace

TEST_F(DivisionFix, RowsMoveToTheirDatesDivisionInTheirOwnIncident) {
    db.exec("INSERT INTO daily (dailyid, dailydate, divisionid, locked) VALUES "
            "(100, '2024-06-16', 1, 1), "  // A of 06/15 -> A of 06/16, same shift (3), locked too
            "(101, '2024-06-16', 3, 0), "  // already right
            "(102, '2024-06-16', 5, 0), "  // B has no division on 06/16 -> 0
            "(103, '2024-06-16', 6, 0), "  // the other incident's A -> its own A of 06/16 (4)
            "(104, '2024-06-16', 0, 0), "  // no division: left
            "(105, '2024-06-16', 99, 0)"); // a division that no longer exists -> 0
    db.exec("INSERT INTO airday (airdayid, airdate, divisionid) VALUES (200, '2024-06-15', 3)");
    EXPECT_EQ(fix(), "Division Fix Complete 5 records fixed.");
    EXPECT_EQ(scalar("SELECT string_agg(divisionid::text, ',' ORDER BY dailyid) FROM daily"), "3,3,0,4,0,0");
    EXPECT_EQ(scalar("SELECT divisionid FROM airday"), "1");
    EXPECT_EQ(fix(), "Division Fix Complete 0 records fixed.");
}

TEST_F(DivisionFix, TheSameShiftBeatsALowerId) {
    db.exec("INSERT INTO division (divisionid, incidentid, divisioncode, shiftid, divisiondate) VALUES "
            "(7, 1, 'A', 2, '2024-06-15')");
    db.exec("INSERT INTO daily (dailyid, dailydate, divisionid) VALUES (100, '2024-06-16', 7)");
    EXPECT_EQ(fix(), "Division Fix Complete 1 records fixed.");
    EXPECT_EQ(scalar("SELECT divisionid FROM daily"), "2"); // shift 2, though 3 is also A that day
}

TEST_F(DivisionFix, AFailureRollsEverythingBack) {
    db.exec("INSERT INTO daily (dailyid, dailydate, divisionid) VALUES (100, '2024-06-16', 1)");
    db.exec("INSERT INTO airday (airdayid, airdate, divisionid) VALUES (200, '2024-06-16', 1)");
    // The air-day update fails after the daily one ran.
    db.exec(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; "
        "END $$");
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON airday FOR EACH ROW EXECUTE FUNCTION refuse()");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main.DivisionFix();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"));
    EXPECT_TRUE(script.last().text.contains("refused"));
    EXPECT_EQ(scalar("SELECT divisionid FROM daily"), "1");
}

TEST_F(FrameDb, EstimatesOfResourcesWithActualPostingsAreRemoved) {
    db.exec("INSERT INTO daily (dailyid, resourceid, units, costupdatelevel) VALUES "
            "(1, 10, 5, 'A'), (2, 10, 3, 'E'), (3, 10, 2, 'U'), (4, 10, NULL, 'E'), (5, 10, 4, NULL), "
            "(6, 11, 7, 'E')");
    frmMDIFennic main;
    for (const char* expected : {"Estimates Removed 2", "Estimates Removed 0"}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        main.RemoveEstimates();
        EXPECT_EQ(script.last().text, expected);
        EXPECT_EQ(script.last().title, "Remove estimates from resources with acutal posting");
    }
    EXPECT_EQ(scalar("SELECT string_agg(coalesce(units::text, '-'), ',' ORDER BY dailyid) FROM daily"),
              "5,0,0,-,4,7");
}

TEST(ScriptSplitter, GoLinesSeparateBatches) {
    struct Case {
        const char* text;
        QStringList batches;
    } const cases[] = {
        {"SELECT 1\r\nGO\r\nSELECT 2\r\ngo\r\n", {"SELECT 1", "SELECT 2"}},
        {"SELECT 1\nGO\nSELECT 2", {"SELECT 1", "SELECT 2"}}, // the text after the last GO runs too
        {"  go  \nSELECT 1", {"SELECT 1"}},
        {"SELECT 1\nGOTO x\nGO", {"SELECT 1\r\nGOTO x"}}, // GOTO is no separator
        {"SELECT 'GO'\nGO", {"SELECT 'GO'"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitScript(QString::fromLatin1(c.text)), c.batches) << c.text;
}

namespace {

class SqlWindow : public FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        if (HasFatalFailure()) return;
        db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear, Ridge', "
                "'OR-1')");
        db.exec("INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES "
                "(10, 1, 'Crew 7', 'C-7'), (11, 1, 'Line one\nline two', 'E-1')");
        window.show();
    }
    void run(const QString& sql) {
        window.txtSQL->setPlainText(sql);
        window.ExecuteSQL();
    }
    frmSQL window;
};

} // namespace

TEST_F(SqlWindow, QueryModeReadsOnlyAndF3SwitchesModes) {
    EXPECT_EQ(window.lblMode->text(), "Query Mode");
    EXPECT_FALSE(window.cmdExportCSV->isEnabled());
    run("SELECT resourceid, name FROM resources ORDER BY resourceid");
    EXPECT_EQ(window.TBDGridQuery->rowCount(), 2);
    EXPECT_TRUE(window.cmdExportCSV->isEnabled());
    EXPECT_EQ(window.lblNumRecords->text(), "0");
    if (const QString folder = qEnvironmentVariable("FENNIC_PNG_DIR"); !folder.isEmpty())
        window.grab().save(folder + "/sqlwindow.png");

    // A second statement after the SELECT, or SELECT INTO, fails on the server.
    for (const char* sql : {"SELECT 1; DELETE FROM resources", "SELECT * INTO copied FROM resources"}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        run(sql);
        EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic")) << sql;
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM resources"), "2");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        run("update resources set name = 'x'");
        EXPECT_EQ(script.last().text, "Only Select Statements Are Accessable");
    }

    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(window.lblMode->text(), "Edit Mode");
    EXPECT_TRUE(window.cmdExecuteScript->isEnabled());
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        run("UPDATE resources SET name = 'x' WHERE incidentid = 1");
        EXPECT_EQ(script.last().text, "Update Complete Records Effected (2)");
        EXPECT_EQ(window.lblNumRecords->text(), "2");
    }
    run("DELETE FROM resources WHERE resourceid = 99");
    EXPECT_EQ(window.lblNumRecords->text(), "0");
    window.ToggleMode();
    EXPECT_EQ(window.lblMode->text(), "Query Mode");
    EXPECT_FALSE(window.cmdExecuteScript->isVisible());
}

// Typed in Edit Mode and run with the button: a statement the server refuses shows its error,
// whatever its kind, and leaves the count at 0; one that runs keeps its count.
TEST_F(SqlWindow, EditModeShowsWhyAStatementWasRefused) {
    QTest::keyClick(&window, Qt::Key_F3);
    ASSERT_EQ(window.lblMode->text(), "Edit Mode");
    const struct {
        const char* sql;
        const char* box; // the box's opening, or null for none
        const char* count;
    } cases[] = {
        {"UPDATE resources SET name = 'y' WHERE resourceid = 10", "Update Complete Records Effected (1)",
         "1"},
        {"UPDATE resources SET resourceid = 11", "An Application Error Has Occured In Fennic", "0"},
        {"DELETE FROM nothing", "An Application Error Has Occured In Fennic", "0"},
        {"INSERT INTO resources (resourceid, incidentid) VALUES (10, 1)",
         "An Application Error Has Occured In Fennic", "0"},
        {"DELETE FROM resources WHERE resourceid = 99", nullptr, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        testsupport::TestDialogScript script;
        if (c.box) script.answer(forms::Answer::OK);
        window.txtSQL->clear();
        window.txtSQL->setFocus();
        QTest::keyClicks(window.txtSQL, c.sql);
        QTest::mouseClick(window.cmdSQL, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_TRUE(script.last().text.startsWith(c.box)) << script.last().text.toStdString();
        }
        EXPECT_EQ(window.lblNumRecords->text(), c.count);
    }
    EXPECT_EQ(scalar("SELECT string_agg(name, ',' ORDER BY resourceid) FROM resources"),
              "y,Line one\nline two");
}

// The server quotes the failing row or key with its values; the box keeps the reason and never
// shows a person's SSN.
TEST_F(SqlWindow, ARefusalNamesTheReasonWithoutTheRowsValues) {
    db.exec(
        "INSERT INTO persons (personid, resourceid, lastname, ssn) VALUES (1, 10, 'ABBOTT', '987654321')");
    QTest::keyClick(&window, Qt::Key_F3);
    ASSERT_EQ(window.lblMode->text(), "Edit Mode");
    const struct {
        const char* sql;
        const char* reason;
    } cases[] = {
        {"INSERT INTO persons (resourceid, lastname, ssn) VALUES (10, 'MORALES', '123456789')",
         "null value in column \"personid\" of relation \"persons\" violates not-null constraint"},
        {"INSERT INTO persons (personid, ssn) SELECT personid, ssn FROM persons",
         "violates unique constraint \"persons_pkey\" Key (personid) already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        window.txtSQL->clear();
        window.txtSQL->setFocus();
        QTest::keyClicks(window.txtSQL, c.sql);
        QTest::mouseClick(window.cmdSQL, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), 1u);
        const QString text = script.last().text;
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("123456789") || text.contains("987654321")) << text.toStdString();
        EXPECT_FALSE(text.contains("Failing row")) << text.toStdString();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM persons"), "1");
}

TEST_F(SqlWindow, EditModeWritesAJoinedRowToItsTable) {
    window.ToggleMode();
    run("SELECT r.resourceid, r.name, i.incidentid, i.incidentname FROM resources r JOIN incidents i ON "
        "i.incidentid = r.incidentid ORDER BY r.resourceid");
    forms::Grid* grid = window.TBDGridQuery;
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setRow(0);
    grid->setColumnValue(1, "Crew Seven");
    grid->setColumnValue(3, "Bear Ridge North");
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(scalar("SELECT name FROM resources WHERE resourceid = 10"), "Crew Seven");
    EXPECT_EQ(scalar("SELECT incidentname FROM incidents WHERE incidentid = 1"), "Bear Ridge North");
}

TEST_F(SqlWindow, ScriptsCountTheBatchesThatRan) {
    window.ToggleMode();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    EXPECT_EQ(
        window.RunScript("UPDATE resources SET name = 'a'\nGO\nUPDATE nothing SET x = 1\nGO\nDELETE FROM "
                         "resources WHERE resourceid = 11"),
        2);
    EXPECT_TRUE(script.shown()[0].text.startsWith("An Application Error Has Occured In Fennic"));
    EXPECT_EQ(script.last().text, "Script Complete: Commands Executed = 2");
    EXPECT_EQ(scalar("SELECT string_agg(name, ',') FROM resources"), "a");
}

TEST_F(SqlWindow, CsvKeepsEveryRowOnOneLineAndReportsAFailedWrite) {
    run("SELECT i.incidentname, r.name, r.requestnumber FROM resources r JOIN incidents i USING (incidentid) "
        "ORDER BY r.resourceid");
    const QString path = dir.filePath("out.csv");
    {
        testsupport::TestDialogScript script;
        script.file(path);
        const QString documents = dir.filePath("Documents");
        testsupport::DocumentsFolderAt at(documents);
        window.ExportToCSV();
        EXPECT_EQ(script.shown().front().title, "Export Query To CSV Format");
        EXPECT_EQ(script.shown().front().filter, "Data Files (*.csv)|*.csv");
        // The program's own folder is read-only once installed: the dialog proposes documents.
        EXPECT_EQ(script.shown().front().text, documents);
        EXPECT_EQ(script.shown().front().defaultText, "Fennic Query Export.csv");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("incidentname,name,requestnumber\r\nBear  Ridge,Crew 7,C-7\r\n"
                                      "Bear  Ridge,Line one line two,E-1\r\n"));
    testsupport::TestDialogScript script;
    script.file(dir.filePath("no/such/folder/out.csv")).answer(forms::Answer::OK);
    window.ExportToCSV();
    EXPECT_TRUE(script.last().text.contains("no/such/folder/out.csv"));
}

namespace {

QString unzipped(const QString& xlsx, const QString& member) {
    QProcess unzip;
    unzip.start("unzip", {"-p", xlsx, member});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST_F(SqlWindow, TheSpreadsheetHoldsTypedCellsABoldHeaderAndAFrozenPane) {
    run("SELECT 'O''Neil, Ann'::text AS name, 12.5::numeric AS hours, DATE '2024-07-04' AS day, "
        "TIMESTAMP '1899-12-30 14:30:00' AS shift, TIMESTAMP '1850-01-02 00:00:00' AS old, "
        "repeat('x', 40000) AS long, NULL::text AS nothing");
    const XlsxResult r = WriteXlsx(window.dtaTable->recordset(), dir.path(), ExportKind::Query,
                                   QDateTime(QDate(2024, 7, 4), QTime(15, 30, 0)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), "Fennic Query Export 2024-07-04 153000.xlsx");
    const QString sheet = unzipped(r.path, "xl/worksheets/sheet1.xml");
    const QString strings = unzipped(r.path, "xl/sharedStrings.xml");
    ASSERT_FALSE(sheet.isEmpty());
    // Inline or shared, the text is there; numbers are numbers, the date a serial, the time a fraction.
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"0\"><v>12.5</v>") ||
                sheet.contains("<c r=\"B2\"><v>12.5</v>"))
        << sheet.left(2000).toStdString();
    EXPECT_TRUE(sheet.contains("<v>45477</v>"));         // 07/04/2024
    EXPECT_TRUE(sheet.contains("<v>0.604166666666666")); // 14:30
    EXPECT_TRUE(sheet.contains("pane ySplit=\"1\""));
    EXPECT_TRUE(sheet.contains("<selection") && !sheet.contains("sqref=\"B"));
    EXPECT_FALSE(sheet.contains("r=\"G2\"")); // NULL is an empty cell
    const QString all = sheet + strings;
    EXPECT_TRUE(all.contains("O&apos;Neil, Ann") || all.contains("O'Neil, Ann"));
    EXPECT_TRUE(all.contains("1850"));
    EXPECT_TRUE(all.contains(QString(32767, 'x')) && !all.contains(QString(32768, 'x')));
    EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\""));
    const QString styles = unzipped(r.path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("mm/dd/yyyy"));

    // A second export in the same second does not replace the first.
    const XlsxResult again = WriteXlsx(window.dtaTable->recordset(), dir.path(), ExportKind::Query,
                                       QDateTime(QDate(2024, 7, 4), QTime(15, 30, 0)));
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.path, r.path);
    EXPECT_TRUE(QFile::exists(r.path));
    // An unwritable folder leaves nothing behind.
    EXPECT_FALSE(WriteXlsx(window.dtaTable->recordset(), dir.filePath("missing"), ExportKind::Query).ok);

    // With no program for workbooks the file stays in documents and the box names it.
    const QString documents = dir.filePath("Documents");
    testsupport::DocumentsFolderAt at(documents);
    testsupport::TestDialogScript script;
    script.opened(false).answer(forms::Answer::OK);
    window.ExportToExcel();
    const QString saved = script.shown().front().text;
    EXPECT_EQ(QFileInfo(saved).absolutePath(), documents);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(script.last().title, "Fennic Report Export");
    EXPECT_EQ(script.last().text, "The workbook is saved as " + saved);
}

TEST_F(SqlWindow, NumbersAWorkbookCannotHoldAreWrittenAsText) {
    // A cell number must be finite; the format has no NaN or infinity.
    run("SELECT 'NaN'::float8 AS a, 'Infinity'::float8 AS b, '-Infinity'::float8 AS c, 'NaN'::numeric AS d, "
        "2.5::float8 AS e");
    const XlsxResult r = WriteXlsx(window.dtaTable->recordset(), dir.path(), ExportKind::Query);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString sheet = unzipped(r.path, "xl/worksheets/sheet1.xml");
    const QString all = sheet + unzipped(r.path, "xl/sharedStrings.xml");
    for (const char* cell : {"A2", "B2", "C2", "D2"})
        EXPECT_TRUE(sheet.contains(QString("<c r=\"%1\" t=\"").arg(cell))) << cell << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("<v>nan") || sheet.contains("<v>inf") || sheet.contains("<v>-inf"));
    EXPECT_TRUE(all.contains(">NaN<") && all.contains(">Infinity<") && all.contains(">-Infinity<"));
    EXPECT_TRUE(sheet.contains("<v>2.5</v>"));
}
