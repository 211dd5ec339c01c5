#pragma once
// What a label carries, built without a printer or a port: the 62 red-card positions of a
// resource row, the Monarch printer's two packets, the PdfSymbolRecord handed to the PDF417
// drawing routine, and the T-card's five lines.

#include "platform/ado/types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class QPainter;

namespace tovan {

// How a writer puts the check-in and release times (positions 8 and 56).
enum class LabelTimes { ColumnText, HoursMinutes };

// Positions 1 to 62 of the red-card record for the current row of q_dataentry: the row's
// columns, the first person's SSN (position 19) and sixteen qualification pairs, read on the
// connection by the row's ResourceID. Lookup rows that fail to read leave their positions empty.
QStringList RedCardPositions(ado::Recordset& row, const ado::ConnectionPtr& connection, LabelTimes times);

// A value as the Monarch printer may receive it inside a data element: '"' becomes "'", "|"
// "/", "{" "(", "}" ")", "~" "-", and control characters blanks.
QString MonarchValue(const QString& value);
// The 18 format elements and 13 data elements of one Monarch label for the row.
QStringList MonarchPackets(ado::Recordset& row, const ado::ConnectionPtr& connection);

// The record the PDF417 drawing routine receives: 3,200 bytes, little-endian, text in
// Windows-1252 ("?" for a character outside it).
//   Param1  row height, in tenths of the module width (30: three modules)
//   Param3  module width, in ten-thousandths of an inch (70: 0.007 inch)
//   Param8  gap between the symbol and its caption, in thousandths of an inch
//   Param9  data columns of the symbol
//   Param10 foreground colour, 0xRRGGBB
//   Param11 background colour, 0xRRGGBB
//   Param17 error-correction level (0 to 8)
//   The other parameters are 0 and unused.
// Raises (for the row's label-failure message) when the record's Windows-1252 text is longer
// than a symbol record's field: cut, it would lose its end and its scan never complete.
void RequireLabelRecordFits(const QString& payload);

struct PdfSymbolRecord {
    static constexpr int Size = 3200;
    static constexpr int PayloadSize = 2712;
    static constexpr int CaptionSize = 100;
    QString payload;
    QString caption;
    qint32 fontSize = 0;
    quint32 deviceContext = 0;
    float x = 0; // inches
    float y = 0;
    std::array<qint32, 20> params{}; // params[1] .. params[19]

    // The record with the fixed parameter values.
    static PdfSymbolRecord standard();
    QByteArray bytes() const;
    // Reads a record back; false when the bytes are not a record's size.
    static bool fromBytes(const QByteArray& bytes, PdfSymbolRecord* out);
};

// fontsize2 brought to a whole number, half to even (8.5 gives 8, 9.5 gives 10).
qint32 PdfFontSize(float size);

// A painter lent to the drawing routine as a 32-bit handle for as long as the object lives.
class DeviceContext {
public:
    explicit DeviceContext(QPainter* painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    quint32 handle() const { return m_handle; }
    static QPainter* painterOf(quint32 handle);

private:
    quint32 m_handle;
};

// Draws the PDF417 symbol of the record's payload with its caption below it at (X, Y) inches
// on the painter of DeviceContext. 0 when drawn; a positive number when drawn with a warning of
// the encoder; throws vb::Error with the encoder's text when nothing could be drawn.
qint32 TalPdfCode(QByteArray& record);

// The T-card's lines 1, 2, 3 and 5 (line 4 is empty).
struct TCardText {
    QString requestNumber; // for the indent of lines 2 to 4
    QString line1, line2, line3, line5;
};
TCardText TCardLines(ado::Recordset& row, const QString& today);

} // namespace tovan
