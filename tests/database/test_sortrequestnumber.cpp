// The request-number sort key on both engines: the key bytes of readable numbers, the order it
// gives within a category, a key for unreadable numbers that sorts them last; and the left and
// right functions the statements beside it use.
#include "tests/support/dialects.h"

#include <gtest/gtest.h>

namespace {

class RequestNumberOrder : public testsupport::DialectTest {};

TEST_P(RequestNumberOrder, GivesTheSameKeyBytesOnBothEngines) {
    struct KeyCase {
        const char* requestNumber; // nullptr for Null
        const char* hexKey;
    };
    const KeyCase cases[] = {
        {nullptr, "00000000"},
        {"", "00000000"},
        {"   ", "00000000"},
        {"C-2", "00000000000002"},
        {"C-10", "0000000000000a"},
        {"E-12.3", "0000000000000c000003"},
        {"O-1.2.3", "00000000000001000002000003"},
        // two characters: one empty piece, which reads as 0
        {"C-", "00000000000000"},
        {"A-7.", "00000000000007000000"},
        {"C- 5 ", "00000000000005"},
        {"C-+5", "00000000000005"},
        {"C-007", "00000000000007"},
        {"C-..", "00000000000000000000000000"},
        // only the three low bytes of a piece take part, also of a negative one
        {"S-16777217", "00000000000001"},
        {"S-16777215", "00000000ffffff"},
        {"S--1", "00000000ffffff"},
        // only the first 20 characters are read
        {"O-1.2.3.4.5.6.7.8.99999", "00000000000001000002000003000004000005000006000007000008000063"},
        // unreadable: above every readable key, then the text upper-cased
        {"C", "ffffffff43"},
        {"C-2a", "ffffffff432d3241"},
        {"c-x.1", "ffffffff432d582e31"},
        {"E-1.-", "ffffffff452d312e2d"},
        {"C-1 2", "ffffffff432d312032"},
        {"é", "ffffffffc389"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.requestNumber ? c.requestNumber : "<null>");
        ado::Recordset rs;
        ASSERT_TRUE(rs.Open("SELECT dbo.f_SortRequestNumber(?) AS k", conn,
                            {c.requestNumber ? QVariant(QString::fromUtf8(c.requestNumber)) : QVariant()}))
            << error();
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Value(0).toByteArray().toHex().toStdString(), c.hexKey);
    }
}

TEST_P(RequestNumberOrder, OrdersNumbersWithinACategoryAndUnreadableLast) {
    exec("CREATE TABLE req (rn VARCHAR(20))");
    exec("INSERT INTO req VALUES ('C-10'), ('C-2'), ('C-2.10'), ('C-2.1'), ('C-1'), ('C'), ('C-zz'), "
         "(NULL), ('C-100'), ('C-2.2'), ('E-3'), ('A-20')");
    // As the programs send it: one category, ordered by the key.
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT rn FROM req WHERE rn IS NULL OR Left(rn, 1) = 'C' "
                        "ORDER BY dbo.f_SortRequestNumber(rn) ASC, rn",
                        conn))
        << error();
    QStringList order;
    for (; !rs.Eof(); rs.MoveNext())
        order << (rs.Value(0).isNull() ? QString("<null>") : rs.Value(0).toString());
    EXPECT_EQ(order.join(' ').toStdString(), "<null> C-1 C-2 C-2.1 C-2.2 C-2.10 C-10 C-100 C C-zz");
}

TEST_P(RequestNumberOrder, LeftAndRightCountCharacters) {
    struct Case {
        const char* call;
        const char* text; // nullptr for Null
        int n;
        const char* result; // nullptr for Null
    };
    const Case cases[] = {
        {"Left", "C-123", 1, "C"},     {"Left", "C-123", 9, "C-123"},  {"Left", "C-123", 0, ""},
        {"Left", "C-123", -2, "C-1"},  {"Left", "C-123", -9, ""},      {"Left", "Émile", 2, "Ém"},
        {"Left", nullptr, 1, nullptr}, {"RIGHT", "C-123", 2, "23"},    {"RIGHT", "C-123", -2, "123"},
        {"RIGHT", "Zoë", 1, "ë"},      {"RIGHT", nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + "(" + (c.text ? c.text : "<null>") + ", " + std::to_string(c.n) +
                     ")");
        ado::Recordset rs;
        ASSERT_TRUE(rs.Open(QString("SELECT %1(?, ?) AS r").arg(c.call), conn,
                            {c.text ? QVariant(QString::fromUtf8(c.text)) : QVariant(), c.n}))
            << error();
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Value(0).isNull(), c.result == nullptr);
        if (c.result) {
            EXPECT_EQ(rs.Value(0).toString().toStdString(), c.result);
        }
    }
}

CORVANE_BOTH_DIALECTS(RequestNumberOrder);

} // namespace
