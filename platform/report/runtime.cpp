/*
 * Makes the items of a report built by a program and keeps them in drawing order. The static
 * builders fill a ReportObject from a box or two points without touching the layout. add() then
 * stores the item, and printedLength() reads the stored items to find how far the band reaches.
 */
#include "platform/report/runtime.h"

#include "platform/forms/richtext.h"
#include "platform/report/painter.h"

#include <QTextDocument>
#include <algorithm>

namespace report {

namespace {

// An item of one kind filling its box.
ReportObject placed(ReportObject::Kind kind, const QRect& box) {
    ReportObject o;
    o.kind = kind;
    o.x = box.x();
    o.y = box.y();
    o.width = box.width();
    o.height = box.height();
    return o;
}

} // namespace

// The reference points into the vector, so it holds only until the next add(). An item put behind
// goes to the start of the list, shifting the others, and so draws first.
ReportObject& RuntimeLayout::add(ReportObject item, bool behind) {
    if (behind) {
        m_items.insert(m_items.begin(), std::move(item));
        return m_items.front();
    }
    m_items.push_back(std::move(item));
    return m_items.back();
}

int RuntimeLayout::printedLength() const {
    int length = detailHeight;
    for (const ReportObject& o : m_items)
        length = std::max(length, std::max(o.y, o.y + o.height));
    return length;
}

ReportObject RuntimeLayout::text(const QRect& box, const QString& text, const FontSpec& font, Align align,
                                 bool middle, const QColor& fill, bool wrap) {
    ReportObject o = placed(ReportObject::Kind::Text, box);
    o.text = text;
    o.font = font;
    o.align = align;
    o.middle = middle;
    o.fill = fill;
    o.wrap = wrap;
    return o;
}

ReportObject RuntimeLayout::line(int x1, int y1, int x2, int y2) {
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.x = x1;
    o.y = y1;
    o.width = x2 - x1;
    o.height = y2 - y1;
    o.lineWidth = 15;
    return o;
}

ReportObject RuntimeLayout::box(const QRect& box, const QColor& fill) {
    ReportObject o = placed(ReportObject::Kind::Box, box);
    o.fill = fill;
    o.lineWidth = 0;
    return o;
}

ReportObject RuntimeLayout::checkBox(const QRect& box, bool checked, const QString& caption) {
    ReportObject o = placed(ReportObject::Kind::CheckBox, box);
    o.checked = checked;
    o.text = caption;
    o.font = FontSpec{QStringLiteral("Arial"), 10};
    return o;
}

ReportObject RuntimeLayout::richText(const QRect& box, const QString& rtf, Align align, const QColor& fill) {
    ReportObject o = placed(ReportObject::Kind::RichText, box);
    o.rtf = rtf;
    // A scratch reading that gives the plain text and is dropped on return.
    QTextDocument doc;
    forms::readRtf(rtf, doc);
    o.text = doc.toPlainText();
    o.align = align;
    o.fill = fill;
    return o;
}

ReportObject RuntimeLayout::richText(const QRect& box, const QString& rtf,
                                     std::shared_ptr<QTextDocument> read, Align align, const QColor& fill) {
    ReportObject o = placed(ReportObject::Kind::RichText, box);
    o.rtf = rtf;
    o.text = read->toPlainText();
    o.align = align;
    o.fill = fill;
    // This changes the caller's document itself, since the item shares it; read must not be null.
    forms::alignFirstParagraph(*read, detail::qtAlignment(align));
    o.document = std::move(read);
    return o;
}

} // namespace report
