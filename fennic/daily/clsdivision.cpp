#include "fennic/daily/clsdivision.h"

#include "corvane/nextnumber.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"

namespace fennic {

namespace {

QVariant dayOrNull(const QString& text) {
    const std::optional<QDate> day = ReadDate(text);
    return day ? QVariant(*day) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

bool clsDivision::write(const QString& sql, const QVariantList& params, bool showError) {
    m_sql = sql;
    mclsError = {};
    const bool ok = showError ? ExecuteSQLWithError(sql, params) : ExecuteSQL(sql, params);
    if (!ok && DbConnection()) mclsError = appErrorOf(DbConnection()->Errors());
    return ok;
}

qint32 clsDivision::GetNewDivisionId() {
    return corvane::GetNextNumber(DbConnection(), QStringLiteral("DIVISION"), {}, corvane::kNarrowFieldName);
}

void clsDivision::Auto(const QDate& dCurDay, qint32 lDivisionid) {
    mclsError = {};
    const QDate today = vb::Today().date();
    if (!dCurDay.isValid() || dCurDay >= today) return;
    const qint64 days = dCurDay.daysTo(today);
    if (days > 32767) {
        mclsError = {6, QStringLiteral("Overflow"), QStringLiteral("clsDivision.Auto")};
        return;
    }
    // A failed day does not stop the days after it.
    for (qint64 i = 1; i <= days; ++i)
        CopyRecord(lDivisionid, dCurDay.addDays(i).toString(QStringLiteral("MM/dd/yyyy")));
}

bool clsDivision::CopyRecord(qint32 lDivisionid, const QString& sDivisionDate) {
    mclsError = {};
    qint32 id = 0;
    try {
        id = GetNewDivisionId();
    } catch (const vb::Error& e) {
        mclsError = {e.number(), e.description(), QStringLiteral("clsDivision.CopyRecord")};
        return false;
    }
    const bool sameDate = sDivisionDate.trimmed().isEmpty();
    return write(
        QStringLiteral("INSERT INTO Division SELECT ?, IncidentId, DivisionCode, ShiftId, %1, FedPct, "
                       "StatePct, OtherPct, Description FROM Division WHERE DivisionId = ?")
            .arg(sameDate ? QStringLiteral("DivisionDate") : QStringLiteral("?")),
        sameDate ? QVariantList{id, lDivisionid} : QVariantList{id, dayOrNull(sDivisionDate), lDivisionid},
        true);
}

bool clsDivision::DeleteRecord(std::optional<qint32> lDivisionid) {
    m_sql = QStringLiteral("DELETE FROM Division WHERE DivisionId = ?");
    mclsError = {};
    const bool ok = ExecuteCommand(m_sql, {lDivisionid.value_or(DivisionId)});
    if (!ok && DbConnection()) mclsError = appErrorOf(DbConnection()->Errors());
    return ok;
}

bool clsDivision::InsertRecord() {
    mclsError = {};
    try {
        DivisionId = GetNewDivisionId();
    } catch (const vb::Error& e) {
        mclsError = {e.number(), e.description(), QStringLiteral("clsDivision.InsertRecord")};
        return false;
    }
    return write(QStringLiteral("INSERT INTO Division VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {DivisionId, IncidentId, DivisionCode(), ShiftId, dayOrNull(DivisionDate()), FedPct,
                  StatePct, OtherPct, Description()},
                 true);
}

bool clsDivision::UpdateRecord() {
    return write(QStringLiteral("UPDATE Division SET IncidentId = ?, DivisionCode = ?, ShiftId = ?, "
                                "DivisionDate = ?, FedPct = ?, StatePct = ?, OtherPct = ?, Description = ? "
                                "WHERE DivisionId = ?"),
                 {IncidentId, DivisionCode(), ShiftId, dayOrNull(DivisionDate()), FedPct, StatePct, OtherPct,
                  Description(), DivisionId},
                 false);
}

bool clsDivision::RetriveRecord(qint32 lDivisionid) {
    mclsError = {};
    m_sql = QStringLiteral("SELECT * FROM Division WHERE DivisionID = ?");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lDivisionid});
    if (!rs) {
        if (DbConnection()) mclsError = appErrorOf(DbConnection()->Errors());
        return false;
    }
    if (rs->Eof()) {
        CloseRecordset(rs);
        return false;
    }
    const auto value = [&rs](const char* name) { return rs->Value(QString::fromLatin1(name)); };
    DivisionId = value("divisionid").toInt();
    IncidentId = value("incidentid").toInt();
    setDivisionCode(value("divisioncode").toString());
    ShiftId = value("shiftid").toInt();
    const QVariant date = value("divisiondate");
    setDivisionDate(date.isNull() ? QString() : date.toDate().toString(QStringLiteral("MM/dd/yyyy")));
    FedPct = value("fedpct").toFloat();
    StatePct = value("statepct").toFloat();
    OtherPct = value("otherpct").toFloat();
    setDescription(value("description").toString());
    CloseRecordset(rs);
    return true;
}

} // namespace fennic
