// The table view's category, options and Filter chosen while the server is stopped, for several
// presses, each box answered by Enter on the test's own X display: each says why once and the
// window shows again the choice whose rows are listed; the server back, the next choice lists its
// rows.

#include "tests/support/userkeys.h"
#include "tests/tovan/frame/ownserver.h"

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tovan;

namespace {

// Checks that the table view never shows a choice whose rows it could not get. A snapshot of
// pressed buttons, checked options, visible grid and listed rows is taken while the server runs;
// each press made after the stop must raise one box and leave the window equal to that snapshot.
// Real mouse and key events are used, so the main window has to be on screen first. Once the
// server is back, the next press alone must bring the rows, with no reconnecting step in the test.
class FiltersOnALostServer : public tovantest::OwnServerTest {};

TEST_F(FiltersOnALostServer, AChoiceTheServerCannotListShowsAgainTheChoiceListed) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    QString error;
    ASSERT_TRUE(StartProgram());
    frmTableView* view = OpenTableView();
    ASSERT_NE(view, nullptr);
    MainForm()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm()));
    forms::Toolbar* toolbar = view->Toolbar1;
    const auto demobs = forms::controlArray<QRadioButton>(view, "opt_demobs");
    const auto components = forms::controlArray<QRadioButton>(view, "opt_components");
    ASSERT_EQ(demobs.size(), 3u);
    ASSERT_EQ(components.size(), 2u);
    const auto shown = [&] {
        QStringList out;
        for (int i = 1; i <= toolbar->buttonCount(); ++i)
            if (toolbar->isPressed(i)) out << toolbar->button(i)->text();
        for (const auto& options : {demobs, components})
            for (const auto& [index, b] : options)
                if (b->isChecked()) out << b->text();
        out << (view->grd_tableview->isVisible() ? "resources" : "persons");
        for (int r = 0; r < view->grd_tableview->rowCount(); ++r)
            out << view->grd_tableview->cellText(r, 0);
        return out.join(' ');
    };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const auto button = [&](int index) { return toolbar->widgetForAction(toolbar->button(index)); };
    const QString before = shown();
    ASSERT_EQ(before, "All Resources Include + Show resources E-3 O-1");

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    struct Press {
        const char* what;
        QWidget* widget;
    };
    const Press presses[] = {
        {"Equipment", button(3)},   {"Crews", button(2)},         {"Exclude -", demobs.at(1)},
        {"Hide", components.at(1)}, {"All Personnel", button(8)},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        int boxes = 0;
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
        click(p.widget);
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown(), before);
    }

    // A field picked for a column in its heading's picker: the column shows its field and its
    // values again (it showed the field picked over empty cells).
    {
        forms::Grid* grid = view->grd_tableview;
        const auto columns = [grid] {
            QStringList out;
            for (int c = 0; c < 7; ++c)
                out << grid->column(c)->dataField() + ':' + grid->cellText(0, c);
            return out.join(' ');
        };
        const QString shownColumns = columns();
        ASSERT_FALSE(grid->cellText(0, 1).isEmpty());
        int boxes = 0;
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
        QHeaderView* head = grid->horizontalHeader();
        const QPoint heading(head->sectionViewportPosition(1) + head->sectionSize(1) / 2, head->height() / 2);
        QTest::mouseClick(head->viewport(), Qt::RightButton, {}, heading);
        forms::Grid* picker = view->grd_fields;
        ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->isVisible(); }, 3000));
        int row = -1;
        for (int r = 0; r < picker->rowCount(); ++r)
            if (picker->cellText(r, 0) == "DemobCity") row = r;
        ASSERT_GE(row, 0);
        picker->scrollTo(picker->model()->index(row, 0));
        const QPoint at = picker->visualRect(picker->model()->index(row, 0)).center();
        QTest::mouseMove(picker->viewport(), at);
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(columns(), shownColumns);
        EXPECT_EQ(shown(), before);
    }

    // A filter typed and entered: the typing stays, and Filter stays ready to list its rows.
    {
        int boxes = 0;
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
        forms::Grid* filter = view->grd_filter;
        filter->setFocus();
        filter->setCurrentIndex(filter->model()->index(0, 0));
        filter->edit(filter->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "E");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(view->filterCell(1), "E");
        EXPECT_TRUE(view->cmd_filter->isEnabled());
        EXPECT_TRUE(view->cmd_filter->font().bold());
    }

    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    click(view->cmd_filter);
    EXPECT_EQ(shown(), "All Resources Include + Show resources E-3");
    EXPECT_FALSE(view->cmd_filter->isEnabled());
    view->setFilterCell(1, {});
    click(button(3));
    EXPECT_EQ(shown(), "Equipment Include + Show resources E-3");
}

// An incident picked through the selector's open list as the server is stopped: one box, and the
// selector, the number beside it, the incident new resources go to and the rows listed all stay
// with the incident listed (the number and the incident went to the one picked, under the name
// of the one listed, so the next resource checked in went to an incident not shown).
TEST_F(FiltersOnALostServer, AnIncidentPickedAsTheServerGoesLeavesTheIncidentListed) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    ASSERT_TRUE(StartProgram());
    frmMain* main = MainForm();
    frmTableView* view = OpenTableView();
    ASSERT_NE(view, nullptr);
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const auto shown = [&] {
        QStringList out{main->txt_IncidentSelected->text(), main->txt_IncidentNumberSelected->text(),
                        QString::number(gCurrentIncidentID)};
        for (int r = 0; r < view->grd_tableview->rowCount(); ++r)
            out << view->grd_tableview->cellText(r, 0);
        return out.join(' ');
    };
    ASSERT_EQ(shown(), "Alder Creek CA-KNF-003 3 E-3 O-1");
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    {
        int boxes = 0;
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
        testsupport::pickFromOpenList(main->txt_IncidentSelected, "Bear Ridge");
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes > 0 && !QApplication::activeModalWidget(); }, 15000));
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown(), "Alder Creek CA-KNF-003 3 E-3 O-1");
    }
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    testsupport::pickFromOpenList(main->txt_IncidentSelected, "Bear Ridge");
    EXPECT_EQ(shown(), "Bear Ridge OR-DEF-007 7 C-2");
}

} // namespace
