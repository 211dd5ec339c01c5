// The obligation code of a resource, as a table of resources and the code each gets.

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    const char* agency;
    const char* contagency; // nullptr: none
    const char* kind;
    const char* request;
    const char* homeunit; // nullptr: none
    int incident;         // 1 in WA, 2 in OR, 3 without a state, 9 missing
    const char* fedcodes; // comma-separated fed codes of the persons; "~" stands for an empty one
    const char* amounts;  // comma-separated contractor amounts; "null" for none
    const char* expected; // "" for NULL
};

const Case kCases[] = {
    {"aircraft agency, helicopter", "OAS", nullptr, "HEL2", "A-1", nullptr, 1, "", "", "OAS"},
    {"aircraft agency, other aircraft", "OAS", "BLM", "AT", "A-2", nullptr, 1, "", "", "FW"},
    {"agency in lower case", "oas", nullptr, "hel1", "A-3", nullptr, 1, "", "", "OAS"},
    {"weather service", "NWS", nullptr, "THSP", "O-1", nullptr, 1, "", "", "NOAA"},
    {"county from another state", "CNTY", nullptr, "ENG3", "E-1", "OR-XYZ", 1, "", "", "STO"},
    {"county from the incident's state", "CNTY", nullptr, "ENG3", "E-2", "OR-XYZ", 2, "", "", "STL"},
    {"county without home unit", "CNTY", nullptr, "ENG3", "E-3", nullptr, 1, "", "", "STL"},
    {"county with an empty home unit", "CNTY", nullptr, "ENG3", "E-4", "", 1, "", "", "STL"},
    {"county with a blank home unit", "CNTY", nullptr, "ENG3", "E-5", "   ", 1, "", "", "STL"},
    {"rural agency on an incident without state", "RUR", nullptr, "ENG3", "E-6", "OR-XYZ", 3, "", "", ""},
    {"agency code cut to four", "CNTYX", nullptr, "ENG3", "E-7", nullptr, 1, "", "", "STL"},
    {"cache of KD", "KD", nullptr, "CACH", "S-1", nullptr, 1, "AD", "", "CACHE"},
    {"KD casual hire without contractor postings", "KD", nullptr, "ENG3", "E-8", nullptr, 1, "AD", "", "AD"},
    {"KD casual hire with a contractor amount", "KD", nullptr, "ENG3", "E-9", nullptr, 1, "AD", "250",
     "ADMIX"},
    {"KD casual hire whose posting has no amount", "KD", nullptr, "ENG3", "E-10", nullptr, 1, "AD", "null",
     "AD"},
    {"KD without casual hires", "KD", nullptr, "ENG3", "E-11", nullptr, 1, "FED", "", "KD"},
    {"KD crew of casual hires before the rate groups", "KD", nullptr, "HC2", "C-1", nullptr, 1, "AD", "",
     "ADMIX"},
    {"smallest fed code AD among AD and EX", "KD", nullptr, "ENG3", "E-12", nullptr, 1, "EX,ad", "", "AD"},
    {"an empty fed code is the smallest", "KD", nullptr, "ENG3", "E-13", nullptr, 1, "AD,~", "", "KD"},
    {"other federal agency", "USFS", nullptr, "ENG3", "E-14", nullptr, 1, "AD", "", "FED"},
    {"state agency through a federal contracting agency", "WA", "BLM", "ENG3", "E-15", nullptr, 1, "", "",
     "FED"},
    {"state agency of the incident's state", "WA", nullptr, "ENG3", "E-16", nullptr, 1, "", "", "STL"},
    {"state agency of another state", "OR", nullptr, "ENG3", "E-17", nullptr, 1, "", "", "STO"},
    {"state agency, incident without state", "WA", nullptr, "ENG3", "E-18", nullptr, 3, "", "", "STO"},
    {"city rate group", "TOWN", nullptr, "ENG3", "E-19", nullptr, 1, "", "", "STL"},
    {"private for KD, helicopter", "PVT", "KD", "HEL3", "A-12", nullptr, 1, "", "", "HELI"},
    {"private for KD, fixed wing", "PVT", "KD", "AT", "A-13", nullptr, 1, "", "", "FW"},
    {"private for KD, casual hires", "PVT", "KD", "ENG3", "E-20", nullptr, 1, "AD", "", "ADMIX"},
    {"private for KD, equipment", "PVT", "KD", "ENG3", "E-5", nullptr, 1, "", "", "CONT"},
    {"private for a state agency", "PVT", "WA", "ENG3", "E-21", nullptr, 1, "", "", "STL"},
    {"private for a federal agency", "PVT", "BLM", "ENG3", "E-22", nullptr, 1, "", "", "FED"},
    {"private without contracting agency, aircraft", "PVT", nullptr, "HEL2", "A-14", nullptr, 1, "", "",
     "HELI"},
    {"private without contracting agency, equipment", "PVT", nullptr, "DOZ1", "E-23", nullptr, 1, "", "",
     "CONT"},
    {"agency in no rule", "ZZZ", nullptr, "ENG3", "E-24", nullptr, 1, "", "", ""},
    {"resource whose incident is missing", "USFS", nullptr, "ENG3", "E-25", nullptr, 9, "", "", ""},
};

QString literal(const char* text) {
    if (!text) return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

} // namespace

TEST(ObligationCode, EachResourceGetsTheCodeOfTheFirstRuleThatApplies) {
    testsupport::TestDatabase db;
    db.exec(
        "insert into incidents (incidentid, incidentname, incidentstate) values (1, 'In Washington', 'WA'), "
        "(2, 'In Oregon', 'or'), (3, 'Nowhere', NULL);"
        "insert into l_rategroup (rategroupid, rategroupcode) values (9, 'PVT');"
        // The fixture's agencies, with the rate groups the rules test, stand in for the shipped ones.
        "delete from l_agency;"
        "insert into l_agency (agencycode, rategroupid) values ('OAS', 1), ('NWS', 1), ('KD', 1), "
        "('USFS', 1), ('BLM', 1), ('CNTY', 4), ('TOWN', 3), ('RUR', 9), ('WA', 2), ('OR', 2), ('PVT', 9), "
        "('ZZZ', 9)");
    QString setup;
    int id = 100;
    int person = 1000;
    int posting = 1000;
    for (const Case& c : kCases) {
        ++id;
        setup += QStringLiteral("insert into resources (resourceid, incidentid, agencycode, contagencycode, "
                                "kindcode, requestnumber, homeunitcode) values (%1, %2, %3, %4, %5, %6, %7);")
                     .arg(id)
                     .arg(c.incident)
                     .arg(literal(c.agency), literal(c.contagency), literal(c.kind), literal(c.request),
                          literal(c.homeunit));
        for (const QString& code : QString::fromUtf8(c.fedcodes).split(QLatin1Char(','), Qt::SkipEmptyParts))
            setup +=
                QStringLiteral("insert into persons (personid, resourceid, fedcode) values (%1, %2, '%3');")
                    .arg(++person)
                    .arg(id)
                    .arg(code == QLatin1String("~") ? QString() : code);
        // A person without fed code is passed over.
        setup += QStringLiteral("insert into persons (personid, resourceid) values (%1, %2);")
                     .arg(++person)
                     .arg(id);
        for (const QString& amt : QString::fromUtf8(c.amounts).split(QLatin1Char(','), Qt::SkipEmptyParts))
            setup +=
                QStringLiteral(
                    "insert into contractorpost (contractorpostid, resourceid, amt) values (%1, %2, %3);")
                    .arg(++posting)
                    .arg(id)
                    .arg(amt);
    }
    db.exec(setup);
    const QStringList codes =
        db.scalar("select string_agg(coalesce(f_getobligation(resourceid), ''), ',' order by resourceid) "
                  "from resources where resourceid > 100")
            .split(QLatin1Char(','));
    ASSERT_EQ(codes.size(), static_cast<qsizetype>(std::size(kCases)));
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(codes.at(static_cast<qsizetype>(i)), QString::fromUtf8(kCases[i].expected))
            << kCases[i].what;
    EXPECT_EQ(db.scalar("select coalesce(f_getobligation(99999), 'none')"), "none");
    EXPECT_EQ(db.scalar("select coalesce(f_getobligation(NULL), 'none')"), "none");
}
