// The grid's construction, caption line, filter bar and binding to its row source.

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

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this)) {
    setModel(m_model);
    setItemDelegate(makeGridDelegate(this));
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
    m_focusWatch.watch(this, [this](QWidget* old, QWidget* now) {
        if (m_pendingRow < 0 || !now || !holds(old) || holds(now)) return;
        // A box raised over the grid (a check's message) is no leaving.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window()) return;
        // A menu may run a command that opens another window: decided once it has closed.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (m_leftForPopup) m_leftForPopup->removeEventFilter(this);
            m_leftForPopup = popup;
            popup->installEventFilter(this);
            return;
        }
        QMetaObject::invokeMethod(this, &Grid::commitOnLeave, Qt::QueuedConnection);
    });
}

Grid::~Grid() {
    // The headings, bars and selection still signal while the widgets below are torn down (a grid
    // shown as a window is closed first): none of it may reach this grid once it is going.
    for (QObject* sender :
         std::initializer_list<QObject*>{horizontalHeader(), verticalHeader(), horizontalScrollBar(),
                                         verticalScrollBar(), selectionModel(), m_model})
        if (sender) QObject::disconnect(sender, nullptr, this, nullptr);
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
    forgetPendingRow();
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
    forgetPendingRow();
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

} // namespace forms
