#include "tovan/frame/scanner.h"

namespace tovan {

ScanPorts::ScanPorts(QObject* parent)
    : QObject(parent) {}
bool ScanPorts::OpenScanPort() {
    return true;
}
void ScanPorts::CloseScanPort() {}
bool ScanPorts::OpenPrinterPort() {
    return true;
}
void ScanPorts::ClosePrinterPort() {}
void ScanPorts::WritePrinter(const QStringList&) {}
void ScanPorts::WaitPrinterSent() {}

} // namespace tovan
