#include "dalvo/posting/modmath.h"
#include "platform/vb/error.h"
#include "postingdb.h"

#include <QDate>
#include <QTime>
#include <vector>

using namespace dalvo;

namespace {

const QDate kDay(2024, 7, 10);

// A stored posting: its key, its day as days after kDay, start and stop.
struct Stored {
    qint32 id;
    int day;
    QTime start;
    QTime stop;
};

struct OverlapCase {
    const char* name;
    std::vector<Stored> stored;
    QTime start;
    QTime stop;
    const char* text;
    const char* ids;
};

QString line(const char* from, const char* to) {
    return QStringLiteral("\tOverlapping hours from %1 to %2\r\n")
        .arg(QLatin1String(from), QLatin1String(to));
}

class OverlapDb : public dalvo::test::PostingDialects {
protected:
    void storePerson(const Stored& s, qint32 person = 1000) {
        exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, StopTime) VALUES (?, "
             "?, ?, ?, ?)",
             {s.id, person, kDay.addDays(s.day), s.start, s.stop});
    }
    void storeEquipment(qint32 id, qint32 equipment, qint32 resource, const QVariant& start,
                        const QVariant& stop, const QVariant& sstart = {}, const QVariant& sstop = {}) {
        exec("INSERT INTO ContractorPost (ContractorPostID, EquipmentID, ResourceID, ActivityDT, StartTime, "
             "StopTime, "
             "SStartTime, SStopTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, equipment, resource, kDay, start, stop, sstart, sstop});
    }
};

} // namespace

// Stored 00:00 stops are 24:00 and 00:01 starts 00:00: a row overlaps when it starts before the
// span (or its part of that day) ends and ends after the span starts.
TEST_P(OverlapDb, PersonPostingsSharingTimeAreListed) {
    const OverlapCase cases[] = {
        {"touching", {{1, 0, QTime(8, 0), QTime(12, 0)}}, QTime(12, 0), QTime(16, 0), "", ""},
        {"partial",
         {{1, 0, QTime(8, 0), QTime(12, 0)}},
         QTime(10, 0),
         QTime(14, 0),
         "10:00:00 AM|12:00:00 PM",
         ",1"},
        {"stored contains new",
         {{1, 0, QTime(6, 0), QTime(18, 0)}},
         QTime(8, 0),
         QTime(12, 0),
         "8:00:00 AM|12:00:00 PM",
         ",1"},
        {"new contains stored",
         {{1, 0, QTime(9, 0), QTime(10, 0)}},
         QTime(8, 0),
         QTime(12, 0),
         "9:00:00 AM|10:00:00 AM",
         ",1"},
        {"stored to 24:00 starts within",
         {{1, 0, QTime(20, 0), QTime(0, 0)}},
         QTime(18, 0),
         QTime(22, 0),
         "8:00:00 PM|10:00:00 PM",
         ",1"},
        {"stored to 24:00 contains new",
         {{1, 0, QTime(20, 0), QTime(0, 0)}},
         QTime(21, 0),
         QTime(22, 0),
         "9:00:00 PM|10:00:00 PM",
         ",1"},
        {"new to 24:00",
         {{1, 0, QTime(22, 0), QTime(0, 0)}, {2, 0, QTime(8, 0), QTime(12, 0)}},
         QTime(20, 0),
         QTime(0, 0),
         "10:00:00 PM|24:00",
         ",1"},
        {"new from 00:01",
         {{1, 0, QTime(0, 0), QTime(2, 0)}},
         QTime(0, 1),
         QTime(4, 0),
         "12:00:00 AM|2:00:00 AM",
         ",1"},
        {"two rows in start order",
         {{5, 0, QTime(11, 0), QTime(13, 0)}, {4, 0, QTime(8, 0), QTime(10, 0)}},
         QTime(9, 0),
         QTime(12, 0),
         "9:00:00 AM|10:00:00 AM|11:00:00 AM|12:00:00 PM",
         ",4,5"},
        {"own posting left out", {{7, 0, QTime(8, 0), QTime(12, 0)}}, QTime(8, 0), QTime(12, 0), "", ""},
        {"other days left out",
         {{1, -1, QTime(8, 0), QTime(12, 0)}, {2, 1, QTime(8, 0), QTime(12, 0)}},
         QTime(8, 0),
         QTime(12, 0),
         "",
         ""},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PersonsPost");
        for (const Stored& s : c.stored)
            storePerson(s);
        storePerson({99, 0, QTime(0, 0), QTime(0, 0)}, 1001); // another person's whole day
        QString expected;
        const QStringList times = QString::fromLatin1(c.text).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (int i = 0; i + 1 < times.size(); i += 2)
            expected += line(times[i].toLatin1().constData(), times[i + 1].toLatin1().constData());
        vYNMSa = QStringLiteral(",123");
        Working = false;
        EXPECT_EQ(CheckPersonOverlap(kDay, 1000, 7, c.start, c.stop), expected);
        EXPECT_EQ(vYNMSa, QString::fromLatin1(c.ids));
        EXPECT_FALSE(Working);
    }
}

// A span over midnight: each day that has overlapping rows gets a header; next-day rows count
// from 00:00, and one from 06:00 to 24:00 does not reach a 02:00 stop.
TEST_P(OverlapDb, SpanOverMidnightChecksBothDays) {
    storePerson({1, 0, QTime(23, 0), QTime(0, 0)});
    storePerson({2, 0, QTime(8, 0), QTime(12, 0)});
    storePerson({3, 1, QTime(0, 1), QTime(6, 0)});
    storePerson({4, 1, QTime(6, 0), QTime(0, 0)});
    storePerson({5, 0, QTime(18, 0), QTime(23, 0)});
    EXPECT_EQ(CheckPersonOverlap(kDay, 1000, 0, QTime(22, 0), QTime(2, 0)),
              QStringLiteral("     For 07/10/2024\r\n") + line("10:00:00 PM", "11:00:00 PM") +
                  line("11:00:00 PM", "24:00") + QStringLiteral("     For 07/11/2024\r\n") +
                  line("12:01:00 AM", "2:00:00 AM"));
    EXPECT_EQ(vYNMSa, QStringLiteral(",5,1,3"));

    // A next-day row from before 00:00 up to past the stop is named from 00:01.
    exec("DELETE FROM PersonsPost");
    storePerson({6, 1, QTime(0, 0), QTime(5, 0)});
    EXPECT_EQ(CheckPersonOverlap(kDay, 1000, 0, QTime(22, 0), QTime(2, 0)),
              QStringLiteral("     For 07/11/2024\r\n") + line("00:01", "2:00:00 AM"));
    EXPECT_EQ(vYNMSa, QStringLiteral(",6"));

    // Equal start and stop run from the start to the same time the next day.
    EXPECT_EQ(CheckPersonOverlap(kDay, 1000, 0, QTime(6, 0), QTime(6, 0)),
              QStringLiteral("     For 07/11/2024\r\n") + line("00:01", "5:00:00 AM"));
}

// A failing query reaches the caller, with Working put back.
TEST_P(OverlapDb, FailureRaisesAndRestoresWorking) {
    exec("DROP TABLE PersonsPost");
    Working = false;
    EXPECT_THROW(CheckPersonOverlap(kDay, 1000, 0, QTime(8, 0), QTime(12, 0)), vb::Error);
    EXPECT_FALSE(Working);
    Working = true;
    EXPECT_THROW(CheckPersonOverlap(kDay, 1000, 0, QTime(8, 0), QTime(12, 0)), vb::Error);
    EXPECT_TRUE(Working);
}

TEST_P(OverlapDb, EquipmentChecksTheModesTimePair) {
    storeEquipment(1, 500, 101, QTime(8, 0), QTime(10, 0));
    storeEquipment(2, 500, 101, QTime(11, 0), QTime(13, 0), QTime(14, 0), QTime(16, 0));
    storeEquipment(3, 500, 101, QTime(20, 0), QTime(0, 0));
    const QString twoRows = line("09:00", "10:00") + line("11:00", "12:00");
    for (const char* mode : {"Primary", "Both", ""}) {
        EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(9, 0), QTime(12, 0), QLatin1String(mode)),
                  twoRows)
            << mode;
        EXPECT_EQ(vYNMSa, QStringLiteral(",1,2"));
    }
    // Special times only: stored primary times without special ones do not count.
    EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(9, 0), QTime(10, 0), QStringLiteral("Special")),
              "");
    EXPECT_EQ(vYNMSa, QString());
    EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(15, 0), QTime(17, 0), QStringLiteral("Special")),
              line("15:00", "16:00"));
    EXPECT_EQ(vYNMSa, QStringLiteral(",2"));
    // A stored stop at 24:00 and a span over midnight.
    EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(21, 0), QTime(22, 0), QStringLiteral("Primary")),
              line("21:00", "22:00"));
    EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 3, QTime(22, 0), QTime(6, 0), QStringLiteral("Primary")),
              "");
    EXPECT_EQ(CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(22, 0), QTime(6, 0), QStringLiteral("Primary")),
              QStringLiteral("     For 07/10/2024\r\n") + line("22:00", "24:00"));
}

// The server database keys contract posts by equipment; the legacy file by resource unless
// the posting screen keys them by equipment.
TEST_P(OverlapDb, EquipmentRowsByEquipmentOrResource) {
    storeEquipment(1, 500, 101, QTime(8, 0), QTime(10, 0));
    storeEquipment(2, 600, 101, QTime(11, 0), QTime(13, 0));
    for (const bool byEquipment : {false, true}) {
        gPostByEquipment = byEquipment;
        CheckEquipmentOverlap(kDay, 500, 101, 0, QTime(8, 0), QTime(16, 0), QStringLiteral("Primary"));
        EXPECT_EQ(vYNMSa, legacy() && !byEquipment ? QStringLiteral(",1,2") : QStringLiteral(",1"))
            << byEquipment;
    }
}

CORVANE_BOTH_DIALECTS(OverlapDb);
