#include "scrivo/of288prep.h"

#include "corvane/dberror.h"
#include "corvane/invoices.h"
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"
#include "scrivo/invoicequeries.h"
#include "scrivo/invoicesql.h"
#include "scrivo/startup.h"

#include <QHash>
#include <QStringList>

namespace scrivo {

using namespace invoicesql;

namespace {

const QString kPostFrom =
    QStringLiteral(" FROM PersonsPost PP INNER JOIN Persons P ON PP.PersonID = P.PersonID "
                   "INNER JOIN Resources R ON P.ResourceID = R.ResourceID");
const QString kPostColumns =
    QStringLiteral("SELECT PP.PersonsPostID, PP.PersonID, PP.Rate, PP.KindCode, PP.Column288, PP.RptOrder, "
                   "PP.AccountingID, PP.ActivityDT, PP.FinalCol") +
    kPostFrom;

std::vector<Of288Posting> readPosts(const QString& sql, const QVariantList& params) {
    std::vector<Of288Posting> posts;
    const ado::RecordsetPtr rows = Rows(sql, params);
    posts.reserve(static_cast<size_t>(rows->RecordCount()));
    for (; !rows->Eof(); rows->MoveNext()) {
        Of288Posting p;
        p.postID = rows->Value(0).toInt();
        p.personID = rows->Value(1).toInt();
        p.rate = Money(rows->Value(2));
        p.kindCode = rows->Value(3).toString();
        p.column = rows->Value(4).toInt();
        p.order = rows->Value(5).toInt();
        p.accountingID = rows->Value(6).toInt();
        p.finalCol = rows->Value(8).toInt() == 1;
        posts.push_back(p);
    }
    return posts;
}

// "AND PP.PersonID IN (the selection)" with the selection's values.
QString inSelection(const Of288Selection& sel, const QString& column) {
    return column + QStringLiteral(" IN (") + sel.personsSql() + QLatin1Char(')');
}

// The selection's uninvoiced postings up to the end date (the selection's values, then the end).
QString uninvoicedUpToEnd(const Of288Selection& sel) {
    return inSelection(sel, QStringLiteral("PP.PersonID")) +
           QStringLiteral(" AND PP.ActivityDT <= ? AND COALESCE(PP.InvoiceID, 0) = 0");
}

// A crew member's last valid invoice: the greatest last date, the highest letter among equals.
const QString kLastInvoiceOfPerson =
    QStringLiteral("(SELECT L.PersonsInvoiceID FROM PersonsInvoices L WHERE L.PersonID = %1 AND ") +
    corvane::LiveInvoice(QStringLiteral("L")) +
    QStringLiteral(" ORDER BY L.LastDate DESC, L.InvoiceSuffix DESC, L.PersonsInvoiceID DESC LIMIT 1)");

QString shortDate(const QVariant& v) {
    return Day(v).toString(QStringLiteral("MM/dd/yyyy"));
}

// One line of the earlier-invoice text.
QString invoiceLine(const ado::RecordsetPtr& inv) {
    return shortDate(inv->Value(QStringLiteral("FirstDate"))) + QStringLiteral(" - ") +
           shortDate(inv->Value(QStringLiteral("LastDate"))) + QStringLiteral(" for ") +
           QString::number(inv->Value(QStringLiteral("Amount")).toDouble()) + QStringLiteral(" Hours.\n");
}

QString invoiceNumber(const QVariant& startDate, const QVariant& incidentNumber, qint32 personID,
                      const QString& letter) {
    const QString year = startDate.isNull() ? QString() : QString::number(Day(startDate).year());
    return year + QLatin1Char('-') + incidentNumber.toString().trimmed() + QLatin1Char('-') +
           QString::number(personID).rightJustified(6, QLatin1Char('0')) + letter;
}

void recreateTmp() {
    if (TableExists(QStringLiteral("#tmp"))) Exec(QStringLiteral("DROP TABLE pg_temp.tmp"));
    Exec(QStringLiteral("CREATE TEMPORARY TABLE tmp (PersonID int, PrevInvoices text, Original varchar(20), "
                        "Lastdate timestamp(0), InvoiceNum varchar(30), InvoiceID int DEFAULT 0, "
                        "EndDate timestamp(0))"));
}

void insertTmp(qint32 personID, const QString& prev, const QString& original, const QVariant& lastdate,
               const QString& number, qint32 invoiceID, const QVariant& endDate) {
    Exec(QStringLiteral("INSERT INTO pg_temp.tmp (PersonID, PrevInvoices, Original, Lastdate, InvoiceNum, "
                        "InvoiceID, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {personID, prev, original, lastdate, number, invoiceID, endDate});
}

// A person's incident start date and number: those of the person's resource.
ado::RecordsetPtr personIncident(qint32 personID) {
    return Rows(QStringLiteral("SELECT I.StartDate, I.IncidentNumber FROM Persons P "
                               "INNER JOIN Resources R ON P.ResourceID = R.ResourceID "
                               "LEFT JOIN Incidents I ON R.IncidentID = I.IncidentID WHERE P.PersonID = ?"),
                {personID});
}

// The reprint row of one invoice: the person's other valid invoices ending on another day.
void insertReprintRow(const RunState& s, qint32 invoiceID) {
    const ado::RecordsetPtr inv = Rows(
        QStringLiteral("SELECT PersonID, FirstDate, LastDate, InvoiceSuffix, Original FROM PersonsInvoices "
                       "WHERE PersonsInvoiceID = ?"),
        {invoiceID});
    if (inv->Eof()) return;
    const qint32 personID = inv->Value(0).toInt();
    const QVariant last = inv->Value(2);
    const ado::RecordsetPtr others =
        Rows(QStringLiteral("SELECT FirstDate, LastDate, Amount FROM PersonsInvoices WHERE PersonID = ? AND "
                            "PersonsInvoiceID <> ? AND ") +
                 corvane::LiveInvoice() + QStringLiteral(" ORDER BY LastDate, PersonsInvoiceID"),
             {personID, invoiceID});
    QString prev;
    for (; !others->Eof(); others->MoveNext())
        if (Day(others->Value(1)) != Day(last)) prev += invoiceLine(others);
    const QString copy = QString::number(inv->Value(4).toInt() + 1).rightJustified(2, QLatin1Char('0')) +
                         QLatin1Char(' ') + s.gReason;
    const ado::RecordsetPtr incident = personIncident(personID);
    const QVariant start = incident->Eof() ? QVariant() : incident->Value(0);
    const QVariant number = incident->Eof() ? QVariant() : incident->Value(1);
    insertTmp(personID, prev, copy, inv->Value(1),
              invoiceNumber(start, number, personID, inv->Value(3).toString()), invoiceID, last);
}

// Rows for the work table, loaded in one COPY when the caller flushes them: a whole
// incident's persons as blocks of INSERTs took longer than the draft's first page.
class TmpRows {
public:
    void add(qint32 personID, const QString& prev, const QString& original, const QVariant& lastdate,
             const QString& number, qint32 invoiceID, const QVariant& endDate) {
        m_rows.push_back({personID, prev, original, lastdate, number, invoiceID, endDate});
    }
    void flush() {
        if (m_rows.isEmpty()) return;
        const ado::ConnectionPtr c = State().connection();
        corvane::requireOpen(c);
        if (!ado::CopyInto(*c, QStringLiteral("pg_temp.tmp"),
                           {QStringLiteral("PersonID"), QStringLiteral("PrevInvoices"),
                            QStringLiteral("Original"), QStringLiteral("Lastdate"),
                            QStringLiteral("InvoiceNum"), QStringLiteral("InvoiceID"),
                            QStringLiteral("EndDate")},
                           m_rows))
            corvane::raiseDbError(c);
        m_rows.clear();
    }

private:
    QList<QVariantList> m_rows;
};

} // namespace

// The letter after a person's highest invoice letter; "A" for the first invoice.
QString LetterAfter(const QVariant& highest) {
    const QString text = highest.toString();
    if (highest.isNull() || text.isEmpty()) return QStringLiteral("A");
    if (text.at(0) >= QLatin1Char('Z'))
        throw vb::Error(5, QStringLiteral("No invoice letter is left after Z."));
    return QString(QChar(text.at(0).unicode() + 1));
}

QString Of288Selection::personsSql() const {
    QString sql;
    switch (kind) {
    case Kind::Resource:
        sql = QStringLiteral("SELECT SP.PersonID FROM Persons SP WHERE SP.ResourceID = ?");
        break;
    case Kind::Person:
        sql = QStringLiteral("SELECT SP.PersonID FROM Persons SP WHERE SP.PersonID = ?");
        break;
    case Kind::All:
        sql = QStringLiteral("SELECT SP.PersonID FROM Persons SP INNER JOIN Resources SR ON SP.ResourceID = "
                             "SR.ResourceID WHERE (? OR SR.IncidentID = ?)");
        break;
    }
    if (toPerson > 0) sql += QStringLiteral(" AND SP.PersonID BETWEEN ? AND ?");
    return sql;
}

QVariantList Of288Selection::personsParams(const RunState& s) const {
    QVariantList params = kind == Kind::All ? QVariantList{s.gManageAll, s.gIncidentID} : QVariantList{id};
    if (toPerson > 0) params << fromPerson << toPerson;
    return params;
}

bool HasUninvoicedPosts(const RunState& s, const Of288Selection& sel) {
    return !Rows(QStringLiteral("SELECT 1") + kPostFrom + QStringLiteral(" WHERE ") + uninvoicedUpToEnd(sel) +
                     QStringLiteral(" LIMIT 1"),
                 sel.personsParams(s) + QVariantList{DayEnd(s.gEndDate)})
                ->Eof();
}

std::vector<qint32> SelectionPersons(const RunState& s, const Of288Selection& sel) {
    std::vector<qint32> persons;
    const ado::RecordsetPtr rows =
        Rows(sel.personsSql() + QStringLiteral(" ORDER BY SP.PersonID"), sel.personsParams(s));
    persons.reserve(static_cast<size_t>(rows->RecordCount()));
    for (; !rows->Eof(); rows->MoveNext())
        persons.push_back(rows->Value(0).toInt());
    return persons;
}

std::vector<Of288Posting> SelectUninvoicedPosts(const RunState& s, const Of288Selection& sel) {
    return readPosts(kPostColumns + QStringLiteral(" WHERE ") + uninvoicedUpToEnd(sel) +
                         QStringLiteral(" ORDER BY PP.PersonID, PP.FinalCol, PP.ActivityDT, PP.StartTime, "
                                        "PP.AccountingID, PP.Rate, PP.PersonsPostID"),
                     sel.personsParams(s) + QVariantList{DayEnd(s.gEndDate)});
}

std::vector<Of288Posting> SelectInvoicedPosts(const RunState& s, const Of288Selection& sel) {
    const QString order =
        QStringLiteral(" ORDER BY PP.PersonID, PP.FinalCol, PP.ActivityDT, PP.AccountingID, "
                       "PP.StartTime, PP.Rate, PP.PersonsPostID");
    if (sel.kind == Of288Selection::Kind::Resource)
        // Each member's reprinted invoice only: the member's last valid one.
        return readPosts(kPostColumns + QStringLiteral(" WHERE P.ResourceID = ? AND PP.InvoiceID = ") +
                             kLastInvoiceOfPerson.arg(QStringLiteral("P.PersonID")) + order,
                         {sel.id});
    if (sel.kind == Of288Selection::Kind::Person)
        return readPosts(kPostColumns + QStringLiteral(" WHERE PP.PersonID = ? AND PP.InvoiceID = ?") + order,
                         {sel.id, s.gInvoiceID});
    return readPosts(kPostColumns + QStringLiteral(" WHERE PP.InvoiceID = ?") + order, {s.gInvoiceID});
}

void LayOutColumns(std::vector<Of288Posting>& posts) {
    int count = 0, column = 1, order = 0;
    qint32 prevPerson = 0, prevAccount = 0;
    vb::Currency prevRate;
    QString prevKind;
    for (Of288Posting& p : posts) {
        if (p.finalCol) continue;
        if (p.kindCode == prevKind && p.personID == prevPerson && p.rate == prevRate && count < 7) {
            if (p.accountingID == prevAccount) {
                ++count;
                ++order;
            } else if (prevAccount != 0) {
                count = 1;
                ++column;
                ++order;
            }
        } else if (p.personID != prevPerson) {
            count = 1;
            column = 1;
            order = 1;
        } else {
            count = 1;
            ++column;
            ++order;
        }
        p.column = column;
        p.order = order;
        prevPerson = p.personID;
        prevRate = p.rate;
        prevKind = p.kindCode;
        prevAccount = p.accountingID;
    }
}

void SaveLayout(const std::vector<Of288Posting>& posts) {
    // One statement for every posting: the numbers travel as three bound lists (no brackets in
    // the text: the dialect reads them as quoted names), and rows already in place stay unwritten.
    QStringList ids, columns, orders;
    for (const Of288Posting& p : posts) {
        if (p.finalCol) continue;
        ids << QString::number(p.postID);
        columns << QString::number(p.column);
        orders << QString::number(p.order);
    }
    if (ids.isEmpty()) return;
    Exec(QStringLiteral("UPDATE PersonsPost SET Column288 = v.c, RptOrder = v.o FROM (SELECT "
                        "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS id, "
                        "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS c, "
                        "unnest(CAST(string_to_array(?, ',') AS integer ARRAY)) AS o) v WHERE "
                        "PersonsPost.PersonsPostID = v.id AND "
                        "(PersonsPost.Column288, PersonsPost.RptOrder) IS DISTINCT FROM (v.c, v.o)"),
         {ids.join(QLatin1Char(',')), columns.join(QLatin1Char(',')), orders.join(QLatin1Char(','))});
}

void SetFinalColumn(const RunState& s, const Of288Selection& sel, bool finalInvoice) {
    const QVariantList params = sel.personsParams(s);
    if (!finalInvoice) {
        Exec(QStringLiteral("DELETE FROM PersonsPost WHERE FinalCol = 1 AND ") +
                 inSelection(sel, QStringLiteral("PersonID")),
             params);
        return;
    }
    // Persons with more than one final row keep none; one is added below.
    Exec(QStringLiteral("DELETE FROM PersonsPost WHERE FinalCol = 1 AND PersonID IN (SELECT PersonID FROM "
                        "PersonsPost WHERE FinalCol = 1 AND ") +
             inSelection(sel, QStringLiteral("PersonID")) +
             QStringLiteral(" GROUP BY PersonID HAVING COUNT(*) > 1)"),
         params);
    const QString lastColumn = QStringLiteral(
        "SELECT PP.PersonID, COALESCE(MAX(PP.Column288), 0) + 1 AS FinalColumn FROM PersonsPost PP "
        "WHERE PP.FinalCol = 0 AND ");
    Exec(QStringLiteral("UPDATE PersonsPost SET Column288 = m.FinalColumn FROM (") + lastColumn +
             inSelection(sel, QStringLiteral("PP.PersonID")) +
             QStringLiteral(" GROUP BY PP.PersonID) m WHERE PersonsPost.PersonID = m.PersonID AND "
                            "PersonsPost.FinalCol = 1"),
         params);
    const ado::RecordsetPtr missing =
        Rows(QStringLiteral("SELECT m.PersonID, m.FinalColumn, P.Rate, P.KindCode, P.AccountingID FROM (") +
                 lastColumn + inSelection(sel, QStringLiteral("PP.PersonID")) +
                 QStringLiteral(
                     " GROUP BY PP.PersonID) m INNER JOIN Persons P ON P.PersonID = m.PersonID WHERE NOT "
                     "EXISTS (SELECT 1 FROM PersonsPost F WHERE F.PersonID = m.PersonID AND F.FinalCol = 1) "
                     "ORDER BY m.PersonID"),
             params);
    for (; !missing->Eof(); missing->MoveNext())
        Exec(QStringLiteral("INSERT INTO PersonsPost (PersonsPostID, PersonID, Rate, KindCode, AccountingID, "
                            "Column288, FinalCol, InvoiceID) VALUES (?, ?, ?, ?, ?, ?, 1, 0)"),
             {NextNumber(QStringLiteral("PersonsPost"), QStringLiteral("PersonsPostID")), missing->Value(0),
              missing->Value(2), missing->Value(3), missing->Value(4), missing->Value(1)});
}

QString NextPersonLetter(qint32 personID) {
    return LetterAfter(
        Scalar(QStringLiteral("SELECT MAX(UPPER(InvoiceSuffix)) FROM PersonsInvoices WHERE PersonID = ?"),
               {personID}));
}

void BuildPrevInvoices(const RunState& s, const Of288Selection& sel) {
    recreateTmp();
    const QVariantList params = sel.personsParams(s);
    if (s.gPrintMode >= 3) {
        // A crew's reprint: each member's last valid invoice, with its own count.
        const ado::RecordsetPtr last =
            Rows(QStringLiteral("SELECT ") + kLastInvoiceOfPerson.arg(QStringLiteral("SP.PersonID")) +
                     QStringLiteral(" AS InvoiceID FROM (") + sel.personsSql() +
                     QStringLiteral(") SP ORDER BY SP.PersonID"),
                 params);
        for (; !last->Eof(); last->MoveNext())
            if (!last->Value(0).isNull()) insertReprintRow(s, last->Value(0).toInt());
        return;
    }
    // The period starts at the first uninvoiced posting or debit, each taken on its own. The
    // earlier invoices of the whole selection come in one read, not one per person.
    const QVariant end = DayEnd(s.gEndDate);
    QHash<qint32, QString> earlier;
    const ado::RecordsetPtr invoices = Rows(
        QStringLiteral("SELECT PersonID, FirstDate, LastDate, Amount FROM PersonsInvoices WHERE ") +
            inSelection(sel, QStringLiteral("PersonID")) + QStringLiteral(" AND ") + corvane::LiveInvoice() +
            QStringLiteral(" AND LastDate < ? ORDER BY PersonID, LastDate, "
                           "PersonsInvoiceID"),
        params + QVariantList{DayStart(s.gEndDate)});
    for (; !invoices->Eof(); invoices->MoveNext())
        earlier[invoices->Value(0).toInt()] += invoiceLine(invoices);
    const ado::RecordsetPtr people = Rows(
        QStringLiteral(
            "SELECT SP.PersonID, "
            // The first uninvoiced posting in the index's order: MIN reads all the person's postings.
            "(SELECT X.ActivityDT FROM PersonsPost X WHERE X.PersonID = SP.PersonID AND X.ActivityDT <= ? "
            "AND COALESCE(X.InvoiceID, 0) = 0 ORDER BY X.ActivityDT LIMIT 1) AS FirstPost, "
            "(SELECT MIN(D.ActivityDT) FROM PersonsDebit D WHERE D.PersonID = SP.PersonID AND D.ActivityDT "
            "<= ? "
            "AND COALESCE(D.InvoiceID, 0) = 0) AS FirstDebit, I.StartDate, I.IncidentNumber, "
            "(SELECT MAX(UPPER(L.InvoiceSuffix)) FROM PersonsInvoices L WHERE L.PersonID = SP.PersonID) "
            "AS HighestSuffix FROM (") +
            sel.personsSql() +
            QStringLiteral(") SP INNER JOIN Persons P ON P.PersonID = SP.PersonID INNER JOIN Resources R ON "
                           "P.ResourceID = R.ResourceID LEFT JOIN Incidents I ON R.IncidentID = I.IncidentID "
                           "ORDER BY SP.PersonID"),
        QVariantList{end, end} + params);
    TmpRows rows;
    for (; !people->Eof(); people->MoveNext()) {
        const QVariant firstPost = people->Value(1), firstDebit = people->Value(2);
        if (firstPost.isNull() && firstDebit.isNull()) continue;
        const qint32 personID = people->Value(0).toInt();
        QVariant first = firstPost;
        if (first.isNull() || (!firstDebit.isNull() && firstDebit.toDateTime() < first.toDateTime()))
            first = firstDebit;
        rows.add(personID, earlier.value(personID), QStringLiteral("01"), first,
                 invoiceNumber(people->Value(3), people->Value(4), personID, LetterAfter(people->Value(5))),
                 0, DayStart(s.gEndDate));
    }
    rows.flush();
}

void BuildPrevInvoice(const RunState& s) {
    recreateTmp();
    insertReprintRow(s, s.gInvoiceID);
}

QString Of288PreparedRows(const RunState& s) {
    // The postings and debits of the whole run in two reads, not two per person.
    QHash<qint32, QStringList> ids[2];
    const BoundSql queries[] = {Of288PostingIds(s), Of288DebitIds(s)};
    for (int k = 0; k < 2; ++k) {
        const ado::RecordsetPtr rows =
            Rows(queries[k].sql + QStringLiteral(" ORDER BY 1, 2"), queries[k].params);
        for (; !rows->Eof(); rows->MoveNext())
            ids[k][rows->Value(0).toInt()] << rows->Value(1).toString();
    }
    QStringList parts;
    const ado::RecordsetPtr tmp =
        Rows(QStringLiteral("SELECT PersonID, InvoiceNum FROM pg_temp.tmp ORDER BY PersonID"));
    for (; !tmp->Eof(); tmp->MoveNext()) {
        const qint32 personID = tmp->Value(0).toInt();
        parts << QString::number(personID) + QLatin1Char(':') + tmp->Value(1).toString() + QLatin1Char(':') +
                     ids[0].value(personID).join(QLatin1Char(',')) + QLatin1Char('/') +
                     ids[1].value(personID).join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace scrivo
