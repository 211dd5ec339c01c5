// The invoices' forms: the OF-288 (6) with its commissary subreport, the Commissary Detail (14),
// the OF-286 (7) and its itemized deductions (13). A missing InvoiceID counts as not invoiced
// everywhere, so no row is shown unmarked and paid again.

#include "scrivo/invoicequeries.h"

#include "platform/forms/dialogs.h"
#include "scrivo/getsql.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288draft.h"

namespace scrivo {

namespace {

// COALESCE makes NULL and 0 the same. A plain "= 0" would yield NULL for a missing InvoiceID, and
// the row would drop out of the result.
const QString kNotInvoiced = QStringLiteral("COALESCE(%1.InvoiceID, 0) = 0");

// Takes the alias used in the query, not the table's name: "PP" gives COALESCE(PP.InvoiceID, 0) =
// 0. The text goes straight into the SQL, so pass fixed aliases only.
QString notInvoiced(const QString& table) {
    return kNotInvoiced.arg(table);
}

// From mode 3 up, the personnel forms find their rows by the invoices in pg_temp.tmp instead of by
// date and missing mark. printPersonnel sets mode 3 even for a new original, because by then its
// rows are marked and the unmarked test would find none of them.
bool reprint(const RunState& s) {
    return s.gPrintMode >= 3;
}

// The OF-288's postings: from the postings' joins, the selection, incident and print kind.
const QString kOf288From =
    QStringLiteral(" FROM Resources R INNER JOIN Persons P ON R.ResourceID = P.ResourceID "
                   "INNER JOIN PersonsPost PP ON P.PersonID = PP.PersonID "
                   "INNER JOIN AccountingCodes AC ON PP.AccountingID = AC.AccountingID "
                   "INNER JOIN Incidents I ON AC.IncidentID = I.IncidentID");

// The resource wins over the person: with gResourceID 12 and gPersonID 40 only R.ResourceID = 12
// is tested. With both at 0 neither is tested, and the incident condition is all that is left to
// narrow the rows.
Conditions of288Selection(const RunState& s) {
    Conditions c;
    if (s.gResourceID > 0)
        c.add(QStringLiteral("R.ResourceID = ?"), {s.gResourceID});
    else if (s.gPersonID > 0)
        c.add(QStringLiteral("P.PersonID = ?"), {s.gPersonID});
    // The postings take their incident from the accounting code they were charged to, while the
    // debits in of288 take it from the person's resource.
    c.incident(s, QStringLiteral("I.IncidentID"));
    return c;
}

} // namespace

// The OF-288's rows, for the whole selection or for one block of persons. pg_temp.tmp is joined in
// every print mode, so the table must exist on the connection even for a draft.
BoundSql Of288Rows(const RunState& s, qint32 fromPerson, qint32 toPerson) {
    Conditions c = of288Selection(s);
    // Both ends are included, so 101 and 150 read persons 101 to 150. A toPerson of 0 means no
    // range, and fromPerson is then ignored.
    if (toPerson > 0) c.add(QStringLiteral("P.PersonID BETWEEN ? AND ?"), {fromPerson, toPerson});
    // FinalCol = 1 lets a posting through in both cases, but not equally. On a reprint it passes
    // whatever its InvoiceID; otherwise it passes the end date only and must still be unmarked.
    // The brackets around each OR keep it from swallowing the selection and incident conditions.
    if (reprint(s))
        c.add(QStringLiteral("(PP.InvoiceID IN (SELECT InvoiceID FROM pg_temp.tmp) OR PP.FinalCol = 1)"));
    else
        c.add(QStringLiteral("(PP.ActivityDT <= ? OR PP.FinalCol = 1) AND ") +
                  notInvoiced(QStringLiteral("PP")),
              {invoicesql::DayEnd(s.gEndDate)});
    // The outer join to tmp keeps persons who have no row there; their invoice number and dates
    // come back NULL. PersonsPostID closes the sort so that postings equal in all other keys keep
    // the same order from run to run.
    return {QStringLiteral(
                "SELECT R.ResourceID, PP.KindCode, R.RequestNumber, R.Collection, P.PersonID, P.FirstName, "
                "P.LastName, P.SSN, P.MailAddr1, P.MailAddr2, P.City, P.State, P.ZipCode, P.InitEmployYN, "
                "P.PointOfHire, P.ReturnTravelYN, P.FedCode, P.Remarks, PP.KindCode AS PostKindCode, "
                "P.ResourceID AS PersonResourceID, PP.PersonsPostID, PP.PersonID AS PostPersonID, "
                "PP.PremiumCode, PP.Class, PP.Rate, PP.ActivityDT, PP.StartTime, PP.StopTime, PP.Hours, "
                "PP.Column288, PP.RptOrder, PP.AccountingID, AC.AccountingCode, "
                "AC.AccountingID AS CodeAccountingID, AC.IncidentID AS CodeIncidentID, I.IncidentID, "
                "I.IncidentNumber, I.IncidentName, I.IncidentLocation, I.IncidentState, R.Name, P.FaxPhone, "
                "P.Phone, PP.FinalCol, T.PrevInvoices, T.InvoiceNum, T.Original, T.Lastdate, T.EndDate") +
                kOf288From + QStringLiteral(" LEFT OUTER JOIN pg_temp.tmp T ON P.PersonID = T.PersonID") +
                c.where() +
                // The form's order: it groups by person and column. Sorting on the resource's text
                // first would only be undone by the grouping, and costs the server most of its sort.
                QStringLiteral(
                    " ORDER BY PP.PersonID, PP.Column288, PP.ActivityDT, AC.AccountingCode, "
                    "PP.Rate, I.IncidentName, PP.RptOrder, PP.StartTime, PP.StopTime, PP.PersonsPostID"),
            c.params()};
}

namespace {

// Fills two queries: the form's postings and the subreport's deductions. The invoice ID is
// ignored, because one run can cover many persons' invoices and these are found through tmp.
bool of288(const RunState& s, qint32, ReportQuery& q) {
    const BoundSql rows = Of288Rows(s);
    q.sql = rows.sql;
    q.params = rows.params;
    // A DRAFT whose window left the persons' preparation to its rows reads them a block at a time.
    if (s.gPrintMode == 1 && s.gDraftInBlocks) q.rows = std::make_shared<Of288DraftRows>(s);

    // The commissary deductions per person, for the subreport.
    Conditions d;
    // Resource before person, as in of288Selection, so that the deductions belong to the same
    // persons as the postings. If one order changes, the other must follow.
    if (s.gResourceID > 0)
        d.add(QStringLiteral("PD.PersonID IN (SELECT PersonID FROM Persons WHERE ResourceID = ?)"),
              {s.gResourceID});
    else if (s.gPersonID > 0)
        d.add(QStringLiteral("PD.PersonID = ?"), {s.gPersonID});
    // This query joins no accounting code, so the incident comes from the person's resource.
    // Of288DebitIds tests the same column, and the two must stay alike for the deductions shown to
    // be the ones marked.
    d.incident(s, QStringLiteral("R.IncidentID"));
    // The same split as for the postings, but without the FinalCol exception: a debit after the
    // end date is left for a later invoice.
    if (reprint(s))
        d.add(QStringLiteral("PD.InvoiceID IN (SELECT InvoiceID FROM pg_temp.tmp)"));
    else
        d.add(QStringLiteral("PD.ActivityDT <= ? AND ") + notInvoiced(QStringLiteral("PD")),
              {invoicesql::DayEnd(s.gEndDate)});
    // One row per person: debits of 12.50 and 7.25 come back as a single 19.75. A person without
    // matching debits gets no row at all, not a zero.
    q.sql2 = QStringLiteral("SELECT PD.PersonID, SUM(PD.Amt) AS DebitAmt FROM PersonsDebit PD "
                            "INNER JOIN Persons P ON PD.PersonID = P.PersonID "
                            "INNER JOIN Resources R ON P.ResourceID = R.ResourceID") +
             d.where() + QStringLiteral(" GROUP BY PD.PersonID ORDER BY PD.PersonID");
    q.params2 = d.params();
    return true;
}

// Conditions of the commissary detail's debits; the person comes before the resource here.
Conditions commissaryConditions(const RunState& s) {
    Conditions c;
    // With gPersonID 40 and gResourceID 12 this reads person 40 alone, where of288 would read all
    // of resource 12.
    if (s.gPersonID > 0)
        c.add(QStringLiteral("Q.PersonID = ?"), {s.gPersonID});
    else if (s.gResourceID > 0)
        c.add(QStringLiteral("Q.ResourceID = ?"), {s.gResourceID});
    // A debit without an amount gets no line here; the SUM in of288 skips it as well.
    c.add(QStringLiteral("PD.Amt IS NOT NULL"));
    c.incident(s, QStringLiteral("I.IncidentID"));
    if (reprint(s))
        c.add(QStringLiteral("PD.InvoiceID IN (SELECT InvoiceID FROM pg_temp.tmp)"));
    else
        c.add(QStringLiteral("PD.ActivityDT <= ? AND ") + notInvoiced(QStringLiteral("PD")),
              {invoicesql::DayEnd(s.gEndDate)});
    return c;
}

// Lists the single debits that of288 only sums. The persons come through qrySelectPersonnel with
// inner joins, so a debit whose person or incident is not found there does not appear.
bool commissaryDetail(const RunState& s, qint32, ReportQuery& q) {
    const Conditions c = commissaryConditions(s);
    q.sql = QStringLiteral(
                "SELECT I.IncidentNumber, I.IncidentName, I.IncidentLocation, Q.RequestNumber, Q.PersonID, "
                "Q.FirstName, Q.LastName, Q.MailAddr1, Q.MailAddr2, Q.City, Q.State, Q.ZipCode, Q.fSSN, "
                "PD.ActivityDT, PD.Description, PD.Amt, I.IncidentState, I.IncidentID, Q.RResourceID, "
                "Q.AccountingCode, T.InvoiceNum, T.Original, T.LastDate, T.EndDate "
                "FROM qrySelectPersonnel Q INNER JOIN Incidents I ON Q.IncidentID = I.IncidentID "
                "INNER JOIN PersonsDebit PD ON Q.PersonID = PD.PersonID "
                "LEFT OUTER JOIN pg_temp.tmp T ON PD.PersonID = T.PersonID") +
            c.where() + QStringLiteral(" ORDER BY Q.PersonID, PD.ActivityDT, PD.PersonsDebitID");
    q.params = c.params();
    return true;
}

// Make and model by contract type; false for an unknown type.
bool makeAndModel(const RunState& s, bool modelFirst, QString& columns) {
    const QString& type = s.gContractType;
    QString make;
    // Only type "0" reads the equipment's own make and model. The other known types show a fixed
    // text as the make and the resource's kind code as the model.
    if (type == QLatin1String("0")) {
        columns = modelFirst ? QStringLiteral("E.Model, E.Make") : QStringLiteral("E.Make, E.Model");
        return true;
    }
    if (type == QLatin1String("1"))
        make = QStringLiteral("'CONTRACT CREW'");
    else if (type == QLatin1String("2"))
        make = QStringLiteral("'OTHER CONTRACT'");
    else
        return false;
    // The aliases give the form the same Make and Model columns whatever the type. Type "1" with
    // modelFirst becomes R.KindCode AS Model, 'CONTRACT CREW' AS Make; the quotes are already part
    // of the text.
    columns = modelFirst ? QStringLiteral("R.KindCode AS Model, %1 AS Make").arg(make)
                         : QStringLiteral("%1 AS Make, R.KindCode AS Model").arg(make);
    return true;
}

// True means refused: the user has been told, and the caller must return false without building a
// query.
bool refuseNoEquipment(const RunState& s) {
    if (s.gEquipmentID >= 1) return false;
    forms::msgBox(QStringLiteral("No EquipmentID"), forms::Buttons::OK, forms::Icon::Information,
                  ProgramTitle() + QStringLiteral(": GetSQLRS"));
    return true;
}

// A preview of an original before it is recorded reads the period's unmarked rows.
bool unrecorded(const RunState& s) {
    // The match is exact. Once printEquipment has appended its two-digit copy number to gOrigRpt,
    // an original no longer counts as unrecorded, and its itemized deductions are read by
    // InvoiceID.
    return s.gPrintMode == 1 || (s.gPrintMode == 2 && s.gOrigRpt == QLatin1String("O"));
}

// The OF-286's postings as the form shows them: every join the form needs, so a posting
// without its accounting code, incident or kind is neither shown nor marked.
const QString kOf286PostFrom =
    QStringLiteral(" FROM Agreement INNER JOIN Contractor C ON Agreement.ContractorID = C.ContractorID "
                   "INNER JOIN Equipment E ON Agreement.AgreementID = E.AgreementID "
                   "INNER JOIN Resources R ON E.ResourceID = R.ResourceID "
                   "INNER JOIN ContractorPost CP ON E.EquipmentID = CP.EquipmentID "
                   "INNER JOIN AccountingCodes AC ON CP.AccountingID = AC.AccountingID "
                   "INNER JOIN Incidents I ON AC.IncidentID = I.IncidentID "
                   "INNER JOIN L_Kind LK ON R.KindCode = LK.KindCode");

// Each day's gross goes on the first posting of its day and guarantee: the larger of the
// summed amounts and the guarantee (empty amounts count as 0). The form adds the additions
// and deductions once, on the period's first posting (FirstPosting).
const QString kDayGross = QStringLiteral(
    "CASE WHEN ROW_NUMBER() OVER (PARTITION BY CAST(CP.ActivityDT AS date), CP.GuarAmt "
    "ORDER BY CP.ActivityDT, CP.ContractorPostID) = 1 THEN "
    "GREATEST(SUM(COALESCE(CP.Amt, 0) + COALESCE(CP.SAmt, 0)) OVER (PARTITION BY CAST(CP.ActivityDT AS "
    "date), CP.GuarAmt), COALESCE(CP.GuarAmt, 0)) ELSE 0 END");

// Used by the form and by Of286Postings, so a condition changed here changes what is shown and
// what is marked together.
Conditions of286PostRows(const RunState& s, qint32 invoiceID) {
    Conditions c;
    c.add(QStringLiteral("E.EquipmentID = ?"), {s.gEquipmentID});
    // Before recording, the rows are the period's unmarked ones, from the start of the first day
    // to the end of the last. After it, and on a reprint in mode 3, they are the invoice's own,
    // and the dates no longer matter. Another mode adds nothing beyond the equipment.
    if (unrecorded(s))
        c.add(QStringLiteral("CP.ActivityDT >= ? AND CP.ActivityDT <= ? AND ") +
                  notInvoiced(QStringLiteral("CP")),
              {invoicesql::DayStart(s.gStartDate), invoicesql::DayEnd(s.gEndDate)});
    else if (s.gPrintMode == 2 || s.gPrintMode == 3)
        c.add(QStringLiteral("CP.InvoiceID = ?"), {invoiceID});
    return c;
}

// Both checks come before q is touched, so a false return leaves it as it was. The inner
// conditions choose the postings; the outer one chooses among the invoice's recorded copies.
bool of286(const RunState& s, qint32 invoiceID, ReportQuery& q) {
    QString makeModel;
    if (refuseNoEquipment(s)) return false;
    if (!makeAndModel(s, true, makeModel)) return false;
    const Conditions inner = of286PostRows(s, invoiceID);
    Conditions outer;
    // An invoice can have several EIR rows, and the join repeats each posting for each of them.
    // Asking for one Original, say 2, keeps only that copy's lines; with gOriginalNumber at 0
    // nothing is filtered.
    if (s.gPrintMode == 3 && s.gOriginalNumber >= 1)
        outer.add(QStringLiteral("EIR.Original = ?"), {s.gOriginalNumber});
    // DayGross and FirstPosting are worked out in the subquery G, before EIR is joined. In the
    // outer query two EIR rows would count every amount twice. For example, postings of 300 and
    // 250 on one day get 550 and 0 under a guarantee of 500, but 600 and 0 under one of 600.
    q.sql =
        QStringLiteral(
            "SELECT C.ContractorNum, C.ContractorName, C.Addr, C.City, C.State, C.Zip, I.IncidentName, "
            "I.IncidentNumber, Agreement.AgreementNum, Agreement.PointOfHire, A.Name AS AdminName, "
            "A.Addr1 AS AdminAddr1, A.Addr2 AS AdminAddr2, A.City AS AdminCity, A.State AS AdminState, "
            "A.Zip AS AdminZip, Agreement.ExpDt, R.RequestNumber, R.ReleaseDate, R.ReleaseTime, "
            "I.IncidentID, "
            "C.ContractorID, R.AssignDate, LK.KindDesc, E.GovtOperatorYN, E.GovtSuppliesYN, E.Withdrawn, ") +
        makeModel +
        QStringLiteral(
            ", CP.EquipmentID, CP.ActivityDT, CP.Units, CP.UOM, CP.Rate, CP.Amt, CP.SUnits, CP.SUOM, "
            "CP.SRate, "
            "CP.SAmt, CP.GuarAmt, E.UniqueEquipmentName, AC.AccountingCode, CP.AccountingID, "
            "Agreement.BeginDt, "
            "R.RemarksOF286, I.StartDate, EI.InvoiceSuffix, EI.FirstDate, EI.LastDate, EIR.Original, "
            "EIR.Reason, "
            "G.DayGross, G.FirstPosting"
            " FROM Agreement LEFT OUTER JOIN AdminOffice A ON A.AdminOfficeID = Agreement.AdminOfficeID "
            "INNER JOIN Contractor C ON Agreement.ContractorID = C.ContractorID "
            "INNER JOIN Equipment E ON Agreement.AgreementID = E.AgreementID "
            "INNER JOIN Resources R ON E.ResourceID = R.ResourceID "
            "INNER JOIN ContractorPost CP ON E.EquipmentID = CP.EquipmentID "
            "INNER JOIN AccountingCodes AC ON CP.AccountingID = AC.AccountingID "
            "INNER JOIN Incidents I ON AC.IncidentID = I.IncidentID "
            "INNER JOIN L_Kind LK ON R.KindCode = LK.KindCode "
            "INNER JOIN (SELECT CP.ContractorPostID, ") +
        kDayGross +
        QStringLiteral(
            " AS DayGross, CASE WHEN ROW_NUMBER() OVER (ORDER BY CP.ActivityDT, CP.ContractorPostID) = 1 "
            "THEN 1 ELSE 0 END AS FirstPosting") +
        kOf286PostFrom + inner.where() +
        QStringLiteral(") G ON G.ContractorPostID = CP.ContractorPostID "
                       "LEFT OUTER JOIN EquipInvoices EI ON CP.InvoiceID = EI.EquipInvoiceID "
                       "LEFT OUTER JOIN EquipInvoicesReason EIR ON EI.EquipInvoiceID = EIR.EquipInvoiceID") +
        outer.where() +
        QStringLiteral(" ORDER BY CP.EquipmentID, I.IncidentID, CP.AccountingID, CP.ActivityDT, "
                       "CP.ContractorPostID, EIR.Original");
    // The placeholders are bound by position, and G's stand before the outer WHERE. Equipment 5,
    // invoice 40 and copy 2 in mode 3 must therefore arrive as 5, 40, 2.
    q.params = inner.params() + outer.params();
    return true;
}

// The adjustments the OF-286 counts: its equipment's, entered for the contractor of the
// equipment's agreement.
const QString kAdjustmentFrom = QStringLiteral(
    " FROM Contractor C INNER JOIN Incidents I ON C.IncidentID = I.IncidentID "
    "INNER JOIN ContractorAdjustments CA ON C.ContractorID = CA.ContractorID "
    "INNER JOIN Equipment E ON CA.EquipmentID = E.EquipmentID "
    "INNER JOIN Resources R ON E.ResourceID = R.ResourceID "
    "INNER JOIN Agreement A ON E.AgreementID = A.AgreementID AND A.ContractorID = CA.ContractorID");

// The counterpart of of286PostRows for adjustments, with the same three cases. Keep the two in
// step, or an invoice's deductions would cover another period than its postings.
Conditions adjustmentRows(const RunState& s, qint32 invoiceID) {
    Conditions c;
    c.add(QStringLiteral("CA.EquipmentID = ?"), {s.gEquipmentID});
    if (unrecorded(s))
        c.add(QStringLiteral("CA.ActivityDT >= ? AND CA.ActivityDT <= ? AND ") +
                  notInvoiced(QStringLiteral("CA")),
              {invoicesql::DayStart(s.gStartDate), invoicesql::DayEnd(s.gEndDate)});
    else if (s.gPrintMode == 2 || s.gPrintMode == 3)
        c.add(QStringLiteral("CA.InvoiceID = ?"), {invoiceID});
    return c;
}

// The itemized deductions, one line per adjustment, under the same two refusals as of286.
bool equipDeductions(const RunState& s, qint32 invoiceID, ReportQuery& q) {
    QString makeModel;
    if (refuseNoEquipment(s)) return false;
    if (!makeAndModel(s, false, makeModel)) return false;
    const Conditions c = adjustmentRows(s, invoiceID);
    // EquipInvoices is joined outer because adjustments not yet invoiced have no row there; in a
    // draft they still show, with an empty suffix.
    q.sql = QStringLiteral("SELECT A.AgreementNum, C.ContractorName, R.Name, C.ContractorNum, ") + makeModel +
            QStringLiteral(
                ", I.IncidentName, C.ContractorID, CA.Amt, CA.Description, CA.ActivityDT, "
                "E.UniqueEquipmentName, CA.EquipmentID, R.RequestNumber, I.IncidentNumber, I.StartDate, "
                "EI.InvoiceSuffix") +
            kAdjustmentFrom +
            QStringLiteral(" LEFT OUTER JOIN EquipInvoices EI ON CA.InvoiceID = EI.EquipInvoiceID") +
            c.where() +
            QStringLiteral(" ORDER BY C.ContractorName, R.Name, CA.ActivityDT, CA.ContractorAdjustmentID");
    q.params = c.params();
    return true;
}

} // namespace

// Lists the postings that are due for marking. The persons come from tmp and not from the
// selection, so tmp must be filled first; with an empty tmp the list is empty.
BoundSql Of288PostingIds(const RunState& s) {
    Conditions c;
    c.add(QStringLiteral("P.PersonID IN (SELECT PersonID FROM pg_temp.tmp)"));
    c.incident(s, QStringLiteral("I.IncidentID"));
    // The print mode is not asked: only unmarked postings up to the end date count. A posting
    // after that date, which the form shows through FinalCol alone, is not listed.
    c.add(QStringLiteral("PP.ActivityDT <= ? AND ") + notInvoiced(QStringLiteral("PP")),
          {invoicesql::DayEnd(s.gEndDate)});
    return {QStringLiteral("SELECT P.PersonID, PP.PersonsPostID") + kOf288From + c.where(), c.params()};
}

// The same for the debits, with the conditions of288 uses before recording. No amount is asked
// for, so a debit without one is listed too, although the Commissary Detail leaves it out.
BoundSql Of288DebitIds(const RunState& s) {
    Conditions c;
    c.add(QStringLiteral("P.PersonID IN (SELECT PersonID FROM pg_temp.tmp)"));
    c.incident(s, QStringLiteral("R.IncidentID"));
    c.add(QStringLiteral("PD.ActivityDT <= ? AND ") + notInvoiced(QStringLiteral("PD")),
          {invoicesql::DayEnd(s.gEndDate)});
    return {QStringLiteral("SELECT P.PersonID, PD.PersonsDebitID FROM PersonsDebit PD "
                           "INNER JOIN Persons P ON PD.PersonID = P.PersonID "
                           "INNER JOIN Resources R ON P.ResourceID = R.ResourceID") +
                c.where(),
            c.params()};
}

// Lists the postings an original would show, each with its day's gross. It uses the form's own
// joins, conditions and kDayGross, so its figures agree with the preview's.
BoundSql Of286Postings(const RunState& s) {
    RunState preview = s;
    // Mode 2 with "O" makes unrecorded() true whatever mode the caller is in. The change is made
    // on a copy, so the caller's state stays as it is, and the 0 passed as invoice ID never
    // reaches the SQL.
    preview.gPrintMode = 2;
    preview.gOrigRpt = QStringLiteral("O");
    const Conditions c = of286PostRows(preview, 0);
    return {QStringLiteral("SELECT CP.ContractorPostID, ") + kDayGross + QStringLiteral(" AS DayGross") +
                kOf286PostFrom + c.where(),
            c.params()};
}

// The adjustments of the same period, chosen through the same forced preview state as in
// Of286Postings.
BoundSql Of286Adjustments(const RunState& s) {
    RunState preview = s;
    preview.gPrintMode = 2;
    preview.gOrigRpt = QStringLiteral("O");
    const Conditions c = adjustmentRows(preview, 0);
    return {QStringLiteral("SELECT CA.ContractorAdjustmentID, CA.Amt") + kAdjustmentFrom + c.where(),
            c.params()};
}

// The numbers must match those prepareAndPrint puts into gReportNumber before it calls GetSQL.
void RegisterInvoiceQueries() {
    RegisterQuery(6, of288);
    RegisterQuery(14, commissaryDetail);
    RegisterQuery(7, of286);
    RegisterQuery(13, equipDeductions);
}

} // namespace scrivo
