// A row typed into the Master Frequency List of a new incident, on a real X display: it is stored
// as the user leaves it, however the user leaves it, so that a plan opened meanwhile knows it.
#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/masterfreq.h"
#include "rusko/shell/state.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

using namespace rusko;

namespace ruskotest {
namespace {

enum Col { ID, Show, System, Group, Channel, RFunction, RX, TX, Tone, Assignment, Remarks };

class MasterRowsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need a real X display";
        showActive(main.get());
    }
    forms::Grid* openList() {
        main->mnuMasterFreq_Click();
        auto* w = dynamic_cast<frmMasterFreq*>(forms::activeChild(main->area()));
        return w ? w->grid() : nullptr;
    }
    FormEditor* plan = nullptr;
    int stored() {
        return count("SELECT count(*) FROM masterfrequency WHERE system = 'Cache' AND rx = '155.205' "
                     "AND remarks = 'Spare'");
    }
};

TEST_F(MasterRowsTest, ANewRowIsStoredHoweverTheUserLeavesIt) {
    struct Case {
        const char* name;
        std::function<void(FormEditor* plan)> leave;
    };
    const Case cases[] = {
        {"Enter", [](FormEditor*) { testsupport::pressKey(Qt::Key_Return); }},
        {"the arrow down", [](FormEditor*) { testsupport::pressKey(Qt::Key_Down); }},
        {"Tab on the last cell", [](FormEditor*) { testsupport::pressKey(Qt::Key_Tab); }},
        {"a click into the plan behind",
         [](FormEditor* plan) {
             forms::RichTextBox* remarks = box(plan, "rtfRemarks", 0);
             ASSERT_NE(remarks, nullptr);
             QTest::mouseClick(remarks, Qt::LeftButton);
         }},
        {"a new form from the File menu",
         [](FormEditor*) {
             testsupport::pressKey(Qt::Key_F, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
             testsupport::pressKey(Qt::Key_Right);
             testsupport::pressKey(Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM masterfrequency");
        plan = newEditor("205");
        ASSERT_NE(plan, nullptr);
        forms::Grid* g = openList();
        ASSERT_NE(g, nullptr);
        LiveFrame(plan)->move(0, 400);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(g->rowCount(), System));
        testsupport::typeKeys("Cache");
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys("2");
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys("1");
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys("155.205");
        // Past receive, transmit, tone and assignment to the last cell, remarks: one cell a Tab.
        for (int i = 0; i < 4; ++i)
            testsupport::pressKey(Qt::Key_Tab);
        ASSERT_EQ(g->col(), Remarks);
        ASSERT_EQ(g->row(), g->rowCount()) << "still on the new row";
        testsupport::typeKeys("Spare");
        ASSERT_EQ(stored(), 0) << "still being typed";
        c.leave(plan);
        EXPECT_TRUE(QTest::qWaitFor([this] { return stored() == 1; }, 2000));
        closeAll();
    }
}

// Show ticked row after row by a click on each box, as a new incident's list is made ready
// for the plan: each row is written as the next is ticked, the last as the user goes up.
TEST_F(MasterRowsTest, ShowTickedOnRowAfterRowIsStoredForEach) {
    db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rx) VALUES "
            "(12, 0, 'King', 1, 5, '168.050'), (14, 0, 'Cache', 2, 1, '155.205')");
    forms::Grid* g = openList();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QRect box = g->visualRect(g->model()->index(row, Show));
        // The box is drawn at the cell's left.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 9, box.center().y()));
        QCoreApplication::processEvents();
        EXPECT_EQ(g->row(), row) << "the ticked row is the current one";
    }
    testsupport::pressKey(Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return count("SELECT count(*) FROM masterfrequency WHERE show = 1") == 2; }, 2000));
}

// The connection is lost while a row is being typed (the server went away): leaving the row says
// so once and keeps the typing on the row; the next try, the connection opened again, stores it.
TEST_F(MasterRowsTest, ARowLeftWhileTheConnectionIsLostKeepsItsTypingForTheNextTry) {
    db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rx, remarks) VALUES "
            "(14, 1, 'Cache', 2, 1, '155.205', 'AM'), (15, 1, 'Cache', 2, 2, '155.220', NULL)");
    forms::Grid* g = openList();
    ASSERT_NE(g, nullptr);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, Remarks));
    testsupport::typeKeys("Spare");
    const auto remarks = [this] {
        return count("SELECT count(*) FROM masterfrequency WHERE id = 14 AND remarks = 'Spare'");
    };
    testsupport::TestDialogScript boxes;
    {
        // The server gone, unknown to the program until it next writes.
        const testsupport::ServerAway away(db);
        boxes.answer(forms::Answer::OK);
        testsupport::pressKey(Qt::Key_Down);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.last().text.contains("was lost")) << boxes.last().text.toStdString();
        EXPECT_EQ(g->row(), 0) << "the row stays for the next try";
        EXPECT_EQ(g->cellText(0, Remarks), "Spare");
    }
    EXPECT_EQ(remarks(), 0);

    testsupport::pressKey(Qt::Key_Down);
    EXPECT_EQ(boxes.shown().size(), 1u) << boxes.last().text.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return remarks() == 1; }, 2000));
    EXPECT_EQ(g->row(), 1);
}

} // namespace
} // namespace ruskotest
