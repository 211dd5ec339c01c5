// The Define Shifts dialog: entering, changing and deleting the shifts of the incident it
// shows, and the incidents it adds.

#include "tests/rusko/shell/formsfixture.h"

#include "platform/ado/recordset.h"
#include "rusko/shell/shifts.h"
#include "tests/support/secondconnection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace rusko;
using namespace ruskotest;

namespace {

QString states(const frmShift& d) {
    QString s;
    for (const QPushButton* b : {d.cmdEnter, d.cmdUpdate, d.cmdDelete, d.cmdClear, d.cmdCancel})
        s += QString(b->isEnabled() ? "E" : "-") + (b->isDefault() ? "*" : "");
    return s;
}

QStringList rows(const frmShift& d) {
    QStringList out;
    for (int i = 0; i < d.cboShift->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = d.cboShift->topLevelItem(i);
        out << r->text(0) + " " + r->text(1) + "-" + r->text(2) + " " + r->data(3, Qt::UserRole).toString();
    }
    return out;
}

void fill(frmShift& d, const QString& name, const QString& start, const QString& end) {
    d.txtShift->setText(name);
    d.txtStartTime->setText(start);
    d.txtEndTime->setText(end);
}

void choose(frmShift& d, int row) {
    d.cboShift->setCurrentItem(d.cboShift->topLevelItem(row));
    Q_EMIT d.cboShift->itemClicked(d.cboShift->topLevelItem(row), 0);
}

} // namespace

TEST_F(FormsTest, ShiftsAreEnteredWithTheirTimesAndShade) {
    frmShift d(main.get());
    EXPECT_EQ(d.windowTitle(), "Rusko - Define Shifts");
    EXPECT_EQ(d.incidentID(), 1);
    EXPECT_EQ(rows(d), (QStringList{"Day 0600-1800 Gray", "FINAL OPS 0600-1400 ", "Night 1800-0600 "}));
    EXPECT_EQ(states(d), "----E*");

    d.txtShift->setText("Swing");
    EXPECT_EQ(states(d), "---EE*");
    d.txtStartTime->setText("600");
    d.txtEndTime->setText("1400");
    EXPECT_EQ(states(d), "E*--EE");

    // A start given as 600 is 6:00; no shade chosen stores none.
    d.cmdEnter->click();
    EXPECT_EQ(
        db.scalar(
            "SELECT to_char(starttime, 'YYYY-MM-DD HH24:MI') || ' ' || to_char(endtime, 'HH24:MI') || ' ' "
            "|| coalesce(shade, '(null)') FROM shift WHERE name = 'Swing'"),
        "1899-12-30 06:00 14:00 ");
    EXPECT_EQ(states(d), "----E*");
    EXPECT_TRUE(d.txtShift->text().isEmpty());
    EXPECT_EQ(d.lstShift->currentItem()->text(), "White");

    // Refusals keep the fields; nothing is stored.
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"X", "06:00", "1800", "Please enter a valid start time.", ""},
        {"X", "6", "1800", "Please enter a valid start time.", ""},
        {"X", "2400", "1800", "Please enter a valid start time.", ""},
        {"X", "0600", "1860", "Please enter a valid end time.", ""},
        {"", "0600", "1800", "Please enter a name.", "Shift Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + c.end);
        fill(d, c.name, c.start, c.end);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        d.cmdEnter_Click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, c.message);
        // No title of its own: the program's.
        EXPECT_EQ(script.shown()[0].title, *c.title ? QString(c.title) : QCoreApplication::applicationName());
        EXPECT_EQ(d.txtStartTime->text(), c.start);
        EXPECT_EQ(count("SELECT count(*) FROM shift WHERE incidentid = 1"), 4);
    }

    // A night shift is stored as it stands; the shade is the one chosen.
    fill(d, "Late", "1800", "0600");
    d.lstShift->setCurrentRow(4);
    d.cmdEnter->click();
    EXPECT_EQ(
        db.scalar(
            "SELECT to_char(starttime, 'HH24:MI') || '-' || to_char(endtime, 'HH24:MI') || ' ' || shade "
            "FROM shift WHERE name = 'Late'"),
        "18:00-06:00 Dk Gray");
}

TEST_F(FormsTest, AChosenShiftIsUpdatedOrDeletedUnlessAFormUsesIt) {
    form("220", 1, 11, "2026-07-04");
    frmShift d(main.get());
    // Chosen by the user: the fields take the row, Delete is the default.
    choose(d, 0);
    EXPECT_EQ(d.txtShift->text(), "Day");
    EXPECT_EQ(d.txtStartTime->text(), "0600");
    EXPECT_EQ(d.lstShift->currentItem()->text(), "Gray");
    EXPECT_EQ(d.shiftID(), 10);
    EXPECT_EQ(states(d), "-EE*EE");

    d.txtShift->setText("Morning");
    d.cmdUpdate->click();
    EXPECT_EQ(db.scalar("SELECT name FROM shift WHERE shiftid = 10"), "Morning");
    EXPECT_EQ(states(d), "----E*");

    // Used only by an ICS 220: refused.
    choose(d, 2);
    ASSERT_EQ(d.shiftID(), 11);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        d.cmdDelete->click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "This shift is being used on a form and cannot be deleted.");
    }
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE shiftid = 11"), 1);
    choose(d, 1);
    d.cmdDelete->click();
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE shiftid = 12"), 0);
    EXPECT_EQ(rows(d).size(), 2);
}

TEST_F(FormsTest, AFormSavedWhileTheDeleteWaitsKeepsItsShift) {
    // Another user's save holds the shift, as a save reads it, and stores a form on it; the
    // delete waits for that save and then finds the form.
    auto pid = ado::Recordset::create();
    ASSERT_TRUE(pid->Open("SELECT pg_backend_pid()", State().gDbConnection));
    testsupport::SecondConnection other(db);
    other.exec("BEGIN");
    other.exec("SELECT shiftid FROM shift WHERE shiftid = 12 FOR SHARE");
    other.exec("INSERT INTO ics202 (formid, incidentid, shiftid, incidentname) VALUES (7, 1, 12, 'Alpha')");
    other.commitWhenWaiting(pid->Value(0).toInt());
    EXPECT_FALSE(DeleteShift(12, 1));
    other.done();
    EXPECT_TRUE(other.sawWait());
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE shiftid = 12"), 1);
}

TEST_F(FormsTest, TheDialogWorksOnItsOwnIncident) {
    frmShift d(main.get());
    choose(d, 0);
    // Another incident in the dialog: its shifts show, the program's incident stays.
    d.cboIncident->setCurrentIndex(d.cboIncident->findData(2));
    d.cboIncident_Click(d.cboIncident->currentIndex());
    EXPECT_EQ(d.incidentID(), 2);
    EXPECT_EQ(State().gCurIncidentID, 1);
    EXPECT_EQ(rows(d), (QStringList{"Day 0600-1800 White"}));
    // The shift chosen under the other incident is not rewritten: it is none of this one's.
    fill(d, "Renamed", "0700", "1900");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        d.cmdUpdate_Click();
        EXPECT_EQ(script.last().text, "This shift no longer exists in the database.");
    }
    EXPECT_EQ(db.scalar("SELECT name FROM shift WHERE shiftid = 10"), "Day");
    fill(d, "Swing", "1400", "2200");
    d.cmdEnter_Click();
    EXPECT_EQ(db.scalar("SELECT incidentid FROM shift WHERE name = 'Swing'"), "2");
}

// A shift another user deleted meanwhile: Update says so, keeps the typing and lists what is left.
TEST_F(FormsTest, UpdatingAShiftDeletedMeanwhileSaysSoAndKeepsTheFields) {
    frmShift d(main.get());
    choose(d, 2);
    ASSERT_EQ(d.shiftID(), 11);
    db.exec("DELETE FROM shift WHERE shiftid = 11");
    d.txtShift->setText("Late");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    d.cmdUpdate->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "This shift no longer exists in the database.");
    EXPECT_EQ(d.txtShift->text(), "Late");
    EXPECT_EQ(d.txtStartTime->text(), "1800");
    EXPECT_EQ(rows(d).size(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE name = 'Late'"), 0);
}

TEST_F(FormsTest, AFailedWriteSaysWhyAndKeepsTheFields) {
    db.exec("INSERT INTO nextnumber (tablename, fieldname, maxnumber) VALUES ('Shift', 'ShiftID', 32767) "
            "ON CONFLICT (tablename) DO UPDATE SET maxnumber = 32767");
    frmShift d(main.get());
    fill(d, "Swing", "1400", "2200");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    d.cmdEnter_Click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(d.txtShift->text(), "Swing");
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE name = 'Swing'"), 0);
}

TEST_F(FormsTest, AnIncidentTypedInTheDialogBecomesCurrent) {
    frmShift d(main.get());
    d.cboIncident->setEditText("Delta");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    testsupport::whenModal([](QDialog* add) {
        EXPECT_EQ(add->findChild<QLineEdit*>("txtName")->text(), "Delta");
        add->findChild<QPushButton*>("cmdEnter")->click();
    });
    d.cboIncident_Enter();
    const int added = db.scalar("SELECT incidentid FROM incidents WHERE incidentname = 'Delta'").toInt();
    EXPECT_GT(added, 0);
    EXPECT_EQ(State().gCurIncidentID, added);
    EXPECT_EQ(d.incidentID(), added);
    EXPECT_EQ(main->incidentBox()->currentText(), "Delta");
    EXPECT_TRUE(rows(d).isEmpty());

    // Answered No: the dialog's incident shows again.
    d.cboIncident->setEditText("Echo");
    script.answer(forms::Answer::No);
    d.cboIncident_Enter();
    EXPECT_EQ(d.cboIncident->currentText(), "Delta");
    EXPECT_EQ(count("SELECT count(*) FROM incidents WHERE incidentname = 'Echo'"), 0);
}

TEST_F(FormsTest, ANewIncidentOpensTheShiftsDialogBesideTheMainWindow) {
    testsupport::TestDialogScript script;
    const auto add = [this](const char* name) {
        testsupport::whenModal([name](QDialog* d) {
            d->findChild<QLineEdit*>("txtName")->setText(name);
            d->findChild<QPushButton*>("cmdEnter")->click();
        });
        main->menuItem("mnuNewIncident")->trigger();
    };
    const auto open = [this] {
        QList<frmShift*> shown;
        for (frmShift* d : main->findChildren<frmShift*>())
            if (d->isVisible()) shown << d;
        return shown;
    };
    add("Foxtrot");
    // Not modal: the menu command has returned and the dialog is still up.
    ASSERT_EQ(open().size(), 1);
    QPointer<frmShift> shifts = open().first();
    EXPECT_FALSE(shifts->isModal());
    EXPECT_EQ(shifts->windowTitle(), "Rusko - Define Shifts");
    EXPECT_EQ(shifts->cboIncident->currentText(), "Foxtrot");
    EXPECT_EQ(main->incidentBox()->currentText(), "Foxtrot");

    // One dialog at a time: Define Shifts and a second new incident reach the open one.
    main->menuItem("mnuDefineShifts")->trigger();
    add("Golf");
    ASSERT_EQ(open().size(), 1);
    EXPECT_EQ(open().first(), shifts.data());
    EXPECT_EQ(shifts->cboIncident->currentText(), "Golf");

    shifts->cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shifts.isNull());
}

TEST_F(FormsTest, TheIncidentBoxSwitchesByIdAndAddsTypedNames) {
    QComboBox* box = main->incidentBox();
    ASSERT_EQ(box->currentText(), "Alpha");
    // The incident shown chosen again: nothing closes.
    main->NewForm("202");
    main->cboIncidentName_Click(box->currentIndex());
    EXPECT_EQ(OpenEditors().size(), 1);

    // Another one while an editor's save is refused: the old one stays.
    Services().saveForm = [](rusko::IcsFormEditor*) { return false; };
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        const int bravo = box->findData(2);
        box->setCurrentIndex(bravo);
        main->cboIncidentName_Click(bravo);
    }
    EXPECT_EQ(State().gCurIncidentID, 1);
    EXPECT_EQ(box->currentText(), "Alpha");
    EXPECT_EQ(OpenEditors().size(), 1);
    OpenEditors().first()->bFormChanged = false;

    // Typed names: empty, answered No, then added under a name that is taken.
    testsupport::TestDialogScript script;
    box->setEditText("");
    script.answer(forms::Answer::OK);
    main->cboIncidentName_Enter();
    EXPECT_EQ(script.last().text, "Please enter a name.");
    EXPECT_EQ(script.last().title, "Incident Name");
    // Typed and entered by the key, as a user does.
    box->setEditText("Golf");
    script.answer(forms::Answer::No);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_EQ(script.last().text, "Do you want to add incident Golf?");
    EXPECT_EQ(box->currentText(), "Alpha");
    EXPECT_EQ(count("SELECT count(*) FROM incidents WHERE incidentname = 'Golf'"), 0);

    box->setEditText("Alpha");
    script.answer(forms::Answer::Yes);
    testsupport::whenModal([](QDialog* add) { add->findChild<QPushButton*>("cmdEnter")->click(); });
    main->cboIncidentName_Enter();
    const int second =
        db.scalar("SELECT max(incidentid) FROM incidents WHERE incidentname = 'Alpha'").toInt();
    EXPECT_NE(second, 1);
    EXPECT_EQ(State().gCurIncidentID, second);
    EXPECT_TRUE(OpenEditors().isEmpty());
    EXPECT_EQ(treeLines().size(), 7);
}
