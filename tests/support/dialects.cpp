#include "tests/support/dialects.h"

#include "database/suitedb.h"
#include "platform/vb/value.h"

#include <stdexcept>

namespace testsupport {

DialectDatabase::DialectDatabase(Dialect dialect)
    : m_dialect(dialect) {
    if (dialect == Dialect::Server) {
        m_server = std::make_unique<TestDatabase>();
        return;
    }
    if (!m_dir.isValid()) throw std::runtime_error("no temporary folder for the legacy database");
    m_file = m_dir.filePath(QStringLiteral("incident.mdb"));
    QString why;
    if (!suitedb::createLegacyDatabase(m_file, &why))
        throw std::runtime_error("cannot create the legacy database: " + why.toStdString());
}

QString DialectDatabase::adoConnectionString() const {
    return m_server ? m_server->adoConnectionString()
                    : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_file;
}

ado::ConnectionPtr DialectDatabase::connect() const {
    auto conn = ado::Connection::create();
    if (conn->Open(adoConnectionString())) return conn;
    ADD_FAILURE() << "cannot open the " << (legacy() ? "legacy" : "suite")
                  << " database: " << conn->Errors().Description().toStdString();
    return nullptr;
}

void DialectTest::SetUp() {
    db = std::make_unique<DialectDatabase>(GetParam());
    conn = db->connect();
    ASSERT_NE(conn, nullptr);
}

void DialectTest::TearDown() {
    if (conn) conn->Close();
}

void DialectTest::exec(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(conn->Execute(sql, params)) << sql.toStdString() << ": " << error();
}

QString DialectTest::scalar(const QString& sql, const QVariantList& params) {
    ado::Recordset rs;
    if (!rs.Open(sql, conn, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        ADD_FAILURE() << sql.toStdString() << ": " << error();
        return {};
    }
    return rs.Eof() ? QString() : vb::Text(rs.Value(0));
}

std::string DialectTest::error() const {
    return conn ? conn->Errors().Description().toStdString() : std::string("no connection");
}

std::string dialectName(const ::testing::TestParamInfo<Dialect>& info) {
    return info.param == Dialect::Server ? "Server" : "Legacy";
}

} // namespace testsupport
