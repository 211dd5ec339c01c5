#pragma once
// The posting rules on the program's connection, run on both dialects: the suite database
// (gMSDE True) and a legacy desktop database file (gMSDE False).

#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/globals.h"
#include "tests/support/dialects.h"

namespace dalvo::test {

class PostingDialects : public testsupport::DialectTest {
protected:
    void SetUp() override {
        dalvo::ResetGlobals();
        dalvo::ResetPostingGlobals();
        testsupport::DialectTest::SetUp();
        if (HasFatalFailure()) return;
        dalvo::gMSDE = !legacy();
        dalvo::gConnection = conn;
    }
    void TearDown() override {
        testsupport::DialectTest::TearDown();
        dalvo::ResetGlobals();
        dalvo::ResetPostingGlobals();
    }
};

} // namespace dalvo::test
