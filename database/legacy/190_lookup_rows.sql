-- Rows that ship with every new legacy database: the same codes as the suite database.

INSERT INTO Version (Module, Version) VALUES ('Database', '5.01.00'), ('MERGEVERSION', '5.01.00');

-- ReportRecords has no key; its counter numbers report runs.
INSERT INTO NextNumber (TableName, FieldName, MaxNumber) VALUES ('ReportRecords', 'ReportRun', 0);

-- Status codes. Time is posted only to checked-in and pending-demob resources; the
-- time-recording program offers every status a person can hold while it pays them.
INSERT INTO L_Status (Code, Description, Postable, Dalvo) VALUES
    ('C', 'Checked In', 1, 1),
    ('P', 'Pending Demob', 1, 1),
    ('S', 'Staging', 0, 0),
    ('F', 'Filled', 0, 0),
    ('U', 'Unfilled', 0, 0),
    ('D', 'Demobed', 0, 1),
    ('R', 'Reassigned', 0, 1);

-- The special codes the posting rules act on: a guaranteed day, a call-out day, a day off
-- (each paid as a day, not by the hour) and hazard pay.
INSERT INTO L_Premium (PremiumCode, Description) VALUES
    ('COP', 'Call Out Pay'),
    ('DAY OFF', 'Day Off'),
    ('GUAR', 'Guarantee'),
    ('HP', 'Hazard Pay');

INSERT INTO L_RequestCat (Code, Description) VALUES
    ('A', 'Aircraft'),
    ('C', 'Crews'),
    ('E', 'Equipment'),
    ('I', NULL),
    ('O', 'Overhead'),
    ('S', 'Supplies');

-- Times offered by the posting screens: every quarter hour as hhmm.
WITH RECURSIVE q(n) AS (SELECT 0 UNION ALL SELECT n + 15 FROM q WHERE n < 1425)
INSERT INTO L_Time ("Time") SELECT printf('%02d%02d', n / 60, n % 60) FROM q;

-- The kinds that the resource-order import's descriptions map to.
INSERT INTO L_Kind (KindCode, KindDesc) VALUES
    ('DOZ1', 'Dozer, Type 1'),
    ('DOZ2', 'Dozer, Type 2'),
    ('DOZ3', 'Dozer, Type 3'),
    ('DOZU', 'Dozer, Type Any'),
    ('ENG1', 'Engine, Type 1'),
    ('ENGU', 'Engine, Type Any'),
    ('ENG2', 'Engine, Type 2'),
    ('ENG3', 'Engine, Type 3'),
    ('ENG4', 'Engine, Type 4'),
    ('ENG5', 'Engine, Type 5'),
    ('ENG6', 'Engine, Type 6'),
    ('ENG7', 'Engine, Type 7'),
    ('ES1', 'Strike Team, Engine, Type 1'),
    ('ES2', 'Strike Team, Engine, Type 2'),
    ('ES3', 'Strike Team, Engine, Type 3'),
    ('ES4', 'Strike Team, Engine, Type 4'),
    ('WAT1', 'Tender, Water, Type 1'),
    ('WAT2', 'Tender, Water, Type 2'),
    ('WAT3', 'Tender, Water, Type 3'),
    ('AMBU', 'Ambulance'),
    ('BHOE', 'Back Hoe'),
    ('EXCA', 'Excavator'),
    ('FELL', 'Feller Buncher / Clipper'),
    ('FBT', 'Fire Boat'),
    ('FORK', 'Forklift'),
    ('MISC', 'Miscellaneous'),
    ('GEN', 'Generator'),
    ('HNDW', 'Handwashing Station'),
    ('HZTK', 'Hazmat Truck'),
    ('HTCH', 'Helitorch'),
    ('LITE', 'LIghting System'),
    ('MOOF', 'Office, Modular'),
    ('PE', 'Palm Infrared Device'),
    ('GRD', 'Road Grader'),
    ('SK', 'Skidder'),
    ('SKID', 'Skidgine'),
    ('FT', 'Tender, Fuel'),
    ('TENT', 'Tent'),
    ('TTCH', 'Terra Torch'),
    ('TOW', 'Tow Truck'),
    ('REF', 'Truck / Trailer - Refrigeration'),
    ('CRS', 'Truck, Crash Rescue'),
    ('TDMP', 'Truck, Dump'),
    ('GRAY', 'Truck, Gray Water'),
    ('MEC', 'Truck, Service/Mechanic'),
    ('WTRK', 'Truck, Water'),
    ('MCSY', 'Mobile Commissary'),
    ('CTR', 'Mobile Food Service'),
    ('LNDY', 'Mobile Laundry Service'),
    ('SHW', 'Mobile Shower'),
    ('CS', 'Chainsaw'),
    ('BUS', 'Bus'),
    ('FLAT', 'Flatbed'),
    ('LDFR', 'Front End Loader'),
    ('LOWB', 'Lowboy'),
    ('PU', 'Pickup'),
    ('STK', 'Stakeside'),
    ('TRAC', 'Tractor'),
    ('TRTL', 'Tractor/Trailer'),
    ('VBOX', 'Van, Box'),
    ('VAN', 'Van, Passenger'),
    ('ATV', 'Vehicle, All Terrain (ATV)'),
    ('AUTO', 'Vehicle, Automobile'),
    ('SUV', 'Vehicle, Sport Utility (SUV)'),
    ('DZS1', 'Strike Team, Dozer, Type 1'),
    ('DZS2', 'Strike Team, Dozer, Type 2'),
    ('DZS3', 'Strike Team, Dozer, Type 3'),
    ('DZSU', 'Strike Team, Dozer, Type Any'),
    ('ESU', 'Strike Team, Engine, Type Any'),
    ('ES5', 'Strike Team, Engine, Type 5'),
    ('ES6', 'Strike Team, Engine, Type 6'),
    ('ES7', 'Strike Team, Engine, Type 7'),
    ('TPSU', 'Strike Team, Tractor-Plow,  Type Any'),
    ('TPS1', 'Strike Team, Tractor-Plow, Type 1'),
    ('TPS2', 'Strike Team, Tractor-Plow, Type 2'),
    ('TPS3', 'Strike Team, Tractor-Plow, Type 3'),
    ('TPS4', 'Strike Team, Tractor-Plow, Type 4'),
    ('TPS5', 'Strike Team, Tractor-Plow, Type 5'),
    ('TPS6', 'Strike Team, Tractor-Plow, Type 6'),
    ('POT', 'Tender, Potable Water'),
    ('WAT4', 'Tender, Water, Type 4'),
    ('WATU', 'Tender, Water, Type Any'),
    ('TPL1', 'Tractor-Plow, Type 1'),
    ('TPL2', 'Tractor-Plow, Type 2'),
    ('TPL3', 'Tractor-Plow, Type 3'),
    ('TPL4', 'Tractor-Plow, Type 4'),
    ('TPL5', 'Tractor-Plow, Type 5'),
    ('TPL6', 'Tractor-Plow, Type 6'),
    ('TPLU', 'Tractor-Plow, Type Any'),
    ('VNTR', 'Van/Trailer'),
    ('HCMI', 'Crew, Military, Battalion'),
    ('HC1', 'Crew, Type 1'),
    ('HCU', 'Crew, Type Any'),
    ('HC2', 'Crew, Type 2'),
    ('HC3', 'Crew, Type 3'),
    ('HCS1', 'Strike Team, Crew, Type 1'),
    ('HCSU', 'Strike Team, Crew, Type Any'),
    ('HCS2', 'Strike Team, Crew, Type 2'),
    ('HCS3', 'Strike Team, Crew, Type 3'),
    ('CC', 'Crew, Camp'),
    ('CCK', 'Crew, Kitchen'),
    ('AT', 'Airtanker'),
    ('FWU', 'Fixed Wing'),
    ('AA', 'Fixed Wing, Air Tactical'),
    ('IRF', 'Fixed Wing, Infrared'),
    ('LP', 'Fixed Wing, Leadplane'),
    ('IRH', 'Helicopter, Infrared'),
    ('HEL1', 'Helicopter, Type 1'),
    ('HEL2', 'Helicopter, Type 2'),
    ('HEL3', 'Helicopter, Type 3');

-- The suite's code corrections add the type 4 helicopter.
INSERT INTO L_Kind (KindCode, KindDesc, RequestCat) VALUES ('HEL4', 'HELICOPTER, TYPE 4', 'A');

INSERT INTO L_State (Code, Description) VALUES
    ('AK', 'Alaska'), ('AL', 'Alabama'), ('AR', 'Arkansas'), ('AZ', 'Arizona'), ('CA', 'California'),
    ('CO', 'Colorado'), ('CT', 'Connecticut'), ('DC', 'District of Columbia'), ('DE', 'Delaware'),
    ('FL', 'Florida'), ('GA', 'Georgia'), ('HI', 'Hawaii'), ('IA', 'Iowa'), ('ID', 'Idaho'), ('IL', 'Illinois'),
    ('IN', 'Indiana'), ('KS', 'Kansas'), ('KY', 'Kentucky'), ('LA', 'Louisiana'), ('MA', 'Massachusetts'),
    ('MD', 'Maryland'), ('ME', 'Maine'), ('MI', 'Michigan'), ('MN', 'Minnesota'), ('MO', 'Missouri'),
    ('MS', 'Mississippi'), ('MT', 'Montana'), ('NC', 'North Carolina'), ('ND', 'North Dakota'),
    ('NE', 'Nebraska'), ('NH', 'New Hampshire'), ('NJ', 'New Jersey'), ('NM', 'New Mexico'), ('NV', 'Nevada'),
    ('NY', 'New York'), ('OH', 'Ohio'), ('OK', 'Oklahoma'), ('OR', 'Oregon'), ('PA', 'Pennsylvania'),
    ('PR', 'Puerto Rico'), ('RI', 'Rhode Island'), ('SC', 'South Carolina'), ('SD', 'South Dakota'),
    ('TN', 'Tennessee'), ('TX', 'Texas'), ('UT', 'Utah'), ('VA', 'Virginia'), ('VT', 'Vermont'),
    ('WA', 'Washington'), ('WI', 'Wisconsin'), ('WV', 'West Virginia'), ('WY', 'Wyoming');

-- Equipment rate lines take the unit-of-measure names of the rows marked EquipRate.
INSERT INTO L_RateType (RateTypeID, RateTypeCode, Description, EquipRate, EquipDescription) VALUES
    (1, 'DAY', 'Daily', 1, 'Daily'),
    (2, 'HR', 'Hourly', 1, 'Hourly'),
    (3, 'WEEK', 'Weekly', 0, NULL),
    (4, 'MNTH', 'Monthly', 0, NULL),
    (5, 'MILE', 'Mileage', 1, 'Mileage'),
    (6, 'EACH', 'Each', 1, 'Each'),
    (7, 'UNIT', 'Units', 1, 'Units');
