// The editor contract on the stub editors, and the three views of the tree of forms.

#include "tests/rusko/shell/formsfixture.h"
#include "tests/rusko/support/editorcontract.h"

#include "platform/ado/recordset.h"
#include "platform/forms/richtext.h"
#include "platform/vb/value.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/tree.h"
#include "tests/support/bigincident.h"

#include <QComboBox>
#include <QTextDocument>

#include <QTreeWidgetItem>

using namespace rusko;
using namespace ruskotest;

TEST_F(FormsTest, StubEditorsKeepTheEditorContract) {
    int next = 500;
    for (const FormType& t : FormTypes()) {
        EditorContract c;
        c.type = t.type;
        c.storeForm = [&](testsupport::TestDatabase&, qint32 incident, qint32 shift) {
            const int id = ++next;
            form(t.type, id, shift, "2026-07-04", t.type == "220" ? QString() : "1", {}, incident);
            if (!t.children.isEmpty()) line(t.type, id, id, 3);
            return id;
        };
        c.deleteLinesElsewhere = [&](testsupport::TestDatabase& d, qint32 id) {
            if (!t.children.isEmpty())
                d.exec(QStringLiteral("DELETE FROM \"%1\" WHERE formid = %2")
                           .arg(t.children.first().toLower())
                           .arg(id));
        };
        c.content = [](IcsFormEditor& e) -> QString {
            const auto* stub = dynamic_cast<StubEditor*>(&e);
            if (!stub) return QStringLiteral("(not a stub)");
            return stub->incidentName() + "|" + stub->lines.join(',');
        };
        c.typeInto = [](IcsFormEditor& e, const QString& text) {
            dynamic_cast<StubEditor&>(e).typeIncidentName(text);
        };
        RunEditorContract(c, db, 1, 12);
    }
}

TEST_F(FormsTest, AnIncidentWithoutFormsShowsTheTypesAndAnEmptyPlan) {
    EXPECT_TRUE(State().gFormView);
    EXPECT_EQ(treeLines(), (QStringList{"Master|Master Frequency List", "P202|ICS202", "P203|ICS203",
                                        "P204|ICS204", "P205|ICS205", "P206|ICS206", "P220|ICS220"}));
    main->menuItem("mnuPlan")->trigger();
    EXPECT_TRUE(State().gPlanView);
    EXPECT_TRUE(treeLines().isEmpty());
    main->menuItem("mnu204")->trigger();
    EXPECT_EQ(treeLines(), (QStringList{"Root|ICS204"}));
    EXPECT_FALSE(State().gPlanView || State().gFormView);
}

TEST_F(FormsTest, FormAndOneTypeViewsNewestFirstWithTheirSuffixes) {
    form("202", 1, 10, "2026-07-04", "3");
    form("203", 2, 10, "2026-07-04", "2");
    form("203", 3, 11, "2026-07-04", "");
    form("204", 4, 10, "2026-07-05", "1", "branch='II'");
    db.exec("UPDATE ics204 SET divgroup = 'A' WHERE formid = 4");
    form("204", 5, 10, "2026-07-05", "1");
    form("205", 6, 10, "2026-07-03");
    form("206", 7, 11, "2026-07-04", "2");
    form("220", 8, 10, "2026-07-04");
    // Another incident's shift under this incident's id is not listed.
    form("202", 9, 20, "2026-07-06");
    const qint32 shift = State().gShiftID = 11;
    main->menuItem("mnuForm")->trigger();
    EXPECT_EQ(treeLines(), (QStringList{
                               "Master|Master Frequency List",
                               "P202|ICS202",
                               "  J1|Jul 4, Day",
                               "P203|ICS203",
                               "  K3|Jul 4, Night",
                               "  K2|Jul 4, Day p2",
                               "P204|ICS204",
                               "  L5|Jul 5, Day   p1",
                               "  L4|Jul 5, Day II A p1",
                               "P205|ICS205",
                               "  M6|Jul 3, Day",
                               "P206|ICS206",
                               "  N7|Jul 4, Night p2",
                               "P220|ICS220",
                               "  O8|Jul 4, Day",
                           }));
    EXPECT_TRUE(main->tree()->node("P203")->isExpanded());
    EXPECT_EQ(State().gCurrentNode, "P220");
    main->menuItem("mnu206")->trigger();
    EXPECT_EQ(treeLines(), (QStringList{"Root|ICS206", "  N7|Jul 4, Night"}));
    // A type key naming no table of its own: the root alone.
    State().gFormType = "220B";
    RefreshFormTypeNode(main->tree());
    EXPECT_EQ(treeLines(), (QStringList{"Root|ICS220B"}));
    EXPECT_EQ(State().gShiftID, shift);
}

TEST_F(FormsTest, PlanViewAPeriodIsADateAndAShift) {
    // Day and "FINAL OPS" both start at 0600: two periods on one date.
    form("203", 1, 10, "2026-07-04", "2");
    form("202", 2, 12, "2026-07-04");
    form("204", 3, 10, "2026-07-04", "1", "divgroup='B'");
    form("204", 4, 10, "2026-07-04", "");
    // The night shift starts at 1800, so it is the newer period of the day.
    form("205", 5, 11, "2026-07-04", "1");
    form("220", 6, 10, "2026-07-03");
    form("206", 7, 10, "", {});
    const qint32 shift = State().gShiftID = 10;
    main->menuItem("mnuPlan")->trigger();
    EXPECT_EQ(treeLines(), (QStringList{
                               "Master|Master Frequency List",
                               "P11 7/4/2026|07/04/26 Night",
                               "  M5|205 Communications p1",
                               "P10 7/4/2026|07/04/26 Day",
                               "  K1|203 Organization p2",
                               "  L4|204 Div Assgn  ",
                               "  L3|204 Div Assgn  B p1",
                               "P12 7/4/2026|07/04/26 FINAL OPS",
                               "  J2|202 Objectives",
                               "P10 7/3/2026|07/03/26 Day",
                               "  O6|220 Air Ops",
                           }));
    EXPECT_EQ(State().gShiftID, shift);
    EXPECT_EQ(State().gCurrentNode, "P10 7/3/2026");
    // A period node only folds; the form's type comes from its text.
    click("P10 7/4/2026");
    EXPECT_FALSE(main->tree()->node("P10 7/4/2026")->isExpanded());
    EXPECT_TRUE(OpenEditors().isEmpty());
    click("L3");
    EXPECT_EQ(openKeys(), (QStringList{"204:L3"}));
}

TEST_F(FormsTest, AFailedBuildSaysSoOnceAndKeepsWhatWasBuilt) {
    form("202", 1, 10, "2026-07-04");
    db.exec("ALTER TABLE ics204 RENAME TO ics204_away");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->menuItem("mnuForm")->trigger();
    db.exec("ALTER TABLE ics204_away RENAME TO ics204");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("ics204", Qt::CaseInsensitive))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(treeLines(), (QStringList{"Master|Master Frequency List", "P202|ICS202", "  J1|Jul 4, Day",
                                        "P203|ICS203", "P204|ICS204"}));
}

TEST(RuskoGeneratedPlan, EveryPeriodHasItsFormsAndTheTreeListsThem) {
    testsupport::TestDatabase db;
    const generator::Result made = testsupport::smallActionPlan(db, 2);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_EQ(made.actionPlanForms, 90);
    const auto count = [&](const QString& sql) { return db.scalar(sql).toInt(); };
    EXPECT_EQ(count("SELECT count(*) FROM shift"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM ics204"), 60);
    EXPECT_EQ(count("SELECT count(*) FROM \"203_assignments\""), 6 * 67);
    EXPECT_EQ(count("SELECT count(*) FROM \"205_channels\""), 6 * 14);
    EXPECT_EQ(count("SELECT count(*) FROM \"220_persfreq\""), 6 * 8);
    EXPECT_EQ(count("SELECT count(*) FROM \"204_resources\""), 60 * 20);
    EXPECT_EQ(count("SELECT count(*) FROM \"204_com\""), 60 * 4);
    EXPECT_EQ(count("SELECT count(*) FROM masterfrequency"), 300);
    // Radio rows name entries of the list; forms name shifts of their incident.
    EXPECT_EQ(count("SELECT count(*) FROM \"204_com\" c LEFT JOIN masterfrequency m ON m.id = c.mastfreqid "
                    "WHERE m.id IS NULL"),
              0);
    EXPECT_EQ(
        count("SELECT count(*) FROM ics202 f LEFT JOIN shift s ON s.shiftid = f.shiftid AND s.incidentid = "
              "f.incidentid WHERE s.shiftid IS NULL"),
        0);
    // Rich text as the kit's writer stores it reads back as its words.
    QTextDocument objectives;
    EXPECT_TRUE(
        forms::readRtf(db.scalar("SELECT gencontrolobj FROM ics202 ORDER BY formid LIMIT 1"), objectives));
    EXPECT_EQ(objectives.toPlainText(), "Objectives of period 0");
    // Editors show the stored op date text: every form kind carries it.
    for (const char* table : {"ics202", "ics203", "ics204", "ics205", "ics206", "ics220"}) {
        QTextDocument opDate;
        EXPECT_TRUE(forms::readRtf(
            db.scalar(QStringLiteral("SELECT rtfopdate FROM %1 ORDER BY formid LIMIT 1").arg(table)), opDate))
            << table;
        EXPECT_EQ(opDate.toPlainText(),
                  db.scalar(QStringLiteral("SELECT to_char(min(opdate), 'MM/DD/YY') FROM %1").arg(table)))
            << table;
    }

    ResetState();
    State().gServerName = "(local)";
    State().gDBName = db.name();
    ASSERT_TRUE(ConnectDatabase());
    State().gCurIncidentID = made.incidentId;
    forms::TreeView tree;
    EXPECT_TRUE(BuildFormTree(&tree));
    EXPECT_EQ(tree.allNodes().size(), 1 + 6 + 90);
    EXPECT_TRUE(BuildPlanTree(&tree));
    EXPECT_EQ(tree.topLevelItemCount(), 1 + 6);
    corvane::Security().CloseDBConn();
    ResetState();
}

TEST_F(FormsTest, PersonListAndOperationalPeriods) {
    db.exec("INSERT INTO resources (incidentid, resourceid, trainee) VALUES (1, 1, 'T'), (2, 2, '')");
    db.exec("INSERT INTO persons (personid, resourceid, firstname, lastname, pstatus, kindcode) VALUES "
            "(1, 1, 'Ann', 'Zeller', 'C', 'CRWB'), (2, 2, 'Bob', 'Adams', 'P', 'ENGB'), "
            "(3, 1, 'Cy', 'Mays', 'D', 'CRWB'), (4, NULL, NULL, 'Nolan', 'C', 'O''K')");
    // Every incident's checked-in and pending persons, by last name whatever the order shown.
    for (const bool firstFirst : {false, true}) {
        State().gNameOrder = firstFirst;
        auto rs = ado::Recordset::create();
        ASSERT_TRUE(rs->Open(PeopleQuery(), State().gDbConnection, ado::CursorType::ForwardOnly,
                             ado::LockType::ReadOnly));
        QStringList rows;
        while (!rs->Eof()) {
            rows << vb::CStr(rs->Value(0)) + "|" + vb::CStr(vb::Nz(rs->Value(1), QString())) + "|" +
                        vb::CStr(rs->Value(2));
            rs->MoveNext();
        }
        const QStringList expected =
            firstFirst ? QStringList{"Bob Adams||ENGB", " Nolan||O'K", "Ann Zeller|t|CRWB"}
                       : QStringList{"Adams, Bob||ENGB", "Nolan, ||O'K", "Zeller, Ann|t|CRWB"};
        EXPECT_EQ(rows, expected);
    }

    // The incident's shifts earliest first, an empty shade read as White, the form's own shift chosen.
    form("204", 9, 11, "2026-07-04");
    QComboBox box;
    int chosen = -1;
    QObject::connect(&box, &QComboBox::activated, [&](int index) { chosen = index; });
    FillOpPeriodCombo(&box, "204", 9);
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i) + "=" + box.itemData(i).toString();
    EXPECT_EQ(entries, (QStringList{"Day Shift 0600 - 1800=10", "FINAL OPS Shift 0600 - 1400=12",
                                    "Night Shift 1800 - 0600=11"}));
    EXPECT_EQ(chosen, 2);
    const QMap<QString, QString> shades{{"10", "Gray"}, {"11", "White"}, {"12", "White"}};
    EXPECT_EQ(State().gShiftShades, shades);
    // A new form takes the first.
    FillOpPeriodCombo(&box, "204", 0);
    EXPECT_EQ(chosen, 0);
}
