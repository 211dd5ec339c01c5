/*
 * Checks that ResetUninvoicedPostings blanks the class and zeroes the rate and amount on one
 * person's uninvoiced postings, returns the number of rows it changed, and takes part in a
 * transaction the caller holds, so that undoing it brings the old values back.
 */
#include "dalvo/posting/postingreset.h"
#include "platform/ado/transaction.h"
#include "postingdb.h"

using namespace dalvo;

namespace {

class PostingResetDb : public dalvo::test::PostingDialects {};

} // namespace

// Only the person's postings that no invoice covers lose class, rate and amount.
TEST_P(PostingResetDb, OnlyUninvoicedPostingsOfThePerson) {
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, Class, Rate, Amt, InvoiceID) VALUES "
         "(1, 7, 'AD-3', 21.75, 174, 0), (2, 7, 'AD-3', 21.75, 87, NULL), (3, 7, 'AD-3', 21.75, 174, 12), "
         "(4, 8, 'AD-3', 21.75, 174, 0)");
    // Rows 1 (invoice 0) and 2 (NULL) both count as uninvoiced, which makes 2; row 3 is on invoice
    // 12 and row 4 belongs to person 8.
    EXPECT_EQ(ResetUninvoicedPostings(conn, 7), 2);
    struct Row {
        int id;
        const char* cls;
        const char* rate;
        const char* amt;
    };
    for (const Row& r : {Row{1, "", "0", "0"}, Row{2, "", "0", "0"}, Row{3, "AD-3", "21.75", "174"},
                         Row{4, "AD-3", "21.75", "174"}}) {
        const QVariantList id{r.id};
        EXPECT_EQ(scalar("SELECT Class FROM PersonsPost WHERE PersonsPostID = ?", id), r.cls) << r.id;
        EXPECT_EQ(scalar("SELECT Rate FROM PersonsPost WHERE PersonsPostID = ?", id).toDouble(),
                  QString::fromLatin1(r.rate).toDouble())
            << r.id;
        EXPECT_EQ(scalar("SELECT Amt FROM PersonsPost WHERE PersonsPostID = ?", id).toDouble(),
                  QString::fromLatin1(r.amt).toDouble())
            << r.id;
    }
}

// Inside a transaction that is rolled back, the reset goes with it.
TEST_P(PostingResetDb, RollsBackWithTheCallersTransaction) {
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, Class, Rate, Amt, InvoiceID) VALUES "
         "(1, 7, 'AD-3', 21.75, 174, 0)");
    {
        // The transaction leaves its scope with no commit, and that is what undoes the one changed
        // row.
        ado::Transaction t(conn);
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(ResetUninvoicedPostings(conn, 7), 1);
    }
    EXPECT_EQ(scalar("SELECT Class FROM PersonsPost WHERE PersonsPostID = 1"), "AD-3");
}

CORVANE_BOTH_DIALECTS(PostingResetDb);
