// Printing the grid's rows page by page.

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

} // namespace forms
