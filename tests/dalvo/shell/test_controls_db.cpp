// Control routines that read the database: value lists, the special-code list, data controls.

#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/formregistry.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "tests/dalvo/shell/shelldb.h"

#include <QComboBox>
#include <QTabWidget>

using namespace dalvo;

namespace {

// Two columns of a statement's rows in a grid, sorted as a click on the second column's heading
// sorts them.
struct SortedGrid {
    using Column = std::pair<const char*, const char*>; // caption, field
    ado::RecordsetPtr rs = ado::Recordset::create();
    forms::RecordsetRowSource rows;
    forms::Grid grid;

    void show(const ado::ConnectionPtr& conn, const char* sql, Column first, Column second) {
        ASSERT_TRUE(rs->Open(sql, conn, ado::CursorType::Keyset, ado::LockType::Optimistic));
        rows.setRecordset(rs);
        grid.setRowSource(&rows);
        grid.addColumn(first.first, first.second);
        grid.addColumn(second.first, second.second);
        SortGridByColumn(&grid, 1, rs);
    }
};

} // namespace

TEST_P(BothDialects, ValueListsOfGridColumns) {
    exec("DELETE FROM l_premium"); // codes of the test's own
    exec("INSERT INTO l_premium (premiumcode, description) VALUES ('A1', 'First'), ('HP', 'Hazard')");
    forms::Grid grid;
    grid.addColumn("Status");
    grid.addColumn("Code");
    grid.addColumn("Other");
    LoadStatusValueItems(&grid, "Status", true);
    ASSERT_EQ(grid.column("Status")->valueItems().size(), 4u);
    EXPECT_EQ(grid.column("Status")->valueItems()[0].value, QVariant(QString("C")));
    EXPECT_EQ(grid.column("Status")->valueItems()[0].display, QString("Checked In"));
    EXPECT_TRUE(grid.column("Status")->translate());
    EXPECT_TRUE(grid.column("Status")->isLocked());

    LoadColumnValueList("SELECT PremiumCode, Description FROM L_Premium ORDER BY PremiumCode", &grid, "Code",
                        true);
    ASSERT_EQ(grid.column("Code")->valueItems().size(), 3u);
    EXPECT_EQ(grid.column("Code")->valueItems()[2].display, QString());
    EXPECT_TRUE(grid.column("Code")->valueItemsAsList());
    EXPECT_EQ(grid.column("Code")->valueItemsMaxRows(), 8);

    LoadValueItems("SELECT PremiumCode, Description FROM L_Premium WHERE PremiumCode = 'none'", &grid,
                   "Other");
    EXPECT_TRUE(grid.column("Other")->valueItems().empty());
    EXPECT_TRUE(grid.column("Other")->isResizable());
    LoadValueItems("SELECT PremiumCode, Description FROM L_Premium", &grid, "Other");
    EXPECT_EQ(grid.column("Other")->valueItems().size(), 2u);
    EXPECT_FALSE(grid.column("Other")->isResizable());
}

TEST_P(BothDialects, ShippedSpecialCodesWithTheEmptyEntryFirstInASortedList) {
    forms::ComboBox sorted;
    sorted.setSorted(true);
    FillPremiumCombo(&sorted); // no posting window: no hazard pay
    QStringList items;
    for (int i = 0; i < sorted.count(); ++i)
        items << sorted.itemText(i);
    EXPECT_EQ(items, (QStringList{"", "COP", "DAY OFF", "GUAR"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM L_Premium WHERE PremiumCode = 'HP'"), "1");
}

TEST_P(BothDialects, SpecialCodesOfferHazardPayByThePostingPage) {
    exec("DELETE FROM l_premium"); // codes of the test's own
    exec("INSERT INTO l_premium (premiumcode, description) VALUES ('A1', 'First'), ('HP', 'Hazard'), "
         "('Z9', 'Last')");
    const auto items = [](const QComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    };
    QComboBox combo;
    FillPremiumCombo(&combo); // no posting window: no hazard pay
    EXPECT_EQ(items(combo), (QStringList{"A1", "Z9", ""}));

    // A stand-in posting window: its page and the chosen person's FedCode decide.
    QWidget post;
    post.setObjectName("frmPost");
    auto* tabs = new QTabWidget(&post);
    tabs->setObjectName("tabPosting");
    for (int i = 0; i < 3; ++i)
        tabs->addTab(new QWidget, QString::number(i));
    LookupArray people;
    people.resize(2, 2);
    people.setFieldNames({"PersonID", "FedCode"});
    people.setValue(0, 0, 1);
    people.setValue(0, 1, QString("AD-1"));
    people.setValue(1, 0, 2);
    people.setValue(1, 1, QString("GS"));
    auto* person = forms::named(new forms::DataCombo(&post), "dbcPersonnel");
    LookupRowSource source(&people);
    person->setRowSource(&source);
    person->setListField("PersonID");
    person->setBoundColumn("PersonID");
    struct Case {
        int page;
        int personID;
        bool hazard;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 2, true}, Case{0, 1, false}, Case{2, 2, false}}) {
        tabs->setCurrentIndex(c.page);
        person->setBoundText(c.personID);
        FillPremiumCombo(&combo);
        EXPECT_EQ(items(combo).contains("HP"), c.hazard) << c.page << " " << c.personID;
        EXPECT_EQ(items(combo).last(), QString());
    }
}

TEST_P(BothDialects, DataControlsOnTheProgramsConnection) {
    gConnectionString = db->adoConnectionString();
    QWidget form;
    auto* people = forms::named(new forms::DataControl(&form), "AdoPeople");
    forms::setTag(people, "SELECT * FROM Persons");
    people->setRecordSource("SELECT * FROM Persons");
    EXPECT_FALSE(AdodcHasRecords(people, false));
    SetAdodcConnections(&form);
    EXPECT_EQ(people->connection(), conn);
    ASSERT_TRUE(AdodcHasRecords(people, true));
    EXPECT_EQ(people->recordset()->RecordCount(), 2);

    // Filter and order from the tag, then back to the whole list.
    EXPECT_TRUE(FilterAdodc(people, "LastName = 'Baker'", "FirstName", true));
    EXPECT_EQ(people->recordset()->RecordCount(), 1);
    EXPECT_TRUE(people->recordSource().endsWith("ORDER BY FirstName ASC"));
    EXPECT_TRUE(FilterAdodc(people, "", "", true));
    EXPECT_EQ(people->recordset()->RecordCount(), 2);
    EXPECT_EQ(people->recordSource(), QString("SELECT * FROM Persons"));
    EXPECT_FALSE(FilterAdodc(people, "NoSuchField = 1"));
    EXPECT_FALSE(FilterAdodc(nullptr, ""));
    // Rows required: an empty set has none.
    EXPECT_TRUE(FilterAdodc(people, "LastName = 'Nobody'"));
    EXPECT_TRUE(AdodcHasRecords(people, false));
    EXPECT_FALSE(AdodcHasRecords(people, true));
}

TEST_P(BothDialects, SortingListsAndGrids) {
    QWidget form;
    auto* people = forms::named(new forms::DataControl(&form), "AdoPeople");
    people->setConnection(conn);
    people->setRecordSource("SELECT PersonID, FirstName, LastName FROM Persons ORDER BY PersonID");
    ASSERT_TRUE(people->refresh());
    auto* combo = forms::named(new forms::DataCombo(&form), "dbcPeople");
    combo->setRowSource(people->rows());
    combo->list()->addColumn("ID", "PersonID");
    combo->list()->addColumn("Last", "LastName");
    combo->setListField("LastName");
    combo->setBoundColumn("PersonID");
    combo->setBoundText(1000);
    SortComboList(people, combo, 1);
    EXPECT_TRUE(people->recordSource().endsWith("ORDER BY LastName ASC"));
    EXPECT_EQ(people->rows()->value(0, 2), QVariant(QString("Baker")));
    EXPECT_EQ(combo->boundText().toInt(), 1000);

    SortedGrid firstNames;
    ASSERT_NO_FATAL_FAILURE(firstNames.show(conn, "SELECT PersonID, FirstName FROM Persons ORDER BY PersonID",
                                            {"ID", "PersonID"}, {"First", "FirstName"}));
    EXPECT_TRUE(firstNames.rs->Source().endsWith("ORDER BY FirstName ASC"));
    EXPECT_EQ(firstNames.grid.cellValue(0, 1), QVariant(QString("Ann")));

    // Request numbers sort by category, then by number, on either database.
    exec("INSERT INTO Resources (ResourceID, IncidentID, RequestNumber) VALUES (103, 1, 'C-10'), (104, 1, "
         "'C-2')");
    SortedGrid requests;
    ASSERT_NO_FATAL_FAILURE(
        requests.show(conn, "SELECT ResourceID, RequestNumber FROM Resources WHERE IncidentID = 1",
                      {"ID", "ResourceID"}, {"Req. #", "RequestNumber"}));
    const ado::RecordsetPtr& resources = requests.rs;
    ASSERT_EQ(resources->State(), ado::ObjectState::Open) << error();
    QStringList order;
    for (resources->MoveFirst(); !resources->Eof(); resources->MoveNext())
        order << resources->Value("RequestNumber").toString();
    EXPECT_EQ(order, (QStringList{"C-2", "C-7", "C-10", "E-12"}));
}
