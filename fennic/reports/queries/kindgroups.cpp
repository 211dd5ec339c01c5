#include "fennic/frame/basdatabase.h"
#include "fennic/reports/queries/querybuild.h"

namespace fennic {

QList<int> GetOverheadKindLikeIds() {
    bool ok = false;
    return reportsql::overheadKindLikeIds(&ok);
}

std::optional<int> GetDirectOverheadKindLikeId() {
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT kindluid FROM l_kindgrouprpt WHERE groupcode = 'OD' AND "
                                     "kindrptgroup = 'KindLike' ORDER BY kindluid"));
    if (!rs) return std::nullopt;
    std::optional<int> id;
    if (!rs->Eof()) id = rs->Value(0).toInt();
    CloseRecordset(rs);
    return id;
}

QStringList GetOverheadKindCodes() {
    QStringList codes;
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT K.kindcode FROM l_kind K JOIN l_kindgrouprpt G ON G.kindluid = K.kindlike"
                       " WHERE G.groupcode IN ('OS','OD') AND G.kindrptgroup = 'KindLike'"
                       " ORDER BY K.kindcode"));
    if (!rs) return codes;
    while (!rs->Eof()) {
        codes.append(rs->Value(0).toString());
        rs->MoveNext();
    }
    CloseRecordset(rs);
    return codes;
}

} // namespace fennic
