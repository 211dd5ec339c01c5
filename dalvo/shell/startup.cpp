#include "dalvo/shell/startup.h"

#include "corvane/dberror.h"
#include "corvane/security.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/stopwatch.h"
#include "platform/ado/connection.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "platform/vb/value.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <exception>

namespace dalvo {

CommandLine ParseCommandLine(const QString& text) {
    CommandLine line;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return line;
    const QStringList items = trimmed.split(QLatin1Char(','));
    if (items.value(0).trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 ||
        items.value(1).trimmed().isEmpty()) {
        line.valid = false;
        return line;
    }
    line.msde = false;
    line.legacyPath = items.value(1).trimmed();
    return line;
}

QString CommandLineText(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

void InitGlobals() {
    gIniPath = SettingsFilePath();
    const DalvoSettings settings = ReadSettings(gIniPath);
    if (gDumpFolder.isEmpty() && !settings.dumpFolder.isEmpty()) {
        gDumpFolder = settings.dumpFolder;
        if (!gDumpFolder.endsWith(QLatin1Char('/'))) gDumpFolder += QLatin1Char('/');
    }
    gStopWatch.ScreenEnabled = settings.screenTiming;
    gStopWatch.DetailsEnabled = settings.detailTiming;
    SetDebugLog(settings.debugLog, settings.dumpFolder);
    if (gIncidentID > 0) return;
    if (gConnection)
        LoadCurrentIncident(-1);
    else if (const qint32 kept = ReadIncidentSetting(gIniPath); kept > 0)
        gIncidentID = kept;
}

namespace {

void makeCurrent(const LookupArray& incidents, int row) {
    gIncidentRow = row;
    gIncidentID = vb::CLng(incidents.value(row, incIncidentID));
    const QVariant account = incidents.value(row, incAccountingID);
    gAccountingID = vb::IsNull(account) || vb::CStr(account).isEmpty() ? -1 : vb::CLng(account);
    const QVariant start = incidents.value(row, incStartDate);
    gIncidentStartDate = vb::IsNull(start) ? QVariant() : QVariant(vb::CStr(start));
}

} // namespace

qint32 ReloadCurrentIncident(qint32 key) {
    try {
        LookupArray& incidents = lookupArray(LookupKind::Incidents);
        LoadLookupArray(LookupKind::Incidents, incidents, true);
        gIncidentUnconfirmed = false;
        const bool none =
            incidents.rowCount() == 0 ||
            (incidents.rowCount() == 1 && vb::CStr(incidents.value(0, incIncidentID)).isEmpty());
        if (none) {
            gIncidentID = -1;
            gIncidentRow = -1;
            gIncidentStartDate = QVariant();
            return -1;
        }
        const qint32 kept = ReadIncidentSetting(gIniPath);
        if (key == -1) key = kept;
        int row = FindInLookupArray(incidents, incIncidentID, key);
        if (row < 0 && kept != key) {
            key = kept;
            row = FindInLookupArray(incidents, incIncidentID, key);
        }
        if (row >= 0) {
            makeCurrent(incidents, row);
            if (!gIniPath.isEmpty()) WriteIncidentSetting(gIniPath, gIncidentID);
        } else {
            makeCurrent(incidents, 0);
        }
        // Every account combo lists the current incident's codes; without them no person or
        // crew of an incident made current at start-up could be saved or posted.
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        DebugLog(QStringLiteral("current incident %1 (row %2)").arg(gIncidentID).arg(gIncidentRow));
        return gIncidentID;
    } catch (const std::exception& e) {
        // The incident the user chose stays; whether it still exists is unknown.
        gIncidentUnconfirmed = true;
        DebugLog(QStringLiteral("LoadCurrentIncident failed: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

qint32 LoadCurrentIncident(qint32 key) {
    try {
        return ReloadCurrentIncident(key);
    } catch (const std::exception&) {
        return 0;
    }
}

void ShowSettingsProblems() {
    forms::showSettingsProblems(ProgramTitle());
}

void ReopenWhenClosed() {
    if (!gConnection) corvane::requireOpen(gConnection);
    corvane::Security security;
    if (security.dbConn() == gConnection) {
        // The library opens it again as it opened it, starting the local server if need be.
        if (!security.Reopen()) corvane::raiseDbError(gConnection);
        return;
    }
    if (gConnection->State() == ado::ObjectState::Open) return;
    DebugLog(QStringLiteral("the connection is closed: opening it again"));
    if (!gConnection->Open()) corvane::raiseDbError(gConnection);
    DebugLog(QStringLiteral("the connection is open again"));
}

int VersionGeneration(const QString& version) {
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leading.match(version);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString OldDatabaseMessage(const QString& version, const QString& tried) {
    return QStringLiteral("This database is version ") +
           (version.isEmpty() ? QStringLiteral("unknown") : version) +
           QStringLiteral(", older than version 5.0, and cannot be opened by ") + ProgramTitle() +
           QStringLiteral(
               ".\r\nUpgrade it with the LurraWizard merge and split wizard first, then open it again.") +
           QStringLiteral("\r\n\r\nChoose another database.") +
           (tried.isEmpty() ? QString() : QStringLiteral("\r\n") + tried);
}

void LoadStartUpLookups() {
    // The agency, area and class lists of the person and crew screens too: nothing else loads
    // them, and without them no AD person could be given an area, a class and a rate.
    for (LookupKind kind : {LookupKind::Kinds, LookupKind::States, LookupKind::Incidents,
                            LookupKind::Statuses, LookupKind::RateTypes, LookupKind::PostableStatuses,
                            LookupKind::Agencies, LookupKind::Areas, LookupKind::Classes})
        LoadLookupArray(kind, lookupArray(kind), true);
    LoadRequestCategories();
}

} // namespace dalvo
