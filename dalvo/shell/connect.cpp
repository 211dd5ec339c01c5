// The program's start and end on the shared library's connection.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "corvane/version.h"
#include "dalvo/shell/cardreader.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/startfocus.h"
#include "platform/vb/value.h"

#include <exception>

namespace dalvo {

namespace {

const QString kApplicationCode = QStringLiteral("Dalvo");

QString readDatabaseVersion(const ado::ConnectionPtr& connection) {
    return corvane::ReadDatabaseVersion(connection).value_or(QString());
}

void say(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
}

// Connects to a server database, offering the picker again after a refused one. False when
// the user gave up.
bool connectServer(corvane::Security& security, const DalvoSettings& settings) {
    QString server = settings.server;
    QString database = settings.database;
    corvane::followChosenServer(server, database);
    bool openPicker = false;
    for (;;) {
        const QString text = security.dbConnStrMSDE(kApplicationCode, gIniPath, server, database, openPicker,
                                                    {}, {}, corvane::suiteRelease());
        if (text.isEmpty()) return false;
        const ado::ConnectionPtr connection = security.dbConn();
        const QString version = connection ? readDatabaseVersion(connection) : QString();
        DebugLog(QStringLiteral("connected to %1 on %2, version %3").arg(database, server, version));
        if (connection && VersionGeneration(version) >= kMinimumGeneration) {
            gConnection = connection;
            gConnectionString = text;
            gServer = server;
            gDatabase = database;
            gDatabaseVersion = version;
            return true;
        }
        say(OldDatabaseMessage(version, corvane::serverLine(server, database)));
        security.CloseDBConn();
        // Back to the picker; giving up there ends the program.
        database.clear();
        openPicker = true;
    }
}

bool connectLegacy(corvane::Security& security, const QString& path) {
    const QString text = security.dbConnStr(path);
    const ado::ConnectionPtr connection = security.dbConn();
    if (text.isEmpty() || !connection) {
        say(QStringLiteral("The database ") + path + QStringLiteral(" cannot be opened."));
        return false;
    }
    const QString version = readDatabaseVersion(connection);
    DebugLog(QStringLiteral("opened the desktop database %1, version %2").arg(path, version));
    if (VersionGeneration(version) < kMinimumGeneration) {
        say(OldDatabaseMessage(version, QStringLiteral("File: %1.").arg(path)));
        security.CloseDBConn();
        return false;
    }
    gConnection = connection;
    gConnectionString = text;
    gServer.clear();
    gDatabase = path;
    gDatabaseVersion = version;
    return true;
}

} // namespace

std::unique_ptr<frmMain> StartDalvo(const QString& commandLine) {
    ShowSettingsProblems();
    InitGlobals();
    const CommandLine line = ParseCommandLine(commandLine);
    if (!line.valid) {
        say(QStringLiteral("The command line is not understood: ") + commandLine +
            QStringLiteral(
                "\r\nStart the program without one, or with False and the path of a desktop database."));
        return nullptr;
    }
    gMSDE = line.msde;
    const DalvoSettings settings = ReadSettings(gIniPath);
    corvane::Security security;
    if (!(line.msde ? connectServer(security, settings) : connectLegacy(security, line.legacyPath)))
        return nullptr;
    try {
        LoadStartUpLookups();
        LoadCurrentIncident(-1);
    } catch (const std::exception& e) {
        say(QStringLiteral("The lookup lists could not be loaded:\r\n") + QString::fromUtf8(e.what()));
        ExitDalvo();
        return nullptr;
    }
    auto main = std::make_unique<frmMain>();
    main->onExit = [] { ExitDalvo(); };
    main->ShowIncidentAndStatus();
    // A user typing on in another program while this one starts keeps the keyboard there.
    forms::showOpenedByItself(main.get(), false);
    OpenCardReader(main.get(), ReadSettings(gIniPath).cardReaderPort);
    return main;
}

void ExitDalvo() {
    // After a failed load the incident kept may not be the database's: the file keeps its own.
    if (!gIniPath.isEmpty() && gConnection && !gIncidentUnconfirmed) {
        bool written = false;
        if (gMSDE) {
            DalvoSettings run;
            run.server = gServer;
            run.database = gDatabase;
            run.incident = gIncidentID;
            written = WriteRunSettings(gIniPath, run);
        } else {
            // The desktop database's path is no server database to come back to.
            written = WriteIncidentSetting(gIniPath, gIncidentID);
        }
        if (!written) DebugLog(QStringLiteral("the settings could not be written back to ") + gIniPath);
    }
    DebugLog(QStringLiteral("program ends"));
    corvane::Security().CloseDBConn();
    gConnection.reset();
}

} // namespace dalvo
