// The hours reports: work/rest (1) and excess hours (5) read back the day records their
// windows wrote; the summary of hours (3) and the personnel time report (15) read postings.

#include "scrivo/getsql.h"
#include "scrivo/parts.h"

namespace scrivo {

namespace {

QString recordsOrder(const QString& sortCode) {
    if (sortCode == QLatin1String("R"))
        return QStringLiteral(" ORDER BY ReportRecords.RequestNumber, Persons.LastName, Persons.FirstName, "
                              "ReportRecords.ActivityDT");
    if (sortCode == QLatin1String("P"))
        return QStringLiteral(" ORDER BY Persons.LastName, Persons.FirstName, ReportRecords.ActivityDT");
    return QStringLiteral(" ORDER BY ReportRecords.ExcessHrs, Persons.LastName, Persons.FirstName, "
                          "ReportRecords.ActivityDT");
}

bool dayRecords(const RunState& s, ReportQuery& q, bool workRest) {
    if (s.gReportRun < 1) return false;
    q.sql =
        QStringLiteral("SELECT Incidents.IncidentName, Incidents.IncidentNumber, Persons.FirstName, "
                       "Persons.LastName, ReportRecords.RequestNumber, ReportRecords.ActivityDT, "
                       "ReportRecords.TotalDayHrs, ReportRecords.ExcessHrs, ReportRecords.ReportRun") +
        (workRest ? QStringLiteral(", ReportRecords.KindCode, ReportRecords.HR20in24, ReportRecords.HR36in48")
                  : QString()) +
        QStringLiteral(
            " FROM ReportRecords INNER JOIN Incidents ON ReportRecords.IncidentID = Incidents.IncidentID "
            "INNER JOIN Persons ON ReportRecords.PersonID = Persons.PersonID "
            "WHERE ReportRecords.ReportRun = ?") +
        recordsOrder(s.gSortCode);
    q.params = {s.gReportRun};
    return true;
}

bool workRest(const RunState& s, qint32, ReportQuery& q) {
    return dayRecords(s, q, true);
}

bool excessHours(const RunState& s, qint32, ReportQuery& q) {
    return dayRecords(s, q, false);
}

bool summaryOfHours(const RunState& s, qint32, ReportQuery& q) {
    if (s.gPersonID < 0) return false;
    Conditions c;
    if (s.gPersonID > 0) {
        // A person is reported within the current incident, also when all are managed as one.
        c.add(QStringLiteral("Incidents.IncidentID = ?"), {s.gIncidentID});
        c.add(QStringLiteral("PersonsPost.PersonID = ?"), {s.gPersonID});
    } else {
        c.incident(s, QStringLiteral("Incidents.IncidentID"));
    }
    q.sql = QStringLiteral(
                "SELECT Incidents.IncidentName, Persons.LastName, Persons.FirstName, PersonsPost.PersonID, "
                "PersonsPost.KindCode, Persons.SSN, PersonsPost.Hours, Incidents.IncidentNumber, "
                "Incidents.IncidentID "
                "FROM Incidents INNER JOIN Resources ON Incidents.IncidentID = Resources.IncidentID "
                "INNER JOIN Persons ON Resources.ResourceID = Persons.ResourceID "
                "INNER JOIN PersonsPost ON Persons.PersonID = PersonsPost.PersonID") +
            c.where() +
            QStringLiteral(
                " ORDER BY Persons.LastName, Persons.FirstName, PersonsPost.PersonID, PersonsPost.KindCode, "
                "PersonsPost.ActivityDT, PersonsPost.PersonsPostID");
    q.params = c.params();
    Conditions debits;
    if (s.gPersonID > 0) debits.add(QStringLiteral("PersonsDebit.PersonID = ?"), {s.gPersonID});
    q.sql2 = QStringLiteral("SELECT SUM(PersonsDebit.Amt) AS Amt, PersonsDebit.PersonID FROM PersonsDebit") +
             debits.where() +
             QStringLiteral(" GROUP BY PersonsDebit.PersonID ORDER BY PersonsDebit.PersonID");
    q.params2 = debits.params();
    return true;
}

// Printed for the checked offices, or faxed to one of them: the persons whose fax number is
// an office's. With no number the query selects nothing.
bool incidentTime(const RunState& s, qint32, ReportQuery& q) {
    const QStringList numbers = s.gFaxMode ? QStringList{s.gFaxNumber} : s.gFaxNumbers;
    const QString fax = FaxDigitsSql(QStringLiteral("p.FaxPhone"));
    Conditions c;
    c.add(QStringLiteral("length(") + fax + QStringLiteral(") = 10"));
    c.add(QStringLiteral("p.FedCode <> 'AD'"));
    c.add(QStringLiteral("p.PStatus <> 'D'"));
    c.add(QStringLiteral("pp.ActivityDT BETWEEN ? AND ?"), {s.gStartDate, s.gEndDate});
    c.incident(s, QStringLiteral("a.IncidentID"));
    if (numbers.isEmpty()) {
        c.add(QStringLiteral("FALSE"));
    } else {
        QStringList offices;
        QVariantList values;
        for (const QString& n : numbers) {
            offices << fax + QStringLiteral(" = ?");
            values << n;
        }
        c.add(QLatin1Char('(') + offices.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values);
    }
    const QString incident = s.gManageAll
                                 ? QStringLiteral("'Multiple Incidents' AS Incident")
                                 : QStringLiteral("i.IncidentName || '   ' || i.IncidentNumber AS Incident");
    // The report groups by office: the number's digits, however it was stored.
    q.sql =
        QStringLiteral("SELECT p.PersonID, p.LastName || ', ' || p.FirstName AS FullName, ") + fax +
        QStringLiteral(" AS FaxPhone, pp.ActivityDT, pp.StartTime, pp.StopTime, pp.Hours, pp.PremiumCode, "
                       "a.AccountingCode, ") +
        incident +
        QStringLiteral(" FROM Persons p INNER JOIN PersonsPost pp ON p.PersonID = pp.PersonID "
                       "INNER JOIN AccountingCodes a ON pp.AccountingID = a.AccountingID "
                       "INNER JOIN Incidents i ON a.IncidentID = i.IncidentID") +
        c.where() + QStringLiteral(" ORDER BY ") + fax +
        QStringLiteral(", p.LastName, p.FirstName, p.PersonID, pp.ActivityDT, pp.StartTime");
    q.params = c.params();
    return true;
}

} // namespace

void RegisterHoursQueries() {
    RegisterQuery(1, workRest);
    RegisterQuery(3, summaryOfHours);
    RegisterQuery(5, excessHours);
    RegisterQuery(15, incidentTime);
}

} // namespace scrivo
