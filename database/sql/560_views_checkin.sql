-- Views of the check-in program: the table view's resource rows (edited in the
-- grid), the person and equipment lists, the quick statistics and the report views.

-- One row per resource with its incident, kind, leader, agreement, contractor and
-- strike-team or task-force header; LeaderName is the leader person's name when
-- the resource has one. The columns taken straight from resources are written
-- back by the grid.
CREATE VIEW q_dataentry AS
SELECT r.incidentid, r.resourceid, r.name, r.agencycode, r.contagencycode, r.homeunitcode, r.kindcode, r.trainee,
       r.neededdate, r.neededtime, r.assigndate, r.checkindate, r.checkintime, r.releasedate, r.releasetime,
       r.status, r.numberpersonnel, r.configuration, r.originalorderrequest, r.requestnumber, r.demobcity,
       r.demobstate, r.jetport, r.agreementid, r.travelmethod, r.equipmentid, r.mobdate, r.remarks, r.remarks2,
       r.remarksof286, r.other1, r.other2, r.other3, r.parentid, r.collection, r.contractedresource, r.withdrawn,
       r.govtsuppliesyn, r.accountingid, r.ics204id, r.tailnumber, r.vehicleid, r.obligcode,
       r.lengthofassignment, r.importresid, r.catid,
       coalesce((SELECT (p.lastname || ', ' || p.firstname)::citext_100
                 FROM persons p
                 WHERE p.resourceid = r.resourceid AND p.leader = 1
                 ORDER BY p.personid
                 LIMIT 1),
                r.leadername)::citext_100 AS leadername,
       r.companyname, r.agreementnumber, r.vehiclekind, r.lastdayoff,
       i.incidentname, i.incidentnumber,
       k.kinddesc, k.requestcat, k.kindid,
       g.agreementnum, c.contractorname,
       h.name AS parentname
FROM resources r
LEFT JOIN incidents i ON i.incidentid = r.incidentid
LEFT JOIN l_kind k ON k.kindcode = r.kindcode
LEFT JOIN agreement g ON g.agreementid = r.agreementid
LEFT JOIN contractor c ON c.contractorid = g.contractorid
LEFT JOIN resources h ON h.resourceid = r.parentid AND r.parentid > 0;

-- Grid edits reach the resource; a status edited in the grid is also the status
-- of the resource's persons.
CREATE FUNCTION q_dataentry_update() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE resources r SET
        incidentid = NEW.incidentid, resourceid = NEW.resourceid, name = NEW.name, agencycode = NEW.agencycode,
        contagencycode = NEW.contagencycode, homeunitcode = NEW.homeunitcode, kindcode = NEW.kindcode,
        trainee = NEW.trainee, neededdate = NEW.neededdate, neededtime = NEW.neededtime,
        assigndate = NEW.assigndate, checkindate = NEW.checkindate, checkintime = NEW.checkintime,
        releasedate = NEW.releasedate, releasetime = NEW.releasetime, status = NEW.status,
        numberpersonnel = NEW.numberpersonnel, configuration = NEW.configuration,
        originalorderrequest = NEW.originalorderrequest, requestnumber = NEW.requestnumber,
        demobcity = NEW.demobcity, demobstate = NEW.demobstate, jetport = NEW.jetport,
        agreementid = NEW.agreementid, travelmethod = NEW.travelmethod, equipmentid = NEW.equipmentid,
        mobdate = NEW.mobdate, remarks = NEW.remarks, remarks2 = NEW.remarks2, remarksof286 = NEW.remarksof286,
        other1 = NEW.other1, other2 = NEW.other2, other3 = NEW.other3, parentid = NEW.parentid,
        collection = NEW.collection, contractedresource = NEW.contractedresource, withdrawn = NEW.withdrawn,
        govtsuppliesyn = NEW.govtsuppliesyn, accountingid = NEW.accountingid, ics204id = NEW.ics204id,
        tailnumber = NEW.tailnumber, vehicleid = NEW.vehicleid, obligcode = NEW.obligcode,
        lengthofassignment = NEW.lengthofassignment, importresid = NEW.importresid, catid = NEW.catid,
        companyname = NEW.companyname, agreementnumber = NEW.agreementnumber, vehiclekind = NEW.vehiclekind,
        lastdayoff = NEW.lastdayoff,
        leadername = CASE WHEN NEW.leadername IS DISTINCT FROM OLD.leadername THEN NEW.leadername
                          ELSE r.leadername END
    WHERE r.resourceid = OLD.resourceid;
    IF NEW.status IS DISTINCT FROM OLD.status THEN
        UPDATE persons p SET pstatus = NEW.status WHERE p.resourceid = NEW.resourceid;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER q_dataentry_update INSTEAD OF UPDATE ON q_dataentry
    FOR EACH ROW EXECUTE FUNCTION q_dataentry_update();

-- The check-in roster marks a resource's leader on the person; the time program's crew
-- lists read the leader from the resource, so the resource keeps the leader's name. A name
-- the leader took with it goes when no one leads any more; a typed one stays.
CREATE FUNCTION persons_leadername() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    rid integer;
    led citext;
BEGIN
    FOREACH rid IN ARRAY ARRAY[OLD.resourceid, NEW.resourceid] LOOP
        CONTINUE WHEN rid IS NULL;
        SELECT p.lastname || ', ' || p.firstname INTO led
        FROM persons p
        WHERE p.resourceid = rid AND p.leader = 1
        ORDER BY p.personid
        LIMIT 1;
        IF led IS NOT NULL THEN
            UPDATE resources SET leadername = left(led, 100)
            WHERE resourceid = rid AND leadername IS DISTINCT FROM left(led, 100);
        ELSIF OLD.leader = 1 AND OLD.resourceid = rid THEN
            UPDATE resources SET leadername = NULL
            WHERE resourceid = rid AND leadername = left(OLD.lastname || ', ' || OLD.firstname, 100);
        END IF;
    END LOOP;
    RETURN NULL;
END
$$;

CREATE TRIGGER persons_leadername
    AFTER INSERT OR DELETE OR UPDATE OF leader, lastname, firstname, resourceid ON persons
    FOR EACH ROW EXECUTE FUNCTION persons_leadername();

-- One row per person.
CREATE VIEW q_all_persons AS
SELECT (coalesce(p.lastname, '') || ', ' || coalesce(p.firstname, ''))::citext_100 AS fullname,
       coalesce(p.requestnumber, r.requestnumber) AS requestnumber,
       r.name,
       k.kinddesc,
       p.personid, p.resourceid,
       coalesce(nullif(p.pstatus, ''), r.status) AS status,
       i.incidentname, i.incidentnumber, r.incidentid,
       p.firstname, p.lastname, p.kindcode, p.agencycode
FROM persons p
LEFT JOIN resources r ON r.resourceid = p.resourceid
LEFT JOIN l_kind k ON k.kindcode = coalesce(p.kindcode, r.kindcode)
LEFT JOIN incidents i ON i.incidentid = r.incidentid;

-- One row per piece of equipment.
CREATE VIEW q_all_equipment AS
SELECT e.equipmentid, e.uniqueequipmentname, e.make, e.model, r.resourceid, r.requestnumber, r.name,
       r.kindcode, k.kinddesc, r.status, i.incidentid, i.incidentname, i.incidentnumber
FROM equipment e
LEFT JOIN resources r ON r.resourceid = e.resourceid
LEFT JOIN l_kind k ON k.kindcode = r.kindcode
LEFT JOIN incidents i ON i.incidentid = r.incidentid;

-- Quick statistics group kinds as the panel labels them: crews by their own
-- codes, dozers D, engines E, engine strike teams ES, helicopters H, water
-- tenders W, and every kind the quickstats table lists by its own code.
CREATE FUNCTION quickstats_group(kindcode text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN EXISTS (SELECT 1 FROM quickstats q WHERE q.kindcode = $1::citext) THEN upper($1)
        WHEN upper($1) IN ('HC1', 'HC2', 'HCU', 'HCS1', 'HCS2', 'HCSU') THEN upper($1)
        WHEN upper($1) LIKE 'DOZ%' OR upper($1) LIKE 'DZS%' THEN 'D'
        WHEN upper($1) LIKE 'ES%' THEN 'ES'
        WHEN upper($1) LIKE 'ENG%' THEN 'E'
        WHEN upper($1) LIKE 'HEL%' THEN 'H'
        WHEN upper($1) LIKE 'WAT%' THEN 'W'
    END
$$;

-- Resources counted by group; incident mode counts statuses C, P and S, dispatch
-- mode also F. The kind the database numbers 1 is left out.
CREATE VIEW quickstats_base AS
SELECT r.incidentid, r.resourceid, r.status, r.parentid, quickstats_group(r.kindcode)::citext_4 AS kindcode
FROM resources r
LEFT JOIN l_kind k ON k.kindcode = r.kindcode
WHERE coalesce(k.kindid, 0) <> 1;

-- The panel lists the groups in one order at every refresh: crews, dozers, engines, engine
-- strike teams, helicopters and water tenders, then the kinds the quickstats table adds, by code.
CREATE FUNCTION quickstats_place(kindcode text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(array_position(ARRAY['HC1', 'HC2', 'HCU', 'HCS1', 'HCS2', 'HCSU', 'D', 'E', 'ES', 'H', 'W'],
                                   upper($1)), 100)
$$;

CREATE VIEW q_quickstats_inc AS
SELECT kindcode, count(*)::integer AS numpers
FROM quickstats_base WHERE kindcode IS NOT NULL AND status IN ('C', 'P', 'S')
GROUP BY kindcode
ORDER BY quickstats_place(kindcode), kindcode;

CREATE VIEW q_quickstats_dsp AS
SELECT kindcode, count(*)::integer AS numpers
FROM quickstats_base WHERE kindcode IS NOT NULL AND status IN ('C', 'P', 'S', 'F')
GROUP BY kindcode
ORDER BY quickstats_place(kindcode), kindcode;

CREATE VIEW q_quickstats_inc2 AS
SELECT kindcode, count(*)::integer AS numpers, incidentid
FROM quickstats_base WHERE kindcode IS NOT NULL AND status IN ('C', 'P', 'S')
GROUP BY incidentid, kindcode
ORDER BY quickstats_place(kindcode), kindcode;

CREATE VIEW q_quickstats_dsp2 AS
SELECT kindcode, count(*)::integer AS numpers, incidentid
FROM quickstats_base WHERE kindcode IS NOT NULL AND status IN ('C', 'P', 'S', 'F')
GROUP BY incidentid, kindcode
ORDER BY quickstats_place(kindcode), kindcode;

-- Orders (stand-alone resources and strike-team or task-force headers) by group and status.
CREATE VIEW q_quickstats_orders AS
SELECT kindcode AS description, status, count(*)::integer AS countofresourceid
FROM quickstats_base WHERE kindcode IS NOT NULL AND parentid IN (0, -1)
GROUP BY kindcode, status
ORDER BY quickstats_place(kindcode), kindcode, status;

CREATE VIEW q_quickstats_orders2 AS
SELECT kindcode AS description, status, count(*)::integer AS countofresourceid, incidentid
FROM quickstats_base WHERE kindcode IS NOT NULL AND parentid IN (0, -1)
GROUP BY incidentid, kindcode, status
ORDER BY quickstats_place(kindcode), kindcode, status;

-- Report views: the table view's columns (so every field a user can pick or sort
-- by is there) with what each report adds.
CREATE VIEW q_basic_rpts AS
SELECT d.* FROM q_dataentry d;

CREATE VIEW q_209 AS
SELECT d.*, k."209code", l."209desc"
FROM q_dataentry d
LEFT JOIN l_kind k ON k.kindcode = d.kindcode
LEFT JOIN l_209 l ON l."209code" = k."209code";

CREATE VIEW q_section AS
SELECT d.*, k.sectioncode, s.description
FROM q_dataentry d
LEFT JOIN l_kind k ON k.kindcode = d.kindcode
LEFT JOIN l_section s ON s.code = k.sectioncode;

CREATE VIEW q_mob_demob AS
SELECT d.*, k.sectioncode, s.description, d.releasedate AS demobdate
FROM q_dataentry d
LEFT JOIN l_kind k ON k.kindcode = d.kindcode
LEFT JOIN l_section s ON s.code = k.sectioncode;

CREATE VIEW q_demob_plan AS
SELECT d.*, k.sectioncode, s.description AS sectiondesc, d.releasedate AS demobdate
FROM q_dataentry d
LEFT JOIN l_kind k ON k.kindcode = d.kindcode
LEFT JOIN l_section s ON s.code = k.sectioncode;

-- One row per additional qualification, under the person's name when the
-- qualification is a person's, else the resource's.
CREATE VIEW q_quals AS
SELECT r.incidentid, q.resourceid, q.personid, q.kindcode, k.kinddesc, q.trainee,
       coalesce((p.lastname || ', ' || p.firstname)::citext_100, r.name) AS name,
       r.requestnumber, r.agencycode, r.status, r.parentid,
       i.incidentname, i.incidentnumber
FROM quals q
LEFT JOIN resources r ON r.resourceid = q.resourceid
LEFT JOIN persons p ON p.personid = q.personid
LEFT JOIN l_kind k ON k.kindcode = q.kindcode
LEFT JOIN incidents i ON i.incidentid = r.incidentid;
