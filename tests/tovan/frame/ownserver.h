#pragma once
// The check-in program on a database server of the test's own, which the test may stop: a crew
// in one incident, an overhead person and an engine in the other, the program's settings naming
// that server.

#include "tests/corvane/privateserver.h"
#include "tests/tovan/frame/framedb.h"

namespace tovantest {

class OwnServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgram();
        ASSERT_TRUE(own.ok());
        QString error;
        ASSERT_TRUE(own.server().execute(
            "embers",
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(3, 'Alder Creek', 'CA-KNF-003', '2024-08-02'), (7, 'Bear Ridge', 'OR-DEF-007', '2024-07-01'); "
            "INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, agencycode, "
            "status, "
            "numberpersonnel, parentid) VALUES (101, 7, 'C-2', 'Smith Crew', 'HC2', 'USFS', 'C', 20, 0), "
            "(105, 3, 'O-1', 'JONES, AMY', 'COOK', 'BLM', 'F', 1, 0), (106, 3, 'E-3', 'Old Engine', 'ENG6', "
            "'USFS', 'C', 3, 0)",
            &error))
            << error.toStdString();
        writeIni("SERVER", own.name());
        writeIni("CATALOG", "embers");
    }
    void TearDown() override { closeProgram(); }

    corvanetest::PrivateServer own{"EMBERS\\CORVANE", "embers"};
    testsupport::ModalGuard guard;
};

} // namespace tovantest
