#include "database/routines.h"
#include "lurrawizard/report.h"
#include "lurrawizard/texts.h"
#include "lurrawizard/wizard.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "tests/lurrawizard/windowfixture.h"
#include "tests/support/paintedtexts.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <tuple>

using namespace lurra;
using namespace lurratest;

TEST_F(WindowTest, NavigationAndTheServerPage) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvane Merge/Split Utility 5.01.00"));
    EXPECT_EQ(w->stepIndex(), 0);
    EXPECT_FALSE(w->cmdNav[2]->isEnabled());
    w->next();
    ASSERT_EQ(w->stepIndex(), 1);
    EXPECT_EQ(w->cboServers->itemText(0), server::LocalServer::instanceName());
    // Its two sentences stand apart.
    auto* step = w->findChild<QLabel*>(QStringLiteral("lblStep(4)"));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->text().contains(QStringLiteral("reside. You must"))) << step->text().toStdString();
    w->next();
    EXPECT_EQ(w->stepIndex(), 1);
    EXPECT_EQ(w->lblMessage->text(), QStringLiteral("Password not specified."));
    w->txtPassword->setText(QStringLiteral("   "));
    w->next();
    EXPECT_TRUE(w->lblMessage->text().startsWith(QStringLiteral("Password incorrect.\n")))
        << w->lblMessage->text().toStdString();
    w->back();
    EXPECT_EQ(w->stepIndex(), 0);
    // The split road: page 1 leads to 7, Back from 7 to 1.
    login(*w, true);
    w->back();
    EXPECT_EQ(w->stepIndex(), 1);
    forms::DialogScript script;
    w->close();
}

TEST_F(WindowTest, MergePathMessages) {
    testsupport::TestDatabase a, b;
    auto w = open();
    login(*w);
    const QString pa = dataPath(a), pb = dataPath(b);
    // One file by other names: a link, and a path relative to the working folder. The links
    // lead to the sources' files, which a database made for a test has not written yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pa).path()));
    for (const QString& path : {pa, pb}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString linkA = work.filePath("linked.mdf"), linkB = work.filePath("other.mdf");
    ASSERT_TRUE(QFile::link(pa, linkA));
    ASSERT_TRUE(QFile::link(pb, linkB));
    const QString relativeA = QDir::current().relativeFilePath(pa);
    const QString kBadName =
        "Error, the new database name cannot be used: a name may hold only letters, digits, '_' and '-' (no "
        "spaces, quotes or other signs), up to 63 of them, and may not begin with '-'.";
    const struct {
        QString d1, d2, n;
        QString message;
    } cases[] = {
        {"", pb, "x", "Error, Source Database not specified"},
        {pa, " ", "x", "Error, Database 2 not specified"},
        {work.filePath("none"), pb, "x", "Error, Database 1 does not exist"},
        {pa, work.filePath("none.MDF"), "x", "Error, Database 2 does not exist"},
        {pa, pb, "", "Error, Resulting Database not specified"},
        {pa, QFileInfo(pa).path() + "/./" + QFileInfo(pa).fileName(), "x",
         "Error, Database 1 and Database 2 are the same."},
        {pa, linkA, "x", "Error, Database 1 and Database 2 are the same."},
        {relativeA, pa, "x", "Error, Database 1 and Database 2 are the same."},
        {pa, pb, linkB, "Error, Database 1 or Database 2 are the same as the new database."},
        {pa, pb, b.name(), "Error, Database 1 or Database 2 are the same as the new database."},
        {pa, pb, work.filePath(a.name().toUpper()),
         "Error, Database 1 or Database 2 are the same as the new database."},
        {pa, pb, "O'Hara", kBadName},
        {pa, pb, "-fire", kBadName},
        {pa, pb, "bad name!", kBadName},
    };
    for (const auto& c : cases) {
        w->txtDataBasePath[0]->setText(c.d1);
        w->txtDataBasePath[1]->setText(c.d2);
        w->txtDataBasePath[2]->setText(c.n);
        w->next();
        EXPECT_EQ(w->stepIndex(), 2) << c.message.toStdString();
        EXPECT_EQ(w->lblIDMessage->text(), c.message);
    }
    // ".mdf" appended where none is given.
    EXPECT_EQ(w->txtDataBasePath[2]->text(), QStringLiteral("bad name!.mdf"));
    // A file no attached database uses.
    QFile stray(work.filePath("stray.mdf"));
    stray.open(QIODevice::WriteOnly);
    stray.close();
    w->txtDataBasePath[0]->setText(stray.fileName());
    w->txtDataBasePath[2]->setText(newName);
    w->next();
    EXPECT_EQ(w->lblIDMessage->text(), QStringLiteral("Error, Database 1 is not attached to the server."));
    forms::DialogScript script;
    w->close();
    QFile::remove(pa);
    QFile::remove(pb);
}

// An attached database has no file to browse to: the name the console lists, typed alone, is
// the database folder's, on the merge page and on the split page.
TEST_F(WindowTest, ASourceTypedByItsNameAloneIsTheDatabaseFolders) {
    testsupport::TestDatabase a, b;
    {
        auto w = open();
        login(*w);
        type(w->txtDataBasePath[0], a.name());
        type(w->txtDataBasePath[1], b.name() + ".mdf");
        type(w->txtDataBasePath[2], target);
        QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
        EXPECT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
        EXPECT_EQ(w->txtDataBasePath[0]->text(), dataPath(a));
        EXPECT_EQ(w->txtDataBasePath[1]->text(), dataPath(b));
        forms::DialogScript script;
        w->close();
    }
    auto w = open();
    login(*w, true);
    type(w->txtDataBasePath[3], a.name());
    type(w->txtDataBasePath[4], newName);
    QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
    EXPECT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
    EXPECT_EQ(w->txtDataBasePath[3]->text(), dataPath(a));
    forms::DialogScript script;
    w->close();
}

// The wizard opened before the console on a new server: every password is refused, and the
// page says that no tool password is set yet and where it is set; once the console has set one,
// it says whose password to type.
TEST_F(WindowTest, ARefusedPasswordSaysWhetherAToolPasswordIsSetAndWhere) {
    const QString settings = profile::settingsFolder() + QStringLiteral("/corvanekeystead.ini");
    const QString serverName = server::LocalServer::instanceName();
    const struct {
        bool set;
        QString says;
    } cases[] = {
        {false,
         QStringLiteral("Password incorrect.\nNo tool password is set yet for %1: start Corvane Keystead "
                        "first, which asks for one (Set Keystead Password), then type that password here.")
             .arg(serverName)},
        {true,
         QStringLiteral("Password incorrect.\nType the tool password of %1, the one Corvane Keystead logs "
                        "in with (Security > Change Keystead Password changes it).")
             .arg(serverName)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(profile::WritePrivateProfileString(
            QStringLiteral("Corvane"), QStringLiteral("Serial#"),
            c.set ? profile::OptionalText(QStringLiteral("kept-hash")) : std::nullopt, settings));
        auto w = open();
        QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
        ASSERT_EQ(w->stepIndex(), 1);
        w->cboServers->setCurrentText(serverName);
        QTest::keyClicks(w->txtPassword, QStringLiteral("FIRST1"));
        QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
        EXPECT_EQ(w->stepIndex(), 1);
        EXPECT_EQ(w->lblMessage->text(), c.says);
        forms::DialogScript script;
        w->close();
    }
    profile::WritePrivateProfileString(QStringLiteral("Corvane"), QStringLiteral("Serial#"), std::nullopt,
                                       settings);
}

// Attached as "Ridge_Merge", a database is listed by the console as ridge_merge while its file
// keeps the capitals: the split takes the listed name, as it takes the file's.
TEST_F(WindowTest, TheSplitTakesTheListedNameOfADatabaseWhoseFileHasCapitals) {
    testsupport::TestDatabase a;
    const QString capitals = a.name().toUpper();
    {
        server::AdminConnection c;
        server::Failure f;
        ASSERT_TRUE(c.open(server::LocalServer::instanceName(),
                           {testsupport::cluster().adminUser(), testsupport::cluster().adminPassword()}, &f))
            << f.text.toStdString();
        ASSERT_TRUE(server::recordFile(
            c, a.name(), QDir(server::databaseFolder()).absoluteFilePath(capitals + QStringLiteral(".mdf")),
            &f))
            << f.text.toStdString();
    }
    // The file stands where the database records it, as one attached from it does.
    QFile file(QDir(server::databaseFolder()).absoluteFilePath(capitals + QStringLiteral(".mdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& typed : {a.name(), capitals}) {
        SCOPED_TRACE(typed.toStdString());
        auto w = open();
        login(*w, true);
        type(w->txtDataBasePath[3], typed);
        type(w->txtDataBasePath[4], newName);
        QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
        EXPECT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
        // The box, and with it the lines and the last page, name the file that stands there.
        EXPECT_EQ(w->txtDataBasePath[3]->text(), file.fileName());
        forms::DialogScript script;
        w->close();
    }
    file.remove();
}

// A newer build's database named to split: Next stays on the page, and the page says why (the
// reason went to the split page's list, not shown yet, and Next did nothing without a word).
TEST_F(WindowTest, ANewerBuildsDatabaseNamedToSplitIsToldOnThePage) {
    testsupport::TestDatabase newer;
    newer.exec("UPDATE version SET version = '99.00.00' WHERE module = 'Database'");
    auto w = open();
    login(*w, true);
    type(w->txtDataBasePath[3], newer.name());
    type(w->txtDataBasePath[4], newName);
    QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
    EXPECT_EQ(w->stepIndex(), 7);
    const QString told = w->lblSplitIDmsg->text();
    EXPECT_TRUE(told.contains(suitedb::newerDatabaseText(newer.name(), "99.00.00"))) << told.toStdString();
    EXPECT_TRUE(w->lblSplitIDmsg->isVisible());
    EXPECT_EQ(w->lstProgress[static_cast<int>(ListKind::Split)]->topLevelItemCount(), 0);
    EXPECT_EQ(newer.scalar("SELECT version FROM version WHERE module = 'Database'"), "99.00.00");
    forms::DialogScript script;
    w->close();
}

// A long error line of a progress list ends in what to do next: it shows whole, wrapped.
TEST_F(WindowTest, ALongProgressLineShowsWhole) {
    const QString line =
        QStringLiteral("Error is The connection to the server VM\\CORVANE was lost. It is opened again with "
                       "your next action; nothing was saved from the last one.");
    auto w = open();
    w->show();
    for (const auto& [kind, page] :
         {std::pair{ListKind::Check, 3}, {ListKind::Merge, 5}, {ListKind::Split, 9}}) {
        SCOPED_TRACE(page);
        QTreeWidget* list = w->lstProgress[static_cast<int>(kind)];
        w->pages->setCurrentIndex(page);
        QApplication::processEvents();
        w->log(kind, line, false);
        QApplication::processEvents();
        QTreeWidgetItem* item = list->topLevelItem(list->topLevelItemCount() - 1);
        const QRect shown = list->visualItemRect(item);
        const QFontMetrics metrics(item->font(0));
        ASSERT_GT(metrics.horizontalAdvance(line), shown.width()) << "the line fits on one line anyway";
        EXPECT_GE(shown.height(),
                  metrics.boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap, line).height());
    }
    forms::DialogScript script;
    w->close();
}

TEST_F(WindowTest, VersionsTheCheckAndTheSplitRefuse) {
    testsupport::TestDatabase a, b;
    auto w = open();
    login(*w);
    w->txtDataBasePath[0]->setText(dataPath(a));
    w->txtDataBasePath[1]->setText(dataPath(b));
    w->txtDataBasePath[2]->setText(target);
    w->next();
    ASSERT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
    const struct {
        const char* source;
        const char* mergeVersion;
        const char* line;
    } cases[] = {
        {"3.20.00", "5.01.00", "The Source Database Version Is Prior To 3.21 and Not Supported."},
        {"5.01.00", "5.00.05", "Database 2 must be version 5.01.00 or greater."},
        {"5.01.00", "abc", "Database 2 must be version 5.01.00 or greater."},
    };
    for (const auto& c : cases) {
        a.exec(QStringLiteral("UPDATE version SET version = '%1' WHERE module = 'Database'").arg(c.source));
        b.exec(QStringLiteral("UPDATE version SET version = '%1' WHERE module = 'MERGEVERSION'")
                   .arg(c.mergeVersion));
        w->checkDatabases();
        EXPECT_EQ(lines(w->lstProgress[0]).last(), QString::fromLatin1(c.line));
        EXPECT_FALSE(w->cmdNav[3]->isEnabled());
        EXPECT_FALSE(w->cmdCheckDB->isEnabled());
        EXPECT_FALSE(attached(workA));
    }
    // A changed path asks for a new check.
    w->txtDataBasePath[2]->setText(target + " ");
    EXPECT_TRUE(w->cmdCheckDB->isEnabled());
    EXPECT_EQ(lines(w->lstProgress[0]), QStringList{"Press Check Databases to proceed."});
    // A split source older than 4.1 is refused every time.
    w->back();
    w->back();
    w->back();
    ASSERT_EQ(w->stepIndex(), 0);
    login(*w, true);
    a.exec("UPDATE version SET version = '4.0' WHERE module = 'Database'");
    w->txtDataBasePath[3]->setText(dataPath(a));
    w->txtDataBasePath[4]->setText(target);
    forms::DialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    w->next();
    w->next();
    EXPECT_EQ(w->stepIndex(), 7);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().text,
              QStringLiteral("The Database Selected To Split Is Prior To Version 4.1 and Not Supported!"));
    w->close();
}

TEST_F(WindowTest, AMergeWalkedPageByPage) {
    // The user's own database, named as the wizard once named its work copies, outlives the run.
    makeUsersDatabase("w_o_r_k_b");
    testsupport::TestDatabase a, b;
    generate(a, 7, 6, 12);
    generate(b, 8, 6, 12);
    a.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('ZZ1', 'A own', 0)");
    b.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('ZZ1', 'B own', 0)");
    auto w = open();
    login(*w);
    w->txtDataBasePath[0]->setText(dataPath(a));
    w->txtDataBasePath[1]->setText(dataPath(b));
    w->txtDataBasePath[2]->setText(target);
    w->next();
    ASSERT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    w->checkDatabases();
    const QStringList checked = lines(w->lstProgress[0]);
    ASSERT_EQ(checked.last(),
              QStringLiteral("Warning, There are differences between databases, press Next to view them"))
        << checked.join("\n").toStdString();
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Done"));
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    // Back from the merge page shows the check page without the report.
    w->next();
    ASSERT_EQ(w->stepIndex(), 5);
    EXPECT_TRUE(w->view->isVisible());
    EXPECT_TRUE(w->view->cmdSave->isEnabled());
    EXPECT_TRUE(w->view->rtbProblems->text().contains("ZZ1"));
    w->view->hide();
    w->back();
    EXPECT_EQ(w->stepIndex(), 3);
    EXPECT_FALSE(w->view->isVisible());
    w->next();
    w->view->hide();
    ASSERT_EQ(w->stepIndex(), 5);
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    w->runMerge();
    ASSERT_TRUE(w->mergeCompleted) << lines(w->lstProgress[2]).join("\n").toStdString();
    EXPECT_TRUE(attached(newName));
    {
        forms::DialogScript script;
        script.answer(forms::Answer::No);
        w->next();
        EXPECT_EQ(script.shown().at(0).title, QStringLiteral("Lurra: Merge Incidents?"));
    }
    ASSERT_EQ(w->stepIndex(), 6);
    EXPECT_TRUE(w->lblComplete->text().endsWith("Press Finish to exit."));
    // The result is detached at Finish: the page says so and how to use it.
    EXPECT_TRUE(w->lblComplete->text().contains("New database:\n" + target +
                                                "\n\nFinish writes the new "
                                                "database to this file and detaches it from the server."))
        << w->lblComplete->text().toStdString();
    EXPECT_TRUE(w->lblComplete->text().contains("(Action > Attach Database)"));
    EXPECT_TRUE(w->cmdNav[2]->isEnabled());
    EXPECT_EQ(lines(w->lstProgress[2]).last(), QStringLiteral("Merge Completed"));
    // Finish: the result this run wrote goes back to its file; the work databases go.
    forms::DialogScript script;
    w->close();
    EXPECT_FALSE(attached(newName));
    EXPECT_FALSE(attached(workA));
    EXPECT_FALSE(attached(workB));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(work.filePath(workA.toUpper() + ".tmp")));
    EXPECT_EQ(scalarIn("w_o_r_k_b", "SELECT incidentname FROM incidents"), "Mine");
    testsupport::cluster().execute("postgres", "DROP DATABASE w_o_r_k_b WITH (FORCE)");
}

TEST_F(WindowTest, ASplitWalkedPageByPage) {
    testsupport::TestDatabase source;
    for (quint32 seed : {11u, 12u, 13u})
        generate(source, seed, 4, 8);
    auto w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    login(*w, true);
    w->txtDataBasePath[3]->setText(dataPath(source));
    w->txtDataBasePath[4]->setText(QStringLiteral("  ") + target + QStringLiteral("  "));
    // The copy behind Next takes seconds: the page says it is working meanwhile.
    testsupport::PaintedTexts painted(w->lblSplitWorking);
    QStringList shownAtTheCopy;
    w->injectFailure = [&](const QString& step) {
        if (step == QLatin1String("copy")) shownAtTheCopy = painted.texts;
        return false;
    };
    w->next();
    ASSERT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
    EXPECT_FALSE(shownAtTheCopy.filter("Making a working copy of the database to split").isEmpty())
        << painted.texts.join('|').toStdString();
    EXPECT_FALSE(w->lblSplitWorking->isVisible());
    ASSERT_EQ(w->lstIncidents->topLevelItemCount(), 3);
    EXPECT_EQ(w->lblIncSelected->text(), QStringLiteral("Incidents checked to split: 0"));
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    w->lstIncidents->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(w->lblIncSelected->text(), QStringLiteral("Incidents checked to split: 1"));
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    const QString kept = w->lstIncidents->topLevelItem(1)->text(0);
    w->next();
    ASSERT_EQ(w->stepIndex(), 9);
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    w->runSplit();
    EXPECT_EQ(lines(w->lstProgress[1]).last(), QStringLiteral("Done. Press Next to finish."));
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    EXPECT_EQ(w->lstIncidents->topLevelItem(1)->text(1), QStringLiteral("Split"));
    EXPECT_FALSE(w->cmdSplit->isEnabled());
    w->next();
    ASSERT_EQ(w->stepIndex(), 10);
    EXPECT_TRUE(w->lblSplitComplete->text().contains(
        QStringLiteral("Incidents contained in target database: \n\n") + kept + "\n"));
    EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM incidents"), "1");
    forms::DialogScript script;
    w->close();
    // The split's result stays attached.
    EXPECT_TRUE(attached(newName));
}

// An incident whose number and name are longer than the list's column shows whole: the column
// takes the longest row and the list scrolls sideways.
TEST_F(WindowTest, ALongIncidentNameShowsWholeInTheSplitList) {
    testsupport::TestDatabase source;
    for (quint32 seed : {31u, 32u})
        generate(source, seed, 4, 8);
    source.exec("UPDATE incidents SET incidentnumber = 'CA-RRU-00987' || incidentid, "
                "incidentname = 'NORTH FORK COMPLEX FIRE, RIDGE DIVISION RECOVERY'");
    waitUntilNoSessions(source.name());
    auto w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    login(*w, true);
    w->txtDataBasePath[3]->setText(dataPath(source));
    w->txtDataBasePath[4]->setText(target);
    w->next();
    ASSERT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
    QApplication::processEvents();
    ASSERT_EQ(w->lstIncidents->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* item = w->lstIncidents->topLevelItem(i);
        const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        EXPECT_GE(w->lstIncidents->columnWidth(0), text) << item->text(0).toStdString();
    }
    forms::DialogScript script;
    w->close();
}

// Result files named with capitals, typed as a user types them: the merge's fold lists and
// folds the result's incidents, and a split's result is a database the programs can open and
// split again.
TEST_F(WindowTest, ResultsNamedWithCapitalsOpenAfterwards) {
    auto clickNext = [](Wizard& w) { QTest::mouseClick(w.cmdNav[3], Qt::LeftButton); };
    testsupport::TestDatabase a, b;
    generate(a, 21, 4, 8);
    generate(b, 22, 4, 8);
    // Codes of their own, so that the fold can join the incidents.
    b.exec("UPDATE accountingcodes SET accountingcode = 'B' || accountingcode");
    for (const QString& name : {a.name(), b.name()})
        waitUntilNoSessions(name);
    const QString merged = work.filePath("Merged_" + suffix + ".mdf");
    {
        auto w = open();
        login(*w);
        type(w->txtDataBasePath[0], dataPath(a));
        type(w->txtDataBasePath[1], dataPath(b));
        type(w->txtDataBasePath[2], merged);
        clickNext(*w);
        ASSERT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
        QTest::mouseClick(w->cmdCheckDB, Qt::LeftButton);
        clickNext(*w);
        w->view->hide();
        ASSERT_EQ(w->stepIndex(), 5);
        QTest::mouseClick(w->cmdMerge, Qt::LeftButton);
        ASSERT_TRUE(w->mergeCompleted) << lines(w->lstProgress[2]).join("\n").toStdString();
        forms::DialogScript script;
        script.answer(forms::Answer::Yes);
        clickNext(*w);
        ASSERT_EQ(w->stepIndex(), 11);
        EXPECT_EQ(script.shown().size(), 1u) << script.last().text.toStdString();
        ASSERT_EQ(w->lstMergeInc->topLevelItemCount(), 2);
        w->lstMergeInc->topLevelItem(1)->setCheckState(0, Qt::Checked);
        clickNext(*w);
        ASSERT_EQ(w->stepIndex(), 6) << lines(w->lstProgress[2]).join("\n").toStdString();
        EXPECT_EQ(lines(w->lstProgress[2]).last(), "Merge Completed");
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM incidents"), "1");
        w->close();
    }

    // A split from a lower-case file onto "Split_...", then of that result onto "Kept_...".
    testsupport::TestDatabase source;
    for (quint32 seed : {23u, 24u, 25u})
        generate(source, seed, 4, 8);
    const QString split = work.filePath("Split_" + suffix + ".mdf");
    const QString kept = work.filePath("Kept_" + suffix + ".mdf");
    for (const auto& [from, to, tick] :
         {std::tuple{dataPath(source), split, 2}, std::tuple{split, kept, 1}}) {
        SCOPED_TRACE(to.toStdString());
        waitUntilNoSessions(resultDatabaseName(from));
        auto w = open();
        login(*w, true);
        type(w->txtDataBasePath[3], from);
        type(w->txtDataBasePath[4], to);
        clickNext(*w);
        ASSERT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
        for (int i = 0; i < tick; ++i)
            w->lstIncidents->topLevelItem(i)->setCheckState(0, Qt::Checked);
        clickNext(*w);
        QTest::mouseClick(w->cmdSplit, Qt::LeftButton);
        ASSERT_EQ(lines(w->lstProgress[1]).last(), "Done. Press Next to finish.");
        forms::DialogScript script;
        w->close();
        // Opened by its name as typed, as the other programs open it.
        QString error;
        const auto conn = server.openData(databaseNameOf(to), &error);
        ASSERT_TRUE(conn) << error.toStdString();
        conn->Close();
        EXPECT_EQ(scalarIn(resultDatabaseName(to), "SELECT count(*) FROM incidents"), QString::number(tick));
    }
    for (const QString& name : {resultDatabaseName(split), resultDatabaseName(kept)})
        testsupport::cluster().execute(
            "postgres",
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server::quoteIdentifier(name)));
}

// Whole split runs beside a user's database named as the wizard once named its work copies:
// a second run onto the first's result asks before it replaces it, and when another program
// put its own database there meanwhile, the run stops and leaves that database as it is.
TEST_F(WindowTest, ASplitReplacesOnlyTheResultTheUserAgreedTo) {
    testsupport::TestDatabase source;
    for (quint32 seed : {14u, 15u, 16u})
        generate(source, seed, 4, 8);
    makeUsersDatabase("w_o_r_k_a");
    // Up to the split page with the middle incident ticked; `replace` answers the question
    // whether the result there may be replaced.
    auto toSplitPage = [&](Wizard& w, bool replace) {
        login(w, true);
        w.txtDataBasePath[3]->setText(dataPath(source));
        w.txtDataBasePath[4]->setText(target);
        forms::DialogScript script;
        if (replace) script.answer(forms::Answer::Yes);
        w.next();
        ASSERT_EQ(w.stepIndex(), 8) << w.lblSplitIDmsg->text().toStdString();
        if (replace) {
            EXPECT_EQ(script.last().text, "The Resulting database exists. Do you want to overwrite it?");
        }
        w.lstIncidents->topLevelItem(1)->setCheckState(0, Qt::Checked);
        w.next();
        ASSERT_EQ(w.stepIndex(), 9);
    };
    {
        auto w = open();
        toSplitPage(*w, false);
        w->runSplit();
        ASSERT_EQ(lines(w->lstProgress[1]).last(), "Done. Press Next to finish.");
        forms::DialogScript script;
        w->close();
    }
    ASSERT_TRUE(attached(newName));
    auto w = open();
    toSplitPage(*w, true);
    // Another program takes the path: the result goes and its own database records the file.
    testsupport::cluster().execute("postgres", QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(newName));
    server::Failure f;
    ASSERT_TRUE(server.makeWorkCopy(dataPath(source), workB, &f)) << f.text.toStdString();
    ASSERT_TRUE(server.copyAndAttach(workB, target, newName, server.targetHolder(target), &f))
        << f.text.toStdString();
    testsupport::cluster().execute(newName, "UPDATE incidents SET incidentname = 'Theirs'");
    w->runSplit();
    EXPECT_TRUE(lines(w->lstProgress[1]).last().contains("changed after you agreed to replace it"))
        << lines(w->lstProgress[1]).join("\n").toStdString();
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
    {
        forms::DialogScript script;
        w->close();
    }
    EXPECT_EQ(scalarIn(newName, "SELECT string_agg(DISTINCT incidentname, ',') FROM incidents"), "Theirs");
    EXPECT_EQ(scalarIn("w_o_r_k_a", "SELECT incidentname FROM incidents"), "Mine");
    EXPECT_FALSE(attached(workA));
    testsupport::cluster().execute("postgres", "DROP DATABASE w_o_r_k_a WITH (FORCE)");
}

// Browse explains the suite's own empty database instead of taking it.
TEST_F(WindowTest, BrowseTakesNoSuiteFile) {
    auto w = open();
    login(*w);
    forms::DialogScript script;
    script.file(server::databaseFolder() + "/corvane.mdf").answer(forms::Answer::OK);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdBrowse(0)"), Qt::LeftButton);
    EXPECT_TRUE(script.last().text.startsWith("corvane.mdf is the suite's empty database"))
        << script.last().text.toStdString();
    EXPECT_EQ(w->txtDataBasePath[0]->text(), "");
    script.file(server::databaseFolder() + "/fire.mdf");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdBrowse(0)"), Qt::LeftButton);
    EXPECT_EQ(w->txtDataBasePath[0]->text(), server::databaseFolder() + "/fire.mdf");
}

TEST_F(WindowTest, HelpAndTheReportWindow) {
    auto w = open();
    w->showHelp();
    EXPECT_TRUE(w->view->isVisible());
    EXPECT_FALSE(w->view->cmdSave->isEnabled());
    EXPECT_TRUE(w->view->rtbProblems->text().contains("Merging two databases"));
    {
        forms::DialogScript script;
        script.answer(forms::Answer::OK);
        w->view->print();
        EXPECT_EQ(script.last().text, QStringLiteral("There is no problem report to print."));
    }
    Wizard::Options o;
    o.programFolder = work.filePath("nowhere");
    o.workFolder = work.path();
    Wizard missing(o);
    forms::DialogScript script;
    script.answer(forms::Answer::OK);
    missing.showHelp();
    EXPECT_EQ(script.last().text, QStringLiteral("Can't find help file"));
    EXPECT_EQ(script.last().title, QStringLiteral("Corvane Merge/Split Utility"));
}

TEST(ReportWindow, EveryPageIsAJobOfItsOwnAndCancelStopsTheRest) {
    QTemporaryDir dir;
    ProblemReport r;
    QString error;
    ASSERT_TRUE(r.open(dir.filePath("tmp_rpt.rtf"), 18,
                       {"a.mdf", "b.mdf", "c.mdf", "5.01.00", QDate(2026, 7, 2)}, &error));
    for (int i = 0; i < 140; ++i)
        r.writeLine(QStringLiteral("row %1").arg(i));
    ASSERT_TRUE(r.close(&error));
    ReportView view;
    view.setReportPath(dir.filePath("tmp_rpt.rtf"));
    view.choosePrinter = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath("out.pdf"));
        return true;
    };
    view.print();
    // Each page of the report on one sheet: its padding and page line run onto no second sheet.
    const auto sheets = [&](const char* name) {
        QFile pdf(dir.filePath(name));
        if (!pdf.open(QIODevice::ReadOnly)) return -1;
        return static_cast<int>(QString::fromLatin1(pdf.readAll())
                                    .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    };
    for (const char* name : {"out.pdf", "out-2.pdf", "out-3.pdf"})
        EXPECT_EQ(sheets(name), 1) << name;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out-4.pdf")));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("cancelled.pdf"));
    int asked = 0;
    EXPECT_EQ(printReportPages(dir.filePath("tmp_rpt.rtf"), printer, [&] { return ++asked > 1; }), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cancelled-2.pdf")));
}

TEST(ReportWindow, SavingAsksBeforeItReplaces) {
    QTemporaryDir dir;
    QFile report(dir.filePath("tmp_rpt.rtf"));
    report.open(QIODevice::WriteOnly);
    report.write("{\\rtf1 new}");
    report.close();
    QFile old(dir.filePath("saved.rtf"));
    old.open(QIODevice::WriteOnly);
    old.write("old");
    old.close();
    ReportView view;
    view.setReportPath(report.fileName());
    forms::DialogScript script;
    script.answer(forms::Answer::No).answer(forms::Answer::Yes);
    EXPECT_FALSE(view.saveTo(old.fileName()));
    EXPECT_EQ(script.last().text, old.fileName() + " exists. Do you wish to replace it?");
    old.open(QIODevice::ReadOnly);
    EXPECT_EQ(old.readAll(), "old");
    old.close();
    EXPECT_TRUE(view.saveTo(old.fileName()));
    old.open(QIODevice::ReadOnly);
    EXPECT_EQ(old.readAll(), "{\\rtf1 new}");
}
