#include "tovan/frame/lookups.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "tovan/frame/globals.h"

namespace tovan {

namespace {

// Loads every row of the statement into the array, rows by columns from 0.
bool loadArray(forms::XArray& array, const QString& object, const QString& sql, QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(sql, gCheckinConnection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        if (error) *error = object + QStringLiteral(": ") + rs->Errors().Description();
        return false;
    }
    const int columns = rs->Fields().Count();
    std::vector<std::vector<QVariant>> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(rs->Value(c));
        rows.push_back(std::move(row));
    }
    rs->Close();
    array.clear();
    array.redim(0, static_cast<int>(rows.size()) - 1, 0, columns - 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            array.setValue(r, c, rows[r][c]);
    return true;
}

} // namespace

bool LoadLookupLists(QString* error) {
    LookupArrays& a = gLookupArrays;
    const QString kinds = QStringLiteral(
        "select kindcode, kinddesc, RequestCat from l_kind where not kindcode is null order by kindcode");
    const QString statuses = QStringLiteral("select code, description from l_status order by code");
    const struct {
        forms::XArray* array;
        const char* object;
        QString sql;
    } lists[] = {
        {&a.Agencies, "l_agency",
         QStringLiteral(
             "select agencycode, agencydesc from l_agency where agencycode <> '' order by agencycode")},
        {&a.Configurations, "L_Config",
         QStringLiteral("SELECT Code, Description FROM L_Config ORDER BY Code")},
        {&a.HomeUnits, "L_HomeUnit",
         QStringLiteral(
             "SELECT HomeUnitCode, HomeUnitDesc, AgencyCode FROM L_HomeUnit WHERE HomeUnitCode <> '' "
             "ORDER BY HomeUnitCode")},
        {&a.Jetports, "L_Jetport",
         QStringLiteral("SELECT Code, Description, State FROM L_Jetport ORDER BY Description, State")},
        {&a.Kinds, "l_kind", kinds},
        {&a.RosterKinds, "l_kind", kinds},
        {&a.States, "L_State", QStringLiteral("SELECT Code, Description FROM L_State ORDER BY Code")},
        {&a.Statuses, "l_status", statuses},
        {&a.RosterStatuses, "l_status", statuses},
        {&a.TravelMethods, "l_TravelMethod",
         QStringLiteral("select code, description from l_TravelMethod order by code")},
    };
    for (const auto& list : lists)
        if (!loadArray(*list.array, QString::fromLatin1(list.object), list.sql, error)) return false;
    return LoadIncidentList(error);
}

bool LoadIncidentList(QString* error) {
    return loadArray(
        gIncidentList, QStringLiteral("Incidents"),
        QStringLiteral("SELECT IncidentName, IncidentNumber, IncidentID, StartDate FROM Incidents ORDER "
                       "BY IncidentID"),
        error);
}

} // namespace tovan
