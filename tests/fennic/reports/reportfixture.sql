-- reportfixture.sql: the cost-report fixture. Load it into a fresh suite database
-- (reporttest::loadReportFixture in tests/fennic/reports/reportfixture.h) with the test clock
-- held at 2004-07-20 (reporttest::kFixtureToday); rows dated 2004-07-21 lie after "today".
--
-- Incident 1 'OR-BLU-001' Blue Ridge:
--   101 Crew 7         C2   daily only: 07/12 actual (acct 1, div 1), 07/13 (acct 0, div 0), 07/21 (after today)
--   102 Engine 12      E3   3 daily rows of 100 (07/12-07/14, acct 0/NULL, div 1) and 2 air-day rows of 500
--                           (07/10 acct 5 "Crew's" div 2, 07/11 acct NULL div NULL)
--   103 Helo 3HX       HEL  air-day only (kind without kind-like group, home unit not in l_homeunit)
--   104 Finance Chief  OSF  OS overhead, no agency; daily rows with NULL quantity, NULL unit cost, NULL units, and one whole
--   105 Div Sup A      ODS  OD overhead; one underutilized (-1) and one plain (0) daily row
--   106 Supply Unit    SUPL no cost rows; kind-like id with no group row; status D without release date
--   107 Caterer        CAT  one actual and three estimated daily rows (unposted time), unit cost 1,234.25
-- Incident 2 'CA-OBR-002' O'Brien:
--   201 Crew 9         C2   daily 07/12 and 07/19 of 200 (div 3)
--   202 Engine 5       E3   one air-day row of 900
-- Codes with apostrophes: agency BL'M, accrual O'B, accounting Crew's, home unit description O'Brien Unit.
-- Home units: ORBLU local -1, CAOBR local 0, ZZUNK not in the table, 104 none.
-- Acres: FIL 3 with NVC values of three categories, FIL 4 without. Benchmarks: 'crew %' in other letter
-- case with a fractional standard, kind items 'c2' and 'E3'.

-- A new suite database ships standard code rows; the fixture keeps only its own.
DELETE FROM l_rates;
DELETE FROM l_kind;
DELETE FROM l_kindgrouprpt;
DELETE FROM l_section;
DELETE FROM l_ratetype;
DELETE FROM l_shift;
DELETE FROM l_agency;
DELETE FROM l_agencygroup;
DELETE FROM l_rategroup;
DELETE FROM l_homeunit;
DELETE FROM l_oblig;
DELETE FROM l_ratearea;
DELETE FROM nvc;
DELETE FROM l_nvctype;
DELETE FROM l_cost;

INSERT INTO incidents (incidentid, incidentnumber, incidentname, incidentlocation, startdate, enddate, incidentstate)
VALUES (1, 'OR-BLU-001', 'Blue Ridge', 'Bend', '2004-07-10', NULL, 'OR'),
       (2, 'CA-OBR-002', 'O''Brien', 'Yreka', '2004-07-12', '2004-07-30', 'CA');

INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription) VALUES
    (10, 'KindLike', 'CRW', 'Crews'),
    (11, 'KindLike', 'ENG', 'Engines'),
    (12, 'KindLike', 'OS', 'Overhead Support'),
    (13, 'KindLike', 'OD', 'Overhead Direct'),
    (14, 'KindLike', 'CAT', 'Catering'),
    (20, 'KindGroup', 'C', 'Crew Group'),
    (21, 'KindGroup', 'E', 'Equipment Group'),
    (22, 'KindGroup', 'S', 'Support Group'),
    (23, 'KindGroup', 'M', 'Misc Group'),
    (30, 'Cat1A', 'A1', 'Line Resources');

INSERT INTO l_section (code, description) VALUES
    ('OPS', 'Operations'), ('FIN', 'Finance'), ('LOG', 'Logistics'), ('AIR', 'Air Operations');

INSERT INTO l_ratetype (ratetypeid, ratetypecode, description) VALUES (1, 'DAY', 'Daily'), (2, 'HR', 'Hourly');
INSERT INTO l_shift (shiftid, shiftcode, description) VALUES (1, 'D', 'Day'), (2, 'N', 'Night');

INSERT INTO l_kind (kindcode, kinddesc, sectioncode, direct, aircraft, quantity, units, ratetypeid, people,
                    kindlike, kindgroup, graphgroup, cat1a, cat1b) VALUES
    ('C2', 'Type 2 Crew', 'OPS', 1, 0, 1, 1, 1, 20, 10, 20, 0, 30, 0),
    ('E3', 'Type 3 Engine', 'OPS', 1, 0, 1, 1, 1, 3, 11, 21, 0, 30, 0),
    ('OSF', 'Finance Overhead', 'FIN', 0, 0, 1, 1, 1, 1, 12, 22, 0, 0, 0),
    ('ODS', 'Division Supervisor', 'OPS', 1, 0, 1, 1, 1, 1, 13, NULL, 0, 0, 0),
    ('HEL', 'Helicopter', 'AIR', 1, 1, 1, 1, 2, NULL, NULL, 21, 0, 0, 0),
    ('SUPL', 'Supply Unit', 'LOG', 0, 0, 1, 1, 1, 2, 99, 23, 0, 0, 0),
    ('CAT', 'Caterer', 'LOG', 0, 0, 1, 1, 1, 5, 14, 22, 0, 0, 0);

INSERT INTO l_agencygroup (agencygroupid, agencygroupcode, description) VALUES (1, 'F', 'Federal'), (2, 'P', 'Private');
INSERT INTO l_rategroup (rategroupid, rategroupcode, description) VALUES (1, 'FED', 'Federal Rates'), (2, 'ST', 'State Rates');
INSERT INTO l_agency (agencycode, agencygroupid, rategroupid, agencydesc, contracting) VALUES
    ('USFS', 1, 1, 'Forest Service', 0),
    ('BL''M', 1, 2, 'Bureau''s Land', 0),
    ('PVT', 2, 0, 'Private Contractor', 1);

INSERT INTO l_homeunit (homeunitcode, homeunitdesc, agencycode, "local") VALUES
    ('ORBLU', 'Blue Unit', 'USFS', -1),
    ('CAOBR', 'O''Brien Unit', 'BL''M', 0);

INSERT INTO l_oblig (obligcode, obligdesc) VALUES ('A1', 'Accrual One'), ('O''B', 'Obligation''s Own');

INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode) VALUES
    (1, 1, 'P0A1B2', 'USFS'),
    (5, 1, 'Crew''s', 'USFS'),
    (3, 2, 'Q9ZZ', 'USFS');

INSERT INTO division (divisionid, incidentid, divisioncode, description, fedpct, statepct, otherpct) VALUES
    (1, 1, 'A', 'Division A', 60, 40, 0),
    (2, 1, 'B', 'Branch''s B', 50, 25, 25),
    (3, 2, 'Z', 'Zulu', 100, 0, 0);

INSERT INTO resources (incidentid, resourceid, name, agencycode, contagencycode, homeunitcode, kindcode, assigndate,
                       checkindate, releasedate, status, requestnumber, remarks, obligcode) VALUES
    (1, 101, 'Crew 7', 'USFS', NULL, 'ORBLU', 'C2', '2004-07-11', '2004-07-11', NULL, 'C', 'C-7', 'Hotshots', 'A1'),
    (1, 102, 'Engine 12', 'BL''M', 'PVT', 'CAOBR', 'E3', NULL, '2004-07-09', NULL, 'C', 'E-12', NULL, 'O''B'),
    (1, 103, 'Helo 3HX', 'USFS', NULL, 'ZZUNK', 'HEL', '2004-07-15', '2004-07-14', NULL, 'C', 'A-3', NULL, NULL),
    (1, 104, 'Finance Chief', NULL, NULL, NULL, 'OSF', '2004-07-12', '2004-07-12', NULL, 'C', 'O-4', NULL, 'A1'),
    (1, 105, 'Div Sup A', 'USFS', NULL, 'ORBLU', 'ODS', '2004-07-12', '2004-07-12', '2004-07-14', 'D', 'O-5', NULL, NULL),
    (1, 106, 'Supply Unit', 'PVT', NULL, 'CAOBR', 'SUPL', '2004-07-13', '2004-07-13', NULL, 'D', 'S-6', 'No rows', NULL),
    (1, 107, 'Caterer', 'PVT', 'PVT', 'ORBLU', 'CAT', '2004-07-12', '2004-07-12', NULL, 'C', 'S-7', NULL, 'A1'),
    (2, 201, 'Crew 9', 'USFS', NULL, 'ORBLU', 'C2', '2004-07-12', '2004-07-12', NULL, 'C', 'C-9', NULL, NULL),
    (2, 202, 'Engine 5', 'BL''M', NULL, 'CAOBR', 'E3', '2004-07-16', '2004-07-16', NULL, 'C', 'E-5', NULL, NULL);

INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid, shiftid, ratetypeid,
                   underutilized, costupdatelevel, accountingid) VALUES
    (1, 101, '2004-07-12', 1, 4500, 1, 1, 1, 1, 0, 'A', 1),
    (2, 101, '2004-07-13', 1, 4500, 1, 0, 1, 1, 0, 'E', 0),
    (3, 101, '2004-07-21', 1, 4500, 1, NULL, NULL, 1, 0, 'E', NULL),
    (4, 102, '2004-07-12', 1, 100, 1, 1, 1, 1, 0, 'A', 0),
    (5, 102, '2004-07-13', 1, 100, 1, 1, 2, 1, 0, 'A', NULL),
    (6, 102, '2004-07-14', 1, 100, 1, 1, 2, 1, 0, 'A', NULL),
    (7, 104, '2004-07-12', NULL, 350, 1, 1, 1, 1, 0, 'E', 1),
    (8, 104, '2004-07-13', 1, NULL, 1, 1, 1, 1, 0, 'E', 1),
    (9, 104, '2004-07-14', 1, 350, NULL, 1, 1, 1, 0, 'E', 1),
    (10, 104, '2004-07-15', 1, 350, 1, 1, 1, 1, 0, 'E', 1),
    (11, 105, '2004-07-12', 1, 600, 1, 2, 1, 1, -1, 'E', 5),
    (12, 105, '2004-07-13', 1, 600, 1, 2, 1, 1, 0, 'E', 5),
    (13, 107, '2004-07-12', 2, 1234.25, 1, 1, 1, 1, -1, 'A', 1),
    (14, 107, '2004-07-13', 2, 1234.25, 1, 1, 1, 1, 0, 'E', 1),
    (15, 107, '2004-07-14', 2, 1234.25, 1, 1, 1, 1, 0, 'E', 1),
    (16, 107, '2004-07-15', 2, 1234.25, 1, 1, 1, 1, 0, 'E', 1),
    (17, 201, '2004-07-12', 1, 200, 1, 3, 1, 1, 0, 'A', 3),
    (18, 201, '2004-07-19', 1, 200, 1, 3, 1, 1, 0, 'A', 3);

INSERT INTO airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, dolret, dolwater, dolother, hrstotal,
                    hrswater, hrsother, numtrips, numpasg, numlbscargo, galret, galwater, loads, accountingid) VALUES
    (1, 102, 2, 2, '2004-07-10', 500, 0, 500, 0, 2, 2, 0, 1, 0, 0, 0, 300, 3, 5),
    (2, 102, NULL, 1, '2004-07-11', 500, 500, 0, 0, 2, 0, 0, 1, 0, 0, 200, 0, 2, NULL),
    (3, 103, 1, 2, '2004-07-15', 2500.75, 1000, 1000, 500.75, 3.5, 1.5, 2, 4, 6, 250, 400, 600, 5, 1),
    (4, 202, 3, 1, '2004-07-16', 900, 0, 900, 0, 1, 1, 0, 1, 0, 0, 0, 150, 1, 3);

INSERT INTO acres (acresid, incidentid, acresdate, fil, acres, fueltype, potential, hainesindex, resvalue) VALUES
    (1, 1, '2004-07-12', 3, 1500, 'Timber', 'High', 5, 'Homes'),
    (2, 1, '2004-07-13', 4, 2500, 'Grass', 'Low', 3, NULL),
    (3, 2, '2004-07-12', 3, 10.5, 'Brush', 'Moderate', 4, 'Ranch');

INSERT INTO l_nvctype (nvctypeid, nvctypecode, description) VALUES
    (1, 1, 'Timber'), (2, 2, 'Watershed'), (3, 3, 'Recreation');
INSERT INTO nvc (nvcid, nvctypeid, fil, nvcperacre) VALUES (1, 1, 3, 100), (2, 2, 3, 50), (3, 3, 3, 25);

INSERT INTO l_cost (costid, item, standardvalue, maxvalue, costtype, standarddeviation) VALUES
    (1, 'crew %', 2.7, NULL, 'Efficiency', 1.5),
    (2, 'Support %', 10, NULL, 'Efficiency', NULL),
    (3, 'Aircraft %', 20.5, NULL, 'Efficiency', 2),
    (4, 'Non-Personnel Support Cost Per Person', 100, NULL, 'Efficiency', 0),
    (5, 'Ratio of Support Personnel To Direct Personnel', 50, NULL, 'Efficiency', 0),
    (6, 'Support Cost/Direct Cost', 25, NULL, 'Efficiency', 0),
    (7, 'Cost Per Acre', 1, NULL, 'Efficiency', 0),
    (8, 'No Such Measure', 1, NULL, 'Efficiency', 0),
    (9, 'c2', 3000.5, 4000, 'Resource Cost', 10),
    (10, 'E3', 90, 150, 'Resource Cost', 5);

INSERT INTO l_ratearea (areaid, description, status) VALUES (1, 'Area West', 'A');
INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, updateddate) VALUES
    (1, 'C2', 1, 1, 1, 4500, 'Crew''s day', '2004-01-01'),
    (2, 'E3', 1, 2, 1, 100, NULL, '2004-01-02'),
    (3, 'E3', 2, 9, 1, 50, 'no rate group', '2004-01-03');
