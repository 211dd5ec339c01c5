// The Resources window's filters changed as a user changes them while the server is away, each
// box answered by a key on the test's own X display.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/sortfilter.h"
#include "fennic/resources/frmresource.h"
#include "platform/forms/grid.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/fennic/resources/resourcewindowdb.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

class FiltersOnALostServer : public fennictest::FrameDb {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        FrameDb::SetUp();
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'OR-2', '2024-06-01');"
            "insert into resources (incidentid, resourceid, requestnumber, kindcode, releasedate, status) "
            "values (1, 101, 'E-1', 'ENG3', null, 'C'), (1, 102, 'C-7', 'ES1', current_date - 1, 'C'),"
            "(2, 103, 'A-2', null, null, 'C'), (2, 104, 'O-4', 'ODS', current_date + 1, 'C')");
    }
    // The Sort/Filter dialog answered as a user answers it: Name ascending, OK; then the box
    // that follows, by Enter.
    static void sortByNameThenAnswer(int& boxes) {
        testsupport::whenModal([](QDialog* d) {
            auto* dialog = qobject_cast<fennic::frmSortFilter*>(d);
            ASSERT_NE(dialog, nullptr);
            const QList<QListWidgetItem*> name = dialog->lstColumns->findItems("Name", Qt::MatchExactly);
            ASSERT_EQ(name.size(), 1);
            dialog->lstColumns->setCurrentItem(name.first());
            QTest::mouseClick(dialog->cmdAsc, Qt::LeftButton);
            QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
        });
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    static QString listed(const fennic::frmResource& w) { return resourcestest::listedIds(w); }
};

// Several presses while the server stays away: one box each, and the filters show again the
// choice whose rows are listed, the Sort/Filter dialog's conditions with them; back, the next
// change lists its rows.
TEST_F(FiltersOnALostServer, AChangedFilterShowsTheChoiceWhoseRowsAreListed) {
    fennic::frmResource w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cboIncident->setCurrentIndex(w.cboIncident->findData(1));
    ASSERT_EQ(listed(w), "101 102");
    const auto shown = [&] {
        return QString("%1 | %2 | %3 | %4 | %5 | %6")
            .arg(w.cboIncident->currentText())
            .arg(w.chkReleased->isChecked())
            .arg(w.cboRequest->currentText())
            .arg(fennic::SelectedIncidentId)
            .arg(w.sortState().DisplayWhereClause(), listed(w));
    };
    const QString before = shown();
    testsupport::ModalGuard guard;
    int boxes = 0;
    struct Press {
        const char* what;
        QWidget* widget;
        Qt::Key key;
    };
    const Press presses[] = {
        {"incident", w.cboIncident, Qt::Key_Down},
        {"incident again", w.cboIncident, Qt::Key_Up},
        {"not released", w.chkReleased, Qt::Key_Space},
        {"category", w.cboRequest, Qt::Key_Down},
    };
    // Away for every press, as a stopped server is: ended sessions alone come back at the next one.
    std::optional<testsupport::ServerAway> away(std::in_place, db);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        boxes = 0;
        testsupport::whenModal([&boxes](QDialog* box) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        });
        p.widget->setFocus();
        QTest::keyClick(p.widget, p.key);
        QApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(shown(), before);
    }
    // A sort chosen in the Sort/Filter dialog and OK'd: the dialog keeps the sort of the list.
    const QString sort = w.sortText();
    boxes = 0;
    sortByNameThenAnswer(boxes);
    QTest::mouseClick(w.cmdSortFilter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(w.sortText(), sort);
    EXPECT_EQ(w.sortState().SortList(), "");
    EXPECT_EQ(shown(), before);

    away.reset();
    serverBack();
    QTest::keyClick(w.cboIncident, Qt::Key_Down);
    EXPECT_EQ(fennic::SelectedIncidentId, 2);
    EXPECT_EQ(listed(w), "103 104");
}

} // namespace
