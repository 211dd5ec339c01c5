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
