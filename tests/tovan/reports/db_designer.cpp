// The designer on a real database: saving, loading, clearing and deleting definitions, the
// field list's limit, the runs from each tab, and the help window's table list.

#include "tests/tovan/reports/reportsdb.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "tests/support/dialogscript.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/designreports.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace tovan;
using reportsdb::ReportsDbTest;

namespace {

class Designer : public ReportsDbTest {
protected:
    void SetUp() override {
        ReportsDbTest::SetUp();
        w = ShowDesignReports();
    }
    void TearDown() override {
        if (w) {
            // What a test left composed is dropped without a question.
            testsupport::TestDialogScript drop;
            drop.allowUnused();
            drop.answer(forms::Answer::No);
            w->close();
        }
        ReportsDbTest::TearDown();
    }
    QString row(const char* where) const {
        return db.scalar(
            QStringLiteral("select concat_ws('|', title, fields, sort, \"select\", report_type, sql_stmt, "
                           "line_spacing) from customreports where %1")
                .arg(QLatin1String(where)));
    }
    // Makes the saved report of that title the list's current row.
    void pick(const QString& title) {
        w->tab1->setCurrentIndex(frmDesignReports::RunList);
        for (int r = 0; r < w->grd_rptlist->rowCount(); ++r)
            if (w->grd_rptlist->cellText(r, 0) == title) {
                w->grd_rptlist->setRow(r);
                return;
            }
        ADD_FAILURE() << "no saved report " << title.toStdString();
    }
    void addField(const QString& name) { w->lst_fields->addItem(name); }
    QPointer<frmDesignReports> w;
};

} // namespace

TEST_F(Designer, OpensOnDesignRegularAndTheTabsSetTheButtons) {
    EXPECT_EQ(w->windowTitle(), "Design Reports");
    EXPECT_EQ(w->tab1->currentIndex(), 0);
    EXPECT_TRUE(w->opt_linespacing[0]->isChecked());
    EXPECT_GT(w->grd_fields1->rowCount(), 30);
    EXPECT_EQ(w->grd_fields1->cellText(0, 0), "AgencyCode");
    struct Case {
        int tab;
        bool design;
    };
    for (const Case c : {Case{2, false}, Case{1, true}, Case{0, true}}) {
        w->tab1->setCurrentIndex(c.tab);
        EXPECT_EQ(w->Command3[3]->isEnabled(), c.design);
        EXPECT_EQ(w->Command3[4]->isEnabled(), c.design);
        EXPECT_EQ(w->Command3[5]->isEnabled(), !c.design);
        EXPECT_EQ(w->Command3[6]->isEnabled(), !c.design);
        EXPECT_EQ(w->txt_title->isHidden(), !c.design);
        EXPECT_EQ(w->opt_linespacing[1]->isHidden(), !c.design);
    }
    // Typing a letter goes to the first field that begins with it; others leave the row.
    w->FieldsKeyPress(w->grd_fields2, 'k');
    EXPECT_EQ(w->grd_fields2->cellText(w->grd_fields2->row(), 0), "KindCode");
    w->FieldsKeyPress(w->grd_fields2, '~');
    w->FieldsKeyPress(w->grd_fields2, ' ');
    w->FieldsKeyPress(w->grd_fields2, '\'');
    EXPECT_EQ(w->grd_fields2->cellText(w->grd_fields2->row(), 0), "KindCode");
    w->FieldsClick(w->grd_fields2);
    w->FieldsClick(w->grd_fields2);
    EXPECT_EQ(w->lst_sort->count(), 2) << "a field may stand twice";
    w->FieldsKeyPress(w->grd_fields3, 'n');
    w->FieldsClick(w->grd_fields3);
    EXPECT_EQ(w->txt_sql->toPlainText(), "Name");
    ASSERT_TRUE(w->grab().save(pngPath("tovan_designreports")));
}

TEST_F(Designer, SaveEditClearAndSaveAgain) {
    w->txt_title->setText("Crew list");
    addField("Name");
    addField("KindDesc");
    w->lst_sort->addItem("RequestNumber");
    w->txt_select->setPlainText("status = 'C'");
    w->opt_linespacing[1]->setChecked(true);
    w->Command3_Click(3);
    w->Command3_Click(3); // a second save of a new report adds another row
    EXPECT_EQ(scalar("select count(*) from customreports where title = 'Crew list'"), "2");
    EXPECT_EQ(row("title = 'Crew list' limit 1"),
              "Crew list|Name, KindDesc|RequestNumber|status = 'C'|R|1.5");

    // Another definition with a where clause of its own, then one without: Edit never carries the
    // earlier where clause into the next.
    db.exec("insert into customreports (title, fields, report_type, line_spacing) values ('Bare', 'Name', "
            "'R', 2)");
    pick("Crew list");
    w->Command3_Click(5);
    EXPECT_EQ(w->tab1->currentIndex(), 0);
    EXPECT_EQ(w->txt_select->toPlainText(), "status = 'C'");
    pick("Bare");
    w->Command3_Click(5);
    EXPECT_EQ(w->txt_select->toPlainText(), "");
    EXPECT_EQ(w->lst_fields->count(), 1);
    EXPECT_TRUE(w->opt_linespacing[2]->isChecked());
    const QString bareId = scalar("select report_id from customreports where title = 'Bare'");
    EXPECT_EQ(w->txt_report_id->text(), bareId);
    // Clear keeps the loaded definition; inputs left empty keep the stored values.
    w->Command3_Click(4);
    w->lst_sort->addItem("Name");
    w->Command3_Click(3);
    EXPECT_EQ(row("title = 'Bare'"), "Bare|Name|Name|R|1");
    // Saved on Design Advanced it becomes advanced and keeps its regular columns.
    w->tab1->setCurrentIndex(1);
    w->txt_sql->setPlainText("select name from q_basic_rpts where status = 'C'");
    w->Command3_Click(3);
    EXPECT_EQ(row("title = 'Bare'"), "Bare|Name|Name|A|select name from q_basic_rpts where status = 'C'|1");
    // A definition deleted meanwhile is saved as a new one.
    db.exec("delete from customreports where title = 'Bare'");
    w->txt_title->setText("Bare again");
    w->Command3_Click(3);
    EXPECT_EQ(scalar("select report_type from customreports where title = 'Bare again'"), "A");
}

TEST_F(Designer, AFieldListOfMoreThan150CharactersIsNotStored) {
    // 15 names of 8 characters and ", " between: 148; one more character makes 150, two 151.
    QStringList names;
    for (int i = 0; i < 15; ++i)
        names << QStringLiteral("Field%1__").arg(i, 3, 10, QLatin1Char('0')).left(8);
    struct Case {
        QString last;
        bool stored;
    };
    for (const Case& c : {Case{"ab", true}, Case{"abc", false}}) {
        w->Command3_Click(4);
        w->txt_report_id->clear();
        QStringList items = names;
        items.last() = items.last().left(8) + c.last;
        const QString joined = items.join(", ");
        w->lst_fields->addItems(items);
        w->txt_title->setText(QStringLiteral("Len %1").arg(joined.size()));
        testsupport::TestDialogScript script;
        if (!c.stored) script.answer(forms::Answer::OK);
        w->Command3_Click(3);
        const QString stored = scalar(qPrintable(
            QStringLiteral("select coalesce(fields, '<null>') from customreports where title = 'Len %1'")
                .arg(joined.size())));
        EXPECT_EQ(stored, c.stored ? joined : QStringLiteral("<null>")) << joined.size();
        if (!c.stored) {
            EXPECT_EQ(script.last().text, "Too many fields on the report, please remove some of them");
        }
    }
}

TEST_F(Designer, RunsFromEachTabAndDeleteMovesOn) {
    db.exec("insert into customreports (title, report_type, sql_stmt, line_spacing) values "
            "('A first', 'A', 'select name from q_basic_rpts order by requestnumber', 1), "
            "('B second', 'R', NULL, NULL), ('C third', 'R', NULL, 1)");
    db.exec("update customreports set fields = 'RequestNumber, Name', \"select\" = 'status = ''D''' where "
            "title = "
            "'B second'");
    reporttest::PrintToFile printer;
    w->txt_title->setText("Editor");
    addField("RequestNumber");
    w->txt_select->setPlainText("status = 'F'");
    w->Command3_Click(0);
    ASSERT_EQ(printer.jobs().size(), 1);
    const QString editor = reporttest::pdfText(printer.jobs().last());
    EXPECT_TRUE(editor.contains("Editor"));
    EXPECT_TRUE(editor.contains("O-1"));
    EXPECT_FALSE(editor.contains("C-2"));
    // Run / List: the first in title order is selected at once.
    w->tab1->setCurrentIndex(2);
    EXPECT_EQ(w->grd_rptlist->row(), 0);
    w->Command3_Click(0);
    ASSERT_EQ(printer.jobs().size(), 2);
    EXPECT_EQ(w->txt_title->text(), "A first");
    pick("B second");
    w->Command3_Click(0);
    ASSERT_EQ(printer.jobs().size(), 3);
    const QString second = reporttest::pdfText(printer.jobs().last());
    EXPECT_TRUE(second.contains("E-3")) << second.toStdString();
    EXPECT_FALSE(second.contains("C-2"));
    // A wrong where clause fails on the server and says so.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w->tab1->setCurrentIndex(0);
        w->txt_select->setPlainText("statuss = 'C'");
        w->Command3_Click(1);
        EXPECT_TRUE(script.last().text.startsWith("Error on design of report - "));
        EXPECT_TRUE(script.last().text.contains("statuss"));
    }
    pick("B second");
    w->Command3_Click(6);
    EXPECT_EQ(scalar("select count(*) from customreports where title = 'B second'"), "0");
    EXPECT_EQ(w->grd_rptlist->cellText(w->grd_rptlist->row(), 0), "C third");
}

TEST_F(Designer, HelpListsTheTables) {
    frmReportHelp help(w);
    EXPECT_EQ(help.windowTitle(), "Design Report Help");
    EXPECT_GT(help.grd_tables->rowCount(), 10);
    bool resources = false;
    for (int r = 0; r < help.grd_tables->rowCount(); ++r)
        resources |= help.grd_tables->cellText(r, 0).compare("Resources", Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(resources);
    help.resize(700, 650);
    ASSERT_TRUE(help.grab().save(pngPath("tovan_reporthelp")));
}
