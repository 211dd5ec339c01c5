// The entry window with its roster, and the incidents window, rendered to PNG files for a
// person to look at (TOVAN_ENTRY_PNG names the folder; the test's temporary folder otherwise).

#include "entrydb.h"

#include "tovan/entry/maintenance.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace tovan;

namespace {

class RenderTest : public entrytest::EntryDbTest {};

} // namespace

TEST_F(RenderTest, WindowsRenderWithTheirFields) {
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariable("TOVAN_ENTRY_PNG", temp.path());
    QDir().mkpath(folder);
    frmDataEntry* f = edit(101);
    f->cmd_details_Click();
    f->show();
    QApplication::processEvents();
    const QImage entry = f->grab().toImage();
    ASSERT_FALSE(entry.isNull());
    EXPECT_TRUE(entry.save(folder + "/entry_roster.png"));
    EXPECT_GT(entry.width(), entry.height());
    frmIncidents* w = ShowIncidents();
    QApplication::processEvents();
    const QImage incidents = w->grab().toImage();
    EXPECT_TRUE(incidents.save(folder + "/incidents.png"));
    AddResource(false);
    f = gEntryForm;
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().toImage().save(folder + "/entry_add.png"));
}
