#include "tests/reports/templatefit.h"

#include "platform/report/painter.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace templatefit {

namespace {

QSize paperTwips(const report::PageSetup& page) {
    const QSize points = page.size.sizePoints();
    const QSize twips(points.width() * 20, points.height() * 20);
    return page.landscape ? twips.transposed() : twips;
}

QString where(const report::Section& s, const report::ReportObject& o) {
    const QString what = o.kind == report::ReportObject::Kind::Text ? QStringLiteral("\"%1\"").arg(o.text)
                         : o.source.isEmpty()                       ? QStringLiteral("an object")
                                                                    : o.source;
    return QStringLiteral("%1 in %2 at x=%3")
        .arg(what, s.name.isEmpty() ? report::areaName(s.area) : s.name)
        .arg(o.x);
}

void layoutFaults(const report::Template& t, int left, int width, int height, QStringList& out) {
    const QString name = QFileInfo(t.origin()).fileName();
    for (const report::Section& s : t.sections()) {
        if (s.height > height)
            out << QStringLiteral("%1: %2 is %3 twips high, the page %4")
                       .arg(name, s.name.isEmpty() ? report::areaName(s.area) : s.name)
                       .arg(s.height)
                       .arg(height);
        for (const report::ReportObject& o : s.objects) {
            const bool line = o.kind == report::ReportObject::Kind::Line;
            const int x0 = left + (line ? std::min(o.x, o.x + o.width) : o.x);
            const int x1 = left + (line ? std::max(o.x, o.x + o.width) : o.x + o.width);
            const int y0 = line ? std::min(o.y, o.y + o.height) : o.y;
            const int y1 = line ? std::max(o.y, o.y + o.height) : o.y + o.height;
            if (x0 < 0 || x1 > width)
                out << QStringLiteral("%1: %2 runs to %3 twips of %4")
                           .arg(name, where(s, o))
                           .arg(x1)
                           .arg(width);
            if (y0 < 0 || y1 > s.height)
                out << QStringLiteral("%1: %2 runs to %3 twips down its band of %4")
                           .arg(name, where(s, o))
                           .arg(y1)
                           .arg(s.height);
            if (o.kind == report::ReportObject::Kind::Text && !o.wrap && !o.fit) {
                const int needs = report::detail::lineWidth(o.font, o.text);
                if (needs > o.width)
                    out << QStringLiteral("%1: %2 needs %3 twips, has %4")
                               .arg(name, where(s, o))
                               .arg(needs)
                               .arg(o.width);
            }
        }
    }
    // A sum stands in the column of the lines it adds: its edge on the side the column aligns to.
    const auto sourceOf = [](QString source) { return source.remove(QLatin1Char(' ')).toLower(); };
    for (const report::Section& d : t.sections()) {
        if (d.area != report::Area::Detail) continue;
        for (const report::ReportObject& f : d.objects) {
            if (f.kind != report::ReportObject::Kind::Field) continue;
            for (const report::Section& s : t.sections())
                for (const report::ReportObject& o : s.objects) {
                    if (o.kind != report::ReportObject::Kind::Summary || o.op != report::SummaryOp::Sum ||
                        sourceOf(o.source) != sourceOf(f.source))
                        continue;
                    const bool right = f.align == report::Align::Right;
                    const int edge = right ? o.x + o.width : o.x, column = right ? f.x + f.width : f.x;
                    if (std::abs(edge - column) > 20)
                        out << QStringLiteral("%1: the sum %2 %3 at %4 twips, its column at %5")
                                   .arg(name, where(s, o),
                                        right ? QStringLiteral("ends") : QStringLiteral("starts"))
                                   .arg(edge)
                                   .arg(column);
                }
        }
    }
    for (const report::SubreportSpec& sub : t.subreports())
        for (const report::Section& s : t.sections())
            for (const report::ReportObject& o : s.objects)
                if (o.kind == report::ReportObject::Kind::Subreport && o.subreport >= 0 &&
                    &t.subreports()[o.subreport] == &sub)
                    layoutFaults(*sub.report, left + o.x, width, height, out);
}

} // namespace

QStringList shippedTemplates() {
    QStringList out;
    const QDir source(testsupport::sourceDir());
    for (const char* program :
         {"corvane", "dalvo", "scrivo", "fennic", "keystead", "tovan", "rusko", "lurrawizard"}) {
        QDirIterator it(source.filePath(QLatin1String(program)), {QStringLiteral("*.rpt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << source.relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

QStringList layoutFaults(const report::Template& t) {
    const report::PageSetup& page = t.page();
    const QSize paper = paperTwips(page);
    QStringList out;
    layoutFaults(t, 0, paper.width() - page.left - page.right, paper.height() - page.top - page.bottom, out);
    return out;
}

void PrintedFaults::add(const QString& name, const report::Document& document) {
    const auto t = report::Template::load(document.templateOrigin());
    const report::PageSetup& page = t->page();
    const QSize paper = document.pageSizeTwips();
    const QRect printable(page.left, page.top, paper.width() - page.left - page.right,
                          paper.height() - page.top - page.bottom);
    for (int p = 0; p < document.pageCount(); ++p)
        for (const report::Document::PageText& text : document.pageTexts(p)) {
            const QString box = QStringLiteral("%1: the box at x=%2, %3 twips wide,")
                                    .arg(name)
                                    .arg(text.rect.x() - page.left)
                                    .arg(text.rect.width());
            const int needs = text.oneLine ? report::detail::lineWidth(text.font, text.text) : 0;
            const bool outside = !printable.contains(text.rect);
            if (!outside && needs <= text.rect.width()) continue;
            if (m_widest.contains(box) && m_widest[box] >= needs) continue;
            m_widest[box] = needs;
            m_faults[box] =
                outside ? QStringLiteral("%1 prints \"%2\" past the printable area %3")
                              .arg(box, text.text)
                              .arg(printable.right() + 1 - page.left)
                        : QStringLiteral("%1 prints \"%2\", %3 twips wide").arg(box, text.text).arg(needs);
        }
}

QStringList PrintedFaults::faults() const {
    return m_faults.values();
}

} // namespace templatefit
