// Every window of the administration console, opened as its menus and its start open them, on
// a 1280x800 screen: each caption shows whole and each window stands wholly on the screen. The
// import window also loads the sample export and goes on to the resource step, and its grid
// columns show the loaded rows whole. The windows are also written to PNG files for a person
// to look at (KEYSTEAD_WINDOW_PNG names the folder; the test's temporary folder otherwise).
// The sweep runs on an empty suite database and on one holding a big generated incident.

#include "keystead/console/frmlogin.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/maintenancedialogs.h"
#include "keystead/import/frmimport.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/bigincident.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowwalk.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <iostream>

using namespace keystead;

namespace {

// Cells of the grid's shown columns whose text is cut off as the grid draws it.
QStringList cutCells(const forms::Grid* g, const QString& name) {
    QStringList out;
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        for (int r = 0; r < g->rowCount(); ++r) {
            const QModelIndex i = g->model()->index(r, c);
            QFont f = g->font();
            if (const QVariant v = g->model()->data(i, Qt::FontRole); v.isValid()) f = v.value<QFont>();
            const QString text = g->cellText(r, c);
            const int needed = QFontMetrics(f).horizontalAdvance(text) + 2 * margin;
            const int has = g->columnWidth(c) - (g->showGrid() ? 1 : 0);
            if (needed > has)
                out << QStringLiteral("%1 row %2 column %3 \"%4\" needs %5, has %6")
                           .arg(name)
                           .arg(r)
                           .arg(g->column(c)->caption(), text)
                           .arg(needed)
                           .arg(has);
        }
    }
    return out;
}

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(dir.path());
        frmMain::setImportWizard([](frmMain* m) { frmImport::Show(m); });
    }
    void TearDown() override {
        frmMain::setImportWizard({});
        qunsetenv("CORVANE_DATABASE_DIR");
    }
    // Checks the window as it shows now and keeps its picture.
    void look(QWidget* w, const QString& name) {
        offenders << testsupport::windowOffenders(w, name);
        w->grab().save(folder + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) +
                       QStringLiteral(".png"));
    }
    // Every window the menus and the start open, looked at.
    void sweepEveryWindow();
    bool incidentStored = false;
    QTemporaryDir dir;
    testsupport::TestDatabase db;
    QString folder = qEnvironmentVariable("KEYSTEAD_WINDOW_PNG", dir.path());
    QStringList offenders;
};

void WindowFit::sweepEveryWindow() {
    QDir().mkpath(folder);
    // Boxes a window shows as it opens are answered with their escape answer and listed.
    QStringList boxes;
    forms::DialogScript script([&](const QString& m) { boxes << m; });
    testsupport::ModalGuard guard;

    frmMain main;
    main.LoadDBs(db.name());
    main.show();
    QApplication::processEvents();
    look(&main, QStringLiteral("frmMain"));

    // The start's dialogs; cancelling the log-in forgets the server, so the session signs in
    // again after.
    {
        frmPassword first(true, &main);
        frmLogin login(&main);
        for (QDialog* d : {static_cast<QDialog*>(&first), static_cast<QDialog*>(&login)}) {
            testsupport::whenModal([&](QDialog* shown) {
                look(shown, shown->objectName() + QStringLiteral(" at the start"));
                shown->reject();
            });
            d->exec();
        }
    }
    consoletest::signIn(dir.path());

    // What the menus open, modal or not.
    QStringList opened;
    const char* const items[] = {
        "mnuAttachDatabase",   "mnuBackupDatabase", "mnuRestoreDatabase",  "mnuCopyDatabase",
        "mnuRenameDatabase",   "mnuRepository",     "mnuUpdateStatistics", "mnuChangePassword",
        "mnuSetDalvoPassword", "mnuAbout"};
    for (const char* item : items) {
        QAction* a = main.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        const QWidgetList tops = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(tops.cbegin(), tops.cend());
        bool modal = false;
        testsupport::whenModal([&, item](QDialog* d) {
            modal = true;
            look(d, QString::fromLatin1(item) + QLatin1Char(' ') + testsupport::windowName(d));
            opened << QString::fromLatin1(item);
            d->reject();
        });
        a->trigger();
        QApplication::processEvents();
        if (modal) continue;
        testsupport::ModalDriver::instance().clear();
        // A window that stays open beside the console.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible() || w == &main) continue;
            look(w, QString::fromLatin1(item) + QLatin1Char(' ') + testsupport::windowName(w));
            opened << QString::fromLatin1(item);
            w->close();
        }
        QApplication::processEvents();
    }
    for (const char* item : items)
        EXPECT_TRUE(opened.contains(QString::fromLatin1(item))) << item << " opened no window";
    // Kept from the menu, but a window of its own all the same.
    {
        frmShrink shrink(&main);
        testsupport::whenModal([&](QDialog* d) {
            look(d, QStringLiteral("frmShrink"));
            d->reject();
        });
        shrink.exec();
    }

    // The import window, empty, then with the sample's incident and its orders.
    bool imported = false;
    testsupport::whenModal([&](QDialog* d) {
        auto* w = qobject_cast<frmImport*>(d);
        ASSERT_NE(w, nullptr);
        imported = true;
        look(w, QStringLiteral("frmImport"));
        w->txtFileName->setText(testsupport::sourceDir() + QStringLiteral("/tests/data/import/sample.txt"));
        w->cmdLoad_Click();
        QApplication::processEvents();
        // With an incident stored already the wizard offers to match it first.
        EXPECT_EQ(w->ImportStep, incidentStored ? "Match/Add Incident" : "Add Incident");
        w->cmdAddAll_Click();
        QApplication::processEvents();
        look(w, QStringLiteral("frmImport Add Incident"));
        offenders << cutCells(w->grdSendra, "grdSendra") << cutCells(w->grdCorvane, "grdCorvane");
        w->cmdNext_Click();
        QApplication::processEvents();
        EXPECT_EQ(w->ImportStep, "Add Resources");
        EXPECT_GT(w->grdSendra->rowCount(), 10);
        look(w, QStringLiteral("frmImport Add Resources"));
        offenders << cutCells(w->grdSendra, "grdSendra");
        w->cmdAddAll_Click();
        QApplication::processEvents();
        EXPECT_GT(w->grdCorvane->rowCount(), 10);
        look(w, QStringLiteral("frmImport Add Resources, all added"));
        offenders << cutCells(w->grdCorvane, "grdCorvane");
        w->reject();
    });
    main.findChild<QAction*>(QStringLiteral("mnuImportData"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(imported);

    if (!boxes.isEmpty()) std::cout << "boxes:\n" << boxes.join('\n').toStdString() << std::endl;
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    sweepEveryWindow();
}

// The same on a database holding a big generated incident, as the statistics and the import
// meet it on a real incident.
class BigIncidentWindowFit : public WindowFit {
protected:
    void SetUp() override {
        testsupport::bigIncident(db);
        incidentStored = true;
        WindowFit::SetUp();
    }
};

TEST_F(BigIncidentWindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    sweepEveryWindow();
}

} // namespace
