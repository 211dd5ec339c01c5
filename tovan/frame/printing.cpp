#include "tovan/frame/printing.h"

#include "platform/forms/printers.h"
#include "tovan/frame/globals.h"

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
    if (!printer()) {
        // The default printer the options chose, else the machine's; without printers, the
        // PDF file output.
        const forms::PrinterList& printers = forms::installedPrinters();
        const QString chosen = gCheckinSettings.default_prt;
        printer() = printers.open(printers.names().contains(chosen) ? chosen : printers.defaultName());
        if (!printer()) printer() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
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

#include "platform/forms/printers.h"

namespace tovan {
QStringList InstalledPrinterNames() {
    return forms::installedPrinters().names();
}

bool SelectPrinterByName(const QString& name) {
    for (const QString& device : InstalledPrinterNames())
        if (device == name) {
            std::unique_ptr<QPrinter> printer = forms::installedPrinters().open(device);
            if (!printer) return false;
            SetCurrentPrinter(std::move(printer));
            return true;
        }
    return false;
}
} // namespace tovan
