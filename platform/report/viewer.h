#pragma once
// The report viewer: a control that shows a formatted report a page at a time,
// with page navigation, zoom, print and export; and the window that holds it.
// Only the page in view is drawn, straight from the engine; no page image is kept.

#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QToolButton;

namespace report {

class PageView;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report to show; the viewer keeps its own copy, so later changes to
    // the caller's report leave the view alone.
    void setReportSource(const Report& report);
    // Formats the report set by setReportSource and shows its first page.
    // Throws report::Error when the report cannot be formatted.
    void viewReport();
    // Shows a report that is formatted already.
    void setDocument(std::shared_ptr<const Document> document, std::shared_ptr<const Report> report = {});
    std::shared_ptr<const Document> document() const { return m_doc; }
    // The first page is formatted at once, so the viewer is never busy afterwards.
    bool isBusy() const { return false; }

    // Every page: counted now if the count is not known yet.
    int pageCount() const;
    // A report shows its first page at once; its pages are counted while the user reads it.
    bool pageCountKnown() const;
    int currentPage() const { return m_page; } // 1-based; 0 with no report
    void showPage(int page);                   // clamps to the report's pages
    void showFirstPage() { showPage(1); }
    void showNextPage() { showPage(m_page + 1); }
    void showPreviousPage() { showPage(m_page - 1); }
    void showLastPage() { showPage(pageCount()); }

    int zoom() const { return m_zoom; } // percent
    void setZoom(int percent);          // 10 to 400
    void zoomToPageWidth();
    void zoomToWholePage();

    // The print button: asks the handler first when one is set; it answers
    // whether the viewer goes on with its own printing (print dialog, then print).
    void setPrintButtonHandler(std::function<bool()> handler) { m_printHandler = std::move(handler); }
    // The Export button, likewise: the handler answers whether the viewer goes on with its own export.
    void setExportButtonHandler(std::function<bool()> handler) { m_exportHandler = std::move(handler); }
    // As if the user pressed the buttons.
    void printReport();
    void exportReport();

    // A window that carries its own page, zoom and print controls hides the viewer's tool bar
    // and drives the viewer through the calls above.
    void setToolBarVisible(bool visible);
    bool toolBarVisible() const;
    // A report that has no export of its own shows no Export button.
    void setExportButtonVisible(bool visible);
    bool exportButtonVisible() const;

    // What the page area draws, for tests: the current page as an image at the current zoom.
    QImage grabPage() const;

Q_SIGNALS:
    void pageChanged(int page);
    // The last page is known.
    void pagesCounted(int pages);
    // A page could not be drawn or an output failed; the viewer has told the user.
    void failed(const QString& description);

private:
    void updateControls();
    // The caption of the report's own window, also where that window sits in a program's window.
    QString reportCaption() const;
    void showError(const QString& text);
    // Cuts a few more pages, and comes back while there are more.
    void countSomePages();

    std::shared_ptr<const Report> m_report;
    std::shared_ptr<const Document> m_doc;
    int m_page = 0;
    int m_zoom = 100;
    std::function<bool()> m_printHandler;
    std::function<bool()> m_exportHandler;
    QTimer* m_counter;
    int m_paintWaits = 0;
    QWidget* m_bar;
    QToolButton *m_first, *m_prev, *m_next, *m_last, *m_print, *m_export;
    QLineEdit* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    PageView* m_view;
};

// The Export button's file dialog, then the document written in the format of the file's extension
// (PDF, CSV, RTF); `name` is the file name offered. Empty when the user cancelled the dialog,
// otherwise the file written; a failure to write throws report::Error.
QString exportDocument(const Document& document, const QString& name);
// Its two halves: the file dialog alone (empty when cancelled), and the write alone.
QString chooseExportFile(const QString& name);
void writeDocument(const Document& document, const QString& path);

// A window holding one viewer: the program's report viewer window, shown as a
// child of the main window's document area or on its own.
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ViewerWindow(const QString& objectName = QStringLiteral("frmReportViewer"),
                          const QString& viewerName = QStringLiteral("crViewer"), QWidget* parent = nullptr);
    ReportViewer* viewer() const { return m_viewer; }
    // Shows the window in front with the keys at its page, also when it is open already behind
    // another window (a preview filled anew).
    void present();

Q_SIGNALS:
    // The window came to the front (the programs put its caption in the status bar).
    void activated(const QString& caption);

protected:
    bool event(QEvent* e) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    ReportViewer* m_viewer;
};

} // namespace report
