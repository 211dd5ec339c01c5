#pragma once
// Lists and combos over rows: the multi-column data list ("dbl...", also the list of a
// multi-select list box) and the data combo ("dbc...": typed text plus a drop-down list), both
// over a RowSource; and the plain sorted combo box.
//
// listField is the field the list shows as the item's text, boundColumn the field whose value
// is the control's value (boundText). A combo's text() is what is typed or shown; boundText()
// is the value of the row that text chose, Null while the text matches no row.

#include "platform/forms/grid.h"

#include <QComboBox>
#include <QHash>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QKeyEvent;

#include <functional>
#include <optional>

namespace forms {

class DataList : public Grid {
    Q_OBJECT
public:
    explicit DataList(QWidget* parent = nullptr);
    QString listField() const { return m_listField; }
    void setListField(const QString& field) { m_listField = field; }
    QString boundColumn() const { return m_boundColumn; }
    void setBoundColumn(const QString& field) { m_boundColumn = field; }

    // The bound column's value in the current row; Null when there is none.
    QVariant boundText() const;
    // Makes the row holding the value current; an empty value leaves no row current.
    bool setBoundText(const QVariant& value);
    // The list field's text of the current row.
    QString text() const;
    // A field's value in the current row (any field of the source, shown or not).
    QVariant fieldValue(const QString& field) const;
    QVariant fieldValue(int row, const QString& field) const;
    // The row whose field holds the value (text compared without regard to case), -1 when none.
    int findRow(const QString& field, const QVariant& value) const;

Q_SIGNALS:
    // The user made another row current.
    void itemChange();

private:
    QString m_listField;
    QString m_boundColumn;
    bool m_quiet = false;
};

class DataCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text)
public:
    explicit DataCombo(QWidget* parent = nullptr);

    // The rows and their columns live in the combo's list.
    DataList* list() const { return m_list; }
    void setRowSource(RowSource* source);
    RowSource* rowSource() const { return m_list->rowSource(); }
    // Shown as the text; a field not among the columns is added as a hidden column.
    void setListField(const QString& field);
    QString listField() const { return m_list->listField(); }
    void setBoundColumn(const QString& field) { m_list->setBoundColumn(field); }
    QString boundColumn() const { return m_list->boundColumn(); }
    // Width of the open list in twips (0: the combo's own width).
    void setDropDownWidth(double twips);
    // Narrows the open list to the list field and these fields, in column order, each under
    // its column's caption; other columns stay in the rows, readable through columnValue().
    // Without it the list shows the columns laid out visible, or the list field alone when
    // none is. A list of one column shows no heading.
    void setShownColumns(const QStringList& fields) { m_shownColumns = fields; }
    std::optional<QStringList> shownColumns() const { return m_shownColumns; }
    // Typed text that matches no row is refused when the combo is left (notInList); Enter or
    // leaving on the beginning of an entry first completes it to the first such entry.
    void setLimitToList(bool on) { m_limitToList = on; }
    // Typing completes the text from the first row whose list field begins with it, the
    // completed tail selected so that the next key types over it.
    void setAutoComplete(bool on) { m_autoComplete = on; }

    QString text() const { return currentText(); }
    void setText(const QString& text);
    // The text as the user's action under way (forms::currentAction) found it, before its picks
    // and typing changed it.
    QString textBeforeAction() const;
    // The row the text chose: the one picked from the list, or the first whose list field
    // equals the text; -1 when none.
    int selectedRow() const;
    QVariant boundText() const;
    // Chooses the row holding the value in the bound column; an empty value empties the text.
    bool setBoundText(const QVariant& value);
    // A field of the chosen row.
    QVariant columnValue(const QString& field) const;
    // Selects part of the text (after completing it) and opens or closes the list.
    void setSelection(int start, int length);
    void dropDown() { showPopup(); }
    void showPopup() override;
    // As wide as its longest row up to a bound: a list of long names widens the open list, not
    // the box and the window laid out around it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Re-reads the rows, keeping the columns.
    void rebind();
    // Called by an itemChange handler that could not do what the pick asks (a read refused, for
    // any cause): once the handlers are done the box shows the row chosen before, as after a
    // lost link.
    void refusePick() { m_pickRefused = true; }

Q_SIGNALS:
    // The user chose another row (from the list, or by typing its text and leaving). A pick whose
    // handlers met a lost link or a refusal of the server is undone (the box shows the row chosen
    // before).
    void itemChange();
    // The typed text matches no row. The text is emptied unless a handler sets keepText.
    void notInList(const QString& text, bool& keepText);
    void keyDown(int& keyCode, int shift);
    void keyPress(int& ascii);
    void keyUp(int keyCode, int shift);
    // The open list closed. selected: the user chose a row in it (a click, Enter, the arrow
    // keys, typing that found a row), which is then the combo's row; escape: Escape closed
    // it, which chooses nothing. Raised after the choice's itemChange. What is typed while the
    // list is open goes into the text, the list following it; Tab closes it and moves on.
    void listClosed(bool selected, bool escape);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rowOfText(const QString& text) const;
    int firstRowBeginning(const QString& text) const;
    // A text that names no entry but begins one ("ABB" of "ABBOTT, ANN") becomes the first
    // entry so beginning; false when it begins none.
    bool completeToFirstEntry();
    void checkEntry();
    void complete(const QString& typed);
    void choose(int row);
    // The user chose another row: itemChange, undone when the link to the server was lost on the
    // way, as what the pick meant to show could not be read.
    void picked(int row);
    void afterReread();
    void listHidden();
    // The open list's row follows the text; typed: the text was typed, so an entry it finds is
    // the list's choice.
    void followText(bool typed);
    // A key that reached the open list; true when the box took it.
    bool keyOnOpenList(QKeyEvent* e);
    DataList* m_list;
    // While the list is open: whether the user chose a row, whether Escape closed it, and
    // the list's row when a key went down on it (-2: no key down).
    bool m_listOpen = false;
    bool m_listChose = false;
    bool m_listEscape = false;
    int m_rowAtKey = -2;
    int m_chosen = -1;
    QVariant m_chosenKey; // bound value of the chosen row
    QString m_textBeforeReread;
    bool m_limitToList = true;
    int m_lastItem = -1;
    bool m_quiet = false;
    std::optional<QStringList> m_shownColumns;
    // Whether the open list's columns were measured for the rows as they are, and which showed.
    bool m_columnsMeasured = false;
    QList<int> m_measuredColumns;
    bool m_autoComplete = false;
    int m_lengthBeforeKey = 0;
    QList<int> m_keysDown;                            // pressed on the box, not yet released
    QHash<int, Qt::KeyboardModifiers> m_keyModifiers; // held as each of them went down
    // The last change of the text that was not typed: in which action, and the server's
    // failures counted before the box's handlers of it ran (action 0: none since a pick).
    struct TextChange {
        quint64 action = 0;
        quint64 failures = 0;
    };
    TextChange m_textChange;
    bool m_textTyped = false;
    bool m_listChoiceUndone = false; // the open list's choice was undone as it was made
    bool m_pickRefused = false;      // a handler of the pick under way refused it
    bool m_inPickHandlers = false;   // the pick's itemChange handlers are running
    QString m_shownText;
    quint64 m_actionOfText = 0; // the action that first changed the text from m_textBeforeAction
    QString m_textBeforeAction;
};

// Tab and Shift+Tab on the open list of a plain combo box close it with the row shown current
// chosen, as Enter does, and move the focus on (or back), as in the closed box; the list kept
// them, and what was typed next landed nowhere. Installed once for the application.
void tabLeavesOpenLists();

// A plain combo box whose items stay in order of their text when sorted (as lists whose
// empty entry always comes first rely on).
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    void setSorted(bool on) { m_sorted = on; }
    bool isSorted() const { return m_sorted; }
    // Adds in sorted place when sorted, else at the end; answers the index.
    int addItem(const QString& text, const QVariant& data = {});

private:
    bool m_sorted = false;
};

// A pick in a list or tree whose rows could not be read is undone: the view chooses `shown`
// again (no row when it is invalid), telling nobody. A mouse press selects the pressed row only
// after the view has told of its new current row, so the choice is made again once the press
// has ended.
void chooseAgain(QAbstractItemView* view, const QPersistentModelIndex& shown);

// What a list box whose rows could not be read shows in place of a choice, so that it never
// stands empty as if there were no rows.
QString unreadListText();
// What it shows in a box too narrow for those words; its tooltip says them whole.
QString unreadListShortText();
// Whether a list box shows that its rows could not be read.
bool listMarkedUnread(const QComboBox* list);
// Marks every empty list box and list under `window` as not read (a list shows the words over its
// rows' place), or takes the mark away; rows read by a later step take it away too.
void markListsUnread(QWidget* window, bool unread);
// The same for one list box, empty or not: its rows read later take the mark away.
void markListUnread(QComboBox* list, bool unread);
// Notes the reads and writes that fail from its making on, for any cause (a lost link, a refusal
// of the server): a window whose reads met one shows its empty lists as not read, whatever the
// cause, and a read that succeeds takes the marks away.
class FailedReads {
public:
    FailedReads();
    bool failed() const;

private:
    quint64 m_failures;
};
// The same, and the data controls under the window that could not be read are read again at its
// next press that asks the server (readAgainAtNextPress), and at each such press after until
// they are read; `more`, the window's reads of its own beside them, after them.
void markListsUnread(QWidget* window, bool unread, bool again, std::function<void()> more = {});

} // namespace forms
