#pragma once
// A formatted report: a template bound to its rows, formulas, parameters and
// section flags, sorted, grouped, summarised and cut into pages. One engine
// draws every page, whether to the screen, a printer or a PDF file, so that
// preview and print agree.
//
// Memory stays flat: a page is kept as the place in the row stream where it
// starts and is laid out again when it is drawn; no page image is kept.

#include "platform/report/rowsource.h"
#include "platform/report/template.h"

#include <QDateTime>
#include <QPageLayout>
#include <QRect>
#include <memory>
#include <vector>

class QPainter;
class QIODevice;

namespace report {

// What a report hands the engine to format.
struct DocumentInput {
    std::shared_ptr<const Template> definition;
    std::vector<QString> formulaTexts;     // one per template formula
    std::vector<bool> suppressed;          // one per template section
    std::vector<Value> parameters;         // one per template parameter
    std::shared_ptr<RowSource> rows;       // may be null: no rows
    std::vector<DocumentInput> subreports; // one per template subreport
    std::shared_ptr<StatementRunner> statements;
    bool landscape = false;
    QDateTime printTime;
};

struct DelimitedOptions {
    QChar delimiter = QLatin1Char(',');
    QChar quote = QLatin1Char('"');
};

class RuntimeLayout;

// Whether a report is cut into all its pages at once, or each page when it is first asked for
// (a preview shows its first page without waiting for the last).
enum class Pagination { Whole, AsNeeded };

namespace detail {
struct Engine;
}

class Document {
public:
    // Binds and paginates; throws report::Error naming the template and the
    // formula, field or section at fault.
    static std::shared_ptr<Document> create(DocumentInput input, Pagination pagination = Pagination::Whole);
    // A report laid out in code; the document keeps its own copy. Throws report::Error when
    // the margins leave no room on the page.
    static std::shared_ptr<Document> create(const RuntimeLayout& layout);
    ~Document();

    const QString& templateOrigin() const;
    // Every page, cut now if it was not yet.
    int pageCount() const;
    // The pages cut so far, and whether they are all.
    int pagesCut() const;
    bool pageCountKnown() const;
    // Cuts up to `count` more pages; true once the count is known. Throws report::Error as
    // create() does.
    bool cutMorePages(int count) const;
    QPageLayout pageLayout() const;
    QSize pageSizeTwips() const;

    // Draws one page (0-based); a page counter shows "n+" while the count is not known. The painter's
    // coordinates must be twips from the page's top left corner. Throws report::Error when a formula fails.
    void renderPage(QPainter& painter, int page) const;

    // One text on a page, in twips from the page's top left corner.
    struct PageText {
        QRect rect;
        QString text;        // a fitted object's as it prints
        FontSpec font;       // the font it prints in
        bool oneLine = true; // false: wrapped, rich text or a check box's caption
    };
    // Texts of a page in reading order (top to bottom, left to right).
    std::vector<PageText> pageTexts(int page) const;

    // Exports; each throws report::Error (ExportFailed) when the file cannot be written. A
    // layout made in code exports to PDF only.
    void exportPdf(const QString& path) const;
    void exportRichText(const QString& path) const;
    // A table: a heading row of the column headings (the page header's lowest line of texts, or a
    // form's column captions), then one row per printed line of the bands below the title block,
    // each value in the column it stands under and a total in the column of what it totals (an
    // empty column an empty cell); a group's values stand on each row under the group, in their
    // column or a column of their own ahead, its header no row; page headers and footers are no
    // rows. CR LF line ends.
    void exportDelimited(const QString& path, const DelimitedOptions& options = {}) const;

private:
    Document();
    std::unique_ptr<detail::Engine> m_engine;
};

} // namespace report
