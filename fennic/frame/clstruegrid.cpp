#include "fennic/frame/clstruegrid.h"

#include "fennic/frame/basfennic.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

#include <QApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace fennic {

namespace {

const QString kGrids = QStringLiteral("GRIDS");

// A row style's font from the scheme: an empty face or a size of 0 leaves the grid's own.
QFont rowFont(const forms::Grid* grid, qint16 bold, qint16 italic, const QString& name, qint16 size) {
    QFont f = grid->font();
    if (!name.trimmed().isEmpty()) f.setFamily(name);
    if (size > 0) f.setPointSize(size);
    f.setBold(bold != 0);
    f.setItalic(italic != 0);
    return f;
}

// The number at the start of the text (blanks skipped), 0 when none.
double leadingTwips(const QString& text) {
    static const QRegularExpression n(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto m = n.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// Walks a comma list as the settings keep it: values in column order, the last one used for
// every column left over.
template <typename Apply> void walkList(QString text, int count, Apply apply) {
    for (int i = 0; i < count; ++i) {
        apply(i, leadingTwips(text));
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) text = text.mid(comma + 1);
    }
}

QList<forms::Grid*> gridsOf(QWidget* window) {
    QList<forms::Grid*> out;
    if (!window) return out;
    for (forms::Grid* g : window->findChildren<forms::Grid*>())
        if (clsTrueGrid::isDataGrid(g)) out << g;
    return out;
}

qint16 boolNumber(qint32 v) {
    return v != 0 ? -1 : 0;
}

} // namespace

QColor colorFromNumber(qint32 number) {
    if (number < 0) return {};
    const quint32 n = static_cast<quint32>(number);
    return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                  static_cast<int>((n >> 16) & 0xFF));
}

qint32 numberFromColor(const QColor& color) {
    if (!color.isValid()) return 0;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString widthText(double twips) {
    QString t = QString::number(twips, 'g', 7);
    return t;
}

clsTrueGrid& clsTrueGrid::instance() {
    static clsTrueGrid g;
    return g;
}

clsTrueGrid::clsTrueGrid() {
    m_api.SetFileName(SettingsFilePath());
    SetDefaultColor();
}

bool clsTrueGrid::isDataGrid(const forms::Grid* grid) {
    if (!grid || qobject_cast<const forms::DataList*>(grid)) return false;
    if (grid->property("flexGrid").toBool()) return false;
    for (const QObject* p = grid->parent(); p; p = p->parent())
        if (qobject_cast<const forms::DataCombo*>(p)) return false;
    return true;
}

void clsTrueGrid::SetDefaultColor() {
    auto colour = [&](const char* key, qint32& field) {
        bool ok = false;
        const qlonglong v = m_api.GetString(kGrids, QLatin1String(key)).trimmed().toLongLong(&ok);
        if (ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            field = static_cast<qint32>(v);
    };
    colour("BackColor", BackColor);
    colour("BackColorEven", BackColorEven);
    colour("BackColorOdd", BackColorOdd);
    colour("BorderColorOdd", BorderColorOdd);
    colour("BorderColorEven", BorderColorEven);
    colour("ForeColor", ForeColor);
    colour("ForeColorEven", ForeColorEven);
    colour("ForeColorOdd", ForeColorOdd);
    colour("EditBackColor", EditBackColor);
    colour("EditForeColor", EditForeColor);
    FontBoldOdd = boolNumber(m_api.GetInteger(kGrids, QStringLiteral("FontBoldOdd")));
    FontBoldEven = boolNumber(m_api.GetInteger(kGrids, QStringLiteral("FontBoldEven")));
    FontItalicOdd = boolNumber(m_api.GetInteger(kGrids, QStringLiteral("FontItalicOdd")));
    FontItalicEven = boolNumber(m_api.GetInteger(kGrids, QStringLiteral("FontItalicEven")));
    FontNameOdd = m_api.GetString(kGrids, QStringLiteral("FontNameOdd"));
    FontNameEven = m_api.GetString(kGrids, QStringLiteral("FontNameEven"));
    FontSizeOdd = static_cast<qint16>(m_api.GetInteger(kGrids, QStringLiteral("FontSizeOdd")));
    FontSizeEven = static_cast<qint16>(m_api.GetInteger(kGrids, QStringLiteral("FontSizeEven")));
}

void clsTrueGrid::SaveDefaultColor() {
    auto put = [&](const char* key, const QString& value) {
        m_api.WriteString(kGrids, QLatin1String(key), value);
    };
    put("BackColor", QString::number(BackColor));
    put("BackColorEven", QString::number(BackColorEven));
    put("BackColorOdd", QString::number(BackColorOdd));
    put("BorderColorOdd", QString::number(BorderColorOdd));
    put("BorderColorEven", QString::number(BorderColorEven));
    put("ForeColor", QString::number(ForeColor));
    put("ForeColorEven", QString::number(ForeColorEven));
    put("ForeColorOdd", QString::number(ForeColorOdd));
    put("FontBoldOdd", QString::number(boolNumber(FontBoldOdd)));
    put("FontBoldEven", QString::number(boolNumber(FontBoldEven)));
    put("FontItalicOdd", QString::number(boolNumber(FontItalicOdd)));
    put("FontItalicEven", QString::number(boolNumber(FontItalicEven)));
    put("FontNameOdd", FontNameOdd);
    put("FontNameEven", FontNameEven);
    put("FontSizeOdd", QString::number(FontSizeOdd));
    put("FontSizeEven", QString::number(FontSizeEven));
    put("EditBackColor", QString::number(EditBackColor));
    put("EditForeColor", QString::number(EditForeColor));
}

void clsTrueGrid::RefreshColorProperties(forms::Grid* grid) const {
    if (!grid) return;
    grid->setGridColors(colorFromNumber(BackColor), colorFromNumber(ForeColor));
    grid->setEditColors(colorFromNumber(EditBackColor), colorFromNumber(EditForeColor));
    grid->setRowColors(colorFromNumber(BackColorEven), colorFromNumber(ForeColorEven),
                       colorFromNumber(BackColorOdd), colorFromNumber(ForeColorOdd));
    grid->setRowBorderColors(colorFromNumber(BorderColorEven), colorFromNumber(BorderColorOdd));
    grid->setRowFonts(rowFont(grid, FontBoldEven, FontItalicEven, FontNameEven, FontSizeEven),
                      rowFont(grid, FontBoldOdd, FontItalicOdd, FontNameOdd, FontSizeOdd));
}

void clsTrueGrid::CopyColorProperties(const forms::Grid* source, forms::Grid* destination) const {
    if (!source || !destination) return;
    destination->setGridColors(source->backColor(), source->foreColor());
    destination->setEditColors(source->editBackColor(), source->editForeColor());
    destination->setRowColors(source->evenBackColor(), source->evenForeColor(), source->oddBackColor(),
                              source->oddForeColor());
    destination->setRowBorderColors(source->evenBorderColor(), source->oddBorderColor());
    destination->setRowFonts(source->evenFont(), source->oddFont());
}

void clsTrueGrid::RefreshColorPropertiesAll() const {
    for (QWidget* top : QApplication::allWidgets()) {
        auto* grid = qobject_cast<forms::Grid*>(top);
        if (grid && isDataGrid(grid)) RefreshColorProperties(grid);
    }
}

void clsTrueGrid::SaveProperties(QWidget* window) {
    const QString windowTag = forms::tag(window);
    for (forms::Grid* grid : gridsOf(window)) {
        const QString prefix = windowTag + QLatin1Char('_') + forms::tag(grid);
        m_api.WriteString(kGrids, prefix + QStringLiteral("_RowHeight"),
                          QString::number(static_cast<qint16>(std::nearbyint(grid->rowHeight()))));
        QStringList widths, positions;
        for (int c = 0; c < grid->columnCount(); ++c) {
            widths << widthText(grid->column(c)->width());
            positions << QString::number(grid->columnPosition(c));
        }
        m_api.WriteString(kGrids, prefix + QStringLiteral("_ColumnWidth"), widths.join(QLatin1Char(',')));
        m_api.WriteString(kGrids, prefix + QStringLiteral("_ColumnPosition"),
                          positions.join(QLatin1Char(',')));
        if (!grid->sortText().isEmpty())
            m_api.WriteString(kGrids, prefix + QStringLiteral("_Sort"), grid->sortText());
    }
}

void clsTrueGrid::SetProperties(QWidget* window) {
    const QString windowTag = forms::tag(window);
    for (forms::Grid* grid : gridsOf(window)) {
        const QString prefix = windowTag + QLatin1Char('_') + forms::tag(grid);
        // A row height of 0 leaves the grid's own.
        const qint32 height = m_api.GetInteger(kGrids, prefix + QStringLiteral("_RowHeight"));
        if (height > 0) grid->setRowHeight(height);
        const QString widths = m_api.GetString(kGrids, prefix + QStringLiteral("_ColumnWidth"));
        if (!widths.isEmpty())
            walkList(widths, grid->columnCount(), [&](int c, double w) { grid->column(c)->setWidth(w); });
        const QString positions = m_api.GetString(kGrids, prefix + QStringLiteral("_ColumnPosition"));
        if (!positions.isEmpty()) {
            const int count = grid->columnCount();
            std::vector<int> wanted(static_cast<size_t>(count));
            walkList(positions, count,
                     [&](int c, double p) { wanted[static_cast<size_t>(c)] = static_cast<int>(p); });
            // Placed from the front so that each move lands where the record says.
            for (int pos = 0; pos < count; ++pos)
                for (int c = 0; c < count; ++c)
                    if (wanted[static_cast<size_t>(c)] == pos) grid->setColumnPosition(c, pos);
        }
        RefreshColorProperties(grid);
        grid->setSortText(m_api.GetString(kGrids, prefix + QStringLiteral("_Sort")));
    }
    RefreshColorPropertiesAll();
}

} // namespace fennic
