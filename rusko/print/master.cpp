#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"
#include "rusko/print/blocks.h"
#include "rusko/print/reports.h"

#include <QGuiApplication>
#include <QScreen>

namespace rusko {

namespace {

constexpr qint32 kWidest = 14505; // twips of columns a landscape page takes

int alignmentOf(forms::GridColumn::Align a) {
    // General prints left.
    return a == forms::GridColumn::Align::Right ? 1 : a == forms::GridColumn::Align::Center ? 2 : 0;
}

QString nameOf(const forms::GridColumn& c) {
    return c.dataField().isEmpty() ? c.caption() : c.dataField();
}

bool ticked(const forms::GridColumn& c) {
    if (c.isCheckBox()) return c.isTickedValue(c.value());
    bool number = false;
    const double v = c.text().toDouble(&number);
    return number ? v == -1 : c.text().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Puts the grid's first visible column back however the build ends.
struct KeepScroll {
    forms::Grid& grid;
    int column;
    explicit KeepScroll(forms::Grid& g)
        : grid(g)
        , column(g.firstVisibleColumn()) {}
    ~KeepScroll() { grid.setFirstVisibleColumn(column); }
};

} // namespace

std::optional<report::RuntimeLayout> MasterFrequencyLayout(forms::Grid& grid, const QString& incidentName) {
    report::RuntimeLayout l;
    l.name = QStringLiteral("Master Frequency List - ") + incidentName;
    l.orientation = 2;
    l.detailHeight = 10830;
    l.left = 540;
    l.top = 180;
    l.right = 360;
    l.bottom = 180;
    ReportBlocks b(l);
    b.AddLabel(0, 500, 0, 12160, QStringLiteral("Master Frequency List - ") + incidentName, 12, true, 2, 1,
               Qt::white, 0);
    const int rowHeight = qRound(grid.rowHeight());
    KeepScroll keep(grid);
    grid.setFirstVisibleColumn(0);
    const int count = grid.columnCount();
    qint32 total = 0;
    int firstLeft = 0, right = 0, headerTop = 600;
    for (int i = 1; i < count; ++i) {
        const forms::GridColumn& c = *grid.column(i);
        const int left = qRound(c.left()), width = qRound(c.width());
        headerTop = qRound(c.top()) + 600;
        total += width;
        b.AddLabel(left, rowHeight, headerTop, width, nameOf(c), 10, true, alignmentOf(c.alignment()), 1,
                   Qt::white, 0);
        if (i == 1) firstLeft = left;
        if (i == count - 1) right = left + width;
    }
    if (total > kWidest) {
        forms::msgBox(QStringLiteral("The Master Frequency List is too wide to print.\r\n"
                                     "Please reduce the width of the columns and try again."),
                      forms::Buttons::OK);
        return std::nullopt;
    }
    b.AddLine(firstLeft, right, headerTop, headerTop);
    // Pages break between rows; the header is not repeated.
    const qint32 printable = 12240 - l.top - l.bottom;
    qint32 rowTop = headerTop, pageStart = 0;
    for (int r = 0; r < grid.rowCount(); ++r) {
        grid.setRow(r);
        rowTop += rowHeight;
        if (rowTop + rowHeight - pageStart > printable) {
            l.cuts.push_back(rowTop);
            pageStart = rowTop;
        }
        for (int i = 1; i < count; ++i) {
            const forms::GridColumn& c = *grid.column(i);
            const int left = qRound(c.left()), width = qRound(c.width());
            if (nameOf(c).toUpper() == QLatin1String("SHOW"))
                b.AddCellCheckBox(left, rowHeight, rowTop, width, ticked(c));
            else
                b.AddField(left, rowHeight, rowTop, width, c.text(), 10, false, alignmentOf(c.alignment()),
                           Qt::white, 0);
        }
        b.AddLine(firstLeft, right, rowTop, rowTop);
    }
    if (grid.rowCount() > 0) grid.moveFirst();
    const qint32 bottom = rowTop + rowHeight;
    b.AddLine(firstLeft, right, bottom, bottom);
    for (int i = 1; i < count; ++i) {
        const int left = qRound(grid.column(i)->left());
        b.AddLine(left, left, headerTop, bottom);
    }
    b.AddLine(right, right, headerTop, bottom);
    return l;
}

void CreateMasterFrequency(forms::Grid& grid, const QString& incidentName, const PrintRun& run) {
    auto layout = MasterFrequencyLayout(grid, incidentName);
    if (!layout) return;
    const QScreen* s = QGuiApplication::primaryScreen();
    const int height = s ? forms::pixelsToTwipsY(s->availableGeometry().height()) : 11000;
    Deliver(std::move(*layout), run, QRect(500, 500, 14500, height - 1000), 2);
}

} // namespace rusko
