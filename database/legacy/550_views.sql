-- Saved queries of the time-recording program and its report viewer, under the suite
-- database's names and with its columns. The data layer writes an edited view row
-- straight to the base columns the view shows; derived columns (FSSN, LNFN, Info,
-- CrewInfo) cannot be changed. None has a column named Code, Description, Postable or
-- Dalvo: the programs join them with L_Status and select every column.

-- Agencies for the agency lists.
CREATE VIEW qryAgency AS
SELECT a.AgencyCode, a.AgencyDesc
FROM L_Agency a;

-- One row per person, with its resource and accounting code. An SSN of nine
-- characters shows as ddd-dd-dddd.
CREATE VIEW qrySelectPersonnel AS
SELECT p.PersonID, p.FirstName, p.LastName, p.MiddleInitial, p.SSN, p.PStatus, p.AgencyCode, p.KindCode,
       p.FedCode, p.Area, p.Class, p.Rate, p.InitEmployYN, p.ReturnTravelYN, p.PointOfHire, p.Remarks,
       p.MailAddr1, p.MailAddr2, p.City, p.State, p.ZipCode, p.Phone, p.FaxPhone, p.AccountingID, p.OverheadID,
       p.LeaderID,
       p.RequestNumber AS PRequestNumber,
       p.ResourceID AS RResourceID,
       r.ResourceID, r.RequestNumber, r.Name, r.Status,
       r.KindCode AS RKindCode,
       r.AgencyCode AS RAgencyCode,
       r.IncidentID, r.Collection, r.ContractedResource, r.MobDate,
       a.AccountingCode,
       CASE WHEN length(p.SSN) = 9 THEN substr(p.SSN, 1, 3) || '-' || substr(p.SSN, 4, 2) || '-' || substr(p.SSN, 6)
            ELSE p.SSN END AS FSSN,
       coalesce(p.LastName, '') || ', ' || coalesce(p.FirstName, '') AS LNFN,
       coalesce(p.LastName, '') || ', ' || coalesce(p.FirstName, '') || '  ('
       || coalesce(CASE WHEN length(p.SSN) = 9
                        THEN substr(p.SSN, 1, 3) || '-' || substr(p.SSN, 4, 2) || '-' || substr(p.SSN, 6)
                        ELSE p.SSN END, '')
       || ')  ' || coalesce(r.RequestNumber, '') AS Info,
       p.EContactName, p.ERelation, p.EAddress1, p.EAddress2, p.ECity, p.EState, p.EZipCode, p.EHomePhone,
       p.EWorkPhone, p.EWorkPhoneExt, p.PaidTime, p.I9YN, p.I9ExpDt, p.W4YN, p.Demob
FROM Persons p
LEFT JOIN Resources r ON r.ResourceID = p.ResourceID
LEFT JOIN AccountingCodes a ON a.AccountingID = p.AccountingID;

-- Crew members: the persons of crews and operator groups.
CREATE VIEW qryCrewMembers AS
SELECT r.ResourceID AS RResourceID, r.RequestNumber, r.IncidentID,
       p.PersonID, p.ResourceID, p.LastName, p.FirstName, p.MiddleInitial,
       CASE WHEN length(p.SSN) = 9 THEN substr(p.SSN, 1, 3) || '-' || substr(p.SSN, 4, 2) || '-' || substr(p.SSN, 6)
            ELSE p.SSN END AS FSSN,
       p.PStatus, p.FedCode, p.AgencyCode, p.I9YN, p.I9ExpDt, p.W4YN, p.Demob,
       coalesce(p.LastName, '') || ', ' || coalesce(p.FirstName, '') AS LNFN,
       p.SSN, p.RequestNumber AS PRequestNumber, p.AccountingID, a.AccountingCode, p.Remarks, p.KindCode,
       p.InitEmployYN, p.ReturnTravelYN, p.PointOfHire, p.Rate, p.Area, p.Class, p.MailAddr1, p.MailAddr2,
       p.City, p.State, p.ZipCode, p.Phone, p.FaxPhone,
       coalesce(p.LastName, '') || ', ' || coalesce(p.FirstName, '') || '  ('
       || coalesce(CASE WHEN length(p.SSN) = 9
                        THEN substr(p.SSN, 1, 3) || '-' || substr(p.SSN, 4, 2) || '-' || substr(p.SSN, 6)
                        ELSE p.SSN END, '')
       || ')  ' || coalesce(r.RequestNumber, '') AS Info,
       r.Collection, r.Status, r.Name, p.LeaderID, p.OverheadID
FROM Persons p
JOIN Resources r ON r.ResourceID = p.ResourceID AND r.Collection = 1
LEFT JOIN AccountingCodes a ON a.AccountingID = p.AccountingID;

-- One row per crew or operator group, with every resource column.
CREATE VIEW qryCrews AS
SELECT coalesce(r.Name, '') || ' ' || coalesce(r.RequestNumber, '') || '/' || coalesce(r.KindCode, '') AS CrewInfo,
       (SELECT min(e.ResourceID) FROM Equipment e WHERE e.ResourceID = r.ResourceID) AS Contract,
       r.Status AS CrewStatus,
       r.*,
       a.AccountingCode
FROM Resources r
LEFT JOIN AccountingCodes a ON a.AccountingID = r.AccountingID
WHERE r.Collection = 1;

-- Contracted resources: each piece of equipment held under an agreement, with its
-- resource, agreement and contractor.
CREATE VIEW qryContractsEquip AS
SELECT r.Status, r.RequestNumber, r.IncidentID, r.ParentID, g.ContractorID, e.EquipmentID, g.AgreementID,
       r.ResourceID, r.Name, e.UniqueEquipmentName, r.KindCode, e.Make, e.Model,
       coalesce(e.AccountingID, r.AccountingID) AS AccountingID, a.AccountingCode,
       c.ContractorName, c.ContractorNum, g.AgreementNum, r.Collection, r.AssignDate
FROM Equipment e
JOIN Resources r ON r.ResourceID = e.ResourceID
JOIN Agreement g ON g.AgreementID = coalesce(e.AgreementID, r.AgreementID)
LEFT JOIN Contractor c ON c.ContractorID = g.ContractorID
LEFT JOIN AccountingCodes a ON a.AccountingID = coalesce(e.AccountingID, r.AccountingID);

-- Contracted crews.
CREATE VIEW qryContractsCrew AS
SELECT * FROM qryContractsEquip WHERE Collection = 1;

-- The contractor debit screen's resource list.
CREATE VIEW qryContractorEquip AS
SELECT q.ContractorID AS CContractorID, q.EquipmentID AS EEquipmentID, q.AccountingID, q.AccountingCode,
       coalesce(CASE WHEN substr(q.RequestNumber, 1, 1) = 'E' THEN q.UniqueEquipmentName ELSE q.Name END, '')
       || ', ' || coalesce(q.RequestNumber, '') AS Info,
       q.Name, q.Model, q.RequestNumber, q.AssignDate, q.Status, q.IncidentID, q.ResourceID, q.AgreementID
FROM qryContractsEquip q;

-- Equipment of every resource, for the equipment management report.
CREATE VIEW qryEquipMgmt AS
SELECT r.KindCode, k.KindDesc, r.IncidentID, r.RequestNumber, e.UniqueEquipmentName, r.AssignDate,
       i.IncidentName, i.IncidentNumber, r.Name
FROM Equipment e
JOIN Resources r ON r.ResourceID = e.ResourceID
LEFT JOIN L_Kind k ON k.KindCode = r.KindCode
LEFT JOIN Incidents i ON i.IncidentID = r.IncidentID;

-- One row per resource with its equipment (the one the resource names, else its
-- first), agreement and contractor, edited in place by the resource search.
CREATE VIEW qryResources AS
SELECT c.ContractorName, c.ContractorNum, g.AgreementNum, r.RequestNumber, r.KindCode, e.UniqueEquipmentName,
       r.Status, r.IncidentID, r.Name, r.ResourceID, e.EquipmentID, g.AgreementID, c.ContractorID
FROM Resources r
LEFT JOIN Equipment e ON e.EquipmentID =
    coalesce((SELECT x.EquipmentID FROM Equipment x WHERE x.EquipmentID = r.EquipmentID),
             (SELECT min(x.EquipmentID) FROM Equipment x WHERE r.EquipmentID IS NULL AND x.ResourceID = r.ResourceID))
LEFT JOIN Agreement g ON g.AgreementID = coalesce(r.AgreementID, e.AgreementID)
LEFT JOIN Contractor c ON c.ContractorID = g.ContractorID;
