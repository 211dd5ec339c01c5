// A button's Alt letter, pressed on the test's own X display in a window of its own: the box
// typed into is left first, as a click on the button leaves it, so its leaving check runs and
// sees the typing before the button acts; a check that keeps the focus with a box saying why
// keeps the button unpressed.

#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    bool refused; // the leaving check refuses the typing and says why
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct ButtonLetter : ::testing::TestWithParam<Case> {};

TEST_P(ButtonLetter, LeavesTheBoxTypedIntoBeforeTheButtonActs) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    const Case c = GetParam();
    QWidget form;
    form.setWindowTitle(QStringLiteral("Add Resource"));
    auto* layout = new QVBoxLayout(&form);
    auto* box = new QLineEdit(&form);
    box->setObjectName(QStringLiteral("txt_RequestNum"));
    layout->addWidget(box);
    auto* button = new QPushButton(QStringLiteral("&Close"), &form);
    layout->addWidget(button);
    QStringList seen;
    forms::onValidate(box, [&](bool& cancel) {
        seen << QStringLiteral("left with ") + box->text();
        if (!c.refused) return;
        forms::msgBox(QStringLiteral("The request number is in use."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Tovan"));
        cancel = true;
    });
    QObject::connect(button, &QAbstractButton::clicked, [&] { seen << QStringLiteral("pressed"); });
    formstest::showActive(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    testsupport::clickAt(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 15000)) << testsupport::focusName();
    testsupport::typeKeys(QStringLiteral("C-2"));
    testsupport::AnswerBoxes boxes({"Enter", Qt::Key_Return});
    testsupport::pressKey(Qt::Key_C, Qt::AltModifier);
    const QStringList wanted = c.refused
                                   ? QStringList{QStringLiteral("left with C-2")}
                                   : QStringList{QStringLiteral("left with C-2"), QStringLiteral("pressed")};
    // The toolkit presses a button by its letter a moment later, as it shows it pressed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= wanted.size(); }, 15000))
        << seen.join(", ").toStdString();
    // Its press shown is over: a press it kept back does not come after.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, 15000));
    QApplication::processEvents();
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(boxes.texts.size(), c.refused ? 1 : 0);
    if (c.refused) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 15000)) << testsupport::focusName();
        EXPECT_EQ(box->text(), "C-2");
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, ButtonLetter,
                         ::testing::Values(Case{"Accepted", false}, Case{"Refused", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// An Alt letter that no control of the window has, pressed while a box has the keyboard, types
// nothing there, as on the system the programs come from (a clerk's Alt+S for a Save whose letter
// is V put an S into the remarks being typed); a button's letter still presses it.
TEST(AltLetter, ThatNoControlHasTypesNothingIntoTheBoxWithTheKeyboard) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
    QWidget form;
    form.setWindowTitle(QStringLiteral("Edit Resource"));
    auto* layout = new QVBoxLayout(&form);
    auto* remarks = new QLineEdit(&form);
    remarks->setObjectName(QStringLiteral("txt_Remarks"));
    auto* status = new QComboBox(&form);
    status->setObjectName(QStringLiteral("txt_Status"));
    status->setEditable(true);
    auto* save = new QPushButton(QStringLiteral("Sa&ve"), &form);
    for (QWidget* w :
         {static_cast<QWidget*>(remarks), static_cast<QWidget*>(status), static_cast<QWidget*>(save)})
        layout->addWidget(w);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    formstest::showActive(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (QWidget* box : {static_cast<QWidget*>(remarks), static_cast<QWidget*>(status)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QLineEdit* line = box == status ? status->lineEdit() : remarks;
        testsupport::clickAt(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, 15000)) << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("ab"));
        testsupport::pressKey(Qt::Key_S, Qt::AltModifier);
        testsupport::typeKeys(QStringLiteral("c"));
        EXPECT_EQ(line->text(), "abc");
    }
    testsupport::pressKey(Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 15000));
}

} // namespace
