// The Accrual Extract window: the capture list, Run Extract, Finalize with its checks and
// questions, the reports, and the menu item that opens it.

#include "tests/fennic/resources/obligationtest.h"

#include "fennic/frame/mainwindow.h"
#include "fennic/frame/narrative.h"
#include "fennic/resources/obligationdata.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/vb/datetime.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/lostsweep.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace fennic;
using obligationtest::kCrLf;

namespace {

class Accrual : public obligationtest::AccrualDb {
protected:
    QString finalizedDays() const {
        return scalar(
            "select coalesce(string_agg(distinct to_char(capturedate, 'YYYY-MM-DD HH24:MI') || '=' || "
            "coalesce(finalized::text, '-'), ','), '') from obligchange");
    }
};

TEST_F(Accrual, AnEmptyTableSaysSoFinalizeDoesNothingAndRunTakesTodaysCapture) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    open();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "There are no accural changes found.");
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    EXPECT_EQ(script.last().title, "Fennic");
    EXPECT_EQ(window->tdbGrid->rowCount(), 0);
    EXPECT_EQ(window->msLastCaptureDate, today(-1));

    window->cmdSave_Click();
    EXPECT_EQ(script.shown().size(), 1u);

    window->cmdRun->click();
    ASSERT_EQ(window->tdbGrid->rowCount(), 1);
    EXPECT_EQ(window->tdbGrid->row(), 0);
    EXPECT_TRUE(window->msCaptureDate.startsWith(today())) << window->msCaptureDate.toStdString();
    EXPECT_EQ(cell(0, 0), window->msCaptureDate);
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(cell(0, 2), "");
    EXPECT_EQ(cell(0, 3), "$350.00");
    EXPECT_EQ(cell(0, 4), "$350.00");
    EXPECT_TRUE(window->cmdSave->isEnabled());
    EXPECT_FALSE(window->cmdExport->isEnabled());
}

TEST_F(Accrual, RunIsRefusedWhileTodaysNewestCaptureIsFinalizedAndReplacesAnOpenOne) {
    capture("current_date + time '00:00:01'", "1");
    testsupport::TestDialogScript script;
    open();
    const QString finalizedCapture = window->msLastCaptureDate;
    EXPECT_EQ(window->msLastFinalized, "0001");
    script.answer(forms::Answer::OK);
    window->cmdRun->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text,
              "Extract Has Already Been Run and Finalized For Capture Date: " + finalizedCapture + kCrLf +
                  kCrLf + "The Next Extract Can Be Run Tomorrow: " + today(1));
    EXPECT_EQ(script.last().title, "Obligation Extract");
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    EXPECT_EQ(scalar("select count(*) from obligchange"), "2");

    // An open capture of today is replaced by the run, and the new one shows on top.
    db.exec("delete from obligchange");
    capture("current_date + time '00:00:01'");
    window->FillGrid();
    const QString open = window->msCaptureDate;
    window->cmdRun->click();
    EXPECT_EQ(script.shown().size(), 1u);
    ASSERT_EQ(window->tdbGrid->rowCount(), 1);
    EXPECT_NE(window->msCaptureDate, open);
    EXPECT_EQ(
        scalar("select count(distinct capturedate) from obligchange where capturedate > current_date + time "
               "'00:00:01'"),
        "1");
}

TEST_F(Accrual, TheFirstFinalizeNumbersItsDayOneAndTheNextDayTwo) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    open();
    window->cmdRun->click();
    const QString first = window->msCaptureDate;
    // OTHER has no P-code: the warning, then the finalize question, then the result.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[1].title, "Accural Finalization Warning");
    EXPECT_EQ(script.shown()[2].text,
              "This process will finalize the accrual report for submission to the Vellmark." + kCrLf +
                  "It can only be run once per day. If you are not ready to finalize your" + kCrLf +
                  "accruals for the day " + first + ", click CANCEL.");
    EXPECT_EQ(script.shown()[2].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(script.last().text, "Accruals have been finalized for capture date " + first);
    EXPECT_EQ(script.last().title, "Accrual Finalize");
    EXPECT_EQ(cell(0, 1), "0001");
    EXPECT_FALSE(window->cmdSave->isEnabled());
    EXPECT_TRUE(window->cmdExport->isEnabled());

    // An open capture of an earlier day, finalized later, takes the next number.
    capture("current_date - 1 + time '10:00'");
    window->FillGrid();
    window->tdbGrid->setRow(1);
    EXPECT_TRUE(window->cmdSave->isEnabled());
    EXPECT_FALSE(window->cmdExport->isEnabled());
    script.clearShown();
    // Warning OK, finalize OK, "more than 1 hour" No, result.
    script.answer(forms::Answer::OK)
        .answer(forms::Answer::OK)
        .answer(forms::Answer::No)
        .answer(forms::Answer::OK);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[2].title, "Accrual Finalize");
    EXPECT_EQ(script.shown()[2].icon, forms::Icon::Question);
    EXPECT_EQ(cell(1, 1), "0002");
    EXPECT_EQ(cell(0, 1), "0001");
    EXPECT_EQ(
        scalar("select string_agg(distinct finalized::text, ',') from obligchange where capturedate::date = "
               "current_date - 1"),
        "2");
}

TEST_F(Accrual, MoreThanAnHourCountedInMinuteBoundariesAsksToRefreshFirst) {
    pcodeForEveryCode();
    const struct {
        const char* now;
        bool asked;
        forms::Answer answer;
        const char* stored; // capture=finalized after the finalize
    } cases[] = {
        {"2026-03-10T10:00:59", false, forms::Answer::None, "2026-03-10 09:00=1"},
        {"2026-03-10T10:01:10", true, forms::Answer::No, "2026-03-10 09:00=1"},
        // Yes runs the extract: today's new capture is the one finalized.
        {"2026-03-10T10:01:10", true, forms::Answer::Yes, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        db.exec("delete from obligchange");
        capture("'2026-03-10 09:00:50'");
        vb::HeldClock clock(QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate));
        testsupport::TestDialogScript script;
        open();
        const QString taken = window->msCaptureDate;
        script.answer(forms::Answer::OK);
        if (c.asked) script.answer(c.answer);
        script.answer(forms::Answer::OK);
        window->cmdSave->click();
        ASSERT_EQ(script.shown().size(), c.asked ? 3u : 2u);
        if (c.asked) {
            EXPECT_EQ(script.shown()[1].text, "It has been more than 1 hour since the extract has been run." +
                                                  kCrLf +
                                                  "Would you like to refresh the extract before finalize?");
        }
        if (*c.stored) {
            EXPECT_EQ(finalizedDays(), c.stored);
            EXPECT_EQ(script.last().text, "Accruals have been finalized for capture date " + taken);
        } else {
            EXPECT_EQ(scalar("select count(*) from obligchange where capturedate::date = current_date and "
                             "finalized = 1"),
                      "2");
            EXPECT_EQ(scalar("select count(*) from obligchange where capturedate::date <> current_date"),
                      "0");
            EXPECT_EQ(script.last().text,
                      "Accruals have been finalized for capture date " + window->msCaptureDate);
        }
        window.reset();
    }
}

TEST_F(Accrual, CodesWithoutAPcodeAreListedAndCancelStopsTheFinalize) {
    capture("current_date + time '08:00'");
    db.exec(
        "insert into obligchange (capturedate, accountingcode, name, obligcode, totalamt, change, initial) "
        "values (current_date + time '08:00', 'ZULU', 'TRUCK', 'CONT', 5, 5, 1)");
    testsupport::TestDialogScript script;
    open();
    const QString taken = window->msCaptureDate;
    script.answer(forms::Answer::Cancel);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text,
              "WARNING" + kCrLf + kCrLf +
                  "The following accounting code (s) are not correctly defined for capture date " + taken +
                  kCrLf + "They should be fixed before finalizing." + kCrLf +
                  "Once the accounting code (s) have been fixed RUN EXTRACT again before finalizing." +
                  kCrLf + kCrLf + "Accounting Code (s):" + kCrLf + "OTHER" + kCrLf + "ZULU" + kCrLf + kCrLf +
                  kCrLf + "Press OK to ignore this warning and continue finalization or CANCEL to stop.");
    EXPECT_EQ(script.last().title, "Accural Finalization Warning");
    EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    EXPECT_EQ(scalar("select count(*) from obligchange where finalized is not null"), "0");

    // With every code carrying a P-code there is no warning; Cancel at the question stops too.
    pcodeForEveryCode();
    db.exec("delete from obligchange where accountingcode = 'ZULU'");
    script.clearShown();
    script.answer(forms::Answer::Cancel);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Accrual Finalize");
    EXPECT_EQ(scalar("select count(*) from obligchange where finalized is not null"), "0");
}

TEST_F(Accrual, FailuresOfTheDatabaseStopOrAreReported) {
    // Taken now, so that no "more than 1 hour" question comes between.
    capture("localtimestamp(0)");
    testsupport::TestDialogScript script;
    open();
    const QString taken = window->msCaptureDate;

    // The P-code check cannot run: the error box, and nothing is finalized.
    db.exec("alter function dbo.f_getpcodefy(text, timestamp) rename to f_getpcodefy_gone");
    script.answer(forms::Answer::OK);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"))
        << script.last().text.toStdString();
    EXPECT_EQ(scalar("select count(*) from obligchange where finalized is not null"), "0");
    db.exec("alter function dbo.f_getpcodefy_gone(text, timestamp) rename to f_getpcodefy");
    pcodeForEveryCode();

    // The capture went meanwhile: nothing to number.
    db.exec("delete from obligchange");
    script.clearShown();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().text, "Unable to finalize accrual for capture date " + taken);

    // A run that fails shows the error box and leaves the list as it was.
    db.exec("alter function usp_obligchange() rename to usp_obligchange_gone");
    script.clearShown();
    script.answer(forms::Answer::OK);
    window->cmdRun->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"))
        << script.last().text.toStdString();
    EXPECT_EQ(window->tdbGrid->rowCount(), 1);
}

TEST_F(Accrual, AFinalizedDayKeepsItsNumberAndTwoFinalizesAtOnceTakeTwoNumbers) {
    capture("current_date - 2 + time '08:00'", "1");
    capture("current_date - 1 + time '08:00'", "3");
    // A day finalized meanwhile is not numbered again.
    EXPECT_EQ(FinalizeDay(QDate::fromString(today(-1), "MM/dd/yyyy")), 0);
    EXPECT_EQ(scalar("select string_agg(distinct finalized::text, ',') from obligchange"), "1,3");

    // Another user finalizes a day and has not committed yet: this finalize waits for the
    // number and then takes the next one.
    capture("current_date + time '08:00'");
    capture("current_date + 1 + time '08:00'");
    auto other = ado::Connection::create();
    ASSERT_TRUE(other->Open(db.adoConnectionString()));
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->Execute("lock table obligchange in share row exclusive mode"));
    ASSERT_TRUE(
        other->Execute("update obligchange set finalized = (select max(finalized) + 1 from obligchange) "
                       "where capturedate::date = current_date + 1"));
    std::atomic<long> numbered{-2};
    const QDate day = QDate::fromString(today(), "MM/dd/yyyy");
    std::thread finalize([&] { numbered = FinalizeDay(day); });
    // Commits once the finalize is seen waiting for the table.
    auto watcher = ado::Connection::create();
    ASSERT_TRUE(watcher->Open(db.adoConnectionString()));
    for (;;) {
        auto rs = watcher->Execute("select count(*) from pg_locks where not granted and relation = "
                                   "'obligchange'::regclass");
        if ((rs && rs->Value(0).toInt() > 0) || numbered != -2) break;
    }
    ASSERT_TRUE(other->CommitTrans());
    finalize.join();
    EXPECT_EQ(numbered.load(), 2);
    EXPECT_EQ(scalar("select string_agg(distinct (capturedate::date - current_date) || '=' || finalized, ',' "
                     "order by (capturedate::date - current_date) || '=' || finalized) from obligchange"),
              "-1=3,-2=1,0=5,1=4");
    other->Close();
    watcher->Close();
}

class AccrualReports : public obligationtest::AccrualDb {
protected:
    void SetUp() override {
        AccrualDb::SetUp();
        capture("'2026-03-10 09:00:50'", "1", "'2026-03-11'");
        capture("'2026-03-12 14:30:00'", "2");
        db.exec(
            "insert into obligchange (capturedate, accountingcode, name, requestnumber, kindcode, obligcode, "
            "totalamt, change, initial, finalized) values ('2026-03-12 14:30:00', 'P5AB12', 'O''Brien Crew', "
            "'C-7', 'HC1', 'FED', 1250.5, -49.5, 1, 2)");
    }
    // The text of the newest viewer's report, as a PDF reads.
    QString shownText(const QString& caption) {
        const QList<report::ViewerWindow*> viewers = CrystalReport().viewerWindows();
        if (viewers.isEmpty()) return QStringLiteral("no viewer");
        report::ViewerWindow* v = viewers.last();
        if (v->windowTitle() != caption) return QStringLiteral("caption ") + v->windowTitle();
        QTemporaryDir pdfs;
        const QString pdf = pdfs.filePath("report.pdf");
        v->viewer()->document()->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }
};

TEST_F(AccrualReports, EachReportShowsItsRowsUnderItsCaption) {
    testsupport::TestDialogScript script;
    open();
    const struct {
        QPushButton* fennic::frmObligation::*button;
        const char* caption;
        const char* golden;
    } cases[] = {
        {&frmObligation::cmdReport, "Accrual", "obligchange.txt"},
        {&frmObligation::cmdReportDetail, "Accural Detail", "obligchange_detail.txt"},
        {&frmObligation::cmdReportDetailAll, "Accural Detail All", "obligchange_detail_all.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        (window.get()->*c.button)->click();
        EXPECT_EQ(window->msReportName, c.caption);
        EXPECT_EQ(reporttest::compareGolden(shownText(QString::fromLatin1(c.caption)),
                                            QStringLiteral("../../../fennic/resources/golden/") + c.golden)
                      .toStdString(),
                  "");
    }
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(AccrualReports, ReportsThatCannotRunSaySo) {
    testsupport::TestDialogScript script;
    open();
    const int viewers = static_cast<int>(CrystalReport().viewerWindows().size());
    QTemporaryDir folder;
    // A day without rows.
    db.exec("delete from obligchange where capturedate::date = '2026-03-12'");
    script.answer(forms::Answer::OK);
    window->cmdReportDetail->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Unable To Run Report " + window->ReportFolder + "/obligchange_detail.rpt");

    // No template: the report writer's error, then the window's.
    window->ReportFolder = folder.path();
    script.clearShown();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdReportDetailAll->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown()[0].text.startsWith("An Application Error Has Occured In Fennic"));
    EXPECT_EQ(script.last().text, "Unable To Run Report " + folder.path() + "/obligchange_detail.rpt");

    // A detail template without the Title formula shows nothing.
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/fennic/resources/templates/obligchange.rpt",
                            folder.filePath("obligchange_detail.rpt")));
    script.clearShown();
    window->cmdReportDetailAll->click();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(static_cast<int>(CrystalReport().viewerWindows().size()), viewers);
}

// Each report pressed as the server goes: the box that says the link was lost, and no second box
// calling the report's file unable to run, as if the file were at fault.
TEST_F(AccrualReports, AReportPressedOnALostServerSaysWhyOnce) {
    testsupport::TestDialogScript script;
    open();
    const testsupport::ServerLoss server = testsupport::endedSessions(db, DbConnection());
    for (QPushButton* button : {window->cmdReport, window->cmdReportDetail, window->cmdReportDetailAll}) {
        SCOPED_TRACE(button->objectName().toStdString());
        script.clearShown();
        script.answer(forms::Answer::OK);
        server.lose();
        ado::beginAction();
        button->click();
        QStringList shown;
        for (const auto& box : script.shown())
            shown << box.text;
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown[0].contains(server.lostText)) << shown[0].toStdString();
        server.restore();
    }
}

class AccrualWindow : public obligationtest::AccrualDb {};

TEST_F(AccrualWindow, TheAccrualMenuItemOpensOneWindowThatSavesItsLayoutOnClosing) {
    capture("'2026-03-10 09:00:50'", "1", "'2026-03-11'");
    capture("'2026-03-12 14:30:00'");
    RegisterObligationWindow();
    testsupport::TestDialogScript script;
    frmMDIFennic main;
    main.resize(1200, 700);
    main.show();
    main.EnableMenus(true);
    QAction* item = main.menuItem("mnuEOExtract");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Accrual");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto* w = dynamic_cast<frmObligation*>(clsWindow::instance().OpenWindow("Obligation"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Accrual Extract");
    item->trigger();
    EXPECT_EQ(clsWindow::instance().OpenWindow("Obligation"), w);
    EXPECT_EQ(main.findChildren<QWidget*>("frmObligation").size(), 1);
    for (const char* name : {"tdbGrid", "picForm", "cmdExit", "cmdRun", "cmdSave", "cmdReport",
                             "cmdReportDetail", "cmdReportDetailAll", "cmdHelp", "cmdExport"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w->tdbGrid->rowCount(), 2);
    EXPECT_EQ(w->tdbGrid->cellText(1, 1), "0001");
    EXPECT_EQ(w->tdbGrid->cellText(1, 2), "03/11/2026");
    EXPECT_FALSE(w->cmdExport->isHidden());
    QDir().mkpath(pngFolder);
    EXPECT_TRUE(main.grab().save(QDir(pngFolder).filePath("frmObligation.png")));

    // Help opens the accrual help text.
    w->cmdHelp->click();
    auto* help = dynamic_cast<frmNarrative*>(clsWindow::instance().OpenWindow("Narrative"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Incident Obligation (Accruals) Help");

    w->cmdExit->click();
    EXPECT_EQ(clsWindow::instance().OpenWindow("Obligation"), nullptr);
    EXPECT_FALSE(fennic::Settings().GetString("WINDOWS", "Obligation").isEmpty());
    EXPECT_FALSE(fennic::Settings().GetString("GRIDS", "Obligation_Obligation_ColumnWidth").isEmpty());
    EXPECT_TRUE(script.shown().empty());
}

} // namespace
