#include "tovan/frame/startup.h"

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "corvane/suitefolder.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "platform/server/localserver.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/settings.h"
#include "tovan/frame/tableview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tovan {

namespace {

const QString kSection = QStringLiteral("Tovan");

void say(const QString& text, const QString& title = {}) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title.isEmpty() ? ProgramTitle() : title);
}

// A step after the connection that cannot read its object stops the sequence.
bool failed(const QString& object, const QString& error) {
    forms::setHourglass(false);
    say(QStringLiteral("Unable to read ") + object + QStringLiteral(" - ") + error);
    return false;
}

bool readDatabaseVersion(QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("select * from version"), gCheckinConnection, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly)) {
        *error = rs->Errors().Description();
        return false;
    }
    gCheckinDatabaseVersion.clear();
    for (; !rs->Eof(); rs->MoveNext())
        if (vb::Text(rs->Value(QStringLiteral("module"))) == QLatin1String("Database"))
            gCheckinDatabaseVersion = vb::Text(rs->Value(QStringLiteral("version")));
    rs->Close();
    return true;
}

// The lowest IncidentID, 0 when there is none; false when Incidents cannot be read.
bool firstIncident(qint32* id, QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("select min(incidentid) from incidents"), gCheckinConnection,
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = rs->Errors().Description();
        return false;
    }
    *id = rs->Eof() ? 0 : vb::Nz(rs->Value(0)).toInt();
    rs->Close();
    return true;
}

QString connect(bool showPicker) {
    corvane::Security security;
    return security.dbConnStrMSDE(QStringLiteral("Tovan"), TovanIniPath(), gCheckinServer, gCheckinDatabase,
                                  showPicker, {}, {}, {});
}

} // namespace

QString TovanIniPath() {
    return profile::resolvePath(QStringLiteral("tovan.ini"));
}

QString AddBackslash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString GetIniString(const QString& fileName, const QString& section, const QString& key,
                     const QString& defaultValue) {
    QString buffer;
    profile::GetPrivateProfileString(section, key, defaultValue, &buffer, 255, fileName);
    const int nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value) {
    profile::WritePrivateProfileString(section, key, value, fileName);
}

QString ReadIniSetting(const QString& key) {
    if (key != QLatin1String("CATALOG") && key != QLatin1String("SERVER")) return {};
    return GetIniString(TovanIniPath(), kSection, key, {});
}

QString ReadSuiteBuildText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QStringLiteral("unknown");
    // A text written outside the suite: no more than a line of it.
    QString line = QString::fromUtf8(file.readLine(256));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool IsVersionTooOld(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2) return true;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = !part.isEmpty();
        for (QChar c : part)
            ok = ok && c.isDigit();
        const int n = ok ? part.toInt(&ok) : 0;
        if (!ok || n > 32767) return true;
        numbers[i] = n;
    }
    const int major = numbers[0], minor = numbers[1], build = numbers[2];
    if (major != 5) return major < 5;
    if (minor != 0) return minor < 0;
    return build < 6;
}

bool CheckDatabaseVersion() {
    return IsVersionTooOld(gCheckinDatabaseVersion);
}

QString VersionMessage(const QString& version, const QString& tried) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("You are trying to connect to a prior year database (version ") + version +
           QStringLiteral(
               ").  This version of Tovan requires a 2005 database (version 5.01.00 or greater).") +
           crlf + crlf + QStringLiteral("Options:") + crlf +
           QStringLiteral(
               "1)  If you're using a 2004 database (version 4.xx) you must upgrade it using the Lurra "
               "(Lurra) utility.  Select the Cancel button below.") +
           crlf + crlf +
           QStringLiteral(
               "2)  If you're trying to open a 2005 database, select the OK button below and let Corvane "
               "check for existing servers/databases.  Once this is done, the Server and Database "
               "Selection window will appear.  Select or type the server name with \\Corvane at the end "
               "(ex. ") +
           server::LocalServer::instanceName() +
           QStringLiteral("), then select or type the database name and select the OK button.") +
           (tried.isEmpty() ? QString() : crlf + crlf + tried);
}

bool LoadFieldSizes(QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("select * from q_dataentry where 1 = 0"), gCheckinConnection,
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = rs->Errors().Description();
        return false;
    }
    gFieldSizes.clear();
    for (ado::Field& f : rs->Fields()) {
        const ado::DataType t = f.Type();
        const bool text = t == ado::DataType::VarChar || t == ado::DataType::VarWChar ||
                          t == ado::DataType::Char || t == ado::DataType::WChar ||
                          t == ado::DataType::LongVarChar || t == ado::DataType::LongVarWChar ||
                          t == ado::DataType::BSTR;
        const long size = f.DefinedSize();
        FieldKind kind = FieldKind::Other;
        switch (t) {
        case ado::DataType::Date:
        case ado::DataType::DBDate:
        case ado::DataType::DBTime:
        case ado::DataType::DBTimeStamp:
            kind = FieldKind::Date;
            break;
        case ado::DataType::SmallInt:
        case ado::DataType::Integer:
        case ado::DataType::TinyInt:
        case ado::DataType::UnsignedTinyInt:
        case ado::DataType::BigInt:
        case ado::DataType::Single:
        case ado::DataType::Double:
        case ado::DataType::Currency:
        case ado::DataType::Decimal:
        case ado::DataType::Numeric:
            kind = FieldKind::Number;
            break;
        default:
            if (text) kind = FieldKind::Text;
        }
        // Unbounded text, or more than an edit box holds, sets no limit.
        gFieldSizes.add(f.Name(), text && size > 0 && size <= 32767 ? static_cast<int>(size) : 0, kind);
    }
    rs->Close();
    return true;
}

bool OpenDatabase(bool showPicker) {
    for (;;) {
        if (showPicker && gPreviousServer.isEmpty() && gPreviousDatabase.isEmpty()) {
            gPreviousServer = gCheckinServer;
            gPreviousDatabase = gCheckinDatabase;
        }
        forms::setHourglass(false);
        gCheckinConnectString = connect(showPicker);
        if (gCheckinConnectString.isEmpty()) {
            if (!showPicker) return false;
            // Given up in the picker: back to the database that was open before.
            gCheckinServer = gPreviousServer;
            gCheckinDatabase = gPreviousDatabase;
            gPreviousServer.clear();
            gPreviousDatabase.clear();
            gCheckinConnectString = connect(false);
            if (gCheckinConnectString.isEmpty()) {
                gCheckinConnection.reset();
                return false;
            }
            showPicker = false;
        }
        forms::Hourglass hourglass;
        gCheckinConnection = corvane::Security().dbConn();
        if (!gCheckinConnection) {
            forms::setHourglass(false);
            say(QStringLiteral("Database Unavailable - no connection"));
            return false;
        }
        QString error;
        if (!readDatabaseVersion(&error)) return failed(QStringLiteral("Version"), error);
        if (CheckDatabaseVersion()) {
            forms::setHourglass(false);
            const forms::Answer answer = forms::msgBox(
                VersionMessage(gCheckinDatabaseVersion,
                               corvane::serverLine(gCheckinServer, gCheckinDatabase)),
                forms::Buttons::OKCancel, forms::Icon::None, QStringLiteral("Incorrect Database Version"));
            if (answer == forms::Answer::OK) {
                gCheckinDatabase.clear();
                continue;
            }
            if (!showPicker) {
                gCheckinConnection.reset();
                return false;
            }
            gCheckinServer = gPreviousServer;
            gCheckinDatabase = gPreviousDatabase;
            showPicker = false;
            continue;
        }
        gPreviousServer.clear();
        gPreviousDatabase.clear();
        if (!ReadCheckinSettings(gCheckinConnection, &error))
            return failed(QStringLiteral("defaults"), error);
        if (!LoadFieldSizes(&error)) return failed(QStringLiteral("q_dataentry"), error);
        if (!LoadLookupLists(&error))
            return failed(error.section(QLatin1Char(':'), 0, 0), error.section(QStringLiteral(": "), 1));
        ShowTableView();
        if (frmMain* main = MainForm()) main->ShowStatus();
        if (Hooks().SelectEntryForm) Hooks().SelectEntryForm();
        qint32 first = 0;
        if (!firstIncident(&first, &error)) return failed(QStringLiteral("Incidents"), error);
        if (first == 0) {
            forms::setHourglass(false);
            say(QStringLiteral(
                    "There are no incidents defined in the database.  At least one incident must be "
                    "defined."),
                QStringLiteral("Initializing Incidents ..."));
            if (Hooks().ShowIncidentsModal) Hooks().ShowIncidentsModal();
        } else {
            gCurrentIncidentID = first;
        }
        forms::doEvents();
        forms::setHourglass(false);
        return true;
    }
}

bool StartProgram() {
    forms::Hourglass hourglass;
    gSuiteBuildText = ReadSuiteBuildText(corvane::BuildVersionFilePath());
    gReportFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("standard_reports"));
    gCheckinDatabase = ReadIniSetting(QStringLiteral("CATALOG"));
    gCheckinServer = ReadIniSetting(QStringLiteral("SERVER"));
    corvane::followChosenServer(gCheckinServer, gCheckinDatabase);
    OpenDatabase(false);
    return MainForm() != nullptr;
}

bool StartProgramReported() {
    bool open = false;
    if (forms::runReported([&] { open = StartProgram(); }, QStringLiteral("start-up"))) return open;
    // Failed part way: the program goes on when its main window came up, else it ends.
    return MainForm() != nullptr && MainForm()->isVisible();
}

} // namespace tovan
