-- Create Procedure
-- Carries the time postings into the daily cost rows. Every resource and posted day
-- of the database is processed whatever the two inputs hold; locked rows are never
-- written, and no row is inserted or deleted. The outputs count the rows that each
-- phase wrote, including rows whose values did not change.
--   personnel: a day's hours (whole hours) per person become its units; a single
--     person's day also gets the average hourly rate and rate type HR;
--   contractor and equipment: a day's amount, less its adjustments, becomes one unit
--     of rate type DAY;
--   flow-down: each resource's last posted day is copied onto its later days.
-- The activity date arrives as the text the cost program passes; it is not used.
CREATE FUNCTION usp_dalvotodaily(presourceid integer DEFAULT -1, pactivitydate text DEFAULT NULL,
                                 OUT ppersonnel integer, OUT pcontractor integer, OUT pflowdown integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    hourid integer;
    dayid integer;
    found_id integer;
BEGIN
    RAISE DEBUG '**** START usp_DalvotoDaily ****';
    ppersonnel := 0;
    pcontractor := 0;
    pflowdown := 0;

    RAISE DEBUG '** Running Logic for Personnel **';
    SELECT rt.ratetypeid INTO hourid
      FROM l_ratetype rt WHERE rtrim(rt.ratetypecode::text) = 'HR' ORDER BY rt.ratetypeid DESC LIMIT 1;
    RAISE DEBUG 'ratetypeid=% For RateTypeCode=HR', hourid;

    WITH grp AS (
        SELECT r.resourceid,
               pp.activitydt,
               -- Days off, comp time and travel without hours count a full day; the
               -- day's total keeps whole hours only.
               trunc(coalesce(sum(CASE WHEN upper(rtrim(pp.premiumcode::text)) IN ('DAY OFF', 'COP') THEN 8
                                       WHEN upper(rtrim(pp.premiumcode::text)) = 'TVL'
                                            AND coalesce(pp.hours, 0) = 0 THEN 8
                                       ELSE pp.hours::double precision END), 0))::integer AS totalhours,
               coalesce(sum(pp.rate), 0) AS ratesum,
               count(DISTINCT pp.personid)::integer AS personcount,
               count(*)::integer AS postingcount,
               max(pp.accountingid) AS accountingid,
               upper(left(r.requestnumber::text, 1)) AS requestcat
          FROM personspost pp
          JOIN persons p ON p.personid = pp.personid
          JOIN resources r ON r.resourceid = p.resourceid
         GROUP BY r.resourceid, pp.activitydt
    ), posted AS (
        SELECT grp.*, (personcount = 1 AND ratesum <> 0 AND requestcat <> 'C') AS single FROM grp
    )
    UPDATE daily d
       SET units = g.totalhours / g.personcount,
           costupdatelevel = 'A',
           accountingid = coalesce(g.accountingid, d.accountingid),
           unitcost = CASE WHEN g.single THEN round(g.ratesum / g.postingcount, 4)::real ELSE d.unitcost END,
           ratetypeid = CASE WHEN g.single THEN hourid ELSE d.ratetypeid END
      FROM posted g
     WHERE d.resourceid = g.resourceid AND d.dailydate = g.activitydt AND coalesce(d.locked, 0) = 0;
    GET DIAGNOSTICS ppersonnel = ROW_COUNT;

    RAISE DEBUG '** Running Logic for Contractor and Equipment **';
    dayid := hourid;
    SELECT rt.ratetypeid INTO found_id
      FROM l_ratetype rt WHERE rtrim(rt.ratetypecode::text) = 'DAY' ORDER BY rt.ratetypeid DESC LIMIT 1;
    IF FOUND THEN
        dayid := found_id;
    END IF;
    RAISE DEBUG 'ratetypeid=% For RateTypeCode=DAY', dayid;

    WITH posting AS (
        -- Several postings of one day share one guarantee, the largest.
        SELECT coalesce(e.resourceid, cp.resourceid) AS resourceid,
               cp.activitydt,
               greatest(sum(coalesce(cp.amt, 0)), max(coalesce(cp.guaramt, 0))) + coalesce(sum(cp.samt), 0) AS amount,
               max(cp.accountingid) AS accountingid
          FROM contractorpost cp
          LEFT JOIN equipment e ON e.equipmentid = cp.equipmentid
         GROUP BY 1, 2
    ), adjustment AS (
        -- Partial payments are not debits of the day.
        SELECT coalesce(e.resourceid, ca.resourceid) AS resourceid,
               ca.activitydt,
               -sum(ca.amt) AS amount,
               max(ca.accountingid) AS accountingid
          FROM contractoradjustments ca
          LEFT JOIN equipment e ON e.equipmentid = ca.equipmentid
         WHERE lower(ca.description::text) NOT LIKE '%partial%'
         GROUP BY 1, 2
    ), contract AS (
        SELECT u.resourceid, u.activitydt, coalesce(sum(u.amount), 0) AS amount, max(u.accountingid) AS accountingid
          FROM (SELECT * FROM posting UNION ALL SELECT * FROM adjustment) u
         GROUP BY u.resourceid, u.activitydt
    ), personnel AS (
        SELECT p.resourceid, pp.activitydt, sum(pp.hours::numeric * pp.rate) AS amount
          FROM personspost pp
          JOIN persons p ON p.personid = pp.personid
         GROUP BY p.resourceid, pp.activitydt
    ), contractday AS (
        SELECT c.resourceid, c.activitydt, c.accountingid,
               round(c.amount + coalesce(pa.amount, 0), 4) AS dayamount,
               coalesce(pa.amount, 0) AS personnelamount
          FROM contract c
          LEFT JOIN personnel pa ON pa.resourceid = c.resourceid AND pa.activitydt = c.activitydt
    ), written AS (
        -- A negative day is written only when its postings alone, without the
        -- adjustments, come to more than nothing.
        SELECT cd.*
          FROM contractday cd
         WHERE cd.dayamount >= 0
            OR (SELECT coalesce(greatest(sum(coalesce(cp.amt, 0)), max(coalesce(cp.guaramt, 0)))
                                + coalesce(sum(cp.samt), 0), 0)
                  FROM contractorpost cp
                 WHERE cp.activitydt = cd.activitydt
                   AND (cp.resourceid = cd.resourceid
                        OR cp.equipmentid IN (SELECT e.equipmentid FROM equipment e
                                               WHERE e.resourceid = cd.resourceid))) + cd.personnelamount > 0
    )
    UPDATE daily d
       SET units = 1,
           quantity = 1,
           costupdatelevel = 'A',
           ratetypeid = dayid,
           unitcost = w.dayamount::real,
           accountingid = coalesce(w.accountingid, d.accountingid)
      FROM written w
     WHERE d.resourceid = w.resourceid AND d.dailydate = w.activitydt AND coalesce(d.locked, 0) = 0;
    GET DIAGNOSTICS pcontractor = ROW_COUNT;

    RAISE DEBUG '** Running Daily Flow Down Logic **';
    -- Every row on a resource's last posted day is a source; each is applied to the
    -- later rows in turn, so the later rows end with the last one's values and count
    -- once for every source.
    WITH lastposted AS (
        SELECT d.resourceid, max(d.dailydate) AS dailydate
          FROM daily d
         WHERE d.costupdatelevel = 'A'
         GROUP BY d.resourceid
    ), source AS (
        SELECT d.resourceid, d.dailydate, d.dailyid, d.quantity, d.unitcost, d.units, d.ratetypeid, d.accountingid,
               count(*) OVER (PARTITION BY d.resourceid) AS sources,
               row_number() OVER (PARTITION BY d.resourceid ORDER BY d.dailyid DESC) AS turn
          FROM daily d
          JOIN lastposted l ON l.resourceid = d.resourceid AND l.dailydate = d.dailydate
    ), flowed AS (
        UPDATE daily d
           SET units = s.units,
               quantity = s.quantity,
               unitcost = s.unitcost,
               ratetypeid = s.ratetypeid,
               accountingid = s.accountingid,
               costupdatelevel = 'U'
          FROM source s
         WHERE s.turn = 1 AND d.resourceid = s.resourceid AND d.dailydate > s.dailydate
           AND coalesce(d.locked, 0) = 0
        RETURNING s.sources
    )
    SELECT coalesce(sum(sources), 0)::integer INTO pflowdown FROM flowed;

    RAISE DEBUG 'Daily Personnel Records Updated=%', ppersonnel;
    RAISE DEBUG 'Daily Equipment/Contractor Records Updated=%', pcontractor;
    RAISE DEBUG 'Daily Flowdown Updated=%', pflowdown;
    RAISE DEBUG '**** END usp_DalvotoDaily ****';
END
$$;
