// The viewer's start: its command line, the connection, the incident's number and year, the
// window of the report; and the real program as the time-recording program starts it.

#include "corvane/servers.h"
#include "corvane/viewerlaunch.h"
#include "platform/profile/profile.h"
#include "platform/vb/error.h"
#include "scrivo/startup.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/programend.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

using namespace scrivo;
using scrivotest::ViewerTest;

// Each row of the table is parsed on its own. An empty problem means the line must be read and
// every field of the result is compared. Otherwise ParseCommandLine must throw a vb::Error whose
// description holds the given fragment, and the remaining columns of the row are not looked at.
TEST(CommandLine, FieldsAreReadOrTheFieldIsNamed) {
    struct Case {
        const char* text;
        const char* problem; // empty: read
        qint32 incident;
        int report;
        const char* server;
        const char* database;
        bool msde, manageAll, timing, timingGiven;
    };
    // The accepted rows pin the lenient spots. Field 4 is cut at its first slash, so "srv/db/more"
    // gives server "srv" and database "db/more", and a bare "/" gives two empty names. The flags
    // are read in any of the letter cases shown, a tenth piece is ignored, and a missing ninth
    // field leaves timing false with timingGiven false, which tells it apart from an explicit
    // "False".
    const Case cases[] = {
        {"12,6,P1000,(local)/Bear,QDALVAPP,,True,False,True", "", 12, 6, "(local)", "Bear", true, false, true,
         true},
        {"12,6,P1000,(local)/Bear,QDALVAPP,,True,False", "", 12, 6, "(local)", "Bear", true, false, false,
         false},
        {"-1,1,0,FIRE\\CAMP/Bear,u,,false,TRUE,False,extra", "", -1, 1, "FIRE\\CAMP", "Bear", false, true,
         false, true},
        {"1,1,0,srv/db/more,u,,True,False", "", 1, 1, "srv", "db/more", true, false, false, false},
        {"1,1,0,/,u,,True,False", "", 1, 1, "", "", true, false, false, false},
        {"1,1,0,srv/db,u,,True", "at least 8", 0, 0, "", "", false, false, false, false},
        {"x,1,0,srv/db,u,,True,False", "Field 1 (incident id)", 0, 0, "", "", false, false, false, false},
        {"99999999999,1,0,srv/db,u,,True,False", "Field 1 (incident id) of the command line is out of range",
         0, 0, "", "", false, false, false, false},
        {"1,70000,0,srv/db,u,,True,False", "Field 2 (report number) of the command line is out of range", 0,
         0, "", "", false, false, false, false},
        {"1,six,0,srv/db,u,,True,False", "Field 2 (report number)", 0, 0, "", "", false, false, false, false},
        {"1,1,0,srvdb,u,,True,False", "Field 4 (server/database)", 0, 0, "", "", false, false, false, false},
        {"1,1,0,srv/db,u,secret,True,False", "Field 6 (password) of the command line must be empty", 0, 0, "",
         "", false, false, false, false},
        {"1,1,0,srv/db,u,,Yes,False", "Field 7 (SQL Server flag)", 0, 0, "", "", false, false, false, false},
        {"1,1,0,srv/db,u,,True,1", "Field 8 (manage-all-incidents flag)", 0, 0, "", "", false, false, false,
         false},
        {"1,1,0,srv/db,u,,True,False,maybe", "Field 9 (timing flag)", 0, 0, "", "", false, false, false,
         false},
        // A password with a comma, as an older starter would have sent it: the shifted piece
        // is refused and never repeated in the message.
        {"1,1,0,srv/db,u,pa,zq9,True,False", "Field 6 (password)", 0, 0, "", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString problem = QString::fromLatin1(c.problem);
        try {
            const CommandLine line = ParseCommandLine(QString::fromLatin1(c.text));
            // Reached only when nothing was thrown, so a row that names a problem fails here. An
            // ASSERT leaves the whole test, and the rows after it are not run.
            ASSERT_TRUE(problem.isEmpty());
            EXPECT_EQ(line.incidentID, c.incident);
            EXPECT_EQ(line.reportNumber, c.report);
            EXPECT_EQ(line.server, QString::fromLatin1(c.server));
            EXPECT_EQ(line.database, QString::fromLatin1(c.database));
            EXPECT_EQ(line.msde, c.msde);
            EXPECT_EQ(line.manageAll, c.manageAll);
            EXPECT_EQ(line.timing, c.timing);
            EXPECT_EQ(line.timingGiven, c.timingGiven);
        } catch (const vb::Error& e) {
            ASSERT_FALSE(problem.isEmpty()) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(problem)) << e.description().toStdString();
            // Checked on every refusal, not just on the two rows that carry these words, so a
            // message that echoes the rejected field or the entire line is caught.
            EXPECT_FALSE(e.description().contains(QLatin1String("secret")));
            EXPECT_FALSE(e.description().contains(QLatin1String("zq9")));
        }
    }
}

namespace {

// Starts the viewer through Main inside the test process, with a plain widget in place of the
// window of report 5. Incident 1 has a start date and incident 2 has none, which gives the lookup
// of the year both outcomes.
class StartTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'No Start', 'CA-KNF-002', NULL)");
        // The start connects by itself.
        State().gSecurity.CloseDBConn();
        // The callback hands back a bare pointer while the fixture keeps ownership through the
        // unique_ptr. A second start in the same test destroys the window of the first one.
        RegisterForm(5, [this]() {
            ++opened;
            window = std::make_unique<QWidget>();
            window->show();
            return window.get();
        });
    }
    // The registered callback captures this fixture, so it is taken back before the fixture goes
    // away. The window is destroyed first, ahead of the base class's own clean-up.
    void TearDown() override {
        window.reset();
        RegisterForm(5, nullptr);
        ViewerTest::TearDown();
    }
    // Builds a full line such as "1,5,P7,(local)/name,,,True,False,True": fields 5 and 6 (user and
    // password) stay empty, and the tail supplies the flags from field 7 on. arg() runs on the
    // literal alone, before the database name is appended, so a percent sign in the name is not
    // taken for a placeholder.
    QString line(const QString& incident, int report,
                 const QString& tail = QStringLiteral("True,False,True")) {
        return incident + QStringLiteral(",%1,P7,(local)/").arg(report) + db.name() + QStringLiteral(",,,") +
               tail;
    }

    // How often the callback for report 5 has run. A test that starts the viewer repeatedly resets
    // it before each start.
    int opened = 0;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(StartTest, ConnectsLooksUpTheIncidentAndOpensTheReportWindow) {
    struct Case {
        QString incident;
        const char* year;
        const char* number;
    };
    // Incident 2 has a NULL start date: its year stays empty, but its number is still found. No
    // incident has the id -1, so both texts are empty, and the start must succeed all the same.
    const Case cases[] = {{"1", "2024", "OR-DEF-001"}, {"2", "", "CA-KNF-002"}, {"-1", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incident.toStdString());
        testsupport::TestDialogScript script;
        opened = 0;
        ASSERT_TRUE(Main(line(c.incident, 5), QString()));
        EXPECT_EQ(opened, 1);
        const RunState& s = State();
        EXPECT_EQ(s.gIncidentID, c.incident.toInt());
        EXPECT_EQ(s.gReportNumber, 5);
        EXPECT_EQ(s.gSelectedID, "P7");
        EXPECT_EQ(s.gServer, "(local)");
        EXPECT_EQ(s.gCatalog, db.name());
        EXPECT_TRUE(s.gMSDE);
        EXPECT_FALSE(s.gManageAll);
        EXPECT_TRUE(s.gTiming);
        EXPECT_EQ(s.gIncidentYear, c.year);
        EXPECT_EQ(s.gIncidentNumber, c.number);
        EXPECT_FALSE(s.gConnectString.isEmpty());
        EXPECT_TRUE(s.gIniPath.endsWith(QLatin1String("dalvo.ini")));
        // Leaves the next case without a connection, as SetUp does for the first, so each call of
        // Main has to connect by itself.
        State().gSecurity.CloseDBConn();
    }
}

TEST_F(StartTest, ReportsWithoutAWindowEndAtOnce) {
    testsupport::TestDialogScript script;
    // No window is registered here for these numbers. Main returns false for them just as it does
    // for a failed start, so the check below that no box was shown is what tells a quiet end from
    // an error.
    for (int report : {2, 11, 13, 14, 99}) {
        EXPECT_FALSE(Main(line("1", report), QString())) << report;
        State().gSecurity.CloseDBConn();
    }
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(opened, 0);
}

TEST_F(StartTest, AStartUpErrorNamesTheFieldAndOpensNothing) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // The sixth field holds a password, which the parser refuses. The line is otherwise well
    // formed, with the required eight fields, so the refusal can only come from that field.
    EXPECT_FALSE(
        Main(QStringLiteral("1,5,0,(local)/") + db.name() + QStringLiteral(",QDALVAPP,hunter2,True,False"),
             QString()));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Scrivo");
    EXPECT_EQ(script.last().icon, forms::Icon::Critical);
    EXPECT_TRUE(script.last().text.startsWith(
        QLatin1String("No Connection to Database!\r\n5 Desc: Field 6 (password)")))
        << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains(QLatin1String("hunter2")));
    EXPECT_EQ(opened, 0);
    // SetUp closed the connection, so a null here shows that the refused line did not lead to a
    // new one.
    EXPECT_EQ(State().gSecurity.dbConn(), nullptr);
}

// The program itself, started as the time-recording program starts it: the password reaches
// it on standard input and it connects with it; the library keeps the log-in in the history.
TEST_F(StartTest, TheRealProgramConnectsWithThePasswordItWasHanded) {
    // The test connects in its own process first, to learn a working user and password. Both are
    // copied into the request before this connection is closed.
    State().gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), QString(), State().gServer, State().gCatalog,
                                    false, {}, {}, {});
    corvane::ViewerRequest request;
    request.incidentID = 1;
    request.reportNumber = 99; // no window: the program ends after connecting
    request.server = QStringLiteral("(local)");
    request.database = db.name();
    request.userID = State().gSecurity.CurUserID();
    request.password = State().gSecurity.CurPwd();
    // With an empty password the run would not show that one was handed over.
    ASSERT_FALSE(request.password.isEmpty());
    State().gSecurity.CloseDBConn();

    QTemporaryDir dir;
    const testsupport::ProgramEnd end(dir.path());
    ASSERT_TRUE(end.ok());
    const QString program = QDir(scrivotest::reportsFolder()).filePath(QStringLiteral("scrivo"));
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    const QString wrapper = dir.filePath(QStringLiteral("viewer"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec puts the program in the place of the shell, so it inherits the standard input on which
    // the password arrives. The quoted "$@" passes each argument on unchanged, even one with
    // spaces.
    script.write(("#!/bin/sh\n" + end.scriptLine() + "exec '" + program + "' \"$@\"\n").toUtf8());
    script.close();
    // A newly created file is not executable, and the wrapper could not be started without this.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString ini = profile::resolvePath(QStringLiteral("dalvo.ini"));
    // Whatever the history holds afterwards was then written by this run and not by an earlier
    // one.
    QFile::remove(ini);
    QString error;
    ASSERT_TRUE(corvane::startViewer(wrapper, request, &error)) << error.toStdString();
    // The history is read only once the program has ended, when its entry must be there.
    ASSERT_TRUE(end.wait());
    QFile history(ini);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly)) << ini.toStdString();
    const QString text = QString::fromUtf8(history.readAll());
    EXPECT_TRUE(text.contains(db.name(), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(request.password));
}

// Given up in the server box: the fixed text, then what was tried on a line of its own.
TEST_F(StartTest, AConnectionGivenUpNamesWhatWasTried) {
    struct Case {
        const char* name;
        QString commandLine;
        QString tried; // the second line
        bool msde;
        // Giving up in the picker brings only the viewer's own message, so one box. With a
        // database that cannot be opened, the library reports the failed open first, so two.
        int boxes; // the library's box of the failed open before the viewer's own
    };
    const QString missing = db.name() + QStringLiteral("_gone");
    const Case cases[] = {
        {"alone, the picker given up", QString(),
         QStringLiteral(
             "No server and database were opened. Start the report viewer again and choose them in "
             "its server box."),
         true, 1},
        {"handed a database the server lacks",
         QStringLiteral("1,5,P7,(local)/") + missing + QStringLiteral(",,,True,False"),
         corvane::serverLine(QStringLiteral("(local)"), missing), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalGuard guard;
        testsupport::TestDialogScript script;
        int picked = 0;
        // The server box is a real modal dialog and is not answered by the dialog script, so this
        // handler rejects it. The count makes sure that it came up exactly once in each case.
        testsupport::whenModal([&](QDialog* d) {
            ++picked;
            d->reject(); // the user gives up
        });
        // One OK is queued for each message box expected. The number actually shown is compared
        // with it after the start.
        for (int i = 0; i < c.boxes; ++i)
            script.answer(forms::Answer::OK);
        EXPECT_FALSE(Main(c.commandLine, QString()));
        EXPECT_EQ(picked, 1);
        ASSERT_EQ(script.shown().size(), static_cast<std::size_t>(c.boxes));
        EXPECT_EQ(State().gMSDE, c.msde);
        EXPECT_EQ(opened, 0);
        ASSERT_FALSE(script.shown().empty());
        // The split is on a bare line feed, so a carriage return would stay at the end of the
        // first line and fail the comparison with the fixed text.
        const QStringList lines = script.last().text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << script.last().text.toStdString();
        EXPECT_EQ(lines[0], "Cannot connect to the database.");
        EXPECT_EQ(lines[1], c.tried);
        EXPECT_EQ(script.last().title, "Scrivo Message: ");
        EXPECT_EQ(script.last().icon, forms::Icon::Critical);
    }
}

// Started alone, its server box open, the program is stopped as a shutdown or `kill` stops
// it: it ends, with no box left behind that nobody will answer.
TEST(StartAlone, ASigtermWhileTheServerBoxAsksEndsTheProgram) {
    const QString program = QDir(scrivotest::reportsFolder()).filePath(QStringLiteral("scrivo"));
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QProcess viewer;
    // What the program prints goes straight to the output of the test run, where it helps to
    // explain a failure.
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(program, {});
    ASSERT_TRUE(viewer.waitForStarted());
    // Time to open the wait box and then the server box; a stop in either must end it.
    ASSERT_FALSE(viewer.waitForFinished(4000)) << "the program ended before it was asked to";
    viewer.terminate();
    const bool ended = viewer.waitForFinished(10000);
    // The outcome is already stored in ended, so killing a program that hangs cleans up without
    // hiding the failure asserted next.
    if (!ended) viewer.kill();
    ASSERT_TRUE(ended) << "the program went on after SIGTERM";
    // A process that dies of the signal itself is reported as CrashExit. NormalExit with code 0
    // therefore requires that the program catches SIGTERM and leaves in the ordinary way.
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
}
