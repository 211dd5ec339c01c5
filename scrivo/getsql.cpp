#include "scrivo/getsql.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/report/adosource.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/vb/error.h"

#include <QCoreApplication>
#include <QDir>
#include <map>

namespace scrivo {

namespace {

const QString kGetSQLTitle = QStringLiteral("Modulerpts.GetSQL");

std::map<int, QueryBuilder>& builders() {
    static std::map<int, QueryBuilder> table;
    return table;
}

QString& reportFolder() {
    static QString folder;
    return folder;
}

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

report::Value reportValue(const QVariant& v) {
    return report::Value::fromVariant(v);
}

// The error a record set could not be opened with.
[[noreturn]] void raiseOpenFailure(const ado::ConnectionPtr& connection, ado::Recordset& rows) {
    QString text = rows.Errors().Description();
    if (text.isEmpty() && connection) text = connection->Errors().Description();
    if (text.isEmpty()) text = QStringLiteral("The report's rows could not be read.");
    throw vb::Error(3709, text);
}

ado::RecordsetPtr openRows(const ado::ConnectionPtr& connection, const QString& sql,
                           const QVariantList& params) {
    if (!connection || connection->State() != ado::ObjectState::Open)
        throw vb::Error(3709, QStringLiteral("The connection to the database is closed."));
    auto rows = ado::Recordset::create();
    rows->SetCursorLocation(ado::CursorLocation::Client);
    if (!rows->Open(sql, connection, params, ado::CursorType::Static, ado::LockType::Optimistic))
        raiseOpenFailure(connection, *rows);
    return rows;
}

// Lets go of the last report's rows without closing them: a viewer window still showing that
// report draws its pages from them (the Commissary Detail stays open while the OF-288 is
// built), and they close when the window's report goes.
void releaseRows(ado::RecordsetPtr& rows) {
    rows.reset();
}

} // namespace

const std::vector<ReportSpec>& ReportTable() {
    static const std::vector<ReportSpec> table = {
        {1, "WorkRest", {"Work/Rest"}, 1, 1, {"StartDate", "EndDate", "SortField"}},
        {2, "CommissaryCharges", {"Commissary Charges By Date"}, 1, 1, {}},
        {3, "SummHours", {"Summary of Hours Worked"}, 1, 2, {}},
        {4, "SummContractor", {"Payment Summary of Equipment Usage"}, 1, 1, {}},
        {5,
         "ExcessHours",
         {"Hours in Excess of Standard"},
         1,
         1,
         {"StartDate", "EndDate", "MinValue", "SortField"}},
        {6, "OF288", {"OF-288"}, 1, 2, {"FinalFlag", "OrigRpt"}},
        {7,
         "OF286",
         {"OF-286", "OF-286 Contract Crew", "OF-286 Other Contract"},
         1,
         1,
         {"DebitTotal", "AdditionTotal", "ContCrew", "OrigRpt", "PrevInvoices", "InclusiveDates"}},
        {9, "CommAuthorization", {"Commissary Authorization"}, 1, 1, {}},
        {10, "ContractorDebits", {"Contractor Debits"}, 1, 1, {}},
        {11, "EquipMgmt", {"Equipment Management"}, 1, 1, {}},
        {12, "CrewRoster", {"Crew Roster"}, 1, 1, {}},
        {13,
         "EquipDeductions",
         {"Equipment Deductions & Additions", "Contract Crew Deductions & Additions",
          "Other Contract Deductions & Additions"},
         2,
         1,
         {"OrigRpt", "InclusiveDates"}},
        {14, "CommissaryDetail", {"Commissary Detail"}, 2, 1, {"OrigRpt"}},
        {15,
         "IncidentTime",
         {"Incident Time Report By Date"},
         1,
         1,
         {"StartDate", "EndDate", "LeaderName", "LeaderPhone"}},
    };
    return table;
}

const ReportSpec* FindReport(int number) {
    for (const ReportSpec& spec : ReportTable())
        if (spec.number == number) return &spec;
    return nullptr;
}

QString ReportTitle(const RunState& state, const ReportSpec& spec) {
    const int type = spec.titles.size() > 1 ? state.gContractType.toInt() : 0;
    return spec.titles.value(type, spec.titles.value(0));
}

void RegisterQuery(int reportNumber, QueryBuilder builder) {
    builders()[reportNumber] = std::move(builder);
}

QString ReportFolder() {
    return reportFolder().isEmpty() ? QCoreApplication::applicationDirPath() : reportFolder();
}

void SetReportFolder(const QString& folder) {
    reportFolder() = folder;
}

QVariant ParameterValue(const RunState& s, const QString& parameter) {
    if (parameter == QLatin1String("StartDate")) return s.gStartDate;
    if (parameter == QLatin1String("EndDate")) return s.gEndDate;
    if (parameter == QLatin1String("MinValue")) return s.gMinExcessHours;
    if (parameter == QLatin1String("SortField")) return s.gSortCode;
    if (parameter == QLatin1String("FinalFlag")) return s.gFinalFlag;
    if (parameter == QLatin1String("OrigRpt")) return s.gOrigRpt;
    if (parameter == QLatin1String("DebitTotal")) return s.gDebitTotal.toDouble();
    if (parameter == QLatin1String("AdditionTotal")) return s.gAdditionTotal.toDouble();
    if (parameter == QLatin1String("ContCrew"))
        return s.gContractType == QLatin1String("1") || s.gContractType == QLatin1String("2");
    if (parameter == QLatin1String("PrevInvoices")) return s.gPrevInvoices;
    if (parameter == QLatin1String("InclusiveDates"))
        return QString(QLatin1Char('(') + shortDate(s.gStartDate) + QStringLiteral(" - ") +
                       shortDate(s.gEndDate) + QLatin1Char(')'));
    if (parameter == QLatin1String("LeaderName")) return s.gLeaderName;
    if (parameter == QLatin1String("LeaderPhone")) return s.gLeaderPhone;
    return {};
}

bool GetSQL(RunState& s, qint32 invoiceID) {
    releaseRows(s.gReportRS1);
    releaseRows(s.gReportRS2);
    const ReportSpec* spec = FindReport(s.gReportNumber);
    const auto builder = builders().find(s.gReportNumber);
    if (!spec || builder == builders().end()) {
        forms::msgBox(QStringLiteral("No Report Identified to Create SQL For"), forms::Buttons::OK,
                      forms::Icon::Critical, kGetSQLTitle);
        s.gSQL.clear();
        s.gSQL2.clear();
        return false;
    }
    ReportQuery query;
    if (!builder->second(s, invoiceID, query)) return false;
    s.gSQL = query.sql;
    s.gSQL2 = query.sql2;
    s.gSQLParams = query.params;
    s.gSQL2Params = query.params2;
    if (s.gSQL.isEmpty()) {
        forms::msgBox(QStringLiteral("Invalid Report. (sqlRpt not set)"), forms::Buttons::OK,
                      forms::Icon::Critical, kGetSQLTitle);
        return false;
    }
    (spec->window == 2 ? s.gReportTitle2 : s.gReportTitle) = ReportTitle(s, *spec);

    try {
        auto rpt = std::shared_ptr<report::Report>(
            report::Report::open(QDir(ReportFolder()).filePath(spec->file + QStringLiteral(".rpt"))));
        for (const QString& name : spec->parameters) {
            rpt->clearParameterValue(name);
            rpt->setParameterValue(name, reportValue(ParameterValue(s, name)));
        }
        s.gReport = rpt;
        s.gSubreport = nullptr;
        const ado::ConnectionPtr connection = s.connection();
        if (query.rows) {
            rpt->setDataSource(query.rows);
        } else {
            s.gReportRS1 = openRows(connection, s.gSQL, s.gSQLParams);
            rpt->setDataSource(report::recordsetRows(s.gReportRS1));
        }
        // The Commissary Detail lists the debits the OF-288's subreport sums: its window, shown
        // before the OF-288 is prepared, knows as well whether the persons have debits.
        if (s.gReportNumber == 14 && s.gReportRS1) s.gOF288HasDebits = s.gReportRS1->RecordCount() > 0;
        if (spec->recordSets == 2) {
            s.gReportRS2 = openRows(connection, s.gSQL2, s.gSQL2Params);
            if (s.gReportNumber == 6) s.gOF288HasDebits = s.gReportRS2->RecordCount() > 0;
            s.gSubreport = &rpt->openSubreport(QStringLiteral("subreport1"));
            s.gSubreport->setDataSource(report::recordsetRows(s.gReportRS2));
        }
    } catch (...) {
        // The caller's action tells it once, in the program's words; no half-made report stays.
        s.gReport.reset();
        s.gSubreport = nullptr;
        throw;
    }
    if (s.gRS && s.gRS->State() == ado::ObjectState::Open) s.gRS->Close();
    return true;
}

Conditions& Conditions::add(const QString& condition, const QVariantList& values) {
    m_conditions << condition;
    m_params << values;
    return *this;
}

Conditions& Conditions::incident(const RunState& state, const QString& column) {
    if (!state.gManageAll) add(column + QStringLiteral(" = ?"), {state.gIncidentID});
    return *this;
}

QString Conditions::where() const {
    if (m_conditions.isEmpty()) return {};
    return QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

QString LikePrefix(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

QString FaxDigitsSql(const QString& column) {
    // Plain replace() runs on both engines; the mask's literals and prompt are all it leaves.
    QString sql = column;
    for (const char* c : {"(", ")", "-", " ", ".", "_"})
        sql = QStringLiteral("replace(%1, '%2', '')").arg(sql, QLatin1String(c));
    return sql;
}

} // namespace scrivo
