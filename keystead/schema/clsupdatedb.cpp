/*
 * Brings a database up to the 4.26 objects when its version lies between 4.21 and 4.25.
 * ExecuteUpdate reads the version, refuses older ones, finds a login, connects and runs the update
 * once, with a row in the version table marking it as done. Failures leave a number and a text in
 * the object, cleared at the start of the next run.
 */
#include "keystead/schema/clsupdatedb.h"

#include "keystead/schema/mod426.h"
#include "keystead/serverlogins.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

namespace keystead {

namespace {

const qint32 kPriorVersion = 999999;
const double kFirstVersion = 4.21;
const double kLastVersion = 4.25;

} // namespace

clsUpdateDb::clsUpdateDb(std::optional<ServerLogin> login)
    : m_login(login)
    , m_dbUtils(std::move(login))
    , m_connection(ado::Connection::create()) {}

clsUpdateDb::~clsUpdateDb() = default;

QString clsUpdateDb::liftedModule() {
    return QStringLiteral("Update426");
}

void clsUpdateDb::fail(qint32 number, const QString& text) {
    m_errorNumber = number;
    m_errorText = text;
}

// The number and text are copied before the connection is closed, and the constant false lets
// callers fail in one statement.
bool clsUpdateDb::failFromConnection() {
    fail(static_cast<qint32>(m_connection->Errors().Number()), m_connection->Errors().Description());
    m_connection->Close();
    return false;
}

bool clsUpdateDb::ExecuteUpdate(const QString& server, const QString& database) {
    m_errorNumber = 0;
    m_errorText.clear();

    const QString version = m_dbUtils.GetDbVersion(server, database);
    if (version.isEmpty()) {
        fail(m_dbUtils.GetErrorCode().toInt(), m_dbUtils.GetErrorDescription().toString());
        return false;
    }
    if (vb::Val(version.left(4)) < kFirstVersion) {
        fail(kPriorVersion, QStringLiteral("Version ") + version + QStringLiteral(" is prior to 4.21"));
        return false;
    }

    const LoginLookup tool = m_login ? LoginLookup{m_login, {}} : administrationLogin(server);
    if (!tool.login) {
        fail(static_cast<qint32>(ado::err::LoginFailed), tool.error);
        return false;
    }
    if (!m_connection->Open(connectionText(*tool.login, server, database))) return failFromConnection();

    double number = 0;
    try {
        // The check above read only the first four characters; here the whole text must be a
        // number, or the run ends with the conversion's error.
        number = vb::CDbl(QVariant(version));
    } catch (const vb::Error& e) {
        fail(e.number(), e.description());
        m_connection->Close();
        return false;
    }

    // A version above 4.25 needs nothing and still counts as success.
    if (number >= kFirstVersion && number <= kLastVersion) {
        const ado::RecordsetPtr lifted = m_connection->Execute(
            QStringLiteral("SELECT 1 FROM version WHERE module = '%1'").arg(liftedModule()));
        if (!lifted) return failFromConnection();
        const bool done = !(lifted->Bof() && lifted->Eof());
        lifted->Close();
        if (!done) {
            // The marker row goes in last, so a run that fails earlier leaves no marker and the
            // update is tried again next time.
            if (!mod426::RunUpdate426(m_connection)) return failFromConnection();
            // The closing statement: the database now holds the 4.26 objects.
            if (!m_connection->Execute(
                    QStringLiteral("INSERT INTO version (module, version) VALUES ('%1', '4.26')")
                        .arg(liftedModule())))
                return failFromConnection();
        }
    }
    m_connection->Close();
    return true;
}

} // namespace keystead
