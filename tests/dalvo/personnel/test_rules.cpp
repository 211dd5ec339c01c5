// The rules of a person entry apart from any window or database.
#include "dalvo/personnel/personrules.h"
#include "dalvo/shell/cardreader.h"

#include <gtest/gtest.h>

using namespace dalvo;

TEST(EmploymentType, FirstLetterDecides) {
    const std::pair<const char*, const char*> cases[] = {{"a", "AD"},    {"AD", "AD"},   {"f", "FED"},
                                                         {"Fed", "FED"}, {"o", "OTHER"}, {"x", ""},
                                                         {"", ""},       {"1", ""}};
    for (const auto& [typed, type] : cases)
        EXPECT_EQ(NormaliseEmploymentType(QString::fromLatin1(typed)), QString::fromLatin1(type)) << typed;
}

TEST(RequestNumberKeys, FirstCharacterIsACategoryLetter) {
    const QString categories = QStringLiteral(",A,C,E,O,S");
    struct Case {
        const char* box;
        char key;
        bool refuseCE;
        std::optional<char> result;
    };
    const Case cases[] = {
        {"", '1', true, std::nullopt}, {"", '-', true, std::nullopt}, {"", '.', true, std::nullopt},
        {"", 'o', true, 'O'},          {"", 'c', true, std::nullopt}, {"", 'e', true, std::nullopt},
        {"", 'c', false, 'C'},         {"", 'e', false, 'E'},         {"", 'x', false, std::nullopt},
        {"O", '1', true, '1'},         {"O-1", '.', true, '.'},       {"O", '\b', true, '\b'},
        {"", '\b', true, '\b'},
    };
    for (const Case& c : cases) {
        const std::optional<QChar> got =
            RequestNumberKey(QString::fromLatin1(c.box), QLatin1Char(c.key), categories, c.refuseCE);
        if (c.result)
            EXPECT_EQ(got, QChar(QLatin1Char(*c.result))) << c.box << " + " << c.key;
        else
            EXPECT_FALSE(got) << c.box << " + " << c.key;
    }
    EXPECT_EQ(RequestNumberHint(categories), QStringLiteral("Request Number must start with A O S "));
    EXPECT_EQ(RequestNumberHint(QString()), QStringLiteral("Request Number must start with "));
}

TEST(PayRule, ColumnsByScreenTypeContractAndOwnRate) {
    struct Case {
        PayScreen screen;
        const char* type;
        bool contracted;
        const char* otherRate;
        const char* rate;
        bool area; // area, class and flags kept
        std::optional<const char*> pointOfHire;
        bool reset;
        int contractedFlag;
    };
    const Case cases[] = {
        {PayScreen::PersonAdd, "AD", false, "", "21.75", true, "boise", false, 0},
        {PayScreen::PersonEdit, "AD", false, "", "21.75", true, "BOISE", false, 0},
        {PayScreen::PersonAdd, "OTHER", false, "$25.00", "25", false, "", false, 0},
        {PayScreen::PersonAdd, "OTHER", true, "$25.00", "0", false, "", true, 1},
        {PayScreen::PersonAdd, "OTHER", false, "", "0", false, "", true, 0},
        {PayScreen::PersonAdd, "FED", false, "", "0", false, "", true, 0},
        {PayScreen::PersonEdit, "FED", false, "", "0", false, std::nullopt, true, 0},
        {PayScreen::PersonEdit, "FED", true, "", "0", false, std::nullopt, true, 0},
        {PayScreen::Member, "OTHER", true, "12", "0", false, "", true, 1},
        {PayScreen::Member, "OTHER", false, "(12.00)", "-12", false, "", false, 0},
    };
    for (const Case& c : cases) {
        PayEntry e;
        e.type = QString::fromLatin1(c.type);
        e.contracted = c.contracted;
        e.initialEmployment = true;
        e.returnTravel = true;
        e.pointOfHire = QStringLiteral("boise");
        e.area = QStringLiteral("Boise");
        e.payClass = QStringLiteral("AD-3");
        e.currentRate = QStringLiteral("$21.75");
        e.otherRate = QString::fromLatin1(c.otherRate);
        const PayColumns pay = PayRule(e, c.screen);
        const std::string what = std::string(c.type) + (c.contracted ? " contracted " : " ") + c.otherRate;
        EXPECT_EQ(pay.rate, *vb::Currency::parse(QString::fromLatin1(c.rate))) << what;
        EXPECT_EQ(pay.area.isEmpty(), !c.area) << what;
        EXPECT_EQ(pay.payClass.isEmpty(), !c.area) << what;
        EXPECT_EQ(pay.initialEmployment, c.area) << what;
        EXPECT_EQ(pay.returnTravel, c.area) << what;
        EXPECT_EQ(pay.pointOfHire.has_value(), c.pointOfHire.has_value()) << what;
        EXPECT_EQ(pay.pointOfHire.value_or(QString()), QString::fromLatin1(c.pointOfHire.value_or(""))) << what;
        EXPECT_EQ(pay.resetPostings, c.reset) << what;
        EXPECT_EQ(ContractedFlag(e.type, e.contracted), c.contractedFlag) << what;
    }
}

TEST(PayRule, ARateThatIsNoAmountRaises) {
    PayEntry e;
    e.type = QStringLiteral("AD");
    e.currentRate = QStringLiteral("abc");
    EXPECT_THROW(PayRule(e, PayScreen::PersonAdd), std::exception);
    EXPECT_FALSE(ReadRate(QStringLiteral("12x")));
    EXPECT_EQ(ReadRate(QStringLiteral("$1,234.50")), vb::Currency::parse(QStringLiteral("1234.5")));
    EXPECT_EQ(ReadRate(QString()), vb::Currency());
}

namespace {

PersonEntry complete() {
    PersonEntry e;
    e.requestNumber = QStringLiteral("O-12");
    e.firstName = QStringLiteral("BAKER");
    e.lastName = QStringLiteral("ABLE");
    e.kind = QStringLiteral("OVHD");
    e.statusCode = QStringLiteral("C");
    e.pay.type = QStringLiteral("FED");
    e.accountingID = 10;
    return e;
}

} // namespace

// Every page lists its missing fields in its own order, AD lines last.
TEST(RequiredFields, LinesInTheOrderOfEachPage) {
    PersonEntry empty;
    EXPECT_EQ(RequiredFieldLines(empty, EntryPage::PersonAdd),
              (QStringList{msg::RequestNumber, msg::Account, msg::FirstName, msg::LastName, msg::Kind,
                           msg::CrewStatus, msg::Type}));
    EXPECT_EQ(RequiredFieldLines(empty, EntryPage::MemberAdd, false),
              (QStringList{msg::NoCrew, msg::Account, msg::FirstName, msg::LastName, msg::RequestNumberCrew,
                           msg::PersonnelStatus, msg::Type}));
    EXPECT_EQ(RequiredFieldLines(empty, EntryPage::MemberEdit),
              (QStringList{msg::AccountCrew, msg::RequestNumberCrew, msg::FirstName, msg::LastName, msg::Kind,
                           msg::CrewStatus, msg::Type}));
    PersonEntry ad = complete();
    ad.pay.type = QStringLiteral("AD");
    for (EntryPage page :
         {EntryPage::PersonAdd, EntryPage::PersonEdit, EntryPage::MemberAdd, EntryPage::MemberEdit})
        EXPECT_EQ(RequiredFieldLines(ad, page), (QStringList{msg::Area, msg::Class, msg::Rate}));
    EXPECT_TRUE(RequiredFieldLines(complete(), EntryPage::PersonAdd).isEmpty());
    PersonEntry partial = complete();
    partial.ssnText = QStringLiteral("123-45");
    EXPECT_EQ(RequiredFieldLines(partial, EntryPage::PersonEdit), QStringList{msg::SsnDigitsLine});
    PersonEntry noAccount = complete();
    noAccount.accountingID = -1;
    EXPECT_EQ(RequiredFieldLines(noAccount, EntryPage::PersonAdd), QStringList{msg::Account});
    PersonEntry oneLetter = complete();
    oneLetter.requestNumber = QStringLiteral("O");
    EXPECT_EQ(RequiredFieldLines(oneLetter, EntryPage::PersonAdd), QStringList{msg::RequestNumber});
    EXPECT_EQ(StoredSsn(complete()), kSsnPlaceholder);
}

// The card's name and number, or nothing from a malformed card.
TEST(CardRecord, NameAtTheFirstCommaAndANineDigitNumber) {
    struct Case {
        const char* name;
        const char* ssn;
        const char* last;
        const char* first;
        const char* digits;
    };
    const Case cases[] = {{" SMITH , JOHN Q ", "123456789", "SMITH", "JOHN Q", "123456789"},
                          {"SMITH", "123-45-6789", "SMITH", "", "123456789"},
                          {"DOE,JANE,X", "12345678", "DOE", "JANE,X", ""},
                          {"DOE, JANE", "12345678a", "DOE", "JANE", ""}};
    for (const Case& c : cases) {
        QStringList positions;
        for (int n = 1; n <= 62; ++n)
            positions << QString();
        positions[3] = QString::fromLatin1(c.name);
        positions[18] = QString::fromLatin1(c.ssn);
        const auto record = corvane::RedCardRecord::parse(
            QStringLiteral("\\2\\") + positions.join(QLatin1Char('\\')) + QLatin1Char('\\'));
        ASSERT_TRUE(record);
        const std::optional<CardPerson> person = CardPersonFromRecord(*record);
        ASSERT_TRUE(person) << c.name;
        EXPECT_EQ(person->lastName, QString::fromLatin1(c.last)) << c.name;
        EXPECT_EQ(person->firstName, QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(person->ssn, QString::fromLatin1(c.digits)) << c.name;
    }
    const auto nameless = corvane::RedCardRecord::parse(QStringLiteral("\\2\\a\\b\\c\\"));
    ASSERT_TRUE(nameless);
    EXPECT_FALSE(CardPersonFromRecord(*nameless));
}
