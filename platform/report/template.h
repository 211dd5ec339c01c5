#pragma once
// A report template as read from its ".rpt" file: page set-up, the table it
// reads, parameter and formula fields, groups, record sort, sections and the
// objects in them. Immutable once loaded; a Report carries what programs change.
//
// The file is XML; every measure is in twips (1440 to the inch) and positions
// are relative to the section. See docs in template.cpp's reader for the
// elements and attributes, and tests/platform/report/templates for examples.

#include "platform/report/value.h"

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

class QTextDocument;

namespace report {

enum class Area { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };
QString areaName(Area area);

enum class Align { Left, Center, Right, Justify };
enum class SummaryOp { Sum, Count, Minimum, Maximum, Average };
enum class SpecialKind { PageNumber, TotalPages, PageNofM, PrintDate, PrintTime, RecordNumber };

struct FontSpec {
    QString family;
    double size = 10; // points
    bool bold = false, italic = false, underline = false;
};

struct ReportObject {
    // CheckBox and RichText come only from layouts made in code (runtime.h).
    enum class Kind { Text, Field, Special, Summary, Line, Box, Picture, Subreport, CheckBox, RichText };
    Kind kind = Kind::Text;
    QString name;
    int x = 0, y = 0, width = 0, height = 0; // twips; a line runs from (x, y) to (x + width, y + height)
    QString text;                            // Text
    QString source;                          // Field and Summary: an expression such as {t.Cost} or {@Title}
    // Field: what heads its column in an export where the paper prints no caption for it.
    QString heading;
    SummaryOp op = SummaryOp::Sum;
    int summaryGroup = -1; // 0 the whole report, n group n; -1 the section's own group
    // A sum adds its lines as they print (each rounded as its format shows it); an exact one adds
    // the values as they are.
    bool exact = false;
    SpecialKind special = SpecialKind::PageNumber;
    QString format;
    FontSpec font;
    Align align = Align::Left;
    QColor color = Qt::black;
    bool wrap = false;
    bool grow = false; // a field whose band gets as tall as its wrapped text needs
    bool fit = false;  // one line too wide prints smaller, down to the least size, then cut with an ellipsis
    QString suppressIf;
    int lineWidth = 20; // twips
    QColor fill; // boxes, and the opaque background of texts, check boxes and rich text; invalid = none
    bool middle = false; // text centred vertically in its box
    // Text, Field and RichText: twips the text stands in from its box's left and right edges (the
    // rules it lies between); the fill covers the whole box.
    int padding = 0;
    bool checked = false; // CheckBox
    QString rtf;          // RichText; text holds its plain text, align its first paragraph's
    QImage image;         // pictures
    int subreport = -1;   // index into Template::subreports()
    // RichText: the rtf read and aligned as the page draws it, when its builder read it already.
    std::shared_ptr<const QTextDocument> document;
};

struct Section {
    Area area = Area::Detail;
    int group = 0; // 1.. for group headers and footers
    QString name;
    int height = 0;
    bool suppress = false;
    QString suppressIf;
    bool newPageBefore = false, newPageAfter = false;
    std::vector<ReportObject> objects;
};

struct GroupSpec {
    QString on; // expression
    bool descending = false;
    bool keepTogether = false;
    // Its header prints again at the top of every further page the group runs on to.
    bool repeatHeader = false;
};

struct SortSpec {
    QString on;
    bool descending = false;
};

struct FormulaSpec {
    QString name;
    QString text;
};

struct ParameterSpec {
    QString name;
    Value::Type type = Value::Type::String;
    Value defaultValue;
};

class Template;

// How a subreport's rows relate to the row of the report that holds it.
struct SubreportLink {
    QString mainExpression; // evaluated on the holding report's row
    QString subField;       // subreport column that must equal it (may be empty)
    QString parameter;      // subreport parameter that receives it (may be empty)
};

struct SubreportSpec {
    QString name;
    std::shared_ptr<const Template> report;
    std::vector<SubreportLink> links;
    QString statement;       // rows from a statement on the report's connection; {?name} binds a parameter
    bool holderRows = false; // reads the rows of the report that holds it
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::Letter);
    bool landscape = false;
    int left = 720, right = 720, top = 720, bottom = 720; // twips
};

class Template {
public:
    // Reads a template file; throws report::Error (FileNotFound, InvalidTemplate).
    static std::shared_ptr<const Template> load(const QString& path);
    // Reads a template from text; `origin` names it in messages, `folder` resolves pictures.
    static std::shared_ptr<const Template> parse(const QByteArray& xml, const QString& origin,
                                                 const QString& folder = QString());

    const QString& name() const { return m_name; }
    const QString& origin() const { return m_origin; }
    const PageSetup& page() const { return m_page; }
    const FontSpec& font() const { return m_font; }
    const QString& tableName() const { return m_table; }
    const std::vector<ParameterSpec>& parameters() const { return m_parameters; }
    const std::vector<FormulaSpec>& formulas() const { return m_formulas; }
    const std::vector<GroupSpec>& groups() const { return m_groups; }
    const std::vector<SortSpec>& sorts() const { return m_sorts; }
    // In the engine's order: report header, page header, group headers outer to
    // inner, details, group footers inner to outer, report footer, page footer.
    const std::vector<Section>& sections() const { return m_sections; }
    const std::vector<SubreportSpec>& subreports() const { return m_subreports; }

    int findSection(const QString& name) const; // exact name; -1 when absent

private:
    friend class TemplateReader;
    QString m_name, m_origin;
    PageSetup m_page;
    FontSpec m_font;
    QString m_table;
    std::vector<ParameterSpec> m_parameters;
    std::vector<FormulaSpec> m_formulas;
    std::vector<GroupSpec> m_groups;
    std::vector<SortSpec> m_sorts;
    std::vector<Section> m_sections;
    std::vector<SubreportSpec> m_subreports;
};

} // namespace report
