#pragma once
// A report laid out by a program instead of read from a template: Letter paper, four margins,
// an orientation, one band "Detail" and a list of items in twips from the band's top left
// corner. Items draw in list order, later ones on top; each is clipped to its box and none
// grows. The band prints as long as the larger of its height and the lowest item's bottom, cut
// into pages of the printable height or at the cuts the builder gives.
//
// Document::create turns it into a document like any other, so the viewer, printDocument,
// exportPdf and pageTexts serve it unchanged.

#include "platform/report/template.h"

#include <QRect>
#include <memory>
#include <vector>

namespace report {

class RuntimeLayout {
public:
    QString name = QStringLiteral("Report"); // in messages and as the PDF's title
    int orientation = 1;                     // 1 portrait, 2 landscape
    int left = 1440, top = 1440, right = 1440, bottom = 1440;
    int detailHeight = 0;
    // Band positions where a new page begins, besides the cuts at each printable height.
    std::vector<int> cuts;
    // Each cut begins the next page of a form: a line on a cut is that page's top border only.
    // Otherwise a table runs on across the cut, its ruled line ending one page and opening the
    // next.
    bool cutsBeginPages = false;

    // Adds an item in front of those added so far, or behind all of them.
    ReportObject& add(ReportObject item, bool behind = false);
    const std::vector<ReportObject>& items() const { return m_items; }
    std::vector<ReportObject>& items() { return m_items; }

    // The printed length of the band: its height, or the lowest item's bottom when lower.
    int printedLength() const;

    // Items as the builders make them. A text of one line unless wrap is set; fill invalid
    // for a transparent one.
    static ReportObject text(const QRect& box, const QString& text, const FontSpec& font,
                             Align align = Align::Left, bool middle = false, const QColor& fill = QColor(),
                             bool wrap = false);
    static ReportObject line(int x1, int y1, int x2, int y2);
    static ReportObject box(const QRect& box, const QColor& fill);
    // A square at the left, ticked when checked, with the caption in Arial 10 beside it.
    static ReportObject checkBox(const QRect& box, bool checked, const QString& caption = {});
    // RTF in its box; align sets its first paragraph.
    static ReportObject richText(const QRect& box, const QString& rtf, Align align = Align::Left,
                                 const QColor& fill = QColor());
    // The same from the rtf read already, without margin and at the box's width in the screen's
    // pixels; the page draws that reading instead of reading the rtf again.
    static ReportObject richText(const QRect& box, const QString& rtf, std::shared_ptr<QTextDocument> read,
                                 Align align, const QColor& fill = QColor());

private:
    std::vector<ReportObject> m_items;
};

} // namespace report
