// The entry window's Save on a server of the test's own, over the maximised main window, each box
// answered by Enter on the test's own X display: pressed while the server is stopped, again and
// again, then once it is back; and a save whose commit the server confirmed just before the link
// went; a stored crew's edit and a qualification typed as the server goes; and the Incidents
// window's Save of a code typed as the server goes; and a red card scanned while the server is stopped.

#include "tests/corvane/privateserver.h"
#include "tests/tovan/frame/framedb.h"

#include "corvane/redcard.h"
#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/profile/profile.h"
#include "tests/support/ptypair.h"
#include "tests/support/userkeys.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/maintenance.h"
#include "tovan/entry/register.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/scanner.h"
#include "tovan/frame/startup.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <libpq-fe.h>
#include <thread>

using namespace tovan;

namespace {

const QString kDropRow = QStringLiteral("The row could not be saved. Close anyway and lose its changes?");

// What the row shows: its open editor's text, else the cell's.
QString shown(forms::Grid* grid, int row, int column) {
    const QModelIndex cell = grid->model()->index(row, column);
    QWidget* editor = grid->indexWidget(cell);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isVisible()) return line->text();
    if (auto* list = qobject_cast<QComboBox*>(editor); list && list->isVisible()) return list->currentText();
    return cell.data().toString();
}

// A click into a cell of the grid, as a user points at it.
void clickCell(forms::Grid* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    ASSERT_TRUE(cell.isValid());
    testsupport::clickAt(grid->viewport(), cell.center());
}

// A box as it opened: what it said, its icon and the window it opened over.
struct Box {
    QString text;
    QMessageBox::Icon icon;
    QPointer<QWidget> over;
};

// Every client session on the server's database but the test's own ended once one of them waits
// for a lock: `holder` holds one on a table read only after the save's commit.
class EndedAtTheNextRead {
public:
    EndedAtTheNextRead(const server::LocalServer& local, const QString& database, const QString& table)
        : m_holder(PQconnectdb(local.adminConnInfo(database).toUtf8().constData())) {
        PQclear(PQexec(
            m_holder,
            QStringLiteral("BEGIN; LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table).toUtf8().constData()));
        const QByteArray waiting =
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                           "AND wait_event_type = 'Lock'")
                .arg(database)
                .toUtf8();
        const QByteArray end = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                              "datname = '%1' AND pid <> %2 AND pid <> pg_backend_pid()")
                                   .arg(database)
                                   .arg(PQbackendPID(m_holder))
                                   .toUtf8();
        m_ender = std::thread([this, info = local.adminConnInfo(database).toUtf8(), waiting, end] {
            PGconn* c = PQconnectdb(info.constData());
            for (int i = 0; i < 1500 && !m_stop; ++i) {
                PGresult* r = PQexec(c, waiting.constData());
                const bool found = PQntuples(r) == 1 && QByteArray(PQgetvalue(r, 0, 0)) != "0";
                PQclear(r);
                if (found) {
                    PQclear(PQexec(c, end.constData()));
                    m_ended = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            PQfinish(c);
        });
    }
    ~EndedAtTheNextRead() {
        m_stop = true;
        m_ender.join();
        PQfinish(m_holder);
    }
    bool ended() const { return m_ended; }

private:
    PGconn* m_holder;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::thread m_ender;
};

class LostSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        tovantest::resetProgram();
        ASSERT_TRUE(own.ok());
        QString error;
        ASSERT_TRUE(own.server().execute(
            "embers",
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(7, 'Bear Ridge', 'OR-DEF-007', '2024-07-01'); "
            "INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES ('HC2', 'Hand Crew Type 2', 'C') "
            "ON CONFLICT (kindcode) DO UPDATE SET requestcat = 'C'; "
            "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES "
            "(51, 7, 'P1ABCD', 1); "
            // With its original number, as its first save stored it: leaving the request number
            // (where the window manager may put the keyboard first) then changes nothing.
            "INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, agencycode, "
            "status, numberpersonnel, parentid, originalorderrequest) VALUES (101, 7, 'C-2', "
            "'Smith Crew', 'HC2', 'USFS', 'C', 20, 0, 'OR-DEF-007 C-2')",
            &error))
            << error.toStdString();
        tovantest::writeIni("SERVER", own.name());
        tovantest::writeIni("CATALOG", "embers");
        RegisterEntry();
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(OpenTableView(), nullptr);
        gCurrentIncidentID = 7;
        MainForm()->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm()));
        Hooks().AddResource(0);
        entry = gEntryForm;
        ASSERT_NE(entry, nullptr);
        entry->show();
        entry->raise();
        entry->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
        // Typed as a clerk types them, each box left by Tab.
        testsupport::AnswerBoxes setUpBoxes({"Enter", Qt::Key_Return});
        const std::pair<QWidget*, QString> typing[] = {{entry->txt_RequestNum, QStringLiteral("C-6")},
                                                       {entry->txt_FirstName, QStringLiteral("BLUE CREW")},
                                                       {entry->txt_Kind, QStringLiteral("HC2")},
                                                       {entry->txt_Remarks, QStringLiteral("GATE 4")}};
        for (const auto& [box, text] : typing) {
            testsupport::clickAt(box);
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000)) << testsupport::focusName();
            testsupport::typeKeys(text);
            testsupport::pressKey(Qt::Key_Tab);
        }
        for (const QString& text : setUpBoxes.texts)
            ADD_FAILURE() << "typing: " << text.toStdString();
        ASSERT_EQ(entry->txt_RequestNum->text(), "C-6");
        ASSERT_EQ(entry->txt_Remarks->text(), "GATE 4");
        entry->txt_Remarks->setFocus(Qt::MouseFocusReason);
    }
    void TearDown() override {
        // A test cut short may leave the server stopped: closing reads the list behind, and the
        // box that says why is answered as a user answers it.
        const testsupport::AnswerBoxes closing({"Enter", Qt::Key_Return});
        if (entry) {
            entry->changes.clean();
            entry->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetEntryState();
        tovantest::closeProgram();
        Hooks() = FrameHooks();
    }
    // One value read as the administrator; empty when it cannot be read.
    QString scalar(const QString& sql) {
        PGconn* conn = PQconnectdb(own.server().adminConnInfo("embers").toUtf8().constData());
        QString out;
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(conn);
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            out = QString::fromUtf8(PQgetvalue(res, 0, 0));
        PQclear(res);
        PQfinish(conn);
        return out;
    }
    QString stored() { return scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-6'"); }
    // Save pressed with the mouse, the boxes it raises answered; the boxes it raised.
    std::vector<Box> pressSave() {
        testsupport::AnswerBoxes seen({"Enter", Qt::Key_Return});
        QPushButton* save = entry->cmd_close[1];
        EXPECT_TRUE(save->isVisible() && save->isEnabled());
        // Each box the press shows is answered before the click is done.
        testsupport::clickAt(save);
        QApplication::processEvents();
        std::vector<Box> boxes;
        for (qsizetype i = 0; i < seen.texts.size(); ++i)
            boxes.push_back({seen.texts[i], seen.icons[i], seen.owners[i]});
        return boxes;
    }
    // The new resource's window closed unsaved, and the crew of the set-up opened by Edit, Edit
    // Resource, as a clerk opens it.
    void editSmithCrew() {
        if (entry) {
            entry->changes.clean();
            entry->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QString error;
        ASSERT_TRUE(own.server().execute(
            "embers", "UPDATE resources SET configuration = 'S' WHERE resourceid = 101", &error))
            << error.toStdString();
        frmTableView* view = OpenTableView();
        ASSERT_NE(view, nullptr);
        view->dat_tableview->refresh();
        forms::Grid* grid = view->grd_tableview;
        int row = -1;
        for (int r = 0; r < grid->rowCount() && row < 0; ++r)
            if (grid->cellText(r, 0) == "C-2" || grid->cellText(r, 1) == "C-2") row = r;
        ASSERT_GE(row, 0);
        grid->setRow(row);
        grid->selectBookmark(grid->rowBookmark(row));
        testsupport::clickMenu(MainForm()->menuBar(), {"Edit", "Edit Resource"});
        entry = gEntryForm;
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
        ASSERT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
    }
    // One box, a warning over the entry window, the window still in front with its typing.
    void expectOneBoxOverTheWindow(const std::vector<Box>& boxes) {
        std::string said;
        for (const auto& b : boxes)
            said += b.text.toStdString() + "\n";
        ASSERT_EQ(boxes.size(), 1u) << said;
        EXPECT_TRUE(ado::namesLostLink(boxes[0].text)) << boxes[0].text.toStdString();
        EXPECT_NE(boxes[0].icon, QMessageBox::Critical) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].over, entry.data());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == entry; }, 2000))
            << "in front: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : std::string("none"));
        EXPECT_EQ(entry->txt_RequestNum->text(), "C-6");
        EXPECT_EQ(entry->txt_Remarks->text(), "GATE 4");
    }

    corvanetest::PrivateServer own{"EMBERS\\CORVANE", "embers"};
    QPointer<frmDataEntry> entry;
};

// Save pressed again and again while the server is stopped, the focus in a box with no check and
// in boxes whose check reads: each says why in one box over the entry window, which stays in front
// of the main window with its typing. The server started, Save stores the resource once and the
// window takes the next one.
TEST_F(LostSave, SavePressedAgainAndAgainWhileTheServerIsStoppedSaysWhyOnceEachAndStoresOnceItIsBack) {
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (QWidget* from :
         {static_cast<QWidget*>(entry->txt_Remarks), static_cast<QWidget*>(entry->txt_Remarks),
          static_cast<QWidget*>(entry->txt_RequestNum), static_cast<QWidget*>(entry->txt_Kind)}) {
        SCOPED_TRACE(from->objectName().toStdString());
        testsupport::clickAt(from);
        ASSERT_TRUE(QTest::qWaitFor([from] { return from->hasFocus(); }, 2000)) << testsupport::focusName();
        expectOneBoxOverTheWindow(pressSave());
        EXPECT_EQ(gEntryMode, "add");
    }
    EXPECT_EQ(entry->txt_Kind->text(), "HC2");
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const auto boxes = pressSave();
    for (const auto& b : boxes)
        ADD_FAILURE() << "the server back, Save said: " << b.text.toStdString();
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(entry->txt_RequestNum->text(), "");
    EXPECT_EQ(entry->txt_Remarks->text(), "");
}

// A time typed and left by the press on Save while the server is stopped: the Save says why and
// the box shows the typing as the press found it; the Save once the server is back stores the time
// (it was stored empty: the check's writing was put back with the failed press, and the box was
// not left again).
TEST_F(LostSave, ATimeLeftByASaveOnAStoppedServerIsStoredOnceItIsBack) {
    testsupport::clickAt(entry->txt_ReleaseTime);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->txt_ReleaseTime->hasFocus(); }, 2000));
    testsupport::typeKeys(QStringLiteral("1700"));
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    expectOneBoxOverTheWindow(pressSave());
    EXPECT_EQ(entry->txt_ReleaseTime->text(), "1700");
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const auto boxes = pressSave();
    for (const auto& b : boxes)
        ADD_FAILURE() << "the server back, Save said: " << b.text.toStdString();
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(scalar("SELECT coalesce(releasetime::text, 'null') FROM resources WHERE requestnumber = 'C-6'"),
              "1899-12-30 17:00:00");
}

// The server restarted under the window (its sessions ended while the clerk typed): the Save
// stores once on a new session, saying nothing (it said the link was lost and stored nothing,
// though nothing of the Save had reached the old session).
TEST_F(LostSave, SaveJustAfterARestartStoresOnceSayingNothing) {
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const auto boxes = pressSave();
    for (const auto& b : boxes)
        ADD_FAILURE() << "the Save after the restart said: " << b.text.toStdString();
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(entry->txt_RequestNum->text(), "");
}

// The link lost once the save's commit was confirmed, at its next read: the box says the changes
// were stored, the window shows it stored (no longer a new one), and the next Save stores it
// again in its place rather than a second time.
TEST_F(LostSave, ALinkLostAfterTheCommitSaysTheResourceWasStoredAndASecondSaveStoresItNotTwice) {
    std::vector<Box> boxes;
    {
        const EndedAtTheNextRead ended(own.server(), "embers", "quals");
        boxes = pressSave();
        EXPECT_TRUE(ended.ended());
    }
    ASSERT_EQ(stored(), "1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].over, entry.data());
    EXPECT_TRUE(boxes[0].text.contains("after your changes were stored")) << boxes[0].text.toStdString();
    EXPECT_EQ(gEntryMode, "edit");
    EXPECT_EQ(entry->txt_resourceid->text(),
              scalar("SELECT resourceid FROM resources WHERE requestnumber = 'C-6'"));
    EXPECT_EQ(entry->txt_Remarks->text(), "GATE 4");
    entry->txt_Remarks->setFocus(Qt::MouseFocusReason);
    testsupport::typeKeys(" NORTH");
    const auto again = pressSave();
    for (const auto& b : again)
        ADD_FAILURE() << "the next Save said: " << b.text.toStdString();
    EXPECT_EQ(stored(), "1");
    EXPECT_EQ(scalar("SELECT remarks FROM resources WHERE requestnumber = 'C-6'"), "GATE 4 NORTH");
}

// The crew opened by Edit, Edit Resource and a remark typed; Save pressed again and again while
// the server is stopped, then once it is back: the remark is stored once, and the window shows the
// resource as stored, its incident named and Save still offered.
TEST_F(LostSave, AnEditSavedWhileTheServerIsStoppedThenOnceItIsBackKeepsItsIncidentAndSave) {
    editSmithCrew();
    ASSERT_FALSE(HasFatalFailure());
    testsupport::clickAt(entry->txt_Remarks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->txt_Remarks->hasFocus(); }, 2000));
    testsupport::typeKeys("GATE 9");
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        const auto boxes = pressSave();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(ado::namesLostLink(boxes[0].text)) << boxes[0].text.toStdString();
        EXPECT_EQ(entry->txt_Remarks->text(), "GATE 9");
        EXPECT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
        EXPECT_TRUE(entry->cmd_close[1]->isEnabled());
    }
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const auto boxes = pressSave();
    for (const auto& b : boxes)
        ADD_FAILURE() << "the server back, Save said: " << b.text.toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(remarks, '') FROM resources WHERE resourceid = 101"), "GATE 9");
    EXPECT_EQ(scalar("SELECT count(*) FROM resources"), "1");
    EXPECT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
    EXPECT_EQ(entry->txt_Remarks->text(), "GATE 9");
    EXPECT_TRUE(entry->cmd_close[1]->isEnabled());
}

// A qualification typed into the crew's new row as the server goes, then the server back: the
// row is written, or its refusal stops the Save and the close asks, never dropped unsaid. A code
// typed while the server is stopped is checked once it is back; one its check refuses is stored by
// no Save.
TEST_F(LostSave, AQualificationTypedAsTheServerGoesIsStoredOrAskedForNeverDroppedUnsaid) {
    enum class Road { Save, Close };
    struct Press {
        Road road;
        QStringList said;
        // How a question of the press is answered; Enter keeps the window and its row.
        testsupport::BoxAnswer asked{"Enter", Qt::Key_Return};
    };
    const testsupport::BoxAnswer yes{"Y", Qt::Key_Y};
    const QStringList refused{"Invalid Kind Code"};
    const struct {
        const char* name;
        bool typedWhileStopped; // else typed, then the server stopped and Save pressed
        const char* typed;
        std::vector<Press> presses; // once the server is back
        const char* stored;
        bool windowStays;
    } cases[] = {
        {"written at Save as the server goes, then Close", false, "HC2", {{Road::Close, {}}}, "HC2", false},
        {"typed while stopped, then Save twice",
         true,
         "XYZ",
         {{Road::Save, refused}, {Road::Save, refused}},
         "",
         true},
        // The click that leaves the refused cell may be taken by its box: Close is pressed again.
        // Enter at the question keeps the row; Y drops it.
        {"typed while stopped, then Close",
         true,
         "XYZ",
         {{Road::Close, {}}, {Road::Close, {}}, {Road::Close, {}, yes}},
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(own.server().execute("embers", "DELETE FROM quals", nullptr));
        editSmithCrew();
        ASSERT_FALSE(HasFatalFailure());
        forms::Grid* quals = entry->grd_quals;
        ASSERT_EQ(quals->rowCount(), 0);
        QString error;
        QStringList lost;
        {
            testsupport::AnswerBoxes answer({"Enter", Qt::Key_Return});
            clickCell(quals, 0, 0);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return quals->isAncestorOf(QApplication::focusWidget()); }, 2000))
                << testsupport::focusName();
            // Stopped once the cell has the keyboard: leaving the box before would meet the loss first.
            if (c.typedWhileStopped) {
                ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
            }
            testsupport::typeKeys(c.typed);
            testsupport::pressKey(Qt::Key_Tab);
            QApplication::processEvents();
            if (!c.typedWhileStopped) {
                ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
                testsupport::clickAt(entry->cmd_close[1]);
                QApplication::processEvents();
            }
            lost = answer.texts;
        }
        ASSERT_FALSE(lost.isEmpty());
        for (const QString& text : lost)
            EXPECT_TRUE(ado::namesLostLink(text)) << text.toStdString();
        EXPECT_EQ(shown(quals, 0, 0), c.typed);
        ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
        QStringList all;
        int keptByEnter = 0;
        for (const Press& press : c.presses) {
            if (entry.isNull() || !entry->isVisible()) break;
            testsupport::AnswerBoxes answer({"Enter", Qt::Key_Return});
            answer.answerQuestionsWith(press.asked);
            testsupport::clickAt(entry->cmd_close[press.road == Road::Save ? 1 : 2]);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            all << answer.texts;
            // One box for one press: the question says why the row was refused.
            EXPECT_LE(answer.texts.size(), 1) << answer.texts.join(" | ").toStdString();
            // Asked whether to drop the row, Enter keeps it and the window.
            if (press.asked.key == Qt::Key_Return && !answer.texts.isEmpty() &&
                answer.texts.back().endsWith(kDropRow)) {
                ++keptByEnter;
                EXPECT_TRUE(!entry.isNull() && entry->isVisible());
                if (!entry.isNull()) {
                    EXPECT_EQ(shown(quals, 0, 0), c.typed);
                }
            }
            // The refusal told once in the press, as the click leaves the cell or by Save.
            if (c.windowStays) {
                EXPECT_EQ(answer.texts, press.said);
            }
            EXPECT_EQ(scalar("SELECT coalesce(string_agg(kindcode, ','), '') FROM quals"), c.stored);
        }
        EXPECT_EQ(!entry.isNull() && entry->isVisible(), c.windowStays);
        // A refused row is dropped only when the clerk says so.
        if (!c.windowStays && c.typedWhileStopped) {
            EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(), [](const QString& t) {
                return t.endsWith(kDropRow);
            })) << all.join(" | ").toStdString();
            EXPECT_GE(keptByEnter, 1) << all.join(" | ").toStdString();
        }
        if (entry.isNull() || !entry->isVisible()) continue;
        // The refused row stays for the clerk to correct.
        EXPECT_EQ(shown(quals, 0, 0), c.typed);
        EXPECT_TRUE(quals->hasPendingChanges());
        quals->cancelUpdate();
    }
}

// A click into a cell of the crew's qualifications grid while the server is stopped, the focus
// coming from a box with no check and from boxes whose check reads, the server stopped just before
// the click or presses before: at most one box, and what is typed next lands in the cell clicked,
// the rest of the window kept; once the server is back, Save stores it.
TEST_F(LostSave, AQualificationCellClickedWhileTheServerIsStoppedTakesTheTypingAfterOneBox) {
    const struct {
        const char* from;
        bool heldRow;      // the crew has a qualification already; the click is on the new row
        bool stoppedEarly; // stopped before the box was entered
    } cases[] = {
        {"txt_Remarks", false, false},  {"txt_RequestNum", false, false}, {"txt_Kind", false, false},
        {"txt_Kind", true, false},      {"txt_Remarks", false, true},     {"txt_Kind", false, true},
        {"txt_RequestNum", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.heldRow ? " held row" : "") + (c.stoppedEarly ? " early" : ""));
        ASSERT_TRUE(own.server().execute("embers",
                                         c.heldRow ? "DELETE FROM quals; INSERT INTO quals (resourceid, "
                                                     "kindcode, trainee) VALUES (101, 'HC2', '')"
                                                   : "DELETE FROM quals",
                                         nullptr));
        editSmithCrew();
        ASSERT_FALSE(HasFatalFailure());
        forms::Grid* quals = entry->grd_quals;
        const int row = c.heldRow ? 1 : 0;
        ASSERT_EQ(quals->rowCount(), row);
        auto* box = entry->findChild<QWidget*>(QString::fromLatin1(c.from));
        ASSERT_NE(box, nullptr);
        QString error;
        QStringList said;
        {
            testsupport::AnswerBoxes answer({"Enter", Qt::Key_Return});
            if (c.stoppedEarly) {
                ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
            }
            testsupport::clickAt(box);
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000)) << testsupport::focusName();
            testsupport::typeKeys("7");
            testsupport::pressKey(Qt::Key_Backspace);
            if (!c.stoppedEarly) {
                ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
            }
            QApplication::processEvents();
            said = answer.texts;
            clickCell(quals, row, 0);
            // The box, if any, answered and the window given back before the clerk types.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == entry; }, 5000));
            testsupport::typeKeys("TFLD");
            (void)QTest::qWaitFor([&] { return shown(quals, row, 0) == "TFLD"; }, 2000);
            said = answer.texts.mid(said.size());
        }
        EXPECT_LE(said.size(), 1) << said.join(" | ").toStdString();
        for (const QString& text : said)
            EXPECT_TRUE(ado::namesLostLink(text)) << text.toStdString();
        EXPECT_EQ(shown(quals, row, 0), "TFLD") << testsupport::focusName();
        EXPECT_EQ(entry->txt_Kind->text(), "HC2");
        EXPECT_EQ(entry->txt_RequestNum->text(), "C-2");
        EXPECT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
        ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
        QStringList back;
        {
            testsupport::AnswerBoxes answer({"Enter", Qt::Key_Return});
            testsupport::clickAt(entry->cmd_close[1]);
            QApplication::processEvents();
            back = answer.texts;
        }
        EXPECT_TRUE(back.isEmpty()) << back.join(" | ").toStdString();
        EXPECT_EQ(scalar("SELECT string_agg(kindcode, ',' ORDER BY kindcode) FROM quals"),
                  c.heldRow ? "HC2,TFLD" : "TFLD");
    }
}

} // namespace

namespace {

// The Incidents window over the maximised main window, on a server of the test's own.
class LostIncidentsSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        tovantest::resetProgram();
        ASSERT_TRUE(own.ok());
        ASSERT_TRUE(own.addIncident("embers"));
        tovantest::writeIni("SERVER", own.name());
        tovantest::writeIni("CATALOG", "embers");
        RegisterEntry();
        ASSERT_TRUE(StartProgram());
        MainForm()->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm()));
        window = ShowIncidents();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        const testsupport::AnswerBoxes closing({"Enter", Qt::Key_Return});
        if (window) {
            window->grd_accounting->cancelUpdate();
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tovantest::closeProgram();
    }
    QString codes() {
        return testsupport::scalarOn(
            own.server().adminConnInfo("embers"),
            "SELECT coalesce(string_agg(accountingcode, ','), '') FROM accountingcodes");
    }
    QStringList pressSave(const testsupport::BoxAnswer& how) {
        testsupport::AnswerBoxes answer(how);
        testsupport::clickAt(window->Command1[0]);
        QApplication::processEvents();
        return answer.texts;
    }

    corvanetest::PrivateServer own{"EMBERS\\CORVANE", "embers"};
    QPointer<frmIncidents> window;
};

// A code typed into the new row, the server stopped before Save: each Save while it stays stopped
// says why in one box (the box shown as the press takes the focus from the cell, and the press's
// click on Save, are one action), the code stays typed, and once the server is back Save stores
// it once.
TEST_F(LostIncidentsSave, ACodeTypedAsTheServerGoesIsStoredOnceItIsBack) {
    forms::Grid* codesGrid = window->grd_accounting;
    clickCell(codesGrid, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return codesGrid->isAncestorOf(QApplication::focusWidget()) || codesGrid->hasFocus(); }, 2000))
        << testsupport::focusName();
    testsupport::typeKeys("P0E2KL");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(codesGrid, 0, 0) == "P0E2KL"; }, 2000))
        << shown(codesGrid, 0, 0).toStdString();
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (const testsupport::BoxAnswer& how :
         {testsupport::BoxAnswer{"Enter", Qt::Key_Return}, testsupport::BoxAnswer{"Space", Qt::Key_Space},
          testsupport::BoxAnswer{"Escape", Qt::Key_Escape}}) {
        SCOPED_TRACE(how.name);
        const QStringList said = pressSave(how);
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        EXPECT_TRUE(ado::namesLostLink(said[0])) << said[0].toStdString();
        EXPECT_EQ(shown(codesGrid, 0, 0), "P0E2KL");
    }
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    const QStringList said = pressSave({"Enter", Qt::Key_Return});
    EXPECT_EQ(said, QStringList{"Data Saved"});
    EXPECT_EQ(codes(), "P0E2KL");
    EXPECT_EQ(pressSave({"Enter", Qt::Key_Return}), QStringList{});
    EXPECT_EQ(codes(), "P0E2KL");
}

// A menu item of the main window chosen while the server is stopped: one box says why, answered
// by Enter.
void chooseSayingWhyOnce(const QStringList& path) {
    testsupport::AnswerBoxes seen({"Enter", Qt::Key_Return});
    testsupport::clickMenu(MainForm()->menuBar(), path);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !seen.texts.isEmpty() && !QApplication::activeModalWidget(); }, 15000));
    QApplication::processEvents();
    EXPECT_EQ(seen.texts.size(), 1) << seen.texts.join('\n').toStdString();
}

} // namespace

// Add Resource chosen while the server is stopped: one box, and no entry window stands blank,
// without its incident, status or configuration, as if they had been chosen empty; the server
// back, the next Add Resource opens it with them.
TEST_F(LostSave, AddResourceChosenWhileTheServerIsStoppedOpensNoBlankWindow) {
    entry->changes.clean();
    entry->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([] { return !gEntryForm || !gEntryForm->isVisible(); }, 15000));
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    {
        chooseSayingWhyOnce({"Edit", "Add Resource"});
        EXPECT_TRUE(!gEntryForm || !gEntryForm->isVisible())
            << "a blank window stands: incident '" << gEntryForm->txt_IncidentName->text().toStdString()
            << "', status '" << gEntryForm->txt_Status->text().toStdString() << "'";
    }
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    testsupport::clickMenu(MainForm()->menuBar(), {"Edit", "Add Resource"});
    entry = gEntryForm;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    EXPECT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
    EXPECT_FALSE(entry->txt_Status->text().isEmpty());
}

// A red card scanned while the server is stopped, so that its kinds cannot be looked up, over the
// entry window's typing and with the window closed: one box naming the lost link; it never says
// that the card's kinds are no kind codes, nor that anything was stored, and no blank window stands
// without its incident. Scanned again once the server is back, the card fills the window and its
// qualification goes with the Save, which stores the resource once.
TEST_F(LostSave, ACardScannedWhileTheServerIsStoppedSaysWhyOnceAndIsTakenOnceItIsBack) {
    testsupport::PtyPair scanner;
    ASSERT_TRUE(scanner.ready());
    profile::WritePrivateProfileString("Ports", "COM3", scanner.device(), TovanIniPath());
    gCheckinSettings.scanner = QStringLiteral("com3");
    gCheckinSettings.enable_scn = true;
    ASSERT_TRUE(MainForm()->ports().OpenScanPort());
    int scans = 0;
    const auto fill = Hooks().FillFormFromScan;
    Hooks().FillFormFromScan = [&scans, fill](const ScannedRecord& record) {
        fill(record);
        ++scans;
    };
    const struct {
        bool windowOpen;
        const char* request;
    } cases[] = {{true, "O-9"}, {false, "O-10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        if (!c.windowOpen) {
            entry->changes.clean();
            entry->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitFor([] { return !gEntryForm || !gEntryForm->isVisible(); }, 15000));
        }
        QStringList positions;
        for (int p = 1; p <= 62; ++p)
            positions << (p == 3    ? QString::fromLatin1(c.request)
                          : p == 4  ? QStringLiteral("DOE, JANE")
                          : p == 20 ? QStringLiteral("HC2")
                                    : QString());
        const QByteArray card = corvane::RedCardRecord::write(positions).toLatin1();
        QString error;
        ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
        {
            testsupport::AnswerBoxes seen({"Enter", Qt::Key_Return});
            const int before = scans;
            scanner.send(card);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return scans == before + 1 && !QApplication::activeModalWidget(); }, 15000));
            QApplication::processEvents();
            ASSERT_EQ(seen.texts.size(), 1) << seen.texts.join('\n').toStdString();
            EXPECT_TRUE(ado::namesLostLink(seen.texts[0])) << seen.texts[0].toStdString();
            EXPECT_FALSE(seen.texts[0].contains("kind code")) << seen.texts[0].toStdString();
            EXPECT_FALSE(seen.texts[0].contains("were stored")) << seen.texts[0].toStdString();
            if (c.windowOpen)
                EXPECT_EQ(entry->txt_RequestNum->text(), "C-6");
            else
                EXPECT_TRUE(!gEntryForm || !gEntryForm->isVisible())
                    << "a blank window stands: incident '"
                    << gEntryForm->txt_IncidentName->text().toStdString() << "'";
        }
        ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
        {
            testsupport::AnswerBoxes seen({"Enter", Qt::Key_Return});
            const int before = scans;
            scanner.send(card);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return scans == before + 1 && !QApplication::activeModalWidget(); }, 15000));
            for (const QString& text : seen.texts)
                ADD_FAILURE() << "the server back, the scan said: " << text.toStdString();
        }
        entry = gEntryForm;
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->txt_RequestNum->text(), c.request);
        EXPECT_EQ(entry->txt_IncidentName->text(), "Bear Ridge");
        if (entry->txt_Kind->text().isEmpty()) {
            testsupport::clickAt(entry->txt_Kind);
            ASSERT_TRUE(QTest::qWaitFor([&] { return entry->txt_Kind->hasFocus(); }, 2000))
                << testsupport::focusName();
            testsupport::typeKeys(QStringLiteral("HC2"));
            testsupport::pressKey(Qt::Key_Tab);
        }
        for (const auto& b : pressSave())
            ADD_FAILURE() << "the server back, Save said: " << b.text.toStdString();
        EXPECT_EQ(
            scalar(
                QStringLiteral("SELECT count(*) FROM resources WHERE requestnumber = '%1'").arg(c.request)),
            "1");
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM quals q JOIN resources r USING (resourceid) "
                                        "WHERE r.requestnumber = '%1' AND q.kindcode = 'HC2'")
                             .arg(c.request)),
                  "1");
    }
}

// Demob Resource chosen while the server is stopped: one box, and the program is not left in
// demob mode: the crew opened by Edit Resource once the server is back shows Previous and Next,
// and its roster offers the crew's own status for a person added, not "D".
TEST_F(LostSave, DemobChosenWhileTheServerIsStoppedLeavesNoDemobModeBehind) {
    entry->changes.clean();
    entry->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([] { return !gEntryForm || !gEntryForm->isVisible(); }, 15000));
    frmTableView* view = OpenTableView();
    ASSERT_NE(view, nullptr);
    forms::Grid* grid = view->grd_tableview;
    int row = -1;
    for (int r = 0; r < grid->rowCount() && row < 0; ++r)
        if (grid->cellText(r, 0) == "C-2" || grid->cellText(r, 1) == "C-2") row = r;
    ASSERT_GE(row, 0);
    grid->setRow(row);
    grid->selectBookmark(grid->rowBookmark(row));
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    chooseSayingWhyOnce({"Edit", "Demob Resource"});
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    grid->selectBookmark(grid->rowBookmark(row));
    testsupport::clickMenu(MainForm()->menuBar(), {"Edit", "Edit Resource"});
    entry = gEntryForm;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    ASSERT_EQ(entry->txt_RequestNum->text(), "C-2");
    EXPECT_NE(entry->windowTitle(), "Demob Resource");
    EXPECT_TRUE(entry->cmdPrevious->isVisible()) << "Previous hidden, as in demob mode";
}
