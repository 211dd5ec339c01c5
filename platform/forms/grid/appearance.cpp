// Row height, colours, fonts and per-row styles.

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

void Grid::setRowStyleHandler(RowStyleHandler handler) {
    m_rowStyle = std::move(handler);
    refreshRowStyles();
}

void Grid::refreshRowStyles() {
    m_model->m_styleRow = -1;
    viewport()->update();
}

} // namespace forms
