-- Key counters (table nextnumber). Every table has one counter, whatever
-- key-column name a caller passes with it and in whatever letter case it spells
-- the table.

-- ReportRecords has no key; its counter numbers report runs.
INSERT INTO nextnumber (tablename, fieldname, maxnumber)
VALUES ('ReportRecords', 'ReportRun', 0)
ON CONFLICT DO NOTHING;

-- The largest key the programs can hold for a table: some of them keep these
-- keys in 16 bits, and the action plan marks unsaved ICS 220 pairs from 25000 up.
CREATE OR REPLACE FUNCTION nextnumber_limit(tablename text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE lower(btrim($1))
        WHEN 'ics220' THEN 24999
        WHEN 'incidents' THEN 32767
        WHEN 'resources' THEN 32767
        WHEN 'shift' THEN 32767
        WHEN 'ics202' THEN 32767
        WHEN 'ics203' THEN 32767
        WHEN 'ics204' THEN 32767
        WHEN 'ics205' THEN 32767
        WHEN 'ics206' THEN 32767
        WHEN 'equipinvoices' THEN 32767
        WHEN 'equipinvoicesreason' THEN 32767
        ELSE 2147483647
    END
$$;

-- The table a counter belongs to and the column whose values its numbers must
-- not repeat: the one-column primary key, else the column the counter row names.
-- No table (a counter of its own) or no such column gives nulls.
CREATE OR REPLACE FUNCTION nextnumber_keycolumn(tablename text, fieldname text,
                                                OUT rel regclass, OUT keycolumn name)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    rel := to_regclass(quote_ident(lower(btrim($1))));
    IF rel IS NULL THEN
        RETURN;
    END IF;
    SELECT a.attname INTO keycolumn
    FROM pg_index i
    JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
    WHERE i.indrelid = rel AND i.indisprimary AND i.indnatts = 1
      AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype, 'numeric'::regtype);
    IF keycolumn IS NULL AND coalesce(btrim($2), '') <> '' THEN
        SELECT a.attname INTO keycolumn
        FROM pg_attribute a
        WHERE a.attrelid = rel AND a.attname = lower(btrim($2)) AND a.attnum > 0 AND NOT a.attisdropped
          AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype, 'numeric'::regtype);
    END IF;
END
$$;

-- The largest key a table holds (0 when empty or when the counter has no table).
CREATE OR REPLACE FUNCTION nextnumber_maxkey(tablename text, fieldname text) RETURNS bigint
LANGUAGE plpgsql STABLE AS $$
DECLARE
    k record;
    result bigint;
BEGIN
    k := nextnumber_keycolumn($1, $2);
    IF k.keycolumn IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE format('SELECT max(%I)::bigint FROM %s', k.keycolumn, k.rel) INTO result;
    RETURN coalesce(result, 0);
END
$$;

-- Hands out a block of `howmany` consecutive numbers for a table and returns the
-- first. The counter row is updated under its row lock, so concurrent sessions
-- queue on it and never share a number. A block that would meet a key already in
-- the table (rows merged in or written with their own keys) moves above the
-- table's largest key instead.
CREATE OR REPLACE FUNCTION nextnumber_reserve(tablename text, fieldname text, howmany integer)
RETURNS integer
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    t text := btrim(coalesce($1, ''));
    f text := btrim(coalesce($2, ''));
    n integer := greatest(coalesce($3, 1), 1);
    top integer;
    k record;
    taken boolean := false;
    maxkey bigint;
    lim integer := nextnumber_limit(t);
BEGIN
    IF t = '' THEN
        RAISE EXCEPTION 'usp_getNextNumber: no table name was given'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;

    UPDATE nextnumber c SET maxnumber = c.maxnumber + n
    WHERE c.tablename = t::citext
    RETURNING c.maxnumber INTO top;

    IF NOT FOUND THEN
        -- First number for this table: start above what the table holds.
        maxkey := nextnumber_maxkey(t, f);
        INSERT INTO nextnumber AS c (tablename, fieldname, maxnumber)
        VALUES (t, nullif(f, ''), least(maxkey, 2147483647 - n)::integer + n)
        ON CONFLICT (tablename) DO UPDATE SET maxnumber = c.maxnumber + n
        RETURNING c.maxnumber INTO top;
    ELSE
        k := nextnumber_keycolumn(t, (SELECT c.fieldname FROM nextnumber c
                                      WHERE c.tablename = t::citext));
        IF k.keycolumn IS NOT NULL THEN
            EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I BETWEEN $1 AND $2)', k.rel, k.keycolumn)
                INTO taken USING top - n + 1, top;
        END IF;
        IF taken THEN
            EXECUTE format('SELECT max(%I)::bigint FROM %s', k.keycolumn, k.rel) INTO maxkey;
            UPDATE nextnumber c SET maxnumber = least(greatest(c.maxnumber::bigint, maxkey), 2147483647 - n)::integer + n
            WHERE c.tablename = t::citext
            RETURNING c.maxnumber INTO top;
        END IF;
    END IF;

    IF top > lim THEN
        RAISE EXCEPTION 'No more keys for table %: the next key, %, would pass %, the largest key the programs can hold for it',
            t, top, lim
            USING ERRCODE = 'numeric_value_out_of_range',
                  HINT = 'Split the incident out into a new database, or remove unused rows and resynchronise the counters.';
    END IF;
    RETURN top - n + 1;
END
$$;

-- The next key of a table. Callers pass the table name in any letter case, with
-- an empty or any key-column name; all variants share the table's one counter.
CREATE OR REPLACE FUNCTION usp_getnextnumber(tablename text, fieldname text DEFAULT '', OUT nextnumber integer)
LANGUAGE plpgsql AS $$
BEGIN
    nextnumber := nextnumber_reserve($1, $2, 1);
END
$$;

-- Brings every counter up to the largest key present, so that keys handed out
-- later lie above rows that arrived by merge, import or explicit insert. Tables
-- without a counter row get one.
CREATE OR REPLACE FUNCTION usp_syncnextnumber() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    maxkey bigint;
BEGIN
    FOR r IN
        SELECT c.relname::text AS tablename, a.attname::text AS keycolumn
        FROM pg_class c
        JOIN pg_namespace s ON s.oid = c.relnamespace
        JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0]
        WHERE s.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname <> 'nextnumber'
          AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype, 'numeric'::regtype)
        UNION
        SELECT n.tablename::text, n.fieldname::text FROM nextnumber n
    LOOP
        maxkey := least(nextnumber_maxkey(r.tablename, r.keycolumn), 2147483647);
        INSERT INTO nextnumber AS c (tablename, fieldname, maxnumber)
        VALUES (r.tablename, r.keycolumn, maxkey::integer)
        ON CONFLICT (tablename)
            DO UPDATE SET maxnumber = greatest(c.maxnumber, excluded.maxnumber)
            WHERE c.maxnumber < excluded.maxnumber;
    END LOOP;
END
$$;
