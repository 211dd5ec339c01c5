-- Saved queries of the time-recording program and its report viewer. Derived text
-- columns are cast to a sized text type so that their defined size can be read.
-- The three that screens edit in place (qrySelectPersonnel, qryCrewMembers,
-- qryResources) write through to their base tables with INSTEAD OF triggers.
-- None has a column named code, description, postable or dalvo: the programs
-- join them with L_Status and select every column.

DO $$
BEGIN
    IF to_regtype('citext_160') IS NULL THEN
        CREATE DOMAIN citext_160 AS citext CHECK (char_length(VALUE) <= 160);
    END IF;
END
$$;

-- Agencies for the agency lists.
CREATE VIEW qryagency AS
SELECT a.agencycode, a.agencydesc
FROM l_agency a;

-- Display form of an SSN: ddd-dd-dddd when it has nine characters.
CREATE FUNCTION ssn_display(ssn text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN char_length($1) = 9 THEN substr($1, 1, 3) || '-' || substr($1, 4, 2) || '-' || substr($1, 6)
                ELSE $1 END
$$;

-- One row per person, with its resource and accounting code.
CREATE VIEW qryselectpersonnel AS
SELECT p.personid, p.firstname, p.lastname, p.middleinitial, p.ssn, p.pstatus, p.agencycode, p.kindcode,
       p.fedcode, p.area, p.class, p.rate, p.initemployyn, p.returntravelyn, p.pointofhire, p.remarks,
       p.mailaddr1, p.mailaddr2, p.city, p.state, p.zipcode, p.phone, p.faxphone, p.accountingid, p.overheadid,
       p.leaderid,
       p.requestnumber AS prequestnumber,
       p.resourceid AS rresourceid,
       r.resourceid, r.requestnumber, r.name, r.status,
       r.kindcode AS rkindcode,
       r.agencycode AS ragencycode,
       r.incidentid, r.collection, r.contractedresource, r.mobdate,
       a.accountingcode,
       ssn_display(p.ssn)::citext_12 AS fssn,
       (coalesce(p.lastname, '') || ', ' || coalesce(p.firstname, ''))::citext_100 AS lnfn,
       (coalesce(p.lastname, '') || ', ' || coalesce(p.firstname, '') || '  (' || coalesce(ssn_display(p.ssn), '')
        || ')  ' || coalesce(r.requestnumber, ''))::citext_160 AS info,
       p.econtactname, p.erelation, p.eaddress1, p.eaddress2, p.ecity, p.estate, p.ezipcode, p.ehomephone,
       p.eworkphone, p.eworkphoneext, p.paidtime, p.i9yn, p.i9expdt, p.w4yn, p.demob
FROM persons p
LEFT JOIN resources r ON r.resourceid = p.resourceid
LEFT JOIN accountingcodes a ON a.accountingid = p.accountingid;

-- Crew members: the persons of crews and operator groups.
CREATE VIEW qrycrewmembers AS
SELECT r.resourceid AS rresourceid, r.requestnumber, r.incidentid,
       p.personid, p.resourceid, p.lastname, p.firstname, p.middleinitial,
       ssn_display(p.ssn)::citext_12 AS fssn,
       p.pstatus, p.fedcode, p.agencycode, p.i9yn, p.i9expdt, p.w4yn, p.demob,
       (coalesce(p.lastname, '') || ', ' || coalesce(p.firstname, ''))::citext_100 AS lnfn,
       p.ssn, p.requestnumber AS prequestnumber, p.accountingid, a.accountingcode, p.remarks, p.kindcode,
       p.initemployyn, p.returntravelyn, p.pointofhire, p.rate, p.area, p.class, p.mailaddr1, p.mailaddr2,
       p.city, p.state, p.zipcode, p.phone, p.faxphone,
       (coalesce(p.lastname, '') || ', ' || coalesce(p.firstname, '') || '  (' || coalesce(ssn_display(p.ssn), '')
        || ')  ' || coalesce(r.requestnumber, ''))::citext_160 AS info,
       r.collection, r.status, r.name, p.leaderid, p.overheadid
FROM persons p
JOIN resources r ON r.resourceid = p.resourceid AND r.collection = 1
LEFT JOIN accountingcodes a ON a.accountingid = p.accountingid;

-- Writes an edited person row back. A column changed in the row reaches its base
-- column; the display columns (fssn, lnfn, info, accountingcode) are derived, but
-- an edited fssn is taken as the SSN without its dashes.
CREATE FUNCTION person_view_update() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    o jsonb := to_jsonb(OLD);
    n jsonb := to_jsonb(NEW);
    newssn text := NEW.ssn;
    newresource integer := NEW.resourceid;
BEGIN
    IF n ? 'fssn' AND (n ->> 'fssn') IS DISTINCT FROM (o ->> 'fssn') AND NEW.ssn IS NOT DISTINCT FROM OLD.ssn THEN
        newssn := replace(n ->> 'fssn', '-', '');
    END IF;
    IF n ? 'rresourceid' AND TG_TABLE_NAME = 'qryselectpersonnel'
       AND (n ->> 'rresourceid') IS DISTINCT FROM (o ->> 'rresourceid') THEN
        newresource := (n ->> 'rresourceid')::integer;
    END IF;
    UPDATE persons p SET
        firstname = NEW.firstname, lastname = NEW.lastname, middleinitial = NEW.middleinitial, ssn = newssn,
        pstatus = NEW.pstatus, agencycode = NEW.agencycode, kindcode = NEW.kindcode, fedcode = NEW.fedcode,
        area = NEW.area, class = NEW.class, rate = NEW.rate, initemployyn = NEW.initemployyn,
        returntravelyn = NEW.returntravelyn, pointofhire = NEW.pointofhire, remarks = NEW.remarks,
        mailaddr1 = NEW.mailaddr1, mailaddr2 = NEW.mailaddr2, city = NEW.city, state = NEW.state,
        zipcode = NEW.zipcode, phone = NEW.phone, faxphone = NEW.faxphone, accountingid = NEW.accountingid,
        requestnumber = NEW.prequestnumber, resourceid = newresource, i9yn = NEW.i9yn, i9expdt = NEW.i9expdt,
        w4yn = NEW.w4yn, demob = NEW.demob,
        personid = NEW.personid
    WHERE p.personid = OLD.personid;
    IF TG_TABLE_NAME = 'qryselectpersonnel' THEN
        UPDATE persons p SET
            overheadid = (n ->> 'overheadid')::integer, leaderid = (n ->> 'leaderid')::integer,
            econtactname = n ->> 'econtactname', erelation = n ->> 'erelation', eaddress1 = n ->> 'eaddress1',
            eaddress2 = n ->> 'eaddress2', ecity = n ->> 'ecity', estate = n ->> 'estate',
            ezipcode = n ->> 'ezipcode', ehomephone = n ->> 'ehomephone', eworkphone = n ->> 'eworkphone',
            eworkphoneext = n ->> 'eworkphoneext', paidtime = (n ->> 'paidtime')::smallint
        WHERE p.personid = NEW.personid;
        -- The resource columns, only when one of them changed.
        IF (n -> 'name', n -> 'status', n -> 'rkindcode', n -> 'ragencycode', n -> 'requestnumber',
            n -> 'incidentid', n -> 'collection', n -> 'contractedresource', n -> 'mobdate')
           IS DISTINCT FROM
           (o -> 'name', o -> 'status', o -> 'rkindcode', o -> 'ragencycode', o -> 'requestnumber',
            o -> 'incidentid', o -> 'collection', o -> 'contractedresource', o -> 'mobdate') THEN
            UPDATE resources r SET
                name = n ->> 'name', status = n ->> 'status', kindcode = n ->> 'rkindcode',
                agencycode = n ->> 'ragencycode', requestnumber = n ->> 'requestnumber',
                incidentid = (n ->> 'incidentid')::integer, collection = (n ->> 'collection')::smallint,
                contractedresource = (n ->> 'contractedresource')::smallint,
                mobdate = (n ->> 'mobdate')::timestamp
            WHERE r.resourceid = coalesce((o ->> 'resourceid')::integer, newresource);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER qryselectpersonnel_update INSTEAD OF UPDATE ON qryselectpersonnel
    FOR EACH ROW EXECUTE FUNCTION person_view_update();
CREATE TRIGGER qrycrewmembers_update INSTEAD OF UPDATE ON qrycrewmembers
    FOR EACH ROW EXECUTE FUNCTION person_view_update();

-- One row per crew or operator group, with every resource column.
CREATE VIEW qrycrews AS
SELECT (coalesce(r.name, '') || ' ' || coalesce(r.requestnumber, '') || '/' || coalesce(r.kindcode, ''))::citext_128
           AS crewinfo,
       (SELECT min(e.resourceid) FROM equipment e WHERE e.resourceid = r.resourceid) AS contract,
       r.status AS crewstatus,
       r.*,
       a.accountingcode
FROM resources r
LEFT JOIN accountingcodes a ON a.accountingid = r.accountingid
WHERE r.collection = 1;

-- Contracted resources: each piece of equipment held under an agreement, with its
-- resource, agreement and contractor.
CREATE VIEW qrycontractsequip AS
SELECT r.status, r.requestnumber, r.incidentid, r.parentid, g.contractorid, e.equipmentid, g.agreementid,
       r.resourceid, r.name, e.uniqueequipmentname, r.kindcode, e.make, e.model,
       coalesce(e.accountingid, r.accountingid) AS accountingid, a.accountingcode,
       c.contractorname, c.contractornum, g.agreementnum, r.collection, r.assigndate
FROM equipment e
JOIN resources r ON r.resourceid = e.resourceid
JOIN agreement g ON g.agreementid = coalesce(e.agreementid, r.agreementid)
LEFT JOIN contractor c ON c.contractorid = g.contractorid
LEFT JOIN accountingcodes a ON a.accountingid = coalesce(e.accountingid, r.accountingid);

-- Contracted crews.
CREATE VIEW qrycontractscrew AS
SELECT * FROM qrycontractsequip WHERE collection = 1;

-- The contractor debit screen's resource list.
CREATE VIEW qrycontractorequip AS
SELECT q.contractorid AS ccontractorid, q.equipmentid AS eequipmentid, q.accountingid, q.accountingcode,
       (coalesce(CASE WHEN left(q.requestnumber, 1) = 'E' THEN q.uniqueequipmentname ELSE q.name END, '') || ', '
        || coalesce(q.requestnumber, ''))::citext_128 AS info,
       q.name, q.model, q.requestnumber, q.assigndate, q.status, q.incidentid, q.resourceid, q.agreementid
FROM qrycontractsequip q;

-- Equipment of every resource, for the equipment management report.
CREATE VIEW qryequipmgmt AS
SELECT r.kindcode, k.kinddesc, r.incidentid, r.requestnumber, e.uniqueequipmentname, r.assigndate,
       i.incidentname, i.incidentnumber, r.name
FROM equipment e
JOIN resources r ON r.resourceid = e.resourceid
LEFT JOIN l_kind k ON k.kindcode = r.kindcode
LEFT JOIN incidents i ON i.incidentid = r.incidentid;

-- One row per resource with its equipment, agreement and contractor, edited in
-- place by the resource search.
CREATE VIEW qryresources AS
SELECT c.contractorname, c.contractornum, g.agreementnum, r.requestnumber, r.kindcode, e.uniqueequipmentname,
       r.status, r.incidentid, r.name, r.resourceid, e.equipmentid, g.agreementid, c.contractorid
FROM resources r
LEFT JOIN LATERAL (SELECT e.*
                   FROM equipment e
                   WHERE e.equipmentid = r.equipmentid OR (r.equipmentid IS NULL AND e.resourceid = r.resourceid)
                   ORDER BY e.equipmentid = r.equipmentid DESC, e.equipmentid
                   LIMIT 1) e ON true
LEFT JOIN agreement g ON g.agreementid = coalesce(r.agreementid, e.agreementid)
LEFT JOIN contractor c ON c.contractorid = g.contractorid;

CREATE FUNCTION qryresources_update() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE resources r SET requestnumber = NEW.requestnumber, kindcode = NEW.kindcode, status = NEW.status,
                           incidentid = NEW.incidentid, name = NEW.name
    WHERE r.resourceid = OLD.resourceid
      AND (NEW.requestnumber, NEW.kindcode, NEW.status, NEW.incidentid, NEW.name)
          IS DISTINCT FROM (OLD.requestnumber, OLD.kindcode, OLD.status, OLD.incidentid, OLD.name);
    IF NEW.uniqueequipmentname IS DISTINCT FROM OLD.uniqueequipmentname THEN
        UPDATE equipment e SET uniqueequipmentname = NEW.uniqueequipmentname WHERE e.equipmentid = OLD.equipmentid;
    END IF;
    IF NEW.agreementnum IS DISTINCT FROM OLD.agreementnum THEN
        UPDATE agreement g SET agreementnum = NEW.agreementnum WHERE g.agreementid = OLD.agreementid;
    END IF;
    IF (NEW.contractorname, NEW.contractornum) IS DISTINCT FROM (OLD.contractorname, OLD.contractornum) THEN
        UPDATE contractor c SET contractorname = NEW.contractorname, contractornum = NEW.contractornum
        WHERE c.contractorid = OLD.contractorid;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER qryresources_update INSTEAD OF UPDATE ON qryresources
    FOR EACH ROW EXECUTE FUNCTION qryresources_update();
