-- Code tables of cost accounting (kinds, agencies and home units are core tables).
-- Rows that the suite installs carry standard = 1; editors write 0.

-- The cost-accounting shift, not the action plan's operational period.
CREATE TABLE l_shift (
    shiftid int NOT NULL PRIMARY KEY,
    shiftcode citext_1,
    description citext_50,
    standard smallint DEFAULT 0
);

CREATE TABLE l_ratetype (
    ratetypeid int NOT NULL PRIMARY KEY,
    ratetypecode citext_4,
    description citext_30,
    monetary smallint DEFAULT 0,
    standard smallint DEFAULT 0,
    equiprate smallint DEFAULT 0,
    equipexclusive smallint DEFAULT 0,
    -- The unit-of-measure name that equipment rate lines store.
    equipdescription citext_30
);

-- Exactly these three columns: the editor inserts without a column list.
CREATE TABLE l_dailyform (
    dailyformid int NOT NULL PRIMARY KEY,
    dailyformcode citext_1,
    description citext_20
);

CREATE TABLE l_kindgrouprpt (
    kindluid int NOT NULL PRIMARY KEY,
    kindrptgroup citext_20,
    groupcode citext_3,
    kdescription citext_50,
    -- Written -1/0; any value other than 0 reads as set.
    standard smallint DEFAULT 0
);

-- Rate matrix; uniqueness is deliberately not enforced.
CREATE TABLE l_rates (
    ratesid int NOT NULL PRIMARY KEY,
    kindcode citext_4,
    ratetypeid int,
    rategroupid int,
    areaid int,
    unitcost real,
    comment citext_50,
    updateddate timestamp(0),
    standard smallint DEFAULT 0
);
CREATE INDEX l_rates_kind ON l_rates (kindcode, ratetypeid, rategroupid, areaid);

-- Loaded by position: the column order matters.
CREATE TABLE l_ratearea (
    areaid int NOT NULL PRIMARY KEY,
    description citext_50,
    status citext_1,
    standard smallint DEFAULT 0
);

CREATE TABLE l_cost (
    costid int NOT NULL PRIMARY KEY,
    item citext_50,
    standardvalue double precision,
    maxvalue double precision,
    costtype citext_20,
    standarddeviation double precision
);

CREATE TABLE nvc (
    nvcid int NOT NULL PRIMARY KEY,
    nvctypeid int,
    fil int,
    nvcperacre double precision,
    standard smallint DEFAULT 0
);

CREATE TABLE acres (
    acresid int NOT NULL PRIMARY KEY,
    incidentid int,
    acresdate timestamp(0),
    fil int,
    acres double precision,
    fueltype citext_20,
    potential citext_20,
    hainesindex int,
    resvalue citext_50
);

CREATE TABLE l_nvctype (
    nvctypeid int NOT NULL PRIMARY KEY,
    nvctypecode smallint,
    description citext_25,
    standard smallint DEFAULT 0
);

CREATE TABLE l_rategroup (
    rategroupid int NOT NULL PRIMARY KEY,
    rategroupcode citext_4,
    description citext_20,
    standard smallint DEFAULT 0
);

CREATE TABLE l_agencygroup (
    agencygroupid int NOT NULL PRIMARY KEY,
    agencygroupcode citext_1,
    description citext_40,
    standard smallint DEFAULT 0
);
