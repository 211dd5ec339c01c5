// Every window of the check-in program at its opening size on a 1280x800 screen: each caption
// shows whole and each window stands on the screen. The windows are also written to PNG files
// for a person to look at (TOVAN_WINDOW_PNG names the folder; the test's temporary folder
// otherwise).

#include "tests/support/modal.h"
#include "tests/support/windowwalk.h"
#include "tests/tovan/entry/entrydb.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/options.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/register.h"
#include "tovan/reports/runreports.h"

#include <QDir>
#include <QTemporaryDir>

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
    QTemporaryDir temp;
    QString folder = qEnvironmentVariable("TOVAN_WINDOW_PNG", temp.path());
    QStringList offenders;
};

} // namespace

TEST_F(WindowFit, EveryWindowShowsItsTextsWholeOnTheScreen) {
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
    f = edit(101);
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
    select({101});
    gDeleteContext = QStringLiteral("tableview");
    walkModal(DeleteRecords, "frmDeleteRec");
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}
