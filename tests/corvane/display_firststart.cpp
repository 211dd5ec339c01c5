// A program's first start, with no server chosen yet: the server box it opens by itself leaves
// the keyboard in the other program's window the user types in, and takes it, in its own
// boxes, from a user who waited for it.

#include "corvane/security.h"
#include "tests/support/startfocus.h"

#include <gtest/gtest.h>

namespace {

class FirstStart : public ::testing::TestWithParam<testsupport::StartCase> {};

TEST_P(FirstStart, TheServerBoxTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::expectDialogStartFocus(GetParam(), [] {
        corvane::Security security;
        QString server;
        QString database;
        EXPECT_TRUE(security.dbConnStrMSDE("Dalvo", {}, server, database, false, {}, {}, {}).isEmpty())
            << "the server box cancelled opened a connection";
    });
}

INSTANTIATE_TEST_SUITE_P(Start, FirstStart, testsupport::kStartCases, testsupport::startCaseName);

} // namespace
