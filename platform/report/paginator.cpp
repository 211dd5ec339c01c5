/*
 * Turns the rows and sections of a bound report into a stream of bands and cuts that stream into
 * pages. A Cursor marks a place in the stream: next() delivers the band there and moves on, and
 * copying the cursor gives a look ahead or a way back. layoutPage() places bands until one must go
 * to the next page, then leaves the cursor on that band. paginateMore() keeps just the cursor at
 * which a page starts, and pageLayout() runs layoutPage() again from it, so both must reach the
 * same decisions from the same cursor.
 */
#include "platform/report/paginator.h"

#include "platform/report/error.h"
#include "platform/report/painter.h"
#include "platform/report/textformat.h"

#include <limits>

namespace report::detail {

// Tells whether a section prints at position p. The fixed flag wins and spares evaluating the
// condition.
bool Paginator::visible(const Instance& in, int section, int p) const {
    const SectionRt& rt = in.b->sections[section];
    if (rt.suppressed) return false;
    if (rt.suppressIf.isEmpty()) return true;
    Ctx c(in, in.rowAt(p), binder.now);
    const Value v = evaluate(
        *in.b, rt.suppressIf, c,
        QStringLiteral("The suppression condition of section %1").arg(in.b->t->sections()[section].name));
    // Only a Boolean True hides the section; a condition that gives Null or another type leaves it
    // showing.
    return !(v.type() == Value::Type::Boolean && v.toBool());
}

// Lists the sections due at position p: below 0 the report header, from n on the report footer,
// otherwise a row with the group headers it opens and the group footers it closes.
void Paginator::sequence(const Instance& in, int p, std::vector<int>& out) const {
    const Bound& b = *in.b;
    out.clear();
    const int n = in.n();
    if (p < 0) {
        out = b.rh;
        return;
    }
    if (p >= n) {
        out = b.rf;
        return;
    }
    const int G = static_cast<int>(b.gh.size());
    // The outermost group that starts at this row decides: its header and those of the groups
    // inside it print. With two groups, a row that starts only level 2 gives first = 1 and prints
    // gh[1] alone.
    int first = G;
    for (int g = 0; g < G; ++g) {
        if (in.startsAt(g + 1, p)) {
            first = g;
            break;
        }
    }
    for (int g = first; g < G; ++g)
        out.insert(out.end(), b.gh[g].begin(), b.gh[g].end());
    out.insert(out.end(), b.d.begin(), b.d.end());
    // Footers look one row ahead and run from the innermost group outwards. If the next row starts
    // level 1, endLevel is 0 and gf[1] prints before gf[0].
    int endLevel = G;
    for (int g = 0; g < G; ++g) {
        if (p + 1 == n || in.startsAt(g + 1, p + 1)) {
            endLevel = g;
            break;
        }
    }
    for (int g = G - 1; g >= endLevel; --g)
        out.insert(out.end(), b.gf[g].begin(), b.gf[g].end());
}

// Extra height a section needs at a row for its growing fields. The largest single excess counts,
// not the sum: fields that need 200 and 480 more than their own heights give 480. Outside the rows
// it is 0.
int Paginator::growth(const Instance& in, int section, int p) const {
    const Bound& b = *in.b;
    const Section& sec = b.t->sections()[section];
    const SectionRt& rt = b.sections[section];
    if (!rt.grows || p < 0 || p >= in.n()) return 0;
    Ctx c(in, in.rowAt(p), binder.now);
    int extra = 0;
    for (std::size_t oi = 0; oi < sec.objects.size(); ++oi) {
        const ReportObject& o = sec.objects[oi];
        if (!o.grow || o.kind != ReportObject::Kind::Field) continue;
        const ObjectRt& ort = rt.objects[oi];
        if (!ort.suppressIf.isEmpty()) {
            const Value v = evaluate(
                b, ort.suppressIf, c,
                QStringLiteral("The suppression condition of an object in section %1").arg(sec.name));
            // A suppressed field prints nothing, so its text must not stretch the section.
            if (v.type() == Value::Type::Boolean && v.toBool()) continue;
        }
        const QString text = formatValue(evaluate(b, ort.source, c, objectLabel(sec, o)), o.format);
        extra = std::max(extra, wrappedHeight(o.font, text, o.width) - o.height);
    }
    return extra;
}

// Next band of an instance whose sections hold no subreport.
bool Paginator::nextPlain(const Instance& in, int& p, int& i, Unit& u) const {
    std::vector<int> local;
    for (;;) {
        sequence(in, p, local);
        if (i >= static_cast<int>(local.size())) {
            if (p >= in.n()) return false;
            ++p;
            i = 0;
            continue;
        }
        // The index moves on before the tests below, so a skipped section is not met again and the
        // next call resumes after the one returned.
        const int s = local[i++];
        const Section& sec = in.b->t->sections()[s];
        if (!visible(in, s, p)) continue;
        // A section without height still counts when it carries a page break, since layoutPage()
        // reads the break from the band.
        if (sec.height == 0 && !sec.newPageBefore && !sec.newPageAfter) continue;
        u = Unit();
        u.inst = &in;
        u.section = s;
        u.p = p;
        u.grow = growth(in, s, p);
        u.height = sec.height + u.grow;
        u.holderP = p;
        return true;
    }
}

// Delivers the next band of the main report. A section with a subreport comes out in pieces: part
// 1 above it, then the subreport's own bands, then part 2 below. The cursor holds the place among
// them, so a page may end inside a subreport.
bool Paginator::next(Cursor& c, Unit& u) const {
    const Instance& in = *mainInst;
    for (;;) {
        // The end of the rows read so far is the report's end only when no more can come.
        if (c.p >= in.n() && more && more()) continue;
        sequence(in, c.p, seq);
        if (c.i >= static_cast<int>(seq.size())) {
            if (c.p >= in.n()) return false;
            ++c.p;
            c.i = 0;
            c.part = 0;
            continue;
        }
        const int s = seq[c.i];
        const Section& sec = in.b->t->sections()[s];
        const SectionRt& rt = in.b->sections[s];
        // The condition is tested only on entering a section; once part 1 is out, the remaining
        // pieces follow without a new test.
        if (c.part == 0 && !visible(in, s, c.p)) {
            ++c.i;
            continue;
        }
        if (rt.subObject < 0) {
            ++c.i;
            if (sec.height == 0 && !sec.newPageBefore && !sec.newPageAfter) continue;
            u = Unit();
            u.inst = &in;
            u.section = s;
            u.p = c.p;
            u.grow = growth(in, s, c.p);
            u.height = sec.height + u.grow;
            u.holderP = c.p;
            u.holder = s;
            return true;
        }
        const ReportObject& so = sec.objects[rt.subObject];
        if (c.part == 0) {
            c.part = 1;
            c.sp = -1;
            c.si = 0;
            u = Unit();
            u.inst = &in;
            u.section = s;
            u.p = c.p;
            u.part = 1;
            u.height = std::max(0, so.y);
            u.holderP = c.p;
            u.holder = s;
            return true;
        }
        if (c.part == 1) {
            auto sub = binder.subInstance(in, s, c.p);
            if (nextPlain(*sub, c.sp, c.si, u)) {
                // nextPlain() resets the unit, so these are set after it. keep holds the instance
                // that u.inst points to, and holderP becomes the main report's row in place of the
                // subreport's, as page and group decisions count main rows.
                u.keep = sub;
                u.x = so.x;
                u.sub = true;
                u.holderP = c.p;
                u.holder = s;
                return true;
            }
            c.part = 2;
        }
        // The part below the subreport.
        c.part = 0;
        ++c.i;
        u = Unit();
        u.inst = &in;
        u.section = s;
        u.p = c.p;
        u.part = 2;
        // The subreport's bands take the place of its designed height. In a section 1000 high with
        // the subreport at 200 and 300 high, part 1 is 200 and part 2 is 500.
        u.height = std::max(0, sec.height - so.y - so.height);
        u.holderP = c.p;
        u.holder = s;
        return true;
    }
}

// Lays out one page from the cursor and leaves it at the first band of the next page. The cutting
// run and the later drawing both go through here.
PageLayout Paginator::layoutPage(Cursor& c, int page) const {
    PageLayout pl;
    const Template& t = *main->t;
    const Instance& in = *mainInst;
    const int top = t.page().top;
    // The row the page starts with decides the page header's and footer's conditions.
    {
        Cursor peek = c;
        Unit u;
        // The upper bound is kept at 0 or more, because std::clamp needs its bounds in order even
        // when there are no rows.
        pl.firstP =
            next(peek, u) ? std::clamp(u.holderP, 0, std::max(0, in.n() - 1)) : std::max(0, in.n() - 1);
        pl.lastP = pl.firstP;
    }
    // The footer's height is reserved before the body is filled. It is judged at firstP, as in
    // placeBand, so the room reserved matches the sections placed, although their fields read
    // lastP.
    int pfHeight = 0;
    for (int s : main->pf)
        if (visible(in, s, pl.firstP)) pfHeight += t.sections()[s].height;
    const int bodyBottom = pageH - t.page().bottom - pfHeight;
    int y = top;
    bool phDone = false, content = false;
    // A page band's sections one under the other from `at`: the page's first row decides which
    // show, `p` is the row their fields read.
    auto placeBand = [&](const std::vector<int>& sections, int p, int& at, std::vector<Placed>& out) {
        for (int s : sections) {
            if (!visible(in, s, pl.firstP)) continue;
            Placed pu;
            pu.u.inst = &in;
            pu.u.section = s;
            pu.u.p = p;
            pu.u.height = t.sections()[s].height;
            pu.y = at;
            at += pu.u.height;
            out.push_back(pu);
        }
    };
    auto placeHeader = [&] {
        placeBand(main->ph, pl.firstP, y, pl.header);
        phDone = true;
    };
    // Later pages open with the page header; on the first page it waits until the main report's
    // own report header bands are down.
    if (page > 0) placeHeader();
    std::pair<int, int> keepChecked(-1, -1);
    for (;;) {
        Cursor save = c;
        Unit u;
        if (!next(c, u)) break;
        const bool inReportHeader = !u.sub && u.p < 0;
        if (!phDone && !inReportHeader) placeHeader();
        const Section& sec = u.inst->b->t->sections()[u.section];
        // A break before needs content on the page; otherwise the band would be sent on again from
        // every new page. Part 2 is excluded because its section has already begun.
        if (sec.newPageBefore && content && u.part != 2) {
            c = save;
            break;
        }
        // Repeated headers do not set content, so the band that follows them is still placed and
        // the page moves forward.
        if (!content && page > 0) repeatHeaders(u, y, pl.body);
        // A group header goes to the next page with the band under it rather than end a page,
        // when they fit there together.
        if (content && !u.sub && u.part != 2 && sec.area == Area::GroupHeader) {
            const int h = headedHeight(save);
            if (y + h > bodyBottom && h <= newPageRoom(u)) {
                c = save;
                break;
            }
        }
        // A header may have several sections; keepChecked stops the same group from being measured
        // again for the next of them.
        if (!u.sub && sec.area == Area::GroupHeader && t.groups()[sec.group - 1].keepTogether &&
            keepChecked != std::make_pair(sec.group, u.p) && content) {
            keepChecked = {sec.group, u.p};
            const int room = newPageRoom(u);
            const int h = groupHeight(save, sec.group, u.p, room);
            // The group moves only if a new page can hold it. With 3000 left here and room for
            // 11000, a group of 5000 moves, while one of 15000 starts here and runs over.
            if (h > bodyBottom - y && h <= room) {
                c = save;
                break;
            }
        }
        // The first band is placed even if it is taller than the page, so that a page takes at
        // least one.
        if (y + u.height > bodyBottom && content) {
            c = save;
            break;
        }
        Placed pu;
        pu.u = u;
        pu.y = y;
        y += u.height;
        pl.body.push_back(pu);
        pl.lastP = std::clamp(u.holderP, 0, std::max(0, in.n() - 1));
        content = true;
        // After part 1 the rest of the section is still to come, so the break waits for part 2.
        if (sec.newPageAfter && u.part != 1) break;
    }
    // A first page filled by the report header alone still gets its page header, below it.
    if (!phDone) placeHeader();
    int fy = bodyBottom;
    placeBand(main->pf, pl.lastP, fy, pl.footer);
    return pl;
}

// Height of the group of `level` that starts at position p, from cursor c;
// stops counting once it passes `limit`.
int Paginator::groupHeight(Cursor c, int level, int p, int limit) const {
    const Instance& in = *mainInst;
    const auto& st = in.starts[level - 1];
    // The group ends one row before the next start of its level: with starts 0, 4 and 9, the group
    // at 4 ends at row 8.
    const auto it = std::upper_bound(st.begin(), st.end(), p);
    const int last = it == st.end() ? in.n() - 1 : *it - 1;
    int h = 0;
    Unit u;
    while (next(c, u)) {
        if (u.holderP > last) break;
        h += u.height;
        if (h > limit) break;
    }
    return h;
}

// Height of a run of group headers plus the first band after them: headers of 400 and 300 over a
// detail of 250 give 950. The cursor is a copy, so the caller's place is kept.
int Paginator::headedHeight(Cursor c) const {
    int h = 0;
    Unit u;
    while (next(c, u)) {
        h += u.height;
        if (u.sub || u.inst->b->t->sections()[u.section].area != Area::GroupHeader) break;
    }
    return h;
}

// Places again the headers of groups continued from an earlier page and moves `at` below them. The
// holder decides, so a subreport's band counts as part of the section around it.
void Paginator::repeatHeaders(const Unit& u, int& at, std::vector<Placed>& out) const {
    const Instance& in = *mainInst;
    const Bound& b = *main;
    if (u.holder < 0 || u.holderP < 0 || u.holderP >= in.n()) return;
    const Section& holder = b.t->sections()[u.holder];
    // The groups the band belongs to whose headers printed on an earlier page.
    int continued = 0;
    // A detail lies inside all groups, a footer of level 2 inside levels 1 and 2, but a header of
    // level 2 only inside level 1, as it is about to print its own.
    if (holder.area == Area::Detail)
        continued = static_cast<int>(b.gh.size());
    else if (holder.area == Area::GroupFooter)
        continued = holder.group;
    else if (holder.area == Area::GroupHeader)
        continued = holder.group - 1;
    for (int g = 0; g < continued; ++g) {
        if (!b.t->groups()[g].repeatHeader) continue;
        for (int s : b.gh[g]) {
            if (b.sections[s].subObject >= 0 || !visible(in, s, u.holderP)) continue;
            Placed pu;
            pu.u.inst = &in;
            pu.u.section = s;
            pu.u.p = u.holderP;
            pu.u.holderP = u.holderP;
            pu.u.holder = s;
            pu.u.grow = growth(in, s, u.holderP);
            pu.u.height = b.t->sections()[s].height + pu.u.grow;
            pu.y = at;
            at += pu.u.height;
            out.push_back(pu);
        }
    }
}

// Body height left on a new page that would start with this band, used to judge whether moving
// there helps.
int Paginator::newPageRoom(const Unit& u) const {
    const Template& t = *main->t;
    const Instance& in = *mainInst;
    // As layoutPage lays out a page after the first: its bands' conditions read at its first row.
    const int firstP = std::clamp(u.holderP, 0, std::max(0, in.n() - 1));
    int bands = 0;
    for (const std::vector<int>* band : {&main->ph, &main->pf})
        for (int s : *band)
            if (visible(in, s, firstP)) bands += t.sections()[s].height;
    std::vector<Placed> repeated;
    // Called only for the heights it adds to bands; the placed headers are dropped.
    repeatHeaders(u, bands, repeated);
    return pageH - t.page().top - t.page().bottom - bands;
}

void Paginator::paginate() {
    pages.clear();
    cut = Cursor();
    done = false;
    while (!paginateMore(std::numeric_limits<int>::max())) {
    }
}

// Cuts up to count more pages and returns true once the end is found. That takes a look past the
// last page: a fresh report of three pages gives false for count 3, and the next call gives true
// without adding a page.
bool Paginator::paginateMore(int count) {
    for (int k = 0; k < count && !done; ++k) {
        const int page = static_cast<int>(pages.size());
        Cursor peek = cut;
        Unit u;
        // Looking ahead avoids a blank last page when only hidden or empty sections remain. The
        // first page is exempt, so an empty report still has one.
        if (page > 0 && !next(peek, u)) {
            done = true;
            break;
        }
        pages.push_back(cut);
        const Cursor before = cut;
        // The layout itself is dropped; the call is made to move the cursor to the next page's
        // start.
        layoutPage(cut, page);
        if (cut.p == before.p && cut.i == before.i && cut.part == before.part && cut.sp == before.sp &&
            cut.si == before.si) {
            // Nothing fitted and nothing moved: the stream is at its end.
            peek = cut;
            if (!next(peek, u)) {
                done = true;
                break;
            }
            throw Error(ErrorCode::InvalidTemplate,
                        QStringLiteral("The report template %1 cannot be laid out on its page")
                            .arg(shortName(main->origin)));
        }
    }
    if (done && pages.empty()) pages.push_back(Cursor());
    return done;
}

// The page number must be the one used when cutting, since page 0 places its header differently.
// at() throws for a page that has not been cut.
PageLayout Paginator::pageLayout(int page) const {
    Cursor c = pages.at(page);
    return layoutPage(c, page);
}

} // namespace report::detail
