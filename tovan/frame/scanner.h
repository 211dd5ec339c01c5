#pragma once
// The scanner's and the Monarch printer's serial ports, and the text the scanner sends.

#include <QObject>
#include <QString>
#include <QStringList>

namespace tovan {

class ScanPorts : public QObject {
    Q_OBJECT
public:
    explicit ScanPorts(QObject* parent = nullptr);
    // False when a port could not be opened (its message shown).
    bool OpenScanPort();
    void CloseScanPort();
    bool OpenPrinterPort();
    void ClosePrinterPort();
    // Sends the elements in order to the printer's port (the scanner's when they share one).
    void WritePrinter(const QStringList& elements);
    // Runs window events until what was written has left the port, within a bound.
    void WaitPrinterSent();
};

} // namespace tovan
