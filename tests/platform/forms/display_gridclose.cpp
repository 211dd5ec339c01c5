// A grid's row the source refuses, and its window closed by the window's Close button: one box asks,
// saying why the row was refused, and only Yes drops the row; Enter, Escape and No keep the row and
// the window (Yes was the default, so a reflex Enter lost the row, after a box of its own for the
// refusal).

#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "refusingsource.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace forms;

namespace {

const QString kRefusal = QStringLiteral("The code BAD is not one of the kinds.");
const QString kQuestion = QStringLiteral("The row could not be saved. Close anyway and lose its changes?");

} // namespace

TEST(GridClose, ARefusedRowIsAskedAboutInOneBoxThatSaysWhyAndOnlyYesDropsIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        testsupport::BoxAnswer answer;
        bool closes;
    } cases[] = {
        {{"Enter", Qt::Key_Return}, false}, {{"Escape", Qt::Key_Escape}, false},
        {{"N", Qt::Key_N}, false},          {{"No clicked", Qt::Key_unknown, "No"}, false},
        {{"Y", Qt::Key_Y}, true},           {{"Yes clicked", Qt::Key_unknown, "Yes"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.name);
        XArray rows{0, -1, 0, 1};
        formstest::RefusingSource source{&rows};
        source.refusal = kRefusal;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Qualifications"));
        auto* grid = new Grid(&window);
        grid->addColumn(QStringLiteral("Kind"));
        grid->addColumn(QStringLiteral("Trainee"));
        grid->setRowSource(&source);
        grid->setAllowAddNew(true);
        grid->setGeometry(0, 0, 400, 150);
        auto* close = new QPushButton(QStringLiteral("Close"), &window);
        close->setGeometry(0, 160, 100, 26);
        QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
        window.resize(420, 200);
        formstest::showActive(&window);

        testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
        testsupport::clickAt(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
        testsupport::pressKey(Qt::Key_F2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }))
            << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("BAD"));
        testsupport::pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1; })) << "the refusal was not said";
        ASSERT_TRUE(grid->hasPendingChanges());

        boxes.texts.clear();
        boxes.answerWith(c.answer);
        testsupport::clickAt(close);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); })) << "nothing asked";
        QTest::qWait(0);
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts.back().contains(kRefusal)) << boxes.texts.back().toStdString();
        EXPECT_TRUE(boxes.texts.back().endsWith(kQuestion)) << boxes.texts.back().toStdString();
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
            EXPECT_FALSE(grid->hasPendingChanges());
            EXPECT_EQ(rows.rowCount(), 0);
        } else {
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(grid->hasPendingChanges());
            EXPECT_EQ(grid->cellValue(0, 0), QVariant("BAD"));
        }
    }
}

// A frame's child windows closed together, as a program's Exit closes them, the grid's window
// behind another: the question about the grid's refused row comes with its window in front, where
// the user sees what it is about (it stood over the window in front).
TEST(GridClose, AQuestionAboutAGridBehindComesWithItsWindowInFront) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    MdiWindow frame;
    frame.resize(700, 500);
    XArray rows{0, -1, 0, 1};
    formstest::RefusingSource source{&rows};
    source.refusal = kRefusal;
    auto* form = new QWidget;
    form->setWindowTitle(QStringLiteral("Qualifications"));
    auto* grid = new Grid(form);
    grid->addColumn(QStringLiteral("Kind"));
    grid->addColumn(QStringLiteral("Trainee"));
    grid->setRowSource(&source);
    grid->setAllowAddNew(true);
    grid->setGeometry(0, 0, 300, 150);
    form->resize(320, 170);
    QPointer<QMdiSubWindow> gridFrame = frame.addChild(form);
    formstest::showActive(&frame);

    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    testsupport::clickAt(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
    testsupport::pressKey(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    testsupport::typeKeys(QStringLiteral("BAD"));
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1; })) << "the refusal was not said";

    auto* other = new QWidget;
    other->setWindowTitle(QStringLiteral("Resources"));
    auto* name = new QLineEdit(other);
    name->setGeometry(10, 10, 200, 24);
    other->resize(320, 170);
    QMdiSubWindow* otherFrame = frame.addChild(other);
    otherFrame->show();
    frame.area()->setActiveSubWindow(otherFrame);
    testsupport::clickAt(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasPendingChanges());
    ASSERT_EQ(frame.area()->activeSubWindow(), otherFrame);

    boxes.texts.clear();
    QList<bool> inFront;
    boxes.atEach = [&] { inFront << (gridFrame && frame.area()->activeSubWindow() == gridFrame); };
    // Enter keeps the row and its window.
    frame.area()->closeAllSubWindows();
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts[0].endsWith(kQuestion)) << boxes.texts[0].toStdString();
    EXPECT_EQ(inFront, QList<bool>{true});
    EXPECT_TRUE(gridFrame && gridFrame->isVisible());
    EXPECT_TRUE(grid->hasPendingChanges());
}
