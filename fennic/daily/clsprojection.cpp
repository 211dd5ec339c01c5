#include "fennic/daily/clsprojection.h"

#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"

namespace fennic {

void clsProjection::Delete(qint32 lProjectionGroupId) {
    const ado::ConnectionPtr c = DbConnection();
    if (!c || c->State() != ado::ObjectState::Open) return;
    ado::Transaction t(c);
    if (!t.ok()) return;
    long affected = 0;
    if (!c->Execute(QStringLiteral("DELETE FROM projection WHERE projectiongroupid = ?"),
                    {lProjectionGroupId}, &affected))
        return;
    if (!c->Execute(QStringLiteral("DELETE FROM projectiongroup WHERE projectiongroupid = ?"),
                    {lProjectionGroupId}, &affected))
        return;
    t.commit();
}

void clsProjection::UpdateSupport(const QString& sDate, qint32 lProjectionGroupId, bool bFlowDown) {
    const std::optional<QDate> day = ReadDate(sDate);
    if (!day) return;
    // One statement: the sum and every support row it sets change together.
    ExecuteSQL(
        QStringLiteral("UPDATE projection SET people = s.people, quantity = s.people "
                       "FROM (SELECT sum(people)::integer AS people FROM projection "
                       "WHERE projectiongroupid = ? AND projectiontype = 'D' AND projectiondate >= ? "
                       "AND projectiondate < ?) s "
                       "WHERE projectiongroupid = ? AND projectiontype = 'S' AND projectiondate >= ?%1")
            .arg(bFlowDown ? QString() : QStringLiteral(" AND projectiondate < ?")),
        bFlowDown ? QVariantList{lProjectionGroupId, *day, day->addDays(1), lProjectionGroupId, *day}
                  : QVariantList{lProjectionGroupId, *day, day->addDays(1), lProjectionGroupId, *day,
                                 day->addDays(1)});
}

} // namespace fennic
