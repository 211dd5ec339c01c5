#pragma once
// Storing the postings of contracted equipment, contract crews and other contracts: one
// ContractorPost row per posting, or one per day of a daily range, each with a primary and a
// special unit of measure. Every question of a posting comes first; the rows its answers
// overwrite and the rows it stores then go in one transaction, so a cancel or a failure changes
// nothing. The rates in force are gPrimaryRate, gSpecialRate and gPrimaryGuarantee.

#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <array>

namespace dalvo {

// What the equipment tab holds when a posting is committed, as the window reads it.
struct EquipmentEntry {
    QVariant resourceID;     // "ResourceID" of the chosen resource
    QVariant equipmentID;    // bound text of the resource combo
    QString equipmentName;   // the resource's name as the combo shows it
    QString primaryRateType; // "RateType" of the chosen units of measure; empty when none
    QString specialRateType;
    std::array<QString, 8> boxes; // the entry boxes, primary row 0-3, special row 4-7
    std::array<QString, 4> times; // start and stop of the primary row, then of the special row
    qint32 accountingID = 0;      // the account chosen on the tab
};

enum class EquipmentPostResult {
    NoDate,    // the post date is empty or no date: nothing done
    Stored,    // at least one row was stored
    NotStored, // every row was cancelled or declined, or the option and rate types post nothing
    Failed,    // a database or conversion failure, shown to the user; nothing stored
};

// Posts the entry by option ("Primary", "Special" or "Both") and rate types: one row, or one
// per day of the daily range that drives the rows, each checked and stored as SaveEquipmentPost
// does. A cancel on one day does not stop the later days. Starts a new round of overlap answers.
EquipmentPostResult PostEquipmentTime(const QString& postOption, const EquipmentEntry& entry);

// One equipment posting: the primary side (S-less names) and the special side. A side's
// values are read only as far as its rate type and the option need them.
struct EquipmentPosting {
    qint32 equipmentID = 0;
    qint32 contractorPostID = 0;
    QDate activityDT;
    QDate endDate;
    float startNum = 0.0f;
    float stopNum = 0.0f;
    QTime startTime;
    QTime stopTime;
    QDate sActivityDT;
    QDate sEndDate;
    float sStartNum = 0.0f;
    float sStopNum = 0.0f;
    QTime sStartTime;
    QTime sStopTime;
    QString postOption;
    qint32 accountingID = 0;
    qint32 resourceID = 0;
};

// The units of measure chosen for the posting and the name the questions show.
struct EquipmentUnits {
    QString primaryRateType;
    QString specialRateType;
    QString equipmentName;
};

// Checks and stores one posting under its key (a row already stored under it is updated):
// overlapping hourly time may be posted anyway, overwritten or cancelled; time over midnight
// is split into two rows once the user agrees; a day, mile or piece count already posted that
// day may be overwritten. Answers the key as text when stored, 1 when the split was declined
// or the posting split, -1 when cancelled, 0 when a failure (shown) stored nothing.
QVariant SaveEquipmentPost(const EquipmentPosting& posting, const EquipmentUnits& units);

// Leaving a start date box of the equipment tab (index 0, primary, or 4, special), with the
// texts of the eight entry boxes. A complete date is checked against the incident's start date
// and the resource's hire date (both, each with its own box; the window passes its own). An
// accepted or incomplete date is carried into the daily boxes: from box 0 to the primary end
// date and, for a daily special rate, the special start and end date with 1 day; from box 4 to
// the special end date. False when refused: the window empties the box and keeps the focus.
bool LeaveEquipmentStartDate(int index, std::array<QString, 8>& boxes, const QString& primaryRateType,
                             const QString& specialRateType, const QVariant& incidentStartDate,
                             const QVariant& hireDate);

// The cells of an edited row of the equipment post grid that the row check reads and writes,
// as the grid holds them.
struct EquipmentPostCells {
    QVariant contractorPostID;
    QVariant equipmentID;
    QVariant resourceID;
    QVariant activityDT; // "Date"
    QVariant uom;
    QVariant start; // time texts, written back normalised
    QVariant stop;
    QVariant units;
    QVariant rate;
    QVariant amount;
    QVariant guarantee;
    QVariant suom;
    QVariant sStart;
    QVariant sStop;
    QVariant sUnits;
    QVariant sRate;
    QVariant sAmount;
    QVariant accountingID;
};

// Checks a start or stop time edited in the equipment grid, on the side "Primary" or any other
// text for the special side. A span overlapping another posting is refused with a box (False:
// the grid puts the old value back). Otherwise the side's units and amount are recomputed
// (True). A span over midnight, once the user agrees, is stored as two rows that replace the
// edited one, and gRowSplit is set: the grid drops its pending edit and re-reads. False at once
// while Working is set; False, with ErrMsg set, on a failure or a declined or failed split.
bool ValidateEquipmentPostRow(EquipmentPostCells& row, const QString& postSide);

// Stores an edited row's side over midnight as two rows: start to 24:00 (stored 00:00) on the
// day, 00:01 to the stop on the next. The first row carries the edited row's other side; the
// second only its unit of measure. A row replacedID names (above 0) is deleted in the same
// transaction. True when both rows were stored; on a failure nothing changes, ErrMsg holds the
// reason and the answer is False.
bool SplitEquipmentPost(const QDate& activityDT, const QTime& startTime, const QTime& stopTime,
                        qint32 equipmentID, qint32 resourceID, const QString& postSide,
                        vb::Currency guarantee, vb::Currency rate, const EquipmentPostCells& row,
                        qint32 replacedID = 0);

} // namespace dalvo
