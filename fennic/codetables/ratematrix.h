#pragma once
// The price list of one kind in one rate area: a unit cost per rate type (rows) and rate group
// (columns), read from l_rates and written back cell by cell.

#include "fennic/codetables/records.h"
#include "platform/forms/rowsource.h"

#include <vector>

namespace fennic {

struct RateTypeEntry {
    qint32 ratetypeid = 0;
    QString ratetypecode;
};
struct RateGroupEntry {
    qint32 rategroupid = 0;
    QString rategroupcode;
};
struct RateCell {
    qint32 RatesId = 0;
    bool Standard = false;
    QString Comment;
    double UnitCost = 0;
    QString StoredComment; // as read, to tell a changed comment
};

class clsRateMatrix {
public:
    std::vector<RateTypeEntry> RateTypeList;
    // Entry 0 holds no group.
    std::vector<RateGroupEntry> RateGroupList{RateGroupEntry{}};
    std::vector<std::vector<RateCell>> RateMatrix;
    forms::XArray RateArray;
    QString CurrentKindCode;
    qint32 SelectedAreaId = 0;
    bool RatesChanged = false;
    clsRate mclsRate;

    void LoadRateTypes();
    void LoadRateGroups();
    int FindRateTypeIndex(qint32 id) const;
    int FindRateGroupIndex(qint32 id) const;
    int rateTypes() const { return static_cast<int>(RateTypeList.size()); }
    int rateGroups() const { return static_cast<int>(RateGroupList.size()) - 1; }
    // Rebuilds the matrix and the array for a kind and an area; the changes pending go.
    // False when the rates could not be read: the matrix keeps what it held.
    bool LoadRateMatrix(const QString& kindCode, qint32 areaId);
    // Writes every changed cell (rate or comment), then loads the matrix again.
    // False when a write failed: nothing is stored and the matrix stays as typed.
    bool SaveRateMatrix(const QDate& today);
    // The first cell, row by row, holding a typed comment but no rate: a row of l_rates needs
    // its unit cost, so such a comment has nowhere to be stored. False when there is none.
    bool CommentWithoutRate(int& row, int& col) const;
    // A cell's text as a unit cost; false for a text that is no number.
    static bool cellValue(const QString& text, float& value);
};

} // namespace fennic
