#include "tovan/reports/customoutput.h"

#include "platform/ado/readonlyrun.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/vb/datetime.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/reports/customreports.h"
#include "tovan/reports/previewcustom.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace tovan {

QString gPrintFileName;

namespace {

const char* const kFontFamily = "DejaVu Sans";
constexpr double kFontSize = 8;
constexpr int kLineHeight = 240;      // twips for one line at single spacing
constexpr int kPortraitWidth = 10800; // letter less two half-inch margins
constexpr int kLandscapeWidth = 14400;
constexpr long kUnboundedText = 1073741823;
// Left empty at the right of every column, so that a heading or value cut at its column's edge
// never runs into the next one ("AgencyCodCheckinDa").
constexpr int kColumnGap = 90;

QString stamp() {
    return vb::Format(vb::Now(), QStringLiteral("mm/dd/yy  h:mm"));
}

QString countText(long count) {
    return vb::Format(QVariant(qlonglong(count)), QStringLiteral("##,###"));
}

void failed(const QString& description) {
    forms::setHourglass(false);
    forms::msgBox(QStringLiteral("Error on design of report - ") + description, forms::Buttons::OK,
                  forms::Icon::None, ProgramTitle());
}

QString valueText(const QVariant& v) {
    return v.isNull() ? QString() : vb::CStr(v);
}

void textAt(QXmlStreamWriter& x, const QString& text, int left, int width, const char* align = "left",
            bool bold = false) {
    x.writeStartElement(QStringLiteral("text"));
    x.writeAttribute(QStringLiteral("x"), QString::number(left));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("width"), QString::number(width));
    x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
    x.writeAttribute(QStringLiteral("align"), QLatin1String(align));
    if (bold) x.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    x.writeCharacters(text);
    x.writeEndElement();
}

} // namespace

void FieldCatalogue::add(const QString& name, int size) {
    const QString key = name.toLower();
    if (!m_fields.contains(key)) m_fields.insert(key, {name, size});
}

QString FieldCatalogue::spelling(const QString& name) const {
    const auto it = m_fields.constFind(name.toLower());
    return it == m_fields.constEnd() ? name : it->first;
}

int FieldCatalogue::size(const QString& name) const {
    const auto it = m_fields.constFind(name.toLower());
    return it == m_fields.constEnd() ? 10 : it->second;
}

bool ReadFieldCatalogue(const ado::ConnectionPtr& connection, FieldCatalogue* out, QString* error) {
    ado::RecordsetPtr rs =
        ado::OpenReadOnly(connection, QStringLiteral("select fieldname, fieldsize from l_fields"));
    if (!rs) {
        *error = connection ? connection->Errors().Description() : QStringLiteral("No database is open.");
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->Value(0).isNull()) out->add(rs->Value(0).toString(), rs->Value(1).toInt());
    return true;
}

namespace {

QFont tableFont(bool bold = false) {
    QFont font{QString::fromLatin1(kFontFamily)};
    font.setPixelSize(qRound(kFontSize * 20)); // a pixel per twip
    font.setBold(bold);
    return font;
}

} // namespace

double ColumnUnitTwips() {
    return QFontMetricsF(tableFont()).horizontalAdvance(QLatin1Char('E'));
}

CustomLayout LayOutColumns(const QStringList& names, const FieldCatalogue& catalogue, double unit,
                           const std::vector<int>& least) {
    CustomLayout l;
    std::vector<int> widths;
    int total = 0;
    for (int i = 0; i < names.size(); ++i) {
        widths.push_back(qRound(unit * catalogue.size(names[i])));
        if (size_t(i) < least.size()) widths.back() = std::max(widths.back(), least[size_t(i)]);
        total += widths.back();
    }
    l.landscape = total > kPortraitWidth;
    const int page = l.landscape ? kLandscapeWidth : kPortraitWidth;
    int left = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (left >= page) {
            l.leftOutFrom = catalogue.spelling(names[i]);
            break;
        }
        l.headers << catalogue.spelling(names[i]);
        l.widths.push_back(std::min(widths[i], page - left));
        left += widths[i];
    }
    return l;
}

std::unique_ptr<report::Report> BuildCustomReport(ado::Recordset& rs, const FieldCatalogue& catalogue,
                                                  const QString& title, float spacing,
                                                  CustomLayout* layoutOut) {
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        names << rs.Fields(i).Name();
    std::vector<QStringList> texts;
    texts.reserve(size_t(std::max(0L, rs.RecordCount())));
    if (rs.RecordCount() > 0) rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i)
            row << valueText(rs.Value(i)).replace(QLatin1Char(';'), QLatin1Char(':'));
        texts.push_back(row);
    }
    // Every column as wide as its heading and its widest value, so that neither is cut.
    const QFontMetricsF plain(tableFont()), bold(tableFont(true));
    std::vector<int> least;
    for (int i = 0; i < names.size(); ++i) {
        double need = bold.horizontalAdvance(catalogue.spelling(names[i]));
        for (const QStringList& row : texts)
            need = std::max(need, plain.horizontalAdvance(row[i]));
        least.push_back(int(std::ceil(need)) + kColumnGap);
    }
    const CustomLayout layout = LayOutColumns(names, catalogue, ColumnUnitTwips(), least);
    const int page = layout.landscape ? kLandscapeWidth : kPortraitWidth;
    const int detail = qRound(kLineHeight * spacing);

    QByteArray xml;
    QXmlStreamWriter x(&xml);
    x.writeStartElement(QStringLiteral("report"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("custom"));
    x.writeEmptyElement(QStringLiteral("page"));
    x.writeAttribute(QStringLiteral("size"), QStringLiteral("letter"));
    x.writeAttribute(QStringLiteral("orientation"),
                     layout.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    x.writeEmptyElement(QStringLiteral("font"));
    x.writeAttribute(QStringLiteral("family"), QLatin1String(kFontFamily));
    x.writeAttribute(QStringLiteral("size"), QString::number(kFontSize));
    x.writeEmptyElement(QStringLiteral("table"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("t"));

    // Page header: time, title, page number; then the column names.
    x.writeStartElement(QStringLiteral("section"));
    x.writeAttribute(QStringLiteral("area"), QStringLiteral("PageHeader"));
    x.writeAttribute(QStringLiteral("height"), QString::number(2 * kLineHeight + 120));
    textAt(x, stamp(), 0, page / 4);
    textAt(x, title, page / 4, page / 2, "center", true);
    x.writeStartElement(QStringLiteral("text"));
    x.writeAttribute(QStringLiteral("x"), QString::number(page * 3 / 4));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("width"), QString::number(page / 4 - 600));
    x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
    x.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
    x.writeCharacters(QStringLiteral("Page "));
    x.writeEndElement();
    x.writeEmptyElement(QStringLiteral("special"));
    x.writeAttribute(QStringLiteral("kind"), QStringLiteral("PageNumber"));
    x.writeAttribute(QStringLiteral("x"), QString::number(page - 600));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("width"), QStringLiteral("600"));
    x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
    int left = 0;
    for (int i = 0; i < layout.headers.size(); ++i) {
        x.writeStartElement(QStringLiteral("text"));
        x.writeAttribute(QStringLiteral("x"), QString::number(left));
        x.writeAttribute(QStringLiteral("y"), QString::number(kLineHeight + 120));
        x.writeAttribute(QStringLiteral("width"),
                         QString::number(std::max(0, layout.widths[i] - kColumnGap)));
        x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
        x.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        x.writeCharacters(layout.headers[i]);
        x.writeEndElement();
        left += layout.widths[i];
    }
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("section"));
    x.writeAttribute(QStringLiteral("area"), QStringLiteral("Detail"));
    x.writeAttribute(QStringLiteral("height"), QString::number(detail));
    left = 0;
    for (int i = 0; i < layout.headers.size(); ++i) {
        x.writeEmptyElement(QStringLiteral("field"));
        x.writeAttribute(QStringLiteral("source"), QStringLiteral("{t.c%1}").arg(i + 1));
        x.writeAttribute(QStringLiteral("x"), QString::number(left));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("width"),
                         QString::number(std::max(0, layout.widths[i] - kColumnGap)));
        x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
        left += layout.widths[i];
    }
    x.writeEndElement();

    // Two empty rows, then the count.
    x.writeStartElement(QStringLiteral("section"));
    x.writeAttribute(QStringLiteral("area"), QStringLiteral("ReportFooter"));
    x.writeAttribute(QStringLiteral("height"), QString::number(3 * detail));
    x.writeStartElement(QStringLiteral("text"));
    x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("y"), QString::number(2 * detail));
    x.writeAttribute(QStringLiteral("width"), QStringLiteral("4320"));
    x.writeAttribute(QStringLiteral("height"), QString::number(kLineHeight));
    x.writeCharacters(QStringLiteral("Total Records:  ") + countText(rs.RecordCount()));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();

    QStringList columns;
    for (int i = 0; i < layout.headers.size(); ++i)
        columns << QStringLiteral("c%1").arg(i + 1);
    auto rows = std::make_shared<report::MemoryRowSource>(columns);
    rows->reserve(int(texts.size()));
    for (const QStringList& text : texts) {
        std::vector<report::Value> row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(report::Value::string(text[i]));
        rows->addRow(std::move(row));
    }
    auto r = std::make_unique<report::Report>(report::Template::parse(xml, QStringLiteral("custom report")));
    r->setDataSource(rows);
    r->setPrintTime(vb::Now());
    if (layoutOut) *layoutOut = layout;
    return r;
}

bool WriteCustomTextFile(const QString& path, const QString& title, ado::Recordset& rs,
                         const FieldCatalogue& catalogue, QString* error) {
    const int n = rs.Fields().Count();
    std::vector<int> widths(n);
    std::vector<bool> widest(n, false);
    for (int i = 0; i < n; ++i) {
        const QString name = catalogue.spelling(rs.Fields(i).Name());
        const long size = rs.Fields(i).DefinedSize();
        if (name.contains(QLatin1String("Date")) || name.contains(QLatin1String("Time")))
            widths[i] = 12;
        else if (size <= 0 || size >= kUnboundedText)
            widest[i] = true;
        else
            widths[i] = int(size);
    }
    // Text without a declared length takes its widest value.
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < n; ++i)
                if (widest[i]) widths[i] = std::max(widths[i], int(valueText(rs.Value(i)).size()));
    }
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    out += title + crlf + stamp() + crlf + crlf;
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < n; ++i)
                out += valueText(rs.Value(i)).leftJustified(widths[i], QLatin1Char(' '));
            out += crlf;
        }
    }
    out += crlf + QStringLiteral("Total Records:  ") + countText(rs.RecordCount()) + crlf;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(out.toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString PrintFilePath(const QString& typed) {
    if (typed.isEmpty() || QFileInfo(typed).isAbsolute() || typed.contains(QLatin1Char('/'))) return typed;
    return QDir::home().filePath(typed);
}

QString AskPrintFileName() {
    const bool busy = forms::hourglassShown();
    forms::setHourglass(false);
    const std::optional<QString> typed =
        forms::inputBoxOrCancel(QStringLiteral("Filename:"), QStringLiteral("Print to File"));
    gPrintFileName = typed ? *typed : QString();
    forms::setHourglass(busy);
    return gPrintFileName;
}

void RunCustomReport(QString& sql, const QString& title, int destination, float spacing,
                     const QVariantList& values) {
    sql = RewriteRequestNumberOrder(sql);
    if (sql.trimmed().isEmpty()) {
        failed(QStringLiteral("The report has no statement."));
        return;
    }
    ado::RecordsetPtr rs = ado::OpenReadOnly(gCheckinConnection, sql, values);
    if (!rs) {
        failed(gCheckinConnection ? gCheckinConnection->Errors().Description()
                                  : QStringLiteral("No database is open."));
        return;
    }
    // The server answers a select of nothing ("select  from ...") with rows of no columns.
    if (rs->Fields().Count() == 0) {
        failed(QStringLiteral("The report has no fields."));
        return;
    }
    FieldCatalogue catalogue;
    QString error;
    if (!ReadFieldCatalogue(gCheckinConnection, &catalogue, &error)) {
        failed(error);
        return;
    }
    if (destination == 0 || destination == 1) {
        try {
            CustomLayout layout;
            std::unique_ptr<report::Report> r = BuildCustomReport(*rs, catalogue, title, spacing, &layout);
            if (!layout.leftOutFrom.isEmpty()) {
                const bool busy = forms::hourglassShown();
                forms::setHourglass(false);
                forms::msgBox(
                    QStringLiteral("Columns from %1 on do not fit on the page and are left out. Print to "
                                   "File writes every column.")
                        .arg(layout.leftOutFrom),
                    forms::Buttons::OK, forms::Icon::None, ProgramTitle());
                forms::setHourglass(busy);
            }
            if (destination == 0)
                r->printOut();
            else
                ShowCustomPreview(*r, title);
        } catch (const report::Error& e) {
            failed(e.description());
        }
        return;
    }
    const QString name = AskPrintFileName();
    if (name.isEmpty()) return;
    if (!WriteCustomTextFile(PrintFilePath(name), title, *rs, catalogue, &error)) failed(error);
}

} // namespace tovan
