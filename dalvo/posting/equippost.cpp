#include "dalvo/posting/equippost.h"

#include "corvane/dberror.h"
#include "dalvo/posting/business.h"
#include "dalvo/posting/modmath.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace dalvo {

// Named rather than anonymous: the unity build shares one namespace among the target's files.
namespace equippost_detail {

const QTime kEquipMidnight(0, 0);
const QTime kEquipAfterMidnight(0, 1);
const QString kHourly = QStringLiteral("Hourly");
const QString kDaily = QStringLiteral("Daily");

bool countedByReading(const QString& rateType) {
    return rateType == QLatin1String("Mileage") || rateType == QLatin1String("Units") ||
           rateType == QLatin1String("Each");
}

// Rate types whose units may be posted once a day.
bool postedOncePerDay(const QString& rateType) {
    return rateType == QLatin1String("Each") || rateType == QLatin1String("Mileage") || rateType == kDaily;
}

QVariant nullTime() {
    return QVariant(QMetaType::fromType<QTime>());
}

QVariant money(vb::Currency value) {
    return QVariant::fromValue(value);
}

struct ColumnValue {
    QString column;
    QVariant value;
};

// A ContractorPost row to store under its key: the columns it writes, in order.
struct PlannedRow {
    qint32 id = 0;
    std::vector<ColumnValue> values;
};

// What one posting writes once every question has been answered.
struct EquipmentPlan {
    std::vector<qint32> deleted;
    std::vector<PlannedRow> rows;

    void take(EquipmentPlan&& other) {
        deleted.insert(deleted.end(), other.deleted.begin(), other.deleted.end());
        for (PlannedRow& row : other.rows)
            rows.push_back(std::move(row));
    }
    bool empty() const { return deleted.empty() && rows.empty(); }
};

bool rowStored(qint32 id) {
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ContractorPostID FROM ContractorPost WHERE ContractorPostID = ?"),
                 gConnection, {id}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    return !rs.Eof();
}

// A row already stored under the key is updated in place, its other columns kept.
void storeRow(const PlannedRow& row) {
    QStringList columns;
    QVariantList params;
    for (const ColumnValue& v : row.values) {
        columns << v.column;
        params << v.value;
    }
    QString sql;
    if (rowStored(row.id)) {
        sql = QStringLiteral("UPDATE ContractorPost SET ") + columns.join(QStringLiteral(" = ?, ")) +
              QStringLiteral(" = ? WHERE ContractorPostID = ?");
        params << row.id;
    } else {
        sql = QStringLiteral("INSERT INTO ContractorPost (ContractorPostID, ") +
              columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?") +
              QStringLiteral(", ?").repeated(columns.size()) + QStringLiteral(")");
        params.prepend(row.id);
    }
    if (!gConnection->Execute(sql, params)) corvane::raiseDbError(gConnection);
}

// Deletes the overwritten rows and stores the new ones, all or nothing. Raises.
void writePlan(const EquipmentPlan& plan) {
    if (plan.empty()) return;
    corvane::requireOpen(gConnection);
    ado::Transaction transaction(gConnection);
    if (!transaction.ok()) corvane::raiseDbError(gConnection);
    std::map<qint32, std::vector<QDate>> days;
    for (const PlannedRow& row : plan.rows) {
        QVariant equipment, day;
        for (const ColumnValue& v : row.values) {
            if (v.column == QLatin1String("EquipmentID")) equipment = v.value;
            if (v.column == QLatin1String("ActivityDT")) day = v.value;
        }
        if (!vb::IsNull(equipment) && day.isValid() && !vb::IsNull(day))
            days[vb::CLng(equipment)].push_back(vb::CDate(day).date());
    }
    for (const auto& [equipment, dates] : days)
        RequireUninvoicedDays(true, equipment, dates);
    std::vector<qint32> deleted = plan.deleted;
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    for (const qint32 id : deleted)
        DeleteRecordById(QStringLiteral("ContractorPost"), id, QStringLiteral("ContractorPostID"));
    for (const PlannedRow& row : plan.rows)
        storeRow(row);
    if (!transaction.commit()) corvane::raiseDbError(gConnection);
}

void showFailure(const std::exception& failure, const QString& routine) {
    ErrMsg = ShowPostingError(failure, routine);
}

// Units of one side by its rate type: hours, days with both ends counted, or the difference of
// the readings.
float sideUnits(const QString& rateType, const QTime& start, const QTime& stop, const QDate& day,
                const QDate& endDate, float startNum, float stopNum) {
    if (rateType == kHourly) return HoursBetween(start, stop);
    if (rateType == kDaily) return static_cast<float>(day.daysTo(endDate) + 1);
    if (countedByReading(rateType)) return std::fabs(stopNum - startNum);
    return 0.0f;
}

bool postsPrimary(const QString& option) {
    return option == QLatin1String("Primary") || option == QLatin1String("Both");
}

bool postsSpecial(const QString& option) {
    return option == QLatin1String("Special") || option == QLatin1String("Both");
}

// The row a posting stores. Without its special quantity (the second half of a split whose
// special side is not hourly) the special side keeps only its unit of measure and rate.
PlannedRow plannedRow(const EquipmentPosting& p, const EquipmentUnits& u, bool specialQuantity) {
    const QString& primary = u.primaryRateType;
    const QString& special = u.specialRateType;
    PlannedRow row;
    row.id = p.contractorPostID;
    auto add = [&row](const char* column, const QVariant& value) {
        row.values.push_back({QString::fromLatin1(column), value});
    };
    add("EquipmentID", p.equipmentID);
    add("ActivityDT", p.activityDT);
    add("UOM", primary);
    add("SUOM", special);
    add("Rate", money(gPrimaryRate));
    add("SRate", money(gSpecialRate));
    add("GuarAmt", money(gPrimaryGuarantee));
    if (postsPrimary(p.postOption)) {
        if (primary == kHourly) {
            add("StartTime", p.startTime);
            add("StopTime", p.stopTime);
        }
        if (countedByReading(primary)) {
            add("StartNum", p.startNum);
            add("StopNum", p.stopNum);
        }
        const float units =
            sideUnits(primary, p.startTime, p.stopTime, p.activityDT, p.endDate, p.startNum, p.stopNum);
        add("Units", units);
        add("Amt", money(ComputeAmount(units, gPrimaryRate, 0.0f, 1.0f)));
    }
    if (postsSpecial(p.postOption) && !special.isEmpty()) {
        if (special == kHourly) {
            add("SStartTime", p.sStartTime);
            add("SStopTime", p.sStopTime);
        }
        if (countedByReading(special) && specialQuantity) {
            add("SStartNum", p.sStartNum);
            add("SStopNum", p.sStopNum);
        }
        const float units = specialQuantity ? sideUnits(special, p.sStartTime, p.sStopTime, p.sActivityDT,
                                                        p.sEndDate, p.sStartNum, p.sStopNum)
                                            : 0.0f;
        add("SUnits", units);
        add("SAmt", money(ComputeAmount(units, gSpecialRate, 0.0f, 1.0f)));
    }
    add("AccountingID", p.accountingID);
    add("ResourceID", p.resourceID);
    return row;
}

// The owner column of the equipment's rows: the legacy file may key them by resource.
bool keyedByEquipment() {
    return gMSDE || gPostByEquipment;
}

// The key of another row of the equipment on the day that already holds units of this rate type
// on the side's unit of measure (the last by key); 0 when none. Raises.
qint32 alreadyPostedKey(const EquipmentPosting& p, const QDate& day, bool special, const QString& rateType) {
    const QString owner = keyedByEquipment() ? QStringLiteral("EquipmentID") : QStringLiteral("ResourceID");
    const QString sql =
        QStringLiteral(
            "SELECT ContractorPostID FROM ContractorPost WHERE %1 = ? AND ActivityDT >= ? AND "
            "ActivityDT < ? AND ContractorPostID <> ? AND %2 = ? AND %3 > 0 ORDER BY ContractorPostID")
            .arg(owner, special ? QStringLiteral("SUOM") : QStringLiteral("UOM"),
                 special ? QStringLiteral("SUnits") : QStringLiteral("Units"));
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(sql, gConnection,
                 {keyedByEquipment() ? p.equipmentID : p.resourceID, day, day.addDays(1), p.contractorPostID,
                  rateType},
                 ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    qint32 key = 0;
    for (; !rs.Eof(); rs.MoveNext())
        key = vb::CLng(rs.Value(0));
    return key;
}

constexpr int kQuestionIcon = 2;

// Offers the overlapped rows of a side for overwriting. False when the posting is cancelled.
bool overlapAnswered(const EquipmentPosting& p, const EquipmentUnits& u, bool special, EquipmentPlan& own) {
    const QTime start = special ? p.sStartTime : p.startTime;
    const QTime stop = special ? p.sStopTime : p.stopTime;
    vYNMS = 0;
    const QString report =
        CheckEquipmentOverlap(p.activityDT, p.equipmentID, p.resourceID, p.contractorPostID, start, stop,
                              special ? QStringLiteral("Special") : p.postOption);
    if (report.isEmpty()) return true;
    const QString side = special ? QStringLiteral("SPECIAL") : QStringLiteral("PRIMARY");
    const qint32 answer = ConfirmBox(
        QStringLiteral("Overlapping Hours %1 UOM:").arg(side),
        u.equipmentName +
            QStringLiteral("\r\nThis resource already has time posted against a %1 UOM for this date & time: "
                           "\r\n\r\n")
                .arg(side) +
            report,
        QStringLiteral("WARNING: Overwrite will delete ALL previous posts(Primary and Special) with "
                       "overlapping hours identified above!\r\nSelect option below..."),
        kQuestionIcon, cbPostAnyway, true);
    if (answer == cbCancelPost) {
        vYNMSc = true;
        return false;
    }
    if (answer == cbOverwrite) {
        const std::vector<qint32> ids = OverlappedIDs();
        own.deleted.insert(own.deleted.end(), ids.begin(), ids.end());
    }
    return true;
}

// Offers a day, mile or piece count already posted on the side for overwriting. False when the
// posting is cancelled.
bool alreadyPostedAnswered(const EquipmentPosting& p, bool special, const QString& rateType,
                           EquipmentPlan& own) {
    const qint32 key = alreadyPostedKey(p, special ? p.sActivityDT : p.activityDT, special, rateType);
    if (key <= 0) return true;
    const QString text = special ? QStringLiteral("\r\nThis resource already has a Speacial UOM of ")
                                 : QStringLiteral("\r\nThis resource already has a Primary UOM of ");
    const qint32 answer = ConfirmBox(
        QStringLiteral("Already Posted:"), text + rateType + QStringLiteral(" posted for this date: \r\n"),
        QStringLiteral("Select option below..."), kQuestionIcon, cbPostAnyway, true);
    if (answer == cbCancelPost) return false;
    if (answer == cbOverwrite) own.deleted.push_back(key);
    return true;
}

QVariant planPosting(const EquipmentPosting& p, const EquipmentUnits& u, EquipmentPlan& plan,
                     bool specialQuantity = true);

bool cancelled(const QVariant& result) {
    return result.typeId() == QMetaType::Int && result.toInt() == -1;
}

// Both halves of a posting over midnight, or neither: a cancel in either half cancels the
// posting.
QVariant planSplit(const EquipmentPosting& p, const EquipmentUnits& u, EquipmentPlan& plan, bool special) {
    EquipmentPosting first = p;
    EquipmentPosting second = p;
    second.contractorPostID = GetNextNumber(QStringLiteral("ContractorPost"));
    bool secondSpecialQuantity = true;
    if (special) {
        first.activityDT = first.sActivityDT = p.sActivityDT;
        first.sStopTime = kEquipMidnight;
        second.activityDT = second.sActivityDT = p.sActivityDT.addDays(1);
        second.sStartTime = kEquipAfterMidnight;
    } else {
        first.stopTime = kEquipMidnight;
        second.activityDT = p.activityDT.addDays(1);
        second.startTime = kEquipAfterMidnight;
        if (p.postOption == QLatin1String("Both")) {
            first.sStopTime = kEquipMidnight;
            second.sStartTime = kEquipAfterMidnight;
            // A special day, count or reading is paid once, on the first half.
            secondSpecialQuantity = u.specialRateType == kHourly;
        }
    }
    EquipmentPlan halves;
    if (cancelled(planPosting(first, u, halves))) return -1;
    if (cancelled(planPosting(second, u, halves, secondSpecialQuantity))) return -1;
    plan.take(std::move(halves));
    return 1;
}

// Asks every question of one posting and adds what it writes to the plan: the key as text when
// it stores a row, 1 when split or the split was declined, -1 when cancelled. Raises.
QVariant planPosting(const EquipmentPosting& p, const EquipmentUnits& u, EquipmentPlan& plan,
                     bool specialQuantity) {
    EquipmentPlan own;
    if (postsPrimary(p.postOption)) {
        const QString& rateType = u.primaryRateType;
        if (rateType == kHourly) {
            if (SpansMidnight(p.startTime, p.stopTime)) {
                if (!ConfirmMidnightSplit()) return 1;
                return planSplit(p, u, plan, false);
            }
            // A posting ending at 24:00, a split's first half among them, is checked too.
            if (!overlapAnswered(p, u, false, own)) return -1;
        } else if (postedOncePerDay(rateType)) {
            if (!alreadyPostedAnswered(p, false, rateType, own)) return -1;
        }
    }
    if (postsSpecial(p.postOption) && !u.specialRateType.isEmpty()) {
        const QString& rateType = u.specialRateType;
        if (rateType == kHourly) {
            const bool pastMidnight = SpansMidnight(p.sStartTime, p.sStopTime);
            if (pastMidnight && p.postOption == QLatin1String("Special")) {
                if (!ConfirmMidnightSplit()) return 1;
                return planSplit(p, u, plan, true);
            }
            // Under "Both" a special span over midnight is stored as it stands, and checked so.
            if (!overlapAnswered(p, u, true, own)) return -1;
        } else if (postedOncePerDay(rateType) && specialQuantity) {
            if (!alreadyPostedAnswered(p, true, rateType, own)) return -1;
        }
    }
    own.rows.push_back(plannedRow(p, u, specialQuantity));
    plan.take(std::move(own));
    return QString::number(p.contractorPostID);
}

// The masked text without its prompt characters; empty when nothing was typed.
QString typedText(const QString& text) {
    QString cleaned = text;
    cleaned.remove(QLatin1Char('_'));
    QString bare = cleaned;
    bare.remove(QLatin1Char('/')).remove(QLatin1Char(':'));
    return bare.trimmed().isEmpty() ? QString() : cleaned.trimmed();
}

QDate entryDate(const QString& text) {
    return vb::CDate(typedText(text)).date();
}

QTime entryTime(const QString& text) {
    return CellClock(NormalizeTimeEntry(typedText(text)));
}

float entryReading(const QString& text) {
    return vb::CSng(NzValue(typedText(text), true));
}

// Each day from the first to the last, in order; none when the last lies before the first.
std::vector<QDate> daysOf(const QDate& first, const QDate& last) {
    std::vector<QDate> days;
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.push_back(d);
    return days;
}

enum class Side { Hourly, Daily, Reading, Other };

Side sideOf(const QString& rateType) {
    if (rateType == kHourly) return Side::Hourly;
    if (rateType == kDaily) return Side::Daily;
    if (countedByReading(rateType)) return Side::Reading;
    return Side::Other;
}

// The postings an entry makes, by option and rate types: a daily side drives one posting per
// day, the other side riding on each.
std::vector<EquipmentPosting> entryPostings(const QString& option, const EquipmentEntry& e,
                                            const QDate& day) {
    EquipmentPosting base;
    base.equipmentID = vb::CLng(NzValue(e.equipmentID, true));
    base.resourceID = vb::CLng(NzValue(e.resourceID, true));
    base.postOption = option;
    base.accountingID = e.accountingID;
    base.activityDT = base.endDate = base.sActivityDT = base.sEndDate = day;

    const Side primary = sideOf(e.primaryRateType);
    const Side special = sideOf(e.specialRateType);
    auto primaryTimes = [&e](EquipmentPosting& p) {
        p.startTime = entryTime(e.times[0]);
        p.stopTime = entryTime(e.times[1]);
    };
    auto specialTimes = [&e](EquipmentPosting& p) {
        p.sStartTime = entryTime(e.times[2]);
        p.sStopTime = entryTime(e.times[3]);
    };
    auto primaryReadings = [&e](EquipmentPosting& p) {
        p.startNum = entryReading(e.boxes[1]);
        p.stopNum = entryReading(e.boxes[2]);
    };
    auto specialReadings = [&e](EquipmentPosting& p) {
        p.sStartNum = entryReading(e.boxes[5]);
        p.sStopNum = entryReading(e.boxes[6]);
    };
    // One posting per day of the range, each one day long on the daily side(s).
    auto perDay = [&base](const QDate& last, bool primaryDaily, bool specialDaily) {
        std::vector<EquipmentPosting> rows;
        for (const QDate& d : daysOf(base.activityDT, last)) {
            EquipmentPosting p = base;
            p.activityDT = d;
            if (primaryDaily) p.endDate = d;
            if (specialDaily) p.sActivityDT = p.sEndDate = d;
            rows.push_back(p);
        }
        return rows;
    };

    if (option == QLatin1String("Special")) {
        switch (special) {
        case Side::Hourly:
            specialTimes(base);
            return {base};
        case Side::Daily:
            return perDay(entryDate(e.boxes[5]), false, true);
        case Side::Reading:
            specialReadings(base);
            return {base};
        case Side::Other:
            return {};
        }
    }
    if (option == QLatin1String("Primary")) {
        switch (primary) {
        case Side::Hourly:
            primaryTimes(base);
            return {base};
        case Side::Daily:
            return perDay(entryDate(e.boxes[1]), true, false);
        case Side::Reading:
            primaryReadings(base);
            return {base};
        case Side::Other:
            return {};
        }
    }
    if (option != QLatin1String("Both")) return {};
    switch (primary) {
    case Side::Hourly:
        primaryTimes(base);
        if (special == Side::Hourly) {
            // One span serves both sides.
            base.sStartTime = base.startTime;
            base.sStopTime = base.stopTime;
        }
        if (special == Side::Reading) specialReadings(base);
        if (special == Side::Daily) return perDay(entryDate(e.boxes[5]), false, true);
        return {base};
    case Side::Daily:
        if (special == Side::Hourly) specialTimes(base);
        if (special == Side::Reading) specialReadings(base);
        {
            std::vector<EquipmentPosting> rows = perDay(entryDate(e.boxes[1]), true, special == Side::Daily);
            // A special span or count rides on every day; a special span keeps the first day.
            for (EquipmentPosting& p : rows)
                if (special != Side::Hourly && special != Side::Other) p.sActivityDT = p.activityDT;
            return rows;
        }
    case Side::Reading:
        if (special == Side::Other) return {};
        primaryReadings(base);
        if (special == Side::Hourly) specialTimes(base);
        if (special == Side::Reading) specialReadings(base);
        if (special == Side::Daily) return perDay(entryDate(e.boxes[5]), false, true);
        return {base};
    case Side::Other:
        return {};
    }
    return {};
}

// Checks the entry's every posting, then stores what the answers left in one transaction.
EquipmentPostResult postEntry(const QString& option, const EquipmentEntry& entry) {
    const QString dateText = typedText(option == QLatin1String("Special") ? entry.boxes[4] : entry.boxes[0]);
    if (dateText.isEmpty() || !vb::IsDate(dateText)) return EquipmentPostResult::NoDate;
    const EquipmentUnits units{entry.primaryRateType, entry.specialRateType, entry.equipmentName};
    EquipmentPlan plan;
    for (EquipmentPosting& posting : entryPostings(option, entry, vb::CDate(dateText).date())) {
        posting.contractorPostID = GetNextNumber(QStringLiteral("ContractorPost"));
        planPosting(posting, units, plan);
    }
    if (plan.rows.empty()) return EquipmentPostResult::NotStored;
    writePlan(plan);
    return EquipmentPostResult::Stored;
}

QVariant cellTimeValue(const QVariant& cell) {
    if (BlankCell(cell)) return nullTime();
    return CellClock(cell);
}

bool checkEditedEquipmentRow(EquipmentPostCells& row, const QString& postSide) {
    const bool primary = postSide == QLatin1String("Primary");
    QVariant& startCell = primary ? row.start : row.sStart;
    QVariant& stopCell = primary ? row.stop : row.sStop;
    const vb::Currency rate = vb::CCur(NzValue(primary ? row.rate : row.sRate, true));
    const QTime start = NormalizeTimeCell(startCell);
    const QTime stop = NormalizeTimeCell(stopCell);
    const qint32 equipmentID = vb::CLng(NzValue(row.equipmentID, true));
    const qint32 resourceID = vb::CLng(NzValue(row.resourceID, true));
    const qint32 postID = vb::CLng(NzValue(row.contractorPostID, true));
    const QDate day = vb::CDate(row.activityDT).date();

    const QString overlaps =
        CheckEquipmentOverlap(day, equipmentID, resourceID, postID, start, stop, postSide);
    if (!overlaps.isEmpty()) {
        forms::msgBox(
            QStringLiteral("\r\nThis resource has overlapping hours for the period(s) of: \r\n\r\n") +
                overlaps + QStringLiteral("\r\n\r\nEdit that one first."),
            forms::Buttons::OK, forms::Icon::Critical,
            ProgramTitle() + QStringLiteral(": Overlapping Hours"));
        return false;
    }
    gRowSplit = false;
    if (!SpansMidnight(start, stop)) {
        // Equipment is paid by the hour without overtime.
        const float units = HoursBetween(start, stop);
        (primary ? row.units : row.sUnits) = units;
        (primary ? row.amount : row.sAmount) = money(ComputeAmount(units, rate, 0.0f, 1.0f));
        return true;
    }
    if (!ConfirmGridMidnightSplit()) return false;
    gRowSplit = SplitEquipmentPost(day, start, stop, equipmentID, resourceID, postSide,
                                   vb::CCur(NzValue(row.guarantee, true)), rate, row, postID);
    return gRowSplit;
}

} // namespace equippost_detail

EquipmentPostResult PostEquipmentTime(const QString& postOption, const EquipmentEntry& entry) {
    const WorkingGuard working;
    EquipmentPostResult result = EquipmentPostResult::Failed;
    try {
        result = equippost_detail::postEntry(postOption, entry);
    } catch (const std::exception& e) {
        equippost_detail::showFailure(e, QStringLiteral("PostEquipmentTime"));
    }
    // An equipment answer (Post Anyway is Yes to All's number) must not answer the next
    // person commit.
    vYNMS = 0;
    return result;
}

QVariant SaveEquipmentPost(const EquipmentPosting& posting, const EquipmentUnits& units) {
    const WorkingGuard working;
    try {
        equippost_detail::EquipmentPlan plan;
        const QVariant result = equippost_detail::planPosting(posting, units, plan);
        equippost_detail::writePlan(plan);
        return result;
    } catch (const std::exception& e) {
        equippost_detail::showFailure(e, QStringLiteral("SaveEquipmentPost"));
        return 0;
    }
}

bool LeaveEquipmentStartDate(int index, std::array<QString, 8>& boxes, const QString& primaryRateType,
                             const QString& specialRateType, const QVariant& incidentStartDate,
                             const QVariant& hireDate) {
    const size_t box = index == 4 ? 4 : 0;
    QString typed = boxes[box];
    const QVariant date = MaskToDateValue(typed, false);
    if (!vb::IsNull(date)) {
        const clsBusiness business;
        // Both checks run, each with its own box.
        const bool afterStart = business.CompareIncStartDate(vb::CDate(date).date(), incidentStartDate);
        const bool afterHire = business.CompareHireDate(vb::CDate(date).date(), hireDate);
        if (!afterStart || !afterHire) return false;
    }
    const bool specialDaily = specialRateType.toUpper() == QLatin1String("DAILY");
    if (box == 4) {
        if (specialDaily) boxes[5] = boxes[4];
        return true;
    }
    if (primaryRateType.toUpper() == QLatin1String("DAILY")) boxes[1] = boxes[0];
    if (specialDaily) {
        boxes[4] = boxes[0];
        boxes[5] = boxes[0];
        QString end = boxes[5];
        const QVariant endDate = MaskToDateValue(end, false);
        if (!vb::IsNull(endDate) && !vb::IsNull(date))
            boxes[7] = QString::number(vb::CDate(date).date().daysTo(vb::CDate(endDate).date()) + 1);
    }
    return true;
}

bool ValidateEquipmentPostRow(EquipmentPostCells& row, const QString& postSide) {
    if (Working) return false;
    const WorkingGuard working;
    try {
        return equippost_detail::checkEditedEquipmentRow(row, postSide);
    } catch (const std::exception& e) {
        ErrMsg = QString::fromUtf8(e.what());
        return false;
    }
}

bool SplitEquipmentPost(const QDate& activityDT, const QTime& startTime, const QTime& stopTime,
                        qint32 equipmentID, qint32 resourceID, const QString& postSide,
                        vb::Currency guarantee, vb::Currency rate, const EquipmentPostCells& row,
                        qint32 replacedID) {
    const WorkingGuard working;
    try {
        const bool primary = postSide == QLatin1String("Primary");
        const QVariant& splitUOM = primary ? row.uom : row.suom;
        const QVariant& otherUOM = primary ? row.suom : row.uom;
        const char* prefix = primary ? "" : "S";
        const char* otherPrefix = primary ? "S" : "";
        auto column = [](const char* sidePrefix, const char* name) -> QString {
            return QString::fromLatin1(sidePrefix) + QString::fromLatin1(name);
        };

        auto half = [&](const QDate& day, const QTime& start, const QTime& stop) {
            equippost_detail::PlannedRow r;
            r.id = GetNextNumber(QStringLiteral("ContractorPost"));
            const float units = HoursBetween(start, stop);
            r.values = {
                {QStringLiteral("EquipmentID"), equipmentID},
                {QStringLiteral("ResourceID"), resourceID},
                {QStringLiteral("ActivityDT"), day},
                {column(prefix, "StartTime"), start},
                {column(prefix, "StopTime"), stop},
                {column(prefix, "UOM"), splitUOM},
                {column(prefix, "Units"), units},
                {column(prefix, "Rate"), equippost_detail::money(rate)},
                {column(prefix, "Amt"), equippost_detail::money(ComputeAmount(units, rate, 0.0f, 1.0f))},
                {QStringLiteral("GuarAmt"), equippost_detail::money(guarantee)},
                {column(otherPrefix, "UOM"), otherUOM},
                {QStringLiteral("AccountingID"), row.accountingID},
                {QStringLiteral("EquipmentUOMID"), 0}};
            return r;
        };

        equippost_detail::EquipmentPlan plan;
        if (replacedID > 0) plan.deleted.push_back(replacedID);
        equippost_detail::PlannedRow first = half(activityDT, startTime, equippost_detail::kEquipMidnight);
        // The first row keeps what the edited row held on its other side.
        const QVariant& otherStart = primary ? row.sStart : row.start;
        const QVariant& otherStop = primary ? row.sStop : row.stop;
        if (!BlankCell(otherStart)) {
            first.values.push_back(
                {column(otherPrefix, "StartTime"), equippost_detail::cellTimeValue(otherStart)});
            first.values.push_back(
                {column(otherPrefix, "StopTime"), equippost_detail::cellTimeValue(otherStop)});
        }
        const QVariant& otherUnits = primary ? row.sUnits : row.units;
        const QVariant& otherRate = primary ? row.sRate : row.rate;
        const QVariant& otherAmount = primary ? row.sAmount : row.amount;
        if (!BlankCell(otherUnits))
            first.values.push_back({column(otherPrefix, "Units"), vb::CSng(otherUnits)});
        if (!BlankCell(otherRate))
            first.values.push_back(
                {column(otherPrefix, "Rate"), equippost_detail::money(vb::CCur(otherRate))});
        if (!BlankCell(otherAmount))
            first.values.push_back(
                {column(otherPrefix, "Amt"), equippost_detail::money(vb::CCur(otherAmount))});
        plan.rows.push_back(std::move(first));
        plan.rows.push_back(half(activityDT.addDays(1), equippost_detail::kEquipAfterMidnight, stopTime));
        equippost_detail::writePlan(plan);
        return true;
    } catch (const std::exception& e) {
        // The grid puts the old value back: the user is told the typed posting was not stored.
        equippost_detail::showFailure(e, QStringLiteral("SplitEquipmentPost"));
        return false;
    }
}

} // namespace dalvo
