-- Daily cost rows, aircraft days, divisions, projections and the accrual captures.

-- Column order is relied on by the copies.
CREATE TABLE daily (
    dailyid int NOT NULL PRIMARY KEY,
    resourceid int,
    dailydate timestamp(0),
    quantity real,
    unitcost real,
    units real,
    divisionid int,
    shiftid int,
    ratetypeid int,
    -- -1 marks an under-utilized day.
    underutilized smallint DEFAULT 0,
    -- Rows written without it flow down like built ones; empty still reads as unlocked.
    locked smallint DEFAULT 0,
    costupdatelevel citext_1,
    accountingid int
);
CREATE INDEX daily_resource ON daily (resourceid, dailydate);

CREATE TABLE airday (
    airdayid int NOT NULL PRIMARY KEY,
    resourceid int,
    divisionid int,
    shiftid int,
    airdate timestamp(0),
    doltotal numeric(19, 4),
    dolret numeric(19, 4),
    dolwater numeric(19, 4),
    dolother numeric(19, 4),
    hrstotal real,
    hrswater real,
    hrsother real,
    numtrips int,
    numpasg int,
    numlbscargo int,
    galret int,
    galwater int,
    loads int,
    accountingid int
);
CREATE INDEX airday_resource ON airday (resourceid, airdate);

-- Inserted and copied by position.
CREATE TABLE division (
    divisionid int NOT NULL PRIMARY KEY,
    incidentid int,
    divisioncode citext_2,
    shiftid int,
    divisiondate timestamp(0),
    fedpct real,
    statepct real,
    otherpct real,
    description citext_25
);

CREATE TABLE projectiongroup (
    projectiongroupid int NOT NULL PRIMARY KEY,
    incidentid int,
    startdate timestamp(0),
    days int,
    description citext_50
);

-- Column order relied on by the projection procedure.
CREATE TABLE projection (
    projectionid int NOT NULL PRIMARY KEY,
    projectiongroupid int,
    projectiondate timestamp(0),
    kindcode citext_4,
    quantity real,
    averagecost numeric(19, 4),
    people int,
    projectiontype citext_1
);
CREATE INDEX projection_group ON projection (projectiongroupid);

CREATE TABLE obligchange (
    capturedate timestamp(0),
    accountingcode citext_64,
    name citext_100,
    requestnumber citext_20,
    kindcode citext_4,
    obligcode citext_5,
    totalamt numeric(19, 4),
    change numeric(19, 4),
    initial smallint,
    finalized int,
    exportdate timestamp(0),
    rclinenumber int
);
CREATE INDEX obligchange_capture ON obligchange (capturedate);

-- Lines of the accrual export file; the first 36 characters sort them.
CREATE TABLE obligation_export (
    "row" citext
);
