// The grid's columns: adding them, fitting widths to what they show, headings and positions.

#include "platform/forms/grid.h"
#include "platform/forms/grid/gridparts.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/format.h"
#include "platform/forms/keys.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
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

void fitHeading(QHeaderView* h, int section, const QString& caption) {
    const int size = h->sectionSize(section);
    if (size > 0) h->resizeSection(section, std::max(size, headingWidth(h, caption)));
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

int Grid::contentWidth(int column, bool withHeading) const {
    const GridColumn* c = this->column(column);
    if (!c) return 0;
    int need = withHeading ? headingWidth(horizontalHeader(), shownHeading(c->caption())) : 0;
    // The widest text under its row's font; the delegate then adds what it draws around it.
    const QFontMetrics plain(font());
    int widest = -1, widestAdvance = -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, column);
        QString text = m_model->data(i, Qt::DisplayRole).toString();
        if (m_paddedKeysHidden) text = withoutPaddedKey(text); // as the delegate draws it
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

void Grid::widenToColumns() {
    fitColumnsToContents();
    const QHeaderView* rows = verticalHeader();
    const int chrome = (rows->isHidden() ? 0 : std::max(rows->width(), rows->sizeHint().width())) +
                       2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int columns = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) columns += columnWidth(c);
    setMinimumWidth(0);
    QWidget* w = window();
    // The width the window was made with, the least it narrows back to for narrow columns.
    const char* designed = "forms.designedWidth";
    if (!w->property(designed).isValid()) w->setProperty(designed, w->width());
    const int rest = (w->layout() ? w->layout()->minimumSize().width() - minimumSizeHint().width() : 0) +
                     (w->frameGeometry().width() - w->width());
    const int room = availableArea(w).width() - rest - chrome;
    if (columns > room && room > 0) {
        for (int c = 0; c < columnCount(); ++c)
            if (!isColumnHidden(c)) setColumnWidth(c, columnWidth(c) * room / columns);
        columns = room;
    }
    setMinimumWidth(columns + chrome);
    // The window grown now, or narrowed back after wider columns, and moved back where it would
    // leave the screen.
    if (w->layout()) {
        w->layout()->activate();
        const int fits = std::max(w->property(designed).toInt(), w->layout()->minimumSize().width());
        if (w->isWindow() && w->width() > fits && !(w->windowState() & Qt::WindowMaximized))
            w->resize(fits, w->height());
    }
    const QRect frame = w->frameGeometry();
    const QRect fitted = fitInto(frame, availableArea(w));
    if (fitted.topLeft() != frame.topLeft()) w->move(fitted.topLeft());
}

void Grid::addColumnsFromSource() {
    if (!m_source) return;
    for (int i = 0; i < m_source->fieldCount(); ++i)
        addColumn(m_source->fieldName(i), m_source->fieldName(i));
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

} // namespace forms
