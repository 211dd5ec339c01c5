#pragma once
// The report's painter: the objects of a page's bands with their texts, and each drawn
// the same way whether to the screen, a printer or a PDF file.

#include "platform/forms/textfit.h"
#include "platform/report/paginator.h"
#include "platform/report/textformat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRect>
#include <limits>
#include <memory>

class QPainter;

namespace report::detail {

// The height in twips that a text needs, wrapped at that width in that font.
int wrappedHeight(const FontSpec& font, const QString& text, int width);
// The width in twips that one line of text needs in that font, as the painter draws it.
int lineWidth(const FontSpec& font, const QString& text);
// How a rich text's first paragraph is aligned on the page.
Qt::Alignment qtAlignment(Align a);
// The smallest size a fitted text is set in, in points.
inline constexpr double kLeastFitPoints = forms::kLeastFitPoints;
// One line that keeps its width (forms::fitOneLine, measured as the painter draws).
void fitLine(QString& text, FontSpec& font, int width, double leastPoints = kLeastFitPoints);

struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    // The width of one line of text. A form draws the same captions on every page, and
    // measuring shapes the text as drawing does: each text is measured once.
    double width(const QString& text) const;
    mutable QHash<QString, double> widths;
};

struct Painter {
    Painter(const Binder& b, const Paginator& p)
        : binder(b)
        , paginator(p) {}

    const Binder& binder;
    const Paginator& paginator;

    struct ObjectVisit {
        const ReportObject* o;
        QRect rect; // page twips
        QString text;
        bool hasText;
        QRect clip; // page twips the drawing stays inside; empty: none
    };

    // The objects of a placed band that show, with their texts.
    template <typename F> void visitBand(const Placed& pl, int page, const PageLayout& layout, F&& f) const {
        const Unit& u = pl.u;
        const Instance& in = *u.inst;
        const Bound& b = *in.b;
        const Section& sec = b.t->sections()[u.section];
        const SectionRt& rt = b.sections[u.section];
        int cut = 0, shift = 0;
        if (rt.subObject >= 0) {
            const ReportObject& so = sec.objects[rt.subObject];
            cut = so.y + so.height;
            shift = u.part == 2 ? cut : 0;
        }
        const int row = in.rowAt(u.p);
        Ctx c(in, row, binder.now);
        // A grown band moves what lies under its growing fields down by its growth.
        int growFrom = std::numeric_limits<int>::max();
        if (u.grow > 0)
            for (const ReportObject& o : sec.objects)
                if (o.grow) growFrom = std::min(growFrom, o.y + o.height);
        for (std::size_t oi = 0; oi < sec.objects.size(); ++oi) {
            const ReportObject& o = sec.objects[oi];
            if (o.kind == ReportObject::Kind::Subreport) continue;
            if (rt.subObject >= 0) {
                if (u.part == 1 && o.y >= cut) continue;
                if (u.part == 2 && o.y < cut) continue;
            }
            const ObjectRt& ort = rt.objects[oi];
            if (!ort.suppressIf.isEmpty()) {
                const Value v = evaluate(
                    b, ort.suppressIf, c,
                    QStringLiteral("The suppression condition of an object in section %1").arg(sec.name));
                if (v.type() == Value::Type::Boolean && v.toBool()) continue;
            }
            ObjectVisit ov{};
            ov.o = &o;
            ov.rect = QRect(marginLeft() + u.x + o.x, pl.y + o.y - shift, o.width, o.height);
            if (o.grow) ov.rect.setHeight(o.height + u.grow);
            if (o.y >= growFrom) ov.rect.translate(0, u.grow);
            ov.hasText = true;
            switch (o.kind) {
            case ReportObject::Kind::Text:
                ov.text = o.text;
                break;
            case ReportObject::Kind::Field:
                ov.text = formatValue(evaluate(b, ort.source, c, objectLabel(sec, o)), o.format);
                break;
            case ReportObject::Kind::Summary: {
                const SummaryRt& sr = b.summaries[ort.summary];
                const int inst = sr.level == 0 ? 0 : in.instanceOf(sr.level, u.p);
                const auto& vals = in.sums[ort.summary];
                const Value v = inst >= 0 && inst < static_cast<int>(vals.size()) ? vals[inst] : Value();
                ov.text = formatValue(v, o.format);
                break;
            }
            case ReportObject::Kind::Special:
                ov.text = specialText(o, page, u, layout);
                break;
            default:
                ov.hasText = false;
                break;
            }
            f(ov);
        }
    }

    template <typename F> void visitPage(int page, F&& f) const {
        const PageLayout layout = paginator.pageLayout(page);
        for (const auto* list : {&layout.header, &layout.body, &layout.footer})
            for (const Placed& pl : *list)
                visitBand(pl, page, layout, f);
    }

    void drawObject(QPainter& painter, const ObjectVisit& v) const;

    // A text object's one line and font as the page draws it: a fitted object's fitted.
    struct Drawn {
        QString text;
        FontSpec font;
    };
    Drawn drawn(const ObjectVisit& v) const;
    // Where a visit's text stands: its box less the object's padding either side.
    static QRect textRect(const ObjectVisit& v) { return v.rect.adjusted(v.o->padding, 0, -v.o->padding, 0); }

private:
    int marginLeft() const { return paginator.main->t->page().left; }
    QString specialText(const ReportObject& o, int page, const Unit& u, const PageLayout&) const;
    // The page count, or the pages cut so far and "+" while it is counted.
    QString totalPages() const;
    const FontEntry& fontFor(const FontSpec& f) const;

    mutable QHash<QString, std::shared_ptr<FontEntry>> fonts;
};

} // namespace report::detail
