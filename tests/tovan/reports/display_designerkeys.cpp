// The designer worked by the keyboard alone on the test's own X display: a report's fields and
// sort chosen with Tab, Ctrl+Tab (which leaves a list that takes Tab), a letter and Space.

#include "tests/support/userkeys.h"
#include "tests/tovan/entry/entrydb.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/register.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tovan;

namespace {

class DesignerKeys : public entrytest::EntryDbTest {
protected:
    void extraSetUp() override { RegisterReports(); }
};

} // namespace

// From the title, the keys go as the page reads: the fields list, its Add and Delete, the report's
// fields, then the sort list, its Add and Delete, the sort fields and the where clause; so a field
// found by its letter is added by Space on the Add beside it.
TEST_F(DesignerKeys, TabGoesAsThePageReadsAndSpaceAddsTheFieldFound) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    MainForm()->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm()));
    frmDesignReports* d = ShowDesignReports();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    testsupport::clickAt(d->txt_title);
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->txt_title->hasFocus(); }, 15000));
    // The title, the page's tabs, then the fields list.
    for (int i = 0; i < 4 && !d->grd_fields1->hasFocus(); ++i)
        testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(d->grd_fields1->hasFocus()) << testsupport::focusName();
    const std::pair<QWidget*, Qt::KeyboardModifiers> road[] = {
        {d->Command1[0], Qt::ControlModifier}, {d->Command1[1], Qt::NoModifier},
        {d->lst_fields, Qt::NoModifier},       {d->grd_fields2, Qt::NoModifier},
        {d->Command2[0], Qt::ControlModifier}, {d->Command2[1], Qt::NoModifier},
        {d->lst_sort, Qt::NoModifier},         {d->txt_select, Qt::NoModifier},
    };
    for (const auto& [next, modifiers] : road) {
        testsupport::pressKey(Qt::Key_Tab, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([next] { return next->hasFocus(); }, 15000))
            << next->objectName().toStdString() << " wanted, at " << testsupport::focusName();
    }
    // Back to the fields list from the title: a letter finds the field, Ctrl+Tab and Space add it.
    testsupport::clickAt(d->txt_title);
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->txt_title->hasFocus(); }, 15000));
    for (int i = 0; i < 4 && !d->grd_fields1->hasFocus(); ++i)
        testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(d->grd_fields1->hasFocus()) << testsupport::focusName();
    const int before = d->lst_fields->count();
    testsupport::typeKeys(QStringLiteral("n"));
    testsupport::pressKey(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->Command1[0]->hasFocus(); }, 15000))
        << testsupport::focusName();
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->lst_fields->count() == before + 1; }, 15000));
    EXPECT_TRUE(d->lst_fields->item(before)->text().startsWith(QLatin1Char('N')))
        << d->lst_fields->item(before)->text().toStdString();
    // Closed, the report typed is asked about: N drops it.
    const testsupport::AnswerBoxes drop({"N", Qt::Key_N});
    d->close();
}
