// The menus of every program whose windows open inside a frame: within one menu a letter opens
// one item. Where the programs' own captions give two items one letter, the letter only moves
// between them (Enter opens the one marked); those are listed here, nothing else may share one.

#include "dalvo/shell/mainwindow.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "rusko/shell/mainwindow.h"
#include "tests/support/menuletters.h"
#include "tests/support/qstringprint.h"
#include "tovan/frame/mainwindow.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(MenuLetters, NoTwoItemsOfOneMenuShareALetterButThoseTheCaptionsGive) {
    const struct {
        const char* program;
        std::function<std::unique_ptr<forms::MdiWindow>()> open;
        QStringList shared;
    } programs[] = {
        {"Fennic",
         [] { return std::make_unique<fennic::frmMDIFennic>(); },
         {"&File > O: &Open Database... / &Options...",
          "&Edit > A: &Acres Burned... / &Accounting... / &Agencies", "&Edit > N: &NVC / &Narrative...",
          "&Edit > R: &Resources... / &Rates",
          "&Utilities > D: &Daily Record Locking... / Set System &Date/Time..."}},
        {"Dalvo", [] { return std::make_unique<dalvo::frmMain>(); }, {}},
        {"Tovan",
         [] { return std::make_unique<tovan::frmMain>(); },
         {"&File > C: &Close Database / Print &Checkout Form"}},
        {"Rusko", [] { return std::make_unique<rusko::mdiMain>(); }, {}},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const std::unique_ptr<forms::MdiWindow> main = p.open();
        EXPECT_EQ(testsupport::sharedMenuLetters(main->menuBar()), p.shared);
    }
}

// A letter two items share marks them in turn and opens neither: Fennic's Edit menu, R.
TEST(MenuLetters, ALetterTwoItemsShareMovesBetweenThem) {
    const QStringList windows{"Resource", "Rates"};
    for (const QString& tag : windows)
        fennic::clsWindow::RegisterWindow(tag, [] { return new QWidget; });
    fennic::frmMDIFennic main;
    main.EnableMenus(true);
    QMenu* edit = main.findChild<QMenu*>(QStringLiteral("mnuEdit"));
    ASSERT_NE(edit, nullptr);
    QSignalSpy opened(edit, &QMenu::triggered);
    edit->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    for (const char* marked : {"mnuEResources", "mnuERates", "mnuEResources"}) {
        QTest::keyClick(edit, Qt::Key_R);
        ASSERT_NE(edit->activeAction(), nullptr);
        EXPECT_EQ(edit->activeAction()->objectName(), marked);
        EXPECT_TRUE(edit->isVisible());
    }
    EXPECT_EQ(opened.count(), 0);
    edit->close();
    for (const QString& tag : windows)
        fennic::clsWindow::UnregisterWindow(tag);
}

} // namespace
