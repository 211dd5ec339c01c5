#include "tests/scrivo/formsdata.h"

#include "scrivo/runstate.h"

namespace scrivotest {

void FormsData::SetUp() {
    ViewerTest::SetUp();
    if (HasFatalFailure()) return;
    exec(R"SQL(
INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'BEAR RIDGE', 'OR-DEF-000101'),
    (2, 'ALDER CREEK', 'CA-KNF-000202');
INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES (10, 1, 'P1AB12', 1),
    (20, 2, 'P2CD34', 1);
INSERT INTO resources (resourceid, incidentid, name, requestnumber, collection) VALUES
    (100, 1, 'Hotshots 7', 'C-7', 1), (101, 1, 'Engine 12', 'E-12', 0), (102, 1, 'Handcrew 2', 'C-2', 1),
    (200, 2, 'Alder Crew', 'C-9', 1);
INSERT INTO persons (personid, resourceid, firstname, lastname, fedcode, pstatus, agencycode, faxphone) VALUES
    (1000, 100, 'Ann', 'Able', 'FED', 'A', 'USFS', '5415550101'),
    (1001, 100, 'Bob', 'Baker', 'FED', 'A', 'USFS', '5415550101'),
    (1002, 101, 'Cy', 'Cole', 'OTHER', 'D', 'USFS', '5035550199'),
    (1003, 101, 'Di', 'Dunn', 'AD', 'A', 'BLM', '5035550199'),
    (1004, 102, 'Fay', 'Ford', 'FED', 'A', 'BLM', '5415550101'),
    (1005, 102, 'Gil', 'Gray', 'FED', 'A', 'BLM', '20655501'),
    (2000, 200, 'Ed', 'Else', 'FED', 'A', 'CDF', '9165550123');
INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, accountingid) VALUES
    (1, 1000, '2024-07-01', '1899-12-30 06:00', '1899-12-30 18:00', 12, 10),
    (2, 1000, '2024-07-02', '1899-12-30 06:00', '1899-12-30 14:00', 8, 10),
    (3, 1001, '2024-07-01', '1899-12-30 07:00', '1899-12-30 17:00', 10, 10),
    (4, 1002, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (5, 1003, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (6, 1004, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (7, 1005, '2024-07-02', '1899-12-30 08:00', '1899-12-30 16:00', 8, 10),
    (8, 2000, '2024-07-02', '1899-12-30 08:00', '1899-12-30 20:00', 12, 20);
INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES (50, 1, 'DIRT MOVERS'), (60, 2, 'VALLEY');
)SQL");
    scrivo::State().gIncidentID = 1;
}

} // namespace scrivotest
