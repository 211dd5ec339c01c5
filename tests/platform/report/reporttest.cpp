/*
 * Gives the report tests their inputs and reads back what the report engine makes of them.
 * Templates and in-memory rows become a Report, which goes out either as CSV, split into cells and
 * looked up by row and heading, or through a printer, whose PDF is turned into text and held
 * against a golden file. PrintToFile swaps the engine's printer for one that writes PDF files,
 * while PrintQueue runs a private CUPS scheduler and keeps a copy of what passes through it. Both
 * change state shared by the whole process, the printer factory and CUPS_SERVER, and undo it in
 * their destructors. The text checks mostly answer with an empty string for a match and an
 * explanation otherwise.
 */
#include "reporttest.h"

#include "tests/support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <sys/stat.h>

namespace reporttest {

using report::Value;

QString templatePath(const QString& file) {
    return QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/platform/report/templates/") + file);
}

// Points into the source tree, so a rewrite by compareGolden changes the golden files there and
// not a copy.
QString goldenPath(const QString& file) {
    return QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/platform/report/golden/") + file);
}

namespace {

// The parse result is dereferenced untested, so the text must be an amount that Currency::parse
// accepts.
Value money(const char* s) {
    return Value::currency(*vb::Currency::parse(QString::fromLatin1(s)));
}
Value day(int y, int m, int d) {
    return Value::dateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
}
Value text(const char* s) {
    return Value::string(QString::fromUtf8(s));
}

} // namespace

// Codes come as FS, BLM, NPS, which is not alphabetical, so grouping order and row order can be
// told apart. Costs add up to 10900.50 for FS, 6000.60 for BLM and 9875.33 for NPS, 26776.43 in
// all; a change here moves those totals. Some descriptions hold a comma, which a CSV export has to
// quote.
std::shared_ptr<report::MemoryRowSource> costRows() {
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"Code", "CodeDescription", "Description", "ResDate", "ResQuantity", "Cost"});
    const Value fs = text("FS"), blm = text("BLM"), nps = text("NPS");
    const Value fsd = text("Forest Service"), blmd = text("Bureau of Land Management"),
                npsd = text("National Park Service");
    rows->addRow({fs, fsd, text("Engine, Type 3"), day(2004, 7, 12), Value::number(1), money("1250.00")});
    rows->addRow({fs, fsd, text("Crew, Type 2"), day(2004, 7, 13), Value::number(20), money("8400.50")});
    rows->addRow({fs, fsd, text("Engine, Type 3"), day(2004, 7, 20), Value::number(1), money("1250.00")});
    rows->addRow({blm, blmd, text("Dozer"), day(2004, 7, 14), Value::number(1), money("2100.25")});
    rows->addRow({blm, blmd, text("Water Tender"), day(2004, 7, 19), Value::number(2), money("1800.10")});
    rows->addRow({blm, blmd, text("Dozer"), day(2004, 7, 21), Value::number(1), money("2100.25")});
    rows->addRow(
        {nps, npsd, text("Helicopter, Type 2"), day(2004, 7, 15), Value::number(1), money("9875.33")});
    return rows;
}

std::shared_ptr<report::MemoryRowSource> noteRows() {
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Code", "Line", "Text"});
    rows->addRow({text("fs"), Value::number(2), text("Crew released on the 20th")});
    rows->addRow({text("FS"), Value::number(1), text("Engine shared with the state")});
    rows->addRow({text("BLM"), Value::number(1), text("Dozer on hourly rate")});
    return rows;
}

// The subreport does not share the main report's rows: it gets its own source here, before the
// report is handed to the caller.
std::unique_ptr<report::Report> costSummary() {
    auto r = report::Report::open(templatePath(QStringLiteral("costsummary.rpt")));
    r->setDataSource(costRows());
    r->openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    return r;
}

// Walks the text one character at a time, with quoted telling whether commas and newlines are data
// or separators. A file that cannot be opened gives the same empty table as an empty file. A blank
// line becomes a row of one empty cell.
std::vector<QStringList> csvTable(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    // any says that the current row has begun, even if its cells are still empty; it decides
    // whether text after the last newline is a row.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the extra step of
            // i passes over the second. So "a ""b""" in the file is read as the cell a "b".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                cell += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            // Setting any here keeps a last row that consists only of an empty quoted cell and has
            // no newline after it.
            quoted = any = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            // A comma promises another cell: a file ending in "a," without a newline gives the two
            // cells "a" and "".
            any = true;
        } else if (c == QLatin1Char('\n')) {
            // Takes off the carriage return of a CRLF line end. Line breaks inside quotes do not
            // come this way and stay in the cell.
            if (cell.endsWith(QLatin1Char('\r'))) cell.chop(1);
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // Adds the last row when the file does not end in a newline. After a final newline any is
    // false, so no empty extra row appears.
    if (any) rows.push_back(row << cell);
    return rows;
}

// The table is read in full before dir goes out of scope and removes the file.
std::vector<QStringList> csvOf(const report::Report& r) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("report.csv"));
    r.exportTo(report::ExportFormat::DelimitedText, csv);
    return csvTable(csv);
}

// Empty when all rows are as wide as the headings; otherwise it describes the first row that is
// not. Row numbers count the headings as row 0, so row 1 is the first row of data.
QString ragged(const std::vector<QStringList>& table) {
    if (table.empty()) return QStringLiteral("no rows");
    for (std::size_t r = 1; r < table.size(); ++r)
        if (table[r].size() != table[0].size())
            return QStringLiteral("row %1 has %2 cells under %3 headings: %4")
                .arg(r)
                .arg(table[r].size())
                .arg(table[0].size())
                .arg(table[r].join(QLatin1Char('|')));
    return QString();
}

// Takes the first data row that has a cell equal to rowHas, as a whole cell and in the same case.
// If the text occurs in several rows, the later ones are out of reach. Failures come back as text
// in angle brackets, so that they fail a comparison and show up in its message.
QString cellUnder(const std::vector<QStringList>& table, const QString& rowHas, const QString& heading) {
    if (table.empty()) return QStringLiteral("<no table>");
    const qsizetype col = table[0].indexOf(heading);
    if (col < 0) return QStringLiteral("<no heading %1 in %2>").arg(heading, table[0].join(QLatin1Char('|')));
    for (std::size_t r = 1; r < table.size(); ++r)
        if (table[r].contains(rowHas))
            return col < table[r].size() ? table[r][col] : QStringLiteral("<short row>");
    return QStringLiteral("<no row with %1>").arg(rowHas);
}

// Collects all the wrong cells rather than stopping at the first, beginning with the complaint of
// ragged, if there is one.
QString cellsDiffer(const std::vector<QStringList>& table, const std::vector<CsvCell>& cells) {
    QString out = ragged(table);
    if (!out.isEmpty()) out += QLatin1Char('\n');
    for (const CsvCell& c : cells) {
        const QString got = cellUnder(table, QString::fromUtf8(c.row), QString::fromUtf8(c.heading));
        // The four texts go in by a single arg call, so a "%1" inside a cell is not taken for a
        // place to fill.
        if (got != QString::fromUtf8(c.value))
            out += QStringLiteral("%1 under %2: %3, not %4\n").arg(c.row, c.heading, got, c.value);
    }
    // The whole table follows the complaints only when there are some, since an empty result means
    // that all cells matched.
    if (out.isEmpty()) return out;
    for (const QStringList& row : table)
        out += row.join(QLatin1Char('|')) + QLatin1Char('\n');
    return out;
}

// Returns the headings that look like field names, joined by bars: "ResDate" and "CodeDescription"
// are caught, "Total Cost" is not, because a space parts its lower-case letter from the capital.
// An empty table gives an empty result too, so it needs a check of its own.
QString internalHeadings(const std::vector<QStringList>& table) {
    if (table.empty()) return QString();
    // A lower-case letter then a capital inside a word, or an underscore: "BeginDt", "group_field".
    static const QRegularExpression internal(QStringLiteral("[a-z][A-Z]|_"));
    QStringList found;
    for (const QString& h : table.front())
        if (h.contains(internal)) found << h;
    return found.join(QLatin1Char('|'));
}

// A missing program, a run over 60 seconds and a non-zero exit all give the same failure text,
// which a test then sees in place of the document's properties.
QString pdfInfo(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdfinfo failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("job.pdf")));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return QStringLiteral("<not written>");
    // Closing flushes what QFile still buffers; pdfinfo is another process and would otherwise
    // find the file short.
    f.close();
    return pdfInfo(f.fileName());
}

// The -layout option keeps columns in place with spaces, and "-" sends the text to standard
// output, where it is read.
QString pdfText(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Spaces at line ends and empty lines at the end are dropped and one newline is put back, so
    // that padding does not count as a difference from a golden file.
    for (QString& l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Returns an empty string on a match, else the first differing line and the whole output.
QString compareGolden(const QString& actual, const QString& goldenFile) {
    const QString path = goldenPath(goldenFile);
    // In this mode the output replaces the golden file and the comparison is skipped, so any
    // output passes and the changed files have to be read by a person.
    if (qEnvironmentVariable("CORVANE_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        f.write(actual.toUtf8());
        return QString();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no golden file ") + path;
    const QString expected = QString::fromUtf8(f.readAll());
    if (expected == actual) return QString();
    const QStringList e = expected.split(QLatin1Char('\n')), a = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QString el = i < e.size() ? e[i] : QStringLiteral("<end>");
        const QString al = i < a.size() ? a[i] : QStringLiteral("<end>");
        if (el != al)
            return QStringLiteral("line %1 differs\n expected: %2\n actual:   %3\nwhole output:\n%4")
                .arg(i + 1)
                .arg(el, al, actual);
    }
    // Reached only if the texts differ but no line did, as when an extra line itself reads
    // "<end>".
    return QStringLiteral("differs");
}

// Takes the bare name: "Total" is looked up as "{@Total}", in the same case. Returns false and
// changes nothing if the report has no such formula.
bool setFormula(report::Report& r, const QString& name, const QString& text) {
    const QString key = QStringLiteral("{@") + name + QLatin1Char('}');
    const int count = r.formulaFieldCount();
    // Formula fields are numbered from 1, so the count itself is a valid index.
    for (int i = 1; i <= count; ++i) {
        if (r.formulaFieldName(i) == key) {
            r.setFormulaText(i, text);
            return true;
        }
    }
    return false;
}

// Patches the template's text before parsing, so the file on disk stays as it is. Returns null if
// the file cannot be read.
std::shared_ptr<const report::Template> costSummaryWithRate(const QString& source, const QString& origin) {
    QFile f(templatePath(QStringLiteral("costsummary.rpt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray xml = f.readAll();
    // The new source lands inside an XML attribute, so quotes, ampersands and angle brackets in a
    // formula must be escaped or the XML would break.
    const QByteArray patched =
        QByteArray("name=\"Rate\" source=\"") + source.toHtmlEscaped().toUtf8() + "\" x=\"6200\" y=\"0\"";
    // Finds the field by its exact text, including attribute order and spacing. If that field is
    // moved or rewritten in costsummary.rpt, this text must follow, because a replace without a
    // match leaves the template unpatched.
    xml.replace("source=\"{qryWeeklySummary.ResQuantity}\" x=\"6200\" y=\"0\"", patched);
    return report::Template::parse(xml, origin, QFileInfo(f).absolutePath());
}

namespace {
QString jobFile(const QTemporaryDir& dir, int job) {
    return job == 1 ? dir.filePath(QStringLiteral("printed.pdf"))
                    : dir.filePath(QStringLiteral("printed-%1.pdf").arg(job));
}
} // namespace

// The factory holds a pointer to this object, so the object must stay in place for as long as
// reports may print. With printerPresent false it hands out no printer and counts no job.
PrintToFile::PrintToFile(bool printerPresent) {
    report::setPrinterFactory([this, printerPresent]() -> std::unique_ptr<QPrinter> {
        if (!printerPresent) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        // Each printer gets a new number, so a second job goes to printed-2.pdf and does not
        // overwrite printed.pdf.
        p->setOutputFileName(jobFile(dir, ++m_asked));
        return p;
    });
}

// A printer may have been asked for and never drawn on, which leaves a number without a file;
// those are passed over.
QStringList PrintToFile::jobs() const {
    QStringList files;
    for (int job = 1; job <= m_asked; ++job)
        if (QFile::exists(jobFile(dir, job))) files << jobFile(dir, job);
    return files;
}

// Removes the factory before the object it points to is gone.
PrintToFile::~PrintToFile() {
    report::setPrinterFactory(nullptr);
}

namespace {

// Describes a printer that takes PDF as it is: the cupsFilter2 line names the passthrough script,
// and that name must match the file written to bin/filter. The page is Letter, 612 by 792 points,
// and printable to its edges.
const char* kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CORVANE.PPD"
*Manufacturer: "Corvane"
*Product: "(Corvane Test)"
*ModelName: "Corvane Test Printer"
*ShortNickName: "Corvane Test"
*NickName: "Corvane Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 passthrough"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

} // namespace

// Sets up a print scheduler of its own in a temporary folder, with one queue. Any failure returns
// early with the reason in m_why and m_ready untouched. The folder's name is short because the
// path of a Unix socket, which lies inside it, may be only about a hundred bytes long.
PrintQueue::PrintQueue()
    : m_dir(QStringLiteral("/tmp/cvq-XXXXXX")) {
    m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(
        QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (m_cupsd.isEmpty() || lpadmin.isEmpty() ||
        !QFileInfo::exists(QStringLiteral("/usr/lib/cups/daemon/cups-exec"))) {
        m_why = QStringLiteral(
            "the print service (cups-daemon, cups-client) is not installed; run scripts/setup");
        return;
    }
    const QString d = m_dir.path();
    // A temporary folder starts out open to its owner alone; others need to enter it for the
    // filter's user to reach the script and the job folder.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub :
         {"bin/filter", "bin/backend", "state", "cache", "spool", "tmp", "log", "out", "jobs"})
        QDir(d).mkpath(QLatin1String(sub));
    // Filters run as another user: the output and temporary folders are open to it.
    for (const char* sub : {"out", "tmp", "jobs"})
        ::chmod(QFile::encodeName(d + QLatin1Char('/') + QLatin1String(sub)).constData(), 01777);
    // ServerBin points at this folder's bin, so the scheduler looks for its helper programs,
    // cups-exec among them, under bin/daemon.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
    // Arguments: job id, user, title, copies, options, file. The job's copy is written before
    // its copies and options, so a job whose copies file exists is whole.
    write(QStringLiteral("bin/filter/passthrough"),
          (QStringLiteral("#!/bin/sh\nj=") + d +
           QStringLiteral("/jobs/job-$(printf %06d \"$1\")\n"
                          "if [ -n \"$6\" ]; then cat \"$6\" >\"$j.out\"; else cat >\"$j.out\"; fi\n"
                          "printf '%s' \"$5\" >\"$j.options\"\nprintf '%s' \"$4\" >\"$j.copies.tmp\"\n"
                          "mv \"$j.copies.tmp\" \"$j.copies\"\nexec cat \"$j.out\"\n"))
              .toUtf8());
    // A newly written file has no execute permission, and the scheduler could not run the script
    // without it.
    QFile::setPermissions(d + QStringLiteral("/bin/filter/passthrough"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    write(QStringLiteral("corvane.ppd"), kPpd);
    m_socket = d + QStringLiteral("/cups.sock");
    // The scheduler listens on the socket alone, with no network port, and the policy asks for no
    // login, so the lpadmin calls below run unattended.
    write(QStringLiteral("cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                         "  </Limit>\n</Policy>\n")
              .arg(m_socket)
              .toUtf8());
    write(QStringLiteral("cups-files.conf"),
          QStringLiteral("ServerRoot %1\nServerBin %1/bin\nStateDir %1/state\nCacheDir "
                         "%1/cache\nRequestRoot %1/spool\n"
                         "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                         "PageLog %1/log/page_log\nFileDevice Yes\n")
              .arg(d)
              .toUtf8());
    // With -f the scheduler stays in the foreground as this object's child, so the destructor can
    // stop it through m_daemon.
    m_daemon.start(m_cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    if (!m_daemon.waitForStarted(10000)) {
        m_why = QStringLiteral("the print scheduler did not start");
        return;
    }
    // The process has started before it is ready to answer; the socket file shows that it listens.
    // If none appears in 20 seconds, the lpadmin call below fails and gives the reason.
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(m_socket) && t.elapsed() < 20000)
        QThread::msleep(50);
    // CUPS clients in this process and in its child processes now talk to the private scheduler.
    // This must come before lpadmin, which would otherwise set up the queue on the system's own.
    qputenv("CUPS_SERVER", m_socket.toUtf8());
    // The -E after -p enables the queue and lets it accept jobs. Its output goes to /dev/null,
    // since the filter has already kept a copy. The queue must exist before -d can make it the
    // default.
    if (!run(lpadmin, {QStringLiteral("-p"), printerName(), QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                       d + QStringLiteral("/corvane.ppd")}) ||
        !run(lpadmin, {QStringLiteral("-d"), printerName()}))
        return;
    m_ready = true;
}

// Asks the scheduler to end, and kills it if it has not done so in 10 seconds. This happens before
// the members are destroyed, and so before its folder is removed.
PrintQueue::~PrintQueue() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) m_daemon.kill();
    }
    qunsetenv("CUPS_SERVER");
}

// Waits for at least count jobs since the last clear and returns all of them, oldest first. An
// empty result means that 60 seconds went by without them. It does not move m_seen, so a second
// call returns the same jobs again.
std::vector<PrintQueue::Job> PrintQueue::jobs(int count) {
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    const auto listed = [&](const char* which) {
        QProcess p;
        // lpstat applies -W only to an -o that comes after it, so the order of the arguments
        // matters.
        p.start(lpstat, {QStringLiteral("-W"), QLatin1String(which), QStringLiteral("-o"), printerName()});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QDir dir(m_dir.path() + QStringLiteral("/jobs"));
    // The script writes the count under a .copies.tmp name and then renames it, so this pattern
    // does not match a half-written one. Job numbers are padded to six digits, which makes name
    // order the order of printing.
    const auto finished = [&] {
        return dir.entryList({QStringLiteral("*.copies")}, QDir::Files, QDir::Name);
    };
    QDeadlineTimer deadline(60000);
    // Both tests are needed: the queue is also empty before a job has reached it, and enough
    // finished files say nothing of a further job still under way.
    while (!(listed("not-completed").isEmpty() && finished().size() - m_seen >= count)) {
        if (deadline.hasExpired()) return {};
        QThread::msleep(50); // between two questions to the scheduler
    }
    std::vector<Job> out;
    const QStringList names = finished();
    // m_seen serves as an index here because job files are not deleted and new ones sort after the
    // old.
    for (int i = m_seen; i < names.size(); ++i) {
        // Turns job-000003.copies into job-000003, the stem shared by the three files of a job.
        const QString base = dir.filePath(names[i].chopped(int(qstrlen(".copies"))));
        const auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        Job j;
        j.output = read(base + QStringLiteral(".out"));
        j.copies = read(base + QStringLiteral(".copies")).trimmed().toInt();
        j.options = QString::fromUtf8(read(base + QStringLiteral(".options")));
        out.push_back(std::move(j));
    }
    return out;
}

// Returns the output of the newest job since the last clear, after waiting for at least one, or
// nothing when the wait runs out.
QByteArray PrintQueue::printed() {
    const auto all = jobs(1);
    return all.empty() ? QByteArray() : all.back().output;
}

// Leaves the files and only notes how many there are. A job still in the queue now would count as
// new once it finishes, so call this when the queue is at rest.
void PrintQueue::clear() {
    m_seen = static_cast<int>(QDir(m_dir.path() + QStringLiteral("/jobs"))
                                  .entryList({QStringLiteral("*.copies")}, QDir::Files)
                                  .size());
}

QString PrintQueue::log() const {
    QFile f(m_dir.path() + QStringLiteral("/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The name is relative to the queue's folder, and its subfolder must exist already, since opening
// a file does not create one.
void PrintQueue::write(const QString& name, const QByteArray& text) {
    QFile f(m_dir.path() + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
}

// On failure the program's own error text goes into m_why, so a test can say why there is no
// queue.
bool PrintQueue::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        m_why = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

// Makes the next block of rows available. Once the listed blocks are used up, all the rest come at
// once: with 7 rows, blocks of 2 and 3 and none fetched so far, m_have goes to 2, 5 and 7. The min
// keeps it from passing the number of rows.
bool BlockRows::fetchMore() {
    if (complete()) return false;
    const int n = m_next < m_blocks.size() ? m_blocks[m_next++] : m_all->rowCount();
    m_have = std::min(m_all->rowCount(), m_have + n);
    ++m_fetches;
    return true;
}

// Groups by person and, within that, by Col, with a sum of the hours at both levels. The person's
// footer ends the page, so the next person starts a new one. The %1 takes the report footer with
// the grand total, or nothing.
std::shared_ptr<const report::Template> perPersonTemplate(bool grandTotal) {
    const QString xml =
        QStringLiteral(
            "<report name=\"perperson\"><page size=\"letter\" orientation=\"portrait\"/>"
            "<table name=\"t\"/><group on=\"{t.Person}\"/><group on=\"{t.Col}\"/>"
            "<section area=\"GroupHeader\" group=\"1\" height=\"300\">"
            "<field source=\"{t.Person}\" x=\"0\" y=\"0\" width=\"3000\" height=\"280\"/></section>"
            "<section area=\"Detail\" height=\"240\">"
            "<field source=\"{t.Hours}\" x=\"300\" y=\"0\" width=\"1000\" height=\"240\" "
            "format=\"0.00\"/></section>"
            "<section area=\"GroupFooter\" group=\"2\" height=\"240\">"
            "<summary source=\"{t.Hours}\" x=\"300\" y=\"0\" width=\"1000\" height=\"240\" "
            "format=\"0.00\"/></section>"
            "<section area=\"GroupFooter\" group=\"1\" height=\"300\" new-page-after=\"true\">"
            "<summary source=\"{t.Hours}\" x=\"300\" y=\"0\" width=\"1000\" height=\"240\" "
            "format=\"0.00\"/></section>"
            "%1"
            "<section area=\"PageFooter\" height=\"260\">"
            "<special kind=\"PageNofM\" x=\"0\" y=\"0\" width=\"3000\" height=\"220\"/></section></report>")
            .arg(grandTotal ? QStringLiteral("<section area=\"ReportFooter\" height=\"300\">"
                                             "<summary source=\"{t.Hours}\" x=\"300\" y=\"0\" "
                                             "width=\"1000\" height=\"240\" format=\"0.00\"/>"
                                             "</section>")
                            : QString());
    return report::Template::parse(xml.toUtf8(), QStringLiteral("perperson.rpt"), QString());
}

// Person p has p % 3 + 1 columns, and column c has c rows, so persons 1, 2 and 3 have 3, 6 and 1
// rows. Person 1 has 2.00, then 3.00 and 3.25, in all 8.25. Quarter hours are exact in binary, so
// sums carry no rounding. The two-digit names keep P02 before P10 when sorted as text.
std::shared_ptr<report::MemoryRowSource> perPersonRows(int persons) {
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Person", "Col", "Hours"});
    for (int person = 1; person <= persons; ++person)
        for (int col = 1; col <= person % 3 + 1; ++col)
            for (int h = 0; h < col; ++h)
                rows->addRow(
                    {report::Value::string(QStringLiteral("P%1").arg(person, 2, 10, QLatin1Char('0'))),
                     report::Value::number(col), report::Value::number(person + col + h / 4.0)});
    return rows;
}

} // namespace reporttest
