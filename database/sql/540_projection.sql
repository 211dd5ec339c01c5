-- Builds the rows of a projection (INSERT) or renews them for its new first day
-- and number of days (UPDATEFORWARD); both start from the incident's current day
-- costs, the last day up to today that has daily or air-day rows:
--   H: one per kind on that day: resources (Quantity), average day cost of one
--      (AverageCost) and their people; the support kind SPT gets one too, with
--      the people supported as quantity and the support cost per person;
--   D: one per kind (not SPT) and projected day, as its H row;
--   S: one per projected day, kind SPT, the people of the day's D rows at the
--      support cost per person.
-- Without any cost rows the incident's checked-in resources make the kinds, at
-- no cost. The projection's earlier rows are replaced.
-- A single read through its text needs every digit written, whatever the caller's session says.
CREATE FUNCTION usp_projection_manager(pprojectiongroupid integer, ptype text) RETURNS void
LANGUAGE plpgsql SET extra_float_digits = 1 AS $$
DECLARE
    g projectiongroup%ROWTYPE;
    curday date;
    totalpeople bigint;
    supportcost numeric;
    howmany integer;
    firstkey integer;
BEGIN
    IF upper(btrim(coalesce(ptype, ''))) NOT IN ('INSERT', 'UPDATEFORWARD') THEN
        RAISE EXCEPTION 'usp_projection_manager: unknown request "%"; it takes INSERT or UPDATEFORWARD', ptype
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    SELECT * INTO g FROM projectiongroup p WHERE p.projectiongroupid = pprojectiongroupid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Projection % does not exist', pprojectiongroupid USING ERRCODE = 'no_data_found';
    END IF;
    IF g.startdate IS NULL THEN
        RAISE EXCEPTION 'Projection % has no first day', pprojectiongroupid USING ERRCODE = 'invalid_parameter_value';
    END IF;

    SELECT max(day) INTO curday FROM (
        SELECT max(d.dailydate)::date AS day FROM daily d JOIN resources r ON r.resourceid = d.resourceid
        WHERE r.incidentid = g.incidentid AND d.dailydate < current_date + 1
        UNION ALL
        SELECT max(a.airdate)::date FROM airday a JOIN resources r ON r.resourceid = a.resourceid
        WHERE r.incidentid = g.incidentid AND a.airdate < current_date + 1) x;

    -- The day's costs and members summed once per resource (not looked up per resource), so
    -- the statement stays cheap to plan and run on a large incident. A single read through its
    -- text is the number typed; a direct cast keeps six figures.
    CREATE TEMP TABLE projection_heads ON COMMIT DROP AS
    WITH daycost AS (
        SELECT d.resourceid, sum(d.unitcost::text::numeric * d.quantity::text::numeric * d.units::text::numeric) AS cost
        FROM daily d JOIN resources r ON r.resourceid = d.resourceid
        WHERE r.incidentid = g.incidentid AND d.dailydate >= curday AND d.dailydate < curday + 1
        GROUP BY d.resourceid
    ), aircost AS (
        SELECT a.resourceid, sum(a.doltotal) AS cost
        FROM airday a JOIN resources r ON r.resourceid = a.resourceid
        WHERE r.incidentid = g.incidentid AND a.airdate >= curday AND a.airdate < curday + 1
        GROUP BY a.resourceid
    ), members AS (
        SELECT p.resourceid, count(*) AS n
        FROM persons p JOIN resources r ON r.resourceid = p.resourceid
        WHERE r.incidentid = g.incidentid
        GROUP BY p.resourceid
    ), perresource AS (
        SELECT r.resourceid, upper(r.kindcode)::text AS kindcode,
               greatest(coalesce(r.numberpersonnel, 0), coalesce(m.n, 0)) AS people,
               coalesce(dc.cost, 0) + coalesce(ac.cost, 0) AS cost
        FROM resources r
        LEFT JOIN daycost dc ON dc.resourceid = r.resourceid
        LEFT JOIN aircost ac ON ac.resourceid = r.resourceid
        LEFT JOIN members m ON m.resourceid = r.resourceid
        WHERE r.incidentid = g.incidentid AND coalesce(r.parentid, 0) <> -1 AND coalesce(r.kindcode, '') <> ''
          AND CASE WHEN curday IS NULL THEN r.status IN ('C', 'P')
                   ELSE dc.resourceid IS NOT NULL OR ac.resourceid IS NOT NULL
              END
    )
    SELECT kindcode, count(*)::real AS quantity, round(avg(cost), 4) AS averagecost, sum(people)::integer AS people,
           sum(cost) AS cost
    FROM perresource
    GROUP BY kindcode;

    SELECT coalesce(sum(h.people), 0) INTO totalpeople FROM projection_heads h WHERE h.kindcode <> 'SPT';
    SELECT CASE WHEN totalpeople > 0 THEN round(coalesce(sum(h.cost), 0) / totalpeople, 4) ELSE 0 END INTO supportcost
    FROM projection_heads h WHERE h.kindcode = 'SPT';
    DELETE FROM projection_heads h WHERE h.kindcode = 'SPT';
    INSERT INTO projection_heads VALUES ('SPT', totalpeople, supportcost, totalpeople, 0);

    DELETE FROM projection p WHERE p.projectiongroupid = pprojectiongroupid;
    SELECT count(*) + (count(*) FILTER (WHERE h.kindcode <> 'SPT') + 1) * greatest(coalesce(g.days, 0), 0)
    INTO howmany FROM projection_heads h;
    firstkey := nextnumber_reserve('PROJECTION', 'PROJECTIONID', howmany);
    INSERT INTO projection (projectionid, projectiongroupid, projectiondate, kindcode, quantity, averagecost, people,
                            projectiontype)
    SELECT firstkey + (row_number() OVER (ORDER BY x.projectiontype, x.kindcode, x.day))::integer - 1,
           pprojectiongroupid, x.day, x.kindcode, x.quantity, x.averagecost, x.people, x.projectiontype
    FROM (
        SELECT 'H' AS projectiontype, h.kindcode, NULL::timestamp AS day, h.quantity, h.averagecost, h.people
        FROM projection_heads h
        UNION ALL
        SELECT 'D', h.kindcode, date_trunc('day', g.startdate) + k * interval '1 day', h.quantity, h.averagecost,
               h.people
        FROM projection_heads h CROSS JOIN generate_series(0, g.days - 1) k
        WHERE h.kindcode <> 'SPT'
        UNION ALL
        SELECT 'S', 'SPT', date_trunc('day', g.startdate) + k * interval '1 day', totalpeople, supportcost, totalpeople
        FROM generate_series(0, g.days - 1) k
    ) x;
    DROP TABLE projection_heads;
END
$$;
