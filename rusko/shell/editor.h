#pragma once
// What the main window asks of the windows it opens. An ICS form editor (one window per open
// form, both pages for an ICS 220) offers IcsFormEditor; the template editors and the master
// frequency list offer the smaller ShellWindow. The shell reaches editors only through these,
// never through the program state a tree click may have changed.
//
// Loading: an editor is created with the program state naming its form (gFormType, gFormID:
// 0 new; gCopying, gNew220Opening, gNew220Seq as the commands set them) and loads itself while
// it is created.

#include "rusko/shell/content.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QWidget;

namespace forms {
class RichTextBox;
}

namespace rusko {

// One ICS form type: its key, the letter of its form keys, its table and child tables (in
// the order a deletion goes through them) and the name its save prompt uses.
struct FormType {
    QString type; // "202" .. "206", "220"
    QChar letter;
    QString table;
    QStringList children;
    QString prompt; // "ICS202"
};

// The six types in tree order.
const QList<FormType>& FormTypes();
// The type of a key ("220B" is the ICS 220's), or null for any other.
const FormType* FormTypeOf(const QString& type);
// "220B" reads as "220"; other keys as they stand.
QString BaseType(const QString& type);
// The FormID after a key's letter; 0 when the rest is no number.
qint32 FormIDOfKey(const QString& key);

class IcsFormEditor {
public:
    virtual ~IcsFormEditor();
    virtual QWidget* window() = 0;
    // "202" .. "206", "220" (page 1), "220B" (page 2).
    virtual QString typeKey() const = 0;
    // The form key the hidden box txtHidden1 holds: letter + FormID.
    virtual QString formKey() const = 0;
    virtual void setFormKey(const QString& key) = 0;
    qint32 formID() const { return FormIDOfKey(formKey()); }
    // The form's final state as its row's Final read at the last load.
    virtual bool isFinal() const = 0;
    // A copy of a final form is a draft.
    virtual void setFinal(bool final) = 0;

    // Reloads the form from the database by the editor's own key. A stored form is replaced
    // whole, detail lines removed elsewhere go, and it is not marked changed; a form never
    // saved keeps its content and period. False when the read failed: the editor has told the
    // user, naming the form, and kept its content.
    virtual bool dbformopen() = 0;

    // Changed since the last load or save; the close and refresh prompts read it.
    bool bFormChanged = false;
    // The first load has ended; changes are tracked from then on.
    bool bAfterInitialLoad = false;
    // The last accepted op date and date prepared.
    QString strOpDate;
    QString strDateP;

    virtual forms::RichTextBox* rtfDateP() const = 0;
    virtual forms::RichTextBox* rtfTimeP() const = 0;
    virtual forms::RichTextBox* rtfOpDate() const = 0;
    virtual forms::RichTextBox* rtfPg() const = 0;
    virtual forms::RichTextBox* rtfNumPg() const = 0;
    virtual QLineEdit* txtOpDay() const = 0;
    virtual QComboBox* cboOpPeriod() const = 0;
    virtual QLabel* lblFinal() const = 0;
    virtual QWidget* picOpPeriod() const = 0;
    // The canvas the paper form is drawn on, larger than the window.
    virtual QWidget* picInside() const = 0;
    // The canvas's home top in twips (the ICS 205 canvas rests under its own toolbar).
    virtual int canvasHomeTop() const { return 0; }
    // What the vertical bar's range adds to the canvas height less the view (twips).
    virtual int scrollMargin() const = 0;

    // What the form shows, for the storage; empty on an editor of another type.
    virtual std::optional<Ics202Content> content202() const { return std::nullopt; }
    virtual std::optional<Ics203Content> content203() const { return std::nullopt; }
    virtual std::optional<Ics204Content> content204() const { return std::nullopt; }
    virtual std::optional<Ics205Content> content205() const { return std::nullopt; }
    virtual std::optional<Ics206Content> content206() const { return std::nullopt; }
    virtual std::optional<Ics220Page1Content> content220Page1() const { return std::nullopt; }
    virtual std::optional<Ics220Page2Content> content220Page2() const { return std::nullopt; }

    // The control that has the focus in the editor, or null.
    virtual QWidget* activeControl() const;
    // The rich-text fields spell check visits, in order.
    virtual QList<forms::RichTextBox*> spellCheckFields() const { return {}; }

    // Person pickers (203, 204): hidden, then reloaded in the current name order.
    virtual void hidePickers() {}
    virtual void GetPeople() {}
    // The 204's resource picker in the current name order.
    virtual void SetAdoResource() {}
    // The 204's row commands on the row whose select box opened the row menu.
    virtual void mnuDeleteRow_Click() {}
    virtual void mnuInsertRow_Click() {}
    virtual void mnuMoveUp_Click() {}
    virtual void mnuMoveDown_Click() {}
    virtual void mnuCutRow_Click() {}
    virtual void mnuPasteRow_Click() {}
};

// The template editors and the master frequency list.
class ShellWindow {
public:
    virtual ~ShellWindow();
    virtual QWidget* window() = 0;
    // "203Template", "204Template", "Master".
    virtual QString typeKey() const = 0;
    // Reloads the window's record or list; false when the read failed (the user was told).
    virtual bool reload() = 0;
    virtual bool isChanged() const { return false; }
    // Stores what the window shows; false when it was not stored (the user was told).
    virtual bool save() { return true; }
    // Commits a grid edit in progress.
    virtual void commitPendingEdit() {}
    // What a Delete of the current grid row came to. Gone: the row is no longer in the table
    // (entered since the load, or deleted meanwhile); Refused: the database's message.
    struct RowDeletion {
        enum Outcome { Deleted, NoRow, Gone, Refused, Kept } outcome = NoRow;
        QString message;
    };
    // Deletes the current grid row.
    virtual RowDeletion deleteCurrentRow() { return {}; }
    // The canvas the main window's vertical bar moves, taller than the window; null for none.
    virtual QWidget* canvas() const { return nullptr; }
};

IcsFormEditor* EditorOf(QWidget* window);
ShellWindow* ShellWindowOf(QWidget* window);

// The window's frame in the main window's area while the window is open; null for none, and
// for a closed window, which lingers hidden until it is deleted.
QMdiSubWindow* LiveFrame(QWidget* window);
// Every open ICS editor of the main window in the order opened.
QList<IcsFormEditor*> OpenEditors();
// The other page of an ICS 220: the page opened with it while both carry one key, else the
// open page of the other kind with the same key and the same time prepared text.
IcsFormEditor* PartnerPage(IcsFormEditor* page);
// Marks two pages opened together as each other's partner.
void LinkPages(const QList<QWidget*>& pages);

// The editor factories, by type key; "220" creates page 1 then page 2. A type without one
// opens nothing.
using EditorFactory = std::function<QList<QWidget*>()>;
void RegisterEditor(const QString& type, EditorFactory factory);
void UnregisterEditor(const QString& type);
bool IsEditorRegistered(const QString& type);
// New windows for the type ("220B" as "220"), not yet shown; empty when none is registered.
QList<QWidget*> CreateEditorWindows(const QString& type);

// Services other parts of the program supply: saving a form and printing it.
struct FormServices {
    // Saves the editor given, or the active window for none. Reads the form's shift FOR SHARE
    // in the save's transaction: DeleteShift locks the shift row before it looks for forms on it.
    std::function<bool(IcsFormEditor*)> saveForm;
    std::function<void()> printFromToolbar;
    std::function<void()> printPreview;
    std::function<void()> print;
    std::function<void()> pdfExport;
    // Checks the spelling of the editor's fields.
    std::function<void(IcsFormEditor*)> spellCheck;
};
FormServices& Services();
// Saves the editor (the active window for none); false when it was not stored (or nothing can
// store it).
bool SaveForm(IcsFormEditor* editor = nullptr);

// The close prompt of an editor: when changed, "Do you want to save form ICS202 before
// closing?"; Yes saves this editor, whichever window is in front (a failed save keeps the
// editor: false); Escape keeps it too. An ICS 220 page then closes its partner, clearing the
// partner's mark only when its own was set.
bool EditorMayClose(IcsFormEditor& editor);

} // namespace rusko
