#pragma once
// A report run of the catalogue window without the window: the choices a runner reads, the
// run state (mode, message, export file), the one routine that drives a runner row, the open
// and export step, the two exports, the central run with its messages and the week anchors.

#include "fennic/reports/catalogue/runners.h"
#include "fennic/reports/queries/reportqueries.h"
#include "platform/ado/types.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fennic {

class ReportEngine;

// What the runners read of the window.
struct RunnerChoices {
    int assignmentOption = 1;
    QStringList assignments; // lstAssignment, in list order
    std::optional<int> standardIncident, analysisIncident, aircraftIncident, costIncident, kindIncident;
    int incidentCount = 0;    // entries of the incident lists
    QString lastIncidentName; // the incident read last when the lists were filled
    bool selectedRange = false;
    QDate startDate, endDate; // empty when the box is empty
    bool localOnly = false;
    bool specificIncident = true;
    bool exceptionChecks[4] = {true, true, true, true};
    QString exceptionDays = QStringLiteral("3"), exceptionAmount = QStringLiteral("10000");
    QDate kindDate;
};

// A builder's arguments; the row decides which it reads.
struct BuilderArgs {
    int incident = 0;
    int option = 0;
    QStringList list;
    bool overhead = false;
    bool localOnly = false;
    bool specific = false;
    int days = 0;
    int amount = 0;
    bool checks[4] = {false, false, false, false};
};
// Calls the builder of that name; an empty query for a name it does not know.
ReportQuery CallBuilder(const QString& name, const BuilderArgs& args);
bool BuilderKnown(const QString& name);

// The earliest daily or air-day date of an incident's resources, or of every incident, as
// "MM/DD/YYYY"; empty when there is none, nothing when the query fails.
std::optional<QString> Get_GroupByDay(int incidentId);
std::optional<QString> Get_GroupByDayAllIncidents();

// A typed number the way the window reads it: the number the text starts with (0 when none),
// rounded half to even, kept within the target's range.
int ExceptionDays(const QString& text);
int ExceptionAmount(const QString& text);

class ReportRun {
public:
    ReportRun();

    qint16 RunMode = 0; // 1 preview, 2 print, 3 CSV, 4 spreadsheet
    QString ReportMessage;
    QString ExportFilePath;
    // The workbook the last spreadsheet export wrote.
    QString WorkbookPath;
    QString ReportFolder; // ends with a separator

    // Where the runs send their reports (the program's CrystalReport unless a test says else).
    void SetEngine(ReportEngine* engine) { m_engine = engine; }
    ReportEngine& Engine() const { return *m_engine; }

    // Runs a runner row on the choices; true when the report is prepared.
    bool RunRunner(const RunnerRow& row, const RunnerChoices& choices);
    // Runs the query, stops on no rows, exports in modes 3 and 4, opens the template.
    bool OpenAndExportReport(const QString& templatePath, const ReportQuery& query);
    bool ExportReportCsv(const ado::RecordsetPtr& rs);
    bool ExportReportExcel(const ado::RecordsetPtr& rs);

    // The central run: the dispatcher's result, then the preview, print or export message.
    // dispatch runs the chosen runner; category names the export messages.
    void RunSelectedReport(qint16 mode, const QString& category, const std::function<bool()>& dispatch);

    // Today for the daily reports' "Entire Range" (the clock tests hold).
    static QDate Today();

private:
    ReportEngine* m_engine;
};

} // namespace fennic
