-- Run before every daily cost build over all resources.

-- Divisions are kept per day: every division code of an incident and shift is
-- carried from its latest day up to today (not past the incident's end), so that
-- the days the build adds find a division of their own date. Then daily and
-- air-day rows that point at a division of another date are pointed at the
-- division of the same code on their own date (none, 0, when it has none);
-- locked days keep theirs.
CREATE FUNCTION usp_createdivision() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    howmany integer;
    firstkey integer;
BEGIN
    CREATE TEMP TABLE createdivision_todo ON COMMIT DROP AS
    WITH latest AS (
        SELECT DISTINCT ON (d.incidentid, d.divisioncode, d.shiftid) d.*
        FROM division d
        WHERE d.divisiondate IS NOT NULL
        ORDER BY d.incidentid, d.divisioncode, d.shiftid, d.divisiondate DESC, d.divisionid DESC
    )
    SELECT l.divisionid AS sourceid, g.day::timestamp AS day
    FROM latest l
    LEFT JOIN incidents i ON i.incidentid = l.incidentid
    CROSS JOIN LATERAL generate_series(l.divisiondate::date + 1,
                                       least(current_date, coalesce(i.enddate::date, current_date)),
                                       interval '1 day') g(day);
    SELECT count(*) INTO howmany FROM createdivision_todo;
    IF howmany > 0 THEN
        firstkey := nextnumber_reserve('DIVISION', '', howmany);
        INSERT INTO division (divisionid, incidentid, divisioncode, shiftid, divisiondate, fedpct, statepct, otherpct,
                              description)
        SELECT firstkey + (row_number() OVER (ORDER BY t.sourceid, t.day))::integer - 1, d.incidentid, d.divisioncode,
               d.shiftid, t.day, d.fedpct, d.statepct, d.otherpct, d.description
        FROM createdivision_todo t
        JOIN division d ON d.divisionid = t.sourceid;
    END IF;
    DROP TABLE createdivision_todo;

    UPDATE daily x SET divisionid = division_on(x.divisionid, x.dailydate,
                                                (SELECT r.incidentid FROM resources r WHERE r.resourceid = x.resourceid))
    FROM division o
    WHERE o.divisionid = x.divisionid AND x.divisionid > 0 AND coalesce(x.locked, 0) <> 1
      AND o.divisiondate::date IS DISTINCT FROM x.dailydate::date;
    UPDATE airday x SET divisionid = division_on(x.divisionid, x.airdate,
                                                 (SELECT r.incidentid FROM resources r WHERE r.resourceid = x.resourceid))
    FROM division o
    WHERE o.divisionid = x.divisionid AND x.divisionid > 0
      AND o.divisiondate::date IS DISTINCT FROM x.airdate::date;
END
$$;

-- Every incident that has accounting codes has a default one (its first code when
-- none is marked); resources without a code of their own incident take the
-- incident's default, and so do daily and air-day rows without a code, unless
-- their resource has one.
CREATE FUNCTION usp_defaultaccounting() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE accountingcodes a SET incidentdefault = 1
    WHERE a.accountingid IN (SELECT min(c.accountingid) FROM accountingcodes c
                             GROUP BY c.incidentid
                             HAVING max(coalesce(c.incidentdefault, 0)) <> 1);

    UPDATE resources r SET accountingid = d.accountingid
    FROM accountingcodes d
    WHERE d.incidentid = r.incidentid AND d.incidentdefault = 1
      AND d.accountingid = (SELECT min(x.accountingid) FROM accountingcodes x
                            WHERE x.incidentid = r.incidentid AND x.incidentdefault = 1)
      AND NOT EXISTS (SELECT 1 FROM accountingcodes own
                      WHERE own.accountingid = r.accountingid AND own.incidentid = r.incidentid);

    UPDATE daily x SET accountingid = r.accountingid
    FROM resources r
    WHERE r.resourceid = x.resourceid AND coalesce(x.accountingid, 0) = 0 AND coalesce(r.accountingid, 0) <> 0;
    UPDATE airday x SET accountingid = r.accountingid
    FROM resources r
    WHERE r.resourceid = x.resourceid AND coalesce(x.accountingid, 0) = 0 AND coalesce(r.accountingid, 0) <> 0;
END
$$;
