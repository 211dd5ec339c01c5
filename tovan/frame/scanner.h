#pragma once
// The scanner's and the Monarch printer's serial ports, the text the scanner sends, and the
// red-card record cut out of it for the entry window.

#include "corvane/redcard.h"
#include "tovan/frame/hooks.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace serial {
class CommControl;
}

namespace tovan {

// The port number of a setting such as "com3": its whole trailing number; 0 when it has none.
int PortNumber(const QString& portName);
// The workstation's device of port n: key COMn of section Ports in tovan.ini, else
// /dev/ttyS(n - 1); empty for 0.
QString PortDevice(int port);

// What the entry window takes of a record: positions 3 to 62 by control name, the
// qualification pairs and the SSN.
ScannedRecord ScannedRecordOf(const corvane::RedCardRecord& record);

class ScanPorts : public QObject {
    Q_OBJECT
public:
    explicit ScanPorts(QObject* parent = nullptr);
    ~ScanPorts() override;

    serial::CommControl* MSComm1 = nullptr; // the scanner, and a printer on the same port
    serial::CommControl* MSComm2 = nullptr; // a printer on a port of its own

    // False when a port could not be opened (its message shown).
    bool OpenScanPort();
    void CloseScanPort();
    bool OpenPrinterPort();
    void ClosePrinterPort();
    // Sends the elements in order to the printer's port (the scanner's when they share one).
    void WritePrinter(const QStringList& elements);
    // Runs window events until what was written has left the port, within a bound; raises when
    // it did not (the port closed meanwhile, or the bound passed).
    void WaitPrinterSent();

    // The serial event of MSComm1.
    void OnComm();
    // Hands a record (the text before its "~") of type 2 to the entry window.
    void ProcessScan(const QString& text);
    // The text received from the scanner since the last record, and the records waiting.
    corvane::RedCardReader gScannedText;
    int ScanEventCount = 0;

private:
    serial::CommControl* printerControl() const;
};

} // namespace tovan
