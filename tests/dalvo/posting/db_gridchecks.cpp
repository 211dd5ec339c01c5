#include "dalvo/posting/gridchecks.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <optional>

using namespace dalvo;

namespace {

// Night shift, NT, is a code of this fixture's own.
class GridChecksDb : public dalvo::test::PostingDialects {
protected:
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO L_Premium (PremiumCode, Description) VALUES ('NT', 'Night Shift')");
    }
};

QString shownNumber(const QVariant& v) {
    if (vb::IsNull(v)) return QStringLiteral("-");
    if (v.canConvert<vb::Currency>() && v.metaType() == QMetaType::fromType<vb::Currency>())
        return v.value<vb::Currency>().toString();
    return vb::Text(v);
}

} // namespace

// A typed special code brings hours and amount in line: day codes by class, other codes by the
// row's times at rate times hours, to the cent.
TEST_P(GridChecksDb, SpecialCodeSetsHoursAndAmount) {
    struct Case {
        const char* entered;
        const char* payClass;
        const char* stop; // nullptr: a return-travel row
        bool stands;
        const char* special;
        const char* hours;
        const char* amount;
    };
    const Case cases[] = {
        {"guar", "AD-5", "18:00", true, "GUAR", "8", "0"},
        {"guar", "GS-11", "18:00", true, "GUAR", "0", "0"},
        {"Cop", " AD", "18:00", true, "COP", "8", "0"},
        {"DAY OFF", "AD-5", "18:00", true, "DAY OFF", "0", "0"},
        {"nt", "GS-11", "18:00", true, "NT", "10", "155"},
        {"", "GS-11", "18:00", true, " ", "10", "155"},
        {"x", "GS-11", "12:00", true, " ", "4", "62"},
        {"ZZ", "GS-11", "18:00", false, "old", "1", "2"},
        {"NT", "GS-11", nullptr, false, "old", "1", "2"},
        {"GUAR", "AD-3", nullptr, true, "GUAR", "8", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " " + c.payClass);
        PremiumCodeCells row;
        row.special = QStringLiteral("old");
        row.start = QStringLiteral("08:00");
        row.stop = c.stop ? QVariant(QString::fromLatin1(c.stop)) : QVariant();
        row.hours = 1;
        row.rate = QVariant::fromValue(*vb::Currency::parse(QStringLiteral("15.50")));
        row.amount = 2;
        row.personClass = QString::fromLatin1(c.payClass);
        testsupport::TestDialogScript script;
        if (!c.stands) script.answer(forms::Answer::OK);
        EXPECT_EQ(ValidatePremiumCode(row, QString::fromLatin1(c.entered)), c.stands);
        EXPECT_EQ(vb::Text(row.special), QString::fromLatin1(c.special));
        EXPECT_EQ(shownNumber(row.hours), QString::fromLatin1(c.hours));
        EXPECT_EQ(shownNumber(row.amount), QString::fromLatin1(c.amount));
        if (c.stands) continue;
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, QStringLiteral("Dalvo:Update Error"));
        EXPECT_EQ(script.last().text, QStringLiteral("Invalid Special Code."));
        EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    }
}

// A class typed into a row takes the rate of its class in the person's pay area (the area's
// first letter and the class level), or the rate typed for AD-5.
TEST_P(GridChecksDb, ClassTakesTheRateOfItsAreaOrTheTypedOne) {
    exec("DELETE FROM L_ClassRates"); // the shipped pay table gives way to these rows
    exec("INSERT INTO L_ClassRates (ClassRatesCode, Class, Area, Rate) VALUES ('B3', 'AD-3', 'B', 22.5), "
         "('A3', 'AD-3', 'A', 21), ('B10', 'AD-10', 'B', 30.25)");
    struct Case {
        const char* entered;
        const char* area;
        std::optional<const char*> typed; // the AD-5 rate box's answer; nullopt: cancelled
        bool stands;
        const char* payClass;
        const char* rate;
        const char* amount;
    };
    const Case cases[] = {
        {"ad-3", "Boise", {}, true, "AD-3", "22.5", "225"},
        {" AD-3 ", "Anchorage", {}, true, "AD-3", "21", "210"},
        {"AD-10", "B", {}, true, "AD-10", "30.25", "302.5"},
        {"AD-4", "Boise", {}, false, "GS-1", "9", "90"},
        {"AD", "Boise", {}, false, "GS-1", "9", "90"},
        {"ad-5", "Boise", "18.20", true, "AD-5", "18.2", "182"},
        {"AD-5", "Boise", std::nullopt, false, "GS-1", "9", "90"},
        {"AD-5", "Boise", "eighteen", false, "GS-1", "9", "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " " + c.area);
        ClassRateCells row{QStringLiteral("GS-1"), QVariant::fromValue(vb::Currency::fromUnits(9)), 10.0f,
                           QVariant::fromValue(vb::Currency::fromUnits(90))};
        const bool asked = QString::fromLatin1(c.entered).trimmed().toUpper() == QLatin1String("AD-5");
        testsupport::TestDialogScript script;
        if (asked && c.typed && *c.typed)
            script.input(QString::fromLatin1(*c.typed));
        else if (asked)
            script.cancel();
        else if (!c.stands)
            script.answer(forms::Answer::OK);
        EXPECT_EQ(fSetClassRate(row, QString::fromLatin1(c.entered), QString::fromLatin1(c.area)), c.stands);
        EXPECT_EQ(vb::Text(row.personClass), QString::fromLatin1(c.payClass));
        EXPECT_EQ(shownNumber(row.rate), QString::fromLatin1(c.rate));
        EXPECT_EQ(shownNumber(row.amount), QString::fromLatin1(c.amount));
        ASSERT_EQ(script.shown().size(), asked || !c.stands ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(script.last().title, QStringLiteral("Dalvo:AD-5 Rate"));
            EXPECT_EQ(script.last().text, QStringLiteral("Enter the rate. (ie 18.20)"));
        } else if (!c.stands) {
            EXPECT_EQ(script.last().title, QStringLiteral("Dalvo:Class Error"));
            EXPECT_EQ(script.last().text, QStringLiteral("Cannot find a rate to match the class."));
        }
    }
}

// A code or a class rate that could not be looked for is refused with the reason the server
// gave, not as a code that is not listed or a class without a rate: no cell changes.
TEST_P(GridChecksDb, ACodeOrRateThatCannotBeReadIsRefusedWithTheReason) {
    exec("DROP TABLE L_Premium");
    exec("DROP TABLE L_ClassRates");
    {
        PremiumCodeCells row;
        row.special = QStringLiteral("old");
        row.start = QStringLiteral("08:00");
        row.stop = QStringLiteral("18:00");
        row.hours = 1;
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(ValidatePremiumCode(row, QStringLiteral("NT")));
        EXPECT_EQ(vb::Text(row.special), QStringLiteral("old"));
        EXPECT_EQ(shownNumber(row.hours), QStringLiteral("1"));
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(QLatin1String("l_premium"), Qt::CaseInsensitive))
            << script.last().text.toStdString();
    }
    ClassRateCells row{QStringLiteral("GS-1"), QVariant::fromValue(vb::Currency::fromUnits(9)), 10.0f,
                       QVariant::fromValue(vb::Currency::fromUnits(90))};
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(fSetClassRate(row, QStringLiteral("AD-3"), QStringLiteral("Boise")));
    EXPECT_EQ(vb::Text(row.personClass), QStringLiteral("GS-1"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains(QLatin1String("l_classrates"), Qt::CaseInsensitive))
        << script.last().text.toStdString();
}

CORVANE_BOTH_DIALECTS(GridChecksDb);
