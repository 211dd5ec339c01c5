// The first start on a database without incidents, on a real X display: the box that says so
// and the incidents window after it are drawn on the screen, not left black while the program
// waits in their event loops.

#include "entrydb.h"

#include "tests/support/modal.h"
#include "tests/support/testdisplay.h"
#include "tovan/entry/maintenance.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <QWindow>

using namespace tovan;

namespace {

// The share of the window's pixels on the screen that are black, once the window manager has
// shown it and the program has had its turns: an unpainted X window shows black.
double blackShareOnceShown(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000 && !(window->windowHandle() && window->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return testsupport::blackShareOnScreen(window);
}

class StartPaintTest : public entrytest::EntryDbTest {
protected:
    // The start runs in the fixture's set-up: the two windows are driven as they open.
    void extraSetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        for (const char* table : {"accountingcodes", "persons", "resources", "incidents"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        testsupport::whenModal([this](QDialog* d) {
            boxTitle = d->windowTitle();
            boxBlack = blackShareOnceShown(d);
            d->accept();
        });
        testsupport::whenModal([this](QDialog* d) {
            auto* w = dynamic_cast<frmIncidents*>(d);
            if (!w) {
                d->reject();
                return;
            }
            incidentsBlack = blackShareOnceShown(w);
            // An incident, so that the window may close.
            db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES "
                    "(9, 'WALK FIRE', 'OR-WAL-000123')");
            w->dat_incidents->refresh();
            w->Command1_Click(1);
        });
    }
    QString boxTitle;
    double boxBlack = -1, incidentsBlack = -1;
};

} // namespace

TEST_F(StartPaintTest, TheNoIncidentsBoxAndTheIncidentsWindowAreDrawn) {
    EXPECT_EQ(boxTitle, "Initializing Incidents ...");
    ASSERT_GE(boxBlack, 0) << "the box did not open";
    EXPECT_LT(boxBlack, 0.2) << "the box stands black on the screen";
    ASSERT_GE(incidentsBlack, 0) << "the incidents window did not open";
    EXPECT_LT(incidentsBlack, 0.2) << "the incidents window stands black on the screen";
}
