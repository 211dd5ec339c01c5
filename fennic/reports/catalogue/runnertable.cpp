// Every runner of the catalogue, one row each. The helpers below only spell the steps the
// families share; what differs between runners stands in their rows.

#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/runners.h"
#include "platform/report/formula.h"

namespace fennic {

namespace {

// One bit per assignment option: option n is tested as 1 << n, so option 3 is the value 8 and O123
// is 14. A mask of 0xF covers all four options, which is the default of the helpers that take a
// mask. Steps that set the same formula for different options should use masks that do not
// overlap; otherwise one option gets two values and the later step in the list matters.
constexpr unsigned O0 = 1, O1 = 2, O2 = 4, O3 = 8, O123 = O1 | O2 | O3;

// Builds a step whose value is already final: the words are turned into a formula literal here,
// while the table is being built. The step's text kind and condition stay at the defaults of Step,
// so a formula that depends on the user's input needs one of the helpers that set them.
Step formula(const QString& name, const QString& text, unsigned options = 0xF) {
    Step s;
    s.name = name;
    // The value is formula source, not bare text, so it has to pass through textLiteral. Callers
    // hand over plain words and must not quote them themselves, or the quoting would be applied
    // twice.
    s.value = report::textLiteral(text);
    s.options = options;
    return s;
}
// Applies to all four options, since the mask is left at its default of 0xF. Home Unit rows use
// localTitle instead.
Step title(const QString& text) {
    return formula(QStringLiteral("Title"), text);
}
// The Home Unit title, which says " Local" when the box is ticked.
Step localTitle(const QString& text) {
    // Both helpers fill the formula named Title, so a row takes one or the other. Here the value
    // holds the bare words and Text::Title marks them as unfinished, because the ending depends on
    // a choice that is not known when the table is built. Every row that uses this step also
    // passes ArgLocal to its builder; keep the two together so that heading and query agree.
    Step s;
    s.name = QStringLiteral("Title");
    s.text = Text::Title;
    s.value = text;
    return s;
}
// A row may carry several of these with different masks. With masks O0 | O1 | O2 and O3, for
// instance, options 0 to 2 share one wording and option 3 has its own.
Step subTitle(const QString& text, unsigned options = 0xF) {
    return formula(QStringLiteral("SubTitle"), text, options);
}
// Names the column that the assignments are coded by. The mask matters: coded() leaves option 0
// out, while the Section rows set it for every option.
Step code(const QString& text, unsigned options = 0xF) {
    return formula(QStringLiteral("Code"), text, options);
}
// A section step names a part of the template to hide, not a formula to fill, and the flag is what
// tells the two apart. The name must match the section's name in the .rpt template; the compiler
// cannot check it.
Step section(const QString& name) {
    Step s;
    s.section = true;
    s.name = name;
    return s;
}
// Carries no value, because the dates are not known while the table is built; the text kind says
// what has to be worked out. The condition ties the step to a date filter being in use. It fills
// the same DateRange formula as dateFor, so a row holds one of the two, not both.
Step dateSpan() {
    Step s;
    s.name = QStringLiteral("DateRange");
    s.text = Text::DateSpan;
    s.when = When::DateFiltered;
    return s;
}
// The counterpart of dateSpan for rows with the Daily or Kind date rule. It fills the same
// DateRange formula but sets no condition, so it does not depend on a date filter.
Step dateFor() {
    Step s;
    s.name = QStringLiteral("DateRange");
    s.text = Text::DateFor;
    return s;
}
// Used by the daily family alone, where it directly follows dateFor. Like the date steps it leaves
// the value empty and lets the text kind stand for it.
Step cutoff() {
    Step s;
    s.name = QStringLiteral("CutoffDate");
    s.text = Text::Cutoff;
    return s;
}
// The value is the bare name of a query, not a literal, and must belong to the row's template:
// rows on weeklysummary.rpt pass kWeeklySummary and rows on weeklydetail.rpt pass kWeeklyDetail. A
// mismatched pair would still compile.
Step groupBy(const QString& query) {
    Step s;
    s.name = QStringLiteral("GroupByDate");
    s.text = Text::GroupByDate;
    s.value = query;
    return s;
}
// Found in every category total, including those that cover all incidents. The condition limits it
// to the case of a single incident, so the name is left out when several are in the report.
Step categoryIncident() {
    Step s;
    s.name = QStringLiteral("CategoryIncident");
    s.text = Text::IncidentName;
    s.when = When::OneIncident;
    return s;
}

using Steps = std::vector<Step>;
// Joins two lists and keeps their order, a before b. The left side is taken by value, so
// temporaries are moved through a long chain and the shared lists in makeRows are left unchanged.
// A bare braced list cannot be an operand of +, which is why the rows write Steps{...} in front of
// it.
Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// SubTitle by assignment option, then Code for options 1 to 3. w0 words option 0 where it
// differs.
Steps coded(const QString& w, const QString& c, const QString& w0 = {}) {
    // The four subtitles have one bit each, so exactly one of them fits any option. Example:
    // coded("Accounting Code", "Accounting Code", "Accounting") gives "Without Accounting
    // Assignments" for option 0 and "With Accounting Code Assignments" for option 1. Without the
    // third argument option 0 uses the same wording as the others. The subtitle words and the Code
    // value are separate because they can differ, as in the row that pairs "Accounting Codes" with
    // "Accounting Code".
    return {
        subTitle(QStringLiteral("Without ") + (w0.isEmpty() ? w : w0) + QStringLiteral(" Assignments"), O0),
        subTitle(QStringLiteral("With ") + w + QStringLiteral(" Assignments"), O1),
        subTitle(QStringLiteral("With or Without ") + w + QStringLiteral(" Assignments"), O2),
        subTitle(QStringLiteral("Selective ") + w + QStringLiteral(" Assignments"), O3), code(c, O123)};
}

// The message for an empty assignment list, given to every row that checks assignments unless
// total() replaces it. This and the two query names are objects with run-time initialisation that
// makeRows copies from, so the first call of RunnerRows must come after static initialisation, not
// from another file's global constructor.
const QString kAssignment = QStringLiteral("You Must Select At Least 1 Assignment");
// The name given to the GroupByDate formula on weeklysummary.rpt; the next constant serves
// weeklydetail.rpt in the same way.
const QString kWeeklySummary = QStringLiteral("qryWeeklySummary");
const QString kWeeklyDetail = QStringLiteral("qryWeeklyDetail");

// The part of a row that each runner spells for itself. It is an aggregate filled by position, so
// the order of the fields is part of the contract with every braced list below: name, category,
// format, report, status, check. Swapping two of the strings would compile without complaint and
// give wrong rows.
struct Base {
    QString name, category;
    // Together with the category this is the key that the second FindRunner searches by, so a pair
    // must not occur twice. In the nine assignment categories the formats run from 0 to 10 with a
    // fixed meaning; in the other categories it is simply the position of the report within its
    // category.
    int format;
    QString report;
    StatusAt status;
    // Decides both whether assignments are checked and whether the row has a message for an empty
    // list; row() derives the two from it. The Underutilized rows set it to false and accordingly
    // pass no ArgAssignment.
    bool check;
};

// The single place where a RunnerRow is put together; every family helper ends here. Fields that
// are not set here, such as emptyQueryFails, keep the default of RunnerRow until a caller changes
// the returned row.
RunnerRow row(const Base& b, IncidentFrom incident, DateRule dates, AnchorFrom anchor, const QString& builder,
              unsigned args, bool overhead, const QString& file, Steps steps, const QString& caption = {}) {
    RunnerRow r;
    r.name = b.name;
    r.category = b.category;
    r.format = b.format;
    r.report = b.report;
    r.status = b.status;
    r.checkAssignments = b.check;
    // Tied to the check so that a row which never looks at assignments has no message to show for
    // them.
    r.emptyListMessage = b.check ? kAssignment : QString();
    r.incident = incident;
    r.dates = dates;
    r.anchor = anchor;
    r.builder = builder;
    r.args = args;
    r.overhead = overhead;
    r.templateFile = file;
    // The list came in by value and is not used again, so it can be moved into the row without a
    // copy.
    r.steps = std::move(steps);
    // The caption falls back to the report name. RunCumulativeAccountingOH is the row that
    // differs: its report name starts with "Accounting Cumulative", its caption with "Accounting
    // Code Cumulative". An empty caption cannot be requested, because empty means the fallback.
    r.caption = caption.isEmpty() ? b.report : caption;
    return r;
}

// Short names for the two status positions that the table repeats most. The third position in use,
// AfterInputs, is written out in the one row that needs it.
constexpr auto First = StatusAt::First;
constexpr auto After = StatusAt::AfterCheck;
// Argument masks for the query builders. AL belongs to the Home Unit rows, all of which also use
// localTitle; the other rows that take assignments pass A. Underutilized rows pass 0. The masks
// have to fit the parameters that the named builder expects.
constexpr unsigned A = ArgAssignment, AL = ArgAssignment | ArgLocal;

// Weekly summaries (formats 0, 1, 9) on weeklysummary.rpt.
RunnerRow weekly(const Base& b, bool multi, const QString& builder, unsigned args, Steps steps) {
    // A report on one incident hides both report footers, while a multi-incident report keeps
    // ReportFooterSection1 and hides only the second.
    const Steps sections = multi ? Steps{section(QStringLiteral("ReportFooterSection2"))}
                                 : Steps{section(QStringLiteral("ReportFooterSection1")),
                                         section(QStringLiteral("ReportFooterSection2"))};
    // The multi flag moves three things together: the incident source, the anchor and the hidden
    // footers. With multi set, no single incident is asked for and the anchor comes from all
    // incidents; without it, both follow the chosen incident. The overhead flag is fixed to false
    // and ArgOverhead is not added, so these builders do not receive it. Date and week formulas
    // come first, then the runner's own steps, then the sections; a runner that needs another
    // order has to call row() directly.
    return row(b, multi ? IncidentFrom::None : IncidentFrom::Standard, DateRule::Range,
               multi ? AnchorFrom::AllIncidents : AnchorFrom::Incident, builder, args, false,
               QStringLiteral("weeklysummary.rpt"),
               Steps{dateSpan(), groupBy(kWeeklySummary)} + steps + sections);
}
// Weekly details (formats 2, 3) on weeklydetail.rpt; steps in the runner's own order.
RunnerRow detail(const Base& b, const QString& builder, unsigned args, bool overhead, Steps steps) {
    // ArgOverhead is added here, so the rows list only their other arguments. Formats 2 and 3 of a
    // category share one builder and differ in the overhead flag: RunWeeklyDetailAgency and
    // RunWeeklyDetailAgencyOH both name GetWeeklyDetailAgencySQL, the first with true and the
    // second with false. Nothing is put in front of the steps, so each row must supply dateSpan
    // and groupBy itself; the Incident, Section and Underutilized rows set their title before the
    // week formula.
    return row(b, IncidentFrom::Standard, DateRule::Range, AnchorFrom::Incident, builder, args | ArgOverhead,
               overhead, QStringLiteral("weeklydetail.rpt"), std::move(steps));
}
// Daily summaries (formats 4, 5, 10) on dailydetail.rpt.
RunnerRow daily(const Base& b, bool multi, const QString& builder, unsigned args, Steps steps,
                const QStringList& hidden) {
    // Turns the plain section names into steps. Rows on one incident hide ReportFooterSection2 and
    // multi-incident rows hide ReportFooterSection1. The Incident and Underutilized rows also hide
    // GroupFooterSection3, and in their single-incident form both footers.
    Steps sections;
    for (const QString& s : hidden)
        sections.push_back(section(s));
    // Daily rows have no anchor, even for several incidents, and use their own date rule, which
    // goes with dateFor and cutoff at the head of the list. As in the weekly summaries, overhead
    // is false and is not passed to the builder.
    return row(b, multi ? IncidentFrom::None : IncidentFrom::Standard, DateRule::Daily, AnchorFrom::None,
               builder, args, false, QStringLiteral("dailydetail.rpt"),
               Steps{dateFor(), cutoff()} + steps + sections);
}
// Cumulative cost details (formats 6, 7) on detail.rpt.
RunnerRow cumulative(const Base& b, const QString& builder, unsigned args, bool overhead, Steps steps,
                     const QString& caption = {}) {
    // Adds ArgOverhead as detail() does, so formats 6 and 7 share a builder and are told apart by
    // the flag. There is no week formula and no anchor here, and no section is hidden. The last
    // argument reaches row() unchanged, where an empty caption means the report name.
    return row(b, IncidentFrom::Standard, DateRule::Range, AnchorFrom::None, builder, args | ArgOverhead,
               overhead, QStringLiteral("detail.rpt"), Steps{dateSpan()} + steps, caption);
}
// Category totals (format 8): weeklysummary.rpt with its groups and details hidden, and with them
// the page's headings of their columns; the footers' totals head their own.
Steps groupSections() {
    // Neither report footer is in this list, since the totals are printed there. Each caller adds
    // the one footer it does not want: ReportFooterSection2 for the Incident total,
    // ReportFooterSection1 for all others. Adding both would leave the report without its totals.
    return {section(QStringLiteral("PageHeaderSection1")),  section(QStringLiteral("GroupHeaderSection1")),
            section(QStringLiteral("GroupHeaderSection2")), section(QStringLiteral("GroupHeaderSection3")),
            section(QStringLiteral("DetailSection1")),      section(QStringLiteral("GroupFooterSection1")),
            section(QStringLiteral("GroupFooterSection2")), section(QStringLiteral("GroupFooterSection3"))};
}
RunnerRow total(const Base& b, bool allIncidents, const QString& builder, unsigned args, Steps steps,
                const QString& emptyList = kAssignment) {
    // Category totals have no builders of their own. Rows on one incident reuse the query of the
    // weekly summary, such as GetWeeklyAgencySQL, and rows on all incidents reuse the
    // multi-incident one, such as GetWeeklyMultiSectionSQL. The flag must therefore match the
    // builder that is passed. The steps are taken as they are, so the caller also supplies the
    // date, week and section steps.
    RunnerRow r = row(b, allIncidents ? IncidentFrom::None : IncidentFrom::Standard, DateRule::Range,
                      allIncidents ? AnchorFrom::AllIncidents : AnchorFrom::Incident, builder, args, false,
                      QStringLiteral("weeklysummary.rpt"), std::move(steps));
    // Replaces the message that row() has just set. The condition keeps it empty for the
    // Underutilized total, which has no check although the default argument would offer a text.
    // The Agency total is the one that passes its own wording.
    if (b.check) r.emptyListMessage = emptyList;
    return r;
}
// The six incident-bound totals: a, b, c, d, e, f.
Steps boundTotal(const Step& t, const Steps& subCode) {
    // The list for totals bound to one incident. It hides the groups and ReportFooterSection1,
    // which leaves ReportFooterSection2 to show the totals, and puts the subtitles and the code
    // after the sections. The Incident, Section and Underutilized totals cover all incidents, set
    // their title before the week formula and spell out their lists themselves.
    return Steps{dateSpan(), groupBy(kWeeklySummary), categoryIncident(), t} + groupSections() +
           Steps{section(QStringLiteral("ReportFooterSection1"))} + subCode;
}
// Other categories: no filter, one template, a few formulas.
RunnerRow other(const QString& name, const QString& category, int option, const QString& report,
                IncidentFrom incident, const QString& builder, unsigned args, const QString& file,
                Steps steps = {}, StatusAt status = First) {
    // Fixes everything that these reports do without: no assignment check, no date rule, no
    // anchor, no overhead. A row that needs one of them changes the result afterwards. The option
    // argument becomes the row's format, so FindRunner finds these rows like the rest. Several
    // rows may share a builder: the four Cost Share reports all name GetCostShareSQL and differ in
    // their templates.
    RunnerRow r = row(Base{name, category, option, report, status, false}, incident, DateRule::None,
                      AnchorFrom::None, builder, args, false, file, std::move(steps));
    return r;
}

// Builds the whole table in one go; RunnerRows keeps the result, so this runs once. The rows pass
// plain string literals where QString is expected and so rely on Qt's implicit conversion, which
// QT_NO_CAST_FROM_ASCII would switch off. To add a runner, choose the helper of its family and
// give it a name and a category and format pair that no other row has, because both lookups stop
// at the first match.
std::vector<RunnerRow> makeRows() {
    // Kept as plain names, not steps, because daily() takes a list of strings and wraps them
    // itself. Rows that build their own step list have to pass them through section().
    const QString RF1 = QStringLiteral("ReportFooterSection1"), RF2 = QStringLiteral("ReportFooterSection2"),
                  GF3 = QStringLiteral("GroupFooterSection3");
    // Fills the template's formula named Caption, which is not the caption field of the row. Every
    // daily people summary, format 10, carries this step, and no other format does.
    const Step people = formula(QStringLiteral("Caption"), QStringLiteral("People"));
    // This and the two steps below fill the same DisplayCodeTotal formula, so a row takes one of
    // them at most. They occur in the daily rows of the Incident, Section and Underutilized
    // categories; daily rows built with coded() leave the formula alone.
    const Step incidentTotal = formula(QStringLiteral("DisplayCodeTotal"), QStringLiteral("Incident Total"));
    const Step sectionTotal = formula(QStringLiteral("DisplayCodeTotal"), QStringLiteral("Section Total"));
    const Step underTotal =
        formula(QStringLiteral("DisplayCodeTotal"), QStringLiteral("Underutilized Total"));
    // Gives a subtitle for option 3 alone. With options 0 to 2 the row contributes no SubTitle
    // step, so the formula is not set by the table.
    const Steps kindSub{subTitle(QStringLiteral("Selective Kind Assignments"), O3)};
    // The subtitle is bound to option 3, but the code has the default mask and applies to option 0
    // as well, unlike the code that coded() adds.
    const Steps sectionSub{subTitle(QStringLiteral("Selective Section Assignments"), O3),
                           code(QStringLiteral("Section"))};
    // Covers options 2 and 3 and no others. Option 2 yields "O/H Personnel" and option 3 the
    // longer text, so the two never compete. The title of these rows does not mention O/H
    // Personnel; the subtitle does.
    const Steps ohKindSub{subTitle(QStringLiteral("O/H Personnel"), O2),
                          subTitle(QStringLiteral("O/H Personnel Selective Kind Assignments"), O3)};
    // Works like ohKindSub but, unlike sectionSub, brings no code step. Its users append
    // sectionCode themselves, because the weekly detail row places the week formula between the
    // subtitles and the code.
    const Steps ohSectionSub{subTitle(QStringLiteral("O/H Personnel"), O2),
                             subTitle(QStringLiteral("O/H Personnel Selective Section Assignments"), O3)};
    // The form without options, for reports that have no assignments to choose from: the
    // Underutilized O/H details and the O/H version of the kind cost report.
    const Step ohSub = subTitle(QStringLiteral("O/H Personnel"));
    // Set for every option, since the mask is left at its default.
    const Step sectionCode = code(QStringLiteral("Section"));
    // A shorter name for subTitle with the same default mask, used in rows that spell out their
    // steps. In RunWeeklyPeopleIncident the general subtitle has mask 0xF and the selective one
    // has O3, so option 3 matches both and the selective step has to stay behind the general one.
    const auto sub = [](const QString& t, unsigned o = 0xF) { return subTitle(t, o); };
    // Marks the rows that ask for no incident, among them the lookup tables and the Acres/NVC
    // reports.
    const IncidentFrom none = IncidentFrom::None;
    // Needed by the two kind cost rows, which go through other() and so do not get ArgOverhead
    // added for them as the detail families do.
    const unsigned OH = ArgOverhead;

    return {
        // Weekly summaries.
        weekly({"RunWeeklyAccounting", "Accounting", 0, "Weekly Accounting Cost Summary", After, true}, false,
               "GetWeeklyAccountingSQL", A,
               Steps{title("Weekly Accounting Cost Summary")} +
                   coded("Accounting Code", "Accounting Code", "Accounting")),
        weekly({"RunWeeklyMultiAccounting", "Accounting", 1, "Weekly Accounting Summary-Multi Incident",
                First, true},
               true, "GetWeeklyMultiAccountingSQL", A,
               Steps{title("Weekly Accounting Summary-Multi Incident")} +
                   coded("Accounting Code", "Accounting Code")),
        weekly(
            {"RunWeeklyPeopleAccounting", "Accounting", 9, "Weekly Accounting People Summary", After, true},
            false, "GetWeeklyPeopleAccountingSQL", A,
            Steps{title("Weekly Accounting People Summary")} +
                coded("Accounting Code", "Accounting Code", "Accounting")),
        weekly({"RunWeeklyAgency", "Agency", 0, "Weekly Agency Cost Summary", After, true}, false,
               "GetWeeklyAgencySQL", A,
               Steps{title("Weekly Agency Cost Summary")} + coded("Agency", "Agency")),
        weekly({"RunWeeklyMultiAgency", "Agency", 1, "Weekly Agency Summary-Multi Incident", First, true},
               true, "GetWeeklyMultiAgencySQL", A,
               Steps{title("Weekly Agency Summary-Multi Incident")} + coded("Agency", "Agency")),
        weekly(
            {"RunWeeklyContAgency", "Contract Agency", 0, "Weekly Contract Agency Cost Summary", After, true},
            false, "GetWeeklyContAgencySQL", A,
            Steps{title("Weekly Contract Agency Cost Summary")} +
                coded("Contract Agency", "Contract Agency")),
        weekly({"RunWeeklyMultiContAgency", "Contract Agency", 1,
                "Weekly Contract Agency Summary-Multi Incident", First, true},
               true, "GetWeeklyMultiContAgencySQL", A,
               Steps{title("Weekly Contract Agency Summary-Multi Incident")} +
                   coded("Contract Agency", "Contract Agency")),
        weekly({"RunWeeklyDivision", "Division", 0, "Weekly Division Cost Summary", After, true}, false,
               "GetWeeklyDivisionSQL", A,
               Steps{title("Weekly Division Cost Summary")} + coded("Division", "Division")),
        weekly(
            {"RunWeeklyMultiDivision", "Division", 1, "Weekly Division Summary-Multi Incident", First, true},
            true, "GetWeeklyMultiDivisionSQL", A,
            Steps{title("Weekly Division Summary-Multi Incident")} + coded("Division", "Division")),
        weekly({"RunWeeklyHomeUnit", "Home Unit", 0, "Weekly Home Unit Cost Summary", First, true}, false,
               "GetWeeklyHomeUnitSQL", AL,
               Steps{localTitle("Weekly Home Unit Cost Summary")} + coded("Home Unit", "Home Unit")),
        weekly({"RunWeeklyMultiHomeUnit", "Home Unit", 1, "Weekly Home Unit Summary-Multi Incident", First,
                true},
               true, "GetWeeklyMultiHomeUnitSQL", AL,
               Steps{localTitle("Weekly Home Unit Summary-Multi Incident")} +
                   coded("Home Unit", "Home Unit")),
        weekly({"RunWeeklyIncident", "Incident", 0, "Weekly Incident Cost Summary", First, true}, false,
               "GetWeeklyIncidentSQL", A,
               {title("Weekly Incident"), sub("Cost Summary", O0 | O1 | O2),
                sub("Selective Kind Assignments", O3)}),
        weekly(
            {"RunWeeklyMultiIncident", "Incident", 1, "Weekly Incident Summary-Multi Incident", First, true},
            true, "GetWeeklyMultiIncidentSQL", A,
            {title("Weekly Incident Summary-Multi Incident"), sub("Cost Summary", O2),
             sub("Selective Kind Assignments", O3)}),
        weekly({"RunWeeklyAccrual", "Accrual", 0, "Weekly Accrual Cost Summary", After, true}, false,
               "GetWeeklyAccrualSQL", A,
               Steps{title("Weekly Accrual Cost Summary")} + coded("Accrual", "Accrual")),
        weekly({"RunWeeklyMultiAccrual", "Accrual", 1, "Weekly Accrual Summary-Multi Incident", First, true},
               true, "GetWeeklyMultiAccrualSQL", A,
               Steps{title("Weekly Accrual Summary-Multi Incident")} + coded("Accrual", "Accrual")),
        weekly({"RunWeeklyPeopleAccrual", "Accrual", 9, "Weekly Accrual People Summary", After, true}, false,
               "GetWeeklyPeopleAccrualSQL", A,
               Steps{title("Weekly Accrual People Summary")} + coded("Accrual", "Accrual")),
        weekly({"RunWeeklySection", "Section", 0, "Weekly Section Cost Summary", First, true}, false,
               "GetWeeklySectionSQL", A,
               {title("Weekly Section"), sub("Cost Summary", O0 | O1 | O2),
                sub("Selective Section Assignments", O3), sectionCode}),
        weekly({"RunWeeklyMultiSection", "Section", 1, "Weekly Section Summary-Multi Incident", First, true},
               true, "GetWeeklyMultiSectionSQL", A,
               {title("Weekly Section Summary-Multi Incident"), sub("Cost Summary", O2),
                sub("Selective Section Assignments", O3), sectionCode}),
        weekly({"RunWeeklyPeopleSection", "Section", 9, "Weekly Section People Summary", First, true}, false,
               "GetWeeklyPeopleSectionSQL", A,
               {title("Weekly Section"), sub("People Summary", O0 | O1 | O2),
                sub("Selective Section Assignments", O3), sectionCode}),
        weekly(
            {"RunWeeklyUnderutilized", "Underutilized", 0, "Weekly Underutilized Cost Summary", First, false},
            false, "GetWeeklyUnderutilizedSQL", 0, {title("Weekly Underutilized"), sub("Cost Summary")}),
        weekly({"RunWeeklyMultiUnderutilized", "Underutilized", 1,
                "Weekly Underutilized Summary-Multi Incident", First, false},
               true, "GetWeeklyMultiUnderutilizedSQL", 0,
               {title("Weekly Underutilized Summary-Multi Incident")}),
        weekly({"RunWeeklyPeopleUnderutilized", "Underutilized", 9, "Weekly Underutilized People Summary",
                First, false},
               false, "GetWeeklyPeopleUnderutilizedSQL", 0,
               {title("Weekly Underutilized"), sub("People Summary")}),

        // Weekly people summaries of the other five categories.
        weekly({"RunWeeklyPeopleAgency", "Agency", 9, "Weekly Agency People Summary", After, true}, false,
               "GetWeeklyPeopleAgencySQL", A,
               Steps{title("Weekly Agency People Summary")} + coded("Agency", "Agency")),
        weekly({"RunWeeklyPeopleContAgency", "Contract Agency", 9, "Weekly Contract Agency People Summary",
                After, true},
               false, "GetWeeklyPeopleContAgencySQL", A,
               Steps{title("Weekly Contract Agency People Summary")} +
                   coded("Contract Agency", "Contract Agency")),
        weekly({"RunWeeklyPeopleDivision", "Division", 9, "Weekly Division People Summary", After, true},
               false, "GetWeeklyPeopleDivisionSQL", A,
               Steps{title("Weekly Division People Summary")} + coded("Division", "Division")),
        weekly({"RunWeeklyPeopleHomeUnit", "Home Unit", 9, "Weekly Home Unit People Summary", First, true},
               false, "GetWeeklyPeopleHomeUnitSQL", AL,
               Steps{localTitle("Weekly Home Unit People Summary")} + coded("Home Unit", "Home Unit")),
        // Incident sets its title and subtitle before the week formula.
        row({"RunWeeklyPeopleIncident", "Incident", 9, "Weekly Incident People Summary", First, true},
            IncidentFrom::Standard, DateRule::Range, AnchorFrom::Incident, "GetWeeklyPeopleIncidentSQL", A,
            false, "weeklysummary.rpt",
            {dateSpan(), title("Weekly Incident"), sub("People Summary"), groupBy(kWeeklySummary),
             sub("Selective Kind Assignments", O3), section(RF1), section(RF2)}),

        // Weekly details.
        detail({"RunWeeklyDetailAccounting", "Accounting", 2, "Weekly Accounting Detail", First, true},
               "GetWeeklyDetailAccountingSQL", A, true,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Accounting Detail")} +
                   coded("Accounting Code", "Accounting Code")),
        detail({"RunWeeklyDetailAccountingOH", "Accounting", 3, "Weekly Accounting Detail O/H Personnel",
                First, true},
               "GetWeeklyDetailAccountingSQL", A, false,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Accounting Detail O/H Personnel")} +
                   coded("Accounting Code", "Accounting Code")),
        detail({"RunWeeklyDetailAgency", "Agency", 2, "Weekly Agency Detail", After, true},
               "GetWeeklyDetailAgencySQL", A, true,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Agency Detail")} +
                   coded("Agency", "Agency")),
        detail({"RunWeeklyDetailAgencyOH", "Agency", 3, "Weekly Agency Detail O/H Personnel", After, true},
               "GetWeeklyDetailAgencySQL", A, false,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Agency Detail O/H Personnel")} +
                   coded("Agency", "Agency")),
        detail(
            {"RunWeeklyDetailContAgency", "Contract Agency", 2, "Weekly Contract Agency Detail", First, true},
            "GetWeeklyDetailContAgencySQL", A, true,
            Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Contract Agency Detail")} +
                coded("Contract Agency", "Contract Agency")),
        detail(
            {"RunWeeklyDetailContAgencyOH", "Contract Agency", 3,
             "Weekly Contract Agency Detail O/H Personnel", First, true},
            "GetWeeklyDetailContAgencySQL", A, false,
            Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Contract Agency Detail O/H Personnel")} +
                coded("Contract Agency", "Contract Agency")),
        detail({"RunWeeklyDetailDivision", "Division", 2, "Weekly Division Detail", First, true},
               "GetWeeklyDetailDivisionSQL", A, true,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Division Detail")} +
                   coded("Division", "Division")),
        detail(
            {"RunWeeklyDetailDivisionOH", "Division", 3, "Weekly Division Detail O/H Personnel", First, true},
            "GetWeeklyDetailDivisionSQL", A, false,
            Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Division Detail O/H Personnel")} +
                coded("Division", "Division")),
        detail({"RunWeeklyDetailHomeUnit", "Home Unit", 2, "Weekly Home Unit Detail", First, true},
               "GetWeeklyDetailHomeUnitSQL", AL, true,
               Steps{dateSpan(), groupBy(kWeeklyDetail), localTitle("Weekly Home Unit Detail")} +
                   coded("Home Unit", "Home Unit")),
        detail(
            {"RunWeeklyDetailHomeUnitOH", "Home Unit", 3, "Weekly Home Unit Detail O/H Personnel", First,
             true},
            "GetWeeklyDetailHomeUnitSQL", AL, false,
            Steps{dateSpan(), groupBy(kWeeklyDetail), localTitle("Weekly Home Unit Detail O/H Personnel")} +
                coded("Home Unit", "Home Unit")),
        detail({"RunWeeklyDetailIncident", "Incident", 2, "Weekly Incident Detail", First, true},
               "GetWeeklyDetailIncidentSQL", A, true,
               Steps{dateSpan(), title("Weekly Incident Detail"), groupBy(kWeeklyDetail)} + kindSub),
        detail(
            {"RunWeeklyDetailIncidentOH", "Incident", 3, "Weekly Incident Detail O/H Personnel", First, true},
            "GetWeeklyDetailIncidentSQL", A, false,
            Steps{dateSpan(), title("Weekly Incident Detail")} + ohKindSub + Steps{groupBy(kWeeklyDetail)}),
        detail({"RunWeeklyDetailAccrual", "Accrual", 2, "Weekly Accrual Detail", After, true},
               "GetWeeklyDetailAccrualSQL", A, true,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Accrual Detail")} +
                   coded("Accrual", "Accrual")),
        detail({"RunWeeklyDetailAccrualOH", "Accrual", 3, "Weekly Accrual Detail O/H Personnel", After, true},
               "GetWeeklyDetailAccrualSQL", A, false,
               Steps{dateSpan(), groupBy(kWeeklyDetail), title("Weekly Accrual Detail O/H Personnel")} +
                   coded("Accrual", "Accrual")),
        detail({"RunWeeklyDetailSection", "Section", 2, "Weekly Section Detail", First, true},
               "GetWeeklyDetailSectionSQL", A, true,
               {dateSpan(), title("Weekly Section Detail"), groupBy(kWeeklyDetail),
                sub("Selective Section Assignments", O3), sectionCode}),
        detail({"RunWeeklyDetailSectionOH", "Section", 3, "Weekly Section Detail O/H Personnel", First, true},
               "GetWeeklyDetailSectionSQL", A, false,
               Steps{dateSpan(), title("Weekly Section Detail")} + ohSectionSub +
                   Steps{groupBy(kWeeklyDetail), sectionCode}),
        detail(
            {"RunWeeklyDetailUnderutilized", "Underutilized", 2, "Weekly Underutilized Detail", First, false},
            "GetWeeklyDetailUnderutilizedSQL", 0, true,
            {dateSpan(), title("Weekly Underutilized Detail"), groupBy(kWeeklyDetail)}),
        detail({"RunWeeklyDetailUnderutilizedOH", "Underutilized", 3,
                "Weekly Underutilized Detail O/H Personnel", First, false},
               "GetWeeklyDetailUnderutilizedSQL", 0, false,
               {dateSpan(), title("Weekly Underutilized Detail"), ohSub, groupBy(kWeeklyDetail)}),

        // Daily summaries.
        daily({"RunDailyAccounting", "Accounting", 4, "Accounting Daily Summary", After, true}, false,
              "GetDailyAccountingSQL", A,
              Steps{title("Accounting Daily Summary")} + coded("Accounting Code", "Accounting Code"), {RF2}),
        daily({"RunDailyAgency", "Agency", 4, "Agency Daily Summary", After, true}, false,
              "GetDailyAgencySQL", A, Steps{title("Agency Daily Summary")} + coded("Agency", "Agency"),
              {RF2}),
        daily({"RunDailyContAgency", "Contract Agency", 4, "Contract Agency Daily Summary", After, true},
              false, "GetDailyContAgencySQL", A,
              Steps{title("Contract Agency Daily Summary")} + coded("Contract Agency", "Contract Agency"),
              {RF2}),
        daily({"RunDailyDivision", "Division", 4, "Division Daily Summary", After, true}, false,
              "GetDailyDivisionSQL", A,
              Steps{title("Division Daily Summary")} + coded("Division", "Division"), {RF2}),
        daily({"RunDailyHomeUnit", "Home Unit", 4, "Home Unit Daily Summary", After, true}, false,
              "GetDailyHomeUnitSQL", AL,
              Steps{localTitle("Home Unit Daily Summary")} + coded("Home Unit", "Home Unit"), {RF2}),
        daily({"RunDailyIncident", "Incident", 4, "Incident Daily Summary", First, true}, false,
              "GetDailyIncidentSQL", A, Steps{title("Incident Daily Summary"), incidentTotal} + kindSub,
              {GF3, RF2, RF1}),
        daily({"RunDailyAccrual", "Accrual", 4, "Accrual Daily Summary", After, true}, false,
              "GetDailyAccrualSQL", A, Steps{title("Accrual Daily Summary")} + coded("Accrual", "Accrual"),
              {RF2}),
        daily({"RunDailySection", "Section", 4, "Section Daily Summary", First, true}, false,
              "GetDailySectionSQL", A, Steps{title("Section Daily Summary"), sectionTotal} + sectionSub,
              {RF2}),
        daily({"RunDailyUnderutilized", "Underutilized", 4, "Underutilized Daily Summary", First, false},
              false, "GetDailyUnderutilizedSQL", 0, {title("Underutilized Daily Summary"), underTotal},
              {GF3, RF2, RF1}),
        daily({"RunDailyMultiAccounting", "Accounting", 5, "Accounting Daily Summary-Multi Incident", After,
               true},
              true, "GetDailyMultiAccountingSQL", A,
              Steps{title("Accounting Daily Summary-Multi Incident")} +
                  coded("Accounting Codes", "Accounting Code"),
              {RF1}),
        daily({"RunDailyMultiAgency", "Agency", 5, "Agency Daily Summary-Multi Incident", After, true}, true,
              "GetDailyMultiAgencySQL", A,
              Steps{title("Agency Daily Summary-Multi Incident")} + coded("Agency", "Agency"), {RF1}),
        daily({"RunDailyMultiContAgency", "Contract Agency", 5,
               "Contract Agency Daily Summary-Multi Incident", After, true},
              true, "GetDailyMultiContAgencySQL", A,
              Steps{title("Contract Agency Daily Summary-Multi Incident")} +
                  coded("Contract Agency", "Contract Agency"),
              {RF1}),
        daily({"RunDailyMultiDivision", "Division", 5, "Division Daily Summary-Multi Incident", After, true},
              true, "GetDailyMultiDivisionSQL", A,
              Steps{title("Division Daily Summary-Multi Incident")} + coded("Division", "Division"), {RF1}),
        daily(
            {"RunDailyMultiHomeUnit", "Home Unit", 5, "Home Unit Daily Summary-Multi Incident", After, true},
            true, "GetDailyMultiHomeUnitSQL", AL,
            Steps{localTitle("Home Unit Daily Summary-Multi Incident")} + coded("Home Unit", "Home Unit"),
            {RF1}),
        daily({"RunDailyMultiIncident", "Incident", 5, "Incident Daily Summary-Multi Incident", First, true},
              true, "GetDailyMultiIncidentSQL", A,
              Steps{title("Incident Daily Summary-Multi Incident"), incidentTotal} + kindSub, {GF3, RF1}),
        daily({"RunDailyMultiAccrual", "Accrual", 5, "Accrual Daily Summary-Multi Incident", After, true},
              true, "GetDailyMultiAccrualSQL", A,
              Steps{title("Accrual Daily Summary-Multi Incident")} + coded("Accrual", "Accrual"), {RF1}),
        daily({"RunDailyMultiSection", "Section", 5, "Section Daily Summary-Multi Incident", First, true},
              true, "GetDailyMultiSectionSQL", A,
              Steps{title("Section Daily Summary-Multi Incident"), sectionTotal} + sectionSub, {RF1}),
        daily({"RunDailyMultiUnderutilized", "Underutilized", 5, "Underutilized Daily Summary-Multi Incident",
               First, false},
              true, "GetDailyMultiUnderutilizedSQL", 0,
              {title("Underutilized Daily Summary-Multi Incident"), underTotal}, {GF3, RF1}),
        daily({"RunDailyPeopleAccounting", "Accounting", 10, "Accounting Daily People Summary", After, true},
              false, "GetDailyPeopleAccountingSQL", A,
              Steps{title("Accounting Daily People Summary"), people} +
                  coded("Accounting Code", "Accounting Code"),
              {RF2}),
        daily({"RunDailyPeopleAgency", "Agency", 10, "Agency Daily People Summary", After, true}, false,
              "GetDailyPeopleAgencySQL", A,
              Steps{title("Agency Daily People Summary"), people} + coded("Agency", "Agency"), {RF2}),
        daily({"RunDailyPeopleContAgency", "Contract Agency", 10, "Contract Agency Daily People Summary",
               After, true},
              false, "GetDailyPeopleContAgencySQL", A,
              Steps{title("Contract Agency Daily People Summary"), people} +
                  coded("Contract Agency", "Contract Agency"),
              {RF2}),
        daily({"RunDailyPeopleDivision", "Division", 10, "Division Daily People Summary", After, true}, false,
              "GetDailyPeopleDivisionSQL", A,
              Steps{title("Division Daily People Summary"), people} + coded("Division", "Division"), {RF2}),
        // Home Unit's people summary sets the caption before the title.
        daily({"RunDailyPeopleHomeUnit", "Home Unit", 10, "Home Unit Daily People Summary", After, true},
              false, "GetDailyPeopleHomeUnitSQL", AL,
              Steps{people, localTitle("Home Unit Daily People Summary")} + coded("Home Unit", "Home Unit"),
              {RF2}),
        daily({"RunDailyPeopleIncident", "Incident", 10, "Incident Daily People Summary", First, true}, false,
              "GetDailyPeopleIncidentSQL", A,
              Steps{title("Incident Daily People Summary"), incidentTotal, people} + kindSub,
              {GF3, RF2, RF1}),
        daily({"RunDailyPeopleAccrual", "Accrual", 10, "Accrual Daily People Summary", After, true}, false,
              "GetDailyPeopleAccrualSQL", A,
              Steps{title("Accrual Daily People Summary"), people} + coded("Accrual", "Accrual"), {RF2}),
        daily({"RunDailyPeopleSection", "Section", 10, "Section Daily People Summary", First, true}, false,
              "GetDailyPeopleSectionSQL", A,
              Steps{title("Section Daily People Summary"), sectionTotal, people} + sectionSub, {RF2}),
        daily({"RunDailyPeopleUnderutilized", "Underutilized", 10, "Underutilized Daily People Summary",
               First, false},
              false, "GetDailyPeopleUnderutilizedSQL", 0,
              {title("Underutilized Daily People Summary"), underTotal, people}, {GF3, RF2, RF1}),

        // Cumulative cost details.
        cumulative(
            {"RunCumulativeAccounting", "Accounting", 6, "Accounting Cumulative Cost Detail", First, true},
            "GetCumulativeAccountingSQL", A, true,
            Steps{title("Accounting Cumulative Cost Detail")} + coded("Accounting Code", "Accounting Code")),
        cumulative({"RunCumulativeAccountingOH", "Accounting", 7,
                    "Accounting Cumulative Cost Detail O/H Personnel", First, true},
                   "GetCumulativeAccountingSQL", A, false,
                   Steps{title("Accounting Cumulative Cost Detail O/H Personnel")} +
                       coded("Accounting Code", "Accounting Code"),
                   "Accounting Code Cumulative Cost Detail O/H Personnel"),
        cumulative({"RunCumulativeAgency", "Agency", 6, "Agency Cumulative Cost Detail", First, true},
                   "GetCumulativeAgencySQL", A, true,
                   Steps{title("Agency Cumulative Cost Detail")} + coded("Agency", "Agency")),
        cumulative({"RunCumulativeAgencyOH", "Agency", 7, "Agency Cumulative Cost Detail O/H Personnel",
                    First, true},
                   "GetCumulativeAgencySQL", A, false,
                   Steps{title("Agency Cumulative Cost Detail O/H Personnel")} + coded("Agency", "Agency")),
        cumulative({"RunCumulativeContAgency", "Contract Agency", 6, "Contract Agency Cumulative Cost Detail",
                    First, true},
                   "GetCumulativeContAgencySQL", A, true,
                   Steps{title("Contract Agency Cumulative Cost Detail")} +
                       coded("Contract Agency", "Contract Agency")),
        cumulative({"RunCumulativeContAgencyOH", "Contract Agency", 7,
                    "Contract Agency Cumulative Cost Detail O/H Personnel", First, true},
                   "GetCumulativeContAgencySQL", A, false,
                   Steps{title("Contract Agency Cumulative Cost Detail O/H Personnel")} +
                       coded("Contract Agency", "Contract Agency")),
        cumulative({"RunCumulativeDivision", "Division", 6, "Division Cumulative Cost Detail", First, true},
                   "GetCumulativeDivisionSQL", A, true,
                   Steps{title("Division Cumulative Cost Detail")} + coded("Division", "Division")),
        cumulative({"RunCumulativeDivisionOH", "Division", 7, "Division Cumulative Cost Detail O/H Personnel",
                    First, true},
                   "GetCumulativeDivisionSQL", A, false,
                   Steps{title("Division Cumulative Cost Detail O/H Personnel")} +
                       coded("Division", "Division")),
        cumulative({"RunCumulativeHomeUnit", "Home Unit", 6, "Home Unit Cumulative Cost Detail", First, true},
                   "GetCumulativeHomeUnitSQL", AL, true,
                   Steps{localTitle("Home Unit Cumulative Cost Detail")} + coded("Home Unit", "Home Unit")),
        cumulative({"RunCumulativeHomeUnitOH", "Home Unit", 7,
                    "Home Unit Cumulative Cost Detail O/H Personnel", First, true},
                   "GetCumulativeHomeUnitSQL", AL, false,
                   Steps{localTitle("Home Unit Cumulative Cost Detail O/H Personnel")} +
                       coded("Home Unit", "Home Unit")),
        cumulative({"RunCumulativeIncident", "Incident", 6, "Incident Cumulative Cost Detail", First, true},
                   "GetCumulativeIncidentSQL", A, true,
                   Steps{title("Incident Cumulative Cost Detail")} + kindSub),
        cumulative({"RunCumulativeIncidentOH", "Incident", 7, "Incident Cumulative Cost Detail O/H Personnel",
                    First, true},
                   "GetCumulativeIncidentSQL", A, false,
                   Steps{title("Incident Cumulative Cost Detail")} + ohKindSub),
        cumulative({"RunCumulativeAccrual", "Accrual", 6, "Accrual Cumulative Cost Detail", First, true},
                   "GetCumulativeAccrualSQL", A, true,
                   Steps{title("Accrual Cumulative Cost Detail")} + coded("Accrual", "Accrual")),
        cumulative({"RunCumulativeAccrualOH", "Accrual", 7, "Accrual Cumulative Cost Detail O/H Personnel",
                    First, true},
                   "GetCumulativeAccrualSQL", A, false,
                   Steps{title("Accrual Cumulative Cost Detail O/H Personnel")} +
                       coded("Accrual", "Accrual")),
        cumulative({"RunCumulativeSection", "Section", 6, "Section Cumulative Cost Detail", First, true},
                   "GetCumulativeSectionSQL", A, true,
                   Steps{title("Section Cumulative Cost Detail")} + sectionSub),
        cumulative({"RunCumulativeSectionOH", "Section", 7, "Section Cumulative Cost Detail O/H Personnel",
                    First, true},
                   "GetCumulativeSectionSQL", A, false,
                   Steps{title("Section Cumulative Cost Detail")} + ohSectionSub + Steps{sectionCode}),
        cumulative({"RunCumulativeUnderutilized", "Underutilized", 6, "Underutilized Cumulative Cost Detail",
                    First, false},
                   "GetCumulativeUnderutilizedSQL", 0, true, {title("Underutilized Cumulative Cost Detail")}),
        cumulative({"RunCumulativeUnderutilizedOH", "Underutilized", 7,
                    "Underutilized Cumulative Cost Detail O/H Personnel", First, false},
                   "GetCumulativeUnderutilizedSQL", 0, false,
                   {title("Underutilized Cumulative Cost Detail"), ohSub}),

        // Category totals.
        total({"RunCategoryTotalAccounting", "Accounting", 8, "Accounting Category Total", After, true},
              false, "GetWeeklyAccountingSQL", A,
              boundTotal(title("Accounting Category Total"), coded("Accounting Code", "Accounting Code"))),
        total({"RunCategoryTotalAccrual", "Accrual", 8, "Accrual Category Total", After, true}, false,
              "GetWeeklyAccrualSQL", A,
              boundTotal(title("Accrual Category Total"), coded("Accrual", "Accrual"))),
        total(
            {"RunCategoryTotalContAgency", "Contract Agency", 8, "Contract Agency Category Total", After,
             true},
            false, "GetWeeklyContAgencySQL", A,
            boundTotal(title("Contract Agency Category Total"), coded("Contract Agency", "Contract Agency"))),
        total({"RunCategoryTotalDivision", "Division", 8, "Division Category Total", After, true}, false,
              "GetWeeklyDivisionSQL", A,
              boundTotal(title("Division Category Total"), coded("Division", "Division"))),
        total({"RunCategoryTotalHomeUnit", "Home Unit", 8, "Home Unit Category Total", After, true}, false,
              "GetWeeklyHomeUnitSQL", AL,
              boundTotal(localTitle("Home Unit Category Total"), coded("Home Unit", "Home Unit"))),
        total({"RunCategoryTotalAgency", "Agency", 8, "Agency Category Total", After, true}, false,
              "GetWeeklyAgencySQL", A, boundTotal(title("Agency Category Total"), coded("Agency", "Agency")),
              QStringLiteral("You Must Select At Least 1 Agency")),
        total(
            {"RunCategoryTotalIncident", "Incident", 8, "Incident Category Total", First, true}, true,
            "GetWeeklyMultiIncidentSQL", A,
            Steps{dateSpan(), categoryIncident(), title("Incident Category Total"), groupBy(kWeeklySummary)} +
                kindSub + groupSections() + Steps{section(RF2)}),
        total(
            {"RunCategoryTotalSection", "Section", 8, "Section Category Total", First, true}, true,
            "GetWeeklyMultiSectionSQL", A,
            Steps{dateSpan(), categoryIncident(), title("Section Category Total"), groupBy(kWeeklySummary)} +
                sectionSub + groupSections() + Steps{section(RF1)}),
        total({"RunCategoryTotalUnderutilized", "Underutilized", 8, "Underutilized Category Total", First,
               false},
              true, "GetWeeklyMultiUnderutilizedSQL", 0,
              Steps{dateSpan(), categoryIncident(), title("Underutilized Category Total"),
                    groupBy(kWeeklySummary)} +
                  groupSections() + Steps{section(RF1)}),

        // Other categories.
        [&] {
            // other() has no parameter for emptyQueryFails, so the row is built, changed and
            // returned by a lambda that is called on the spot. It runs while the list is being
            // built, so the captured references are still alive.
            RunnerRow r =
                other("RunResourceCost", "Analysis", 0, "Analysis - Average Cost by Kind Exceeding Standard",
                      IncidentFrom::Analysis, "GetResourceCostSQL", ArgSpecific, "resourcecost.rpt");
            // Set in the four Analysis rows and in no others; the remaining rows keep the default
            // of RunnerRow. A new Analysis row has to set it for itself.
            r.emptyQueryFails = true;
            return r;
        }(),
        [&] {
            // The text is held once because it serves as the report name, as the caption through
            // the fallback in row(), and as the Title formula. A change here reaches all three.
            const QString name = QStringLiteral("Anlysis - Individual Costs by Resource Exceeding Max Rate");
            RunnerRow r = other("RunMaxRateException", "Analysis", 1, name, IncidentFrom::Analysis,
                                "GetMaxRateExceptionSQL", ArgSpecific, "exception.rpt", {title(name)});
            r.emptyQueryFails = true;
            return r;
        }(),
        [&] {
            // Differs from the other Analysis rows in that it asks for no incident and passes no
            // arguments to its builder.
            RunnerRow r = other("RunAccountability", "Analysis", 2, "Analysis - Accountability", none,
                                "GetAccountabilitySQL", 0, "efficiency.rpt");
            r.emptyQueryFails = true;
            return r;
        }(),
        [&] {
            // Shares exception.rpt with RunMaxRateException, so both must set the Title to tell
            // the reports apart. This is the one row that adds ArgException and the one that uses
            // StatusAt::AfterInputs.
            RunnerRow r = other("RunException", "Analysis", 3, "Analysis - Exception", IncidentFrom::Analysis,
                                "GetExceptionSQL", ArgSpecific | ArgException, "exception.rpt",
                                {title("Analysis - Exception")}, StatusAt::AfterInputs);
            r.emptyQueryFails = true;
            return r;
        }(),
        other("RunNVCSummary", "Acres/NVC", 0, "Acres/NVC Resource Loss Summary", none, "GetNVCSummarySQL", 0,
              "NVCSum.rpt"),
        other("RunNVCMidLevel", "Acres/NVC", 1, "Acres/NVC Resource Loss Mid Level", none,
              "GetNVCMidLevelSQL", 0, "NVCMid.rpt"),
        other("RunNVCDetail", "Acres/NVC", 2, "Acres/NVC Resource Loss Detail", none, "GetNVCDetailSQL", 0,
              "NVCDtl.rpt"),
        other("RunAcres", "Acres/NVC", 3, "Acres", none, "GetAcresSQL", 0, "acres.rpt"),
        other("RunAircraftCumulative", "Aircraft", 0, "Aircraft Cumulative Detail", IncidentFrom::Aircraft,
              "GetAircraftCumulativeSQL", 0, "AirCum.rpt"),
        other("RunCostShareSummary", "Cost Share", 0, "Cost Share Summary", IncidentFrom::Cost,
              "GetCostShareSQL", 0, "Cat1.rpt"),
        other("RunCostShareByShiftKind", "Cost Share", 1, "Cost Share By Shift and Kind", IncidentFrom::Cost,
              "GetCostShareSQL", 0, "Cat2.rpt"),
        other("RunCostShareDetail", "Cost Share", 2, "Cost Share Detail", IncidentFrom::Cost,
              "GetCostShareSQL", 0, "Cat3.rpt"),
        other("RunCostShareWorksheet", "Cost Share", 3, "Cost Share Resource Worksheet", IncidentFrom::Cost,
              "GetCostShareSQL", 0, "Cat4.rpt"),
        other("RunAgencyLookup", "Lookup Tables", 0, "Agency Lookup", none, "GetAgencyLookupSQL", 0,
              "luAgency.rpt"),
        other("RunIncidentLookup", "Lookup Tables", 1, "Incident Lookup", none, "GetIncidentLookupSQL", 0,
              "luIncident.rpt"),
        other("RunKindLookup", "Lookup Tables", 2, "Kind Lookup", none, "GetKindLookupSQL", 0, "luKind.rpt"),
        other("RunRatesLookup", "Lookup Tables", 3, "Rates Lookup", none, "GetRatesLookupSQL", 0,
              "luRate.rpt"),
        other("RunKindGroupLookup", "Lookup Tables", 4, "Kind Group Lookup", none, "GetKindGroupLookupSQL", 0,
              "luKindGroup.rpt"),
        [&] {
            // The title says "Resource Kind" while the report name, and with it the caption, says
            // "Resource/Kind"; the two strings are independent of each other.
            RunnerRow r =
                other("RunKindCost", "Resource/Kind", 0, "Resource/Kind By Cost", IncidentFrom::Kind,
                      "GetKindCostSQL", OH, "KindCost.rpt", {title("Resource Kind By Cost"), dateFor()});
            // other() has set the date rule to None, but the steps contain dateFor, which needs a
            // date, so the rule has to be replaced here.
            r.dates = DateRule::Kind;
            // Sets this row apart from the next one, which has the same builder and template. The
            // flag goes with the OH argument passed above.
            r.overhead = true;
            return r;
        }(),
        [&] {
            // The overhead flag stays false, as other() left it, and the extra subtitle names the
            // difference on the page. If the template or the builder changes, both kind cost rows
            // need the change.
            RunnerRow r = other("RunKindCostOH", "Resource/Kind", 1, "Resource/Kind By Cost O/H Personnel",
                                IncidentFrom::Kind, "GetKindCostSQL", OH, "KindCost.rpt",
                                {title("Resource Kind By Cost"), ohSub, dateFor()});
            r.dates = DateRule::Kind;
            return r;
        }(),
    };
}

} // namespace

// The one access to the table, used by both lookups. The vector is constant and lives until the
// program ends, so references and pointers to its rows stay valid and callers may keep them.
const std::vector<RunnerRow>& RunnerRows() {
    // Built on the first call and not before. The language guarantees that the initialisation of a
    // local static happens once, even if several threads arrive together; later calls only return
    // the reference.
    static const std::vector<RunnerRow> rows = makeRows();
    return rows;
}

// Searches from the top and compares the whole name, case included: "RunAcres" finds its row,
// "runacres" does not. The result points into the shared table and must not be deleted.
const RunnerRow* FindRunner(const QString& name) {
    // The loop variable has to be a reference, because its address is returned; with a copy the
    // pointer would be dead as soon as the loop ended.
    for (const RunnerRow& r : RunnerRows())
        if (r.name == name) return &r;
    // An unknown name is not an error here, so callers must test the result before using it.
    return nullptr;
}

// Finds a row by what a user picks, a category and the number of a format within it. Examples:
// "Agency" with 8 gives RunCategoryTotalAgency, "Cost Share" with 3 gives RunCostShareWorksheet.
// The number alone says nothing, since each category has its own format 0.
const RunnerRow* FindRunner(const QString& category, int format) {
    for (const RunnerRow& r : RunnerRows())
        if (r.category == category && r.format == format) return &r;
    // Reached for an unknown category and for a number the category lacks, such as "Aircraft" with
    // 1, as Aircraft has the single format 0. A negative number ends here too.
    return nullptr;
}

} // namespace fennic
