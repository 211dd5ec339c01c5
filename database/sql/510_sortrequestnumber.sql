-- Functions that programs call with the owner prefix (dbo.f_...) live in dbo.
CREATE SCHEMA IF NOT EXISTS dbo;

-- Sort key of a request number within its category letter: four zero bytes,
-- then every dot-separated number after the first two characters ("C-") as
-- three bytes, most significant first, so that C-2 sorts before C-10 and
-- C-2.1 before C-2.10. Null or empty gives the four zero bytes alone.
-- A request number that cannot be read this way (one character, a piece that is
-- no whole number) must not make every ordered list fail: it gets a key above
-- every readable one, followed by its text, so such rows sort last and among
-- themselves alphabetically.
CREATE OR REPLACE FUNCTION dbo.f_sortrequestnumber(requestnumber text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    r text := left($1, 20);
    pieces text[];
    piece text;
    -- Bytes made by decode: a bytea literal's backslash is an escape where the session has
    -- standard_conforming_strings off.
    key bytea := decode('00000000', 'hex');
    n bigint;
BEGIN
    IF r IS NULL OR btrim(r) = '' THEN
        RETURN key;
    END IF;
    IF length(r) < 2 THEN
        RETURN decode('ffffffff', 'hex') || convert_to(upper(r), 'UTF8');
    END IF;
    -- Every piece is ended by a dot: the text after the last dot is no piece.
    pieces := string_to_array(substr(r, 3) || '.', '.');
    FOR i IN 1 .. array_length(pieces, 1) - 1 LOOP
        piece := btrim(pieces[i], ' ');
        IF piece = '' THEN
            n := 0;
        ELSIF piece ~ '^[+-]?[0-9]+$' THEN
            -- at most 18 digits fit in 20 characters: always a 64-bit number
            n := piece::bigint;
        ELSE
            RETURN decode('ffffffff', 'hex') || convert_to(upper(r), 'UTF8');
        END IF;
        key := key || decode(lpad(to_hex(n & 16777215), 6, '0'), 'hex');
    END LOOP;
    RETURN key;
END
$$;
