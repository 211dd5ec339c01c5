// The five windows on both databases: the contracts window's entry to the crew screen, the
// card reader over a pseudo-terminal, the saves' boxes, the dumps and the rendered windows.
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/frmsearch.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/shell/cardreader.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/modrpt.h"
#include "dalvo/shell/reports.h"
#include "personneldb.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/report/document.h"
#include "platform/report/viewer.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/ptypair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace dalvo;

namespace {

class Windows : public dalvo::test::PersonnelDb {
protected:
    void SetUp() override {
        dalvo::test::PersonnelDb::SetUp();
        if (HasFatalFailure()) return;
        for (LookupKind kind :
             {LookupKind::Incidents, LookupKind::Statuses, LookupKind::Kinds, LookupKind::States,
              LookupKind::Agencies, LookupKind::Areas, LookupKind::Classes, LookupKind::AccountingCodes})
            LoadLookupArray(kind, lookupArray(kind), true);
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        gAccountingID = 10;
        gRequestCategories = QStringLiteral(",A,C,E,O");
    }
    // The personnel screen's entry of a complete FED individual on its Add page.
    void typePerson(PersonEntryPage* e) {
        e->requestNumber->setText(QStringLiteral("O-12"));
        e->lastName->setText(QStringLiteral("ABLE"));
        e->firstName->setText(QStringLiteral("BAKER"));
        e->kind->setText(QStringLiteral("OVHD"));
        e->status->setText(QStringLiteral("Checked In"));
        e->type->setEditText(QStringLiteral("FED"));
    }
};

QString outDir() {
    const QString dir = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// The contracts window opens the crew screen on a member page through the entry.
TEST_P(Windows, ContractsEntryShowsTheMemberPages) {
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    crews.tbFormOpen();
    ASSERT_TRUE(crews.ShowMemberAdd(100));
    EXPECT_EQ(crews.entryPage(), 1);
    auto* resources = crews.findChild<forms::DataCombo*>(QStringLiteral("dbcResources"));
    EXPECT_EQ(resources->boundText().toInt(), 100);
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcKind(1)"))->text(), "CRWX");
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcStatus(1)"))->text(), "Checked In");
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskCrew(4)"))->text(), "C-7");

    ASSERT_TRUE(crews.ShowMemberEdit(100, 1001));
    EXPECT_EQ(crews.entryPage(), 3);
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"))->boundText().toInt(), 1001);
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(4)"))->text(), "BOB");
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(7)"))->text(), "987-65-4321");
    EXPECT_FALSE(crews.ShowMemberEdit(100, 9999));
}

// The crew screen and the roster bind themselves when the menu opens them.
TEST_P(Windows, MenuOpensTheCrewScreenAndTheRosterBound) {
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    main.OpenForm(QStringLiteral("Cre"), true, 2);
    QWidget* crews = forms::findChildForm(main.area(), QStringLiteral("frmCrews"));
    ASSERT_NE(crews, nullptr);
    EXPECT_EQ(crews->findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"))->boundText().toInt(), 100);
    main.OpenForm(QStringLiteral("Ros"), true, 0);
    QWidget* roster = forms::findChildForm(main.area(), QStringLiteral("frmCrewRoster"));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"))->rowCount(), 2);
}

// Every box of a save is exact and in order; nothing is written.
TEST_P(Windows, SaveBoxesListEveryMissingField) {
    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    personnel.entry(0)->account->setText(QString());
    const QString persons = scalar("SELECT count(*) FROM Persons");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    personnel.cmdSave_Click(1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Individual");
    EXPECT_EQ(
        script.last().text,
        "Please enter a Request Number.  If unknown, enter the request category and zero (example: "
        "C-0,O-0).\r\nAccount Code is required.\r\nFirst Name is required.\r\nLast Name is required.\r\n"
        "Kind/Position is required.\r\nCrew Status is required.\r\nAD/Fed/Other is required.\r\n");
    EXPECT_EQ(personnel.entry(0)->ssn->text(), "999-99-9999");
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons"), persons);

    frmCrews crews;
    crews.show();
    crews.tbFormOpen();
    crews.showEntryPage(0);
    crews.findChild<forms::DataCombo*>(QStringLiteral("dbcAcct(2)"))->setText(QString());
    script.answer(forms::Answer::OK);
    crews.cmdSave_Click(0);
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Crew");
    EXPECT_EQ(
        script.last().text,
        "Account Code is required.\r\nPlease enter a Request Number.  If unknown, enter the request categroy "
        "and zero (example: C-0,O-0).\r\nCrew Name is required.\r\nKind/Position is required.\r\nCrew Status "
        "is required.\r\n");
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "2");
}

// The Add page saves one person, whichever control had the focus when Save was pressed.
TEST_P(Windows, PersonAddSavesOnceFromTheToolbar) {
    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    typePerson(personnel.entry(0));
    personnel.entry(0)->type->setFocus();
    personnel.tbSave();
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE LastName = 'ABLE' AND FirstName = 'BAKER' AND "
                     "RequestNumber = 'O-12'"),
              "1");
    EXPECT_EQ(scalar("SELECT AccountingID FROM Persons WHERE RequestNumber = 'O-12'"), "10");
    EXPECT_TRUE(personnel.entry(0)->lastName->text().isEmpty());
}

// A crew's save takes the account it loaded, though another window changed the globals.
TEST_P(Windows, CrewSaveKeepsItsOwnAccount) {
    frmCrews crews;
    crews.show();
    crews.tbFormOpen();
    crews.showEntryPage(2);
    ASSERT_TRUE(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"))->setBoundText(100));
    crews.fRebindCurrentResource();
    gAccountingID = 20; // another window loaded a person of incident 2
    gIncidentID = 2;
    crews.cmdSave_Click(2);
    EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = 100"), "10");
    EXPECT_EQ(scalar("SELECT IncidentID FROM Resources WHERE ResourceID = 100"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE ResourceID = 100 AND AccountingID = 10"), "2");
}

// The dumps of the five windows show no social security number.
TEST_P(Windows, DumpsHoldNoSsn) {
    QTemporaryDir dir;
    gDumpFolder = dir.path() + QLatin1Char('/');
    frmPersonnel personnel;
    frmCrews crews;
    frmCrewRoster roster;
    frmResources resources;
    frmPersonnelFilter filter;
    personnel.tbFormOpen();
    personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
    crews.tbFormOpen();
    crews.ShowMemberEdit(100, 1000);
    roster.tbFormOpen();
    resources.tbFormOpen();
    filter.tbFormOpen();
    const std::pair<QWidget*, const char*> windows[] = {{&personnel, "frmPersonnel"},
                                                        {&crews, "frmCrews"},
                                                        {&roster, "frmCrewRoster"},
                                                        {&resources, "frmResources"},
                                                        {&filter, "frmPersonnelFilter"}};
    for (const auto& [window, name] : windows) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "tbLogDump"));
        QFile file(dir.filePath(QString::fromLatin1(name) + ".dump.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.startsWith("Me.Caption = ")) << name;
        for (const char* ssn : {"123456789", "123-45-6789", "555443333", "555-44-3333", "987-65-4321"})
            EXPECT_FALSE(text.contains(QLatin1String(ssn))) << name << " shows " << ssn;
    }
}

// The roster lists the chosen crew's members with their counts; the name combo follows.
TEST_P(Windows, RosterCountsAndMirroredCombos) {
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID) VALUES (1, 1000)");
    frmCrewRoster roster;
    roster.show();
    roster.tbFormOpen();
    auto* grid = roster.findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"));
    ASSERT_EQ(grid->rowCount(), 2);
    QStringList cells;
    for (int r = 0; r < 2; ++r)
        cells << grid->cellText(r, grid->column(QStringLiteral("Last"))->index()) + " " +
                     grid->cellText(r, grid->column(QStringLiteral("Dependencies"))->index());
    cells.sort();
    EXPECT_EQ(cells, (QStringList{"BAKER 0 posts, 0 debits", "O'NEIL 1 posts, 0 debits"}));
    EXPECT_EQ(roster.findChild<forms::DataCombo*>(QStringLiteral("dbcResources(1)"))->text(), "HOTSHOT 7");
    EXPECT_EQ(roster.findChild<forms::DataCombo*>(QStringLiteral("dbcResources(0)"))->text(), "C-7");
}

// A swiped card fills the Add page of the personnel screen, opened when it is not loaded.
TEST_P(Windows, CardReaderFillsTheAddPage) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    ASSERT_TRUE(OpenCardReader(&main, pty.device()));
    const auto record = [](const char* name, const char* ssn) -> QByteArray {
        QList<QByteArray> positions(62);
        positions[3] = name;
        positions[18] = ssn;
        return "\\2\\" + positions.join('\\') + "\\~";
    };
    const auto screen = [] {
        return qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
    };
    const auto filled = [&](const char* last) {
        return QTest::qWaitFor(
            [&] { return screen() && screen()->entry(0)->lastName->text() == QLatin1String(last); }, 5000);
    };
    const QByteArray whole = record("smith, john", "123-45-6789");
    pty.send(whole.left(10));
    pty.send(whole.mid(10, 40));
    pty.send(whole.mid(50) + "\\2\\AFTER,TILDE\\");
    ASSERT_TRUE(filled("SMITH"));
    EXPECT_EQ(screen()->entry(0)->firstName->text(), "JOHN");
    EXPECT_EQ(screen()->entry(0)->ssn->text(), "123-45-6789");
    EXPECT_EQ(screen()->findChild<QTabWidget*>(QStringLiteral("tabAE"))->currentIndex(), 0);

    screen()->entry(0)->ssn->clearText();
    pty.send("noise\r\n" + record("DOE", "12345678"));
    ASSERT_TRUE(filled("DOE"));
    EXPECT_EQ(screen()->entry(0)->firstName->text(), "");
    EXPECT_TRUE(screen()->entry(0)->ssn->clipText().isEmpty());

    // A type 1 record, and 5 KB of noise without a terminator, fill nothing; the next card does.
    pty.send("\\1\\ONE,TYPE\\~");
    pty.send(QByteArray(5 * 1024, 'x'));
    pty.send(record("LAST,CARD", ""));
    ASSERT_TRUE(filled("LAST"));
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE LastName = 'SMITH'"), "0");
    main.CloseScan();
}

TEST_P(Windows, MissingCardReaderPortSaysSoAndGoesOn) {
    frmMain main;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(OpenCardReader(&main, QStringLiteral("/dev/no-card-reader")));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("/dev/no-card-reader"));
    EXPECT_FALSE(OpenCardReader(&main, QString()));
}

// The resource grid writes an edited row through the resource query; keys stay locked.
TEST_P(Windows, ResourceGridEditsInPlace) {
    frmResources resources;
    resources.show();
    resources.tbFormOpen();
    forms::Grid* grid = resources.grid();
    const auto columnOf = [grid](const char* field) {
        for (int i = 0; i < grid->columnCount(); ++i)
            if (grid->column(i)->dataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int id = columnOf("ResourceID"), request = columnOf("RequestNumber");
    ASSERT_GE(id, 0);
    ASSERT_GE(request, 0);
    EXPECT_TRUE(grid->column(id)->isLocked());
    EXPECT_FALSE(grid->column(request)->isLocked());
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellValue(r, id).toInt() == 200) row = r;
    ASSERT_GE(row, 0);
    grid->setRow(row);
    grid->column(request)->setValue(QStringLiteral("O-1'2"));
    grid->update();
    EXPECT_EQ(scalar("SELECT RequestNumber FROM Resources WHERE ResourceID = 200"), "O-1'2");
}

// The crew manifest of the roster, on either database, reads as its golden text.
TEST_P(Windows, CrewManifestMatchesItsGolden) {
    QTemporaryDir program;
    QDir(program.path()).mkpath("reports");
    const QDir sources(testsupport::sourceDir() + "/dalvo/shell/reports");
    for (const QString& name : sources.entryList({"*.rpt"}))
        QFile::copy(sources.filePath(name), program.filePath("reports/" + name));
    SetProgramFolder(program.path());
    frmMain main;
    main.show();
    frmCrewRoster roster;
    roster.tbFormOpen();
    roster.cmdCrewManifest_Click();
    EXPECT_EQ(gResourceID, 100);
    auto* viewer = main.findChild<report::ReportViewer*>();
    ASSERT_NE(viewer, nullptr);
    const QString pdf = program.filePath("roster.pdf");
    viewer->document()->exportPdf(pdf);
    // The print date is today's.
    const QString text =
        reporttest::pdfText(pdf).replace(QRegularExpression("\\d\\d/\\d\\d/\\d{4}"), "mm/dd/yyyy");
    EXPECT_EQ(reporttest::compareGolden(text, "../../../dalvo/personnel/golden/crewroster.txt"), "");
    SetProgramFolder({});
}

// The windows as a user sees them, for a look.
TEST_P(Windows, RenderTheFiveWindows) {
    frmPersonnel personnel;
    frmCrews crews;
    frmCrewRoster roster;
    frmResources resources;
    frmPersonnelFilter filter;
    QWidget* windows[] = {&personnel, &crews, &roster, &resources, &filter};
    for (QWidget* w : windows) {
        w->resize(1100, 720);
        w->show();
        QMetaObject::invokeMethod(w, "tbFormOpen");
    }
    crews.ShowMemberEdit(100, 1000);
    personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
    for (QWidget* w : windows) {
        const QString file =
            outDir() + QLatin1Char('/') + w->objectName() + (legacy() ? "_legacy" : "") + ".png";
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }
}

CORVANE_BOTH_DIALECTS(Windows);
