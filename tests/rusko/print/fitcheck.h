#pragma once
// Whether a printed text keeps its cell: laid out as the page lays it out.

#include "platform/forms/richtext.h"
#include "platform/report/template.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

Q_GUI_EXPORT int qt_defaultDpiY();

namespace ruskotest {

// A rich-text item's lines end inside its box (a single line counts as inside).
inline bool endsInsideItsBox(const report::ReportObject& o) {
    const double k = 1440.0 / qt_defaultDpiY();
    QTextDocument d;
    forms::readRtf(o.rtf, d);
    d.setDocumentMargin(0);
    d.setTextWidth(o.width / k);
    int lines = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    return lines == 1 || d.documentLayout()->documentSize().height() <= o.height / k + 0.5;
}

} // namespace ruskotest
