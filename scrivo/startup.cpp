#include "scrivo/startup.h"

#include "corvane/servers.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/profile/profile.h"
#include "platform/vb/error.h"
#include "scrivo/guard.h"
#include "scrivo/invoicewidgets.h"

#include <QPointer>
#include <limits>
#include <map>

namespace scrivo {

namespace {

struct Opener {
    FormOpener open;
    QPointer<QWidget> window;
};

std::map<int, Opener>& forms_() {
    static std::map<int, Opener> table;
    return table;
}

const char* const kFieldNames[] = {
    "incident id", "report number", "selection",       "server/database",
    "user id",     "password",      "SQL Server flag", "manage-all-incidents flag",
    "timing flag"};

[[noreturn]] void refuse(int number, int field, const QString& problem) {
    throw vb::Error(number, QStringLiteral("Field %1 (%2) of the command line %3")
                                .arg(field)
                                .arg(QLatin1String(kFieldNames[field - 1]), problem));
}

qint64 wholeNumber(const QStringList& fields, int field, qint64 low, qint64 high) {
    const QString text = fields[field - 1].trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) refuse(13, field, QStringLiteral("is not a whole number."));
    if (n < low || n > high) refuse(6, field, QStringLiteral("is out of range."));
    return n;
}

bool flag(const QStringList& fields, int field) {
    const QString text = fields[field - 1].trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    refuse(13, field, QStringLiteral("is neither True nor False."));
}

// The names follow the fixed text: the server and database handed over, or that none was
// opened when the user gave up the server box with nothing handed over.
void connectFailed(const RunState& s) {
    const QString tried =
        s.gServer.trimmed().isEmpty() || s.gCatalog.trimmed().isEmpty()
            ? QStringLiteral("No server and database were opened. Start the report viewer again and choose "
                             "them in its server box.")
            : corvane::serverLine(s.gServer.trimmed(), s.gCatalog.trimmed()) +
                  QStringLiteral("\nChoose the report again once the server answers, or choose another "
                                 "server or database in the box.");
    forms::msgBox(QStringLiteral("Cannot connect to the database.\n") + tried, forms::Buttons::OK,
                  forms::Icon::Critical, QStringLiteral("Scrivo Message: "));
}

bool connected(const RunState& s) {
    const ado::ConnectionPtr c = s.connection();
    return c && c->State() == ado::ObjectState::Open;
}

// Number and start year of the incident; both empty when it is not found or lacks them.
void lookUpIncident(RunState& s) {
    s.gIncidentNumber.clear();
    s.gIncidentYear.clear();
    s.gRS = ado::Recordset::create();
    if (!s.gRS->Open(QStringLiteral("SELECT IncidentNumber, StartDate FROM Incidents WHERE IncidentID = ?"),
                     s.connection(), {s.gIncidentID}, ado::CursorType::Static, ado::LockType::ReadOnly))
        throw vb::Error(3709, s.gRS->Errors().Description());
    if (!s.gRS->Eof()) {
        const QVariant number = s.gRS->Value(QStringLiteral("IncidentNumber"));
        const QVariant start = s.gRS->Value(QStringLiteral("StartDate"));
        if (!number.isNull()) s.gIncidentNumber = number.toString();
        if (!start.isNull())
            s.gIncidentYear =
                QString::number(start.toDateTime().date().year()).rightJustified(4, QLatin1Char('0'));
    }
    s.gRS->Close();
}

} // namespace

CommandLine ParseCommandLine(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 8)
        throw vb::Error(9,
                        QStringLiteral("The command line has %1 fields; the report viewer needs at least 8.")
                            .arg(fields.size()));
    CommandLine line;
    line.incidentID = static_cast<qint32>(
        wholeNumber(fields, 1, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    line.reportNumber = static_cast<int>(
        wholeNumber(fields, 2, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    line.selection = fields[2];
    const QString place = fields[3];
    const qsizetype slash = place.indexOf(QLatin1Char('/'));
    if (slash < 0) refuse(5, 4, QStringLiteral("has no \"/\" between server and database."));
    line.server = place.left(slash);
    line.database = place.mid(slash + 1);
    line.userID = fields[4];
    // The password comes on standard input, never on the command line where others can read it.
    if (!fields[5].isEmpty())
        refuse(5, 6, QStringLiteral("must be empty: the password is handed over on standard input."));
    line.msde = flag(fields, 7);
    line.manageAll = flag(fields, 8);
    if (fields.size() > 8) {
        line.timing = flag(fields, 9);
        line.timingGiven = true;
    }
    return line;
}

void ReadIniSettings() {
    State().gIniPath = profile::resolvePath(QStringLiteral("dalvo.ini"));
}

bool Main(const QString& commandLine, const QString& password) {
    forms::Hourglass hourglass;
    RunState& s = State();
    try {
        s.gManageAll = false;
        ReadIniSettings();
        if (commandLine.trimmed().isEmpty()) {
            s.gMSDE = true;
            s.gServer.clear();
            s.gCatalog.clear();
            s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), s.gIniPath, s.gServer, s.gCatalog, false, {},
                                      {}, {});
            if (!connected(s)) {
                connectFailed(s);
                return false;
            }
            s.gConnectString = s.connection()->ConnectionString();
            s.gReportNumber = 0;
            return OpenReportForm();
        }
        const CommandLine line = ParseCommandLine(commandLine);
        s.gArgs = commandLine.split(QLatin1Char(','));
        s.gIncidentID = line.incidentID;
        s.gReportNumber = line.reportNumber;
        s.gSelectedID = line.selection;
        s.gServer = line.server;
        s.gCatalog = line.database;
        s.gMSDE = line.msde;
        s.gManageAll = line.manageAll;
        if (line.timingGiven) s.gTiming = line.timing;
        s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), s.gIniPath, s.gServer, s.gCatalog, false,
                                  line.userID, password, {});
        if (!connected(s)) {
            connectFailed(s);
            return false;
        }
        s.gConnectString = s.connection()->ConnectionString();
        lookUpIncident(s);
        return OpenReportForm();
    } catch (const std::exception& e) {
        const auto* v = dynamic_cast<const vb::Error*>(&e);
        forms::msgBox(QStringLiteral("No Connection to Database!\r\n") +
                          QString::number(v ? v->number() : 0) + QStringLiteral(" Desc: ") + ErrorText(e),
                      forms::Buttons::OK, forms::Icon::Critical, ProgramTitle());
        return false;
    }
}

void RegisterForm(int reportNumber, FormOpener opener) {
    forms_()[reportNumber].open = std::move(opener);
}

QWidget* OpenForm(int reportNumber) {
    const auto it = forms_().find(reportNumber);
    return it == forms_().end() ? nullptr : it->second.window.data();
}

bool OpenReportForm() {
    const auto it = forms_().find(State().gReportNumber);
    if (it == forms_().end() || !it->second.open) return false;
    QWidget* window = it->second.open();
    it->second.window = window;
    // Closing the menu ends the viewer; every report's window closes on Escape.
    if (window && it->first != 0) CloseOnEscape(window);
    return window != nullptr;
}

bool TableExists(const QString& name) {
    const ado::ConnectionPtr c = State().connection();
    if (!c || c->State() != ado::ObjectState::Open) return false;
    // "#tmp" is the connection's own temporary table.
    const QString relation =
        name.startsWith(QLatin1Char('#')) ? QStringLiteral("pg_temp.") + name.mid(1).toLower() : name;
    auto rows = ado::Recordset::create();
    if (!rows->Open(QStringLiteral("SELECT to_regclass(?) IS NOT NULL AS found"), c, {relation},
                    ado::CursorType::Static, ado::LockType::ReadOnly) ||
        rows->Eof())
        return false;
    return rows->Value(0).toBool();
}

} // namespace scrivo
