#include "rusko/print/browser.h"

#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/report/report.h"
#include "platform/vb/datetime.h"
#include "rusko/print/blocks.h"
#include "rusko/print/reports.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace rusko {

namespace {

const QString kBullet = QStringLiteral("Images/bullet.gif");
// The most a page is shrunk to stay on one sheet.
constexpr double kShrinkLimit = 0.85;

// Holds a cell open to its height: the text browser ignores a cell's HEIGHT.
const QString kSpacer = QStringLiteral("Images/spacer.gif");

QImage spacerImage() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The bullet of a bulleted paragraph, drawn rather than read from a file.
QImage bulletImage() {
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
    return image;
}

QPointer<frmBrowser>& theWindow() {
    static QPointer<frmBrowser> window;
    return window;
}

// The size the window takes: the screen's height less 2100 twips; 15400 twips wide for an
// ICS 220 page, else 12250.
QSize windowSize(bool wide, const QWidget* w) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const int screen = s ? s->availableGeometry().height() : 800;
    const int height = forms::twipsToPixelsY(forms::pixelsToTwipsY(screen, w) - 2100, w);
    return QSize(forms::twipsToPixelsX(wide ? 15400 : 12250, w), std::max(height, 200));
}

} // namespace

PageBrowser::PageBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant PageBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource && name.toString() == kBullet) return bulletImage();
    if (type == QTextDocument::ImageResource && name.toString() == kSpacer) return spacerImage();
    return {};
}

QString displayHtml(const QString& page) {
    static const QRegularExpression check(
        QStringLiteral("<input type='checkbox' (CHECKED)? ?onclick='return false'>"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = check.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(page).mid(from, m.capturedStart() - from);
        out += m.capturedLength(1) > 0 ? QStringLiteral("&#9745;") : QStringLiteral("&#9744;");
        from = m.capturedEnd();
    }
    out += QStringView(page).mid(from);
    out.replace(QStringLiteral("STYLE=BORDER-COLLAPSE: collapse>"),
                QStringLiteral("STYLE='BORDER-COLLAPSE: collapse'>"));
    // The text browser knows middle, not center.
    out.replace(QStringLiteral("VALIGN=CENTER"), QStringLiteral("VALIGN=MIDDLE"), Qt::CaseInsensitive);
    static const QRegularExpression bareNbsp(QStringLiteral("&nbsp(?!;)"));
    out.replace(bareNbsp, QStringLiteral("&nbsp;"));
    static const QRegularExpression cellHeight(
        QStringLiteral("(<TD\\b[^>]*?\\bHEIGHT\\s*=\\s*([0-9.]+)[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    out.replace(cellHeight, QStringLiteral("\\1<img src='") + kSpacer +
                                QStringLiteral("' width=1 height=\\2 align=left>"));
    return out;
}

void printHtml(const HtmlPage& page, QPrinter& printer, const QDateTime& printed) {
    if (page.print.own) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(page.print.orientation == 2 ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
        // The margins are drawn by hand so that the footer can stand in the bottom one.
        printer.setFullPage(true);
    }
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(kBullet), bulletImage());
    doc.addResource(QTextDocument::ImageResource, QUrl(kSpacer), spacerImage());
    doc.setHtml(displayHtml(page.text));
    QPainter p;
    if (!p.begin(&printer)) throw PrintError(482, QStringLiteral("The printer could not be opened"));
    // The page is laid out in pixels of 96 to the inch and drawn at the printer's resolution.
    const double dpi = printer.resolution();
    double scale = dpi / 96.0;
    QRectF area = printer.pageRect(QPrinter::DevicePixel);
    if (page.print.own) {
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        area = QRectF(0.25 * dpi, 0.50 * dpi, paper.width() - 0.50 * dpi, paper.height() - 1.25 * dpi);
    } else {
        area.moveTopLeft(QPointF(0, 0));
    }
    // A form a little taller than the sheet is shrunk onto one sheet, as the paper form is one;
    // a page made much taller by its text goes on over more sheets at full size.
    doc.setTextWidth(area.width() / scale);
    const double height = doc.size().height(), room = area.height() / scale;
    if (height > room && height * kShrinkLimit <= room) scale *= room / height;
    const QSizeF size(area.width() / scale, area.height() / scale);
    doc.setPageSize(size);
    const int pages = std::max(1, doc.pageCount());
    const QString footer = printed.date().toString(QStringLiteral("M/d/yyyy")) + QLatin1Char(' ') +
                           printed.time().toString(QStringLiteral("h:mm:ss AP"));
    for (int i = 0; i < pages; ++i) {
        if (i > 0) printer.newPage();
        p.save();
        p.translate(area.topLeft());
        p.scale(scale, scale);
        p.translate(0, -i * size.height());
        doc.drawContents(&p, QRectF(0, i * size.height(), size.width(), size.height()));
        p.restore();
        if (page.print.own) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSizeF(8);
            p.setFont(f);
            p.drawText(QRectF(area.left(), area.bottom() + 0.25 * dpi, area.width(), 0.25 * dpi),
                       Qt::AlignLeft | Qt::AlignVCenter, footer);
        }
    }
    p.end();
}

frmBrowser::frmBrowser() {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Print Preview - "));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    QAction* print =
        m_toolbar->addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("print"));
    QAction* exit = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                         QStringLiteral("Close Print Preview"));
    exit->setObjectName(QStringLiteral("exit"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(print, &QAction::triggered, this, [this] { printClick(); });
    connect(exit, &QAction::triggered, this, [this] { exitClick(); });
    layout->addWidget(m_toolbar);
    m_browser = new PageBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    layout->addWidget(m_browser, 1);
}

frmBrowser* frmBrowser::current() {
    frmBrowser* w = theWindow();
    if (w && w->parentWidget() && !LiveFrame(w)) return nullptr;
    return w;
}

frmBrowser* frmBrowser::showPage(const HtmlPage& page) {
    frmBrowser* w = current();
    mdiMain* main = MainForm();
    if (!w) {
        w = new frmBrowser;
        theWindow() = w;
        if (main) {
            QMdiSubWindow* sub = main->addChild(w);
            sub->installEventFilter(main);
            sub->move(0, 0);
            sub->resize(windowSize(page.wide, w));
            connect(main->area(), &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow* active) {
                if (active && active->widget() == w) w->commandsOff();
            });
        } else {
            w->resize(windowSize(page.wide, w));
        }
    } else if (QMdiSubWindow* sub = LiveFrame(w)) {
        sub->resize(windowSize(page.wide, w));
    }
    w->load(page);
    if (QMdiSubWindow* sub = LiveFrame(w)) {
        sub->show();
        main->area()->setActiveSubWindow(sub);
        w->commandsOff();
    } else {
        w->show();
    }
    return w;
}

void frmBrowser::load(const HtmlPage& page) {
    m_page = page;
    setWindowTitle(page.caption);
    forms::Hourglass wait;
    m_browser->setHtml(displayHtml(page.text));
}

void frmBrowser::commandsOff() {
    mdiMain* main = MainForm();
    if (!main) return;
    for (const char* name : {"mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuDelete",
                             "mnuFormat", "mnuSpell", "mnuFinal"})
        if (QAction* a = main->menuItem(QLatin1String(name))) a->setEnabled(false);
    if (auto* bar = main->toolbar())
        for (const char* key :
             {"save", "print", "printpreview", "delete", "spell", "final", "bold", "italic", "underline"})
            if (QAction* a = bar->button(QLatin1String(key))) a->setEnabled(false);
}

void frmBrowser::printClick() {
    forms::Hourglass wait;
    auto printer = report::defaultPrinter();
    if (!printer) {
        ShowPrintError(482, QStringLiteral("No printer is installed"));
        return;
    }
    try {
        printHtml(m_page, *printer, vb::Now());
    } catch (const PrintError& e) {
        ShowPrintError(e.number(), e.description());
        return;
    }
    exitClick();
}

void frmBrowser::exitClick() {
    if (QMdiSubWindow* sub = LiveFrame(this))
        sub->close();
    else
        close();
}

} // namespace rusko
