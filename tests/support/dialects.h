#pragma once
// One database of either dialect, for every test that must hold on both: a suite database on
// the test cluster, or a new legacy single-file database made by the suite's own routine
// (suitedb::createLegacyDatabase), so both hold the same tables, views and code rows.
//
//   class Postings : public testsupport::DialectTest {};
//   TEST_P(Postings, Something) {
//       exec("INSERT INTO Persons (PersonID, LastName) VALUES (?, ?)", {1, "O'Neil"});
//       EXPECT_EQ(scalar("SELECT count(*) FROM Persons"), "1");
//   }
//   CORVANE_BOTH_DIALECTS(Postings);

#include "platform/ado/ado.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport {

enum class Dialect { Server, Legacy };

class DialectDatabase {
public:
    // Throws std::runtime_error when the database cannot be made.
    explicit DialectDatabase(Dialect dialect);
    DialectDatabase(const DialectDatabase&) = delete;
    DialectDatabase& operator=(const DialectDatabase&) = delete;

    Dialect dialect() const { return m_dialect; }
    bool legacy() const { return m_dialect == Dialect::Legacy; }
    // The connection text a program opens it with (on the server, the administrator's log-in).
    QString adoConnectionString() const;
    // A new connection open on it; null, with a test failure, when it cannot be opened.
    ado::ConnectionPtr connect() const;
    // The suite database (null for a legacy file), and the legacy file ("" on the server).
    const TestDatabase* server() const { return m_server.get(); }
    const QString& file() const { return m_file; }

private:
    Dialect m_dialect;
    std::unique_ptr<TestDatabase> m_server;
    QTemporaryDir m_dir;
    QString m_file;
};

// Runs each TEST_P on a fresh database of each dialect, with conn open on it.
class DialectTest : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool legacy() const { return GetParam() == Dialect::Legacy; }

    // Runs a statement on conn; fails the test when it fails.
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as text ("" for Null or no row).
    QString scalar(const QString& sql, const QVariantList& params = {});
    // The connection's errors, for failure messages.
    std::string error() const;

    std::unique_ptr<DialectDatabase> db;
    ado::ConnectionPtr conn;
};

std::string dialectName(const ::testing::TestParamInfo<Dialect>& info);

} // namespace testsupport

// Instantiates a DialectTest fixture for both dialects ("Dialects/Fixture.Test/Server", ".../Legacy").
#define CORVANE_BOTH_DIALECTS(fixture)                                                                       \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Dialects, fixture,                                                                                   \
        ::testing::Values(::testsupport::Dialect::Server, ::testsupport::Dialect::Legacy),                   \
        ::testsupport::dialectName)
