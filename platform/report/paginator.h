#pragma once
// The report's paginator: the bands of a bound report in print order (report header,
// group headers, details, group footers, report footer, with the bands of a section's
// subreport between the parts above and below it), cut into pages. A page is kept as the
// cursor where it starts and is laid out again when it is drawn.

#include "platform/report/binder.h"

#include <functional>
#include <memory>
#include <vector>

namespace report::detail {

struct Cursor {
    int p = -1, i = 0, part = 0;
    int sp = -1, si = 0;
};

struct Unit {
    const Instance* inst = nullptr;
    std::shared_ptr<const Instance> keep; // holds a subreport's rows while the unit lives
    int section = -1;
    int p = 0;
    int part = 0; // 0 the whole section, 1 the part above its subreport, 2 the part below
    int height = 0;
    int grow = 0; // twips the band grew by for its growing fields
    int x = 0;
    int holderP = 0;
    int holder = -1; // the main report's section the band is or stands in
    bool sub = false;
};

struct Placed {
    Unit u;
    int y = 0;
};

struct PageLayout {
    std::vector<Placed> header, body, footer;
    int firstP = 0, lastP = 0;
};

struct Paginator {
    explicit Paginator(const Binder& b)
        : binder(b) {}

    const Binder& binder;
    const Bound* main = nullptr;
    const Instance* mainInst = nullptr;
    int pageW = 0, pageH = 0; // twips
    std::vector<Cursor> pages;
    // Brings more rows into the main instance while its rows still come; false when none are left.
    std::function<bool()> more;

    // Whether the section shows for the row at position p.
    bool visible(const Instance& in, int section, int p) const;
    // The next band of the main report from the cursor; false at the end.
    bool next(Cursor& c, Unit& u) const;
    // Cuts the report into pages; raises report::Error when a band fits no page.
    void paginate();
    // Cuts up to `count` more pages; true once the last page is cut.
    bool paginateMore(int count);
    bool complete() const { return done; }
    // The bands of a page and where they stand.
    PageLayout pageLayout(int page) const;

    // How much a whole section grows at position p for its growing fields' texts.
    int growth(const Instance& in, int section, int p) const;

private:
    // The sections that print at position p (-1 before the rows, n after them).
    void sequence(const Instance& in, int p, std::vector<int>& out) const;
    bool nextPlain(const Instance& in, int& p, int& i, Unit& u) const;
    PageLayout layoutPage(Cursor& c, int page) const;
    int groupHeight(Cursor c, int level, int p, int limit) const;
    // Height of the group headers from cursor c on with the band that follows them.
    int headedHeight(Cursor c) const;
    // The headers of the groups that the band `u` at a page's top continues, for the groups that
    // repeat theirs, placed from `at`.
    void repeatHeaders(const Unit& u, int& at, std::vector<Placed>& out) const;
    // The room a new page gives its body when the band `u` begins it: under its page header and
    // the headers repeated over `u`, above its page footer.
    int newPageRoom(const Unit& u) const;

    mutable std::vector<int> seq;
    Cursor cut; // where the next page starts
    bool done = false;
};

} // namespace report::detail
