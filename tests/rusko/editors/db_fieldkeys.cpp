// The editors' fields left and reached by the keyboard alone, on a real X display inside the
// program's frame.
#include "platform/forms/richtext.h"
#include "rusko/shell/mainwindow.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QTest>

using namespace rusko;

namespace ruskotest {
namespace {

using FieldKeysTest = EditorTest;

// A multi-line field keeps Tab as typing; Ctrl+Tab and Ctrl+Shift+Tab leave it for the editor's
// next and previous field, as in every control that takes Tab. The frame's area took them to go
// to its next child window, and the field had made every other control no tab stop, so a
// keyboard alone could not get out of the objectives.
TEST_F(FieldKeysTest, CtrlTabLeavesAMultiLineFieldForTheNextOrPreviousField) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    showActive(main.get());
    FormEditor* e = newEditor("202");
    ASSERT_NE(e, nullptr);
    const auto field = [&](const char* name) { return e->findChild<forms::RichTextBox*>(name); };
    const struct {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* to;
    } cases[] = {
        {"rtfObjectives", Qt::Key_Tab, Qt::NoModifier, "rtfObjectives"},
        {"rtfObjectives", Qt::Key_Tab, Qt::ControlModifier, "rtfWeather"},
        {"rtfWeather", Qt::Key_Tab, Qt::ControlModifier, "rtfSafety"},
        {"rtfSafety", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "rtfWeather"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        forms::RichTextBox* from = field(c.from);
        ASSERT_NE(from, nullptr);
        testsupport::clickAt(from);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == from; }, 15000));
        testsupport::pressKey(c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), field(c.to))
            << "the keys went to " << testsupport::focusName();
        EXPECT_EQ(main->activeEditor(), e);
        // What is typed next goes where the focus went.
        if (c.to != std::string(c.from)) {
            const QString before = from->text();
            testsupport::typeKeys("x");
            EXPECT_EQ(from->text(), before);
            EXPECT_TRUE(field(c.to)->text().contains('x'));
        }
    }
}

} // namespace
} // namespace ruskotest
