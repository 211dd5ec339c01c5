-- Create Function
-- The obligation (accrual) category of one resource: the code under which its costs
-- are owed. Every working value is upper-cased and cut to the width the rules were
-- written for; trailing blanks never count in a comparison, so they are dropped.
CREATE FUNCTION f_getobligation(presourceid integer) RETURNS varchar(5)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
DECLARE
    request_cat text;
    agency text;
    contagency text;
    kind text;
    state text;
    rategroup text;
    contrategroup text;
    homeunit text;
    fedcode text;
    amt numeric(19, 4);
BEGIN
    SELECT rtrim(upper(left(coalesce(r.requestnumber::text, ''), 1))),
           rtrim(upper(left(r.agencycode::text, 4))),
           rtrim(upper(left(coalesce(r.contagencycode::text, ' '), 5))),
           rtrim(upper(left(r.kindcode::text, 4))),
           rtrim(upper(left(i.incidentstate::text, 2))),
           rtrim(upper(left(rg.rategroupcode::text, 4))),
           rtrim(upper(left(crg.rategroupcode::text, 4))),
           CASE WHEN btrim(r.homeunitcode::text, ' ') = '' THEN NULL
                ELSE rtrim(upper(left(r.homeunitcode::text, 10))) END,
           (SELECT rtrim(left(min(upper(p.fedcode::text)), 5)) FROM persons p WHERE p.resourceid = r.resourceid),
           (SELECT max(cp.amt) FROM contractorpost cp WHERE cp.resourceid = r.resourceid)
      INTO request_cat, agency, contagency, kind, state, rategroup, contrategroup, homeunit, fedcode, amt
      FROM resources r
      JOIN incidents i ON i.incidentid = r.incidentid
      LEFT JOIN (l_agency ca JOIN l_rategroup crg ON crg.rategroupid = ca.rategroupid)
             ON ca.agencycode = r.contagencycode
      LEFT JOIN l_agency a ON a.agencycode = r.agencycode
      LEFT JOIN l_rategroup rg ON rg.rategroupid = a.rategroupid
     WHERE r.resourceid = presourceid
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;

    IF agency = 'OAS' THEN
        IF kind LIKE 'HEL%' THEN RETURN 'OAS'; END IF;
        RETURN 'FW';
    END IF;
    IF agency = 'NWS' THEN
        RETURN 'NOAA';
    END IF;
    IF agency IN ('RUR', 'CNTY', 'CITY') THEN
        IF homeunit IS NOT NULL AND left(homeunit, 2) <> state THEN RETURN 'STO'; END IF;
        IF homeunit IS NULL THEN RETURN 'STL'; END IF;
    END IF;
    IF kind LIKE 'HC%' AND fedcode = 'AD' AND agency = 'KD' THEN
        RETURN 'ADMIX';
    END IF;
    IF rategroup = 'FED' THEN
        IF agency = 'KD' THEN
            IF kind = 'CACH' THEN RETURN 'CACHE'; END IF;
            IF fedcode = 'AD' THEN
                IF amt IS NULL THEN RETURN 'AD'; END IF;
                RETURN 'ADMIX';
            END IF;
            RETURN 'KD';
        END IF;
        RETURN 'FED';
    END IF;
    IF rategroup = 'ST' THEN
        IF contagency IN ('BIA', 'BLM', 'NPS', 'FWS') THEN RETURN 'FED'; END IF;
        IF agency = state THEN RETURN 'STL'; END IF;
        RETURN 'STO';
    END IF;
    IF rategroup IN ('CITY', 'CNTY') THEN
        RETURN 'STL';
    END IF;
    IF agency = 'PVT' THEN
        IF contagency <> 'KD' THEN
            IF contrategroup = 'FED' THEN RETURN 'FED'; END IF;
            IF contrategroup = 'ST' THEN RETURN 'STL'; END IF;
        END IF;
        -- Contracting agency KD, or none of the contracting rate groups above.
        IF request_cat = 'A' THEN
            IF kind LIKE 'HEL%' THEN RETURN 'HELI'; END IF;
            RETURN 'FW';
        END IF;
        IF fedcode = 'AD' THEN RETURN 'ADMIX'; END IF;
        RETURN 'CONT';
    END IF;
    RETURN NULL;
END
$$;
