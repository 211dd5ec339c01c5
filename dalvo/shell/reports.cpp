/*
 * Decides whether a report runs in this program or in the separate viewer, and starts it.
 * RunReport looks for the viewer's file first and stops with a message when it is missing, even
 * for a report that would run here. Reports run here go through ModRpt; for the others a request
 * is filled from the program's globals as they stand at that moment and handed to the viewer.
 */
#include "dalvo/shell/reports.h"

#include "corvane/security.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/modrpt.h"
#include "dalvo/shell/stopwatch.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace dalvo {

namespace {
QString g_programFolder;
} // namespace

QString ProgramFolder() {
    // The fallback is the folder of the running executable, which Qt knows only once the
    // application object exists.
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString& folder) {
    g_programFolder = folder;
}

QString ViewerProgram() {
    // Subfolders are not searched, and a file without execute permission is passed over.
    const QDir reports(QDir(ProgramFolder()).filePath(QStringLiteral("reports")));
    // The platform's file names ignore case: "Scrivo.exe" is also found as "scrivo".
    for (const QFileInfo& f : reports.entryInfoList(QDir::Files | QDir::Executable))
        if (f.fileName().compare(QLatin1String("Scrivo.exe"), Qt::CaseInsensitive) == 0 ||
            f.fileName().compare(QLatin1String("scrivo"), Qt::CaseInsensitive) == 0)
            return f.absoluteFilePath();
    return {};
}

corvane::ViewerRequest ViewerRequestFor(int reportNumber) {
    corvane::ViewerRequest r;
    r.incidentID = gIncidentID;
    r.reportNumber = reportNumber;
    // A blank selection, or no main window, is sent as "0"; blanks around a selection are cut, so
    // "P15 " goes out as "P15".
    const QString selection = MainForm() ? MainForm()->sID.trimmed() : QString();
    r.selection = selection.isEmpty() ? QStringLiteral("0") : selection;
    r.server = gServer;
    r.database = gDatabase;
    corvane::Security security;
    r.userID = security.CurUserID();
    r.password = security.CurPwd();
    r.msde = gMSDE;
    r.manageAll = gManageAll;
    r.timing = gStopWatch.ScreenEnabled;
    return r;
}

void RunReport(int reportNumber) {
    const QString viewer = ViewerProgram();
    if (viewer.isEmpty()) {
        forms::msgBox(QStringLiteral("Corvane Reporting module not found.\r\nPlease install Scrivo!"),
                      forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
        return;
    }
    // The crew roster (12) is not tested here, so from this function it starts the viewer although
    // GetSQL can prepare it.
    if (reportNumber == 2 || (reportNumber == 11 && gMSDE)) {
        forms::Hourglass hourglass;
        // False needs no message here: for 2 and 11 it means there is no current incident, which
        // GetSQL has already told.
        if (ModRpt::GetSQL(reportNumber)) ModRpt::ShowReport(true, false);
        return;
    }
    corvane::ViewerRequest request = ViewerRequestFor(reportNumber);
    // The viewer's boxes belong to the window the report was asked from.
    QWidget* asking = QApplication::activeWindow();
    // No window of this program is active while another program has the focus; the main window
    // then stands in, and without one the request goes out with no owner.
    if (!asking) asking = MainForm();
    if (asking) {
        request.ownerWindow = asking->winId();
        request.ownerFrame = asking->frameGeometry();
    }
    DebugLog(QStringLiteral("report viewer: ") + corvane::viewerArgument(request));
    QString error;
    if (corvane::showViewer(viewer, request, &error) == corvane::ViewerShown::Failed)
        forms::msgBox(QStringLiteral("The report viewer could not be started.\r\n") + error,
                      forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
}

} // namespace dalvo
