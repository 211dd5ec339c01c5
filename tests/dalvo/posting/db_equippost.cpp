#include "dalvo/posting/equippost.h"
#include "dalvo/shell/confirm.h"
#include "platform/ado/ado.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <vector>

using namespace dalvo;

namespace {

const QDate kEquipDay(2024, 7, 10);
constexpr qint32 kEquipment = 300;
constexpr qint32 kResource = 400;

QString cellText(const QVariant& v) {
    return vb::IsNull(v) ? QStringLiteral("-") : vb::Text(v);
}

QString clock(const QVariant& v) {
    return vb::IsNull(v) ? QStringLiteral("-") : vb::CDate(v).time().toString(QStringLiteral("HH:mm"));
}

QString amount(const QVariant& v) {
    return vb::IsNull(v) ? QStringLiteral("-") : vb::CCur(v).toString();
}

// An entry of the equipment tab: the date boxes as "mm/dd/yyyy" of kEquipDay plus days.
struct Entry {
    QString primary;
    QString special;
    std::array<QString, 8> boxes;
    std::array<QString, 4> times;
};

QString dayText(int days) {
    return kEquipDay.addDays(days).toString(QStringLiteral("MM/dd/yyyy"));
}

class EquipPostDb : public dalvo::test::PostingDialects {
protected:
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        gPostByEquipment = true;
        gPrimaryRate = vb::Currency::fromUnits(25);
        gSpecialRate = vb::Currency::fromUnits(10);
        gPrimaryGuarantee = vb::Currency::fromUnits(100);
    }

    EquipmentPostResult post(const QString& option, const Entry& e) {
        EquipmentEntry entry;
        entry.resourceID = kResource;
        entry.equipmentID = QString::number(kEquipment);
        entry.equipmentName = QStringLiteral("E-12 Dozer");
        entry.primaryRateType = e.primary;
        entry.specialRateType = e.special;
        entry.boxes = e.boxes;
        entry.times = e.times;
        entry.accountingID = 77;
        return PostEquipmentTime(option, entry);
    }

    // A stored row of the equipment: primary and special times, units and the ids.
    void store(qint32 id, int day, const QVariant& start, const QVariant& stop, const QVariant& sstart = {},
               const QVariant& sstop = {}, const QString& uom = QStringLiteral("Hourly"),
               const QVariant& units = 1) {
        exec("INSERT INTO ContractorPost (ContractorPostID, EquipmentID, ResourceID, ActivityDT, UOM, "
             "StartTime, "
             "StopTime, SStartTime, SStopTime, Units) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, kEquipment, kResource, kEquipDay.addDays(day), uom, start, stop, sstart, sstop, units});
    }

    // The equipment's rows in date and time order: "day UOM start-stop startnum/stopnum units amt |
    // SUOM sstart-sstop sstartnum/sstopnum sunits samt", day as days after kEquipDay, "-" for Null.
    QStringList rows() {
        ado::Recordset rs;
        EXPECT_TRUE(
            rs.Open(QStringLiteral(
                        "SELECT ActivityDT, UOM, StartTime, StopTime, StartNum, StopNum, Units, Amt, SUOM, "
                        "SStartTime, SStopTime, SStartNum, SStopNum, SUnits, SAmt FROM ContractorPost "
                        "ORDER BY ActivityDT, StartTime, SStartTime, ContractorPostID"),
                    conn, {}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
            << error();
        QStringList out;
        for (; rs.State() == ado::ObjectState::Open && !rs.Eof(); rs.MoveNext()) {
            out << QStringLiteral("%1 %2 %3-%4 %5/%6 %7 %8 | %9 %10-%11 %12/%13 %14 %15")
                       .arg(kEquipDay.daysTo(vb::CDate(rs.Value(0)).date()))
                       .arg(cellText(rs.Value(1)), clock(rs.Value(2)), clock(rs.Value(3)),
                            cellText(rs.Value(4)), cellText(rs.Value(5)), cellText(rs.Value(6)),
                            amount(rs.Value(7)), cellText(rs.Value(8)))
                       .arg(clock(rs.Value(9)), clock(rs.Value(10)), cellText(rs.Value(11)),
                            cellText(rs.Value(12)), cellText(rs.Value(13)), amount(rs.Value(14)));
        }
        return out;
    }
};

struct EntryCase {
    const char* name;
    const char* option;
    Entry entry;
    EquipmentPostResult result;
    QStringList rows;
};

} // namespace

// Which rows an entry makes, by post option and the two rate types. Rates: primary 25,
// special 10.
TEST_P(EquipPostDb, EntryBecomesRowsByOptionAndRateType) {
    const QString d0 = dayText(0);
    const QString d1 = dayText(1);
    const QString d2 = dayText(2);
    const EntryCase cases[] = {
        {"primary hourly, special not read",
         "Primary",
         {"Hourly", "Hourly", {d0}, {"08:00", "12:00", "13:00", "14:00"}},
         EquipmentPostResult::Stored,
         {"0 Hourly 08:00-12:00 -/- 4 100 | Hourly --- -/- - -"}},
        {"primary daily, one row a day",
         "Primary",
         {"Daily", "", {d0, d2}},
         EquipmentPostResult::Stored,
         {"0 Daily --- -/- 1 25 |  --- -/- - -", "1 Daily --- -/- 1 25 |  --- -/- - -",
          "2 Daily --- -/- 1 25 |  --- -/- - -"}},
        {"primary mileage, reversed readings",
         "Primary",
         {"Mileage", "", {d0, "130", "100"}},
         EquipmentPostResult::Stored,
         {"0 Mileage --- 130/100 30 750 |  --- -/- - -"}},
        {"primary units",
         "Primary",
         {"Units", "", {d0, "2", "5"}},
         EquipmentPostResult::Stored,
         {"0 Units --- 2/5 3 75 |  --- -/- - -"}},
        {"special hourly from its own date",
         "Special",
         {"Daily", "Hourly", {"", "", "", "", d1}, {"", "", "13:00", "15:00"}},
         EquipmentPostResult::Stored,
         {"1 Daily --- -/- - - | Hourly 13:00-15:00 -/- 2 20"}},
        {"special daily range",
         "Special",
         {"Hourly", "Daily", {"", "", "", "", d0, d1}},
         EquipmentPostResult::Stored,
         {"0 Hourly --- -/- - - | Daily --- -/- 1 10", "1 Hourly --- -/- - - | Daily --- -/- 1 10"}},
        {"special each",
         "Special",
         {"Hourly", "Each", {"", "", "", "", d0, "3", "7"}},
         EquipmentPostResult::Stored,
         {"0 Hourly --- -/- - - | Each --- 3/7 4 40"}},
        {"both hourly: one span serves both",
         "Both",
         {"Hourly", "Hourly", {d0}, {"08:00", "12:00", "13:00", "14:00"}},
         EquipmentPostResult::Stored,
         {"0 Hourly 08:00-12:00 -/- 4 100 | Hourly 08:00-12:00 -/- 4 40"}},
        {"both daily with an hourly special on every day",
         "Both",
         {"Daily", "Hourly", {d0, d1}, {"", "", "13:00", "14:00"}},
         EquipmentPostResult::Stored,
         {"0 Daily --- -/- 1 25 | Hourly 13:00-14:00 -/- 1 10",
          "1 Daily --- -/- 1 25 | Hourly 13:00-14:00 -/- 1 10"}},
        {"both hourly with a daily special range",
         "Both",
         {"Hourly", "Daily", {d0, "", "", "", "", d1}, {"08:00", "10:00"}},
         EquipmentPostResult::Stored,
         {"0 Hourly 08:00-10:00 -/- 2 50 | Daily --- -/- 1 10",
          "1 Hourly 08:00-10:00 -/- 2 50 | Daily --- -/- 1 10"}},
        {"both mileage with a daily special range",
         "Both",
         {"Mileage", "Daily", {d0, "10", "20", "", "", d1}},
         EquipmentPostResult::Stored,
         {"0 Mileage --- 10/20 10 250 | Daily --- -/- 1 10",
          "1 Mileage --- 10/20 10 250 | Daily --- -/- 1 10"}},
        {"both hourly without a special unit",
         "Both",
         {"Hourly", "", {d0}, {"08:00", "09:00"}},
         EquipmentPostResult::Stored,
         {"0 Hourly 08:00-09:00 -/- 1 25 |  --- -/- - -"}},
        {"both mileage with an unknown special",
         "Both",
         {"Mileage", "Weekly", {d0, "1", "2"}},
         EquipmentPostResult::NotStored,
         {}},
        {"daily range ending before it starts",
         "Primary",
         {"Daily", "", {d2, d0}},
         EquipmentPostResult::NotStored,
         {}},
        {"unknown option",
         "Neither",
         {"Hourly", "", {d0}, {"08:00", "09:00"}},
         EquipmentPostResult::NotStored,
         {}},
        {"empty date",
         "Primary",
         {"Hourly", "", {"__/__/____"}, {"08:00", "09:00"}},
         EquipmentPostResult::NoDate,
         {}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM ContractorPost");
        const testsupport::TestDialogScript script;
        EXPECT_EQ(post(QString::fromLatin1(c.option), c.entry), c.result);
        EXPECT_FALSE(Working);
        EXPECT_EQ(rows(), c.rows);
    }
}

// Every row carries the rates and guarantee in force, the account chosen on the tab and the
// equipment's resource.
TEST_P(EquipPostDb, RowsCarryRatesAccountAndResource) {
    const testsupport::TestDialogScript script;
    ASSERT_EQ(post(QStringLiteral("Primary"), {"Hourly", "Hourly", {dayText(0)}, {"08:00", "10:00"}}),
              EquipmentPostResult::Stored);
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost WHERE EquipmentID = ? AND ResourceID = ? AND "
                     "AccountingID = 77 AND Rate = 25 AND SRate = 10 AND GuarAmt = 100 AND InvoiceID = 0",
                     {kEquipment, kResource}),
              "1");
}

// Over midnight, once agreed: the day's half to 24:00 (stored 00:00), the next day's from exactly
// 00:01; declined, nothing. A special day or count is paid once, on the first half.
TEST_P(EquipPostDb, PostingOverMidnightIsSplitOnceAgreed) {
    const QString d0 = dayText(0);
    struct Case {
        const char* name;
        const char* option;
        Entry entry;
        QStringList rows;
    };
    const Case cases[] = {
        {"primary 22:00-06:00",
         "Primary",
         {"Hourly", "", {d0}, {"22:00", "06:00"}},
         {"0 Hourly 22:00-00:00 -/- 2 50 |  --- -/- - -", "1 Hourly 00:01-06:00 -/- 6 150 |  --- -/- - -"}},
        {"equal times are a whole day",
         "Primary",
         {"Hourly", "", {d0}, {"08:00", "08:00"}},
         {"0 Hourly 08:00-00:00 -/- 16 400 |  --- -/- - -", "1 Hourly 00:01-08:00 -/- 8 200 |  --- -/- - -"}},
        {"both hourly: both spans cut",
         "Both",
         {"Hourly", "Hourly", {d0}, {"22:00", "06:00"}},
         {"0 Hourly 22:00-00:00 -/- 2 50 | Hourly 22:00-00:00 -/- 2 20",
          "1 Hourly 00:01-06:00 -/- 6 150 | Hourly 00:01-06:00 -/- 6 60"}},
        {"both with a special count",
         "Both",
         {"Hourly", "Each", {d0, "", "", "", "", "3", "7"}, {"22:00", "06:00"}},
         {"0 Hourly 22:00-00:00 -/- 2 50 | Each --- 3/7 4 40",
          "1 Hourly 00:01-06:00 -/- 6 150 | Each --- -/- 0 0"}},
        {"special hourly",
         "Special",
         {"Daily", "Hourly", {"", "", "", "", d0}, {"", "", "20:00", "02:00"}},
         {"0 Daily --- -/- - - | Hourly 20:00-00:00 -/- 4 40",
          "1 Daily --- -/- - - | Hourly 00:01-02:00 -/- 2 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM ContractorPost");
        {
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::No);
            EXPECT_EQ(post(QString::fromLatin1(c.option), c.entry), EquipmentPostResult::NotStored);
            EXPECT_TRUE(rows().isEmpty());
        }
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        EXPECT_EQ(post(QString::fromLatin1(c.option), c.entry), EquipmentPostResult::Stored);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Posting Spans Midnight"));
        EXPECT_EQ(script.last().text,
                  QStringLiteral("This post spans midnight.  If you continue, this posting "
                                 "will be split.\r\nDo you want to continue?"));
        EXPECT_EQ(rows(), c.rows);
        // Times are stored as exactly 00:00 and 00:01.
        EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost WHERE StopTime = ? OR SStopTime = ?",
                         {QTime(0, 0), QTime(0, 0)}),
                  "1");
    }
}

// An overlap of hourly time is offered as Post Anyway, Overwrite or Cancel Post; a posting that
// ends at 24:00 is checked too.
TEST_P(EquipPostDb, OverlapIsPostedAnywayOverwrittenOrCancelled) {
    const QString d0 = dayText(0);
    struct Case {
        const char* name;
        int answer;
        EquipmentPostResult result;
        QStringList rows;
    };
    const Case cases[] = {
        {"post anyway",
         cbPostAnyway,
         EquipmentPostResult::Stored,
         {"0 Hourly 20:00-00:00 -/- 4 100 |  --- -/- - -", "0 Hourly 21:00-22:00 -/- 1 - | - --- -/- - -"}},
        {"overwrite",
         cbOverwrite,
         EquipmentPostResult::Stored,
         {"0 Hourly 20:00-00:00 -/- 4 100 |  --- -/- - -"}},
        {"cancel post",
         cbCancelPost,
         EquipmentPostResult::NotStored,
         {"0 Hourly 21:00-22:00 -/- 1 - | - --- -/- - -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM ContractorPost");
        store(1, 0, QTime(21, 0), QTime(22, 0));
        vYNMSc = false;
        testsupport::TestDialogScript script;
        script.confirm(c.answer);
        EXPECT_EQ(post(QStringLiteral("Primary"), {"Hourly", "", {d0}, {"20:00", "24:00"}}), c.result);
        ASSERT_EQ(script.shown().size(), 1u);
        const forms::ShownDialog& box = script.last();
        EXPECT_EQ(box.title, QStringLiteral("Overlapping Hours PRIMARY UOM:"));
        EXPECT_EQ(box.text,
                  QStringLiteral("E-12 Dozer\r\nThis resource already has time posted against a PRIMARY "
                                 "UOM for this date & time: \r\n\r\n\tOverlapping hours from 21:00 to "
                                 "22:00\r\n"));
        EXPECT_EQ(box.question,
                  QStringLiteral("WARNING: Overwrite will delete ALL previous posts(Primary and "
                                 "Special) with overlapping hours identified above!\r\nSelect "
                                 "option below..."));
        EXPECT_EQ(box.buttons, QStringList({"Post Anyway", "Overwrite", "Cancel Post"}));
        EXPECT_EQ(box.defaultButton, cbPostAnyway);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(vYNMSc, c.answer == cbCancelPost);
        // The answer does not carry over to the next commit.
        EXPECT_EQ(vYNMS, 0);
    }
}

// An Overwrite answered before a later Cancel Post, or in a split whose other half is cancelled,
// deletes nothing.
TEST_P(EquipPostDb, CancelAfterOverwriteDeletesNothing) {
    const QString d0 = dayText(0);
    {
        store(1, 0, QTime(10, 0), QTime(14, 0), QTime(10, 0), QTime(14, 0));
        testsupport::TestDialogScript script;
        script.confirm(cbOverwrite).confirm(cbCancelPost);
        EXPECT_EQ(post(QStringLiteral("Both"), {"Hourly", "Hourly", {d0}, {"12:00", "16:00"}}),
                  EquipmentPostResult::NotStored);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.last().title, QStringLiteral("Overlapping Hours SPECIAL UOM:"));
        EXPECT_EQ(rows(), QStringList({"0 Hourly 10:00-14:00 -/- 1 - | - 10:00-14:00 -/- - -"}));
    }
    exec("DELETE FROM ContractorPost");
    // The first half overwrites a row of the day, the second half's overlap is cancelled.
    store(1, 0, QTime(23, 0), QTime(0, 0));
    store(2, 1, QTime(1, 0), QTime(2, 0));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).confirm(cbOverwrite).confirm(cbCancelPost);
    EXPECT_EQ(post(QStringLiteral("Primary"), {"Hourly", "", {d0}, {"22:00", "06:00"}}),
              EquipmentPostResult::NotStored);
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(rows(), QStringList({"0 Hourly 23:00-00:00 -/- 1 - | - --- -/- - -",
                                   "1 Hourly 01:00-02:00 -/- 1 - | - --- -/- - -"}));
}

// A day, mile or piece count posted earlier on the day is offered for overwriting; Units never
// are, nor rows without units, nor the row stored under the posting's own key.
TEST_P(EquipPostDb, CountAlreadyPostedThatDayIsOffered) {
    const QString d0 = dayText(0);
    {
        store(5, 0, {}, {}, {}, {}, QStringLiteral("Daily"), 1);
        testsupport::TestDialogScript script;
        script.confirm(cbOverwrite);
        EXPECT_EQ(post(QStringLiteral("Primary"), {"Daily", "", {d0, d0}}), EquipmentPostResult::Stored);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Already Posted:"));
        EXPECT_EQ(script.last().text,
                  QStringLiteral(
                      "\r\nThis resource already has a Primary UOM of Daily posted for this date: \r\n"));
        EXPECT_EQ(script.last().question, QStringLiteral("Select option below..."));
        EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost WHERE ContractorPostID = 5"), "0");
        EXPECT_EQ(rows().size(), 1);
    }
    {
        exec("DELETE FROM ContractorPost");
        exec("INSERT INTO ContractorPost (ContractorPostID, EquipmentID, ResourceID, ActivityDT, SUOM, "
             "SUnits) "
             "VALUES (6, ?, ?, ?, 'Each', 2)",
             {kEquipment, kResource, kEquipDay});
        testsupport::TestDialogScript script;
        script.confirm(cbCancelPost);
        EXPECT_EQ(post(QStringLiteral("Special"), {"Hourly", "Each", {"", "", "", "", d0, "1", "2"}}),
                  EquipmentPostResult::NotStored);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text,
                  QStringLiteral("\r\nThis resource already has a Speacial UOM of Each posted "
                                 "for this date: \r\n"));
        EXPECT_EQ(rows().size(), 1);
    }
    exec("DELETE FROM ContractorPost");
    store(7, 0, {}, {}, {}, {}, QStringLiteral("Units"), 3);
    store(8, 0, {}, {}, {}, {}, QStringLiteral("Mileage"), 2);
    store(9, 0, {}, {}, {}, {}, QStringLiteral("Each"), 0);
    const testsupport::TestDialogScript script;
    EXPECT_EQ(post(QStringLiteral("Primary"), {"Units", "", {d0, "1", "2"}}), EquipmentPostResult::Stored);
    EXPECT_EQ(post(QStringLiteral("Primary"), {"Each", "", {d0, "1", "2"}}), EquipmentPostResult::Stored);
    // Stored again under its own key, a row is updated in place.
    EquipmentPosting again;
    again.equipmentID = kEquipment;
    again.resourceID = kResource;
    again.contractorPostID = 8;
    again.activityDT = kEquipDay;
    again.startNum = 10;
    again.stopNum = 14;
    again.postOption = QStringLiteral("Primary");
    EXPECT_EQ(SaveEquipmentPost(again, {QStringLiteral("Mileage"), QString(), QString()}), QVariant("8"));
    EXPECT_EQ(scalar("SELECT Units FROM ContractorPost WHERE ContractorPostID = 8"), "4");
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost"), "5");
}

// The legacy file keys an equipment's rows by its resource unless the window keys them by
// equipment; the server database always by equipment.
TEST_P(EquipPostDb, RowsOfTheSameResourceAreFoundByTheirKey) {
    exec("INSERT INTO ContractorPost (ContractorPostID, EquipmentID, ResourceID, ActivityDT, UOM, Units) "
         "VALUES (9, 999, ?, ?, 'Daily', 1)",
         {kResource, kEquipDay});
    gPostByEquipment = false;
    testsupport::TestDialogScript script;
    if (legacy()) script.confirm(cbCancelPost);
    EXPECT_EQ(post(QStringLiteral("Primary"), {"Daily", "", {dayText(0), dayText(0)}}),
              legacy() ? EquipmentPostResult::NotStored : EquipmentPostResult::Stored);
}

// A database failure is shown, and nothing of the entry is stored, earlier days included: the
// trigger refuses the second day once the first is in.
TEST_P(EquipPostDb, FailureStoresNothingAndIsShown) {
    if (legacy()) {
        exec("CREATE TRIGGER refuse_day BEFORE INSERT ON ContractorPost WHEN (SELECT count(*) FROM "
             "ContractorPost) >= 1 BEGIN SELECT RAISE(ABORT, 'day refused'); END");
    } else {
        exec("CREATE FUNCTION refuse_day() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF (SELECT count(*) "
             "FROM "
             "contractorpost) >= 1 THEN RAISE EXCEPTION ''day refused''; END IF; RETURN NEW; END'");
        exec("CREATE TRIGGER refuse_day BEFORE INSERT ON contractorpost FOR EACH ROW EXECUTE FUNCTION "
             "refuse_day()");
    }
    store(1, 0, {}, {}, {}, {}, QStringLiteral("Daily"), 1);
    testsupport::TestDialogScript script;
    script.confirm(cbOverwrite).answer(forms::Answer::OK);
    EXPECT_EQ(post(QStringLiteral("Primary"), {"Daily", "", {dayText(0), dayText(2)}}),
              EquipmentPostResult::Failed);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Error PostEquipmentTime"));
    EXPECT_TRUE(script.last().text.startsWith(QStringLiteral("Error: "))) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("day refused")));
    EXPECT_EQ(rows(), QStringList({"0 Daily --- -/- 1 - | - --- -/- - -"}));
    EXPECT_FALSE(Working);
}

namespace {

EquipmentPostCells editedRow(const char* start, const char* stop) {
    EquipmentPostCells row;
    row.contractorPostID = 1;
    row.equipmentID = kEquipment;
    row.resourceID = kResource;
    row.activityDT = kEquipDay.toString(QStringLiteral("MM/dd/yyyy"));
    row.uom = QStringLiteral("Hourly");
    row.start = QString::fromLatin1(start);
    row.stop = QString::fromLatin1(stop);
    row.rate = QStringLiteral("25");
    row.guarantee = QStringLiteral("100");
    row.suom = QStringLiteral("Each");
    row.sUnits = 3;
    row.sRate = QStringLiteral("10");
    row.sAmount = QStringLiteral("30");
    row.accountingID = 55;
    return row;
}

} // namespace

// An edited time is recomputed at the plain rate, refused when it overlaps, or split at midnight
// into two rows that replace the edited one.
TEST_P(EquipPostDb, EditedGridTimeIsRecomputedRefusedOrSplit) {
    store(1, 0, QTime(20, 0), QTime(22, 0));
    store(2, 0, QTime(6, 0), QTime(8, 0));
    {
        const testsupport::TestDialogScript script;
        EquipmentPostCells row = editedRow("2000", "2330");
        EXPECT_TRUE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
        EXPECT_EQ(vb::Text(row.stop), QStringLiteral("23:30"));
        EXPECT_EQ(vb::CSng(row.units), 3.5f);
        EXPECT_EQ(vb::CCur(row.amount).toString(), QStringLiteral("87.5"));
        EXPECT_FALSE(gRowSplit);
        EXPECT_FALSE(Working);
    }
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EquipmentPostCells row = editedRow("07:00", "22:00");
        EXPECT_FALSE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Overlapping Hours"));
        EXPECT_EQ(script.last().text,
                  QStringLiteral("\r\nThis resource has overlapping hours for the period(s) "
                                 "of: \r\n\r\n\tOverlapping hours from 07:00 to 08:00\r\n"
                                 "\r\n\r\nEdit that one first."));
    }
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        EquipmentPostCells row = editedRow("20:00", "02:00");
        EXPECT_FALSE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: WARNING Posting Spans Midnight"));
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    EquipmentPostCells row = editedRow("20:00", "02:00");
    EXPECT_TRUE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
    EXPECT_TRUE(gRowSplit);
    EXPECT_EQ(rows(), QStringList({"0 Hourly 06:00-08:00 -/- 1 - | - --- -/- - -",
                                   "0 Hourly 20:00-00:00 -/- 4 100 | Each --- -/- 3 30",
                                   "1 Hourly 00:01-02:00 -/- 2 50 | Each --- -/- - -"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost WHERE AccountingID = 55 AND GuarAmt = 100 AND "
                     "EquipmentUOMID = 0 AND ResourceID = ?",
                     {kResource}),
              "2");
}

// A split that fails stores nothing and shows why: the grid then puts the old value back.
TEST_P(EquipPostDb, FailedSplitIsShownAndStoresNothing) {
    store(1, 0, QTime(20, 0), QTime(22, 0));
    // The edited row goes first, then the first half is stored and the second refused.
    if (legacy()) {
        exec("CREATE TRIGGER refuse_next BEFORE INSERT ON ContractorPost WHEN (SELECT count(*) FROM "
             "ContractorPost) >= 1 BEGIN SELECT RAISE(ABORT, 'next day refused'); END");
    } else {
        exec("CREATE FUNCTION refuse_next() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF (SELECT count(*) "
             "FROM contractorpost) >= 1 THEN RAISE EXCEPTION ''next day refused''; END IF; RETURN NEW; END'");
        exec("CREATE TRIGGER refuse_next BEFORE INSERT ON contractorpost FOR EACH ROW EXECUTE FUNCTION "
             "refuse_next()");
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    EquipmentPostCells row = editedRow("20:00", "02:00");
    EXPECT_FALSE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
    EXPECT_FALSE(gRowSplit);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Error SplitEquipmentPost"));
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("next day refused")))
        << script.last().text.toStdString();
    EXPECT_EQ(rows(), QStringList({"0 Hourly 20:00-22:00 -/- 1 - | - --- -/- - -"}));
}

TEST_P(EquipPostDb, EditedSpecialTimeIsSplitOnTheSpecialSide) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    EquipmentPostCells row = editedRow("08:00", "10:00");
    row.suom = QStringLiteral("Hourly");
    row.sStart = QStringLiteral("22:00");
    row.sStop = QStringLiteral("01:00");
    row.sUnits = QVariant();
    row.sAmount = QVariant();
    EXPECT_TRUE(ValidateEquipmentPostRow(row, QStringLiteral("Special")));
    EXPECT_TRUE(gRowSplit);
    EXPECT_EQ(rows(), QStringList({"0 Hourly 08:00-10:00 -/- - - | Hourly 22:00-00:00 -/- 2 20",
                                   "1 Hourly --- -/- - - | Hourly 00:01-01:00 -/- 1 10"}));
}

TEST_P(EquipPostDb, EditedRowCheckRefusesWhileWorkingOrOnBadCells) {
    const testsupport::TestDialogScript script;
    EquipmentPostCells row = editedRow("08:00", "10:00");
    Working = true;
    EXPECT_FALSE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
    EXPECT_TRUE(Working);
    Working = false;
    row.activityDT = QStringLiteral("not a date");
    EXPECT_FALSE(ValidateEquipmentPostRow(row, QStringLiteral("Primary")));
    EXPECT_FALSE(Working);
}

CORVANE_BOTH_DIALECTS(EquipPostDb);

// An invoice another user records after the window's date check takes the day first: the
// posting is refused, shown, and nothing is stored.
TEST_P(EquipPostDb, ADayInvoicedSinceTheWindowsCheckIsRefused) {
    exec("INSERT INTO EquipInvoices (EquipInvoiceID, EquipmentID, FirstDate, LastDate, InvoiceSuffix, Del) "
         "VALUES "
         "(1, ?, ?, ?, 'A', 0)",
         {kEquipment, kEquipDay.addDays(-3), kEquipDay});
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_EQ(post("Primary", {"Daily", "", {dayText(0), dayText(1)}}), EquipmentPostResult::Failed);
    EXPECT_TRUE(script.last().text.contains("INVOICE")) << script.last().text.toStdString();
    EXPECT_TRUE(rows().isEmpty()) << rows().join('\n').toStdString();
}
