// Every window of the action-plan program, each on a stored form or on the fixture's rows, as
// the server goes away under it and comes back (testsupport::sweepWindow): File/Refresh, the
// first pick in each list and Save each say why once and leave what it shows; back, the next
// refresh fills it and the typing stays.
#include "corvane/security.h"
#include "platform/ado/connection.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "rusko/shell/shifts.h"
#include "rusko/store/templates.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/lostsweep.h"
#include "tests/support/refusedsweep.h"
#include "tests/support/servercopy.h"
#include "tests/support/userkeys.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <utility>

#include <iostream>

using namespace rusko;

namespace ruskotest {
namespace {

const char* const kFormTypes[] = {"202", "203", "204", "205", "206", "220"};

// Every editor closed with its changes dropped, so that no question is asked.
void closeAllEditors(QWidget*) {
    for (IcsFormEditor* e : OpenEditors())
        e->bFormChanged = false;
    CloseAllForms();
    QApplication::processEvents();
}

class LostServer : public EditorTest {
protected:
    // One stored form of each type, ids 1 on in kFormTypes' order.
    void storeOneFormOfEachType() {
        int id = 1;
        for (const char* type : kFormTypes)
            form(QLatin1String(type), id++, 10, "2026-07-04", "1");
    }
    void SetUp() override {
        EditorTest::SetUp();
        db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
                "assignment, remarks) VALUES (12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000', '110.9', "
                "'Div A', NULL), (14, 1, 'Cache', 2, 1, NULL, '155.205', '155.205', NULL, NULL, NULL)");
        db.exec("INSERT INTO resources (resourceid, incidentid, name, kindcode, status, numberpersonnel, "
                "requestnumber) VALUES (31, 1, 'Engine 31', 'ENG', 'A', 3, 'E-31')");
        db.exec("SELECT usp_syncnextnumber()");
    }
    // Chosen with the mouse, as a user chooses them: each choice is a press of its own. An item
    // shown grey takes no choice.
    std::vector<testsupport::Press> menuPresses() {
        const auto menu = [this](const char* name, const char* caption) {
            return [this, name, caption] {
                const QAction* item = main->menuItem(QLatin1String(name));
                if (!item || !item->isEnabled() || !item->isVisible()) return;
                testsupport::clickMenu(main->menuBar(), {QStringLiteral("File"), QLatin1String(caption)});
            };
        };
        return {{QStringLiteral("refresh"), menu("mnuFileRefresh", "Refresh")},
                {QStringLiteral("save"), menu("mnuSave", "Save")}};
    }
};

// Offenders the sweep meets that are not mended yet, by window and press, and what they show.
const std::map<QString, QString> kMet = {};

TEST_F(LostServer, EveryWindowKeepsWhatItShowsAndSaysWhyOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    storeOneFormOfEachType();
    testsupport::ServerCopy copy(db);
    ASSERT_TRUE(copy.ok());
    const ado::ConnectionPtr c = corvane::Security().dbConn();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(copy.moveOnto(c));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Questions take their escape answer; every other box Enter.
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, c);
    QStringList offenders;
    int id = 1;
    for (const char* type : kFormTypes) {
        const QString name = QStringLiteral("frm") + QLatin1String(type);
        const int formId = id++;
        const auto open = [&, type, formId]() -> QWidget* {
            return dynamic_cast<QWidget*>(openForm(QLatin1String(type), formId));
        };
        offenders << testsupport::openedStopped(open, closeAllEditors, name, boxes, server, menuPresses());
        server.restore();
        QPointer<QWidget> w = open();
        if (!w) {
            offenders << name + QStringLiteral(": opened nothing");
            continue;
        }
        offenders << testsupport::sweepWindow(w, name, boxes, server, menuPresses());
        closeAllEditors(w);
    }
    // The master list and the templates, each the one window of its menu item.
    const auto closeSingles = [this](QWidget* w) {
        closeAllEditors(w);
        // A template is no editor: it goes unasked.
        for (QWidget* t : forms::childForms(main->area()))
            if (auto* f = dynamic_cast<TemplateForm*>(t)) {
                f->bFormChanged = false;
                f->close();
            }
        QApplication::processEvents();
    };
    for (const char* item : {"mnuMasterFreq", "mnu203Template", "mnu204Template"}) {
        const auto open = [&]() -> QWidget* {
            main->menuItem(QLatin1String(item))->trigger();
            QApplication::processEvents();
            QMdiSubWindow* sub = main->area()->activeSubWindow();
            return sub ? sub->widget() : nullptr;
        };
        offenders << testsupport::openedStopped(open, closeSingles, QLatin1String(item), boxes, server,
                                                menuPresses());
        server.restore();
        QWidget* w = open();
        if (!w) {
            offenders << QLatin1String(item) + QStringLiteral(": opened nothing");
            continue;
        }
        offenders << testsupport::sweepWindow(w, QLatin1String(item), boxes, server, menuPresses());
        closeSingles(w);
    }
    testsupport::expectOnlyListed(offenders, kMet);
}

// Every command of the File, View, Shifts and Tools menus, chosen from the menu with the server
// there and then kept away, each box answered by a key: each says why once and opens nothing, or
// opens a window whose lists that held rows show that they could not be read.
TEST_F(LostServer, EveryMenuCommandChosenOnAStoppedServerSaysWhyOnceOrShowsWhatItCouldNotRead) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    storeOneFormOfEachType();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Exit ends the program; First Name Last Name only turns the order of names. Open a Database
    // is the choice of server and database the program starts with, and is tested as such.
    const QStringList readsNothing = {QStringLiteral("mnuExit"), QStringLiteral("mnuName"),
                                      QStringLiteral("mnuOpenDB")};
    testsupport::SweepBoxes boxes;
    testsupport::OpenedDialog opened;
    testsupport::noteOpenedDialogs(boxes, opened);
    const auto closeAll = [this] {
        for (QWidget* w : forms::childForms(main->area())) {
            if (auto* e = dynamic_cast<IcsFormEditor*>(w)) e->bFormChanged = false;
            if (auto* t = dynamic_cast<TemplateForm*>(w)) t->bFormChanged = false;
        }
        CloseAllForms();
        for (QMdiSubWindow* sub : main->area()->subWindowList())
            sub->close();
        QApplication::processEvents();
    };
    // Every command under a menu, with the captions that reach it.
    std::vector<std::pair<QAction*, QStringList>> commands;
    std::function<void(QMenu*, const QStringList&)> gather = [&](QMenu* menu, const QStringList& path) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || readsNothing.contains(item->objectName()))
                continue;
            const QStringList at = path + QStringList{item->text().remove(QLatin1Char('&'))};
            if (item->menu())
                gather(item->menu(), at);
            else
                commands.emplace_back(item, at);
        }
    };
    for (const char* menuName : {"mnuFile", "mnuView", "mnuShifts", "mnuTools"}) {
        auto* menu = main->findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        gather(menu, {menu->title().remove(QLatin1Char('&'))});
    }
    QStringList offenders;
    for (const auto& [item, path] : commands) {
        if (!item->isEnabled()) continue;
        const QString name = path.join(QStringLiteral(" > "));
        // What the command opened: a dialog (seen as its box is answered) or a window in the frame.
        const auto choose = [&]() -> QWidget* {
            main->activateWindow();
            opened = {};
            closeAll();
            // What the program's own application catches and tells, as it does past every handler.
            forms::runReported(
                [&] {
                    testsupport::clickMenu(main->menuBar(), path);
                    QApplication::processEvents();
                },
                name);
            const QList<QWidget*> children = forms::childForms(main->area());
            return children.isEmpty() ? nullptr : children.front();
        };
        QWidget* child = choose();
        const bool openedThere = child || !opened.title.isEmpty();
        const std::map<QString, int> there = child ? testsupport::detail::listRows(child) : opened.rows;
        closeAll();
        const size_t shown = boxes.shown().size();
        std::map<QString, int> away;
        bool saysUnread = false;
        bool openedAway = false;
        {
            const testsupport::ServerAway gone(db);
            child = choose();
            openedAway = child || !opened.title.isEmpty();
            away = child ? testsupport::detail::listRows(child) : opened.rows;
            saysUnread = child ? testsupport::detail::saysUnread(child) : opened.saysUnread;
            closeAll();
        }
        const size_t told = testsupport::detail::tellingBoxes(boxes, shown);
        const QString last = told == 0 ? QString() : boxes.shown().back().text;
        const bool named = told == 0 || last.contains(QLatin1String("was lost")) ||
                           last.contains(QLatin1String("no connection to the database")) ||
                           last.contains(QLatin1String("The connection cannot be used")) ||
                           ado::namesLostLink(last);
        if (told > 1 || !named)
            offenders << name + QStringLiteral(": ") + QString::number(told) +
                             QStringLiteral(" boxes, at most one naming the lost server wanted: ") +
                             testsupport::detail::boxTexts(boxes, shown);
        // One that opens a window with the server there and nothing without it says why.
        if (openedThere && !openedAway && boxes.shown().size() == shown)
            offenders << name + QStringLiteral(": opened nothing and said nothing");
        if (openedAway) offenders << testsupport::listsEmptiedUnsaid(name, there, away, saysUnread);
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// The same as the server refuses the program's reads and writes (its login's rights taken away):
// each refusal told once in words, the window as it was.
TEST_F(LostServer, EveryWindowRefusedByTheServerKeepsWhatItShowsAndSaysWhyInWords) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    storeOneFormOfEachType();
    const ado::ConnectionPtr c = corvane::Security().dbConn();
    ASSERT_NE(c, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::refusedRights(db, c);
    QStringList offenders;
    int id = 1;
    for (const char* type : kFormTypes) {
        const int formId = id++;
        offenders << testsupport::sweepRefused(
            [this, type, formId] { return dynamic_cast<QWidget*>(openForm(QLatin1String(type), formId)); },
            closeAllEditors, QStringLiteral("frm") + QLatin1String(type), boxes, server,
            [this](QWidget*) { return menuPresses(); });
    }
    testsupport::expectOnlyListed(offenders, kMet);
}

// A form picked in the tree that cannot be read leaves the tree and the commands on the form in
// front (the tree showed the picked form chosen over the one shown).
TEST_F(LostServer, AFormPickedInTheTreeThatCannotBeReadLeavesTheTreeOnTheFormShown) {
    testsupport::TestDialogScript boxes;
    boxes.answer(forms::Answer::OK);
    form("202", 1, 10, "2026-07-04");
    form("202", 2, 11, "2026-07-04");
    main->menuItem(QStringLiteral("mnu202"))->trigger();
    showActive(main.get());
    forms::TreeView* tree = main->tree();
    const auto press = [tree](const QString& key) {
        QTreeWidgetItem* node = tree->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QApplication::processEvents();
    };
    press(QStringLiteral("J1"));
    ASSERT_EQ(OpenEditors().size(), 1);
    const testsupport::ServerAway away(db);
    press(QStringLiteral("J2"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("was lost")))
        << boxes.shown().front().text.toStdString();
    EXPECT_EQ(OpenEditors().size(), 1);
    EXPECT_EQ(tree->selectedKey(), QStringLiteral("J1"));
    EXPECT_EQ(State().gFormKey, QStringLiteral("J1"));
    EXPECT_EQ(State().gFormID, 1);
}

// A template chosen from the Tools menu while the server stays stopped says why once and does not
// open (it opened with its kinds empty, and a Save then wrote them so over the stored ones); chosen
// again once the server is back, it shows what is stored.
TEST_F(LostServer, ATemplateThatCannotBeReadDoesNotOpen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const struct {
        const char* item;
        std::function<QString(QWidget*)> kinds;
        std::function<void(QWidget*)> type;
    } templates[] = {
        {"Form 203 Template", [](QWidget* w) { return dynamic_cast<frm203Template*>(w)->txtName[1]->text(); },
         [](QWidget* w) { dynamic_cast<frm203Template*>(w)->txtName[1]->setText(QStringLiteral("DPIC")); }},
        {"Form 204 Template", [](QWidget* w) { return dynamic_cast<frm204Template*>(w)->rtf204[0]->text(); },
         [](QWidget* w) { dynamic_cast<frm204Template*>(w)->rtf204[0]->setText(QStringLiteral("DPIC")); }},
    };
    const auto choose = [this](const char* item) -> QWidget* {
        testsupport::clickMenu(main->menuBar(), {QStringLiteral("Tools"), QLatin1String(item)});
        QApplication::processEvents();
        for (QWidget* w : forms::childForms(main->area()))
            if (dynamic_cast<TemplateForm*>(w)) return w;
        return nullptr;
    };
    const auto closeTemplate = [](QWidget* w) {
        dynamic_cast<TemplateForm*>(w)->bFormChanged = false;
        LiveFrame(w)->close();
        QApplication::processEvents();
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.item);
        QWidget* w = choose(t.item);
        ASSERT_NE(w, nullptr);
        t.type(w);
        ASSERT_TRUE(dynamic_cast<TemplateForm*>(w)->save());
        closeTemplate(w);
        {
            testsupport::SweepBoxes boxes;
            const testsupport::ServerAway away(db);
            EXPECT_EQ(choose(t.item), nullptr) << "it opened with its kinds empty";
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("was lost")))
                << boxes.shown().front().text.toStdString();
            for (QWidget* left : forms::childForms(main->area()))
                if (dynamic_cast<TemplateForm*>(left)) closeTemplate(left);
        }
        testsupport::SweepBoxes boxes;
        w = choose(t.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(t.kinds(w), "DPIC");
        EXPECT_TRUE(boxes.shown().empty());
        closeTemplate(w);
    }
}

// Shifts > Define Shifts chosen while the server stays stopped says why once and does not open
// (it opened with no incident to choose, as if the database held none); chosen again once the
// server is back, it lists the incidents.
TEST_F(LostServer, DefineShiftsThatCannotListTheIncidentsDoesNotOpen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QStringList path{QStringLiteral("Shifts"), QStringLiteral("Define Shifts")};
    {
        testsupport::SweepBoxes boxes;
        const testsupport::ServerAway away(db);
        bool opened = false;
        QObject watch;
        QObject::connect(qApp, &QApplication::focusChanged, &watch, [&opened](QWidget*, QWidget* now) {
            if (now && qobject_cast<frmShift*>(now->window())) opened = true;
        });
        testsupport::clickMenu(main->menuBar(), path);
        QTest::qWait(300);
        EXPECT_FALSE(opened) << "it opened with no incident to choose";
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("was lost")))
            << boxes.shown().front().text.toStdString();
        // A dialog opened after all is ended by the boxes' Escape.
    }
    const int guards = std::exchange(testsupport::ModalDriver::instance().guards, 0);
    const auto guardsBack = qScopeGuard([guards] { testsupport::ModalDriver::instance().guards += guards; });
    QStringList incidents;
    testsupport::whenModal([&incidents](QDialog* dialog) {
        if (auto* shifts = qobject_cast<frmShift*>(dialog))
            for (int i = 0; i < shifts->cboIncident->count(); ++i)
                incidents << shifts->cboIncident->itemText(i);
        dialog->reject();
    });
    testsupport::clickMenu(main->menuBar(), path);
    EXPECT_TRUE(QTest::qWaitFor([&incidents] { return !incidents.isEmpty(); }));
    EXPECT_EQ(incidents, (QStringList{"Alpha", "Bravo", "Charlie"}));
}

} // namespace
} // namespace ruskotest
