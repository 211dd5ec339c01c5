#pragma once
// The printers installed on the machine, as a print setup dialog lists them. The system's list
// is in force unless a test installs a list of its own (FixedPrinters), whose printers write
// PDF files.

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace forms {

class PrinterList {
public:
    virtual ~PrinterList() = default;
    // Device names in the order the system lists them.
    virtual QStringList names() const = 0;
    // The default printer's name; empty when there is none.
    virtual QString defaultName() const = 0;
    // A printer for the named device; null when no such printer is installed.
    virtual std::unique_ptr<QPrinter> open(const QString& name) const = 0;
};

// What every printer list offers on a machine without printers: printing writes a PDF file,
// which the program asks the user to name for each job (askPdfFile).
inline const QString kPdfFilePrinter = QStringLiteral("Print to File (PDF)");

// The list in force; with no printer installed, the PDF file output alone, as its default.
const PrinterList& installedPrinters();

// For a printer that writes a PDF file and has none yet: asks where (a save dialog proposing
// "<documents>/<name>.pdf") and sets it. False only when the user cancelled.
bool askPdfFile(QPrinter& printer, const QString& name);

// Installed for its lifetime in place of the system's list. Its printers write
// "<folder>/<name>.pdf" (the folder empty: the printer's output is left unset).
class FixedPrinters : public PrinterList {
public:
    FixedPrinters(QStringList names, QString defaultName, QString pdfFolder = {});
    ~FixedPrinters() override;
    FixedPrinters(const FixedPrinters&) = delete;
    FixedPrinters& operator=(const FixedPrinters&) = delete;

    QStringList names() const override { return m_names; }
    QString defaultName() const override { return m_default; }
    std::unique_ptr<QPrinter> open(const QString& name) const override;
    QString pdfPath(const QString& name) const;

private:
    QStringList m_names;
    QString m_default;
    QString m_folder;
    const PrinterList* m_previous = nullptr;
};

} // namespace forms
