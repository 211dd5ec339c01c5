#include "platform/forms/grid.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/format.h"
#include "platform/forms/keys.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace forms {

namespace {

bool sameText(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return formatValue(a, {}).isEmpty() && formatValue(b, {}).isEmpty();
    return formatValue(a, {}) == formatValue(b, {});
}

// A check-box cell: 0, empty and false are clear, anything else ticked.
bool isTicked(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d != 0;
        const QString t = v.toString().trimmed().toLower();
        return !t.isEmpty() && t != QLatin1String("false");
    }
    return v.toDouble() != 0;
}

QVariant firstColour(std::initializer_list<QColor> colours) {
    for (const QColor& c : colours)
        if (c.isValid()) return c;
    return {};
}

bool isDateFormat(const QString& f) {
    const QString l = f.toLower();
    return l.contains(QLatin1String("yy")) || l.contains(QLatin1String("hh")) ||
           l.contains(QLatin1String("nn")) || l.contains(QLatin1String("time")) ||
           l.contains(QLatin1String("date")) || l.contains(QLatin1String("dd/"));
}

// The rows of a drop-down as a table: its shown columns, then its list field last.
class DropDownModel : public QAbstractTableModel {
public:
    explicit DropDownModel(GridDropDown* dd, QObject* parent)
        : QAbstractTableModel(parent)
        , m_dd(dd) {}
    int rowCount(const QModelIndex& = {}) const override {
        return m_dd->rowSource() ? m_dd->rowSource()->rowCount() : 0;
    }
    int columnCount(const QModelIndex& = {}) const override {
        return static_cast<int>(m_dd->columns().size()) + 1;
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        RowSource* s = m_dd->rowSource();
        if (!s) return {};
        if (i.column() == static_cast<int>(m_dd->columns().size()))
            return formatValue(m_dd->listValue(i.row()), {});
        return formatValue(
            s->value(i.row(), s->fieldIndex(m_dd->columns()[static_cast<size_t>(i.column())].field)), {});
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < static_cast<int>(m_dd->columns().size()))
            return m_dd->columns()[static_cast<size_t>(section)].caption;
        return m_dd->listField();
    }

private:
    GridDropDown* m_dd;
};

// A shown column is never narrower than its heading; zero still hides it.
void fitHeading(QHeaderView* h, int section, const QString& caption) {
    const int size = h->sectionSize(section);
    if (size > 0) h->resizeSection(section, std::max(size, headingWidth(h, caption)));
}

} // namespace

// ---- column ----

void GridColumn::changed() {
    if (m_grid && m_grid->m_model) {
        m_grid->m_model->m_styleRow = -1;
        Q_EMIT m_grid->m_model->headerDataChanged(Qt::Horizontal, m_index, m_index);
        m_grid->viewport()->update();
    }
}

void GridColumn::setAllowFocus(bool on) {
    m_allowFocus = on;
    changed();
}

void GridColumn::setCaption(const QString& caption) {
    m_caption = caption;
    changed();
    fitHeading(m_grid->horizontalHeader(), m_index, m_grid->shownHeading(m_caption));
}

void GridColumn::setDataField(const QString& field) {
    m_dataField = field;
    m_field = -2;
    changed();
}

int GridColumn::fieldIndex() const {
    if (m_field != -2) return m_field;
    RowSource* s = m_grid->rowSource();
    if (!s) return -1;
    if (!m_dataField.isEmpty())
        m_field = s->fieldIndex(m_dataField);
    else
        m_field = qobject_cast<ArrayRowSource*>(s) && m_index < s->fieldCount() ? m_index : -1;
    return m_field;
}

double GridColumn::width() const {
    return pixelsToTwipsX(m_grid->horizontalHeader()->sectionSize(m_index), m_grid);
}

void GridColumn::setWidth(double twips) {
    m_grid->horizontalHeader()->resizeSection(m_index,
                                              std::max(0, twipsToPixelsX(static_cast<int>(twips), m_grid)));
    fitHeading(m_grid->horizontalHeader(), m_index, m_grid->shownHeading(m_caption));
}

double GridColumn::left() const {
    const QHeaderView* h = m_grid->horizontalHeader();
    const int x = h->geometry().left() + h->sectionViewportPosition(m_index);
    return pixelsToTwipsX(x, m_grid);
}

double GridColumn::top() const {
    return pixelsToTwipsY(m_grid->viewport()->geometry().top(), m_grid);
}

void GridColumn::setFilterText(const QString& text) {
    m_filterText = text;
    m_grid->placeFilterEdits();
}

bool GridColumn::isVisible() const {
    return !m_grid->isColumnHidden(m_index);
}
void GridColumn::setVisible(bool visible) {
    m_grid->setColumnHidden(m_index, !visible);
}

void GridColumn::setResizable(bool resizable) {
    m_resizable = resizable;
    m_grid->horizontalHeader()->setSectionResizeMode(m_index, resizable ? QHeaderView::Interactive
                                                                        : QHeaderView::Fixed);
}

void GridColumn::setAlignment(Align align) {
    m_align = align;
    changed();
}

void GridColumn::setNumberFormat(const QString& format) {
    m_format = format;
    changed();
}

void GridColumn::setComputed(ComputeHook hook) {
    m_computeHook = std::move(hook);
    m_locked = true;
    changed();
}

void GridColumn::setDisplayHook(DisplayHook hook) {
    m_displayHook = std::move(hook);
    changed();
}

void GridColumn::setBackColor(const QColor& c) {
    m_back = c;
    changed();
}

void GridColumn::setForeColor(const QColor& c) {
    m_fore = c;
    changed();
}

void GridColumn::setValueItems(std::vector<ValueItem> items) {
    m_items = std::move(items);
    changed();
}

void GridColumn::setTranslate(bool on) {
    m_translate = on;
    changed();
}

void GridColumn::setButton(bool on) {
    m_button = on;
    changed();
}

void GridColumn::setCheckValues(const QVariant& ticked, const QVariant& clear) {
    m_ownCheckValues = true;
    m_tickedValue = ticked;
    m_clearValue = clear;
    changed();
}

bool GridColumn::isTickedValue(const QVariant& value) const {
    if (!m_ownCheckValues) return isTicked(value);
    if (value.isNull() || !value.isValid()) return false;
    return value.toString().trimmed().compare(m_tickedValue.toString(), Qt::CaseInsensitive) == 0;
}

void GridColumn::setCheckBox(bool on) {
    m_checkBox = on;
    changed();
}

QString GridColumn::translated(const QVariant& value) const {
    const QString v = formatValue(value, {});
    for (const ValueItem& item : m_items)
        if (formatValue(item.value, {}) == v) return item.display;
    return v;
}

QVariant GridColumn::value() const {
    return m_grid->cellValue(m_grid->row(), m_index);
}
QString GridColumn::text() const {
    return m_grid->cellText(m_grid->row(), m_index);
}
void GridColumn::setValue(const QVariant& value) {
    m_grid->setColumnValue(m_index, value);
}
QVariant GridColumn::cellValue(int row) const {
    return m_grid->cellValue(row, m_index);
}
QString GridColumn::cellText(int row) const {
    return m_grid->cellText(row, m_index);
}

// ---- model ----

GridModel::GridModel(Grid* grid)
    : QAbstractTableModel(grid)
    , m_grid(grid) {}

int GridModel::sourceRows() const {
    return m_grid->m_source ? m_grid->m_source->rowCount() : 0;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return sourceRows() + (m_addRow ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant GridModel::cellValue(int row, int column) const {
    if (row < 0 || column < 0 || column >= m_grid->columnCount()) return {};
    if (row == m_grid->m_pendingRow) {
        auto it = m_grid->m_pending.find(column);
        if (it != m_grid->m_pending.end()) return it->second;
    }
    if (row >= sourceRows()) return {};
    if (const GridColumn* c = m_grid->m_columns[static_cast<size_t>(column)].get(); c->m_computeHook)
        return c->m_computeHook(row);
    const int field = m_grid->m_columns[static_cast<size_t>(column)]->fieldIndex();
    return field >= 0 ? m_grid->m_source->value(row, field) : QVariant();
}

QString GridModel::cellText(int row, int column) const {
    if (column < 0 || column >= m_grid->columnCount()) return {};
    const GridColumn* c = m_grid->m_columns[static_cast<size_t>(column)].get();
    const QVariant v = cellValue(row, column);
    if (c->m_displayHook) return c->m_displayHook(v, plainCellText(c, v));
    return plainCellText(c, v);
}

QString GridModel::plainCellText(const GridColumn* c, const QVariant& v) const {
    if (c->m_translate && !c->m_items.empty()) return c->translated(v);
    if (GridDropDown* dd = c->m_dropDown; dd && !dd->displayField().isEmpty()) {
        const int r = dd->findRow(v);
        if (r >= 0 && dd->rowSource())
            return formatValue(dd->rowSource()->value(r, dd->rowSource()->fieldIndex(dd->displayField())),
                               {});
    }
    return formatValue(v, c->m_format);
}

RowStyle GridModel::styleOf(int row) const {
    if (row == m_styleRow) return m_style;
    RowStyle s;
    if (m_grid->m_rowStyle && row < sourceRows()) m_grid->m_rowStyle(row, s);
    m_styleRow = row;
    m_style = s;
    return s;
}

void GridModel::refreshAll() {
    m_styleRow = -1;
    beginResetModel();
    endResetModel();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn* c = m_grid->m_columns[static_cast<size_t>(index.column())].get();
    switch (role) {
    case Qt::DisplayRole:
        return c->m_checkBox ? QVariant() : QVariant(cellText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!c->m_checkBox) return {};
        return c->isTickedValue(cellValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
        return cellValue(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        switch (c->m_align) {
        case GridColumn::Align::Left:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case GridColumn::Align::Right:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case GridColumn::Align::Center:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        case GridColumn::Align::General:
            break;
        }
        const QVariant v = cellValue(index.row(), index.column());
        const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Double || v.typeId() == qMetaTypeId<vb::Currency>();
        return int((number && !c->m_translate ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The row's style first, then the column's colour, the even or odd rows', the grid's.
    case Qt::BackgroundRole: {
        const bool even = index.row() % 2 == 0;
        return firstColour({styleOf(index.row()).backColor, c->m_back,
                            even ? m_grid->m_evenBack : m_grid->m_oddBack, m_grid->m_back});
    }
    case Qt::ForegroundRole: {
        const bool even = index.row() % 2 == 0;
        return firstColour({styleOf(index.row()).foreColor, c->m_fore,
                            even ? m_grid->m_evenFore : m_grid->m_oddFore, m_grid->m_fore});
    }
    case Qt::FontRole: {
        const bool even = index.row() % 2 == 0;
        const std::optional<QFont>& rowFont = even ? m_grid->m_evenFont : m_grid->m_oddFont;
        if (!styleOf(index.row()).bold) return rowFont ? QVariant(*rowFont) : QVariant();
        QFont f = rowFont.value_or(m_grid->font());
        f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    if (role == Qt::CheckStateRole) {
        const GridColumn* c = m_grid->m_columns[static_cast<size_t>(index.column())].get();
        if (!c->m_checkBox) return false;
        const bool ticked = value.toInt() == Qt::Checked;
        return m_grid->editCell(index.row(), index.column(), ticked ? c->m_tickedValue : c->m_clearValue);
    }
    if (role != Qt::EditRole) return false;
    return m_grid->editCell(index.row(), index.column(), value);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) {
        // The record selector marks the new-row line, the row being edited and the current row.
        if (isNewRow(section)) return QStringLiteral("*");
        if (section == m_grid->m_pendingRow) return QStringLiteral("\u270E");
        if (section == m_grid->row()) return QStringLiteral("\u25B8");
        return QString();
    }
    if (section < 0 || section >= m_grid->columnCount()) return {};
    return m_grid->shownHeading(m_grid->m_columns[static_cast<size_t>(section)]->m_caption);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const GridColumn* c = m_grid->m_columns[static_cast<size_t>(index.column())].get();
    // The view moves the cursor over cells that are not enabled.
    if (!c->m_allowFocus) return Qt::ItemIsSelectable;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool sourceWritable = m_grid->m_source && m_grid->m_source->isUpdatable();
    if (m_grid->m_allowUpdate && sourceWritable && !c->m_locked && !styleOf(index.row()).locked)
        f |= c->m_checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// ---- delegate: editors by column ----

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        GridColumn* c = m_grid->column(index.column());
        QWidget* editor = nullptr;
        if (GridDropDown* dd = c->dropDown()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            auto* model = new DropDownModel(dd, combo);
            auto* view = new QTableView(combo);
            combo->setModel(model);
            combo->setView(view);
            combo->setModelColumn(model->columnCount() - 1);
            view->setColumnHidden(model->columnCount() - 1, true);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->verticalHeader()->hide();
            int total = 0;
            for (int i = 0; i < static_cast<int>(dd->columns().size()); ++i) {
                const int w =
                    twipsToPixelsX(static_cast<int>(dd->columns()[static_cast<size_t>(i)].width), m_grid);
                view->setColumnWidth(i, w);
                total += w;
            }
            const int width = dd->dropDownWidth() > 0
                                  ? twipsToPixelsX(static_cast<int>(dd->dropDownWidth()), m_grid)
                                  : total + 20;
            view->setMinimumWidth(width);
            editor = combo;
        } else if (c->translate() && !c->valueItems().empty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(!c->valueItemsAsList());
            combo->setMaxVisibleItems(c->valueItemsMaxRows());
            for (const ValueItem& item : c->valueItems())
                combo->addItem(item.display, item.value);
            editor = combo;
        } else if (!c->editMask().isEmpty()) {
            editor = new MaskedEdit(c->editMask(), QString(), parent);
        } else {
            auto* line = new QLineEdit(parent);
            int limit = c->dataWidth();
            if (limit <= 0 && m_grid->rowSource() && c->fieldIndex() >= 0)
                limit = m_grid->rowSource()->fieldSize(c->fieldIndex());
            if (limit > 0) line->setMaxLength(limit);
            editor = line;
        }
        if (m_grid->m_editBack.isValid() || m_grid->m_editFore.isValid()) {
            QPalette p = editor->palette();
            if (m_grid->m_editBack.isValid()) p.setColor(QPalette::Base, m_grid->m_editBack);
            if (m_grid->m_editFore.isValid()) p.setColor(QPalette::Text, m_grid->m_editFore);
            editor->setPalette(p);
        }
        editor->installEventFilter(m_grid);
        Q_UNUSED(option);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        GridColumn* c = m_grid->column(index.column());
        const QVariant v = m_grid->cellValue(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (GridDropDown* dd = c->dropDown()) {
                const int r = dd->findRow(v);
                combo->setCurrentIndex(r);
                if (r < 0) combo->setEditText(formatValue(v, {}));
            } else {
                const int i = combo->findData(v);
                if (i >= 0)
                    combo->setCurrentIndex(i);
                else
                    combo->setEditText(formatValue(v, {}));
            }
            return;
        }
        // Dates and times are edited as shown; numbers and text as stored.
        const QString text =
            isDateFormat(c->numberFormat()) ? formatValue(v, c->numberFormat()) : formatValue(v, {});
        if (auto* masked = qobject_cast<MaskedEdit*>(editor))
            masked->setText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        GridColumn* c = m_grid->column(index.column());
        QVariant value;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (GridDropDown* dd = c->dropDown()) {
                int r = combo->currentIndex();
                if (r < 0 || combo->currentText() != combo->itemText(r))
                    r = dd->findRow(combo->currentText());
                dd->setRow(r);
                value = r >= 0 ? dd->listValue(r) : QVariant(combo->currentText());
            } else {
                const int i = combo->findText(combo->currentText());
                value = i >= 0 ? combo->itemData(i) : QVariant(combo->currentText());
            }
        } else if (auto* masked = qobject_cast<MaskedEdit*>(editor)) {
            value = masked->isEmpty() ? QVariant() : QVariant(masked->text());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            value = line->text();
        }
        model->setData(index, value, Qt::EditRole);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QColor border = index.row() % 2 == 0 ? m_grid->m_evenBorder : m_grid->m_oddBorder;
        if (border.isValid()) {
            painter->save();
            painter->setPen(border);
            const QRect r = option.rect;
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->restore();
        }
        if (m_grid->column(index.column())->hasButton()) {
            QStyleOptionButton b;
            b.rect = buttonRect(option.rect);
            b.text = QStringLiteral("...");
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            m_grid->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_grid);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() == QEvent::MouseButtonRelease && m_grid->column(index.column())->hasButton()) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (buttonRect(option.rect).contains(me->position().toPoint())) {
                Q_EMIT m_grid->buttonClick(index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static QRect buttonRect(const QRect& cell) {
        const int w = std::min(cell.height() + 4, cell.width());
        return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
    }

private:
    Grid* m_grid;
};

// ---- grid ----

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this)) {
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setProperty("dumpProperty", QStringLiteral("Row"));
    setProperty("Row", -1);
    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(fontMetrics().height() + 6);
    v->setFixedWidth(16);
    v->setSectionsClickable(true);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->viewport()->installEventFilter(this);
    connect(h, &QHeaderView::sectionClicked, this, [this](int section) {
        if (GridColumn* c = column(section); c && c->isComputed()) return;
        Q_EMIT headClick(section);
    });
    connect(h, &QHeaderView::sectionResized, this,
            [this](int section, int, int) { Q_EMIT colResize(section); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Grid::onSelectionChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const int top = firstRow();
        if (top == m_firstRow) return;
        m_firstRow = top;
        Q_EMIT firstRowChanged(top);
    });
    // Edits change the record selector's mark too.
    connect(m_model, &QAbstractItemModel::dataChanged, v->viewport(), qOverload<>(&QWidget::update));
    // A row left pending as the user goes to another control is written then, not only when
    // another row of the grid is chosen: the last or only row would otherwise never be.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (m_pendingRow < 0 || !now || !holds(old) || holds(now) || QApplication::activePopupWidget())
            return;
        // A box raised over the grid (a check's message) is no leaving.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window()) return;
        QMetaObject::invokeMethod(this, &Grid::commitOnLeave, Qt::QueuedConnection);
    });
}

Grid::~Grid() {
    // The boxes go first: the headings still report their geometry while the grid is torn down.
    delete m_filterLine;
    m_filterLine = nullptr;
    m_filterEdits.clear();
}

void Grid::setCaption(const QString& caption) {
    m_caption = caption;
    if (!m_captionLine) {
        if (caption.isEmpty()) return;
        m_captionLine = new QLabel(this);
        m_captionLine->setObjectName(QStringLiteral("caption"));
        m_captionLine->setAlignment(Qt::AlignCenter);
        m_captionLine->setAutoFillBackground(true);
        m_captionLine->setBackgroundRole(QPalette::Button);
    }
    m_captionLine->setText(caption);
    m_captionLine->setVisible(!caption.isEmpty());
    updateGeometries();
}

// The caption line takes the top of the frame and the filter bar the line under the headings;
// the rows move down below them.
void Grid::updateGeometries() {
    if (m_placingCaption) return;
    m_placingCaption = true;
    QTableView::updateGeometries();
    const int line =
        m_captionLine && m_captionLine->isVisibleTo(this) ? m_captionLine->sizeHint().height() : 0;
    const int filters = m_filterBar ? verticalHeader()->defaultSectionSize() + 2 : 0;
    if (line > 0 || filters > 0) {
        const QMargins m = viewportMargins();
        const int headings = horizontalHeader()->isVisibleTo(this) ? horizontalHeader()->height() : 0;
        setViewportMargins(m.left(), headings + line + filters, m.right(), m.bottom());
        const QRect vg = viewport()->geometry();
        horizontalHeader()->setGeometry(vg.left(), vg.top() - filters - headings, vg.width(), headings);
        verticalHeader()->setGeometry(vg.left() - verticalHeader()->width(), vg.top(),
                                      verticalHeader()->width(), vg.height());
        if (line > 0) {
            const int frame = frameWidth();
            m_captionLine->setGeometry(frame, frame, width() - 2 * frame, line);
            m_captionLine->raise();
        }
        if (filters > 0) {
            m_filterLine->setGeometry(vg.left(), vg.top() - filters, vg.width(), filters);
            m_filterLine->raise();
        }
    }
    m_placingCaption = false;
    placeFilterEdits();
}

void Grid::setFilterBar(bool on) {
    if (on == m_filterBar) return;
    m_filterBar = on;
    if (on && !m_filterLine) {
        m_filterLine = new QWidget(this);
        m_filterLine->setObjectName(QStringLiteral("filterBar"));
        m_filterLine->setAutoFillBackground(true);
        m_filterLine->setBackgroundRole(QPalette::Button);
        // The boxes follow the columns when they scroll, resize or move.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, &Grid::placeFilterEdits);
        connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &Grid::placeFilterEdits);
        connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, &Grid::placeFilterEdits);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &Grid::placeFilterEdits);
    }
    if (m_filterLine) m_filterLine->setVisible(on);
    updateGeometries();
}

void Grid::placeFilterEdits() {
    if (!m_filterLine) return;
    while (static_cast<int>(m_filterEdits.size()) > columnCount()) {
        delete m_filterEdits.back();
        m_filterEdits.pop_back();
    }
    while (static_cast<int>(m_filterEdits.size()) < columnCount()) {
        const int index = static_cast<int>(m_filterEdits.size());
        auto* edit = new QLineEdit(m_filterLine);
        edit->setObjectName(QStringLiteral("filter%1").arg(index));
        edit->setFrame(false);
        connect(edit, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { filterEdited(index, text); });
        m_filterEdits.push_back(edit);
    }
    const int h = m_filterLine->height();
    for (int i = 0; i < columnCount(); ++i) {
        QLineEdit* edit = m_filterEdits[static_cast<size_t>(i)];
        const GridColumn* c = column(i);
        if (edit->text() != c->m_filterText) edit->setText(c->m_filterText);
        const bool shown = m_filterBar && !isColumnHidden(i) && columnWidth(i) > 0;
        edit->setVisible(shown);
        if (shown)
            edit->setGeometry(columnViewportPosition(i) + 1, 1, std::max(0, columnWidth(i) - 1), h - 2);
    }
}

void Grid::filterEdited(int column, const QString& text) {
    GridColumn* c = this->column(column);
    if (!c) return;
    c->m_filterText = text;
    m_filterColumn = column;
    QPointer<QLineEdit> edit = m_filterEdits[static_cast<size_t>(column)];
    const int cursor = edit->cursorPosition();
    Q_EMIT filterChange();
    // The rows narrowed under the user's typing: the box typed in stays where the user is.
    if (!edit) return;
    if (!edit->hasFocus()) edit->setFocus(Qt::OtherFocusReason);
    edit->setCursorPosition(std::min(cursor, static_cast<int>(edit->text().size())));
}

ado::PrefixFilter Grid::filterPrefixes() const {
    ado::PrefixFilter out;
    for (const auto& c : m_columns) {
        if (c->m_filterText.isEmpty() || c->isComputed()) continue;
        const QString field =
            c->m_dataField.isEmpty() && m_source ? m_source->fieldName(c->fieldIndex()) : c->m_dataField;
        if (!field.isEmpty()) out.emplace_back(field, c->m_filterText);
    }
    return out;
}

QHash<QString, QString> Grid::filterFormats() const {
    QHash<QString, QString> out;
    for (const auto& c : m_columns) {
        if (c->m_filterText.isEmpty() || c->isComputed() || c->numberFormat().isEmpty()) continue;
        const QString field =
            c->m_dataField.isEmpty() && m_source ? m_source->fieldName(c->fieldIndex()) : c->m_dataField;
        if (!field.isEmpty()) out.insert(field, c->numberFormat());
    }
    return out;
}

void Grid::setRowSource(RowSource* source) {
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_pendingRow = -1;
    m_pending.clear();
    m_source = source;
    for (auto& c : m_columns)
        c->m_field = -2;
    if (source) {
        connect(source, &RowSource::reset, this, &Grid::sourceReset);
        connect(source, &RowSource::rowsChanged, this, &Grid::sourceRowsChanged);
        connect(source, &RowSource::currentRowChanged, this, [this](int row) {
            if (!m_settingRow && row != this->row()) setRow(row);
        });
        connect(source, &QObject::destroyed, this, [this] { setRowSource(nullptr); });
    }
    sourceReset();
}

void Grid::rebind() {
    for (auto& c : m_columns)
        c->m_field = -2;
    sourceReset();
}

void Grid::sourceReset() {
    const int keepCol = std::max(0, col());
    m_pendingRow = -1;
    m_pending.clear();
    m_selectedOrder.clear();
    for (auto& c : m_columns)
        c->m_field = -2;
    m_model->refreshAll();
    int row = m_source ? m_source->currentRow() : -1;
    if (row < 0 && rowCount() > 0) row = 0;
    m_settingRow = true;
    if (row >= 0 && row < m_model->rowCount())
        moveCurrent(m_model->index(row, std::min(keepCol, std::max(0, columnCount() - 1))));
    m_settingRow = false;
    setProperty("Row", this->row());
}

void Grid::sourceRowsChanged(int first, int last) {
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(first, 0),
                                m_model->index(last, std::max(0, columnCount() - 1)));
}

GridColumn* Grid::column(int index) const {
    return index >= 0 && index < columnCount() ? m_columns[static_cast<size_t>(index)].get() : nullptr;
}

GridColumn* Grid::column(const QString& name) const {
    for (const auto& c : m_columns)
        if (c->m_caption.compare(name, Qt::CaseInsensitive) == 0) return c.get();
    for (const auto& c : m_columns)
        if (c->m_dataField.compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

GridColumn* Grid::addColumn(const QString& caption, const QString& dataField) {
    const int index = columnCount();
    m_model->beginInsertColumns({}, index, index);
    m_columns.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, index)));
    GridColumn* c = m_columns.back().get();
    c->m_caption = caption;
    c->m_dataField = dataField;
    m_model->endInsertColumns();
    c->setWidth(1200);
    return c;
}

void Grid::removeColumns() {
    if (m_columns.empty()) return;
    m_model->beginRemoveColumns({}, 0, columnCount() - 1);
    m_columns.clear();
    m_model->endRemoveColumns();
}

int Grid::contentWidth(int column) const {
    const GridColumn* c = this->column(column);
    if (!c) return 0;
    int need = headingWidth(horizontalHeader(), shownHeading(c->caption()));
    // The widest text under its row's font; the delegate then adds what it draws around it.
    const QFontMetrics plain(font());
    int widest = -1, widestAdvance = -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, column);
        const QString text = m_model->data(i, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const QVariant f = m_model->data(i, Qt::FontRole);
        const int advance = f.isValid() ? QFontMetrics(f.value<QFont>()).horizontalAdvance(text)
                                        : plain.horizontalAdvance(text);
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widest = r;
        }
    }
    if (widest >= 0) {
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        int cell = itemDelegate()->sizeHint(opt, m_model->index(widest, column)).width();
        if (showGrid()) ++cell; // the grid line is drawn inside the section
        if (c->hasButton()) cell += verticalHeader()->defaultSectionSize() + 4;
        need = std::max(need, cell);
    }
    return need;
}

void Grid::fitColumnsToContents(bool narrow) {
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c) || h->sectionSize(c) <= 0) continue;
        const int need = contentWidth(c);
        if (need > h->sectionSize(c) || (narrow && need > 0)) h->resizeSection(c, need);
    }
}

void Grid::addColumnsFromSource() {
    if (!m_source) return;
    for (int i = 0; i < m_source->fieldCount(); ++i)
        addColumn(m_source->fieldName(i), m_source->fieldName(i));
}

int Grid::rowCount() const {
    return m_model->sourceRows();
}
int Grid::row() const {
    if (m_writingRow >= 0) return m_writingRow;
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
int Grid::col() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

int Grid::firstRow() const {
    // Rows scroll whole, so the scroll bar counts rows.
    // (until the next layout it may still stand past the rows of a new source).
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, rowCount() - 1));
}

void Grid::setFirstRow(int row) {
    // The scroll bar's range follows the rows only once the view has laid them out.
    if (verticalScrollBar()->maximum() < row) const_cast<Grid*>(this)->updateGeometries();
    verticalScrollBar()->setValue(std::clamp(row, 0, std::max(0, rowCount() - 1)));
}

// Moving the current row or column by code (or to none) leaves the selected rows of a
// multi-select grid as they are; in a single-select grid the current cell is the selection.
void Grid::moveCurrent(const QModelIndex& index) {
    if (selectionMode() == QAbstractItemView::ExtendedSelection)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(index);
}

void Grid::setRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    moveCurrent(m_model->index(row, std::max(0, col())));
    scrollTo(currentIndex());
}

void Grid::setCol(int col) {
    if (col < 0 || col >= columnCount()) return;
    moveCurrent(m_model->index(std::max(0, row()), col));
}

QVariant Grid::rowBookmark(int row) const {
    if (!m_source || row < 0 || row >= rowCount()) return {};
    return m_source->bookmark(row);
}

QVariant Grid::bookmark() const {
    return rowBookmark(row());
}

int Grid::rowOfBookmark(const QVariant& bookmark) const {
    return m_source ? m_source->rowOfBookmark(bookmark) : -1;
}

bool Grid::setBookmark(const QVariant& bookmark) {
    const int r = rowOfBookmark(bookmark);
    if (r < 0) return false;
    setRow(r);
    return true;
}

QVariant Grid::cellValue(int row, int column) const {
    return m_model->cellValue(row, column);
}
QString Grid::cellText(int row, int column) const {
    return m_model->cellText(row, column);
}

QVariantList Grid::selectedBookmarks() const {
    return m_selectedOrder;
}

void Grid::onSelectionChanged() {
    QSet<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.insert(i.row());
    QVariantList order;
    // Keep the earlier selections in their order, then the new ones in row order.
    for (const QVariant& b : std::as_const(m_selectedOrder)) {
        const int r = rowOfBookmark(b);
        if (rows.remove(r)) order << b;
    }
    QList<int> added(rows.begin(), rows.end());
    std::sort(added.begin(), added.end());
    for (int r : added)
        if (r < rowCount()) order << rowBookmark(r);
    m_selectedOrder = order;
    Q_EMIT selChange();
}

void Grid::selectBookmark(const QVariant& bookmark, bool selected) {
    const int r = rowOfBookmark(bookmark);
    if (r < 0) return;
    const QItemSelection range(m_model->index(r, 0), m_model->index(r, std::max(0, columnCount() - 1)));
    selectionModel()->select(range, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void Grid::clearSelectedRows() {
    selectionModel()->clearSelection();
}

int Grid::selectedIndex(const QVariant& bookmark) const {
    for (int i = 0; i < m_selectedOrder.size(); ++i)
        if (m_selectedOrder[i] == bookmark) return i;
    return -1;
}

void Grid::setAllowAddNew(bool on) {
    if (on == m_model->m_addRow) return;
    m_model->beginResetModel();
    m_model->m_addRow = on;
    m_model->endResetModel();
}

bool Grid::allowAddNew() const {
    return m_model->m_addRow;
}

void Grid::setRecordSelectors(bool on) {
    verticalHeader()->setVisible(on);
}

void Grid::setRecordSelectorWidth(double twips) {
    verticalHeader()->setFixedWidth(twipsToPixelsX(static_cast<int>(twips), this));
}

void Grid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The current cell selected so far is no row the user chose.
    if (on) clearSelectedRows();
}

void Grid::setMarqueeStyle(Marquee style) {
    setSelectionBehavior(style == Marquee::HighlightRow ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
}

double Grid::rowHeight() const {
    return pixelsToTwipsY(verticalHeader()->defaultSectionSize(), this);
}

void Grid::setRowHeight(double twips) {
    verticalHeader()->setDefaultSectionSize(std::max(1, twipsToPixelsY(static_cast<int>(twips), this)));
}

void Grid::setGridColors(const QColor& back, const QColor& fore) {
    m_back = back;
    m_fore = fore;
    viewport()->update();
}

void Grid::setRowColors(const QColor& evenBack, const QColor& evenFore, const QColor& oddBack,
                        const QColor& oddFore) {
    m_evenBack = evenBack;
    m_evenFore = evenFore;
    m_oddBack = oddBack;
    m_oddFore = oddFore;
    viewport()->update();
}

void Grid::setEditColors(const QColor& back, const QColor& fore) {
    m_editBack = back;
    m_editFore = fore;
}

void Grid::setRowBorderColors(const QColor& even, const QColor& odd) {
    m_evenBorder = even;
    m_oddBorder = odd;
    viewport()->update();
}

void Grid::setRowFonts(const QFont& even, const QFont& odd) {
    m_evenFont = even;
    m_oddFont = odd;
    refreshRowStyles();
}

QFont Grid::headingFont() const {
    return horizontalHeader()->font();
}

QString Grid::shownHeading(const QString& caption) const {
    if (!m_headingWrap) return caption;
    // Broken at the blank that leaves the longer line shortest.
    const QFontMetrics fm(horizontalHeader()->font());
    int best = -1, bestWidth = fm.horizontalAdvance(caption);
    for (int i = caption.indexOf(QLatin1Char(' ')); i > 0; i = caption.indexOf(QLatin1Char(' '), i + 1)) {
        const int w =
            std::max(fm.horizontalAdvance(caption.left(i)), fm.horizontalAdvance(caption.mid(i + 1)));
        if (w < bestWidth) {
            bestWidth = w;
            best = i;
        }
    }
    if (best < 0) return caption;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

void Grid::setHeadingWrap(bool on) {
    m_headingWrap = on;
    QHeaderView* h = horizontalHeader();
    // Every heading as tall as two lines, wrapped or not, so that one row of headings lines up.
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.text = QStringLiteral("X\nX");
    h->setMinimumHeight(on ? h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).height()
                           : 0);
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    for (const auto& c : m_columns)
        fitHeading(h, c->m_index, shownHeading(c->m_caption));
    updateGeometries();
}

void Grid::setHeadingFont(const QFont& font) {
    QHeaderView* h = horizontalHeader();
    h->setFont(font);
    for (const auto& c : m_columns)
        fitHeading(h, c->m_index, shownHeading(c->m_caption));
    updateGeometries();
}

int Grid::firstVisibleColumn() const {
    QHeaderView* h = horizontalHeader();
    const int at = h->logicalIndexAt(0);
    if (at >= 0) return at;
    // Nothing under the left edge (no columns shown): the first visible one in display order.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
    return 0;
}

void Grid::setFirstVisibleColumn(int column) {
    if (column < 0 || column >= columnCount()) return;
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(column));
}

int Grid::columnPosition(int column) const {
    return horizontalHeader()->visualIndex(column);
}

void Grid::setColumnPosition(int column, int position) {
    QHeaderView* h = horizontalHeader();
    if (column < 0 || column >= columnCount() || position < 0 || position >= columnCount()) return;
    h->moveSection(h->visualIndex(column), position);
}

void Grid::setRowStyleHandler(RowStyleHandler handler) {
    m_rowStyle = std::move(handler);
    refreshRowStyles();
}

void Grid::refreshRowStyles() {
    m_model->m_styleRow = -1;
    viewport()->update();
}

// ---- editing ----

namespace {
struct ActiveUpdate {
    Grid* grid = nullptr;
    ColumnUpdate* update = nullptr;
};
ActiveUpdate g_active;
} // namespace

void Grid::setColumnValue(int column, const QVariant& value) {
    if (column < 0 || column >= columnCount() || row() < 0) return;
    // Inside beforeColUpdate the edited column's value is the value about to be stored.
    if (g_active.grid == this && g_active.update && g_active.update->column == column) {
        g_active.update->newValue = value;
        return;
    }
    const int r = row();
    if (m_pendingRow >= 0 && m_pendingRow != r && !commitRow()) return;
    m_pendingRow = r;
    m_pending[column] = value;
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(r, 0), m_model->index(r, columnCount() - 1));
}

bool Grid::editCell(int row, int column, const QVariant& value) {
    GridColumn* c = this->column(column);
    if (!c || !m_allowUpdate || c->isLocked()) return false;
    const QVariant old = cellValue(row, column);
    if (sameText(old, value)) return true;
    if (m_pendingRow >= 0 && m_pendingRow != row && !commitRow()) return false;
    if (m_model->isNewRow(row) && m_pendingRow != row) {
        if (this->row() != row) setRow(row);
        bool cancel = false;
        Q_EMIT onAddNew(cancel);
        if (cancel) {
            cancelUpdate();
            return false;
        }
    }

    ColumnUpdate u{column, old, value, false};
    const ActiveUpdate outer = g_active;
    g_active = {this, &u};
    Q_EMIT beforeColUpdate(u);
    g_active = outer;

    m_pendingRow = row;
    m_pending[column] = u.cancel ? u.oldValue : u.newValue;
    // A cell back at its stored value is no change.
    if (row < rowCount() && c->fieldIndex() >= 0 &&
        sameText(m_pending[column], m_source->value(row, c->fieldIndex())))
        m_pending.erase(column);
    if (m_pending.empty()) m_pendingRow = -1;
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(row, 0), m_model->index(row, columnCount() - 1));
    if (!u.cancel) Q_EMIT afterColUpdate(column);
    return true;
}

bool Grid::commitRow(bool keepRefused) {
    if (m_pendingRow < 0 || m_committing || !m_source) return true;
    m_committing = true;
    bool cancel = false;
    m_writingRow = m_pendingRow;
    Q_EMIT beforeUpdate(cancel);
    m_writingRow = -1;
    if (cancel) {
        cancelUpdate();
        m_committing = false;
        return false;
    }
    RowValues values;
    for (const auto& [col, v] : m_pending) {
        const int field = m_columns[static_cast<size_t>(col)]->fieldIndex();
        if (field >= 0) values[field] = v;
    }
    const int row = m_pendingRow;
    const bool isNew = m_model->isNewRow(row);
    const std::map<int, QVariant> pending = m_pending;
    m_pendingRow = -1;
    m_pending.clear();
    QString error;
    bool ok = true;
    if (isNew) {
        const int added = m_source->insertRow(values, &error);
        ok = added >= 0;
        if (ok && m_movingTo < 0) setRow(added);
    } else if (!values.empty()) {
        ok = m_source->writeRow(row, values, &error);
    }
    if (!ok) {
        bool cancelDisplay = false;
        Q_EMIT writeError(error, cancelDisplay);
        if (!cancelDisplay) msgBox(error, Buttons::OK, Icon::Exclamation, window()->windowTitle());
        if (m_keepRefusedRow || keepRefused) {
            m_pendingRow = row;
            m_pending = pending;
        }
        m_model->m_styleRow = -1;
        viewport()->update();
        verticalHeader()->viewport()->update();
    } else {
        Q_EMIT(isNew ? afterInsert() : afterUpdate());
    }
    m_committing = false;
    return ok;
}

bool Grid::holds(const QWidget* w) const {
    // Across window boundaries: an editor's drop-down list is a window of its own.
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

void Grid::commitOnLeave() {
    if (m_pendingRow < 0 || holds(QApplication::focusWidget())) return;
    if (state() == QAbstractItemView::EditingState) return;
    commitRow(true);
}

bool Grid::commitBeforeClose() {
    if (m_pendingRow < 0 && state() != QAbstractItemView::EditingState) return true;
    takeOpenEditor();
    if (commitRow(true)) return true;
    if (msgBox(QStringLiteral("The row could not be saved. Close anyway and lose its changes?"),
               Buttons::YesNo, Icon::Question, window()->windowTitle()) != Answer::Yes)
        return false;
    cancelUpdate();
    return true;
}

void Grid::takeOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex()); editor)
        commitData(editor);
    else if (QWidget* fw = QApplication::focusWidget(); fw && isAncestorOf(fw))
        commitData(fw);
    closePersistentEditor(currentIndex());
}

bool Grid::update() {
    takeOpenEditor();
    return commitRow();
}

void Grid::cancelUpdate() {
    const int r = m_pendingRow;
    m_pendingRow = -1;
    m_pending.clear();
    if (r >= 0 && r < m_model->rowCount()) {
        m_model->m_styleRow = -1;
        Q_EMIT m_model->dataChanged(m_model->index(r, 0), m_model->index(r, columnCount() - 1));
    }
}

bool Grid::deleteRowAt(int r, bool* failed) {
    if (failed) *failed = false;
    if (!m_source || r < 0 || r >= rowCount()) return false;
    cancelUpdate();
    if (row() != r) setRow(r);
    bool cancel = false;
    Q_EMIT beforeDelete(cancel);
    if (cancel) return false;
    QString error;
    if (!m_source->deleteRow(r, &error)) {
        if (failed) *failed = true;
        bool cancelDisplay = false;
        Q_EMIT writeError(error, cancelDisplay);
        if (!cancelDisplay) msgBox(error, Buttons::OK, Icon::Exclamation, window()->windowTitle());
        return false;
    }
    if (rowCount() > 0) setRow(std::min(r, rowCount() - 1));
    Q_EMIT afterDelete();
    return true;
}

bool Grid::deleteCurrentRow() {
    return deleteRowAt(row(), nullptr);
}

int Grid::deleteSelectedRows() {
    QList<int> rows;
    for (const QVariant& b : std::as_const(m_selectedOrder))
        if (const int r = rowOfBookmark(b); r >= 0 && r < rowCount()) rows << r;
    if (rows.isEmpty()) return deleteCurrentRow() ? 1 : 0;
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    clearSelectedRows();
    int deleted = 0;
    for (int r : std::as_const(rows)) {
        bool failed = false;
        if (deleteRowAt(r, &failed)) ++deleted;
        if (failed) break;
    }
    return deleted;
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    const int lastRow = previous.isValid() ? previous.row() : -1;
    const int lastCol = previous.isValid() ? previous.column() : -1;
    if (current.row() != lastRow) {
        if (m_pendingRow >= 0 && m_pendingRow != current.row() && !m_committing) {
            const int left = m_pendingRow;
            const bool wasNew = m_model->isNewRow(left);
            m_movingTo = current.row();
            const bool written = commitRow();
            m_movingTo = -1;
            if (!written && m_keepRefusedRow && m_pendingRow >= 0) {
                // The refused row keeps the cursor.
                setCurrentIndex(m_model->index(m_pendingRow, std::max(0, lastCol)));
                return;
            }
            // Reading the rows again after the write put the cursor on the written row; the
            // user chose another. A new row stored before it pushes it one down.
            int target = current.row();
            if (written && wasNew && target >= left) ++target;
            if (written && target != row() && target < m_model->rowCount()) {
                setCurrentIndex(m_model->index(target, current.column()));
                return;
            }
        }
        if (m_source && current.isValid() && current.row() < rowCount()) {
            m_settingRow = true;
            m_source->setCurrentRow(current.row());
            m_settingRow = false;
        }
    }
    setProperty("Row", current.isValid() ? current.row() : -1);
    verticalHeader()->viewport()->update();
    if (current.row() != lastRow || current.column() != lastCol) Q_EMIT rowColChange(lastRow, lastCol);
}

void Grid::postMsg(int message) {
    QTimer::singleShot(0, this, [this, message] { Q_EMIT postMessage(message); });
}

// ---- keys and mouse ----

bool Grid::routeKey(QKeyEvent* e) {
    return routeKeyEvent(
        this, e, [this](int& code, int shift) { Q_EMIT keyDown(code, shift); },
        [this](int& ascii) { Q_EMIT keyPress(ascii); });
}

void Grid::keyPressEvent(QKeyEvent* e) {
    const bool routed = e == m_routedKey;
    m_routedKey = nullptr;
    if (!routed && routeKey(e)) return;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && commitRowOnEnter()) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && m_allowDelete && state() != QAbstractItemView::EditingState) {
        deleteSelectedRows();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool Grid::commitRowOnEnter() {
    if (m_pendingRow < 0 || state() == QAbstractItemView::EditingState) return false;
    commitRow(true);
    return true;
}

void Grid::keyReleaseEvent(QKeyEvent* e) {
    Q_EMIT keyUp(keyCode(e), shiftState(e->modifiers()));
    QTableView::keyReleaseEvent(e);
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into a cell editor go through the same handlers as keys on the grid.
    if (event->type() == QEvent::KeyPress && watched != horizontalHeader()->viewport()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && isAncestorOf(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A character a handler replaces goes to the editor it was typed into: sent to
            // the grid it would end the edit and begin another.
            if (routeKeyEvent(
                    w, key, [this](int& code, int shift) { Q_EMIT keyDown(code, shift); },
                    [this](int& ascii) { Q_EMIT keyPress(ascii); }))
                return true;
            // The same event comes up to the grid if the editor ignores it (Enter, Escape):
            // its handlers have had it already.
            m_routedKey = key;
            QMetaObject::invokeMethod(
                this, [this] { m_routedKey = nullptr; }, Qt::QueuedConnection);
            // Enter in a cell stores the cell (queued by the editor's delegate), then the row.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                QMetaObject::invokeMethod(
                    this, [this] { commitRowOnEnter(); }, Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::Close && (m_pendingRow >= 0 || state() == EditingState)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && w->isAncestorOf(this) && !commitBeforeClose()) {
            event->ignore();
            return true;
        }
    }
    if (watched == horizontalHeader()->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = horizontalHeader()->viewport()->mapTo(this, me->position().toPoint());
        const int button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
        const double x = pixelsToTwipsX(p.x(), this), y = pixelsToTwipsY(p.y(), this);
        if (event->type() == QEvent::MouseButtonPress)
            Q_EMIT mouseDown(button, shiftState(me->modifiers()), x, y);
        else
            Q_EMIT mouseUp(button, shiftState(me->modifiers()), x, y);
    }
    return QTableView::eventFilter(watched, event);
}

void Grid::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    // The windows the grid stands in tell it when they close (the form, its frame, the main
    // window), wherever the grid was put since it was made.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        w->installEventFilter(this);
}

void Grid::mousePressEvent(QMouseEvent* e) {
    m_pressRow = m_pressCol = -1;
    if (e->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid() && at.row() < rowCount()) {
            m_pressAt = e->position().toPoint();
            m_pressRow = at.row();
            m_pressCol = at.column();
        }
    }
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    Q_EMIT mouseDown(button, shiftState(e->modifiers()), pixelsToTwipsX(p.x(), this),
                     pixelsToTwipsY(p.y(), this));
    QTableView::mousePressEvent(e);
}

void Grid::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressRow >= 0 && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow, column = m_pressCol;
        m_pressRow = m_pressCol = -1;
        Q_EMIT dragCell(rowBookmark(row), column);
        // A drag under way takes the pointer: the grid selects nothing on the way out.
        if (isDragging()) return;
    }
    QTableView::mouseMoveEvent(e);
}

int Grid::rowContaining(double y) const {
    const int inView = twipsToPixelsY(static_cast<int>(std::lround(y)), this) - viewport()->geometry().top();
    if (inView < 0 || inView >= viewport()->height()) return -1;
    const int row = rowAt(inView);
    return row < rowCount() ? row : -1;
}

int Grid::colContaining(double x) const {
    const int inView = twipsToPixelsX(static_cast<int>(std::lround(x)), this) - viewport()->geometry().left();
    if (inView < 0 || inView >= viewport()->width()) return -1;
    return columnAt(inView);
}

void Grid::mouseReleaseEvent(QMouseEvent* e) {
    m_pressRow = m_pressCol = -1;
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    Q_EMIT mouseUp(button, shiftState(e->modifiers()), pixelsToTwipsX(p.x(), this),
                   pixelsToTwipsY(p.y(), this));
    QTableView::mouseReleaseEvent(e);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* e) {
    Q_EMIT dblClick();
    QTableView::mouseDoubleClickEvent(e);
}

// ---- printing ----

void Grid::printTo(QPagedPaintDevice* device) {
    QPainter p(device);
    if (!p.isActive()) return;
    const QRect page = p.viewport();
    QFont font = this->font();
    font.setPointSizeF(9);
    p.setFont(font);
    const QFontMetrics fm(font, device);
    const int line = fm.height() + 4;
    std::vector<int> cols;
    int total = 0;
    for (int v = 0; v < columnCount(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (isColumnHidden(c)) continue;
        cols.push_back(c);
        total += std::max(1, columnWidth(c));
    }
    if (cols.empty()) return;
    const double scale = static_cast<double>(page.width()) / total;
    std::vector<int> widths;
    for (int c : cols)
        widths.push_back(static_cast<int>(std::max(1, columnWidth(c)) * scale));

    int y = 0;
    auto header = [&] {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, m_printCaption);
        y += line;
        int x = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            p.drawText(QRect(x + 2, y, widths[i] - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                       m_columns[static_cast<size_t>(cols[i])]->caption());
            x += widths[i];
        }
        y += line;
        p.drawLine(0, y, page.width(), y);
        p.setFont(font);
    };
    header();
    for (int r = 0; r < rowCount(); ++r) {
        if (y + line > page.height()) {
            device->newPage();
            y = 0;
            header();
        }
        int x = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            const int align = m_model->data(m_model->index(r, cols[i]), Qt::TextAlignmentRole).toInt();
            p.drawText(QRect(x + 2, y, widths[i] - 4, line), align, cellText(r, cols[i]));
            x += widths[i];
        }
        y += line;
    }
}

bool Grid::print() {
    QPrinter printer(QPrinter::HighResolution);
    if (!printDialog(printer, m_printCaption)) return false;
    printTo(&printer);
    return true;
}

// ---- drop-down ----

GridDropDown::GridDropDown(const QString& name, QObject* parent)
    : QObject(parent) {
    setObjectName(name);
}

void GridDropDown::setRowSource(RowSource* source) {
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_index.clear();
    m_row = -1;
    if (source) {
        connect(source, &RowSource::reset, this, [this] {
            m_index.clear();
            m_row = -1;
        });
        connect(source, &RowSource::rowsChanged, this, [this] { m_index.clear(); });
    }
}

void GridDropDown::addColumn(const QString& caption, const QString& field, double widthTwips) {
    m_columns.push_back({caption, field, widthTwips});
}

void GridDropDown::setRow(int row) {
    m_row = m_source && row >= 0 && row < m_source->rowCount() ? row : -1;
    Q_EMIT rowChanged(m_row);
}

QVariant GridDropDown::listValue(int row) const {
    if (!m_source) return {};
    return m_source->value(row, m_source->fieldIndex(m_listField));
}

int GridDropDown::findRow(const QVariant& value) const {
    if (!m_source || value.isNull()) return -1;
    if (m_index.isEmpty()) {
        const int field = m_source->fieldIndex(m_listField);
        if (field < 0) return -1;
        for (int r = m_source->rowCount() - 1; r >= 0; --r)
            m_index.insert(formatValue(m_source->value(r, field), {}).toLower(), r);
    }
    return m_index.value(formatValue(value, {}).toLower(), -1);
}

QVariant GridDropDown::columnValue(const QString& field) const {
    if (!m_source || m_row < 0) return {};
    return m_source->value(m_row, m_source->fieldIndex(field));
}

} // namespace forms
