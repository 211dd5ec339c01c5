// Custom report output on a real database: paper and preview through the report writer, the
// fixed-width text file, the failures the user is told of, and that nothing of it writes.

#include "tests/tovan/reports/reportsdb.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/report/viewer.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/previewcustom.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tovan;
using reportsdb::ReportsDbTest;

namespace {

class CustomOutput : public ReportsDbTest {
protected:
    // Runs to the printer; answers the printed text, empty when nothing printed.
    QString print(QString sql, const QString& title, float spacing = 1) {
        reporttest::PrintToFile printer;
        RunCustomReport(sql, title, 0, spacing);
        return QFile::exists(printer.path) ? reporttest::pdfText(printer.path) : QString();
    }
    QString readFile(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CustomOutput, PaperCarriesHeaderColumnsRowsAndTheCount) {
    const QString text =
        print("select requestnumber, name, checkindate, numberpersonnel, remarks, resourceid * 2 "
              "AS twice from q_basic_rpts where incidentid = 7 order by requestnumber",
              "Crews & Engines");
    EXPECT_EQ(golden(text, "custom_print.txt"), QString());
    EXPECT_TRUE(text.contains("Cab: tools")) << "a ';' prints as ':'";
    EXPECT_TRUE(text.contains("Page 1"));
    EXPECT_TRUE(text.contains("RequestNumber")) << "the catalogue's spelling";
    EXPECT_TRUE(text.contains("twice")) << "a name not in the catalogue stays as returned";

    const QString many = print("select g as n from generate_series(1, 1234) g", "Many");
    EXPECT_TRUE(many.contains("Total Records: 1,234")) << many.right(200).toStdString();
    EXPECT_TRUE(many.contains("Page 2"));
    const QString none = print("select name from q_basic_rpts where 1 = 0", "None");
    EXPECT_TRUE(none.trimmed().endsWith("Total Records:")) << none.toStdString();
}

// Every column is as wide as its heading and its widest value: neither a heading nor a date is
// cut, and each stays apart from the next.
TEST_F(CustomOutput, HeadingsAndDatesPrintWhole) {
    db.exec("UPDATE resources SET checkindate = '2026-12-11' WHERE requestnumber = 'C-2'");
    const QString text =
        print("select agencycode, checkindate, numberpersonnel, name from q_basic_rpts", "Apart");
    EXPECT_TRUE(
        QRegularExpression("AgencyCode\\s+CheckinDate\\s+NumberPersonnel\\s+Name").match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression("12/11/2026\\s+20\\s").match(text).hasMatch()) << text.toStdString();
}

TEST_F(CustomOutput, TooWideATableTurnsLandscapeAndTellsWhatIsLeftOut) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    const QString text = print("select remarks, remarks, remarks, kinddesc from q_basic_rpts", "Wide");
    EXPECT_EQ(script.last().text.toStdString(), "Columns from KindDesc on do not fit on the page and are "
                                                "left out. Print to File writes every column.");
    EXPECT_EQ(script.last().title, ProgramTitle());
    EXPECT_EQ(text.count("Remarks"), 3);
    EXPECT_FALSE(text.contains("KindDesc"));
}

TEST_F(CustomOutput, TextFileWidthsNullsLongValuesAndAnEmptyResult) {
    db.exec("UPDATE resources SET name = NULL WHERE resourceid = 104");
    db.exec("UPDATE resources SET remarks = 'a remark longer than its column' WHERE resourceid = 103");
    const QString path = dir.filePath("report.txt");
    {
        testsupport::TestDialogScript script;
        script.input(path);
        QString sql = "select requestnumber, checkindate, checkintime AS \"CheckInTime\", name, "
                      "name || '!' AS shout, numberpersonnel, remarks AS \"RemarkDate\" from q_basic_rpts "
                      "where incidentid = 7 "
                      "order by requestnumber";
        RunCustomReport(sql, "Text Title", 2, 1);
        EXPECT_EQ(script.shown().front().title, "Print to File");
        EXPECT_EQ(script.shown().front().text, "Filename:");
    }
    EXPECT_EQ(golden(readFile(path), "custom_file.txt"), QString());
    EXPECT_TRUE(readFile(path).contains("\r\n"));
    EXPECT_EQ(gPrintFileName, path);
    {
        testsupport::TestDialogScript script;
        script.input(path);
        QString sql = "select name from q_basic_rpts where 1 = 0";
        RunCustomReport(sql, "Empty", 2, 1);
    }
    EXPECT_EQ(readFile(path), "Empty\r\n12/17/26  9:05\r\n\r\n\r\nTotal Records:  \r\n");
}

TEST_F(CustomOutput, FileCancelledOrUnwritableLeavesWhatWasThere) {
    const QString kept = dir.filePath(QString(252, QLatin1Char('k')));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        testsupport::TestDialogScript script;
        script.cancel();
        QString sql = "select name from q_basic_rpts";
        RunCustomReport(sql, "T", 2, 1);
        EXPECT_EQ(gPrintFileName, "");
    }
    // The temporary name beside it is too long for the folder: the write fails, the old file stays.
    {
        testsupport::TestDialogScript script;
        script.input(kept).answer(forms::Answer::OK);
        QString sql = "select name from q_basic_rpts";
        RunCustomReport(sql, "T", 2, 1);
        EXPECT_TRUE(script.last().text.startsWith("Error on design of report - "))
            << script.last().text.toStdString();
    }
    EXPECT_EQ(readFile(kept), "old");
}

TEST_F(CustomOutput, FailuresShowTheServersReasonAndNothingIsWritten) {
    struct Case {
        const char* sql;
        const char* reason;
    };
    const Case cases[] = {
        {"select nosuchcolumn from q_basic_rpts", "nosuchcolumn"},
        {"select name from q_basic_rpts where status = 'C'; delete from resources", "multiple commands"},
        {"delete from resources", "syntax error"},
        {"update resources set name = 'x'", "syntax error"},
        {"select  from q_basic_rpts ", "The report has no fields."}, // the designer's empty field list
        {"select * from q_basic_rpts where checkintime > '07:00'", "timestamp"},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        QString sql = QString::fromLatin1(c.sql);
        RunCustomReport(sql, "Bad", 0, 1);
        EXPECT_TRUE(script.last().text.startsWith("Error on design of report - ")) << c.sql;
        EXPECT_TRUE(script.last().text.contains(QLatin1String(c.reason))) << script.last().text.toStdString();
        EXPECT_EQ(script.last().title, ProgramTitle());
    }
    EXPECT_EQ(scalar("select count(*) from resources"), "6");
    EXPECT_EQ(scalar("select count(*) from resources where name = 'x'"), "0");
    // The program's own work goes on through the same connection.
    ASSERT_TRUE(
        gCheckinConnection->Execute("update resources set name = 'Smith Crew 2' where resourceid = 101"));
    EXPECT_EQ(scalar("select name from resources where resourceid = 101"), "Smith Crew 2");
}

TEST_F(CustomOutput, RequestNumberOrderIsWrittenBackAndPrinted) {
    QString sql = "select requestnumber from q_basic_rpts order by requestnumber";
    reporttest::PrintToFile printer;
    RunCustomReport(sql, "Order", 0, 1);
    EXPECT_TRUE(sql.contains("DBO.F_SORTREQUESTNUMBER(REQUESTNUMBER)"));
    const QString text = reporttest::pdfText(printer.path);
    EXPECT_LT(text.indexOf("E-3"), text.indexOf("E-10")) << "numerically within the letter";
}

TEST_F(CustomOutput, PreviewPagesAndZoom) {
    QString sql = "select g as n from generate_series(1, 300) g";
    RunCustomReport(sql, "Numbers", 1, 2);
    frmPreviewCustom* w = PreviewCustomForm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Preview Custom Report - Numbers");
    EXPECT_FALSE(w->VSPrinter1->toolBarVisible());
    const int n = w->VSPrinter1->pageCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(w->txt_pagenumber->text(), "1");
    w->Command3_Click(0);
    EXPECT_EQ(w->VSPrinter1->currentPage(), 1);
    w->Command3_Click(1);
    EXPECT_EQ(w->txt_pagenumber->text(), "2");
    for (const char* typed : {"0", "abc", "", "999"}) {
        w->txt_pagenumber->setText(QLatin1String(typed));
        w->txt_pagenumber_LostFocus();
        EXPECT_EQ(w->txt_pagenumber->text(), "2") << typed;
    }
    w->txt_pagenumber->setText(QString::number(n));
    w->txt_pagenumber_LostFocus();
    w->Command3_Click(1);
    EXPECT_EQ(w->VSPrinter1->currentPage(), n);
    w->cmd_zoom_Click(0);
    EXPECT_EQ(w->VSPrinter1->zoom(), 110);
    w->cmd_zoom_Click(1);
    w->cmd_zoom_Click(1);
    EXPECT_EQ(w->VSPrinter1->zoom(), 90);
    EXPECT_TRUE(w->lbl_maxpages->text().isEmpty());
    w->VSPrinter1_GotFocus();
    EXPECT_EQ(w->lbl_maxpages->text(), QStringLiteral("of %1").arg(n));
    // The print button asks with the dialog.
    reporttest::PrintToFile printer;
    forms::DialogScript script;
    script.print(forms::PrintChoice{QString(), 1, true, 1, 1});
    w->Command1_Click();
    EXPECT_TRUE(QFile::exists(printer.path));
    // A second preview reuses the window.
    sql = "select requestnumber, name, kinddesc, status from q_basic_rpts order by requestnumber";
    RunCustomReport(sql, "Resources", 1, 1.5);
    EXPECT_EQ(PreviewCustomForm(), w);
    w->resize(1000, 800);
    ASSERT_TRUE(w->grab().save(pngPath("tovan_previewcustom")));
    w->close();
}
