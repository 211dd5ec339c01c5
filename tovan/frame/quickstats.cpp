#include "tovan/frame/quickstats.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/value.h"

namespace tovan {

QuickStatsScope QuickStatsScopeOf(const QString& multInc, qint32 incidentId, const QString& selectorText,
                                  const QString& mode) {
    QuickStatsScope scope;
    scope.oneIncident =
        multInc == QLatin1String("separate") && incidentId > 0 && !selectorText.trimmed().isEmpty();
    scope.incidentId = scope.oneIncident ? incidentId : 0;
    scope.incidentMode = mode == QLatin1String("inc");
    return scope;
}

namespace {

bool readOne(const ado::ConnectionPtr& connection, const QString& sql, const QVariantList& params,
             QVariant* out, QString* error) {
    auto rs = ado::Recordset::create();
    if (!rs->Open(sql, connection, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        if (error) *error = rs->Errors().Description();
        return false;
    }
    *out = rs->Eof() ? QVariant() : rs->Value(0);
    rs->Close();
    return true;
}

} // namespace

bool ReadQuickStatsCounts(const ado::ConnectionPtr& connection, const QuickStatsScope& scope,
                          QuickStatsCounts* out, QString* error) {
    const QString committed =
        scope.incidentMode ? QStringLiteral("('C','P','S')") : QStringLiteral("('C','P','S','F')");
    const QString incident = scope.oneIncident ? QStringLiteral(" and r.incidentid = ?") : QString();
    QVariantList params;
    if (scope.oneIncident) params << scope.incidentId;
    const QString orders =
        QStringLiteral("select count(*) from resources r where r.parentid in (0, -1)") + incident;
    QVariant value;
    if (!readOne(connection, orders, params, &value, error)) return false;
    out->totalOrders = vb::Nz(value).toLongLong();
    if (!readOne(connection, orders + QStringLiteral(" and r.status in ") + committed, params, &value, error))
        return false;
    out->committed = vb::Nz(value).toLongLong();
    if (!readOne(connection, orders + QStringLiteral(" and r.status in ('D','R')"), params, &value, error))
        return false;
    out->released = vb::Nz(value).toLongLong();
    // Headers are not summed, their components are; a component whose header is gone is not.
    const QString personnel =
        QStringLiteral("select sum(r.numberpersonnel) from resources r where r.status in ") + committed +
        QStringLiteral(" and (r.parentid = 0 or (r.parentid > 0 and exists (select 1 from resources h where "
                       "h.resourceid = r.parentid)))") +
        incident;
    if (!readOne(connection, personnel, params, &value, error)) return false;
    out->personnel = value;
    return true;
}

QString QuickStatsKindsSql(const QuickStatsScope& scope) {
    const QString view =
        scope.incidentMode ? QStringLiteral("q_quickstats_inc") : QStringLiteral("q_quickstats_dsp");
    if (!scope.oneIncident) return QStringLiteral("select * from ") + view;
    return QStringLiteral("select * from ") + view + QStringLiteral("2 where incidentid = ") +
           QString::number(scope.incidentId);
}

QString QuickStatsOrdersSql(const QuickStatsScope& scope) {
    if (!scope.oneIncident) return QStringLiteral("select * from q_quickstats_orders");
    return QStringLiteral("select * from q_quickstats_orders2 where incidentid = ") +
           QString::number(scope.incidentId);
}

QString QuickStatsKindLabel(const QString& code) {
    static const std::pair<const char*, const char*> labels[] = {
        {"HC1", "Handcrew ty 1"},  {"HC2", "Handcrew ty 2"},  {"HCU", "Handcrew ty u"},
        {"HCS1", "Handcrew ST 1"}, {"HCS2", "Handcrew ST 2"}, {"HCSU", "Handcrew ST u"},
        {"D", "Dozers"},           {"E", "Engines"},          {"ES", "Engine ST"},
        {"H", "Helicopters"},      {"W", "Water Tenders"},
    };
    for (const auto& [c, label] : labels)
        if (code == QLatin1String(c)) return QString::fromLatin1(label);
    return code;
}

QString QuickStatsOrderLabel(const QString& code) {
    static const char* const labelled[] = {"E", "D", "H", "ES", "W"};
    for (const char* c : labelled)
        if (code == QLatin1String(c)) return QuickStatsKindLabel(code);
    return code;
}

} // namespace tovan
