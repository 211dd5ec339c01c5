#include "database/suitedb.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

TEST(SuiteDatabase, NewDatabaseCarriesTheVersionRows) {
    testsupport::TestDatabase db;
    EXPECT_EQ(db.scalar("select version from version where module = 'database'"), "5.01.00");
    EXPECT_EQ(db.scalar("select version from version where module = 'MergeVersion'"), "5.01.00");
}

TEST(SuiteDatabase, CreateRefusesATakenName) {
    testsupport::TestDatabase db;
    QString error;
    EXPECT_FALSE(suitedb::createSuiteDatabase(testsupport::cluster(), db.name(), &error));
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
}
