#pragma once
// The formatting and clipboard commands of the main window on the editors' fields: bold,
// italic and underline of the active control (a rich-text field's selection, the whole font of
// any other control), the font dialog, and cut, copy and paste of plain text in the focused
// rich-text box.

class QWidget;

namespace rusko {

class mdiMain;

void ToggleBold(QWidget* control);
void ToggleItalic(QWidget* control);
void ToggleUnderline(QWidget* control);
// The font dialog on the control, filled from it; an attribute that is mixed keeps the
// dialog's value of its last use. OK writes name, bold, italic and size back; Cancel changes
// nothing. The focus goes back to the control.
void ChooseFont(QWidget* control);

// Cut, copy and paste on the focused control when it is a rich-text box.
void CutText();
void CopyText();
void PasteText();
struct ClipboardItems {
    bool cut = false, copy = false, paste = false;
};
// What the Edit and popup menus enable as they open.
ClipboardItems ClipboardItemsNow();

// Connects the main window's Format, clipboard and bold/italic commands to the above.
void InstallFormattingCommands(mdiMain& window);

} // namespace rusko
