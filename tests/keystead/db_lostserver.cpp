// The administration console on a server of the test's own, as the server stops under it and
// starts again (testsupport::sweepWindow): Refresh and a pick in each of its lists each say why
// once and leave what it shows; back, the next Refresh fills it again.

#include "database/suitedb.h"
#include "keystead/console/databasedialogs.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/import/frmimport.h"
#include "platform/forms/dialogs.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "tests/support/lostsweep.h"
#include "tests/support/modal.h"
#include "tests/support/ownlocalinstance.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

using namespace keystead;

namespace {

class LostServer : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        // Two databases: the first pick in the list chooses another than the one shown.
        for (const QString& name : {QStringLiteral("alder"), QStringLiteral("embers")})
            ASSERT_TRUE(suitedb::createSuiteDatabase(local, name, &error)) << error.toStdString();
        resetSession();
        Session& s = session();
        s.SessionServer = QStringLiteral("(local)");
        s.SessionLogin = QStringLiteral("VESAPP");
        server::Credentials::Files files;
        files.local = local.options().credentialsFile;
        s.SessionPassword =
            server::Credentials(files).password(QStringLiteral("(local)"), QStringLiteral("VESAPP"));
        main = std::make_unique<frmMain>();
        main->LoadDBs(QStringLiteral("embers"));
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        main.reset();
        resetSession();
    }

    testsupport::OwnLocalInstance own{QStringLiteral("/tmp/ksl-XXXXXX")};
    server::LocalServer local;
    forms::DialogScript boxes{[](const QString&) {}};
    testsupport::ModalGuard guard;
    std::unique_ptr<frmMain> main;
};

TEST_F(LostServer, TheConsoleKeepsWhatItShowsAndSaysWhyOnce) {
    QString error;
    testsupport::ServerLoss server;
    // The console opens a connection for each command: every press reaches for the server.
    bool stopped = false;
    server.lose = [&] {
        ASSERT_TRUE(local.stop());
        stopped = true;
    };
    server.found = [&] { return stopped; };
    server.nextAction = [&] {
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        stopped = false;
    };
    server.restore = server.nextAction;
    server.lostText = QStringLiteral("does not answer");
    server.live = {QStringLiteral("lvwProcesses")};
    const std::vector<testsupport::Press> menu{
        {QStringLiteral("refresh"),
         [&] { main->findChild<QAction*>(QStringLiteral("mnuRefresh"))->trigger(); }}};
    const QStringList offenders =
        testsupport::sweepWindow(main.get(), QStringLiteral("frmMain"), boxes, server, menu);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The commands work on the database the list shows chosen: a pick the server could not answer
// leaves the shown one chosen, also once the press has ended (Detach took the one shown before
// while the list showed the pressed one).
TEST_F(LostServer, APickTheServerCouldNotAnswerLeavesTheShownDatabaseChosen) {
    auto* list = main->findChild<QListWidget*>(QStringLiteral("lstDatabases"));
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> alder = list->findItems(QStringLiteral("alder"), Qt::MatchExactly);
    ASSERT_EQ(alder.size(), 1);
    ASSERT_TRUE(local.stop());
    const size_t shown = boxes.shown().size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(alder.first()).center());
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("does not answer")))
        << boxes.shown().back().text.toStdString();
    EXPECT_EQ(main->currentDatabase(), QStringLiteral("embers"));
    QStringList chosen;
    for (const QListWidgetItem* item : list->selectedItems())
        chosen << item->text();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("embers")});
}

// OK renames the database whose file the dialog shows: a database picked whose file the server
// could not tell leaves the dialog naming the one whose file it shows (it named the picked one
// over the other's file, and OK renamed the other).
TEST_F(LostServer, ARenamePickTheServerCouldNotAnswerLeavesTheDatabaseOfTheFileShown) {
    frmRenameDB rename(main.get());
    rename.setModal(false); // driven here, not by its own loop
    rename.show();
    QApplication::processEvents();
    ASSERT_EQ(rename.cboDatabases->currentText(), QStringLiteral("embers"));
    const QString file = rename.txtMDFSource->text();
    ASSERT_TRUE(file.endsWith(QStringLiteral("embers.mdf"))) << file.toStdString();
    ASSERT_TRUE(local.stop());
    const size_t shown = boxes.shown().size();
    testsupport::clickComboArrow(rename.cboDatabases);
    QAbstractItemView* list = rename.cboDatabases->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
    const QModelIndex alder = list->model()->index(rename.cboDatabases->findText(QStringLiteral("alder")), 0);
    ASSERT_TRUE(alder.isValid());
    // The list takes no click as quick as a double click after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(alder).center());
    QTest::qWait(50);
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("does not answer")))
        << boxes.shown().back().text.toStdString();
    EXPECT_EQ(rename.cboDatabases->currentText(), QStringLiteral("embers"));
    EXPECT_EQ(rename.txtMDFSource->text(), file);
}

// The import window holds its connection while it is open: lost with the server, it is opened
// again once the server is back. The first Load Data that finds the link lost says so, the
// next one loads (every Load Data said the link was lost until the window was closed).
TEST_F(LostServer, TheImportLoadsAgainOnceTheServerIsBack) {
    keystead::frmImport import(QStringLiteral("embers"));
    ASSERT_TRUE(import.isConnected());
    import.setModal(false); // driven here, not by its own loop
    import.show();
    import.txtFileName->setText(testsupport::sourceDir() + QStringLiteral("/tests/data/import/sample.txt"));
    ASSERT_TRUE(import.cmdLoad->isEnabled());
    const auto load = [&] {
        const size_t before = boxes.shown().size();
        QTest::mouseClick(import.cmdLoad, Qt::LeftButton);
        QApplication::processEvents();
        return boxes.shown().size() - before;
    };
    ASSERT_TRUE(local.stop());
    EXPECT_EQ(load(), 1u);
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    EXPECT_LE(load(), 1u);
    EXPECT_EQ(load(), 0u) << boxes.shown().back().text.toStdString();
    EXPECT_FALSE(import.lblSendraIncident[1]->text().isEmpty());
}

} // namespace
