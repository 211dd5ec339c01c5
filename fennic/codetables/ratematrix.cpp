/*
 * Holds the unit costs of one kind in one area in two parallel forms: RateMatrix keeps what was
 * stored for each cell, and RateArray keeps the values a grid shows and edits. The rate type and
 * rate group lists must be loaded first, because their sizes and order fix the rows and columns of
 * both. LoadRateMatrix then fills the cells from l_rates. SaveRateMatrix compares the two forms to
 * choose an insert, an update or a delete for each cell, and reloads so that new keys are known.
 */
#include "fennic/codetables/ratematrix.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"

#include <QDate>

namespace fennic {

// The text is parsed as a double and then narrowed to single precision, the precision in which
// costs are held and compared here. On false, `value` keeps what the caller put in it.
bool clsRateMatrix::cellValue(const QString& text, float& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return false;
    value = static_cast<float>(v);
    return true;
}

// The size tests matter before the first load, when the lists may be filled while RateMatrix is
// still empty. Cells with a RatesId are passed over: their comment already has a row.
bool clsRateMatrix::CommentWithoutRate(int& row, int& col) const {
    for (int i = 0; i < rateTypes() && i < static_cast<int>(RateMatrix.size()); ++i)
        for (int j = 1; j <= rateGroups() && j < static_cast<int>(RateMatrix[i].size()); ++j) {
            const RateCell& c = RateMatrix[i][j];
            if (c.RatesId == 0 && !c.Comment.trimmed().isEmpty() &&
                RateArray.value(i, j).toString().trimmed().isEmpty()) {
                row = i;
                col = j;
                return true;
            }
        }
    return false;
}

void clsRateMatrix::LoadRateTypes() {
    RateTypeList.clear();
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT ratetypeid, ratetypecode FROM l_ratetype ORDER BY ratetypecode"));
    while (rs && !rs->Eof()) {
        RateTypeList.push_back({rs->Value(0).toInt(), rs->Value(1).toString()});
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
}

void clsRateMatrix::LoadRateGroups() {
    // The one blank entry put back first keeps group j at index j, in step with grid column j;
    // column 0 belongs to the rate type codes.
    RateGroupList.assign(1, RateGroupEntry{});
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT rategroupid, rategroupcode FROM l_rategroup ORDER BY rategroupcode"));
    while (rs && !rs->Eof()) {
        RateGroupList.push_back({rs->Value(0).toInt(), rs->Value(1).toString()});
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
}

int clsRateMatrix::FindRateTypeIndex(qint32 id) const {
    for (int i = 0; i < rateTypes(); ++i)
        if (RateTypeList[i].ratetypeid == id) return i;
    return -1;
}

// The search starts at the blank entry, so an id of 0 answers 0 and not -1. Callers that need a
// real group must therefore test for j >= 1, as LoadRateMatrix does.
int clsRateMatrix::FindRateGroupIndex(qint32 id) const {
    for (int j = 0; j <= rateGroups(); ++j)
        if (RateGroupList[j].rategroupid == id) return j;
    return -1;
}

bool clsRateMatrix::LoadRateMatrix(const QString& kindCode, qint32 areaId) {
    // In key order, so that of several rows for one cell the newest is the one shown. The
    // matrix shown stays when the rates cannot be read.
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT ratesid, ratetypeid, rategroupid, unitcost, comment, standard FROM l_rates "
                       "WHERE kindcode = ? AND areaid = ? ORDER BY ratesid"),
        {kindCode, areaId});
    if (!rs) return false;
    RatesChanged = false;
    const int n = rateTypes(), m = rateGroups();
    RateArray.clear();
    // The bounds are inclusive: 3 types and 4 groups give rows 0 to 2 and columns 0 to 4, with the
    // type's code in column 0.
    RateArray.redim(0, n - 1, 0, m);
    RateMatrix.assign(n, std::vector<RateCell>(m + 1));
    for (int i = 0; i < n; ++i) {
        RateArray.setValue(i, 0, RateTypeList[i].ratetypecode);
        for (int j = 1; j <= m; ++j)
            RateArray.setValue(i, j, QString());
    }
    while (!rs->Eof()) {
        const int i = FindRateTypeIndex(rs->Value(1).toInt());
        const int j = FindRateGroupIndex(rs->Value(2).toInt());
        const QVariant cost = rs->Value(3);
        // A row of an unlisted rate type or group, or without a cost, has no cell.
        if (i >= 0 && j >= 1 && !cost.isNull()) {
            const float single = static_cast<float>(cost.toDouble());
            RateCell& c = RateMatrix[i][j];
            c.RatesId = rs->Value(0).toInt();
            c.Comment = c.StoredComment = rs->Value(4).isNull() ? QString() : rs->Value(4).toString();
            c.Standard = rs->Value(5).toInt() != 0;
            // Narrowed to single and widened again, so that an untouched cell compares equal in
            // SaveRateMatrix and causes no write.
            c.UnitCost = static_cast<double>(single);
            RateArray.setValue(i, j, single);
        }
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    return true;
}

bool clsRateMatrix::SaveRateMatrix(const QDate& today) {
    const QString date = today.toString(QStringLiteral("MM/dd/yyyy"));
    // A write that failed (not one that found no row) ends the save, said in the error box
    // unless its record said it already.
    const auto written = [this](bool ok, bool told = false) {
        if (ok || mclsRate.mclsError.number == 0) return true;
        if (!told) ShowAppError(mclsRate.mclsError);
        return false;
    };
    // In one transaction: a link lost on the way leaves every rate as it was stored, and the
    // matrix as typed, to apply again.
    const bool saved = WriteInTransaction([&] {
        for (int i = 0; i < rateTypes(); ++i) {
            for (int j = 1; j <= rateGroups(); ++j) {
                const QString v = RateArray.value(i, j).toString().trimmed();
                const RateCell& c = RateMatrix[i][j];
                float value = 0;
                // A text that is no number is skipped: the stored row is neither changed nor
                // deleted.
                if (!v.isEmpty() && !cellValue(v, value)) continue;
                auto fill = [&] {
                    mclsRate.KindCode = CurrentKindCode;
                    mclsRate.RateGroupId = RateGroupList[j].rategroupid;
                    mclsRate.RateTypeId = RateTypeList[i].ratetypeid;
                    mclsRate.UnitCost = static_cast<double>(value);
                    mclsRate.AreaId = SelectedAreaId;
                    mclsRate.Standard = 0;
                    mclsRate.setComment(c.Comment);
                    mclsRate.UpdatedDate = date;
                };
                // The stored key and the text decide together. With RatesId 12, an empty text
                // deletes and "4.5" updates; with RatesId 0, "4.5" inserts and an empty text does
                // nothing. A cleared standard rate is not deleted, so the reload at the end shows
                // it again.
                if (c.RatesId > 0 && v.isEmpty()) {
                    if (!c.Standard && !written(mclsRate.DeleteRecord(c.RatesId))) return false;
                } else if (c.RatesId > 0) {
                    // Unchanged at single precision, and the same comment: nothing to write.
                    if (value == static_cast<float>(c.UnitCost) && c.Comment == c.StoredComment) continue;
                    fill();
                    mclsRate.RateId = c.RatesId;
                    if (!written(mclsRate.UpdateRecord())) return false;
                } else if (!v.isEmpty()) {
                    fill();
                    if (!written(mclsRate.InsertRecord(), true)) return false;
                }
            }
        }
        return true;
    });
    if (!saved) {
        TellLostOrRefused();
        return false;
    }
    // Inserted cells still have RatesId 0 here. Without this reload the next save would insert
    // them a second time.
    LoadRateMatrix(CurrentKindCode, SelectedAreaId);
    return true;
}

} // namespace fennic
