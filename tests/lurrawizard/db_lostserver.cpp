// The wizard on a server of the test's own, as the server stops under it and starts again: each
// page's press that reads the server says why once (a box, or a line where the page writes its
// progress), claims no database missing and leaves the page and its typing; back, the same press
// goes on.

#include "database/suitedb.h"
#include "lurrawizard/wizard.h"
#include "platform/ado/connection.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "tests/lurrawizard/windowfixture.h"
#include "tests/support/lostsweep.h"
#include "tests/support/ownlocalinstance.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"

#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <libpq-fe.h>
#include <optional>
#include <thread>

using namespace lurra;
using lurratest::lines;

namespace {

QString pathOf(const QString& database) {
    return QDir(server::databaseFolder()).absoluteFilePath(database + QStringLiteral(".mdf"));
}

// One value read from a database of the test's own server; empty when it cannot be read.
QString scalarOn(const server::LocalServer& local, const QString& database, const QString& sql) {
    PGconn* conn = PQconnectdb(local.adminConnInfo(database).toUtf8().constData());
    QString out;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            out = QString::fromUtf8(PQgetvalue(res, 0, 0));
        PQclear(res);
    }
    PQfinish(conn);
    return out;
}

// A table of a database held by a session of the test's own, so that a write to it waits; a moment
// later every other session on the database ends, the write under way.
class EndedUnderAWrite {
public:
    EndedUnderAWrite(const server::LocalServer& local, const QString& database, const QString& table)
        : m_holder(PQconnectdb(local.adminConnInfo(database).toUtf8().constData())) {
        PQclear(PQexec(m_holder,
                       QStringLiteral("BEGIN; LOCK TABLE %1 IN SHARE MODE").arg(table).toUtf8().constData()));
        const QString end = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                           "datname = '%1' AND pid <> %2 AND pid <> pg_backend_pid()")
                                .arg(database)
                                .arg(PQbackendPID(m_holder));
        m_ender = std::thread([info = local.adminConnInfo(), end] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            PGconn* c = PQconnectdb(info.toUtf8().constData());
            PQclear(PQexec(c, end.toUtf8().constData()));
            PQfinish(c);
        });
    }
    ~EndedUnderAWrite() {
        m_ender.join();
        PQfinish(m_holder);
    }
    EndedUnderAWrite(const EndedUnderAWrite&) = delete;
    EndedUnderAWrite& operator=(const EndedUnderAWrite&) = delete;

private:
    PGconn* m_holder;
    std::thread m_ender;
};

// A row of a list ticked with the space key, as the user ticks it.
void tick(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setFocus();
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Space);
}

// Keys typed into a box after what it holds, as the user types them.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The test's own server, which it may stop: two incident databases of two incidents each, each
// incident with an accounting code, and the password the wizard's login takes.
class LostServer : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        for (const QString& name : {QStringLiteral("alder"), QStringLiteral("embers")}) {
            ASSERT_TRUE(suitedb::createSuiteDatabase(local, name, &error)) << error.toStdString();
            for (int id : {1, 2})
                ASSERT_TRUE(local.execute(name,
                                          QStringLiteral("INSERT INTO incidents (incidentid, incidentnumber, "
                                                         "incidentname) VALUES (%1, 'AZ-%1', '%2 %1'); "
                                                         "INSERT INTO accountingcodes (accountingid, "
                                                         "incidentid, accountingcode, incidentdefault) "
                                                         "VALUES (%1, %1, '%2-%1', 1)")
                                              .arg(id)
                                              .arg(name),
                                          &error))
                    << error.toStdString();
        }
        server::Credentials::Files files;
        files.local = local.options().credentialsFile;
        password = server::Credentials(files).password(server::LocalServer::instanceName(),
                                                       QStringLiteral("VESAPP"));
        ASSERT_FALSE(password.isEmpty());
    }
    std::unique_ptr<Wizard> open() {
        Wizard::Options o;
        o.programFolder = testsupport::sourceDir() + QStringLiteral("/lurrawizard/files");
        o.workFolder = work.path();
        o.workA = QStringLiteral("w_a_lost");
        o.workB = QStringLiteral("w_b_lost");
        o.derivePassword = [](const QString& typed) { return typed; };
        auto w = std::make_unique<Wizard>(o);
        w->show();
        return w;
    }
    QString value(const QString& database, const QString& sql) const {
        return scalarOn(local, database, sql);
    }

    testsupport::OwnLocalInstance own{QStringLiteral("/tmp/lwl-XXXXXX")};
    server::LocalServer local;
    QString password;
    QTemporaryDir work;
};

// One page's press: how the page is reached, the press, and what shows the press went on once
// the server is back.
struct PageCase {
    QString name;
    bool split = false;
    int step = 0;
    std::function<void(Wizard&)> fill; // the page's typing, as the user types it
    std::function<void(Wizard&)> press;
    bool progressLine = false; // the page says why in its progress list, not in a box
    std::function<bool(const Wizard&)> wentOn;
    QLabel* Wizard::*message = nullptr; // or in its own message line, not in a box
    bool openedStopped = false;         // the wizard opened with the server already stopped
};

// Pages no press of which reads the server.
// 0: the operation is picked; 4: the report's print surface, never shown; 6 and 10: the finished
// texts; 8 and 11: ticking an incident is the list's own (the incidents are read by the Next before).

TEST_F(LostServer, EachPageSaysWhyOnceAndKeepsWhatItShows) {
    const auto nextKey = [](Wizard& w) { testsupport::clickAt(w.cmdNav[3]); };
    const std::vector<PageCase> cases{
        {QStringLiteral("server page"), false, 1, [&](Wizard& w) { typeInto(w.txtPassword, password); },
         nextKey, false, [](const Wizard& w) { return w.stepIndex() == 2; }, &Wizard::lblMessage},
        {QStringLiteral("merge paths"), false, 2,
         [&](Wizard& w) {
             typeInto(w.txtDataBasePath[0], pathOf(QStringLiteral("alder")));
             typeInto(w.txtDataBasePath[1], pathOf(QStringLiteral("embers")));
             typeInto(w.txtDataBasePath[2], pathOf(QStringLiteral("merged")));
         },
         nextKey, false, [](const Wizard& w) { return w.stepIndex() == 3; }},
        {QStringLiteral("check"),
         false,
         3,
         {},
         [](Wizard& w) { testsupport::clickAt(w.cmdCheckDB); },
         true,
         [](const Wizard& w) { return w.checkCompleted; }},
        {QStringLiteral("split paths"), true, 7,
         [&](Wizard& w) {
             typeInto(w.txtDataBasePath[3], pathOf(QStringLiteral("alder")));
             typeInto(w.txtDataBasePath[4], pathOf(QStringLiteral("kept")));
         },
         nextKey, false,
         [](const Wizard& w) { return w.stepIndex() == 8 && w.lstIncidents->topLevelItemCount() == 2; }},
        {QStringLiteral("server page opened on the stopped server"), false, 1,
         [&](Wizard& w) { typeInto(w.txtPassword, password); }, nextKey, false,
         [](const Wizard& w) { return w.stepIndex() == 2; }, &Wizard::lblMessage, true},
    };

    // Every box is answered on the screen by Enter, as a user answers it.
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    QStringList offenders;
    QString error;
    for (const PageCase& c : cases) {
        if (c.openedStopped) {
            ASSERT_TRUE(local.stop());
        }
        const auto opened = open();
        Wizard& w = *opened;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.split) testsupport::clickCaption(w.optSplit);
        // The pages before, as the user goes through them.
        nextKey(w);
        if (c.step != 1) {
            cases[0].fill(w);
            nextKey(w);
        }
        if (c.step == 3) {
            cases[1].fill(w);
            nextKey(w);
        }
        ASSERT_EQ(w.stepIndex(), c.step) << c.name.toStdString() << w.lblIDMessage->text().toStdString();
        if (c.fill) c.fill(w);
        QApplication::processEvents();
        const QStringList shown = testsupport::shownState(&w);
        ASSERT_TRUE(local.stop());
        // The server kept away for several presses: each says why once and leaves the page.
        for (int press = 1; press <= 3; ++press) {
            const QString name = c.name + QStringLiteral(", press ") + QString::number(press);
            const QStringList progress = lines(w.lstProgress[0]);
            const qsizetype boxesBefore = boxes.texts.size();
            c.press(w);
            QApplication::processEvents();
            const qsizetype said = boxes.texts.size() - boxesBefore;
            // What the page says why on is left out of the comparison.
            QString saidOn;
            if (c.progressLine) {
                const QStringList now = lines(w.lstProgress[0]);
                // The line the step's failure is logged in, then the way on.
                if (said != 0 || now.size() != progress.size() + 2 ||
                    now.mid(0, progress.size()) != progress ||
                    !now.at(progress.size()).contains(QLatin1String("does not answer")) ||
                    !now.back().startsWith(QLatin1String("Start it with corvane-server start")) ||
                    // The way on once, not again in the failure's line.
                    now.mid(progress.size())
                            .join(QLatin1Char(' '))
                            .count(QLatin1String("corvane-server start")) != 1)
                    offenders << name +
                                     QStringLiteral(": a progress line naming the lost server and one "
                                                    "saying who starts it wanted, ") +
                                     QString::number(said) + QStringLiteral(" boxes and lines: ") +
                                     now.mid(progress.size()).join(QStringLiteral(" / "));
                saidOn = w.lstProgress[0]->objectName();
            } else if (c.message) {
                QLabel* line = w.*c.message;
                if (said != 0 || !line->text().startsWith(QLatin1String("The server is stopped.\nServer: ")))
                    offenders << name + QStringLiteral(": its line saying the server is stopped wanted: ") +
                                     QString::number(said) + QStringLiteral(" boxes, ") + line->text();
                saidOn = line->objectName();
            } else if (said != 1 || !boxes.texts.back().contains(QLatin1String("does not answer")) ||
                       !boxes.texts.back().contains(QLatin1String("Start it with corvane-server start"))) {
                offenders << name +
                                 QStringLiteral(
                                     ": one box naming the lost server and who starts it wanted: ") +
                                 QString::number(said) + QStringLiteral(" boxes ") +
                                 boxes.texts.mid(boxesBefore).join(QStringLiteral(" / "));
            }
            QStringList now = testsupport::shownState(&w), before = shown;
            if (!saidOn.isEmpty()) {
                const auto ofIt = [&](const QString& l) { return l.startsWith(saidOn + QLatin1Char(' ')); };
                now.removeIf(ofIt);
                before.removeIf(ofIt);
            }
            if (now != before)
                offenders << name + QStringLiteral(": changed what it shows: ") +
                                 testsupport::shownChanges(before, now);
            if (w.stepIndex() != c.step) offenders << name + QStringLiteral(": left its page");
        }
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        const qsizetype boxesBack = boxes.texts.size();
        c.press(w);
        QApplication::processEvents();
        if (boxes.texts.size() != boxesBack || !c.wentOn(w))
            offenders << c.name + QStringLiteral(": the server back, the press did not go on: ") +
                             boxes.texts.mid(boxesBack).join(QStringLiteral(" / ")) + w.lblIDMessage->text() +
                             w.lblSplitIDmsg->text() + w.lblMessage->text() +
                             lines(w.lstProgress[0]).join(QStringLiteral(" / "));
        w.close();
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The long runs, Merge, Split and the folding of incidents that Next on the incident page runs,
// each pressed with the server gone (before the press, or in the middle of the run), then once it
// is back: the run stops saying why once and nothing it did not store, the wizard stays on its
// page, and the user's way on from there makes the result.
TEST_F(LostServer, TheLongRunsStopOnceAndGoOnOnceTheServerIsBack) {
    // Every box is answered on the screen by Enter; the question whether to fold the incidents
    // into one takes its first answer, Yes.
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    int made = 0;
    QString result; // the database the run makes
    const auto logIn = [&](Wizard& w, bool split) {
        if (split) click(w.optSplit);
        click(w.cmdNav[3]);
        typeInto(w.txtPassword, password);
        click(w.cmdNav[3]);
    };
    const auto toMerge = [&](Wizard& w) {
        logIn(w, false);
        typeInto(w.txtDataBasePath[0], pathOf(QStringLiteral("alder")));
        typeInto(w.txtDataBasePath[1], pathOf(QStringLiteral("embers")));
        typeInto(w.txtDataBasePath[2], pathOf(result));
        click(w.cmdNav[3]);
        click(w.cmdCheckDB);
        click(w.cmdNav[3]);
        w.view->hide();
    };
    const auto toFold = [&](Wizard& w) {
        toMerge(w);
        click(w.cmdMerge);
        click(w.cmdNav[3]);
        tick(w.lstMergeInc, 0);
    };
    const auto toSplit = [&](Wizard& w) {
        logIn(w, true);
        typeInto(w.txtDataBasePath[3], pathOf(QStringLiteral("alder")));
        typeInto(w.txtDataBasePath[4], pathOf(result));
        click(w.cmdNav[3]);
        tick(w.lstIncidents, 0);
        click(w.cmdNav[3]);
    };
    std::unique_ptr<EndedUnderAWrite> held;
    std::optional<testsupport::ServerAway> away;
    const auto count = [&](const QString& what) {
        return value(result, QStringLiteral("SELECT ") + what).toInt();
    };
    const struct {
        QString name;
        int page;
        std::function<void(Wizard&)> reach, press;
        QStringList midSteps; // where in the run the server goes
        std::function<bool(const Wizard&)> wentOn;
        std::function<void(Wizard&)> again; // the user's way to the press, the server back
        std::function<QString()> figures;   // what the result holds: empty when right
    } runs[] = {
        {QStringLiteral("merge"),
         5,
         toMerge,
         [](Wizard& w) { click(w.cmdMerge); },
         // Before the first key moves; and before the first table's keys, after which A's key moves
         // are the next statements on A.
         {QStringLiteral("Dropping key constraints of the source copy"),
          QStringLiteral("Modifying primary key in table: Incidents")},
         [](const Wizard& w) { return w.mergeCompleted; },
         // The way on its lines tell: Merge again, which starts from fresh work copies.
         [](Wizard& w) { click(w.cmdMerge); },
         [&] {
             return count(QStringLiteral("count(*) FROM incidents")) == 4 &&
                            count(QStringLiteral("count(*) FROM accountingcodes")) == 4
                        ? QString()
                        : QStringLiteral("four incidents and four codes wanted");
         }},
        {QStringLiteral("split"),
         9,
         toSplit,
         [](Wizard& w) { click(w.cmdSplit); },
         {QStringLiteral("switch")},
         [](const Wizard& w) { return w.splitDone && w.cmdNav[3]->isEnabled(); },
         [](Wizard& w) { click(w.cmdSplit); },
         [&] {
             return value(result, QStringLiteral("SELECT string_agg(incidentname, ',') FROM incidents")) ==
                                QLatin1String("alder 1") &&
                            count(QStringLiteral("count(*) FROM accountingcodes")) == 1
                        ? QString()
                        : QStringLiteral("incident alder 1 alone wanted");
         }},
        {QStringLiteral("folding of incidents"),
         11,
         toFold,
         [](Wizard& w) { click(w.cmdNav[3]); },
         {QStringLiteral("Setting the earliest start date")},
         [](const Wizard& w) { return w.stepIndex() == 6; },
         [](Wizard& w) { click(w.cmdNav[3]); },
         [&] {
             return count(QStringLiteral("count(*) FROM incidents")) == 1 &&
                            count(QStringLiteral("count(DISTINCT incidentid) FROM accountingcodes")) == 1 &&
                            count(QStringLiteral("count(*) FROM accountingcodes")) == 4 &&
                            count(QStringLiteral("sum(incidentdefault) FROM accountingcodes")) == 1
                        ? QString()
                        : QStringLiteral("one incident with the four codes, one of them its default, wanted");
         }},
    };
    const struct {
        QString name;
        std::function<void()> lose;
        QString onlyAt;         // the one step it is tried at
        bool staysAway = false; // for the rest of the press: no new session of the run's own gets in
    } losses[] = {
        // Restarting under the wizard: its sessions end and it takes none for the rest of the press.
        {QStringLiteral("server away"), [&] { away.emplace(local); }, {}, true},
        {QStringLiteral("server stopped"), [&] { local.stop(); }},
        // The first of A's key moves under way.
        {QStringLiteral("session on the first work copy ended under a write"),
         [&] {
             held = std::make_unique<EndedUnderAWrite>(local, QStringLiteral("w_a_lost"),
                                                       QStringLiteral("incidents"));
         },
         QStringLiteral("Modifying primary key in table: Incidents")},
    };
    const auto said = [&](const Wizard& w, qsizetype boxesFrom, const std::array<qsizetype, 3>& linesFrom) {
        QStringList texts;
        for (qsizetype i = boxesFrom; i < boxes.texts.size(); ++i)
            texts << boxes.texts[i];
        for (int l = 0; l < 3; ++l)
            if (w.lstProgress[l]->isVisible()) texts << lines(w.lstProgress[l]).mid(linesFrom[l]);
        for (const QLabel* label : {w.lblSelectedInc, w.lblIncSelected})
            if (label->isVisible()) texts << label->text();
        return texts;
    };
    QStringList offenders;
    QString error;
    for (const auto& run : runs)
        for (const auto& loss : losses)
            for (const QString& midStep : QStringList{QString()} + run.midSteps) {
                if (!loss.onlyAt.isEmpty() && loss.onlyAt != midStep) continue;
                const bool midRun = !midStep.isEmpty();
                const QString name = run.name + QStringLiteral(", ") + loss.name +
                                     (midRun ? QStringLiteral(" at ") + midStep : QStringLiteral(" before"));
                result = QStringLiteral("made%1").arg(++made);
                const auto opened = open();
                Wizard& w = *opened;
                bool armed = false;
                w.injectFailure = [&](const QString& step) {
                    if (armed && step == midStep) {
                        armed = false;
                        loss.lose();
                    }
                    return false;
                };
                run.reach(w);
                ASSERT_EQ(w.stepIndex(), run.page) << name.toStdString();
                const qsizetype boxesFrom = boxes.texts.size();
                const std::array<qsizetype, 3> linesFrom{w.lstProgress[0]->topLevelItemCount(),
                                                         w.lstProgress[1]->topLevelItemCount(),
                                                         w.lstProgress[2]->topLevelItemCount()};
                if (midRun)
                    armed = true;
                else
                    loss.lose();
                run.press(w);
                held.reset();
                const bool wentAway = away.has_value();
                away.reset();
                const QStringList told = said(w, boxesFrom, linesFrom);
                const qsizetype why = std::count_if(told.cbegin(), told.cend(), [](const QString& t) {
                    return ado::namesLostLink(t) || t.contains(QLatin1String("does not answer"));
                });
                // Neither a box nor a progress line gives an error number.
                for (const QString& t : told)
                    if (t.contains(QRegularExpression(QStringLiteral("\\d{6}|\\b0 - "))))
                        offenders << name + QStringLiteral(": told with an error number: ") + t;
                if (loss.staysAway && !wentAway)
                    offenders << name + QStringLiteral(": the server never went");
                if (loss.staysAway && run.wentOn(w))
                    offenders << name + QStringLiteral(": went through with the server away");
                if (!run.wentOn(w)) {
                    // A new connection of the run's own may find the server again (started, or
                    // its sessions merely ended) and go through.
                    if (why != 1)
                        offenders << name + QStringLiteral(": the lost server named once wanted: ") +
                                         told.join(QStringLiteral(" / "));
                    if (told.join(QLatin1Char(' ')).contains(QLatin1String("may have been stored")))
                        offenders << name + QStringLiteral(": claims the changes may be stored: ") +
                                         told.join(QStringLiteral(" / "));
                    if (w.stepIndex() != run.page || w.busy())
                        offenders << name + QStringLiteral(": left its page or stayed busy");
                    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
                    run.again(w);
                }
                ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
                if (!run.wentOn(w))
                    offenders << name + QStringLiteral(": the server back, the run did not go through: ") +
                                     lines(w.lstProgress[run.page == 9 ? 1 : 2]).join(QStringLiteral(" / "));
                else if (const QString wrong = run.figures(); !wrong.isEmpty())
                    offenders << name + QStringLiteral(": ") + wrong;
                for (const QString& source : {QStringLiteral("alder"), QStringLiteral("embers")})
                    if (value(source, QStringLiteral("SELECT count(*) FROM incidents")) != QLatin1String("2"))
                        offenders << name + QStringLiteral(": changed ") + source;
                w.close();
            }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// A split pressed while the server stays stopped, its boxes answered with the Enter key, then Back
// and Next as the user tries the way on: the ticked rows show no split, neither Next nor Finish
// offers a result, and every press of Split says why again. The server started, Split makes the
// database and Next tells of it.
TEST_F(LostServer, ASplitThatStoppedOffersNoResultAndSplitsOnceTheServerIsBack) {
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    const auto opened = open();
    Wizard& w = *opened;
    click(w.optSplit);
    click(w.cmdNav[3]);
    typeInto(w.txtPassword, password);
    click(w.cmdNav[3]);
    typeInto(w.txtDataBasePath[3], pathOf(QStringLiteral("alder")));
    typeInto(w.txtDataBasePath[4], pathOf(QStringLiteral("cedar_split")));
    click(w.cmdNav[3]);
    ASSERT_EQ(w.stepIndex(), 8) << w.lblSplitIDmsg->text().toStdString();
    tick(w.lstIncidents, 0);
    click(w.cmdNav[3]);
    ASSERT_EQ(w.stepIndex(), 9);
    const auto statuses = [&] {
        QStringList out;
        for (int i = 0; i < w.lstIncidents->topLevelItemCount(); ++i)
            out << w.lstIncidents->topLevelItem(i)->text(1) + (w.lstIncidents->topLevelItem(i)->font(0).bold()
                                                                   ? QStringLiteral(" bold")
                                                                   : QString());
        return out;
    };
    const QStringList before = statuses();
    ASSERT_TRUE(local.stop());
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        // What a box the press brings says counts with the new lines.
        const qsizetype boxesFrom = boxes.texts.size();
        click(w.cmdSplit);
        const auto said = std::make_shared<QStringList>(boxes.texts.mid(boxesFrom));
        const qsizetype boxCount = said->size();
        *said << lines(w.lstProgress[1]);
        EXPECT_LE(boxCount, 1) << said->join(QStringLiteral(" / "));
        EXPECT_EQ(std::count_if(said->cbegin(), said->cend(),
                                [](const QString& t) {
                                    return ado::namesLostLink(t) ||
                                           t.contains(QLatin1String("does not answer"));
                                }),
                  1)
            << said->join(QStringLiteral(" / "));
        const QStringList progress = lines(w.lstProgress[1]);
        EXPECT_TRUE(progress.contains(
            QStringLiteral("Nothing was written to ") + pathOf(QStringLiteral("cedar_split")) +
            QStringLiteral(". Press Split to run it again once the server answers.")))
            << progress.join(QStringLiteral(" / "));
        EXPECT_FALSE(w.splitDone);
        EXPECT_EQ(statuses(), before);
        EXPECT_TRUE(w.cmdSplit->isEnabled());
        EXPECT_FALSE(w.cmdNav[3]->isEnabled());
        EXPECT_FALSE(w.cmdNav[4]->isEnabled());
        // Back and on again to the page.
        click(w.cmdNav[2]);
        ASSERT_EQ(w.stepIndex(), 8);
        click(w.cmdNav[3]);
        ASSERT_EQ(w.stepIndex(), 9);
        EXPECT_FALSE(w.cmdNav[3]->isEnabled());
        EXPECT_FALSE(w.cmdNav[4]->isEnabled());
        click(w.cmdNav[3]);
        EXPECT_EQ(w.stepIndex(), 9);
    }
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    click(w.cmdSplit);
    EXPECT_TRUE(w.splitDone) << lines(w.lstProgress[1]).join(QStringLiteral(" / "));
    ASSERT_TRUE(w.cmdNav[3]->isEnabled());
    EXPECT_EQ(value(QStringLiteral("cedar_split"),
                    QStringLiteral("SELECT string_agg(incidentname, ',') FROM incidents")),
              QStringLiteral("alder 1"));
    click(w.cmdNav[3]);
    EXPECT_EQ(w.stepIndex(), 10);
    EXPECT_TRUE(w.lblSplitComplete->text().contains(QLatin1String("alder 1")));
    w.close();
}

} // namespace
