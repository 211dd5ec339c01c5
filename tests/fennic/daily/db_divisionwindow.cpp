// The Divisions window: saving with the shares checked, the catch-up copy, copy and delete
// with and without a picked row, the list's joins and filter, and the Shift link.

#include "fennic/codetables/codetablewindows.h"
#include "fennic/daily/frmdivision.h"
#include "fennic/daily/frmlocking.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/ado/connection.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/forms.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class DivisionWindow : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'CA-2', '2024-06-01');"
            "delete from l_shift;"
            "insert into l_shift (shiftid, shiftcode, description) values (1, 'D', 'Day'), (2, 'N', 'Night');"
            // 12 has a shift missing from l_shift; 13 an incident missing from incidents.
            "insert into division values (11, 1, 'A', 1, '2024-07-01', 100, 0, 0, 'North'), "
            "(12, 2, 'B', 7, '2024-07-02', 50, 50, 0, 'Ridge'), (13, 9, 'C', 1, '2024-07-03', 100, 0, 0, "
            "'Gone')");
        fennic::RegisterDailyWindows();
    }
    static QString grid(const forms::FlexGrid* g) {
        QStringList rows;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            rows << cells.join('|');
        }
        return rows.join(' ');
    }
    static void fill(fennic::frmDivision& w, const char* code, int incident, const char* shift,
                     const QDate& day, const char* fed, const char* state, const char* other) {
        w.txtDivisionCode->setText(code);
        w.cboIncident->setCurrentIndex(incident);
        w.cboShift->setCurrentIndex(w.cboShift->findText(shift));
        w.ssdtcboDivisionDate->setValue(day);
        w.txtFedPct->setText(fed);
        w.txtStatePct->setText(state);
        w.txtOtherPct->setText(other);
        w.txtDescription->setText("O'Neil's");
    }
};

TEST_F(DivisionWindow, ListsDivisionsOfListedIncidentsAndOpensAsNew) {
    fennic::frmDivision w;
    EXPECT_EQ(grid(w.msFlex), "A|CA-1|D|07/01/2024|100|0|0|North B|CA-2||07/02/2024|50|50|0|Ridge");
    EXPECT_EQ(w.lblNumRecords->text(), "2");
    EXPECT_EQ(w.lblMode->text(), "New");
    EXPECT_EQ(w.cboShift->currentText(), "D");
    EXPECT_EQ(w.lblShift->toolTip(), "Goto Shift Display");
    w.resize(700, 420);
    w.show();
    EXPECT_TRUE(w.grab().save(qEnvironmentVariable("CORVANE_PNG_DIR", dir.path()) + "/division.png"));
}

TEST_F(DivisionWindow, SaveChecksTheSharesAndTheChoices) {
    fennic::frmDivision w;
    const QDate today = vb::Today().date();
    struct Case {
        const char* fed;
        const char* state;
        const char* other;
        bool choose;
        const char* message; // nullptr: saved
    };
    const Case cases[] = {
        {"50", "30", "30", true, "Fed%, State %, and Other % Must Total To 100%"},
        {"0", "0", "0", true, "Fed%, State %, and Other % Must Total To 100%"},
        {"50", "30", "20", false, "Choose An Incident And A Shift"},
        {"50", "30", "20", true, nullptr},
    };
    for (const Case& c : cases) {
        fill(w, "E", 0, "N", today, c.fed, c.state, c.other);
        if (!c.choose) w.cboIncident->setCurrentIndex(-1);
        testsupport::TestDialogScript script;
        if (c.message) script.answer(forms::Answer::OK);
        w.cmdSave->click();
        if (c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, c.message);
            EXPECT_EQ(scalar("select count(*) from division"), "3");
        } else {
            EXPECT_TRUE(script.shown().empty()) << "dated today: no catch-up question";
        }
    }
    EXPECT_EQ(
        scalar("select concat_ws('/', incidentid, divisioncode, shiftid, divisiondate::date = current_date, "
               "fedpct, statepct, otherpct, description) from division where divisionid > 13"),
        "1/E/2/t/50/30/20/O'Neil's");
    EXPECT_EQ(w.lblNumRecords->text(), "3");
    EXPECT_EQ(w.lblMode->text(), "New");
}

// Incident numbers longer than the column's designed width show whole, in the list as read and in
// the row a save adds (they were cut to "OR-...").
TEST_F(DivisionWindow, IncidentNumbersShowWhole) {
    db.exec("update incidents set incidentnumber = 'OR-FEN-000042' where incidentid = 2;"
            "insert into incidents (incidentid, incidentnumber, startdate) values (4, 'WA-NORTHEAST-0001', "
            "'2024-06-01')");
    fennic::frmDivision w;
    w.show();
    const QFontMetrics metrics(w.msFlex->font());
    EXPECT_GT(w.msFlex->columnWidth(2), metrics.horizontalAdvance("OR-FEN-000042"));
    fill(w, "G", w.cboIncident->findText("WA-NORTHEAST-0001"), "D", vb::Today().date(), "100", "0", "0");
    testsupport::TestDialogScript script;
    w.cmdSave->click();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(w.lblNumRecords->text(), "3");
    EXPECT_GT(w.msFlex->columnWidth(2), metrics.horizontalAdvance("WA-NORTHEAST-0001"));
}

TEST_F(DivisionWindow, CatchUpYesStoresAndListsADivisionForEachDayToToday) {
    fennic::frmDivision w;
    fill(w, "F", 0, "D", vb::Today().date().addDays(-3), "100", "0", "0");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    w.cmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Auto Copy Division");
    EXPECT_EQ(script.last().text, "Auto Copy This Division To Catch Up To Current Date: " +
                                      vb::Today().date().toString("MM-dd-yyyy") + "?");
    EXPECT_EQ(scalar("select count(*) || ' ' || (max(divisiondate)::date = current_date) from division "
                     "where divisioncode = 'F'"),
              "4 true");
    EXPECT_EQ(w.msFlex->Rows() - 1, 6);
    EXPECT_EQ(w.lblNumRecords->text(), "6");
}

TEST_F(DivisionWindow, CopyAndDeleteNeedAPickedRow) {
    fennic::frmDivision w;
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        w.cmdCopy->click();
        w.cmdDelete->click();
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].text, "Unable To Copy Current Division");
        EXPECT_EQ(script.shown()[1].text, "No Division Selected For Delete");
    }
    w.msFlex->clickCell(2, 1);
    EXPECT_EQ(w.lblMode->text(), "Update");
    EXPECT_EQ(w.txtDivisionCode->text(), "B");
    EXPECT_EQ(w.cboShift->currentIndex(), 0) << "a shift not in the list takes the first entry";
    w.cmdCopy->click();
    EXPECT_EQ(w.lblNumRecords->text(), "3");
    EXPECT_EQ(scalar("select count(*) from division where divisioncode = 'B'"), "2");
}

TEST_F(DivisionWindow, DeletingTheOnlyRowLeavesOneEmptyRow) {
    db.exec("delete from division where divisionid <> 11");
    fennic::frmDivision w;
    w.msFlex->clickCell(1, 1);
    w.cmdDelete->click();
    EXPECT_EQ(scalar("select count(*) from division"), "0");
    EXPECT_EQ(w.msFlex->Rows(), 2);
    EXPECT_EQ(grid(w.msFlex), "|||||||");
    EXPECT_EQ(w.lblNumRecords->text(), "0");
    // The empty row loads nothing.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    w.msFlex->clickCell(1, 1);
    EXPECT_EQ(script.last().text, "Unable To Retrive Division Record: ");
}

TEST_F(DivisionWindow, FilterOnDescriptionSelectsTheDivisionsOwn) {
    fennic::frmDivision w;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<fennic::frmSortFilter*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->cboColumns->setCurrentIndex(d->cboColumns->findText("Description"));
        d->cboCompare->setCurrentIndex(d->cboCompare->findText("="));
        d->txtCriteria1->setText("Ridge");
        d->AddCondition({});
        d->Ok();
    });
    w.cmdSortFilter->click();
    EXPECT_EQ(grid(w.msFlex), "B|CA-2||07/02/2024|50|50|0|Ridge");
    EXPECT_EQ(w.lblNumRecords->text(), "1");
}

TEST_F(DivisionWindow, TheShiftLabelOpensOrRaisesTheShiftWindow) {
    fennic::RegisterCodeTableWindows();
    fennic::frmDivision w;
    for (int i = 0; i < 2; ++i) {
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.lblShift, &press);
    }
    QWidget* shift = fennic::clsWindow::instance().OpenWindow("Shift");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->objectName(), "frmShift");
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindows().size(), 1);
    shift->close();
}

// A shift or incident added while the window is open is offered after Refresh; the panel keeps
// its choices.
TEST_F(DivisionWindow, RefreshReadsTheListsAgain) {
    db.exec("delete from l_shift");
    fennic::frmDivision w;
    EXPECT_EQ(w.cboShift->count(), 0);
    w.cboIncident->setCurrentIndex(1);
    db.exec("insert into l_shift (shiftid, shiftcode, description) values (5, 'D', 'Day'), (6, 'N', 'Night');"
            "insert into incidents (incidentid, incidentnumber, startdate) values (3, 'CA-0', '2024-06-01')");
    w.cmdRefresh->click();
    EXPECT_EQ(w.cboShift->count(), 2);
    EXPECT_EQ(w.cboShift->currentText(), "D");
    EXPECT_EQ(w.cboIncident->count(), 3);
    EXPECT_EQ(w.cboIncident->currentText(), "CA-2");
    w.cboShift->setCurrentIndex(w.cboShift->findText("N"));
    w.cmdRefresh->click();
    EXPECT_EQ(w.cboShift->currentText(), "N");
}

// A shift added through the Shift caption is offered when the user comes back to the window,
// without Refresh; the panel keeps its choice.
TEST_F(DivisionWindow, ComingBackFromTheShiftWindowOffersTheShiftAdded) {
    fennic::frmDivision w;
    w.show();
    w.cboShift->setCurrentIndex(w.cboShift->findText("N"));
    db.exec("insert into l_shift (shiftid, shiftcode, description) values (3, 'S', 'Swing')");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_NE(w.cboShift->findText("S"), -1);
    EXPECT_EQ(w.cboShift->currentText(), "N");
}

// A date typed into the box is the division's date, also when Tab or the Save key follows
// without a click elsewhere.
TEST_F(DivisionWindow, ATypedDateIsSaved) {
    const QDate today = vb::Today().date();
    for (const bool tab : {true, false}) {
        SCOPED_TRACE(tab ? "Tab" : "Save key");
        fennic::frmDivision w;
        w.show();
        QApplication::setActiveWindow(&w);
        const char* code = tab ? "G" : "H";
        fill(w, code, 0, "D", QDate(), "100", "0", "0");
        w.ssdtcboDivisionDate->setFocus();
        w.ssdtcboDivisionDate->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(w.ssdtcboDivisionDate, today.toString("M/d/yyyy"));
        if (tab) QTest::keyClick(w.ssdtcboDivisionDate, Qt::Key_Tab);
        testsupport::TestDialogScript script;
        w.cmdSave->click();
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(scalar(QStringLiteral("select divisiondate::date = current_date from division where "
                                        "divisioncode = '%1'")
                             .arg(code)),
                  "t");
    }
}

// A division saved without a date stays on the panel as stored: Save pressed again stores its
// change on the same row, not a second division, and the count shows the row (the panel stayed
// New, "Records" unchanged, and the second Save stored the division twice).
TEST_F(DivisionWindow, SavePressedTwiceWithoutADateStoresTheDivisionOnce) {
    fennic::frmDivision w;
    w.show();
    QApplication::setActiveWindow(&w);
    fill(w, "", 1, "D", QDate(), "100", "0", "0");
    w.txtDivisionCode->setFocus();
    QTest::keyClicks(w.txtDivisionCode, "K");
    testsupport::TestDialogScript script;
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    w.txtDescription->setFocus();
    w.txtDescription->selectAll();
    QTest::keyClicks(w.txtDescription, "Knoll");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("select string_agg(description, ',') from division where divisioncode = 'K'"), "Knoll");
    EXPECT_EQ(w.lblNumRecords->text(), "3");
    EXPECT_EQ(grid(w.msFlex).count("K|CA-2|D"), 1) << grid(w.msFlex).toStdString();
}

// The server goes away under the window: Refresh and a pick in the list each say why once and
// leave the list, its count, the Shift box and the typing as they were; once the server is back
// the next Refresh reads the list again and the typing stays.
TEST_F(DivisionWindow, ALostServerKeepsTheListAndTheTypingAndSaysWhy) {
    fennic::frmDivision w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString rows = grid(w.msFlex);
    QTest::keyClicks(w.txtDescription, "Upper camp");
    testsupport::TestDialogScript boxes;
    const QPoint firstRow = w.msFlex->visualRect(w.msFlex->model()->index(1, 1)).center();
    const std::function<void()> actions[] = {
        [&] { QTest::mouseClick(w.cmdRefresh, Qt::LeftButton); },
        [&] { QTest::mouseClick(w.msFlex->viewport(), Qt::LeftButton, {}, firstRow); },
    };
    for (const auto& act : actions) {
        const size_t before = boxes.shown().size();
        boxes.answer(forms::Answer::OK);
        // Each press is an action of its own, on a server gone once more.
        serverGone();
        act();
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_TRUE(boxes.last().text.contains("was lost")) << boxes.last().text.toStdString();
        EXPECT_EQ(grid(w.msFlex), rows);
        EXPECT_EQ(w.lblNumRecords->text(), "2");
        EXPECT_EQ(w.cboShift->currentText(), "D");
        EXPECT_EQ(w.cboIncident->count(), 2);
        EXPECT_EQ(w.lblMode->text(), "New");
        EXPECT_EQ(w.txtDescription->text(), "Upper camp");
    }

    serverBack();
    db.exec("insert into division values (14, 1, 'E', 1, '2024-07-04', 100, 0, 0, 'East')");
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(w.lblNumRecords->text(), "3");
    EXPECT_EQ(w.txtDescription->text(), "Upper camp");
}

TEST_F(DivisionWindow, TheEditMenuTagOpensIt) {
    QWidget* w = fennic::clsWindow::instance().ShowTag("Division");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmDivision");
    w->close();
}

} // namespace
