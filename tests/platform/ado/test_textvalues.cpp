// Text typed into a grid cell or bound box reaches a column that is not text: read as the
// language reads it, on both engines, or refused with the field and the text named.
#include "platform/ado/ado.h"
#include "platform/vb/currency.h"
#include "tests/support/dialects.h"

#include <gtest/gtest.h>

namespace {

class TextIntoColumns : public testsupport::DialectTest {
protected:
    void SetUp() override {
        testsupport::DialectTest::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, ActivityDT, StartTime, Rate, Hours, Remarks) "
             "VALUES (1, 7, ?, ?, ?, 8, 'as read')",
             {QDateTime(QDate(2024, 7, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(8, 0)),
              QVariant::fromValue(vb::Currency::fromUnits(40))});
    }
    static constexpr const char* kRow = "SELECT * FROM PersonsPost WHERE PersonsPostID = 1";
    // The row as the table holds it now.
    QVariant stored(const char* column) {
        ado::Recordset rs;
        EXPECT_TRUE(rs.Open(kRow, conn)) << error();
        return rs.Eof() ? QVariant(QString("<no row>")) : rs.Value(column);
    }
    // The row, open for editing.
    void openForEdit(ado::Recordset& rs) {
        ASSERT_TRUE(rs.Open(kRow, conn, ado::CursorType::Keyset, ado::LockType::Optimistic)) << error();
    }
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST_P(TextIntoColumns, IsReadAsTheLanguageReadsIt) {
    struct Case {
        const char* column;
        const char* text;
        QVariant value; // Null for a cleared cell
    };
    const Case cases[] = {
        {"StartTime", "14:30", at(1899, 12, 30, 14, 30)},
        {"StartTime", "2:30 PM", at(1899, 12, 30, 14, 30)},
        {"StopTime", "", QVariant()},
        {"StartTime", "   ", QVariant()},
        {"ActivityDT", "6/15/05", at(2005, 6, 15)},
        {"ActivityDT", "June 15, 2005", at(2005, 6, 15)},
        {"ActivityDT", "2024-07-04", at(2024, 7, 4)},
        {"ActivityDT", "", QVariant()},
        {"Rate", "1,234.5", QVariant::fromValue(vb::Currency::fromRaw(12345000))},
        {"Rate", "$12.3456", QVariant::fromValue(vb::Currency::fromRaw(123456))},
        {"Rate", "(3)", QVariant::fromValue(vb::Currency::fromUnits(-3))},
        {"Rate", "", QVariant()},
        {"Hours", "8.25", 8.25},
        {"Hours", "", QVariant()},
        {"Column288", "3", 3},
        {"Column288", "2.5", 2}, // half to even
        {"PersonID", "1e3", 1000},
        {"PersonID", "", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- \"" + c.text + "\"");
        ado::Recordset rs;
        ASSERT_NO_FATAL_FAILURE(openForEdit(rs));
        ASSERT_TRUE(rs.Fields(c.column).SetValue(QString::fromUtf8(c.text)))
            << rs.Errors().Description().toStdString();
        ASSERT_TRUE(rs.Update()) << rs.Errors().Description().toStdString();
        const QVariant now = stored(c.column);
        if (c.value.isNull()) {
            EXPECT_TRUE(now.isNull()) << now.toString().toStdString();
        } else if (c.value.userType() == qMetaTypeId<vb::Currency>()) {
            EXPECT_EQ(now.value<vb::Currency>().raw(), c.value.value<vb::Currency>().raw());
        } else if (c.value.userType() == QMetaType::QDateTime) {
            EXPECT_EQ(now.toDateTime(), c.value.toDateTime());
        } else {
            EXPECT_EQ(now.toDouble(), c.value.toDouble());
        }
    }
}

// One wording for a text a field cannot hold: the field as its caption shows it, what it takes.
TEST(ConversionRefusal, NamesTheFieldAsShownAndSaysWhatItTakes) {
    struct Case {
        ado::DataType type;
        const char* caption;
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {ado::DataType::Currency, "* Purchase Amount", "999999999999999",
         "Purchase Amount takes a number from -999,999,999,999.99 to 999,999,999,999.99, not "
         "\"999999999999999\"."},
        {ado::DataType::Single, "Quantity", "abc",
         "Quantity takes a number from -9,999,999 to 9,999,999, not \"abc\"."},
        {ado::DataType::SmallInt, "&Trips:", "40000",
         "Trips takes a whole number from -32,768 to 32,767, not \"40000\"."},
        {ado::DataType::Integer, "quantity", "1e12",
         "quantity takes a whole number from -2,147,483,648 to 2,147,483,647, not \"1e12\"."},
        {ado::DataType::Date, "Activity Date", "13/45", "Activity Date takes a date or time, not \"13/45\"."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ado::ConversionRefusal(QString::fromLatin1(c.text), c.type, QString::fromLatin1(c.caption)),
                  c.said);
}

TEST_P(TextIntoColumns, AnythingElseIsRefusedAndTheRowNotWritten) {
    struct Case {
        const char* column;
        const char* text;
    };
    const Case cases[] = {
        {"StartTime", "half past two"},
        {"ActivityDT", "13/45/05"},
        {"StopTime", "25:00"},
        {"Rate", "12abc"},
        {"Hours", "eight"},
        {"Column288", "40000"},
        {"PersonID", "7 or 1=1"},
        {"FinalCol", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- \"" + c.text + "\"");
        ado::Recordset rs;
        ASSERT_NO_FATAL_FAILURE(openForEdit(rs));
        ASSERT_TRUE(rs.SetValue("Remarks", QString("changed")));
        EXPECT_FALSE(rs.Fields(c.column).SetValue(QString::fromUtf8(c.text)));
        const QString why = rs.Errors().Description();
        EXPECT_TRUE(why.contains(c.column, Qt::CaseInsensitive)) << why.toStdString();
        if (*c.text) {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.text))) << why.toStdString();
        }
        // The edit holding a refused value is not saved, also not by moving off the row.
        EXPECT_FALSE(rs.Update());
        EXPECT_EQ(rs.Errors().Description(), why);
        EXPECT_FALSE(rs.MoveNext());
        EXPECT_EQ(stored("Remarks").toString(), QString("as read"));
        // Set anew with a value it takes, the edit is saved.
        if (*c.text) {
            rs.Fields(c.column).SetValue(stored(c.column));
            EXPECT_TRUE(rs.Update()) << rs.Errors().Description().toStdString();
            EXPECT_EQ(stored("Remarks").toString(), QString("changed"));
            exec("UPDATE PersonsPost SET Remarks = 'as read'");
        }
        rs.CancelUpdate();
    }
    // A new row with a refused value is not added.
    ado::Recordset rs;
    ASSERT_TRUE(
        rs.Open("SELECT * FROM PersonsPost", conn, ado::CursorType::Keyset, ado::LockType::Optimistic));
    ASSERT_TRUE(rs.AddNew());
    rs.SetValue("PersonsPostID", 2);
    EXPECT_FALSE(rs.SetValue("ActivityDT", QString("someday")));
    EXPECT_FALSE(rs.Update());
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), "1");
}

CORVANE_BOTH_DIALECTS(TextIntoColumns);

} // namespace
