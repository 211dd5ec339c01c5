-- Invoices of the time-recording reports and the scratch rows of report runs.

CREATE TABLE personsinvoices (
    personsinvoiceid int NOT NULL PRIMARY KEY,
    personid int,
    firstdate timestamp(0),
    lastdate timestamp(0),
    invoicesuffix citext_1,
    original smallint,
    -- Hours, not money.
    amount real,
    del smallint DEFAULT 0
);
CREATE INDEX personsinvoices_person ON personsinvoices (personid);

CREATE TABLE personsinvoicesreason (
    personsinvoicesreasonid int NOT NULL PRIMARY KEY,
    personsinvoiceid int,
    original smallint,
    reason citext_25
);

-- The report viewer holds invoice keys in 16 bits; the counter keeps below 32768.
CREATE TABLE equipinvoices (
    equipinvoiceid int NOT NULL PRIMARY KEY,
    firstdate timestamp(0),
    lastdate timestamp(0),
    equipmentid int,
    invoicenumber citext_30,
    invoicesuffix citext_1,
    amount numeric(19, 4),
    del smallint DEFAULT 0
);
CREATE INDEX equipinvoices_equipment ON equipinvoices (equipmentid);

CREATE TABLE equipinvoicesreason (
    equipinvoicereasonid int NOT NULL PRIMARY KEY,
    equipinvoiceid int,
    original smallint,
    reason citext_25
);

-- Rows of one report run, written by position.
CREATE TABLE reportrecords (
    reportrun int,
    incidentid int,
    personid int,
    kindcode citext_4,
    requestnumber citext_20,
    activitydt timestamp(0),
    totaldayhrs double precision,
    excesshrs double precision,
    hr20in24 smallint,
    hr36in48 smallint
);
CREATE INDEX reportrecords_run ON reportrecords (reportrun);
