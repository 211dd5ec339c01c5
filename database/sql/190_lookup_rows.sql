-- Lookup rows that ship with every new suite database.

-- Status codes. Time is posted only to checked-in and pending-demob resources; the
-- time-recording program offers every status a person can hold while it pays them.
INSERT INTO l_status (code, description, postable, dalvo) VALUES
    ('C', 'Checked In', 1, 1),
    ('P', 'Pending Demob', 1, 1),
    ('S', 'Staging', 0, 0),
    ('F', 'Filled', 0, 0),
    ('U', 'Unfilled', 0, 0),
    ('D', 'Demobed', 0, 1),
    ('R', 'Reassigned', 0, 1);

-- The special codes the posting rules act on: a guaranteed day, a call-out day, a day off
-- (each paid as a day, not by the hour) and hazard pay.
INSERT INTO l_premium (premiumcode, description) VALUES
    ('COP', 'Call Out Pay'),
    ('DAY OFF', 'Day Off'),
    ('GUAR', 'Guarantee'),
    ('HP', 'Hazard Pay');

INSERT INTO l_requestcat (code, description) VALUES
    ('A', 'Aircraft'),
    ('C', 'Crews'),
    ('E', 'Equipment'),
    ('I', NULL),
    ('O', 'Overhead'),
    ('S', 'Supplies');

INSERT INTO l_config (code, description) VALUES
    ('C', 'Component'),
    ('S', 'Single Resource'),
    ('S/T', 'Strike Team'),
    ('T/F', 'Task Force');

-- Times offered by the posting screens: every quarter hour as hhmm.
INSERT INTO l_time ("time")
SELECT to_char(h, 'FM00') || to_char(m, 'FM00')
FROM generate_series(0, 23) AS h, generate_series(0, 45, 15) AS m
ORDER BY 1;

-- The kinds that the resource-order import's descriptions map to.
INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES
    ('DOZ1', 'Dozer, Type 1', 1),
    ('DOZ2', 'Dozer, Type 2', 1),
    ('DOZ3', 'Dozer, Type 3', 1),
    ('DOZU', 'Dozer, Type Any', 1),
    ('ENG1', 'Engine, Type 1', 1),
    ('ENGU', 'Engine, Type Any', 1),
    ('ENG2', 'Engine, Type 2', 1),
    ('ENG3', 'Engine, Type 3', 1),
    ('ENG4', 'Engine, Type 4', 1),
    ('ENG5', 'Engine, Type 5', 1),
    ('ENG6', 'Engine, Type 6', 1),
    ('ENG7', 'Engine, Type 7', 1),
    ('ES1', 'Strike Team, Engine, Type 1', 1),
    ('ES2', 'Strike Team, Engine, Type 2', 1),
    ('ES3', 'Strike Team, Engine, Type 3', 1),
    ('ES4', 'Strike Team, Engine, Type 4', 1),
    ('WAT1', 'Tender, Water, Type 1', 1),
    ('WAT2', 'Tender, Water, Type 2', 1),
    ('WAT3', 'Tender, Water, Type 3', 1),
    ('AMBU', 'Ambulance', 1),
    ('BHOE', 'Back Hoe', 1),
    ('EXCA', 'Excavator', 1),
    ('FELL', 'Feller Buncher / Clipper', 1),
    ('FBT', 'Fire Boat', 1),
    ('FORK', 'Forklift', 1),
    ('MISC', 'Miscellaneous', 1),
    ('GEN', 'Generator', 1),
    ('HNDW', 'Handwashing Station', 1),
    ('HZTK', 'Hazmat Truck', 1),
    ('HTCH', 'Helitorch', 1),
    ('LITE', 'LIghting System', 1),
    ('MOOF', 'Office, Modular', 1),
    ('PE', 'Palm Infrared Device', 1),
    ('GRD', 'Road Grader', 1),
    ('SK', 'Skidder', 1),
    ('SKID', 'Skidgine', 1),
    ('FT', 'Tender, Fuel', 1),
    ('TENT', 'Tent', 1),
    ('TTCH', 'Terra Torch', 1),
    ('TOW', 'Tow Truck', 1),
    ('REF', 'Truck / Trailer - Refrigeration', 1),
    ('CRS', 'Truck, Crash Rescue', 1),
    ('TDMP', 'Truck, Dump', 1),
    ('GRAY', 'Truck, Gray Water', 1),
    ('MEC', 'Truck, Service/Mechanic', 1),
    ('WTRK', 'Truck, Water', 1),
    ('MCSY', 'Mobile Commissary', 1),
    ('CTR', 'Mobile Food Service', 1),
    ('LNDY', 'Mobile Laundry Service', 1),
    ('SHW', 'Mobile Shower', 1),
    ('CS', 'Chainsaw', 1),
    ('BUS', 'Bus', 1),
    ('FLAT', 'Flatbed', 1),
    ('LDFR', 'Front End Loader', 1),
    ('LOWB', 'Lowboy', 1),
    ('PU', 'Pickup', 1),
    ('STK', 'Stakeside', 1),
    ('TRAC', 'Tractor', 1),
    ('TRTL', 'Tractor/Trailer', 1),
    ('VBOX', 'Van, Box', 1),
    ('VAN', 'Van, Passenger', 1),
    ('ATV', 'Vehicle, All Terrain (ATV)', 1),
    ('AUTO', 'Vehicle, Automobile', 1),
    ('SUV', 'Vehicle, Sport Utility (SUV)', 1),
    ('DZS1', 'Strike Team, Dozer, Type 1', 1),
    ('DZS2', 'Strike Team, Dozer, Type 2', 1),
    ('DZS3', 'Strike Team, Dozer, Type 3', 1),
    ('DZSU', 'Strike Team, Dozer, Type Any', 1),
    ('ESU', 'Strike Team, Engine, Type Any', 1),
    ('ES5', 'Strike Team, Engine, Type 5', 1),
    ('ES6', 'Strike Team, Engine, Type 6', 1),
    ('ES7', 'Strike Team, Engine, Type 7', 1),
    ('TPSU', 'Strike Team, Tractor-Plow,  Type Any', 1),
    ('TPS1', 'Strike Team, Tractor-Plow, Type 1', 1),
    ('TPS2', 'Strike Team, Tractor-Plow, Type 2', 1),
    ('TPS3', 'Strike Team, Tractor-Plow, Type 3', 1),
    ('TPS4', 'Strike Team, Tractor-Plow, Type 4', 1),
    ('TPS5', 'Strike Team, Tractor-Plow, Type 5', 1),
    ('TPS6', 'Strike Team, Tractor-Plow, Type 6', 1),
    ('POT', 'Tender, Potable Water', 1),
    ('WAT4', 'Tender, Water, Type 4', 1),
    ('WATU', 'Tender, Water, Type Any', 1),
    ('TPL1', 'Tractor-Plow, Type 1', 1),
    ('TPL2', 'Tractor-Plow, Type 2', 1),
    ('TPL3', 'Tractor-Plow, Type 3', 1),
    ('TPL4', 'Tractor-Plow, Type 4', 1),
    ('TPL5', 'Tractor-Plow, Type 5', 1),
    ('TPL6', 'Tractor-Plow, Type 6', 1),
    ('TPLU', 'Tractor-Plow, Type Any', 1),
    ('VNTR', 'Van/Trailer', 1),
    ('HCMI', 'Crew, Military, Battalion', 1),
    ('HC1', 'Crew, Type 1', 1),
    ('HCU', 'Crew, Type Any', 1),
    ('HC2', 'Crew, Type 2', 1),
    ('HC3', 'Crew, Type 3', 1),
    ('HCS1', 'Strike Team, Crew, Type 1', 1),
    ('HCSU', 'Strike Team, Crew, Type Any', 1),
    ('HCS2', 'Strike Team, Crew, Type 2', 1),
    ('HCS3', 'Strike Team, Crew, Type 3', 1),
    ('CC', 'Crew, Camp', 1),
    ('CCK', 'Crew, Kitchen', 1),
    ('AT', 'Airtanker', 1),
    ('FWU', 'Fixed Wing', 1),
    ('AA', 'Fixed Wing, Air Tactical', 1),
    ('IRF', 'Fixed Wing, Infrared', 1),
    ('LP', 'Fixed Wing, Leadplane', 1),
    ('IRH', 'Helicopter, Infrared', 1),
    ('HEL1', 'Helicopter, Type 1', 1),
    ('HEL2', 'Helicopter, Type 2', 1),
    ('HEL3', 'Helicopter, Type 3', 1)
ON CONFLICT (kindcode) DO NOTHING;

INSERT INTO l_state (code, description) VALUES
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

-- Obligation codes that the accrual reporting groups by.
INSERT INTO l_oblig (obligcode, obligdesc) VALUES
    ('OAS', 'OAS Helicopters'),
    ('FW', 'Fixed Wing'),
    ('HELI', 'Helicopters'),
    ('NOAA', 'Weather Service'),
    ('STL', 'State - Local'),
    ('STO', 'State - Other'),
    ('AD', 'Casual Hires'),
    ('ADMIX', 'Casual Hires - Mixed'),
    ('CACHE', 'Cache Supplies'),
    ('KD', 'KD Resources'),
    ('FED', 'Other Federal'),
    ('CONT', 'Contracted');

-- Cost-accounting codes the daily cost build and the reports cannot work without.
-- The default rate area prices every resource whose own area has no rate.
INSERT INTO l_ratearea (areaid, description, status, standard) VALUES (1, 'Default', 'D', 1);

INSERT INTO l_rategroup (rategroupid, rategroupcode, description, standard) VALUES
    (1, 'FED', 'Federal', 1),
    (2, 'ST', 'State', 1),
    (3, 'CITY', 'City', 1),
    (4, 'CNTY', 'County', 1);

-- Rate types: the daily build knows DAY, HR, WEEK and MNTH; equipment rate lines
-- take the unit-of-measure names of the rows marked equiprate.
INSERT INTO l_ratetype (ratetypeid, ratetypecode, description, monetary, standard, equiprate, equipexclusive,
                        equipdescription) VALUES
    (1, 'DAY', 'Daily', 1, 1, 1, 0, 'Daily'),
    (2, 'HR', 'Hourly', 1, 1, 1, 0, 'Hourly'),
    (3, 'WEEK', 'Weekly', 1, 1, 0, 0, NULL),
    (4, 'MNTH', 'Monthly', 1, 1, 0, 0, NULL),
    (5, 'MILE', 'Mileage', 1, 1, 1, 1, 'Mileage'),
    (6, 'EACH', 'Each', 1, 1, 1, 1, 'Each'),
    (7, 'UNIT', 'Units', 1, 1, 1, 1, 'Units');

-- Daily forms: E and O keep daily cost rows, A, T and H aircraft days.
INSERT INTO l_dailyform (dailyformid, dailyformcode, description) VALUES
    (1, 'E', 'Equipment'),
    (2, 'O', 'Overhead and Crews'),
    (3, 'A', 'Airtanker'),
    (4, 'T', 'Air Tactical'),
    (6, 'H', 'Helicopter');

-- The reports find overhead by these two kind-like groups.
INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription, standard) VALUES
    (2, 'KindLike', 'OD', 'Overhead - Direct', -1),
    (3, 'KindLike', 'OS', 'Overhead - Support', -1);
