#include "fennic/resources/clsresource.h"

#include "corvane/nextnumber.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/mdi.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QDate>

#include <optional>

namespace fennic {

namespace {

AppError recordError() {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return {91, QStringLiteral("No open connection"), {}};
    return appErrorOf(c->Errors());
}

bool recordConnectionOpen(const ado::ConnectionPtr& c) {
    return c && c->State() == ado::ObjectState::Open;
}

// Runs a statement whose rows nobody reads: the rows it changed, none when the server refused it
// (the error is then kept, and shown when asked).
std::optional<long> recordWrite(const QString& sql, const QVariantList& params, AppError& error, bool show) {
    const ado::ConnectionPtr c = DbConnection();
    if (!recordConnectionOpen(c)) {
        error = recordError();
        if (show) ShowAppError(error);
        return std::nullopt;
    }
    c->Errors().Clear();
    long affected = 0;
    if (!c->Execute(sql, params, &affected)) {
        error = recordError();
        if (show) ShowAppError(error);
        return std::nullopt;
    }
    return affected;
}

// Whether the statement answers a row; none when it fails.
std::optional<bool> recordExists(const QString& sql, const QVariantList& params, AppError& error) {
    ado::RecordsetPtr rs = OpenRecordset(sql, params);
    if (!rs) {
        error = recordError();
        return std::nullopt;
    }
    const bool found = !rs->Eof();
    CloseRecordset(rs);
    return found;
}

QVariant recordDate(const QString& text) {
    if (text.trimmed().isEmpty()) return QVariant(QMetaType::fromType<QDate>());
    const std::optional<QDate> day = ReadDate(text);
    return day ? QVariant(*day) : QVariant();
}

// "NULL" or a number, as GetDefaultAccountingId gives it, as a bound value.
QVariant recordAccounting(const QString& text) {
    bool number = false;
    const qint32 id = text.trimmed().toInt(&number);
    return number ? QVariant(id) : QVariant(QMetaType::fromType<qint32>());
}

QString recordDateText(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate day = v.toDate();
    return day.isValid() ? day.toString(QStringLiteral("MM/dd/yyyy")) : v.toString().trimmed();
}

AppError recordVbError(const vb::Error& e, const char* source) {
    return {e.number(), e.description(), QLatin1String(source)};
}

} // namespace

QString clsResource::GetDefaultAccountingId(qint32 lIncidentid) const {
    for (const IncidentCacheEntry& e : IncidentCache())
        if (e.incidentId == lIncidentid)
            return e.defaultAccountingId > 0 ? QString::number(e.defaultAccountingId)
                                             : QStringLiteral("NULL");
    return QStringLiteral("NULL");
}

bool clsResource::personnelFlag() {
    if (m_requestNumber.toUpper().contains(QLatin1Char('O'))) return true;
    m_sql = QStringLiteral("SELECT RequestCat FROM l_kind WHERE kindcode = ?");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {m_kind});
    if (!rs) {
        mclsError = recordError();
        return false;
    }
    const bool o = !rs->Eof() && rs->Value(0).toString().trimmed().compare(QLatin1String("O")) == 0;
    CloseRecordset(rs);
    return o;
}

bool clsResource::InsertRecord() {
    mclsError = {};
    const ado::ConnectionPtr c = DbConnection();
    if (!recordConnectionOpen(c)) {
        mclsError = recordError();
        return false;
    }
    ado::Transaction t(c);
    if (!t.ok()) {
        mclsError = recordError();
        return false;
    }
    const qint32 previousId = m_resourceId;
    const auto refuse = [&] {
        m_resourceId = previousId;
        return false;
    };
    try {
        m_resourceId = corvane::GetNextNumber(c, QStringLiteral("RESOURCES"), {}, corvane::kNarrowFieldName);
    } catch (const vb::Error& e) {
        mclsError = recordVbError(e, "clsResource.InsertRecord");
        return refuse();
    }
    const QString request = m_requestNumber.toUpper();
    const bool personnel = personnelFlag();
    const bool collection = request.contains(QLatin1Char('C')) || request.contains(QLatin1Char('E'));
    const QString accountingText = GetDefaultAccountingId(m_incident);
    const QVariant accounting = recordAccounting(accountingText);
    const QVariant assign = recordDate(m_checkInDate);
    const QVariant release = recordDate(m_releaseDate);
    m_sql = QStringLiteral(
        "INSERT INTO Resources (incidentid, resourceid, name, agencycode, homeunitcode, kindCode, "
        "assigndate, "
        "releasedate, requestnumber, remarks2, contagencycode, collection, numberpersonnel, status, "
        "contractedresource, withdrawn, govtsuppliesyn, accountingid) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)");
    if (!assign.isValid() || !release.isValid()) {
        // A date the server would refuse: refused here the same way.
        mclsError = {13, QStringLiteral("Type mismatch"), QStringLiteral("clsResource.InsertRecord")};
        ShowAppError(mclsError);
        return refuse();
    }
    const QVariantList values = {m_incident,
                                 m_resourceId,
                                 m_name,
                                 m_agency,
                                 m_unit,
                                 m_kind,
                                 assign,
                                 release,
                                 m_requestNumber,
                                 m_description,
                                 m_contAgency,
                                 collection ? 1 : 0,
                                 personnel ? 1 : 0,
                                 m_status,
                                 int(m_contracted),
                                 accounting};
    if (!recordWrite(m_sql, values, mclsError, true)) return refuse();
    if (personnel && !addPerson(accounting)) return refuse();
    const bool equipment =
        request.contains(QLatin1Char('S')) ||
        (m_agency.toUpper() == QLatin1String("PVT") && !request.contains(QLatin1Char('C')));
    if (equipment && !addEquipment(m_resourceId, accountingText)) return refuse();
    if (!t.commit()) {
        mclsError = recordError();
        ShowAppError(mclsError);
        return refuse();
    }
    return true;
}

bool clsResource::addPerson(const QVariant& accountingId) {
    const ado::ConnectionPtr c = DbConnection();
    m_sql = QStringLiteral("SELECT personid FROM persons WHERE resourceid = ?");
    const std::optional<bool> exists = recordExists(m_sql, {m_resourceId}, mclsError);
    if (!exists) ShowAppError(mclsError);
    if (exists.value_or(false)) return true;
    qint32 personId = 0;
    try {
        personId = corvane::GetNextNumber(c, QStringLiteral("PERSONS"), {}, corvane::kNarrowFieldName);
    } catch (const vb::Error& e) {
        mclsError = recordVbError(e, "clsResource.InsertRecord");
        return false;
    }
    QString first = m_name.trimmed();
    QString last;
    const qsizetype comma = m_name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        first = m_name.mid(comma + 1).trimmed();
        last = m_name.left(comma).trimmed();
    }
    m_sql = QStringLiteral("INSERT INTO persons (personid, resourceid, overheadid, agencycode, firstname, "
                           "lastname, ssn, pstatus, kindcode, accountingid) "
                           "VALUES (?, ?, ?, ?, ?, ?, '999999999', 'C', ?, ?)");
    return recordWrite(m_sql,
                       {personId, m_resourceId, m_resourceId, m_agency, first, last, m_kind, accountingId},
                       mclsError, true)
        .has_value();
}

bool clsResource::addEquipment(qint32 lResourceid, const QString& sAccountingId) {
    m_sql = QStringLiteral("SELECT equipmentid FROM equipment WHERE resourceid = ?");
    const std::optional<bool> exists = recordExists(m_sql, {lResourceid}, mclsError);
    if (!exists) ShowAppError(mclsError);
    if (exists.value_or(false)) return true;
    qint32 equipmentId = 0;
    try {
        equipmentId = corvane::GetNextNumber(DbConnection(), QStringLiteral("EQUIPMENT"), {},
                                             corvane::kNarrowFieldName);
    } catch (const vb::Error& e) {
        mclsError = recordVbError(e, "clsResource.AddEquipment");
        return false;
    }
    m_sql =
        QStringLiteral("INSERT INTO equipment (equipmentid, agreementid, resourceid, uniqueequipmentname, "
                       "accountingid) VALUES (?, 0, ?, ?, ?)");
    return recordWrite(m_sql, {equipmentId, lResourceid, m_name, recordAccounting(sAccountingId)}, mclsError,
                       true)
        .has_value();
}

void clsResource::AddEquipment(qint32 /*lIncidentid*/, qint32 lResourceid, const QString& sAccountingId) {
    mclsError = {};
    addEquipment(lResourceid, sAccountingId);
}

QString clsResource::DailyForm(const QString& sKindCode) {
    mclsError = {};
    m_sql = QStringLiteral("SELECT DailyFormCode FROM l_dailyform WHERE DailyFormId = "
                           "(SELECT DailyFormId FROM l_kind WHERE KindCode = ?)");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {sKindCode});
    if (!rs) {
        mclsError = recordError();
        return {};
    }
    const QString code = rs->Eof() ? QString() : rs->Value(0).toString();
    CloseRecordset(rs);
    return code;
}

qint32 clsResource::roundedSum(const QString& sql, qint32 lResourceid) {
    mclsError = {};
    m_sql = sql;
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lResourceid});
    if (!rs) {
        mclsError = recordError();
        return 0;
    }
    const QVariant sum = rs->Eof() ? QVariant() : rs->Value(0);
    CloseRecordset(rs);
    if (sum.isNull()) return 0;
    try {
        return vb::CLng(sum); // half to even, whatever the sign
    } catch (const vb::Error& e) {
        mclsError = recordVbError(e, "clsResource");
        return 0;
    }
}

qint32 clsResource::DailySum(qint32 lResourceid) {
    // Summed in double precision: the columns are single precision.
    return roundedSum(
        QStringLiteral("SELECT Sum(Quantity::float8 * UnitCost::float8 * Units::float8) FROM Daily "
                       "WHERE ResourceId = ?"),
        lResourceid);
}

qint32 clsResource::AirDaySum(qint32 lResourceid) {
    return roundedSum(QStringLiteral("SELECT Sum(DolTotal) FROM AirDay WHERE ResourceId = ?"), lResourceid);
}

qint32 clsResource::LockUnlock(qint32 lResourceid, bool bLockFlag) {
    mclsError = {};
    m_sql = QStringLiteral("UPDATE Daily SET Locked = ? WHERE ResourceId = ?");
    const std::optional<long> changed =
        recordWrite(m_sql, {bLockFlag ? 1 : 0, lResourceid}, mclsError, false);
    return changed && *changed > 0 ? static_cast<qint32>(*changed) : 0;
}

bool clsResource::CopyRecord(qint32 lResourceid) {
    mclsError = {};
    const ado::ConnectionPtr c = DbConnection();
    if (!recordConnectionOpen(c)) {
        mclsError = recordError();
        return false;
    }
    ado::Transaction t(c);
    if (!t.ok()) {
        mclsError = recordError();
        return false;
    }
    qint32 newId = 0;
    try {
        newId = corvane::GetNextNumber(c, QStringLiteral("RESOURCES"), {}, corvane::kNarrowFieldName);
    } catch (const vb::Error& e) {
        mclsError = recordVbError(e, "clsResource.CopyRecord");
        return false;
    }
    m_sql = QStringLiteral("INSERT INTO resources (ResourceId, IncidentId, RequestNumber, Name, AgencyCode, "
                           "HomeUnitCode, KindCode, "
                           "CheckInDate, ReleaseDate, Remarks) SELECT ?, IncidentId, RequestNumber, Name, "
                           "AgencyCode, HomeUnitCode, "
                           "KindCode, CheckInDate, ReleaseDate, Remarks FROM resources WHERE ResourceId = ?");
    const std::optional<long> copied = recordWrite(m_sql, {newId, lResourceid}, mclsError, true);
    if (!copied || *copied == 0) return false;
    clsDaily daily;
    daily.CopyAllForResource(lResourceid, newId);
    if (daily.mclsError.number != 0) {
        mclsError = daily.mclsError;
        return false;
    }
    clsAirDay air;
    air.CopyAllForResource(lResourceid, newId);
    if (air.mclsError.number != 0) {
        mclsError = air.mclsError;
        return false;
    }
    if (!t.commit()) {
        mclsError = recordError();
        return false;
    }
    return true;
}

bool clsResource::DeleteRecord(qint32 lResourceid) {
    mclsError = {};
    m_sql = QStringLiteral("DELETE FROM resources WHERE resourceid = ?");
    const std::optional<long> deleted = recordWrite(m_sql, {lResourceid}, mclsError, false);
    return deleted && *deleted > 0;
}

QString clsResource::adjustedStart(qint32 resourceId, const QString& start, qint32 incidentId) {
    m_sql = QStringLiteral("SELECT min(activitydt) FROM (SELECT activitydt FROM contractorpost WHERE "
                           "resourceid = ? OR equipmentid IN "
                           "(SELECT equipmentid FROM equipment WHERE resourceid = ?) UNION ALL SELECT "
                           "activitydt FROM personspost "
                           "WHERE personid IN (SELECT personid FROM persons WHERE resourceid = ?)) p");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {resourceId, resourceId, resourceId});
    if (!rs) {
        mclsError = recordError();
        return start;
    }
    const QString firstPosting = rs->Eof() ? QString() : recordDateText(rs->Value(0));
    CloseRecordset(rs);
    QString candidate = EarlierDate(firstPosting, start);
    // Neither a start nor a posting: nothing to bound, the resource stays without a start.
    if (candidate.isEmpty()) return start;
    QString floor = QStringLiteral("01/01/2002");
    for (const IncidentCacheEntry& e : IncidentCache())
        if (e.incidentId == incidentId) {
            floor = e.startDate;
            break;
        }
    candidate = LaterDate(candidate, floor);
    const std::optional<QDate> from = ReadDate(start);
    const std::optional<QDate> to = ReadDate(candidate);
    if (!to || (from && *from <= *to)) return start;
    m_sql = QStringLiteral("UPDATE resources SET assigndate = ? WHERE resourceid = ?");
    const std::optional<long> changed = recordWrite(m_sql, {*to, resourceId}, mclsError, true);
    return changed && *changed > 0 ? candidate : start;
}

void clsResource::AutoDaily(qint32 lIncidentid) {
    mclsError = {};
    const auto progress = [this](float percent) {
        if (m_feedback.progress) m_feedback.progress(percent);
        forms::doEvents();
    };
    // Strike-team and task-force headers carry no rows of their own.
    ExecuteCommand(QStringLiteral(
        "DELETE FROM daily WHERE resourceid IN (SELECT resourceid FROM resources WHERE parentid = -1)"));
    QString where = QStringLiteral(" WHERE (parentid <> -1 OR parentid IS NULL)");
    QVariantList params;
    if (lIncidentid > 0) {
        where += QStringLiteral(" AND incidentid = ?");
        params << lIncidentid;
    }
    m_sql = QStringLiteral("SELECT COUNT(*) FROM Resources") + where;
    ado::RecordsetPtr rs = OpenRecordset(m_sql, params);
    if (!rs) {
        mclsError = recordError();
        return;
    }
    const qint64 count = rs->Eof() ? 0 : rs->Value(0).toLongLong();
    CloseRecordset(rs);
    m_sql = QStringLiteral("SELECT incidentid, ResourceId, KindCode, AgencyCode, AssignDate, CheckInDate, "
                           "ReleaseDate, Status FROM Resources") +
            where + QStringLiteral(" ORDER BY resourceid");
    rs = OpenRecordset(m_sql, params);
    if (!rs) {
        mclsError = recordError();
        return;
    }
    // The rows are read first: the run writes between them on the same connection.
    struct Row {
        QVariant incident;
        qint32 resource;
        QString kind, agency, assign, checkIn, release, status;
    };
    std::vector<Row> rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows.push_back({rs->Value(0), rs->Value(1).toInt(), rs->Value(2).toString(), rs->Value(3).toString(),
                        recordDateText(rs->Value(4)), recordDateText(rs->Value(5)),
                        recordDateText(rs->Value(6)), rs->Value(7).toString()});
    CloseRecordset(rs);

    clsDaily daily;
    clsAirDay air;
    qint64 n = 0;
    for (const Row& row : rows) {
        ++n;
        progress(static_cast<float>(n) / static_cast<float>(count) * 100.0f);
        if (row.incident.isNull()) {
            mclsError = {94, QStringLiteral("Invalid use of Null"), QStringLiteral("clsResource.AutoDaily")};
            return;
        }
        const qint32 incident = row.incident.toInt();
        const QString end =
            row.status.trimmed() == QLatin1String("P") ? QStringLiteral("12/31/2099") : row.release;
        // A failed look-up keeps the start as it was; the run goes on.
        const QString start = adjustedStart(row.resource, EarlierDate(row.assign, row.checkIn), incident);
        if (row.kind.trimmed().isEmpty() || start.isEmpty()) continue;
        const QString form = DailyForm(row.kind).trimmed().toUpper();
        if (form == QLatin1String("E") || form == QLatin1String("O"))
            daily.Auto(row.resource, row.kind, row.agency, start, end);
        else if (form == QLatin1String("A") || form == QLatin1String("T") || form == QLatin1String("H"))
            air.Auto(row.resource, start, end);
    }
    progress(0);
    if (m_feedback.beep)
        m_feedback.beep();
    else
        QApplication::beep();
}

} // namespace fennic
