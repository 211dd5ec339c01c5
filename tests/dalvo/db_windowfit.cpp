// Every screen of the time-recording program, opened from the main window as the menus open
// it, on a 1280x800 screen: each caption shows whole, each box's text reads on its background,
// and each window stands on the screen.
// The screens are also written to PNG files for a person to look at (DALVO_WINDOW_PNG names
// the folder; the test's temporary folder otherwise).

#include "dalvo/contracts/register.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/screenkeys.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "tests/support/bigincident.h"
#include "tests/support/dialects.h"
#include "tests/support/windowwalk.h"

#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QTemporaryDir>

using namespace dalvo;

namespace {

class WindowFit : public testsupport::DialectTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetPostingGlobals();
        testsupport::DialectTest::SetUp();
        if (HasFatalFailure()) return;
        gMSDE = !legacy();
        gConnection = conn;
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(1, 'CEDAR RIDGE FIRE', 'OR-DEF-000123', ?)",
             {QDate(2024, 6, 1)});
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) VALUES (10, 1, 'P1AB12', 'USFS', 1)");
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Collection, "
             "Status, ParentID, AccountingID) VALUES (100, 1, 'TETON CREW 7', 'C-7', 'CRW1', 1, 'C', 0, 10), "
             "(101, 1, 'EGAN, EVE', 'O-1', 'THSP', 0, 'C', 0, 10)");
        exec(
            "INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, FedCode, "
            "KindCode, AccountingID) VALUES (1000, 100, 'ANN', 'ONEIL', '123456789', 'C', 'AD', 'FFT2', 10), "
            "(1004, 101, 'EVE', 'EGAN', '555667777', 'C', 'FED', 'THSP', 10)");
        gIncidentID = 1;
        gIncidentRow = -1;
        LoadLookupArray(LookupKind::Incidents, lookupArray(LookupKind::Incidents));
        for (int r = 0; r < lookupArray(LookupKind::Incidents).rowCount(); ++r)
            if (lookupArray(LookupKind::Incidents).value(r, 0).toInt() == 1) gIncidentRow = r;
        RegisterDebitForms();
        RegisterContractForms();
        RegisterPostForms();
        RegisterPersonnelForms();
    }
    void TearDown() override {
        for (const QString& name : RegisteredForms())
            UnregisterForm(name);
        testsupport::DialectTest::TearDown();
        ResetGlobals();
        ResetPostingGlobals();
    }
    QTemporaryDir temp;
    QString folder = qEnvironmentVariable("DALVO_WINDOW_PNG", temp.path());
};

// Every screen opened from the main window as the menus open it; the offenders listed.
QStringList walkScreens(const QString& folder);

TEST_P(WindowFit, EveryScreenShowsItsTextsWholeOnTheScreen) {
    const QStringList offenders = walkScreens(folder);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The same on a big incident's data: a crew of 62, names and codes at their columns' full
// lengths.
TEST_P(WindowFit, EveryScreenOfABigIncidentShowsItsTextsWholeOnTheScreen) {
    const generator::Result incident = testsupport::bigIncident(*db->server());
    ASSERT_GT(incident.incidentId, 0);
    gIncidentID = incident.incidentId;
    LoadLookupArray(LookupKind::Incidents, lookupArray(LookupKind::Incidents));
    for (int r = 0; r < lookupArray(LookupKind::Incidents).rowCount(); ++r)
        if (lookupArray(LookupKind::Incidents).value(r, 0).toInt() == incident.incidentId) gIncidentRow = r;
    ASSERT_GE(gIncidentRow, 0);
    // As choosing the incident in the main window sets them: its default account too.
    gAccountingID = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingID).toInt();
    const QStringList offenders = walkScreens(folder + QStringLiteral("/big"));
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The cells of a grid's shown columns that the column cuts: "column: text", the first of each.
QStringList cutCells(const forms::Grid* grid) {
    QStringList out;
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->column(c)->isVisible()) continue;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString text = grid->cellText(r, c);
            if (metrics.horizontalAdvance(text) + 6 <= grid->columnWidth(c)) continue;
            out << grid->column(c)->caption() + QStringLiteral(": ") + text;
            break;
        }
    }
    return out;
}

// The search screens opened from the menu on a big incident at 1,280 x 800 show each found row's
// texts whole in every column (LnFn and Info stood cut at their design widths: "ABBOTT, AN...").
TEST_P(WindowFit, TheSearchScreensOfABigIncidentShowTheirRowsWhole) {
    const generator::Result incident = testsupport::bigIncident(*db->server());
    ASSERT_GT(incident.incidentId, 0);
    gIncidentID = incident.incidentId;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    frmMain main;
    main.show();
    QApplication::processEvents();
    struct Case {
        const char* item;
        const char* form;
        const char* grid;
    } const cases[] = {
        {"mnuPersonnelSearch", "frmPersonnelFilter", "dbgPersonnel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = main.menuItem(QLatin1String(c.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        QWidget* w = FindLoadedForm(QLatin1String(c.form));
        ASSERT_NE(w, nullptr);
        auto* grid = w->findChild<forms::Grid*>(QLatin1String(c.grid));
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->rowCount(), 1000);
        const QStringList cut = cutCells(grid);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    main.CloseChildForms();
}

QStringList walkScreens(const QString& folder) {
    QDir().mkpath(folder);
    QStringList offenders;
    // A box on the way is answered with its escape answer and listed.
    QString screen = QStringLiteral("frmMain");
    forms::DialogScript script(
        [&](const QString& m) { offenders << screen + QStringLiteral(": a box: ") + m; });
    frmMain main;
    main.show();
    QApplication::processEvents();
    offenders << testsupport::windowOffenders(&main, "frmMain");
    main.grab().save(folder + "/frmMain.png");
    struct Open {
        const char* key;
        int tab;
    } const screens[] = {
        {"Personnel", 0},   {"Personnel", 1}, {"Crews", 0},       {"Crews", 1},     {"Crews", 2},
        {"Crews", 3},       {"Roster", 0},    {"Filter", 0},      {"Resources", 0}, {"Deductions", 0},
        {"Deductions", 1},  {"Post", 0},      {"Post", 1},        {"Post", 2},      {"Contractor", 0},
        {"SearchEquip", 0}, {"Incidents", 0}, {"AdminOffice", 0}, {"Accounts", 0},
    };
    QStringList opened;
    for (const Open& s : screens) {
        const std::optional<ScreenTarget> target = ScreenForKey(s.key);
        if (!target) {
            ADD_FAILURE() << s.key;
            continue;
        }
        main.OpenForm(s.key, true, s.tab);
        QApplication::processEvents();
        QWidget* w = FindLoadedForm(target->form);
        if (!w) {
            ADD_FAILURE() << s.key << " opened nothing";
            continue;
        }
        const QString name = target->form + QStringLiteral(" ") + s.key + QString::number(s.tab);
        screen = name;
        offenders << testsupport::windowOffenders(w, name) << testsupport::faintTexts(w, name);
        main.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        opened << target->form;
    }
    // Every registered window was among them.
    for (const QString& name : RegisteredForms())
        EXPECT_TRUE(opened.contains(name)) << name.toStdString();
    screen = QStringLiteral("closing");
    main.CloseChildForms();
    return offenders;
}

INSTANTIATE_TEST_SUITE_P(Server, WindowFit, ::testing::Values(testsupport::Dialect::Server),
                         testsupport::dialectName);

} // namespace
