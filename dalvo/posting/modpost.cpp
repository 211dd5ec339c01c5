#include "dalvo/posting/modpost.h"

#include "corvane/dberror.h"
#include "dalvo/posting/modmath.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <optional>
#include <vector>

namespace dalvo {

namespace {

const QTime kPostMidnight(0, 0);
const QTime kPostAfterMidnight(0, 1);

// What every row of one posting shares.
struct PersonPosting {
    qint32 personID = 0;
    QString kindCode;
    QString personClass;
    vb::Currency rate;
    QString premiumCode;
    qint32 accountingID = 0;
};

struct PersonPostRow {
    qint32 id = 0;
    QDate day;
    QTime start;
    std::optional<QTime> stop; // none for a return-travel posting
    float hours = 0.0f;
    vb::Currency amount;
};

// HP is stored for classes of up to two characters only; nothing is stored as one blank.
QString storedCode(const PersonPosting& p) {
    if (p.premiumCode.isEmpty()) return QStringLiteral(" ");
    if (p.premiumCode == QLatin1String("HP") && p.personClass.size() > 2) return QStringLiteral(" ");
    return p.premiumCode;
}

// The row of a posting stored in one piece, or the first row of a split one (stop 00:00).
PersonPostRow wholeDayRow(const PersonPosting& p, qint32 id, const QDate& day, const QTime& start,
                          const QTime& stop, bool returnTravel) {
    PersonPostRow row{id, day, start, stop, 0.0f, {}};
    if (returnTravel) {
        row.stop.reset();
        return row;
    }
    if (IsDayPremium(p.premiumCode)) {
        // A guaranteed or call-out day of an AD person counts 8 hours, paid elsewhere.
        if (p.personClass.left(2).trimmed() == QLatin1String("AD") &&
            p.premiumCode != QLatin1String("DAY OFF"))
            row.hours = 8.0f;
        return row;
    }
    row.hours = HoursBetween(start, stop);
    row.amount = ComputeAmount(row.hours, p.rate, 0.0f, 1.0f);
    return row;
}

// The next day's row of a split posting: the day's special code was paid on the first row.
PersonPostRow afterMidnightRow(const PersonPosting& p, qint32 id, const QDate& day, const QTime& stop,
                               bool returnTravel) {
    PersonPostRow row{id, day.addDays(1), kPostAfterMidnight, stop, 0.0f, {}};
    if (returnTravel) row.stop.reset();
    if (returnTravel || IsDayPremium(p.premiumCode)) return row;
    row.hours = HoursBetween(kPostAfterMidnight, stop);
    row.amount = ComputeAmount(row.hours, p.rate, 0.0f, 1.0f);
    return row;
}

void insertPersonRow(const PersonPosting& p, const PersonPostRow& row) {
    const QVariant stop = row.stop ? QVariant(*row.stop) : QVariant(QMetaType::fromType<QTime>());
    const QVariantList params{
        row.id,     p.personID,    storedCode(p), p.personClass, QVariant::fromValue(p.rate),
        row.day,    row.start,     stop,          row.hours,     QVariant::fromValue(row.amount),
        p.kindCode, p.accountingID};
    if (!gConnection->Execute(
            QStringLiteral("INSERT INTO PersonsPost (PersonsPostID, PersonID, PremiumCode, "
                           "Class, Rate, ActivityDT, StartTime, StopTime, Hours, Amt, "
                           "KindCode, AccountingID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params))
        corvane::raiseDbError(gConnection);
}

// Deletes the overwritten rows and stores the new ones, all or nothing. Raises.
void writePersonRows(const PersonPosting& p, const std::vector<PersonPostRow>& rows,
                     const std::vector<qint32>& deleted) {
    corvane::requireOpen(gConnection);
    ado::Transaction transaction(gConnection);
    if (!transaction.ok()) corvane::raiseDbError(gConnection);
    std::vector<QDate> days;
    for (const PersonPostRow& row : rows)
        days.push_back(row.day);
    RequireUninvoicedDays(false, p.personID, days);
    for (const qint32 id : deleted)
        DeleteRecordById(QStringLiteral("PersonsPost"), id, QStringLiteral("PersonsPostID"));
    for (const PersonPostRow& row : rows)
        insertPersonRow(p, row);
    if (!transaction.commit()) corvane::raiseDbError(gConnection);
}

std::vector<PersonPostRow> splitRows(const PersonPosting& p, const QDate& day, const QTime& start,
                                     const QTime& stop, bool returnTravel) {
    const qint32 firstID = GetNextNumber(QStringLiteral("PersonsPost"));
    const qint32 secondID = GetNextNumber(QStringLiteral("PersonsPost"));
    // The first half is complete up to midnight, return travel included.
    return {wholeDayRow(p, firstID, day, start, kPostMidnight, false),
            afterMidnightRow(p, secondID, day, stop, returnTravel)};
}

// Asks whether the overlapped postings may be overwritten, unless Yes to All or No to All
// already answered it. True for Yes and Yes to All.
bool overwriteAgreed(const QString& info, const QString& overlaps, bool yesNoOnly) {
    const QString caption = QStringLiteral("Overlapping Hours:");
    const QString lead = QStringLiteral("\r\nThis person has overlapping hours for the period(s) of: \r\n");
    const QString question =
        QStringLiteral("Would you like to overwrite the previous post(s) with the current one?\r\nIf you "
                       "choose not to overwrite changes, the current post will be cancelled.");
    if (vYNMS == cbYes || vYNMS == cbNo)
        ConfirmBox(caption, info + lead + QStringLiteral("\r\n") + overlaps, question, 2, vYNMS, false,
                   yesNoOnly);
    else if (vYNMS != cbYesToAll && vYNMS != cbNoToAll)
        ConfirmBox(caption, info + lead + overlaps, question, 2, cbYes);
    return vYNMS == cbYes || vYNMS == cbYesToAll;
}

QVariant personValue(const QString& field, const QString& source, qint32 personID) {
    return GetFieldValue(field, source, QStringLiteral("PersonID = ?"), false, std::nullopt, {personID});
}

// The person's rate and class in one read; Null both when there is no such person. Raises.
void personPay(qint32 personID, QVariant& rate, QVariant& personClass) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Rate, Class FROM Persons WHERE PersonID = ?"), gConnection,
                 {personID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    if (rs.Eof()) return;
    rate = rs.Value(0);
    personClass = rs.Value(1);
}

bool checkEditedPersonRow(PersonPostCells& row) {
    const QTime start = NormalizeTimeCell(row.start);
    const QTime stop = NormalizeTimeCell(row.stop);
    const qint32 personID = vb::CLng(row.personID);
    const qint32 postID = vb::CLng(row.personsPostID);
    const QDate day = vb::CDate(row.activityDT).date();

    const QString overlaps = CheckPersonOverlap(day, personID, postID, start, stop);
    if (!overlaps.isEmpty()) {
        forms::msgBox(QStringLiteral("\r\nThis person has overlapping hours for the period(s) of: \r\n\r\n") +
                          overlaps + QStringLiteral("\r\n\r\nEdit that one first."),
                      forms::Buttons::OK, forms::Icon::Critical,
                      ProgramTitle() + QStringLiteral(": Overlapping Hours"));
        return false;
    }
    gRowSplit = false;
    const vb::Currency rate = vb::CCur(NzValue(row.rate, true));

    if (!SpansMidnight(start, stop)) {
        const float hours = HoursBetween(start, stop);
        row.hours = hours;
        if (rate == vb::Currency()) row.rate = 0;
        // Time edited in a grid is paid at time and a half beyond 8 hours.
        row.amount = QVariant::fromValue(ComputeAmount(hours, rate, 8.0f, 1.5f));
        return true;
    }

    if (!ConfirmGridMidnightSplit()) return false;
    QString code = vb::IsNull(row.special) ? QString() : vb::Text(row.special);
    gRowSplit = SplitPersonPost(day, start, stop, personID, vb::Text(row.kindCode),
                                vb::IsNull(row.personClass) ? QString() : vb::Text(row.personClass), rate,
                                code, false, vb::CLng(NzValue(row.accountingID, true)), postID);
    return gRowSplit;
}

} // namespace

bool IsDayPremium(const QString& code) {
    return code == QLatin1String("GUAR") || code == QLatin1String("COP") || code == QLatin1String("DAY OFF");
}

bool BlankCell(const QVariant& cell) {
    return vb::IsNull(cell) || vb::Text(cell).trimmed().isEmpty();
}

QTime NormalizeTimeCell(QVariant& cell) {
    cell = NormalizeTimeEntry(vb::Text(cell));
    return CellClock(cell);
}

bool ConfirmMidnightSplit() {
    return forms::msgBox(QStringLiteral("This post spans midnight.  If you continue, this posting will be "
                                        "split.\r\nDo you want to continue?"),
                         forms::Buttons::YesNo, forms::Icon::Question,
                         ProgramTitle() + QStringLiteral(": Posting Spans Midnight")) == forms::Answer::Yes;
}

bool ConfirmGridMidnightSplit() {
    return forms::msgBox(
               QStringLiteral(
                   "This post spans midnight.  If you continue, this posting will be split.\r\nThis "
                   "could cause conflicts if there are posts after this one!\r\n\r\nDo you really "
                   "want to continue?"),
               forms::Buttons::YesNo, forms::Icon::Question,
               ProgramTitle() + QStringLiteral(": WARNING Posting Spans Midnight")) == forms::Answer::Yes;
}

bool AddPersonPost(const QDate& activityDT, const QTime& startTime, QTime& stopTime, qint32 premiumItemID,
                   const QString& kindCode, qint32 personID, bool allowSplit, QString& premiumCode,
                   bool& midnightAsked, quint8& midnightAnswer, bool returnTravel, qint32 accountingID,
                   bool yesNoOnly) {
    Q_UNUSED(premiumItemID);
    if (premiumCode.isEmpty()) premiumCode = QStringLiteral(" ");
    const WorkingGuard working;
    const qint32 newID = GetNextNumber(QStringLiteral("PersonsPost"));

    QVariant rate;
    QVariant personClass;
    personPay(personID, rate, personClass);
    const PersonPosting posting{personID,
                                kindCode,
                                vb::IsNull(personClass) ? QString() : vb::Text(personClass),
                                vb::IsNull(rate) ? vb::Currency() : vb::CCur(rate),
                                premiumCode,
                                accountingID};

    std::vector<qint32> overwritten;
    if (ClockMinutes(startTime) != ClockMinutes(stopTime)) {
        const QString overlaps = CheckPersonOverlap(activityDT, personID, newID, startTime, stopTime);
        if (!overlaps.isEmpty()) {
            // The person's description heads the question only.
            const QVariant info =
                personValue(QStringLiteral("Info"), QStringLiteral("qrySelectPersonnel"), personID);
            if (!overwriteAgreed(vb::IsNull(info) ? QString() : vb::Text(info), overlaps, yesNoOnly)) {
                vYNMSc = true;
                return false;
            }
            overwritten = OverlappedIDs();
        }
    }

    ErrMsg = QStringLiteral("Failure during Split check");
    if (SpansMidnight(startTime, stopTime)) {
        if (allowSplit) {
            if (!midnightAsked) {
                midnightAnswer = ConfirmMidnightSplit() ? kMidnightYes : kMidnightNo;
                midnightAsked = true;
            }
            if (midnightAnswer != kMidnightYes) return false;
            writePersonRows(posting, splitRows(posting, activityDT, startTime, stopTime, returnTravel),
                            overwritten);
            return true;
        }
        stopTime = kPostMidnight;
    }

    writePersonRows(posting, {wholeDayRow(posting, newID, activityDT, startTime, stopTime, returnTravel)},
                    overwritten);
    return true;
}

QString ShowPostingError(const std::exception& failure, const QString& routine) {
    const auto* error = dynamic_cast<const vb::Error*>(&failure);
    const QString text = error ? QString(QStringLiteral("Error: ") + QString::number(error->number()) +
                                         QStringLiteral("Desc: ") + error->description())
                               : QString(QStringLiteral("Error: Desc: ") + QString::fromUtf8(failure.what()));
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information,
                  ProgramTitle() + QStringLiteral(": Error ") + routine);
    return text;
}

bool SplitPersonPost(const QDate& activityDT, const QTime& startTime, const QTime& stopTime, qint32 personID,
                     const QString& kindCode, const QString& personClass, vb::Currency rate,
                     QString& premiumCode, bool returnTravel, qint32 accountingID, qint32 replacedID) {
    if (premiumCode.isEmpty()) premiumCode = QStringLiteral(" ");
    const WorkingGuard working;
    const PersonPosting posting{personID, kindCode, personClass, rate, premiumCode, accountingID};
    try {
        std::vector<qint32> replaced;
        if (replacedID > 0) replaced.push_back(replacedID);
        writePersonRows(posting, splitRows(posting, activityDT, startTime, stopTime, returnTravel), replaced);
        return true;
    } catch (const std::exception& e) {
        // The grid puts the old value back: the user is told the typed posting was not stored.
        ErrMsg = ShowPostingError(e, QStringLiteral("SplitPersonPost"));
        return false;
    }
}

bool ValidatePersonPostRow(PersonPostCells& row) {
    if (Working) return false;
    const WorkingGuard working;
    try {
        return checkEditedPersonRow(row);
    } catch (const vb::Error& e) {
        ErrMsg = e.description();
        return false;
    }
}

} // namespace dalvo
