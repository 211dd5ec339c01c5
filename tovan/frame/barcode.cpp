#include "tovan/frame/barcode.h"
#include "corvane/redcard.h"

#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/printers.h"
#include "platform/forms/textfit.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/printing.h"
#include "tovan/frame/scanner.h"
#include "tovan/frame/tableview.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <exception>

namespace tovan {

namespace {

ado::Recordset& currentRow() {
    frmTableView* view = ShowTableView();
    ado::RecordsetPtr rs = view->dat_tableview->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof() || rs->Bof())
        throw vb::Error(3021, QStringLiteral("No row of the table view is current."));
    return *rs;
}

QString labelText(ado::Recordset& row, const char* column) {
    return vb::Text(row.Value(QString::fromLatin1(column)));
}

// A PDF file asked for one job only: the next label asks again rather than overwrite it.
bool g_askedFile = false;

void forgetAskedFile() {
    if (g_askedFile) CurrentPrinter().setOutputFileName(QString());
    g_askedFile = false;
}

// Begins a page on the current printer; a printer that cannot be reached raises. The PDF file
// output asks for the job's file, named after the label's row.
void beginJob(QPainter& painter, const QString& name) {
    QPrinter& printer = CurrentPrinter();
    printer.setFullPage(false);
    g_askedFile = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    if (!forms::askPdfFile(printer, name)) {
        g_askedFile = false;
        throw vb::Error(482, QStringLiteral("No file was chosen for the PDF output."));
    }
    if (!painter.begin(&printer)) {
        forgetAskedFile();
        throw vb::Error(482, QStringLiteral("The printer ") + printer.printerName() +
                                 QStringLiteral(" cannot print."));
    }
}

void endJob(QPainter& painter) {
    const bool ended = painter.end();
    if (ended) NotifyPrintJobEnded();
    forgetAskedFile();
    if (!ended) throw vb::Error(482, QStringLiteral("The printer did not take the page."));
}

// Walks the selected rows; a row whose label fails stops the command with one message.
template <typename PerRow> void walkSelection(PerRow&& perRow) {
    frmTableView* view = ShowTableView();
    forms::Grid* grid = view->grd_tableview;
    const QVariantList marks = grid->selectedBookmarks();
    for (const QVariant& mark : marks) {
        grid->setBookmark(mark);
        QString request;
        try {
            request = labelText(currentRow(), "RequestNumber");
            perRow();
        } catch (const std::exception& e) {
            forms::msgBox(QStringLiteral("The label of ") + request + QStringLiteral(" was not printed: ") +
                              QString::fromUtf8(e.what()),
                          forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
            return;
        }
    }
}

void chooseSpecialPrinter() {
    if (gCheckinSettings.enable_prt == QLatin1String("special"))
        SelectPrinterByName(gCheckinSettings.label_prt);
}

// A new database holds no label font rows: sizes of 0 would print 1-point text.
constexpr float kLabelFontSize1 = 12;
constexpr float kLabelFontSize2 = 10;

float readableSize(float size, float fallback) {
    return size > 0 ? size : fallback;
}

QString tcardFontName() {
    return gCheckinSettings.fontname.trimmed().isEmpty() ? QStringLiteral("Arial")
                                                         : gCheckinSettings.fontname;
}

} // namespace

QString ShortDateToday() {
    return QDate::currentDate().toString(QStringLiteral("M/d/yyyy"));
}

void PrintBarcodeLabels() {
    chooseSpecialPrinter();
    walkSelection([] {
        const QString kind = gCheckinSettings.enable_prt;
        if (kind == QLatin1String("monarch")) {
            PrintMonarchLabel();
            // Scans, menus and another command run while the label's bytes leave the port.
            if (frmMain* main = MainForm()) main->ports().WaitPrinterSent();
        } else if (kind == QLatin1String("special")) {
            PrintSpecialLabel();
        }
    });
}

void PrintTCardLabels() {
    chooseSpecialPrinter();
    walkSelection([] { PrintTCard(); });
}

void PrintMonarchLabel() {
    ado::Recordset& row = currentRow();
    const QStringList elements = MonarchPackets(row, gCheckinConnection);
    frmMain* main = MainForm();
    if (!main) throw vb::Error(5, QStringLiteral("The main window is not open."));
    ScanPorts& ports = main->ports();
    ports.OpenPrinterPort();
    ports.WritePrinter(elements);
}

PdfSymbolRecord SpecialLabelRecord(ado::Recordset& row, const ado::ConnectionPtr& connection,
                                   const QString& today, double nameHeight) {
    PdfSymbolRecord r = PdfSymbolRecord::standard();
    r.payload = corvane::RedCardRecord::write(RedCardPositions(row, connection, LabelTimes::HoursMinutes),
                                              QStringLiteral("\\~"));
    r.caption = today + QStringLiteral("  ") + labelText(row, "AgencyCode") + QStringLiteral("  ") +
                labelText(row, "HomeUnitCode");
    r.fontSize = PdfFontSize(readableSize(gCheckinSettings.fontsize2, kLabelFontSize2));
    r.x = gCheckinSettings.left_offset;
    r.y = static_cast<float>(gCheckinSettings.top_offset + nameHeight);
    return r;
}

void PrintSpecialLabel() {
    ado::Recordset& row = currentRow();
    const QString name = labelText(row, "Name");
    RequireLabelRecordFits(SpecialLabelRecord(row, gCheckinConnection, QString(), 0).payload);
    QPainter painter;
    beginJob(painter, QStringLiteral("Label ") + labelText(row, "RequestNumber"));
    QPrinter& printer = CurrentPrinter();
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(readableSize(gCheckinSettings.fontsize1, kLabelFontSize1));
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    painter.drawText(
        QPointF(gCheckinSettings.left_offset * dpiX, gCheckinSettings.top_offset * dpiY + metrics.ascent()),
        name);
    PdfSymbolRecord r =
        SpecialLabelRecord(row, gCheckinConnection, ShortDateToday(), metrics.height() / dpiY);
    DeviceContext context(&painter);
    r.deviceContext = context.handle();
    QByteArray bytes = r.bytes();
    qint32 result = 0;
    try {
        result = TalPdfCode(bytes);
    } catch (const std::exception& e) {
        // The page still comes out, with the name alone.
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
    try {
        endJob(painter);
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
    if (result != 0) QApplication::beep();
}

namespace {

// A T-Card line wider than the room left on the page prints smaller, then cut with an ellipsis,
// as a report's fitted field.
void drawFitted(QPainter& painter, QFont font, const QPointF& at, double room, QString text) {
    const QPaintDevice* device = painter.device();
    double points = font.pointSizeF();
    forms::fitOneLine(text, points, room, forms::kLeastFitPoints,
                      [&font, device](const QString& s, double p) {
                          QFont f = font;
                          f.setPointSizeF(p);
                          return QFontMetricsF(f, device).horizontalAdvance(s);
                      });
    font.setPointSizeF(points);
    painter.save();
    painter.setFont(font);
    painter.drawText(at, text);
    painter.restore();
}

} // namespace

void PrintTCard() {
    ado::Recordset& row = currentRow();
    const TCardText t = TCardLines(row, ShortDateToday());
    QPainter painter;
    beginJob(painter, QStringLiteral("T-Card ") + t.requestNumber);
    QPrinter& printer = CurrentPrinter();
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    const double left = gCheckinSettings.left_offset * dpiX;
    double y = gCheckinSettings.top_offset * dpiY;
    QFont font(tcardFontName());
    font.setPointSizeF(readableSize(gCheckinSettings.fontsize1, kLabelFontSize1));
    font.setBold(true);
    painter.setFont(font);
    QFontMetricsF first(font, &printer);
    const double right = printer.width();
    drawFitted(painter, font, QPointF(left, y + first.ascent()), right - left, t.line1);
    y += first.height();
    const double indent = left + first.horizontalAdvance(t.requestNumber + QStringLiteral("  "));
    font.setPointSizeF(readableSize(gCheckinSettings.fontsize2, kLabelFontSize2));
    font.setBold(false);
    painter.setFont(font);
    QFontMetricsF later(font, &printer);
    for (const QString& line : {t.line2, t.line3, QString()}) {
        drawFitted(painter, font, QPointF(indent, y + later.ascent()), right - indent, line);
        y += later.height();
    }
    drawFitted(painter, font, QPointF(left, y + later.ascent()), right - left, t.line5);
    endJob(painter);
}

} // namespace tovan
