// The table model over the grid's row source: shown text, colours, check states and headings.

#include "platform/forms/grid.h"
#include "platform/forms/grid/gridparts.h"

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

QVariant firstColour(std::initializer_list<QColor> colours) {
    for (const QColor& c : colours)
        if (c.isValid()) return c;
    return {};
}

} // namespace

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

} // namespace forms
