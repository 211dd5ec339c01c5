/*
 * Holds the settings a program makes on a report and turns them into a formatted document, an
 * export or a print. The constructor copies the template's changeable parts into the report's own
 * lists, and the setters change those lists while the template stays as loaded. input gathers
 * them, subreports included, for Document::create. exportTo and printOut format a new document on
 * every call, so settings count only if made before it. printDocument does the page-by-page work
 * on a QPrinter and also takes a document and printer from a caller.
 */
#include "platform/report/report.h"

#include "platform/forms/printers.h"
#include "platform/report/error.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

std::unique_ptr<Report> Report::open(const QString& path) {
    return std::make_unique<Report>(Template::load(path));
}

// The lists run parallel to the template's, entry for entry. The methods below check an index
// against one list and then use it in the other, so the lengths must stay equal.
Report::Report(std::shared_ptr<const Template> definition)
    : m_def(std::move(definition)) {
    for (const FormulaSpec& f : m_def->formulas())
        m_formulas.push_back(f.text);
    for (const Section& s : m_def->sections())
        m_suppressed.push_back(s.suppress);
    for (const ParameterSpec& p : m_def->parameters())
        m_parameters.push_back(p.defaultValue);
    // A subreport gets a Report of its own, built by this same constructor, so nested subreports
    // follow by recursion.
    for (const SubreportSpec& s : m_def->subreports())
        m_subreports.push_back(std::make_unique<Report>(s.report));
    m_landscape = m_def->page().landscape;
}

// Starts from empty members and leaves the copying to the assignment, so a new member needs adding
// in one place only.
Report::Report(const Report& other) {
    *this = other;
}

Report& Report::operator=(const Report& other) {
    // Without this test, assigning a report to itself would clear the subreports before they could
    // be copied.
    if (this == &other) return *this;
    m_def = other.m_def;
    m_formulas = other.m_formulas;
    m_suppressed = other.m_suppressed;
    m_parameters = other.m_parameters;
    m_rows = other.m_rows;
    m_statements = other.m_statements;
    // Subreports are copied in depth, so setting a formula in the copy's subreport leaves the
    // original's alone. The template, row source and statement runner stay shared between the two
    // reports.
    m_subreports.clear();
    for (const auto& s : other.m_subreports)
        m_subreports.push_back(std::make_unique<Report>(*s));
    m_landscape = other.m_landscape;
    m_printTime = other.m_printTime;
    return *this;
}

Report::~Report() = default;

namespace {

// Does not return, so callers can use the index right after their check. The count in the message
// tells the caller the valid range, which starts at 1.
[[noreturn]] void outOfRange(const char* what, int index, int count) {
    throw Error(ErrorCode::InvalidArgument, QStringLiteral("There is no %1 number %2 (the report has %3)")
                                                .arg(QLatin1String(what))
                                                .arg(index)
                                                .arg(count));
}

// Drops the folders from the template's origin but keeps what follows a "#": "a/b/orders.rpt#x"
// gives "orders.rpt#x". The "#" is looked for first, so a slash after it is not taken for a
// folder's.
QString fileOf(const Template& t) {
    const QString o = t.origin();
    const int hash = o.indexOf(QLatin1Char('#'));
    return QFileInfo(hash >= 0 ? o.left(hash) : o).fileName() + (hash >= 0 ? o.mid(hash) : QString());
}

} // namespace

int Report::formulaFieldCount() const {
    return static_cast<int>(m_formulas.size());
}

// Wraps the name as a formula refers to it, "Total" becoming "{@Total}". The index is checked by
// the call for the plain name.
QString Report::formulaFieldName(int index) const {
    return QStringLiteral("{@") + formulaFieldPlainName(index) + QLatin1Char('}');
}

QString Report::formulaFieldPlainName(int index) const {
    if (index < 1 || index > formulaFieldCount()) outOfRange("formula field", index, formulaFieldCount());
    return m_def->formulas()[index - 1].name;
}

// Reads the report's own list, so a text set by setFormulaText shows here and not the template's.
QString Report::formulaText(int index) const {
    if (index < 1 || index > formulaFieldCount()) outOfRange("formula field", index, formulaFieldCount());
    return m_formulas[index - 1];
}

// The text is stored as given; nothing parses it at this point.
void Report::setFormulaText(int index, const QString& text) {
    if (index < 1 || index > formulaFieldCount()) outOfRange("formula field", index, formulaFieldCount());
    m_formulas[index - 1] = text;
}

int Report::sectionCount() const {
    return static_cast<int>(m_suppressed.size());
}

QString Report::sectionName(int index) const {
    if (index < 1 || index > sectionCount()) outOfRange("section", index, sectionCount());
    return m_def->sections()[index - 1].name;
}

// Adding 1 turns the template's index into one counted from 1, which leaves 0 for a name not
// found. suppressSection relies on that 0.
int Report::findSection(const QString& name) const {
    return m_def->findSection(name) + 1;
}

bool Report::sectionSuppressed(int index) const {
    if (index < 1 || index > sectionCount()) outOfRange("section", index, sectionCount());
    return m_suppressed[index - 1];
}

void Report::setSectionSuppressed(int index, bool suppress) {
    if (index < 1 || index > sectionCount()) outOfRange("section", index, sectionCount());
    m_suppressed[index - 1] = suppress;
}

void Report::suppressSection(const QString& name, bool suppress) {
    const int i = findSection(name);
    if (i == 0)
        throw Error(
            ErrorCode::SectionNotFound,
            QStringLiteral("The report template %1 has no section named %2").arg(fileOf(*m_def), name));
    m_suppressed[i - 1] = suppress;
}

int Report::parameterFieldCount() const {
    return static_cast<int>(m_parameters.size());
}

QString Report::parameterFieldName(int index) const {
    if (index < 1 || index > parameterFieldCount())
        outOfRange("parameter field", index, parameterFieldCount());
    return m_def->parameters()[index - 1].name;
}

// Counts from 0, unlike the indexes callers pass in, and ignores case. It throws for an unknown
// name, so callers use the result without a check.
int Report::parameterIndex(const QString& name) const {
    const auto& ps = m_def->parameters();
    for (int i = 0; i < static_cast<int>(ps.size()); ++i)
        if (ps[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    throw Error(
        ErrorCode::ParameterNotFound,
        QStringLiteral("The report template %1 has no parameter field named %2").arg(fileOf(*m_def), name));
}

// Leaves the parameter null; it does not go back to the template's default value.
void Report::clearParameterValue(const QString& name) {
    m_parameters[parameterIndex(name)] = Value();
}

// Stores the value in the type the template declares, converting between related types. The list
// is written only at the end, so a value of the wrong type throws and leaves the old one in place.
void Report::setParameterValue(const QString& name, const Value& value) {
    const int i = parameterIndex(name);
    const ParameterSpec& spec = m_def->parameters()[i];
    // Null is accepted whatever the declared type is.
    if (value.isNull()) {
        m_parameters[i] = value;
        return;
    }
    // Always throws, so a case below goes on to its conversion only when the type fits.
    auto mismatch = [&]() {
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("The parameter field %1 takes a %2 value, not a %3")
                        .arg(spec.name, Value::typeName(spec.type).toLower(),
                             Value::typeName(value.type()).toLower()));
    };
    Value v;
    switch (spec.type) {
    case Value::Type::String:
        if (value.type() != Value::Type::String) mismatch();
        v = value;
        break;
    // Number and currency fields accept each other's values, converted to the declared type; a
    // string of digits is refused.
    case Value::Type::Number:
        if (!value.isNumeric()) mismatch();
        v = Value::number(value.toDouble());
        break;
    case Value::Type::Currency:
        if (!value.isNumeric()) mismatch();
        v = Value::currency(value.toCurrency());
        break;
    case Value::Type::Date:
        if (!value.isDateLike()) mismatch();
        v = Value::date(value.toDate());
        break;
    case Value::Type::DateTime:
        if (!value.isDateLike()) mismatch();
        v = Value::dateTime(value.toDateTime());
        break;
    case Value::Type::Boolean:
        if (value.type() != Value::Type::Boolean) mismatch();
        v = value;
        break;
    // A field declared without a type takes the value as it is.
    case Value::Type::Null:
        v = value;
        break;
    }
    m_parameters[i] = v;
}

Value Report::parameterValue(const QString& name) const {
    return m_parameters[parameterIndex(name)];
}

// Sets the rows of this report alone. A subreport gets its own through the reference that
// openSubreport returns.
void Report::setDataSource(std::shared_ptr<RowSource> rows, int table) {
    if (table != 1)
        throw Error(ErrorCode::TableNotFound,
                    QStringLiteral("The report template %1 reads one table; it has no table %2")
                        .arg(fileOf(*m_def))
                        .arg(table));
    m_rows = std::move(rows);
}

void Report::setStatementRunner(std::shared_ptr<StatementRunner> runner) {
    // Copied, not moved, because the loop below still hands the runner on to the subreports, and
    // each of them to its own.
    m_statements = runner;
    for (auto& s : m_subreports)
        s->setStatementRunner(runner);
}

// The reference is to a report owned by this one: changes made through it take part in the next
// format, and it ends when this report is destroyed or assigned to.
Report& Report::openSubreport(const QString& name) {
    const auto& subs = m_def->subreports();
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (subs[i].name.compare(name, Qt::CaseInsensitive) == 0) return *m_subreports[i];
    throw Error(ErrorCode::SubreportNotFound,
                QStringLiteral("The report template %1 has no subreport named %2").arg(fileOf(*m_def), name));
}

Report& Report::openSubreportInSection(int sectionNumber, const QString& objectName) {
    if (sectionNumber < 1 || sectionNumber > sectionCount())
        throw Error(ErrorCode::SectionNotFound,
                    QStringLiteral("The report template %1 has no section number %2")
                        .arg(fileOf(*m_def))
                        .arg(sectionNumber));
    const Section& s = m_def->sections()[sectionNumber - 1];
    for (const ReportObject& o : s.objects) {
        if (o.kind != ReportObject::Kind::Subreport) continue;
        // An object without a name of its own goes by the name of the subreport it shows.
        const QString objName = o.name.isEmpty() ? m_def->subreports()[o.subreport].name : o.name;
        if (objName.compare(objectName, Qt::CaseInsensitive) == 0) return *m_subreports[o.subreport];
    }
    throw Error(ErrorCode::SubreportNotFound,
                QStringLiteral("Section %1 (%2) of the report template %3 holds no subreport %4")
                    .arg(sectionNumber)
                    .arg(s.name, fileOf(*m_def), objectName));
}

void Report::setPaperOrientation(int orientation) {
    if (orientation != 1 && orientation != 2)
        throw Error(ErrorCode::InvalidArgument,
                    QStringLiteral("The paper orientation must be 1 (portrait) or 2 (landscape), not %1")
                        .arg(orientation));
    m_landscape = orientation == 2;
}

// Copies the settings as they stand, so later changes to the report do not reach a document
// already made from them. Subreports are added in the template's order, which keeps their indexes
// valid.
DocumentInput Report::input() const {
    DocumentInput in;
    in.definition = m_def;
    in.formulaTexts = m_formulas;
    in.suppressed = m_suppressed;
    in.parameters = m_parameters;
    in.rows = m_rows;
    in.statements = m_statements;
    in.landscape = m_landscape;
    in.printTime = m_printTime;
    for (const auto& s : m_subreports)
        in.subreports.push_back(s->input());
    return in;
}

std::shared_ptr<Document> Report::format(Pagination pagination) const {
    return Document::create(input(), pagination);
}

void Report::exportTo(ExportFormat format, const QString& path) const {
    // Checked before formatting, so a missing name costs no work.
    if (path.trimmed().isEmpty())
        throw Error(ErrorCode::ExportFailed, QStringLiteral("No file was named for the export"));
    // The parameter hides the method of the same name, hence the explicit this.
    const auto doc = this->format();
    switch (format) {
    case ExportFormat::Pdf:
        doc->exportPdf(path);
        break;
    case ExportFormat::DelimitedText:
        doc->exportDelimited(path);
        break;
    case ExportFormat::RichText:
        doc->exportRichText(path);
        break;
    }
}

namespace {

// Built on first use, so a factory can be set even while other static objects are still being
// constructed.
PrinterFactory& factory() {
    static PrinterFactory f;
    return f;
}

} // namespace

// An empty factory brings back the choice among the installed printers.
void setPrinterFactory(PrinterFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<QPrinter> defaultPrinter() {
    // The factory's answer is final: if it gives no printer, the installed ones are not tried.
    if (factory()) return factory()();
    // Without printers, the PDF file output.
    const forms::PrinterList& printers = forms::installedPrinters();
    const QString name = printers.defaultName();
    return name.isEmpty() ? nullptr : printers.open(name);
}

// Prints pages counted from 1 and returns false only when the user cancels the choice of a PDF
// file; failures throw. The printer's settings are changed and stay so afterwards.
bool printDocument(const Document& document, QPrinter& printer, const PrintOptions& options) {
    // Puts the origin at the corner of the paper, since the report's coordinates already include
    // its margins. This and the settings below must come before the painter begins.
    printer.setFullPage(true);
    printer.setPageLayout(document.pageLayout());
    // One copy or fewer leaves the count already set on the printer, such as one chosen in a print
    // dialog.
    if (options.copies > 1) printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    int from = options.fromPage, to = options.toPage;
    // With no range in the options, a page range set on the printer is used.
    if (from == 0 && to == 0 && printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    // Missing or too large ends are brought into the document: of 5 pages, 3 to 0 prints 3 to 5,
    // and 0 to 9 prints 1 to 5.
    if (from < 1) from = 1;
    if (to < 1 || to > document.pageCount()) to = document.pageCount();
    // The PDF file output asks for its file; cancelled, nothing is printed.
    if (!forms::askPdfFile(printer, printer.docName())) return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        // A PDF printer has no name: the user needs to know which file could not be written.
        if (!printer.outputFileName().isEmpty())
            throw Error(ErrorCode::PrintFailed,
                        QStringLiteral("The file %1 cannot be written").arg(printer.outputFileName()));
        throw Error(ErrorCode::PrintFailed,
                    QStringLiteral("The printer %1 cannot print").arg(printer.printerName()));
    }
    // The report's coordinates are twips; the printer's are its own dots.
    const double sx = printer.resolution() / 1440.0;
    // At 600 dots an inch the factor is 600 / 1440, so 1440 twips become 600 dots. It holds for
    // the whole run, as a new page keeps the painter's scale.
    painter.scale(sx, sx);
    try {
        for (int p = from; p <= to; ++p) {
            // begin has already opened the first page, so a new one is asked for only from the
            // second on.
            if (p > from && !printer.newPage())
                throw Error(ErrorCode::PrintFailed,
                            QStringLiteral("The printer %1 stopped").arg(printer.printerName()));
            document.renderPage(painter, p - 1);
        }
    } catch (...) {
        // Aborted before the painter ends, because ending it would finish the job as if complete.
        // The error then goes on to the caller.
        printer.abort();
        painter.end();
        throw;
    }
    // Ending the painter closes the job, so a failure in its last output shows only here.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Error(ErrorCode::PrintFailed,
                    QStringLiteral("The printer %1 failed").arg(printer.printerName()));
    return true;
}

bool Report::printOut(const PrintOptions& options) const {
    // Formatted before a printer is looked for, so an error in the report is raised first.
    const auto doc = format();
    auto printer = defaultPrinter();
    if (!printer) throw Error(ErrorCode::PrintFailed, QStringLiteral("No printer is installed"));
    // Must be set before printDocument, which passes it to the question for a PDF file.
    // "a/orders.v2.rpt" gives "orders.v2".
    printer->setDocName(QFileInfo(m_def->origin()).completeBaseName());
    return printDocument(*doc, *printer, options);
}

} // namespace report
