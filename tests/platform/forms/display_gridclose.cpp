// A grid's row the source refuses, and its window closed by the window's Close button: one box asks,
// saying why the row was refused, and only Yes drops the row; Enter, Escape and No keep the row and
// the window (Yes was the default, so a reflex Enter lost the row, after a box of its own for the
// refusal).

#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace forms;

namespace {

// Rows whose first field reads "BAD" are refused.
struct RefusingSource : ArrayRowSource {
    using ArrayRowSource::ArrayRowSource;
    int insertRow(const RowValues& values, QString* error) override {
        if (values.count(0) && values.at(0) == QVariant("BAD")) {
            *error = QStringLiteral("The code BAD is not one of the kinds.");
            return -1;
        }
        return ArrayRowSource::insertRow(values, error);
    }
};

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
        RefusingSource source{&rows};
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
        EXPECT_TRUE(boxes.texts.back().contains(QStringLiteral("The code BAD is not one of the kinds.")))
            << boxes.texts.back().toStdString();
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
