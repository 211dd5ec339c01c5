-- Create Procedure
-- Builds the cost rows of the resources: one daily row per day for ground resources
-- (daily form E or O), one air day per day for aircraft (A, T or H). Each resource's
-- span runs from its start (moved to its first time posting) to its release, today
-- or the incident's end; a resource without rows gets a first row priced from the
-- rates, an existing run is copied backwards and forwards from its first and last
-- row (by day, week or month) and trimmed where it reaches beyond the span.
--
-- Every resource is worked out in the same statements, one set at a time, so that a
-- run over a large incident costs a few statements rather than a few per resource.
CREATE FUNCTION usp_createdaily(presourceid integer DEFAULT -1, pareaid integer DEFAULT -1)
RETURNS void
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    today timestamp := localtimestamp;
    howmany bigint;
    firstkey integer;
BEGIN
    RAISE DEBUG '**** START usp_createDaily ****';
    RAISE DEBUG 'Today=%', today;

    -- A resource with both kinds of rows keeps those that fit its kind's daily form,
    -- whichever resource this run builds.
    RAISE DEBUG '1. Check for Airday and Daily using the same resource';
    DELETE FROM daily d
     WHERE d.resourceid IN (SELECT r.resourceid
                              FROM resources r
                              JOIN l_kind k ON k.kindcode = r.kindcode
                              JOIN l_dailyform f ON f.dailyformid = k.dailyformid
                             WHERE upper(rtrim(left(f.dailyformcode::text, 2))) IN ('A', 'T', 'H')
                               AND EXISTS (SELECT 1 FROM airday a WHERE a.resourceid = r.resourceid));
    DELETE FROM airday a
     WHERE a.resourceid IN (SELECT r.resourceid
                              FROM resources r
                              JOIN l_kind k ON k.kindcode = r.kindcode
                              JOIN l_dailyform f ON f.dailyformid = k.dailyformid
                             WHERE upper(rtrim(left(f.dailyformcode::text, 2))) IN ('O', 'E')
                               AND EXISTS (SELECT 1 FROM daily d WHERE d.resourceid = r.resourceid));

    RAISE DEBUG '2. Create Daily';
    -- The span of every resource this run builds.
    IF to_regclass('pg_temp.createdaily_span') IS NOT NULL THEN
        DROP TABLE pg_temp.createdaily_span;
    END IF;
    CREATE TEMP TABLE createdaily_span ON COMMIT DROP AS
    WITH res AS (
        SELECT r.resourceid,
               r.incidentid,
               left(r.kindcode::text, 4) AS kindcode,
               left(r.agencycode::text, 4) AS agencycode,
               date_trunc('day', CASE WHEN r.assigndate IS NULL THEN r.checkindate
                                      WHEN r.checkindate IS NULL THEN r.assigndate
                                      WHEN r.checkindate::date >= r.assigndate::date THEN r.assigndate
                                      ELSE r.checkindate END) AS startdate,
               date_trunc('day', CASE WHEN upper(rtrim(left(r.status::text, 2))) = 'P' THEN timestamp '2099-12-31'
                                      ELSE r.releasedate END) AS enddate,
               date_trunc('day', i.startdate) AS incidentstartdate,
               date_trunc('day', i.enddate) AS incidentenddate,
               CASE WHEN upper(rtrim(left(f.dailyformcode::text, 2))) IN ('E', 'O') THEN 'D'
                    WHEN upper(rtrim(left(f.dailyformcode::text, 2))) IN ('A', 'T', 'H') THEN 'A' END AS form,
               k.quantity,
               k.units,
               k.ratetypeid
          FROM resources r
          LEFT JOIN incidents i ON i.incidentid = r.incidentid
          LEFT JOIN l_kind k ON k.kindcode = r.kindcode
          LEFT JOIN l_dailyform f ON f.dailyformid = k.dailyformid
         WHERE (r.parentid IS NULL OR r.parentid <> -1)
           AND btrim(r.kindcode::text) <> ''
           AND (presourceid = -1 OR r.resourceid = presourceid)
    ), posted AS (
        -- The first time posting: contractor postings of the resource or of its
        -- equipment, and the postings of its persons.
        SELECT res.*,
               least((SELECT min(cp.activitydt) FROM contractorpost cp WHERE cp.resourceid = res.resourceid),
                     (SELECT min(cp.activitydt)
                        FROM equipment e
                        JOIN contractorpost cp ON cp.equipmentid = e.equipmentid
                       WHERE e.resourceid = res.resourceid),
                     (SELECT min(first.activitydt)
                        FROM persons p
                        CROSS JOIN LATERAL (SELECT pp.activitydt
                                              FROM personspost pp
                                             WHERE pp.personid = p.personid AND pp.activitydt IS NOT NULL
                                             ORDER BY pp.activitydt
                                             LIMIT 1) first
                       WHERE p.resourceid = res.resourceid)) AS postdate
          FROM res
    ), moved AS (
        -- A first posting before or after the start moves the start to it.
        SELECT posted.*,
               (postdate IS NOT NULL AND (startdate IS NULL OR startdate <> postdate)) AS moveassign,
               CASE WHEN postdate IS NOT NULL AND (startdate IS NULL OR startdate <> postdate) THEN postdate
                    ELSE startdate END AS firstdate,
               coalesce(enddate, today) AS lastdate
          FROM posted
         WHERE startdate IS NOT NULL OR postdate IS NOT NULL
    )
    SELECT resourceid, incidentid, kindcode, agencycode, form, quantity, units, ratetypeid, moveassign, firstdate,
           CASE WHEN firstdate < incidentstartdate THEN incidentstartdate ELSE firstdate END AS mindate,
           -- The incident's end wins over today.
           CASE WHEN lastdate > incidentenddate THEN incidentenddate
                WHEN lastdate > today THEN today
                ELSE lastdate END AS maxdate,
           NULL::integer AS firstid,
           NULL::timestamp AS firstday,
           NULL::integer AS lastid,
           NULL::timestamp AS lastday,
           NULL::text AS ratetypecode,
           false AS initial
      FROM moved;

    UPDATE resources r SET assigndate = s.firstdate
      FROM createdaily_span s
     WHERE s.moveassign AND r.resourceid = s.resourceid;

    -- The rows that the copies start from: one row of the first and one of the last
    -- day (the lowest key where a day holds several), with the last day's rate type.
    UPDATE createdaily_span s
       SET firstid = f.dailyid, firstday = f.dailydate, lastid = l.dailyid, lastday = l.dailydate,
           ratetypecode = upper(rtrim(left(rt.ratetypecode::text, 4)))
      FROM createdaily_span x
      CROSS JOIN LATERAL (SELECT d.dailyid, d.dailydate FROM daily d
                           WHERE d.resourceid = x.resourceid AND d.dailydate IS NOT NULL
                           ORDER BY d.dailydate, d.dailyid LIMIT 1) f
      CROSS JOIN LATERAL (SELECT d.dailyid, d.dailydate, d.ratetypeid FROM daily d
                           WHERE d.resourceid = x.resourceid AND d.dailydate IS NOT NULL
                           ORDER BY d.dailydate DESC, d.dailyid LIMIT 1) l
      LEFT JOIN l_ratetype rt ON rt.ratetypeid = l.ratetypeid
     WHERE x.form = 'D' AND s.resourceid = x.resourceid;
    UPDATE createdaily_span s
       SET firstid = f.airdayid, firstday = f.airdate, lastid = l.airdayid, lastday = l.airdate
      FROM createdaily_span x
      CROSS JOIN LATERAL (SELECT a.airdayid, a.airdate FROM airday a
                           WHERE a.resourceid = x.resourceid AND a.airdate IS NOT NULL
                           ORDER BY a.airdate, a.airdayid LIMIT 1) f
      CROSS JOIN LATERAL (SELECT a.airdayid, a.airdate FROM airday a
                           WHERE a.resourceid = x.resourceid AND a.airdate IS NOT NULL
                           ORDER BY a.airdate DESC, a.airdayid LIMIT 1) l
     WHERE x.form = 'A' AND s.resourceid = x.resourceid;

    -- Before side: rows before the span go, locked or not.
    RAISE DEBUG 'Delete Min Daily Resources';
    DELETE FROM daily d USING createdaily_span s
     WHERE s.form = 'D' AND d.resourceid = s.resourceid AND d.dailydate < s.mindate;
    RAISE DEBUG 'Delete Min Airday Resources';
    DELETE FROM airday a USING createdaily_span s
     WHERE s.form = 'A' AND a.resourceid = s.resourceid AND a.airdate < s.mindate;
    -- When that took every row, the resource is built afresh below: there is no
    -- row of its own left to copy.
    UPDATE createdaily_span s
       SET firstid = NULL, firstday = NULL, lastid = NULL, lastday = NULL, ratetypecode = NULL
     WHERE s.lastday < s.mindate;

    -- A resource without rows (also one whose rows all lay before its span) starts
    -- with one row on its first day.
    RAISE DEBUG 'No daily records so create one';
    SELECT count(*) INTO howmany FROM createdaily_span WHERE form = 'D' AND lastid IS NULL;
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('DAILY', 'DAILYID', howmany::integer);
        WITH fresh AS (
            SELECT s.resourceid, s.incidentid, s.mindate, s.quantity, s.units, s.ratetypeid,
                   firstkey + (row_number() OVER (ORDER BY s.resourceid))::integer - 1 AS dailyid,
                   -- Priced in the chosen area, else in the default area, else 0.
                   coalesce(CASE WHEN pareaid <> -1 THEN
                                (SELECT rt.unitcost
                                   FROM l_rates rt
                                   JOIN l_agency ag ON ag.rategroupid = rt.rategroupid
                                  WHERE rt.kindcode = s.kindcode AND rt.ratetypeid = s.ratetypeid
                                    AND ag.agencycode = s.agencycode AND rt.areaid = pareaid
                                  ORDER BY rt.ratesid DESC LIMIT 1) END,
                            (SELECT rt.unitcost
                               FROM l_rates rt
                               JOIN l_agency ag ON ag.rategroupid = rt.rategroupid
                              WHERE rt.kindcode = s.kindcode AND rt.ratetypeid = s.ratetypeid
                                AND ag.agencycode = s.agencycode
                                AND rt.areaid IN (SELECT ra.areaid FROM l_ratearea ra WHERE ra.status = 'D')
                              ORDER BY rt.ratesid DESC LIMIT 1),
                            0) AS unitcost,
                   (SELECT ac.accountingid FROM accountingcodes ac
                     WHERE ac.incidentid = s.incidentid AND ac.incidentdefault = 1
                     ORDER BY ac.accountingid DESC LIMIT 1) AS accountingid
              FROM createdaily_span s
             WHERE s.form = 'D' AND s.lastid IS NULL
        ), made AS (
            INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid,
                               costupdatelevel, accountingid, locked)
            SELECT dailyid, resourceid, mindate, quantity, unitcost, units, ratetypeid, 'E', accountingid, 0
              FROM fresh
            RETURNING dailyid, resourceid, dailydate
        )
        UPDATE createdaily_span s
           SET lastid = m.dailyid, lastday = m.dailydate, initial = true
          FROM made m
         WHERE s.resourceid = m.resourceid;
    END IF;

    RAISE DEBUG 'No air day records so create one';
    SELECT count(*) INTO howmany FROM createdaily_span WHERE form = 'A' AND lastid IS NULL;
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('AIRDAY', 'AIRDAYID', howmany::integer);
        WITH made AS (
            INSERT INTO airday (airdayid, resourceid, airdate, doltotal, dolret, dolwater, dolother, accountingid)
            SELECT firstkey + (row_number() OVER (ORDER BY s.resourceid))::integer - 1,
                   s.resourceid, s.mindate, 0, 0, 0, 0,
                   (SELECT ac.accountingid FROM accountingcodes ac
                     WHERE ac.incidentid = s.incidentid AND ac.incidentdefault = 1
                     ORDER BY ac.accountingid DESC LIMIT 1)
              FROM createdaily_span s
             WHERE s.form = 'A' AND s.lastid IS NULL
            RETURNING airdayid, resourceid, airdate
        )
        UPDATE createdaily_span s
           SET lastid = m.airdayid, lastday = m.airdate, initial = true
          FROM made m
         WHERE s.resourceid = m.resourceid;
    END IF;

    -- The copies: backwards from the first row down to the span's first day, forwards
    -- from the last row up to its last day, each step a day, a week or a month as the
    -- last day's rate type says. Day counts are whole days between the dates, divided
    -- toward zero.
    IF to_regclass('pg_temp.createdaily_copy') IS NOT NULL THEN
        DROP TABLE pg_temp.createdaily_copy;
    END IF;
    CREATE TEMP TABLE createdaily_copy ON COMMIT DROP AS
    WITH edge AS (
        SELECT s.form, s.firstid AS sourceid, s.firstday - interval '1 day' AS dailydate, s.mindate AS limitdate,
               -1 AS sign, coalesce(s.ratetypecode, '') AS ratetypecode
          FROM createdaily_span s
         WHERE s.form IS NOT NULL AND NOT s.initial AND s.firstday - interval '1 day' >= s.mindate
        UNION ALL
        SELECT s.form, s.lastid, s.lastday + interval '1 day', s.maxdate, 1, coalesce(s.ratetypecode, '')
          FROM createdaily_span s
         WHERE s.form IS NOT NULL AND s.lastday + interval '1 day' <= s.maxdate
    ), step AS (
        SELECT e.form, e.sourceid, e.sign,
               CASE WHEN e.form = 'D' AND e.ratetypecode = 'WEEK' THEN 7
                    WHEN e.form = 'D' AND e.ratetypecode = 'MNTH' THEN 30
                    ELSE 1 END AS stride,
               CASE WHEN e.form = 'D' AND e.ratetypecode = 'WEEK' THEN
                        ((e.limitdate::date - (e.dailydate + e.sign * interval '7 days')::date) / 7)
                    WHEN e.form = 'D' AND e.ratetypecode = 'MNTH' AND e.sign < 0 THEN
                        ((e.limitdate::date - (e.dailydate - interval '7 days')::date) / 30)
                    WHEN e.form = 'D' AND e.ratetypecode = 'MNTH' THEN
                        ((e.limitdate::date - (e.dailydate + interval '30 days')::date) / 30)
                    ELSE e.limitdate::date - e.dailydate::date END AS days,
               CASE WHEN e.form = 'D' AND e.ratetypecode = 'WEEK' THEN e.dailydate + e.sign * interval '6 days'
                    WHEN e.form = 'D' AND e.ratetypecode = 'MNTH' THEN e.dailydate + e.sign * interval '29 days'
                    ELSE e.dailydate END AS firstcopy
          FROM edge e
    )
    SELECT st.form, st.sourceid, st.firstcopy + k * st.sign * st.stride * interval '1 day' AS dailydate
      FROM step st
     CROSS JOIN LATERAL generate_series(0, abs(st.days)) k
     WHERE (st.sign < 0 AND st.days <= 0) OR (st.sign > 0 AND st.days > -1);

    SELECT count(*) INTO howmany FROM createdaily_copy WHERE form = 'D';
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('DAILY', 'DAILYID', howmany::integer);
        INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid, shiftid,
                           ratetypeid, underutilized, locked, costupdatelevel, accountingid)
        SELECT firstkey + (row_number() OVER (ORDER BY d.resourceid, c.dailydate))::integer - 1,
               d.resourceid, c.dailydate, d.quantity, d.unitcost, d.units,
               CASE WHEN d.divisionid > 0 THEN
                   coalesce((SELECT min(n.divisionid) FROM division o
                               JOIN division n ON n.divisioncode = o.divisioncode AND n.divisiondate = c.dailydate
                              WHERE o.divisionid = d.divisionid), 0)
               ELSE d.divisionid END, d.shiftid, d.ratetypeid, d.underutilized, 0, 'E',
               d.accountingid
          FROM createdaily_copy c
          JOIN daily d ON d.dailyid = c.sourceid
         WHERE c.form = 'D';
    END IF;

    SELECT count(*) INTO howmany FROM createdaily_copy WHERE form = 'A';
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('AIRDAY', 'AIRDAYID', howmany::integer);
        INSERT INTO airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, dolret, dolwater,
                            dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret,
                            galwater, loads, accountingid)
        SELECT firstkey + (row_number() OVER (ORDER BY a.resourceid, c.dailydate))::integer - 1,
               a.resourceid, CASE WHEN a.divisionid > 0 THEN
                   coalesce((SELECT min(n.divisionid) FROM division o
                               JOIN division n ON n.divisioncode = o.divisioncode AND n.divisiondate = c.dailydate
                              WHERE o.divisionid = a.divisionid), 0)
               ELSE a.divisionid END, a.shiftid, c.dailydate, a.doltotal,
               a.dolret, a.dolwater, a.dolother, a.hrstotal, a.hrswater, a.hrsother, a.numtrips, a.numpasg,
               a.numlbscargo, a.galret, a.galwater, a.loads, a.accountingid
          FROM createdaily_copy c
          JOIN airday a ON a.airdayid = c.sourceid
         WHERE c.form = 'A';
    END IF;

    -- After side: rows beyond the span go, locked or not; for daily rows this also
    -- takes back a week or month copy that overshot the span.
    RAISE DEBUG 'Delete Max Daily Resources';
    DELETE FROM daily d USING createdaily_span s
     WHERE s.form = 'D' AND d.resourceid = s.resourceid AND d.dailydate > s.maxdate;
    RAISE DEBUG 'Delete Max Airday Resources';
    DELETE FROM airday a USING createdaily_span s
     WHERE s.form = 'A' AND a.resourceid = s.resourceid AND a.airdate > s.maxdate
       AND s.lastday + interval '1 day' > s.maxdate;

    DROP TABLE pg_temp.createdaily_copy;
    DROP TABLE pg_temp.createdaily_span;
    RAISE DEBUG '**** END usp_createDaily ****';
END
$$;
