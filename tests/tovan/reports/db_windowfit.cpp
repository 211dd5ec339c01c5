// Every window of the check-in program at its opening size on a 1280x800 screen: each caption
// shows whole and each window stands on the screen. The windows are also written to PNG files
// for a person to look at (TOVAN_WINDOW_PNG names the folder; the test's temporary folder
// otherwise).

#include "platform/forms/grid.h"
#include "platform/forms/screen.h"
#include "tests/support/bigincident.h"
#include "tests/support/modal.h"
#include "tests/support/windowwalk.h"
#include "tests/tovan/entry/entrydb.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/options.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/register.h"
#include "tovan/reports/runreports.h"

#include <QDir>

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace tovan;

namespace {

class WindowFit : public entrytest::EntryDbTest {
protected:
    void extraSetUp() override {
        RegisterReports();
        gReportFolder =
            QDir(testsupport::sourceDir()).filePath(QStringLiteral("tovan/reports/standard_reports"));
    }
    // Walks a window and keeps a picture of it (a child window inside the main window).
    void walk(QWidget* w, const QString& name) {
        ASSERT_NE(w, nullptr) << name.toStdString();
        w->show();
        QApplication::processEvents();
        offenders << testsupport::windowOffenders(w, name);
        QWidget* shot = w->isWindow() ? w : w->window();
        shot->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // A modal dialog: walked while it is up, then closed.
    void walkModal(const std::function<void()>& open, const QString& name) {
        bool seen = false;
        testsupport::whenModal([&](QDialog* d) {
            seen = true;
            walk(d, name);
            d->reject();
        });
        open();
        EXPECT_TRUE(seen) << name.toStdString();
    }
    // Every window as the menus open it, the entry window on the given resource with its roster.
    void walkEveryWindow(qint32 resource);
    QTemporaryDir temp;
    QString folder = qEnvironmentVariable("TOVAN_WINDOW_PNG", temp.path());
    QStringList offenders;
};

// The same on a big incident's data.
class BigIncidentWindowFit : public WindowFit {
protected:
    void extraSetUp() override {
        WindowFit::extraSetUp();
        incident = testsupport::bigIncident(db);
        folder += QStringLiteral("/big");
    }
    generator::Result incident;
};

} // namespace

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    walkEveryWindow(101);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BigIncidentWindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
    ASSERT_GT(incident.incidentId, 0);
    gCurrentIncidentID = incident.incidentId;
    view->dat_tableview->refresh();
    view->calc_quickstats();
    const qint32 crew = testsupport::bigCrew(db, incident.incidentId);
    ASSERT_EQ(db.scalar(QString("SELECT count(*) FROM persons WHERE resourceid = %1").arg(crew)), "62");
    walkEveryWindow(crew);
    // A demob of an overhead resource, its kind described at its longest.
    const qint32 overhead =
        db.scalar(QString("SELECT min(resourceid) FROM resources WHERE incidentid = %1 AND collection = 0 "
                          "AND parentid = 0")
                      .arg(incident.incidentId))
            .toInt();
    select({overhead});
    MainForm()->menuItem("mnu_edit(2)")->trigger();
    walk(gEntryForm, "frmDataEntry demob");
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

void WindowFit::walkEveryWindow(qint32 resource) {
    QDir().mkpath(folder);
    walk(MainForm(), "frmMain");
    // Tall enough for a page of the list, not only as wide as its layout.
    EXPECT_GE(MainForm()->height(), forms::availableArea(MainForm()).height() * 3 / 4);
    walk(view, "frmTableView");
    frmDataEntry* f = add();
    walk(f, "frmDataEntry add");
    f->chkContractedResource->setChecked(true);
    f->chkContractedResource_Click();
    walk(f, "frmDataEntry add contracted");
    f->chkContractedResource->setChecked(false);
    f->chkContractedResource_Click();
    f = edit(resource);
    f->cmd_details_Click();
    walk(f, "frmDataEntry edit roster");
    walk(ShowIncidents(), "frmIncidents");
    walk(ShowGroups(), "frmGroups");
    walk(ShowIndexLists(), "frmIndexLists");
    walk(ShowRunReports(), "frmRunReports");
    walk(ShowDesignReports(), "frmDesignReports");
    walk(ShowOptions(), "frmOptions");
    walk(ShowCheckoutForm(), "frmCheckout");
    walkModal(ShowAbout, "frmAbout");
    walkModal(ShowScanningHelp, "frmScanning");
    walkModal(ShowUnderConstruction, "frmNoGo");
    select({resource});
    gDeleteContext = QStringLiteral("tableview");
    walkModal(DeleteRecords, "frmDeleteRec");
}

// What the windows put into their boxes and lists shows whole where it fits, and from its start
// where it cannot: the incident's name in the entry window, the original order with the roster
// panel open and shut, and the Strike Teams window's Kind column.
TEST_F(WindowFit, BoxesAndListsShowWhatTheyHoldFromItsStart) {
    db.exec("UPDATE incidents SET incidentname = 'GENERATED 1' WHERE incidentid = 7");
    db.exec("UPDATE resources SET configuration = 'S', "
            "originalorderrequest = 'OR-DEF-007 C-2 FROM THE 1ST ORDER' WHERE resourceid = 101");
    db.exec("UPDATE l_kind SET kinddesc = 'Engine Strike Team Type 3 Wildland' WHERE kindcode = 'ES3'");
    LoadIncidentList();
    view->dat_tableview->refresh();
    // Room for the text inside the box's frame and margins.
    auto room = [](const QLineEdit* e) {
        const QMargins m = e->textMargins();
        const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
        return e->contentsRect().width() - m.left() - m.right() - 2 * frame - 4;
    };
    frmDataEntry* f = edit(101);
    f->show();
    QApplication::processEvents();
    for (bool roster : {false, true}) {
        SCOPED_TRACE(roster ? "roster open" : "roster shut");
        if (roster) f->cmd_details_Click();
        QApplication::processEvents();
        ASSERT_EQ(f->fra_details->isVisible(), roster);
        QLineEdit* incident = f->txt_IncidentName->lineEdit();
        EXPECT_EQ(incident->text(), "GENERATED 1");
        EXPECT_LE(incident->fontMetrics().horizontalAdvance(incident->text()), room(incident));
        EXPECT_EQ(incident->cursorPosition(), 0);
        EXPECT_EQ(f->txt_original->text(), "OR-DEF-007 C-2 FROM THE 1ST ORDER");
        EXPECT_EQ(f->txt_original->cursorPosition(), 0) << "the order shows from its start";
    }
    frmGroups* groups = ShowGroups();
    groups->show();
    QApplication::processEvents();
    forms::Grid* list = groups->grd_resources;
    ASSERT_GT(list->rowCount(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the Kind column is cut at the list's right edge";
    offenders << testsupport::windowOffenders(groups, "frmGroups");
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// Each index list chosen with a click shows every column of its grid, headings and rows whole,
// inside a window that stands on the screen (the Agency list's second heading stood cut at the
// grid's right edge, "agencygroupic").
TEST_F(WindowFit, EachIndexListShowsEveryColumnWhole) {
    frmIndexLists* w = ShowIndexLists();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    for (int entry = 0; entry < w->List1->count(); ++entry) {
        const QString name = w->List1->item(entry)->text();
        SCOPED_TRACE(name.toStdString());
        const QRect item = w->List1->visualItemRect(w->List1->item(entry));
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        ASSERT_EQ(w->Label1->text(), name);
        forms::Grid* grid = w->grd_lookup;
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "a column is cut at the grid's right edge";
        offenders << testsupport::windowOffenders(w, QStringLiteral("frmIndexLists ") + name);
        EXPECT_TRUE(forms::availableArea(w).contains(w->frameGeometry())) << "the window leaves the screen";
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// A list chosen fits the window to itself whatever was chosen before: as wide as when it is the
// first list chosen, narrower after a wider list too (the window kept the widest list's width).
TEST_F(WindowFit, EachIndexListFitsTheWindowWhateverWasChosenBefore) {
    const auto choose = [](frmIndexLists* w, int entry) {
        const QRect item = w->List1->visualItemRect(w->List1->item(entry));
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        EXPECT_EQ(w->Label1->text(), w->List1->item(entry)->text());
    };
    const auto closeWindow = [](frmIndexLists* w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    std::vector<int> alone;
    for (int entry = 0;; ++entry) {
        frmIndexLists* w = ShowIndexLists();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        if (entry == w->List1->count()) {
            closeWindow(w);
            break;
        }
        choose(w, entry);
        alone.push_back(w->frameGeometry().width());
        closeWindow(w);
    }
    ASSERT_FALSE(alone.empty());
    frmIndexLists* w = ShowIndexLists();
    QApplication::processEvents();
    std::vector<int> order(alone.size());
    for (size_t i = 0; i < alone.size(); ++i)
        order[i] = static_cast<int>(i);
    order.insert(order.end(), order.rbegin(), order.rend());
    for (const int entry : order) {
        SCOPED_TRACE(w->List1->item(entry)->text().toStdString());
        choose(w, entry);
        EXPECT_EQ(w->frameGeometry().width(), alone[static_cast<size_t>(entry)]);
        EXPECT_TRUE(forms::availableArea(w).contains(w->frameGeometry())) << "the window leaves the screen";
    }
    closeWindow(w);
}
