#pragma once
// One colour scheme for every data grid of the program, and each grid's row height, column
// widths, column order and sort list kept between runs in section GRIDS of Fennic.INI under
// "<window tag>_<grid tag>_...".

#include "corvane/clsapi.h"

#include <QColor>
#include <QString>

class QWidget;

namespace forms {
class Grid;
}

namespace fennic {

// The platform's colour number (0x00BBGGRR) and back; a system colour (high bit) is invalid.
QColor colorFromNumber(qint32 number);
qint32 numberFromColor(const QColor& color);
// Widths as the settings file keeps them: at most seven significant digits.
QString widthText(double twips);

class clsTrueGrid {
public:
    static clsTrueGrid& instance();
    clsTrueGrid();

    qint32 BackColor = 0, BackColorEven = 0, BackColorOdd = 0, BorderColorOdd = 0, BorderColorEven = 0;
    qint32 ForeColor = 0, ForeColorEven = 0, ForeColorOdd = 0;
    qint16 FontBoldOdd = 0, FontBoldEven = 0, FontItalicOdd = 0, FontItalicEven = 0;
    QString FontNameOdd, FontNameEven;
    qint16 FontSizeOdd = 0, FontSizeEven = 0;
    qint32 EditBackColor = 0, EditForeColor = 0;

    void CopyColorProperties(const forms::Grid* source, forms::Grid* destination) const;
    void RefreshColorProperties(forms::Grid* grid) const;
    // Every data grid of every window of the program.
    void RefreshColorPropertiesAll() const;
    QString INIPath() const { return m_api.FileName(); }
    void SetINIPath(const QString& path) { m_api.SetFileName(path); }
    void SaveDefaultColor();
    void SaveProperties(QWidget* window);
    void SetProperties(QWidget* window);
    void SetDefaultColor();

    // Whether a grid takes part: data grids only, not data lists, combo lists or flex grids.
    static bool isDataGrid(const forms::Grid* grid);

private:
    corvane::clsApi m_api;
};

} // namespace fennic
