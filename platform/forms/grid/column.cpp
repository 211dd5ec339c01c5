// A grid column: its caption, field, width, format and the hooks that compute or show its cells.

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

} // namespace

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

} // namespace forms
