#pragma once
// The list-and-panel editor every code table of the program is kept in: the table's rows in a
// flex grid at the top, one row in a panel below, in New or Update mode. A member gives its
// differences as data (EditorSpec) and as the few steps that touch its own record and fields.

#include "fennic/frame/bascommon.h"
#include "fennic/frame/clssort.h"
#include "platform/forms/flexgrid.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ado {
class Recordset;
}

namespace fennic {

struct ListColumn {
    QString heading;
    int width = -1; // twips; -1 the grid's default
    forms::FlexGrid::Align align = forms::FlexGrid::Align::General;
};

struct SortColumn {
    QString caption, field;
    bool numeric = false;
    bool date = false;
};

// The family's panel under the list: mode and record count, the fields, the seven buttons.
struct EditorPanel {
    QWidget* picForm = nullptr;
    QLabel *lblMode = nullptr, *lblNumRecords = nullptr;
    QGridLayout* fields = nullptr;
    QHBoxLayout* buttonRow = nullptr;
    QPushButton *cmdExit = nullptr, *cmdNew = nullptr, *cmdDelete = nullptr, *cmdSave = nullptr,
                *cmdRefresh = nullptr, *cmdSortFilter = nullptr, *cmdPrint = nullptr;
};

// Lays `form` out as `list` above the panel. `fillFields` places a window's own fields before
// the buttons are made, so that Tab reaches the fields first.
EditorPanel
BuildEditorPanel(QWidget* form, QWidget* list, int panelTwips,
                 const std::function<void(QWidget* picForm, QGridLayout* fields)>& fillFields = {});

struct EditorSpec {
    QString formName, caption, windowKey;
    QSize designTwips;
    int panelTwips = 1785;
    std::vector<ListColumn> columns;
    std::vector<SortColumn> sortColumns;
    QString listSql;      // the list statement, with its trailing blank
    QString firstOrder;   // ORDER BY of the first list when the grid keeps no sort
    bool textKey = false; // the key is the code typed, in column 1
    bool deleteVisible = false;
    bool escCloses = true;
    QString itemName; // "Shift": in "No Shift Selected For Delete"
    QString retrieveMessage, insertMessage, updateMessage, noDeleteMessage, deleteMessage;
};

// An editor's names and its five record messages, which name the table's subject alike
// ("Unable To Insert New Shift: "); a window whose messages differ sets its own after.
EditorSpec editorSpec(const QString& formName, const QString& caption, const QString& windowKey,
                      const QString& subject);

class frmCodeTable : public QWidget {
    Q_OBJECT
public:
    explicit frmCodeTable(EditorSpec spec, QWidget* parent = nullptr);
    // False when the user keeps the window open (Cancel, or a save refused).
    bool QueryUnload();

    forms::FlexGrid* msFlex = nullptr;
    QWidget* picForm = nullptr;
    QLabel *lblMode = nullptr, *lblNumRecords = nullptr;
    QPushButton *cmdExit = nullptr, *cmdNew = nullptr, *cmdSave = nullptr, *cmdRefresh = nullptr,
                *cmdSortFilter = nullptr, *cmdDelete = nullptr, *cmdPrint = nullptr;

    // The key of the row shown (a number as text, or the typed code).
    QString currentKey() const { return m_currentKey; }
    qint32 mlCurrentId() const { return m_currentKey.toInt(); }
    bool mbNewMode = true;
    clsSort mclsSort;
    QString msOrderBy, msWhere, msSQL;
    QVariantList msWhereParameters;
    long mlRecordCount = 0;

    void Form_Load();
    // The window opens wide enough for its list's columns.
    void WidenToList();
    void ClearControlsAndNew();
    void Set_Mode(bool bMode);
    void ShowRecordCount();
    void SetGridHeadings();
    void FillGrid();
    void RefreshDisplay();
    void DefineSortColumns();
    void ShowSortFilter();
    // After the Sort/Filter dialog closed (tests call it with the state the dialog left).
    void AfterSortFilter();
    // The sort state's ORDER BY and WHERE parts taken into the window's query, nothing read.
    void TakeSortFilter();
    void cmdNew_Click();
    void cmdRefresh_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void msFlex_Click();
    // Reads the lists the window's boxes offer; a list that could not be read shows so, and is
    // read again, the typing kept, by the user's next press in the window that asks the server,
    // menu item or shortcut.
    void ReadLists();
    const EditorSpec& spec() const { return m_spec; }

    // The ticked and blank pictures of check columns.
    static QPixmap checkPicture(bool ticked);
    void Load_Picture(int lRow, int lCol, bool bValue);

protected:
    // A field with its label in the panel, in column 0 or 1 of the field grid.
    void addField(const QString& label, QWidget* field, int column = 0, QLabel* labelWidget = nullptr);
    // A label that opens another editor by its window key.
    QLabel* linkLabel(const QString& name, const QString& caption, const QString& toolTip,
                      const QString& windowKey);
    void message(const QString& text) const;
    enum BoxStyle { Plain = 0, Upper = 1, Digits = 2, SelectOnFocus = 4, Centred = 8 };
    QLineEdit* textBox(const QString& name, int maxLength, int style);
    QCheckBox* checkBox(const QString& name);
    QComboBox* dropDown(const QString& name);
    // The index of the first item whose item data is the id; -1 when none.
    static int Get_cboListIndex(const QComboBox* combo, qint64 id);

    // The member's own steps.
    virtual void LoadLists() {}
    virtual void ClearControls() = 0;
    virtual void ModeChanged(bool) {}
    virtual QWidget* firstField() const = 0;
    // Copies the fields into the record; a non-empty answer names what is wrong, and nothing
    // is saved.
    virtual QString Set_Fields() = 0;
    virtual bool Retrieve(const QString& key) = 0;
    virtual void ShowRecord() = 0;
    virtual bool Insert() = 0;
    virtual bool Update() = 0;
    virtual bool Delete() = 0;
    virtual AppError RecordError() const = 0;
    // The list row of a record read, as a tab-separated item; pictures after it is added.
    virtual QString RowItem(ado::Recordset& rs) const = 0;
    virtual void RowAdded(int, ado::Recordset&) {}
    // The row of the record just saved: the whole item after an insert, the cells after an
    // update.
    virtual QString SavedItem() const = 0;
    virtual void SavedRow(int row);
    virtual void SavedPictures(int) {}
    // A save in New mode: the row inserted at the selected row.
    virtual void AfterInsert();
    virtual void AfterUpdate();
    // A refusal of Delete, or empty.
    virtual QString DeleteRefusal() { return {}; }
    // Checks before anything is copied; True when the member refused the save (it has said why).
    virtual bool SaveRefused() { return false; }

    void setCurrentKey(const QString& key) { m_currentKey = key; }
    void keyPressEvent(QKeyEvent* event) override;
    // Typing not saved asks whether to save it first, however the window is closed.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QGridLayout* m_fields = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;

private:
    // Whether the panel differs from what it showed when last emptied, loaded or saved.
    bool typingChanged() const;

    EditorSpec m_spec;
    QString m_currentKey;
    QPersistentModelIndex m_rowBeforeClick; // the row the list showed before the last click
    bool m_loaded = false;
    QStringList m_shownValues;
};

// An integer typed into a box: empty gives 0; false when it does not fit the range.
bool numberInRange(const QString& text, qint64 low, qint64 high, qint64& value);

} // namespace fennic
