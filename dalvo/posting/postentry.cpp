#include "dalvo/posting/postentry.h"

#include "corvane/dberror.h"
#include "corvane/invoices.h"
#include "dalvo/posting/modmath.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QDateTime>

namespace dalvo {

namespace {

// Persons and crews whose status time recording uses, or that have none.
QString timeRecordingStatus(const QString& statusColumn, bool msde) {
    return QStringLiteral("((L_Status.Dalvo = ") + (msde ? QStringLiteral("1") : QStringLiteral("True")) +
           QStringLiteral(") OR (") + statusColumn + QStringLiteral(" IS NULL) OR (") + statusColumn +
           QStringLiteral(" = ''))");
}

// The day before, as the last invoice date shows.
QString dayBeforeText(const QDate& day) {
    return vb::DateText(QDateTime(day.addDays(-1), QTime(0, 0)));
}

QString lastInvoiceDate(corvane::InvoiceOf of, qint32 id, const QVariant& incidentStartDate) {
    const std::optional<QDate> next = corvane::NextPeriodStart(gConnection, of, id);
    if (next) return dayBeforeText(*next);
    if (!vb::IsDate(incidentStartDate)) return {};
    return dayBeforeText(vb::CDate(incidentStartDate).date());
}

} // namespace

BoundStatement PersonListStatement(bool manageAll, bool msde, qint32 incidentID) {
    const QString blanks(63, QLatin1Char(' '));
    QString sql =
        QStringLiteral(
            "SELECT coalesce(Persons.LastName, '') || ', ' || coalesce(Persons.FirstName, '') || '") +
        blanks +
        QStringLiteral(
            "' || CAST(Persons.PersonID AS TEXT) AS LnFn, "
            "coalesce(Persons.LastName, '') || ', ' || coalesce(Persons.FirstName, '') || '  (' || "
            "substr(coalesce(Persons.SSN, ''), 1, 3) || '-' || substr(coalesce(Persons.SSN, ''), 4, 2) "
            "|| '-' || substr(coalesce(Persons.SSN, ''), 6, 4) || ')  ' || "
            "coalesce(Resources.RequestNumber, '') AS Info, Persons.PersonID, Persons.FirstName, "
            "Persons.LastName, Persons.SSN, Persons.AgencyCode, Persons.LeaderID, Persons.OverheadID, "
            "Persons.PStatus, Persons.MailAddr1, Persons.MailAddr2, Persons.City, Persons.State, "
            "Persons.ZipCode, Persons.Phone, Persons.FaxPhone, Persons.Area, Persons.Class, "
            "Persons.Rate, Persons.InitEmployYN, Persons.PointOfHire, Persons.ReturnTravelYN, "
            "Persons.FedCode, Persons.Remarks, Persons.KindCode, Resources.RequestNumber, "
            "Resources.Collection, Persons.ResourceID AS RResourceID, Resources.IncidentID, "
            "Resources.Status, Resources.KindCode AS RKindCode, Resources.Name, Persons.SSN AS fSSN, "
            "Resources.ResourceID, Resources.AgencyCode AS RAgencyCode, "
            "AccountingCodes.AccountingCode, Persons.AccountingID, Resources.mobDate, "
            "Resources.ContractedResource "
            "FROM Persons INNER JOIN Resources ON Resources.ResourceID = Persons.ResourceID "
            "LEFT JOIN AccountingCodes ON AccountingCodes.AccountingID = Persons.AccountingID "
            "LEFT JOIN L_Status ON Persons.PStatus = L_Status.Code WHERE ");
    QVariantList params;
    if (!manageAll) {
        sql += QStringLiteral("(Resources.IncidentID = ?) AND ");
        params << incidentID;
    }
    sql += timeRecordingStatus(QStringLiteral("Persons.PStatus"), msde) + QStringLiteral(" ORDER BY LnFn");
    return {sql, params};
}

BoundStatement PostCrewListStatement(bool manageAll, bool msde, qint32 incidentID) {
    // A resource without a parent stands alone: only -1 marks a header.
    QString sql =
        QStringLiteral(
            "SELECT DISTINCT qryCrews.CrewInfo, qryCrews.*, Left(qryCrews.RequestNumber, 1) AS Letter, "
            "dbo.f_SortRequestNumber(qryCrews.RequestNumber) AS Req FROM qryCrews LEFT JOIN L_Status "
            "ON qryCrews.Status = L_Status.Code WHERE (coalesce(qryCrews.ParentID, 0) <> -1) AND ") +
        timeRecordingStatus(QStringLiteral("qryCrews.Status"), msde);
    QVariantList params;
    if (!manageAll) {
        sql += QStringLiteral(" AND (qryCrews.IncidentID = ?)");
        params << incidentID;
    }
    sql += QStringLiteral(" ORDER BY Letter, Req ASC");
    return {sql, params};
}

QString CrewMemberListStatement() {
    return QStringLiteral("Select Lnfn,Info,PersonID,FirstName,LastName,fSSN,PStatus,Class,Rate,FedCode,"
                          "Collection,RResourceID,RKindCode,KindCode,AccountingCode,AccountingID,Area "
                          "from qrySelectPersonnel");
}

std::optional<QTime> PostedTime(const QString& text) {
    const QString t = text.trimmed();
    QString hours, minutes;
    if (t.size() == 4 && !t.contains(QLatin1Char(':'))) {
        hours = t.left(2);
        minutes = t.right(2);
    } else if (t.size() == 5 && t[2] == QLatin1Char(':')) {
        hours = t.left(2);
        minutes = t.right(2);
    } else {
        return std::nullopt;
    }
    bool hOk = false, mOk = false;
    const int h = hours.toInt(&hOk);
    const int m = minutes.toInt(&mOk);
    if (!hOk || !mOk || m < 0 || m > 59 || h < 0) return std::nullopt;
    if (h == 24 && m == 0) return QTime(0, 0);
    if (h > 23) return std::nullopt;
    return QTime(h, m);
}

QString GridTimeText(const QVariant& cell) {
    if (vb::IsNull(cell) || vb::Text(cell).isEmpty()) return {};
    if (cell.typeId() == QMetaType::QString) return cell.toString();
    const QTime t = vb::CDate(cell).time();
    return t == QTime(0, 0) ? QStringLiteral("24:00") : t.toString(QStringLiteral("HH:mm"));
}

QVariant GridStoredTime(const QVariant& text) {
    const std::optional<QTime> t = PostedTime(vb::Text(text));
    // A normalised midnight reads as the date text of the base day.
    return QDateTime(vb::baseDate(), t ? *t : CellClock(text));
}

std::optional<QString> TimeEntryText(const QString& text) {
    if (text.size() < 4) return std::nullopt;
    const QString normal =
        text.contains(QLatin1Char(':')) ? text.left(5) : text.left(2) + QLatin1Char(':') + text.mid(2, 2);
    bool ok = false;
    const int minutes = normal.right(2).toInt(&ok);
    if (!ok) return std::nullopt;
    if (minutes != 0 && minutes != 1 && minutes != 15 && minutes != 30 && minutes != 45) return std::nullopt;
    return normal;
}

QString HoursText(float hours) {
    return QString::number(static_cast<double>(hours), 'g', 7);
}

void AppendStartTimeChecks(QString& errors, const QString& startText, int validation) {
    const std::optional<QTime> start = PostedTime(startText);
    // The first minute of a day is entered as 00:01.
    if (!start || *start == QTime(0, 0)) errors += QStringLiteral("\r\nInvalid Start Time.");
    if (validation == 4) errors += QStringLiteral("\r\nYou must include a Start Time for posting.");
    if (validation == 8) errors += QStringLiteral("\r\nStart Time and Stop Time must have different values.");
}

void AppendStopTimeChecks(QString& errors, const QString& stopText, int validation) {
    const QString t = stopText.trimmed();
    const bool endOfDay = t == QLatin1String("24:00") || t == QLatin1String("2400");
    const std::optional<QTime> stop = PostedTime(t);
    // The end of a day is entered as 24:00; 00:01 only starts the part after midnight.
    if (t == QLatin1String("00:01") || t == QLatin1String("0001") ||
        ((!stop || *stop == QTime(0, 0)) && !endOfDay))
        errors += QStringLiteral("\r\nInvalid Stop Time.");
    if (validation == 4) errors += QStringLiteral("\r\nYou must include a Stop Time for posting.");
}

QString InvoicedDateMessage(const QString& shownDate, const QString& lastInvoiceDate) {
    return QStringLiteral(
               "\r\nCannot have an activity date prior to or the same as the End Date for the latest "
               "INVOICE!\r\n     Activity Date: ") +
           shownDate + QStringLiteral("\r\n     Invoice Date: ") + lastInvoiceDate;
}

QString ReturnTravelStopText(const QString& startText) {
    if (startText.isEmpty()) return startText;
    const int last = startText.right(1).toInt();
    return startText.left(4) + QString::number(last + 1);
}

void RequireUninvoicedDays(bool equipment, qint32 id, const std::vector<QDate>& days) {
    // The viewer holds this row's lock while it records; the desktop file has one user.
    if (gMSDE) {
        ado::Recordset rs;
        if (!rs.Open(equipment
                         ? QStringLiteral("SELECT EquipmentID FROM Equipment WHERE EquipmentID = ? FOR SHARE")
                         : QStringLiteral("SELECT PersonID FROM Persons WHERE PersonID = ? FOR SHARE"),
                     gConnection, {id}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
            corvane::raiseDbError(gConnection);
    }
    const std::optional<QDate> next = corvane::NextPeriodStart(
        gConnection, equipment ? corvane::InvoiceOf::Equipment : corvane::InvoiceOf::Person, id);
    if (!next) return;
    for (const QDate& day : days)
        if (day < *next)
            throw vb::Error(
                5, InvoicedDateMessage(day.toString(QStringLiteral("MM/dd/yyyy")), dayBeforeText(*next))
                       .trimmed());
}

QString LastPersonInvoiceDate(qint32 personID, const QVariant& incidentStartDate) {
    return lastInvoiceDate(corvane::InvoiceOf::Person, personID, incidentStartDate);
}

QString LastEquipmentInvoiceDate(qint32 equipmentID, const QVariant& incidentStartDate) {
    return lastInvoiceDate(corvane::InvoiceOf::Equipment, equipmentID, incidentStartDate);
}

int DeleteCrewPostings(const std::vector<CrewPostingKey>& postings, const std::vector<qint32>& members) {
    corvane::requireOpen(gConnection);
    ado::Transaction transaction(gConnection);
    if (!transaction.ok()) corvane::raiseDbError(gConnection);
    int deleted = 0;
    for (const CrewPostingKey& key : postings) {
        QString sql = QStringLiteral("DELETE FROM PersonsPost WHERE PersonID = ? AND ActivityDT = ? AND "
                                     "StartTime = ? AND (InvoiceID = 0 OR InvoiceID IS NULL)");
        if (key.stop) sql += QStringLiteral(" AND StopTime = ?");
        for (const qint32 member : members) {
            QVariantList params{member, key.day, key.start};
            if (key.stop) params << *key.stop;
            long affected = 0;
            if (!gConnection->Execute(sql, params, &affected)) corvane::raiseDbError(gConnection);
            deleted += static_cast<int>(affected);
        }
    }
    if (!transaction.commit()) corvane::raiseDbError(gConnection);
    return deleted;
}

bool DeleteUninvoiced(const QString& table, const QString& key, qint32 id) {
    corvane::requireOpen(gConnection);
    long deleted = 0;
    if (!gConnection->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key +
                                  QStringLiteral(" = ? AND COALESCE(InvoiceID, 0) = 0"),
                              {id}, &deleted))
        corvane::raiseDbError(gConnection);
    if (deleted > 0) return true;
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                 gConnection, {id}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    return rs.Eof(); // already gone: nothing was refused
}

bool DeletePersonPosting(qint32 postID) {
    return DeleteUninvoiced(QStringLiteral("PersonsPost"), QStringLiteral("PersonsPostID"), postID);
}

bool DeleteEquipmentPosting(qint32 postID) {
    return DeleteUninvoiced(QStringLiteral("ContractorPost"), QStringLiteral("ContractorPostID"), postID);
}

bool PostingInvoiced(const QVariant& invoiceID) {
    return !vb::IsNull(invoiceID) && vb::IsNumeric(invoiceID) && vb::CDbl(invoiceID) > 0;
}

} // namespace dalvo
