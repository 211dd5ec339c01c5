// Failures of a merge or a split as the window meets them: the user is told once, the sources
// stay as they were, and nothing the wizard made outlives the window.
#include "platform/forms/dialogs.h"
#include "platform/server/servercatalogue.h"
#include "tests/lurrawizard/windowfixture.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace lurra;
using namespace lurratest;

namespace {

// What a case changes before the walk.
struct Arranged {
    QString programFolder; // empty: the shipped files
    // Preset by the loop to the fixture's target; the archive case alone points it elsewhere.
    QString target;
    QString injected; // the step the engines break off at
};

class FailureTest : public WindowTest {
protected:
    // One checksum for each table, in a fixed order, so that two lists can be compared as a whole.
    // For a merge the lists of both sources are joined, a's before b's, both times.
    static QStringList sums(const testsupport::TestDatabase& db) {
        QStringList out;
        for (const char* table : {"incidents", "resources", "persons", "personspost", "quals", "l_kind",
                                  "accountingcodes", "version"})
            out << checksum(db, QString::fromLatin1(table));
        return out;
    }
    // How many lines, boxes and page messages the user was shown holding the text.
    static qsizetype told(const Wizard& w, const forms::DialogScript& script, const QString& text) {
        // The text is looked for in the three progress lists, in the boxes the script caught and
        // in the page messages together. An expected count of 1 therefore also fails when an error
        // stands in a list and comes up again in a box. An entry holding the text twice counts
        // once.
        QStringList shown;
        for (QTreeWidget* list : w.lstProgress)
            shown << lines(list);
        for (const auto& box : script.shown())
            shown << box.text;
        shown << w.lblMessage->text() << w.lblIDMessage->text() << w.lblSplitIDmsg->text();
        return std::count_if(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(text); });
    }
    // After the window closed: no work database, no half-made result, no work file.
    void expectNothingLeft(const QString& targetPath) {
        // Call it after the window is closed and gone: while it is open its work databases may
        // rightly still be attached. The target is passed in because a case may have used another
        // path than the fixture's.
        EXPECT_FALSE(attached(workA));
        EXPECT_FALSE(attached(workB));
        EXPECT_FALSE(attached(newName));
        EXPECT_EQ(scratchDatabases(newName), "");
        EXPECT_FALSE(QFileInfo::exists(targetPath));
        // The star after mdf also catches a file with a further ending, such as result.mdf.part,
        // and not just a finished archive.
        EXPECT_EQ(QDir(work.path()).entryList({"*.tmp", "*.mdf*"}, QDir::Files), QStringList());
    }
    // Goes from the login to the end of the merge, or stops after the check if that left cmdNav[3]
    // disabled, which is how a case failing in the check ends. An ASSERT in here leaves this
    // helper but not the test, so the caller still makes its own checks.
    void walkMerge(Wizard& w, const testsupport::TestDatabase& a, const testsupport::TestDatabase& b,
                   const QString& targetPath) {
        login(w);
        w.txtDataBasePath[0]->setText(dataPath(a));
        w.txtDataBasePath[1]->setText(dataPath(b));
        w.txtDataBasePath[2]->setText(targetPath);
        w.next();
        ASSERT_EQ(w.stepIndex(), 3) << w.lblIDMessage->text().toStdString();
        w.checkDatabases();
        if (!w.cmdNav[3]->isEnabled()) return;
        w.next();
        w.view->hide();
        ASSERT_EQ(w.stepIndex(), 5);
        w.runMerge();
    }
    // Given to a DialogScript where no box may come up: the failure has to be told on the page or
    // in the progress list. The failure it adds is not fatal, so the walk goes on.
    static void failOnBox(const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); }
};

} // namespace

TEST_F(FailureTest, AMergeThatFailsLeavesNothingHalfMade) {
    const QDir dir(work.path());
    const struct {
        const char* name;
        // Runs after both sources are generated and before their checksums are taken. Its
        // databases and s are the loop's own, so what it changes is what the walk meets.
        std::function<void(testsupport::TestDatabase& a, testsupport::TestDatabase& b, Arranged& s)> arrange;
        const char* told;
    } cases[] = {
        {"the work copy of Database 2: a schema the wizard's login may not read",
         [](auto&, auto& b, auto&) {
             b.exec("CREATE SCHEMA kept_apart");
             b.exec("CREATE TABLE kept_apart.t (x integer)");
         },
         "Error, Creating working copy of Database 2: "},
        {"the instruction file: a child table before any parent",
         [&](auto&, auto&, Arranged& s) {
             // The folder gets an instruction file whose table section starts with a child line,
             // so the reader has no parent table to hang it on. The ASSERTs in this function leave
             // the function, not the test.
             s.programFolder = dir.filePath("broken");
             ASSERT_TRUE(QDir().mkpath(s.programFolder));
             QFile file(s.programFolder + "/Lurra_4x.txt");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("Version=5.01.00\r\n[CoreTables]\r\nChildTable=Persons.ResourceID\r\n");
         },
         "Error, adding child table/key: Persons.ResourceID no parent table before it"},
        {"the pre-conversion: a 4.12 database without RRDate",
         [](auto& a, auto&, auto&) {
             // Just the version row is set back; the columns stay those of a generated database.
             // The pre-conversion for the old version then meets a table without the column it
             // works on.
             a.exec("UPDATE version SET version = '4.12.00' WHERE module = 'Database'");
         },
         "Error, merge stopped, Pre Conversion of Work Database"},
        {"the post-conversion",
         [](auto& a, auto&, Arranged& s) {
             a.exec("UPDATE version SET version = '4.12.00' WHERE module = 'Database'");
             // With the column under its old name the pre-conversion that stopped the case before
             // gets through, and the run comes as far as the injected step.
             a.exec("ALTER TABLE resources RENAME COLUMN mobdate TO rrdate");
             s.injected = "Post Merge Conversion of Final Database";
         },
         "Error, merge stopped, Post Merge Conversion of Final Database"},
        {"the archive: a folder that cannot be made",
         [&](auto&, auto&, Arranged& s) {
             // The blocker is a plain file, so no folder can be made beneath it, whatever rights
             // the account running the test has. Its name matches neither pattern of
             // expectNothingLeft(), so it does not count as a leftover.
             QFile blocker(dir.filePath("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             s.target = dir.filePath("blocker/sub/" + newName + ".mdf");
         },
         "Error, copying database: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDatabase a, b;
        generate(a, 31, 6, 12);
        generate(b, 32, 6, 12);
        Arranged s{{}, target, {}};
        c.arrange(a, b, s);
        // Taken after arrange(), so that the case's own changes to the sources belong to the state
        // that must be kept.
        const QStringList before = sums(a) + sums(b);
        // Declared outside the window's block so that it outlives the window: a box that comes up
        // while the wizard closes fails the case too.
        forms::DialogScript script(failOnBox);
        {
            auto w = open(s.programFolder);
            // The engines ask this with the name of each step they come to, and true breaks the
            // step off. It refers to s, which is declared before the window and so outlives it.
            w->injectFailure = [&](const QString& step) { return step == s.injected; };
            walkMerge(*w, a, b, s.target);
            EXPECT_EQ(told(*w, script, c.told), 1) << lines(w->lstProgress[0]).join("\n").toStdString()
                                                   << lines(w->lstProgress[2]).join("\n").toStdString();
            EXPECT_FALSE(w->mergeCompleted);
            EXPECT_FALSE(w->cmdNav[3]->isEnabled());
            EXPECT_FALSE(lines(w->lstProgress[2]).contains("Almost Done ..."));
            w->close();
        }
        // From here on the window is destroyed, which is when leftovers can be told from databases
        // still in use.
        EXPECT_TRUE(attached(a.name()));
        EXPECT_TRUE(attached(b.name()));
        EXPECT_EQ(sums(a) + sums(b), before);
        expectNothingLeft(s.target);
    }
}

// A disk that fills while the check writes its report: the check stops, and the user is told
// which file could not be written.
TEST_F(FailureTest, ACheckWhoseReportRunsOutOfRoomNamesTheFile) {
    testsupport::TestDatabase a, b;
    generate(a, 33, 6, 12);
    generate(b, 34, 6, 12);
    const QString report = QDir(work.path()).filePath("tmp_rpt.rtf");
    // A limit on the size of files this process writes stands in for the full disk. The old limits
    // are kept because the lowered one would hold for the rest of the test program.
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an ordinary error, which is what the report writer has to notice.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    bool filled = false;
    forms::DialogScript script(failOnBox);
    {
        auto w = open();
        // The disk fills at the first table compared: nothing more goes into the report.
        w->injectFailure = [&](const QString& step) {
            // The limit is set once, at the first table compared. The flag also proves later that
            // this step was reached; without it a changed step name would leave the disk with
            // room.
            if (!filled && step.startsWith("Looking for differences in standard records LU table: ")) {
                rlimit full = kept;
                // The limit becomes the size the report has on disk: with 4096 bytes written, the
                // next byte fails. The hard limit is left as it was, so that the soft one may be
                // raised again.
                full.rlim_cur = static_cast<rlim_t>(QFileInfo(report).size());
                filled = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
            }
            // The hook uses the step just as a moment in time; the failure itself must come from
            // the file.
            return false;
        };
        // An ASSERT failing inside walkMerge() returns here, so the line after it restores the
        // limit in that case as well.
        walkMerge(*w, a, b, target);
        ::setrlimit(RLIMIT_FSIZE, &kept);
        ASSERT_TRUE(filled);
        EXPECT_EQ(told(*w, script, "The report file " + report + " cannot be written"), 1)
            << lines(w->lstProgress[0]).join("\n").toStdString();
        EXPECT_FALSE(w->cmdNav[3]->isEnabled());
        w->close();
    }
    std::signal(SIGXFSZ, previousSignal);
    expectNothingLeft(target);
}

TEST_F(FailureTest, ASplitThatFailsLeavesNothingHalfMade) {
    const struct {
        const char* injected;
        const char* told;
    } cases[] = {
        {"delete", "Error deleting incident: "},
        {"switch", "Error, copying and compacting database: "},
    };
    // One source serves both cases, as a failed split must leave it as it was. Both rounds are
    // compared with the same checksums.
    testsupport::TestDatabase source;
    generate(source, 41, 4, 8);
    generate(source, 42, 4, 8);
    const QStringList before = sums(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.injected);
        forms::DialogScript script(failOnBox);
        {
            auto w = open();
            w->injectFailure = [&](const QString& step) { return step == QLatin1String(c.injected); };
            login(*w, true);
            w->txtDataBasePath[3]->setText(dataPath(source));
            w->txtDataBasePath[4]->setText(target);
            w->next();
            ASSERT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
            // One of the two incidents is ticked, so the other has to be deleted from the copy.
            // With both ticked the delete step would have nothing to do.
            w->lstIncidents->topLevelItem(0)->setCheckState(0, Qt::Checked);
            w->next();
            ASSERT_EQ(w->stepIndex(), 9);
            w->runSplit();
            EXPECT_EQ(told(*w, script, c.told), 1) << lines(w->lstProgress[1]).join("\n").toStdString();
            EXPECT_FALSE(lines(w->lstProgress[1]).contains("Done. Press Next to finish."));
            // Neither going on nor Finish (cmdNav[4]) may be offered after a split that made no
            // result.
            EXPECT_FALSE(w->cmdNav[3]->isEnabled());
            EXPECT_FALSE(w->cmdNav[4]->isEnabled());
            w->close();
        }
        EXPECT_TRUE(attached(source.name()));
        EXPECT_EQ(sums(source), before);
        expectNothingLeft(target);
    }
}

// The page check passes while nobody else is connected, and the sessions open after it. One stays
// on a source through the merge, the other on the result while the window closes.
TEST_F(FailureTest, ProgramsConnectingAfterThePageCheckAreLeftAlone) {
    testsupport::TestDatabase a, b;
    generate(a, 51, 6, 12);
    generate(b, 52, 6, 12);
    const QStringList before = sums(a) + sums(b);
    auto w = open();
    login(*w);
    w->txtDataBasePath[0]->setText(dataPath(a));
    w->txtDataBasePath[1]->setText(dataPath(b));
    w->txtDataBasePath[2]->setText(target);
    w->next();
    ASSERT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
    // A source in use is copied from a snapshot; its program goes on.
    Session onSource(a.name());
    w->checkDatabases();
    ASSERT_TRUE(w->cmdNav[3]->isEnabled()) << lines(w->lstProgress[0]).join("\n").toStdString();
    EXPECT_TRUE(onSource.alive());
    w->next();
    w->view->hide();
    ASSERT_EQ(w->stepIndex(), 5);
    w->runMerge();
    ASSERT_TRUE(w->mergeCompleted) << lines(w->lstProgress[2]).join("\n").toStdString();
    // A program on the result when the window closes: the result stays attached, whole.
    Session onResult(newName);
    {
        forms::DialogScript script;
        // No to the question whether to merge the incidents leads straight to the last page, 6;
        // Yes would lead to the incident list, page 11.
        script.answer(forms::Answer::No);
        w->next();
        ASSERT_EQ(w->stepIndex(), 6);
    }
    {
        // Closing with a program still on the result has to pass without a box, so this script
        // fails the test on any.
        forms::DialogScript script(failOnBox);
        w->close();
    }
    EXPECT_TRUE(onSource.alive());
    EXPECT_TRUE(onResult.alive());
    EXPECT_TRUE(attached(newName));
    // The result is read after the window has gone: 20 persons in one source and 30 in the other
    // must still give 50.
    EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM persons").toLongLong(),
              a.scalar("SELECT count(*) FROM persons").toLongLong() +
                  b.scalar("SELECT count(*) FROM persons").toLongLong());
    EXPECT_FALSE(attached(workA));
    EXPECT_FALSE(attached(workB));
    EXPECT_EQ(sums(a) + sums(b), before);
}

TEST_F(WindowTest, TheServerPageRefusesAServerItCannotUse) {
    // Two servers of the catalogue: one that does not answer, and the test server under a
    // name whose administrator password this computer does not hold.
    const server::Endpoint here = testsupport::cluster().endpoint();
    // The test writes this file and removes it at the end, so it does not start where a catalogue
    // already exists.
    ASSERT_FALSE(QFile::exists(server::ServerCatalogue::defaultFile()));
    ASSERT_NO_FATAL_FAILURE(testsupport::writeServerCatalogue(
        QStringLiteral("[Servers]\nDOWN\\CORVANE=127.0.0.1:1\nOTHER\\CORVANE=%1:%2\n")
            .arg(here.host)
            .arg(here.port)));
    const struct {
        const char* server;
        const char* message;
    } cases[] = {
        {"DOWN\\CORVANE",
         "The server is stopped.\nServer: DOWN\\CORVANE at 127.0.0.1 port 1. Ask the technician "
         "whether it runs and whether this computer reaches it, then press Next again."},
        {"OTHER\\CORVANE", "Error, this computer keeps no administrator password for that server."},
    };
    {
        // One window serves both cases: a refused server leaves the wizard on page 1, where the
        // next server can be chosen.
        auto w = open();
        w->next();
        ASSERT_EQ(w->stepIndex(), 1);
        for (const auto& c : cases) {
            const int index = w->cboServers->findText(QString::fromLatin1(c.server));
            ASSERT_GE(index, 0) << c.server;
            w->cboServers->setCurrentIndex(index);
            // The login password is the right one, so a refusal comes from the server chosen and
            // not from the login.
            w->txtPassword->setText(context.loginPassword);
            w->next();
            EXPECT_EQ(w->stepIndex(), 1) << c.server;
            EXPECT_EQ(w->lblMessage->text(), QString::fromLatin1(c.message));
        }
        forms::DialogScript script;
        w->close();
    }
    QFile::remove(server::ServerCatalogue::defaultFile());
    EXPECT_FALSE(attached(workA));
}
