// Typing not saved in the cost windows, on a real display under a window manager: Escape on an
// open list closes the list alone, Escape on the window asks before the typing goes, and each
// answer leaves the window and the database as the user chose. The question is a real box,
// answered by its keys, so that its own event loop runs as on a user's screen.

#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/codetables/listeditors.h"
#include "fennic/codetables/ratewindows.h"
#include "fennic/daily/frmdivision.h"
#include "fennic/daily/frmprojection.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/outsidetools.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "fennic/resources/frmresource.h"
#include "fennic/resources/incident.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/fennic/programwindows.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fennic;
using testsupport::pressKey;
using testsupport::typeKeys;

namespace {

class UnsavedTyping : public fennictest::ProgramOnScreen {
protected:
    void SetUp() override {
        ProgramOnScreen::SetUp();
        if (HasFatalFailure()) return;
        area = main->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
    }
    template <class Window> Window* open(const char* item, const char* tag) {
        QAction* action = main->menuItem(QString::fromLatin1(item));
        EXPECT_NE(action, nullptr) << item;
        if (!action) return nullptr;
        action->trigger();
        auto* w = dynamic_cast<Window*>(clsWindow::instance().OpenWindow(QString::fromLatin1(tag)));
        EXPECT_NE(w, nullptr) << tag;
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    // The frames the area shows, each named by its window's title; an empty frame is "(empty)".
    QStringList frames() const {
        QApplication::processEvents();
        QStringList out;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isVisible())
                out << (sub->widget() && sub->widget()->isVisible() ? sub->widget()->windowTitle()
                                                                    : QStringLiteral("(empty)"));
        out.sort();
        return out;
    }
    // The question box, answered by a key as the user presses it.
    static void answerWith(Qt::Key key) {
        testsupport::whenModal([key](QDialog* box) { QTest::keyClick(box, key); });
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A whole new division typed by keys from its code box: code, incident, date and amount.
    static void typeDivision(frmDivision* w) {
        typeKeys("ZQ");
        pressKey(Qt::Key_Tab);
        ASSERT_TRUE(w->cboIncident->hasFocus());
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_Tab);
        typeKeys(reportfixture::today().toString("MM/dd/yyyy"));
        pressKey(Qt::Key_Tab);
        typeKeys("100");
        pressKey(Qt::Key_Tab);
    }
    static QWidget* openList() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->isVisible() ? popup : nullptr;
    }

    QMdiArea* area = nullptr;
};

// A new division typed into the panel in front of the Resources window, then Escape: on an open
// Incident list it closes the list alone and asks nothing; on the window it asks, and Cancel keeps
// the window with the keys after it, No drops the typing, Yes stores the division.
TEST_F(UnsavedTyping, EscapeInDivisionsAsksAndClosesAnOpenListAlone) {
    const struct {
        const char* name;
        bool listOpen;
        Qt::Key answer;
        bool stored;
        bool stays;
    } cases[] = {
        {"Cancel", true, Qt::Key_Escape, false, true},
        {"No", true, Qt::Key_N, false, false},
        {"Yes", false, Qt::Key_Y, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalGuard guard;
        auto* resources = open<frmResource>("mnuEResources", "Resource");
        ASSERT_NE(resources, nullptr);
        const QString names = scalar("select string_agg(name, ',' order by resourceid) from resources");
        const QPointer<frmDivision> w = open<frmDivision>("mnuEDivisions", "Division");
        ASSERT_NE(w, nullptr);
        click(w->txtDivisionCode);
        typeDivision(w);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(w->cboIncident->currentText().isEmpty());
        if (c.listOpen) {
            click(w->cboIncident);
            ASSERT_TRUE(QTest::qWaitFor([] { return openList() != nullptr; })) << "the list did not open";
            pressKey(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([] { return openList() == nullptr; }));
            QApplication::processEvents();
            ASSERT_EQ(clsWindow::instance().OpenWindow("Division"), w.data()) << "the window closed";
            EXPECT_TRUE(w->isVisible());
        }
        answerWith(c.answer);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(testsupport::ModalDriver::instance().pending(), 0) << "no question was asked";
        EXPECT_EQ(scalar("select count(*) from division where divisioncode = 'ZQ'"), c.stored ? "1" : "0");
        if (c.stays) {
            ASSERT_EQ(clsWindow::instance().OpenWindow("Division"), w.data()) << "the window closed";
            EXPECT_EQ(frames(), QStringList({"Divisions", "Resources"}));
            EXPECT_EQ(w->txtDivisionCode->text(), "ZQ");
            // The keys after the question go on into the window, not into the grid behind it.
            click(w->txtDescription);
            typeKeys("K");
            EXPECT_EQ(w->txtDescription->text(), "K");
            EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
            w->cmdNew->click();
            pressKey(Qt::Key_Escape);
            EXPECT_TRUE(
                QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Division") == nullptr; }));
        }
        EXPECT_EQ(frames(), QStringList({"Resources"}));
        EXPECT_EQ(scalar("select string_agg(name, ',' order by resourceid) from resources"), names);
        resources->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Resource") == nullptr; }));
        db.exec("delete from division where divisioncode = 'ZQ'");
    }
}

// A new incident typed, then Escape: Cancel keeps the window and the typing, No closes it
// storing nothing.
TEST_F(UnsavedTyping, EscapeInIncidentsAsks) {
    testsupport::ModalGuard guard;
    const QPointer<frmIncident> w = open<frmIncident>("mnuEIncidents", "Incident");
    ASSERT_NE(w, nullptr);
    w->cmdNew->click();
    // New puts the keyboard in the number box, which selects its text once entered.
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->txtIncidentNum->hasFocus(); }));
    QApplication::processEvents();
    typeKeys("ZZ-NEW");
    answerWith(Qt::Key_Escape);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(testsupport::ModalDriver::instance().pending(), 0) << "no question was asked";
    ASSERT_EQ(clsWindow::instance().OpenWindow("Incident"), w.data()) << "the window closed";
    EXPECT_EQ(frames(), QStringList({w->windowTitle()}));
    EXPECT_EQ(w->txtIncidentNum->text(), "ZZ-NEW");
    answerWith(Qt::Key_N);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Incident") == nullptr; }));
    EXPECT_EQ(frames(), QStringList());
    EXPECT_EQ(scalar("select count(*) from incidents where incidentnumber = 'ZZ-NEW'"), "0");
}

// Kinds of Resources, New, FFT9 typed, Escape, No: nothing stored and the window goes whole,
// leaving no empty frame on the screen or in the Window List.
TEST_F(UnsavedTyping, NoToTheKindQuestionClosesTheWindowWhole) {
    testsupport::ModalGuard guard;
    auto* w = open<frmKind>("mnuEKKinds", "Kind");
    ASSERT_NE(w, nullptr);
    w->cmdNew->click();
    click(w->txtKindCode);
    typeKeys("FFT9");
    answerWith(Qt::Key_N);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(testsupport::ModalDriver::instance().pending(), 0) << "no question was asked";
    EXPECT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Kind") == nullptr; }));
    EXPECT_EQ(frames(), QStringList());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(scalar("select count(*) from l_kind where kindcode = 'FFT9'"), "0");
}

// Typing in Divisions or Kinds of Resources in front of the Resources window, then the program
// closed as Alt+F4 closes it: the question comes while every window is still open, and Cancel
// leaves every window as it was, the typing with it.
TEST_F(UnsavedTyping, CancelToClosingTheProgramLeavesEveryWindowAsItWas) {
    const struct {
        const char* name;
        const char* item;
        const char* tag;
        const char* title;
    } cases[] = {
        {"Divisions", "mnuEDivisions", "Division", "Divisions"},
        {"Kind", "mnuEKKinds", "Kind", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalGuard guard;
        ASSERT_NE(open<frmResource>("mnuEResources", "Resource"), nullptr);
        QLineEdit* box = nullptr;
        if (QString::fromLatin1(c.tag) == "Division") {
            auto* w = open<frmDivision>(c.item, c.tag);
            ASSERT_NE(w, nullptr);
            box = w->txtDivisionCode;
        } else {
            auto* w = open<frmKind>(c.item, c.tag);
            ASSERT_NE(w, nullptr);
            w->cmdNew->click();
            box = w->txtKindCode;
        }
        click(box);
        typeKeys("ZQ");
        const QStringList before = frames();
        ASSERT_EQ(before.size(), 2);
        QStringList asked;
        testsupport::whenModal([&](QDialog* question) {
            asked = frames();
            QTest::keyClick(question, Qt::Key_Escape);
        });
        // What the window manager's Alt+F4 does: asks the program's window to close.
        main->windowHandle()->close();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::ModalDriver::instance().pending(), 0) << "no question was asked";
        EXPECT_EQ(asked, before) << "a window closed before the question";
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(frames(), before);
        EXPECT_EQ(box->text(), "ZQ");
        ASSERT_NE(clsWindow::instance().OpenWindow("Resource"), nullptr);
        // Closed, the typing dropped, so the next case starts with none open.
        answerWith(Qt::Key_N);
        area->closeAllSubWindows();
        ASSERT_TRUE(QTest::qWaitFor([this] { return frames().isEmpty(); }));
    }
}

// Typing in Incidents and in Divisions, then the program closed by Alt+F4 or File > Exit: each
// window is asked about with itself in front, the first opened first, before either closes; No at
// the first and Escape at the second keep both with their typing (the second question came with
// the first window still in front, so the clerk could not see which typing it was about).
TEST_F(UnsavedTyping, ClosingTheProgramAsksEachWindowWithItInFront) {
    const std::function<void()> altF4 = [] { pressKey(Qt::Key_F4, Qt::AltModifier); };
    const std::function<void()> exitItem = [this] {
        testsupport::clickMenu(main->menuBar(), {"File", "Exit"});
    };
    const struct {
        const char* name;
        const std::function<void()>& road;
    } cases[] = {{"Alt+F4", altF4}, {"File > Exit", exitItem}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmIncident> incident = open<frmIncident>("mnuEIncidents", "Incident");
        ASSERT_NE(incident, nullptr);
        testsupport::clickAt(incident->cmdNew);
        ASSERT_TRUE(QTest::qWaitFor([incident] { return incident->txtIncidentNum->hasFocus(); }));
        QApplication::processEvents();
        typeKeys("ZZ-NEW");
        const QPointer<frmDivision> division = open<frmDivision>("mnuEDivisions", "Division");
        ASSERT_NE(division, nullptr);
        testsupport::clickAt(division->txtDivisionCode);
        typeKeys("ZQ");
        QStringList inFront;
        {
            testsupport::AnswerBoxes boxes({{"No", Qt::Key_N}, {"Escape", Qt::Key_Escape}});
            boxes.atEach = [&] {
                QMdiSubWindow* sub = area->activeSubWindow();
                inFront << (sub && sub->widget() ? sub->widget()->windowTitle() : QStringLiteral("none"));
            };
            c.road();
            ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, 10000))
                << boxes.texts.size();
            QTest::qWait(200);
            EXPECT_EQ(boxes.texts.size(), 2);
        }
        EXPECT_EQ(inFront, QStringList({incident->windowTitle(), division->windowTitle()}));
        EXPECT_TRUE(main->isVisible());
        ASSERT_FALSE(incident.isNull());
        ASSERT_FALSE(division.isNull());
        EXPECT_EQ(incident->txtIncidentNum->text(), "ZZ-NEW");
        EXPECT_EQ(division->txtDivisionCode->text(), "ZQ");
        EXPECT_EQ(frames().size(), 2);
        testsupport::AnswerBoxes no({"No", Qt::Key_N});
        area->closeAllSubWindows();
        ASSERT_TRUE(QTest::qWaitFor([this] { return frames().isEmpty(); }));
        EXPECT_EQ(scalar("select count(*) from incidents where incidentnumber = 'ZZ-NEW'"), "0");
        EXPECT_EQ(scalar("select count(*) from division where divisioncode = 'ZQ'"), "0");
    }
}

// File > Open Database with typing in Divisions asks first, and Escape keeps the window, its
// typing and the database it was typed for: no server box comes (the window stayed, but the
// server box came and the program went on to another database under the typing).
TEST_F(UnsavedTyping, EscapeAtOpenDatabasesQuestionKeepsTheWindowAndTheDatabase) {
    const ado::ConnectionPtr connected = DbConnection();
    ASSERT_TRUE(connected);
    QAction* edit = main->menuItem(QStringLiteral("mnuEdit"));
    const QPointer<frmDivision> w = open<frmDivision>("mnuEDivisions", "Division");
    ASSERT_NE(w, nullptr);
    testsupport::clickAt(w->txtDivisionCode);
    typeKeys("ZQ");
    // Any other box (the server box) is recorded and cancelled.
    QStringList others;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || qobject_cast<QMessageBox*>(dialog) || !dialog->isVisible()) return;
        others << dialog->windowTitle();
        dialog->reject();
    });
    watch.start(20);
    QStringList asked;
    {
        testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
        testsupport::clickMenu(main->menuBar(), {"File", "Open Database..."});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 10000))
            << "no question was asked";
        QTest::qWait(200);
        asked = boxes.texts;
    }
    watch.stop();
    EXPECT_EQ(asked, QStringList({"Do you want to save the changes you made before closing?"}));
    EXPECT_TRUE(others.isEmpty()) << others.join(" | ").toStdString();
    EXPECT_EQ(DbConnection().get(), connected.get()) << "another database was opened";
    if (edit) {
        EXPECT_TRUE(edit->isEnabled()) << "the menus were turned off";
    }
    ASSERT_EQ(clsWindow::instance().OpenWindow("Division"), w.data()) << "the window closed";
    EXPECT_EQ(w->txtDivisionCode->text(), "ZQ");
    testsupport::AnswerBoxes no({"No", Qt::Key_N});
    area->closeAllSubWindows();
    ASSERT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Division") == nullptr; }));
}

// A rate typed in Rates and not applied, then the window closed by Ctrl+F4 or by Escape: Escape at
// the question keeps the window and the rate (Escape answered No: the window closed and the rate
// was dropped; Escape on the window dropped the rate without a word); No then closes it, nothing
// stored.
TEST_F(UnsavedTyping, EscapeAtTheRatesQuestionKeepsTheRateTyped) {
    const QString stored = scalar("select count(*) || ':' || coalesce(sum(unitcost), 0) from l_rates");
    const struct {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } closings[] = {{"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier}, {"Escape", Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        const QPointer<frmRateTest> w = open<frmRateTest>("mnuERRates", "Rates");
        ASSERT_NE(w, nullptr);
        forms::Grid* kinds = w->tdbGridKind;
        ASSERT_GT(kinds->rowCount(), 0) << "no kinds";
        const QString kind = kinds->cellText(0, 0);
        testsupport::clickAt(kinds->viewport(), kinds->visualRect(kinds->model()->index(0, 0)).center());
        ASSERT_TRUE(QTest::qWaitFor([w, kind] { return w->matrix.CurrentKindCode == kind; }));
        forms::Grid* rates = w->tdbGridRate;
        ASSERT_GT(rates->rowCount(), 0);
        ASSERT_GT(rates->model()->columnCount(), 1);
        testsupport::clickAt(rates->viewport(), rates->visualRect(rates->model()->index(0, 1)).center());
        typeKeys("987");
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->matrix.RatesChanged; })) << "the rate was not taken";
        const auto question = [&c](const testsupport::BoxAnswer& answer) {
            testsupport::AnswerBoxes boxes(answer);
            pressKey(c.key, c.modifiers);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 10000))
                << "no question was asked";
            QTest::qWait(200);
            return boxes.texts;
        };
        EXPECT_EQ(question({"Escape", Qt::Key_Escape}),
                  QStringList({"Apply Rate changes before exiting screen for Kind " + kind + "?"}));
        ASSERT_EQ(clsWindow::instance().OpenWindow("Rates"), w.data()) << "the window closed";
        EXPECT_TRUE(w->matrix.RatesChanged);
        EXPECT_EQ(rates->cellText(0, 1), "987");
        EXPECT_EQ(question({"No", Qt::Key_N}).size(), 1);
        EXPECT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Rates") == nullptr; }));
        EXPECT_EQ(scalar("select count(*) || ':' || coalesce(sum(unitcost), 0) from l_rates"), stored);
    }
}

// Divisions with typing closed by Ctrl+F4 or its frame's close box: Escape keeps it with the
// typing, No closes it storing nothing, Yes stores the division once.
TEST_F(UnsavedTyping, CtrlF4AndTheCloseBoxAskForDivisionsTyping) {
    const struct {
        const char* name;
        bool closeBox;
        testsupport::BoxAnswer answer;
        bool stays;
        const char* stored;
    } cases[] = {
        {"Ctrl+F4, Escape", false, {"Escape", Qt::Key_Escape}, true, "0"},
        {"close box, Escape", true, {"Escape", Qt::Key_Escape}, true, "0"},
        {"close box, No", true, {"No", Qt::Key_N}, false, "0"},
        {"Ctrl+F4, Yes", false, {"Yes", Qt::Key_Y}, false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmDivision> w = open<frmDivision>("mnuEDivisions", "Division");
        ASSERT_NE(w, nullptr);
        testsupport::clickAt(w->txtDivisionCode);
        typeDivision(w);
        if (HasFatalFailure()) return;
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        QStringList asked;
        {
            testsupport::AnswerBoxes boxes(c.answer);
            if (c.closeBox)
                testsupport::clickAt(frame, testsupport::closeButtonOf(frame));
            else
                pressKey(Qt::Key_F4, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 10000))
                << "no question was asked";
            QTest::qWait(200);
            asked = boxes.texts;
        }
        EXPECT_EQ(asked, QStringList({"Do you want to save the changes you made before closing?"}));
        EXPECT_EQ(scalar("select count(*) from division where divisioncode = 'ZQ'"), c.stored);
        if (c.stays) {
            ASSERT_EQ(clsWindow::instance().OpenWindow("Division"), w.data()) << "the window closed";
            EXPECT_EQ(w->txtDivisionCode->text(), "ZQ");
            testsupport::AnswerBoxes no({"No", Qt::Key_N});
            area->closeAllSubWindows();
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Division") == nullptr; }));
        db.exec("delete from division where divisioncode = 'ZQ'");
    }
}

// A new resource typed into Add New Resource, then the window closed by Ctrl+F4 or the program's
// File > Exit: the question comes, Escape keeps the window and the row, No closes it storing
// nothing, Yes stores the row once (they went without a word).
TEST_F(UnsavedTyping, ClosingResourcesAsksAboutTheNewResourcesTyped) {
    const std::function<void()> ctrlF4 = [] { pressKey(Qt::Key_F4, Qt::ControlModifier); };
    const std::function<void()> exitItem = [this] {
        testsupport::clickMenu(main->menuBar(), {"File", "Exit"});
    };
    const struct {
        const char* name;
        const std::function<void()>& road;
        testsupport::BoxAnswer answer;
        bool stays;
        const char* stored;
    } cases[] = {
        {"Ctrl+F4, Escape", ctrlF4, {"Escape", Qt::Key_Escape}, true, "0"},
        {"File > Exit, Escape", exitItem, {"Escape", Qt::Key_Escape}, true, "0"},
        {"Ctrl+F4, No", ctrlF4, {"No", Qt::Key_N}, false, "0"},
        {"Ctrl+F4, Yes", ctrlF4, {"Yes", Qt::Key_Y}, false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmResource> w = open<frmResource>("mnuEResources", "Resource");
        ASSERT_NE(w, nullptr);
        testsupport::clickAt(w->cmdAdd);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->tdbGridResourceEdit->hasFocus(); }));
        // The incident picked in its open list, then the request number typed.
        pressKey(Qt::Key_F2);
        pressKey(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return openList() != nullptr; })) << "the list did not open";
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return openList() == nullptr; }));
        pressKey(Qt::Key_Tab);
        typeKeys("E-77");
        pressKey(Qt::Key_Tab);
        QStringList asked;
        {
            testsupport::AnswerBoxes boxes(c.answer);
            c.road();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 15000))
                << "no question was asked";
            QTest::qWait(200);
            asked = boxes.texts;
        }
        EXPECT_EQ(asked, QStringList({"Do you want to save the changes you made before closing?"}));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(scalar("select count(*) from resources where requestnumber = 'E-77'"), c.stored);
        if (c.stays) {
            ASSERT_EQ(clsWindow::instance().OpenWindow("Resource"), w.data()) << "the window closed";
            EXPECT_TRUE(w->fraResourceEdit->isVisible());
            EXPECT_EQ(w->tdbGridResourceEdit->cellText(0, 2), "E-77");
            testsupport::AnswerBoxes no({"No", Qt::Key_N});
            area->closeAllSubWindows();
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return clsWindow::instance().OpenWindow("Resource") == nullptr; }));
        db.exec(
            "delete from daily where resourceid in (select resourceid from resources where requestnumber = "
            "'E-77'); delete from resources where requestnumber = 'E-77'");
    }
}

// Divisions opened from the menu in front of the Resources window takes the keys at once, in its
// Division box: nothing typed is lost, and nothing reaches the grid behind it.
TEST_F(UnsavedTyping, AWindowOpenedFromTheMenuTakesTheKeysInItsFirstBox) {
    testsupport::ModalGuard guard;
    auto* resources = open<frmResource>("mnuEResources", "Resource");
    ASSERT_NE(resources, nullptr);
    const QString names = scalar("select string_agg(name, ',' order by resourceid) from resources");
    const QPointer<frmDivision> w = open<frmDivision>("mnuEDivisions", "Division");
    ASSERT_NE(w, nullptr);
    typeKeys("ZQ");
    EXPECT_EQ(w->txtDivisionCode->text(), "ZQ");
    EXPECT_TRUE(w->txtDivisionCode->hasFocus());
    // Opened again from the menu, it comes to the front with the keyboard where it was left.
    open<frmResource>("mnuEResources", "Resource");
    open<frmDivision>("mnuEDivisions", "Division");
    EXPECT_TRUE(w->txtDivisionCode->hasFocus());
    EXPECT_EQ(w->txtDivisionCode->text(), "ZQ");
    EXPECT_EQ(scalar("select string_agg(name, ',' order by resourceid) from resources"), names);
}

// Alt and a letter of the menu bar opens that menu, though the window in front has a button of the
// same letter (Edit and Exit, File and Sort/Filter), and again when pressed once more after the
// menu was left; the Utilities menu's Tools and Database Tools open by their letters. No button
// of the window is pressed.
TEST_F(UnsavedTyping, AltAndAMenusLetterOpensTheMenuOverTheWindowsButtons) {
    testsupport::ModalGuard guard;
    const struct {
        const char* name;
        const char* item;
        const char* tag;
        std::vector<Qt::Key> keys; // Alt and the first, then each in the menu that opened
        const char* menu;          // the menu shown at the end
    } cases[] = {
        {"Edit over Exit of Incidents", "mnuEIncidents", "Incident", {Qt::Key_E}, "mnuEdit"},
        {"Edit, then the arrow left to File",
         "mnuEIncidents",
         "Incident",
         {Qt::Key_E, Qt::Key_Left},
         "mnuFile"},
        {"File over Sort/Filter of Resources", "mnuEResources", "Resource", {Qt::Key_F}, "mnuFile"},
        {"Utilities, Tools", "mnuEResources", "Resource", {Qt::Key_U, Qt::Key_T}, "mnuUTools"},
        {"Utilities, Database Tools",
         "mnuEResources",
         "Resource",
         {Qt::Key_U, Qt::Key_A},
         "mnuUDatabaseTools"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = main->menuItem(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        action->trigger();
        const QPointer<QWidget> w = clsWindow::instance().OpenWindow(QString::fromLatin1(c.tag));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w->isAncestorOf(QApplication::focusWidget()); }));
        QStringList pressed;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked, w, [&pressed, b] { pressed << b->objectName(); });
        for (const char* round : {"first", "second"}) {
            SCOPED_TRACE(round);
            pressKey(c.keys.front(), Qt::AltModifier);
            for (size_t i = 1; i < c.keys.size(); ++i) {
                ASSERT_TRUE(QTest::qWaitFor([] { return openList() != nullptr; })) << "no menu opened";
                pressKey(c.keys[i]);
            }
            EXPECT_TRUE(QTest::qWaitFor([&c] {
                QWidget* menu = openList();
                return menu && menu->objectName() == QLatin1String(c.menu);
            })) << "shown: "
                << (openList() ? openList()->objectName().toStdString() : std::string("no menu"));
            EXPECT_EQ(pressed, QStringList()) << "a button of the window was pressed";
            // Left as a user leaves it: Escape closes each menu, then the menu bar.
            for (int i = 0; i < 4 && (openList() || main->menuBar()->activeAction()); ++i) {
                pressKey(Qt::Key_Escape);
                QApplication::processEvents();
            }
            ASSERT_EQ(openList(), nullptr);
            ASSERT_FALSE(w.isNull()) << "the window closed";
        }
        click(w->findChild<QAbstractButton*>(QStringLiteral("cmdExit")));
        EXPECT_TRUE(QTest::qWaitFor([this] { return frames().isEmpty(); }))
            << frames().join(", ").toStdString();
    }
}

// A letter no menu of the menu bar has presses the window's button: of two with one letter, the
// one in the frame being typed into (Save of Add New Resource, not Search beside it).
TEST_F(UnsavedTyping, AltAndALetterNoMenuHasPressesTheButtonNearestTheTyping) {
    testsupport::ModalGuard guard;
    auto* w = open<frmResource>("mnuEResources", "Resource");
    ASSERT_NE(w, nullptr);
    click(w->cmdAdd);
    // Add opens the new row with the keyboard in it, not on the button.
    auto* box = w->findChild<QWidget*>(QStringLiteral("tdbGridResourceEdit"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([box] {
        return box == QApplication::focusWidget() || box->isAncestorOf(QApplication::focusWidget());
    }));
    QStringList pressed;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, w, [&pressed, b] { pressed << b->objectName(); });
    pressKey(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); })) << "no button was pressed";
    EXPECT_EQ(pressed, QStringList{QStringLiteral("cmdSave")});
    EXPECT_EQ(openList(), nullptr) << "a menu opened";
    click(w->cmdExit);
    EXPECT_TRUE(QTest::qWaitFor([this] { return frames().isEmpty(); })) << frames().join(", ").toStdString();
}

// Utilities > Set System Date/Time chosen by keys: where the computer has no date and time
// settings to start, a box says so (before, nothing at all happened); where it has them, they
// start and no box comes.
TEST_F(UnsavedTyping, SetSystemDateTimeSaysSoWhenTheComputerHasNoSettingsToStart) {
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    QFile stub(bin.filePath("time-admin"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    stub.close();
    stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    const struct {
        const char* name;
        const char* tool; // the settings the computer has
        int boxes;
    } cases[] = {{"no settings", "no-such-tool", 1}, {"its settings", "time-admin", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetToolSearch({{bin.path()}, {}, {{QString::fromLatin1(c.tool), {}}}});
        testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
        // Alt+U opens Utilities on Daily Record Locking; D goes on to the other item with that letter.
        pressKey(Qt::Key_U, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return openList() != nullptr; })) << "no menu opened";
        pressKey(Qt::Key_D);
        ASSERT_TRUE(QTest::qWaitFor([] {
            auto* menu = qobject_cast<QMenu*>(openList());
            return menu && menu->activeAction() &&
                   menu->activeAction()->objectName() == QLatin1String("mnuUSetDateTime");
        }));
        pressKey(Qt::Key_Return);
        if (c.boxes > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); })) << "no box came";
            EXPECT_EQ(boxes.texts.front(), "The System Date And Time Settings Are Unavailable At This Time\n"
                                           "Set the date and time in the computer's own settings.");
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&marker] { return QFile::exists(marker); }))
                << "the settings did not start";
        }
        QTest::qWait(300);
        EXPECT_EQ(boxes.texts.size(), c.boxes) << boxes.texts.join(" / ").toStdString();
        EXPECT_EQ(openList(), nullptr);
    }
    SetToolSearch({});
}

} // namespace

// A new projection typed into Projections' grid as the clerk does: a double click on the new
// row's Incident cell opens its list editor, a click on its arrow its list, a pick, then Tab goes
// on to the next cell as it does from any cell, and the first day, the days and the name land
// each in its own cell.
TEST_F(UnsavedTyping, TabEndsTheIncidentListOfANewProjectionAndTheTypingGoesOn) {
    testsupport::ModalGuard guard;
    auto* w = open<frmProjection>("mnuPCreate", "Projection");
    ASSERT_NE(w, nullptr);
    forms::Grid* g = w->tdbGridProjectionGroup;
    const int newRow = g->rowCount();
    const QRect cell = g->visualRect(g->model()->index(newRow, frmProjection::kGroupIncident));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QComboBox* combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([g, &combo] {
        combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        return combo && g->isAncestorOf(combo);
    })) << testsupport::focusName();
    testsupport::clickComboArrow(combo);
    ASSERT_TRUE(QTest::qWaitFor([] { return openList() != nullptr; }));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(g->currentIndex().column(), frmProjection::kGroupStartDate);
    typeKeys("12/29/2026");
    pressKey(Qt::Key_Tab);
    typeKeys("6");
    pressKey(Qt::Key_Tab);
    typeKeys("TO END");
    EXPECT_FALSE(g->cellText(newRow, frmProjection::kGroupIncident).isEmpty());
    EXPECT_EQ(g->cellText(newRow, frmProjection::kGroupStartDate), "12/29/2026");
    EXPECT_EQ(g->cellText(newRow, frmProjection::kGroupDays), "6");
    EXPECT_EQ(g->currentIndex().column(), frmProjection::kGroupName);
}

// Reports opened beside Resources, Preview pressed by its key: the preview takes the keys, and
// Tab goes from control to control in it (no control had the focus, and Tab went on into
// Resources, which came to the front).
TEST_F(UnsavedTyping, APreviewOpenedByKeysTakesTheKeysAndKeepsTab) {
    ASSERT_NE(open<QWidget>("mnuEResources", "Resource"), nullptr);
    auto* reports = open<frmReports>("mnuReports", "Reports");
    ASSERT_NE(reports, nullptr);
    reports->Run.ReportFolder = testsupport::sourceDir() + "/fennic/reports/templates/";
    auto* preview = reports->findChild<QPushButton*>("cmdPreview");
    ASSERT_NE(preview, nullptr);
    preview->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->hasFocus(); }));
    const qsizetype before = fennic::CrystalReport().viewerWindows().size();
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([before] { return fennic::CrystalReport().viewerWindows().size() > before; }))
        << boxes.texts.join(QLatin1Char('\n')).toStdString();
    QWidget* viewer = fennic::CrystalReport().viewerWindows().last();
    const auto inViewer = [viewer] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && viewer->isAncestorOf(focus);
    };
    EXPECT_TRUE(QTest::qWaitFor(inViewer)) << "the keys go to " << testsupport::focusName();
    // Round the whole window and back to its start.
    for (int i = 0; i < 12; ++i) {
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(inViewer()) << "Tab " << i + 1 << " went to " << testsupport::focusName();
    }
}
