/*
 * Builds the SQL for three projection reports and runs the chosen one through a report engine, to
 * the preview or the printer. RunProjectionReport picks design and query by index, opens the
 * template with the query's rows, sets its formulas and sections, and only then shows or prints
 * it. The three queries share projectionRows and projectionFilter, so they agree on which
 * projection rows count. Statement gathers text and bound values together, which makes the order
 * of the calls on it part of the SQL.
 */
#include "fennic/daily/projectionreports.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/queries/querybuild.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/report/formula.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <functional>

namespace fennic {

namespace {

using reportsql::Statement;

// The kind's kind-like and kind-group texts; empty when the kind has none.
const QString kKindGroups = QStringLiteral(" LEFT JOIN l_kindgrouprpt KL ON KL.kindluid = K.kindlike"
                                           " LEFT JOIN l_kindgrouprpt KG ON KG.kindluid = K.kindgroup");
// Quantities are stored as reals; the cost is summed exactly. Each row's cost is rounded to the
// cent as the Projection Report prints it, so that every projection report adds to the same total.
const QString kProjectedCost = QStringLiteral("ROUND(P.averagecost * ") +
                               fennic::ExactNumber(QStringLiteral("P.quantity")) + QStringLiteral(", 2)");

// The day and support rows of one projection with their kind and the projection's incident.
Statement& projectionRows(Statement& s) {
    // Ends after the joins, with no WHERE, so that a caller can append further joins before
    // projectionFilter. The joins are inner ones: a projection row whose kind code is not in
    // l_kind drops out of all three reports.
    s << QStringLiteral(" FROM projection P"
                        " JOIN projectiongroup PG ON PG.projectiongroupid = P.projectiongroupid"
                        " JOIN incidents I ON I.incidentid = PG.incidentid"
                        " JOIN l_kind K ON K.kindcode = P.kindcode");
    return s;
}

// Opens the WHERE clause, so it must come after the last join; a GROUP BY or UNION may follow it.
// The key is bound as a value, not written into the text.
Statement& projectionFilter(Statement& s, int projectionGroupId) {
    s << QStringLiteral(" WHERE P.projectiongroupid = ");
    s.bind(projectionGroupId);
    s << QStringLiteral(" AND P.projectiontype IN ('D','S')");
    return s;
}

// One report's template file name, the status text shown while it runs, and the caption used for
// its preview and its failure messages.
struct ReportDesign {
    QString file;
    QString status;
    QString caption;
};

// Indexed directly by reportIndex, so the order here must stay in step with both switches in
// RunProjectionReport.
const ReportDesign kReports[] = {
    {QStringLiteral("project.rpt"), QStringLiteral("Running Projection Report"),
     QStringLiteral("Projection Report")},
    {QStringLiteral("weeklysummary.rpt"), QStringLiteral("Running Weekly Projection Report"),
     QStringLiteral("Weekly Projection Report")},
    {QStringLiteral("projectcost.rpt"), QStringLiteral("Running Total Cost Projection Report"),
     QStringLiteral("Total Cost To Date and Projection Cost Report")},
};

void reportMessage(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information);
}

// True when the statement gives rows and the template opened with them.
bool OpenProjectionReport(ReportEngine& engine, const QString& path, const ReportQuery& query) {
    // The engine is not touched until there is at least one row. An empty query, a recordset that
    // did not open and one without rows all give false, and the empty recordset is closed here
    // because it never reaches the engine.
    if (query.isEmpty()) return false;
    ado::RecordsetPtr rs = OpenRecordset(query.sql, query.values);
    if (!rs) return false;
    if (rs->Eof()) {
        CloseRecordset(rs);
        return false;
    }
    // A template that fails to open leaves the one opened before in the wrapper; going on would
    // print that one.
    return engine.OpenReport(path, rs);
}

// Numbers the weeks from the projection's own first day, not from the calendar week. With a first
// day of 07/01/2024, 07/07 gives 6/7, cut to week 0, and 07/08 gives 7/7, week 1. An unreadable
// first day gives an empty formula, which the caller takes as a reason to stop.
QString weekFormula(const QString& table, const QString& firstDay) {
    const QString date = ProjectionFirstDayFormula(firstDay);
    if (date.isEmpty()) return {};
    return QStringLiteral("truncate(({%1} - %2)/7)").arg(table, date);
}

} // namespace

// Returns the projection rows unsummed. The category join is a left join, so a kind without a
// category keeps its rows with an empty text. The alias ProjectionDate is the field that the
// GroupByDate formula reads, so the two must be renamed together.
ReportQuery GetProjectionReportSQL(int projectionGroupId) {
    Statement s;
    s << QStringLiteral("SELECT K.kinddesc AS \"Description\", P.projectiondate AS \"ProjectionDate\","
                        " COALESCE(C.kdescription, '') AS \"KDescription\", P.quantity AS \"Quantity\","
                        " P.averagecost AS \"AverageCost\", I.incidentname AS \"IncidentName\","
                        " PG.description AS \"ProjDesc\"");
    projectionRows(s);
    s << QStringLiteral(" LEFT JOIN l_kindgrouprpt C ON C.kindluid = K.cat1a");
    projectionFilter(s, projectionGroupId);
    return s.query();
}

// Sums costs that are already rounded row by row: quantity 3 at 10.3347 is 31.0041, taken as
// 31.00, so two such rows give 62.00 and not 62.01. The constant zeros and empty texts fill fields
// for which a projection row supplies no value here. GroupByDate reads the alias ResDate.
ReportQuery GetWeeklyReportSQL(int projectionGroupId) {
    Statement s;
    s << QStringLiteral("SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                        " K.direct AS \"Direct\", K.kinddesc AS \"Description\","
                        " COALESCE(KL.kdescription, '') AS \"KindLike\","
                        " COALESCE(KG.kdescription, '') AS \"KindGroup\", P.projectiondate AS \"ResDate\","
                        " 0 AS \"ResQuantity\", 0 AS \"ResUnitCost\", 0 AS \"ResUnits\", SUM(")
      << kProjectedCost << QStringLiteral(") AS \"Cost\", '' AS \"Code\", '' AS \"CodeDescription\"");
    projectionRows(s);
    s << kKindGroups;
    projectionFilter(s, projectionGroupId);
    s << QStringLiteral(" GROUP BY I.incidentnumber, I.incidentname, K.direct, K.kinddesc, KL.kdescription,"
                        " KG.kdescription, P.projectiondate");
    return s.query();
}

// Stacks projected cost and cost to date as two halves, each with 0 in the other's column, and
// lets the outer SUM fold them together. A group with 500 projected and 300 spent arrives as (500,
// 0) and (0, 300) and leaves as (500, 300). A group found in only one half still appears, with 0
// on the other side.
ReportQuery GetTotalCostSQL(int projectionGroupId, int incidentId) {
    Statement s;
    s << QStringLiteral("SELECT X.\"IncidentName\", X.\"KindLike\", X.\"KindGroup\", SUM(X.\"PCost\") AS"
                        " \"PCost\", SUM(X.\"KCost\") AS \"KCost\", X.\"direct\" FROM ("
                        "SELECT I.incidentname AS \"IncidentName\", K.direct AS \"direct\","
                        " COALESCE(KL.kdescription, '') AS \"KindLike\","
                        " COALESCE(KG.kdescription, '') AS \"KindGroup\", ")
      << kProjectedCost << QStringLiteral(" AS \"PCost\", CAST(0 AS numeric) AS \"KCost\"");
    projectionRows(s);
    s << kKindGroups;
    // This half is not grouped, so two projection rows can be identical. UNION ALL keeps both; a
    // plain UNION would merge two rows of 500 into one and lose half the cost.
    projectionFilter(s, projectionGroupId);
    // Each table summed per resource on its own, then combined.
    s << QStringLiteral(" UNION ALL SELECT I.incidentname, K.direct, COALESCE(KL.kdescription, ''),"
                        " COALESCE(KG.kdescription, ''), CAST(0 AS numeric),"
                        " COALESCE(DC.cost, 0) + COALESCE(AC.cost, 0)"
                        " FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " JOIN l_kind K ON K.kindcode = R.kindcode")
      << kKindGroups
      << QStringLiteral(" LEFT JOIN (SELECT D.resourceid, SUM(COALESCE(%1, 1) * %2 * COALESCE(%3, 1)) AS cost"
                        " FROM daily D JOIN resources DR ON DR.resourceid = D.resourceid"
                        " WHERE DR.incidentid = ")
             .arg(ExactNumber(QStringLiteral("D.quantity")), ExactNumber(QStringLiteral("D.unitcost")),
                  ExactNumber(QStringLiteral("D.units")));
    // The incident is bound three times, for the daily sum, the air-day sum and the resources
    // themselves, after the projection key of the first half. The values follow the order of the
    // text, so a fragment that moves must take its bind along. In the daily sum a missing quantity
    // or missing units counts as 1.
    s.bind(incidentId);
    s << QStringLiteral(" GROUP BY D.resourceid) DC ON DC.resourceid = R.resourceid"
                        " LEFT JOIN (SELECT A.resourceid, SUM(A.doltotal) AS cost"
                        " FROM airday A JOIN resources AR ON AR.resourceid = A.resourceid"
                        " WHERE AR.incidentid = ");
    s.bind(incidentId);
    s << QStringLiteral(" GROUP BY A.resourceid) AC ON AC.resourceid = R.resourceid WHERE R.incidentid = ");
    s.bind(incidentId);
    s << QStringLiteral(") X GROUP BY X.\"IncidentName\", X.\"direct\", X.\"KindLike\", X.\"KindGroup\"");
    return s.query();
}

// Tries the padded form first and then the short one, so 07/01/2024 and 7/1/2024 give the same
// day. A date that does not exist, such as 02/30/2024, gives an empty string like other unreadable
// text.
QString ProjectionFirstDayFormula(const QString& firstDay) {
    const QString text = firstDay.trimmed();
    QDate day = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!day.isValid()) day = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    if (!day.isValid()) return {};
    return FormulaDate(day);
}

void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent) {
    ProjectionReportSetup setup;
    // The slash is added because the template's name is appended to the folder as it stands. The
    // engine stays null, which makes the other overload use the program's own.
    setup.folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports")) + QLatin1Char('/');
    RunProjectionReport(reportIndex, preview, input, parent, setup);
}

void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent,
                         const ProjectionReportSetup& setup) {
    Q_UNUSED(parent);
    // An index outside the table returns without a message, before kReports is read.
    if (reportIndex < 0 || reportIndex > 2) return;
    const ReportDesign& design = kReports[reportIndex];
    ReportEngine& engine = setup.engine ? *setup.engine : ProgramReportEngine();
    const QString path = QDir::toNativeSeparators(setup.folder + design.file);
    forms::Hourglass hourglass;

    ReportQuery query;
    switch (reportIndex) {
    case 0:
        query = GetProjectionReportSQL(input.projectionGroupId);
        break;
    case 1:
        query = GetWeeklyReportSQL(input.projectionGroupId);
        break;
    default:
        query = GetTotalCostSQL(input.projectionGroupId, input.incidentId);
        break;
    }
    SetStatus(design.status);

    // The formulas and sections of each template, in the order they are set; a false step
    // stops the run.
    const auto prepare = [&]() -> bool {
        // Runs only once the template is open, as the formulas belong to the opened report. The &&
        // chains stop at the first step that fails, and an empty week formula counts as such a
        // step.
        switch (reportIndex) {
        case 0: {
            const QString week = weekFormula(QStringLiteral("project.ProjectionDate"), input.firstDay);
            return !week.isEmpty() && engine.SetFormula(QStringLiteral("GroupByDate"), week);
        }
        case 1: {
            // The title is a fixed text already written as a quoted literal, while the subtitle
            // comes from the window and has to go through textLiteral to stay text inside the
            // formula.
            const QString week = weekFormula(QStringLiteral("qryWeeklySummary.ResDate"), input.firstDay);
            return !week.isEmpty() && engine.SetFormula(QStringLiteral("GroupByDate"), week) &&
                   engine.SetFormula(QStringLiteral("Title"), QStringLiteral("'Weekly Projection'")) &&
                   engine.SetFormula(QStringLiteral("SubTitle"), report::textLiteral(input.whiteBox)) &&
                   engine.SectionSuppress(QStringLiteral("ReportFooterSection1"), true) &&
                   engine.SectionSuppress(QStringLiteral("ReportFooterSection2"), true);
        }
        default:
            return engine.SetFormula(QStringLiteral("TITLE"), report::textLiteral(input.projectionName));
        }
    };

    bool ready = false;
    // An exception derived from std::exception, thrown while reading, opening or preparing, ends
    // in the same failure message as a false result and does not reach the caller.
    try {
        ready = OpenProjectionReport(engine, path, query) && prepare();
    } catch (const std::exception&) {
        ready = false;
    }
    if (!ready) {
        // A read lost with the link or refused is told by the box that names it: the file is sound.
        if (TellLostOrRefused()) return;
        // The hint about choosing a projection is kept to the first two reports. The total cost
        // query can still return rows without a projection, because its second half depends on the
        // incident alone.
        QString text = QStringLiteral("Unable To Run Report ") + path;
        // The report file is sound; what it lacks is the user's choice.
        if (reportIndex < 2 && input.projectionGroupId <= 0)
            text += QStringLiteral("\nNo projection is chosen: choose one in the list of projections, then "
                                   "Print or Preview again.");
        reportMessage(text);
        return;
    }
    // From here on the template is open with its rows and formulas set, so what can still fail is
    // the output itself, and the messages name the report instead of the file.
    engine.SetPreviewCaption(design.caption);
    if (preview) {
        if (!engine.DisplayReport())
            reportMessage(QStringLiteral("Unable To Preview Report: ") + design.caption);
    } else if (!engine.PrintReport()) {
        reportMessage(QStringLiteral("Unable To Print Report: ") + design.caption);
    }
}

} // namespace fennic
