// The Define Shifts dialog driven by the keyboard and mouse on a real display.
#include "rusko/shell/shifts.h"
#include "tests/rusko/shell/formsfixture.h"
#include "tests/support/userkeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace ruskotest {
namespace {

using ShiftKeysTest = FormsTest;

// Enter on a row of the list chooses it, as a click does; it presses no button, least of all
// Delete, the default once a shift is chosen.
TEST_F(ShiftKeysTest, EnterOnAShiftInTheListChoosesItAndDeletesNothing) {
    testsupport::ModalGuard guard;
    rusko::frmShift d(main.get());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const auto rowRect = [&](int row) { return d.cboShift->visualItemRect(d.cboShift->topLevelItem(row)); };
    const struct {
        const char* how;
        int row;
        const char* name;
    } cases[] = {
        // Clicked on Day, moved down to the next row, Enter.
        {"moved onto", 1, "FINAL OPS"},
        // Enter again on the row chosen: it stays chosen.
        {"chosen again", 1, "FINAL OPS"},
    };
    testsupport::clickAt(d.cboShift->viewport(), rowRect(0).center());
    ASSERT_EQ(d.txtShift->text(), "Day");
    // A user presses Down once the click has put the keyboard in the list.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.cboShift->hasFocus() && testsupport::hasKeyboard(&d); }, 15000));
    testsupport::pressKey(Qt::Key_Down);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.cboShift->currentItem() == d.cboShift->topLevelItem(1); }, 15000))
        << "Down did not reach the list";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::pressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(count("SELECT count(*) FROM shift WHERE incidentid = 1"), 3);
        EXPECT_EQ(d.cboShift->topLevelItemCount(), 3);
        EXPECT_EQ(d.txtShift->text(), c.name);
        EXPECT_TRUE(d.cmdDelete->isDefault());
        EXPECT_EQ(d.cboShift->currentItem(), d.cboShift->topLevelItem(c.row));
    }
    // Delete still does its job when pressed.
    testsupport::clickAt(d.cmdDelete);
    EXPECT_EQ(count("SELECT count(*) FROM shift WHERE incidentid = 1 AND shiftid = 12"), 0);
}

} // namespace
} // namespace ruskotest
