-- Accrual captures, their export lines and the P-codes of accounting codes.

-- P-codes by fiscal year (October to September, named after the year it ends).
-- An accounting code without a row here is its own P-code when it reads as one:
-- a P followed by five letters or digits.
CREATE TABLE l_pcodefy (
    accountingcode citext_64 NOT NULL,
    fiscalyear smallint NOT NULL,
    pcode citext_10 NOT NULL,
    PRIMARY KEY (accountingcode, fiscalyear)
);

CREATE FUNCTION dbo.f_getpcodefy(accountingcode text, capturedate timestamp) RETURNS varchar(10)
LANGUAGE sql STABLE AS $$
    SELECT coalesce(
        (SELECT p.pcode::text FROM l_pcodefy p
         WHERE p.accountingcode = btrim($1)::citext
           AND p.fiscalyear = extract(year FROM $2)::integer + CASE WHEN extract(month FROM $2) >= 10 THEN 1 ELSE 0 END),
        CASE WHEN $2 IS NOT NULL AND upper(btrim($1)) ~ '^P[0-9A-Z]{5}([^0-9A-Z]|$)' THEN left(upper(btrim($1)), 6) END)
$$;

-- The date as the programs write it: MM/DD/YYYY, with or without a time, or ISO.
-- Text that is no date gives Null. No backslash in the patterns: a session with
-- standard_conforming_strings off would read them as escapes.
CREATE FUNCTION date_from_text(value text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    t text := btrim(coalesce(value, ''));
BEGIN
    IF t ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}' THEN
        RETURN to_timestamp(substring(t FROM '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}'), 'MM/DD/YYYY')::timestamp;
    END IF;
    RETURN t::timestamp;
EXCEPTION WHEN others THEN
    RETURN NULL;
END
$$;

CREATE FUNCTION dbo.f_getpcodefy(accountingcode text, capturedate text) RETURNS varchar(10)
LANGUAGE sql STABLE AS $$
    SELECT dbo.f_getpcodefy($1, date_from_text($2))
$$;

-- Takes today's capture: one row per accounting code (the accrual override code
-- when the code has one), resource and obligation code, with the cost accrued to
-- date and its change since the last finalized capture; lines of that capture
-- that have no cost any more come back with 0 and their change. A day that has a
-- finalized capture is left alone; unfinalized captures (today's and earlier
-- days') are replaced.
-- A single read through its text needs every digit written, whatever the caller's session says.
CREATE FUNCTION usp_obligchange() RETURNS void
LANGUAGE plpgsql SET extra_float_digits = 1 AS $$
DECLARE
    stamp timestamp(0) := localtimestamp(0);
    previous timestamp;
BEGIN
    IF EXISTS (SELECT 1 FROM obligchange o WHERE o.capturedate::date = stamp::date AND o.finalized IS NOT NULL) THEN
        RETURN;
    END IF;
    DELETE FROM obligchange o WHERE o.finalized IS NULL;
    SELECT max(o.capturedate) INTO previous FROM obligchange o WHERE o.finalized IS NOT NULL;

    INSERT INTO obligchange (capturedate, accountingcode, name, requestnumber, kindcode, obligcode, totalamt, change,
                             initial, finalized, exportdate)
    -- A single read through its text is the number typed; a direct cast keeps six figures.
    WITH cost AS (
        SELECT d.resourceid, coalesce(nullif(d.accountingid, 0), r.accountingid) AS accountingid,
               (d.unitcost::text::numeric * d.quantity::text::numeric * d.units::text::numeric) AS amount
        FROM daily d JOIN resources r ON r.resourceid = d.resourceid
        WHERE d.dailydate::date <= stamp::date
        UNION ALL
        SELECT a.resourceid, coalesce(nullif(a.accountingid, 0), r.accountingid), coalesce(a.doltotal, 0)
        FROM airday a JOIN resources r ON r.resourceid = a.resourceid
        WHERE a.airdate::date <= stamp::date
    ), now AS (
        SELECT coalesce(ac.accrualaccountingcode, ac.accountingcode)::citext AS accountingcode, r.name,
               r.requestnumber, r.kindcode,
               coalesce(nullif(r.obligcode, ''), f_getobligation(r.resourceid))::citext AS obligcode,
               round(sum(c.amount), 4) AS totalamt
        FROM cost c
        JOIN resources r ON r.resourceid = c.resourceid
        JOIN accountingcodes ac ON ac.accountingid = c.accountingid
        GROUP BY 1, 2, 3, 4, 5
    ), last AS (
        SELECT o.accountingcode, o.name, o.requestnumber, o.kindcode, o.obligcode, o.totalamt
        FROM obligchange o WHERE o.capturedate = previous
    )
    SELECT stamp, coalesce(n.accountingcode, l.accountingcode), coalesce(n.name, l.name),
           coalesce(n.requestnumber, l.requestnumber), coalesce(n.kindcode, l.kindcode),
           coalesce(n.obligcode, l.obligcode), coalesce(n.totalamt, 0),
           coalesce(n.totalamt, 0) - coalesce(l.totalamt, 0),
           CASE WHEN l.accountingcode IS NULL THEN 1 ELSE 0 END, NULL, NULL
    FROM now n
    FULL JOIN last l ON l.accountingcode = n.accountingcode AND l.requestnumber IS NOT DISTINCT FROM n.requestnumber
                    AND l.obligcode IS NOT DISTINCT FROM n.obligcode
                    AND l.name IS NOT DISTINCT FROM n.name AND l.kindcode IS NOT DISTINCT FROM n.kindcode
    WHERE n.accountingcode IS NOT NULL OR l.totalamt <> 0;
END
$$;

-- The export lines of the capture of one day. Each line begins with a 36-character
-- key (P-code or accounting code, obligation code, region/unit, capture day
-- YYMMDD), then the line's values separated by "|". The export date is left to the
-- program, which sets it once the encrypted file exists.
CREATE FUNCTION usp_obligexport(pcapturedate text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    day date := date_from_text(pcapturedate)::date;
BEGIN
    IF day IS NULL THEN
        RAISE EXCEPTION 'usp_obligexport: "%" is no capture date', pcapturedate USING ERRCODE = 'invalid_datetime_format';
    END IF;
    DELETE FROM obligation_export;
    INSERT INTO obligation_export ("row")
    SELECT rpad(coalesce(dbo.f_getpcodefy(o.accountingcode, o.capturedate), o.accountingcode::text), 20)
           || rpad(coalesce(o.obligcode::text, ''), 6) || rpad(coalesce(a.regionunit::text, ''), 4)
           || to_char(o.capturedate, 'YYMMDD')
           || '|' || coalesce(o.accountingcode::text, '') || '|' || coalesce(o.requestnumber::text, '')
           || '|' || coalesce(o.name::text, '') || '|' || coalesce(o.kindcode::text, '')
           || '|' || to_char(o.totalamt, 'FM999999999990.00') || '|' || to_char(o.change, 'FM999999999990.00')
           || '|' || coalesce(o.finalized::text, '') || '|' || o.initial::text
    FROM obligchange o
    LEFT JOIN LATERAL (SELECT x.regionunit FROM accountingcodes x WHERE x.accountingcode = o.accountingcode
                       ORDER BY x.accountingid LIMIT 1) a ON true
    WHERE o.capturedate::date = day;
END
$$;
