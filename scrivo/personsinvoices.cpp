#include "scrivo/personsinvoices.h"

#include "corvane/invoices.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"
#include "scrivo/invoicequeries.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288prep.h"

#include <cmath>

namespace scrivo {

using namespace invoicesql;

QString InvoiceChangedText() {
    return QStringLiteral("The postings of this invoice have changed since it was prepared. Run it again.");
}

namespace {

// Hours are stored in single precision: round what the column's sum holds, halves to even.
qint32 roundedHours(const QVariant& hours) {
    if (hours.isNull()) return 0;
    return static_cast<qint32>(std::nearbyint(static_cast<double>(hours.toFloat())));
}

} // namespace

qint32 GetUninvoicedHours(qint32 personID, const QDate& first, const QDate& last) {
    return roundedHours(
        Scalar(QStringLiteral("SELECT SUM(Hours) FROM PersonsPost WHERE PersonID = ? AND "
                              "ActivityDT >= ? AND ActivityDT <= ? AND COALESCE(InvoiceID, 0) = 0"),
               {personID, DayStart(first), DayEnd(last)}));
}

bool HasInvoices(qint32 resourceID, qint32 personID) {
    if (resourceID == 0 && personID == 0) return false;
    const QVariant id =
        resourceID != 0
            ? Scalar(QStringLiteral(
                         "SELECT MAX(I.PersonsInvoiceID) FROM PersonsInvoices I INNER JOIN Persons P ON "
                         "I.PersonID = P.PersonID WHERE ") +
                         corvane::LiveInvoice(QStringLiteral("I")) + QStringLiteral(" AND P.ResourceID = ?"),
                     {resourceID})
            : Scalar(QStringLiteral("SELECT MAX(PersonsInvoiceID) FROM PersonsInvoices WHERE ") +
                         corvane::LiveInvoice() + QStringLiteral(" AND PersonID = ?"),
                     {personID});
    return !id.isNull();
}

qint32 LastLiveInvoice(qint32 personID) {
    // Among several on the last date, the highest letter: the one recorded last.
    return Scalar(QStringLiteral("SELECT PersonsInvoiceID FROM PersonsInvoices WHERE PersonID = ? AND ") +
                      corvane::LiveInvoice() +
                      QStringLiteral(
                          " ORDER BY LastDate DESC, InvoiceSuffix DESC, PersonsInvoiceID DESC LIMIT 1"),
                  {personID})
        .toInt();
}

QString LastInvoiceChangedText() {
    return QStringLiteral("The last invoice has changed since you were asked: another user has deleted it "
                          "or recorded a newer one.\r\n\r\nNothing was deleted.");
}

namespace {

bool deleteLast(qint32 personID, const QString& reason, const qint32* expected, bool* changed) {
    const QVariant status =
        Scalar(QStringLiteral("SELECT PStatus FROM Persons WHERE PersonID = ? FOR UPDATE"), {personID});
    if (status.toString().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) return false;
    const qint32 id = LastLiveInvoice(personID);
    // Read again under the lock: the user was asked before it was taken.
    if (expected && id != *expected) {
        *changed = true;
        return false;
    }
    if (id == 0) return false;
    Exec(QStringLiteral(
             "INSERT INTO PersonsInvoicesReason (PersonsInvoicesReasonID, PersonsInvoiceID, Original, "
             "Reason) VALUES (?, ?, -1, ?)"),
         {NextNumber(QStringLiteral("PersonsInvoicesReason"), QStringLiteral("PersonsInvoiceReasonID")), id,
          reason});
    Exec(QStringLiteral("UPDATE PersonsDebit SET InvoiceID = 0 WHERE InvoiceID = ?"), {id});
    Exec(QStringLiteral("UPDATE PersonsPost SET InvoiceID = 0 WHERE InvoiceID = ?"), {id});
    Exec(QStringLiteral("UPDATE PersonsInvoices SET Del = 1 WHERE PersonsInvoiceID = ?"), {id});
    return true;
}

} // namespace

bool DeleteLastInvoice(qint32 personID, const QString& reason) {
    return deleteLast(personID, reason, nullptr, nullptr);
}

bool DeleteLastInvoice(qint32 personID, const QString& reason, qint32 expected, bool& changed) {
    return deleteLast(personID, reason, &expected, &changed);
}

void LockOf288Persons(const RunState& s) {
    Exec(QStringLiteral("SELECT PersonID FROM Persons WHERE PersonID IN (SELECT PersonID FROM pg_temp.tmp) "
                        "ORDER BY PersonID FOR UPDATE"));
    if (s.gPrintMode != 2) return;
    const ado::RecordsetPtr tmp = Rows(QStringLiteral("SELECT PersonID, InvoiceNum FROM pg_temp.tmp"));
    for (; !tmp->Eof(); tmp->MoveNext()) {
        const QString number = tmp->Value(1).toString();
        if (number.startsWith(QLatin1Char('-')) || number.contains(QStringLiteral("--")))
            throw vb::Error(5,
                            QStringLiteral("An invoice number needs the incident's start date and number."));
        if (number.right(1) != NextPersonLetter(tmp->Value(0).toInt()))
            throw vb::Error(5, InvoiceChangedText());
    }
    if (Of288PreparedRows(s) != s.gPreparedRows) throw vb::Error(5, InvoiceChangedText());
}

void RecordOf288Original(RunState& s) {
    const ado::RecordsetPtr tmp = Rows(
        QStringLiteral("SELECT PersonID, Lastdate, InvoiceNum, Original FROM pg_temp.tmp ORDER BY PersonID"));
    for (; !tmp->Eof(); tmp->MoveNext()) {
        const qint32 personID = tmp->Value(0).toInt();
        const QDate first = Day(tmp->Value(1));
        const qint32 id = NextNumber(QStringLiteral("PersonsInvoices"), QStringLiteral("PersonsInvoicesID"));
        Exec(QStringLiteral("UPDATE pg_temp.tmp SET InvoiceID = ? WHERE PersonID = ?"), {id, personID});
        const int original = tmp->Value(3).toString().left(2).toInt();
        const qint32 hours = GetUninvoicedHours(personID, first, s.gEndDate);
        Exec(QStringLiteral("INSERT INTO PersonsInvoices (PersonsInvoiceID, FirstDate, LastDate, PersonID, "
                            "InvoiceSuffix, Original, Amount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, DayStart(first), DayStart(s.gEndDate), personID, tmp->Value(2).toString().right(1),
              original, hours});
        Exec(QStringLiteral(
                 "INSERT INTO PersonsInvoicesReason (PersonsInvoicesReasonID, PersonsInvoiceID, Original, "
                 "Reason) VALUES (?, ?, ?, 'Original')"),
             {NextNumber(QStringLiteral("PersonsInvoicesReason"), QString()), id, original});
        // Exactly the rows the form shows, and only while no other invoice holds them. The
        // marking answers the hours it marked: looking the invoice's rows up again afterwards
        // would read every posting of the incident.
        const BoundSql posts = Of288PostingIds(s, personID);
        const QVariant marked = Scalar(
            QStringLiteral("WITH M AS (UPDATE PersonsPost SET InvoiceID = ? WHERE COALESCE(InvoiceID, 0) = "
                           "0 AND PersonsPostID IN (") +
                posts.sql + QStringLiteral(") RETURNING Hours) SELECT SUM(Hours) FROM M"),
            QVariantList{id} + posts.params);
        // A posting committed by another user since the hours were summed is marked too: the
        // invoice would then not record the hours of its rows.
        if (roundedHours(marked) != hours) throw vb::Error(5, InvoiceChangedText());
        const BoundSql debits = Of288DebitIds(s, personID);
        Exec(QStringLiteral("UPDATE PersonsDebit SET InvoiceID = ? WHERE COALESCE(InvoiceID, 0) = 0 AND "
                            "PersonsDebitID IN (") +
                 debits.sql + QLatin1Char(')'),
             QVariantList{id} + debits.params);
    }
}

void RecordOf288Duplicate(RunState& s) {
    const ado::RecordsetPtr invoices = Rows(
        QStringLiteral("SELECT PersonsInvoiceID, Original, COALESCE(Del, 0) FROM PersonsInvoices WHERE "
                       "PersonsInvoiceID IN (SELECT InvoiceID FROM pg_temp.tmp) ORDER BY PersonsInvoiceID"));
    if (invoices->Eof()) throw vb::Error(5, QStringLiteral("No Invoiced Postings to Print."));
    for (; !invoices->Eof(); invoices->MoveNext()) {
        if (invoices->Value(2).toInt() != 0) throw vb::Error(5, InvoiceChangedText());
        const qint32 id = invoices->Value(0).toInt();
        const int copy = invoices->Value(1).toInt() + 1;
        Exec(QStringLiteral(
                 "INSERT INTO PersonsInvoicesReason (PersonsInvoicesReasonID, PersonsInvoiceID, Original, "
                 "Reason) VALUES (?, ?, ?, ?)"),
             {NextNumber(QStringLiteral("PersonsInvoicesReason"), QString()), id, copy, s.gReason});
        Exec(QStringLiteral("UPDATE PersonsInvoices SET Original = ? WHERE PersonsInvoiceID = ?"),
             {copy, id});
    }
}

} // namespace scrivo
