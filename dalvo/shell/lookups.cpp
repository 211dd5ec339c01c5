#include "dalvo/shell/lookups.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/recordset.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <map>

namespace dalvo {

QVariant LookupArray::value(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return {};
    return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)];
}

bool LookupArray::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return false;
    m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)] = value;
    ++m_version;
    return true;
}

void LookupArray::resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<QVariant> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                value(r, c);
    m_cells = std::move(cells);
    m_rows = rows;
    m_columns = columns;
    ++m_version;
}

void LookupArray::assign(const LookupArray& other) {
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_cells = other.m_cells;
    m_names = other.m_names;
    ++m_version;
}

namespace {

QString truth(bool msde) {
    return msde ? QStringLiteral("1") : QStringLiteral("True");
}

const char* const kAllAccountingCodes =
    "SELECT IncidentName,AccountingCode,AccountingID,AccountingCodes.IncidentID,AgencyCode,IncidentDefault "
    "from "
    "AccountingCodes INNER JOIN Incidents ON AccountingCodes.IncidentID = Incidents.IncidentID "
    "order by IncidentName,IncidentDefault,AccountingCode";

// The rate lines whose display text the program builds (kinds 12 and 13): the statement reads
// the parts, the text is put together after reading, in the form of the dialect.
bool isRateLineDisplay(LookupKind kind) {
    return kind == LookupKind::PrimaryUOM || kind == LookupKind::SpecialUOM;
}

QString rateText(const QVariant& value, bool msde) {
    if (vb::IsNull(value)) return {};
    return vb::Format(value, msde ? QStringLiteral("0.00") : QStringLiteral("Standard"));
}

QString rateLineDisplay(LookupKind kind, const QVariant& rateType, const QVariant& rate,
                        const QVariant& third, bool msde) {
    QString text = vb::Text(rateType) + QStringLiteral("  |  $") + rateText(rate, msde);
    if (kind == LookupKind::PrimaryUOM) return text + QStringLiteral("  |  $") + rateText(third, msde);
    return text + QStringLiteral("  |  ") + vb::Text(third);
}

} // namespace

LookupStatement lookupStatement(LookupKind kind, bool flag, bool msde, qint32 incidentID, qint32 equipmentID,
                                qint32 resourceID) {
    switch (kind) {
    case LookupKind::AccountingCodes:
        if (flag)
            return {QStringLiteral(
                        "SELECT AccountingCode,AccountingID,IncidentID,AgencyCode,IncidentDefault from "
                        "AccountingCodes where IncidentID = ? order by IncidentDefault,AccountingCode"),
                    {incidentID}};
        return {QString::fromLatin1(kAllAccountingCodes), {}};
    case LookupKind::AllAccountingCodes:
        return {QString::fromLatin1(kAllAccountingCodes), {}};
    case LookupKind::Kinds:
        return {QStringLiteral("SELECT KindCode,KindDesc,RequestCat FROM L_Kind order by KindCode"), {}};
    case LookupKind::States:
        return {QStringLiteral("SELECT Code,Description FROM L_State order by code"), {}};
    case LookupKind::Incidents:
        return {QStringLiteral(
                    "SELECT Incidents.IncidentID,IncidentName,IncidentNumber,IncidentLocation,EndDate,"
                    "ParentIncident,IncidentState,AdminName,AdminAddr1,AdminAddr2,AdminCity,AdminState,"
                    "AdminZip,AccountingID,AccountingCode,AccountingCodes.IncidentID AS aIncidentID,"
                    "IncidentDefault,AgencyCode,StartDate FROM Incidents LEFT JOIN AccountingCodes ON "
                    "Incidents.IncidentID = AccountingCodes.IncidentID WHERE AccountingCodes.IncidentID "
                    "IS NULL OR AccountingCodes.IncidentDefault = ") +
                    truth(msde) + QStringLiteral(" ORDER BY IncidentName"),
                {}};
    case LookupKind::Statuses:
        return {QStringLiteral("Select Description, Postable, Code from L_Status where Dalvo = ") +
                    truth(msde) + QStringLiteral(" order by description"),
                {}};
    case LookupKind::Agencies:
        return {QStringLiteral("Select AgencyCode, AgencyDesc from qryAgency where AgencyCode is not Null "
                               "order by AgencyCode"),
                {}};
    case LookupKind::Areas:
        return {QStringLiteral("Select distinct area from L_ClassRates order by area"), {}};
    case LookupKind::Classes:
        return {QStringLiteral("Select distinct class from L_ClassRates order by class"), {}};
    case LookupKind::RateTypes:
        return {QStringLiteral("Select EquipDescription from L_RateType where EquipRate = ") + truth(msde) +
                    QStringLiteral(" order by EquipDescription"),
                {}};
    case LookupKind::UnitsOfMeasure:
        return {QStringLiteral(
                    "Select [Primary],RateType,Rate,GuaranteeAmt,UnitOfMeasureID,EquipmentID,ResourceID,"
                    "Description from UnitOfMeasure where ") +
                    (flag ? QStringLiteral("EquipmentID") : QStringLiteral("ResourceID")) +
                    QStringLiteral(" = ? order by UnitOfMeasureID"),
                {flag ? equipmentID : resourceID}};
    case LookupKind::PrimaryUOM:
        return {
            QStringLiteral("Select RateType,Rate,GuaranteeAmt,UnitOfMeasureID,EquipmentID,ResourceID from "
                           "UnitOfMeasure where EquipmentID = ? and [Primary] = ") +
                truth(msde) + QStringLiteral(" order by UnitOfMeasureID"),
            {equipmentID}};
    case LookupKind::SpecialUOM:
        return {QStringLiteral("Select RateType,Rate,Description,UnitOfMeasureID,EquipmentID,ResourceID from "
                               "UnitOfMeasure where EquipmentID = ? and [Primary] = ") +
                    (msde ? QStringLiteral("0") : QStringLiteral("False")) +
                    QStringLiteral(" order by UnitOfMeasureID"),
                {equipmentID}};
    case LookupKind::PostableStatuses:
        return {QStringLiteral("SELECT L_Status.Code, L_Status.Description From L_Status WHERE "
                               "(((L_Status.Postable)=") +
                    truth(msde) + QStringLiteral("))"),
                {}};
    }
    return {};
}

void LoadLookupArray(LookupKind kind, LookupArray& array, bool flag) {
    const LookupStatement statement =
        lookupStatement(kind, flag, gMSDE, gIncidentID, gEquipmentID, gResourceID);
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(statement.sql, gConnection, statement.params, ado::CursorType::Static,
                 ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);

    const bool display = isRateLineDisplay(kind);
    const int fields = rs.Fields().Count();
    const int columns = display ? fields + 1 : fields;
    QStringList names;
    if (display) names << QStringLiteral("Info");
    for (int f = 0; f < fields; ++f)
        names << rs.Fields(f).Name();

    std::vector<std::vector<QVariant>> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        if (display) row.push_back(rateLineDisplay(kind, rs.Value(0), rs.Value(1), rs.Value(2), gMSDE));
        for (int f = 0; f < fields; ++f)
            row.push_back(rs.Value(f));
        rows.push_back(std::move(row));
    }
    rs.Close();

    if (rows.empty()) {
        if (kind == LookupKind::UnitsOfMeasure) {
            array.resize(0, 8);
        } else {
            array.resize(0, 0);
            array.resize(1, 1);
            array.setValue(0, 0, QString());
        }
        array.setFieldNames(names);
        return;
    }
    array.resize(0, 0);
    array.resize(static_cast<int>(rows.size()), columns);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            array.setValue(static_cast<int>(r), c, rows[r][static_cast<size_t>(c)]);
    array.setFieldNames(names);
}

int FindInLookupArray(const LookupArray& array, int column, const QVariant& value, int column2,
                      const QVariant& value2) {
    if (column < 0 || column >= array.columnCount()) return -1;
    if (column2 != -1 && (column2 < 0 || column2 >= array.columnCount())) return -1;
    const QString wanted = vb::Text(value);
    const QString wanted2 = vb::Text(value2);
    for (int row = 0; row < array.rowCount(); ++row) {
        if (vb::Text(array.value(row, column)).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        if (column2 != -1 && vb::Text(array.value(row, column2)).compare(wanted2, Qt::CaseInsensitive) != 0)
            continue;
        return row;
    }
    return -1;
}

namespace {
std::map<LookupKind, LookupArray>& arrays() {
    static std::map<LookupKind, LookupArray> all;
    return all;
}
} // namespace

LookupArray& lookupArray(LookupKind kind) {
    return arrays()[kind];
}

void ClearLookupArrays() {
    for (auto& [kind, array] : arrays()) {
        array.clear();
        array.setFieldNames({});
    }
}

} // namespace dalvo
