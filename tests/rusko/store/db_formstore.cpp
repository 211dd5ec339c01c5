// What each form type stores: its columns (named and by position), the detail rows fitted to
// the lines in use, the refusals that store nothing, and two machines saving at once.

#include "tests/rusko/store/storefixture.h"

#include "platform/ado/connection.h"
#include "platform/ado/transaction.h"
#include "rusko/store/formstore.h"
#include "rusko/store/writer.h"

#include <QAction>
#include <future>

using namespace rusko;
using namespace ruskotest;

namespace {

const QString kFlags =
    "SELECT concat(attach0, attach1, attach2, attach3, attach4, attach5, attach6, attach7, "
    "attach8, attach9, attach10, attach11, attach12, attach13, attach14) FROM ics202";

} // namespace

TEST_F(StoreTest, Ics202StoresItsAttachmentsByPositionAndItsBlockPlaces) {
    FakeEditor* e = newForm("202");
    ASSERT_NE(e, nullptr);
    for (int i : {0, 5, 9})
        e->c202.attachments[i] = true;
    e->c202.otherNames[1] = rich("Fire behaviour map");
    e->c202.weatherPlace = {5880, 2385};
    e->c202.safetyPlace = {8280, 2385};
    ASSERT_TRUE(save());
    const QString id = value("SELECT formid FROM ics202");
    EXPECT_EQ(e->formKey(), "J" + id);
    EXPECT_EQ(State().gFormKey, "J" + id);
    EXPECT_EQ(State().gOpenForms.value("J" + id).data(), e);
    EXPECT_EQ(value(kFlags), "100001000100000");
    EXPECT_EQ(value("SELECT attachname1 FROM ics202"), rich("Fire behaviour map").rtf);
    EXPECT_EQ(value("SELECT weatherspecs || '/' || safetyspecs FROM ics202"), "5865 2385/8265 2385");
    EXPECT_EQ(value("SELECT timeprepared::text FROM ics202"), "1899-12-30 13:00:00");
    EXPECT_EQ(value("SELECT opdate::date::text FROM ics202"), "2026-07-04");
    EXPECT_EQ(value("SELECT final FROM ics202"), "0");
    EXPECT_EQ(value("SELECT pagenumber FROM ics202"), "1");
    EXPECT_EQ(value("SELECT numberpages FROM ics202"), rich("3").rtf);
    EXPECT_EQ(value("SELECT incidentname FROM ics202"), rich("Alpha Fire").rtf);
    EXPECT_EQ(e->windowTitle(),
              "Form 202 - 07/04/26, " + e->cboOpPeriod()->currentText() + QString(23, ' ') + "DRAFT");

    // One step of the separator down; the flags cleared; the incident name is the insert's.
    e->c202.weatherPlace.top += 45;
    e->c202.attachments = {};
    e->incident = rich("Renamed");
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    EXPECT_EQ(value("SELECT count(*) FROM ics202"), "1");
    EXPECT_EQ(value("SELECT weatherspecs FROM ics202"), "5910 2385");
    EXPECT_EQ(value(kFlags), "000000000000000");
    EXPECT_EQ(value("SELECT attachname1 FROM ics202"), rich("Fire behaviour map").rtf);
    EXPECT_EQ(value("SELECT incidentname FROM ics202"), rich("Alpha Fire").rtf);
    EXPECT_EQ(e->formKey(), "J" + id);
}

TEST_F(StoreTest, SpecsTextsAreTheShortestDecimals) {
    EXPECT_EQ(SpecsText({5880, 2385}), "5865 2385");
    EXPECT_EQ(SpecsText({10710, 1425}), "10695 1425");
    EXPECT_EQ(SpecsText({100.5f, 12.25f}), "85.5 12.25");
}

namespace {

void fill203(FakeEditor& e, const QList<int>& lines) {
    e.c203 = {};
    for (int i : lines) {
        e.c203.positions[i] = rich("Position " + QString::number(i));
        e.c203.names[i] = rich("Name " + QString::number(i));
    }
    e.bFormChanged = true;
}

QList<int> range(int from, int count) {
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << from + i;
    return out;
}

} // namespace

TEST_F(StoreTest, Ics203FitsItsRowsToTheFilledLines) {
    const struct {
        const char* name;
        QList<int> before, after;
    } cases[] = {
        {"gaps", {1}, {0, 4, 30}},
        {"all emptied", {0, 1, 2}, {}},
        {"ten to seven", range(0, 10), range(20, 7)},
        {"seven to ten", range(0, 7), range(3, 10)},
        {"same count", {5, 6}, {60, 66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM \"203_assignments\"; DELETE FROM ics203");
        FakeEditor* e = newForm("203");
        ASSERT_NE(e, nullptr);
        fill203(*e, c.before);
        ASSERT_TRUE(save());
        const QString id = value("SELECT formid FROM ics203");
        const QStringList oldKeys = rows("SELECT id FROM \"203_assignments\" ORDER BY id");
        fill203(*e, c.after);
        e->c203.preparedBy = rich("Resource Unit Leader");
        ASSERT_TRUE(save());
        QStringList expected;
        for (int i : c.after)
            expected << QString::number(i) + "|Position " + QString::number(i) + "|Name " +
                            QString::number(i);
        EXPECT_EQ(
            rows("SELECT concat_ws('|', \"row\", position, name) FROM \"203_assignments\" WHERE formid = " +
                 id + " ORDER BY \"row\""),
            expected);
        EXPECT_EQ(value("SELECT preparedby FROM ics203"), rich("Resource Unit Leader").rtf);
        // Keys are new only when the count grows.
        const QStringList newKeys = rows("SELECT id FROM \"203_assignments\" ORDER BY id");
        qsizetype kept = 0;
        for (const QString& k : newKeys)
            kept += oldKeys.contains(k) ? 1 : 0;
        EXPECT_EQ(kept, std::min(oldKeys.size(), newKeys.size()));
        closeAll();
    }
}

TEST_F(StoreTest, Ics203LineFilledByABlankIsStoredAndTheBranchesArePlain) {
    FakeEditor* e = newForm("203");
    ASSERT_NE(e, nullptr);
    e->c203.names[3] = rich(" ");
    e->c203.branches = {"Branch I - North", "", "Branch III"};
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", position, '[' || name || ']') FROM \"203_assignments\""),
              QStringList{"3||[ ]"});
    EXPECT_EQ(value("SELECT concat_ws('|', branch1, branch2, branch3) FROM ics203"),
              "Branch I - North||Branch III");
}

TEST_F(StoreTest, Ics204StoresResourceAndRadioLinesInUse) {
    FakeEditor* e = newForm("204");
    ASSERT_NE(e, nullptr);
    for (int i : {2, 5, 17})
        e->c204.resources[i].strike = rich("Crew " + QString::number(i));
    e->c204.resources[5].resourceID = 812;
    e->c204.resources[9].dropOff = rich(" ");
    e->c204.radios[0].function = rich("Command");
    e->c204.radios[1].rx = rich("168.050");
    e->c204.radios[2].tx = rich("169.100");
    e->c204.radios[2].masterLink = "42";
    e->c204.positionTitles[3] = rich("Air Attack", true);
    e->c204.specialPlace = {10710, 1425};
    e->c204.resTemplate = "KindCode;ResourceName";
    ASSERT_TRUE(save());
    const QString id = value("SELECT formid FROM ics204");
    EXPECT_EQ(e->formKey(), "L" + id);
    EXPECT_EQ(
        rows(
            "SELECT concat_ws('|', \"row\", designator, resourceid) FROM \"204_resources\" ORDER BY \"row\""),
        (QStringList{"2|Crew 2|0", "5|Crew 5|812", "9||0", "17|Crew 17|0"}));
    // The function cell alone puts no radio line in use; it is the header's.
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", rx, tx, mastfreqid) FROM \"204_com\" ORDER BY \"row\""),
              (QStringList{"1|168.050||-1", "2||169.100|42"}));
    EXPECT_EQ(value("SELECT function1 FROM ics204"), rich("Command").rtf);
    EXPECT_EQ(value("SELECT airattacksup FROM ics204"), rich("Air Attack", true).rtf);
    EXPECT_EQ(value("SELECT specspecs FROM ics204"), "10695 1425");
    EXPECT_EQ(value("SELECT resdesignatortemplate FROM ics204"), "KindCode;ResourceName");

    // Five lines to three; the template is the insert's.
    e->c204.resources = {};
    for (int i : {0, 1, 2})
        e->c204.resources[i].leader = rich("Leader " + QString::number(i));
    e->c204.radios = {};
    e->c204.resTemplate = "RequestNumber";
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", leader) FROM \"204_resources\" ORDER BY \"row\""),
              (QStringList{"0|Leader 0", "1|Leader 1", "2|Leader 2"}));
    EXPECT_EQ(value("SELECT count(*) FROM \"204_com\""), "0");
    EXPECT_EQ(value("SELECT resdesignatortemplate FROM ics204"), "KindCode;ResourceName");
}

TEST_F(StoreTest, Ics205StoresFilledChannelsWithTheirMasterLinks) {
    FakeEditor* e = newForm("205");
    ASSERT_NE(e, nullptr);
    e->c205.channels[0].rx = rich("RX 168.050");
    e->c205.channels[0].masterLink = "12";
    e->c205.channels[3].remarks = rich(" ");
    e->c205.channels[7].assignment = rich("Division A");
    e->c205.channels[7].masterLink = "";
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", masterfrequencyid, rx, assignment) FROM \"205_channels\" "
                   "ORDER BY \"row\""),
              (QStringList{"0|12|RX 168.050|", "3|-1||", "7|-1||Division A"}));
    EXPECT_EQ(value("SELECT count(*) FROM \"205_channels\" WHERE remarks IS NULL OR rtfrx IS NULL"), "0");
}

TEST_F(StoreTest, Ics206TicksFillALineAndPairsStoreTheirAnswer) {
    FakeEditor* e = newForm("206");
    ASSERT_NE(e, nullptr);
    e->c206.lines[1].burnNo = true;
    e->c206.lines[3].hospName = rich("Valley Hospital");
    e->c206.lines[3].heliYes = true;
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", heliyes, helino, burnyes, burnno, medaidparayes) FROM "
                   "\"206_medical\" "
                   "ORDER BY \"row\""),
              (QStringList{"1|0|0|0|1|0", "3|1|0|0|0|0"}));
    // Yes then No of one pair: the editor leaves No alone ticked.
    e->c206.lines[3].heliYes = false;
    e->c206.lines[3].heliNo = true;
    e->c206.lines[1] = {};
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", heliyes, helino) FROM \"206_medical\""),
              QStringList{"3|0|1"});
}

TEST_F(StoreTest, Ics220PairIsOneFormWithItsRowsOnEitherPage) {
    FakeEditor* one = newForm("220");
    ASSERT_NE(one, nullptr);
    auto* two = dynamic_cast<FakeEditor*>(PartnerPage(one));
    ASSERT_NE(two, nullptr);
    one->c220a.personnel[0].name = rich("Smith");
    one->c220a.personnel[0].masterLink = "7";
    one->c220a.personnel[5].kindCode = rich(" ");
    one->c220a.frequencies[3] = rich("Air to ground 1");
    one->c220a.helicopters[0].faa = rich("N123");
    one->c220a.helicopters[17].make = rich("Bell 205");
    two->c220b.helicopters[0].faa = rich("N418");
    two->c220b.tasks[4].mission = rich("Recon");
    two->rtfPg()->setText("2");
    ASSERT_TRUE(save());
    const QString id = value("SELECT formid FROM ics220");
    EXPECT_LT(id.toInt(), kNew220Base);
    EXPECT_EQ(one->formKey(), "O" + id);
    EXPECT_EQ(two->formKey(), "O" + id);
    EXPECT_EQ(State().gOpenForms.value("O" + id).data(), one);
    // A frequency typed alone puts no personnel row in use; it is the header's.
    EXPECT_EQ(rows("SELECT concat_ws('|', \"row\", mastfreqid) FROM \"220_persfreq\" ORDER BY \"row\""),
              (QStringList{"0|7", "5|-1"}));
    EXPECT_EQ(rows("SELECT \"row\" FROM \"220_helicopters\" ORDER BY \"row\""),
              (QStringList{"0", "17", "18"}));
    EXPECT_EQ(rows("SELECT \"row\" FROM \"220_task\""), QStringList{"4"});
    EXPECT_EQ(value("SELECT frequency3 FROM ics220"), rich("Air to ground 1").rtf);
    // Every grid column written, empty ones too.
    EXPECT_EQ(
        value("SELECT count(*) FROM ics220 WHERE num_nulls(frequency0, frequency1, frequency2, frequency4, "
              "frequency5, frequency6, frequency7, fixedwing0, fixedwing1, fixedwing2, fixedwing3, "
              "fixedwingavail0, fixedwingavail1, fixedwingavail2, fixedwingavail3) = 0"),
        "1");
    EXPECT_EQ(value("SELECT pagenumberb FROM ics220"), rich("2").rtf);
    EXPECT_TRUE(one->windowTitle().endsWith("DRAFT" + QString(17, ' ') + "Page 1"));
    EXPECT_TRUE(two->windowTitle().endsWith("DRAFT" + QString(17, ' ') + "Page 2"));

    // Page 1 cleared: rows 18 and up stay, no placeholder is left.
    one->c220a.helicopters = {};
    one->bFormChanged = true;
    ASSERT_TRUE(save());
    EXPECT_EQ(value("SELECT count(*) FROM ics220"), "1");
    EXPECT_EQ(rows("SELECT \"row\" FROM \"220_helicopters\" ORDER BY \"row\""), QStringList{"18"});
    EXPECT_EQ(value("SELECT count(*) FROM \"220_helicopters\" WHERE \"row\" IN (-1, 25) OR \"row\" IS NULL"),
              "0");
}

TEST_F(StoreTest, RefusedSavesStoreNothingAndSayWhy) {
    const struct {
        const char* name;
        QString type;
        std::function<void(FakeEditor&)> edit;
        QString reason;
    } cases[] = {
        {"page number past its column", "205", [](FakeEditor& e) { e.rtfPg()->setText(QString(51, '9')); },
         "The text of PageNumber is longer than 50 characters."},
        {"203 name past its column", "203", [](FakeEditor& e) { e.c203.names[2] = rich(QString(256, 'n')); },
         "The text of Name is longer than 255 characters."},
        {"a table short of its positional columns", "202",
         [this](FakeEditor&) {
             db.exec("ALTER TABLE ics202 DROP COLUMN final, DROP COLUMN incidentid, DROP COLUMN numberpages, "
                     "DROP COLUMN rtfpagenumber, DROP COLUMN pagenumber, DROP COLUMN approvedby, "
                     "DROP COLUMN preparedby, DROP COLUMN safetyspecs, DROP COLUMN weatherspecs, "
                     "DROP COLUMN attachname6");
         },
         "The table ICS202 has no column at position 33 (it has 33 columns)."},
        {"master frequency past 16 bits", "220",
         [](FakeEditor& e) {
             e.c220a.personnel[1].name = rich("Jones");
             e.c220a.personnel[1].masterLink = "40000";
         },
         "The master frequency 40000 of personnel row 2 does not fit MastFreqID."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor* e = newForm(c.type);
        ASSERT_NE(e, nullptr);
        c.edit(*e);
        const QString counters =
            value("SELECT string_agg(tablename || maxnumber, ',' ORDER BY tablename) FROM nextnumber");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(save());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "The form was not saved.\n" + c.reason);
        EXPECT_TRUE(e->bFormChanged);
        EXPECT_EQ(FormIDOfKey(e->formKey()) == 0 || FormIDOfKey(e->formKey()) >= kNew220Base, true);
        EXPECT_EQ(value("SELECT count(*) FROM ics" + c.type), "0");
        EXPECT_EQ(value("SELECT string_agg(tablename || maxnumber, ',' ORDER BY tablename) FROM nextnumber"),
                  counters);
        closeAll();
    }
}

TEST_F(StoreTest, AFailingDetailWriteLeavesNothingOfTheSaveAndTheRetryStoresOneForm) {
    // A test trigger refuses the rewrite of a detail row on line 3.
    db.exec("CREATE FUNCTION refuse_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"row\" = 3 THEN RAISE EXCEPTION 'line 3 refused'; END IF; RETURN NEW; END $$");
    const struct {
        QString type, child;
        std::function<void(FakeEditor&)> fill;
    } cases[] = {
        {"203", "203_assignments", [](FakeEditor& e) { e.c203.names[3] = rich("Lee"); }},
        {"204", "204_com", [](FakeEditor& e) { e.c204.radios[3].rx = rich("1"); }},
        {"205", "205_channels", [](FakeEditor& e) { e.c205.channels[3].rx = rich("1"); }},
        {"206", "206_medical", [](FakeEditor& e) { e.c206.lines[3].burnNo = true; }},
        {"220", "220_task",
         [](FakeEditor& e) {
             if (auto* two = dynamic_cast<FakeEditor*>(PartnerPage(&e)))
                 two->c220b.tasks[3].name = rich("Cargo");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"" + c.child +
                "\" FOR EACH ROW EXECUTE FUNCTION refuse_line()");
        FakeEditor* e = newForm(c.type);
        ASSERT_NE(e, nullptr);
        c.fill(*e);
        const QString key = e->formKey();
        const QString counters =
            value("SELECT string_agg(tablename || maxnumber, ',' ORDER BY tablename) FROM nextnumber");
        {
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::OK);
            EXPECT_FALSE(save());
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_TRUE(script.shown()[0].text.startsWith("The form was not saved.\n"));
            EXPECT_TRUE(script.shown()[0].text.contains("line 3 refused"));
        }
        EXPECT_TRUE(e->bFormChanged);
        EXPECT_EQ(e->formKey(), key);
        EXPECT_EQ(value("SELECT count(*) FROM ics" + c.type), "0");
        EXPECT_EQ(value("SELECT count(*) FROM \"" + c.child + "\""), "0");
        EXPECT_EQ(value("SELECT string_agg(tablename || maxnumber, ',' ORDER BY tablename) FROM nextnumber"),
                  counters);
        db.exec("DROP TRIGGER refuse ON \"" + c.child + "\"");
        EXPECT_TRUE(save());
        EXPECT_TRUE(save()); // unchanged: nothing more
        EXPECT_EQ(value("SELECT count(*) FROM ics" + c.type), "1");
        EXPECT_EQ(value("SELECT count(*) FROM \"" + c.child + "\""), "1");
        EXPECT_FALSE(e->bFormChanged);
        closeAll();
    }
}

TEST_F(StoreTest, AFormDeletedElsewhereAndSpentCountersAreRefused) {
    FakeEditor* e = newForm("203");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(save());
    db.exec("DELETE FROM ics203");
    e->bFormChanged = true;
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(save());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "The form was not saved.\nIt no longer exists in the database.");
    }
    EXPECT_TRUE(e->bFormChanged);
    closeAll();

    db.exec("INSERT INTO nextnumber (tablename, maxnumber) VALUES ('ICS202', 32767), ('ICS220', 24999)");
    for (const QString type : {"202", "220"}) {
        SCOPED_TRACE(type.toStdString());
        ASSERT_NE(newForm(type), nullptr);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(save());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown()[0].text.startsWith("The form was not saved.\nNo more keys for table"));
        EXPECT_EQ(value("SELECT count(*) FROM ics" + type), "0");
        closeAll();
    }
    EXPECT_EQ(
        value("SELECT string_agg(maxnumber::text, ',' ORDER BY tablename) FROM nextnumber WHERE tablename IN "
              "('ICS202', 'ICS220')"),
        "32767,24999");

    // Its period deleted by another user while the form was open: nothing is stored on it.
    ASSERT_NE(newForm("202"), nullptr);
    db.exec("DELETE FROM shift");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(save());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text,
                  "The form was not saved.\nIts operational period no longer exists in the database.");
        EXPECT_EQ(value("SELECT count(*) FROM ics202"), "0");
    }
    closeAll();
}

TEST_F(StoreTest, TwoMachinesSavingOneFormRunOneAfterTheOther) {
    FakeEditor* e = newForm("203");
    ASSERT_NE(e, nullptr);
    fill203(*e, range(0, 10));
    ASSERT_TRUE(save());
    const qint32 id = e->formID();
    Ics203Content other = *e->content203();
    other.names = {};
    other.positions = {};
    for (int i : {40, 41})
        other.positions[i] = rich("Other " + QString::number(i));
    SaveContext context{1, 10, "14:00"};

    // The other machine holds its save open while this one saves the same form.
    auto second = ado::Connection::create();
    ASSERT_TRUE(second->Open(db.adoConnectionString()));
    Writer theirs(second);
    auto tx = std::make_unique<ado::Transaction>(second);
    Update203(theirs, context, id, other);
    fill203(*e, range(20, 5));
    // Widgets are read on the thread that owns them.
    const Ics203Content shown = *e->content203();
    auto mine = std::async(std::launch::async, [&] {
        auto first = ado::Connection::create();
        if (!first->Open(db.adoConnectionString())) return false;
        Writer w(first);
        ado::Transaction t(first);
        Update203(w, context, id, shown);
        return t.commit();
    });
    // This machine's save waits on the other's lock of the form.
    bool waiting = false;
    for (int i = 0; i < 100000 && !waiting; ++i)
        waiting =
            value("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = '" +
                  db.name() + "'") == "1";
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(tx->commit());
    EXPECT_TRUE(mine.get());
    // The later save wins whole.
    EXPECT_EQ(rows("SELECT \"row\" FROM \"203_assignments\" ORDER BY \"row\""),
              (QStringList{"20", "21", "22", "23", "24"}));
}

TEST_F(StoreTest, TwoMachinesInsertingFormsAtOnceEachStoreTheirsWhole) {
    Ics204Content form;
    form.header.datePrepared = rich("07/03/26");
    form.header.opDate = rich("07/04/26");
    for (int i = 0; i < 20; ++i)
        form.resources[i].strike = rich("Crew " + QString::number(i));
    const SaveContext context{1, 10, "09:00"};
    // The first holds its insert open while the second inserts.
    auto first = ado::Connection::create();
    ASSERT_TRUE(first->Open(db.adoConnectionString()));
    Writer mine(first);
    auto tx = std::make_unique<ado::Transaction>(first);
    const qint32 one = Insert204(mine, context, form);
    auto other = std::async(std::launch::async, [&] {
        auto second = ado::Connection::create();
        if (!second->Open(db.adoConnectionString())) return qint32(0);
        Writer theirs(second);
        ado::Transaction t(second);
        const qint32 id = Insert204(theirs, context, form);
        return t.commit() ? id : qint32(0);
    });
    bool waiting = false;
    for (int i = 0; i < 100000 && !waiting; ++i)
        waiting =
            value("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = '" +
                  db.name() + "'") == "1";
    ASSERT_TRUE(tx->commit());
    const qint32 two = other.get();
    EXPECT_NE(two, 0);
    EXPECT_NE(one, two);
    EXPECT_EQ(rows("SELECT formid || ':' || count(*) FROM \"204_resources\" GROUP BY formid ORDER BY formid"),
              (QStringList{QString::number(std::min(one, two)) + ":20",
                           QString::number(std::max(one, two)) + ":20"}));
}
