#pragma once
// Storing the postings of one person: the overlap and midnight questions, the special codes,
// hours and amount, and the rows. All questions come first; the rows an answer overwrites and
// the rows stored then go in one transaction, so a refusal or a failure changes nothing.

#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <exception>

namespace dalvo {

// Shows a failure of a posting routine in the program's error box ("Error: " number "Desc: "
// description, titled with the routine) and answers its text.
QString ShowPostingError(const std::exception& failure, const QString& routine);

// GUAR, COP and DAY OFF: a whole day paid elsewhere, with no amount of its own.
bool IsDayPremium(const QString& code);

// A grid cell that is Null or holds only blanks.
bool BlankCell(const QVariant& cell);

// A time cell's text put on the quarter hour and written back; answers its time of day.
QTime NormalizeTimeCell(QVariant& cell);

// The message box answers the midnight question keeps.
constexpr quint8 kMidnightYes = 6;
constexpr quint8 kMidnightNo = 7;

// The midnight split questions: at a commit, and the sterner one at a grid edit. True on Yes.
bool ConfirmMidnightSplit();
bool ConfirmGridMidnightSplit();

// Stores one posting of the person for the day (two rows when it runs over midnight and the
// user agrees to the split). Overlapping postings are offered for overwriting (vYNMS holds the
// answer from call to call; Yes to All and No to All answer later calls unasked). The midnight
// question is asked once per batch: midnightAsked and midnightAnswer are the caller's. An empty
// premiumCode becomes " ". With allowSplit False a span over midnight is cut at 24:00
// (stopTime becomes 00:00). True when stored; False when an answer refused it. A database
// failure raises vb::Error with nothing changed. premiumItemID is the screen's item data and
// not used.
bool AddPersonPost(const QDate& activityDT, const QTime& startTime, QTime& stopTime, qint32 premiumItemID,
                   const QString& kindCode, qint32 personID, bool allowSplit, QString& premiumCode,
                   bool& midnightAsked, quint8& midnightAnswer, bool returnTravel, qint32 accountingID,
                   bool yesNoOnly = false);

// Stores a posting over midnight as two rows: start to 24:00 (stored 00:00) on the day, and
// 00:01 to the stop on the next day. The first row is what the posting stored in one piece
// would be; under GUAR, COP and DAY OFF the second row has 0 hours and 0, and a return-travel
// posting's second row has no stop time. A row replacedID names (above 0) is deleted in the
// same transaction. True when both rows were stored; on a failure nothing is changed, the
// error is shown in the program's error box, ErrMsg holds it and the answer is False.
bool SplitPersonPost(const QDate& activityDT, const QTime& startTime, const QTime& stopTime, qint32 personID,
                     const QString& kindCode, const QString& personClass, vb::Currency rate,
                     QString& premiumCode, bool returnTravel, qint32 accountingID, qint32 replacedID = 0);

// The cells of an edited row of a person or crew post grid that the row check reads and
// writes, as the grid holds them.
struct PersonPostCells {
    QVariant start; // time texts, written back normalised
    QVariant stop;
    QVariant personID;
    QVariant personsPostID;
    QVariant activityDT;
    QVariant hours;  // written
    QVariant rate;   // written 0 when empty or 0
    QVariant amount; // written
    QVariant personClass;
    QVariant special;
    QVariant kindCode;
    QVariant accountingID;
};

// Checks a start or stop time edited in a post grid. A span overlapping another posting of
// the person is refused with a box (False: the grid puts the old value back). Otherwise the
// row's hours and amount are recomputed, hours beyond 8 at one and a half times the rate
// (True). A span over midnight, once the user agrees, is stored as two rows that replace the
// edited one, and gRowSplit is set: the grid drops its pending edit and re-reads. False at once
// while Working is set; False, with ErrMsg set, on a failure or a declined or failed split.
bool ValidatePersonPostRow(PersonPostCells& row);

} // namespace dalvo
