#include "platform/report/viewer.h"

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/error.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// The page area: draws the current page at the current zoom, nothing cached.
class PageView : public QWidget {
public:
    explicit PageView(ReportViewer* owner)
        : QWidget(nullptr)
        , m_owner(owner) {
        setObjectName(QStringLiteral("pageView"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    double scale() const { return m_owner->zoom() / 100.0 * logicalDpiX() / 1440.0; }

    QSize pageSizePixels() const {
        const auto doc = m_owner->document();
        if (!doc) return QSize(0, 0);
        const QSize t = doc->pageSizeTwips();
        return QSize(qRound(t.width() * scale()), qRound(t.height() * scale()));
    }

    void relayout() {
        const QSize s = pageSizePixels();
        setFixedSize(s.width() + 2 * kGap, s.height() + 2 * kGap);
        update();
    }

    // Draws the page into the painter at the current scale, at the origin.
    void drawPage(QPainter& p) const {
        const auto doc = m_owner->document();
        if (!doc || m_owner->currentPage() < 1) return;
        const QSize s = pageSizePixels();
        p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
        p.save();
        p.scale(scale(), scale());
        try {
            doc->renderPage(p, m_owner->currentPage() - 1);
            m_error.clear();
        } catch (const Error& e) {
            p.restore();
            p.save();
            p.setPen(Qt::darkRed);
            p.drawText(QRect(QPoint(0, 0), s).adjusted(20, 20, -20, -20), Qt::TextWordWrap, e.description());
            if (m_error != e.description()) {
                m_error = e.description();
                QMetaObject::invokeMethod(
                    m_owner, [o = m_owner, msg = e.description()] { Q_EMIT o->failed(msg); },
                    Qt::QueuedConnection);
            }
        }
        p.restore();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QSize s = pageSizePixels();
        if (s.isEmpty()) return;
        p.fillRect(QRect(QPoint(kGap + 4, kGap + 4), s), QColor(0x50, 0x50, 0x50));
        p.translate(kGap, kGap);
        p.setClipRect(QRect(QPoint(0, 0), s));
        drawPage(p);
        painted = true;
    }

public:
    // Whether the page was drawn on the screen since the report was set.
    bool painted = false;

private:
    static constexpr int kGap = 12;
    ReportViewer* m_owner;
    mutable QString m_error;
};

// The page area reads on: Page Down past a page's foot shows the next page at its head, Page Up
// before a page's head the previous page at its foot, as paper is read.
class PageScroll : public QScrollArea {
public:
    explicit PageScroll(ReportViewer* owner)
        : QScrollArea(owner)
        , m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        QScrollBar* bar = verticalScrollBar();
        const int page = m_owner->currentPage();
        if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_PageDown &&
            bar->value() >= bar->maximum()) {
            m_owner->showNextPage();
            if (m_owner->currentPage() != page) return;
        } else if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_PageUp &&
                   bar->value() <= bar->minimum()) {
            m_owner->showPreviousPage();
            if (m_owner->currentPage() != page) {
                bar->setValue(bar->maximum());
                return;
            }
        }
        QScrollArea::keyPressEvent(e);
    }

private:
    ReportViewer* m_owner;
};

namespace {

QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

void ReportViewer::setToolBarVisible(bool visible) {
    m_bar->setVisible(visible);
}

bool ReportViewer::toolBarVisible() const {
    return !m_bar->isHidden();
}

void ReportViewer::setExportButtonVisible(bool visible) {
    m_export->setVisible(visible);
}

bool ReportViewer::exportButtonVisible() const {
    return !m_export->isHidden();
}

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("crViewer"));
    auto* bar = m_bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("viewerToolbar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    m_print = button(bar, "tbPrint", tr("Print"), tr("Print the report"));
    m_export = button(bar, "tbExport", tr("Export"), tr("Export the report to a file"));
    m_first = button(bar, "tbFirstPage", QStringLiteral("|<"), tr("First page"));
    m_prev = button(bar, "tbPreviousPage", QStringLiteral("<"), tr("Previous page"));
    m_pageBox = new QLineEdit(bar);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setMaximumWidth(60);
    m_pageBox->setValidator(new QIntValidator(1, 1000000, m_pageBox));
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_next = button(bar, "tbNextPage", QStringLiteral(">"), tr("Next page"));
    m_last = button(bar, "tbLastPage", QStringLiteral(">|"), tr("Last page"));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    m_zoomBox->addItem(tr("Page Width"), -1);
    m_zoomBox->addItem(tr("Whole Page"), -2);
    m_zoomBox->setCurrentIndex(3);
    for (QWidget* w : std::initializer_list<QWidget*>{m_print, m_export, m_first, m_prev, m_pageBox,
                                                      m_pageCount, m_next, m_last, m_zoomBox})
        h->addWidget(w);
    h->addStretch(1);

    m_view = new PageView(this);
    m_scroll = new PageScroll(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The keys a reader reads by (Page Down, Page Up, the arrows) go to the page from the start,
    // not to the first control of the bar, where they did nothing.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scroll);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showFirstPage(); });
    connect(m_prev, &QToolButton::clicked, this, [this] { showPreviousPage(); });
    connect(m_next, &QToolButton::clicked, this, [this] { showNextPage(); });
    connect(m_last, &QToolButton::clicked, this, [this] { showLastPage(); });
    connect(m_print, &QToolButton::clicked, this, [this] { printReport(); });
    connect(m_export, &QToolButton::clicked, this, [this] { exportReport(); });
    connect(m_pageBox, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int p = m_pageBox->text().toInt(&ok);
        if (ok && m_doc && p >= 1 && (p <= m_doc->pagesCut() || !m_doc->pageCountKnown()))
            showPage(p);
        else
            updateControls();
    });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int z = m_zoomBox->itemData(index).toInt();
        if (z == -1)
            zoomToPageWidth();
        else if (z == -2)
            zoomToWholePage();
        else
            setZoom(z);
    });
    connect(this, &ReportViewer::failed, this, [this](const QString& d) { showError(d); });
    m_counter = new QTimer(this);
    m_counter->setSingleShot(true);
    connect(m_counter, &QTimer::timeout, this, [this] { countSomePages(); });
    updateControls();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(const Report& report) {
    m_report = std::make_shared<Report>(report);
    m_doc.reset();
    m_page = 0;
    updateControls();
}

void ReportViewer::viewReport() {
    if (!m_report)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("The viewer has no report to show"));
    setDocument(m_report->format(Pagination::AsNeeded), m_report);
}

void ReportViewer::setDocument(std::shared_ptr<const Document> document,
                               std::shared_ptr<const Report> report) {
    m_doc = std::move(document);
    if (report) m_report = std::move(report);
    m_page = m_doc ? 1 : 0;
    m_view->painted = false;
    m_paintWaits = 0;
    m_view->relayout();
    updateControls();
    Q_EMIT pageChanged(m_page);
    if (m_doc && !m_doc->pageCountKnown()) m_counter->start(0);
}

int ReportViewer::pageCount() const {
    return m_doc ? m_doc->pageCount() : 0;
}

bool ReportViewer::pageCountKnown() const {
    return !m_doc || m_doc->pageCountKnown();
}

void ReportViewer::countSomePages() {
    if (!m_doc || m_doc->pageCountKnown()) return;
    // A shown report draws its first page before counting holds the window up; a window that
    // gets no paint (covered) waits half a second at most.
    if (isVisible() && !m_view->painted && m_paintWaits < 20) {
        ++m_paintWaits;
        m_counter->start(25);
        return;
    }
    // A slice short enough that typing and paging do not wait on it.
    QElapsedTimer slice;
    slice.start();
    bool known = false;
    try {
        while (!known && slice.elapsed() < 30)
            known = m_doc->cutMorePages(8);
    } catch (const Error& e) {
        Q_EMIT failed(e.description());
        return;
    }
    updateControls();
    if (!known) {
        m_counter->start(0);
        return;
    }
    // The page in view shows the count in its page counter.
    m_view->update();
    Q_EMIT pagesCounted(m_doc->pagesCut());
}

void ReportViewer::showPage(int page) {
    if (!m_doc) return;
    page = std::max(page, 1);
    // Pages up to the one asked for are cut now; past the last, the last shows.
    try {
        while (page > m_doc->pagesCut() && !m_doc->cutMorePages(1)) {
        }
    } catch (const Error& e) {
        Q_EMIT failed(e.description());
        return;
    }
    page = std::min(page, m_doc->pagesCut());
    if (page == m_page) {
        updateControls();
        return;
    }
    m_page = page;
    m_view->update();
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
    Q_EMIT pageChanged(m_page);
}

void ReportViewer::setZoom(int percent) {
    m_zoom = std::clamp(percent, 10, 400);
    const int i = m_zoomBox->findData(m_zoom);
    if (i >= 0) m_zoomBox->setCurrentIndex(i);
    m_view->relayout();
}

void ReportViewer::zoomToPageWidth() {
    if (!m_doc) return;
    const double dpi = m_view->logicalDpiX();
    const double pageInches = m_doc->pageSizeTwips().width() / 1440.0;
    const int avail = m_scroll->viewport()->width() - 24;
    setZoom(qRound(avail / (pageInches * dpi) * 100));
}

void ReportViewer::zoomToWholePage() {
    if (!m_doc) return;
    const double dpi = m_view->logicalDpiY();
    const double pageInches = m_doc->pageSizeTwips().height() / 1440.0;
    const int avail = m_scroll->viewport()->height() - 24;
    const double byHeight = avail / (pageInches * dpi) * 100;
    const double byWidth =
        (m_scroll->viewport()->width() - 24) / (m_doc->pageSizeTwips().width() / 1440.0 * dpi) * 100;
    setZoom(qRound(std::min(byHeight, byWidth)));
}

void ReportViewer::updateControls() {
    const int n = m_doc ? m_doc->pagesCut() : 0;
    const bool known = pageCountKnown();
    m_pageBox->setText(m_page > 0 ? QString::number(m_page) : QString());
    m_pageCount->setText(n > 0 ? (known ? tr("of %1").arg(n) : tr("of %1+").arg(n)) : QString());
    m_first->setEnabled(m_page > 1);
    m_prev->setEnabled(m_page > 1);
    m_next->setEnabled(m_page > 0 && (m_page < n || !known));
    m_last->setEnabled(m_page > 0 && (m_page < n || !known));
    m_print->setEnabled(m_doc != nullptr);
    m_export->setEnabled(m_doc != nullptr);
}

QString ReportViewer::reportCaption() const {
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->windowTitle().isEmpty()) return w->windowTitle();
        if (w->isWindow()) break;
    }
    return window()->windowTitle();
}

void ReportViewer::showError(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Critical, window()->windowTitle());
}

void ReportViewer::printReport() {
    if (!m_doc) return;
    if (m_printHandler && !m_printHandler()) return;
    try {
        auto printer = defaultPrinter();
        if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(reportCaption());
        printer->setFromTo(0, 0);
        if (!forms::printDialog(*printer, tr("Print"))) return;
        printDocument(*m_doc, *printer);
    } catch (const Error& e) {
        showError(e.description());
        Q_EMIT failed(e.description());
    }
}

QString chooseExportFile(const QString& name) {
    forms::FileDialogOptions o;
    o.title = ReportViewer::tr("Export Report");
    o.filter = QStringLiteral("Portable Document Format (*.pdf)|*.pdf|Comma-separated values (*.csv)|*.csv|"
                              "Rich Text Format (*.rtf)|*.rtf");
    QString base = name;
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    o.fileName = (base.isEmpty() ? QStringLiteral("report") : base) + QStringLiteral(".pdf");
    return forms::saveFileDialog(o);
}

void writeDocument(const Document& document, const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        document.exportDelimited(path);
    else if (ext == QLatin1String("rtf"))
        document.exportRichText(path);
    else
        document.exportPdf(path);
}

QString exportDocument(const Document& document, const QString& name) {
    const QString path = chooseExportFile(name);
    if (!path.isEmpty()) writeDocument(document, path);
    return path;
}

void ReportViewer::exportReport() {
    if (!m_doc) return;
    if (m_exportHandler && !m_exportHandler()) return;
    try {
        exportDocument(*m_doc, reportCaption());
    } catch (const Error& e) {
        showError(e.description());
        Q_EMIT failed(e.description());
    }
}

QImage ReportViewer::grabPage() const {
    const QSize s = m_view->pageSizePixels();
    QImage img(s.isEmpty() ? QSize(1, 1) : s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    m_view->drawPage(p);
    return img;
}

ViewerWindow::ViewerWindow(const QString& objectName, const QString& viewerName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    // Report pages are read beside the program's windows, not held over them.
    forms::markWindowOfItsOwn(this);
    m_viewer = new ReportViewer(this);
    m_viewer->setObjectName(viewerName);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_viewer);
    resize(790, 560);
    // The window opens with the keys at its page.
    setFocusProxy(m_viewer);
    m_viewer->setFocus();
}

void ViewerWindow::present() {
    if (isMinimized()) showNormal();
    show();
    raise();
    // Raised alone, a window open already stays without the keys: they stayed in the window run from.
    activateWindow();
    m_viewer->setFocus(Qt::OtherFocusReason);
}

bool ViewerWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Q_EMIT activated(windowTitle());
    return QWidget::event(e);
}

void ViewerWindow::keyPressEvent(QKeyEvent* e) {
    // A preview holds nothing to lose; an open list of its own takes its Escape first.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // In a document area the frame closes, and the window with it: closed alone, the window
        // left its frame standing empty.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace report
