#pragma once
// The scanner's and the Monarch printer's serial ports, and the text the scanner sends.

#include <QObject>
#include <QString>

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
};

} // namespace tovan
