/*
 * Turns the objects of a laid-out page into QPainter calls, with all measures in twips, so that a
 * font's pixel size is its size in twips. Measuring and drawing build their fonts with the same
 * function, which keeps a height or width computed for layout in step with what is drawn. Each
 * object arrives as a visit holding its rectangle, text and clip; drawObject draws boxes, lines,
 * pictures and rich text by kind and takes the remaining kinds through a shared text path. Fonts
 * and text widths are cached in mutable members, so even const calls change the painter, and it
 * must not be used from two threads at once.
 */
#include "platform/report/painter.h"

#include "platform/forms/richtext.h"

#include <QPainter>
#include <QTextDocument>
#include <cmath>

// Declared by hand because Qt's public headers don't offer it; it has to stand outside the
// namespaces to link to Qt's own function.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace report::detail {

namespace {
// An eighth of an inch, as an upper limit: a lower box shrinks the square to its own height.
constexpr int kCheckSide = 180; // twips

QFont fontOf(const FontSpec& f) {
    QFont q(f.family);
    // A point is 20 twips, so 8.25 points gives 165 pixels. The floor of 1 is there because Qt
    // rejects a pixel size of zero or less.
    q.setPixelSize(std::max(1, qRound(f.size * 20)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}
} // namespace

int wrappedHeight(const FontSpec& font, const QString& text, int width) {
    if (text.isEmpty() || width <= 0) return 0;
    // Measured as the painter draws it: wrapped at words, in page twips.
    const QFontMetricsF metrics(fontOf(font));
    // The rectangle is made practically endless downwards so that only the width limits the text;
    // the height is rounded up so the last line isn't cut by a fraction.
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignTop, text);
    return static_cast<int>(std::ceil(r.height()));
}

Qt::Alignment qtAlignment(Align a) {
    return a == Align::Right     ? Qt::AlignRight
           : a == Align::Center  ? Qt::AlignHCenter
           : a == Align::Justify ? Qt::AlignJustify
                                 : Qt::AlignLeft;
}

int lineWidth(const FontSpec& font, const QString& text) {
    const QFontMetricsF metrics(fontOf(font));
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0))));
}

void fitLine(QString& text, FontSpec& font, int width, double leastPoints) {
    // The measuring callback tries sizes on copies of this font, so its trials never touch the
    // caller's.
    const FontSpec chosen = font;
    forms::fitOneLine(text, font.size, width, leastPoints, [&chosen](const QString& s, double points) {
        FontSpec f = chosen;
        f.size = points;
        return static_cast<double>(lineWidth(f, s));
    });
}

double FontEntry::width(const QString& text) const {
    const auto it = widths.constFind(text);
    if (it != widths.constEnd()) return *it;
    // Bounded: a long run's field values rarely repeat.
    if (widths.size() >= 4096) widths.clear();
    const double w = metrics.horizontalAdvance(text);
    widths.insert(text, w);
    return w;
}

const FontEntry& Painter::fontFor(const FontSpec& f) const {
    // Ten-point bold Arial gives "Arial|10|100". A font property that fontOf starts to use must
    // join this key, or two different fonts would share an entry.
    const QString key = f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') +
                        QString::number(f.bold) + QString::number(f.italic) + QString::number(f.underline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return **it;
    const QFont q = fontOf(f);
    // Entries are held by pointer, so a reference handed out earlier stays valid when the hash
    // grows.
    auto e = std::make_shared<FontEntry>(FontEntry{q, QFontMetricsF(q), {}});
    fonts.insert(key, e);
    return *e;
}

QString Painter::totalPages() const {
    const QString n = QString::number(paginator.pages.size());
    return paginator.complete() ? n : n + QLatin1Char('+');
}

QString Painter::specialText(const ReportObject& o, int page, const Unit& u, const PageLayout&) const {
    switch (o.special) {
    case SpecialKind::PageNumber:
        return QString::number(page + 1);
    case SpecialKind::TotalPages:
        return totalPages();
    case SpecialKind::PageNofM:
        // While pages are still being cut, with 3 done, the first page reads "Page 1 of 3+".
        return QStringLiteral("Page %1 of %2").arg(page + 1).arg(totalPages());
    case SpecialKind::PrintDate:
        return formatValue(Value::date(binder.now.date()),
                           o.format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : o.format);
    case SpecialKind::PrintTime:
        return formatValue(Value::dateTime(binder.now),
                           o.format.isEmpty() ? QStringLiteral("h:mm:ss tt") : o.format);
    case SpecialKind::RecordNumber:
        // Positions before and after the rows are clamped to the first and last row: with 5 rows,
        // -1 prints 1 and 5 prints 5. Without rows it prints 1.
        return QString::number(std::clamp(u.p, 0, std::max(0, u.inst->n() - 1)) + 1);
    }
    return QString();
}

void Painter::drawObject(QPainter& painter, const ObjectVisit& v) const {
    if (!v.clip.isEmpty()) {
        painter.save();
        painter.setClipRect(v.clip, Qt::IntersectClip);
        ObjectVisit inner = v;
        // The emptied clip ends the recursion after one level.
        inner.clip = QRect();
        drawObject(painter, inner);
        painter.restore();
        return;
    }
    const ReportObject& o = *v.o;
    if (o.fill.isValid() &&
        (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Field ||
         o.kind == ReportObject::Kind::CheckBox || o.kind == ReportObject::Kind::RichText))
        painter.fillRect(v.rect, o.fill);
    // The fill above covers the whole box; what follows stays inside the padding.
    const QRect r = textRect(v);
    switch (o.kind) {
    case ReportObject::Kind::CheckBox: {
        // The square stands at the left, centred up and down; the caption follows it.
        const int side = std::min(kCheckSide, r.height());
        const QRectF square(r.x() + 10, r.y() + (r.height() - side) / 2.0, side - 20, side - 20);
        painter.setPen(QPen(Qt::black, 15));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(square);
        if (o.checked) {
            painter.setPen(QPen(Qt::black, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF pts[3] = {
                {square.left() + square.width() * 0.2, square.top() + square.height() * 0.5},
                {square.left() + square.width() * 0.42, square.top() + square.height() * 0.75},
                {square.left() + square.width() * 0.8, square.top() + square.height() * 0.22}};
            painter.drawPolyline(pts, 3);
        }
        if (o.text.isEmpty()) return;
        FontSpec f = o.font;
        if (f.family.isEmpty()) f = FontSpec{QStringLiteral("Arial"), 10};
        const FontEntry& fe = fontFor(f);
        painter.setFont(fe.font);
        painter.setPen(o.color);
        const QRectF caption(r.x() + side + 45, r.y(), std::max(0, r.width() - side - 45), r.height());
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, o.text);
        return;
    }
    case ReportObject::Kind::RichText: {
        // The text document lays out at the screen's resolution; the page is in twips.
        const double k = 1440.0 / std::max(1, qt_defaultDpiY());
        painter.save();
        painter.scale(k, k);
        const QRectF at(r.x() / k, r.y() / k, r.width() / k, r.height() / k);
        // The prepared document serves only if it was laid out at exactly this width; otherwise
        // the text is laid out from its RTF source.
        if (o.document && o.document->textWidth() == at.width())
            forms::paintDocument(painter, at, *o.document);
        else
            forms::paintRtf(painter, at, o.rtf, qtAlignment(o.align));
        painter.restore();
        return;
    }
    case ReportObject::Kind::Line: {
        // Qt draws a pen of width 0 as a one-pixel line, so an object without a line width has to
        // leave here. The box below uses NoPen for the same reason.
        if (o.lineWidth <= 0) return;
        painter.setPen(QPen(o.color, o.lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(r.x(), r.y()), QPointF(r.x() + o.width, r.y() + o.height));
        return;
    }
    case ReportObject::Kind::Box:
        painter.setPen(o.lineWidth > 0 ? QPen(o.color, o.lineWidth) : QPen(Qt::NoPen));
        painter.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(r);
        painter.setBrush(Qt::NoBrush);
        return;
    case ReportObject::Kind::Picture:
        painter.drawImage(QRectF(r), o.image);
        return;
    // The kinds left over carry their content in the visit's text and are drawn below the switch.
    default:
        break;
    }
    if (v.text.isEmpty()) return;
    if (o.wrap) {
        const FontEntry& fe = fontFor(o.font);
        painter.setFont(fe.font);
        painter.setPen(o.color);
        int flags = Qt::TextWordWrap | (o.middle ? Qt::AlignVCenter : Qt::AlignTop);
        flags |= o.align == Align::Right    ? Qt::AlignRight
                 : o.align == Align::Center ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
        painter.drawText(QRectF(r), flags, v.text);
        return;
    }
    // One line, cut to the object's width as the page shows it.
    auto [text, font] = drawn(v);
    const FontEntry& fe = fontFor(font);
    painter.setFont(fe.font);
    painter.setPen(o.color);
    double w = fe.width(text);
    if (w > r.width() && r.width() > 0) {
        // Finds the longest prefix that fits; the first lo characters always do. If 6 of 10
        // characters fit, mid runs 5, 8, 6, 7 and lo ends at 6.
        int lo = 0, hi = text.size();
        while (lo < hi) {
            // Rounded up so that the search ends: with lo 6 and hi 7, rounding down would try 6
            // again forever.
            const int mid = (lo + hi + 1) / 2;
            // Measured directly, past the width cache, which these passing prefixes would only
            // fill up.
            if (fe.metrics.horizontalAdvance(text.left(mid)) <= r.width())
                lo = mid;
            else
                hi = mid - 1;
        }
        text.truncate(lo);
        w = fe.metrics.horizontalAdvance(text);
    }
    double x = r.x();
    if (o.align == Align::Right)
        x = r.x() + r.width() - w;
    else if (o.align == Align::Center)
        x = r.x() + (r.width() - w) / 2;
    // drawText at a point takes the baseline, so the ascent is added to the top of the line.
    const double y = o.middle ? r.y() + (r.height() - fe.metrics.height()) / 2 + fe.metrics.ascent()
                              : r.y() + fe.metrics.ascent();
    painter.drawText(QPointF(x, y), text);
}

// Keeps only the text before the first line break. Fitting may change both text and font, so
// callers must measure and draw with the returned pair, not the object's own font.
Painter::Drawn Painter::drawn(const ObjectVisit& v) const {
    Drawn d{v.text.section(QLatin1Char('\n'), 0, 0), v.o->font};
    if (v.o->fit && !v.o->wrap) fitLine(d.text, d.font, textRect(v).width());
    return d;
}

} // namespace report::detail
