// The template file format.
//
// <report name="weeklysummary">
//   <page size="letter|legal|a4" orientation="portrait|landscape"
//         left="720" right="720" top="720" bottom="720"/>        (or width/height)
//   <font family="DejaVu Sans" size="9"/>                        the default font
//   <table name="qryWeeklySummary"/>                             names {table.column}
//   <parameter name="StartDate" type="date" default="..."/>     {?StartDate}
//   <formula name="Title">'Weekly Summary'</formula>             {@Title}
//   <sort on="{qryWeeklySummary.Description}" order="descending"/>
//   <group on="{@GroupByDate}" keep-together="true" repeat-header="true"/>   outermost first
//   <section area="ReportHeader|PageHeader|GroupHeader|Detail|GroupFooter|
//                  ReportFooter|PageFooter" group="1" name="..." height="300"
//            suppress="true" suppress-if="formula" new-page-before new-page-after>
//     <text>literal</text>           <field source="{t.Cost}"/>
//     <summary op="sum|count|minimum|maximum|average" source="{t.Cost}" group="0|n" exact="true"/>
//     <special kind="PageNumber|TotalPages|PageNofM|PrintDate|PrintTime|RecordNumber"/>
//     <line/> <box fill="#eeeeee"/> <picture file="logo.png"/>
//     <subreport name="subreport1" file="other.rpt">             or an inline <report>
//       <link main="{t.PersonID}" sub="{d.PersonID}" parameter="PersonID"/>
//       <statement>SELECT ... WHERE personid = {?PersonID}</statement>
//     </subreport>
//     <subreport name="totals" rows="holder"> <report>...</report> </subreport>
//   </section>
// </report>
//
// Every object takes x, y, width, height (twips, relative to its section), name,
// font, size, bold, italic, underline, align (left|center|right|justify), color,
// format, wrap, grow, fit and suppress-if; lines and boxes take line-width. A field with grow
// wraps, and its band grows by what its text needs below the field's height, moving the
// objects under the field down with it. A text with fit that is too wide for its one line
// prints smaller, then cut with an ellipsis: for names that may run to their column's
// length, never for figures. A section's
// default name is its area + "Section" + its number among the sections of that
// area in engine order (GroupHeaderSection2).
//
// A group with keep-together starts on a new page when it would not end on the page it starts
// on and fits a page. A group with repeat-header prints its header sections again at the top of
// every further page it runs on to, under the page header (column headings over a person's
// lines). A group header never ends a page: when the band after it does not fit under it, the
// header goes to the next page with it.
//
// A sum is the sum of the lines it totals as they print: when the details print its source, each
// detail's value rounded as the detail's format shows it; else, when a group inside its own prints
// a sum of the same source, that group's sums rounded as they print; else the values themselves.
// exact="true" adds the values themselves always.
//
// A subreport with rows="holder" reads the rows of the report that holds it, not
// rows of its own or a statement's, and groups, sorts and totals them by its own
// <group>, <sort> and summaries. In a report footer it prints a total per group
// value (per code, per incident) even when the holder hides its own group sections
// and details. Links still narrow the rows; rows the program gives the subreport are
// not read.

#include "platform/report/template.h"

#include "platform/report/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>

namespace report {

// Turns the XML of a report template into a Template, stopping with a report::Error at the first
// thing it does not accept. Template::load reads the file and passes its bytes to parse, which
// runs one TemplateReader over them, from the root through sections to objects; a subreport leads
// back to readReport or load. The reading methods share one forward-moving XML cursor, so
// attributes must be read before it moves and an element must be consumed to its end tag. A
// section sees just the font and groups read before it. At the end finish sorts and names the
// sections.
QString areaName(Area area) {
    switch (area) {
    case Area::ReportHeader:
        return QStringLiteral("ReportHeader");
    case Area::PageHeader:
        return QStringLiteral("PageHeader");
    case Area::GroupHeader:
        return QStringLiteral("GroupHeader");
    case Area::Detail:
        return QStringLiteral("Detail");
    case Area::GroupFooter:
        return QStringLiteral("GroupFooter");
    case Area::ReportFooter:
        return QStringLiteral("ReportFooter");
    case Area::PageFooter:
        return QStringLiteral("PageFooter");
    }
    // Reached by a value that is none of the enumerators, which gives a null string. The switch
    // has no default label, so a compiler that warns about switches can point to an Area added
    // later and left out here.
    return QString();
}

// The match is exact, case included. In a template read from XML, finish has made the names
// unique, so the first match is the one match, and the index counts sections in engine order, not
// in file order.
int Template::findSection(const QString& name) const {
    for (int i = 0; i < static_cast<int>(m_sections.size()); ++i)
        if (m_sections[i].name == name) return i;
    return -1;
}

// Reads one XML text once: the cursor in m_xml cannot go back, so a second read() on the same
// object would find nothing. The helpers that take an attribute name work on the element the
// cursor stands on, and attributes are gone as soon as it moves on.
class TemplateReader {
public:
    TemplateReader(const QByteArray& xml, const QString& origin, const QString& folder)
        : m_xml(xml)
        , m_origin(origin)
        , m_folder(folder) {}

    // Skips whatever comes before the first element, which must be <report>. After readReport the
    // cursor stands on </report>, and the rest of the text is still read, so that malformed
    // content after the report fails too instead of being ignored.
    std::shared_ptr<Template> read() {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("the root element must be <report>"));
                auto t = readReport(m_origin);
                // Nothing but whitespace may follow.
                while (!m_xml.atEnd()) {
                    m_xml.readNext();
                    if (m_xml.isStartElement())
                        fail(QStringLiteral("only one <report> may stand at the top"));
                }
                if (m_xml.hasError()) fail(m_xml.errorString());
                return t;
            }
        }
        // The parser's own error goes first: broken XML ends the loop just as an empty text does,
        // and the message below would hide the real cause.
        if (m_xml.hasError()) fail(m_xml.errorString());
        fail(QStringLiteral("the file holds no <report> element"));
    }

private:
    // Being noreturn, it can end a method that returns a value, as in flag, descending and
    // parseType, with no return after it. The line in the message is where the cursor stands at
    // that moment, so a check made after reading on names a later line than the element at fault.
    [[noreturn]] void fail(const QString& what) {
        throw Error(ErrorCode::InvalidTemplate,
                    QStringLiteral("The report template %1 is not valid (line %2): %3")
                        .arg(m_origin)
                        .arg(m_xml.lineNumber())
                        .arg(what));
    }

    // Refuses any attribute not in the list, so a misspelt name stops the load instead of silently
    // leaving a default in force. An element that gets a new attribute needs it here, or for
    // report objects in the lists of readObject.
    void allowOnly(std::initializer_list<const char*> names) {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool ok = false;
            for (const char* n : names)
                if (a.name() == QLatin1String(n)) ok = true;
            if (!ok)
                fail(QStringLiteral("<%1> has no attribute '%2'")
                         .arg(m_xml.name().toString(), a.name().toString()));
        }
    }

    // The default stands in for a missing attribute only. One that is present but empty returns an
    // empty string, so a caller that must have content uses required instead.
    QString attr(const char* name, const QString& def = QString()) {
        const auto a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }
    bool has(const char* name) { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // Negative numbers pass, as positions and the extent of lines need them; size is the variant
    // that refuses them. An attribute that is present but empty is not a number and fails, while a
    // missing one gives the default.
    int twips(const char* name, int def) {
        if (!has(name)) return def;
        bool ok = false;
        const int v = attr(name).trimmed().toInt(&ok);
        if (!ok) fail(QStringLiteral("'%1' must be a whole number of twips").arg(QLatin1String(name)));
        return v;
    }
    int size(const char* name, int def) {
        const int v = twips(name, def);
        if (v < 0) fail(QStringLiteral("'%1' must not be negative").arg(QLatin1String(name)));
        return v;
    }
    // An attribute with an empty value counts as true, so suppress="" suppresses. The default
    // applies only when the attribute is missing, which lets bold="false" on an object undo a bold
    // report font.
    bool flag(const char* name, bool def = false) {
        if (!has(name)) return def;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v.isEmpty()) return true;
        if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
        fail(QStringLiteral("'%1' must be true or false").arg(QLatin1String(name)));
    }
    bool descending() {
        const QString o = attr("order", QStringLiteral("ascending")).toLower();
        if (o == QLatin1String("ascending")) return false;
        if (o == QLatin1String("descending")) return true;
        fail(QStringLiteral("order must be ascending or descending"));
    }
    // Callers may pass an invalid QColor as the default, and it comes back unchecked: that is how
    // a missing fill stays apart from a colour that was given. Text that QColor cannot read fails.
    QColor color(const char* name, const QColor& def) {
        if (!has(name)) return def;
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid()) fail(QStringLiteral("'%1' is not a colour").arg(attr(name)));
        return c;
    }
    // Blank counts as missing, but a value that passes is returned as written, with any spaces
    // around it.
    QString required(const char* name) {
        const QString v = attr(name);
        if (v.trimmed().isEmpty())
            fail(QStringLiteral("<%1> needs the attribute '%2'")
                     .arg(m_xml.name().toString(), QLatin1String(name)));
        return v;
    }
    // Reads the character content and leaves the cursor on the end tag; a child element inside is
    // an error. Since the element is then used up, empty() must not follow, as it would run on
    // into the next one.
    QString text() {
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) fail(m_xml.errorString());
        return t;
    }
    // Moves from a start tag to its end tag, letting whitespace and comments pass. Any child
    // element fails, so the first end tag met is the element's own. The error check inside the
    // loop is what ends it on broken XML, where no end tag would ever come.
    void empty() {
        m_xml.readNext();
        while (!m_xml.isEndElement()) {
            if (m_xml.isStartElement())
                fail(QStringLiteral("<%1> is not expected here").arg(m_xml.name().toString()));
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("text is not expected here"));
            if (m_xml.hasError()) fail(m_xml.errorString());
            m_xml.readNext();
        }
    }

    // Lays the attributes given over a base font, so whatever is left out is inherited. The family
    // comes as "family" on the <font> element and as "font" on report objects; the attribute
    // checks let neither take the other's name. The size may have a fraction, written with a
    // point: "9.5" works and "9,5" fails.
    FontSpec readFont(const FontSpec& base) {
        FontSpec f = base;
        if (has("family")) f.family = attr("family");
        if (has("font")) f.family = attr("font");
        if (has("size")) {
            bool ok = false;
            f.size = attr("size").toDouble(&ok);
            if (!ok || f.size <= 0) fail(QStringLiteral("size must be a positive number of points"));
        }
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
        return f;
    }

    // Serves the root report and an inline <report> in a subreport alike, with the cursor on the
    // start tag and, on return, on the end tag. Each branch must use up its element: if one
    // stopped at the start tag, the next readNextStartElement would meet that element's end tag,
    // return false and end the report early.
    std::shared_ptr<Template> readReport(const QString& origin) {
        allowOnly({"name"});
        auto t = std::make_shared<Template>();
        t->m_origin = origin;
        // Without a name the report takes that of its file less the last extension:
        // "reports/weekly.v2.rpt" gives "weekly.v2".
        t->m_name = attr("name", QFileInfo(origin).completeBaseName());
        t->m_font.family = QStringLiteral("DejaVu Sans");
        // One set per report, so an inline report does not share names with the report around it.
        QSet<QString> subNames;
        while (m_xml.readNextStartElement()) {
            // A view of the cursor's current token and not a copy: it may be compared and put in
            // messages until the element is read further, not after.
            const auto n = m_xml.name();
            if (n == QLatin1String("page")) {
                allowOnly({"size", "orientation", "left", "right", "top", "bottom", "width", "height"});
                const QString sz = attr("size", QStringLiteral("letter")).toLower();
                // A width or height given here wins over the named size, and the one left out
                // keeps its letter value. Twips are 1440 to the inch, so width="7200" alone makes
                // a page 5 inches wide and 11 high.
                if (has("width") || has("height")) {
                    const int w = size("width", 12240), h = size("height", 15840);
                    if (w == 0 || h == 0) fail(QStringLiteral("the page must have a size"));
                    t->m_page.size = QPageSize(QSizeF(w / 1440.0, h / 1440.0), QPageSize::Inch);
                } else if (sz == QLatin1String("letter")) {
                    t->m_page.size = QPageSize(QPageSize::Letter);
                } else if (sz == QLatin1String("legal")) {
                    t->m_page.size = QPageSize(QPageSize::Legal);
                } else if (sz == QLatin1String("a4")) {
                    t->m_page.size = QPageSize(QPageSize::A4);
                } else {
                    fail(QStringLiteral("page size '%1' is not letter, legal or a4").arg(sz));
                }
                const QString o = attr("orientation", QStringLiteral("portrait")).toLower();
                if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
                    fail(QStringLiteral("orientation must be portrait or landscape"));
                // Landscape is kept as a flag beside the size; width and height are not swapped
                // here.
                t->m_page.landscape = o == QLatin1String("landscape");
                t->m_page.left = size("left", 720);
                t->m_page.right = size("right", 720);
                t->m_page.top = size("top", 720);
                t->m_page.bottom = size("bottom", 720);
                empty();
            } else if (n == QLatin1String("font")) {
                allowOnly({"family", "size", "bold", "italic", "underline"});
                // Builds on the font as it stands, so a second <font> changes just what it names.
                // Objects copy the font when they are read, so the element has to come before the
                // sections it should apply to.
                t->m_font = readFont(t->m_font);
                empty();
            } else if (n == QLatin1String("table")) {
                allowOnly({"name"});
                t->m_table = required("name");
                empty();
            } else if (n == QLatin1String("parameter")) {
                allowOnly({"name", "type", "default"});
                ParameterSpec p;
                p.name = required("name");
                // The type has to be known before the default, whose text is read according to it.
                p.type = parseType(attr("type", QStringLiteral("string")));
                if (has("default")) p.defaultValue = parseValue(p.type, attr("default"));
                // Parameter names are compared ignoring case, so "StartDate" and "startdate"
                // clash. The new one is added after the loop, or it would be found as its own
                // duplicate.
                for (const ParameterSpec& q : t->m_parameters)
                    if (q.name.compare(p.name, Qt::CaseInsensitive) == 0)
                        fail(QStringLiteral("the parameter field %1 is given twice").arg(p.name));
                t->m_parameters.push_back(p);
                empty();
            } else if (n == QLatin1String("formula")) {
                allowOnly({"name"});
                FormulaSpec f;
                f.name = required("name");
                f.text = text();
                t->m_formulas.push_back(f);
            } else if (n == QLatin1String("sort")) {
                allowOnly({"on", "order"});
                SortSpec s;
                s.on = required("on");
                s.descending = descending();
                t->m_sorts.push_back(s);
                empty();
            } else if (n == QLatin1String("group")) {
                allowOnly({"on", "order", "keep-together", "repeat-header"});
                GroupSpec g;
                g.on = required("on");
                g.descending = descending();
                g.keepTogether = flag("keep-together");
                g.repeatHeader = flag("repeat-header");
                // The place in this list is the group's number, counted from 1. Sections check
                // their group against the groups read so far, so a <group> has to stand before the
                // sections that name it.
                t->m_groups.push_back(g);
                empty();
            } else if (n == QLatin1String("section")) {
                t->m_sections.push_back(readSection(*t, subNames));
            } else {
                fail(QStringLiteral("<%1> is not expected in <report>").arg(n.toString()));
            }
        }
        // readNextStartElement returns false both at the end tag and on broken XML. Without this
        // check, a text cut off in the middle would pass as a complete report.
        if (m_xml.hasError()) fail(m_xml.errorString());
        // Waits until all children are read, since the sort needs the final number of groups and
        // the numbering needs all the sections.
        finish(*t);
        return t;
    }

    Value::Type parseType(const QString& s) {
        const QString v = s.toLower();
        if (v == QLatin1String("string") || v == QLatin1String("text")) return Value::Type::String;
        if (v == QLatin1String("number")) return Value::Type::Number;
        if (v == QLatin1String("currency")) return Value::Type::Currency;
        if (v == QLatin1String("date")) return Value::Type::Date;
        if (v == QLatin1String("datetime")) return Value::Type::DateTime;
        if (v == QLatin1String("boolean")) return Value::Type::Boolean;
        fail(QStringLiteral("'%1' is not a parameter type").arg(s));
    }

    // Converts a parameter's default while the template loads, so a bad number, amount or date is
    // reported with its line and not when the report runs. Dates are read in ISO form, such as
    // 2024-03-31. Strings, and types without a case of their own, keep the text as it is.
    Value parseValue(Value::Type type, const QString& s) {
        switch (type) {
        case Value::Type::Number: {
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok) fail(QStringLiteral("'%1' is not a number").arg(s));
            return Value::number(d);
        }
        case Value::Type::Currency: {
            const auto c = vb::Currency::parse(s);
            if (!c) fail(QStringLiteral("'%1' is not an amount").arg(s));
            return Value::currency(*c);
        }
        case Value::Type::Date: {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid()) fail(QStringLiteral("'%1' is not a date (yyyy-mm-dd)").arg(s));
            return Value::date(d);
        }
        case Value::Type::DateTime: {
            const QDateTime d = QDateTime::fromString(s, Qt::ISODate);
            if (!d.isValid()) fail(QStringLiteral("'%1' is not a date and time").arg(s));
            return Value::dateTime(d);
        }
        case Value::Type::Boolean:
            return Value::boolean(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        default:
            return Value::string(s);
        }
    }

    // Builds the section in a local copy that the caller adds to the template afterwards. Until
    // then readObject gets it half filled, which is why area and group must be set before the
    // first object is read.
    Section readSection(Template& t, QSet<QString>& subNames) {
        allowOnly({"area", "group", "name", "height", "suppress", "suppress-if", "new-page-before",
                   "new-page-after"});
        Section s;
        const QString a = required("area");
        bool known = false;
        for (Area area : {Area::ReportHeader, Area::PageHeader, Area::GroupHeader, Area::Detail,
                          Area::GroupFooter, Area::ReportFooter, Area::PageFooter}) {
            if (areaName(area).compare(a, Qt::CaseInsensitive) == 0) {
                s.area = area;
                known = true;
            }
        }
        if (!known) fail(QStringLiteral("'%1' is not a section area").arg(a));
        if (s.area == Area::GroupHeader || s.area == Area::GroupFooter) {
            // A missing group becomes 0 and so fails the same range check as a wrong one. With two
            // <group> elements read so far, 1 and 2 are accepted and 3 is not.
            s.group = twips("group", 0);
            if (s.group < 1 || s.group > static_cast<int>(t.m_groups.size()))
                fail(QStringLiteral(
                    "a group section needs group=\"1\" to the number of <group> elements before it"));
        } else if (has("group")) {
            fail(QStringLiteral("only group headers and footers belong to a group"));
        }
        // Clashes between names given in the file are caught here, while the cursor is still at
        // the section, so the message has the right line. Sections without a name wait for finish,
        // because their number depends on the sorted order.
        s.name = attr("name");
        if (!s.name.isEmpty())
            for (const Section& other : t.m_sections)
                if (other.name == s.name) fail(QStringLiteral("two sections are named %1").arg(s.name));
        s.height = size("height", 0);
        s.suppress = flag("suppress");
        s.suppressIf = attr("suppress-if");
        s.newPageBefore = flag("new-page-before");
        s.newPageAfter = flag("new-page-after");
        // The section goes along with the objects it holds so far, which is how readObject notices
        // a second subreport.
        while (m_xml.readNextStartElement())
            s.objects.push_back(readObject(t, s, subNames));
        if (m_xml.hasError()) fail(m_xml.errorString());
        return s;
    }

    // Works in a fixed order: find the kind, check the attributes against it, read all the
    // attributes, and only then move the cursor into the element's content. An attribute read
    // after that last step would come back as its default.
    ReportObject readObject(Template& t, const Section& s, QSet<QString>& subNames) {
        ReportObject o;
        const auto n = m_xml.name();
        const bool isLine = n == QLatin1String("line");
        // These are accepted on any kind of object, whether or not it uses them; a line may carry
        // a font, for example. The switch below adds those that belong to a single kind or to a
        // few.
        const std::initializer_list<const char*> common = {
            "name",      "x",     "y",     "width",  "height", "font", "size", "bold",       "italic",
            "underline", "align", "color", "format", "wrap",   "grow", "fit",  "suppress-if"};
        if (n == QLatin1String("text")) {
            o.kind = ReportObject::Kind::Text;
        } else if (n == QLatin1String("field")) {
            o.kind = ReportObject::Kind::Field;
        } else if (n == QLatin1String("summary")) {
            o.kind = ReportObject::Kind::Summary;
        } else if (n == QLatin1String("special")) {
            o.kind = ReportObject::Kind::Special;
        } else if (isLine) {
            o.kind = ReportObject::Kind::Line;
        } else if (n == QLatin1String("box")) {
            o.kind = ReportObject::Kind::Box;
        } else if (n == QLatin1String("picture")) {
            o.kind = ReportObject::Kind::Picture;
        } else if (n == QLatin1String("subreport")) {
            o.kind = ReportObject::Kind::Subreport;
        } else {
            fail(QStringLiteral("<%1> is not a report object").arg(n.toString()));
        }
        // Check attributes against what this kind of object takes.
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QString an = a.name().toString();
            bool ok = false;
            for (const char* c : common)
                if (an == QLatin1String(c)) ok = true;
            // Can only turn ok to true, so an attribute already found among the common ones stays
            // accepted.
            const auto extra = [&](std::initializer_list<const char*> names) {
                for (const char* c : names)
                    if (an == QLatin1String(c)) ok = true;
            };
            switch (o.kind) {
            case ReportObject::Kind::Field:
                extra({"source", "heading"});
                break;
            case ReportObject::Kind::Summary:
                extra({"source", "op", "group", "exact"});
                break;
            case ReportObject::Kind::Special:
                extra({"kind"});
                break;
            case ReportObject::Kind::Line:
                extra({"line-width"});
                break;
            case ReportObject::Kind::Box:
                extra({"line-width", "fill"});
                break;
            case ReportObject::Kind::Picture:
                extra({"file"});
                break;
            case ReportObject::Kind::Subreport:
                extra({"file", "rows"});
                break;
            default:
                break;
            }
            if (!ok) fail(QStringLiteral("<%1> has no attribute '%2'").arg(n.toString(), an));
        }
        o.name = attr("name");
        o.x = twips("x", 0);
        o.y = twips("y", 0);
        // A line's width and height are offsets and may be negative; for the other kinds a value
        // below zero fails.
        o.width = isLine ? twips("width", 0) : size("width", 0);
        o.height = isLine ? twips("height", 0) : size("height", 0);
        // A copy, so what the object sets for itself does not reach the report's font or the
        // objects after it.
        FontSpec f = t.m_font;
        if (has("font")) f.family = attr("font");
        o.font = readFont(f);
        const QString al = attr("align", QStringLiteral("left")).toLower();
        if (al == QLatin1String("left"))
            o.align = Align::Left;
        else if (al == QLatin1String("center") || al == QLatin1String("centre"))
            o.align = Align::Center;
        else if (al == QLatin1String("right"))
            o.align = Align::Right;
        else if (al == QLatin1String("justify"))
            o.align = Align::Justify;
        else
            fail(QStringLiteral("align must be left, center, right or justify"));
        o.color = color("color", Qt::black);
        o.format = attr("format");
        o.heading = attr("heading").simplified();
        o.grow = flag("grow");
        // A field that grows has to wrap, so grow overrides even wrap="false". That is why grow is
        // read first.
        o.wrap = flag("wrap") || o.grow;
        o.fit = flag("fit");
        o.suppressIf = attr("suppress-if");
        // 20 twips make one point.
        o.lineWidth = size("line-width", 20);
        o.fill = color("fill", QColor());

        // Text and subreports return from inside the switch because their content has been read up
        // to the end tag. The other kinds break and reach the empty() below, which uses up their
        // element and refuses any content.
        switch (o.kind) {
        case ReportObject::Kind::Text:
            o.text = text();
            return o;
        case ReportObject::Kind::Field:
            o.source = required("source");
            break;
        case ReportObject::Kind::Summary: {
            o.source = required("source");
            o.exact = flag("exact");
            const QString op = attr("op", QStringLiteral("sum")).toLower();
            if (op == QLatin1String("sum"))
                o.op = SummaryOp::Sum;
            else if (op == QLatin1String("count"))
                o.op = SummaryOp::Count;
            else if (op == QLatin1String("minimum") || op == QLatin1String("min"))
                o.op = SummaryOp::Minimum;
            else if (op == QLatin1String("maximum") || op == QLatin1String("max"))
                o.op = SummaryOp::Maximum;
            else if (op == QLatin1String("average"))
                o.op = SummaryOp::Average;
            else
                fail(QStringLiteral("'%1' is not a summary (sum, count, minimum, maximum, average)").arg(op));
            // Without the attribute summaryGroup keeps its initial value, and the check below
            // takes a negative one as the section's own group. A template cannot write a negative
            // number itself; 0 means the whole report.
            if (has("group")) {
                o.summaryGroup = twips("group", 0);
                if (o.summaryGroup < 0 || o.summaryGroup > static_cast<int>(t.m_groups.size()))
                    fail(QStringLiteral("the summary's group must be 0 (the report) or a group number"));
            }
            // A summary over a group the section is not inside of has no single value.
            const int g = o.summaryGroup < 0 ? s.group : o.summaryGroup;
            const bool inGroup = s.area == Area::GroupHeader || s.area == Area::GroupFooter;
            // In a footer of group 2, a summary of group 1 or 2 passes and one of group 3 fails,
            // as that footer spans several groups of level 3. A page header or report footer may
            // not total a numbered group at all. Details lie inside all groups, so any number is
            // accepted there.
            if (g > 0 && !(inGroup && g <= s.group) && s.area != Area::Detail)
                fail(QStringLiteral(
                         "a summary of group %1 belongs in that group's sections or those inside it")
                         .arg(g));
            break;
        }
        case ReportObject::Kind::Special: {
            const QString k = required("kind");
            static const std::pair<const char*, SpecialKind> kinds[] = {
                {"PageNumber", SpecialKind::PageNumber}, {"TotalPages", SpecialKind::TotalPages},
                {"PageNofM", SpecialKind::PageNofM},     {"PrintDate", SpecialKind::PrintDate},
                {"PrintTime", SpecialKind::PrintTime},   {"RecordNumber", SpecialKind::RecordNumber}};
            bool found = false;
            for (const auto& [name, kind] : kinds) {
                if (k.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    o.special = kind;
                    found = true;
                }
            }
            if (!found) fail(QStringLiteral("'%1' is not a special field").arg(k));
            break;
        }
        case ReportObject::Kind::Picture: {
            const QString file = required("file");
            // A relative name is looked up from the template's folder, not the program's working
            // directory. The image is loaded at once, so a missing picture stops the load and
            // printing does not need the file.
            const QString path = QDir(m_folder).filePath(file);
            if (!o.image.load(path)) fail(QStringLiteral("the picture %1 cannot be read").arg(file));
            break;
        }
        // Both limits are checked before readSubreport, so a subreport that may not stand here is
        // refused before its file is opened.
        case ReportObject::Kind::Subreport:
            if (s.area == Area::PageHeader || s.area == Area::PageFooter)
                fail(QStringLiteral("a subreport cannot stand in a page header or footer"));
            for (const ReportObject& other : s.objects)
                if (other.kind == ReportObject::Kind::Subreport)
                    fail(QStringLiteral("a section holds one subreport at most"));
            // The object holds just an index into the template's list of subreports, so entries
            // there must not be reordered or removed.
            o.subreport = readSubreport(t, subNames);
            return o;
        default:
            break;
        }
        empty();
        return o;
    }

    // Adds the subreport to the template and returns its index. The attributes are read first,
    // then the children in any order; rules that involve several of them wait until the loop is
    // over.
    int readSubreport(Template& t, QSet<QString>& subNames) {
        SubreportSpec sub;
        sub.name = required("name");
        // Names are compared in lower case across all the sections of the report, since the set
        // belongs to readReport and not to one section.
        if (subNames.contains(sub.name.toLower()))
            fail(QStringLiteral("the subreport %1 is given twice").arg(sub.name));
        subNames.insert(sub.name.toLower());
        const QString rows = attr("rows", QStringLiteral("own")).toLower();
        if (rows == QLatin1String("holder"))
            sub.holderRows = true;
        else if (rows != QLatin1String("own"))
            fail(QStringLiteral("a subreport's rows are 'own' or 'holder', not '%1'").arg(rows));
        const QString file = attr("file");
        // The other file goes through load with a reader of its own, so its pictures are looked up
        // from its own folder, and errors in it name that file and its lines.
        if (!file.isEmpty()) sub.report = Template::load(QDir(m_folder).filePath(file));
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("link")) {
                allowOnly({"main", "sub", "parameter"});
                SubreportLink l;
                l.mainExpression = required("main");
                l.subField = attr("sub");
                l.parameter = attr("parameter");
                // A link has to lead somewhere: to a field of the subreport, to a parameter, or to
                // both.
                if (l.subField.isEmpty() && l.parameter.isEmpty())
                    fail(QStringLiteral("a link needs a subreport field (sub) or parameter"));
                sub.links.push_back(l);
                empty();
            } else if (n == QLatin1String("statement")) {
                allowOnly({});
                sub.statement = text().trimmed();
            } else if (n == QLatin1String("report")) {
                // Catches a second inline report as well as one beside a file attribute, since
                // either way sub.report is already set.
                if (sub.report)
                    fail(QStringLiteral("the subreport %1 has both a file and an inline report")
                             .arg(sub.name));
                // The inline report is read with the same cursor, so line numbers in messages
                // still count in the outer file, while the origin, such as "weekly.rpt#totals",
                // tells which subreport is meant. Its pictures come from the outer template's
                // folder.
                sub.report = readReport(m_origin + QLatin1Char('#') + sub.name);
            } else {
                fail(QStringLiteral("<%1> is not expected in <subreport>").arg(n.toString()));
            }
        }
        if (m_xml.hasError()) fail(m_xml.errorString());
        if (!sub.report)
            fail(QStringLiteral("the subreport %1 has no report (file or inline)").arg(sub.name));
        if (sub.holderRows && !sub.statement.isEmpty())
            fail(QStringLiteral("the subreport %1 reads the holder's rows and cannot also have a statement")
                     .arg(sub.name));
        // Subreports go one level deep. This can be checked only once the nested report has been
        // read, whether it came from a file or stood inline.
        if (!sub.report->subreports().empty())
            fail(QStringLiteral("the subreport %1 holds subreports of its own").arg(sub.name));
        t.m_subreports.push_back(sub);
        return static_cast<int>(t.m_subreports.size()) - 1;
    }

    // Gives each section its place in engine order: group headers from the outermost in, group
    // footers from the innermost out. With two groups the report header is 0, page header 1, group
    // headers 2 and 3, detail 4, footer of group 2 is 5, of group 1 is 6, report footer 7 and page
    // footer 8.
    static int rank(const Section& s, int groups) {
        switch (s.area) {
        case Area::ReportHeader:
            return 0;
        case Area::PageHeader:
            return 1;
        case Area::GroupHeader:
            return 1 + s.group;
        case Area::Detail:
            return 2 + groups;
        case Area::GroupFooter:
            return 3 + 2 * groups - s.group;
        case Area::ReportFooter:
            return 3 + 2 * groups;
        case Area::PageFooter:
            return 4 + 2 * groups;
        }
        return 0;
    }

    // Puts the sections in engine order and gives names to those without one. The sort comes first
    // because the default names count sections in the sorted order.
    void finish(Template& t) {
        const int groups = static_cast<int>(t.m_groups.size());
        // The sort must be stable: sections of equal rank, such as three detail sections, keep the
        // order they have in the file.
        std::stable_sort(
            t.m_sections.begin(), t.m_sections.end(),
            [groups](const Section& a, const Section& b) { return rank(a, groups) < rank(b, groups); });
        std::map<Area, int> counts;
        QSet<QString> names;
        for (Section& s : t.m_sections) {
            // Named sections count too, and group headers are counted across all groups. If the
            // header of group 1 has a name and that of group 2 has none, the latter becomes
            // GroupHeaderSection2.
            const int n = ++counts[s.area];
            if (s.name.isEmpty()) s.name = areaName(s.area) + QStringLiteral("Section") + QString::number(n);
        }
        // Names are checked again because a generated one can meet a given one: a report header
        // named "DetailSection1" clashes with the first detail section when that has no name.
        for (const Section& s : t.m_sections) {
            if (names.contains(s.name)) fail(QStringLiteral("two sections are named %1").arg(s.name));
            names.insert(s.name);
        }
    }

    // The one cursor that all the methods move; an inline subreport is read with it too.
    QXmlStreamReader m_xml;
    // The origin serves messages and the default report name and need not be a path that can be
    // opened. The folder is where relative picture and subreport files are looked up.
    QString m_origin, m_folder;
};

// For a template text already in memory. A new reader is made for each call, so calls share no
// state; what the reader refuses comes out as an Error with InvalidTemplate.
std::shared_ptr<const Template> Template::parse(const QByteArray& xml, const QString& origin,
                                                const QString& folder) {
    return TemplateReader(xml, origin, folder).read();
}

// Both failures here carry FileNotFound, and the message tells a missing file from one that cannot
// be opened. Faults in the content come from parse with InvalidTemplate.
std::shared_ptr<const Template> Template::load(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw Error(ErrorCode::FileNotFound,
                    QStringLiteral("The report template %1 does not exist").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::FileNotFound,
                    QStringLiteral("The report template %1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray xml = f.readAll();
    // The path as given becomes the origin, so messages show what the caller passed, while the
    // folder is made absolute for the files the template names.
    return parse(xml, path, QFileInfo(path).absolutePath());
}

} // namespace report
