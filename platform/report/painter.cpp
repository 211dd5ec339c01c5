#include "platform/report/painter.h"

#include <QPainter>
#include <cmath>

namespace report::detail {

namespace {
QFont fontOf(const FontSpec& f) {
    QFont q(f.family);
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
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignTop, text);
    return static_cast<int>(std::ceil(r.height()));
}

const FontEntry& Painter::fontFor(const FontSpec& f) const {
    const QString key = f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') +
                        QString::number(f.bold) + QString::number(f.italic) + QString::number(f.underline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return **it;
    const QFont q = fontOf(f);
    auto e = std::make_shared<FontEntry>(FontEntry{q, QFontMetricsF(q)});
    fonts.insert(key, e);
    return *e;
}

QString Painter::specialText(const ReportObject& o, int page, const Unit& u, const PageLayout&) const {
    switch (o.special) {
    case SpecialKind::PageNumber:
        return QString::number(page + 1);
    case SpecialKind::TotalPages:
        return QString::number(paginator.pages.size());
    case SpecialKind::PageNofM:
        return QStringLiteral("Page %1 of %2").arg(page + 1).arg(paginator.pages.size());
    case SpecialKind::PrintDate:
        return formatValue(Value::date(binder.now.date()),
                           o.format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : o.format);
    case SpecialKind::PrintTime:
        return formatValue(Value::dateTime(binder.now),
                           o.format.isEmpty() ? QStringLiteral("h:mm:ss tt") : o.format);
    case SpecialKind::RecordNumber:
        return QString::number(std::clamp(u.p, 0, std::max(0, u.inst->n() - 1)) + 1);
    }
    return QString();
}

void Painter::drawObject(QPainter& painter, const ObjectVisit& v) const {
    const ReportObject& o = *v.o;
    const QRect& r = v.rect;
    switch (o.kind) {
    case ReportObject::Kind::Line: {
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
    default:
        break;
    }
    if (v.text.isEmpty()) return;
    const FontEntry& fe = fontFor(o.font);
    painter.setFont(fe.font);
    painter.setPen(o.color);
    if (o.wrap) {
        int flags = Qt::TextWordWrap | Qt::AlignTop;
        flags |= o.align == Align::Right    ? Qt::AlignRight
                 : o.align == Align::Center ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
        painter.drawText(QRectF(r), flags, v.text);
        return;
    }
    // One line, cut to the object's width as the page shows it.
    QString text = v.text;
    const int nl = text.indexOf(QLatin1Char('\n'));
    if (nl >= 0) text.truncate(nl);
    double w = fe.metrics.horizontalAdvance(text);
    if (w > r.width() && r.width() > 0) {
        int lo = 0, hi = text.size();
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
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
    painter.drawText(QPointF(x, r.y() + fe.metrics.ascent()), text);
}

} // namespace report::detail
