#pragma once
// The data grid ("dbg...", "tdbg..."): rows of a RowSource (a data control's recordset or an
// unbound XArray) in columns, on Qt's model/view, so only the rows on screen are read and
// painted. Also the grid drop-down that a column opens for its choices ("ddc...", "tdbDD...").
//
// Editing: a changed cell first raises beforeColUpdate (column, old value, new value, cancel);
// a cancelled edit puts the old value back. Accepted cells wait in the row's pending changes
// until the row is left, Enter is pressed on it, the grid loses the focus or its window closes
// (or update() is called); then beforeUpdate (cancel) runs and the row is written through its
// source, followed by afterUpdate or afterInsert. Nothing reaches the source before its checks
// passed. A row refused on Enter, on leaving the grid or on closing stays in edit with the reason
// shown; closing then asks whether to drop it.

#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/rowsource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPrinter;

namespace forms {

class Grid;
class GridModel;
class GridDropDown;

struct ValueItem {
    QVariant value;  // stored
    QString display; // shown when the column translates
};

class GridColumn {
public:
    enum class Align { General, Left, Right, Center };

    int index() const { return m_index; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The source field the column shows (by name); for an array, empty means the field of the
    // column's own index.
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& field);
    int fieldIndex() const;

    double width() const; // twips
    void setWidth(double twips);
    bool isVisible() const;
    void setVisible(bool visible);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    // A column the cursor cannot enter: Tab, the arrows and clicks pass over its cells (which
    // also take no edit). Locking only forbids edits.
    bool allowFocus() const { return m_allowFocus; }
    void setAllowFocus(bool on);
    bool isResizable() const { return m_resizable; }
    void setResizable(bool resizable);
    Align alignment() const { return m_align; }
    void setAlignment(Align align);
    QString numberFormat() const { return m_format; }
    void setNumberFormat(const QString& format);
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }
    // A last say over the shown text of a cell (given the stored value and the formatted
    // text), for display rules a number format cannot express.
    using DisplayHook = std::function<QString(const QVariant& value, const QString& text)>;
    void setDisplayHook(DisplayHook hook);
    // A computed column: bound to no field, its cells are what the handler gives for each row
    // of the source. Its heading raises no headClick (there is nothing to sort by).
    using ComputeHook = std::function<QVariant(int row)>;
    void setComputed(ComputeHook hook);
    bool isComputed() const { return static_cast<bool>(m_computeHook); }
    // Most characters an edit may hold (0: the field's own size, or no limit).
    int dataWidth() const { return m_dataWidth; }
    void setDataWidth(int chars) { m_dataWidth = chars; }
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor& c);
    QColor foreColor() const { return m_fore; }
    void setForeColor(const QColor& c);

    // The column's text in the grid's filter bar. Set by code it raises no filterChange.
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString& text);

    // Value items: with translation on, a stored value shows as its description and the editor
    // offers the descriptions; as a drop-down list the editor shows at most maxRows at once.
    std::vector<ValueItem>& valueItems() { return m_items; }
    void setValueItems(std::vector<ValueItem> items);
    void clearValueItems() { setValueItems({}); }
    bool translate() const { return m_translate; }
    void setTranslate(bool on);
    bool valueItemsAsList() const { return m_itemsAsList; }
    void setValueItemsAsList(bool on, int maxRows = 8) {
        m_itemsAsList = on;
        m_itemsMaxRows = maxRows;
    }
    int valueItemsMaxRows() const { return m_itemsMaxRows; }
    // The description of a stored value (the value's text when none matches).
    QString translated(const QVariant& value) const;

    // A drop-down grid that the column's editor opens; the chosen row's list field becomes
    // the cell value.
    GridDropDown* dropDown() const { return m_dropDown; }
    void setDropDown(GridDropDown* dropDown) { m_dropDown = dropDown; }
    // A button in the cell; pressing it raises Grid::buttonClick.
    bool hasButton() const { return m_button; }
    void setButton(bool on);
    // A check box in the cell: ticked for any value but 0 and empty; the user's tick stores -1,
    // clearing it 0.
    bool isCheckBox() const { return m_checkBox; }
    void setCheckBox(bool on);
    // The values a tick and a clear store, per column ("T" and empty, 1 and 0). With these set
    // a cell is ticked exactly when it holds the tick's value (text compared ignoring case).
    void setCheckValues(const QVariant& ticked, const QVariant& clear);
    QVariant tickedValue() const { return m_tickedValue; }
    QVariant clearValue() const { return m_clearValue; }
    bool isTickedValue(const QVariant& value) const;

    // Where the column stands in the grid as it is scrolled now, in twips from the grid's
    // left and top edges: its left edge (record selectors included), and the top of its rows
    // under the heading.
    double left() const;
    double top() const;

    // The value and text of this column in the grid's current row (pending changes included).
    QVariant value() const;
    QString text() const;
    // Sets the current row's cell (a pending change, written with the row).
    void setValue(const QVariant& value);
    // The value in any row.
    QVariant cellValue(int row) const;
    QString cellText(int row) const;

private:
    friend class Grid;
    friend class GridModel;
    GridColumn(Grid* grid, int index)
        : m_grid(grid)
        , m_index(index) {}
    void changed();
    Grid* m_grid;
    int m_index;
    QString m_caption;
    QString m_dataField;
    mutable int m_field = -2; // resolved field index; -2 not yet
    bool m_locked = false;
    bool m_allowFocus = true;
    bool m_resizable = true;
    Align m_align = Align::General;
    QString m_format;
    QString m_editMask;
    DisplayHook m_displayHook;
    ComputeHook m_computeHook;
    int m_dataWidth = 0;
    QColor m_back, m_fore;
    QString m_filterText;
    std::vector<ValueItem> m_items;
    bool m_translate = false;
    bool m_itemsAsList = false;
    int m_itemsMaxRows = 8;
    GridDropDown* m_dropDown = nullptr;
    bool m_button = false;
    bool m_checkBox = false;
    bool m_ownCheckValues = false;
    QVariant m_tickedValue = -1;
    QVariant m_clearValue = 0;
};

// How one row is drawn; the rowStyle handler fills it for every row painted.
struct RowStyle {
    bool locked = false;
    QColor backColor;
    QColor foreColor;
    bool bold = false;
};

struct ColumnUpdate {
    int column = -1;
    QVariant oldValue; // put back when cancelled (a handler may change it)
    QVariant newValue; // stored when not cancelled (a handler may change it)
    bool cancel = false;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Grid* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The value shown in a cell: the pending change of the row, else the source's.
    QVariant cellValue(int row, int column) const;
    QString cellText(int row, int column) const;
    int sourceRows() const;
    bool isNewRow(int row) const { return m_addRow && row == sourceRows(); }
    void refreshAll();

private:
    friend class Grid;
    friend class GridColumn;
    RowStyle styleOf(int row) const;
    QString plainCellText(const GridColumn* c, const QVariant& v) const;
    Grid* m_grid;
    bool m_addRow = false;
    mutable int m_styleRow = -1; // the last row style asked, reused for the row's other cells
    mutable RowStyle m_style;
};

class Grid : public QTableView, public LeavesOnControlTab {
    Q_OBJECT
public:
    void leaveOnControlTab(bool next) override;
    enum class Marquee { HighlightCell, HighlightRow };

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Binds the grid to rows (null unbinds). The grid does not own the source.
    void setRowSource(RowSource* source);
    RowSource* rowSource() const { return m_source; }
    // Rebinds and repaints, keeping the columns (after the source was reloaded).
    void rebind();

    // Columns.
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    GridColumn* column(int index) const;
    GridColumn* column(const QString& captionOrField) const; // caption first, then data field
    GridColumn* addColumn(const QString& caption, const QString& dataField = {});
    void removeColumns();
    // The pixels a column needs to show its heading (unless left out) and the text of each of its
    // rows whole, as the grid draws them (row fonts included).
    int contentWidth(int column, bool withHeading = true) const;
    // Widens each shown column to its contentWidth; a column already as wide keeps its width
    // unless narrow is set.
    void fitColumnsToContents(bool narrow = false);
    // Fits the columns to their contents and makes the grid as wide as its shown columns, with
    // its row headings and a vertical scroll bar: its window grows past its first width rather
    // than hide a column at the grid's right edge, and narrows back, not below its first width,
    // for narrower columns. Past what the screen leaves, the columns share
    // the room, their texts ending in "...".
    void widenToColumns();
    // One column per field of the source, captioned with the field names.
    void addColumnsFromSource();

    // Rows.
    int rowCount() const; // the source's rows
    int row() const;      // current row, -1 none
    void setRow(int row);
    int col() const;
    void setCol(int col);
    // The row shown at the top (0 for a grid without rows), and scrolling to put a row there as
    // far as the rows allow.
    int firstRow() const;
    void setFirstRow(int row);
    QVariant bookmark() const; // of the current row
    bool setBookmark(const QVariant& bookmark);
    QVariant rowBookmark(int row) const;
    int rowOfBookmark(const QVariant& bookmark) const;
    void moveFirst() { setRow(0); }
    void moveLast() { setRow(rowCount() - 1); }
    QVariant cellValue(int row, int column) const;
    QString cellText(int row, int column) const;
    // The row and column under a point of the grid (twips, in the grid's own coordinates, as
    // drag-over and drop handlers get it); -1 off the rows or columns.
    int rowContaining(double y) const;
    // Where a pop-up opened for the last mouseUp shows: the pointer for a mouse button, the
    // current cell for the menu key.
    QPoint menuPoint() const;
    int colContaining(double x) const;

    // Selected rows as bookmarks, in the order they were selected.
    QVariantList selectedBookmarks() const;
    void selectBookmark(const QVariant& bookmark, bool selected = true);
    void clearSelectedRows();
    // Position among the selected bookmarks, -1 when not selected.
    int selectedIndex(const QVariant& bookmark) const;

    // Behaviour.
    void setAllowUpdate(bool on) { m_allowUpdate = on; }
    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowAddNew(bool on);
    bool allowAddNew() const;
    void setAllowDelete(bool on) { m_allowDelete = on; }
    // A row the source refuses stays in edit with its changes (the user corrects them) instead
    // of dropping them; leaving it for another row is refused while the write fails.
    void setKeepRefusedRow(bool on) { m_keepRefusedRow = on; }
    void setRecordSelectors(bool on);
    void setRecordSelectorWidth(double twips);
    void setMultiSelect(bool on);
    void setMarqueeStyle(Marquee style);
    // Row height in twips.
    double rowHeight() const;
    void setRowHeight(double twips);
    // A line of text above the column headings ("Crew Members:  (2 selected)"); empty hides it.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // A line of text boxes under the column headings, one per column, for the text its rows
    // should begin with; typing there raises filterChange and leaves the rows to the handler.
    bool filterBar() const { return m_filterBar; }
    void setFilterBar(bool on);
    // The column whose filter text the user changed last (-1 none).
    int filterColumn() const { return m_filterColumn; }
    // Data field and filter text of every bound column with a filter text, for
    // DataControl::setPrefixFilter.
    ado::PrefixFilter filterPrefixes() const;
    // The number format of each of those fields whose column has one: the filter compares
    // the text as the column shows it.
    QHash<QString, QString> filterFormats() const;
    QString printCaption() const { return m_printCaption; }
    void setPrintCaption(const QString& caption) { m_printCaption = caption; }
    // A sort description a window keeps with the grid (saved with its layout).
    QString sortText() const { return m_sortText; }
    void setSortText(const QString& text) { m_sortText = text; }

    // Colours: whole grid, even and odd rows (alternating), editor. An invalid colour leaves
    // the next one in line (row style, column, even/odd rows, grid, the platform's).
    void setGridColors(const QColor& back, const QColor& fore);
    void setRowColors(const QColor& evenBack, const QColor& evenFore, const QColor& oddBack,
                      const QColor& oddFore);
    void setEditColors(const QColor& back, const QColor& fore);
    QColor backColor() const { return m_back; }
    QColor foreColor() const { return m_fore; }
    QColor evenBackColor() const { return m_evenBack; }
    QColor evenForeColor() const { return m_evenFore; }
    QColor oddBackColor() const { return m_oddBack; }
    QColor oddForeColor() const { return m_oddFore; }
    QColor editBackColor() const { return m_editBack; }
    QColor editForeColor() const { return m_editFore; }
    // The line drawn around the cells of even and odd rows (invalid: the grid's own lines).
    void setRowBorderColors(const QColor& even, const QColor& odd);
    QColor evenBorderColor() const { return m_evenBorder; }
    // Cells whose text pads a key out of sight behind blanks show the name alone (withoutPaddedKey):
    // a list's rows, not a grid's typed texts.
    void setPaddedKeysHidden(bool on) { m_paddedKeysHidden = on; }
    QColor oddBorderColor() const { return m_oddBorder; }
    // The font of even and odd rows; until set, both are the grid's own font. A row style's
    // bold still applies on top.
    void setRowFonts(const QFont& even, const QFont& odd);
    QFont evenFont() const { return m_evenFont.value_or(font()); }
    QFont oddFont() const { return m_oddFont.value_or(font()); }

    // Headings of more than one word on two lines, for narrower columns; every heading then
    // takes the height of two.
    bool headingWrap() const { return m_headingWrap; }
    void setHeadingWrap(bool on);
    // A column caption as its heading shows it.
    QString shownHeading(const QString& caption) const;
    // The font of the column headings (the grid's own font until set).
    QFont headingFont() const;
    void setHeadingFont(const QFont& font);
    // The column shown first at the left as the grid is scrolled sideways; setting it scrolls
    // that column to the left edge (0 back to the start).
    int firstVisibleColumn() const;
    void setFirstVisibleColumn(int column);

    // Column display positions (visual order), by column index.
    int columnPosition(int column) const;
    void setColumnPosition(int column, int position);

    // The row style of every row painted.
    using RowStyleHandler = std::function<void(int row, RowStyle& style)>;
    void setRowStyleHandler(RowStyleHandler handler);
    // Asks for the row styles again (after the data behind them changed).
    void refreshRowStyles();

    // Writes the current row's pending changes (beforeUpdate first); true when nothing was
    // pending or the row was written.
    bool update();
    // Drops the current row's pending changes.
    void cancelUpdate();
    bool hasPendingChanges() const { return m_pendingRow >= 0; }
    // The row's check refused its write and it is unchanged since: Enter asks no more.
    bool rowRefused() const { return m_refused && m_pendingRow >= 0; }
    // Deletes the current row (beforeDelete first); true when deleted.
    bool deleteCurrentRow();
    // What the Delete key does: every row selected by its record selector, else the current
    // row; each is current while its beforeDelete runs and a refused one stays. Answers how
    // many rows went; the first write the source refuses stops the rest.
    int deleteSelectedRows();
    // Sets a cell of the current row as a pending change.
    void setColumnValue(int column, const QVariant& value);

    // Queues a message that the grid raises as postMessage after the current event.
    void postMsg(int message);

    // Prints every row under the print caption, fitting the columns to the page width.
    void printTo(QPagedPaintDevice* device);
    // Through the print dialog; false when cancelled.
    bool print();

Q_SIGNALS:
    void beforeColUpdate(forms::ColumnUpdate& update);
    void afterColUpdate(int column);
    // Before a changed or new row is written; cancel keeps the row as edited, not written, and
    // the cursor on it (Escape drops the edits).
    void beforeUpdate(bool& cancel);
    void afterUpdate();
    void afterInsert();
    // The user begins the grid's new row, before anything of it is stored: a handler may set
    // cells of the row (setColumnValue), such as a key drawn for it, or cancel, which leaves
    // the new-row line empty and drops what was typed.
    void onAddNew(bool& cancel);
    void beforeDelete(bool& cancel);
    void afterDelete();
    // A write the source refused; the row's changes are dropped (unless setKeepRefusedRow).
    void writeError(const QString& message, bool& cancelDisplay);
    void headClick(int column);
    // keyCode set to 0 swallows the key; ascii set to 0 swallows the character, another
    // character replaces it.
    void keyDown(int& keyCode, int shift);
    void keyPress(int& ascii);
    void keyUp(int keyCode, int shift);
    void rowColChange(int lastRow, int lastCol);
    // Another row is at the top: the grid was scrolled, by the user or by setFirstRow.
    void firstRowChanged(int row);
    void selChange();
    void buttonClick(int column);
    void postMessage(int message);
    // Positions in twips inside the grid. The keyboard's menu key (or Shift+F10) gives a right
    // button's down and up at the current cell, so that a pop-up opened on it is reached by keys.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void dblClick();
    void colResize(int column);
    // The user pressed the left button on a cell and moved away with it held: a handler may
    // drag the row (forms::beginDrag with the grid and the bookmark); a drop target reads the
    // bookmark from the drag.
    void dragCell(const QVariant& rowBookmark, int column);
    // The user changed a filter text (filterColumn() tells which). The typing column keeps the
    // focus and the cursor whatever the handler does to the rows.
    void filterChange();

protected:
    // Makes the index current; a multi-select grid keeps its selected rows.
    void moveCurrent(const QModelIndex& index);
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void updateGeometries() override;

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridDelegate;
    bool editCell(int row, int column, const QVariant& value);
    // The right button's down and up at the current cell, for a menu opened by keys.
    void menuAtCurrentCell(Qt::KeyboardModifiers modifiers);
    bool selectRowsByKey(const QKeyEvent* e); // true when the key selected rows
    // Deletes one row of the source through beforeDelete; false when refused or failed
    // (failed also set when the source refused it).
    bool deleteRowAt(int row, bool* failed);
    // keepRefused: a refused row stays in edit whatever setKeepRefusedRow says.
    bool commitRow(bool keepRefused = false);
    // Runs a step of the row's own (its onAddNew, a cell's check): false when it could not reach
    // the server, which is told once; another error goes on to the caller.
    bool runRowStep(const std::function<void()>& step);
    // The new row's onAddNew and the cells' checks that could not run, run before the row is written.
    bool runOwedSteps();
    // The typed value held in the row as it is, unchecked.
    void keepTyped(int row, int column, const QVariant& value);
    // Enter on the grid: the pending row written when no cell is being edited; false when
    // there was nothing to write.
    bool commitRowOnEnter();
    // The pending row written as the focus left the grid, unless it came back meanwhile.
    void commitOnLeave();
    // Before a window holding the grid closes: false keeps it open.
    bool commitBeforeClose();
    // What the cell being edited holds goes into the row, and its editor closes.
    void takeOpenEditor();
    // The editor of the cell being edited, if any.
    QWidget* openEditor() const;
    // The widget is the grid or inside it, popups of its editors included.
    bool holds(const QWidget* w) const;
    void sourceReset();
    // The row being edited, its typing and the steps owed to it, all forgotten at once.
    void forgetPendingRow();
    void sourceRowsChanged(int first, int last);
    void onSelectionChanged();
    bool routeKey(QKeyEvent* e); // true when the key was swallowed
    void placeFilterEdits();
    void filterEdited(int column, const QString& text);

    GridModel* m_model;
    QPointer<RowSource> m_source;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    RowStyleHandler m_rowStyle;
    // Pending changes of one row, by column index.
    // The last cell edit taken was refused by its check (which said why).
    bool m_cellRefused = false;
    int m_pendingRow = -1;
    bool m_refused = false;
    quint64 m_refusedAction = 0; // the user's action in which a check of the row refused it
    std::map<int, QVariant> m_pending;
    // Steps a failure on the server kept from running, owed before the pending row is written:
    // the new row's onAddNew, and the checks (beforeColUpdate) of the cells typed meanwhile.
    bool m_addNewOwed = false;
    std::set<int> m_checksOwed;
    QVariantList m_selectedOrder;
    bool m_allowUpdate = true;
    bool m_allowDelete = false;
    bool m_keepRefusedRow = false;
    bool m_committing = false;
    // The row being written while its beforeUpdate runs: handlers read and set that row even
    // when the cursor already stands on the row the user moves to.
    int m_writingRow = -1;
    // The row the user moves to while the row left is written; -1 when the write has no target.
    int m_movingTo = -1;
    // A key a cell editor had routed, passed on to the grid when the editor leaves it.
    const QEvent* m_routedKey = nullptr;
    // The menu or list the focus went to from a row being edited: once it closes, the row is
    // left unless the focus came back.
    QPointer<QWidget> m_leftForPopup;
    bool m_settingRow = false;
    QString m_printCaption;
    QString m_caption;
    QLabel* m_captionLine = nullptr;
    bool m_placingCaption = false;
    bool m_filterBar = false;
    bool m_headingWrap = false;
    QWidget* m_filterLine = nullptr;
    std::vector<QLineEdit*> m_filterEdits;
    int m_filterColumn = -1;
    QString m_sortText;
    QColor m_back, m_fore, m_evenBack, m_evenFore, m_oddBack, m_oddFore, m_editBack, m_editFore;
    QColor m_evenBorder, m_oddBorder;
    bool m_paddedKeysHidden = false;
    std::optional<QFont> m_evenFont, m_oddFont;
    int m_lastRow = -1, m_lastCol = -1;
    int m_firstRow = 0;
    // Where the left button went down on a cell, until it is released or a drag begins.
    QPoint m_pressAt;
    int m_pressRow = -1, m_pressCol = -1;
    std::optional<QPoint> m_menuAt; // while the menu key's mouseUp runs: the current cell, on the screen
    int m_rowAnchor = -1;           // the row Shift+Up/Down extend the selected rows from
    bool m_menuKeyDown = false;     // the menu key opened the menu; the window system's menu event follows
    FocusWatch m_focusWatch;
};

// The drop-down grid attached to columns: a list of rows with columns of its own; the column's
// editor shows it, and the chosen row's list field becomes the cell's value. row() and
// columnValue() then give the chosen row.
class GridDropDown : public QObject {
    Q_OBJECT
public:
    explicit GridDropDown(const QString& name, QObject* parent = nullptr);
    void setRowSource(RowSource* source);
    RowSource* rowSource() const { return m_source; }
    // The field whose value the column receives.
    QString listField() const { return m_listField; }
    void setListField(const QString& field) {
        m_listField = field;
        m_index.clear();
    }
    // When set, a column holding a list value shows this field of the matching row instead.
    QString displayField() const { return m_displayField; }
    void setDisplayField(const QString& field) { m_displayField = field; }
    // Shown columns: caption and field; hidden fields are still readable by columnValue.
    void addColumn(const QString& caption, const QString& field, double widthTwips = 1200);
    void removeColumns() { m_columns.clear(); }
    struct Column {
        QString caption;
        QString field;
        double width;
    };
    const std::vector<Column>& columns() const { return m_columns; }
    double dropDownWidth() const { return m_width; } // twips, 0 sizes to the columns
    void setDropDownWidth(double twips) { m_width = twips; }

    int row() const { return m_row; }
    void setRow(int row);
    // The row whose list field equals the value (text without regard to case), -1 when none.
    int findRow(const QVariant& value) const;
    QVariant columnValue(const QString& field) const;
    QVariant listValue(int row) const;

Q_SIGNALS:
    void rowChanged(int row);

private:
    QPointer<RowSource> m_source;
    QString m_listField;
    QString m_displayField;
    mutable QHash<QString, int> m_index; // list value (lower case) -> row
    std::vector<Column> m_columns;
    double m_width = 0;
    int m_row = -1;
};

} // namespace forms
