#include "platform/report/document.h"

#include "platform/forms/richtext.h"

#include "platform/report/binder.h"
#include "platform/report/error.h"
#include "platform/report/paginator.h"
#include "platform/report/painter.h"
#include "platform/report/runtime.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace report {

namespace detail {

// One formatted report: bound, paginated and painted.
struct Engine {
    // Members are built in declaration order, so the binder must stand before the paginator and
    // both before the painter, whose initialisers take them.
    Binder binder;
    // Owns the bound report that mainInst->b and paginator.main point to with plain pointers, so
    // it has to stay in place as long as they are used.
    std::unique_ptr<Bound> main;
    std::shared_ptr<Instance> mainInst;
    bool landscape = false;
    Paginator paginator{binder};
    Painter painter{binder, paginator};
    QString origin;
    // A layout made in code, and the band's stretch [from, to) on each page.
    std::shared_ptr<const RuntimeLayout> runtime;
    // One entry for each page of a runtime layout, in layout coordinates: the entries follow each
    // other without gaps, and the page number is the index.
    std::vector<std::pair<int, int>> segments;
    // The builder's cuts, ascending.
    std::vector<int> cuts;

    // Hands `f` each object of the layout that falls on the page, placed in page twips. Needs
    // `runtime` set and a page below segments.size(); renderPage() and pageTexts() check that
    // through reachPage() first.
    template <typename F> void visitRuntime(int page, F&& f) const {
        const RuntimeLayout& l = *runtime;
        const auto [from, to] = segments[page];
        const QRect band(0, l.top, paginator.pageW, to - from);
        for (const ReportObject& o : l.items()) {
            Painter::ObjectVisit v{};
            v.o = &o;
            // Layout position less the segment's start, plus the margin: with a top margin of 720
            // and a segment from 5000, an object at y 5600 lands at 720 + 5600 - 5000 = 1320.
            v.rect = QRect(l.left + o.x, l.top + o.y - from, o.width, o.height);
            if (o.kind == ReportObject::Kind::Line) {
                // A line lying on a cut belongs to both pages, but for a form's next page.
                const int top = std::min(o.y, o.y + o.height), bottom = std::max(o.y, o.y + o.height);
                // Both tests are strict, so a line exactly on `from` or `to` is kept on either
                // page. A line may be drawn upwards with a negative height, hence the min and max
                // above.
                if (bottom < from || top > to) continue;
                // Here only the next page draws the line. This holds for the builder's cuts alone:
                // where a stretch was split because it outgrew the page, `to` is not in `cuts` and
                // both pages draw it.
                if (top >= to && l.cutsBeginPages && std::binary_search(cuts.begin(), cuts.end(), to))
                    continue;
                // Widened by the line's width above and below, or a line lying on the band's edge
                // would lose part of its thickness.
                v.clip = band.adjusted(0, -o.lineWidth, 0, o.lineWidth);
            } else {
                // An object across a boundary passes on both pages and is clipped to each band. At
                // y 900 with height 200 and a boundary at 1000, the first page shows its upper 100
                // and the next its lower 100.
                if (o.y >= to || o.y + o.height <= from || o.width <= 0 || o.height <= 0) continue;
                v.clip = v.rect.intersected(band);
            }
            v.hasText = o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Field ||
                        o.kind == ReportObject::Kind::CheckBox || o.kind == ReportObject::Kind::RichText;
            if (v.hasText) v.text = o.text;
            f(v);
        }
    }
};

} // namespace detail

using namespace detail;

namespace {
// Subreports take their rows whole.
void fetchSubreportRows(const DocumentInput& input) {
    // Walks nested subreports to any depth. The main report's own rows are left alone, since
    // create() decides later whether they may still be coming.
    for (const DocumentInput& sub : input.subreports) {
        if (sub.rows) sub.rows->fetchAll();
        fetchSubreportRows(sub);
    }
}
} // namespace

Document::Document()
    : m_engine(std::make_unique<Engine>()) {}
// Defined here because destroying the engine needs Engine as a complete type, which it is only in
// this source.
Document::~Document() = default;

// The order of steps matters: subreport rows are fetched before binding, the instance is prepared
// before the paginator gets it, and the page size and margins are settled before the first page is
// cut. An error on the way throws, and the half-built document goes with `doc`.
std::shared_ptr<Document> Document::create(DocumentInput input, Pagination pagination) {
    if (!input.definition)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("No report template was given"));
    std::shared_ptr<Document> doc(new Document());
    Engine& e = *doc->m_engine;
    // The clock is read once and the time kept in the binder, so pages cut later work with the
    // same print time as the first.
    e.binder.now = input.printTime.isValid() ? input.printTime : QDateTime::currentDateTime();
    e.landscape = input.landscape;
    fetchSubreportRows(input);
    e.main = e.binder.bind(input, input.definition->origin());
    e.mainInst = std::make_shared<Instance>();
    // The instance points to the bound report and shares its row source, while the parameters are
    // its own copy.
    e.mainInst->b = e.main.get();
    e.mainInst->rows = e.main->rows;
    e.mainInst->params = e.main->params;
    // A preview lays out its first pages from the first blocks of rows still coming, when
    // nothing in the report needs every row first.
    const bool growing = pagination == Pagination::AsNeeded && e.main->rows && !e.main->rows->complete() &&
                         Binder::canGrow(*e.main);
    // Without growing, every row must be read before allRows() lists their positions for sorting
    // and grouping. While growing, prepare() starts from an empty list and extend() adds rows as
    // they come.
    if (e.main->rows && !growing) e.main->rows->fetchAll();
    e.binder.prepare(*e.mainInst, growing ? std::vector<int>() : Binder::allRows(e.main->rows.get()));
    // A plain pointer is enough, as the engine owns the paginator that holds this callback.
    // Capturing `doc` instead would make the document own itself and never be freed.
    if (growing) e.paginator.more = [engine = &e] { return engine->binder.extend(*engine->mainInst); };
    Paginator& pg = e.paginator;
    pg.main = e.main.get();
    pg.mainInst = e.mainInst.get();
    // A point is 20 twips, so Letter's 612 by 792 points gives 12240 by 15840. The template's size
    // is turned afterwards for landscape, and the margins are then checked against the turned
    // page.
    const QSizeF pts = input.definition->page().size.size(QPageSize::Point);
    pg.pageW = qRound(pts.width() * 20);
    pg.pageH = qRound(pts.height() * 20);
    if (e.landscape) std::swap(pg.pageW, pg.pageH);
    const Template& t = *input.definition;
    if (t.page().left + t.page().right >= pg.pageW || t.page().top + t.page().bottom >= pg.pageH)
        throw Error(ErrorCode::InvalidTemplate,
                    QStringLiteral("The margins of the report template %1 leave no room on the page")
                        .arg(shortName(t.origin())));
    // Whole cuts all pages now, so layout errors surface here. Otherwise one page is asked for,
    // and later pages, with their errors, come from the calls that need them.
    if (pagination == Pagination::Whole)
        pg.paginate();
    else
        pg.paginateMore(1);
    e.origin = e.main->origin;
    return doc;
}

// Takes a copy of the layout, so the caller may change or drop its own afterwards. `main` and
// `mainInst` stay null on this path; methods that use them have to test `runtime` first.
std::shared_ptr<Document> Document::create(const RuntimeLayout& layout) {
    std::shared_ptr<Document> doc(new Document());
    Engine& e = *doc->m_engine;
    e.runtime = std::make_shared<const RuntimeLayout>(layout);
    e.origin = layout.name;
    e.landscape = layout.orientation == 2;
    const QSizeF pts = QPageSize(QPageSize::Letter).size(QPageSize::Point);
    Paginator& pg = e.paginator;
    pg.pageW = qRound(pts.width() * 20);
    pg.pageH = qRound(pts.height() * 20);
    if (e.landscape) std::swap(pg.pageW, pg.pageH);
    // The height left for the band on each page; it must be positive, or the splitting loop below
    // would never advance.
    const int printable = pg.pageH - layout.top - layout.bottom;
    if (layout.left < 0 || layout.top < 0 || layout.right < 0 || layout.bottom < 0 ||
        layout.left + layout.right >= pg.pageW || printable <= 0)
        throw Error(
            ErrorCode::InvalidArgument,
            QStringLiteral("The margins of the report %1 leave no room on the page").arg(layout.name));
    // Pages begin at the builder's cuts, and wherever a stretch would outgrow the page.
    const int length = std::max(1, layout.printedLength());
    // The length is at least 1, so an empty layout still gets a page. Cuts at or before 0, or at
    // or past the end, are dropped because they would only open empty pages.
    std::vector<int> cuts;
    for (int c : layout.cuts)
        if (c > 0 && c < length) cuts.push_back(c);
    // Sorted and without duplicates, as the walk below goes forward only and visitRuntime()
    // searches the list by halving.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Saved before the layout's length is appended, so the end of the last page does not count as
    // one of the builder's cuts.
    e.cuts = cuts;
    cuts.push_back(length);
    int from = 0;
    for (int c : cuts) {
        // With 12960 printable, cuts at 5000 and 20000 and a length of 21000, the pages are [0,
        // 5000), [5000, 17960), [17960, 20000) and [20000, 21000): only the stretch between the
        // two cuts is too long and gets split.
        while (c - from > printable) {
            e.segments.emplace_back(from, from + printable);
            from += printable;
        }
        if (c > from) e.segments.emplace_back(from, c);
        from = std::max(from, c);
    }
    return doc;
}

// The reference points into the engine and lasts as long as the document. For a layout made in
// code it is the layout's name.
const QString& Document::templateOrigin() const {
    return m_engine->origin;
}
// Cuts all remaining pages first, so on a preview still growing this reads the rest of the rows.
// pagesCut() gives the number reached so far without that work.
int Document::pageCount() const {
    cutMorePages(std::numeric_limits<int>::max());
    return pagesCut();
}
int Document::pagesCut() const {
    if (m_engine->runtime) return static_cast<int>(m_engine->segments.size());
    return static_cast<int>(m_engine->paginator.pages.size());
}
// A runtime layout's segments are all made in create(), so its count is known from the start.
bool Document::pageCountKnown() const {
    return m_engine->runtime || m_engine->paginator.complete();
}
// The early return also keeps runtime layouts away from the paginator, which has no bound report
// for them.
bool Document::cutMorePages(int count) const {
    if (pageCountKnown()) return true;
    return m_engine->paginator.paginateMore(count);
}

namespace {
// Whether the page exists, cutting pages up to it when they are not yet.
bool reachPage(const Document& d, int page) {
    // Cuts one page at a time, so asking for page 3 does not lay out the whole report. A page past
    // the end runs the loop until the count is known, then fails; a negative one never enters it.
    while (page >= d.pagesCut() && !d.pageCountKnown())
        d.cutMorePages(1);
    return page >= 0 && page < d.pagesCut();
}
} // namespace
QSize Document::pageSizeTwips() const {
    return QSize(m_engine->paginator.pageW, m_engine->paginator.pageH);
}

// The size is given upright and the orientation turns it. Margins are zero because the placed
// objects already include the template's margins, and a second margin would shift everything.
QPageLayout Document::pageLayout() const {
    if (m_engine->runtime)
        return QPageLayout(QPageSize(QPageSize::Letter),
                           m_engine->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    return QPageLayout(m_engine->main->t->page().size,
                       m_engine->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Pages count from 0, while the error message counts from 1. No scale is set here, so the painter
// must come in twips, as exportPdf() arranges by its resolution.
void Document::renderPage(QPainter& painter, int page) const {
    if (!reachPage(*this, page))
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("The report has no page %1").arg(page + 1));
    // Restores the painter when drawing throws as well, so the render hints set below do not leak
    // into the caller's painter.
    struct Saved {
        QPainter& p;
        explicit Saved(QPainter& painter)
            : p(painter) {
            p.save();
        }
        ~Saved() { p.restore(); }
    } saved(painter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const Painter& pt = m_engine->painter;
    if (m_engine->runtime) {
        m_engine->visitRuntime(page, [&](const Painter::ObjectVisit& v) { pt.drawObject(painter, v); });
        return;
    }
    pt.visitPage(page, [&](const Painter::ObjectVisit& v) { pt.drawObject(painter, v); });
}

// Gives the page's non-empty texts from top to bottom, then left to right. A page that does not
// exist yields an empty list here, where renderPage() throws.
std::vector<Document::PageText> Document::pageTexts(int page) const {
    std::vector<PageText> out;
    if (!reachPage(*this, page)) return out;
    const auto take = [&](const Painter::ObjectVisit& v) {
        if (!v.hasText || v.text.isEmpty()) return;
        // These keep their whole text and the object's own font. The others take the font from
        // drawn(), and its text only for a `fit` object; otherwise the full text is passed on.
        if (v.o->wrap || v.o->kind == ReportObject::Kind::RichText ||
            v.o->kind == ReportObject::Kind::CheckBox) {
            out.push_back({v.rect, v.text, v.o->font, false});
        } else {
            Painter::Drawn d = m_engine->painter.drawn(v);
            out.push_back({v.rect, v.o->fit ? d.text : v.text, d.font, true});
        }
    };
    if (m_engine->runtime)
        m_engine->visitRuntime(page, take);
    else
        m_engine->painter.visitPage(page, take);
    // exportRichText() groups lines by walking forward and depends on the tops ascending. Texts at
    // the same place keep the order they were visited in.
    std::stable_sort(out.begin(), out.end(), [](const PageText& a, const PageText& b) {
        if (a.rect.y() != b.rect.y()) return a.rect.y() < b.rect.y();
        return a.rect.x() < b.rect.x();
    });
    return out;
}

void Document::exportPdf(const QString& path) const {
    // Written beside the target and renamed over it at the end, so a failed export leaves an
    // earlier file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
    QPdfWriter writer(&f);
    writer.setCreator(QStringLiteral("Corvane"));
    // For a template only the last extension goes: "orders.v2.rpt" becomes "orders.v2". A runtime
    // layout's name is used as it is, since it need not be a file name.
    writer.setTitle(m_engine->runtime ? m_engine->origin : QFileInfo(m_engine->origin).completeBaseName());
    writer.setResolution(1440); // device units are twips
    // Set before the painter begins, because beginning opens the first page with the layout in
    // force.
    writer.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(ErrorCode::ExportFailed, QStringLiteral("The file %1 cannot be written").arg(path));
    try {
        // The first pageCount() cuts all pages and later calls only read the count. Page 0 is
        // already open after begin(), so newPage() runs between pages only.
        for (int p = 0; p < pageCount(); ++p) {
            if (p > 0) writer.newPage();
            renderPage(painter, p);
        }
    } catch (...) {
        painter.end();
        throw; // the unfinished file goes with f
    }
    // Ending the painter finishes the PDF and has to come before commit(). If it fails, commit()
    // is not reached and the target keeps its earlier content.
    if (!painter.end() || !f.commit())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

namespace {

// A short write counts as a failure just like -1. Throwing before commit() leaves the target file
// as it was.
void writeAll(QSaveFile& f, const QByteArray& data, const QString& path) {
    if (f.write(data) != data.size())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

void openOut(QSaveFile& f, const QString& path) {
    if (!f.open(QIODevice::WriteOnly))
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

// Only here does the written data take the target's place, so it must follow the last writeAll().
void commit(QSaveFile& f, const QString& path) {
    if (!f.commit())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

} // namespace

namespace {

// The heading numbered after the ones already used ("Rate", "Rate 2"), and used from now on.
QString uniqueHeading(const QString& heading, QStringList& used) {
    QString unique = heading;
    for (int n = 2; used.contains(unique); ++n)
        unique = heading + QLatin1Char(' ') + QString::number(n);
    used << unique;
    return unique;
}

// One printed text of a band, in page twips, with the object that prints it.
struct BandText {
    // Points to the template's object and serves as its identity: exportDelimited() finds captions
    // and form fields by comparing addresses, so a copy of the object would not match.
    const ReportObject* o;
    QRect rect;
    QString text;
};

// A table's column: the stretch of the page its heading and its values stand in.
struct Column {
    // Page twips with the left margin included, so they compare directly with the rectangles of
    // printed texts.
    int left = 0, right = 0;
    QString heading;
    std::vector<QString> sources; // what the printed lines show in it
};

// Where a text stands for its column: the edge or middle its alignment holds to.
int anchorOf(const BandText& t) {
    // QRect::right() is left + width - 1: for x 1000 and width 500 the anchor is 1499 aligned
    // right, 1249 centred and 1000 otherwise.
    switch (t.o->align) {
    case Align::Right:
        return t.rect.right();
    case Align::Center:
        return t.rect.center().x();
    default:
        return t.rect.left();
    }
}

// Texts whose tops lie closer than this, in twips, print on one line.
constexpr int kSameLine = 60;

// Texts whose tops lie within kSameLine print on one line.
std::vector<std::vector<BandText>> linesOf(std::vector<BandText> texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](const BandText& a, const BandText& b) { return a.rect.y() < b.rect.y(); });
    std::vector<std::vector<BandText>> lines;
    for (const BandText& t : texts) {
        if (lines.empty() || t.rect.y() - lines.back().front().rect.y() >= kSameLine) lines.emplace_back();
        lines.back().push_back(t);
    }
    for (auto& l : lines)
        std::stable_sort(l.begin(), l.end(),
                         [](const BandText& a, const BandText& b) { return a.rect.x() < b.rect.x(); });
    return lines;
}

// The heading of a value that no text names: the one its definition gives it, else its source's
// column, "{t.Cost}" Cost, or its formula's or parameter's name, "{@Final}" Final.
QString columnName(const ReportObject& o) {
    if (!o.heading.isEmpty()) return o.heading;
    QString name = o.source.trimmed();
    name.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    name = name.section(QLatin1Char('.'), -1);
    if (name.startsWith(QLatin1Char('@')) || name.startsWith(QLatin1Char('?'))) name.remove(0, 1);
    return name;
}

// A value of a form with the heading its column takes, and the text on the page that names it.
struct FormColumn {
    const ReportObject* o;
    QString heading;
    const ReportObject* label = nullptr;
};

// What a label says as a heading: "Incident:" heads Incident.
QString headingOf(QString text) {
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// A form's values with the labels that name them: a tick box's field by the caption just right of
// it, any other field by the label left of it on its line, else as the field right above it at the
// same place continued (an address's second line), else by its column's name; a value continuing
// another follows it. A label is a text, or a bold field that prints a caption ("Make" or
// "Contract") right up to a value; `printed` holds what the fields print on the first record, where
// known. Empty when the bands label none of their values (they are no form).
std::vector<FormColumn> formColumns(const Template& t, const std::vector<int>& sections,
                                    const std::map<const ReportObject*, QString>& printed = {}) {
    std::vector<const ReportObject*> fields, labels, boxes;
    for (int s : sections)
        for (const ReportObject& o : t.sections()[s].objects) {
            if (o.kind == ReportObject::Kind::Field || o.kind == ReportObject::Kind::Summary)
                fields.push_back(&o);
            if (o.kind == ReportObject::Kind::Text && !o.text.trimmed().isEmpty()) labels.push_back(&o);
            if (o.kind == ReportObject::Kind::Box) boxes.push_back(&o);
        }
    const auto sameLine = [](const ReportObject* a, const ReportObject* b) {
        return std::abs(a->y - b->y) < kSameLine;
    };
    // A tick box: a field drawn in a box of its own size, its caption just right of it.
    std::map<const ReportObject*, const ReportObject*> tickCaptions;
    for (const ReportObject* f : fields)
        for (const ReportObject* box : boxes)
            if (sameLine(box, f) && std::abs(box->x - f->x) <= kSameLine &&
                std::abs(box->width - f->width) <= kSameLine)
                for (const ReportObject* l : labels)
                    if (sameLine(l, f) && l->x >= f->x + f->width - kSameLine &&
                        l->x <= f->x + f->width + 200)
                        tickCaptions[f] = l;
    std::erase_if(labels, [&](const ReportObject* l) {
        return std::any_of(tickCaptions.begin(), tickCaptions.end(),
                           [&](const auto& tc) { return tc.second == l; });
    });
    const auto printedText = [&](const ReportObject* o) {
        const auto at = printed.find(o);
        return at == printed.end() ? QString() : at->second;
    };
    std::vector<const ReportObject*> captionFields;
    for (const ReportObject* f : fields)
        for (const ReportObject* g : fields)
            if (g != f && g->kind == ReportObject::Kind::Field && g->font.bold && !f->font.bold &&
                sameLine(f, g) && std::abs(g->x + g->width - f->x) <= kSameLine &&
                !printedText(g).trimmed().isEmpty() &&
                std::find(captionFields.begin(), captionFields.end(), g) == captionFields.end())
                captionFields.push_back(g);
    std::erase_if(fields, [&](const ReportObject* f) {
        return std::find(captionFields.begin(), captionFields.end(), f) != captionFields.end();
    });
    labels.insert(labels.end(), captionFields.begin(), captionFields.end());
    const auto labelText = [&](const ReportObject* l) {
        return headingOf(l->kind == ReportObject::Kind::Text ? l->text : printedText(l));
    };
    std::stable_sort(fields.begin(), fields.end(), [&](const ReportObject* a, const ReportObject* b) {
        return sameLine(a, b) ? a->x < b->x : a->y < b->y;
    });
    const auto fieldBetween = [&](const ReportObject* row, int from, int to) {
        return std::any_of(fields.begin(), fields.end(), [&](const ReportObject* g) {
            return sameLine(g, row) && g->x > from && g->x < to;
        });
    };
    const auto leftLabel = [&](const ReportObject* f) -> const ReportObject* {
        const ReportObject* best = nullptr;
        for (const ReportObject* l : labels)
            if (sameLine(l, f) && l->x + l->width <= f->x + kSameLine && !fieldBetween(f, l->x, f->x) &&
                (!best || l->x > best->x))
                best = l;
        return best;
    };
    const auto labelOf = [&](const ReportObject* f) {
        const auto tick = tickCaptions.find(f);
        return tick != tickCaptions.end() ? tick->second : leftLabel(f);
    };
    if (std::none_of(fields.begin(), fields.end(), [&](const ReportObject* f) { return labelOf(f); }))
        return {};
    std::vector<FormColumn> out;
    std::vector<QString> named;     // each value's heading before it was made unique
    std::vector<std::size_t> first; // the value each one continues, or itself
    QStringList used;
    for (const ReportObject* f : fields) {
        const ReportObject* label = labelOf(f);
        // A heading its definition gives names the column even beside a label: a form's number
        // left of the print kind is no name of it.
        QString heading = !f->heading.isEmpty() ? f->heading : label ? labelText(label) : QString();
        std::size_t continues = out.size();
        for (std::size_t above = out.size(); heading.isEmpty() && above-- > 0;) {
            const ReportObject* a = out[above].o;
            if (std::abs(a->x - f->x) < 100 && !sameLine(a, f) && a->y < f->y &&
                a->y + a->height >= f->y - 20)
                heading = named[above], continues = first[above];
        }
        if (heading.isEmpty()) heading = columnName(*f);
        named.push_back(heading);
        first.push_back(continues);
        out.push_back({f, uniqueHeading(heading, used), label});
    }
    // Each value beside the one it continues.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return first[a] < first[b]; });
    std::vector<FormColumn> sorted;
    for (std::size_t i : order)
        sorted.push_back(out[i]);
    return sorted;
}

// What may fill a cell. Special objects other than these three, check boxes and rich text stay out
// of the rows.
bool isValueText(const ReportObject& o) {
    if (o.kind == ReportObject::Kind::Special)
        return o.special == SpecialKind::PrintDate || o.special == SpecialKind::PrintTime ||
               o.special == SpecialKind::RecordNumber;
    return o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Field ||
           o.kind == ReportObject::Kind::Summary;
}

} // namespace

void Document::exportDelimited(const QString& path, const DelimitedOptions& options) const {
    const Engine& e = *m_engine;
    if (e.runtime)
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The report %1 exports to PDF only").arg(e.origin));
    const Template& t = *e.main->t;
    const int margin = t.page().left;
    PageLayout empty;
    auto textsOf = [&](const Placed& pl, bool headings) {
        std::vector<BandText> out;
        e.painter.visitBand(pl, 0, empty, [&](const Painter::ObjectVisit& v) {
            if (!v.hasText) return;
            if (headings
                    ? (v.o->kind == ReportObject::Kind::Text || v.o->kind == ReportObject::Kind::Field) &&
                          !v.text.trimmed().isEmpty()
                    : isValueText(*v.o))
                out.push_back({v.o, v.rect, v.text});
        });
        return out;
    };

    // The printed lines: the details, or where they are hidden the innermost group that prints.
    const Bound& b = *e.main;
    std::vector<int> lineSections;
    for (int d : b.d)
        if (sectionPrints(b, d)) lineSections.push_back(d);
    for (int g = static_cast<int>(b.gf.size()) - 1; g >= 0 && lineSections.empty(); --g)
        for (int f : b.gf[g])
            if (sectionPrints(b, f)) lineSections.push_back(f);
    std::vector<const ReportObject*> lineObjects;
    for (int s : lineSections)
        for (const ReportObject& o : t.sections()[s].objects)
            if (o.kind == ReportObject::Kind::Field || o.kind == ReportObject::Kind::Summary)
                lineObjects.push_back(&o);

    // The column headings: the lowest line of the page header's texts; else of the innermost group
    // header that has one (a form's column captions). Those captions are no row of their own.
    // A line of headings has about one for each value of a printed line; a title and a form's
    // number above a form's column captions are not one.
    const auto headsColumns = [&](const std::vector<BandText>& line) {
        const std::size_t values = lineObjects.size();
        return line.size() >= std::min<std::size_t>(2, values) && 2 * line.size() >= values;
    };
    std::vector<BandText> pageHeadings, headings;
    const PageLayout first = e.paginator.pageLayout(0);
    std::map<const ReportObject*, QString> pagePrinted;
    for (const Placed& pl : first.header) {
        const auto lines = linesOf(textsOf(pl, true));
        if (!lines.empty()) pageHeadings = lines.back();
        for (const BandText& x : textsOf(pl, false))
            pagePrinted[x.o] = x.text;
    }
    std::vector<const ReportObject*> captions;
    if (headsColumns(pageHeadings)) {
        headings = pageHeadings;
    } else {
        for (int g = static_cast<int>(b.gh.size()) - 1; g >= 0 && headings.empty(); --g)
            for (int h : b.gh[g]) {
                std::vector<BandText> texts;
                for (const ReportObject& o : t.sections()[h].objects)
                    if (o.kind == ReportObject::Kind::Text && !o.text.trimmed().isEmpty())
                        texts.push_back({&o, QRect(margin + o.x, o.y, o.width, o.height), o.text});
                const auto lines = linesOf(texts);
                if (!lines.empty() && lines.back().size() > 1 && headsColumns(lines.back())) {
                    headings = lines.back();
                    for (const BandText& c : headings)
                        captions.push_back(c.o);
                    break;
                }
            }
        if (headings.empty()) headings = pageHeadings;
    }
    // A form (a block of labelled values for each record, no line of headings over them): its
    // labels head the columns and each record is one row.
    const auto form = captions.empty() && !headsColumns(pageHeadings) ? formColumns(t, lineSections)
                                                                      : std::vector<FormColumn>{};
    std::vector<const ReportObject*> formFields;
    std::vector<Column> columns;
    for (const FormColumn& fc : form) {
        formFields.push_back(fc.o);
        columns.push_back({margin + fc.o->x, margin + fc.o->x + fc.o->width, fc.heading, {fc.o->source}});
    }
    if (form.empty())
        for (const BandText& h : headings)
            columns.push_back({h.rect.left(), h.rect.right(), h.text.simplified(), {}});
    // The column whose printed lines show a source (a sum goes under what it adds); -1 when none.
    const auto columnShowing = [&](const QString& source) {
        for (int k = 0; k < static_cast<int>(columns.size()); ++k)
            for (const QString& src : columns[k].sources)
                if (sameSource(src, source)) return k;
        return -1;
    };
    const auto columnAt = [&](int anchor) {
        int best = -1, distance = std::numeric_limits<int>::max();
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const int d = anchor < columns[c].left    ? columns[c].left - anchor
                          : anchor > columns[c].right ? anchor - columns[c].right
                                                      : 0;
            if (d < distance) best = c, distance = d;
        }
        return best;
    };
    // A printed line's value under no heading gets a column of its own.
    for (const ReportObject* o : formFields.empty() ? lineObjects : std::vector<const ReportObject*>{}) {
        const BandText at{o, QRect(margin + o->x, o->y, o->width, o->height), QString()};
        const int anchor = anchorOf(at);
        int c = columnAt(anchor);
        if (c >= 0 && (anchor < columns[c].left || anchor > columns[c].right) &&
            (at.rect.right() < columns[c].left || at.rect.left() > columns[c].right))
            c = -1;
        if (c < 0) {
            columns.push_back({at.rect.left(), at.rect.right(), columnName(*o), {}});
            std::stable_sort(columns.begin(), columns.end(),
                             [](const Column& x, const Column& y) { return x.left < y.left; });
            c = columnAt(anchor);
        }
        columns[c].sources.push_back(o->source);
    }
    if (columns.empty()) columns.push_back({0, std::numeric_limits<int>::max(), QString(), {}});

    // Whose record a line belongs to: the labelled values of the page header and of each group
    // header (an invoice's contractor and number, a person's name) are columns ahead of the
    // table's, repeated on every row they stand over; such a header is no row of its own.
    struct Lead {
        const ReportObject* o;
        int level;  // 0 the page header, n the header of group n
        int column; // the table's column whose empty cells it fills; -1 a column of its own ahead
    };
    std::vector<Lead> leads;
    std::vector<QString> leadHeads;
    std::vector<int> leadSections;
    // Only a line that heads the table's columns is no value: the title line over a form's
    // captions holds the print kind.
    const auto isHeading = [&](const ReportObject* o) {
        return std::any_of(headings.begin(), headings.end(), [&](const BandText& h) { return h.o == o; });
    };
    for (int s : b.ph) {
        if (!sectionPrints(b, s)) continue;
        auto values = formColumns(t, {s}, pagePrinted);
        // A page header that labels none of its values still tells whose page it is by the ones
        // its definition heads.
        if (values.empty())
            for (const ReportObject& o : t.sections()[s].objects)
                if (o.kind == ReportObject::Kind::Field && !o.heading.isEmpty())
                    values.push_back({&o, o.heading});
        for (const FormColumn& fc : values)
            if (!isHeading(fc.o)) leads.push_back({fc.o, 0, -1}), leadHeads.push_back(fc.heading);
    }
    if (!leads.empty()) leadSections = b.ph;
    // A group's values belong on every row under the group, its header no row of its own. A title
    // (a header with no labels whose value spans several of the table's columns, "BEAR RIDGE
    // OR-DEF-001" over a page's width) is a lead column. A value under one column (a person's name
    // under Name, a code under Code) fills that column's empty cells, when no printed line's value
    // and no outer group's value stands in it and it is not headed otherwise; else it too is a
    // lead column, headed by its name.
    const auto columnOf = [&](const ReportObject& o) {
        return columnAt(anchorOf({&o, QRect(margin + o.x, o.y, o.width, o.height), QString()}));
    };
    std::vector<bool> taken(columns.size(), false);
    for (const ReportObject* o : lineObjects)
        // A value never printed (suppressed outright) holds no column.
        if (o->suppressIf.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) != 0)
            taken[columnOf(*o)] = true;
    const auto spansColumns = [&](const ReportObject& o) {
        const int left = margin + o.x, right = margin + o.x + o.width;
        int spanned = 0;
        for (const Column& c : columns)
            if (2 * (std::min(right, c.right) - std::max(left, c.left)) > c.right - c.left) ++spanned;
        return spanned > 1;
    };
    std::vector<int> titleSections;
    for (std::size_t g = 0; g < b.gh.size(); ++g)
        for (int h : b.gh[g]) {
            if (!sectionPrints(b, h)) continue;
            const auto values = formColumns(t, {h});
            for (const FormColumn& fc : values)
                leads.push_back({fc.o, static_cast<int>(g) + 1, -1}), leadHeads.push_back(fc.heading);
            if (!values.empty()) leadSections.push_back(h);
            if (!values.empty() || !form.empty()) continue;
            bool any = false;
            for (const ReportObject& o : t.sections()[h].objects) {
                if (o.kind != ReportObject::Kind::Field) continue;
                // The value a column of the lines prints already (a resource's name over its lines)
                // fills that column on the group's other rows, its totals.
                if (const int same = columnShowing(o.source); same >= 0) {
                    leads.push_back({&o, static_cast<int>(g) + 1, same}), leadHeads.emplace_back();
                    any = true;
                    continue;
                }
                const int at = columnOf(o);
                // A value headed otherwise than its column ("Week" over Date) is not that column's;
                // one headed as its column is, however wide it prints.
                const bool headed = !o.heading.isEmpty();
                const bool asColumn =
                    headed && o.heading.compare(columns[at].heading, Qt::CaseInsensitive) == 0;
                if (!taken[at] && (asColumn || (!headed && !spansColumns(o)))) {
                    leads.push_back({&o, static_cast<int>(g) + 1, at}), leadHeads.emplace_back();
                    taken[at] = true;
                } else {
                    leads.push_back({&o, static_cast<int>(g) + 1, -1}), leadHeads.push_back(columnName(o));
                }
                any = true;
            }
            if (any) titleSections.push_back(h);
        }
    // A labelled value of another band (an invoice's additions, a person's remarks and commissary
    // deductions) that stands under a column the printed lines fill, or under none, is a column
    // after the table's, headed by its label, which is no cell; a sum stays under the column it
    // adds, and a value under a heading of its own (a person's debits) under it.
    std::vector<const ReportObject*> trails, trailLabels;
    std::vector<QString> trailHeads;
    std::vector<std::pair<const Template*, int>> labelledBands;
    const std::function<void(const Template&, bool, int)> trailsOf = [&](const Template& tt, bool main,
                                                                         int left) {
        for (int s = 0; s < static_cast<int>(tt.sections().size()); ++s) {
            const Area area = tt.sections()[s].area;
            const auto subs = [&] {
                for (const ReportObject& o : tt.sections()[s].objects)
                    if (o.kind == ReportObject::Kind::Subreport && o.subreport >= 0 &&
                        o.subreport < static_cast<int>(tt.subreports().size()) &&
                        tt.subreports()[o.subreport].report)
                        trailsOf(*tt.subreports()[o.subreport].report, false, left + o.x);
            };
            if (main && (area == Area::PageHeader || area == Area::PageFooter || area == Area::ReportHeader ||
                         std::find(lineSections.begin(), lineSections.end(), s) != lineSections.end() ||
                         std::find(leadSections.begin(), leadSections.end(), s) != leadSections.end())) {
                subs();
                continue;
            }
            bool any = false;
            for (const FormColumn& fc : formColumns(tt, {s})) {
                if (fc.o->kind != ReportObject::Kind::Field || !fc.label) continue;
                const BandText at{fc.o, QRect(left + fc.o->x, fc.o->y, fc.o->width, fc.o->height), QString()};
                const int anchor = anchorOf(at);
                const int c = columnAt(anchor);
                const bool under =
                    c >= 0 && ((anchor >= columns[c].left && anchor <= columns[c].right) ||
                               (at.rect.right() >= columns[c].left && at.rect.left() <= columns[c].right));
                if (under && columns[c].sources.empty()) continue;
                trails.push_back(fc.o);
                trailLabels.push_back(fc.label);
                trailHeads.push_back(fc.heading);
                any = true;
            }
            if (any) labelledBands.emplace_back(&tt, s);
            subs();
        }
    };
    trailsOf(t, true, margin);

    QSaveFile f(path);
    openOut(f, path);
    const QString quote(options.quote);
    auto field = [&](const QString& v) -> QString {
        if (v.contains(options.delimiter) || v.contains(options.quote) || v.contains(QLatin1Char('\n')) ||
            v.contains(QLatin1Char('\r')))
            return quote + QString(v).replace(quote, quote + quote) + quote;
        return v;
    };
    QByteArray out;
    auto row = [&](const std::vector<QString>& cells) {
        QStringList parts;
        for (const QString& c : cells)
            parts << field(c);
        out += parts.join(options.delimiter).toUtf8() + "\r\n";
        if (out.size() > (1 << 20)) {
            writeAll(f, out, path);
            out.clear();
        }
    };
    // Every heading once: a repeated one is numbered.
    std::vector<QString> head;
    QStringList used;
    const auto addHead = [&](const QString& h) { head.push_back(uniqueHeading(h, used)); };
    for (const Column& c : columns)
        used << c.heading;
    for (std::size_t k = 0; k < leads.size(); ++k)
        if (leads[k].column < 0) addHead(leadHeads[k]);
    for (const Column& c : columns)
        head.push_back(c.heading);
    for (const QString& h : trailHeads)
        addHead(h);
    row(head);
    std::vector<QString> leadCells(leads.size());
    // A row: the record's values, the table's cells, its groups' values in the empty cells of their
    // columns, and the trailing values.
    const auto fullRow = [&](std::vector<QString> cells, const std::vector<QString>& trailing) {
        std::vector<QString> all;
        for (std::size_t k = 0; k < leads.size(); ++k)
            if (leads[k].column < 0)
                all.push_back(leadCells[k]);
            else if (cells[leads[k].column].isEmpty())
                cells[leads[k].column] = leadCells[k];
        all.insert(all.end(), cells.begin(), cells.end());
        all.insert(all.end(), trailing.begin(), trailing.end());
        row(all);
    };
    const auto takeLeads = [&](const std::vector<BandText>& texts) {
        for (const BandText& x : texts)
            for (std::size_t k = 0; k < leads.size(); ++k)
                if (leads[k].o == x.o) leadCells[k] = x.text.simplified();
    };
    const auto clearLeads = [&](int fromLevel) {
        for (std::size_t k = 0; k < leads.size(); ++k)
            if (leads[k].level >= fromLevel) leadCells[k].clear();
    };
    const bool pageLeads =
        std::any_of(leads.begin(), leads.end(), [](const Lead& l) { return l.level == 0; });
    int pageLeadRow = -1;

    // One row per printed line of every band but the report's title block: each value in the
    // column it stands under, a total in the column of what it totals.
    Cursor c;
    Unit u;
    while (e.paginator.next(c, u)) {
        if (!u.sub && u.inst == e.mainInst.get() && t.sections()[u.section].area == Area::ReportHeader)
            continue;
        const bool inMain = !u.sub && u.inst == e.mainInst.get();
        const Template& ut = *u.inst->b->t;
        const Section& sec = ut.sections()[u.section];
        if (inMain && pageLeads && e.mainInst->n() > 0 &&
            std::clamp(u.holderP, 0, e.mainInst->n() - 1) != pageLeadRow) {
            // The page header as it would print over this row.
            pageLeadRow = std::clamp(u.holderP, 0, e.mainInst->n() - 1);
            for (std::size_t k = 0; k < leads.size(); ++k)
                if (leads[k].level == 0) leadCells[k].clear();
            for (int s : b.ph) {
                if (!e.paginator.visible(*e.mainInst, s, pageLeadRow)) continue;
                Placed ph;
                ph.u.inst = e.mainInst.get();
                ph.u.section = s;
                ph.u.p = pageLeadRow;
                ph.u.height = t.sections()[s].height;
                takeLeads(textsOf(ph, false));
            }
        }
        if (inMain && sec.area == Area::GroupFooter) clearLeads(sec.group + 1);
        if (inMain && sec.area == Area::ReportFooter) clearLeads(1);
        Placed pl;
        pl.u = u;
        std::vector<BandText> texts = textsOf(pl, false);
        std::erase_if(texts, [&](const BandText& x) {
            return std::find(captions.begin(), captions.end(), x.o) != captions.end();
        });
        if (inMain && std::find(leadSections.begin(), leadSections.end(), u.section) != leadSections.end() &&
            sec.area == Area::GroupHeader) {
            clearLeads(sec.group);
            takeLeads(texts);
            continue;
        }
        if (inMain &&
            std::find(titleSections.begin(), titleSections.end(), u.section) != titleSections.end()) {
            // The group's values on the rows under it; what else the header prints is a row as before.
            clearLeads(sec.group);
            takeLeads(texts);
            std::erase_if(texts, [&](const BandText& x) {
                return std::any_of(leads.begin(), leads.end(), [&](const Lead& l) { return l.o == x.o; });
            });
            if (texts.empty()) continue;
        }
        if (!formFields.empty() && inMain &&
            std::find(lineSections.begin(), lineSections.end(), u.section) != lineSections.end()) {
            // A record of a form: its values in one row, its labels left out.
            std::vector<QString> cells(columns.size());
            for (const BandText& x : texts) {
                const auto at = std::find(formFields.begin(), formFields.end(), x.o);
                if (at != formFields.end()) cells[at - formFields.begin()] = x.text.simplified();
            }
            fullRow(cells, std::vector<QString>(trails.size()));
            continue;
        }
        const bool labelledBand = std::find(labelledBands.begin(), labelledBands.end(),
                                            std::make_pair(&ut, u.section)) != labelledBands.end();
        const bool lineBand =
            inMain && std::find(lineSections.begin(), lineSections.end(), u.section) != lineSections.end();
        for (const auto& line : linesOf(std::move(texts))) {
            std::vector<QString> cells(columns.size());
            std::vector<QString> trailing(trails.size());
            bool values = false;
            for (const BandText& x : line) {
                if (labelledBand &&
                    std::find(trailLabels.begin(), trailLabels.end(), x.o) != trailLabels.end())
                    continue;
                if (const auto at = std::find(trails.begin(), trails.end(), x.o); at != trails.end()) {
                    trailing[at - trails.begin()] = x.text.simplified();
                    continue;
                }
                values = values || x.o->kind != ReportObject::Kind::Text;
                int col = x.o->kind == ReportObject::Kind::Summary && x.o->op == SummaryOp::Sum
                              ? columnShowing(x.o->source)
                              : -1;
                if (col < 0) col = columnAt(anchorOf(x));
                QString& cell = cells[col];
                cell = cell.isEmpty() ? x.text.simplified() : cell + QLatin1Char(' ') + x.text.simplified();
            }
            // A line of a band that prints nothing is no row; nor is a lone label of such a band
            // (a subreport's caption: its lines follow as rows of their own).
            const auto blank = [](const std::vector<QString>& v) {
                return std::all_of(v.begin(), v.end(), [](const QString& x) { return x.isEmpty(); });
            };
            if (!lineBand && blank(trailing) && (blank(cells) || (labelledBand && !values))) continue;
            fullRow(cells, trailing);
        }
    }
    writeAll(f, out, path);
    commit(f, path);
}

void Document::exportRichText(const QString& path) const {
    const Engine& e = *m_engine;
    if (e.runtime)
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The report %1 exports to PDF only").arg(e.origin));
    const Template& t = *e.main->t;
    QSaveFile f(path);
    openOut(f, path);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss %1;}}\n")
                      .arg(t.font().family);
    rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(e.paginator.pageW)
               .arg(e.paginator.pageH)
               .arg(t.page().left)
               .arg(t.page().right)
               .arg(t.page().top)
               .arg(t.page().bottom)
               .arg(e.landscape ? QStringLiteral("\\landscape") : QString());
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0) rtf += QStringLiteral("\\page\n");
        const auto texts = pageTexts(p);
        // Texts whose tops lie within a small distance share a line; each goes to a tab stop at its place.
        std::size_t i = 0;
        while (i < texts.size()) {
            std::size_t j = i;
            while (j < texts.size() && texts[j].rect.y() - texts[i].rect.y() < kSameLine)
                ++j;
            std::vector<PageText> line(texts.begin() + i, texts.begin() + j);
            std::stable_sort(line.begin(), line.end(),
                             [](const PageText& a, const PageText& b) { return a.rect.x() < b.rect.x(); });
            rtf += QStringLiteral("\\pard\\plain\\f0\\fs%1").arg(qRound(t.font().size * 2));
            for (const PageText& pt : line)
                if (pt.rect.x() - t.page().left > 0)
                    rtf += QStringLiteral("\\tx%1").arg(pt.rect.x() - t.page().left);
            rtf += QLatin1Char(' ');
            for (const PageText& pt : line) {
                if (pt.rect.x() - t.page().left > 0) rtf += QStringLiteral("\\tab ");
                rtf += forms::rtfEscape(pt.text);
            }
            rtf += QStringLiteral("\\par\n");
            i = j;
        }
    }
    rtf += QStringLiteral("}\n");
    writeAll(f, rtf.toLatin1(), path);
    commit(f, path);
}

} // namespace report
