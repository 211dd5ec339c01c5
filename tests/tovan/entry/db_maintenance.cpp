// The incidents window with its accounting codes, the index lists, the strike-team groups and
// Delete Records on a database.

#include "entrydb.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/widgets.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <QLineEdit>
#include <QListWidget>

using namespace tovan;

namespace {

class MaintenanceTest : public entrytest::EntryDbTest {
protected:
    // Types into a cell of a grid as a user would.
    static void type(forms::Grid* g, int row, int column, const QVariant& value) {
        g->setRow(row);
        g->model()->setData(g->model()->index(row, column), value);
    }
};

} // namespace

TEST_F(MaintenanceTest, DataControlsUseTheProgramsConnectionAndNeverOpenTheirOwn) {
    const QList<QWidget*> windows = {ShowIncidents(), ShowIndexLists(), ShowGroups(), add()};
    QList<forms::DataControl*> controls;
    for (QWidget* w : windows) {
        ASSERT_NE(w, nullptr);
        controls += w->findChildren<forms::DataControl*>();
    }
    ASSERT_FALSE(controls.isEmpty());
    // The login's connection text (with its password) is never handed to a control.
    for (forms::DataControl* d : controls)
        EXPECT_TRUE(d->connectionString().isEmpty()) << d->objectName().toStdString();
    // A closed connection is the refresh's error, not a reason to open a private one.
    gCheckinConnection->Close();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    forms::DataControl* d = controls.first();
    EXPECT_FALSE(d->refresh());
    EXPECT_EQ(d->connection(), gCheckinConnection);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Operation is not allowed when the object is closed.");
    // Opened again by the program, the same connection serves the control.
    ASSERT_TRUE(gCheckinConnection->Open());
    EXPECT_TRUE(d->refresh());
    EXPECT_EQ(d->connection(), gCheckinConnection);
}

// A full incident number and a long name show whole in the incidents grid, when it opens and
// after a save reads the rows again ("OR-WAL-000..." was cut with the grid's width to spare).
TEST_F(MaintenanceTest, IncidentsShowTheirNumbersWhole) {
    db.exec("UPDATE incidents SET incidentnumber = 'OR-WAL-000123', incidentname = 'THE LONGEST RIDGE "
            "COMPLEX NORTH' WHERE incidentid = 7");
    frmIncidents* w = ShowIncidents();
    ASSERT_NE(w, nullptr);
    forms::Grid* g = w->grd_incidents;
    for (const char* step : {"opened", "saved"}) {
        if (QString::fromLatin1(step) == "saved") {
            db.exec("UPDATE incidents SET incidentnumber = 'WA-NES-0001234' WHERE incidentid = 7");
            w->dat_incidents->refresh();
        }
        QCoreApplication::processEvents();
        for (int c = 0; c < 5; ++c)
            EXPECT_GE(g->columnWidth(c), g->contentWidth(c))
                << step << " " << g->column(c)->caption().toStdString();
    }
    w->close();
}

// A new incident typed into the empty row with a number of the usual longest form shows it whole
// as it is typed, once its cell is left and once it is saved ("OR-DEF-000..." stood cut).
TEST_F(MaintenanceTest, ANewIncidentsNumberShowsWholeAsTyped) {
    frmIncidents* w = ShowIncidents();
    ASSERT_NE(w, nullptr);
    w->show();
    forms::Grid* g = w->grd_incidents;
    const int fresh = g->rowCount();
    QApplication::setActiveWindow(w);
    // Each key to the widget with the focus: the first opens the cell's editor, which takes the rest.
    const auto keys = [](const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    };
    const QRect cell = g->visualRect(g->model()->index(fresh, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    keys("CEDAR RIDGE");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    keys("OR-DEF-000123");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->width(), editor->fontMetrics().horizontalAdvance(editor->text()))
        << "the number shows whole as it is typed";
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(g->cellText(fresh, 1), "OR-DEF-000123");
    EXPECT_GE(g->columnWidth(1), g->contentWidth(1)) << "the number shows whole once its cell is left";
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton); // Save
    EXPECT_EQ(script.last().text, "Data Saved");
    ASSERT_EQ(db.scalar("SELECT count(*) FROM incidents WHERE incidentnumber = 'OR-DEF-000123'"), "1");
    QCoreApplication::processEvents();
    EXPECT_GE(g->columnWidth(1), g->contentWidth(1)) << "and once it is saved";
    w->close();
}

TEST_F(MaintenanceTest, IncidentsTakeTheirKeyWhenBegunAndCheckTheirCells) {
    frmIncidents* w = ShowIncidents();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(gDeleteContext, "incidents");
    forms::Grid* g = w->grd_incidents;
    EXPECT_EQ(g->rowCount(), 2);
    const int fresh = g->rowCount();
    type(g, fresh, 1, "CA-NEW-001");
    EXPECT_GT(w->lNewIncidentID, 7);
    EXPECT_EQ(g->cellValue(fresh, 5).toInt(), w->lNewIncidentID);
    testsupport::TestDialogScript script;
    const struct {
        const char* typed;
        const char* stored; // "" refused
    } dates[] = {
        {"13/45/2005", ""}, {"070124", "2024-07-01"}, {"07012024", "2024-07-01"}, {"6/2/2024", "2024-06-02"}};
    for (const auto& d : dates) {
        if (!*d.stored) script.answer(forms::Answer::OK);
        type(g, fresh, 4, d.typed);
        if (!*d.stored) {
            EXPECT_EQ(script.last().text, "Invalid Start Date");
        } else {
            EXPECT_EQ(g->cellValue(fresh, 4).toDateTime().date().toString("yyyy-MM-dd"), d.stored) << d.typed;
        }
    }
    // No name: refused on Save.
    script.answer(forms::Answer::OK);
    w->Command1_Click(0);
    EXPECT_EQ(script.last().text, "An incident name is required.");
    type(g, fresh, 0, "NEW FIRE");
    script.answer(forms::Answer::OK);
    w->Command1_Click(0);
    EXPECT_EQ(script.last().text, "Data Saved");
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT concat_ws('|', incidentname, incidentnumber, startdate::date) FROM "
                                 "incidents WHERE incidentid = %1")
                      .arg(w->lNewIncidentID)),
        "NEW FIRE|CA-NEW-001|2024-06-02");
}

TEST_F(MaintenanceTest, AccountingCodesOfAnIncident) {
    db.exec("DELETE FROM accountingcodes");
    frmIncidents* w = ShowIncidents();
    forms::Grid* inc = w->grd_incidents;
    inc->setRow(0);
    w->FollowIncident(-1);
    forms::Grid* acc = w->grd_accounting;
    EXPECT_EQ(acc->rowCount(), 0);
    w->AccountingGotFocus();
    const qint32 incident = inc->cellValue(0, 5).toInt();
    for (const char* code : {"P1AAAA", "P1BBBB"}) {
        type(acc, acc->rowCount(), 0, code);
        EXPECT_TRUE(acc->update());
    }
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT string_agg(concat_ws(':', accountingcode, incidentdefault), ',' ORDER "
                            "BY accountingid) FROM accountingcodes WHERE incidentid = %1")
                            .arg(incident)),
              "P1AAAA:1,P1BBBB:0");
    // The same code twice: the database refuses it and the row stays for correction.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    type(acc, acc->rowCount(), 0, "P1AAAA");
    EXPECT_FALSE(acc->update());
    EXPECT_EQ(script.last().text, "Duplicate accounting codes cannot be entered for the same incident.");
    EXPECT_TRUE(acc->hasPendingChanges());
    acc->setColumnValue(0, "P1CCCC");
    EXPECT_TRUE(acc->update());
    // A stored row changed into another's code is refused the same way.
    script.answer(forms::Answer::OK);
    type(acc, 1, 0, "P1AAAA");
    EXPECT_FALSE(acc->update());
    EXPECT_EQ(script.last().text, "Duplicate accounting codes cannot be entered for the same incident.");
    acc->setColumnValue(0, "P1BBBB");
    EXPECT_TRUE(acc->update());
    // Close makes the lowest incident current.
    gCurrentIncidentID = 7;
    w->Command1_Click(1);
    EXPECT_EQ(gCurrentIncidentID, 3);
}

TEST_F(MaintenanceTest, IndexListsRefuseAKindCodeThatExists) {
    frmIndexLists* w = ShowIndexLists();
    w->List1->setCurrentRow(4);
    EXPECT_EQ(w->Label1->text(), "Kind/Position");
    forms::Grid* g = w->grd_lookup;
    ASSERT_GT(g->rowCount(), 0);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    type(g, g->rowCount(), 0, "COOK");
    EXPECT_EQ(script.last().text, "The kind code entered already exists.");
    EXPECT_EQ(script.last().title, "Error");
    type(g, g->rowCount(), 0, "ZZZ9");
    g->setColumnValue(1, "NEW KIND");
    w->Command1_Click(1);
    EXPECT_EQ(db.scalar("SELECT kinddesc FROM l_kind WHERE kindcode = 'ZZZ9'"), "NEW KIND");
    w->Command1_Click(2);
    EXPECT_GE(gLookupArrays.Kinds.find(0, "ZZZ9", gLookupArrays.Kinds.lowerBound(1)), 0);
}

// The lists say in words what their columns hold and shows a long kind whole, also
// after a category is chosen ("KindDesc" stood over "Division/Group Supervi").
TEST_F(MaintenanceTest, GroupsResourceListShowsWordsAndWholeKinds) {
    db.exec("INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES "
            "('DIVS', 'Division/Group Supervisor of the Longest Name', 'O') ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, status, parentid) "
            "VALUES (302, 7, 'O-70', 'SMITH, ANNA', 'DIVS', 'C', 0)");
    frmGroups* w = ShowGroups();
    forms::Grid* g = w->grd_resources;
    for (const char* step : {"opened", "Overhead"}) {
        if (QString::fromLatin1(step) == "Overhead") w->ToolbarClick(4);
        QCoreApplication::processEvents();
        EXPECT_EQ(g->column(0)->caption(), "Name") << step;
        EXPECT_EQ(g->column(1)->caption(), "Kind") << step;
        EXPECT_EQ(w->List1->column(0)->caption(), "Name") << step;
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cellValue(r, 2).toInt() == 302) row = r;
        ASSERT_GE(row, 0) << step;
        for (int c = 0; c < 2; ++c)
            EXPECT_GE(g->columnWidth(c), g->contentWidth(c)) << step << " " << c;
    }
    w->close();
}

// Groups opened while the server is away: it stands over the middle of the main window, as the
// other windows open, and every list it could not read says so, its resource list too (it opened
// in the screen's corner, the resource list blank as if no resource were checked in). The server
// back, a press in it reads them.
TEST_F(MaintenanceTest, GroupsOpenedOnALostServerOpenCentredAndMarkTheirLists) {
    MainForm()->setGeometry(120, 90, 1000, 680);
    MainForm()->show();
    testsupport::TestDialogScript script;
    QPointer<frmGroups> w;
    {
        const testsupport::ServerAway away(db);
        script.answer(forms::Answer::OK);
        w = ShowGroups();
        QApplication::processEvents();
        ASSERT_TRUE(w);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text.toStdString();
        const QPoint offset = w->frameGeometry().center() - MainForm()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
        EXPECT_EQ(w->grd_resources->rowCount(), 0);
        const auto* mark = w->grd_resources->viewport()->findChild<QLabel*>(QStringLiteral("unreadMark"));
        ASSERT_NE(mark, nullptr) << "the resource list shows no mark";
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->text(), forms::unreadListText());
        // Over the whole list as it shows, its words whole.
        EXPECT_EQ(mark->geometry(), w->grd_resources->viewport()->rect());
        EXPECT_TRUE(forms::listMarkedUnread(w->TDBGroup));
        EXPECT_TRUE(forms::listMarkedUnread(w->txt_Kind));
    }
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button(3)), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->grd_resources->rowCount(), 3);
    EXPECT_EQ(w->grd_resources->viewport()->findChild<QLabel*>(QStringLiteral("unreadMark")), nullptr);
    EXPECT_FALSE(forms::listMarkedUnread(w->TDBGroup));
    w->close();
}

TEST_F(MaintenanceTest, GroupsAttachAndRemoveComponents) {
    db.exec("UPDATE resources SET parentid = -1 WHERE resourceid = 102");
    db.exec("INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, status, parentid) "
            "VALUES "
            "(40000, 7, 'E-50', 'Big ST', 'ES3', 'C', -1), (301, 3, 'E-60', 'Far Engine', 'ENG3', 'C', 0)");
    frmGroups* w = ShowGroups();
    auto choose = [w](qint32 header) {
        const int row = w->TDBGroup->list()->findRow("resourceid", header);
        ASSERT_GE(row, 0);
        w->TDBGroup->setText(w->TDBGroup->list()->cellText(row, 0));
        Q_EMIT w->TDBGroup->activated(row);
    };
    auto pick = [w](qint32 id) {
        forms::Grid* g = w->grd_resources;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cellValue(r, 2).toInt() == id) {
                g->setRow(r);
                g->clearSelectedRows();
                g->selectBookmark(g->rowBookmark(r));
                return;
            }
        ADD_FAILURE() << id << " not listed";
    };
    choose(40000);
    pick(101);
    w->cmd_Click(0);
    EXPECT_EQ(
        db.scalar("SELECT concat_ws('|', parentid, configuration) FROM resources WHERE resourceid = 101"),
        "40000|C");
    EXPECT_EQ(w->List1->rowCount(), 1);
    testsupport::TestDialogScript script;
    const std::pair<qint32, const char*> refused[] = {
        {40000, "A strike team or task force cannot be a component of itself."},
        {102, "A strike team or task force cannot be a component of another one."},
        {301, "The resource belongs to another incident than the strike team or task force."},
    };
    for (const auto& [id, message] : refused) {
        pick(id);
        script.answer(forms::Answer::OK);
        w->cmd_Click(0);
        EXPECT_EQ(script.last().text, message);
    }
    // A component of another header moves.
    choose(102);
    pick(101);
    w->cmd_Click(0);
    EXPECT_EQ(db.scalar("SELECT parentid FROM resources WHERE resourceid = 101"), "102");
    const int row = w->List1->findRow("resourceid", 101);
    ASSERT_GE(row, 0);
    w->List1->setRow(row);
    w->cmd_Click(1);
    EXPECT_EQ(
        db.scalar("SELECT concat_ws('|', parentid, configuration) FROM resources WHERE resourceid = 101"),
        "0|S");
    // The category filter, and a kind with an apostrophe.
    db.exec("INSERT INTO l_kind (kindcode, kinddesc) VALUES ('QQ1', 'Cook''s Helper')");
    db.exec("UPDATE resources SET kindcode = 'QQ1' WHERE resourceid = 104");
    w->dat_kind->refresh();
    w->ToolbarClick(3);
    w->txt_Kind->setText("Cook's Helper");
    EXPECT_EQ(w->grd_resources->rowCount(), 1);
}

// A kind picked from its open list while the server is gone: one box says the link was lost,
// and the kind box stays as it was over the resources it lists (the kind shown over the
// unfiltered list took every resource for one of that kind). The server back, the same pick
// filters the list.
TEST_F(MaintenanceTest, GroupsKindPickedAsTheServerGoesKeepsTheKindAndTheList) {
    frmGroups* w = ShowGroups();
    w->show();
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button(3)), Qt::LeftButton);
    ASSERT_EQ(w->grd_resources->rowCount(), 3);
    const auto names = [w] {
        QStringList out;
        for (int r = 0; r < w->grd_resources->rowCount(); ++r)
            out << w->grd_resources->cellValue(r, 0).toString();
        return out;
    };
    const QStringList shown = names();
    // A click on the kind's row in the open list.
    const auto pickKind = [w](const QString& kind) {
        testsupport::clickComboArrow(w->txt_Kind);
        forms::DataList* list = w->txt_Kind->list();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) << "the list did not open";
        const int row = list->findRow(QStringLiteral("kinddesc"), kind);
        ASSERT_GE(row, 0) << kind.toStdString();
        list->scrollTo(list->model()->index(row, 0));
        ASSERT_TRUE(testsupport::clickOpenListRow(list, list->model()->index(row, 0))) << "the list closed";
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 2000)) << "the list stayed open";
    };
    testsupport::TestDialogScript script;
    {
        const testsupport::ServerAway away(db);
        script.answer(forms::Answer::OK);
        // The box of the read that failed comes over the open list, which closes before the list's
        // choice is taken; the press that answers it belongs to the pick.
        const QMetaObject::Connection answered =
            QObject::connect(w->txt_Kind, &QComboBox::editTextChanged, [w] {
                w->txt_Kind->hidePopup();
                QApplication::processEvents();
            });
        pickKind("Engine, Type 3");
        QObject::disconnect(answered);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text.toStdString();
        EXPECT_EQ(w->txt_Kind->text(), "");
        EXPECT_EQ(names(), shown);
    }
    pickKind("Engine, Type 3");
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(w->txt_Kind->text(), "Engine, Type 3");
    EXPECT_EQ(names(), QStringList({"Engine 1", "Engine 2"}));
    w->close();
}

TEST_F(MaintenanceTest, DeleteRecordsActsOnTheGridActivatedLast) {
    // Nothing selected: nothing happens.
    gDeleteContext = "tableview";
    view->grd_tableview->clearSelectedRows();
    DeleteRecords();
    // Cancel in the confirmation deletes nothing; Proceed deletes the selected resources.
    select({104, 103});
    testsupport::ModalDriver::instance().queue([](QDialog* d) { d->reject(); });
    DeleteRecords();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE resourceid IN (103, 104)"), "2");
    testsupport::ModalDriver::instance().queue([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Delete Resources");
        static_cast<frmDeleteRec*>(d)->Command1[0]->click();
    });
    testsupport::TestDialogScript script;
    script.allowUnused();
    for (int i = 0; i < 6; ++i)
        script.answer(forms::Answer::Yes);
    DeleteRecords();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE resourceid IN (103, 104)"), "0");
    // Two of the crew's persons from the roster; the count is read back from the database.
    db.exec("INSERT INTO persons (personid, resourceid, lastname) VALUES (230, 101, 'KEEP')");
    frmDataEntry* f = edit(101);
    f->cmd_details_Click();
    f->Activate();
    gDeleteContext = "form";
    forms::Grid* g = f->grd_persons;
    g->clearSelectedRows();
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->cellValue(r, 4).toInt() != 230) g->selectBookmark(g->rowBookmark(r));
    db.exec("UPDATE resources SET numberpersonnel = 7 WHERE resourceid = 101");
    DeleteRecords();
    EXPECT_EQ(db.scalar("SELECT string_agg(personid::text, ',') FROM persons WHERE resourceid = 101"), "230");
    EXPECT_EQ(f->txtNumberRostered->text(), "1");
    EXPECT_FALSE(f->changes.bFormChanged);
    // The roster panel hidden: nothing.
    f->cmd_details_Click();
    g->selectBookmark(g->rowBookmark(0));
    DeleteRecords();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE resourceid = 101"), "1");
}

// One person deleted from the roster with the toolbar's Delete Records while the window holds a
// one-person resource (Person ticked, not yet saved) and typing: the window closes only when the
// person went, by its ordinary close, which asks about the typing; a declined or refused delete
// keeps the window, its typing and the person.
TEST_F(MaintenanceTest, ARosterDeleteClosesTheEntryWindowOnlyWhenThePersonWent) {
    struct Case {
        const char* name;
        bool invoiced;                      // the person has an invoice: the delete is refused
        bool noKind;                        // the clerk emptied the kind, so a save cannot be made
        std::vector<forms::Answer> answers; // the boxes, in the order they come
        bool gone;                          // the person was deleted
        bool closed;                        // the entry window went
    };
    const Case cases[] = {
        {"declined", false, false, {forms::Answer::No}, false, false},
        {"refused", true, false, {forms::Answer::OK}, false, false},
        {"done, typing dropped", false, false, {forms::Answer::Yes, forms::Answer::No}, true, true},
        {"done, save refused",
         false,
         true,
         {forms::Answer::Yes, forms::Answer::Yes, forms::Answer::OK},
         true,
         false},
    };
    db.exec("UPDATE resources SET remarks = NULL, configuration = 'S' WHERE resourceid = 101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM personsinvoices");
        db.exec(
            "INSERT INTO persons (personid, resourceid, lastname, firstname, ssn, pstatus, leader) VALUES "
            "(202, 101, 'BROWN', 'ANN', '987654321', 'P', 0) ON CONFLICT DO NOTHING");
        if (c.invoiced)
            db.exec("INSERT INTO personsinvoices (personsinvoiceid, personid, del) VALUES (900, 202, 0)");
        view->dat_tableview->refresh();
        frmDataEntry* f = edit(101);
        ASSERT_NE(f, nullptr);
        f->show();
        QApplication::setActiveWindow(f);
        QCoreApplication::processEvents();
        {
            testsupport::TestDialogScript save;
            save.allowUnused();
            save.answer(forms::Answer::Yes); // "To roster a person, the resource must be saved."
            QTest::mouseClick(f->cmd_details, Qt::LeftButton);
        }
        ASSERT_TRUE(f->fra_details->isVisibleTo(f));
        f->chkPerson->setFocus();
        QTest::keyClick(f->chkPerson, Qt::Key_Space);
        ASSERT_TRUE(f->chkPerson->isChecked());
        QTest::keyClicks(f->txt_Remarks, "BRING A COAT");
        if (c.noKind) f->txt_Kind->setEditText(QString());
        ASSERT_TRUE(f->changes.bFormChanged);
        forms::Grid* g = f->grd_persons;
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cellValue(r, 4).toInt() == 202) row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, 1)).center());
        g->clearSelectedRows();
        g->selectBookmark(g->rowBookmark(row));
        f->Activate();
        testsupport::TestDialogScript script;
        for (forms::Answer a : c.answers)
            script.answer(a);
        QPointer<frmDataEntry> window(f);
        QWidget* button = MainForm()->Toolbar1->widgetForAction(MainForm()->Toolbar1->button(6));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE personid = 202"), c.gone ? "0" : "1");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE personid = 201"), "1");
        EXPECT_EQ(window.isNull() || !window->isVisible(), c.closed);
        // Nothing typed was stored behind the clerk's back.
        EXPECT_EQ(db.scalar("SELECT coalesce(remarks, '') FROM resources WHERE resourceid = 101"), "");
        if (!c.closed) {
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(window->txt_Remarks->text(), "BRING A COAT");
            EXPECT_TRUE(window->changes.bFormChanged);
            EXPECT_EQ(window->grd_persons->rowCount(), c.gone ? 1 : 2);
            window->changes.clean();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
