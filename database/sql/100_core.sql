-- Core tables shared by every program: incidents, accounting codes, resources,
-- persons, contractors and equipment, postings and debits, the shared lookups
-- and the key counters.
--
-- Conventions of every table script:
--  * names are created unquoted, so every spelling the programs use folds to them;
--    digit-first and reserved names are quoted in lower case ("primary", "203_template");
--  * text is case-insensitive (citext); a column with a width uses the domain
--    citext_<width>, so the width is both enforced and readable from the catalogue
--    (information_schema.columns.domain_name) as the column's defined size;
--  * money is numeric(19,4), single-precision numbers real, flags smallint,
--    dates and times timestamp(0);
--  * keys come from usp_getNextNumber; only l_kind.kindid and customreports.report_id
--    are assigned by the database.

DO $$
DECLARE
    w int;
BEGIN
    FOREACH w IN ARRAY ARRAY[1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 18, 20, 25, 30, 34, 35, 40,
                             50, 60, 64, 75, 80, 100, 128, 200, 255, 500, 1000, 2000, 4000]
    LOOP
        EXECUTE format('CREATE DOMAIN citext_%s AS citext CHECK (char_length(VALUE) <= %s)', w, w);
    END LOOP;
END
$$;

-- Key counters: one row per table; usp_getNextNumber draws from it.
CREATE TABLE nextnumber (
    tablename citext_40 NOT NULL PRIMARY KEY,
    fieldname citext_40,
    maxnumber int NOT NULL DEFAULT 0,
    description citext_255
);

CREATE TABLE incidents (
    incidentid int NOT NULL PRIMARY KEY,
    incidentnumber citext_20,
    incidentname citext_50,
    incidentlocation citext_15,
    enddate timestamp(0),
    parentincident int,
    incidentstate citext_10,
    adminname citext_30,
    adminaddr1 citext_30,
    adminaddr2 citext_30,
    admincity citext_30,
    adminstate citext_10,
    adminzip citext_10,
    startdate timestamp(0),
    -- The import's whole-row insert relies on this column being last.
    importincid bigint DEFAULT 0
);

CREATE TABLE accountingcodes (
    accountingid int NOT NULL PRIMARY KEY,
    incidentid int,
    accountingcode citext_64,
    agencycode citext_10,
    incidentdefault smallint DEFAULT 0,
    regionunit citext_4,
    accrualaccountingcode citext_64,
    -- Programs map the duplicate-code refusal to their own message.
    CONSTRAINT accountingcodes_incident_code UNIQUE (incidentid, accountingcode)
);

CREATE TABLE resources (
    incidentid int,
    resourceid int NOT NULL PRIMARY KEY,
    name citext_100,
    agencycode citext_10,
    contagencycode citext_10,
    homeunitcode citext_10,
    kindcode citext_4,
    trainee citext_1,
    neededdate timestamp(0),
    neededtime timestamp(0),
    assigndate timestamp(0),
    checkindate timestamp(0),
    checkintime timestamp(0),
    releasedate timestamp(0),
    releasetime timestamp(0),
    status citext_1,
    numberpersonnel int,
    configuration citext_4,
    originalorderrequest citext_34,
    requestnumber citext_20,
    demobcity citext_20,
    demobstate citext_10,
    jetport citext_4,
    agreementid int,
    travelmethod citext_10,
    equipmentid int,
    mobdate timestamp(0),
    remarks citext_255,
    remarks2 citext_255,
    remarksof286 citext_255,
    other1 citext_15,
    other2 citext_15,
    other3 citext_15,
    parentid int,
    collection smallint,
    contractedresource smallint,
    withdrawn smallint,
    govtsuppliesyn smallint,
    accountingid int,
    ics204id int,
    tailnumber citext_20,
    vehicleid citext_20,
    obligcode citext_5,
    lengthofassignment int,
    -- Read as resource columns by the crew screens.
    leadername citext_100,
    companyname citext_100,
    agreementnumber citext_30,
    vehiclekind citext_50,
    lastdayoff timestamp(0),
    -- The import inserts whole rows by position and relies on these two being last,
    -- as the schema update appends them to an older database.
    importresid bigint DEFAULT 0,
    catid citext_1
);
CREATE INDEX resources_incident ON resources (incidentid);
CREATE INDEX resources_parent ON resources (parentid);

-- Additional qualifications. The merge inserts without a column list in this order;
-- trainee holds "T"/"" from check-in and "1"/"0" from converted databases.
CREATE TABLE quals (
    personid int,
    kindcode citext_4,
    resourceid int,
    trainee citext_1
);
CREATE INDEX quals_resource ON quals (resourceid);

CREATE TABLE persons (
    personid int NOT NULL PRIMARY KEY,
    resourceid int,
    firstname citext_64,
    lastname citext_30,
    middleinitial citext_1,
    ssn citext_9,
    pstatus citext_1,
    agencycode citext_10,
    kindcode citext_4,
    fedcode citext_5,
    area citext_10,
    class citext_10,
    rate numeric(19, 4),
    initemployyn smallint,
    returntravelyn smallint,
    pointofhire citext_64,
    mailaddr1 citext_30,
    mailaddr2 citext_30,
    city citext_20,
    state citext_10,
    zipcode citext_10,
    phone citext_14,
    faxphone citext_14,
    remarks citext_60,
    accountingid int,
    overheadid int,
    requestnumber citext_20,
    leaderid int,
    leader smallint,
    mobdate timestamp(0),
    econtactname citext_50,
    erelation citext_30,
    eaddress1 citext_30,
    eaddress2 citext_30,
    ecity citext_20,
    estate citext_10,
    ezipcode citext_10,
    ehomephone citext_14,
    eworkphone citext_14,
    eworkphoneext citext_6,
    paidtime smallint,
    i9yn smallint,
    i9expdt timestamp(0),
    w4yn smallint,
    demob smallint
);
CREATE INDEX persons_resource ON persons (resourceid);

CREATE TABLE contractor (
    contractorid int NOT NULL PRIMARY KEY,
    incidentid int,
    contractorname citext_100,
    contractornum citext_20,
    addr citext_50,
    city citext_30,
    state citext_10,
    zip citext_10,
    phone citext_14
);

CREATE TABLE agreement (
    agreementid int NOT NULL PRIMARY KEY,
    contractorid int,
    agreementnum citext_30,
    begindt timestamp(0),
    expdt timestamp(0),
    pointofhire citext_64,
    adminofficeid int
);

-- Payment offices, shared by all incidents.
CREATE TABLE adminoffice (
    adminofficeid int NOT NULL PRIMARY KEY,
    name citext_30,
    addr1 citext_30,
    addr2 citext_30,
    city citext_30,
    state citext_10,
    zip citext_10
);

CREATE TABLE equipment (
    equipmentid int NOT NULL PRIMARY KEY,
    resourceid int,
    agreementid int,
    accountingid int,
    uniqueequipmentname citext_100,
    make citext_30,
    model citext_30,
    govtoperatoryn smallint,
    govtsuppliesyn smallint,
    withdrawn smallint,
    groundsupportnumber citext_20
);
CREATE INDEX equipment_resource ON equipment (resourceid);

-- Rate lines; inserted by position, so the column order is part of the format.
CREATE TABLE unitofmeasure (
    unitofmeasureid int NOT NULL PRIMARY KEY,
    equipmentid int,
    rate numeric(19, 4),
    "primary" smallint,
    guaranteeamt numeric(19, 4),
    ratetype citext_30,
    resourceid int,
    description citext_50
);

-- Time postings. Times of day sit on the base date 1899-12-30.
CREATE TABLE personspost (
    personspostid int NOT NULL PRIMARY KEY,
    personid int,
    activitydt timestamp(0),
    starttime timestamp(0),
    stoptime timestamp(0),
    hours real,
    kindcode citext_4,
    class citext_10,
    rate numeric(19, 4),
    amt numeric(19, 4),
    premiumcode citext_10,
    accountingid int,
    invoiceid int DEFAULT 0,
    column288 smallint,
    rptorder smallint,
    finalcol smallint NOT NULL DEFAULT 0,
    collectionpostid int,
    "paidr&r" smallint,
    remarks citext_255,
    "column" smallint
);
CREATE INDEX personspost_person ON personspost (personid, activitydt);
-- The accounting-code delete asks whether any posting still uses the code.
CREATE INDEX personspost_account ON personspost (accountingid);
-- Withdrawing and reprinting an invoice find its rows by the invoice number.
CREATE INDEX personspost_invoice ON personspost (invoiceid);

CREATE TABLE contractorpost (
    contractorpostid int NOT NULL PRIMARY KEY,
    equipmentid int,
    resourceid int,
    activitydt timestamp(0),
    uom citext_10,
    starttime timestamp(0),
    stoptime timestamp(0),
    startnum real,
    stopnum real,
    startdate timestamp(0),
    stopdate timestamp(0),
    units real,
    rate numeric(19, 4),
    amt numeric(19, 4),
    guaramt numeric(19, 4),
    suom citext_10,
    sstarttime timestamp(0),
    sstoptime timestamp(0),
    sstartnum real,
    sstopnum real,
    sunits real,
    srate numeric(19, 4),
    samt numeric(19, 4),
    accountingid int,
    invoiceid int DEFAULT 0,
    equipmentuomid smallint,
    agreementid int,
    remarks citext_255
);
CREATE INDEX contractorpost_equipment ON contractorpost (equipmentid, activitydt);
CREATE INDEX contractorpost_resource ON contractorpost (resourceid);
CREATE INDEX contractorpost_account ON contractorpost (accountingid);
CREATE INDEX contractorpost_invoice ON contractorpost (invoiceid);

CREATE TABLE personsdebit (
    personsdebitid int NOT NULL PRIMARY KEY,
    personid int,
    activitydt timestamp(0),
    description citext_100,
    amt numeric(19, 4),
    accountingid int,
    invoiceid int DEFAULT 0
);
CREATE INDEX personsdebit_person ON personsdebit (personid);
CREATE INDEX personsdebit_account ON personsdebit (accountingid);
CREATE INDEX personsdebit_invoice ON personsdebit (invoiceid);

CREATE TABLE contractoradjustments (
    contractoradjustmentid int NOT NULL PRIMARY KEY,
    contractorid int,
    equipmentid int,
    resourceid int,
    activitydt timestamp(0),
    description citext_100,
    amt numeric(19, 4),
    accountingid int,
    invoiceid int DEFAULT 0
);
CREATE INDEX contractoradjustments_invoice ON contractoradjustments (invoiceid);

-- Older equipment postings and contractor debits; nothing writes them any more, the
-- old equipment report still reads them.
CREATE TABLE equipmentpost (
    equipmentpostid int NOT NULL PRIMARY KEY,
    activitydt timestamp(0),
    uom citext_10,
    units real,
    rate numeric(19, 4),
    amt numeric(19, 4),
    guaramt numeric(19, 4),
    agreementid int,
    equipmentid int
);

CREATE TABLE contractordebit (
    contractordebitid int NOT NULL PRIMARY KEY,
    amt numeric(19, 4),
    contractorid int,
    equipmentid int
);

-- Shared lookups.
CREATE TABLE l_status (
    code citext_1 NOT NULL PRIMARY KEY,
    description citext_50,
    postable smallint NOT NULL DEFAULT 0,
    dalvo smallint NOT NULL DEFAULT 0
);

CREATE TABLE l_state (
    code citext_10 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_requestcat (
    code citext_1 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_premium (
    premiumcode citext_10 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_classrates (
    classratescode citext_10 NOT NULL PRIMARY KEY,
    class citext_10,
    area citext_10,
    rate numeric(19, 4)
);

-- Times of day offered by the posting screens, as hhmm text.
CREATE TABLE l_time (
    "time" citext_4 NOT NULL PRIMARY KEY
);

CREATE TABLE l_config (
    code citext_4 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_jetport (
    code citext_4 NOT NULL PRIMARY KEY,
    description citext_50,
    state citext_10
);

CREATE TABLE l_travelmethod (
    code citext_10 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_209 (
    "209code" citext_4 NOT NULL PRIMARY KEY,
    "209desc" citext_50,
    standard smallint DEFAULT 0
);

CREATE TABLE l_oblig (
    obligcode citext_5 NOT NULL PRIMARY KEY,
    obligdesc citext_50
);

CREATE TABLE l_section (
    code citext_4 NOT NULL PRIMARY KEY,
    description citext_50
);

CREATE TABLE l_agency (
    agencycode citext_4 NOT NULL PRIMARY KEY,
    agencygroupid int DEFAULT 0,
    rategroupid int DEFAULT 0,
    agencydesc citext_35,
    contracting smallint DEFAULT 0,
    standard smallint DEFAULT 0
);

CREATE TABLE l_homeunit (
    homeunitcode citext_10 NOT NULL PRIMARY KEY,
    homeunitdesc citext_35,
    agencycode citext_4,
    "local" smallint DEFAULT 0,
    standard smallint DEFAULT 0
);

-- Kinds. Rows added in the check-in index lists take these defaults.
CREATE TABLE l_kind (
    kindcode citext_4 NOT NULL PRIMARY KEY,
    kinddesc citext_50,
    sectioncode citext_4,
    subsection citext_4,
    "209code" citext_4,
    vehiclerpt citext_4,
    requestcat citext_1,
    direct smallint DEFAULT 0,
    dailyformid int DEFAULT 0,
    aircraft smallint DEFAULT 0,
    quantity real DEFAULT 0,
    units real DEFAULT 0,
    ratetypeid int DEFAULT 0,
    people int DEFAULT 0,
    kindlike int DEFAULT 0,
    kindgroup int DEFAULT 0,
    graphgroup int DEFAULT 0,
    cat1a int DEFAULT 0,
    cat1b int DEFAULT 0,
    customgroup int,
    standard smallint DEFAULT 0,
    lineoverhead smallint,
    kindid int GENERATED BY DEFAULT AS IDENTITY UNIQUE
);
