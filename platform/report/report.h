#pragma once
// A report opened from its template: what programs set before it is shown or
// printed (formula texts, hidden sections, parameter values, page orientation,
// its rows and its subreports' rows), and the outputs. Every member that can
// fail throws report::Error, as the run time it stands in for raises errors.

#include "platform/report/document.h"
#include "platform/report/rowsource.h"
#include "platform/report/template.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <memory>

class QPrinter;

namespace report {

enum class ExportFormat { Pdf, DelimitedText, RichText };

struct PrintOptions {
    int copies = 1;
    bool collate = true;
    int fromPage = 0; // 1-based; 0 = from the first page
    int toPage = 0;   // 0 = to the last page
};

class Report {
public:
    // Opens the template file; the file is read once and not kept open.
    static std::unique_ptr<Report> open(const QString& path);
    explicit Report(std::shared_ptr<const Template> definition);
    Report(const Report& other);
    Report& operator=(const Report& other);
    ~Report();

    const Template& definition() const { return *m_def; }
    const QString& path() const { return m_def->origin(); }

    // Formula fields, numbered from 1 in template order.
    int formulaFieldCount() const;
    QString formulaFieldName(int index) const;      // as formulas write it: {@Title}
    QString formulaFieldPlainName(int index) const; // Title
    QString formulaText(int index) const;
    void setFormulaText(int index, const QString& text);

    // Sections, numbered from 1 in the engine's order.
    int sectionCount() const;
    QString sectionName(int index) const;
    int findSection(const QString& name) const; // exact name; 0 when absent
    bool sectionSuppressed(int index) const;
    void setSectionSuppressed(int index, bool suppress);
    void suppressSection(const QString& name, bool suppress); // throws SectionNotFound

    // Parameter fields, found by name ignoring case; values take the field's type.
    int parameterFieldCount() const;
    QString parameterFieldName(int index) const;
    void clearParameterValue(const QString& name);
    void setParameterValue(const QString& name, const Value& value);
    Value parameterValue(const QString& name) const;

    // The rows of table n (the template reads one table).
    void setDataSource(std::shared_ptr<RowSource> rows, int table = 1);
    std::shared_ptr<RowSource> dataSource() const { return m_rows; }
    // Where statement-fed subreports run their statements.
    void setStatementRunner(std::shared_ptr<StatementRunner> runner);

    // Subreports: by name, or by the name of the object in a section (numbered from 1).
    Report& openSubreport(const QString& name);
    Report& openSubreportInSection(int sectionNumber, const QString& objectName);

    // 1 portrait, 2 landscape.
    int paperOrientation() const { return m_landscape ? 2 : 1; }
    void setPaperOrientation(int orientation);

    // The date and time the report prints as its print date (now, unless set).
    void setPrintTime(const QDateTime& when) { m_printTime = when; }

    // Formats the report as it stands now; the result keeps its own copy of
    // everything it needs, so later changes to this report leave it alone.
    std::shared_ptr<Document> format(Pagination pagination = Pagination::Whole) const;

    // Prints on the default printer, without asking anything but the PDF file output's file.
    // False when the user cancelled that; a failure to print throws.
    bool printOut(const PrintOptions& options = {}) const;
    void exportTo(ExportFormat format, const QString& path) const;

private:
    DocumentInput input() const;
    int parameterIndex(const QString& name) const;

    std::shared_ptr<const Template> m_def;
    std::vector<QString> m_formulas;
    std::vector<bool> m_suppressed;
    std::vector<Value> m_parameters;
    std::shared_ptr<RowSource> m_rows;
    std::shared_ptr<StatementRunner> m_statements;
    std::vector<std::unique_ptr<Report>> m_subreports;
    bool m_landscape = false;
    QDateTime m_printTime;
};

// Printing goes to the system's default printer; a program (or a test) may
// send it elsewhere. The factory returns null when there is no printer.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void setPrinterFactory(PrinterFactory factory);
std::unique_ptr<QPrinter> defaultPrinter();
// Prints a formatted report on a printer set up by the caller (page range and
// copies from the printer's settings when options leave them open). False, with nothing printed,
// when the user cancels the PDF file output's file dialog.
bool printDocument(const Document& document, QPrinter& printer, const PrintOptions& options = {});

} // namespace report
