#include "platform/forms/printers.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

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

} // namespace

const PrinterList& installedPrinters() {
    static const SystemPrinters system;
    return current() ? *current() : system;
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
