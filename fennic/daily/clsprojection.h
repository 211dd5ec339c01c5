#pragma once
// The two operations on a projection's rows the Projections window needs besides its grids.

#include <QString>

namespace fennic {

class clsProjection {
public:
    // The projection and every row of it, together or not at all.
    void Delete(qint32 lProjectionGroupId);
    // The support rows of the day (with bFlowDown also of every later day) get the people of
    // the day's day rows.
    void UpdateSupport(const QString& sDate, qint32 lProjectionGroupId, bool bFlowDown);
};

} // namespace fennic
