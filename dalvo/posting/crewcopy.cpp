#include "dalvo/posting/crewcopy.h"

#include "dalvo/posting/business.h"
#include "dalvo/posting/modmath.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QDateTime>

namespace dalvo {

namespace crewcopy_detail {

QString copyDateText(const QDate& date) {
    return vb::DateText(QDateTime(date, QTime(0, 0)));
}

QString copyTimeText(const QTime& time) {
    return vb::DateText(QDateTime(vb::baseDate(), time));
}

// One member's outcome of one pasted posting.
QString pasteOne(const CopiedPosting& copy, const CrewMember& member, const clsBusiness& business) {
    if (!StatusPostable(member.status)) return QStringLiteral(" Post Failed - DeMob");
    try {
        const qint32 personID = vb::CLng(member.personID);
        if (business.PostDateInvoiced(personID, copy.activityDT)) return QStringLiteral(" Post Failed");
        // Return travel posts its day from the start, one minute long.
        const bool returnTravel = !copy.stop.has_value();
        QTime stop = returnTravel ? copy.start.addSecs(60) : *copy.stop;
        QString code = copy.premiumCode;
        bool midnightAsked = false;
        quint8 midnightAnswer = kMidnightNo;
        const bool posted =
            AddPersonPost(copy.activityDT, copy.start, stop, 0, MemberKindCode(member), personID, true, code,
                          midnightAsked, midnightAnswer, returnTravel, copy.accountingID);
        return posted ? QStringLiteral(" Post Succeeded") : QStringLiteral(" Post Failed");
    } catch (const std::exception& e) {
        // Any failure is this member's: the paste goes on with the next one.
        ShowPostingError(e, QStringLiteral("AddPostings"));
        return QStringLiteral(" Post Failed");
    }
}

} // namespace crewcopy_detail

std::vector<CopiedPosting> CopyPostings(const std::vector<CrewPostRow>& selected,
                                        const std::vector<CopiedPosting>& earlier) {
    if (selected.empty()) return earlier;
    std::vector<CopiedPosting> copies;
    for (const CrewPostRow& row : selected) {
        CopiedPosting copy;
        copy.activityDT = vb::CDate(row.activityDT).date();
        copy.start = CellClock(row.start);
        if (!BlankCell(row.stop)) copy.stop = CellClock(row.stop);
        copy.accountingID = BlankCell(row.accountingID) ? 0 : vb::CLng(row.accountingID);
        copy.premiumCode = BlankCell(row.special) ? QString() : vb::Text(row.special).trimmed();
        copies.push_back(copy);
    }
    return copies;
}

bool StatusPostable(const QVariant& status) {
    if (vb::IsNull(status)) return false;
    const QString code = vb::Text(status);
    if (code.isEmpty()) return false;
    const LookupArray& postable = lookupArray(LookupKind::PostableStatuses);
    for (int row = 0; row < postable.rowCount(); ++row)
        if (vb::Text(postable.value(row, 0)) == code) return true;
    return false;
}

QString MemberKindCode(const CrewMember& member) {
    const bool crewMember = !vb::IsNull(member.collection) && vb::CBool(member.collection);
    const QVariant& kind = crewMember ? member.kindCode : member.rKindCode;
    return vb::IsNull(kind) ? QString() : vb::Text(kind);
}

bool AddPostings(const std::vector<CopiedPosting>& copies, const std::vector<CrewMember>& members,
                 const std::function<void(int)>& showMember) {
    // Answers given in an earlier commit or paste do not answer this one.
    vYNMS = 0;
    const clsBusiness business;
    const quint64 failures = ado::serverFailures();
    const auto serverFailed = [failures] { return ado::serverFailures() != failures; };
    for (const CopiedPosting& copy : copies) {
        QString results;
        for (int i = 0; i < static_cast<int>(members.size()) && !serverFailed(); ++i) {
            if (showMember) showMember(i);
            const CrewMember& member = members[static_cast<size_t>(i)];
            const QString outcome = crewcopy_detail::pasteOne(copy, member, business);
            results += QStringLiteral("\r\n") +
                       (vb::IsNull(member.info) ? QString() : vb::Text(member.info)) + QLatin1Char('\t') +
                       outcome;
        }
        // Nothing stored: no list of members that all failed for the one cause told already.
        if (serverFailed() && !ado::actionStored()) return false;
        if (results.isEmpty()) continue;
        const QString stop = copy.stop ? crewcopy_detail::copyTimeText(*copy.stop) : QString();
        forms::msgBox(
            QStringLiteral("Posting ") + crewcopy_detail::copyDateText(copy.activityDT) +
                QStringLiteral(", ") + crewcopy_detail::copyTimeText(copy.start) + QStringLiteral(" - ") +
                stop + QStringLiteral(", ") + copy.premiumCode + QStringLiteral("\r\n\r\n") + results,
            forms::Buttons::OK, forms::Icon::None, ProgramTitle() + QStringLiteral(": Post Results"));
        if (serverFailed()) break;
    }
    return true;
}

} // namespace dalvo
