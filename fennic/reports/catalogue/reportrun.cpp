/*
 * Turns a runner row and the window's choices into a prepared report, then previews, prints or
 * announces the export. RunSelectedReport stores the mode and calls the dispatcher, through which
 * RunRunner gathers builder arguments, builds the query and calls OpenAndExportReport, which
 * writes a CSV or workbook in modes 3 and 4 before opening the template. RunRunner then applies
 * the row's formulas and hidden sections to the opened report. The steps talk through shared
 * state: RunMode, ReportMessage, the status text and the ReportDateFilter, ReportStartDate and
 * ReportEndDate globals. A false result at any step ends the run.
 */
#include "fennic/reports/catalogue/reportrun.h"

#include "fennic/frame/adototext.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/xlsxexport.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/report/formula.h"
#include "platform/vb/datetime.h"
#include "platform/vb/value.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace fennic {

namespace {

const QString kWindowTitle = QStringLiteral("Fennic Reports");
const QString kExportTitle = QStringLiteral("Fennic Report Export");
// earliestDate writes the date with this format and RunRunner parses it back with the same one, so
// both ends must keep using this constant.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// Gives three outcomes that callers must keep apart: nothing when the query could not be opened,
// an empty string when no row holds a date, else the smallest date found in the first column.
std::optional<QString> earliestDate(const QString& sql, const QVariantList& values) {
    ado::RecordsetPtr rs = OpenRecordset(sql, values);
    if (!rs) return std::nullopt;
    // The largest date serves as the start value, so any real date replaces it; if it is still
    // there after the loop, no date was found.
    QDate earliest(9999, 12, 31);
    const QDate none = earliest;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant v = rs->Fields(0).Value();
        // MIN over no rows yields a null, so one half of the UNION can be null while the other
        // holds a date.
        if (v.isNull() || !v.isValid()) continue;
        const QDate d = v.toDateTime().date();
        if (d.isValid() && d < earliest) earliest = d;
    }
    CloseRecordset(rs);
    return earliest == none ? QString() : earliest.toString(kDateFormat);
}

// Rounds half to even, so "2.5" gives 2 and "3.5" gives 4. The clamp is done on the double because
// converting an out-of-range double to int is undefined.
int roundedWithin(const QString& text, int low, int high) {
    const double v = std::nearbyint(vb::Val(text)); // half to even
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

// Describes for the engine's NoteQuery just those arguments the row uses, in a fixed order.
// Incident 7 with assignment option 1 and an empty list gives "7, 1, []".
QString argumentsText(const RunnerRow& row, const BuilderArgs& a) {
    QStringList parts;
    if (row.incident != IncidentFrom::None) parts << QString::number(a.incident);
    if (row.args & ArgSpecific) parts << (a.specific ? QStringLiteral("True") : QStringLiteral("False"));
    if (row.args & ArgException) {
        parts << QString::number(a.days) << QString::number(a.amount);
        for (bool c : a.checks)
            parts << (c ? QStringLiteral("True") : QStringLiteral("False"));
    }
    if (row.args & ArgAssignment) {
        QStringList quoted;
        for (const QString& v : a.list)
            quoted << report::textLiteral(v);
        parts << QString::number(a.option)
              << QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (row.args & ArgOverhead) parts << (a.overhead ? QStringLiteral("True") : QStringLiteral("False"));
    if (row.args & ArgLocal) parts << (a.localOnly ? QStringLiteral("True") : QStringLiteral("False"));
    return parts.join(QStringLiteral(", "));
}

// Why the report's rows could not be read, in the application's error box.
void tellUnread() {
    const ado::ConnectionPtr db = DbConnection();
    AppError e = db && db->Errors().Count() > 0 ? appErrorOf(db->Errors()) : AppError{};
    if (e.description.isEmpty()) e.description = QStringLiteral("The report's statement could not be run");
    ShowAppError(e);
}

} // namespace

// The incident id is bound twice, once for each half of the UNION.
std::optional<QString> Get_GroupByDay(int incidentId) {
    return earliestDate(
        QStringLiteral("SELECT MIN(D.dailydate) AS mindate FROM daily AS D INNER JOIN resources AS R "
                       "ON D.resourceid = R.resourceid WHERE R.incidentid = ? "
                       "UNION SELECT MIN(A.airdate) AS mindate FROM airday AS A INNER JOIN "
                       "resources AS R ON A.resourceid = R.resourceid WHERE R.incidentid = ?"),
        {incidentId, incidentId});
}

std::optional<QString> Get_GroupByDayAllIncidents() {
    return earliestDate(QStringLiteral("SELECT MIN(dailydate) AS mindate FROM daily "
                                       "UNION SELECT MIN(airdate) AS mindate FROM airday"),
                        {});
}

// Limited to the 16-bit range although it returns an int: "40000" becomes 32767.
int ExceptionDays(const QString& text) {
    return roundedWithin(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

int ExceptionAmount(const QString& text) {
    return roundedWithin(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

// The engine is held by plain pointer and not deleted here, so one passed to SetEngine must
// outlive its use by this object.
ReportRun::ReportRun()
    : m_engine(&ProgramReportEngine()) {}

QDate ReportRun::Today() {
    return vb::Today().date();
}

// Works in a fixed order: inputs are checked first, then the query is built, the report opened and
// the steps applied. The row's status value decides how many checks come before the status text
// changes.
bool ReportRun::RunRunner(const RunnerRow& row, const RunnerChoices& c) {
    // RunSelectedReport reads this status text back to name the report in its messages, so a
    // change of wording here reaches them too.
    const auto showStatus = [&] { SetStatus(QStringLiteral("Running Report: ") + row.report); };
    if (row.status == StatusAt::First) showStatus();

    BuilderArgs a;
    if (row.checkAssignments) {
        // The list is required and passed on only for the listed option; with the other options it
        // stays empty and the option number alone goes to the builder.
        if (c.assignmentOption == AssignListed) {
            if (c.assignments.isEmpty()) {
                forms::msgBox(row.emptyListMessage, forms::Buttons::OK, forms::Icon::Information,
                              kWindowTitle);
                return false;
            }
            a.list = c.assignments;
        }
        a.option = c.assignmentOption;
    }
    if (row.status == StatusAt::AfterCheck) showStatus();

    std::optional<int> incident;
    switch (row.incident) {
    case IncidentFrom::None:
        break;
    case IncidentFrom::Standard:
        incident = c.standardIncident;
        break;
    case IncidentFrom::Analysis:
        incident = c.analysisIncident;
        break;
    case IncidentFrom::Aircraft:
        incident = c.aircraftIncident;
        break;
    case IncidentFrom::Cost:
        incident = c.costIncident;
        break;
    case IncidentFrom::Kind:
        incident = c.kindIncident;
        break;
    }
    if (row.incident != IncidentFrom::None) {
        // An optional tells "nothing chosen" from an id of 0; a row that needs an incident stops
        // here without one.
        if (!incident) return false;
        a.incident = *incident;
    }
    a.specific = c.specificIncident;
    if (row.args & ArgException) {
        a.days = ExceptionDays(c.exceptionDays);
        a.amount = ExceptionAmount(c.exceptionAmount);
        std::copy(std::begin(c.exceptionChecks), std::end(c.exceptionChecks), std::begin(a.checks));
    }
    if (row.status == StatusAt::AfterInputs) showStatus();

    switch (row.dates) {
    case DateRule::None:
        break;
    // Filters up to one end date and leaves ReportStartDate as it was; the end is today unless a
    // range is selected.
    case DateRule::Daily: {
        const QDate end = c.selectedRange ? c.endDate : Today();
        if (!end.isValid()) return false;
        ReportDateFilter = true;
        ReportEndDate = end;
        break;
    }
    case DateRule::Range:
        if (c.selectedRange) {
            if (!c.startDate.isValid() || !c.endDate.isValid()) return false;
            // Equal dates pass, which gives a one-day range.
            if (c.startDate > c.endDate) {
                forms::msgBox(QStringLiteral("The Start Date Must Not Be After The End Date"),
                              forms::Buttons::OK, forms::Icon::Information, kWindowTitle);
                return false;
            }
            ReportStartDate = c.startDate;
            ReportEndDate = c.endDate;
        }
        // With no range selected the filter goes off and the two date globals keep their former
        // values, so steps marked DateFiltered are skipped.
        ReportDateFilter = c.selectedRange;
        break;
    case DateRule::Kind:
        if (!c.kindDate.isValid()) return false;
        ReportDateFilter = true;
        ReportEndDate = c.kindDate;
        break;
    }
    a.localOnly = (row.args & ArgLocal) && c.localOnly;
    a.overhead = row.overhead;

    const ReportQuery query = CallBuilder(row.builder, a);
    // Noted before the emptiness check, so the engine is told of an empty query as well.
    Engine().NoteQuery(row.builder, argumentsText(row, a), query);
    if (row.emptyQueryFails && query.sql.trimmed().isEmpty()) return false;

    // The anchor is the day weeks are counted from, written for use inside Date(...) in a formula,
    // such as "2024,03,04".
    QString anchor;
    if (row.anchor != AnchorFrom::None) {
        const std::optional<QString> earliest =
            row.anchor == AnchorFrom::Incident ? Get_GroupByDay(a.incident) : Get_GroupByDayAllIncidents();
        // Weeks counted from another day would group the costs into other weeks.
        if (!earliest) {
            tellUnread();
            return false;
        }
        const QDate d = QDate::fromString(*earliest, kDateFormat);
        // Without cost dates the rows carry no date either; any fixed origin serves.
        anchor = (d.isValid() ? d : QDate(1900, 1, 1)).toString(QStringLiteral("yyyy,MM,dd"));
    }

    // The report has to be open before the steps below, which act on the engine's current report.
    // In modes 3 and 4 the export is also written in this call.
    if (!OpenAndExportReport(ReportFolder + row.templateFile, query)) return false;

    const QString start = ReportStartDate.toString(kDateFormat), end = ReportEndDate.toString(kDateFormat);
    // Turns the option into one bit to test against each step's mask: option 2 gives 4, which
    // matches a step with mask 0xC but not 0x3. Rows without an assignment argument get all four
    // bits; the range test also keeps the shift valid.
    const unsigned option =
        (row.args & ArgAssignment) && a.option >= 0 && a.option <= 3 ? 1u << a.option : 0xFu;
    for (const Step& s : row.steps) {
        if (!(s.options & option)) continue;
        if (s.when == When::DateFiltered && !ReportDateFilter) continue;
        if (s.when == When::OneIncident && c.incidentCount != 1) continue;
        if (s.section) {
            if (!Engine().SectionSuppress(s.name, true)) return false;
            continue;
        }
        QString text;
        switch (s.text) {
        case Text::Literal:
            text = s.value;
            break;
        case Text::Title:
            // The suffix goes in before quoting so that it lands inside the literal.
            text = report::textLiteral(a.localOnly ? s.value + QStringLiteral(" Local") : s.value);
            break;
        case Text::DateSpan:
            text = report::textLiteral(QStringLiteral("Date Range: ") + start + QStringLiteral(" To ") + end);
            break;
        case Text::DateFor:
            text = report::textLiteral(QStringLiteral("For Date: ") + end);
            break;
        case Text::Cutoff:
            text = FormulaDate(ReportEndDate);
            break;
        case Text::GroupByDate:
            // Counts whole weeks since the anchor: with anchor March 4, dates March 4 to 10 give 0
            // and March 18 gives 14 / 7 = 2.
            text = QStringLiteral("truncate(({") + s.value + QStringLiteral(".ResDate} - Date(") + anchor +
                   QStringLiteral("))/7)");
            break;
        case Text::IncidentName:
            text = report::textLiteral(c.lastIncidentName);
            break;
        }
        if (!Engine().SetFormula(s.name, text)) return false;
    }
    Engine().SetPreviewCaption(row.caption);
    return true;
}

bool ReportRun::OpenAndExportReport(const QString& templatePath, const ReportQuery& query) {
    // Blank SQL is not sent to the database but takes the same path as a failed query.
    ado::RecordsetPtr rs = query.sql.trimmed().isEmpty() ? nullptr : OpenRecordset(query.sql, query.values);
    if (!rs) {
        tellUnread();
        return false;
    }
    if (rs->Eof()) {
        // Left for RunSelectedReport, which puts the report title after it.
        ReportMessage = QStringLiteral("No Data Found For Report: ");
        CloseRecordset(rs);
        return false;
    }
    ReportMessage.clear();
    if (RunMode == 4 && !ExportReportExcel(rs)) return false;
    if (RunMode == 3 && !ExportReportCsv(rs)) return false;
    // Exporting may have moved the cursor, so the engine is handed the rows from the first one
    // again.
    rs->MoveFirst();
    return Engine().OpenReport(templatePath, rs);
}

bool ReportRun::ExportReportCsv(const ado::RecordsetPtr& rs) {
    if (ExportFilePath.isEmpty()) return false;
    clsAdoToText writer;
    writer.SetDelimeter(QStringLiteral(","));
    writer.SetFilePath(ExportFilePath);
    // The rows are written only if the header succeeded; either failure shows the writer's own
    // error text.
    if (!writer.CreateHeader(rs, {}) || !writer.WriteFile(rs, {}, {}, {}, false, {})) {
        forms::msgBox(QStringLiteral("The Report Could Not Be Written To ") + ExportFilePath +
                          QStringLiteral("\r\n") + writer.ErrorDescription(),
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
        return false;
    }
    return true;
}

bool ReportRun::ExportReportExcel(const ado::RecordsetPtr& rs) {
    // An empty path is the sign of failure; otherwise RunSelectedReport shows the path in its
    // closing message.
    WorkbookPath = ExportWorkbook(rs, ExportKind::Report, vb::Now()).path;
    return !WorkbookPath.isEmpty();
}

void ReportRun::RunSelectedReport(qint16 mode, const QString& category,
                                  const std::function<bool()>& dispatch) {
    // Must be set before the dispatcher runs, since OpenAndExportReport chooses the export by it.
    RunMode = mode;
    bool ok = false;
    try {
        ok = dispatch && dispatch();
    } catch (const std::exception& e) {
        ShowAppError(AppError{0, QString::fromUtf8(e.what()), QStringLiteral("Fennic")});
        // The error box has already told the user, so no second message follows an exception.
        return;
    }
    const QString title = StatusText().mid(15);
    if (!ok) {
        // A run stopped by a lost link or a refusal is told by the box that names it; the run's
        // own box after it would say nothing more.
        if (TellLostOrRefused()) return;
        forms::msgBox(
            (ReportMessage.isEmpty() ? QStringLiteral("Unable To Display Report: ") : ReportMessage) + title,
            forms::Buttons::OK, forms::Icon::Information, kWindowTitle);
        return;
    }
    // Preview and print happen only now, on the prepared report; for modes 3 and 4 the file
    // already exists and only the message remains.
    switch (RunMode) {
    case 1:
        if (!Engine().DisplayReport())
            forms::msgBox(QStringLiteral("Unable To Preview Report: ") + title, forms::Buttons::OK,
                          forms::Icon::None, QStringLiteral("Fennic"));
        break;
    case 2:
        if (!Engine().PrintReport())
            forms::msgBox(QStringLiteral("Unable To Print Report: ") + title, forms::Buttons::OK,
                          forms::Icon::None, QStringLiteral("Fennic"));
        break;
    case 3:
        forms::msgBox(QStringLiteral("Report ") + category +
                          QStringLiteral(" Have Been Exported To File\r\n") + ExportFilePath,
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
        break;
    case 4:
        // Opened by a spreadsheet program or not, the workbook is kept where the user can find it.
        forms::msgBox(QStringLiteral("Report ") + category +
                          QStringLiteral(" Have Been Exported To Excel\r\n") +
                          SavedWorkbookText(WorkbookPath),
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
        break;
    default:
        break;
    }
}

} // namespace fennic
