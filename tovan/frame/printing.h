#pragma once
// The program's current printer: every print of the program goes to it (labels, T-cards); the
// printer dialog and the special label printer choose it.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace tovan {

QPrinter& CurrentPrinter();
// Replaces the current printer (a test prints into a PDF file this way).
void SetCurrentPrinter(std::unique_ptr<QPrinter> printer);
// Told after every print job the program ends on the current printer.
void SetPrintJobObserver(std::function<void(QPrinter&)> observer);
void NotifyPrintJobEnded();

} // namespace tovan

namespace tovan {
// The device names of the installed printers, in the system's order.
QStringList InstalledPrinterNames();
// Makes the first installed printer whose device name equals the name exactly the current
// printer; none matching leaves the current printer as it was.
bool SelectPrinterByName(const QString& name);
} // namespace tovan
