#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/frmcrewpostresults.h"
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/lookups.h"
#include "platform/ado/ado.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using namespace dalvo;

namespace {

const QDate kCopyDay(2024, 7, 10);

CrewMember member(qint32 id, const char* status, const char* info) {
    return {QString::fromLatin1(status), true, QStringLiteral("CRW1"),
            QStringLiteral("CREW"),      id,   QString::fromLatin1(info)};
}

class CrewCopyDb : public dalvo::test::PostingDialects {
protected:
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Persons (PersonID, FirstName, LastName, Class, Rate) VALUES (1, 'Ann', 'Ames', "
             "'GS-5', 20), (2, 'Bob', 'Baker', 'GS-5', 20), (3, 'Cy', 'Cole', 'GS-5', 20)");
        // Cy is invoiced up to the day.
        exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, LastDate, Del) VALUES (1, 3, ?, 0)",
             {kCopyDay});
        LoadLookupArray(LookupKind::PostableStatuses, lookupArray(LookupKind::PostableStatuses));
    }
    void TearDown() override {
        ClearLookupArrays();
        dalvo::test::PostingDialects::TearDown();
    }

    // The person's rows: "day start-stop hours [code] kind account", "-" for no stop.
    QStringList rows(qint32 person) {
        ado::Recordset rs;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT ActivityDT, StartTime, StopTime, Hours, PremiumCode, KindCode, "
                                   "AccountingID FROM PersonsPost WHERE PersonID = ? ORDER BY StartTime"),
                    conn, {person}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
            << error();
        QStringList out;
        for (; rs.State() == ado::ObjectState::Open && !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1 %2-%3 %4 [%5] %6 %7")
                       .arg(kCopyDay.daysTo(vb::CDate(rs.Value(0)).date()))
                       .arg(vb::CDate(rs.Value(1)).time().toString(QStringLiteral("HH:mm")),
                            vb::IsNull(rs.Value(2))
                                ? QStringLiteral("-")
                                : vb::CDate(rs.Value(2)).time().toString(QStringLiteral("HH:mm")))
                       .arg(vb::CSng(rs.Value(3)))
                       .arg(vb::Text(rs.Value(4)), vb::Text(rs.Value(5)), vb::Text(rs.Value(6)));
        return out;
    }
};

} // namespace

TEST(CopyPostings, SelectedRowsBecomeCopiesAndNoSelectionKeepsTheEarlierOnes) {
    const std::vector<CopiedPosting> earlier =
        CopyPostings({{QStringLiteral("07/09/2024"), QStringLiteral("6:00:00 AM"),
                       QStringLiteral("2:00:00 PM"), 5, QVariant()}},
                     {});
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_EQ(CopyPostings({}, earlier).size(), 1u);

    const std::vector<CopiedPosting> copies =
        CopyPostings({{QDate(2024, 7, 10), QTime(8, 0), QTime(0, 0), 77, QStringLiteral("HP")},
                      {QDate(2024, 7, 11), QTime(7, 0), QVariant(), QVariant(), QStringLiteral(" ")}},
                     earlier);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].activityDT, QDate(2024, 7, 10));
    EXPECT_EQ(copies[0].start, QTime(8, 0));
    EXPECT_EQ(copies[0].stop, QTime(0, 0));
    EXPECT_EQ(copies[0].accountingID, 77);
    EXPECT_EQ(copies[0].premiumCode, QStringLiteral("HP"));
    // A return-travel posting keeps having no stop.
    EXPECT_FALSE(copies[1].stop.has_value());
    EXPECT_EQ(copies[1].accountingID, 0);
    EXPECT_EQ(copies[1].premiumCode, QString());
}

// Two copied postings onto three members: one box per posting, a line per member in selection
// order; a demobilised and an invoiced member are not posted.
TEST_P(CrewCopyDb, CopyTwoOntoThreeMembers) {
    const std::vector<CopiedPosting> copies{{kCopyDay, QTime(8, 0), QTime(12, 0), 77, QString()},
                                            {kCopyDay, QTime(13, 0), QTime(15, 0), 78, QStringLiteral("HP")}};
    const std::vector<CrewMember> members{member(2, "D", "Baker, Bob"), member(1, "C", "Ames, Ann"),
                                          member(3, "P", "Cole, Cy")};
    std::vector<int> reached;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    AddPostings(copies, members, [&reached](int i) { reached.push_back(i); });
    EXPECT_EQ(reached, std::vector<int>({0, 1, 2, 0, 1, 2}));
    ASSERT_EQ(script.shown().size(), 2u);
    const QString lines = QStringLiteral("\r\n\r\n\r\nBaker, Bob\t Post Failed - DeMob\r\nAmes, Ann\t Post "
                                         "Succeeded\r\nCole, Cy\t Post Failed");
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Dalvo: Post Results"));
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("Posting 7/10/2024, 8:00:00 AM - 12:00:00 PM, ") + lines);
    EXPECT_EQ(script.shown()[1].text,
              QStringLiteral("Posting 7/10/2024, 1:00:00 PM - 3:00:00 PM, HP") + lines);
    EXPECT_EQ(rows(1), QStringList({"0 08:00-12:00 4 [ ] CRW1 77", "0 13:00-15:00 2 [ ] CRW1 78"}));
    EXPECT_TRUE(rows(2).isEmpty());
    EXPECT_TRUE(rows(3).isEmpty());
}

// A paste asks the overlap question afresh, whatever an earlier commit answered; a single
// resource posts under its resource's kind, and return travel stays return travel.
TEST_P(CrewCopyDb, PasteAsksAfreshAndKeepsReturnTravel) {
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, StopTime, Hours, "
         "PremiumCode, "
         "KindCode, AccountingID) VALUES (50, 1, ?, ?, ?, 1, ' ', 'CRW1', 5)",
         {kCopyDay, QTime(9, 0), QTime(10, 0)});
    vYNMS = cbYesToAll;
    CrewMember single = member(1, "C", "Ames, Ann");
    single.collection = false;
    testsupport::TestDialogScript script;
    script.confirm(cbNo).answer(forms::Answer::OK).answer(forms::Answer::OK);
    AddPostings({{kCopyDay, QTime(8, 0), QTime(12, 0), 77, QString()},
                 {kCopyDay.addDays(1), QTime(7, 0), {}, 77, {}}},
                {single});
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].kind, forms::DialogKind::Confirm);
    EXPECT_TRUE(script.shown()[1].text.endsWith(QStringLiteral("Ames, Ann\t Post Failed")));
    EXPECT_EQ(script.shown()[2].text,
              QStringLiteral("Posting 7/11/2024, 7:00:00 AM - , \r\n\r\n\r\nAmes, Ann\t Post Succeeded"));
    EXPECT_EQ(rows(1), QStringList({"1 07:00-- 0 [ ] CREW 77", "0 09:00-10:00 1 [ ] CRW1 5"}));
}

// The database refuses Bob's row: his failure is shown and listed, and the members before and
// after him are posted all the same.
TEST_P(CrewCopyDb, OneMemberWhoseInsertFailsLeavesTheOthersPosted) {
    exec("INSERT INTO Persons (PersonID, FirstName, LastName, Class, Rate) VALUES (4, 'Di', 'Dunn', 'GS-5', "
         "20)");
    if (legacy()) {
        exec("CREATE TRIGGER refuse_bob BEFORE INSERT ON PersonsPost WHEN NEW.PersonID = 2 BEGIN SELECT "
             "RAISE(ABORT, 'no row for Bob'); END");
    } else {
        exec("CREATE FUNCTION refuse_bob() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.personid = 2 "
             "THEN RAISE EXCEPTION 'no row for Bob'; END IF; RETURN NEW; END $$");
        exec("CREATE TRIGGER refuse_bob BEFORE INSERT ON personspost FOR EACH ROW EXECUTE FUNCTION "
             "refuse_bob()");
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    AddPostings({{kCopyDay, QTime(8, 0), QTime(12, 0), 77, QString()}},
                {member(1, "C", "Ames, Ann"), member(2, "C", "Baker, Bob"), member(4, "C", "Dunn, Di")});
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Dalvo: Error AddPostings"));
    EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("no row for Bob")))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(script.shown()[1].text,
              QStringLiteral("Posting 7/10/2024, 8:00:00 AM - 12:00:00 PM, \r\n\r\n\r\nAmes, Ann\t Post "
                             "Succeeded\r\nBaker, Bob\t Post Failed\r\nDunn, Di\t Post Succeeded"));
    EXPECT_EQ(rows(1), QStringList({"0 08:00-12:00 4 [ ] CRW1 77"}));
    EXPECT_TRUE(rows(2).isEmpty());
    EXPECT_EQ(rows(4), QStringList({"0 08:00-12:00 4 [ ] CRW1 77"}));
}

CORVANE_BOTH_DIALECTS(CrewCopyDb);

namespace {

int resultsHeight(int members) {
    std::vector<CrewPostResult> results;
    for (int i = 0; i < members; ++i)
        results.emplace_back(QStringLiteral("Member %1").arg(i), QStringLiteral("Succeeded"));
    frmCrewPostResults window;
    window.PostResults(results);
    window.show();
    return window.height();
}

} // namespace

// The window lists one line per member and grows by one line's height per member.
TEST(CrewPostResultsWindow, ListsTheMembersAndSizesToThem) {
    frmCrewPostResults window;
    window.PostResults({{QStringLiteral("Ames, Ann  C-12"), QStringLiteral("Succeeded")},
                        {QStringLiteral("Baker, Bob  C-12"), QStringLiteral("Failed - Demobed")}});
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Crew Post Results"));
    QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPostResults"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Crew member info"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Result"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Baker, Bob  C-12"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Failed - Demobed"));
    // Every line shows: the list is as tall as its header and lines.
    EXPECT_GE(list->height(),
              list->header()->height() + 2 * list->visualItemRect(list->topLevelItem(0)).height());
    const QString dir = QDir::temp().filePath("corvane-posting");
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(dir + "/frmCrewPostResults.png"));

    const int line = std::max(list->visualItemRect(list->topLevelItem(0)).height(), list->header()->height());
    const int one = resultsHeight(1);
    const int twelve = resultsHeight(12);
    EXPECT_NEAR(twelve - one, 11 * line, 11);

    QPushButton* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// A member line as long as the longest names the check-in program takes shows whole: the window
// widens to it and stays on the screen (the names ended in "..." and the SSN and crew were lost).
TEST(CrewPostResultsWindow, ALongMemberLineShowsWhole) {
    const QString longest = QStringLiteral("FITZGERALD-DE LA CRUZ, ALEXANDRA-ELIZABETH  (123-45-6789)  C-2");
    frmCrewPostResults window;
    window.PostResults({{QStringLiteral("Ames, Ann  C-12"), QStringLiteral("Succeeded")},
                        {longest, QStringLiteral("Failed - Already Invoiced")}});
    window.show();
    QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPostResults"));
    ASSERT_NE(list, nullptr);
    const QFontMetrics metrics(list->font());
    EXPECT_GT(list->columnWidth(0), metrics.horizontalAdvance(longest));
    EXPECT_GT(list->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Failed - Already Invoiced")));
    // Nothing to scroll sideways: both columns stand within the list.
    EXPECT_LE(list->columnWidth(0) + list->header()->sectionSizeHint(1), list->viewport()->width());
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
    QPushButton* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    EXPECT_TRUE(window.rect().contains(ok->geometry()));
    ok->click();
}
