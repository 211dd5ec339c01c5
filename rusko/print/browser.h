#pragma once
// The HTML preview window: one window in the main window's area, reused for every page. It
// shows the page text it was given, loads nothing but the bundled bullet image, follows no
// link and runs no script. Its Print prints the page on the default printer, without asking,
// in the page's own settings, then closes the window. While it is in front, the main window's
// Save, Print, Print Preview, PDF Export, Delete, Format, Spell Check and Final are off.

#include "rusko/print/html.h"

#include <QDateTime>
#include <QTextBrowser>
#include <QWidget>

class QAction;
class QPrinter;
class QToolBar;

namespace rusko {

// A text browser that loads only the bullet image.
class PageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // Shows the page in the open window, or in a new one; the window comes to the front.
    static frmBrowser* showPage(const HtmlPage& page);
    // The open window, or null.
    static frmBrowser* current();

    QTextBrowser* WebBrowser1() const { return m_browser; }
    QToolBar* toolbar() const { return m_toolbar; }
    const HtmlPage& page() const { return m_page; }

    // The "print" button: the page on the default printer, then the window closes. An error
    // is shown and the window stays.
    void printClick();
    // The "exit" button.
    void exitClick();

private:
    frmBrowser();
    void load(const HtmlPage& page);
    void commandsOff();

    PageBrowser* m_browser = nullptr;
    QToolBar* m_toolbar = nullptr;
    HtmlPage m_page;
};

// The page as the window shows it: check cells as box glyphs, the collapse style quoted.
QString displayHtml(const QString& page);

// Prints a page: with its own settings the page's orientation, margins of 0.50 in top, 0.75
// bottom, 0.25 left and right and a footer of the date and time given; otherwise the
// printer's. Throws PrintError when the printer cannot be opened.
void printHtml(const HtmlPage& page, QPrinter& printer, const QDateTime& printed);

} // namespace rusko
