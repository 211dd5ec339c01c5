// Bold, italic, underline, the font dialog and the clipboard on the editors' fields.
#include "rusko/shell/formatting.h"

#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include "platform/forms/richtext.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace rusko;

namespace {

// "plain " then "serif" bold in another font and size.
forms::RichTextBox* field(QWidget* parent, const char* name = "rtfObjectives") {
    auto* box = new forms::RichTextBox(parent);
    box->setObjectName(name);
    box->setText("plain ");
    QTextCursor c(box->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontFamilies({"DejaVu Serif"});
    f.setFontPointSize(14);
    c.insertText("serif", f);
    return box;
}

void select(forms::RichTextBox* box, int start, int length) {
    box->setSelStart(start);
    box->setSelLength(length);
}

QFont shownFont(const forms::ShownDialog& d) {
    QFont f;
    f.fromString(d.defaultText);
    return f;
}

} // namespace

TEST(Formatting, TogglesTheSelectionOfARichTextFieldAndTheWholeFontOfOtherControls) {
    QWidget form;
    forms::RichTextBox* rtf = field(&form);
    select(rtf, 0, 11); // partly bold
    ToggleBold(rtf);
    EXPECT_EQ(rtf->selBold(), true);
    ToggleBold(rtf);
    EXPECT_EQ(rtf->selBold(), false);
    ToggleItalic(rtf);
    ToggleUnderline(rtf);
    EXPECT_EQ(rtf->selItalic(), true);
    EXPECT_EQ(rtf->selUnderline(), true);
    EXPECT_FALSE(rtf->font().italic()); // the field's own font stays

    auto* period = new QComboBox(&form);
    period->setObjectName("cboOpPeriod");
    // A rich-text box not named as a field counts as any other control.
    forms::RichTextBox* other = field(&form, "txtNote");
    for (QWidget* control : {static_cast<QWidget*>(period), static_cast<QWidget*>(other)}) {
        ToggleBold(control);
        ToggleUnderline(control);
        EXPECT_TRUE(control->font().bold()) << control->objectName();
        EXPECT_TRUE(control->font().underline()) << control->objectName();
        ToggleBold(control);
        EXPECT_FALSE(control->font().bold()) << control->objectName();
    }
    ToggleBold(nullptr);
}

TEST(Formatting, FontDialogFillsFromTheSelectionAndCancelChangesNothing) {
    QWidget form;
    forms::RichTextBox* rtf = field(&form);
    testsupport::TestDialogScript script;

    // A uniform selection: the dialog shows it; OK writes the choice.
    select(rtf, 6, 5);
    QFont chosen("DejaVu Sans");
    chosen.setPointSizeF(10);
    chosen.setItalic(true);
    script.font(chosen);
    ChooseFont(rtf);
    QFont shown = shownFont(script.last());
    EXPECT_EQ(shown.family(), "DejaVu Serif");
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(shown.pointSizeF(), 14.0);
    EXPECT_EQ(rtf->selFontName(), "DejaVu Sans");
    EXPECT_EQ(rtf->selItalic(), true);
    EXPECT_EQ(rtf->selBold(), false);
    EXPECT_EQ(rtf->selFontSize(), 10.0);

    // Two fonts: the dialog keeps the name of its last use; Cancel leaves both fonts.
    rtf->setSelFontName("DejaVu Serif");
    select(rtf, 0, 11);
    ASSERT_EQ(rtf->selFontName(), std::nullopt);
    const QString before = rtf->textRTF();
    script.cancel();
    ChooseFont(rtf);
    EXPECT_EQ(shownFont(script.last()).family(), "DejaVu Sans");
    EXPECT_EQ(rtf->textRTF(), before);

    // OK on the mixed selection gives it the one name.
    script.font(chosen);
    ChooseFont(rtf);
    EXPECT_EQ(rtf->selFontName(), "DejaVu Sans");

    // Another control: its whole font, and Cancel again changes nothing.
    auto* text = new QLineEdit(&form);
    text->setObjectName("txtName");
    const QFont was = text->font();
    script.cancel();
    ChooseFont(text);
    EXPECT_EQ(text->font(), was);
}

TEST(Formatting, ClipboardItemsFollowTheFocusedControlAndTheClipboard) {
    QWidget form;
    forms::RichTextBox* rtf = field(&form);
    auto* text = new QLineEdit("typed", &form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QApplication::clipboard()->clear();
    rtf->setFocus();
    ClipboardItems items = ClipboardItemsNow();
    EXPECT_TRUE(items.cut && items.copy);
    EXPECT_FALSE(items.paste); // nothing to paste

    select(rtf, 4, 7); // "n serif": bold in part
    CopyText();
    EXPECT_EQ(QApplication::clipboard()->text(), "n serif");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_TRUE(ClipboardItemsNow().paste);
    CutText();
    EXPECT_EQ(rtf->text(), "plai");
    PasteText();
    PasteText();
    EXPECT_EQ(rtf->text(), "plain serifn serif");

    text->setFocus();
    items = ClipboardItemsNow();
    EXPECT_FALSE(items.cut || items.copy || items.paste);
    CopyText(); // clears, puts nothing
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    PasteText();
    EXPECT_EQ(text->text(), "typed");
}

TEST(Formatting, TheEditMenuEnablesTheClipboardItemsAsItOpens) {
    ResetState();
    mdiMain main;
    InstallFormattingCommands(main);
    QMenu* edit = main.findChild<QMenu*>("mnuEdit");
    QMenu* popup = main.findChild<QMenu*>("mnuPopup");
    ASSERT_TRUE(edit && popup);
    QWidget form;
    forms::RichTextBox* rtf = field(&form);
    auto* text = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QApplication::clipboard()->setText("held");

    const auto state = [&](const char* cut, const char* copy, const char* paste) {
        return QString("%1%2%3")
            .arg(main.menuItem(cut)->isEnabled())
            .arg(main.menuItem(copy)->isEnabled())
            .arg(main.menuItem(paste)->isEnabled());
    };
    const struct {
        const char* what;
        QWidget* focus;
        bool final;
        const char* expected;
    } cases[] = {
        {"rich-text field", rtf, false, "111"},
        {"text box", text, false, "000"},
        {"final form: left as the toolbar state set it", rtf, true, "000"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"mnuCut", "mnuCpy", "mnuPaste"})
            main.menuItem(name)->setEnabled(false);
        State().gFormFinal = c.final;
        c.focus->setFocus();
        Q_EMIT edit->aboutToShow();
        EXPECT_EQ(state("mnuCut", "mnuCpy", "mnuPaste"), c.expected) << c.what;
    }
    // The popup has no final-form rule.
    Q_EMIT popup->aboutToShow();
    EXPECT_EQ(state("mnuCt", "mnuCp", "mnuPst"), "111");

    // The menu items reach the focused field once the menu enabled them.
    State().gFormFinal = false;
    rtf->setFocus();
    rtf->setSelStart(0);
    Q_EMIT edit->aboutToShow();
    main.menuItem("mnuPaste")->trigger();
    EXPECT_EQ(rtf->text(), "heldplain serif");
    ResetState();
}
