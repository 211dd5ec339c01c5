// The program's own list of windows, compiled from its main source without its main(): every
// menu item that opens a window finds it there.

#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "tests/support/qstringprint.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramWindows, EveryWindowMenuItemFindsItsWindowInTheProgramsList) {
    QTemporaryDir dir;
    fennic::Settings().SetFileName(dir.filePath("Fennic.INI"));
    fennic::RegisterProgramWindows();
    fennic::frmMDIFennic main;
    main.EnableMenus(true);
    ASSERT_FALSE(main.windowItems().empty());
    QStringList missing;
    for (const auto& [action, tag] : main.windowItems())
        if (!fennic::clsWindow::IsRegistered(tag)) missing << action->objectName() + "=" + tag;
    EXPECT_EQ(missing, QStringList{});
    for (const char* item :
         {"mnuFNew", "mnuEResources", "mnuEAcresBurned", "mnuReports", "munGTotalCost", "mnuPCreate",
          "mnuEOExtract", "mnuULockDailyRecords", "mnuFOptions", "mnuUDatabaseSQL", "mnuENarrative"})
        EXPECT_TRUE(main.menuItem(item)->isEnabled()) << item;
    fennic::clsWindow::instance().Reset();
}
