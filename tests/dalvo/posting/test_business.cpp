#include "dalvo/posting/business.h"
#include "dalvo/shell/globals.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

using namespace dalvo;

namespace {

class BusinessRules : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    clsBusiness business;
};

} // namespace

TEST_F(BusinessRules, InvoiceDateMustBeAfterTheLastInvoice) {
    gLastInvoiceDate = QStringLiteral("6/10/2024");
    EXPECT_FALSE(business.CompareInvoiceDate(QDate(2024, 6, 10)));
    EXPECT_FALSE(business.CompareInvoiceDate(QDate(2024, 6, 1)));
    EXPECT_TRUE(business.CompareInvoiceDate(QDate(2024, 6, 11)));
    // A window's own date wins over the global another window set.
    EXPECT_TRUE(business.CompareInvoiceDate(QDate(2024, 6, 10), QStringLiteral("6/9/2024")));
    for (const QString& none : {QString(), QStringLiteral("not a date")}) {
        gLastInvoiceDate = none;
        EXPECT_TRUE(business.CompareInvoiceDate(QDate(2024, 6, 1)));
    }
}

TEST_F(BusinessRules, IncidentStartAndHireDateRefuseEarlierDatesWithAMessage) {
    gIncidentStartDate = QDate(2024, 7, 1);
    gHireDate = QStringLiteral("7/5/2024");
    {
        testsupport::TestDialogScript script;
        EXPECT_TRUE(business.CompareIncStartDate(QDate(2024, 7, 1)));
        EXPECT_TRUE(business.CompareHireDate(QDate(2024, 7, 5)));
        EXPECT_TRUE(script.shown().empty());
    }
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    EXPECT_FALSE(business.CompareIncStartDate(QDate(2024, 6, 30)));
    EXPECT_FALSE(business.CompareHireDate(QDate(2024, 7, 4)));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Dalvo: Invalid Date vs Incident Start Date"));
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Cannot have an activity date prior to INCIDENT START "
                                                     "date!\r\nActivity Date: \t6/30/2024\r\nIncident Start "
                                                     "Date: 7/1/2024"));
    EXPECT_EQ(script.shown()[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("Dalvo: Invalid Date vs Resource Hire Date"));
    EXPECT_EQ(script.shown()[1].text,
              QStringLiteral("Cannot have an activity date prior to RESOURCE HIRE "
                             "date!\r\nActivity Date: 7/4/2024\r\nHire Date: 7/5/2024"));
}

TEST_F(BusinessRules, DatesWithoutAValidGlobalAreNotChecked) {
    testsupport::TestDialogScript script;
    gIncidentStartDate = QVariant();
    gHireDate = QStringLiteral("soon");
    EXPECT_TRUE(business.CompareIncStartDate(QDate(2000, 1, 1)));
    EXPECT_TRUE(business.CompareHireDate(QDate(2000, 1, 1)));
}

TEST_F(BusinessRules, RateAboveOneHundredIsConfirmedOrZeroed) {
    struct Case {
        const char* rate;
        std::optional<forms::Answer> answer;
        bool valid;
        const char* after;
        const char* shownRate;
    };
    const Case cases[] = {
        {"100", std::nullopt, true, "100", nullptr},         {"99.99", std::nullopt, true, "99.99", nullptr},
        {"100.01", forms::Answer::No, false, "0", "100.01"}, {"150", forms::Answer::Yes, true, "150", "150"},
        {"120.5", forms::Answer::No, false, "0", "120.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        testsupport::TestDialogScript script;
        if (c.answer) script.answer(*c.answer);
        vb::Currency rate = *vb::Currency::parse(QString::fromLatin1(c.rate));
        EXPECT_EQ(business.ValidRate(rate), c.valid);
        EXPECT_EQ(rate, *vb::Currency::parse(QString::fromLatin1(c.after)));
        if (!c.shownRate) continue;
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Excess Rate"));
        EXPECT_EQ(script.last().text,
                  QStringLiteral("The Rate entered was $") + QString::fromLatin1(c.shownRate) +
                      QStringLiteral(" which is greater then $100. \r\nIs this rate correct?"));
    }
}

TEST(ClassRatesCode, AreaInitialAndClassFromItsFourthCharacter) {
    EXPECT_EQ(ClassRatesCode(QStringLiteral("Boise"), QStringLiteral("AD-3")), QStringLiteral("B3"));
    EXPECT_EQ(ClassRatesCode(QStringLiteral("A"), QStringLiteral("AD-10")), QStringLiteral("A10"));
    EXPECT_EQ(ClassRatesCode(QStringLiteral("B"), QStringLiteral("AD")), QStringLiteral("B"));
    EXPECT_EQ(ClassRatesCode(QString(), QStringLiteral("AD-5")), QStringLiteral("5"));
}
