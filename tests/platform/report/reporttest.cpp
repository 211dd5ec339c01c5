#include "reporttest.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

namespace reporttest {

using report::Value;

QString templatePath(const QString& file) {
    return QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/platform/report/templates/") + file);
}

QString goldenPath(const QString& file) {
    return QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/platform/report/golden/") + file);
}

namespace {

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

QString pdfText(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString& l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString compareGolden(const QString& actual, const QString& goldenFile) {
    const QString path = goldenPath(goldenFile);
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
    return QStringLiteral("differs");
}

bool setFormula(report::Report& r, const QString& name, const QString& text) {
    const QString key = QStringLiteral("{@") + name + QLatin1Char('}');
    const int count = r.formulaFieldCount();
    for (int i = 1; i <= count; ++i) {
        if (r.formulaFieldName(i) == key) {
            r.setFormulaText(i, text);
            return true;
        }
    }
    return false;
}

std::shared_ptr<const report::Template> costSummaryWithRate(const QString& source, const QString& origin) {
    QFile f(templatePath(QStringLiteral("costsummary.rpt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray xml = f.readAll();
    const QByteArray patched =
        QByteArray("name=\"Rate\" source=\"") + source.toHtmlEscaped().toUtf8() + "\" x=\"6200\" y=\"0\"";
    xml.replace("source=\"{qryWeeklySummary.ResQuantity}\" x=\"6200\" y=\"0\"", patched);
    return report::Template::parse(xml, origin, QFileInfo(f).absolutePath());
}

namespace {
QString jobFile(const QTemporaryDir& dir, int job) {
    return job == 1 ? dir.filePath(QStringLiteral("printed.pdf"))
                    : dir.filePath(QStringLiteral("printed-%1.pdf").arg(job));
}
} // namespace

PrintToFile::PrintToFile(bool printerPresent) {
    report::setPrinterFactory([this, printerPresent]() -> std::unique_ptr<QPrinter> {
        if (!printerPresent) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(jobFile(dir, ++m_asked));
        return p;
    });
}

QStringList PrintToFile::jobs() const {
    QStringList files;
    for (int job = 1; job <= m_asked; ++job)
        if (QFile::exists(jobFile(dir, job))) files << jobFile(dir, job);
    return files;
}

PrintToFile::~PrintToFile() {
    report::setPrinterFactory(nullptr);
}

} // namespace reporttest
