#include "scrivo/personsinvoices.h"

#include "corvane/invoices.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"
#include "scrivo/invoicequeries.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288prep.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <vector>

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
    // Every person's highest letter in one read: the run waits on the server once, not once a person.
    const ado::RecordsetPtr tmp =
        Rows(QStringLiteral("SELECT T.PersonID, T.InvoiceNum, (SELECT MAX(UPPER(L.InvoiceSuffix)) FROM "
                            "PersonsInvoices L WHERE L.PersonID = T.PersonID) FROM pg_temp.tmp T"));
    for (; !tmp->Eof(); tmp->MoveNext()) {
        const QString number = tmp->Value(1).toString();
        if (number.startsWith(QLatin1Char('-')) || number.contains(QStringLiteral("--")))
            throw vb::Error(5,
                            QStringLiteral("An invoice number needs the incident's start date and number."));
        if (number.right(1) != LetterAfter(tmp->Value(2))) throw vb::Error(5, InvoiceChangedText());
    }
    if (Of288PreparedRows(s) != s.gPreparedRows) throw vb::Error(5, InvoiceChangedText());
}

namespace {

// Whole numbers as one bound list: "1,2,3".
template <typename T, typename F> QString numberList(const std::vector<T>& items, F number) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const T& item : items)
        texts << QString::number(number(item));
    return texts.join(QLatin1Char(','));
}

// Hours per person of a grouped read: person, hours.
QHash<qint32, qint32> hoursByPerson(const ado::RecordsetPtr& rows) {
    QHash<qint32, qint32> hours;
    for (; !rows->Eof(); rows->MoveNext())
        hours.insert(rows->Value(0).toInt(), roundedHours(rows->Value(1)));
    return hours;
}

} // namespace

void RecordOf288Original(RunState& s) {
    struct Invoice {
        qint32 personID = 0;
        QDate first;
        QString letter;
        int original = 0;
        qint32 id = 0;
        qint32 hours = 0;
    };
    std::vector<Invoice> invoices;
    const ado::RecordsetPtr tmp = Rows(
        QStringLiteral("SELECT PersonID, Lastdate, InvoiceNum, Original FROM pg_temp.tmp ORDER BY PersonID"));
    for (; !tmp->Eof(); tmp->MoveNext())
        invoices.push_back({tmp->Value(0).toInt(), Day(tmp->Value(1)), tmp->Value(2).toString().right(1),
                            tmp->Value(3).toString().left(2).toInt()});
    if (invoices.empty()) return;
    // The whole run in a few statements, each one exchange with the server however large the
    // crew: statements per person made the recording wait on the server hundreds of times. The
    // hours are summed before the keys are drawn, so that a posting committed while a draw
    // waits for another user's counter is caught by the marking below.
    // Each person's sum on its own, as the index serves it: a join of "tmp" with the postings
    // may be planned as a scan of every posting of the incident.
    const QHash<qint32, qint32> hours = hoursByPerson(Rows(
        QStringLiteral("SELECT T.PersonID, (SELECT SUM(PP.Hours) FROM PersonsPost PP WHERE PP.PersonID = "
                       "T.PersonID AND PP.ActivityDT >= date_trunc('day', T.Lastdate) AND PP.ActivityDT <= "
                       "? AND COALESCE(PP.InvoiceID, 0) = 0) FROM pg_temp.tmp T"),
        {DayEnd(s.gEndDate)}));
    const int count = static_cast<int>(invoices.size());
    const qint32 firstInvoice =
        NextNumbers(QStringLiteral("PersonsInvoices"), QStringLiteral("PersonsInvoicesID"), count);
    const qint32 firstReason = NextNumbers(QStringLiteral("PersonsInvoicesReason"), QString(), count);
    for (int i = 0; i < count; ++i)
        invoices[static_cast<size_t>(i)].id = firstInvoice + i;
    const QString persons = numberList(invoices, [](const Invoice& v) { return v.personID; });
    const QString ids = numberList(invoices, [](const Invoice& v) { return v.id; });
    Exec(QStringLiteral(
             "UPDATE pg_temp.tmp T SET InvoiceID = v.id FROM (SELECT "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS p, "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS id) v WHERE T.PersonID = v.p"),
         {persons, ids});
    QStringList firsts, letters;
    for (Invoice& v : invoices) {
        v.hours = hours.value(v.personID);
        // Empty stands for Null in the bound list.
        firsts << (v.first.isValid() ? v.first.toString(Qt::ISODate) : QString());
        letters << v.letter;
    }
    const QString originals = numberList(invoices, [](const Invoice& v) { return v.original; });
    Exec(QStringLiteral(
             "INSERT INTO PersonsInvoices (PersonsInvoiceID, FirstDate, LastDate, PersonID, "
             "InvoiceSuffix, Original, Amount) SELECT v.id, v.f, ?, v.p, v.l, v.o, v.h FROM (SELECT "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS id, "
             "unnest(CAST(string_to_array(?, ',', '') AS timestamp ARRAY)) AS f, "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS p, "
             "unnest(string_to_array(?, ',')) AS l, "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS o, "
             "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS h) v"),
         {DayStart(s.gEndDate), ids, firsts.join(QLatin1Char(',')), persons, letters.join(QLatin1Char(',')),
          originals, numberList(invoices, [](const Invoice& v) { return v.hours; })});
    Exec(QStringLiteral("INSERT INTO PersonsInvoicesReason (PersonsInvoicesReasonID, PersonsInvoiceID, "
                        "Original, Reason) SELECT ? + v.n - 1, v.id, v.o, 'Original' FROM unnest("
                        "CAST(string_to_array(?, ',') AS integer ARRAY), "
                        "CAST(string_to_array(?, ',') AS integer ARRAY)) WITH ORDINALITY AS v(id, o, n)"),
         {firstReason, ids, originals});
    // Exactly the rows the forms show, and only while no other invoice holds them. The marking
    // answers the hours it marked: looking the invoices' rows up again afterwards would read
    // every posting of the incident.
    const BoundSql posts = Of288PostingIds(s);
    const QHash<qint32, qint32> marked = hoursByPerson(Rows(
        QStringLiteral("WITH M AS (UPDATE PersonsPost SET InvoiceID = T.InvoiceID FROM pg_temp.tmp T WHERE "
                       "PersonsPost.PersonID = T.PersonID AND COALESCE(PersonsPost.InvoiceID, 0) = 0 AND "
                       "PersonsPost.PersonsPostID IN (SELECT Q.PersonsPostID FROM (") +
            posts.sql +
            QStringLiteral(") Q) RETURNING PersonsPost.PersonID, PersonsPost.Hours) SELECT PersonID, "
                           "SUM(Hours) FROM M GROUP BY PersonID"),
        posts.params));
    // A posting committed by another user since the hours were summed is marked too: the
    // invoice would then not record the hours of its rows.
    for (const Invoice& v : invoices)
        if (marked.value(v.personID) != v.hours) throw vb::Error(5, InvoiceChangedText());
    const BoundSql debits = Of288DebitIds(s);
    Exec(QStringLiteral("UPDATE PersonsDebit SET InvoiceID = T.InvoiceID FROM pg_temp.tmp T WHERE "
                        "PersonsDebit.PersonID = T.PersonID AND COALESCE(PersonsDebit.InvoiceID, 0) = 0 AND "
                        "PersonsDebit.PersonsDebitID IN (SELECT Q.PersonsDebitID FROM (") +
             debits.sql + QStringLiteral(") Q)"),
         debits.params);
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
