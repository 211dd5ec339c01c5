-- Copies of one daily or air-day row to a run of days, for the daily cost build:
-- ABS(pdays) + 1 copies dated pdailydate + k * pdirection days (k = 0, 1, ...),
-- each under a new key. A copy is a built day (level E, unlocked) and points at
-- the division of the same code on its own date, or at none (0) when that date
-- has no such division. A row that does not exist copies nothing.

-- The division with the code of `divisionid` on `day`, in `incidentid` (the incident of the
-- row's resource; the division's own incident when that is not known): the same shift first,
-- then the lowest id; 0 when there is none. (Looking the code up across incidents moved rows
-- into another incident's division of the same code.)
CREATE FUNCTION division_on(divisionid integer, day timestamp, incidentid integer DEFAULT NULL) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN coalesce($1, 0) <= 0 THEN $1
                ELSE coalesce((SELECT n.divisionid
                               FROM division o
                               JOIN division n ON n.divisioncode = o.divisioncode
                                              AND n.incidentid IS NOT DISTINCT FROM coalesce($3, o.incidentid)
                                              AND n.divisiondate >= $2::date
                                              AND n.divisiondate < $2::date + 1
                               WHERE o.divisionid = $1
                               ORDER BY (n.shiftid IS NOT DISTINCT FROM o.shiftid) DESC, n.divisionid
                               LIMIT 1), 0) END
$$;

-- division_on reaches a code's division of a day through this index.
CREATE INDEX division_incident_code_date ON division (incidentid, divisioncode, divisiondate);

CREATE FUNCTION usp_copydaily(pdailyid integer, pdailydate timestamp, pdays integer, pdirection integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    n integer := abs(coalesce(pdays, 0)) + 1;
    firstkey integer;
BEGIN
    IF pdailydate IS NULL OR NOT EXISTS (SELECT 1 FROM daily d WHERE d.dailyid = pdailyid) THEN
        RETURN;
    END IF;
    firstkey := nextnumber_reserve('DAILY', 'DAILYID', n);
    INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid, shiftid, ratetypeid,
                       underutilized, locked, costupdatelevel, accountingid)
    SELECT firstkey + k, d.resourceid, c.day, d.quantity, d.unitcost, d.units,
           CASE WHEN d.divisionid > 0 THEN division_on(d.divisionid, c.day, r.incidentid) ELSE d.divisionid END,
           d.shiftid, d.ratetypeid, d.underutilized, 0, 'E', d.accountingid
    FROM daily d
    LEFT JOIN resources r ON r.resourceid = d.resourceid
    CROSS JOIN generate_series(0, n - 1) k
    CROSS JOIN LATERAL (SELECT date_trunc('day', pdailydate) + k * coalesce(pdirection, 0) * interval '1 day' AS day) c
    WHERE d.dailyid = pdailyid;
END
$$;

CREATE FUNCTION usp_copyairday(pdailyid integer, pdailydate timestamp, pdays integer, pdirection integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    n integer := abs(coalesce(pdays, 0)) + 1;
    firstkey integer;
BEGIN
    IF pdailydate IS NULL OR NOT EXISTS (SELECT 1 FROM airday a WHERE a.airdayid = pdailyid) THEN
        RETURN;
    END IF;
    firstkey := nextnumber_reserve('AIRDAY', 'AIRDAYID', n);
    INSERT INTO airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, dolret, dolwater, dolother,
                        hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret, galwater, loads,
                        accountingid)
    SELECT firstkey + k, a.resourceid,
           CASE WHEN a.divisionid > 0 THEN division_on(a.divisionid, c.day, r.incidentid) ELSE a.divisionid END,
           a.shiftid, c.day, a.doltotal, a.dolret,
           a.dolwater, a.dolother, a.hrstotal, a.hrswater, a.hrsother, a.numtrips, a.numpasg, a.numlbscargo,
           a.galret, a.galwater, a.loads, a.accountingid
    FROM airday a
    LEFT JOIN resources r ON r.resourceid = a.resourceid
    CROSS JOIN generate_series(0, n - 1) k
    CROSS JOIN LATERAL (SELECT date_trunc('day', pdailydate) + k * coalesce(pdirection, 0) * interval '1 day' AS day) c
    WHERE a.airdayid = pdailyid;
END
$$;
