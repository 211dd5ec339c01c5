#include "dalvo/posting/business.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/shell/database.h"
#include "platform/vb/value.h"
#include "postingdb.h"

#include <QDate>
#include <QDateTime>

using namespace dalvo;

namespace {

class BusinessDb : public dalvo::test::PostingDialects {};

} // namespace

// Only live invoices count; a post dated on the last invoiced day is invoiced.
TEST_P(BusinessDb, PostDateInvoicedReadsLiveInvoicesOnly) {
    exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, LastDate, Del) VALUES "
         "(1, 1000, ?, 0), (2, 1000, ?, 1), (3, 1001, ?, 1), (4, 1000, ?, 0)",
         {QDate(2024, 6, 10), QDate(2024, 6, 20), QDate(2024, 6, 20), QDate(2024, 6, 3)});
    struct Case {
        qint32 person;
        QDate date;
        bool invoiced;
    };
    const Case cases[] = {
        {1000, QDate(2024, 6, 10), true},  {1000, QDate(2024, 6, 1), true},
        {1000, QDate(2024, 6, 11), false}, {1000, QDate(2024, 6, 15), false},
        {1001, QDate(2024, 6, 1), false},  {1002, QDate(2024, 6, 1), false},
    };
    const clsBusiness business;
    for (const Case& c : cases)
        EXPECT_EQ(business.PostDateInvoiced(c.person, c.date), c.invoiced)
            << c.person << " on " << c.date.toString(Qt::ISODate).toStdString();
}

// An invoice whose Del is Null stands, as the report viewer counts it: it locks the days it
// covers in every routine the posting windows ask.
TEST_P(BusinessDb, InvoiceWithANullDelStands) {
    exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, LastDate, Del) VALUES (1, 1000, ?, NULL), "
         "(2, 1000, ?, 1)",
         {QDate(2024, 6, 10), QDate(2024, 6, 20)});
    exec("INSERT INTO EquipInvoices (EquipInvoiceID, EquipmentID, LastDate, Del) VALUES (1, 500, ?, NULL), "
         "(2, 500, ?, 1)",
         {QDate(2024, 6, 12), QDate(2024, 6, 22)});
    const QVariant start = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    EXPECT_TRUE(clsBusiness().PostDateInvoiced(1000, QDate(2024, 6, 10)));
    EXPECT_FALSE(clsBusiness().PostDateInvoiced(1000, QDate(2024, 6, 11)));
    EXPECT_EQ(vb::CDate(LastPersonInvoiceDate(1000, start)).date(), QDate(2024, 6, 10));
    EXPECT_EQ(vb::CDate(LastEquipmentInvoiceDate(500, start)).date(), QDate(2024, 6, 12));
    EXPECT_EQ(GetLastEquipInvoiceDate(500), "6/12/2024");
    // Nothing standing: the day before the incident's start.
    EXPECT_EQ(vb::CDate(LastEquipmentInvoiceDate(501, start)).date(), QDate(2024, 5, 31));
    EXPECT_EQ(GetLastEquipInvoiceDate(501), "");
}

// The rate of an area and class is found by the key and the class together.
TEST_P(BusinessDb, ClassRateByAreaInitialAndClassLevel) {
    exec("DELETE FROM L_ClassRates"); // the shipped pay table gives way to these rows
    exec("INSERT INTO L_ClassRates (ClassRatesCode, Class, Area, Rate) VALUES "
         "('B3', 'AD-3', 'B', 21.75), ('A3', 'AD-3', 'A', 20.5), ('B5', 'AD-5', 'B', NULL), ('C1', 'GS-1', "
         "'C', 30)");
    struct Case {
        const char* area;
        const char* payClass;
        std::optional<const char*> rate;
    };
    const Case cases[] = {
        {"Boise", "AD-3", "21.75"},      {"Atlanta", "AD-3", "20.5"},     {"b", "ad-3", "21.75"},
        {"Boise", "AD-5", std::nullopt}, {"Boise", "AD-4", std::nullopt}, {"Cody", "AD-1", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<vb::Currency> rate =
            ClassRate(QString::fromLatin1(c.area), QString::fromLatin1(c.payClass));
        if (c.rate)
            EXPECT_EQ(rate, vb::Currency::parse(QString::fromLatin1(*c.rate))) << c.area << " " << c.payClass;
        else
            EXPECT_FALSE(rate) << c.area << " " << c.payClass;
    }
}

CORVANE_BOTH_DIALECTS(BusinessDb);
