#include "rusko/print/blocks.h"

#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/report/painter.h"
#include "rusko/shell/editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>

Q_GUI_EXPORT int qt_defaultDpiY();

namespace rusko {

namespace {

// The ICS 204's left border stands at 105 twips, the others' at 0; page 2 of an ICS 220
// prints one landscape page (11700 twips) below page 1.
constexpr int kFrm204Shift = -105;
constexpr int kPage2Shift = 11700;

// A box's text stands this far in from the rules either side of it, as the other printed
// reports keep theirs; a centred text, or a box too narrow to spare it, keeps its whole width.
constexpr int kCellPadding = 60;

int paddingOf(int width, report::Align align) {
    return align == report::Align::Center || width <= 6 * kCellPadding ? 0 : kCellPadding;
}

report::FontSpec fontOf(const QFont& f) {
    report::FontSpec s;
    s.family = f.family();
    s.size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    return s;
}

report::FontSpec arial(double size, bool bold) {
    report::FontSpec s;
    s.family = QStringLiteral("Arial");
    s.size = size;
    s.bold = bold;
    return s;
}

template <typename T> T* as(const forms::ControlInfo& c, const char* property) {
    auto* w = qobject_cast<T*>(c.control);
    if (!w)
        throw PrintError(438,
                         QStringLiteral("The control %1 has no %2").arg(c.name, QLatin1String(property)));
    return w;
}

report::Align alignOfLabel(Qt::Alignment a) {
    if (a & Qt::AlignRight) return report::Align::Right;
    if (a & Qt::AlignHCenter) return report::Align::Center;
    return report::Align::Left;
}

// Inserts text before the rich text's last paragraph mark, inside the run that ends there so
// that it takes the run's formatting.
QString insertBeforeLastPar(const QString& rtf, const QString& rtfText) {
    int at = rtf.lastIndexOf(QLatin1String("\\par"));
    if (at < 0) {
        // Not the rich-text box's own: add before the closing brace.
        at = rtf.lastIndexOf(QLatin1Char('}'));
        if (at < 0) return rtf + rtfText;
    }
    if (at > 0 && rtf.at(at - 1) == QLatin1Char('}') && !(at > 1 && rtf.at(at - 2) == QLatin1Char('\\')))
        --at;
    return rtf.left(at) + rtfText + rtf.mid(at);
}

// Whether the document reads back from its rich text as it is. The writer keeps the runs, not
// a paragraph's own type, which sizes an empty paragraph and a bullet.
bool readsBackAsItIs(const QTextDocument& d) {
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        if (b.length() <= 1 || b.textList()) return false;
    return true;
}

// Rich text that keeps its box on the page: laid out as the painter lays it out (at the
// screen's resolution, no margin), set smaller or cut with an ellipsis where it runs over. The
// page draws the reading as the fit laid it out.
report::ReportObject fittedRichText(const QRect& box, const QString& rtf, report::Align align,
                                    const QColor& fill, TextMeasures& measures) {
    const double k = 1440.0 / std::max(1, qt_defaultDpiY());
    const int padding = paddingOf(box.width(), align);
    auto read = [&](const QString& text) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setUndoRedoEnabled(false);
        forms::readRtf(text, *doc);
        doc->setDocumentMargin(0);
        doc->setTextWidth((box.width() - 2 * padding) / k);
        return doc;
    };
    std::unique_ptr<QTextDocument> doc = read(rtf);
    FittedText fit = FitDocument(doc, box.height() / k, kLeastPoints, &measures);
    report::ReportObject o;
    if (!fit.document) {
        o = report::RuntimeLayout::richText(box, rtf, std::move(doc), align, fill);
    } else {
        const QString fitted = forms::writeRtf(*fit.document);
        if (!readsBackAsItIs(*fit.document)) fit.document = read(fitted);
        o = report::RuntimeLayout::richText(box, fitted, std::move(fit.document), align, fill);
    }
    o.padding = padding;
    return o;
}

} // namespace

PrintError controlNotFound(const QString& name) {
    return PrintError(730, QStringLiteral("Control '%1' not found").arg(name));
}

QWidget* findControl(const QWidget* window, const QString& name) {
    if (window)
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    throw controlNotFound(name);
}

QColor controlColour(const QWidget* control, int role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    if (control && control->palette().isBrushSet(QPalette::Active, r)) return control->palette().color(r);
    return Qt::white;
}

report::Align alignOf(int alignment) {
    return alignment == 1   ? report::Align::Right
           : alignment == 2 ? report::Align::Center
                            : report::Align::Left;
}

void ReportBlocks::setSource(const QWidget* editor) {
    const QString name = editor ? editor->objectName() : QString();
    m_dx = name == QLatin1String("frm204") ? kFrm204Shift : 0;
    m_dy = name == QLatin1String("frm220_2") ? kPage2Shift : 0;
}

void ReportBlocks::AddCheckBoxControl(const forms::ControlInfo& c) {
    auto* box = as<QCheckBox>(c, "Value");
    m_layout.add(report::RuntimeLayout::checkBox(c.twips.translated(0, m_dy), box->isChecked(), box->text()));
}

void ReportBlocks::AddTextBoxControl(const forms::ControlInfo& c) {
    auto* box = as<QLineEdit>(c, "Text");
    QString text = box->text();
    report::FontSpec font = fontOf(box->font());
    const report::Align align = alignOfLabel(box->alignment());
    const int padding = paddingOf(c.twips.width(), align);
    report::detail::fitLine(text, font, c.twips.width() - 2 * padding, kLeastPoints);
    m_layout
        .add(report::RuntimeLayout::text(c.twips.translated(0, m_dy), text, font, align, false,
                                         controlColour(box, QPalette::Base)))
        .padding = padding;
}

void ReportBlocks::AddPictureControl(const forms::ControlInfo& c) {
    // Reaches 15 twips further left and up and ends at the box's right and bottom edges.
    const QRect r(c.twips.left() - 15 + m_dx, c.twips.top() - 15 + m_dy, c.twips.width() + 15,
                  c.twips.height() + 15);
    m_layout.add(report::RuntimeLayout::box(r, controlColour(c.control, QPalette::Window)));
}

void ReportBlocks::AddLabel(int left, int height, int top, int width, const QString& caption, double fontSize,
                            bool bold, int alignment, int verticalAlignment, const QColor& backColor,
                            int backStyle) {
    m_layout.add(report::RuntimeLayout::text(QRect(left + m_dx, top + m_dy, width, height), caption,
                                             arial(fontSize, bold), alignOf(alignment),
                                             verticalAlignment == 1, backStyle == 1 ? backColor : QColor()));
}

void ReportBlocks::AddLabelControl(const forms::ControlInfo& c) {
    auto* label = as<QLabel>(c, "Caption");
    const QString caption =
        c.name == QLatin1String("lblResourcesAssigned") ? resourcesAssignedCaption() : label->text();
    const bool opaque = label->autoFillBackground();
    // A one-line caption on no shade gets the width its print font needs: the design widths
    // were set for the screen's hinted type, a little narrower than the printed Arial. A shaded
    // band keeps its box, which is part of the form's drawing.
    QRect box = c.twips.translated(m_dx, m_dy);
    const report::FontSpec font = fontOf(label->font());
    if (!label->wordWrap() && !opaque) {
        const int extra = report::detail::lineWidth(font, caption) - box.width();
        if (extra > 0) {
            const Qt::Alignment a = label->alignment();
            const int left = a & Qt::AlignRight ? extra : a & Qt::AlignHCenter ? extra / 2 : 0;
            box.adjust(-left, 0, extra - left, 0);
        }
    }
    // Labels go behind everything added before them, as the shaded bands they lie on.
    m_layout.add(report::RuntimeLayout::text(box, caption, font, alignOfLabel(label->alignment()), true,
                                             opaque ? controlColour(label, QPalette::Window) : QColor(),
                                             label->wordWrap()),
                 true);
}

void ReportBlocks::AddLine(int x1, int x2, int y1, int y2) {
    m_layout.add(report::RuntimeLayout::line(x1, y1, x2, y2));
}

void ReportBlocks::AddLineControl(const forms::ControlInfo& c) {
    if (!dynamic_cast<const forms::Line*>(c.control))
        throw PrintError(438, QStringLiteral("The control %1 has no X1").arg(c.name));
    m_layout.add(report::RuntimeLayout::line(c.ends.x1() + m_dx, c.ends.y1() + m_dy, c.ends.x2() + m_dx,
                                             c.ends.y2() + m_dy));
}

void ReportBlocks::AddCellCheckBox(int left, int height, int top, int width, bool value) {
    const double x = left + width / 2.0 - 90, y = top + height / 2.0 - 90;
    m_layout.add(report::RuntimeLayout::checkBox(QRect(qRound(x), qRound(y), 180, 180), value));
}

void ReportBlocks::AddField(int left, int height, int top, int width, const QString& text, double fontSize,
                            bool bold, int alignment, const QColor& backColor, int backStyle) {
    // Inside the cell's rules; one line that never grows.
    m_layout.add(report::RuntimeLayout::text(QRect(left + 15, top + 15, width - 15, height - 15), text,
                                             arial(fontSize, bold), alignOf(alignment), false,
                                             backStyle == 1 ? backColor : QColor(), false));
}

void ReportBlocks::AddRichEdit(int left, int height, int top, int width, const QString& rtf) {
    m_layout.add(fittedRichText(QRect(left + m_dx, top + m_dy, width, height), rtf, report::Align::Center,
                                QColor(), m_measures));
}

void ReportBlocks::AddRichTextControl(const forms::ControlInfo& c) {
    addRichText(c, PadSingleCharRTF(*as<forms::RichTextBox>(c, "TextRTF")));
}

void ReportBlocks::AddPageBoxControl(const forms::ControlInfo& c, int number) {
    auto* box = as<forms::RichTextBox>(c, "TextRTF");
    const QString own = box->text();
    const QString shown = own.trimmed().isEmpty() ? QString::number(number) : own;
    const QString rtf = PageBoxRTF(*box, number);
    addRichText(c, shown.size() == 1 ? insertBeforeLastPar(rtf, QStringLiteral(" ")) : rtf);
}

void ReportBlocks::addRichText(const forms::ControlInfo& c, const QString& rtf) {
    auto* box = as<forms::RichTextBox>(c, "TextRTF");
    const auto a = box->selAlignment();
    const report::Align align = !a                        ? report::Align::Left
                                : (*a & Qt::AlignHCenter) ? report::Align::Center
                                : (*a & Qt::AlignRight)   ? report::Align::Right
                                : (*a & Qt::AlignJustify) ? report::Align::Justify
                                                          : report::Align::Left;
    const QColor back = controlColour(box, QPalette::Base);
    m_layout.add(fittedRichText(c.twips.translated(m_dx, m_dy), rtf, align,
                                back == kBandGrey ? back : QColor(), m_measures));
}

QString OpPeriodRTF(const QString& opDateRtf, const QString& day, const QString& period) {
    const QString gap(5, QLatin1Char(' '));
    return insertBeforeLastPar(opDateRtf, gap + forms::rtfEscape(day) + gap + forms::rtfEscape(period) + gap);
}

QString PadSingleCharRTF(const forms::RichTextBox& box) {
    const QString rtf = box.textRTF();
    if (box.text().size() != 1) return rtf;
    return insertBeforeLastPar(rtf, QStringLiteral(" "));
}

QString PageBoxRTF(const forms::RichTextBox& box, int number) {
    if (!box.text().trimmed().isEmpty()) return box.textRTF();
    return insertBeforeLastPar(box.textRTF(), QString::number(number));
}

Sheet SheetOf(const IcsFormEditor& editor) {
    const QString type = editor.typeKey();
    if (type == QLatin1String("220B")) return {2, 2};
    if (type == QLatin1String("220")) return {1, 2};
    return {};
}

QString resourcesAssignedCaption() {
    return QStringLiteral(" 6.") + QString(88, QLatin1Char(' ')) +
           QStringLiteral("Resources Assigned this Period");
}

} // namespace rusko
