#pragma once
// What the report tests share: sample rows, the templates beside the tests,
// reading a PDF back as text and comparing with golden files.

#include "platform/report/report.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace reporttest {

// The folder of the test templates and of the golden texts.
QString templatePath(const QString& file);
QString goldenPath(const QString& file);

// Seven cost rows of three codes over two weeks from 2004-07-12.
std::shared_ptr<report::MemoryRowSource> costRows();
// Notes per code for the subreport.
std::shared_ptr<report::MemoryRowSource> noteRows();
// The cost summary template on costRows, its notes subreport on noteRows.
std::unique_ptr<report::Report> costSummary();

// The text of a PDF as pdftotext lays it out (trailing blanks removed).
QString pdfText(const QString& pdfPath);
// What pdfinfo says of a PDF file, or of PDF bytes ("Pages:", "Page size:" ...).
QString pdfInfo(const QString& pdfPath);
QString pdfInfo(const QByteArray& pdf);
// Compares with a golden file; CORVANE_UPDATE_GOLDEN=1 writes it instead.
// Returns an empty string when equal, else a description of the first difference.
QString compareGolden(const QString& actual, const QString& goldenFile);

// A CSV file read back as a spreadsheet reads it: rows of cells, quoted cells unquoted.
std::vector<QStringList> csvTable(const QString& path);
// The report exported as CSV into a file of its own, read back as csvTable reads it.
std::vector<QStringList> csvOf(const report::Report& r);
// Empty when every row has as many cells as the heading row (the first), else which row has not.
QString ragged(const std::vector<QStringList>& table);
// The cell under `heading` in the first row that has a cell `rowHas`; "<no row ...>" or
// "<no heading ...>" when there is none.
QString cellUnder(const std::vector<QStringList>& table, const QString& rowHas, const QString& heading);
// A cell expected under a heading, in the first row that has a cell `row`.
struct CsvCell {
    const char* row;
    const char* heading;
    const char* value;
};
// Empty when the table is ragged-free and every cell is as expected, else what differs and the
// whole table.
QString cellsDiffer(const std::vector<QStringList>& table, const std::vector<CsvCell>& cells);
// The headings of a CSV table that read as a column's or formula's name (BeginDt, PrintKind,
// group_field) rather than a word a user reads, joined by '|'; empty when none.
QString internalHeadings(const std::vector<QStringList>& table);

// Sets a formula as the programs do: the first field whose name in formula
// syntax equals "{@" + name + "}" exactly; false when none.
bool setFormula(report::Report& r, const QString& name, const QString& text);

// The cost summary template with the Qty field of its details showing `source`
// instead, named "Rate"; `origin` names it in messages.
std::shared_ptr<const report::Template> costSummaryWithRate(const QString& source, const QString& origin);

// Prints into PDF files in place of the default printer while it lives, each print job a
// file of its own; with printerPresent false there is no printer at all.
struct PrintToFile {
    QTemporaryDir dir;
    // The first job's file.
    QString path = dir.filePath(QStringLiteral("printed.pdf"));
    explicit PrintToFile(bool printerPresent = true);
    ~PrintToFile();
    // The files of the jobs printed so far, in the order they were printed; a printer
    // asked for and never printed on leaves no file.
    QStringList jobs() const;

private:
    int m_asked = 0;
};

// A print scheduler of our own on a local socket, with the queue "corvanetest" as the default
// printer, while it lives. Its filter hands each job on unchanged and keeps what it received:
// the job's output, the copies and the options.
class PrintQueue {
public:
    PrintQueue();
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    bool ready() const { return m_ready; }
    const QString& why() const { return m_why; }
    static QString printerName() { return QStringLiteral("corvanetest"); }

    struct Job {
        QByteArray output;
        int copies = 0;
        QString options; // as the filter receives them ("landscape", "number-up=1" ...)
    };
    // The jobs printed so far, in order, once the scheduler reports at least `count` done and
    // none waiting; empty when that does not come.
    std::vector<Job> jobs(int count = 1);
    // The last job's output (empty when none came).
    QByteArray printed();
    // Forgets the jobs printed so far.
    void clear();
    QString log() const;

private:
    void write(const QString& name, const QByteArray& text);
    bool run(const QString& program, const QStringList& args);

    QTemporaryDir m_dir;
    QString m_cupsd, m_socket, m_why;
    QProcess m_daemon;
    bool m_ready = false;
    int m_seen = 0; // jobs already handed out before the last clear
};

// Rows handed to the report a block at a time, as a program reads a large report's rows: each
// block's size in turn, then the rest at once.
class BlockRows : public report::RowSource {
public:
    BlockRows(std::shared_ptr<report::MemoryRowSource> all, std::vector<int> blocks)
        : m_all(std::move(all))
        , m_blocks(std::move(blocks)) {}
    int columnCount() const override { return m_all->columnCount(); }
    QString columnName(int column) const override { return m_all->columnName(column); }
    int rowCount() const override { return m_have; }
    report::Value value(int row, int column) const override { return m_all->value(row, column); }
    bool complete() const override { return m_have == m_all->rowCount(); }
    bool fetchMore() override;
    int fetches() const { return m_fetches; }

private:
    std::shared_ptr<report::MemoryRowSource> m_all;
    std::vector<int> m_blocks;
    std::size_t m_next = 0;
    int m_have = 0;
    int m_fetches = 0;
};

// A page per person with a total per column block and per person; `grandTotal` adds a total
// over the whole report, which needs every row before the first page.
std::shared_ptr<const report::Template> perPersonTemplate(bool grandTotal);
// `persons` persons, each with columns of one to three hours, in the report's order.
std::shared_ptr<report::MemoryRowSource> perPersonRows(int persons = 5);

} // namespace reporttest
