-- The legacy single-file database of the time-recording program and its report viewer:
-- the tables they read and write, under the suite database's names, each with the
-- suite's columns that these programs use (the suite may hold more, never other types).
--
-- Conventions:
--  * text compares without regard to case (COLLATE NOCASE); a width is declared as
--    TEXT(n), which the data layer reads as the column's defined size;
--  * money is CURRENCY, which the data layer reads and writes as its exact money type
--    (SQLite keeps the number; read back at four decimals it is exact below 10^11);
--  * flags are SMALLINT 0/1 as in the suite database, so both dialects read the same values;
--  * dates and times are DATETIME, held as the data layer writes them
--    ('yyyy-MM-dd HH:mm:ss', times of day on 1899-12-30);
--  * keys come from the NextNumber counters.

CREATE TABLE Version (
    Module TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    Version TEXT COLLATE NOCASE
);

-- Key counters: one row per table.
CREATE TABLE NextNumber (
    TableName TEXT(40) NOT NULL COLLATE NOCASE PRIMARY KEY,
    FieldName TEXT(40) COLLATE NOCASE,
    MaxNumber INTEGER NOT NULL DEFAULT 0,
    Description TEXT(255) COLLATE NOCASE
);

CREATE TABLE Incidents (
    IncidentID INTEGER NOT NULL PRIMARY KEY,
    IncidentNumber TEXT(20) COLLATE NOCASE,
    IncidentName TEXT(50) COLLATE NOCASE,
    IncidentLocation TEXT(15) COLLATE NOCASE,
    EndDate DATETIME,
    ParentIncident INTEGER,
    IncidentState TEXT(10) COLLATE NOCASE,
    AdminName TEXT(30) COLLATE NOCASE,
    AdminAddr1 TEXT(30) COLLATE NOCASE,
    AdminAddr2 TEXT(30) COLLATE NOCASE,
    AdminCity TEXT(30) COLLATE NOCASE,
    AdminState TEXT(10) COLLATE NOCASE,
    AdminZip TEXT(10) COLLATE NOCASE,
    StartDate DATETIME
);

-- Exactly these five columns in this order: the legacy insert gives the values
-- without a column list.
CREATE TABLE AccountingCodes (
    AccountingID INTEGER NOT NULL PRIMARY KEY,
    IncidentID INTEGER,
    AccountingCode TEXT(64) COLLATE NOCASE,
    AgencyCode TEXT(10) COLLATE NOCASE,
    IncidentDefault SMALLINT DEFAULT 0,
    CONSTRAINT AccountingCodes_Incident_Code UNIQUE (IncidentID, AccountingCode)
);

CREATE TABLE Resources (
    IncidentID INTEGER,
    ResourceID INTEGER NOT NULL PRIMARY KEY,
    Name TEXT(100) COLLATE NOCASE,
    AgencyCode TEXT(10) COLLATE NOCASE,
    ContAgencyCode TEXT(10) COLLATE NOCASE,
    HomeUnitCode TEXT(10) COLLATE NOCASE,
    KindCode TEXT(4) COLLATE NOCASE,
    Trainee TEXT(1) COLLATE NOCASE,
    NeededDate DATETIME,
    NeededTime DATETIME,
    AssignDate DATETIME,
    CheckinDate DATETIME,
    CheckinTime DATETIME,
    ReleaseDate DATETIME,
    ReleaseTime DATETIME,
    Status TEXT(1) COLLATE NOCASE,
    NumberPersonnel INTEGER,
    Configuration TEXT(4) COLLATE NOCASE,
    OriginalOrderRequest TEXT(34) COLLATE NOCASE,
    RequestNumber TEXT(20) COLLATE NOCASE,
    DemobCity TEXT(20) COLLATE NOCASE,
    DemobState TEXT(10) COLLATE NOCASE,
    Jetport TEXT(4) COLLATE NOCASE,
    AgreementID INTEGER,
    TravelMethod TEXT(10) COLLATE NOCASE,
    EquipmentID INTEGER,
    MobDate DATETIME,
    Remarks TEXT(255) COLLATE NOCASE,
    Remarks2 TEXT(255) COLLATE NOCASE,
    RemarksOF286 TEXT(255) COLLATE NOCASE,
    Other1 TEXT(15) COLLATE NOCASE,
    Other2 TEXT(15) COLLATE NOCASE,
    Other3 TEXT(15) COLLATE NOCASE,
    ParentID INTEGER,
    Collection SMALLINT,
    ContractedResource SMALLINT,
    Withdrawn SMALLINT,
    GovtSuppliesYN SMALLINT,
    AccountingID INTEGER,
    TailNumber TEXT(20) COLLATE NOCASE,
    VehicleID TEXT(20) COLLATE NOCASE,
    LengthOfAssignment INTEGER,
    LeaderName TEXT(100) COLLATE NOCASE,
    CompanyName TEXT(100) COLLATE NOCASE,
    AgreementNumber TEXT(30) COLLATE NOCASE,
    VehicleKind TEXT(50) COLLATE NOCASE,
    LastDayOff DATETIME
);
CREATE INDEX Resources_Incident ON Resources (IncidentID);
CREATE INDEX Resources_Parent ON Resources (ParentID);

CREATE TABLE Persons (
    PersonID INTEGER NOT NULL PRIMARY KEY,
    ResourceID INTEGER,
    FirstName TEXT(64) COLLATE NOCASE,
    LastName TEXT(30) COLLATE NOCASE,
    MiddleInitial TEXT(1) COLLATE NOCASE,
    SSN TEXT(9) COLLATE NOCASE,
    PStatus TEXT(1) COLLATE NOCASE,
    AgencyCode TEXT(10) COLLATE NOCASE,
    KindCode TEXT(4) COLLATE NOCASE,
    FedCode TEXT(5) COLLATE NOCASE,
    Area TEXT(10) COLLATE NOCASE,
    Class TEXT(10) COLLATE NOCASE,
    Rate CURRENCY,
    InitEmployYN SMALLINT,
    ReturnTravelYN SMALLINT,
    PointOfHire TEXT(64) COLLATE NOCASE,
    MailAddr1 TEXT(30) COLLATE NOCASE,
    MailAddr2 TEXT(30) COLLATE NOCASE,
    City TEXT(20) COLLATE NOCASE,
    State TEXT(10) COLLATE NOCASE,
    ZipCode TEXT(10) COLLATE NOCASE,
    Phone TEXT(14) COLLATE NOCASE,
    FaxPhone TEXT(14) COLLATE NOCASE,
    Remarks TEXT(60) COLLATE NOCASE,
    AccountingID INTEGER,
    OverheadID INTEGER,
    RequestNumber TEXT(20) COLLATE NOCASE,
    LeaderID INTEGER,
    Leader SMALLINT,
    MobDate DATETIME,
    EContactName TEXT(50) COLLATE NOCASE,
    ERelation TEXT(30) COLLATE NOCASE,
    EAddress1 TEXT(30) COLLATE NOCASE,
    EAddress2 TEXT(30) COLLATE NOCASE,
    ECity TEXT(20) COLLATE NOCASE,
    EState TEXT(10) COLLATE NOCASE,
    EZipCode TEXT(10) COLLATE NOCASE,
    EHomePhone TEXT(14) COLLATE NOCASE,
    EWorkPhone TEXT(14) COLLATE NOCASE,
    EWorkPhoneExt TEXT(6) COLLATE NOCASE,
    PaidTime SMALLINT,
    I9YN SMALLINT,
    I9ExpDt DATETIME,
    W4YN SMALLINT,
    Demob SMALLINT
);
CREATE INDEX Persons_Resource ON Persons (ResourceID);

CREATE TABLE Contractor (
    ContractorID INTEGER NOT NULL PRIMARY KEY,
    IncidentID INTEGER,
    ContractorName TEXT(100) COLLATE NOCASE,
    ContractorNum TEXT(20) COLLATE NOCASE,
    Addr TEXT(50) COLLATE NOCASE,
    City TEXT(30) COLLATE NOCASE,
    State TEXT(10) COLLATE NOCASE,
    Zip TEXT(10) COLLATE NOCASE,
    Phone TEXT(14) COLLATE NOCASE
);

CREATE TABLE Agreement (
    AgreementID INTEGER NOT NULL PRIMARY KEY,
    ContractorID INTEGER,
    AgreementNum TEXT(30) COLLATE NOCASE,
    BeginDt DATETIME,
    ExpDt DATETIME,
    PointOfHire TEXT(64) COLLATE NOCASE,
    AdminOfficeID INTEGER
);

CREATE TABLE AdminOffice (
    AdminOfficeID INTEGER NOT NULL PRIMARY KEY,
    Name TEXT(30) COLLATE NOCASE,
    Addr1 TEXT(30) COLLATE NOCASE,
    Addr2 TEXT(30) COLLATE NOCASE,
    City TEXT(30) COLLATE NOCASE,
    State TEXT(10) COLLATE NOCASE,
    Zip TEXT(10) COLLATE NOCASE
);

CREATE TABLE Equipment (
    EquipmentID INTEGER NOT NULL PRIMARY KEY,
    ResourceID INTEGER,
    AgreementID INTEGER,
    AccountingID INTEGER,
    UniqueEquipmentName TEXT(100) COLLATE NOCASE,
    Make TEXT(30) COLLATE NOCASE,
    Model TEXT(30) COLLATE NOCASE,
    GovtOperatorYN SMALLINT,
    GovtSuppliesYN SMALLINT,
    Withdrawn SMALLINT,
    GroundSupportNumber TEXT(20) COLLATE NOCASE
);
CREATE INDEX Equipment_Resource ON Equipment (ResourceID);

-- Rate lines; inserted by position, so the column order is part of the format.
CREATE TABLE UnitOfMeasure (
    UnitOfMeasureID INTEGER NOT NULL PRIMARY KEY,
    EquipmentID INTEGER,
    Rate CURRENCY,
    "Primary" SMALLINT,
    GuaranteeAmt CURRENCY,
    RateType TEXT(30) COLLATE NOCASE,
    ResourceID INTEGER,
    Description TEXT(50) COLLATE NOCASE
);

-- Time postings. Times of day sit on the base date 1899-12-30.
CREATE TABLE PersonsPost (
    PersonsPostID INTEGER NOT NULL PRIMARY KEY,
    PersonID INTEGER,
    ActivityDT DATETIME,
    StartTime DATETIME,
    StopTime DATETIME,
    Hours REAL,
    KindCode TEXT(4) COLLATE NOCASE,
    Class TEXT(10) COLLATE NOCASE,
    Rate CURRENCY,
    Amt CURRENCY,
    PremiumCode TEXT(10) COLLATE NOCASE,
    AccountingID INTEGER,
    InvoiceID INTEGER DEFAULT 0,
    Column288 SMALLINT,
    RptOrder SMALLINT,
    FinalCol SMALLINT NOT NULL DEFAULT 0,
    CollectionPostID INTEGER,
    "PaidR&R" SMALLINT,
    Remarks TEXT(255) COLLATE NOCASE,
    "Column" SMALLINT
);
CREATE INDEX PersonsPost_Person ON PersonsPost (PersonID, ActivityDT);

CREATE TABLE ContractorPost (
    ContractorPostID INTEGER NOT NULL PRIMARY KEY,
    EquipmentID INTEGER,
    ResourceID INTEGER,
    ActivityDT DATETIME,
    UOM TEXT(10) COLLATE NOCASE,
    StartTime DATETIME,
    StopTime DATETIME,
    StartNum REAL,
    StopNum REAL,
    StartDate DATETIME,
    StopDate DATETIME,
    Units REAL,
    Rate CURRENCY,
    Amt CURRENCY,
    GuarAmt CURRENCY,
    SUOM TEXT(10) COLLATE NOCASE,
    SStartTime DATETIME,
    SStopTime DATETIME,
    SStartNum REAL,
    SStopNum REAL,
    SUnits REAL,
    SRate CURRENCY,
    SAmt CURRENCY,
    AccountingID INTEGER,
    InvoiceID INTEGER DEFAULT 0,
    EquipmentUOMID SMALLINT,
    AgreementID INTEGER,
    Remarks TEXT(255) COLLATE NOCASE
);
CREATE INDEX ContractorPost_Equipment ON ContractorPost (EquipmentID, ActivityDT);
CREATE INDEX ContractorPost_Resource ON ContractorPost (ResourceID);

CREATE TABLE PersonsDebit (
    PersonsDebitID INTEGER NOT NULL PRIMARY KEY,
    PersonID INTEGER,
    ActivityDT DATETIME,
    Description TEXT(100) COLLATE NOCASE,
    Amt CURRENCY,
    AccountingID INTEGER,
    InvoiceID INTEGER DEFAULT 0
);
CREATE INDEX PersonsDebit_Person ON PersonsDebit (PersonID);

CREATE TABLE ContractorAdjustments (
    ContractorAdjustmentID INTEGER NOT NULL PRIMARY KEY,
    ContractorID INTEGER,
    EquipmentID INTEGER,
    ResourceID INTEGER,
    ActivityDT DATETIME,
    Description TEXT(100) COLLATE NOCASE,
    Amt CURRENCY,
    AccountingID INTEGER,
    InvoiceID INTEGER DEFAULT 0
);

-- Older equipment postings and contractor debits, read by the old equipment report.
CREATE TABLE EquipmentPost (
    EquipmentPostID INTEGER NOT NULL PRIMARY KEY,
    ActivityDT DATETIME,
    UOM TEXT(10) COLLATE NOCASE,
    Units REAL,
    Rate CURRENCY,
    Amt CURRENCY,
    GuarAmt CURRENCY,
    AgreementID INTEGER,
    EquipmentID INTEGER
);

CREATE TABLE ContractorDebit (
    ContractorDebitID INTEGER NOT NULL PRIMARY KEY,
    Amt CURRENCY,
    ContractorID INTEGER,
    EquipmentID INTEGER
);

-- Invoices of the time reports, and the rows of one report run.
CREATE TABLE PersonsInvoices (
    PersonsInvoiceID INTEGER NOT NULL PRIMARY KEY,
    PersonID INTEGER,
    FirstDate DATETIME,
    LastDate DATETIME,
    InvoiceSuffix TEXT(1) COLLATE NOCASE,
    Original SMALLINT,
    -- Hours, not money.
    Amount REAL,
    Del SMALLINT DEFAULT 0
);
CREATE INDEX PersonsInvoices_Person ON PersonsInvoices (PersonID);

CREATE TABLE PersonsInvoicesReason (
    PersonsInvoicesReasonID INTEGER NOT NULL PRIMARY KEY,
    PersonsInvoiceID INTEGER,
    Original SMALLINT,
    Reason TEXT(25) COLLATE NOCASE
);

CREATE TABLE EquipInvoices (
    EquipInvoiceID INTEGER NOT NULL PRIMARY KEY,
    FirstDate DATETIME,
    LastDate DATETIME,
    EquipmentID INTEGER,
    InvoiceNumber TEXT(30) COLLATE NOCASE,
    InvoiceSuffix TEXT(1) COLLATE NOCASE,
    Amount CURRENCY,
    Del SMALLINT DEFAULT 0
);
CREATE INDEX EquipInvoices_Equipment ON EquipInvoices (EquipmentID);

CREATE TABLE EquipInvoicesReason (
    EquipInvoiceReasonID INTEGER NOT NULL PRIMARY KEY,
    EquipInvoiceID INTEGER,
    Original SMALLINT,
    Reason TEXT(25) COLLATE NOCASE
);

-- Written by position.
CREATE TABLE ReportRecords (
    ReportRun INTEGER,
    IncidentID INTEGER,
    PersonID INTEGER,
    KindCode TEXT(4) COLLATE NOCASE,
    RequestNumber TEXT(20) COLLATE NOCASE,
    ActivityDT DATETIME,
    TotalDayHrs DOUBLE,
    ExcessHrs DOUBLE,
    Hr20In24 SMALLINT,
    Hr36In48 SMALLINT
);
CREATE INDEX ReportRecords_Run ON ReportRecords (ReportRun);

-- Rows of other programs that the cascading delete of a resource or person clears; the
-- time-recording program writes none of them, so a legacy file holds them empty.
CREATE TABLE Quals (
    PersonID INTEGER,
    KindCode TEXT(4) COLLATE NOCASE,
    ResourceID INTEGER,
    Trainee TEXT(1) COLLATE NOCASE
);

CREATE TABLE daily (
    DailyID INTEGER NOT NULL PRIMARY KEY,
    ResourceID INTEGER
);

CREATE TABLE airday (
    AirdayID INTEGER NOT NULL PRIMARY KEY,
    ResourceID INTEGER
);

CREATE TABLE [204_Resources] (
    ResourcesID INTEGER NOT NULL PRIMARY KEY,
    ResourceID INTEGER
);

-- Lookups.
CREATE TABLE L_Status (
    Code TEXT(1) NOT NULL COLLATE NOCASE PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE,
    Postable SMALLINT NOT NULL DEFAULT 0,
    Dalvo SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE L_State (
    Code TEXT(10) NOT NULL COLLATE NOCASE PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE
);

CREATE TABLE L_RequestCat (
    Code TEXT(1) NOT NULL COLLATE NOCASE PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE
);

CREATE TABLE L_Premium (
    PremiumCode TEXT(10) NOT NULL COLLATE NOCASE PRIMARY KEY,
    Description TEXT(50) COLLATE NOCASE
);

CREATE TABLE L_ClassRates (
    ClassRatesCode TEXT(10) NOT NULL COLLATE NOCASE PRIMARY KEY,
    Class TEXT(10) COLLATE NOCASE,
    Area TEXT(10) COLLATE NOCASE,
    Rate CURRENCY
);

-- Times of day offered by the posting screens, as hhmm text.
CREATE TABLE L_Time (
    "Time" TEXT(4) NOT NULL COLLATE NOCASE PRIMARY KEY
);

CREATE TABLE L_Agency (
    AgencyCode TEXT(4) NOT NULL COLLATE NOCASE PRIMARY KEY,
    AgencyDesc TEXT(35) COLLATE NOCASE
);

CREATE TABLE L_Kind (
    KindCode TEXT(4) NOT NULL COLLATE NOCASE PRIMARY KEY,
    KindDesc TEXT(50) COLLATE NOCASE,
    RequestCat TEXT(1) COLLATE NOCASE
);

CREATE TABLE L_RateType (
    RateTypeID INTEGER NOT NULL PRIMARY KEY,
    RateTypeCode TEXT(4) COLLATE NOCASE,
    Description TEXT(30) COLLATE NOCASE,
    EquipRate SMALLINT DEFAULT 0,
    -- The unit-of-measure name that equipment rate lines store.
    EquipDescription TEXT(30) COLLATE NOCASE
);
