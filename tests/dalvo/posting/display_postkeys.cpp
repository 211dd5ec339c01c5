// The posting window typed into with the keyboard alone, on the test's own X display: a person
// picked by typing, the boxes Tab goes through, and where the focus stands after a refusal.

#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/mainwindow.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "postscreendb.h"
#include "tests/dalvo/shell/closeroads.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"
#include "tests/support/windowwalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace dalvo;
using testsupport::focusName;
using testsupport::pressKey;
using testsupport::typeKeys;

namespace {

class PostKeys : public dalvo::test::PostScreenDb {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        PostScreenDb::SetUp();
        if (HasFatalFailure()) return;
        form = dalvo::test::openPostWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        PostScreenDb::TearDown();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    std::unique_ptr<frmPost> form;
};

// A person typed into Select Personnel and left with Tab is picked as a click picks one: the
// account follows the person, and Tab goes on to the date, then the times; the time is posted.
TEST_P(PostKeys, APersonTypedAndTabbedThroughIsPostedAsAClickPostsOne) {
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(form->dbcPersonnel->text().startsWith("Egan, Eve"))
        << form->dbcPersonnel->text().toStdString();
    EXPECT_EQ(form->dbcAcct[0]->text(), "P1AB12");
    ASSERT_EQ(focus(), form->mskPost[0]) << focusName();
    typeKeys("6/5/2024");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(form->mskPost[0]->text(), "06/05/2024");
    ASSERT_EQ(focus(), form->cboTime[0]) << focusName();
    typeKeys("0800");
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focus(), form->cboTime[1]) << focusName();
    typeKeys("1600");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(form->mskPost[1]->text(), "8");
    // On through the special code, the hours, the return-travel box and the account to the commit.
    for (QWidget* next : std::initializer_list<QWidget*>{form->mskPost[1], form->chkLastDay, form->dbcAcct[0],
                                                         form->cmdSave[0]}) {
        pressKey(Qt::Key_Tab);
        ASSERT_TRUE(focus() == next || next->isAncestorOf(focus())) << focusName();
    }
    EXPECT_EQ(form->dbcAcct[0]->text(), "P1AB12");
    {
        testsupport::TestDialogScript script;
        pressKey(Qt::Key_Space);
        EXPECT_TRUE(script.shown().empty()) << script.last().text.toStdString();
    }
    EXPECT_EQ(postings(1004), 1);
    EXPECT_EQ(scalar("SELECT AccountingID FROM PersonsPost WHERE PersonID = 1004"), "10");
}

// A name typed into Select Personnel with its list open, over the person picked before, finds the
// person as it does with the list closed: the typing takes the place of the name shown (not
// "Egan, EveCole"), the list goes to the person found, and Enter picks them.
TEST_P(PostKeys, ANameTypedWithTheListOpenFindsThePerson) {
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(form->dbcPersonnel->text().startsWith("Egan, Eve"))
        << form->dbcPersonnel->text().toStdString();
    testsupport::clickComboArrow(form->dbcPersonnel);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->dbcPersonnel->view()->isVisible(); }, 2000));
    // A list left open would keep the keyboard from the next test.
    const auto closeList = qScopeGuard([this] { form->dbcPersonnel->hidePopup(); });
    typeKeys("Cole");
    EXPECT_EQ(form->dbcPersonnel->text(), "Cole");
    forms::DataList* list = form->dbcPersonnel->list();
    ASSERT_GE(list->row(), 0);
    EXPECT_EQ(list->fieldValue(list->row(), "PersonID").toInt(), 1002);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->dbcPersonnel->view()->isVisible(); }, 2000));
    EXPECT_EQ(form->dbcPersonnel->boundText().toInt(), 1002);
    EXPECT_TRUE(form->dbcPersonnel->text().startsWith("Cole, Cy"))
        << form->dbcPersonnel->text().toStdString();
}

// A time refused on leaving its box keeps the focus there, so the next keys typed as a time
// land in that box and not in the date.
TEST_P(PostKeys, ARefusedTimeKeepsTheFocusInItsBox) {
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    form->mskPost[0]->setFocus();
    typeKeys("06052024");
    pressKey(Qt::Key_Tab);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        if (index == 1) {
            ASSERT_EQ(focus(), form->cboTime[1]) << focusName();
        } else {
            ASSERT_EQ(focus(), form->cboTime[0]) << focusName();
        }
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        typeKeys("0810");
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Invalid Time..Must be in 15 minute interval.");
        QCoreApplication::processEvents();
        ASSERT_EQ(focus(), form->cboTime[index]) << focusName();
        typeKeys(index == 0 ? "0800" : "1600");
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(form->cboTime[index]->currentText(), index == 0 ? "08:00" : "16:00");
        EXPECT_EQ(form->mskPost[0]->text(), "06/05/2024");
    }
}

// A commit refused goes back to the first box it refused, not to the date: a stop time left
// empty, and hours typed as text (worked out from the times, never put over it unsaid).
TEST_P(PostKeys, ACommitRefusedPutsTheFocusInTheBoxRefused) {
    struct Case {
        const char* stop;
        const char* hours;
        const char* said; // part of the commit's message
        std::function<QWidget*()> refused;
    };
    const Case cases[] = {
        {"", "", "Stop Time", [&] { return form->cboTime[1]; }},
        {"1600", "abc", "Hours \"abc\" is no number; the hours are worked out from the times.",
         [&] { return form->mskPost[1]; }},
    };
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        form->mskPost[0]->setFocus();
        QCoreApplication::processEvents();
        typeKeys("06052024");
        pressKey(Qt::Key_Tab);
        typeKeys("0800");
        pressKey(Qt::Key_Tab);
        typeKeys(c.stop);
        form->mskPost[1]->setFocus();
        QCoreApplication::processEvents();
        typeKeys(c.hours);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave[0]->setFocus();
        pressKey(Qt::Key_Space);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(c.said)) << script.last().text.toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(focus(), c.refused()) << focusName();
        EXPECT_EQ(postings(1004), 0);
    }
}

// A date typed as a hurried clerk types it: a one-digit month closed by "/" is that month, and
// a date that is none, or a letter the box refused, is said quoting the keys as typed.
TEST_P(PostKeys, ADateIsReadAsTypedAndWhatIsNoDateIsSaidAsTyped) {
    struct Case {
        const char* typed;
        const char* text;    // what the box holds after the keys
        const char* message; // empty: taken
    };
    const Case cases[] = {
        {"6/5/2024", "06/05/2024", ""},
        {"2/30/2024", "02/30/2024", "2/30/2024 is not a valid date. Type it as mm/dd/yyyy."},
        {"6/O5/2024", "06/05/2024", "6/O5/2024 is not a valid date. Type it as mm/dd/yyyy."},
        {"ab", "", "ab is not a valid date. Type it as mm/dd/yyyy."},
    };
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QCoreApplication::processEvents();
        form->mskPost[0]->clearText();
        form->mskPost[0]->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(focus(), form->mskPost[0]) << focusName();
        testsupport::TestDialogScript script;
        if (*c.message) script.answer(forms::Answer::OK);
        typeKeys(c.typed);
        EXPECT_EQ(form->mskPost[0]->text(), c.text);
        pressKey(Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (*c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, c.message);
            EXPECT_EQ(focus(), form->mskPost[0]) << focusName();
        } else {
            EXPECT_TRUE(script.shown().empty());
            EXPECT_EQ(focus(), form->cboTime[0]) << focusName();
        }
    }
}

// A crew committed by clicks shows its results in a window inside the screen: a crew that fits
// keeps every line in view with no scroll bar; a crew taller than the screen scrolls its list in
// a window that fits, its last line reached with End and its OK in view and clicked.
TEST_P(PostKeys, ACrewCommitShowsItsResultsInsideTheScreen) {
    struct Case {
        const char* name;
        int added; // members beyond the crew's four
        const char* date;
        bool scrolls;
    };
    const Case cases[] = {{"three postable", 0, "06/12/2024", false},
                          {"a crew of 62", 58, "06/13/2024", true}};
    int nextId = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.added; ++i, ++nextId)
            exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, FedCode, "
                 "KindCode, AccountingID) VALUES (?, 100, ?, 'Member', ?, 'C', 'FED', 'FFT2', 11)",
                 {nextId, QStringLiteral("M%1").arg(nextId), QString::number(600000000 + nextId)});
        QTabBar* tabs = form->tabPosting->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(form->tabPosting->currentIndex(), 1);
        ASSERT_TRUE(form->dbcCrew[0]->setBoundText(100));
        Q_EMIT form->dbcCrew[0]->itemChange();
        QTest::mouseClick(form->cmdCrew[0], Qt::LeftButton); // Select All: the postable members
        const int members = static_cast<int>(form->dblCrewMembers->selectedBookmarks().size());
        ASSERT_EQ(members, 3 + c.added);
        form->mskPost[2]->setFocus();
        QCoreApplication::processEvents();
        typeKeys(c.date);
        pressKey(Qt::Key_Tab);
        typeKeys("0800");
        pressKey(Qt::Key_Tab);
        typeKeys("1600");
        pressKey(Qt::Key_Tab);
        bool shown = false;
        testsupport::whenModal([&](QDialog* box) {
            shown = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            QTest::qWait(100); // the window manager's frame
            auto* list = box->findChild<QTreeWidget*>("lvPostResults");
            auto* ok = box->findChild<QPushButton*>("cmdOk");
            ASSERT_TRUE(list && ok);
            EXPECT_EQ(list->topLevelItemCount(), members);
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->frameGeometry())) << testsupport::rectText(box->frameGeometry());
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            EXPECT_TRUE(box->rect().contains(ok->geometry()));
            EXPECT_LE(list->geometry().bottom(), ok->geometry().top());
            EXPECT_EQ(list->verticalScrollBar()->isVisible(), c.scrolls);
            list->setFocus();
            pressKey(Qt::Key_End);
            const QRect last = list->visualItemRect(list->topLevelItem(members - 1));
            EXPECT_TRUE(list->viewport()->rect().contains(last)) << testsupport::rectText(last);
            if (!c.scrolls) {
                const QRect first = list->visualItemRect(list->topLevelItem(0));
                EXPECT_TRUE(list->viewport()->rect().contains(first));
            }
            const QString dir = QDir::temp().filePath("corvane-posting");
            QDir().mkpath(dir);
            box->grab().save(dir + QStringLiteral("/crewresults-%1.png").arg(members));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        {
            testsupport::TestDialogScript script;
            script.allowUnused();
            QTest::mouseClick(form->cmdSave[1], Qt::LeftButton);
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(testsupport::ModalDriver::instance().pending(), 0);
        testsupport::ModalDriver::instance().clear();
    }
}

// A posting typed and not committed, the focus still in Stop Time, is asked about once however
// the screen is closed: Ctrl+F4, the close box of the maximised screen, File › Exit, Alt+F4 (with
// Stop Time's list open too, which only closed the list). Yes commits it once and closes, No
// closes with nothing stored, Cancel and Escape keep the screen with the typing, and the next
// close asks again.
TEST_P(PostKeys, ClosingWithAPostingTypedAsksOnceHoweverItCloses) {
    form.reset();
    RegisterPostForms();
    std::vector<dalvo::test::CloseRoad> roads(std::begin(dalvo::test::kCloseRoads),
                                              std::end(dalvo::test::kCloseRoads));
    roads.push_back({"Alt+F4 over the open Stop Time list", [](frmMain&) {
                         pressKey(Qt::Key_Down, Qt::AltModifier);
                         ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }))
                             << "the list did not open";
                         pressKey(Qt::Key_F4, Qt::AltModifier);
                     }});
    for (const auto& road : roads)
        for (const auto& a : dalvo::test::kCloseAnswers) {
            SCOPED_TRACE(std::string(road.name) + ", " + a.answer.name);
            exec("DELETE FROM PersonsPost");
            frmMain main;
            main.show();
            QApplication::setActiveWindow(&main);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
            main.OpenForm(QStringLiteral("Post"), true, 0);
            QPointer<frmPost> post = static_cast<frmPost*>(FindLoadedForm(QStringLiteral("frmPost")));
            ASSERT_FALSE(post.isNull());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == post->dbcPersonnel; }))
                << focusName();
            typeKeys("Egan");
            pressKey(Qt::Key_Tab);
            ASSERT_EQ(focus(), post->mskPost[0]) << focusName();
            typeKeys("6/5/2024");
            pressKey(Qt::Key_Tab);
            typeKeys("0800");
            pressKey(Qt::Key_Tab);
            ASSERT_EQ(focus(), post->cboTime[1]) << focusName();
            typeKeys("1600");
            const QStringList asked = dalvo::test::askedOnClose([&] { road.close(main); }, a.answer);
            EXPECT_EQ(asked, QStringList{"Do you want to save the changes you made before closing?"});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(post.isNull(), a.closes);
            EXPECT_EQ(postings(1004), a.saves ? 1 : 0);
            if (!a.closes && !post.isNull()) {
                EXPECT_TRUE(main.isVisible());
                EXPECT_EQ(post->mskPost[0]->text(), "06/05/2024");
                // The time typed, as the open list shows it (16:00) once it has been opened.
                EXPECT_EQ(post->cboTime[1]->currentText().remove(QLatin1Char(':')), "1600");
                // Asked again, No this time.
                EXPECT_EQ(
                    dalvo::test::askedOnClose([&] { main.CloseChildForms(); }, {"No", Qt::Key_unknown, "No"})
                        .size(),
                    1);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(post.isNull());
            }
        }
}

// On the Personnel and the Crews page, a person or crew picked and the focus left in the empty
// date box is no typing: Ctrl+F4 closes without a question. A date typed, or the return travel day
// ticked, is asked about; Escape keeps the screen with it.
TEST_P(PostKeys, EachPageAsksOnCloseOnlyAboutWhatWasTyped) {
    form.reset();
    RegisterPostForms();
    struct Case {
        const char* name;
        int page;
        bool pick;        // a person or crew picked, the focus then in the date box
        const char* date; // typed into the page's date box
        bool returnTravel;
        bool asks;
    };
    const Case cases[] = {
        {"the personnel page opened", 0, false, nullptr, false, false},
        {"a person picked", 0, true, nullptr, false, false},
        {"a person's date typed", 0, true, "6/5/2024", false, true},
        {"a person's return travel ticked", 0, true, nullptr, true, true},
        // Its check (before the incident's start) waits for the focus to go to another box: the
        // close question opening over the screen, and the screen closing, raise it no more.
        {"a person's date before the incident's start typed", 0, true, "5/20/2024", false, true},
        {"the crews page opened", 1, false, nullptr, false, false},
        {"a crew picked", 1, true, nullptr, false, false},
        {"a crew's date typed", 1, true, "6/12/2024", false, true},
        {"a crew's return travel ticked", 1, true, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain main;
        main.show();
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        main.OpenForm(QStringLiteral("Post"), true, c.page);
        QPointer<frmPost> post = static_cast<frmPost*>(FindLoadedForm(QStringLiteral("frmPost")));
        ASSERT_FALSE(post.isNull());
        ASSERT_EQ(post->tabPosting->currentIndex(), c.page);
        forms::MaskedEdit* date = post->mskPost[c.page == 0 ? 0 : 2];
        if (c.pick && c.page == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == post->dbcPersonnel; }))
                << focusName();
            typeKeys("Egan");
            pressKey(Qt::Key_Tab);
        } else if (c.pick) {
            testsupport::pickFromOpenList(post->dbcCrew[0], QStringLiteral("C-7"));
            testsupport::clickAt(post->cmdCrew[0]); // Select All: the crew's day is posted to them
            ASSERT_TRUE(QTest::qWaitFor([date] { return date->isEnabled(); }));
            testsupport::clickAt(date);
        }
        if (c.pick) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == date; })) << focusName();
        }
        if (c.date) typeKeys(c.date);
        if (c.returnTravel) {
            QCheckBox* travel = c.page == 0 ? post->chkLastDay : post->chkCrewLastDay;
            testsupport::clickAt(travel, QPoint(8, travel->height() / 2));
            ASSERT_TRUE(QTest::qWaitFor([travel] { return travel->isChecked(); }));
        }
        const QStringList asked = dalvo::test::askedOnClose([] { pressKey(Qt::Key_F4, Qt::ControlModifier); },
                                                            {"Escape", Qt::Key_Escape});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked.size(), c.asks ? 1 : 0) << asked.join(" / ").toStdString();
        EXPECT_EQ(post.isNull(), !c.asks);
        if (c.asks && !post.isNull()) {
            if (c.date) {
                EXPECT_FALSE(date->isEmpty());
            }
            const QStringList again =
                dalvo::test::askedOnClose([&] { main.CloseChildForms(); }, {"No", Qt::Key_unknown, "No"});
            EXPECT_EQ(again.size(), 1) << again.join(" / ").toStdString();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(post.isNull());
        }
    }
}

// Opened on a database with no incident chosen yet: after its box the Special list shows no code
// (it showed the first, COP, with no one chosen), and Ctrl+F4 closes the screen without asking to
// save changes never made.
TEST_P(PostKeys, OpenedWithoutAnIncidentItShowsNoSpecialCodeAndClosesWithoutAQuestion) {
    form.reset();
    RegisterPostForms();
    gIncidentID = 0;
    frmMain main;
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    {
        testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
        main.OpenForm(QStringLiteral("Post"), true, 0);
        QTest::qWait(300);
        EXPECT_EQ(boxes.texts, QStringList{"Incident not identified.  Exit Dalvo and try again."});
    }
    QPointer<frmPost> post = static_cast<frmPost*>(FindLoadedForm(QStringLiteral("frmPost")));
    ASSERT_FALSE(post.isNull());
    EXPECT_EQ(post->cbPost[0]->currentText(), "");
    EXPECT_EQ(post->cbPost[1]->currentText(), "");
    const QStringList asked = dalvo::test::askedOnClose([] { pressKey(Qt::Key_F4, Qt::ControlModifier); },
                                                        {"Escape", Qt::Key_Escape});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" / ").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(post.isNull());
}

// Two postings of one crew member selected by keys on the crew page (Shift+Space, Shift+Down),
// copied by the menu key and pasted by it to two other members chosen in the member list: each
// of them gets both postings. The rows were selected only by their record selectors with a mouse.
TEST_P(PostKeys, PostingsSelectedByKeysAreCopiedToTheMembersSelected) {
    form.reset();
    RegisterPostForms();
    frmMain main;
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.OpenForm(QStringLiteral("Post"), true, 1);
    QPointer<frmPost> post = static_cast<frmPost*>(FindLoadedForm(QStringLiteral("frmPost")));
    ASSERT_FALSE(post.isNull());
    ASSERT_EQ(post->tabPosting->currentIndex(), 1);
    testsupport::pickFromOpenList(post->dbcCrew[0], QStringLiteral("C-7"));
    forms::DataList* members = post->dblCrewMembers;
    const auto personAt = [&](int row) { return members->fieldValue(row, "PersonID").toInt(); };
    const auto postableAt = [&](int row) { return members->fieldValue(row, "PStatus").toString() == "C"; };
    ASSERT_GE(members->rowCount(), 3);
    int from = -1;
    std::vector<int> to;
    for (int r = 0; r < members->rowCount(); ++r) {
        if (!postableAt(r)) continue;
        if (from < 0)
            from = r;
        else
            to.push_back(r);
    }
    ASSERT_GE(to.size(), 2u);
    to.resize(2);
    const int source = personAt(from);
    posting(9001, source, QDate(2024, 6, 12), QTime(8, 0), QTime(12, 0), 0, 4);
    posting(9002, source, QDate(2024, 6, 12), QTime(13, 0), QTime(17, 0), 0, 4);
    // The member whose postings are copied, by keys in the member list.
    members->setFocus();
    QCoreApplication::processEvents();
    pressKey(Qt::Key_Home);
    for (int r = 0; r < from; ++r)
        pressKey(Qt::Key_Down);
    forms::Grid* grid = post->dbgPostCrews;
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 2; }, 15000))
        << "the member's postings are not shown";
    grid->setFocus();
    QCoreApplication::processEvents();
    pressKey(Qt::Key_Home, Qt::ControlModifier);
    pressKey(Qt::Key_Space, Qt::ShiftModifier);
    pressKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedBookmarks().size(), 2) << "the postings were not selected by keys";
    QMenu* menu = main.mnuPostCrewPopUp();
    ASSERT_NE(menu, nullptr);
    pressKey(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 15000)) << "no menu opened";
    EXPECT_TRUE(main.menuItem("mnuPostCrewPopUpCopy")->isEnabled());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return post->hasCopiedPostings(); }, 15000)) << "nothing was copied";
    // The members pasted to: the first by moving onto it, the second added by Ctrl+Space.
    members->setFocus();
    QCoreApplication::processEvents();
    for (int r = from; r < to[0]; ++r)
        pressKey(Qt::Key_Down);
    for (int r = to[0]; r < to[1]; ++r)
        pressKey(Qt::Key_Down, Qt::ControlModifier);
    pressKey(Qt::Key_Space, Qt::ControlModifier);
    QVariantList chosen;
    for (int r : to)
        chosen << members->rowBookmark(r);
    ASSERT_EQ(members->selectedBookmarks(), chosen);
    pressKey(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 15000)) << "no menu opened";
    EXPECT_TRUE(main.menuItem("mnuPostCrewPopUpPaste")->isEnabled());
    {
        // A results box for each posting pasted, each closed by Enter.
        testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !post->hasCopiedPostings(); }, 15000))
            << "nothing was pasted";
        EXPECT_EQ(boxes.texts.size(), 2) << boxes.texts.join(" / ").toStdString();
    }
    for (int r : to)
        EXPECT_EQ(postings(personAt(r)), 2) << "member " << personAt(r);
    EXPECT_EQ(postings(source), 2);
}

} // namespace

CORVANE_BOTH_DIALECTS(PostKeys);
