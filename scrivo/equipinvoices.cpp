#include "scrivo/equipinvoices.h"

#include "corvane/invoices.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/format.h"
#include "platform/vb/error.h"
#include "scrivo/invoicequeries.h"
#include "scrivo/invoicesql.h"
#include "scrivo/personsinvoices.h"

#include <QLocale>
#include <QStringList>

namespace scrivo {

using namespace invoicesql;

namespace {

void noPostings() {
    forms::msgBox(QStringLiteral("No Non-Invoiced Postings to Print."), forms::Buttons::OK,
                  forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(": No Postings"));
}

QString standardAmount(const vb::Currency& amount) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(amount.toDouble(), 'f', 2);
}

QStringList idList(const BoundSql& q, QList<vb::Currency>* amounts = nullptr) {
    QStringList ids;
    const ado::RecordsetPtr rows = Rows(q.sql + QStringLiteral(" ORDER BY 1"), q.params);
    for (; !rows->Eof(); rows->MoveNext()) {
        ids << rows->Value(0).toString();
        if (amounts) *amounts << Money(rows->Value(1));
    }
    return ids;
}

} // namespace

QDate NextInvoiceStart(qint32 equipmentID) {
    const std::optional<QDate> next =
        corvane::NextPeriodStart(State().connection(), corvane::InvoiceOf::Equipment, equipmentID);
    if (next) return *next;
    const QVariant first =
        Scalar(QStringLiteral("SELECT MIN(ActivityDT) FROM ContractorPost WHERE EquipmentID = ? "
                              "AND COALESCE(InvoiceID, 0) = 0"),
               {equipmentID});
    return Day(first);
}

bool GetAdditionsDeductions(RunState& s, const QDate& invoiceFirst, const QDate& invoiceLast) {
    s.gAdditionTotal = {};
    s.gDebitTotal = {};
    QList<vb::Currency> amounts;
    if (s.gPrintMode == 3) {
        s.gStartDate = invoiceFirst;
        s.gEndDate = invoiceLast;
        // A reprint counts what its invoice marked.
        const ado::RecordsetPtr rows =
            Rows(QStringLiteral(
                     "SELECT ContractorAdjustmentID, Amt FROM ContractorAdjustments WHERE InvoiceID = ?"),
                 {s.gInvoiceID});
        for (; !rows->Eof(); rows->MoveNext())
            amounts << Money(rows->Value(1));
    } else {
        const QDate start = NextInvoiceStart(s.gEquipmentID);
        if (!start.isValid()) {
            noPostings();
            return false;
        }
        s.gStartDate = start;
        if (s.gEndDate < start)
            throw vb::Error(
                5, QStringLiteral("The last date is before the first date of the invoice period (%1).")
                       .arg(start.toString(QStringLiteral("MM/dd/yyyy"))));
        idList(Of286Adjustments(s), &amounts);
    }
    for (const vb::Currency& a : amounts) {
        if (a > vb::Currency()) s.gDebitTotal += a;
        if (a < vb::Currency()) s.gAdditionTotal -= a;
    }
    return true;
}

QString PrevEquipInvoices(qint32 equipmentID, const QDate& before) {
    const ado::RecordsetPtr rows = Rows(
        QStringLiteral("SELECT FirstDate, LastDate, Amount FROM EquipInvoices WHERE EquipmentID = ? AND ") +
            corvane::LiveInvoice() + QStringLiteral(" AND LastDate < ? ORDER BY LastDate, EquipInvoiceID"),
        {equipmentID, DayStart(before)});
    QString text;
    for (; !rows->Eof(); rows->MoveNext())
        text += Day(rows->Value(0)).toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" - ") +
                Day(rows->Value(1)).toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" for $") +
                standardAmount(Money(rows->Value(2))) + QLatin1Char('\n');
    return text;
}

QString NextEquipLetter(qint32 equipmentID) {
    const QVariant highest =
        Scalar(QStringLiteral("SELECT MAX(UPPER(InvoiceSuffix)) FROM EquipInvoices WHERE "
                              "EquipmentID = ? AND ") +
                   corvane::LiveInvoice(),
               {equipmentID});
    const QString text = highest.toString();
    if (highest.isNull() || text.isEmpty()) return QStringLiteral("A");
    if (text.at(0) >= QLatin1Char('Z'))
        throw vb::Error(5, QStringLiteral("No invoice letter is left after Z."));
    return QString(QChar(text.at(0).unicode() + 1));
}

QString EquipInvoiceNumber(qint32 equipmentID) {
    const ado::RecordsetPtr rows = Rows(
        QStringLiteral("SELECT I.StartDate, I.IncidentNumber FROM Equipment E INNER JOIN Resources R ON "
                       "E.ResourceID = R.ResourceID LEFT JOIN Incidents I ON R.IncidentID = I.IncidentID "
                       "WHERE E.EquipmentID = ?"),
        {equipmentID});
    const QString number = rows->Eof() ? QString() : rows->Value(1).toString().trimmed();
    if (rows->Eof() || rows->Value(0).isNull() || number.isEmpty())
        throw vb::Error(5, QStringLiteral("An invoice number needs the incident's start date and number."));
    return QString::number(Day(rows->Value(0)).year()) + QLatin1Char('-') + number + QLatin1Char('-') +
           QString::number(equipmentID).rightJustified(6, QLatin1Char('0'));
}

QString Of286PreparedRows(const RunState& s) {
    return NextEquipLetter(s.gEquipmentID) + QLatin1Char(':') + s.gStartDate.toString(Qt::ISODate) +
           QLatin1Char(':') + s.gEndDate.toString(Qt::ISODate) + QLatin1Char(':') +
           idList(Of286Postings(s)).join(QLatin1Char(',')) + QLatin1Char('/') +
           idList(Of286Adjustments(s)).join(QLatin1Char(','));
}

vb::Currency Of286Amount(const RunState& s) {
    QList<vb::Currency> gross;
    const QStringList posts = idList(Of286Postings(s), &gross);
    if (posts.isEmpty()) return {};
    vb::Currency total;
    for (const vb::Currency& g : gross)
        total += g;
    return total + s.gAdditionTotal - s.gDebitTotal;
}

void LockEquipment(const RunState& s) {
    Exec(QStringLiteral("SELECT EquipmentID FROM Equipment WHERE EquipmentID = ? FOR UPDATE"),
         {s.gEquipmentID});
    if (s.gPrintMode != 2) return;
    if (s.gEndDate < s.gStartDate)
        throw vb::Error(5,
                        QStringLiteral("The last date is before the first date of the invoice period (%1).")
                            .arg(s.gStartDate.toString(QStringLiteral("MM/dd/yyyy"))));
    if (NextInvoiceStart(s.gEquipmentID) != s.gStartDate || Of286PreparedRows(s) != s.gPreparedRows)
        throw vb::Error(
            5, QStringLiteral("The postings of this invoice have changed since it was prepared. Run it "
                              "again."));
}

void RecordOf286Original(RunState& s) {
    const QString number = EquipInvoiceNumber(s.gEquipmentID);
    const QString letter = NextEquipLetter(s.gEquipmentID);
    const qint32 reasonID =
        NextNumber(QStringLiteral("EquipInvoicesReason"), QStringLiteral("EquipInvoiceReasonID"));
    const qint32 id = NextNumber(QStringLiteral("EquipInvoices"), QStringLiteral("EquipInvoiceID"));
    const vb::Currency amount = Of286Amount(s);
    const BoundSql posts = Of286Postings(s);
    const BoundSql adjustments = Of286Adjustments(s);
    Exec(QStringLiteral(
             "INSERT INTO EquipInvoices (EquipInvoiceID, FirstDate, LastDate, EquipmentID, InvoiceNumber, "
             "InvoiceSuffix, Amount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {id, DayStart(s.gStartDate), DayStart(s.gEndDate), s.gEquipmentID, number, letter,
          QVariant::fromValue(amount)});
    Exec(QStringLiteral(
             "INSERT INTO EquipInvoicesReason (EquipInvoiceReasonID, EquipInvoiceID, Original, Reason) "
             "VALUES (?, ?, 1, 'Original')"),
         {reasonID, id});
    // Exactly the rows the forms show and count, and only those no invoice holds. Each marking
    // answers what it marked (each day's gross: its amounts, at least its guarantee; the
    // adjustments' sum): looking the invoice's rows up again would read every posting.
    const QVariant gross = Scalar(
        QStringLiteral(
            "WITH M AS (UPDATE ContractorPost SET InvoiceID = ? WHERE COALESCE(InvoiceID, 0) = 0 AND "
            "ContractorPostID IN (SELECT X.ContractorPostID FROM (") +
            posts.sql +
            QStringLiteral(") X) RETURNING ActivityDT, GuarAmt, Amt, SAmt) SELECT SUM(G) FROM (SELECT "
                           "GREATEST(SUM(COALESCE(Amt, 0) + COALESCE(SAmt, 0)), COALESCE(GuarAmt, 0)) AS G "
                           "FROM M GROUP BY CAST(ActivityDT AS date), GuarAmt) D"),
        QVariantList{id} + posts.params);
    const QVariant adjusted =
        Scalar(QStringLiteral(
                   "WITH M AS (UPDATE ContractorAdjustments SET InvoiceID = ? WHERE COALESCE(InvoiceID, 0) = "
                   "0 AND ContractorAdjustmentID IN (SELECT X.ContractorAdjustmentID FROM (") +
                   adjustments.sql + QStringLiteral(") X) RETURNING Amt) SELECT SUM(Amt) FROM M"),
               QVariantList{id} + adjustments.params);
    // A posting or adjustment committed by another user since the check is marked too: the
    // invoice would then not pay what its rows give, nor what its form shows.
    const vb::Currency marked = gross.isNull() ? vb::Currency() : Money(gross) - Money(adjusted);
    if (marked != amount) throw vb::Error(5, InvoiceChangedText());
    s.gInvoiceID = id;
    s.gEquipInvoiceNumber = number;
    s.gOrigRpt = QStringLiteral("O") + letter;
}

bool RecordOf286Duplicate(RunState& s) {
    const QVariant highest = Scalar(
        QStringLiteral("SELECT MAX(R.Original) FROM EquipInvoicesReason R INNER JOIN EquipInvoices I ON "
                       "R.EquipInvoiceID = I.EquipInvoiceID WHERE R.EquipInvoiceID = ? AND ") +
            corvane::LiveInvoice(QStringLiteral("I")),
        {s.gInvoiceID});
    if (highest.isNull()) {
        forms::msgBox(QStringLiteral("No Invoiced Postings to Print."), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(": No Postings"));
        return false;
    }
    s.gOriginalNumber = highest.toInt() + 1;
    Exec(QStringLiteral(
             "INSERT INTO EquipInvoicesReason (EquipInvoiceReasonID, EquipInvoiceID, Original, Reason) "
             "VALUES (?, ?, ?, ?)"),
         {NextNumber(QStringLiteral("EquipInvoicesReason"), QStringLiteral("EquipInvoiceReasonID")),
          s.gInvoiceID, s.gOriginalNumber, s.gReason});
    s.gOrigRpt = QStringLiteral("F") + s.gOrigRpt;
    return true;
}

void WithdrawEquipInvoice(qint32 invoiceID, const QString& reason) {
    Exec(QStringLiteral(
             "INSERT INTO EquipInvoicesReason (EquipInvoiceReasonID, EquipInvoiceID, Original, Reason) "
             "VALUES (?, ?, -1, ?)"),
         {NextNumber(QStringLiteral("EquipInvoicesReason"), QStringLiteral("EquipInvoiceReasonID")),
          invoiceID, reason});
    Exec(QStringLiteral("UPDATE ContractorAdjustments SET InvoiceID = 0 WHERE InvoiceID = ?"), {invoiceID});
    Exec(QStringLiteral("UPDATE ContractorPost SET InvoiceID = 0 WHERE InvoiceID = ?"), {invoiceID});
    Exec(QStringLiteral("UPDATE EquipInvoices SET Del = 1 WHERE EquipInvoiceID = ?"), {invoiceID});
}

QString WithdrawnMeanwhileText() {
    return QStringLiteral("This invoice is no longer the last one of the resource: another user has "
                          "deleted it or recorded a newer one.\r\n\r\nNothing was deleted.");
}

qint32 LatestLiveEquipInvoice(qint32 equipmentID) {
    return Scalar(QStringLiteral("SELECT EquipInvoiceID FROM EquipInvoices WHERE EquipmentID = ? AND ") +
                      corvane::LiveInvoice() +
                      QStringLiteral(" ORDER BY FirstDate DESC, EquipInvoiceID DESC LIMIT 1"),
                  {equipmentID})
        .toInt();
}

bool WithdrawLatestEquipInvoice(qint32 equipmentID, qint32 invoiceID, const QString& reason) {
    Exec(QStringLiteral("SELECT EquipmentID FROM Equipment WHERE EquipmentID = ? FOR UPDATE"), {equipmentID});
    // The invoice was picked before the questions; another viewer may have acted since.
    if (invoiceID == 0 || LatestLiveEquipInvoice(equipmentID) != invoiceID) return false;
    WithdrawEquipInvoice(invoiceID, reason);
    return true;
}

} // namespace scrivo
