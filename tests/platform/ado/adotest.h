#pragma once
// What the data-access tests share: an open connection on a fresh test database.

#include "platform/ado/ado.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace adotest {

inline std::string errorsOf(const ado::Connection& c) {
    std::string out;
    for (const auto& e : c.Errors())
        out += std::to_string(e.Number) + "/" + std::to_string(e.NativeError) + " " +
               e.SQLState.toStdString() + ": " + e.Description.toStdString() + "\n";
    return out;
}

class Db : public ::testing::Test {
protected:
    void SetUp() override {
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(db.adoConnectionString())) << errorsOf(*conn);
    }
    // Runs SQL that must succeed.
    void exec(const QString& sql) {
        ASSERT_TRUE(conn->Execute(sql)) << sql.toStdString() << "\n" << errorsOf(*conn);
    }
    testsupport::TestDatabase db;
    ado::ConnectionPtr conn;
};

} // namespace adotest
