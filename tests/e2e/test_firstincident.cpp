// A new user's first incident, on a new suite database holding only the rows it ships with,
// through the windows of the programs as a user drives them, one program closed before the next
// starts: the time-recording program makes the incident, the check-in program checks in a
// person, a crew and an engine, the time-recording program pays the person as an AD employee
// and the crew as federal employees. Every figure was worked out by hand from the rules, not
// read back from the program.

#include "corvane/security.h"
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/profile/profile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/register.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const kIncidentName = "FIRST LIGHT";
const char* const kIncidentNumber = "OR-DEF-000123";

template <typename T> T* child(QWidget* root, const QString& name) {
    T* w = root ? root->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

void trigger(QWidget* main, const char* action) {
    QAction* a = main->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
}

void click(QWidget* root, const char* button) {
    auto* b = child<QPushButton>(root, QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

// Focus moves only within the active window, as on a desktop.
void activate(QWidget* w) {
    QWidget* top = w->window();
    if (QApplication::activeWindow() == top) return;
    top->show();
    QApplication::setActiveWindow(top);
    (void)QTest::qWaitForWindowActive(top);
}

// Types into a masked box as a user does: what was there is replaced.
void typeMasked(forms::MaskedEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    activate(box);
    box->setFocus();
    box->clearText();
    QTest::keyClicks(box, text);
}

class FirstIncident : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(dalvo::SettingsFilePath());
        profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Server"),
                                           QStringLiteral("(local)"), dalvo::SettingsFilePath());
        profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Database"), db.name(),
                                           dalvo::SettingsFilePath());
        dalvo::RegisterDebitForms();
        dalvo::RegisterContractForms();
        dalvo::RegisterPostForms();
        dalvo::RegisterPersonnelForms();
        QFile::remove(tovan::TovanIniPath());
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("SERVER"),
                                           QStringLiteral("(local)"), tovan::TovanIniPath());
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("CATALOG"), db.name(),
                                           tovan::TovanIniPath());
        tovan::RegisterEntry();
    }
    void TearDown() override {
        closeDalvo();
        closeTovan();
        tovan::Hooks() = tovan::FrameHooks();
        QFile::remove(tovan::TovanIniPath());
    }
    QString scalar(const QString& sql) const { return db.scalar(sql); }

    // A user closes one program before starting the next; each has the shared connection alone.
    void closeDalvo() {
        if (dalvoMain) dalvoMain->CloseChildForms();
        dalvoMain.reset();
        corvane::Security().CloseDBConn();
        dalvo::ResetGlobals();
        dalvo::ClearLookupArrays();
    }
    void closeTovan() {
        if (tovan::frmMain* main = tovan::MainForm()) {
            main->close();
            delete main;
        }
        corvane::Security().CloseDBConn();
        tovan::ResetEntryState();
        tovan::ResetCheckinState();
    }
    tovan::frmMain* startTovan() {
        closeDalvo();
        tovan::ResetCheckinState();
        EXPECT_TRUE(tovan::StartProgram());
        EXPECT_NE(tovan::OpenTableView(), nullptr);
        return tovan::MainForm();
    }
    void startDalvo() {
        closeTovan();
        dalvoMain = dalvo::StartDalvo(QString());
        ASSERT_NE(dalvoMain, nullptr);
    }
    // The entry window as Edit, Add Resource leaves it after a save: empty, ready for the next.
    tovan::frmDataEntry* checkIn(tovan::frmMain* main, const char* request, const char* kind) {
        if (!tovan::gEntryForm) trigger(main, "mnu_edit(1)");
        tovan::frmDataEntry* f = tovan::gEntryForm;
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        // Typed and left, as the request number and the kind take their rules on leaving.
        activate(f);
        f->txt_RequestNum->setFocus();
        f->txt_RequestNum->selectAll();
        QTest::keyClicks(f->txt_RequestNum, QString::fromLatin1(request));
        f->txt_Kind->setFocus();
        f->txt_Kind->setText(QString::fromLatin1(kind));
        f->txt_Agency->setFocus();
        f->txt_Agency->setText(QStringLiteral("USFS"));
        f->txt_CheckinDate->setText(QStringLiteral("7/1/2026"));
        return f;
    }
    QWidget* dalvoWindow(const char* action, const char* form) {
        trigger(dalvoMain.get(), action);
        QWidget* w = dalvo::FindLoadedForm(QString::fromLatin1(form));
        EXPECT_NE(w, nullptr) << form;
        return w;
    }

    testsupport::TestDatabase db;
    testsupport::ModalGuard modals;
    std::unique_ptr<dalvo::frmMain> dalvoMain;
};

} // namespace

TEST_F(FirstIncident, FromCheckInToDailyCosts) {
    testsupport::TestDialogScript script;

    // 1. The time-recording program on the new database makes the incident, with its first
    //    account code as the default.
    startDalvo();
    ASSERT_NE(dalvoMain, nullptr);
    QWidget* incidents = dalvoWindow("mnuIncidentAddEdit", "frmIncidents");
    ASSERT_NE(incidents, nullptr);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(0)"), kIncidentName);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(1)"), kIncidentNumber);
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(2)"), "P1FL23");
    typeMasked(child<forms::MaskedEdit>(incidents, "mskIncident(20)"), "07012026");
    click(incidents, "cmdSave(0)");
    const QString incident = scalar(
        QStringLiteral("SELECT IncidentID FROM Incidents WHERE IncidentNumber = '%1'").arg(kIncidentNumber));
    ASSERT_FALSE(incident.isEmpty());
    EXPECT_EQ(scalar("SELECT concat_ws('|', IncidentName, StartDate::date) FROM Incidents"),
              QStringLiteral("%1|2026-07-01").arg(kIncidentName));
    EXPECT_EQ(scalar("SELECT concat_ws('|', AccountingCode, IncidentDefault) FROM AccountingCodes"),
              "P1FL23|1");
    EXPECT_EQ(dalvo::gIncidentID, incident.toInt());
    EXPECT_TRUE(script.shown().empty());

    // 2. The check-in program checks in an overhead firefighter, a crew of three and a
    //    contracted engine on the incident chosen in its selector.
    tovan::frmMain* tovanMain = startTovan();
    ASSERT_NE(tovanMain, nullptr);
    tovanMain->txt_IncidentSelected->setBoundText(incident.toInt());
    tovanMain->SelectorChosen();
    ASSERT_EQ(tovan::gCurrentIncidentID, incident.toInt());
    tovan::frmDataEntry* entry = checkIn(tovanMain, "O-1", "FFT2");
    ASSERT_NE(entry, nullptr);
    entry->chkPerson->click();
    entry->txt_LastName->setText(QStringLiteral("ABLE"));
    entry->txt_FirstName->setText(QStringLiteral("AMY"));
    click(entry, "cmd_close(1)");
    entry = checkIn(tovanMain, "C-1", "HC2");
    entry->txt_FirstName->setText(QStringLiteral("RIDGE CREW"));
    entry->txt_NumPersonnel->setText(QStringLiteral("3"));
    click(entry, "cmd_close(1)");
    entry = checkIn(tovanMain, "E-1", "ENG6");
    entry->txt_FirstName->setText(QStringLiteral("ENGINE 61"));
    entry->txt_NumPersonnel->setText(QStringLiteral("3"));
    entry->chkContractedResource->click();
    click(entry, "cmd_close(1)");
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', r.requestnumber, r.kindcode, r.status, "
                                    "r.collection, r.contractedresource, a.accountingcode), ',' ORDER BY "
                                    "r.requestnumber) FROM resources r JOIN accountingcodes a USING "
                                    "(accountingid) WHERE r.incidentid = %1")
                         .arg(incident)),
              "C-1:HC2:C:1:0:P1FL23,E-1:ENG6:C:1:1:P1FL23,O-1:FFT2:C:0:0:P1FL23");
    EXPECT_EQ(scalar("SELECT concat_ws('|', lastname, firstname, kindcode, pstatus, requestnumber) FROM "
                     "persons WHERE overheadid > 0"),
              "ABLE|AMY|FFT2|C|O-1");
    // The crew's members on its roster.
    const QString crew = scalar("SELECT resourceid FROM resources WHERE requestnumber = 'C-1'");
    trigger(tovanMain, "mnu_tools(1)");
    forms::Grid* resources = tovan::OpenTableView()->grd_tableview;
    int crewRow = -1;
    for (int r = 0; r < resources->rowCount(); ++r)
        if (resources->cellValue(r, 9).toString() == crew) crewRow = r;
    ASSERT_GE(crewRow, 0);
    activate(resources);
    resources->setFocus();
    resources->setRow(crewRow);
    resources->selectBookmark(resources->rowBookmark(crewRow));
    Q_EMIT resources->dblClick();
    entry = tovan::gEntryForm;
    ASSERT_NE(entry, nullptr);
    activate(entry);
    click(entry, "cmd_details");
    const std::pair<const char*, const char*> members[] = {
        {"BAKER", "BEN"}, {"COLE", "CAL"}, {"DUNN", "DOT"}};
    int member = 0;
    for (const auto& [last, first] : members) {
        entry->txtRequestNumber->setText(QStringLiteral("C-1.%1").arg(++member));
        entry->txtLastName->setText(QString::fromLatin1(last));
        entry->txtFirstName->setText(QString::fromLatin1(first));
        entry->cmdSave_Click();
    }
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT string_agg(concat_ws(':', requestnumber, lastname, kindcode, "
                              "pstatus), ',' ORDER BY requestnumber) FROM persons WHERE resourceid = %1")
                   .arg(crew)),
        "C-1.1:BAKER:HC2:C,C-1.2:COLE:HC2:C,C-1.3:DUNN:HC2:C");

    // 3. The time-recording program makes the firefighter an AD employee of the lower 48 states
    //    in class AD-3 (the class rate looked up: 13.15 an hour) and the crew federal employees.
    startDalvo();
    QWidget* personnelWindow = dalvoWindow("mnuPersonnelAddEdit", "frmPersonnel");
    auto* personnel = qobject_cast<dalvo::frmPersonnel*>(personnelWindow);
    ASSERT_NE(personnel, nullptr);
    child<QTabWidget>(personnel, "tabAE")->setCurrentIndex(1);
    const QString amy = scalar("SELECT personid FROM persons WHERE lastname = 'ABLE'");
    auto* people = child<forms::DataCombo>(personnel, "dbcPersonnel");
    ASSERT_TRUE(people->setBoundText(amy.toInt()));
    Q_EMIT people->itemChange();
    dalvo::PersonEntryPage* edit = personnel->entry(1);
    EXPECT_EQ(edit->lastName->text(), "ABLE");
    EXPECT_EQ(edit->account->text(), "P1FL23");
    edit->type->setEditText(QStringLiteral("AD"));
    edit->areas->setText(QStringLiteral("Lower 48"));
    ASSERT_GE(edit->areas->selectedRow(), 0);
    Q_EMIT edit->areas->itemChange();
    edit->classes->setText(QStringLiteral("AD-3"));
    ASSERT_GE(edit->classes->selectedRow(), 0);
    Q_EMIT edit->classes->itemChange();
    EXPECT_EQ(edit->currentRate->text(), "13.15");
    script.answer(forms::Answer::OK);
    click(personnel, "cmdSave(3)");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Data Saved");
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', fedcode, area, class, rate) FROM persons WHERE "
                                    "personid = %1")
                         .arg(amy)),
              "AD|Lower 48|AD-3|13.1500");
    QWidget* crews = dalvoWindow("mnuCrewAddEdit", "frmCrews");
    ASSERT_NE(crews, nullptr);
    child<QTabWidget>(crews, "tabAE")->setCurrentIndex(1);
    auto* crewChoice = child<forms::DataCombo>(crews, "dbcCrew");
    ASSERT_TRUE(crewChoice->setBoundText(crew.toInt()));
    Q_EMIT crewChoice->itemChange();
    script.answer(forms::Answer::Yes);
    click(crews, "cmdFed");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(
        script.last().text.endsWith("to an employment type of Fed.\r\nAre you sure you want to do this?"));
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT string_agg(fedcode, ',') FROM persons WHERE resourceid = %1").arg(crew)),
        "FED,FED,FED");
}
