// Reading templates: section order and names, and every way a template file
// can be wrong, each a clear message naming the file and the line.

#include "platform/report/error.h"
#include "platform/report/report.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::Error;
using report::Template;

namespace {

QString wrap(const char* body) {
    return QStringLiteral("<report name=\"t\">\n<table name=\"t\"/>\n<group on=\"{t.a}\"/>\n") +
           QString::fromUtf8(body) + QStringLiteral("\n</report>\n");
}

// Turns the outcome into a string: the description of the thrown Error, or "parsed" when the
// template is accepted. A case that is wrongly accepted then fails as a plain text difference and
// the loop goes on to the next one. The path is just a label handed over with the bytes; the
// messages are expected to repeat it.
QString parseError(const QString& xml) {
    try {
        Template::parse(xml.toUtf8(), QStringLiteral("/x/bad.rpt"));
        return QStringLiteral("parsed");
    } catch (const Error& e) {
        return e.description();
    }
}

} // namespace

// The areas are listed out of order on purpose: PageFooter comes first in the text and last in the
// result, ReportHeader the other way round. A section without a name gets its area, the word
// Section and a number counted within that area, so the second ReportFooter becomes
// ReportFooterSection2. A name given in the template, such as Banner, takes the place of that.
TEST(Template, SectionsTakeTheEngineOrderAndNames) {
    const auto t = Template::parse(wrap(R"(
        <section area="PageFooter" height="100"/>
        <section area="ReportFooter" height="100"/>
        <section area="ReportFooter" height="100"/>
        <section area="GroupFooter" group="1" height="100"/>
        <section area="Detail" height="100"/>
        <section area="GroupHeader" group="1" height="100"/>
        <section area="PageHeader" height="100"/>
        <section area="ReportHeader" name="Banner" height="100"/>)")
                                       .toUtf8(),
                                   QStringLiteral("order.rpt"));
    QStringList names;
    for (const auto& s : t->sections())
        names << s.name;
    // Joining the names into one string checks their order, their spelling and their number in a
    // single comparison.
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
              "Banner PageHeaderSection1 GroupHeaderSection1 DetailSection1 GroupFooterSection1 "
              "ReportFooterSection1 "
              "ReportFooterSection2 PageFooterSection1");
    report::Report r(t);
    EXPECT_EQ(r.sectionCount(), 8);
    // Positions count from 1: ReportFooterSection2 is the seventh name in the list above. That
    // leaves 0 free to mean that no section has the name.
    EXPECT_EQ(r.findSection(QStringLiteral("ReportFooterSection2")), 7);
    EXPECT_EQ(r.findSection(QStringLiteral("reportfootersection2")), 0); // names match exactly
}

TEST(Template, BadTemplatesAreRefusedWithTheFileAndLine) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"<section area=\"Detail\" height=\"100\"><text>x</text>",
         "line 5: Opening and ending tag mismatch."},
        {"<sections/>", "line 4: <sections> is not expected in <report>"},
        {"<section area=\"Middle\"/>", "line 4: 'Middle' is not a section area"},
        {"<section area=\"GroupHeader\" group=\"2\"/>",
         "line 4: a group section needs group=\"1\" to the number of <group> elements before it"},
        {"<section area=\"Detail\" group=\"1\"/>",
         "line 4: only group headers and footers belong to a group"},
        {"<section area=\"Detail\" height=\"-5\"/>", "line 4: 'height' must not be negative"},
        {"<section area=\"Detail\" height=\"1in\"/>", "line 4: 'height' must be a whole number of twips"},
        {"<section area=\"Detail\" colour=\"red\"/>", "line 4: <section> has no attribute 'colour'"},
        {"<section area=\"Detail\"><field/></section>", "line 4: <field> needs the attribute 'source'"},
        {"<section area=\"Detail\"><field source=\"{t.a}\" kind=\"x\"/></section>",
         "line 4: <field> has no attribute 'kind'"},
        {"<section area=\"Detail\"><text align=\"middle\">x</text></section>",
         "line 4: align must be left, center, right or justify"},
        {"<section area=\"Detail\"><text color=\"notacolour\">x</text></section>",
         "line 4: 'notacolour' is not a colour"},
        {"<section area=\"Detail\"><special kind=\"Today\"/></section>",
         "line 4: 'Today' is not a special field"},
        {"<section area=\"Detail\"><summary op=\"median\" source=\"{t.a}\"/></section>",
         "line 4: 'median' is not a summary (sum, count, minimum, maximum, average)"},
        {"<section area=\"ReportFooter\"><summary source=\"{t.a}\" group=\"1\"/></section>",
         "line 4: a summary of group 1 belongs in that group's sections or those inside it"},
        {"<section area=\"Detail\"><picture file=\"nothing.png\"/></section>",
         "line 4: the picture nothing.png cannot be read"},
        {"<section area=\"Detail\"><blink/></section>", "line 4: <blink> is not a report object"},
        {"<section area=\"Detail\" name=\"A\"/><section area=\"Detail\" name=\"A\"/>",
         "line 4: two sections are named A"},
        {"<section area=\"PageHeader\"><subreport name=\"s\"><report/></subreport></section>",
         "line 4: a subreport cannot stand in a page header or footer"},
        {"<section area=\"Detail\"><subreport name=\"s\"/></section>",
         "line 4: the subreport s has no report (file or inline)"},
        {"<section area=\"Detail\"><subreport name=\"s\"><link "
         "main=\"{t.a}\"/><report/></subreport></section>",
         "line 4: a link needs a subreport field (sub) or parameter"},
        {"<section area=\"Detail\"><subreport name=\"s\" rows=\"theirs\"><report/></subreport></section>",
         "line 4: a subreport's rows are 'own' or 'holder', not 'theirs'"},
        {"<section area=\"Detail\"><subreport name=\"s\" rows=\"holder\"><statement>SELECT 1</statement>"
         "<report/></subreport></section>",
         "line 4: the subreport s reads the holder's rows and cannot also have a statement"},
        {"<parameter name=\"p\" type=\"colour\"/>", "line 4: 'colour' is not a parameter type"},
        {"<parameter name=\"p\" type=\"date\" default=\"07/31/2004\"/>",
         "line 4: '07/31/2004' is not a date (yyyy-mm-dd)"},
        {"<parameter name=\"p\"/><parameter name=\"P\"/>", "line 4: the parameter field P is given twice"},
        {"<page size=\"tabloid\"/>", "line 4: page size 'tabloid' is not letter, legal or a4"},
        {"<group on=\"{t.b}\" order=\"sideways\"/>", "line 4: order must be ascending or descending"},
        {"<formula>1</formula>", "line 4: <formula> needs the attribute 'name'"},
    };
    for (const Case& c : cases) {
        const QString m = QString::fromUtf8(c.message);
        const int colon = m.indexOf(QLatin1Char(':'));
        const QString expected = QStringLiteral("The report template /x/bad.rpt is not valid (") +
                                 m.left(colon) + QLatin1Char(')') + m.mid(colon);
        // The body is printed on a failure, since the loop gives no other sign of which case it
        // was.
        EXPECT_EQ(parseError(wrap(c.body)).toStdString(), expected.toStdString()) << c.body;
    }
    // What follows here is the XML parser's own wording, so just the first 40 characters are
    // compared, which end inside the word "valid". That is enough to tell a refusal from "parsed".
    EXPECT_EQ(parseError(QStringLiteral("not xml")).left(40).toStdString(),
              "The report template /x/bad.rpt is not va");
    EXPECT_EQ(parseError(QStringLiteral("<other/>")).toStdString(),
              "The report template /x/bad.rpt is not valid (line 1): the root element must be <report>");
}

TEST(Template, MissingAndUnreadableFilesAreNamed) {
    try {
        report::Report::open(QStringLiteral("/nowhere/weeklysummary.rpt"));
        // FAIL records the failure and returns from the test; it is not an Error, so the catch
        // below does not take it for the expected one.
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), report::ErrorCode::FileNotFound);
        EXPECT_EQ(e.description().toStdString(),
                  "The report template /nowhere/weeklysummary.rpt does not exist");
    }
    // A folder where the file should be: it exists but no rights let it be read as one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.rpt"));
    // Without the folder the path would simply not exist, and the checks below would be looking at
    // the case tested above.
    ASSERT_TRUE(QDir().mkdir(path));
    try {
        report::Report::open(path);
        FAIL() << "opened";
    } catch (const Error& e) {
        // The code is the same as for a missing file; only the text tells the two cases apart.
        EXPECT_EQ(e.code(), report::ErrorCode::FileNotFound);
        EXPECT_TRUE(e.description().contains(QLatin1String("cannot be read")));
    }
}
