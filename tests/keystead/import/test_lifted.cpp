// The import into a database the schema update lifted from an older version: the same rows as
// into a new one.

#include "tests/keystead/import/importtest.h"

#include "keystead/schema/clsupdatedb.h"

namespace oldversions {
void shape(const testsupport::TestDatabase& db, const QString& version);
}

using namespace importtest;

TEST_F(Import, ALiftedDatabaseTakesTheSample) {
    w.reset();
    oldversions::shape(db, "4.23");
    keystead::clsUpdateDb update;
    ASSERT_TRUE(update.ExecuteUpdate("(local)", db.name()))
        << update.GetErrorDescription().toString().toStdString();
    open();
    load(sampleFile("sample.txt"));
    // Its incidents are offered for matching; the exported one is added.
    ASSERT_EQ(w->ImportStep, "Match/Add Incident");
    w->cmdAddAll_Click();
    w->cmdNext_Click();
    ASSERT_EQ(w->ImportStep, "Add Resources");
    w->cmdAddAll_Click();
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(boxes(), QStringList({"The import process is complete."}));
    EXPECT_EQ(sql("SELECT importincid || incidentname FROM incidents WHERE importincid <> 0"),
              "9000123456BEARS DEN COMPLEX");
    EXPECT_EQ(sql("SELECT name || '|' || status || configuration || parentid || '|' || importresid || '|' || "
                  "catid || "
                  "'|' || mobdate FROM resources WHERE importresid = 1002"),
              "O'BRIEN DOZER|FS0|1002|E|2004-07-17 00:00:00");
}
