#include "platform/forms/printers.h"

#include "platform/forms/dialogs.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace forms {

namespace {

class SystemPrinters : public PrinterList {
public:
    QStringList names() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultName() const override { return QPrinterInfo::defaultPrinterName(); }
    std::unique_ptr<QPrinter> open(const QString& name) const override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

const PrinterList*& current() {
    static const PrinterList* list = nullptr;
    return list;
}

std::unique_ptr<QPrinter> pdfFilePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString());
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setDocName(kPdfFilePrinter);
    // The page the suite's reports are laid out on, not the locale's default.
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

// The list in force, or the PDF file output where it is empty.
class PrintersOrPdfFile : public PrinterList {
public:
    QStringList names() const override {
        const QStringList n = base().names();
        return n.isEmpty() ? QStringList{kPdfFilePrinter} : n;
    }
    QString defaultName() const override {
        return base().names().isEmpty() ? kPdfFilePrinter : base().defaultName();
    }
    std::unique_ptr<QPrinter> open(const QString& name) const override {
        if (name == kPdfFilePrinter && base().names().isEmpty()) return pdfFilePrinter();
        return base().open(name);
    }

private:
    static const PrinterList& base() {
        static const SystemPrinters system;
        return current() ? *current() : system;
    }
};

} // namespace

const PrinterList& installedPrinters() {
    static const PrintersOrPdfFile list;
    return list;
}

bool askPdfFile(QPrinter& printer, const QString& name) {
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) return true;
    QString file = name.isEmpty() ? QStringLiteral("print") : name;
    file.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    FileDialogOptions o;
    o.title = kPdfFilePrinter;
    o.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    o.fileName = file + QStringLiteral(".pdf");
    const QString path = saveFileDialog(o);
    if (path.isEmpty()) return false;
    printer.setOutputFileName(path);
    return true;
}

FixedPrinters::FixedPrinters(QStringList names, QString defaultName, QString pdfFolder)
    : m_names(std::move(names))
    , m_default(std::move(defaultName))
    , m_folder(std::move(pdfFolder))
    , m_previous(current()) {
    current() = this;
}

FixedPrinters::~FixedPrinters() {
    current() = m_previous;
}

QString FixedPrinters::pdfPath(const QString& name) const {
    if (m_folder.isEmpty()) return {};
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(m_folder).filePath(file + QStringLiteral(".pdf"));
}

std::unique_ptr<QPrinter> FixedPrinters::open(const QString& name) const {
    if (!m_names.contains(name)) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString());
    if (!m_folder.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath(name));
    }
    printer->setDocName(name);
    return printer;
}

} // namespace forms
