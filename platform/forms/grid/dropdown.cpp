// A drop-down list bound to a column: its row source, columns and lookups.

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
