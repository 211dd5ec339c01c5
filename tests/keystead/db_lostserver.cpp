// The administration console on a server of the test's own, as the server stops under it and
// starts again (testsupport::sweepWindow): Refresh and a pick in each of its lists each say why
// once and leave what it shows; back, the next Refresh fills it again.

#include "corvane/passwords.h"
#include "database/suitedb.h"
#include "keystead/clsdbutils.h"
#include "keystead/console/backup.h"
#include "keystead/console/databasedialogs.h"
#include "keystead/console/frmlogin.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/console/toolpassword.h"
#include "keystead/import/frmimport.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "tests/support/lostsweep.h"
#include "tests/support/modal.h"
#include "tests/support/ownlocalinstance.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace keystead;

namespace {

// The console on the test's own server with its two databases, the server's boxes shown as
// they are.
class OwnServer : public ::testing::Test {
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
    testsupport::ModalGuard guard;
    std::unique_ptr<frmMain> main;
};

// The same, the boxes answered by the test's script.
class LostServer : public OwnServer {
protected:
    forms::DialogScript boxes{[](const QString&) {}};
};

TEST_F(OwnServer, TheConsoleKeepsWhatItShowsAndSaysWhyOnce) {
    QString error;
    // Every box answered by a key on the display.
    testsupport::SweepBoxes boxes;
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
    server.stop = server.lose;
    server.start = server.nextAction;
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
    ASSERT_TRUE(testsupport::clickOpenListRow(list, alder)) << "the list closed";
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 2000)) << "the list stayed open";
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

// The windows that open on the server's databases, opened as the user opens them while the
// server stays stopped, each box answered with Enter: one box in words (the server, what was not
// done, what to do; no driver text, no socket), the dialog not left standing empty; the server
// started, the same keys open it with its databases and the import loads.
TEST_F(OwnServer, WindowsOpenedOnAStoppedServerSayWhyInWordsAndOpenOnceItIsBack) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The windows that open for one press, by title; a box is answered with Enter, a dialog
    // closed; what a box says.
    struct Opened {
        QStringList titles, said;
    };
    const auto watch = [](int windows) {
        auto opened = std::make_shared<Opened>();
        for (int i = 0; i < windows; ++i)
            testsupport::whenModal([opened](QDialog* d) {
                opened->titles << d->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(d)) {
                    opened->said << box->text();
                    QTest::keyClick(box, Qt::Key_Return);
                } else {
                    opened->titles << QString::number(d->findChild<QComboBox*>()->count());
                    d->reject();
                }
            });
        return opened;
    };
    const auto rename = [&] {
        // The console in front, as the user comes back to it.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        testsupport::pressKey(Qt::Key_A, Qt::AltModifier);
        testsupport::pressKey(Qt::Key_N);
        QApplication::processEvents();
    };
    const auto inWords = [](const QStringList& said, const QString& what) {
        ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
        const QString& text = said.front();
        EXPECT_TRUE(text.contains("does not answer")) << text.toStdString();
        EXPECT_TRUE(text.contains(what)) << text.toStdString();
        for (const char* raw : {"socket", ".s.PGSQL", "could not connect", "SQL Server does not exist"})
            EXPECT_FALSE(text.contains(QLatin1String(raw))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d{6}"))))
            << "an error number: " << text.toStdString();
    };
    // Backup is no dialog of its own loop: it stands open beside the console.
    const auto backup = [&] {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        testsupport::pressKey(Qt::Key_A, Qt::AltModifier);
        testsupport::pressKey(Qt::Key_B);
        QApplication::processEvents();
    };
    const auto shownWindow = [](const char* name) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
        return nullptr;
    };
    const auto backupWindow = [&] { return shownWindow("frmBackupDB"); };
    // Copy Database stands open beside the console too, its source the chosen database's file.
    const auto copy = [&] {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        testsupport::clickMenu(main->menuBar(), {QStringLiteral("Action"), QStringLiteral("Copy Database")});
    };
    const auto copyWindow = [&] { return shownWindow("frmCopyDatabase"); };
    // Create Repository file: its box answered with Enter, the dialog itself closed once its
    // source is noted.
    struct Repository {
        QStringList said;
        QString source; // empty when the dialog did not open
    };
    const auto repository = [&](int windows) {
        auto seen = std::make_shared<Repository>();
        for (int i = 0; i < windows; ++i)
            testsupport::whenModal([seen](QDialog* d) {
                if (auto* box = qobject_cast<QMessageBox*>(d)) {
                    seen->said << box->text();
                    QTest::keyClick(box, Qt::Key_Return);
                } else {
                    seen->source = d->findChild<QLineEdit*>(QStringLiteral("txtSource"))->text();
                    d->reject();
                }
            });
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        testsupport::clickMenu(main->menuBar(),
                               {QStringLiteral("Action"), QStringLiteral("Create Repository file")});
        testsupport::ModalDriver::instance().clear();
        return seen;
    };
    keystead::frmImport import(QStringLiteral("embers"));
    ASSERT_TRUE(import.isConnected());
    import.txtFileName->setText(testsupport::sourceDir() + QStringLiteral("/tests/data/import/sample.txt"));
    frmMain::setImportWizard([](frmMain* console) { frmImport::Show(console); });
    const auto noWizard = qScopeGuard([] { frmMain::setImportWizard({}); });
    ASSERT_TRUE(local.stop());
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        auto opened = watch(2);
        rename();
        testsupport::ModalDriver::instance().clear();
        EXPECT_EQ(opened->titles.size(), 1) << opened->titles.join(" / ").toStdString();
        inWords(opened->said, QStringLiteral("(local)"));

        opened = watch(1);
        import.setModal(false);
        import.show();
        QTest::mouseClick(import.cmdLoad, Qt::LeftButton);
        QApplication::processEvents();
        inWords(opened->said, QStringLiteral("The import file was not loaded: the server (local)"));
        import.hide();

        // Import Data opens on a connection of its own to the database chosen.
        opened = watch(1);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        testsupport::pressKey(Qt::Key_A, Qt::AltModifier);
        testsupport::pressKey(Qt::Key_M);
        QApplication::processEvents();
        testsupport::ModalDriver::instance().clear();
        inWords(opened->said,
                QStringLiteral("The import cannot connect to the database embers: the server (local)"));

        opened = watch(1);
        backup();
        testsupport::ModalDriver::instance().clear();
        inWords(opened->said, QStringLiteral("(local)"));
        EXPECT_EQ(backupWindow(), nullptr) << "Backup Database stands open without its databases";
        if (QWidget* w = backupWindow()) w->close();

        opened = watch(1);
        copy();
        testsupport::ModalDriver::instance().clear();
        inWords(opened->said, QStringLiteral("(local)"));
        EXPECT_EQ(copyWindow(), nullptr) << "Copy Database stands open without the chosen database's file";
        if (QWidget* w = copyWindow()) w->close();

        const auto seen = repository(2);
        inWords(seen->said, QStringLiteral("(local)"));
        EXPECT_TRUE(seen->source.isEmpty()) << "Create Repository file opened without the chosen database's "
                                               "file and its incidents: "
                                            << seen->source.toStdString();
    }
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    auto opened = watch(1);
    rename();
    EXPECT_EQ(opened->titles, (QStringList{QStringLiteral("Rename Database"), QStringLiteral("2")}));
    backup();
    QWidget* shown = backupWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<QComboBox*>(QStringLiteral("cboDatabases"))->count(), 2);
    shown->close();
    copy();
    shown = copyWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->findChild<QLineEdit*>(QStringLiteral("txtMDFSource"))->text().endsWith("embers.mdf"))
        << shown->findChild<QLineEdit*>(QStringLiteral("txtMDFSource"))->text().toStdString();
    shown->close();
    const auto seen = repository(1);
    EXPECT_TRUE(seen->said.isEmpty()) << seen->said.join(" / ").toStdString();
    EXPECT_TRUE(seen->source.endsWith(QStringLiteral("embers.mdf"))) << seen->source.toStdString();
    import.show();
    // The import's own connection, lost with the server, may say so once before the load.
    opened = watch(1);
    QTest::mouseClick(import.cmdLoad, Qt::LeftButton);
    QApplication::processEvents();
    testsupport::ModalDriver::instance().clear();
    if (import.lblSendraIncident[1]->text().isEmpty()) {
        QTest::mouseClick(import.cmdLoad, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_FALSE(import.lblSendraIncident[1]->text().isEmpty()) << opened->said.join(" / ").toStdString();
}

// Every command of the Action and Security menus chosen as the user chooses it, first with the
// server there, then with it stopped and kept away, each box answered by a key on the display: on
// the stopped server it says why once, naming the server, and opens nothing, or opens a window
// whose lists that held rows show that they could not be read. Backup, Copy and Import stand open
// beside the console (WindowsOpenedOnAStoppedServerSayWhyInWordsAndOpenOnceItIsBack); Refresh is
// the console's own (TheConsoleKeepsWhatItShowsAndSaysWhyOnce).
TEST_F(OwnServer, EveryCommandChosenOnAStoppedServerSaysWhyOnceOrShowsWhatItCouldNotRead) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const QStringList beside = {QStringLiteral("mnuBackupDatabase"), QStringLiteral("mnuCopyDatabase"),
                                QStringLiteral("mnuImportData"), QStringLiteral("mnuRefresh")};
    testsupport::SweepBoxes boxes;
    testsupport::OpenedDialog opened;
    testsupport::noteOpenedDialogs(boxes, opened);
    QString error;
    QStringList offenders;
    for (const char* menuName : {"mnuAction", "mnuSecurity"}) {
        auto* menu = main->findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        const QString title = menu->title().remove(QLatin1Char('&'));
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || beside.contains(item->objectName())) continue;
            const QString caption = item->text().remove(QLatin1Char('&'));
            const QString name = title + QStringLiteral(" > ") + caption;
            const auto choose = [&] {
                main->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
                opened = {};
                testsupport::clickMenu(main->menuBar(), {title, caption});
                QApplication::processEvents();
            };
            ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
            ASSERT_NO_FATAL_FAILURE(choose());
            const testsupport::OpenedDialog there = opened;
            ASSERT_TRUE(local.stop());
            const size_t shown = boxes.shown().size();
            ASSERT_NO_FATAL_FAILURE(choose());
            // A command that starts the private server itself did its job with the server there.
            if (local.isRunning()) continue;
            size_t told = 0;
            bool named = true;
            for (size_t b = shown; b < boxes.shown().size(); ++b)
                if (boxes.shown()[b].buttons <= 1) {
                    ++told;
                    named = named && boxes.shown()[b].text.contains(QLatin1String("does not answer"));
                }
            if (told > 1 || !named)
                offenders << name + QStringLiteral(": ") + QString::number(told) +
                                 QStringLiteral(" boxes, at most one naming the server wanted: ") +
                                 testsupport::detail::boxTexts(boxes, shown);
            // Every command acts on the server: one that opens nothing says why, or asks first.
            if (opened.title.isEmpty() && boxes.shown().size() == shown)
                offenders << name + QStringLiteral(": opened nothing and said nothing");
            if (!opened.title.isEmpty())
                offenders << testsupport::listsEmptiedUnsaid(name, there.rows, opened.rows,
                                                             opened.saysUnread);
        }
    }
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The server gone right after the log-in, before the console read its lists: one box says
// why, and the console stands with its lists showing that they could not be read, as long as
// the server stays away, whatever is pressed; each press says why once. Back, the next press
// reads them, and the console goes on as after a log-in (it opened blank, as if the server had
// no databases, and stayed the unnamed "Keystead" until the program was started again).
TEST_F(OwnServer, AServerGoneRightAfterTheLogInIsReadAgainAtTheNextPress) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    server::Failure f;
    bool oldRefused = false;
    ASSERT_TRUE(
        ChangeToolPassword(QStringLiteral("(local)"), nullptr, QStringLiteral("ember1"), &f, &oldRefused))
        << f.text.toStdString();
    main.reset();
    resetSession();
    // What each box said; a box is answered with Enter once it has the keyboard.
    QStringList said;
    const auto answerBox = [&said] {
        testsupport::whenModal([&said](QDialog* d) {
            ASSERT_TRUE(QTest::qWaitFor([d] { return testsupport::hasKeyboard(d); }, 10000));
            if (auto* box = qobject_cast<QMessageBox*>(d)) said << box->text();
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
    };
    testsupport::whenModal([this](QDialog* login) {
        ASSERT_EQ(login->objectName(), QStringLiteral("frmLogin"));
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ASSERT_TRUE(QTest::qWaitFor(
            [login, password] { return testsupport::hasKeyboard(login) && password->hasFocus(); }, 10000));
        // The server goes as the log-in is accepted, before the console's own first look.
        QObject::connect(login, &QDialog::accepted, login, [this] { ASSERT_TRUE(local.stop()); });
        testsupport::typeKeys(QStringLiteral("ember1"));
        testsupport::pressKey(Qt::Key_Return);
    });
    answerBox();
    frmMain console;
    ASSERT_TRUE(console.Form_Load());
    testsupport::ModalDriver::instance().clear();
    ASSERT_FALSE(local.isRunning());
    ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
    EXPECT_TRUE(said.front().contains(QStringLiteral("does not answer"))) << said.front().toStdString();
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&console));
    ASSERT_TRUE(QTest::qWaitFor([&console] { return testsupport::hasKeyboard(&console); }, 10000));
    auto* list = console.lstDatabases;
    const auto unread = [](QAbstractItemView* view) {
        const auto* mark = view->viewport()->findChild<QLabel*>(QStringLiteral("unreadMark"));
        return mark && mark->isVisible() && mark->text() == forms::unreadListText();
    };
    EXPECT_TRUE(unread(list));
    EXPECT_TRUE(unread(console.lvwProcesses));
    auto* refresh = console.findChild<QToolBar*>(QStringLiteral("tlb"))
                        ->widgetForAction(console.findChild<QAction*>(QStringLiteral("refresh")));
    ASSERT_NE(refresh, nullptr);
    // The presses of a user waiting for the server: each says why once and leaves the lists
    // showing that they could not be read.
    const std::vector<std::pair<const char*, std::function<void()>>> presses{
        {"F5", [] { testsupport::pressKey(Qt::Key_F5); }},
        {"the Refresh button", [&] { testsupport::clickAt(refresh); }},
        {"a click in the list", [&] { testsupport::clickAt(list); }},
        {"Action > Refresh",
         [&] {
             testsupport::clickMenu(console.menuBar(), {"Action", "Refresh"});
         }},
    };
    // The press is done once its boxes are answered and the console has the keyboard again.
    const auto pressDone = [&] {
        return !said.isEmpty() && !QApplication::activeModalWidget() && testsupport::hasKeyboard(&console);
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        said.clear();
        answerBox();
        answerBox(); // a second box, if one came, is answered too and counted
        press();
        EXPECT_TRUE(QTest::qWaitFor(pressDone, 10000));
        testsupport::ModalDriver::instance().clear();
        ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
        EXPECT_TRUE(said.front().contains(QStringLiteral("does not answer"))) << said.front().toStdString();
        EXPECT_TRUE(unread(list));
        EXPECT_TRUE(unread(console.lvwProcesses));
        EXPECT_EQ(console.windowTitle(), QStringLiteral("Keystead"));
    }
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    said.clear();
    testsupport::pressKey(Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(said.isEmpty()) << said.join(" / ").toStdString();
    EXPECT_EQ(console.windowTitle(),
              QStringLiteral("Corvane Administration Tool - ") + session().SessionServer);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("alder"), QStringLiteral("embers")}));
    EXPECT_FALSE(unread(list));
    EXPECT_FALSE(unread(console.lvwProcesses));
    EXPECT_GT(console.lvwProcesses->topLevelItemCount(), 0);
    console.close();
}

// The server's folder moved away while the console was closed: its log-in names the folder and
// its passwords file and says to put it back, as the other programs do, where it said to start a
// server no start can bring back; nothing is made in its place. Escape then leaves the log-in
// with no server (the console went on to the server tried, opening blank after a second box);
// the folder put back, trying again logs in.
TEST_F(OwnServer, TheLogInWithTheServersFolderGoneNamesItAndTheWayBack) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    session().LocalMachineName = QStringLiteral("(local)");
    QString error;
    ASSERT_TRUE(local.execute(QStringLiteral("postgres"),
                              QStringLiteral("ALTER ROLE vesapp PASSWORD '%1'")
                                  .arg(corvane::sqlFormOfPassword(QStringLiteral("ember1"))),
                              &error))
        << error.toStdString();
    const QString folder = local.options().clusterDir;
    const QString credentials = local.options().credentialsFile;
    ASSERT_TRUE(local.stop());
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    // The password typed and Enter pressed, as a user logs in; the boxes it raises.
    const auto logIn = [](frmLogin& login) {
        testsupport::whenModal([](QDialog*) {}); // typed into below, as a user does
        login.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&login));
        // The keyboard given back to the window from the one before, as a user sees the caret.
        auto* password = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        EXPECT_TRUE(QTest::qWaitFor(
            [password] { return password->hasFocus() && QApplication::focusWidget() == password; }, 5000))
            << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("ember1"));
        auto said = std::make_shared<QStringList>();
        testsupport::whenModal([said](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) *said << box->text();
            QTest::keyClick(d, Qt::Key_Return);
        });
        testsupport::pressKey(Qt::Key_Return);
        QApplication::processEvents();
        return said;
    };
    {
        frmLogin login(main.get());
        const auto said = logIn(login);
        ASSERT_EQ(said->size(), 1) << said->join(" / ").toStdString();
        const QString& text = said->front();
        EXPECT_TRUE(text.startsWith(QStringLiteral("The server is stopped.\nServer: (local)\\CORVANE (this "
                                                   "computer's private server).\nThe folder ")))
            << text.toStdString();
        for (const QString& named : QStringList{folder + QStringLiteral(", is gone"), credentials,
                                                QStringLiteral("Put the folder back")})
            EXPECT_TRUE(text.contains(named)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("corvane-server start"))) << text.toStdString();
        EXPECT_NE(login.result(), QDialog::Accepted);
        EXPECT_FALSE(QFileInfo::exists(folder));
        ASSERT_TRUE(login.isVisible());
        testsupport::pressKey(Qt::Key_Escape);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(session().SessionServer, QString());
    }
    testsupport::ModalDriver::instance().clear();
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    frmLogin login(main.get());
    const auto said = logIn(login);
    EXPECT_TRUE(said->isEmpty()) << said->join(" / ").toStdString();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(local.isRunning());
    testsupport::ModalDriver::instance().clear();
}

} // namespace

// The Dalvo password commands chosen with the private server stopped start it, as every program
// does, and say so in the terminal: a user who stopped it learns why it runs again.
TEST_F(OwnServer, ThePasswordCommandsSayInTheTerminalThatTheyStartedTheServer) {
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    for (const char* item : {"Set Dalvo Password", "Clear Dalvo Password"}) {
        SCOPED_TRACE(item);
        QString error;
        ASSERT_TRUE(local.stop(&error)) << error.toStdString();
        ASSERT_FALSE(local.isRunning());
        // The password dialog, where one opens, is left by Cancel.
        if (QLatin1String(item).startsWith(QLatin1String("Set")))
            testsupport::whenModal([](QDialog* d) { d->reject(); });
        testing::internal::CaptureStderr();
        testsupport::clickMenu(main->menuBar(), {QStringLiteral("Security"), QString::fromLatin1(item)});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(local.isRunning());
        EXPECT_NE(said.find(QString(QCoreApplication::applicationName() + QStringLiteral(": ") +
                                    local.startedText())
                                .toStdString()),
                  std::string::npos)
            << said;
    }
}

// The Dalvo password commands with the server away say why once, in words: which server, that
// the password was not changed, and what to do; no error number. Set Dalvo Password opens no
// dialog it could only guess the mode of (it asked for an old password the server may not have);
// an OK pressed as the server goes says why, keeps the typing, and once it is back stores it.
// Clear SSN/EIN, both warnings answered Yes with the server away: one box in words with the way
// on, not the driver's text; back, the same answers clear.
TEST_F(OwnServer, ClearSsnEinOnAServerAwaySaysWhyInWordsAndClearsOnceItIsBack) {
    QStringList said;
    // Each box answered by a key once it has the keyboard: Y at the warnings, Enter at the last.
    const auto answerBoxes = [&said] {
        for (int i = 0; i < 3; ++i)
            testsupport::whenModal([&said](QDialog* d) {
                ASSERT_TRUE(QTest::qWaitFor([d] { return testsupport::hasKeyboard(d); }, 15000));
                auto* box = qobject_cast<QMessageBox*>(d);
                ASSERT_NE(box, nullptr) << d->windowTitle().toStdString();
                said << box->text();
                QTest::keyClick(d->windowHandle(), box->buttons().size() > 1 ? Qt::Key_Y : Qt::Key_Return);
            });
    };
    const QString clear = QStringLiteral("Clear SSN/EIN");
    {
        testsupport::ServerAway away(local);
        said.clear();
        answerBoxes();
        testsupport::clickMenu(main->menuBar(), {QStringLiteral("Security"), clear});
        testsupport::ModalDriver::instance().clear();
        ASSERT_EQ(said.size(), 3) << said.join(" / ").toStdString();
        const QString text = said.last();
        EXPECT_TRUE(text.startsWith(QStringLiteral("The SSN's and EIN's were not cleared"))) << text;
        EXPECT_TRUE(text.contains(QStringLiteral("corvane-server start"))) << text;
        EXPECT_TRUE(text.contains(session().SessionServer)) << text;
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("socket|SQL Server|\\d{3,}")))) << text;
    }
    said.clear();
    answerBoxes();
    testsupport::clickMenu(main->menuBar(), {QStringLiteral("Security"), clear});
    testsupport::ModalDriver::instance().clear();
    ASSERT_EQ(said.size(), 3) << said.join(" / ").toStdString();
    EXPECT_EQ(said.last(), QStringLiteral("Update Complete"));
}

// The database helpers' failures reach the boxes as their text: a server away says who starts it,
// once, also where the console's failure box tells the text again.
TEST_F(OwnServer, TheDatabaseHelpersOnAServerAwaySayWhoStartsItOnce) {
    const QString server = session().SessionServer;
    const QString file = QDir(server::databaseFolder()).filePath(QStringLiteral("embers.mdf"));
    testsupport::ServerAway away(local);
    clsDbUtils utils(session().login());
    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"GetAttached", [&] { utils.GetAttached(server); }},
        {"EnumConnections", [&] { utils.EnumConnections(server, file); }},
        {"CopyDB", [&] { utils.CopyDB(server, file, server::databaseFolder(), QStringLiteral("copy1")); }},
        {"CreateRepository",
         [&] {
             QString name = QStringLiteral("AZ-1_Fire");
             utils.CreateRepository(server, file, name);
         }},
        {"Attach", [&] { utils.Attach(server, file, QStringLiteral("again")); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        c.run();
        ASSERT_EQ(utils.GetErrorCode().toInt(), static_cast<int>(server::adminerr::NoServer));
        const QString text = utils.GetErrorDescription().toString();
        EXPECT_TRUE(text.contains(QStringLiteral("does not answer"))) << text;
        EXPECT_EQ(text.count(QStringLiteral("corvane-server start")), 1) << text;
        const QString told = FailureText({utils.GetErrorCode().toInt(), text});
        EXPECT_EQ(told.count(QStringLiteral("corvane-server start")), 1) << told;
        EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("\\d{3,}")))) << told;
    }
    // The scheduled backup's box lists the same words, with no error number after them.
    const AutoBackupReport report = RunAutoBackup();
    ASSERT_EQ(report.failures.size(), 1) << report.failures.join(" / ");
    EXPECT_EQ(report.failures.front().count(QStringLiteral("corvane-server start")), 1)
        << report.failures.front();
    EXPECT_FALSE(report.failures.front().contains(QRegularExpression(QStringLiteral("\\d{3,}"))))
        << report.failures.front();
}

TEST_F(OwnServer, ThePasswordCommandsOnAServerAwaySayWhyInWords) {
    QStringList said;
    // The next box answered by Enter once it has the keyboard; any other window is a fault.
    const auto answerBox = [&said] {
        testsupport::whenModal([&said](QDialog* d) {
            ASSERT_TRUE(QTest::qWaitFor([d] { return testsupport::hasKeyboard(d); }, 15000));
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box) {
                ADD_FAILURE() << "the window " << d->windowTitle().toStdString() << " opened";
                d->reject();
                return;
            }
            said << box->text();
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
    };
    const QString server = session().SessionServer;
    // Away before the command: not changed, and who starts the server. Lost under an OK: the
    // data layer's words for a lost link, as every box gives them.
    const auto inWords = [&server](const QString& text, bool lostUnderOk) {
        if (lostUnderOk) {
            EXPECT_TRUE(ado::namesLostLink(text)) << text;
            EXPECT_TRUE(text.contains(QStringLiteral("nothing was saved"))) << text;
        } else {
            EXPECT_TRUE(text.startsWith(QStringLiteral("The Dalvo password was not changed.\n"))) << text;
            EXPECT_TRUE(text.contains(QStringLiteral("corvane-server start"))) << text;
        }
        EXPECT_TRUE(text.contains(server)) << text;
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d{2,}")))) << text;
    };
    {
        testsupport::ServerAway away(local);
        for (const char* item : {"Set Dalvo Password", "Clear Dalvo Password"}) {
            SCOPED_TRACE(item);
            said.clear();
            answerBox();
            answerBox(); // a second box, if one came, is answered and counted
            testsupport::clickMenu(main->menuBar(), {QStringLiteral("Security"), QString::fromLatin1(item)});
            testsupport::ModalDriver::instance().clear();
            ASSERT_EQ(said.size(), 1) << said.join(" / ");
            inWords(said.front(), false);
        }
    }

    const QString typed = QStringLiteral("Abc123");
    std::unique_ptr<testsupport::ServerAway> away;
    testsupport::whenModal([&](QDialog* d) {
        ASSERT_TRUE(QTest::qWaitFor([d] { return testsupport::hasKeyboard(d); }, 15000));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Set Dalvo Password"));
        testsupport::typeKeys(typed);
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys(typed);
        away = std::make_unique<testsupport::ServerAway>(local);
        said.clear();
        answerBox();
        testsupport::pressKey(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(said.size(), 1) << said.join(" / ");
        inWords(said.front(), true);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtConfirmPassword"))->text(), typed);
        away.reset();
        ASSERT_TRUE(QTest::qWaitFor([d] { return testsupport::hasKeyboard(d); }, 15000));
        testsupport::pressKey(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible());
        if (d->isVisible()) d->reject();
    });
    testsupport::clickMenu(main->menuBar(),
                           {QStringLiteral("Security"), QStringLiteral("Set Dalvo Password")});
    EXPECT_EQ(said.size(), 1) << said.join(" / ");
    EXPECT_EQ(testsupport::scalarOn(local.adminConnInfo(QStringLiteral("embers")) +
                                        QStringLiteral(" user=qdalvapp password=") +
                                        corvane::sqlFormOfPassword(typed),
                                    QStringLiteral("SELECT current_user")),
              QStringLiteral("qdalvapp"));
}
