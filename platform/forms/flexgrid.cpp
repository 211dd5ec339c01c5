#include "platform/forms/flexgrid.h"

#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace forms {

namespace {

constexpr int kPictureRole = Qt::UserRole + 1;

// The heading row in the button colour, and a cell's picture centred over its text.
class FlexDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.row() == 0) {
            painter->fillRect(option.rect, option.palette.button());
            QStyleOptionViewItem heading(option);
            heading.state &= ~QStyle::State_Selected;
            QStyledItemDelegate::paint(painter, heading, index);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        const QPixmap picture = index.data(kPictureRole).value<QPixmap>();
        if (!picture.isNull()) {
            QRect target(QPoint(0, 0), picture.size());
            target.moveCenter(option.rect.center());
            painter->drawPixmap(target, picture);
        }
    }
};

Qt::Alignment qtAlignment(FlexGrid::Align align) {
    switch (align) {
    case FlexGrid::Align::Center:
        return Qt::AlignCenter;
    case FlexGrid::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(2, 2, parent) {
    // Row 0 is shown as the column headings, so that it stays in sight when the rows scroll.
    setRowHidden(0, true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FlexDelegate(this));
    verticalHeader()->setDefaultSectionSize(twipsToPixelsY(240, this));
    m_align.assign(2, Align::General);
    m_widths.assign(2, -1);
    for (int c = 0; c < 2; ++c)
        setColWidth(c, -1);
}

QTableWidgetItem* FlexGrid::cell(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(row == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(
            qtAlignment(col < static_cast<int>(m_align.size()) ? m_align[col] : Align::General));
        setItem(row, col, it);
    }
    return it;
}

void FlexGrid::Clear() {
    for (int c = 0; c < columnCount(); ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c)) {
                it->setText({});
                it->setData(kPictureRole, QVariant());
            }
}

void FlexGrid::setCols(int cols) {
    cols = std::max(cols, 1);
    setColumnCount(cols);
    m_align.resize(cols, Align::General);
    const int old = static_cast<int>(m_widths.size());
    m_widths.resize(cols, -1);
    for (int c = old; c < cols; ++c)
        setColWidth(c, -1);
    if (m_col >= cols) m_col = cols - 1;
}

void FlexGrid::setRows(int rows) {
    setRowCount(std::max(rows, 1));
    if (m_row >= rowCount()) setRow(rowCount() - 1);
    if (m_rowSel >= rowCount()) m_rowSel = rowCount() - 1;
}

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= static_cast<int>(m_widths.size())) return 0;
    return m_widths[col] < 0 ? defaultColWidth() : m_widths[col];
}

void FlexGrid::setColWidth(int col, int twips) {
    if (col < 0 || col >= columnCount()) return;
    m_widths[col] = twips;
    const int px = twipsToPixelsX(twips < 0 ? defaultColWidth() : twips, this);
    setColumnHidden(col, px == 0);
    if (px > 0) setColumnWidth(col, std::max(px, headingWidth(horizontalHeader(), TextMatrix(0, col))));
}

FlexGrid::Align FlexGrid::ColAlignment(int col) const {
    return col >= 0 && col < static_cast<int>(m_align.size()) ? m_align[col] : Align::General;
}

void FlexGrid::setColAlignment(int col, Align align) {
    if (col < 0 || col >= columnCount()) return;
    m_align[col] = align;
    applyAlignment(col);
}

void FlexGrid::applyAlignment(int col) {
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col)) it->setTextAlignment(qtAlignment(m_align[col]));
    if (QTableWidgetItem* heading = horizontalHeaderItem(col))
        heading->setTextAlignment(qtAlignment(m_align[col]));
}

QString FlexGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
    cell(row, col)->setText(text);
    if (row == 0) {
        auto* heading = new QTableWidgetItem(text);
        heading->setTextAlignment(qtAlignment(m_align[col]));
        setHorizontalHeaderItem(col, heading);
        if (!isColumnHidden(col))
            setColumnWidth(col, std::max(columnWidth(col), headingWidth(horizontalHeader(), text)));
    }
}

void FlexGrid::AddItem(const QString& itemText, int index) {
    if (index < 0 || index > rowCount()) index = rowCount();
    index = std::max(index, 1);
    insertRow(index);
    const QStringList cells = itemText.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount(); ++c)
        cell(index, c)->setText(c < cells.size() ? cells[c] : QString());
    // Row and RowSel are indexes: they stay, whatever row now stands there.
    markCurrent();
}

void FlexGrid::RemoveItem(int index) {
    if (index < 1 || index >= rowCount()) return;
    if (rowCount() <= 2) {
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(index, c)) {
                it->setText({});
                it->setData(kPictureRole, QVariant());
            }
        return;
    }
    removeRow(index);
    if (m_row >= rowCount()) m_row = rowCount() - 1;
    if (m_rowSel >= rowCount()) m_rowSel = rowCount() - 1;
    markCurrent();
}

void FlexGrid::setRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    m_row = row;
    m_rowSel = row;
    markCurrent();
}

void FlexGrid::setCol(int col) {
    if (col < 0 || col >= columnCount()) return;
    m_col = col;
}

void FlexGrid::setRowSel(int row) {
    if (row < 0 || row >= rowCount()) return;
    m_rowSel = row;
}

void FlexGrid::markCurrent() {
    const QSignalBlocker block(this);
    clearSelection();
    if (m_row > 0 && m_row < rowCount()) selectRow(m_row);
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap& picture) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
    cell(row, col)->setData(kPictureRole, picture.isNull() ? QVariant() : QVariant::fromValue(picture));
}

QPixmap FlexGrid::CellPicture(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(kPictureRole).value<QPixmap>() : QPixmap();
}

void FlexGrid::clickCell(int row, int col) {
    // A click on the heading row leaves the current row where it is.
    if (row > 0) setRow(row);
    setCol(col);
    Q_EMIT Click();
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || event->button() != Qt::LeftButton) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    clickCell(at.row(), at.column());
    event->accept();
}

bool FlexGrid::viewportEvent(QEvent* event) {
    // A scroll bar that comes with wider columns must not cover the current row, often the one
    // just saved: a row in sight before the viewport shrank is kept in sight.
    if (event->type() == QEvent::Resize && m_row > 0 && m_row < rowCount()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int top = rowViewportPosition(m_row), bottom = top + rowHeight(m_row);
        const int was = resize->oldSize().height(), now = resize->size().height();
        if (now < was && top >= 0 && bottom <= was && bottom > now)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    int col = 0;
                    while (col < columnCount() && isColumnHidden(col))
                        ++col;
                    if (m_row > 0 && m_row < rowCount() && col < columnCount())
                        scrollTo(model()->index(m_row, col));
                },
                Qt::QueuedConnection);
    }
    return QTableWidget::viewportEvent(event);
}

} // namespace forms
