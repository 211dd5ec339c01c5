// The check-in program's rules that need no window or database: the settings loader and the
// stored forms of values, the database version rule, the settings-file routines, the table
// view's statements and the column picker's arithmetic.

#include "tovan/frame/settings.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"
#include "tovan/frame/tableviewquery.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tovan;

namespace {

using Rows = std::vector<std::pair<QVariant, QVariant>>;

QVariant s(const char* text) {
    return QString::fromLatin1(text);
}

TEST(CheckinSettings, TextsNumbersAndBooleansAreReadFromTheirRows) {
    CheckinSettings settings;
    LoadCheckinSettings(settings, {{s("mode"), s("inc")},
                                   {s("mult_inc"), s("separate")},
                                   {s("scanner"), s("com3")},
                                   {s("enable_scn"), s("True")},
                                   {s("auto_barcode"), s("true")},
                                   {s("auto_tcard"), s("0")},
                                   {s("fontsize1"), s(" 10")},
                                   {s("fontsize2"), s(" 8.5")},
                                   {s("top_offset"), s("-0.25")},
                                   {s("Other 2:"), s("Radio")},
                                   {s("checkout_box"), s("yn")},
                                   {s("DateCheck"), s("TRUE")}});
    EXPECT_EQ(settings.mode, "inc");
    EXPECT_EQ(settings.mult_inc, "separate");
    EXPECT_EQ(settings.scanner, "com3");
    EXPECT_TRUE(settings.enable_scn);
    EXPECT_TRUE(settings.auto_barcode);
    EXPECT_FALSE(settings.auto_tcard);
    EXPECT_FLOAT_EQ(settings.fontsize1, 10);
    EXPECT_FLOAT_EQ(settings.fontsize2, 8.5f);
    EXPECT_FLOAT_EQ(settings.top_offset, -0.25f);
    EXPECT_EQ(settings.otherTitles[1], "Radio");
    EXPECT_EQ(settings.otherTitles[0], "");
    EXPECT_EQ(settings.checkoutBoxes[0], "y");
    EXPECT_EQ(settings.checkoutBoxes[1], "n");
    EXPECT_EQ(settings.checkoutBoxes[2], "");
}

TEST(CheckinSettings, RowsThatDoNotConvertOrDoNotBelongKeepThePreviousValue) {
    CheckinSettings settings;
    settings.mode = QStringLiteral("inc");
    settings.fontname = QStringLiteral("Arial");
    settings.fontsize1 = 12;
    settings.enable_scn = true;
    settings.checkoutTitles[0] = QStringLiteral("Kept");
    LoadCheckinSettings(settings, {{s("Mode"), s("dsp")},
                                   {s("fontsize1"), s("12pt")},
                                   {s("enable_scn"), s("yes")},
                                   {s("checkout1"), QVariant()},
                                   {s("fontname"), QVariant()}});
    EXPECT_EQ(settings.mode, "inc");
    EXPECT_FLOAT_EQ(settings.fontsize1, 12);
    EXPECT_TRUE(settings.enable_scn);
    EXPECT_EQ(settings.checkoutTitles[0], "Kept");
    EXPECT_EQ(settings.fontname, "Arial");
}

TEST(CheckinSettings, BooleanTextsAndTheLaterOfTwoRows) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"True", true}, {"FALSE", false}, {"true", true}, {"0", false}, {"2", true}, {"-1", true}};
    for (const auto& c : cases) {
        CheckinSettings settings;
        settings.enable_scn = !c.expected;
        LoadCheckinSettings(settings, {{s("enable_scn"), s(c.text)}});
        EXPECT_EQ(settings.enable_scn, c.expected) << c.text;
    }
    CheckinSettings settings;
    LoadCheckinSettings(settings, {{s("mode"), s("inc")}, {s("mode"), s("dsp")}});
    EXPECT_EQ(settings.mode, "dsp");
}

TEST(CheckinSettings, StoredFormsReadBack) {
    EXPECT_EQ(SettingNumberText(10), " 10");
    EXPECT_EQ(SettingNumberText(8.5f), " 8.5");
    EXPECT_EQ(SettingNumberText(0.1f), " 0.1");
    EXPECT_EQ(SettingNumberText(-0.25f), "-0.25");
    EXPECT_EQ(SettingBoolText(true), "True");
    EXPECT_EQ(SettingBoolText(false), "False");
    for (float v : {10.0f, 8.5f, 0.1f, -0.25f, 0.0f, 1234.5f}) {
        CheckinSettings settings;
        settings.fontsize2 = 99;
        LoadCheckinSettings(settings, {{s("fontsize2"), SettingNumberText(v)}});
        EXPECT_FLOAT_EQ(settings.fontsize2, v);
    }
}

TEST(DatabaseVersion, OlderThanTheRequiredVersionIsRefused) {
    const struct {
        const char* version;
        bool tooOld;
    } cases[] = {{"5.00.06", false}, {"5.00.07", false}, {"5.01", false}, {"6.00.00", false},
                 {"5.01.00", false}, {"5.00.05", true},  {"5.00", true},  {"4.26.00", true},
                 {"5.x", true},      {"", true},         {"5", true},     {"5.00.99999", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionTooOld(QString::fromLatin1(c.version)), c.tooOld) << c.version;
}

TEST(DatabaseVersion, TheMessageNamesTheVersionAndTheExampleServer) {
    const QString text = VersionMessage(QStringLiteral("4.26.00"));
    EXPECT_TRUE(text.startsWith(
        "You are trying to connect to a prior year database (version 4.26.00).  This version "
        "of Tovan requires a 2005 database (version 5.01.00 or greater).\r\n\r\nOptions:\r\n1)"));
    EXPECT_TRUE(text.contains("\\CORVANE), then select or type the database name"));
}

TEST(SettingsFile, AddBackslashAppendsTheSeparatorOnce) {
    EXPECT_EQ(AddBackslash("/opt/tovan"), "/opt/tovan/");
    EXPECT_EQ(AddBackslash("/"), "/");
    EXPECT_EQ(AddBackslash(""), "/");
}

// Column set of the shipped defaults, with Kind in place of KindCode.
TableViewState baseState() {
    TableViewState st;
    st.columns = {"RequestNumber", "Name", "Kind", "AgencyCode", "Status", "CheckinDate", "HomeUnitCode"};
    st.multInc = QStringLiteral("one");
    return st;
}

FieldSizes sizes() {
    FieldSizes f;
    for (const char* name : {"requestnumber", "name", "kinddesc", "kindcode", "agencycode", "status",
                             "homeunitcode", "incidentname", "incidentnumber"})
        f.add(QString::fromLatin1(name), 30);
    f.add(QStringLiteral("checkindate"), 0, FieldKind::Date);
    f.add(QStringLiteral("numberpersonnel"), 0, FieldKind::Number);
    f.add(QStringLiteral("resourceid"), 0, FieldKind::Number);
    f.add(QStringLiteral("collection"), 0, FieldKind::Other);
    return f;
}

struct StatementCase {
    const char* what;
    std::function<void(TableViewState&)> set;
    const char* order;
    const char* text;
    QVariantList params;
};

TEST(TableViewStatement, FilterCategoryIncidentDemobsAndComponents) {
    const StatementCase cases[] = {
        {"nothing chosen",
         [](TableViewState&) {},
         " order by Name",
         "select * from q_dataentry order by Name",
         {}},
        {"request-number order in any case",
         [](TableViewState&) {},
         "  ORDER BY requestnumber ",
         "select * from q_dataentry ORDER BY LEFT(requestnumber,1) ASC, "
         "dbo.f_SortRequestNumber(requestnumber) ASC",
         {}},
        {"crews and two names",
         [](TableViewState& st) {
             st.category = QLatin1Char('C');
             st.filterCells[1] = QStringLiteral("SMITH OR JONES");
         },
         " order by Name",
         "select * from q_dataentry where (RequestNumber LIKE ? ESCAPE '') and (Name LIKE ? ESCAPE '' or "
         "Name LIKE ? "
         "ESCAPE '') order by Name",
         {"C%", "SMITH%", "JONES%"}},
        {"blanks and a lone OR",
         [](TableViewState& st) {
             st.filterCells[0] = QStringLiteral("   ");
             st.filterCells[3] = QStringLiteral(" OR ");
         },
         "",
         "select * from q_dataentry where (AgencyCode LIKE ? ESCAPE '')",
         {"OR%"}},
        {"Kind filters on KindDesc, a term with wildcards, a backslash and an apostrophe",
         [](TableViewState& st) { st.filterCells[2] = QStringLiteral("O'N\\E%L"); },
         " order by Kind",
         "select * from q_dataentry where (KindDesc LIKE ? ESCAPE '') order by KindDesc",
         {"O'N\\E%L%"}},
        {"separate with a name and number, demobs excluded, components hidden",
         [](TableViewState& st) {
             st.multInc = QStringLiteral("separate");
             st.incidentName = QStringLiteral("O'Hare Fire");
             st.incidentNumber = QStringLiteral("CA-01");
             st.demobs = DemobFilter::Exclude;
             st.hideComponents = true;
         },
         " order by Name",
         "select * from q_dataentry where (IncidentName = ? and IncidentNumber = ?) and  (status <> 'D' and "
         "status <> "
         "'R')  and  (parentid = 0 or parentid = -1)  order by Name",
         {"O'Hare Fire", "CA-01"}},
        {"separate with a blank number: the name alone; only demobs",
         [](TableViewState& st) {
             st.multInc = QStringLiteral("separate");
             st.incidentName = QStringLiteral("Bear");
             st.demobs = DemobFilter::Only;
         },
         "",
         "select * from q_dataentry where (IncidentName = ?) and  (status = 'D' or status = 'R') ",
         {"Bear"}},
        {"a date column compared as the grid shows it",
         [](TableViewState& st) { st.filterCells[5] = QStringLiteral("7/2 OR 12:"); },
         "",
         "select * from q_dataentry where ((CASE WHEN CAST(CheckinDate AS time) = '00:00' THEN "
         "to_char(CheckinDate, 'FMMM/FMDD/YYYY') WHEN CAST(CheckinDate AS date) = '1899-12-30' THEN "
         "to_char(CheckinDate, 'FMHH12:MI:SS AM') ELSE to_char(CheckinDate, 'FMMM/FMDD/YYYY FMHH12:MI:SS "
         "AM') "
         "END) LIKE ? ESCAPE '' or (CASE WHEN CAST(CheckinDate AS time) = '00:00' THEN "
         "to_char(CheckinDate, 'FMMM/FMDD/YYYY') WHEN CAST(CheckinDate AS date) = '1899-12-30' THEN "
         "to_char(CheckinDate, 'FMHH12:MI:SS AM') ELSE to_char(CheckinDate, 'FMMM/FMDD/YYYY FMHH12:MI:SS "
         "AM') "
         "END) LIKE ? ESCAPE '')",
         {"7/2%", "12:%"}},
        {"a number column compared as its digits",
         [](TableViewState& st) {
             st.columns[4] = QStringLiteral("NumberPersonnel");
             st.filterCells[4] = QStringLiteral("20");
         },
         "",
         "select * from q_dataentry where (CAST(trim_scale(CAST(NumberPersonnel AS numeric)) AS text) LIKE ? "
         "ESCAPE '')",
         {"20%"}},
        {"another kind compared as its text",
         [](TableViewState& st) {
             st.columns[4] = QStringLiteral("Collection");
             st.filterCells[4] = QStringLiteral("1");
         },
         "",
         "select * from q_dataentry where (CAST(Collection AS text) LIKE ? ESCAPE '')",
         {"1%"}},
        {"separate with a blank selector restricts nothing",
         [](TableViewState& st) {
             st.multInc = QStringLiteral("separate");
             st.incidentNumber = QStringLiteral("CA-01");
         },
         "",
         "select * from q_dataentry",
         {}},
    };
    for (const StatementCase& c : cases) {
        TableViewState st = baseState();
        c.set(st);
        Statement out;
        QString unknown;
        ASSERT_TRUE(BuildTableViewStatement(st, QString::fromLatin1(c.order), sizes(), &out, &unknown))
            << c.what;
        EXPECT_EQ(out.text, QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(out.params, c.params) << c.what;
    }
}

TEST(TableViewStatement, TheTablePrintTakesTextAndValuesFromFromOn) {
    TableViewState st = baseState();
    st.multInc = QStringLiteral("separate");
    st.incidentName = QStringLiteral("O'Hare Fire");
    st.filterCells[1] = QStringLiteral("SMITH");
    Statement out;
    ASSERT_TRUE(BuildTableViewStatement(st, " order by Name", sizes(), &out, nullptr));
    EXPECT_EQ(out.fromPart(),
              " from q_dataentry where (Name LIKE ? ESCAPE '') and (IncidentName = ?) order by Name");
    EXPECT_EQ(out.params, (QVariantList{"SMITH%", "O'Hare Fire"}));
}

TEST(TableViewStatement, AColumnTheViewLacksIsNamedAndNothingBuilt) {
    const struct {
        const char* column;
        const char* order;
        const char* unknown;
    } cases[] = {{"Name; drop table resources", " order by Name", "Name; drop table resources"},
                 {"Name", " order by Bogus", "Bogus"},
                 {"Name", " order by Name; delete from persons", "order by Name; delete from persons"}};
    for (const auto& c : cases) {
        TableViewState st = baseState();
        st.columns[1] = QString::fromLatin1(c.column);
        st.filterCells[1] = QStringLiteral("X");
        Statement out;
        QString unknown;
        EXPECT_FALSE(BuildTableViewStatement(st, QString::fromLatin1(c.order), sizes(), &out, &unknown))
            << c.column;
        EXPECT_EQ(unknown, QString::fromLatin1(c.unknown));
        EXPECT_TRUE(out.text.isEmpty());
    }
}

TEST(TableViewStatement, AllPersonsFilterOnTheirOwnFourFieldsWithoutComponents) {
    TableViewState st = baseState();
    st.filterCells[0] = QStringLiteral("SMITH");
    st.filterCells[3] = QStringLiteral("ENG");
    st.filterCells[5] = QStringLiteral("IGNORED");
    st.demobs = DemobFilter::Only;
    st.hideComponents = true;
    const Statement out = BuildAllPersonsStatement(st, QStringLiteral(" order by FullName"));
    EXPECT_EQ(out.text,
              "select * from q_all_persons where (FullName LIKE ? ESCAPE '') and (KindDesc LIKE ? ESCAPE "
              "'') and  (status = 'D' or status = 'R')  order by FullName");
    EXPECT_EQ(out.params, (QVariantList{"SMITH%", "ENG%"}));
}

TEST(ColumnPicker, WhereItOpensAndWhichColumnItReplaces) {
    const std::array<double, 6> w = {1000, 1200, 800, 800, 800, 800};
    const struct {
        double x;
        int open;
        int target;
    } cases[] = {{0, 0, 1},    {999, 0, 1},  {1100, 0, 2}, {1299, 0, 2}, {1300, 1, 2},
                 {2199, 1, 2}, {2200, 2, 3}, {5399, 5, 6}, {5400, 6, 7}, {9000, 6, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(PickerOpenColumn(c.x, w), c.open) << c.x;
        EXPECT_EQ(PickerTargetColumn(c.x, w), c.target) << c.x;
    }
}

TEST(ColumnPicker, RowUnderThePointer) {
    const struct {
        double y;
        int displayed;
        int row;
    } cases[] = {{-50, 5, 0},  {0, 5, 0},    {239, 5, 0},   {240, 5, 1},
                 {1199, 5, 4}, {1200, 5, 4}, {1440, 5, -1}, {100, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GridRowAtY(c.y, 240, c.displayed), c.row) << c.y;
}

TEST(SmallWindows, CentredOverTheMainWindowNeverAboveOrLeftOfTheScreen) {
    EXPECT_EQ(CentredOver(QRect(100, 50, 800, 600), QSize(200, 100)).topLeft(), QPoint(400, 300));
    EXPECT_EQ(CentredOver(QRect(0, 0, 100, 80), QSize(200, 167)).topLeft(), QPoint(0, 0));
    EXPECT_EQ(ProgramVersionText("5.1.0"), "5.01.00");
    EXPECT_EQ(ProgramVersionText("6.12.3"), "6.12.03");
}

} // namespace
