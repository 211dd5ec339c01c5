#pragma once
// The pieces the HTML pages are made of: the recurring cells and rules, and a reader of one
// editor's controls by name.

#include "rusko/print/html.h"

#include <QHash>
#include <QString>

class QWidget;

namespace rusko::html {

inline const QString kFull = QStringLiteral("STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1; "
                                            "BORDER-RIGHT-STYLE: solid; BORDER-RIGHT-WIDTH: 1'");
inline const QString kBottom = QStringLiteral("STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1'");
inline const QString kRight = QStringLiteral("STYLE='BORDER-RIGHT-STYLE: solid; BORDER-RIGHT-WIDTH: 1'");
// The rules between the two helicopter groups of an ICS 220.
inline const QString kDivider = QStringLiteral("STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1; "
                                               "BORDER-RIGHT-STYLE: solid; BORDER-RIGHT-WIDTH: 2'");
inline const QString kBody = QStringLiteral("<FONT FACE='ARIAL' FONT SIZE=-1>");
inline const QString kLabel = QStringLiteral("<FONT FACE='ARIAL' FONT SIZE=-2>");
inline const QString kCollapse = QStringLiteral(
    "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK STYLE=BORDER-COLLAPSE: collapse>");
inline const QString kCollapseQuoted = QStringLiteral(
    "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK STYLE='BORDER-COLLAPSE: collapse'>");
inline const QString kNbsp = QStringLiteral("&nbsp;");

QString frame(int width); // 0: no width
QString nbsp(int count);

// The attributes of a cell, written in one order.
struct Cell {
    int colspan = 0, rowspan = 0;
    QString width; // "732", "33%"
    QString height;
    QString align, valign;
    QString colour; // six hex digits, "" for none
    QString rules;  // kFull, kBottom, kRight or ""
};
QString td(const Cell& c);
// A cell of a label-font text.
QString labelCell(const Cell& c, const QString& text);

// The print head or the plain head of a form page.
QString head(const QString& type);
HtmlPrintSettings printSettings(const QString& type, int orientation);

// The controls of one editor by name, case ignored; a missing one throws PrintError.
class Reader {
public:
    explicit Reader(IcsFormEditor& editor);
    IcsFormEditor& editor() const { return m_editor; }
    QWidget* control(const QString& name) const;
    QWidget* control(const QString& name, int index) const;
    bool has(const QString& name, int index) const;
    // The box through RTFtoHTML.
    QString rtf(const QString& name) const;
    QString rtf(const QString& name, int index) const;
    // A control's background as six hex digits, RGB.
    QString colour(const QString& name) const;
    QString colour(const QString& name, int index) const;
    // "CHECKED" for a box whose value is 1.
    QString checked(const QString& name, int index) const;
    // The editor's caption and FINAL or DRAFT.
    QString caption() const;
    bool final() const;
    // The bottom line's page cell: "Page ", the page box, " of ", the count, " ICS nnn Forms".
    QString pageNumbering(const QString& form) const;

private:
    // A page box through RTFtoHTML; left empty, PageBoxRTF's number.
    QString pageBox(const QString& name, int number) const;
    IcsFormEditor& m_editor;
    QHash<QString, QWidget*> m_controls;
};

// A control's background as six hex digits.
QString colourHex(const QWidget* control);

// The bottom line of a form page: the table's opening, then three cells of the widths given
// holding the form's number, FINAL or DRAFT, and the page numbering.
QString bottomLine(const Reader& r, const QString& form, const QString& table, const QString& left,
                   const QString& middle, const QString& right);
// The page's end: the closing tags, the preview's caption and the print settings of the type.
HtmlPage finishPage(HtmlPage page, const Reader& r, const QString& type, int orientation);

} // namespace rusko::html
