#include "dalvo/posting/modpost.h"
#include "dalvo/shell/confirm.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "tests/support/dialogscript.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <vector>

using namespace dalvo;

namespace {

const QDate kPostDay(2024, 7, 10);

// Persons by class and hourly rate.
constexpr qint32 kAD3 = 2000;  // AD-3, 20.00
constexpr qint32 kGS11 = 2001; // GS-11, 15.50
constexpr qint32 kAD = 2002;   // AD, 30.00
constexpr qint32 kBare = 2003; // no class, no rate

QString money(const QVariant& v) {
    return vb::IsNull(v) ? QString() : vb::CCur(v).toString();
}

// One posting's arguments, with the batch state of its commit.
struct Posting {
    qint32 person = kGS11;
    QTime start;
    QTime stop;
    QString code;
    bool returnTravel = false;
    bool allowSplit = true;
};

class PersonPostDb : public dalvo::test::PostingDialects {
protected:
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        exec(
            "INSERT INTO Persons (PersonID, FirstName, LastName, Class, Rate) VALUES (?, 'Ann', 'Ames', "
            "'AD-3', 20), (?, 'Bob', 'Baker', 'GS-11', 15.5), (?, 'Cy', 'Cole', 'AD', 30), (?, 'Di', 'Dunn', "
            "NULL, NULL)",
            {kAD3, kGS11, kAD, kBare});
        vYNMS = cbYes;
    }

    bool post(const Posting& p, bool& asked, quint8& answer) {
        QTime stop = p.stop;
        QString code = p.code;
        return AddPersonPost(kPostDay, p.start, stop, 0, QStringLiteral("CRW1"), p.person, p.allowSplit, code,
                             asked, answer, p.returnTravel, 77);
    }
    bool post(const Posting& p) {
        bool asked = false;
        quint8 answer = kMidnightNo;
        return post(p, asked, answer);
    }

    void store(qint32 id, qint32 person, int day, const QTime& start, const QTime& stop) {
        exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, StopTime, Hours) "
             "VALUES (?, ?, ?, ?, ?, 1)",
             {id, person, kPostDay.addDays(day), start, stop});
    }

    // The person's rows in date and start order: "day start-stop hours amount [code] class rate
    // kind account", day as days after kPostDay, times with seconds, "-" for no stop.
    QStringList rows(qint32 person) {
        ado::Recordset rs;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT ActivityDT, StartTime, StopTime, Hours, Amt, PremiumCode, Class, "
                                   "Rate, KindCode, AccountingID FROM PersonsPost WHERE PersonID = ? "
                                   "ORDER BY ActivityDT, StartTime"),
                    conn, {person}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
            << error();
        QStringList out;
        for (; rs.State() == ado::ObjectState::Open && !rs.Eof(); rs.MoveNext()) {
            const QString stop = vb::IsNull(rs.Value(2))
                                     ? QStringLiteral("-")
                                     : vb::CDate(rs.Value(2)).time().toString(QStringLiteral("HH:mm:ss"));
            out << QStringLiteral("%1 %2-%3 %4 %5 [%6] %7 %8 %9 %10")
                       .arg(kPostDay.daysTo(vb::CDate(rs.Value(0)).date()))
                       .arg(vb::CDate(rs.Value(1)).time().toString(QStringLiteral("HH:mm:ss")), stop)
                       .arg(vb::CSng(rs.Value(3)))
                       .arg(money(rs.Value(4)), vb::Text(rs.Value(5)), vb::Text(rs.Value(6)),
                            money(rs.Value(7)), vb::Text(rs.Value(8)), vb::Text(rs.Value(9)));
        }
        return out;
    }
    QStringList ids() {
        QStringList out;
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT PersonsPostID FROM PersonsPost ORDER BY PersonsPostID"),
                            conn, {}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly));
        for (; rs.State() == ado::ObjectState::Open && !rs.Eof(); rs.MoveNext())
            out << vb::Text(rs.Value(0));
        return out;
    }

    // Refuses every PersonsPost row of 6 hours, so the after-midnight half of a 22:00-06:00
    // posting fails after the first half went in.
    void refuseSixHourRows() {
        if (legacy()) {
            exec("CREATE TRIGGER refuse_six BEFORE INSERT ON PersonsPost WHEN NEW.Hours = 6 "
                 "BEGIN SELECT RAISE(ABORT, 'six hours refused'); END");
        } else {
            exec("CREATE FUNCTION refuse_six() RETURNS trigger LANGUAGE plpgsql AS "
                 "'BEGIN IF NEW.hours = 6 THEN RAISE EXCEPTION ''six hours refused''; END IF; RETURN NEW; "
                 "END'");
            exec("CREATE TRIGGER refuse_six BEFORE INSERT ON personspost FOR EACH ROW EXECUTE FUNCTION "
                 "refuse_six()");
        }
    }
};

struct StoredCase {
    const char* name;
    Posting posting;
    QStringList rows;
};

} // namespace

// A posting within one day is one row: hours in whole minutes, the amount at the person's rate,
// the day codes and HP by class, return travel without a stop.
TEST_P(PersonPostDb, PostingWithinTheDayIsOneRow) {
    const StoredCase cases[] = {
        {"plain",
         {kGS11, QTime(8, 0), QTime(16, 30)},
         {"0 08:00:00-16:30:00 8.5 131.75 [ ] GS-11 15.5 CRW1 77"}},
        {"stop 00:00 is 24:00",
         {kGS11, QTime(20, 0), QTime(0, 0)},
         {"0 20:00:00-00:00:00 4 62 [ ] GS-11 15.5 CRW1 77"}},
        {"GUAR for AD",
         {kAD3, QTime(8, 0), QTime(12, 0), "GUAR"},
         {"0 08:00:00-12:00:00 8 0 [GUAR] AD-3 20 CRW1 77"}},
        {"COP for AD",
         {kAD, QTime(8, 0), QTime(12, 0), "COP"},
         {"0 08:00:00-12:00:00 8 0 [COP] AD 30 CRW1 77"}},
        {"GUAR for GS",
         {kGS11, QTime(8, 0), QTime(12, 0), "GUAR"},
         {"0 08:00:00-12:00:00 0 0 [GUAR] GS-11 15.5 CRW1 77"}},
        {"DAY OFF for AD",
         {kAD3, QTime(8, 0), QTime(12, 0), "DAY OFF"},
         {"0 08:00:00-12:00:00 0 0 [DAY OFF] AD-3 20 CRW1 77"}},
        {"codes are case-exact",
         {kAD3, QTime(8, 0), QTime(12, 0), "guar"},
         {"0 08:00:00-12:00:00 4 80 [guar] AD-3 20 CRW1 77"}},
        {"HP dropped for AD-3",
         {kAD3, QTime(8, 0), QTime(12, 0), "HP"},
         {"0 08:00:00-12:00:00 4 80 [ ] AD-3 20 CRW1 77"}},
        {"HP kept for AD",
         {kAD, QTime(8, 0), QTime(12, 0), "HP"},
         {"0 08:00:00-12:00:00 4 120 [HP] AD 30 CRW1 77"}},
        {"return travel",
         {kGS11, QTime(7, 0), QTime(7, 1), "", true},
         {"0 07:00:00-- 0 0 [ ] GS-11 15.5 CRW1 77"}},
        {"no class or rate", {kBare, QTime(8, 0), QTime(10, 0)}, {"0 08:00:00-10:00:00 2 0 [ ]  0 CRW1 77"}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PersonsPost");
        const testsupport::TestDialogScript script;
        Working = false;
        EXPECT_TRUE(post(c.posting));
        EXPECT_FALSE(Working);
        EXPECT_EQ(rows(c.posting.person), c.rows);
    }
}

// Over midnight, after one Yes: the day's row up to 00:00, the next day's from exactly 00:01.
// A day code is paid on the first row only, as the unsplit posting would be.
TEST_P(PersonPostDb, PostingOverMidnightIsSplitIntoTwoRows) {
    const StoredCase cases[] = {
        {"plain",
         {kGS11, QTime(22, 0), QTime(6, 0)},
         {"0 22:00:00-00:00:00 2 31 [ ] GS-11 15.5 CRW1 77",
          "1 00:01:00-06:00:00 6 93 [ ] GS-11 15.5 CRW1 77"}},
        {"equal times are a full day",
         {kGS11, QTime(6, 0), QTime(6, 0)},
         {"0 06:00:00-00:00:00 18 279 [ ] GS-11 15.5 CRW1 77",
          "1 00:01:00-06:00:00 6 93 [ ] GS-11 15.5 CRW1 77"}},
        {"GUAR AD-3",
         {kAD3, QTime(22, 0), QTime(6, 0), "GUAR"},
         {"0 22:00:00-00:00:00 8 0 [GUAR] AD-3 20 CRW1 77",
          "1 00:01:00-06:00:00 0 0 [GUAR] AD-3 20 CRW1 77"}},
        {"GUAR GS-11",
         {kGS11, QTime(22, 0), QTime(6, 0), "GUAR"},
         {"0 22:00:00-00:00:00 0 0 [GUAR] GS-11 15.5 CRW1 77",
          "1 00:01:00-06:00:00 0 0 [GUAR] GS-11 15.5 CRW1 77"}},
        {"COP AD",
         {kAD, QTime(22, 0), QTime(6, 0), "COP"},
         {"0 22:00:00-00:00:00 8 0 [COP] AD 30 CRW1 77", "1 00:01:00-06:00:00 0 0 [COP] AD 30 CRW1 77"}},
        {"DAY OFF AD-3",
         {kAD3, QTime(22, 0), QTime(6, 0), "DAY OFF"},
         {"0 22:00:00-00:00:00 0 0 [DAY OFF] AD-3 20 CRW1 77",
          "1 00:01:00-06:00:00 0 0 [DAY OFF] AD-3 20 CRW1 77"}},
        {"HP AD-3",
         {kAD3, QTime(22, 0), QTime(6, 0), "HP"},
         {"0 22:00:00-00:00:00 2 40 [ ] AD-3 20 CRW1 77", "1 00:01:00-06:00:00 6 120 [ ] AD-3 20 CRW1 77"}},
        {"HP AD",
         {kAD, QTime(22, 0), QTime(6, 0), "HP"},
         {"0 22:00:00-00:00:00 2 60 [HP] AD 30 CRW1 77", "1 00:01:00-06:00:00 6 180 [HP] AD 30 CRW1 77"}},
        {"return travel",
         {kGS11, QTime(22, 0), QTime(6, 0), "", true},
         {"0 22:00:00-00:00:00 2 31 [ ] GS-11 15.5 CRW1 77", "1 00:01:00-- 0 0 [ ] GS-11 15.5 CRW1 77"}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PersonsPost");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        EXPECT_TRUE(post(c.posting));
        EXPECT_EQ(rows(c.posting.person), c.rows);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Posting Spans Midnight"));
        EXPECT_EQ(script.last().text,
                  QStringLiteral("This post spans midnight.  If you continue, this posting "
                                 "will be split.\r\nDo you want to continue?"));
    }
}

// One commit asks the midnight question once; its answer holds for every member. Without a
// split the posting ends at 24:00.
TEST_P(PersonPostDb, MidnightQuestionOncePerBatch) {
    for (const forms::Answer answer : {forms::Answer::No, forms::Answer::Yes}) {
        exec("DELETE FROM PersonsPost");
        testsupport::TestDialogScript script;
        script.answer(answer);
        bool asked = false;
        quint8 code = kMidnightNo;
        for (const qint32 person : {kAD3, kGS11, kAD})
            EXPECT_EQ(post({person, QTime(20, 0), QTime(4, 0)}, asked, code), answer == forms::Answer::Yes);
        EXPECT_TRUE(asked);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), answer == forms::Answer::Yes ? "6" : "0");
    }

    exec("DELETE FROM PersonsPost");
    const testsupport::TestDialogScript script;
    QTime stop(4, 0);
    QString code = QStringLiteral("");
    bool asked = false;
    quint8 answer = kMidnightNo;
    EXPECT_TRUE(AddPersonPost(kPostDay, QTime(20, 0), stop, 0, QStringLiteral("CRW1"), kGS11, false, code,
                              asked, answer, false, 77));
    EXPECT_EQ(stop, QTime(0, 0));
    EXPECT_EQ(code, QStringLiteral(" "));
    EXPECT_FALSE(asked);
    EXPECT_EQ(rows(kGS11), QStringList{"0 20:00:00-00:00:00 4 62 [ ] GS-11 15.5 CRW1 77"});
}

// The four answers over a three-member crew whose members each have an overlapping posting:
// Yes to All and No to All answer the later members unasked.
TEST_P(PersonPostDb, OverlapAnswersOverACrew) {
    struct AnswerCase {
        const char* name;
        std::vector<int> answers;
        bool stored;
    };
    const AnswerCase cases[] = {
        {"Yes", {cbYes, cbYes, cbYes}, true},
        {"Yes to All", {cbYesToAll}, true},
        {"No", {cbNo, cbNo, cbNo}, false},
        {"No to All", {cbNoToAll}, false},
    };
    const qint32 crew[] = {kAD3, kGS11, kAD};
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PersonsPost");
        for (int i = 0; i < 3; ++i)
            store(101 + i, crew[i], 0, QTime(9, 0), QTime(11, 0));
        vYNMS = cbYes;
        vYNMSc = false;
        testsupport::TestDialogScript script;
        for (const int a : c.answers)
            script.confirm(a);
        for (const qint32 person : crew) {
            EXPECT_EQ(post({person, QTime(8, 0), QTime(12, 0)}), c.stored);
            EXPECT_EQ(rows(person).size(), 1);
            EXPECT_EQ(rows(person).value(0).mid(2, 17),
                      c.stored ? QStringLiteral("08:00:00-12:00:00") : QStringLiteral("09:00:00-11:00:00"));
        }
        EXPECT_EQ(vYNMSc, !c.stored);
        ASSERT_EQ(script.shown().size(), c.answers.size());
        const forms::ShownDialog& first = script.shown().front();
        EXPECT_EQ(first.title, QStringLiteral("Overlapping Hours:"));
        EXPECT_TRUE(
            first.text.contains(QStringLiteral("This person has overlapping hours for the period(s) of: ")));
        EXPECT_TRUE(first.text.contains(QStringLiteral("\tOverlapping hours from ")));
        EXPECT_EQ(
            first.question,
            QStringLiteral("Would you like to overwrite the previous post(s) with the current one?\r\nIf you "
                           "choose not to overwrite changes, the current post will be cancelled."));
        EXPECT_EQ(first.defaultButton, cbYes);
        EXPECT_EQ(first.buttons.size(), 4);
        // A repeated question defaults to the last answer.
        if (c.answers.size() > 1) {
            EXPECT_EQ(script.last().defaultButton, c.answers.back());
        }
    }
}

// Every overlapped row goes, and only those; a refused split deletes none of them.
TEST_P(PersonPostDb, OverwriteDeletesOnlyWhenThePostingIsStored) {
    store(101, kGS11, 0, QTime(22, 30), QTime(0, 0));
    store(102, kGS11, 1, QTime(0, 1), QTime(3, 0));
    store(103, kGS11, 1, QTime(6, 0), QTime(0, 0));
    store(104, kAD3, 0, QTime(22, 0), QTime(0, 0));
    {
        testsupport::TestDialogScript script;
        script.confirm(cbYes).answer(forms::Answer::No);
        EXPECT_FALSE(post({kGS11, QTime(22, 0), QTime(2, 0)}));
        EXPECT_EQ(script.shown().size(), 2u);
    }
    EXPECT_EQ(ids(), (QStringList{"101", "102", "103", "104"}));
    {
        testsupport::TestDialogScript script;
        script.confirm(cbYes).answer(forms::Answer::Yes);
        EXPECT_TRUE(post({kGS11, QTime(22, 0), QTime(2, 0)}));
    }
    EXPECT_EQ(ids().mid(0, 2), (QStringList{"103", "104"}));
    EXPECT_EQ(rows(kGS11).mid(0, 2), (QStringList{"0 22:00:00-00:00:00 2 31 [ ] GS-11 15.5 CRW1 77",
                                                  "1 00:01:00-02:00:00 2 31 [ ] GS-11 15.5 CRW1 77"}));
    EXPECT_EQ(rows(kAD3).size(), 1);
}

// A failing row undoes the whole posting: the overwritten rows come back, no half is left, the
// error reaches the caller and Working is put back.
TEST_P(PersonPostDb, FailingSecondHalfStoresNothing) {
    store(101, kGS11, 0, QTime(23, 0), QTime(0, 0));
    refuseSixHourRows();
    {
        testsupport::TestDialogScript script;
        script.confirm(cbYes).answer(forms::Answer::Yes);
        Working = false;
        EXPECT_THROW(post({kGS11, QTime(22, 0), QTime(6, 0)}), vb::Error);
        EXPECT_FALSE(Working);
    }
    EXPECT_EQ(ids(), QStringList{"101"});

    // The split alone answers False and changes nothing, the row it replaces included; the
    // user is shown why the typed posting was not stored.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QString code;
    EXPECT_FALSE(SplitPersonPost(kPostDay, QTime(22, 0), QTime(6, 0), kGS11, QStringLiteral("CRW1"),
                                 QStringLiteral("GS-11"), vb::CCur(QVariant(15.5)), code, false, 77, 101));
    EXPECT_EQ(ids(), QStringList{"101"});
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Error SplitPersonPost");
    EXPECT_TRUE(script.last().text.contains("six hours refused")) << script.last().text.toStdString();
    EXPECT_EQ(ErrMsg, script.last().text);
}

// The split replaces the row it was made from in the same transaction.
TEST_P(PersonPostDb, SplitReplacesTheEditedRow) {
    store(101, kGS11, 0, QTime(22, 0), QTime(5, 0));
    QString code;
    EXPECT_TRUE(SplitPersonPost(kPostDay, QTime(22, 0), QTime(5, 0), kGS11, QStringLiteral("CRW1"),
                                QStringLiteral("GS-11"), vb::CCur(QVariant(15.5)), code, false, 77, 101));
    EXPECT_EQ(code, QStringLiteral(" "));
    EXPECT_EQ(rows(kGS11), (QStringList{"0 22:00:00-00:00:00 2 31 [ ] GS-11 15.5 CRW1 77",
                                        "1 00:01:00-05:00:00 5 77.5 [ ] GS-11 15.5 CRW1 77"}));
}

namespace {

// An edited grid row of the GS-11 person: stored 08:00-12:00 as row 101.
PersonPostCells editedRow(const char* start, const char* stop, const QVariant& rate = 15.5) {
    PersonPostCells row;
    row.start = QString::fromLatin1(start);
    row.stop = QString::fromLatin1(stop);
    row.personID = QString::number(kGS11);
    row.personsPostID = QStringLiteral("101");
    row.activityDT = QStringLiteral("07/10/2024");
    row.rate = rate;
    row.personClass = QStringLiteral("GS-11");
    row.special = QStringLiteral("");
    row.kindCode = QStringLiteral("CRW1");
    row.accountingID = 77;
    return row;
}

} // namespace

// An accepted edit gets its times on the quarter hour and its hours and amount, hours beyond 8
// at time and a half; no question is asked.
TEST_P(PersonPostDb, EditedRowIsRecomputed) {
    struct EditCase {
        const char* start;
        const char* stop;
        QVariant rate;
        const char* startCell;
        float hours;
        const char* amount;
        QVariant rateCell;
    };
    const EditCase cases[] = {
        {"0800", "1800", 15.5, "08:00", 10.0f, "170.5", 15.5},
        {"0810", "1205", QStringLiteral("20"), "08:15", 3.75f, "75", QStringLiteral("20")},
        {"08:00", "24:00", QStringLiteral(""), "08:00", 16.0f, "0", 0},
        {"08:00", "12:00", QVariant(), "08:00", 4.0f, "0", 0},
    };
    store(101, kGS11, 0, QTime(8, 0), QTime(12, 0));
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.stop);
        const testsupport::TestDialogScript script;
        PersonPostCells row = editedRow(c.start, c.stop, c.rate);
        gRowSplit = true;
        Working = false;
        EXPECT_TRUE(ValidatePersonPostRow(row));
        EXPECT_FALSE(gRowSplit);
        EXPECT_FALSE(Working);
        EXPECT_EQ(vb::Text(row.start), QLatin1String(c.startCell));
        EXPECT_EQ(vb::CSng(row.hours), c.hours);
        EXPECT_EQ(vb::CCur(row.amount).toString(), QLatin1String(c.amount));
        EXPECT_EQ(vb::Text(row.rate), vb::Text(c.rateCell));
    }
    EXPECT_EQ(ids(), QStringList{"101"});
}

// A span reaching another posting of the person is refused; the row's own stored times are not
// in the way.
TEST_P(PersonPostDb, EditedRowOverlappingAnotherIsRefused) {
    store(101, kGS11, 0, QTime(8, 0), QTime(12, 0));
    store(102, kGS11, 0, QTime(13, 0), QTime(15, 0));
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        PersonPostCells row = editedRow("0800", "1400");
        EXPECT_FALSE(ValidatePersonPostRow(row));
        EXPECT_FALSE(Working);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: Overlapping Hours"));
        EXPECT_EQ(script.last().icon, forms::Icon::Critical);
        EXPECT_TRUE(script.last().text.startsWith(QStringLiteral(
            "\r\nThis person has overlapping hours for the period(s) of: \r\n\r\n\tOverlapping")));
        EXPECT_TRUE(script.last().text.endsWith(QStringLiteral("\r\n\r\nEdit that one first.")));
    }
    const testsupport::TestDialogScript script;
    PersonPostCells row = editedRow("0700", "1300");
    EXPECT_TRUE(ValidatePersonPostRow(row));
}

// An edit over midnight, agreed to, replaces the edited row by its two halves carrying the
// row's kind, class, rate, code and account; declined, nothing changes.
TEST_P(PersonPostDb, EditedRowOverMidnightIsSplit) {
    store(101, kGS11, 0, QTime(20, 0), QTime(23, 0));
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        PersonPostCells row = editedRow("2000", "0200");
        EXPECT_FALSE(ValidatePersonPostRow(row));
        EXPECT_FALSE(gRowSplit);
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo: WARNING Posting Spans Midnight"));
    }
    EXPECT_EQ(ids(), QStringList{"101"});

    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    PersonPostCells row = editedRow("2000", "0200");
    row.special = QStringLiteral("HP");
    row.personClass = QStringLiteral("AD");
    EXPECT_TRUE(ValidatePersonPostRow(row));
    EXPECT_TRUE(gRowSplit);
    EXPECT_FALSE(Working);
    EXPECT_FALSE(ids().contains(QStringLiteral("101")));
    EXPECT_EQ(rows(kGS11), (QStringList{"0 20:00:00-00:00:00 4 62 [HP] AD 15.5 CRW1 77",
                                        "1 00:01:00-02:00:00 2 31 [HP] AD 15.5 CRW1 77"}));
}

// While Working is set nothing is checked; a cell that cannot be read refuses the edit. Either
// way Working is as it was.
TEST_P(PersonPostDb, EditedRowCheckRefusesWhileWorkingOrOnBadCells) {
    const testsupport::TestDialogScript script;
    PersonPostCells row = editedRow("0800", "1000");
    Working = true;
    EXPECT_FALSE(ValidatePersonPostRow(row));
    EXPECT_TRUE(Working);
    EXPECT_EQ(vb::Text(row.start), QStringLiteral("0800"));

    Working = false;
    row.activityDT = QStringLiteral("not a date");
    EXPECT_FALSE(ValidatePersonPostRow(row));
    EXPECT_FALSE(Working);
    EXPECT_FALSE(ErrMsg.isEmpty());
}

CORVANE_BOTH_DIALECTS(PersonPostDb);

// The window checks the last invoice date before it posts; an invoice another user records
// after that check takes the day first, and the posting is refused rather than stored inside it.
TEST_P(PersonPostDb, ADayInvoicedSinceTheWindowsCheckIsRefused) {
    exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, FirstDate, LastDate, InvoiceSuffix, Del) "
         "VALUES "
         "(1, ?, ?, ?, 'A', 0)",
         {kGS11, kPostDay.addDays(-3), kPostDay});
    for (const Posting& p :
         {Posting{kGS11, QTime(8, 0), QTime(12, 0)}, Posting{kGS11, QTime(20, 0), QTime(2, 0)}}) {
        testsupport::TestDialogScript script;
        if (p.stop < p.start) script.answer(forms::Answer::Yes);
        EXPECT_THROW(post(p), vb::Error);
    }
    EXPECT_TRUE(rows(kGS11).isEmpty()) << rows(kGS11).join('\n').toStdString();
}
