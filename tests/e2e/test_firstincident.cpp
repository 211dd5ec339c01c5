// A new user's first incident, on a new suite database holding only the rows it ships with,
// through the windows of the programs as a user drives them, one program closed before the next
// starts: the time-recording program makes the incident, the check-in program checks in a
// person, a crew and an engine, the time-recording program pays the person as an AD employee
// and the crew as federal employees, takes the engine under a contract, posts the first day
// and a commissary charge; the report viewer records and prints the ORIGINAL invoices; the cost
// program builds the daily costs, its Weekly Summary and its Total Cost graph. Every figure was
// worked out by hand from the rules, not read back from the program.

#include "corvane/security.h"
// The cost program's list of windows, from its main source without its main().
#define FENNIC_NO_MAIN
#include "corvane/viewerlaunch.h"
#include "dalvo/contracts/frmcontracts.h"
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
#include "dalvo/shell/reports.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphwindow.h"
#include "fennic/main.cpp"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "fennic/resources/frmresource.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "platform/vb/datetime.h"
#include "platform/vb/value.h"
#include "scrivo/getsql.h"
#include "scrivo/parts.h"
#include "scrivo/runstate.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/platform/report/reporttest.h"
#include "tests/scrivo/viewerdb.h"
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
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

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

// Types into a time list's box; the entry is checked when the focus leaves it.
void typeTime(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    activate(box);
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// Opens a list and clicks the row showing the text.
void pick(forms::DataCombo* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    activate(combo);
    combo->setFocus();
    const int row = combo->list()->findRow(combo->list()->listField(), text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->setCurrentIndex(row);
    Q_EMIT combo->activated(row);
}

// Opens a list and clicks the row of the key (names are shown with padding and the key).
void pickKey(forms::DataCombo* combo, const QString& key) {
    ASSERT_NE(combo, nullptr);
    activate(combo);
    combo->setFocus();
    const int row = combo->list()->findRow(combo->list()->boundColumn(), key);
    ASSERT_GE(row, 0) << key.toStdString();
    combo->setCurrentIndex(row);
    Q_EMIT combo->activated(row);
}

// Clicks a row of a grid or list, with Ctrl to add it to the rows chosen.
void clickRow(forms::Grid* grid, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    activate(grid);
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
}

// A printed PDF's text holds each line, blanks between words counted once.
void expectPrinted(const QString& pdf, std::initializer_list<const char*> lines) {
    const QString text = scrivotest::printedText(pdf).simplified();
    for (const char* line : lines)
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

// Types into a grid cell as a user does: the cell becomes current first.
void typeCell(forms::Grid* grid, int row, int column, const QVariant& value) {
    grid->setRow(row);
    grid->setCol(column);
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), value)) << column;
}

// Three weeks into the incident.
const QDate kToday(2026, 7, 21);

class FirstIncident : public ::testing::Test {
protected:
    void SetUp() override {
        // The incident's costs run to a fixed day, in the programs and on the server alike.
        db.exec(QStringLiteral("ALTER DATABASE %1 SET corvane.today = '%2'")
                    .arg(db.name(), kToday.toString(Qt::ISODate)));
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
        closeViewer();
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
    void closeViewer() {
        scrivo::CloseViewerWindows();
        for (const QPointer<QWidget>& w : viewerWindows)
            delete w.data();
        viewerWindows.clear();
        scrivo::State().gSecurity.CloseDBConn();
        scrivo::ResetState();
    }
    // The viewer started as the time-recording program's Reports menu starts it: with the
    // argument and password it hands over (the program itself is closed first).
    QWidget* startViewer(int report) {
        const corvane::ViewerRequest request = dalvo::ViewerRequestFor(report);
        closeDalvo();
        closeViewer();
        scrivo::RegisterViewerParts();
        scrivo::SetReportFolder(scrivotest::reportsFolder());
        EXPECT_TRUE(scrivo::Main(corvane::viewerArgument(request), request.password));
        QWidget* w = scrivo::OpenForm(report);
        EXPECT_NE(w, nullptr) << report;
        if (w) viewerWindows << w;
        return w;
    }
    tovan::frmMain* startTovan() {
        closeDalvo();
        tovan::ResetCheckinState();
        EXPECT_TRUE(tovan::StartProgram());
        EXPECT_NE(tovan::OpenTableView(), nullptr);
        return tovan::MainForm();
    }
    // An incident with its default account made beforehand, chosen in the check-in program.
    tovan::frmMain* startTovanOnAnIncident() {
        db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
                "(1, 'FIRST LIGHT', 'OR-DEF-000123', '2026-07-01')");
        db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) "
                "VALUES (1, 1, 'P1FL23', 1)");
        tovan::frmMain* main = startTovan();
        if (!main) return nullptr;
        main->txt_IncidentSelected->setBoundText(1);
        main->SelectorChosen();
        return main;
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
    struct Member {
        const char* requestNumber;
        const char* last;
        const char* first;
        bool leader = false;
    };
    // Opens the resource from the table view with a double click and enters the persons on its
    // roster.
    void roster(tovan::frmMain* main, const QString& resource, std::initializer_list<Member> members) {
        trigger(main, "mnu_tools(1)");
        forms::Grid* resources = tovan::OpenTableView()->grd_tableview;
        int row = -1;
        for (int r = 0; r < resources->rowCount(); ++r)
            if (resources->cellValue(r, 9).toString() == resource) row = r;
        ASSERT_GE(row, 0);
        activate(resources);
        resources->setFocus();
        resources->setRow(row);
        resources->selectBookmark(resources->rowBookmark(row));
        Q_EMIT resources->dblClick();
        tovan::frmDataEntry* entry = tovan::gEntryForm;
        ASSERT_NE(entry, nullptr);
        activate(entry);
        click(entry, "cmd_details");
        for (const Member& m : members) {
            entry->txtRequestNumber->setText(QString::fromLatin1(m.requestNumber));
            entry->txtLastName->setText(QString::fromLatin1(m.last));
            entry->txtFirstName->setText(QString::fromLatin1(m.first));
            if (entry->chkLeader->isChecked() != m.leader) entry->chkLeader->click();
            entry->cmdSave_Click();
        }
    }
    QWidget* dalvoWindow(const char* action, const char* form) {
        trigger(dalvoMain.get(), action);
        // The windows the menu closed go before the one it opened is looked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* w = dalvo::FindLoadedForm(QString::fromLatin1(form));
        EXPECT_NE(w, nullptr) << form;
        return w;
    }

    testsupport::TestDatabase db;
    const vb::HeldClock clock{QDateTime(kToday, QTime(12, 0))};
    testsupport::ModalGuard modals;
    std::unique_ptr<dalvo::frmMain> dalvoMain;
    QList<QPointer<QWidget>> viewerWindows;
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
    roster(tovanMain, crew, {{"C-1.1", "BAKER", "BEN"}, {"C-1.2", "COLE", "CAL"}, {"C-1.3", "DUNN", "DOT"}});
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT string_agg(concat_ws(':', requestnumber, lastname, kindcode, "
                              "pstatus), ',' ORDER BY requestnumber) FROM persons WHERE resourceid = %1")
                   .arg(crew)),
        "C-1.1:BAKER:HC2:C,C-1.2:COLE:HC2:C,C-1.3:DUNN:HC2:C");

    // 3. The time-recording program makes the firefighter an AD employee of the lower 48 states
    //    in class AD-3 (the class rate looked up: 13.15 an hour, the shipped example rate) and the
    //    crew federal employees.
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

    // The engine taken under a contract: the contractor, its agreement, and on the resource
    // page the checked-in E-1 added with its daily rate (the in-use warning answered).
    QWidget* contracts = dalvoWindow("mnuContractorInfo", "frmContracts");
    ASSERT_NE(contracts, nullptr);
    typeMasked(child<forms::MaskedEdit>(contracts, "mskContractor(0)"), "pine hauling");
    typeMasked(child<forms::MaskedEdit>(contracts, "mskContractor(1)"), "931234567");
    click(contracts, "cmdSave(0)");
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', contractorname, contractornum) FROM contractor "
                                    "WHERE incidentid = %1")
                         .arg(incident)),
              "PINE HAULING|931234567");
    pick(child<forms::DataCombo>(contracts, "dbcSelect(0)"), "PINE HAULING");
    typeMasked(child<forms::MaskedEdit>(contracts, "mskAgreement(0)"), "ag-2026-1");
    click(contracts, "cmdSave(2)");
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(scalar("SELECT agreementnum FROM agreement"), "AG-2026-1");
    // The checked-in engine is listed with the contract resources: chosen, put under the
    // agreement and given its daily rate on the Edit page.
    pick(child<forms::DataCombo>(contracts, "dbcSelect(2)"), "ENGINE 61");
    EXPECT_EQ(child<QTabWidget>(contracts, "tabAE(3)")->currentIndex(), 1);
    EXPECT_EQ(child<forms::MaskedEdit>(contracts, "mskEquipment(10)")->text(), "E-1");
    pick(child<forms::DataCombo>(contracts, "dbcSelect(0)"), "PINE HAULING");
    pick(child<forms::DataCombo>(contracts, "dbcSelect(1)"), "AG-2026-1");
    EXPECT_EQ(child<forms::DataCombo>(contracts, "dbcAcct(1)")->text(), "P1FL23");
    forms::Grid* rateLines = child<forms::Grid>(contracts, "dbgUOM(1)");
    typeCell(rateLines, 0, 0, QStringLiteral("Primary"));
    typeCell(rateLines, 0, 1, QStringLiteral("Daily"));
    typeCell(rateLines, 0, 2, QStringLiteral("1500"));
    ASSERT_TRUE(rateLines->update());
    script.answer(forms::Answer::Yes);
    click(contracts, "cmdSave(5)");
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.last().title, "Warnin - Check for corrrect Agreement/Contractor");
    const QString engine = scalar("SELECT resourceid FROM resources WHERE requestnumber = 'E-1'");
    EXPECT_EQ(scalar("SELECT count(*) FROM resources WHERE requestnumber = 'E-1'"), "1");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT concat_ws('|', e.uniqueequipmentname, a.agreementnum, "
                              "r.contractedresource) FROM equipment e JOIN agreement a USING "
                              "(agreementid) JOIN resources r USING (resourceid) WHERE e.resourceid = %1")
                   .arg(engine)),
        "ENGINE 61|AG-2026-1|1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', ratetype, rate, \"primary\") FROM unitofmeasure "
                                    "WHERE resourceid = %1")
                         .arg(engine)),
              "Daily|1500.0000|1");

    // The first day's time: the firefighter 06:00-18:00, twelve hours at her class rate,
    // 12 x 13.15 = 157.80.
    auto* post = qobject_cast<dalvo::frmPost*>(dalvoWindow("mnuPostPersonnel", "frmPost"));
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post->tabPosting->currentIndex(), 0);
    pickKey(post->dbcPersonnel, amy);
    EXPECT_EQ(post->lblIStatus->text(), "Checked In");
    EXPECT_EQ(post->dbcAcct[0]->text(), "P1FL23");
    typeMasked(post->mskPost[0], "07012026");
    typeTime(post->cboTime[0], "0600");
    typeTime(post->cboTime[1], "1800");
    post->cmdSave[0]->setFocus();
    EXPECT_EQ(post->cboTime[0]->currentText(), "06:00");
    EXPECT_EQ(post->mskPost[1]->text(), "12");
    click(post, "cmdSave(0)");
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT concat_ws('|', activitydt::date, hours, rate, amt, kindcode, class) "
                              "FROM personspost WHERE personid = %1")
                   .arg(amy)),
        "2026-07-01|12|13.1500|157.8000|FFT2|AD-3");
    EXPECT_EQ(post->dbgPersonnelPost->rowCount(), 1);

    // The crew's three members the same hours from the crew tab, every member chosen.
    post = qobject_cast<dalvo::frmPost*>(dalvoWindow("mnuPostCrews", "frmPost"));
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post->tabPosting->currentIndex(), 1);
    pick(post->dbcCrew[0], "C-1");
    ASSERT_EQ(post->dblCrewMembers->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        clickRow(post->dblCrewMembers, r, r ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(post->dblCrewMembers->selectedBookmarks().size(), 3);
    typeMasked(post->mskPost[2], "07012026");
    typeTime(post->cboTime[2], "0600");
    typeTime(post->cboTime[3], "1800");
    post->cmdSave[1]->setFocus();
    testsupport::whenModal([](QDialog* results) {
        EXPECT_EQ(results->objectName(), "frmCrewPostResults");
        EXPECT_EQ(results->findChild<QTreeWidget*>("lvPostResults")->topLevelItemCount(), 3);
        results->accept();
    });
    click(post, "cmdSave(1)");
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', count(*), sum(hours), min(activitydt::date)) FROM "
                                    "personspost JOIN persons USING (personid) WHERE resourceid = %1")
                         .arg(crew)),
              "3|36|2026-07-01");

    // The engine one day at its daily rate.
    post = qobject_cast<dalvo::frmPost*>(dalvoWindow("mnuPostContracts", "frmPost"));
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post->tabPosting->currentIndex(), 2);
    pick(post->dbcContractor, "PINE HAULING");
    pick(post->dbcEquipment[0], "ENGINE 61");
    EXPECT_EQ(post->lblEquipStatus->text(), "Checked In");
    EXPECT_EQ(post->dbcAcct[2]->text(), "P1FL23");
    post->optDaily[0]->click();
    EXPECT_EQ(post->lblEquipPost[0]->text(), "* Start Date");
    typeMasked(post->mskPostEquipPost[0], "07012026");
    // Leaving the start date carries it into the end date, which Tab selects for typing over.
    EXPECT_EQ(post->mskPostEquipPost[1]->text(), "");
    post->mskPostEquipPost[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(post->mskPostEquipPost[1]->selectedText(), "07/01/2026");
    QTest::keyClicks(post->mskPostEquipPost[1], "07012026");
    post->cmdSave[2]->setFocus();
    EXPECT_EQ(post->mskPostEquipPost[3]->text(), "1");
    click(post, "cmdSave(2)");
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', count(*), sum(amt), min(activitydt::date)) FROM "
                                    "contractorpost WHERE resourceid = %1")
                         .arg(engine)),
              "1|1500.0000|2026-07-01");
    EXPECT_EQ(post->dbgPostEquipment->rowCount(), 1);

    // A commissary charge against the firefighter.
    QWidget* debits = dalvoWindow("mnuPersonnelDebits", "frmDeductions");
    ASSERT_NE(debits, nullptr);
    pickKey(child<forms::DataCombo>(debits, "dbcPersReqNum"), amy);
    forms::Grid* charges = child<forms::Grid>(debits, "dbgPersDebits");
    ASSERT_EQ(charges->rowCount(), 0);
    typeCell(charges, 0, 3, QStringLiteral("07/01/2026"));
    typeCell(charges, 0, 4, QStringLiteral("boots"));
    typeCell(charges, 0, 6, QStringLiteral("85.50"));
    ASSERT_TRUE(charges->update());
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(child<QLabel>(debits, "lbTotal")->text(), "$85.50");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT concat_ws('|', activitydt::date, description, amt) FROM personsdebit "
                              "WHERE personid = %1")
                   .arg(amy)),
        "2026-07-01|BOOTS|85.5000");

    // 4. The report viewer, from Reports > OF-288: the firefighter picked, an ORIGINAL to the
    //    last posted day recorded and printed (to PDF files: the machine has no printer).
    reporttest::PrintToFile printer;
    QWidget* of288 = startViewer(6);
    ASSERT_NE(of288, nullptr);
    pick(child<forms::DataCombo>(of288, "dbcPersons"), "ABLE, AMY");
    child<forms::DatePicker>(of288, "dtpEndDate")->setValue(QDate(2026, 7, 1));
    child<QRadioButton>(of288, "optPrint(2)")->click();
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes).allowUnused();
    click(of288, "RunButton(1)");
    ASSERT_EQ(script.shown().size(), 5u);
    EXPECT_EQ(script.shown()[3].title, "Scrivo: Warning 1 of 2");
    EXPECT_EQ(script.last().title, "Scrivo: Final Warning 2 of 2");
    // Recorded: the invoice counts the twelve hours (hours, not money); the posting and the
    // commissary charge carry it.
    const QString invoice288 = scalar(QStringLiteral("SELECT personsinvoiceid FROM personsinvoices WHERE "
                                                     "personid = %1")
                                          .arg(amy));
    ASSERT_FALSE(invoice288.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', firstdate::date, lastdate::date, invoicesuffix, "
                                    "original, amount, del) FROM personsinvoices WHERE personsinvoiceid = %1")
                         .arg(invoice288)),
              "2026-07-01|2026-07-01|A|1|12|0");
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT invoiceid::text, ',') FROM personspost WHERE "
                                    "personid = %1")
                         .arg(amy)),
              invoice288);
    ASSERT_EQ(printer.jobs().size(), 2);
    expectPrinted(printer.jobs()[0], {"Time Report OF-288 ORIGINAL", "Invoice No. 2026-OR-DEF-000123-000001A",
                                      "Period 07/01/2026 - 07/01/2026", "Name ABLE, AMY",
                                      "Column FFT2 $13.15 P1FL23", "07/01/2026 06:00 18:00 12.00 AD-3",
                                      "Total hours 12.00", "Commissary Commissary deductions $85.50"});
    expectPrinted(printer.jobs()[1], {"Commissary Detail ORIGINAL", "07/01/2026 BOOTS $85.50",
                                      "Total commissary deductions $85.50"});

    // Reports > OF-286: the contractor, its agreement and the engine picked, an ORIGINAL to the
    // day posted: one day at $1,500.
    startDalvo();
    QWidget* of286 = startViewer(7);
    ASSERT_NE(of286, nullptr);
    pick(child<forms::DataCombo>(of286, "dbcContractors"), "PINE HAULING");
    pick(child<forms::DataCombo>(of286, "dbcAgreements"), "AG-2026-1");
    pick(child<forms::DataCombo>(of286, "dbcEquipments"), "ENGINE 61");
    typeMasked(child<forms::MaskedEdit>(of286, "mskLastDate"), "07012026");
    child<QRadioButton>(of286, "optPrint(2)")->click();
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes).allowUnused();
    click(of286, "RunButton(1)");
    ASSERT_EQ(script.shown().size(), 7u);
    EXPECT_EQ(script.last().title, "Scrivo: Final Warning 2 of 2");
    const QString equipment =
        scalar(QStringLiteral("SELECT equipmentid FROM equipment WHERE resourceid = %1").arg(engine));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', firstdate::date, lastdate::date, invoicenumber, "
                                    "invoicesuffix, amount, del) FROM equipinvoices WHERE equipmentid = %1")
                         .arg(equipment)),
              "2026-07-01|2026-07-01|2026-OR-DEF-000123-000001|A|1500.0000|0");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM contractorpost WHERE resourceid = %1 AND invoiceid = "
                              "(SELECT equipinvoiceid FROM equipinvoices)")
                   .arg(engine)),
        "1");
    ASSERT_EQ(printer.jobs().size(), 3);
    expectPrinted(printer.jobs()[2],
                  {"Emergency Equipment - Use Invoice ORIGINAL", "Invoice No. 2026-OR-DEF-000123-000001A",
                   "Contractor PINE HAULING", "Equipment ENGINE 61", "Agreement AG-2026-1", "Request # E-1",
                   "07/01/2026 P1FL23 1.00 Daily $1,500.00 $1,500.00 $0.00 $1,500.00", "Gross $1,500.00",
                   "Deductions $0.00", "Net amount $1,500.00"});

    // 5. The cost program on the incident's database. With one incident its Resources window
    //    opens by itself; the first run item builds the daily rows from the first day to today
    //    and carries the postings into them.
    closeViewer();
    fennic::Settings().SetFileName(fennic::SettingsFilePath());
    fennic::Settings().WriteString("SETTINGS", "SERVER", "(local)");
    fennic::Settings().WriteString("SETTINGS", "CATALOG", db.name());
    fennic::RegisterProgramWindows();
    std::unique_ptr<fennic::frmMDIFennic> fennicMain(fennic::StartApplicationReported());
    ASSERT_NE(fennicMain, nullptr);
    auto* resourcesWindow =
        dynamic_cast<fennic::frmResource*>(fennic::clsWindow::instance().OpenWindow("Resource"));
    ASSERT_NE(resourcesWindow, nullptr);
    EXPECT_EQ(resourcesWindow->tdbGridResource->rowCount(), 3);
    EXPECT_EQ(resourcesWindow->cboRefreshUpdate->currentText(), "Refresh/Create Daily/Dalvo Update");
    script.answer(forms::Answer::OK);
    resourcesWindow->cmdRun->click();
    // Every resource costs from the first day to today: the first day set from its postings
    // (level A), the later days copies of it (level U). The firefighter 12 units of 13.15 =
    // 157.80; the crew 36 hours / 3 members = 12 units, priced as the kind's standard size of 20
    // members at the HC2 rate of 17.50: 20 x 12 x 17.50 = 4,200.00, though 3 are checked in; the
    // engine one day of 1,500.00. A day: 157.80 + 4,200.00 + 1,500.00 = 5,857.80.
    const int days = int(QDate(2026, 7, 1).daysTo(kToday)) + 1;
    ASSERT_EQ(script.shown().size(), 8u);
    EXPECT_EQ(script.last().title, "Dalvo Integration");
    for (const QString& line : {QStringLiteral("Dalvo Intergration Complete!"),
                                QStringLiteral("Daily Personnel Records Updated: 2"),
                                QStringLiteral("Daily Equipment Records Updated: 1"),
                                QStringLiteral("Daily Flowdown Records Updated: %1").arg(3 * (days - 1))})
        EXPECT_TRUE(script.last().text.contains(line)) << script.last().text.toStdString();
    EXPECT_EQ(
        scalar("SELECT string_agg(concat_ws('|', r.requestnumber, d.n, d.first, d.last), ',' ORDER BY "
               "r.requestnumber) FROM resources r JOIN (SELECT resourceid, count(*) n, min(dailydate)::date "
               "first, max(dailydate)::date last FROM daily GROUP BY resourceid) d USING (resourceid)"),
        QStringLiteral("C-1|%1|2026-07-01|%2,E-1|%1|2026-07-01|%2,O-1|%1|2026-07-01|%2")
            .arg(days)
            .arg(kToday.toString(Qt::ISODate)));
    EXPECT_EQ(
        scalar("SELECT string_agg(concat_ws('|', r.requestnumber, d.costupdatelevel, d.quantity, d.units, "
               "d.unitcost, t.ratetypecode, a.accountingcode), ',' ORDER BY r.requestnumber) FROM daily d "
               "JOIN resources r USING (resourceid) JOIN l_ratetype t USING (ratetypeid) JOIN "
               "accountingcodes a ON a.accountingid = d.accountingid WHERE d.dailydate = '2026-07-01'"),
        "C-1|A|20|12|17.5|HR|P1FL23,E-1|A|1|1|1500|DAY|P1FL23,O-1|A|1|12|13.15|HR|P1FL23");
    EXPECT_EQ(scalar("SELECT string_agg(DISTINCT concat_ws('|', costupdatelevel, round((quantity * units * "
                     "unitcost)::numeric, 2)), "
                     "',') FROM daily WHERE dailydate > '2026-07-01'"),
              "U|1500.00,U|157.80,U|4200.00");

    // The Weekly Summary of the incident, previewed from the report catalogue: the first
    // week's seven days at those costs (7 x 4,200.00 = 29,400.00; 7 x 1,500.00 = 10,500.00;
    // 7 x 157.80 = 1,104.60; 7 x 5,857.80 = 41,004.60), and every day in the grand total.
    const auto money = [](qint64 cents) -> QString {
        return QLocale(QLocale::English).toString(cents / 100) +
               QStringLiteral(".%1").arg(cents % 100, 2, 10, QChar('0'));
    };
    fennicMain->menuItem("mnuReports")->trigger();
    auto* reports = dynamic_cast<fennic::frmReports*>(fennic::clsWindow::instance().OpenWindow("Reports"));
    ASSERT_NE(reports, nullptr);
    // The templates stand beside the program, not beside this test.
    reports->Run.ReportFolder = QCoreApplication::applicationDirPath() + "/../../fennic/reports/";
    for (int i = 0; i < reports->lstReports->count(); ++i)
        if (reports->lstReports->item(i)->text() == "Incident") {
            reports->lstReports->setCurrentRow(i);
            Q_EMIT reports->lstReports->itemClicked(reports->lstReports->item(i));
        }
    EXPECT_TRUE(reports->optStandard[0]->isChecked());
    EXPECT_EQ(reports->optStandard[0]->text(), "Weekly Summary");
    const auto viewers = fennic::CrystalReport().viewerWindows().size();
    reports->cmdPreview->click();
    EXPECT_EQ(script.shown().size(), 8u);
    ASSERT_EQ(fennic::CrystalReport().viewerWindows().size(), viewers + 1);
    report::ViewerWindow* weekly = fennic::CrystalReport().viewerWindows().last();
    EXPECT_EQ(weekly->windowTitle(), "Weekly Incident Cost Summary");
    const auto pageText = [&](int page) {
        QStringList texts;
        for (const auto& t : weekly->viewer()->document()->pageTexts(page))
            texts << t.text;
        return texts.join(QStringLiteral(" | "));
    };
    const QString first = pageText(0);
    for (const char* line :
         {"Week 0 | Crews, Type 2 | Crew, Type 2 | 07/01/2026 | 20 | 17.50 | 12 | 4,200.00",
          "Total Crews, Type 2 | 29,400.00", "Engine, Type 6 | 07/01/2026 | 1 | 1,500.00 | 1 | 1,500.00",
          "Total Engines | 10,500.00", "Firefighter Type 2 | 07/01/2026 | 1 | 13.15 | 12 | 157.80",
          "Total Overhead - Direct | 1,104.60", "Week 0 total | 41,004.60"})
        EXPECT_TRUE(first.contains(QLatin1String(line))) << line << "\n" << first.toStdString();
    const QString last = pageText(weekly->viewer()->pageCount() - 1);
    const QString grand = QStringLiteral("Grand Total | $") + money(qint64(days) * 585780);
    EXPECT_TRUE(last.contains(grand)) << grand.toStdString() << "\n" << last.toStdString();

    // The Total Cost graph: each group's days.
    fennicMain->menuItem("munGTotalCost")->trigger();
    auto* graph = dynamic_cast<fennic::frmGraph*>(fennic::clsWindow::instance().OpenWindow("TotalCost"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->cboIncident->currentText(), "All Incidents");
    const fennic::GraphModel& costs = graph->grphGraph->model();
    ASSERT_EQ(costs.NumPoints(), 3);
    const std::pair<const char*, qint64> groups[] = {
        {"Crews", 420000}, {"Engines", 150000}, {"Overhead", 15780}};
    for (int p = 1; p <= 3; ++p) {
        const auto& [group, centsADay] = groups[p - 1];
        EXPECT_TRUE(costs.LabelText(p).startsWith(QLatin1String(group))) << costs.LabelText(p).toStdString();
        EXPECT_NEAR(costs.Value(1, p), double(days * centsADay) / 100, 0.01) << group;
    }
    fennicMain->close();
}

// A person entered on the roster of an overhead resource has its agency on the resource only:
// the personnel screen shows that agency, and saving the person keeps it on the resource, where
// the cost program and the reports by agency read it.
TEST_F(FirstIncident, PersonnelSaveKeepsTheAgencyTheCheckInRecorded) {
    testsupport::TestDialogScript script;
    tovan::frmMain* tovanMain = startTovanOnAnIncident();
    ASSERT_NE(tovanMain, nullptr);
    tovan::frmDataEntry* entry = checkIn(tovanMain, "O-2", "FFT2");
    ASSERT_NE(entry, nullptr);
    entry->txt_FirstName->setText(QStringLiteral("LOOKOUT"));
    click(entry, "cmd_close(1)");
    const QString resource = scalar("SELECT resourceid FROM resources WHERE requestnumber = 'O-2'");
    roster(tovanMain, resource, {{"O-2", "EAST", "EVE"}});
    EXPECT_TRUE(script.shown().empty());
    ASSERT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', r.agencycode, coalesce(p.agencycode, '')) FROM "
                                    "persons p JOIN resources r USING (resourceid) WHERE r.resourceid = %1")
                         .arg(resource)),
              "USFS|");

    startDalvo();
    auto* personnel = qobject_cast<dalvo::frmPersonnel*>(dalvoWindow("mnuPersonnelAddEdit", "frmPersonnel"));
    ASSERT_NE(personnel, nullptr);
    child<QTabWidget>(personnel, "tabAE")->setCurrentIndex(1);
    auto* people = child<forms::DataCombo>(personnel, "dbcPersonnel");
    ASSERT_TRUE(people->setBoundText(scalar("SELECT personid FROM persons WHERE lastname = 'EAST'").toInt()));
    Q_EMIT people->itemChange();
    dalvo::PersonEntryPage* edit = personnel->entry(1);
    EXPECT_EQ(edit->agency->text(), "USFS");
    edit->type->setEditText(QStringLiteral("FED"));
    script.answer(forms::Answer::OK);
    click(personnel, "cmdSave(3)");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Data Saved");
    EXPECT_EQ(scalar(QStringLiteral("SELECT agencycode FROM resources WHERE resourceid = %1").arg(resource)),
              "USFS");
}

// The leader ticked on the check-in roster is the leader the time program's crew lists show.
TEST_F(FirstIncident, TheLeaderRosteredAtCheckInShowsInTheCrewLists) {
    testsupport::TestDialogScript script;
    tovan::frmMain* tovanMain = startTovanOnAnIncident();
    ASSERT_NE(tovanMain, nullptr);
    tovan::frmDataEntry* entry = checkIn(tovanMain, "C-1", "HC2");
    ASSERT_NE(entry, nullptr);
    entry->txt_FirstName->setText(QStringLiteral("RIDGE CREW"));
    entry->txt_NumPersonnel->setText(QStringLiteral("2"));
    click(entry, "cmd_close(1)");
    const QString crew = scalar("SELECT resourceid FROM resources WHERE requestnumber = 'C-1'");
    roster(tovanMain, crew, {{"C-1.1", "BAKER", "BEN"}, {"C-1.2", "COLE", "CAL", true}});
    EXPECT_TRUE(script.shown().empty());

    startDalvo();
    QWidget* roster = dalvoWindow("mnuCrewRoster", "frmCrewRoster");
    ASSERT_NE(roster, nullptr);
    auto* byNumber = child<forms::DataCombo>(roster, "dbcResources(0)");
    EXPECT_EQ(byNumber->text(), "C-1");
    EXPECT_EQ(byNumber->columnValue(QStringLiteral("LeaderName")).toString(), "COLE, CAL");
    click(roster, "cmdEditCrew");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* crews = dalvo::FindLoadedForm(QStringLiteral("frmCrews"));
    ASSERT_NE(crews, nullptr);
    auto* picker = child<forms::DataCombo>(crews, "dbcCrew");
    EXPECT_EQ(picker->text(), "RIDGE CREW");
    EXPECT_EQ(picker->columnValue(QStringLiteral("LeaderName")).toString(), "COLE, CAL");
}
