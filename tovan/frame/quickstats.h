#pragma once
// What the quick statistics panel shows, computed without a window: the scope, the three order
// counts, the personnel sum and the statements of the two grids.

#include "platform/ado/types.h"

#include <QString>
#include <QVariant>

namespace tovan {

struct QuickStatsScope {
    bool oneIncident = false;
    qint32 incidentId = 0;
    bool incidentMode = false; // mode "inc": C, P and S are committed; else F as well
};
// One incident when mult_inc is "separate", the id is above 0 and the selector's text is not blank.
QuickStatsScope QuickStatsScopeOf(const QString& multInc, qint32 incidentId, const QString& selectorText,
                                  const QString& mode);

struct QuickStatsCounts {
    qint64 totalOrders = 0;
    qint64 committed = 0;
    qint64 released = 0;
    QVariant personnel; // Null when no resource qualifies
};
// Reads the counts; false with the error's text (the counts are then not to be shown).
bool ReadQuickStatsCounts(const ado::ConnectionPtr& connection, const QuickStatsScope& scope,
                          QuickStatsCounts* out, QString* error);

// The statements of the kinds grid and the orders grid.
QString QuickStatsKindsSql(const QuickStatsScope& scope);
QString QuickStatsOrdersSql(const QuickStatsScope& scope);

// How the panel shows a kind code ("HC1" is "Handcrew ty 1"); other codes as stored.
QString QuickStatsKindLabel(const QString& code);
// The orders grid labels only E, D, H, ES and W.
QString QuickStatsOrderLabel(const QString& code);

} // namespace tovan
