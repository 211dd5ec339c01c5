/*
 * Prepares the reports that run inside this program and then previews or prints them, in two calls
 * that share one stored report. GetSQL picks statement, name and report file by number, opens the
 * rows and keeps it all in g_prepared; ShowReport joins those rows to the report file in a viewer
 * window. A successful GetSQL must therefore come first. Its result stays until the next GetSQL,
 * which empties it before anything else, so a refused or failed preparation leaves nothing to
 * show.
 */
#include "dalvo/shell/modrpt.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/report/adosource.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>

namespace dalvo::ModRpt {

namespace {

struct Prepared {
    QString name;
    QString file;
    QString sql;
    ado::RecordsetPtr rows;
};
Prepared g_prepared;

// True with incidents managed as one or an incident id above 0. Otherwise the user is told here,
// so a caller just returns false and adds no message.
bool currentIncidentKnown(const QString& caption) {
    if (gManageAll || gIncidentID > 0) return true;
    forms::msgBox(QStringLiteral("Cannot find current incident."), forms::Buttons::OK, forms::Icon::None,
                  ProgramTitle() + caption);
    return false;
}

// "AND"/"WHERE" the current incident unless incidents are managed as one.
QString incidentCondition(const QString& column, const char* joiner, QVariantList& params) {
    // Text and value go together: with gManageAll neither is added, otherwise one "?" and one
    // parameter. Parameters are matched by position, so the values of earlier "?" marks must
    // already be in params. The joiner brings its own blanks.
    if (gManageAll) return {};
    params << gIncidentID;
    return QLatin1String(joiner) + column + QStringLiteral(" = ?");
}

} // namespace

// Looks in the reports folder first, so a file present in both places is taken from there.
// "CrewRoster" becomes "CrewRoster.rpt", while a name already ending in .rpt, in any case, is
// kept. If neither file exists the path in reports is returned all the same, so a result does not
// prove that the file is there.
QString FindReportFile(const QString& name) {
    const QString fileName = name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive) ? name : name + ".rpt";
    const QDir program(ProgramFolder());
    for (const QString& candidate :
         {program.filePath(QStringLiteral("reports/") + fileName), program.filePath(fileName)})
        if (QFileInfo::exists(candidate)) return candidate;
    return program.filePath(QStringLiteral("reports/") + fileName);
}

bool GetSQL(int reportNumber) {
    g_prepared = {};
    QVariantList params;
    QString sql;
    QString name;
    QString file;
    switch (reportNumber) {
    case kCrewRoster:
        if (!currentIncidentKnown(QStringLiteral(": Cannot Print Selection"))) return false;
        if (gResourceID < 1) {
            forms::msgBox(QStringLiteral("No Crew Selected"), forms::Buttons::OK, forms::Icon::None,
                          ProgramTitle() + QStringLiteral(": GetSQLRS"));
            return false;
        }
        // The crew's id goes in first because its "?" comes first in the text: crew 7 of incident
        // 3 gives the parameters 7, 3 for "Resources.ResourceID = ? AND Resources.IncidentID = ?".
        params << gResourceID;
        sql = QStringLiteral(
                  "SELECT Incidents.IncidentName, Incidents.IncidentNumber, Resources.RequestNumber, "
                  "Resources.Name, Persons.LastName, Persons.FirstName, Persons.SSN, Persons.PStatus, "
                  "Persons.FedCode, Persons.KindCode "
                  "FROM (Resources INNER JOIN Incidents ON Resources.IncidentID = Incidents.IncidentID) "
                  "INNER JOIN Persons ON Persons.ResourceID = Resources.ResourceID "
                  "WHERE Resources.ResourceID = ?") +
              incidentCondition(QStringLiteral("Resources.IncidentID"), " AND ", params) +
              QStringLiteral(" ORDER BY Persons.LastName, Persons.FirstName");
        name = QStringLiteral("Crew Roster");
        file = QStringLiteral("CrewRoster");
        break;
    case kCommissaryCharges:
        if (!currentIncidentKnown(QStringLiteral(": Cannot Print Selection"))) return false;
        // There is no condition in this text yet, so the incident's begins with WHERE; with
        // gManageAll the charges of all incidents are listed. The inner joins leave out a charge
        // that has no matching person, resource or incident.
        sql = QStringLiteral(
                  "SELECT PersonsDebit.ActivityDT, PersonsDebit.Amt, Persons.LastName, Persons.FirstName, "
                  "Resources.RequestNumber, Incidents.IncidentName, Incidents.IncidentNumber "
                  "FROM ((PersonsDebit INNER JOIN Persons ON PersonsDebit.PersonID = Persons.PersonID) "
                  "INNER JOIN Resources ON Persons.ResourceID = Resources.ResourceID) "
                  "INNER JOIN Incidents ON Resources.IncidentID = Incidents.IncidentID") +
              incidentCondition(QStringLiteral("Resources.IncidentID"), " WHERE ", params) +
              QStringLiteral(" ORDER BY PersonsDebit.ActivityDT, Persons.LastName, Persons.FirstName");
        name = QStringLiteral("Commissary Charges By Date");
        file = QStringLiteral("CommissaryCharges");
        break;
    case kEquipmentManagement:
        if (!currentIncidentKnown(QStringLiteral(": Cannot Print Selection"))) return false;
        sql = QStringLiteral(
                  "SELECT KindCode, KindDesc, IncidentID, RequestNumber, UniqueEquipmentName, AssignDate, "
                  "IncidentName, IncidentNumber, Name FROM qryEquipMgmt") +
              incidentCondition(QStringLiteral("IncidentID"), " WHERE ", params) +
              QStringLiteral(" ORDER BY IncidentName, KindCode, RequestNumber");
        name = QStringLiteral("Equipment Management");
        file = QStringLiteral("EquipMgmt");
        break;
    // A number that is not prepared here gives false without a message, unlike the refusals above.
    default:
        return false;
    }
    corvane::requireOpen(gConnection);
    auto rows = ado::Recordset::create();
    // A client-side static cursor keeps the rows in this program, where ShowReport reads them
    // after this function has returned.
    rows->SetCursorLocation(ado::CursorLocation::Client);
    if (!rows->Open(sql, gConnection, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    // Filled only once the rows are open, so an error raised above leaves ShowReport with nothing
    // to show.
    g_prepared = {name, FindReportFile(file), sql, rows};
    return true;
}

// Empty until a GetSQL has succeeded, as are the file and the statement below.
QString ReportName() {
    return g_prepared.name;
}

QString ReportFile() {
    return g_prepared.file;
}

QString ReportStatement() {
    return g_prepared.sql;
}

// With preview false the answer is null even after a good print, so null means failure only for a
// preview. A report::Error is shown to the user here; other exceptions go on to the caller.
QWidget* ShowReport(bool preview, bool wholePage) {
    if (!g_prepared.rows) return nullptr;
    try {
        std::unique_ptr<report::Report> rpt = report::Report::open(g_prepared.file);
        rpt->setDataSource(report::recordsetRows(g_prepared.rows));
        auto* window = new report::ViewerWindow();
        // Closing is what frees the window, both when the user ends a preview and when the print
        // branch calls close().
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(g_prepared.name + QStringLiteral(" Report"));
        report::ReportViewer* viewer = window->viewer();
        viewer->setReportSource(*rpt);
        viewer->viewReport();
        viewer->setZoom(100);
        // Must follow setZoom(100), or the fixed zoom would replace the whole-page fit.
        if (wholePage) viewer->zoomToWholePage();
        // Printing and showing wait until the viewer is done. Events are handled meanwhile, so
        // other handlers of the program can run before this loop ends.
        while (viewer->isBusy())
            forms::doEvents();
        if (!preview) {
            viewer->printReport();
            window->close();
            return nullptr;
        }
        if (frmMain* main = MainForm())
            main->addChild(window, true);
        else
            window->show();
        return window;
    } catch (const report::Error& e) {
        forms::msgBox(e.description(), forms::Buttons::OK, forms::Icon::Exclamation,
                      ProgramTitle() + QStringLiteral(": ") + g_prepared.name);
        return nullptr;
    }
}

} // namespace dalvo::ModRpt
