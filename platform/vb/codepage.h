#pragma once
// Text in the Windows-1252 code page, as serial devices and the barcode record take it: a
// character outside the code page becomes "?".

#include <QByteArray>
#include <QString>

namespace vb {

QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

} // namespace vb
