#pragma once
// Copying postings of one crew member and pasting them onto other members of the crew. The
// window hands over the rows selected in its crew post grid and the members selected in its
// member list as plain values; the paste posts through the person posting rules.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace dalvo {

// One copied posting. A return-travel posting has no stop.
struct CopiedPosting {
    QDate activityDT;
    QTime start;
    std::optional<QTime> stop;
    qint32 accountingID = 0;
    QString premiumCode; // empty when none
};

// The cells of a selected row of the crew post grid, as the grid holds them.
struct CrewPostRow {
    QVariant activityDT;
    QVariant start;
    QVariant stop;
    QVariant accountingID;
    QVariant special;
};

// The selected rows as copies, in selection order; with no row selected the earlier copies
// stay. Raises vb::Error for a row whose date or start cannot be read.
std::vector<CopiedPosting> CopyPostings(const std::vector<CrewPostRow>& selected,
                                        const std::vector<CopiedPosting>& earlier);

// The member columns of a selected row of the crew member list.
struct CrewMember {
    QVariant status; // PStatus
    QVariant collection;
    QVariant kindCode;
    QVariant rKindCode;
    QVariant personID;
    QVariant info;
};

// True when the status is exactly a code of the postable statuses lookup.
bool StatusPostable(const QVariant& status);
// The kind a member's time is posted under: its own for a crew member, else its resource's.
QString MemberKindCode(const CrewMember& member);

// Posts every copied posting to every member, in copy and selection order, each member asked
// afresh (overlap answers start anew, the midnight question is asked per member), and shows
// one "Post Results" box per copied posting listing each member's outcome. A member not in a
// postable status, or invoiced up to the date, is not posted; a failure of one member is shown
// and does not stop the others. A lost or refusing server refuses every member alike: the rest
// are not tried, and when nothing was stored no results are shown (the failure is told once) and
// false says the paste was not made. showMember, when given, is told the index of each member
// as the paste reaches it.
bool AddPostings(const std::vector<CopiedPosting>& copies, const std::vector<CrewMember>& members,
                 const std::function<void(int)>& showMember = {});

} // namespace dalvo
