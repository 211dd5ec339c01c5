#pragma once
// Text in the Windows-1252 code page, as serial devices and the barcode record take it: a
// character outside the code page becomes "?". Reading keeps a byte the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the control character of that number; a
// file written back byte for byte asks for those characters to be kept as their bytes too.

#include <QByteArray>
#include <QString>

namespace vb {

enum class Unassigned { Question, Keep };
QByteArray toWindows1252(const QString& text, Unassigned unassigned = Unassigned::Question);
QString fromWindows1252(const QByteArray& bytes);

} // namespace vb
