-- Staging tables of the resource-order import. The import bulk-loads the export
-- file's fields by position, so the column order is the file's field order.
-- The schema update creates the same tables from these statements, one each.

CREATE TABLE importincident (
    importincid bigint NOT NULL PRIMARY KEY,
    incidentname citext_50,
    incidentnumber citext_20,
    incidentstate citext_2,
    startdate timestamp(0)
);

CREATE TABLE importresources (
    importresid bigint NOT NULL PRIMARY KEY,
    name citext_100,
    agencycode citext_10,
    requestnumber citext_18,
    homeunitcode citext_10,
    kindcode citext_50,
    kinddesc citext_50,
    contractorname citext_200,
    jetport citext_4,
    mobdate timestamp(0),
    rootrequestflag smallint DEFAULT 0,
    agreementnum citext_30,
    catid citext_1
);
