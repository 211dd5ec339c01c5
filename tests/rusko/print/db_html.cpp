// The HTML pages of the real editors on a suite database: each page's text against a golden
// file written from the form's layout, the editor a page reads, and the preview window.

#include "platform/forms/grid.h"
#include "platform/forms/twips.h"
#include "platform/vb/datetime.h"
#include "rusko/editors/frm202.h"
#include "rusko/print/blocks.h"
#include "tests/platform/report/reporttest.h"
#include "tests/rusko/print/htmlfixture.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QToolBar>

using namespace rusko;

namespace ruskotest {
namespace {

const QString kIncident = "Ridge <Fire> & 'Co'";

// The page with each row on a line of its own, as the golden files keep it.
QString lines(const QString& page) {
    return QString(page).replace("<TR>", "\n<TR>") + "\n";
}
QString golden(const char* name) {
    return QStringLiteral("../../../rusko/print/golden/") + QLatin1String(name);
}

class HtmlPageTest : public HtmlTest {
protected:
    // A box's text in Arial 10, as the editors type it.
    static void arial(IcsFormEditor* e, const QString& name, const QString& text) {
        auto* b = e->window()->findChild<forms::RichTextBox*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->setText(text);
        b->selectAll();
        b->setSelFontName("Arial");
        b->setSelFontSize(10);
        b->setSelStart(0);
    }
    static void arial(IcsFormEditor* e, const QString& name, int index, const QString& text) {
        arial(e, forms::arrayName(name, index), text);
    }
    // The header every golden fixture shares.
    static void header(IcsFormEditor* e, const char* page = "1") {
        arial(e, "rtfIncidentName", kIncident);
        arial(e, "rtfDateP", "07/03/26");
        arial(e, "rtfTimeP", "1300");
        arial(e, "rtfOpDate", "07/04/26");
        arial(e, "rtfPg", page);
        arial(e, "rtfNumPg", "2");
    }
    testsupport::TestDialogScript script;
};

TEST_F(HtmlPageTest, EachPageMatchesItsFormsLayout) {
    struct Case {
        const char* type;
        const char* switches;
        void (*fill)(IcsFormEditor*);
        void (*show)();
        const char* golden;
    } cases[] = {
        {"202", "",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfObjectives", "Hold the ridge");
             arial(e, "rtfPreparedBy", "Lee Park");
             arial(e, "rtfOther", 1, "Fire map");
             tick(e, "chk", 0);
             tick(e, "chk", 9);
         },
         &Show202HTML, "page202.html"},
        {"203", "/5 /20",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfPosition", 0, "Incident Commander");
             arial(e, "rtfName", 0, "Pat Smith");
             arial(e, "rtfName", 66, "Kim & Lee");
         },
         &Show203HTML, "page203.html"},
        {"204", "",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfBranch", "Branch II");
             arial(e, "rtfStrike", 0, "TF 1");
             arial(e, "rtfFunction", 0, "Command");
         },
         &Show204HTML, "page204.html"},
        {"205", "/2",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfChannel", 0, "1");
             arial(e, "rtfRX", 0, "151.100");
             arial(e, "rtfRemarks", 0, "<script>alert(1)</script>");
             e->setFinal(true);
         },
         &Show205HTML, "page205.html"},
        {"206", "",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfMedStations", 0, "Aid 1");
             tick(e, "chkParaYes", 0);
             tick(e, "chkAmbNo", 4);
             tick(e, "chkHeliYes", 2);
         },
         &Show206HTML, "page206.html"},
        {"220", "",
         [](IcsFormEditor* e) {
             header(e);
             arial(e, "rtfPreparedBy", "");
             arial(e, "rtfSunrise", "0612");
             arial(e, "rtfKC", 0, "ASM");
             arial(e, "rtfFAA", 1, "N123");
             IcsFormEditor* p2 = PartnerPage(e);
             arial(p2, "rtfFAA", 19, "N456");
             arial(p2, "rtfType", 12, "Recon");
             arial(p2, "rtfPg", "2");
             arial(p2, "rtfNumPg", "2");
             p2->setFinal(true);
         },
         &Show220HTML, "page220.html"},
        {"220", "", nullptr, &Show220BHTML, "page220B.html"},
        {"202", "/0", nullptr, &Show202HTML, "page202plain.html"},
        {"220", "/20 /3", nullptr, &Show220HTML, "page220plain.html"},
    };
    int id = 41;
    for (const Case& c : cases) {
        SetPlainHtmlHead(QString::fromLatin1(c.switches));
        if (c.fill) {
            IcsFormEditor* e = open(c.type, id++);
            ASSERT_NE(e, nullptr) << c.type;
            c.fill(e);
        }
        c.show();
        EXPECT_EQ(reporttest::compareGolden(lines(gHtmlPage()), golden(c.golden)), "") << c.golden;
        ASSERT_NE(frmBrowser::current(), nullptr);
        EXPECT_EQ(frmBrowser::current()->page().text, gHtmlPage());
    }
    // Pages built again from unchanged editors are the same, not longer.
    const QString page = gHtmlPage();
    Show220HTML();
    EXPECT_EQ(gHtmlPage(), page);
}

// The three section heights are those of the load: a divider moved afterwards leaves the page.
TEST_F(HtmlPageTest, TheObjectivesPageKeepsTheSectionHeightsOfItsLoad) {
    form("202", 41, 10, "2026-07-04", "1", "weatherspecs='6180 4605'");
    db.exec("UPDATE ics202 SET safetyspecs = '8700 1950' WHERE formid = 41");
    State().gFormType = "202";
    State().gFormID = 41;
    auto* e = dynamic_cast<frm202*>(main->DisplayForm());
    ASSERT_NE(e, nullptr);
    const ProgramState& s = State();
    const QList<qint16> loaded{s.gObjectivesHeight, s.gWeatherHeight, s.gSafetyHeight};
    EXPECT_EQ(loaded, (QList<qint16>{307, 167, 130})) << "the sections to their stored boundaries";
    Show202HTML();
    const QString page = gHtmlPage();
    for (qint16 h : loaded)
        EXPECT_TRUE(page.contains("<TD COLSPAN=3 HEIGHT=" + QString::number(h) + " VALIGN=TOP")) << h;
    e->cmdDown_Click();
    e->cmdDown2_Click();
    EXPECT_EQ((QList<qint16>{s.gObjectivesHeight, s.gWeatherHeight, s.gSafetyHeight}), loaded);
    Show202HTML();
    EXPECT_EQ(gHtmlPage(), page);
}

TEST_F(HtmlPageTest, TheMasterListPageHasARowPerGridRowInItsOrder) {
    db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
            "assignment, "
            "remarks) VALUES (2, 0, 'VHF', 1, 2, 'Tactical', '151.200', '151.200', '', 'Division B', ''), "
            "(1, 1, 'VHF', 1, 1, 'Command', '151.100', '151.100', '110.9', 'Div <A>', 'x & y')");
    // Not in front: refused, nothing shown.
    EXPECT_THROW(ShowMastFreq(), PrintError);
    EXPECT_EQ(frmBrowser::current(), nullptr);

    main->mnuMasterFreq_Click();
    auto* grid = main->activeFrame()->widget()->findChild<forms::Grid*>("tdbMasterFreq");
    ASSERT_NE(grid, nullptr);
    grid->setRow(1);
    ShowMastFreq();
    EXPECT_EQ(reporttest::compareGolden(lines(gHtmlPage()), golden("master.html")), "");
    EXPECT_EQ(grid->row(), 0) << "the first row is current afterwards";
    EXPECT_EQ(frmBrowser::current()->windowTitle(), "Print Preview of Master Frequency List - Alpha");
    EXPECT_FALSE(frmBrowser::current()->page().print.own) << "the printer's own settings";

    // An empty list: the title and the header row only.
    db.exec("DELETE FROM masterfrequency");
    main->mnuMasterFreq_Click();
    ASSERT_TRUE(ShellWindowOf(main->activeFrame()->widget())->reload());
    ShowMastFreq();
    EXPECT_TRUE(gHtmlPage().endsWith("Remarks</B></TD></TR></TABLE></TD></TR></TABLE></BODY></HTML>"));
}

TEST_F(HtmlPageTest, APageReadsTheEditorInFrontElseTheLatestOpenOneAndNeverAClosedOne) {
    IcsFormEditor* first = open("206", 41);
    arial(first, "rtfIncidentName", "First");
    IcsFormEditor* second = open("206", 42);
    arial(second, "rtfIncidentName", "Second");
    second->setFinal(true);
    IcsFormEditor* other = open("202", 43);
    ASSERT_TRUE(first && second && other);

    // The 202 in front: the 206 opened last, its caption and its FINAL.
    Show206HTML();
    EXPECT_TRUE(gHtmlPage().contains(">Second<"));
    EXPECT_TRUE(gHtmlPage().contains(">FINAL<"));
    EXPECT_EQ(frmBrowser::current()->windowTitle(), "Print Preview of " + second->window()->windowTitle());

    // The first 206 in front: that one, a draft.
    main->area()->setActiveSubWindow(LiveFrame(first->window()));
    Show206HTML();
    EXPECT_TRUE(gHtmlPage().contains(">First<"));
    EXPECT_TRUE(gHtmlPage().contains(">DRAFT<"));
    EXPECT_EQ(frmBrowser::current()->windowTitle(), "Print Preview of " + first->window()->windowTitle());

    // The latest closed and another window in front: an error, the page shown stays.
    second->bFormChanged = false;
    LiveFrame(second->window())->close();
    main->area()->setActiveSubWindow(LiveFrame(other->window()));
    const QString shown = gHtmlPage();
    try {
        Show206HTML();
        ADD_FAILURE() << "a closed editor was read";
    } catch (const PrintError& e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.description(), "No ICS 206 form is open");
    }
    EXPECT_EQ(gHtmlPage(), shown);
    EXPECT_TRUE(frmBrowser::current()->page().text == shown);
    EXPECT_THROW(Show203HTML(), PrintError) << "never opened";
    EXPECT_THROW(Show220BHTML(), PrintError);
}

TEST_F(HtmlPageTest, ShiftNamesAndBoxTextNeverBecomeMarkup) {
    db.exec("INSERT INTO shift (shiftid, name, starttime, endtime, shade, incidentid) VALUES "
            "(13, '<b>Late</b> & ''Night''', '1899-12-30 18:00', '1899-12-30 06:00', 'Lt Gray', 1)");
    form("205", 45, 13, "2026-07-04", "1");
    State().gFormType = "205";
    State().gFormID = 45;
    IcsFormEditor* e = EditorOf(main->DisplayForm());
    ASSERT_NE(e, nullptr);
    arial(e, "rtfOpDate", "07/04/26");
    arial(e, "rtfRemarks", 3, "<script>document.write('x')</script>");
    Show205HTML();
    const QString page = gHtmlPage();
    EXPECT_TRUE(page.contains("07/04/26 Saturday &lt;b&gt;Late&lt;/b&gt; &amp; &#39;Night&#39;"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("&lt;script&gt;document.write(&#39;x&#39;)&lt;/script&gt;"));
    EXPECT_FALSE(page.contains("<script")) << "no script reaches the page";
    EXPECT_FALSE(page.contains("<b>Late"));
    EXPECT_TRUE(page.contains("BGCOLOR = '#E0E0E0'")) << "the Lt Gray band";
}

TEST_F(HtmlPageTest, OneWindowShowsEachNewPageAndTurnsTheFormCommandsOff) {
    IcsFormEditor* e202 = open("202", 41);
    ASSERT_NE(e202, nullptr);
    EXPECT_TRUE(main->menuItem("mnuSave")->isEnabled());
    Show202HTML();
    frmBrowser* w = frmBrowser::current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main->activeFrame()->widget(), w) << "in front, in the main window";
    EXPECT_EQ(LiveFrame(w)->width(), forms::twipsToPixelsX(12250, w));
    EXPECT_EQ(LiveFrame(w)->pos(), QPoint(0, 0));
    EXPECT_TRUE(w->WebBrowser1()->toPlainText().contains("Incident Objectives"));
    for (const char* name : {"mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuDelete",
                             "mnuFormat", "mnuSpell", "mnuFinal"})
        EXPECT_FALSE(main->menuItem(name)->isEnabled()) << name;
    for (const char* key : {"save", "print", "printpreview", "delete", "spell", "final"})
        EXPECT_FALSE(main->toolbar()->button(key)->isEnabled()) << key;

    // An editor in front again has them back.
    main->area()->setActiveSubWindow(LiveFrame(e202->window()));
    EXPECT_TRUE(main->menuItem("mnuSave")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnuPrint")->isEnabled());

    // The next page in the same window, wide for an ICS 220.
    IcsFormEditor* e220 = open("220", 42);
    ASSERT_NE(e220, nullptr);
    Show220HTML();
    EXPECT_EQ(frmBrowser::current(), w);
    EXPECT_EQ(LiveFrame(w)->width(), forms::twipsToPixelsX(15400, w));
    EXPECT_EQ(w->windowTitle(), "Print Preview of " + e220->window()->windowTitle());
    EXPECT_TRUE(w->WebBrowser1()->toPlainText().contains("Air Operations Summary"));
    EXPECT_FALSE(w->WebBrowser1()->toPlainText().contains("Incident Objectives"));
    EXPECT_FALSE(main->menuItem("mnuPrintPreview")->isEnabled());

    // Close Print Preview: the editor in front has its commands.
    w->toolbar()->findChild<QAction*>("exit")->trigger();
    EXPECT_EQ(frmBrowser::current(), nullptr);
    EXPECT_TRUE(main->menuItem("mnuPrintPreview")->isEnabled());
}

TEST_F(HtmlPageTest, PrintPrintsThePageOnTheDefaultPrinterInItsOwnSettingsAndCloses) {
    IcsFormEditor* e = open("220", 41);
    ASSERT_NE(e, nullptr);
    arial(e, "rtfIncidentName", "Bear Creek");
    const vb::HeldClock clock(QDateTime(QDate(2026, 7, 4), QTime(13, 5, 9)));
    {
        reporttest::PrintToFile printed;
        Show220HTML();
        frmBrowser::current()->toolbar()->findChild<QAction*>("print")->trigger();
        ASSERT_EQ(printed.jobs().size(), 1);
        const QString info = reporttest::pdfInfo(printed.jobs().front());
        EXPECT_TRUE(info.contains("792 x 612")) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << "a form is one sheet";
        const QString text = reporttest::pdfText(printed.jobs().front());
        EXPECT_TRUE(text.contains("Bear Creek"));
        EXPECT_TRUE(text.contains("7/4/2026 1:05:09 PM")) << "the footer\n" << text.toStdString();
        EXPECT_EQ(frmBrowser::current(), nullptr) << "closed after printing";
    }
    {
        // The plain head: the printer's own orientation, no footer.
        SetPlainHtmlHead("/20");
        reporttest::PrintToFile printed;
        Show220HTML();
        frmBrowser::current()->toolbar()->findChild<QAction*>("print")->trigger();
        ASSERT_EQ(printed.jobs().size(), 1);
        const QString info = reporttest::pdfInfo(printed.jobs().front());
        EXPECT_TRUE(info.contains(QRegularExpression("Page size: +(612 x 792|595 x 842)")))
            << info.toStdString();
        EXPECT_FALSE(reporttest::pdfText(printed.jobs().front()).contains("1:05:09"));
    }
    {
        // A page made far taller by its text goes on over more sheets at full size.
        SetPlainHtmlHead({});
        IcsFormEditor* e202 = open("202", 42);
        ASSERT_NE(e202, nullptr);
        QStringList lines;
        for (int i = 0; i < 150; ++i)
            lines << QStringLiteral("Objective %1").arg(i);
        arial(e202, "rtfObjectives", lines.join("\r\n"));
        reporttest::PrintToFile printed;
        Show202HTML();
        frmBrowser::current()->printClick();
        ASSERT_EQ(printed.jobs().size(), 1);
        const QString info = reporttest::pdfInfo(printed.jobs().front());
        EXPECT_FALSE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(reporttest::pdfText(printed.jobs().front()).contains("Objective 149"));
        main->area()->setActiveSubWindow(LiveFrame(e->window()));
        SetPlainHtmlHead("/20");
    }
    {
        // No printer: the error, and the window stays.
        reporttest::PrintToFile none(false);
        Show220HTML();
        script.answer(forms::Answer::OK);
        frmBrowser::current()->printClick();
        EXPECT_EQ(script.last().text, "482 No printer is installed");
        EXPECT_NE(frmBrowser::current(), nullptr);
    }
}

} // namespace
} // namespace ruskotest
