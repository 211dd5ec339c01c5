#include "fennic/daily/clsdaily.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"

#include <QStringList>

namespace fennic {

namespace {

// The columns a flow-down may set: the day's values, never its key, resource, date or level
// (the flow-down sets the level itself).
const QStringList& flowColumns() {
    static const QStringList columns = {
        QStringLiteral("quantity"),      QStringLiteral("unitcost"), QStringLiteral("units"),
        QStringLiteral("divisionid"),    QStringLiteral("shiftid"),  QStringLiteral("ratetypeid"),
        QStringLiteral("underutilized"), QStringLiteral("locked"),   QStringLiteral("accountingid")};
    return columns;
}

QVariant dateOrNull(const QString& text) {
    const std::optional<QDate> day = ReadDate(text);
    return day ? QVariant(*day) : QVariant(QMetaType::fromType<QDate>());
}

AppError errorOf(const ado::ConnectionPtr& c) {
    return c ? appErrorOf(c->Errors()) : AppError{91, QStringLiteral("No open connection"), {}};
}

// Runs a statement whose rows nobody reads; True when the server took it.
bool run(const QString& sql, const QVariantList& params, AppError& error) {
    const ado::ConnectionPtr c = DbConnection();
    error = {};
    if (!c || c->State() != ado::ObjectState::Open) {
        error = errorOf(nullptr);
        return false;
    }
    c->Errors().Clear();
    long affected = 0;
    if (!c->Execute(sql, params, &affected)) {
        error = errorOf(c);
        return false;
    }
    return true;
}

// Every row of the resource copied to the new resource under new keys, in one transaction.
void copyRows(const QString& table, const QString& keyColumn, const QString& resourceColumn,
              const QString& columns, qint32 from, qint32 to, QString& sql, AppError& error) {
    error = {};
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) {
        error = errorOf(nullptr);
        return;
    }
    ado::Transaction t(c);
    if (!t.ok()) {
        error = errorOf(c);
        return;
    }
    QStringList source = columns.split(QStringLiteral(", "));
    for (QString& column : source)
        column.prepend(QStringLiteral("s."));
    const QString sourceColumns = source.join(QStringLiteral(", "));
    // The count and the reservation in one statement, so the keys cover exactly the rows copied.
    sql =
        QStringLiteral("WITH n AS (SELECT count(*)::integer AS rows FROM %1 WHERE %3 = ?), "
                       "k AS (SELECT CASE WHEN rows > 0 THEN nextnumber_reserve(?, '', rows) END AS firstkey "
                       "FROM n) "
                       "INSERT INTO %1 (%2, %3, %4) "
                       "SELECT k.firstkey + (row_number() OVER (ORDER BY s.%2))::integer - 1, ?, %5 "
                       "FROM %1 s CROSS JOIN k WHERE s.%3 = ?")
            .arg(table, keyColumn, resourceColumn, columns, sourceColumns);
    long affected = 0;
    c->Errors().Clear();
    if (!c->Execute(sql, {from, table.toUpper(), to, from}, &affected) || !t.commit()) error = errorOf(c);
}

} // namespace

bool clsDaily::execute(const QString& sql, const QVariantList& params) {
    m_sql = sql;
    return run(sql, params, mclsError);
}

qint32 clsDaily::DailyLock(const QString& sStartDate, const QString& sEndDate, bool bFlag) {
    const std::optional<QDate> start = ReadDate(sStartDate);
    const std::optional<QDate> end = ReadDate(sEndDate);
    m_sql = QStringLiteral("UPDATE daily SET locked = ? WHERE dailydate >= ? AND dailydate < ?");
    if (!start || !end) {
        mclsError = {13, QStringLiteral("Type mismatch"), QStringLiteral("clsDaily.DailyLock")};
        return 0;
    }
    mclsError = {};
    if (!ExecuteSQL(m_sql, {bFlag ? 1 : 0, *start, end->addDays(1)})) {
        mclsError = errorOf(DbConnection());
        return 0;
    }
    return static_cast<qint32>(RecordsAffected());
}

void clsDaily::FlowDown(qint32 lResourceid, const QString& sStartDate, const QString& sField,
                        const QVariant& vValue, qint32 lRateTypeId, qint16 iDataType) {
    mclsError = {};
    const std::optional<QDate> start = ReadDate(sStartDate);
    const QString column = sField.trimmed().toLower();
    if (!start || !flowColumns().contains(column)) return;
    QVariant value;
    if (iDataType == 8) {
        value = vValue.toString();
    } else {
        const QString text = vValue.toString().trimmed();
        if (vValue.isNull() || text.isEmpty()) return;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok) {
            mclsError = {13, QStringLiteral("Type mismatch"), QStringLiteral("clsDaily.FlowDown")};
            return;
        }
        value = number;
    }
    execute(QStringLiteral("UPDATE Daily SET %1 = ?, costupdatelevel = 'U' WHERE resourceid = ? "
                           "AND dailydate >= ? AND ratetypeid = ? AND locked = 0")
                .arg(column),
            {value, lResourceid, start->addDays(1), lRateTypeId});
}

void clsDaily::FlowDownDivision(qint32 lResourceid, const QString& sStartDate, const QString& /*sField*/,
                                const QVariant& vValue, qint32 lRateTypeId, qint16 /*iDataType*/) {
    mclsError = {};
    const std::optional<QDate> start = ReadDate(sStartDate);
    if (!start) return;
    m_sql = QStringLiteral("SELECT d.dailyid, d.dailydate, d.shiftid, r.incidentid FROM daily d "
                           "LEFT JOIN resources r ON r.resourceid = d.resourceid WHERE d.resourceid = ? "
                           "AND d.dailydate >= ? AND d.locked = 0 AND d.ratetypeid = ?");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lResourceid, start->addDays(1), lRateTypeId});
    if (!rs) {
        mclsError = errorOf(DbConnection());
        return;
    }
    struct Day {
        qint32 id;
        QString date;
        qint32 shift;
        qint32 incident;
    };
    std::vector<Day> days;
    for (; !rs->Eof(); rs->MoveNext())
        days.push_back({rs->Value(0).toInt(), rs->Value(1).toDate().toString(QStringLiteral("MM/dd/yyyy")),
                        rs->Value(2).toInt(), rs->Value(3).toInt()});
    CloseRecordset(rs);
    const QString code = vValue.toString();
    for (const Day& d : days) {
        const qint32 division = GetDivisionIdByCode(code, d.date, d.incident, d.shift);
        execute(QStringLiteral("UPDATE daily SET divisionid = ? WHERE dailyid = ?"), {division, d.id});
    }
}

qint32 clsDaily::GetDivisionIdByCode(const QString& code, const QString& dateText, qint32 incidentId,
                                     qint32 shiftId) {
    const std::optional<QDate> day = ReadDate(dateText);
    if (!day) return 0;
    m_sql = QStringLiteral("SELECT divisionid FROM division WHERE divisioncode = ? AND incidentid = ? "
                           "AND divisiondate >= ? AND divisiondate < ? "
                           "ORDER BY CASE WHEN shiftid = ? THEN 0 ELSE 1 END, divisionid");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {code, incidentId, *day, day->addDays(1), shiftId});
    if (!rs) {
        mclsError = errorOf(DbConnection());
        return 0;
    }
    const qint32 id = rs->Eof() ? 0 : rs->Value(0).toInt();
    CloseRecordset(rs);
    return id;
}

float clsDaily::LookupUnitCost(const QString& kindCode, qint32 rateTypeId, const QString& agencyCode) {
    const QString base = QStringLiteral("SELECT r.unitcost FROM l_rates r JOIN l_agency a ON a.rategroupid = "
                                        "r.rategroupid WHERE r.kindcode = ? AND r.ratetypeid = ? "
                                        "AND a.agencycode = ? AND ");
    const QString areas[] = {
        QStringLiteral("r.areaid = ? ORDER BY r.ratesid DESC"),
        QStringLiteral(
            "r.areaid IN (SELECT areaid FROM l_ratearea WHERE status = 'D') ORDER BY r.ratesid DESC")};
    for (int i = 0; i < 2; ++i) {
        m_sql = base + areas[i];
        QVariantList params = {kindCode, rateTypeId, agencyCode};
        if (i == 0) params << CurrentRateAreaId;
        ado::RecordsetPtr rs = OpenRecordset(m_sql, params);
        if (!rs) {
            mclsError = errorOf(DbConnection());
            return 0;
        }
        if (!rs->Eof()) {
            // An empty cost in the current area is 0: it does not fall back to the default.
            const QVariant cost = rs->Value(0);
            CloseRecordset(rs);
            return cost.isNull() ? 0.0f : cost.toFloat();
        }
        CloseRecordset(rs);
    }
    return 0;
}

float clsDaily::GetNewUnitCost(qint32 lResourceid, qint32 lRateTypeId) {
    mclsError = {};
    m_sql = QStringLiteral("SELECT KindCode, AgencyCode FROM Resources WHERE ResourceId = ?");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lResourceid});
    if (!rs) {
        mclsError = errorOf(DbConnection());
        return 0;
    }
    if (rs->Eof()) {
        CloseRecordset(rs);
        return 0;
    }
    const QString kind = rs->Value(0).toString();
    const QString agency = rs->Value(1).toString();
    CloseRecordset(rs);
    return LookupUnitCost(kind, lRateTypeId, agency);
}

void clsDaily::Auto(qint32 lResourceid, const QString& sKindCode, const QString& sAgencyCode,
                    const QString& sStartDate, const QString& sEndDate) {
    execute(QStringLiteral("SELECT usp_autodaily(?, 'D', ?, ?, ?, ?, ?)"),
            {lResourceid, sKindCode, sAgencyCode, dateOrNull(sStartDate), dateOrNull(sEndDate),
             CurrentRateAreaId});
}

void clsDaily::CopyAllForResource(qint32 lResourceid, qint32 lNewResourceid) {
    copyRows(QStringLiteral("daily"), QStringLiteral("dailyid"), QStringLiteral("resourceid"),
             QStringLiteral(
                 "dailydate, quantity, unitcost, units, divisionid, shiftid, ratetypeid, underutilized, "
                 "locked, costupdatelevel, accountingid"),
             lResourceid, lNewResourceid, m_sql, mclsError);
}

void clsAirDay::Auto(qint32 lResourceid, const QString& sStartDate, const QString& sEndDate) {
    m_sql = QStringLiteral("SELECT usp_autodaily(?, 'A', '', '', ?, ?, ?)");
    run(m_sql, {lResourceid, dateOrNull(sStartDate), dateOrNull(sEndDate), CurrentRateAreaId}, mclsError);
}

void clsAirDay::CopyAllForResource(qint32 lResourceid, qint32 lNewResourceid) {
    copyRows(QStringLiteral("airday"), QStringLiteral("airdayid"), QStringLiteral("resourceid"),
             QStringLiteral(
                 "divisionid, shiftid, airdate, doltotal, dolret, dolwater, dolother, hrstotal, hrswater, "
                 "hrsother, numtrips, numpasg, numlbscargo, galret, galwater, loads, accountingid"),
             lResourceid, lNewResourceid, m_sql, mclsError);
}

} // namespace fennic
