-- The work table of the daily cost build: the span of every resource a run builds, and the
-- rows its copies start from. It stays for the session; its rows go at the end of the
-- transaction. Emptied for each run.
CREATE FUNCTION usp_createdaily_spantable() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.createdaily_span') IS NULL THEN
        CREATE TEMP TABLE createdaily_span (
            resourceid integer,
            incidentid integer,
            kindcode text,
            agencycode text,
            form text,
            quantity real,
            units real,
            ratetypeid integer,
            moveassign boolean,
            firstdate timestamp,
            mindate timestamp,
            maxdate timestamp,
            firstday timestamp,
            lastday timestamp,
            lastdaily daily,
            lastair airday,
            ratetypecode text,
            initial boolean
        ) ON COMMIT DELETE ROWS;
    END IF;
    DELETE FROM pg_temp.createdaily_span;
END
$$;

-- The build over the spans in createdaily_span: rows before each span go, a resource without
-- rows gets its first one (priced in `pareaid`, else the default area), runs are copied out
-- to both ends of the span and trimmed where they reach beyond it. usp_createdaily and
-- usp_autodaily fill the spans by their own rules and share these steps.
CREATE FUNCTION usp_createdaily_fromspans(pareaid integer DEFAULT -1)
RETURNS void
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    howmany bigint;
    firstkey integer;
BEGIN
    -- The statements below plan on the spans as they are, not on an empty table; the
    -- columns they choose rows by are enough.
    ANALYZE pg_temp.createdaily_span (resourceid, form, firstday, lastday, mindate, maxdate, ratetypecode, initial);

    -- Before side: rows before the span go, locked or not.
    RAISE DEBUG 'Delete Min Daily Resources';
    EXECUTE $q$
    DELETE FROM daily d USING pg_temp.createdaily_span s
     WHERE s.form = 'D' AND s.firstday < s.mindate AND d.resourceid = s.resourceid AND d.dailydate < s.mindate
    $q$;
    RAISE DEBUG 'Delete Min Airday Resources';
    EXECUTE $q$
    DELETE FROM airday a USING pg_temp.createdaily_span s
     WHERE s.form = 'A' AND s.firstday < s.mindate AND a.resourceid = s.resourceid AND a.airdate < s.mindate
    $q$;
    -- When that took every row, the resource is built afresh below: there is no
    -- row of its own left to copy.
    UPDATE pg_temp.createdaily_span s
       SET firstday = NULL, lastday = NULL, lastdaily = NULL, lastair = NULL, ratetypecode = NULL
     WHERE s.lastday < s.mindate;

    -- A resource without rows (also one whose rows all lay before its span) starts
    -- with one row on its first day.
    RAISE DEBUG 'No daily records so create one';
    SELECT count(*) INTO howmany FROM pg_temp.createdaily_span WHERE form = 'D' AND lastday IS NULL;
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
              FROM pg_temp.createdaily_span s
             WHERE s.form = 'D' AND s.lastday IS NULL
        ), made AS (
            INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid,
                               costupdatelevel, accountingid, locked)
            SELECT dailyid, resourceid, mindate, quantity, unitcost, units, ratetypeid, 'E', accountingid, 0
              FROM fresh
            RETURNING daily
        )
        UPDATE pg_temp.createdaily_span s
           SET lastdaily = m.daily, lastday = (m.daily).dailydate, initial = true
          FROM made m
         WHERE s.resourceid = (m.daily).resourceid;
    END IF;

    RAISE DEBUG 'No air day records so create one';
    SELECT count(*) INTO howmany FROM pg_temp.createdaily_span WHERE form = 'A' AND lastday IS NULL;
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('AIRDAY', 'AIRDAYID', howmany::integer);
        WITH made AS (
            INSERT INTO airday (airdayid, resourceid, airdate, doltotal, dolret, dolwater, dolother, accountingid)
            SELECT firstkey + (row_number() OVER (ORDER BY s.resourceid))::integer - 1,
                   s.resourceid, s.mindate, 0, 0, 0, 0,
                   (SELECT ac.accountingid FROM accountingcodes ac
                     WHERE ac.incidentid = s.incidentid AND ac.incidentdefault = 1
                     ORDER BY ac.accountingid DESC LIMIT 1)
              FROM pg_temp.createdaily_span s
             WHERE s.form = 'A' AND s.lastday IS NULL
            RETURNING airday
        )
        UPDATE pg_temp.createdaily_span s
           SET lastair = m.airday, lastday = (m.airday).airdate, initial = true
          FROM made m
         WHERE s.resourceid = (m.airday).resourceid;
    END IF;

    -- The copies: backwards from the first row down to the span's first day, forwards
    -- from the last row up to its last day, each step a day, a week or a month as the
    -- last day's rate type says; air days always by day. Day counts are whole days
    -- between the dates, divided toward zero. Copies are what usp_copydaily and
    -- usp_copyairday make of a row: built days on their own date, unlocked, charged to
    -- the division of the same code on that date. One key reservation covers every copy
    -- of the run: a copy on each day between a run and its span's ends, which week
    -- and month steps leave partly unused.
    SELECT sum(CASE WHEN NOT initial AND firstday - interval '1 day' >= mindate
                    THEN firstday::date - mindate::date + 1 ELSE 0 END
               + CASE WHEN lastday + interval '1 day' <= maxdate THEN maxdate::date - lastday::date + 1 ELSE 0 END)
      INTO howmany
      FROM pg_temp.createdaily_span
     WHERE form = 'D';
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('DAILY', 'DAILYID', howmany::integer);
        EXECUTE $q$
        INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid, shiftid,
                           ratetypeid, underutilized, locked, costupdatelevel, accountingid)
        WITH edge AS (
            SELECT (SELECT d FROM daily d WHERE d.resourceid = s.resourceid AND d.dailydate = s.firstday LIMIT 1)
                       AS source,
                   s.firstday - interval '1 day' AS dailydate, s.mindate AS limitdate, -1 AS sign,
                   coalesce(s.ratetypecode, '') AS ratetypecode, s.incidentid AS spanincident
              FROM pg_temp.createdaily_span s
             WHERE s.form = 'D' AND NOT s.initial AND s.firstday - interval '1 day' >= s.mindate
            UNION ALL
            SELECT s.lastdaily, s.lastday + interval '1 day', s.maxdate, 1, coalesce(s.ratetypecode, ''),
                   s.incidentid
              FROM pg_temp.createdaily_span s
             WHERE s.form = 'D' AND s.lastday + interval '1 day' <= s.maxdate
        ), step AS (
            SELECT e.source, e.sign, e.spanincident,
                   CASE e.ratetypecode WHEN 'WEEK' THEN 7 WHEN 'MNTH' THEN 30 ELSE 1 END AS stride,
                   CASE WHEN e.ratetypecode = 'WEEK' THEN
                            (e.limitdate::date - (e.dailydate + e.sign * interval '7 days')::date) / 7
                        WHEN e.ratetypecode = 'MNTH' AND e.sign < 0 THEN
                            (e.limitdate::date - (e.dailydate - interval '7 days')::date) / 30
                        WHEN e.ratetypecode = 'MNTH' THEN
                            (e.limitdate::date - (e.dailydate + interval '30 days')::date) / 30
                        ELSE e.limitdate::date - e.dailydate::date END AS days,
                   CASE e.ratetypecode WHEN 'WEEK' THEN e.dailydate + e.sign * interval '6 days'
                                       WHEN 'MNTH' THEN e.dailydate + e.sign * interval '29 days'
                                       ELSE e.dailydate END AS firstcopy
              FROM edge e
        ), run AS (
            SELECT (st.source).*, st.firstcopy, st.sign * st.stride AS direction, abs(st.days) AS further,
                   st.spanincident
              FROM step st
             WHERE (st.sign < 0 AND st.days <= 0) OR (st.sign > 0 AND st.days > -1)
            OFFSET 0
        )
        SELECT $1 + (row_number() OVER ())::integer - 1,
               x.resourceid, c.dailydate, x.quantity, x.unitcost, x.units,
               CASE WHEN x.divisionid > 0 THEN division_on(x.divisionid, c.dailydate, x.spanincident) ELSE x.divisionid END,
               x.shiftid, x.ratetypeid, x.underutilized, 0, 'E', x.accountingid
          FROM run x
         CROSS JOIN LATERAL (SELECT date_trunc('day', x.firstcopy) + k * x.direction * interval '1 day' AS dailydate
                               FROM generate_series(0, x.further) k) c
        $q$ USING firstkey;
    END IF;

    SELECT sum(CASE WHEN NOT initial AND firstday - interval '1 day' >= mindate
                    THEN firstday::date - mindate::date ELSE 0 END
               + CASE WHEN lastday + interval '1 day' <= maxdate THEN maxdate::date - lastday::date ELSE 0 END)
      INTO howmany
      FROM pg_temp.createdaily_span
     WHERE form = 'A';
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('AIRDAY', 'AIRDAYID', howmany::integer);
        EXECUTE $q$
        INSERT INTO airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, dolret, dolwater,
                            dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret,
                            galwater, loads, accountingid)
        WITH run AS (
            SELECT (e.source).*, e.firstcopy, e.direction, e.further, e.spanincident
              FROM (SELECT (SELECT a FROM airday a
                             WHERE a.resourceid = s.resourceid AND a.airdate = s.firstday LIMIT 1) AS source,
                           s.firstday - interval '1 day' AS firstcopy, -1 AS direction,
                           (s.firstday - interval '1 day')::date - s.mindate::date AS further,
                           s.incidentid AS spanincident
                      FROM pg_temp.createdaily_span s
                     WHERE s.form = 'A' AND NOT s.initial AND s.firstday - interval '1 day' >= s.mindate
                    UNION ALL
                    SELECT s.lastair, s.lastday + interval '1 day', 1, s.maxdate::date - s.lastday::date - 1,
                           s.incidentid
                      FROM pg_temp.createdaily_span s
                     WHERE s.form = 'A' AND s.lastday + interval '1 day' <= s.maxdate) e
            OFFSET 0
        )
        SELECT $1 + (row_number() OVER ())::integer - 1,
               x.resourceid,
               CASE WHEN x.divisionid > 0 THEN division_on(x.divisionid, c.dailydate, x.spanincident) ELSE x.divisionid END,
               x.shiftid, c.dailydate, x.doltotal, x.dolret, x.dolwater, x.dolother, x.hrstotal, x.hrswater,
               x.hrsother, x.numtrips, x.numpasg, x.numlbscargo, x.galret, x.galwater, x.loads, x.accountingid
          FROM run x
         CROSS JOIN LATERAL (SELECT date_trunc('day', x.firstcopy) + k * x.direction * interval '1 day' AS dailydate
                               FROM generate_series(0, x.further) k) c
        $q$ USING firstkey;
    END IF;

    -- After side: rows beyond the span go, locked or not. For daily rows this also
    -- takes back a week or month copy that overshot the span; air days are cut only
    -- where the run already reached beyond it.
    RAISE DEBUG 'Delete Max Daily Resources';
    EXECUTE $q$
    DELETE FROM daily d USING pg_temp.createdaily_span s
     WHERE s.form = 'D' AND (s.lastday + interval '1 day' > s.maxdate OR s.ratetypecode IN ('WEEK', 'MNTH'))
       AND d.resourceid = s.resourceid AND d.dailydate > s.maxdate
    $q$;
    RAISE DEBUG 'Delete Max Airday Resources';
    EXECUTE $q$
    DELETE FROM airday a USING pg_temp.createdaily_span s
     WHERE s.form = 'A' AND s.lastday + interval '1 day' > s.maxdate
       AND a.resourceid = s.resourceid AND a.airdate > s.maxdate
    $q$;

END
$$;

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
--
-- The statements that read or write daily and airday at scale run through EXECUTE, so
-- that each call plans them on the tables as they are then: the cost-accounting program
-- runs its daily steps in one transaction, and a plan kept from a call that saw empty
-- tables (a nested loop over rows it took for none) makes the next call thousands of
-- times slower.
CREATE FUNCTION usp_createdaily(presourceid integer DEFAULT -1, pareaid integer DEFAULT -1)
RETURNS void
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    -- A database set to a day of its own (corvane.today) builds to that day: a test's fixed day.
    today timestamp := coalesce(nullif(current_setting('corvane.today', true), '')::timestamp, localtimestamp);
    mixed integer[];
BEGIN
    RAISE DEBUG '**** START usp_createDaily ****';
    RAISE DEBUG 'Today=%', today;

    -- A resource with both kinds of rows keeps those that fit its kind's daily form,
    -- whichever resource this run builds.
    RAISE DEBUG '1. Check for Airday and Daily using the same resource';
    EXECUTE $q$
    SELECT array_agg(r.resourceid)
      FROM resources r
      JOIN l_kind k ON k.kindcode = r.kindcode
      JOIN l_dailyform f ON f.dailyformid = k.dailyformid
     WHERE upper(rtrim(left(f.dailyformcode::text, 2))) IN ('A', 'T', 'H')
       AND EXISTS (SELECT 1 FROM airday a WHERE a.resourceid = r.resourceid)
       AND EXISTS (SELECT 1 FROM daily d WHERE d.resourceid = r.resourceid)
    $q$ INTO mixed;
    IF mixed IS NOT NULL THEN
        DELETE FROM daily d WHERE d.resourceid = ANY (mixed);
    END IF;
    EXECUTE $q$
    SELECT array_agg(r.resourceid)
      FROM resources r
      JOIN l_kind k ON k.kindcode = r.kindcode
      JOIN l_dailyform f ON f.dailyformid = k.dailyformid
     WHERE upper(rtrim(left(f.dailyformcode::text, 2))) IN ('O', 'E')
       AND EXISTS (SELECT 1 FROM airday a WHERE a.resourceid = r.resourceid)
       AND EXISTS (SELECT 1 FROM daily d WHERE d.resourceid = r.resourceid)
    $q$ INTO mixed;
    IF mixed IS NOT NULL THEN
        DELETE FROM airday a WHERE a.resourceid = ANY (mixed);
    END IF;

    RAISE DEBUG '2. Create Daily';
    PERFORM usp_createdaily_spantable();
    EXECUTE $q$
    INSERT INTO pg_temp.createdaily_span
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
           AND ($1 = -1 OR r.resourceid = $1)
    ),
    -- The first time posting: postings of the resource's persons, contractor postings
    -- of its equipment and of the resource itself. Each person's and each equipment's
    -- first day is read from the front of its posting index.
    personfirst AS (
        SELECT p.resourceid, min(f.activitydt) AS postdate
          FROM persons p
          CROSS JOIN LATERAL (SELECT pp.activitydt FROM personspost pp
                               WHERE pp.personid = p.personid AND pp.activitydt IS NOT NULL
                               ORDER BY pp.activitydt LIMIT 1) f
         WHERE $1 = -1 OR p.resourceid = $1
         GROUP BY p.resourceid
    ), equipmentfirst AS (
        SELECT e.resourceid, min(f.activitydt) AS postdate
          FROM equipment e
          CROSS JOIN LATERAL (SELECT cp.activitydt FROM contractorpost cp
                               WHERE cp.equipmentid = e.equipmentid AND cp.activitydt IS NOT NULL
                               ORDER BY cp.activitydt LIMIT 1) f
         WHERE $1 = -1 OR e.resourceid = $1
         GROUP BY e.resourceid
    ), ownfirst AS (
        SELECT cp.resourceid, min(cp.activitydt) AS postdate
          FROM contractorpost cp
         WHERE $1 = -1 OR cp.resourceid = $1
         GROUP BY cp.resourceid
    ), posted AS (
        SELECT res.*, least(pf.postdate, ef.postdate, cf.postdate) AS postdate
          FROM res
          LEFT JOIN personfirst pf ON pf.resourceid = res.resourceid
          LEFT JOIN equipmentfirst ef ON ef.resourceid = res.resourceid
          LEFT JOIN ownfirst cf ON cf.resourceid = res.resourceid
         WHERE res.startdate IS NOT NULL OR pf.postdate IS NOT NULL OR ef.postdate IS NOT NULL
            OR cf.postdate IS NOT NULL
    ), moved AS (
        -- A first posting before or after the start moves the start to it.
        SELECT posted.*,
               (postdate IS NOT NULL AND (startdate IS NULL OR startdate <> postdate)) AS moveassign,
               CASE WHEN postdate IS NOT NULL AND (startdate IS NULL OR startdate <> postdate) THEN postdate
                    ELSE startdate END AS firstdate,
               coalesce(enddate, $2) AS lastdate
          FROM posted
    ), spans AS (
        SELECT moved.*,
               CASE WHEN firstdate < incidentstartdate THEN incidentstartdate ELSE firstdate END AS mindate,
               -- The incident's end wins over today.
               CASE WHEN lastdate > incidentenddate THEN incidentenddate
                    WHEN lastdate > $2 THEN $2
                    ELSE lastdate END AS maxdate
          FROM moved
    )
    -- The first and last day of the resource's run, one row of the last day (any one
    -- where a day holds several, kept whole for copying) and that row's rate type.
    SELECT s.resourceid, s.incidentid, s.kindcode, s.agencycode, s.form, s.quantity, s.units, s.ratetypeid,
           s.moveassign, s.firstdate, s.mindate, s.maxdate,
           CASE s.form WHEN 'D' THEN (SELECT min(d.dailydate) FROM daily d WHERE d.resourceid = s.resourceid)
                       WHEN 'A' THEN (SELECT min(a.airdate) FROM airday a WHERE a.resourceid = s.resourceid)
           END AS firstday,
           coalesce((dl.d).dailydate, (al.a).airdate) AS lastday,
           dl.d AS lastdaily,
           al.a AS lastair,
           upper(rtrim(left(rt.ratetypecode::text, 4))) AS ratetypecode,
           false AS initial
      FROM spans s
      LEFT JOIN LATERAL (SELECT d FROM daily d
                          WHERE s.form = 'D' AND d.resourceid = s.resourceid AND d.dailydate IS NOT NULL
                          ORDER BY d.dailydate DESC LIMIT 1) dl ON true
      LEFT JOIN l_ratetype rt ON rt.ratetypeid = (dl.d).ratetypeid
      LEFT JOIN LATERAL (SELECT a FROM airday a
                          WHERE s.form = 'A' AND a.resourceid = s.resourceid AND a.airdate IS NOT NULL
                          ORDER BY a.airdate DESC LIMIT 1) al ON true
    $q$ USING presourceid, today;
    UPDATE resources r SET assigndate = s.firstdate
      FROM pg_temp.createdaily_span s
     WHERE s.moveassign AND r.resourceid = s.resourceid;

    PERFORM usp_createdaily_fromspans(pareaid);

    RAISE DEBUG '**** END usp_createDaily ****';
END
$$;

-- The rows of one resource from a start to an end, for the cost program's daily run: form "D"
-- daily rows of the kind `pkindcode`, "A" air days. The start is taken as given (the caller
-- has moved it already); no end means 12/31/2099, then the incident's end, else today. No
-- start deletes the resource's rows of that form.
CREATE FUNCTION usp_autodaily(presourceid integer, pform text, pkindcode text, pagencycode text,
                              pstartdate timestamp, penddate timestamp, pareaid integer DEFAULT -1)
RETURNS void
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    form text := upper(btrim(coalesce(pform, '')));
BEGIN
    IF form NOT IN ('D', 'A') THEN
        RAISE EXCEPTION 'usp_autodaily: form must be D or A, not %', pform;
    END IF;
    IF pstartdate IS NULL THEN
        IF form = 'D' THEN
            DELETE FROM daily d WHERE d.resourceid = presourceid;
        ELSE
            DELETE FROM airday a WHERE a.resourceid = presourceid;
        END IF;
        RETURN;
    END IF;

    PERFORM usp_createdaily_spantable();
    INSERT INTO pg_temp.createdaily_span
    WITH span AS (
        SELECT presourceid AS resourceid, r.incidentid, left(btrim(coalesce(pkindcode, '')), 4) AS kindcode,
               left(btrim(coalesce(pagencycode, '')), 4) AS agencycode,
               date_trunc('day', pstartdate) AS mindate,
               date_trunc('day', coalesce(penddate, timestamp '2099-12-31')) AS lastdate,
               date_trunc('day', i.enddate) AS incidentenddate,
               date_trunc('day', coalesce(nullif(current_setting('corvane.today', true), '')::timestamp,
                                          localtimestamp)) AS today
          FROM (SELECT 1) one
          LEFT JOIN resources r ON r.resourceid = presourceid
          LEFT JOIN incidents i ON i.incidentid = r.incidentid
    )
    SELECT s.resourceid, s.incidentid, s.kindcode, s.agencycode, form,
           CASE WHEN form = 'D' THEN k.quantity END, CASE WHEN form = 'D' THEN k.units END,
           CASE WHEN form = 'D' THEN k.ratetypeid END,
           false, s.mindate, s.mindate,
           CASE WHEN s.lastdate > s.incidentenddate THEN s.incidentenddate
                WHEN s.lastdate > s.today THEN s.today
                ELSE s.lastdate END,
           CASE form WHEN 'D' THEN (SELECT min(d.dailydate) FROM daily d WHERE d.resourceid = s.resourceid)
                     ELSE (SELECT min(a.airdate) FROM airday a WHERE a.resourceid = s.resourceid) END,
           coalesce((dl.d).dailydate, (al.a).airdate),
           dl.d, al.a,
           upper(rtrim(left(rt.ratetypecode::text, 4))),
           false
      FROM span s
      LEFT JOIN l_kind k ON k.kindcode = s.kindcode
      LEFT JOIN LATERAL (SELECT d FROM daily d
                          WHERE form = 'D' AND d.resourceid = s.resourceid AND d.dailydate IS NOT NULL
                          ORDER BY d.dailydate DESC LIMIT 1) dl ON true
      LEFT JOIN l_ratetype rt ON rt.ratetypeid = (dl.d).ratetypeid
      LEFT JOIN LATERAL (SELECT a FROM airday a
                          WHERE form = 'A' AND a.resourceid = s.resourceid AND a.airdate IS NOT NULL
                          ORDER BY a.airdate DESC LIMIT 1) al ON true;

    PERFORM usp_createdaily_fromspans(pareaid);
END
$$;
