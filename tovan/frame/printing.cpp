#include "tovan/frame/printing.h"

#include <QPrinter>

namespace tovan {

namespace {

std::unique_ptr<QPrinter>& printer() {
    static std::unique_ptr<QPrinter> current;
    return current;
}

std::function<void(QPrinter&)>& observer() {
    static std::function<void(QPrinter&)> o;
    return o;
}

} // namespace

QPrinter& CurrentPrinter() {
    if (!printer()) printer() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer();
}

void SetCurrentPrinter(std::unique_ptr<QPrinter> p) {
    printer() = std::move(p);
}

void SetPrintJobObserver(std::function<void(QPrinter&)> o) {
    observer() = std::move(o);
}

void NotifyPrintJobEnded() {
    if (observer()) observer()(CurrentPrinter());
}

} // namespace tovan

#include <QPrinterInfo>

namespace tovan {
QStringList InstalledPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

bool SelectPrinterByName(const QString& name) {
    for (const QString& device : InstalledPrinterNames())
        if (device == name) {
            auto p = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(device), QPrinter::HighResolution);
            SetCurrentPrinter(std::move(p));
            return true;
        }
    return false;
}
} // namespace tovan
