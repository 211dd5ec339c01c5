// The import window on a database: the load and its refusals, the step machine, the resource
// steps' lists, saving, the grids' cells and buttons.

#include "tests/keystead/import/importtest.h"

#include "corvane/servers.h"
#include "database/routines.h"
#include "keystead/console/frmmain.h"

#include "tests/support/modal.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

using namespace importtest;
using keystead::frmImport;

// ---- Loading ---------------------------------------------------------------------------

TEST_F(Import, TheSampleIsStagedAndCleanedUp) {
    // The shipped agency table lists KD and PVT; the second run finds neither.
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "KD and PVT listed" : "not listed");
        if (!listed) {
            exec("DELETE FROM l_agency WHERE agencycode IN ('KD', 'PVT')");
            w.reset();
            open();
        }
        load(sampleFile("sample.txt"));
        EXPECT_EQ(w->ImportStep, "Add Incident");
        EXPECT_EQ(sql("SELECT count(*) FROM importresources"), "15");
        EXPECT_EQ(sql("SELECT incidentname || '|' || startdate FROM importincident"),
                  "Bear's Den Complex|2004-07-15 00:00:00");
        auto order = [&](int id, const char* column) {
            return sql(QStringLiteral(
                           "SELECT coalesce(%1::text, '<null>') FROM importresources WHERE importresid = %2")
                           .arg(column)
                           .arg(id));
        };
        const QString kd = listed ? "KD" : "", pvt = listed ? "PVT" : "";
        EXPECT_EQ(order(1006, "kindcode"), "");       // not in the kind table
        EXPECT_EQ(order(1002, "kindcode"), "<null>"); // none given stays none
        EXPECT_EQ(order(1001, "kindcode"), "ENG3");
        EXPECT_EQ(order(1002, "agencycode"), pvt);   // a contractor, category E
        EXPECT_EQ(order(1004, "agencycode"), "BLM"); // a contractor of category O keeps its agency
        EXPECT_EQ(order(1005, "agencycode"), kd);    // contractor but no category: KELD as KD
        EXPECT_EQ(order(1008, "agencycode"), kd);
        EXPECT_EQ(order(1009, "agencycode"), "");     // an agency the table lacks
        EXPECT_EQ(order(1013, "agencycode"), "USFS"); // no contractor, no agreement
        EXPECT_EQ(order(1009, "mobdate"), "<null>");
        EXPECT_EQ(order(1003, "rootrequestflag"), "0");
        EXPECT_EQ(order(1002, "name"), "O'Brien Dozer");
        EXPECT_EQ(w->StatusBar->panel(1)->text(), "Importing to " + db.name() + " database.");
        EXPECT_EQ(w->StatusBar->panel(2)->text(), "Current Step: Add Incident");
    }
}

TEST_F(Import, FieldsArriveExactlyAsTheFileHasThem) {
    const QString name = QString::fromUtf8("A\\B\tÉ “Q” ");
    load(write("77|Inc|N-1|CA|\r\n1|" + name.toUtf8() + "|USFS|A-1|CA||||||1||A\r\n"));
    EXPECT_EQ(sql("SELECT name FROM importresources"), name);
    EXPECT_EQ(sql("SELECT coalesce(startdate::text, '<null>') FROM importincident"), "<null>");
    // Only the incident line: the incident, no orders.
    load(write("78|Inc Two|N-2|CA|2004-07-01\n", "only.txt"));
    EXPECT_EQ(sql("SELECT count(*) FROM importresources"), "0");
    EXPECT_EQ(sql("SELECT importincid FROM importincident"), "78");
}

TEST_F(Import, ARefusedFileChangesNothing) {
    load(sampleFile("sample.txt"));
    ASSERT_EQ(w->ImportStep, "Add Incident");
    const QByteArray good = sampleBytes("sample.txt");
    exec("CREATE FUNCTION refuse_1010() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.importresid = "
         "1010 "
         "THEN RAISE EXCEPTION 'order 1010 refused by the test'; END IF; RETURN NEW; END $$");
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON importresources FOR EACH ROW EXECUTE FUNCTION refuse_1010()");
    const QByteArray changed = QByteArray(good).replace("9000123456", "9000123457");
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
        QString title;
    } cases[] = {
        {"empty", "", "The import file is blank.", ""},
        {"bad line 1", "1|2|3|4\r\n", "The import file entered is not valid.", ""},
        {"short order", QByteArray(good).replace("|07/18/2004|1||C", "|07/18/2004"),
         "Line 11 of the import file has 10 fields; a resource order has 13.", ""},
        {"bad date", QByteArray(good).replace("07/18/2004", "02/30/2005"),
         "Line 11: the mobilization date '02/30/2005' is not a date.", ""},
        {"server error in the middle of the load", changed, "order 1010 refused by the test", "Import Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectBox();
        load(write(c.bytes));
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_THAT(script.shown()[0].text.toStdString(), ::testing::HasSubstr(c.message.toStdString()));
        if (!c.title.isEmpty()) {
            EXPECT_EQ(script.shown()[0].title, c.title);
            EXPECT_EQ(script.shown()[0].icon, forms::Icon::Exclamation);
        }
        script.clearShown();
        EXPECT_EQ(sql("SELECT importincid FROM importincident"), "9000123456");
        EXPECT_EQ(sql("SELECT count(*) FROM importresources"), "15");
        EXPECT_EQ(w->ImportStep, "Add Incident");
        EXPECT_EQ(w->lblSendraIncident[1]->text(), " BEAR'S DEN COMPLEX");
        EXPECT_EQ(w->StatusBar->panel(2)->text(), "");
    }
    // A missing file leaves Load Data off.
    w->txtFileName->setText(m_dir.filePath("missing.txt"));
    EXPECT_FALSE(w->cmdLoad->isEnabled());
    w->txtFileName->setText("   ");
    EXPECT_FALSE(w->cmdLoad->isEnabled());
}

// A database that cannot be opened: the driver's words, then the server and database tried.
TEST_F(Import, ADatabaseThatCannotBeOpenedIsNamedWithItsServer) {
    const QString gone = db.name() + QStringLiteral("_gone");
    expectBox();
    frmImport other(gone);
    EXPECT_FALSE(other.isConnected());
    ASSERT_EQ(script.shown().size(), 1u);
    const QStringList lines = script.shown()[0].text.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("The import cannot connect to the database ") + gone +
                                         QStringLiteral(": ")))
        << lines.join('|');
    EXPECT_EQ(lines.last(), corvane::serverLine(keystead::session().SessionServer, gone)) << lines.join('|');
}

// A newer build's database is not imported into: one box says so, and the window does not open
// (it opened, and its steps wrote this build's rows into that build's tables).
TEST_F(Import, ADatabaseOfANewerBuildIsNotImportedInto) {
    testsupport::TestDatabase newer;
    newer.exec("UPDATE version SET version = '99.00.00' WHERE module = 'Database'");
    expectBox();
    frmImport other(newer.name());
    EXPECT_FALSE(other.isConnected());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              suitedb::newerDatabaseText(newer.name(), "99.00.00") + "\n" +
                  corvane::serverLine(keystead::session().SessionServer, newer.name()));
}

// ---- The step machine ------------------------------------------------------------------

TEST_F(Import, BeforeTheFirstLoadOnlyBrowseWorks) {
    for (QPushButton* b : {w->cmdLoad, w->cmdNext, w->cmdRestart, w->cmdAdd, w->cmdAddAll, w->cmdRemove,
                           w->cmdRemoveAll, w->cmdMatch, w->cmdUnmatch})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->cmdBrowse->isEnabled());
    for (QLabel* l : w->lblSteps)
        EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(w->windowTitle(), "Sendra Import");
    // Browse starts in the suite's data folder and fills the file name.
    script.file(sampleFile("sample.txt"));
    w->cmdBrowse_Click();
    EXPECT_EQ(script.last().title, "Browse for Exisiting Sendra Import File");
    EXPECT_EQ(script.last().filter, "Sendra Import Files|*.txt");
    EXPECT_EQ(script.last().text, m_dir.path());
    EXPECT_EQ(w->txtFileName->text(), sampleFile("sample.txt"));
    EXPECT_TRUE(w->cmdLoad->isEnabled());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(Import, AnEmptyDatabaseTakesTheSampleEndToEndAndALaterExportMatchesIt) {
    load(sampleFile("sample.txt"));
    ASSERT_EQ(w->ImportStep, "Add Incident");
    EXPECT_EQ(w->lblSteps[0]->text(), "Add Incident");
    EXPECT_EQ(w->lblSteps[1]->text(), "Add Resources");
    EXPECT_EQ(w->lblSteps[2]->text(), "Import Complete");
    EXPECT_TRUE(w->lblSteps[3]->isHidden());
    EXPECT_EQ(w->lblInstructions->text().section("\r\n", 0, 0), "Add Incident:");
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_FALSE(w->cmdMatch->isEnabled());
    EXPECT_TRUE(w->cmdAddAll->isEnabled());
    EXPECT_EQ(w->grdCorvane->rowCount(), 0);
    EXPECT_EQ(w->grdCorvane->columnCount(), 8);
    EXPECT_EQ(w->SendraIncID, 9000123456LL);
    EXPECT_EQ(column(w->outside, 2), QStringList({"BEAR'S DEN COMPLEX"}));
    EXPECT_EQ(w->lblSendraIncident[4]->text(), " 07/15/2004");

    w->cmdAddAll_Click();
    EXPECT_TRUE(w->cmdNext->isEnabled());
    EXPECT_EQ(w->grdSendra->rowCount(), 0);
    w->cmdNext_Click();
    // The incident: apostrophe gone, every column of a new row.
    EXPECT_EQ(
        sql("SELECT incidentname || '|' || incidentnumber || '|' || incidentstate || '|' || startdate || '|' "
            "|| importincid || '|' || parentincident || '|' || (incidentlocation IS NULL AND enddate IS NULL "
            "AND adminname IS NULL AND adminzip IS NULL) FROM incidents"),
        "BEARS DEN COMPLEX|CA-XYZ-000123|CA|2004-07-15 00:00:00|9000123456|0|true");
    EXPECT_EQ(w->TargetIncidentID, sql("SELECT incidentid FROM incidents").toInt());
    EXPECT_EQ(w->lblCorvaneIncident[1]->text(), " BEARS DEN COMPLEX");

    // Every offered order: root requests and O requests, in the database's order.
    ASSERT_EQ(w->ImportStep, "Add Resources");
    EXPECT_EQ(w->lblSteps[0]->text(), "Add Incident");
    EXPECT_FALSE(w->imgCheck[0]->isHidden());
    EXPECT_TRUE(w->lblSteps[0]->font().strikeOut());
    EXPECT_EQ(w->lblSendraGrid->text(), "Sendra Resources");
    EXPECT_EQ(w->lblCorvaneGrid->text(), "Corvane Resources");
    EXPECT_EQ(column(w->outside, 2), QStringList({"A-1", "A-2", "A-2.9", "A-2.10", "C-007.01", "E-1", "E-2",
                                                  "E-3", "O-1", "O-2", "O-3", "O-4", "X-1"}));
    EXPECT_EQ(w->grdCorvane->columnCount(), 13);
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->cmdAddAll_Click();
    EXPECT_EQ(w->grdCorvane->rowCount(), 13);
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(boxes(), QStringList({"The import process is complete."}));
    const QString target = QString::number(w->TargetIncidentID);
    EXPECT_EQ(sql("SELECT count(*) FROM resources WHERE incidentid = " + target), "13");
    EXPECT_EQ(
        sql("SELECT name || '|' || coalesce(agencycode, '<null>') || '|' || homeunitcode || '|' || kindcode "
            "|| '|' || status || '|' || configuration || '|' || requestnumber || '|' || mobdate || '|' || "
            "parentid || collection || contractedresource || withdrawn || govtsuppliesyn || '|' || catid || "
            "'|' || (trainee IS NULL AND neededdate IS NULL AND checkindate IS NULL AND accountingid IS NULL "
            "AND remarks IS NULL AND lengthofassignment IS NULL) FROM resources WHERE importresid = 1002"),
        "O'BRIEN DOZER|PVT|CAABC|DOZ1|F|S|E-2|2004-07-17 00:00:00|00000|E|true");
    EXPECT_EQ(
        sql("SELECT coalesce(mobdate::text, '<null>') || coalesce(catid, '<null>') FROM resources WHERE "
            "importresid = 1009"),
        "<null>"); // an empty cell is stored as empty text, a date as none
    EXPECT_EQ(sql("SELECT homeunitcode FROM resources WHERE importresid = 1003"), "CACA");
    // The window is empty again, and so are the staging tables.
    EXPECT_EQ(w->ImportStep, "Import Complete");
    EXPECT_EQ(w->txtFileName->text(), "");
    for (QLabel* l : w->lblSteps)
        EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(w->grdCorvane->rowCount() + w->grdSendra->rowCount(), 0);
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_FALSE(w->cmdRestart->isEnabled());
    EXPECT_FALSE(w->cmdLoad->isEnabled());
    EXPECT_EQ(w->lblSendraGrid->text(), "Sendra");
    EXPECT_EQ(sql("SELECT (SELECT count(*) FROM importincident) + (SELECT count(*) FROM importresources)"),
              "0");

    // The later export: the incident is found, its orders are linked, the new ones offered.
    expectBox();
    expectBox();
    expectBox();
    load(sampleFile("sample2.txt"));
    EXPECT_EQ(boxes(),
              QStringList({"A matching incident was found in Corvane.\r\nProceeding to the next step."}));
    ASSERT_EQ(w->ImportStep, "Previous Matches");
    EXPECT_EQ(w->lblSteps[0]->text(), "Matched Incident");
    EXPECT_EQ(w->lblSteps[1]->text(), "Previous Matches");
    EXPECT_EQ(w->lblSteps[5]->text(), "Import Complete");
    EXPECT_EQ(w->grdSendra->rowCount(), 13);
    EXPECT_EQ(column(w->outside, 1), column(w->local, 0)); // partners side by side
    EXPECT_EQ(w->outside.value(0, 3), "SMITH ENGINE 12 RELIEF");
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->cmdUnmatch->isEnabled());
    w->cmdNext_Click();
    EXPECT_EQ(boxes(),
              QStringList({"There are no matches by request number and name.\r\nProceeding to the next step.",
                           "There are no matches by request number.\r\nProceeding to the next step."}));
    ASSERT_EQ(w->ImportStep, "Manually Match/Add");
    EXPECT_TRUE(w->lblSteps[3]->font().strikeOut());
    EXPECT_TRUE(w->imgCheck[4]->isHidden());
    EXPECT_TRUE(w->grdSendra->column(0)->isVisible());
    EXPECT_EQ(column(w->outside, 1), QStringList({"1016", "1017"}));
    EXPECT_EQ(w->grdCorvane->rowCount(), 0);
    w->cmdAddAll_Click();
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(boxes(), QStringList({"The import process is complete."}));
    EXPECT_EQ(
        sql("SELECT string_agg(importresid::text, ',' ORDER BY importresid) FROM resources WHERE importresid "
            "> 1013"),
        "1014,1016,1017");
    EXPECT_EQ(sql("SELECT count(DISTINCT incidentid) FROM resources"), "1");
}

TEST_F(Import, AnUnlinkedIncidentIsMatchedAndItsResourcesPassThroughEveryStep) {
    linkedIncident(0);
    resource(900, "E-1", "OTHER NAME", "0");
    syncKeys();
    load(sampleFile("sample.txt"));
    ASSERT_EQ(w->ImportStep, "Match/Add Incident");
    EXPECT_EQ(w->lblSteps[1]->text(), "Resource Processing");
    EXPECT_EQ(column(w->local, 1), QStringList({"Bear Den"})); // as stored
    EXPECT_FALSE(w->cmdNext->isEnabled());
    // Next follows an id still being typed, before it reaches the array.
    w->grdCorvane->setRow(0);
    w->grdCorvane->setColumnValue(0, "9000123456");
    w->UpdateNextButton();
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->grdCorvane->cancelUpdate();
    w->UpdateNextButton();
    EXPECT_FALSE(w->cmdNext->isEnabled());
    // Matching the two rows.
    selectRows(w->grdSendra, {0});
    selectRows(w->grdCorvane, {0});
    w->cmdMatch_Click();
    EXPECT_TRUE(w->cmdNext->isEnabled());
    EXPECT_EQ(w->outside.value(0, 0), "X");
    EXPECT_EQ(w->local.value(0, 7), "E");
    // Next: saved, and as the incident has a resource, the matching path; nothing pairs but E-1.
    expectBox();
    expectBox();
    w->cmdNext_Click();
    EXPECT_EQ(sql("SELECT importincid || incidentname FROM incidents"), "9000123456Bear Den");
    EXPECT_EQ(
        boxes(),
        QStringList({"There are no previous matches.\r\nProceeding to the next step.",
                     "There are no matches by request number and name.\r\nProceeding to the next step."}));
    ASSERT_EQ(w->ImportStep, "Validate Matches 2");
    EXPECT_EQ(column(w->outside, 1), QStringList({"1001"}));
    EXPECT_EQ(column(w->local, 0), QStringList({"1001"}));
    EXPECT_EQ(column(w->local, 12), QStringList({"E"}));
    EXPECT_TRUE(w->lblSteps[1]->font().strikeOut());
    // Restart reloads the step and keeps the list as it is.
    w->local.setValue(0, 2, "CHANGED");
    w->cmdRestart_Click();
    EXPECT_EQ(column(w->local, 2), QStringList({"OTHER NAME"}));
    w->cmdNext_Click();
    EXPECT_EQ(sql("SELECT importresid FROM resources WHERE resourceid = 900"), "1001");
    ASSERT_EQ(w->ImportStep, "Manually Match/Add");
    EXPECT_EQ(w->grdSendra->rowCount(), 12);
    EXPECT_EQ(w->grdCorvane->rowCount(), 0);
}

TEST_F(Import, AnIncidentWithoutResourcesGoesToAddResourcesAndRestartReloadsIt) {
    linkedIncident();
    syncKeys();
    expectBox();
    load(sampleFile("sample.txt"));
    EXPECT_EQ(boxes(),
              QStringList({"A matching incident was found in Corvane.\r\nProceeding to the next step."}));
    EXPECT_EQ(w->ImportStep, "Add Resources");
    EXPECT_EQ(w->TargetIncidentID, 70);
    EXPECT_EQ(w->lblCorvaneIncident[1]->text(), " Bear Den");
    EXPECT_EQ(w->lblSteps[0]->text(), "Matched Incident");
    EXPECT_EQ(w->StatusBar->panel(2)->text(), "Current Step: Add Resources");
    w->cmdAddAll_Click();
    w->cmdRestart_Click();
    EXPECT_EQ(w->grdCorvane->rowCount(), 0);
    EXPECT_EQ(w->grdSendra->rowCount(), 13);
}

// ---- The resource steps' lists --------------------------------------------------------------

class ResourceSteps : public Import {
protected:
    void SetUp() override {
        Import::SetUp();
        linkedIncident();
        resource(901, "E-1", "SMITH ENGINE 12", "1001");        // linked
        resource(902, "A-2", "HELICOPTER 5HX", "0");            // pairs with 1005 by number and name
        resource(903, "A-2.9", "AIR ATTACK 2", "1007");         // same as 1006, but linked to 1007
        resource(904, "O-3", "FIELD OBSERVER TRAINEE", "1014"); // number of 1012, another name, linked
        resource(905, "O-1", "JONES, ANNA", "NULL");            // no link at all: in no list
        resource(906, "E-1.1", "ENGINE 14 CREW MEMBER", "0");   // pairs with 1011, which is not offered
        resource(907, "S-9", "UNRELATED", "0");
        resource(908, "E-1", "SMITH ENGINE 12", "0", 71); // another incident
        syncKeys();
        expectBox();
        load(sampleFile("sample.txt"));
        boxes();
    }
};

TEST_F(ResourceSteps, EachStepListsItsPairs) {
    ASSERT_EQ(w->ImportStep, "Previous Matches");
    EXPECT_EQ(column(w->outside, 1), QStringList({"1001", "1007", "1014"}));
    EXPECT_EQ(column(w->local, 10), QStringList({"901", "903", "904"}));
    EXPECT_EQ(column(w->local, 12), QStringList({"<null>", "<null>", "<null>"}));
    // The outside columns: kind from the description, home units as two and three characters.
    w->LoadValidateMatches1Step();
    ASSERT_EQ(w->ImportStep, "Validate Matches 1");
    EXPECT_EQ(column(w->outside, 1), QStringList({"1005", "1006"}));
    EXPECT_EQ(column(w->local, 10), QStringList({"902", "906"}));
    EXPECT_EQ(column(w->local, 0), QStringList({"1005", "1011"}));
    EXPECT_EQ(column(w->local, 12), QStringList({"E", "E"}));
    EXPECT_EQ(column(w->local, 6), QStringList({"Engine, Type 3", "Engine, Type 3"}));
    w->LoadValidateMatches2Step();
    ASSERT_EQ(w->ImportStep, "Validate Matches 2");
    EXPECT_EQ(column(w->outside, 1), QStringList({"1012"}));
    EXPECT_EQ(column(w->local, 10), QStringList({"904"}));
    EXPECT_EQ(column(w->local, 0), QStringList({"1012"}));
    w->LoadManualMatchStep();
    ASSERT_EQ(w->ImportStep, "Manually Match/Add");
    EXPECT_EQ(column(w->outside, 1).size(), 10); // 13 offered, less 1001, 1007, 1014
    EXPECT_EQ(column(w->local, 10), QStringList({"902", "906", "907"}));
    w->LoadAddResourcesStep();
    const QStringList ids = column(w->outside, 1);
    auto cell = [&](const char* id, int c) { return w->outside.value(ids.indexOf(id), c).toString(); };
    EXPECT_EQ(cell("1002", 6), "DOZ1");
    EXPECT_EQ(cell("1006", 6), "");
    EXPECT_EQ(cell("1001", 5), "CAABC");
    EXPECT_EQ(cell("1002", 5), "CAABC");
    EXPECT_EQ(cell("1003", 5), "CACA");
    EXPECT_EQ(cell("1001", 9), "07/16/2004");
    EXPECT_EQ(cell("1009", 9), "");
    EXPECT_EQ(cell("1002", 3), "O'BRIEN DOZER");
}

TEST_F(ResourceSteps, TheMatchingPathSavesEachStepsPairs) {
    w->cmdNext_Click();
    ASSERT_EQ(w->ImportStep, "Validate Matches 1");
    w->cmdNext_Click();
    EXPECT_EQ(sql("SELECT importresid FROM resources WHERE resourceid = 902"), "1005");
    EXPECT_EQ(sql("SELECT importresid FROM resources WHERE resourceid = 906"), "1011");
    ASSERT_EQ(w->ImportStep, "Validate Matches 2");
    w->cmdNext_Click();
    EXPECT_EQ(sql("SELECT importresid FROM resources WHERE resourceid = 904"), "1012");
    ASSERT_EQ(w->ImportStep, "Manually Match/Add");
    EXPECT_EQ(column(w->local, 10), QStringList({"907"}));
    EXPECT_EQ(sql("SELECT coalesce(importresid::text, '<null>') FROM resources WHERE resourceid = 905"),
              "<null>");
    EXPECT_EQ(sql("SELECT importresid FROM resources WHERE resourceid = 908"), "0");
}

TEST_F(ResourceSteps, PartnersScrollTogetherOnlyInThePairedSteps) {
    // Enough linked orders to scroll: forty more, each with its resource.
    QByteArray file = "9000123456|Bear Den|CA-XYZ-123|CA|07/15/2004\r\n";
    for (int i = 0; i < 40; ++i) {
        file += QByteArray::number(2000 + i) + "|R" + QByteArray::number(i) + "|USFS|E-" +
                QByteArray::number(100 + i) + "|CA-ABC||||||1||E\r\n";
        resource(1000 + i, "E-" + QString::number(100 + i), "L" + QString::number(i),
                 QString::number(2000 + i));
    }
    syncKeys();
    expectBox();
    load(write(file));
    ASSERT_EQ(w->ImportStep, "Previous Matches");
    ASSERT_EQ(w->grdCorvane->rowCount(), 40);
    w->grdCorvane->setFirstRow(10);
    EXPECT_EQ(w->grdSendra->firstRow(), 10);
    w->grdSendra->setFirstRow(3);
    EXPECT_EQ(w->grdCorvane->firstRow(), 3);
    // Elsewhere the grids scroll on their own.
    w->ImportStep = "Manually Match/Add";
    w->grdCorvane->setFirstRow(20);
    EXPECT_EQ(w->grdSendra->firstRow(), 3);
}

TEST_F(Import, ImportDataOpensTheWindowOnTheConsolesDatabase) {
    w.reset();
    keystead::frmMain main;
    keystead::frmMain::setImportWizard([](keystead::frmMain* m) { frmImport::Show(m); });
    main.LoadDBs(db.name());
    QString seen;
    testsupport::whenModal([&](QDialog* d) {
        auto* f = qobject_cast<frmImport*>(d);
        seen =
            f ? f->ImportDatabase + "|" + f->StatusBar->panel(1)->text() : QStringLiteral("another window");
        d->reject();
    });
    QAction* importData = main.findChild<QAction*>("mnuImportData");
    ASSERT_NE(importData, nullptr);
    importData->trigger();
    EXPECT_EQ(seen, db.name() + "|Importing to " + db.name() + " database.");
    // With no database selected the window says so and does not open.
    main.lstDatabases->setCurrentItem(nullptr);
    expectBox();
    importData->trigger();
    EXPECT_EQ(boxes(),
              QStringList({"No database is selected in the console.  Select the database to import into, "
                           "then choose Import Data again."}));
    keystead::frmMain::setImportWizard({});
}

TEST_F(Import, NothingToShowCascadesToManuallyMatchAdd) {
    linkedIncident();
    resource(907, "S-9", "UNRELATED", "0");
    syncKeys();
    for (int i = 0; i < 4; ++i)
        expectBox();
    load(sampleFile("sample.txt"));
    EXPECT_EQ(boxes(),
              QStringList({"A matching incident was found in Corvane.\r\nProceeding to the next step.",
                           "There are no previous matches.\r\nProceeding to the next step.",
                           "There are no matches by request number and name.\r\nProceeding to the next step.",
                           "There are no matches by request number.\r\nProceeding to the next step."}));
    ASSERT_EQ(w->ImportStep, "Manually Match/Add");
    EXPECT_EQ(w->grdSendra->rowCount(), 13);
    EXPECT_EQ(column(w->local, 10), QStringList({"907"}));
    EXPECT_EQ(w->StatusBar->panel(2)->text(), "Current Step: Manually Match/Add");
    EXPECT_TRUE(w->cmdMatch->isEnabled());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    // Restart drops what was moved in the step.
    w->cmdAddAll_Click();
    w->cmdRestart_Click();
    EXPECT_EQ(w->grdSendra->rowCount(), 13);
    EXPECT_EQ(w->grdCorvane->rowCount(), 1);
}
