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

-- Kinds: the single-resource positions (overhead), crews, equipment and aircraft an incident orders.
-- Position mnemonics follow the interagency wildland fire position list; equipment and aircraft
-- codes are those the resource-order import maps its descriptions to. A crew's quantity is its
-- members and its units their hours, so its rate is one member's hourly rate. Report groups are
-- the l_kindgrouprpt rows below. The check-in program's quick statistics leave out the kind the
-- database numbers 1, so no kind takes that number.
SELECT setval(pg_get_serial_sequence('l_kind', 'kindid'), 1);
INSERT INTO l_kind (kindcode, kinddesc, sectioncode, subsection, "209code", vehiclerpt, requestcat, direct,
                    dailyformid, aircraft, quantity, units, ratetypeid, people, kindlike, kindgroup, graphgroup,
                    cat1a, cat1b, standard, lineoverhead) VALUES
    ('ENG1', 'Engine, Type 1', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 4, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG2', 'Engine, Type 2', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 3, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG3', 'Engine, Type 3', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 3, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG4', 'Engine, Type 4', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 2, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG5', 'Engine, Type 5', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 2, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG6', 'Engine, Type 6', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 2, 34, 3, 11, 20, 27, 1, NULL),
    ('ENG7', 'Engine, Type 7', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 2, 34, 3, 11, 20, 27, 1, NULL),
    ('ENGU', 'Engine, Type Any', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 3, 34, 3, 11, 20, 27, 1, NULL),
    ('ES1', 'Strike Team, Engine, Type 1', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES2', 'Strike Team, Engine, Type 2', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES3', 'Strike Team, Engine, Type 3', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES4', 'Strike Team, Engine, Type 4', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES5', 'Strike Team, Engine, Type 5', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES6', 'Strike Team, Engine, Type 6', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ES7', 'Strike Team, Engine, Type 7', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('ESU', 'Strike Team, Engine, Type Any', 'O', 'O3', 'E', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 11, 20, 27, 1, NULL),
    ('DOZ1', 'Dozer, Type 1', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 36, 3, 12, 20, 27, 1, NULL),
    ('DOZ2', 'Dozer, Type 2', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 36, 3, 12, 20, 27, 1, NULL),
    ('DOZ3', 'Dozer, Type 3', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 36, 3, 12, 20, 27, 1, NULL),
    ('DOZU', 'Dozer, Type Any', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 36, 3, 12, 20, 27, 1, NULL),
    ('DZS1', 'Strike Team, Dozer, Type 1', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 12, 20, 27, 1, NULL),
    ('DZS2', 'Strike Team, Dozer, Type 2', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 12, 20, 27, 1, NULL),
    ('DZS3', 'Strike Team, Dozer, Type 3', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 12, 20, 27, 1, NULL),
    ('DZSU', 'Strike Team, Dozer, Type Any', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 12, 20, 27, 1, NULL),
    ('TPL1', 'Tractor-Plow, Type 1', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPL2', 'Tractor-Plow, Type 2', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPL3', 'Tractor-Plow, Type 3', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPL4', 'Tractor-Plow, Type 4', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPL5', 'Tractor-Plow, Type 5', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPL6', 'Tractor-Plow, Type 6', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPLU', 'Tractor-Plow, Type Any', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 1, 37, 3, 13, 20, 27, 1, NULL),
    ('TPS1', 'Strike Team, Tractor-Plow, Type 1', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPS2', 'Strike Team, Tractor-Plow, Type 2', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPS3', 'Strike Team, Tractor-Plow, Type 3', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPS4', 'Strike Team, Tractor-Plow, Type 4', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPS5', 'Strike Team, Tractor-Plow, Type 5', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPS6', 'Strike Team, Tractor-Plow, Type 6', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('TPSU', 'Strike Team, Tractor-Plow, Type Any', 'O', 'O3', 'D', '', 'E', 1, 1, 0, 1, 1, 1, 0, 35, 3, 13, 20, 27, 1, NULL),
    ('WAT1', 'Tender, Water, Type 1', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 1, 38, 3, 10, 20, 27, 1, NULL),
    ('WAT2', 'Tender, Water, Type 2', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 1, 38, 3, 10, 20, 27, 1, NULL),
    ('WAT3', 'Tender, Water, Type 3', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 2, 38, 3, 10, 20, 27, 1, NULL),
    ('WAT4', 'Tender, Water, Type 4', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 1, 38, 3, 10, 20, 27, 1, NULL),
    ('WATU', 'Tender, Water, Type Any', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 1, 38, 3, 10, 20, 27, 1, NULL),
    ('POT', 'Tender, Potable Water', 'O', 'O3', 'W', 'W', 'E', 1, 1, 0, 1, 1, 1, 1, 38, 3, 10, 20, 27, 1, NULL),
    ('BHOE', 'Back Hoe', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('EXCA', 'Excavator', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('FELL', 'Feller Buncher / Clipper', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('GRD', 'Road Grader', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('SK', 'Skidder', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('SKID', 'Skidgine', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('LDFR', 'Front End Loader', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 1, 39, 3, 14, 20, 27, 1, NULL),
    ('MCSY', 'Mobile Commissary', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('CTR', 'Mobile Food Service', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('LNDY', 'Mobile Laundry Service', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('SHW', 'Mobile Shower', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('HNDW', 'Handwashing Station', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('REF', 'Truck / Trailer - Refrigeration', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('GRAY', 'Truck, Gray Water', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('TENT', 'Tent', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('MOOF', 'Office, Modular', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('LITE', 'Lighting System', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('GEN', 'Generator', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('BUS', 'Bus', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('VAN', 'Van, Passenger', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('VBOX', 'Van, Box', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('PU', 'Pickup', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('SUV', 'Vehicle, Sport Utility (SUV)', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('AUTO', 'Vehicle, Automobile', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('ATV', 'Vehicle, All Terrain (ATV)', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('STK', 'Stakeside', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('FLAT', 'Flatbed', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('LOWB', 'Lowboy', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('TRAC', 'Tractor', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('TRTL', 'Tractor/Trailer', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('VNTR', 'Van/Trailer', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 41, 3, 16, 20, 27, 1, NULL),
    ('AMBU', 'Ambulance', 'L', 'L1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('CRS', 'Truck, Crash Rescue', 'O', 'O1', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('FBT', 'Fire Boat', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('FORK', 'Forklift', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('MISC', 'Miscellaneous', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('HZTK', 'Hazmat Truck', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('HTCH', 'Helitorch', 'O', 'O1', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('PE', 'Palm Infrared Device', 'P', 'P1', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('FT', 'Tender, Fuel', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('TTCH', 'Terra Torch', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('TOW', 'Tow Truck', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('TDMP', 'Truck, Dump', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('MEC', 'Truck, Service/Mechanic', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('WTRK', 'Truck, Water', 'L', 'L2', 'O', '', 'E', 0, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    ('CS', 'Chainsaw', 'O', 'O3', 'O', '', 'E', 1, 1, 0, 1, 1, 1, 0, 42, 3, 18, 20, 27, 1, NULL),
    -- A hand crew is priced as its standard size of 20 until its members are posted: the daily
    -- build keeps the kind's quantity, and posted hours set only the units (hours per member).
    ('HC1', 'Crew, Type 1', 'O', 'O2', 'C1', '', 'C', 1, 2, 0, 20, 12, 2, 1, 31, 2, 7, 21, 25, 1, NULL),
    ('HC2', 'Crew, Type 2', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 20, 12, 2, 1, 32, 2, 7, 21, 25, 1, NULL),
    ('HC2I', 'Crew, Type 2 IA', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 20, 12, 2, 1, 32, 2, 7, 21, 25, 1, NULL),
    ('HC3', 'Crew, Type 3', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 20, 12, 2, 1, 33, 2, 7, 21, 25, 1, NULL),
    ('HCU', 'Crew, Type Any', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 20, 12, 2, 1, 33, 2, 7, 21, 25, 1, NULL),
    ('HCMI', 'Crew, Military, Battalion', 'O', 'O2', 'O', '', 'C', 1, 2, 0, 20, 12, 2, 1, 33, 2, 7, 21, 25, 1, NULL),
    ('CC', 'Crew, Camp', 'L', 'L1', 'O', '', 'C', 0, 2, 0, 20, 12, 2, 1, 33, 2, 7, 21, 25, 1, NULL),
    ('CCK', 'Crew, Kitchen', 'L', 'L1', 'O', '', 'C', 0, 2, 0, 20, 12, 2, 1, 33, 2, 7, 21, 25, 1, NULL),
    ('HCS1', 'Strike Team, Crew, Type 1', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 1, 1, 1, 0, 43, 2, 7, 21, 25, 1, NULL),
    ('HCS2', 'Strike Team, Crew, Type 2', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 1, 1, 1, 0, 43, 2, 7, 21, 25, 1, NULL),
    ('HCS3', 'Strike Team, Crew, Type 3', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 1, 1, 1, 0, 43, 2, 7, 21, 25, 1, NULL),
    ('HCSU', 'Strike Team, Crew, Type Any', 'O', 'O2', 'C2', '', 'C', 1, 2, 0, 1, 1, 1, 0, 43, 2, 7, 21, 25, 1, NULL),
    -- Supplies: the cache's issues and other supplies ordered on S- requests, costed by what is issued.
    ('CACH', 'Cache Supplies', 'L', 'L1', 'O', '', 'S', 0, 1, 0, 1, 1, 6, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('SUP', 'Supplies', 'L', 'L1', 'O', '', 'S', 0, 1, 0, 1, 1, 6, 0, 40, 5, 15, 23, 28, 1, NULL),
    ('AT', 'Airtanker', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('AT1', 'Airtanker, Type 1', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('AT2', 'Airtanker, Type 2', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('AT3', 'Airtanker, Type 3', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('AT4', 'Airtanker, Type 4', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('SEAT', 'Airtanker, Single Engine', 'O', 'O1', 'A', '', 'A', 1, 3, 1, 1, 1, 1, 2, 44, 1, 9, 19, 24, 1, NULL),
    ('AA', 'Fixed Wing, Air Tactical', 'O', 'O1', 'O', '', 'A', 1, 4, 1, 1, 1, 1, 2, 45, 1, 17, 19, 24, 1, NULL),
    ('LP', 'Fixed Wing, Leadplane', 'O', 'O1', 'O', '', 'A', 1, 4, 1, 1, 1, 1, 2, 45, 1, 17, 19, 24, 1, NULL),
    ('FWU', 'Fixed Wing', 'O', 'O1', 'O', '', 'A', 1, 4, 1, 1, 1, 1, 1, 46, 1, 17, 19, 24, 1, NULL),
    ('IRF', 'Fixed Wing, Infrared', 'O', 'O1', 'O', '', 'A', 0, 4, 1, 1, 1, 1, 1, 46, 1, 17, 19, 24, 1, NULL),
    ('HEL1', 'Helicopter, Type 1', 'O', 'O1', 'H1', '', 'A', 1, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, 1, NULL),
    ('HEL2', 'Helicopter, Type 2', 'O', 'O1', 'H2', '', 'A', 1, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, 1, NULL),
    ('HEL3', 'Helicopter, Type 3', 'O', 'O1', 'H3', '', 'A', 1, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, 1, NULL),
    ('HELU', 'Helicopter, Type Any', 'O', 'O1', 'H3', '', 'A', 1, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, 1, NULL),
    ('IRH', 'Helicopter, Infrared', 'O', 'O1', 'H3', '', 'A', 0, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, 1, NULL),
    ('ACDR', 'Area Commander', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ICT1', 'Incident Commander, Type 1', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ICT2', 'Incident Commander, Type 2', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ICT3', 'Incident Commander, Type 3', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ICT4', 'Incident Commander, Type 4', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ICT5', 'Incident Commander, Type 5', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('DPIC', 'Deputy Incident Commander', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('AREP', 'Agency Representative', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('LOFR', 'Liaison Officer', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PIO1', 'Public Information Officer, Type 1', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PIO2', 'Public Information Officer, Type 2', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PIOF', 'Public Information Officer, Field', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SOF1', 'Safety Officer, Type 1', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SOF2', 'Safety Officer, Type 2', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SOF3', 'Safety Officer, Type 3', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('HRSP', 'Human Resource Specialist', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('IBA1', 'Incident Business Advisor 1', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('IBA2', 'Incident Business Advisor 2', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PETL', 'Prevention/Education Team Leader', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PETM', 'Prevention/Education Team Member', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FUM1', 'Fire Use Manager, Type 1', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FUM2', 'Fire Use Manager, Type 2', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ACPC', 'Assistant Area Commander, Planning', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ACLC', 'Assistant Area Commander, Logistics', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ACAC', 'Area Command Aviation Coordinator', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('MCCO', 'MAC Group Coordinator', 'C', 'C1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SOFR', 'Safety Officer, Line', 'C', 'C1', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('OSC1', 'Operations Section Chief, Type 1', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('OSC2', 'Operations Section Chief, Type 2', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('OPBD', 'Operations Branch Director', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('DIVS', 'Division/Group Supervisor', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STCR', 'Strike Team Leader, Crew', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STEN', 'Strike Team Leader, Engine', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STDZ', 'Strike Team Leader, Dozer', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STPL', 'Strike Team Leader, Tractor-Plow', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('TFLD', 'Task Force Leader', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('CRWB', 'Crew Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ENGB', 'Engine Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('DOZB', 'Dozer Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('TPLB', 'Tractor-Plow Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HEQB', 'Heavy Equipment Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FELB', 'Felling Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FIRB', 'Firing Boss', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FFT1', 'Firefighter Type 1', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FFT2', 'Firefighter Type 2', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FALA', 'Faller, Class A', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FALB', 'Faller, Class B', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FALC', 'Faller, Class C', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FEMO', 'Fire Effects Monitor', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STPS', 'Structure Protection Specialist', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('EMTB', 'Emergency Medical Technician, Basic', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('EMTP', 'Emergency Medical Technician, Paramedic', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('REAF', 'Resource Advisor, Fireline', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('FOBS', 'Field Observer', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('LOOK', 'Lookout', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('SMKJ', 'Smokejumper', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('STAM', 'Staging Area Manager', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('AOBD', 'Air Operations Branch Director', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ASGS', 'Air Support Group Supervisor', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ATGS', 'Air Tactical Group Supervisor', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HLCO', 'Helicopter Coordinator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ATCO', 'Airtanker Coordinator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ATBM', 'Airtanker Base Manager', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('MXMS', 'Mixmaster', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ABRO', 'Aircraft Base Radio Operator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('TOLC', 'Take-Off and Landing Coordinator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('DECK', 'Deck Coordinator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HEB1', 'Helibase Manager, Type 1', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HEB2', 'Helibase Manager, Type 2', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HMGB', 'Helicopter Manager, Single Resource', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HCWN', 'Helicopter Manager, Call When Needed', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('HECM', 'Helicopter Crewmember', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('ACDP', 'Aircraft Dispatcher', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('SEMG', 'Single Engine Airtanker Manager', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('AIRC', 'Aircraft Coordinator', 'O', 'O4', 'OH', '', 'O', 1, 2, 0, 1, 12, 2, 1, 29, 4, 6, 22, 26, 1, 1),
    ('PSC1', 'Planning Section Chief, Type 1', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PSC2', 'Planning Section Chief, Type 2', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('RESL', 'Resources Unit Leader', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SCKN', 'Status/Check-In Recorder', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SITL', 'Situation Unit Leader', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('DPRO', 'Display Processor', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('DMOB', 'Demobilization Unit Leader', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('DOCL', 'Documentation Unit Leader', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FBAN', 'Fire Behavior Analyst', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('LTAN', 'Long Term Fire Analyst', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('IMET', 'Incident Meteorologist', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('GISS', 'Geographic Information System Specialist', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('TNSP', 'Training Specialist', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('THSP', 'Technical Specialist', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ARCH', 'Archaeologist', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('READ', 'Resource Advisor', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('CORD', 'Expanded Dispatch Coordinator', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EDSP', 'Expanded Dispatch Supervisory Dispatcher', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EDSD', 'Expanded Dispatch Support Dispatcher', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EDRC', 'Expanded Dispatch Recorder', 'P', 'P1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('LSC1', 'Logistics Section Chief, Type 1', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('LSC2', 'Logistics Section Chief, Type 2', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SVBD', 'Service Branch Director', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SUBD', 'Support Branch Director', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('COML', 'Communications Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('INCM', 'Incident Communications Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('COMT', 'Communications Technician', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('RADO', 'Radio Operator', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('MEDL', 'Medical Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FDUL', 'Food Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SPUL', 'Supply Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('ORDM', 'Ordering Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('RCDM', 'Receiving and Distribution Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FACL', 'Facilities Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('BCMG', 'Base/Camp Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SECM', 'Security Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SEC1', 'Security Specialist 1', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('SEC2', 'Security Specialist 2', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('GSUL', 'Ground Support Unit Leader', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EQPM', 'Equipment Manager', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EQPI', 'Equipment Inspector', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('CTSP', 'Computer Technical Specialist', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('DRIV', 'Driver', 'L', 'L1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FSC1', 'Finance Section Chief, Type 1', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('FSC2', 'Finance Section Chief, Type 2', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('TIME', 'Time Unit Leader', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PTRC', 'Personnel Time Recorder', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('EQTR', 'Equipment Time Recorder', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('COMP', 'Compensation/Claims Unit Leader', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('INJR', 'Compensation for Injury Specialist', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('CLMS', 'Claims Specialist', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('COST', 'Cost Unit Leader', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('PROC', 'Procurement Unit Leader', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('CMSY', 'Commissary Manager', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('BUYL', 'Buying Team Leader', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('BUYM', 'Buying Team Member', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0),
    ('CONO', 'Contracting Officer', 'F', 'F1', 'OH', '', 'O', 0, 2, 0, 1, 12, 2, 1, 30, 4, 6, 22, 26, 1, 0);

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
    (4, 'CNTY', 'County', 1),
    -- Contracted resources (agency PVT). The code corrections' type 4 helicopter rows already
    -- name this number; the crew re-rate reads the HC3 hourly rate of this group.
    (6, 'CONT', 'Contract', 1);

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

-- Kind report groups. The reports find overhead by the kind-like groups OS and OD; the graphs add
-- up cost by the Graph groups; the code corrections refer to some of these keys by number.
INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription, standard) VALUES
    (1, 'KindGroup', 'A', 'AIRCRAFT', -1),
    (2, 'KindGroup', 'C', 'CREWS', -1),
    (3, 'KindGroup', 'E', 'EQUIPMENT', -1),
    (4, 'KindGroup', 'O', 'OVERHEAD', -1),
    (5, 'KindGroup', 'S', 'SUPPLIES AND SERVICES', -1),
    (6, 'Graph', 'OH', 'Overhead', -1),
    (7, 'Graph', 'CRW', 'Crews', -1),
    (8, 'Graph', 'HEL', 'Helicopters', -1),
    (9, 'Graph', 'AT', 'Airtankers', -1),
    (10, 'Graph', 'WT', 'Water Tenders', -1),
    (11, 'Graph', 'ENG', 'Engines', -1),
    (12, 'Graph', 'DOZ', 'Dozers', -1),
    (13, 'Graph', 'TP', 'Tractor-Plows', -1),
    (14, 'Graph', 'HVY', 'Heavy Equipment', -1),
    (15, 'Graph', 'SVC', 'Camp Services', -1),
    (16, 'Graph', 'VEH', 'Vehicles', -1),
    (17, 'Graph', 'AIR', 'Air Tactical and Other Aircraft', -1),
    (18, 'Graph', 'OTH', 'Other Equipment', -1),
    (19, 'CAT1A', 'AIR', 'Aircraft', -1),
    (20, 'CAT1A', 'EQP', 'Equipment', -1),
    (21, 'CAT1A', 'CRW', 'Crews', -1),
    (22, 'CAT1A', 'OH', 'Overhead', -1),
    (23, 'CAT1A', 'SVC', 'Supplies and Services', -1),
    (24, 'CAT1B', 'AIR', 'Aircraft', -1),
    (25, 'CAT1B', 'CRW', 'Crews', -1),
    (26, 'CAT1B', 'OH', 'Overhead', -1),
    (27, 'CAT1B', 'EQP', 'Equipment', -1),
    (28, 'CAT1B', 'SVC', 'Supplies and Services', -1),
    (29, 'KindLike', 'OD', 'Overhead - Direct', -1),
    (30, 'KindLike', 'OS', 'Overhead - Support', -1),
    (31, 'KindLike', 'C1', 'Crews, Type 1', -1),
    (32, 'KindLike', 'C2', 'Crews, Type 2', -1),
    (33, 'KindLike', 'CO', 'Crews, Other', -1),
    (34, 'KindLike', 'ENG', 'Engines', -1),
    (35, 'KindLike', 'STE', 'Strike Teams and Task Forces', -1),
    (36, 'KindLike', 'DOZ', 'Dozers', -1),
    (37, 'KindLike', 'TP', 'Tractor-Plows', -1),
    (38, 'KindLike', 'WT', 'Water Tenders', -1),
    (39, 'KindLike', 'HVY', 'Heavy Equipment', -1),
    (40, 'KindLike', 'SVC', 'Camp Services', -1),
    (41, 'KindLike', 'VEH', 'Vehicles', -1),
    (42, 'KindLike', 'OEQ', 'Other Equipment', -1),
    (43, 'KindLike', 'CST', 'Crew Strike Teams', -1),
    (44, 'KindLike', 'AT', 'Airtankers', -1),
    (45, 'KindLike', 'AA', 'Air Tactical', -1),
    (46, 'KindLike', 'FW', 'Other Fixed Wing', -1),
    (47, 'KindLike', 'HEL', 'Helicopters', -1);

-- AD (casual) pay classes and hourly rates by pay area. Source: the Pay Plan for Emergency
-- Workers (Casuals) of 2004, exhibit 01 to section 13.6 of FSH 5109.34, Interagency Incident
-- Business Management Handbook, chapter 10 (Personnel), Interim Directive 5109.34-2004-1,
-- effective 2004-03-22 (the plan took effect 2004-01-01). The plan sets AD-1 to AD-4 for three
-- areas, the 48 contiguous states, Alaska and Hawaii, and AD-5 as a rate negotiated case by case
-- up to $35.00 an hour in 2004 (its rate is typed on the person; its rows hold that ceiling).
-- Confirmed from the plan: the classes, the three areas and the AD-5 ceiling. The AD-1 to AD-4
-- rates could not be checked against a copy of the plan's table and are EXAMPLES: the Lower 48
-- rates are estimates, each Alaska rate is the Lower 48 rate x 1.246 and each Hawaii rate x 1.178,
-- rounded to five cents. Replace them by the plan's table before paying casuals from them.
-- The key is the area's first letter followed by the class from its fourth character on.
INSERT INTO l_classrates (classratescode, class, area, rate) VALUES
    ('L1', 'AD-1', 'Lower 48', 10.40), -- example
    ('L2', 'AD-2', 'Lower 48', 11.75), -- example
    ('L3', 'AD-3', 'Lower 48', 13.15), -- example
    ('L4', 'AD-4', 'Lower 48', 14.85), -- example
    ('L5', 'AD-5', 'Lower 48', 35.00), -- the plan's ceiling
    ('A1', 'AD-1', 'Alaska', 12.95), -- example
    ('A2', 'AD-2', 'Alaska', 14.65), -- example
    ('A3', 'AD-3', 'Alaska', 16.40), -- example
    ('A4', 'AD-4', 'Alaska', 18.50), -- example
    ('A5', 'AD-5', 'Alaska', 35.00), -- the plan's ceiling
    ('H1', 'AD-1', 'Hawaii', 12.25), -- example
    ('H2', 'AD-2', 'Hawaii', 13.85), -- example
    ('H3', 'AD-3', 'Hawaii', 15.50), -- example
    ('H4', 'AD-4', 'Hawaii', 17.50), -- example
    ('H5', 'AD-5', 'Hawaii', 35.00); -- the plan's ceiling

-- Agency groups, and the agencies resources belong to or are contracted by, each with the rate
-- group that prices its resources.
INSERT INTO l_agencygroup (agencygroupid, agencygroupcode, description, standard) VALUES
    (1, 'F', 'Federal', 1),
    (2, 'S', 'State', 1),
    (3, 'L', 'Local', 1),
    (4, 'P', 'Private', 1),
    (5, 'O', 'Other', 1);

INSERT INTO l_agency (agencycode, agencygroupid, rategroupid, agencydesc, contracting, standard) VALUES
    ('USFS', 1, 1, 'Forest Service', 0, 1),
    ('BLM', 1, 1, 'Bureau of Land Management', 0, 1),
    ('NPS', 1, 1, 'National Park Service', 0, 1),
    ('FWS', 1, 1, 'Fish and Wildlife Service', 0, 1),
    ('BIA', 1, 1, 'Bureau of Indian Affairs', 0, 1),
    ('BOR', 1, 1, 'Bureau of Reclamation', 0, 1),
    ('DOD', 1, 1, 'Department of Defense', 0, 1),
    ('FEMA', 1, 1, 'Federal Emergency Management Agency', 0, 1),
    ('NWS', 1, 1, 'National Weather Service', 0, 1),
    ('OAS', 1, 1, 'Office of Aircraft Services', 0, 1),
    ('ST', 2, 2, 'State', 0, 1),
    ('CDF', 2, 2, 'California Dept of Forestry', 0, 1),
    ('OES', 2, 2, 'California Office of Emerg Services', 0, 1),
    ('ODF', 2, 2, 'Oregon Department of Forestry', 0, 1),
    ('DNR', 2, 2, 'State Dept of Natural Resources', 0, 1),
    ('CNTY', 3, 4, 'County', 0, 1),
    ('CITY', 3, 3, 'City', 0, 1),
    ('RFD', 3, 4, 'Rural Fire District', 0, 1),
    ('RUR', 3, 4, 'Rural Fire Department', 0, 1),
    ('TRIB', 5, 1, 'Tribe', 0, 1),
    ('IA', 5, 1, 'Interagency', 0, 1),
    -- The hiring unit's own resources, and the contracting agency of its private resources.
    ('KD', 1, 1, 'KD Resources', 1, 1),
    -- Every contracted resource: the contracts window gives it this agency.
    ('PVT', 4, 6, 'Private', 0, 1),
    ('CONT', 4, 6, 'Contractor', 1, 1);

-- Organisational sections, by which the section reports group kinds.
INSERT INTO l_section (code, description) VALUES
    ('C', 'Command'),
    ('O', 'Operations'),
    ('P', 'Planning'),
    ('L', 'Logistics'),
    ('F', 'Finance/Administration');

-- Resource summary lines of the incident status summary.
INSERT INTO l_209 ("209code", "209desc", standard) VALUES
    ('C1', 'Crews, Type 1', 1),
    ('C2', 'Crews, Type 2', 1),
    ('E', 'Engines', 1),
    ('D', 'Dozers and Tractor-Plows', 1),
    ('W', 'Water Tenders', 1),
    ('A', 'Airtankers', 1),
    ('H1', 'Helicopters, Type 1', 1),
    ('H2', 'Helicopters, Type 2', 1),
    ('H3', 'Helicopters, Type 3', 1),
    ('OH', 'Overhead Personnel', 1),
    ('O', 'Other', 1);

-- Operational periods.
INSERT INTO l_shift (shiftid, shiftcode, description, standard) VALUES
    (1, 'D', 'Day', 1),
    (2, 'N', 'Night', 1);

-- How a resource travels to and from the incident.
INSERT INTO l_travelmethod (code, description) VALUES
    ('AIR', 'Commercial Air'),
    ('CHARTER', 'Charter Aircraft'),
    ('BUS', 'Bus'),
    ('GOV', 'Government Vehicle'),
    ('POV', 'Privately Owned Vehicle'),
    ('RENTAL', 'Rental Vehicle'),
    ('OWN', 'With Own Equipment');

-- Airports resources fly in and out of.
INSERT INTO l_jetport (code, description, state) VALUES
    ('ABQ', 'Albuquerque', 'NM'),
    ('ANC', 'Anchorage', 'AK'),
    ('BIL', 'Billings', 'MT'),
    ('BOI', 'Boise', 'ID'),
    ('BZN', 'Bozeman', 'MT'),
    ('CDC', 'Cedar City', 'UT'),
    ('CPR', 'Casper', 'WY'),
    ('DEN', 'Denver', 'CO'),
    ('DRO', 'Durango', 'CO'),
    ('EKO', 'Elko', 'NV'),
    ('EUG', 'Eugene', 'OR'),
    ('FAI', 'Fairbanks', 'AK'),
    ('FAT', 'Fresno', 'CA'),
    ('FCA', 'Kalispell', 'MT'),
    ('FLG', 'Flagstaff', 'AZ'),
    ('GEG', 'Spokane', 'WA'),
    ('GJT', 'Grand Junction', 'CO'),
    ('GTF', 'Great Falls', 'MT'),
    ('HLN', 'Helena', 'MT'),
    ('IDA', 'Idaho Falls', 'ID'),
    ('JAC', 'Jackson Hole', 'WY'),
    ('LAS', 'Las Vegas', 'NV'),
    ('LAX', 'Los Angeles', 'CA'),
    ('LWS', 'Lewiston', 'ID'),
    ('MFR', 'Medford', 'OR'),
    ('MSO', 'Missoula', 'MT'),
    ('OAK', 'Oakland', 'CA'),
    ('ONT', 'Ontario', 'CA'),
    ('PDX', 'Portland', 'OR'),
    ('PHX', 'Phoenix', 'AZ'),
    ('PIH', 'Pocatello', 'ID'),
    ('RAP', 'Rapid City', 'SD'),
    ('RDD', 'Redding', 'CA'),
    ('RDM', 'Redmond', 'OR'),
    ('RNO', 'Reno', 'NV'),
    ('SAF', 'Santa Fe', 'NM'),
    ('SAN', 'San Diego', 'CA'),
    ('SEA', 'Seattle', 'WA'),
    ('SFO', 'San Francisco', 'CA'),
    ('SLC', 'Salt Lake City', 'UT'),
    ('SMF', 'Sacramento', 'CA'),
    ('TUS', 'Tucson', 'AZ'),
    ('TWF', 'Twin Falls', 'ID'),
    ('WEN', 'Wenatchee', 'WA'),
    ('YKM', 'Yakima', 'WA');

-- The rate matrix: a rate for every kind that keeps daily cost rows, in the default area and for
-- every rate group. It prices a resource's first daily row; posted time replaces it. No published
-- table stands behind these rows: they are example defaults, to be replaced by the rates of the
-- incident's agreements, and each row's comment (the note of the Rates window) says so. An
-- equipment kind has a day rate; a position the hourly rate of the AD class it is commonly hired
-- at (the Lower 48 class rates above, by an example mapping of positions to classes; AD-5
-- positions the plan's ceiling; the plan hires no Area Commander, Type 1 or 2 Incident Commander
-- or Deputy, so their rows are examples of agency rates); a crew one member's hourly rate (the
-- kind's quantity is the crew's standard size, see the crews above). Strike teams are priced by
-- their members, aircraft by their flight and day rates on the aircraft days, supplies by what
-- is issued.
INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, updateddate, standard)
SELECT row_number() OVER (ORDER BY r.kindcode, g.rategroupid), r.kindcode, r.ratetypeid, g.rategroupid, 1,
       r.unitcost,
       CASE r.ratetypeid WHEN 1 THEN 'Example day rate: replace by the agreement'
                         ELSE 'Example hourly rate: replace by the agreement' END,
       '2004-03-22', 1
FROM (VALUES
    ('ENG1', 1, 2800.00), ('ENG2', 1, 2400.00), ('ENG3', 1, 2200.00), ('ENG4', 1, 1800.00),
    ('ENG5', 1, 1600.00), ('ENG6', 1, 1500.00), ('ENG7', 1, 1100.00), ('ENGU', 1, 1500.00),
    ('DOZ1', 1, 4200.00), ('DOZ2', 1, 3200.00), ('DOZ3', 1, 2400.00), ('DOZU', 1, 3200.00),
    ('TPL1', 1, 2600.00), ('TPL2', 1, 2200.00), ('TPL3', 1, 1900.00), ('TPL4', 1, 1600.00),
    ('TPL5', 1, 1400.00), ('TPL6', 1, 1200.00), ('TPLU', 1, 1900.00), ('WAT1', 1, 1500.00),
    ('WAT2', 1, 1200.00), ('WAT3', 1, 1000.00), ('WAT4', 1, 800.00), ('WATU', 1, 1000.00), ('POT', 1, 900.00),
    ('BHOE', 1, 1400.00), ('EXCA', 1, 3000.00), ('FELL', 1, 3500.00), ('GRD', 1, 2400.00), ('SK', 1, 2000.00),
    ('SKID', 1, 1800.00), ('LDFR', 1, 1800.00), ('MCSY', 1, 400.00), ('CTR', 1, 12000.00),
    ('LNDY', 1, 1500.00), ('SHW', 1, 3500.00), ('HNDW', 1, 350.00), ('REF', 1, 250.00), ('GRAY', 1, 700.00),
    ('TENT', 1, 100.00), ('MOOF', 1, 200.00), ('LITE', 1, 150.00), ('GEN', 1, 200.00), ('BUS', 1, 900.00),
    ('VAN', 1, 150.00), ('VBOX', 1, 250.00), ('PU', 1, 100.00), ('SUV', 1, 120.00), ('AUTO', 1, 75.00),
    ('ATV', 1, 100.00), ('STK', 1, 180.00), ('FLAT', 1, 250.00), ('LOWB', 1, 1600.00), ('TRAC', 1, 1200.00),
    ('TRTL', 1, 1400.00), ('VNTR', 1, 300.00), ('AMBU', 1, 1500.00), ('CRS', 1, 1500.00), ('FBT', 1, 1000.00),
    ('FORK', 1, 400.00), ('MISC', 1, 250.00), ('HZTK', 1, 1200.00), ('HTCH', 1, 500.00),
    ('PE', 1, 50.00), ('FT', 1, 900.00),
    ('TTCH', 1, 400.00), ('TOW', 1, 700.00), ('TDMP', 1, 900.00), ('MEC', 1, 800.00), ('WTRK', 1, 1000.00),
    ('CS', 1, 50.00), ('HC1', 2, 25.00), ('HC2', 2, 17.50), ('HC2I', 2, 19.00), ('HC3', 2, 15.00),
    ('HCU', 2, 17.50), ('HCMI', 2, 20.00), ('CC', 2, 12.00), ('CCK', 2, 12.00), ('ACDR', 2, 35.00),
    ('ICT1', 2, 35.00), ('ICT2', 2, 35.00), ('ICT3', 2, 35.00), ('ICT4', 2, 14.85), ('ICT5', 2, 13.15),
    ('DPIC', 2, 35.00), ('AREP', 2, 35.00), ('LOFR', 2, 35.00), ('PIO1', 2, 35.00), ('PIO2', 2, 35.00),
    ('PIOF', 2, 14.85), ('SOF1', 2, 35.00), ('SOF2', 2, 35.00), ('SOF3', 2, 14.85), ('HRSP', 2, 14.85),
    ('IBA1', 2, 35.00), ('IBA2', 2, 35.00), ('PETL', 2, 35.00), ('PETM', 2, 14.85), ('FUM1', 2, 35.00),
    ('FUM2', 2, 35.00), ('ACPC', 2, 35.00), ('ACLC', 2, 35.00), ('ACAC', 2, 35.00), ('MCCO', 2, 35.00),
    ('SOFR', 2, 35.00), ('OSC1', 2, 35.00), ('OSC2', 2, 35.00), ('OPBD', 2, 35.00), ('DIVS', 2, 35.00),
    ('STCR', 2, 14.85), ('STEN', 2, 14.85), ('STDZ', 2, 14.85), ('STPL', 2, 14.85), ('TFLD', 2, 14.85),
    ('CRWB', 2, 14.85), ('ENGB', 2, 14.85), ('DOZB', 2, 14.85), ('TPLB', 2, 14.85), ('HEQB', 2, 14.85),
    ('FELB', 2, 14.85), ('FIRB', 2, 14.85), ('FFT1', 2, 13.15), ('FFT2', 2, 11.75), ('FALA', 2, 13.15),
    ('FALB', 2, 13.15), ('FALC', 2, 14.85), ('FEMO', 2, 13.15), ('STPS', 2, 35.00), ('EMTB', 2, 13.15),
    ('EMTP', 2, 14.85), ('REAF', 2, 14.85), ('FOBS', 2, 14.85), ('LOOK', 2, 11.75), ('SMKJ', 2, 13.15),
    ('STAM', 2, 13.15), ('AOBD', 2, 35.00), ('ASGS', 2, 35.00), ('ATGS', 2, 35.00), ('HLCO', 2, 35.00),
    ('ATCO', 2, 35.00), ('ATBM', 2, 14.85), ('MXMS', 2, 13.15), ('ABRO', 2, 13.15), ('TOLC', 2, 13.15),
    ('DECK', 2, 13.15), ('HEB1', 2, 14.85), ('HEB2', 2, 14.85), ('HMGB', 2, 14.85), ('HCWN', 2, 14.85),
    ('HECM', 2, 13.15), ('ACDP', 2, 14.85), ('SEMG', 2, 14.85), ('AIRC', 2, 35.00), ('PSC1', 2, 35.00),
    ('PSC2', 2, 35.00), ('RESL', 2, 14.85), ('SCKN', 2, 11.75), ('SITL', 2, 14.85), ('DPRO', 2, 13.15),
    ('DMOB', 2, 14.85), ('DOCL', 2, 14.85), ('FBAN', 2, 35.00), ('LTAN', 2, 35.00), ('IMET', 2, 35.00),
    ('GISS', 2, 14.85), ('TNSP', 2, 14.85), ('THSP', 2, 14.85), ('ARCH', 2, 14.85), ('READ', 2, 14.85),
    ('CORD', 2, 35.00), ('EDSP', 2, 14.85), ('EDSD', 2, 13.15), ('EDRC', 2, 11.75), ('LSC1', 2, 35.00),
    ('LSC2', 2, 35.00), ('SVBD', 2, 35.00), ('SUBD', 2, 35.00), ('COML', 2, 14.85), ('INCM', 2, 13.15),
    ('COMT', 2, 13.15), ('RADO', 2, 11.75), ('MEDL', 2, 14.85), ('FDUL', 2, 14.85), ('SPUL', 2, 14.85),
    ('ORDM', 2, 13.15), ('RCDM', 2, 13.15), ('FACL', 2, 14.85), ('BCMG', 2, 13.15), ('SECM', 2, 14.85),
    ('SEC1', 2, 14.85), ('SEC2', 2, 13.15), ('GSUL', 2, 14.85), ('EQPM', 2, 13.15), ('EQPI', 2, 13.15),
    ('CTSP', 2, 14.85), ('DRIV', 2, 10.40), ('FSC1', 2, 35.00), ('FSC2', 2, 35.00), ('TIME', 2, 14.85),
    ('PTRC', 2, 11.75), ('EQTR', 2, 11.75), ('COMP', 2, 14.85), ('INJR', 2, 13.15), ('CLMS', 2, 13.15),
    ('COST', 2, 14.85), ('PROC', 2, 14.85), ('CMSY', 2, 11.75), ('BUYL', 2, 14.85), ('BUYM', 2, 13.15),
    ('CONO', 2, 35.00)
) AS r(kindcode, ratetypeid, unitcost)
CROSS JOIN l_rategroup g;
