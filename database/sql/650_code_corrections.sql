-- Code rows that the suite corrects and adds in every database: the 209 codes of
-- the leadplane and the military crew, the state of the Jackson jetport, the water
-- tender type 3 and the type 4 helicopter. The schema update of older databases runs
-- these same statements one by one; each added row is added only where it is missing
-- and a row that is there is left as it is.

UPDATE l_kind SET "209code" = 'O' WHERE kindcode = 'LP';

UPDATE l_kind SET "209code" = 'O' WHERE kindcode = 'HCMI';

UPDATE l_jetport SET state = 'TN' WHERE code = 'JAN';

-- Fourteen units of rate type 5 price the tender only where the database rates it by that
-- type. The suite numbers its rate types otherwise (5 is mileage, which has no rate for a
-- tender) and ships the tender as its neighbours, at a day rate.
UPDATE l_kind
   SET vehiclerpt = 'W', direct = 1, units = 14.0, ratetypeid = 5, people = 2, kindlike = 38, kindgroup = 3,
       graphgroup = 10, cat1a = 20, cat1b = 27
 WHERE kindcode = 'WAT3'
   AND EXISTS (SELECT 1 FROM l_rates r WHERE r.kindcode = 'WAT3' AND r.ratetypeid = 5);

-- Adds a standard rate of the kind in the rate group, keyed by the next number of l_rates, unless the
-- kind has a rate in that group already (in any area, of any rate type). It lives for the
-- session: the rate rows below are its only callers.
CREATE OR REPLACE FUNCTION pg_temp.addmissingrate(kind text, ratetype integer, rategroup integer, area integer,
                                                  cost real, note text, updated date)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT * FROM l_rates WHERE kindcode = kind AND rategroupid = rategroup) THEN
        INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, updateddate,
                             standard)
        VALUES (usp_getnextnumber(tablename => 'L_Rates', fieldname => 'RatesID'), kind, ratetype, rategroup,
                area, cost, note, updated, 1);
    END IF;
END
$$;

SELECT pg_temp.addmissingrate('HEL4', 1, 4, 1, 0, 'Daily Rate', '2004-08-18');

SELECT pg_temp.addmissingrate('HEL4', 1, 3, 1, 0, 'Est Daily Cont Rate', '2004-08-18');

SELECT pg_temp.addmissingrate('HEL4', 1, 6, 1, 0, 'Daily Rate', '2004-08-18');

SELECT pg_temp.addmissingrate('HEL4', 1, 2, 1, 0, 'Daily Rate', '2004-08-18');

INSERT INTO l_kind (kindcode, kinddesc, sectioncode, subsection, "209code", vehiclerpt, requestcat, direct,
                    dailyformid, aircraft, quantity, units, ratetypeid, people, kindlike, kindgroup, graphgroup,
                    cat1a, cat1b, customgroup, standard, lineoverhead)
SELECT 'HEL4', 'HELICOPTER, TYPE 4', 'O', 'O1', 'H4', '', 'A', 1, 6, 1, 1, 1, 1, 1, 47, 1, 8, 19, 24, NULL, 1, NULL
 WHERE NOT EXISTS (SELECT * FROM l_kind WHERE kindcode = 'HEL4');

INSERT INTO l_209 ("209code", "209desc", standard)
SELECT 'H4', 'Helicoptor Type 4', 1
 WHERE NOT EXISTS (SELECT * FROM l_209 WHERE "209code" = 'H4');
