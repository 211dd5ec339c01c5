#include "lurrawizard/view.h"

#include "lurrawizard/report.h"
#include "platform/forms/dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace lurra {

namespace {

// One page of the report on one sheet, whole: laid out at the report's own line width, eight
// inches, and scaled down where the sheet's printable part is smaller. Printed as a plain document
// it wrapped its lines at the sheet's margins, ran its padding and page line onto further sheets,
// and had page numbers of the toolkit's own under the report's.
void printOnOneSheet(QTextDocument& doc, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDocumentMargin(0);
    doc.setTextWidth(8.0 * printer.logicalDpiX());
    const QRectF sheet = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF size = doc.size();
    const double scale = std::min({1.0, sheet.width() / size.width(), sheet.height() / size.height()});
    painter.scale(scale, scale);
    doc.drawContents(&painter);
    painter.end();
}

} // namespace

int printReportPages(const QString& reportPath, QPrinter& printer, const std::function<bool()>& cancelled) {
    QFile file(reportPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray report = file.readAll();
    const qsizetype end = report.indexOf("\r\n");
    const QString prologue = QString::fromLatin1(report.left(end < 0 ? 0 : end));
    const QStringList pages = reportPages(report, prologue);
    const QString pdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    int jobs = 0;
    for (const QString& page : pages) {
        if (cancelled && cancelled()) break;
        if (!pdf.isEmpty() && jobs > 0) {
            const QFileInfo info(pdf);
            printer.setOutputFileName(info.path() + QLatin1Char('/') + info.completeBaseName() +
                                      QLatin1Char('-') + QString::number(jobs + 1) + QStringLiteral(".pdf"));
        }
        QTextDocument doc;
        forms::readRtf(page, doc);
        printOnOneSheet(doc, printer);
        ++jobs;
    }
    if (!pdf.isEmpty()) printer.setOutputFileName(pdf);
    return jobs;
}

PrintingBox::PrintingBox(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrinting"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Printing Report"), this);
    label->setObjectName(QStringLiteral("lblPrintMsg"));
    QFont f = label->font();
    f.setPointSizeF(9.75);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(label);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        hide();
    });
}

ReportView::ReportView(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(QStringLiteral("Corvane Split/Merge"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    rtbProblems = new forms::RichTextBox(this);
    rtbProblems->setObjectName(QStringLiteral("rtbProblems"));
    rtbProblems->setLocked(true);
    // Lines wrap as on the printed page: eight inches.
    rtbProblems->setLineWrapMode(QTextEdit::FixedPixelWidth);
    rtbProblems->setLineWrapColumnOrWidth(11520 / 15);
    layout->addWidget(rtbProblems, 1);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("fraView"));
    auto* buttons = new QHBoxLayout(strip);
    buttons->addStretch();
    cmdSave = new QPushButton(QStringLiteral("Save"), strip);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), strip);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("Close"), strip);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdSave, cmdPrint, cmdClose}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    layout->addWidget(strip);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdPrint, &QPushButton::clicked, this, &ReportView::print);
    connect(cmdSave, &QPushButton::clicked, this, &ReportView::save);
}

void ReportView::keyPressEvent(QKeyEvent* event) {
    // Escape is Close, as in a box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdClose->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportView::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    rtbProblems->setTextRTF(QString::fromLatin1(f.readAll()));
}

void ReportView::print() {
    if (m_reportPath.isEmpty() || !QFileInfo::exists(m_reportPath)) {
        forms::msgBox(QStringLiteral("There is no problem report to print."), forms::Buttons::OK,
                      forms::Icon::Information);
        return;
    }
    // The printer is chosen for this print only; the system's default stays.
    QPrinter printer(QPrinterInfo::defaultPrinter());
    const bool chosen = choosePrinter ? choosePrinter(printer) : forms::printDialog(printer);
    if (!chosen) return;
    PrintingBox box(this);
    box.show();
    QApplication::processEvents();
    printReportPages(m_reportPath, printer, [&box] {
        QApplication::processEvents();
        return box.cancelled();
    });
}

bool ReportView::saveTo(const QString& target) {
    if (QFileInfo::exists(target) &&
        forms::msgBox(target + QStringLiteral(" exists. Do you wish to replace it?"), forms::Buttons::YesNo,
                      forms::Icon::Exclamation) != forms::Answer::Yes)
        return false;
    QFile in(m_reportPath);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // The old file stays until the copy is whole.
    if (!in.copy(part) || (QFileInfo::exists(target) && !QFile::remove(target)) ||
        !QFile::rename(part, target)) {
        QFile::remove(part);
        forms::msgBox(QStringLiteral("Error while saving file: \r\n%1 cannot be written (%2). Choose another "
                                     "folder or name.")
                          .arg(target, in.errorString()));
        return false;
    }
    return true;
}

void ReportView::save() {
    forms::FileDialogOptions o;
    o.title = QStringLiteral("Save File");
    o.filter = QStringLiteral("Rich Text File(*.rtf)|*.rtf");
    o.filterIndex = 1;
    const QString path = forms::saveFileDialog(o);
    if (!path.isEmpty()) saveTo(path);
}

} // namespace lurra
