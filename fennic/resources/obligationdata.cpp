#include "fennic/resources/obligationdata.h"

#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/vb/format.h"

namespace fennic {

namespace {

// A finalize number with leading zeros; a longer number stays whole instead of vanishing.
QString obligationPadded(const char* column, int digits) {
    return QStringLiteral("lpad(%1::text, greatest(%2, length(%1::text)), '0')")
        .arg(QLatin1String(column))
        .arg(digits);
}

// The codes a check statement lists; nothing when it fails.
std::optional<QStringList> obligationCodeList(const QString& sql, const QVariantList& params) {
    ado::RecordsetPtr rs = OpenRecordset(sql, params);
    if (!rs) return std::nullopt;
    QStringList codes;
    while (!rs->Eof()) {
        codes << rs->Value(0).toString();
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    return codes;
}

vb::Currency obligationMoney(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.userType() == qMetaTypeId<vb::Currency>()) return v.value<vb::Currency>();
    return vb::Currency::parse(v.toString()).value_or(vb::Currency{});
}

} // namespace

std::optional<std::vector<CaptureRow>> ReadCaptures() {
    const QString finalized = obligationPadded("finalized", 4);
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT capturedate, %1 AS finalized, to_char(MAX(exportdate), 'MM/DD/YYYY') AS "
                       "exportdate, SUM(totalamt) AS totalamt, SUM(change) AS change FROM obligchange "
                       "GROUP BY capturedate, %1 ORDER BY capturedate DESC")
            .arg(finalized));
    if (!rs) return std::nullopt;
    std::vector<CaptureRow> rows;
    while (!rs->Eof()) {
        CaptureRow r;
        r.captureDate = rs->Value(0).toDateTime();
        r.finalized = rs->Value(1).toString();
        r.exportDate = rs->Value(2).toString();
        r.totalAmount = obligationMoney(rs->Value(3));
        r.changeAmount = obligationMoney(rs->Value(4));
        rows.push_back(r);
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    return rows;
}

QString CaptureDateText(const QDateTime& captureDate) {
    return vb::Format(captureDate, QStringLiteral("General Date"));
}

bool RunCapture() {
    const ado::ConnectionPtr c = DbConnection();
    if (!c) return false;
    c->Errors().Clear();
    ado::Command command;
    command.SetActiveConnection(c);
    command.SetCommandText(QStringLiteral("usp_obligchange"));
    command.SetCommandType(ado::CommandType::StoredProc);
    return command.Execute() != nullptr;
}

std::optional<QStringList> CodesWithoutPcode(const QDateTime& captureDate) {
    return obligationCodeList(
        QStringLiteral("SELECT DISTINCT accountingcode FROM obligchange WHERE capturedate = ? "
                       "AND dbo.f_getpcodefy(accountingcode, capturedate) IS NULL "
                       "ORDER BY accountingcode"),
        {captureDate});
}

std::optional<QStringList> CodesWithoutRegionUnit(const QDateTime& captureDate) {
    return obligationCodeList(
        QStringLiteral("SELECT DISTINCT ac.accountingcode FROM obligchange oc JOIN accountingcodes ac "
                       "ON oc.accountingcode = ac.accountingcode WHERE oc.initial = 1 AND "
                       "oc.capturedate = ? AND ISNULL(ac.regionunit, '') = '' "
                       "ORDER BY ac.accountingcode"),
        {captureDate});
}

long FinalizeDay(const QDate& day) {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return -1;
    c->Errors().Clear();
    ado::Transaction transaction(c);
    if (!transaction.ok()) return -1;
    // Held to the commit: a second finalize waits and then sees this number.
    if (!c->Execute(QStringLiteral("LOCK TABLE obligchange IN SHARE ROW EXCLUSIVE MODE"))) return -1;
    long affected = 0;
    // Only open rows: a day another user finalized meanwhile keeps its number.
    if (!c->Execute(QStringLiteral("UPDATE obligchange SET finalized = (SELECT ISNULL(MAX(finalized), 0) + 1 "
                                   "FROM obligchange) WHERE capturedate::date = ? AND finalized IS NULL"),
                    {day}, &affected))
        return -1;
    if (!transaction.commit()) return -1;
    return affected;
}

std::optional<CaptureState> ReadCaptureState(const QDateTime& captureDate) {
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT COUNT(*), COUNT(finalized), COUNT(exportdate) FROM obligchange "
                                     "WHERE capturedate = ?"),
                      {captureDate});
    if (!rs || rs->Eof()) {
        CloseRecordset(rs);
        return std::nullopt;
    }
    CaptureState s;
    s.exists = rs->Value(0).toLongLong() > 0;
    s.finalized = s.exists && rs->Value(1).toLongLong() == rs->Value(0).toLongLong();
    s.exported = rs->Value(2).toLongLong() > 0;
    CloseRecordset(rs);
    return s;
}

std::optional<QString> ExportPcode(const QDateTime& captureDate) {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT dbo.f_getpcodefy(accountingcode, ?::timestamp) FROM accountingcodes WHERE "
                       "accountingid = (SELECT MIN(accountingid) FROM accountingcodes WHERE "
                       "dbo.f_getpcodefy(accountingcode, ?::timestamp) IS NOT NULL)"),
        {captureDate, captureDate});
    if (!rs) return std::nullopt;
    const QString pcode = rs->Eof() ? QString() : rs->Value(0).toString().trimmed();
    CloseRecordset(rs);
    return pcode;
}

QString ExportFileName(const QDate& day, const QString& pcode) {
    return QStringLiteral("X-") + day.toString(QStringLiteral("yyMMdd")) +
           (pcode.isEmpty() ? QString() : QLatin1Char('-') + pcode) + QStringLiteral(".dat");
}

std::optional<QStringList> ExportLines(const QDate& day) {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return std::nullopt;
    c->Errors().Clear();
    // The export table is shared: another export between the run and the read would swap lines.
    ado::Transaction transaction(c);
    if (!transaction.ok()) return std::nullopt;
    ado::Command command;
    command.SetActiveConnection(c);
    command.SetCommandText(QStringLiteral("usp_obligexport"));
    command.SetCommandType(ado::CommandType::StoredProc);
    command.Parameters().Append(command.CreateParameter(
        QStringLiteral("pCaptureDate"), ado::DataType::VarChar, ado::ParameterDirection::Input, 10,
        day.toString(QStringLiteral("MM/dd/yyyy"))));
    if (!command.Execute()) return std::nullopt;
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral(
        "SELECT \"row\" FROM obligation_export ORDER BY SUBSTRING(\"row\", 1, 36) COLLATE \"C\""));
    if (!rs) return std::nullopt;
    QStringList lines;
    while (!rs->Eof()) {
        lines << rs->Value(0).toString();
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    if (!transaction.commit()) return std::nullopt;
    return lines;
}

bool StampExportDate(const QDate& day, const QDate& exported) {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return false;
    c->Errors().Clear();
    long affected = 0;
    if (!c->Execute(QStringLiteral("UPDATE obligchange SET exportdate = ? WHERE capturedate::date = ?"),
                    {exported, day}, &affected))
        return false;
    return affected > 0;
}

} // namespace fennic
