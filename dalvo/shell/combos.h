#pragma once
// Lookup arrays on the forms kit's combos and lists: the row source over an array, each
// kind's column layout, typing completion, and rebinding that keeps the chosen value.

#include "dalvo/shell/lookups.h"
#include "platform/forms/rowsource.h"

#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;

namespace forms {
class DataCombo;
class DataList;
class Grid;
class GridDropDown;
} // namespace forms

namespace dalvo {

// A lookup array as rows (read only). reload() after the array was loaded again.
class LookupRowSource : public forms::RowSource {
    Q_OBJECT
public:
    explicit LookupRowSource(const LookupArray* array, QObject* parent = nullptr);
    const LookupArray* array() const { return m_array; }
    void reload() { Q_EMIT reset(); }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    bool isUpdatable() const override { return false; }
    bool writeRow(int, const forms::RowValues&, QString* error) override;
    int insertRow(const forms::RowValues&, QString* error) override;
    bool deleteRow(int, QString* error) override;

private:
    const LookupArray* m_array;
};

// A lookup array as rows that grids change: cells written, lines appended and removed in the
// array itself, so that every grid bound to one source shows the same lines. A grid's columns
// map to the array's columns by position: a column's data field is the position as a number. Used for the
// rate lines (kind 11).
class EditableLookupRowSource : public forms::RowSource {
    Q_OBJECT
public:
    explicit EditableLookupRowSource(LookupArray* array, QObject* parent = nullptr);
    LookupArray* array() const { return m_array; }
    // The array filled or emptied by the window: its rows are what is stored.
    void reload() {
        m_edited = false;
        Q_EMIT reset();
    }
    // Whether a grid wrote, added or removed a row since the last reload: typing the window has
    // not saved.
    bool edited() const { return m_edited; }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    // A column by its position written as a number ("3"), else by its name.
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    bool writeRow(int row, const forms::RowValues& values, QString* error) override;
    // An empty array takes as many columns as the values need (at least eight).
    int insertRow(const forms::RowValues& values, QString* error) override;
    bool deleteRow(int row, QString* error) override;

private:
    LookupArray* m_array;
    bool m_edited = false;
};

// The columns, list field and bound field of a kind's combo (fields: the array's field names).
// Kind 1: "AcctCode" 1200, "AcctID" and "IncID" hidden, "Agency" and "Default" 800, drop-down
// 2900 wide; for all incidents "Incident" 1800 first and a drop-down 5200 wide.
// Kind 4: "Code" 520, "Description" 1349. Kind 5: IncidentID hidden, IncidentName 2000,
// IncidentNumber 1349; style 0 by name, 1 by number, 3 by name with both, 5200 wide.
// Kind 7: "Agency" 750, "Agency Description" 2700. Other kinds show their first field alone.
struct LookupLayout {
    struct Column {
        QString caption;
        QString field;
        double width; // twips; 0 hidden
    };
    std::vector<Column> columns;
    QString listField;
    QString boundField;
    double dropDownWidth = 0; // 0: the control's own width
};
LookupLayout lookupLayout(LookupKind kind, int style, bool oneIncident, const QStringList& fields);

// Lays the combo (or a grid's drop-down) out for the kind and binds it to the array, with no
// row chosen.
void SetupLookupCombo(forms::DataCombo* combo, const LookupArray& array, LookupKind kind, int style = 0,
                      bool oneIncident = true);
void SetupLookupCombo(forms::GridDropDown* dropDown, const LookupArray& array, LookupKind kind, int style = 0,
                      bool oneIncident = true);
// The same for a box a screen in view goes on showing (a refresh lays its lists out again): its
// text stays, the row that has it chosen.
void SetupLookupComboKeepingText(forms::DataCombo* combo, const LookupArray& array, LookupKind kind,
                                 int style = 0, bool oneIncident = true);

// On a key-up from code 48: the first row whose cell in the column begins with the typed text
// (ignoring case) completes it, opens the list and selects the completed tail; with none the
// last typed character is taken back and the rest completes again (its longest match). A key
// released with Ctrl or Alt held (shift, the key's shift state) is a command and does nothing.
void ComboAutoComplete(QComboBox* combo, int keyCode, const LookupArray& array, int column, int shift = 0);

// Re-reads the control's rows keeping its column layout.
void RebindCombo(forms::DataCombo* combo);
void RebindCombo(forms::DataList* list);
void RebindCombo(forms::Grid* grid);
// The same, choosing the value that was chosen before again (or emptying the text). reload,
// when given, changes the rows in between (after the chosen value was taken).
void RebindComboKeepValue(forms::DataCombo* combo, const std::function<void()>& reload = {});
// A list keeps its current row the same way; with none, or when that value is gone, no row is
// current.
void RebindComboKeepValue(forms::DataList* list, const std::function<void()>& reload = {});
// The chosen row's bound value; "" when none is chosen.
QVariant GetComboBoundText(const forms::DataCombo* combo);
QVariant GetComboBoundText(const forms::DataList* list);

} // namespace dalvo
