// Font sizes in section GRAPH, the options dialog and the print setup dialog on a graph of their
// own; printing goes to PDF files, one per print job.
#include "fennic/frame/about.h"
#include "fennic/frame/basfennic.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphoptions.h"
#include "fennic/graphs/graphprint.h"
#include "platform/forms/printers.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fennic;

namespace {

// Works on one pie graph that belongs to the fixture, with no window or database. The dialogs
// reach it through CurrentGraph, and a printer source that writes numbered PDF files takes the
// place of a real printer.
class GraphDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go to a file in the test's own temporary folder, so each test starts
        // without saved sizes and leaves nothing behind for the next.
        Settings().SetFileName(dir.filePath(QStringLiteral("Fennic.INI")));
        graph.model().Tag = QStringLiteral("TotalCost");
        // Size 3 is the legend's; 0 is the title's and 2 the label's. 110 differs from the 100 a
        // new graph has, so a test can see that the dialog took it from this graph.
        graph.model().SetFSize(3, 110);
        graph.model().SetNumPoints(2);
        graph.model().SetLabelText(1, QStringLiteral("Crews"));
        graph.model().SetLabelText(2, QStringLiteral("Air"));
        graph.model().SetGraphData(1, 100);
        graph.model().SetGraphData(2, 300);
        graph.resize(640, 400);
        CurrentGraph = &graph;
        Graph::SetPrinterSource([this]() -> std::unique_ptr<QPrinter> {
            // Null is how the source says that there is no printer. The job counter stays put in
            // that case, so it counts only printers handed out.
            if (!printerInstalled) return nullptr;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            // The expected page of 612 x 792 points rests on this paper size.
            p->setPageSize(QPageSize(QPageSize::Letter));
            p->setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(++jobs)));
            return p;
        });
    }
    void TearDown() override {
        // The source captures the fixture and CurrentGraph points at its member; both are globals
        // that would otherwise dangle once the fixture is gone.
        Graph::SetPrinterSource({});
        CurrentGraph = nullptr;
    }
    // Sends the event straight to the box, so the check made on leaving it runs although the
    // dialog was never shown and never had the focus.
    static void leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    // Jobs printed, counted by their files.
    int printedJobs() const {
        // Counts which of the files 1 to jobs exist. A result below jobs means that a printer was
        // handed out but wrote nothing.
        int n = 0;
        for (int i = 1; i <= jobs; ++i)
            n += QFile::exists(dir.filePath(QStringLiteral("job%1.pdf").arg(i)));
        return n;
    }
    QString pdfInfo(int job) const {
        // Needs the pdfinfo program. If it cannot be started the text is empty, and the checks
        // that look for page count and size fail.
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("job%1.pdf").arg(job))});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
    Graph graph{GraphType::Pie};
    bool printerInstalled = true;
    int jobs = 0;
};

TEST_F(GraphDialogs, FontSizesFromSectionGraph) {
    // 49 lies just under the lowest size of 50, so the title keeps its 200.
    Settings().WriteString(QStringLiteral("GRAPH"), QStringLiteral("TotalCost-TITLE"), QStringLiteral("49"));
    // The number at the start of the text counts and the letters after it are dropped, which gives
    // 120.
    Settings().WriteString(QStringLiteral("GRAPH"), QStringLiteral("TotalCost-LABEL"),
                           QStringLiteral("120abc"));
    // 500 is the highest size and still allowed.
    Settings().WriteString(QStringLiteral("GRAPH"), QStringLiteral("TotalCost-LEGEND"),
                           QStringLiteral("500"));
    LoadGraphFonts(&graph);
    EXPECT_EQ(graph.model().FSize(0), 200) << "49 is left out";
    EXPECT_EQ(graph.model().FSize(2), 120);
    EXPECT_EQ(graph.model().FSize(3), 500);

    // 50 is the lowest size accepted and 501 the first one too large; 70000 would not fit in 16
    // bits either, and an empty text is no size.
    const std::pair<const char*, double> titles[] = {{"50", 50}, {"501", 200}, {"70000", 200}, {"", 200}};
    for (const auto& [text, expect] : titles) {
        // Back to 200 for each row, since a refused value leaves the old one: without this the 50
        // of the first row would show up in the second.
        graph.model().SetFSize(0, 200);
        Settings().WriteString(QStringLiteral("GRAPH"), QStringLiteral("TotalCost-TITLE"),
                               QString::fromLatin1(text));
        LoadGraphFonts(&graph);
        EXPECT_EQ(graph.model().FSize(0), expect) << text;
    }
}

TEST_F(GraphDialogs, SavingWritesAllThreeKeys) {
    // A graph of its own, because the fixture's already has a legend size of 110. With an empty
    // tag the keys begin with the hyphen.
    Graph fresh(GraphType::Lines);
    fresh.model().Tag = QString(); // the cost-per-gallon graph has no tag
    SaveGraphFonts(&fresh);
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-TITLE")), 200);
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-LABEL")), 100);
    EXPECT_EQ(Settings().GetInteger(QStringLiteral("GRAPH"), QStringLiteral("-LEGEND")), 100);
}

TEST_F(GraphDialogs, OptionsRevertInvalidSizesAndApplyValidOnes) {
    graph.model().GraphTitle = QStringLiteral("Fire\n Total Cost Graph");
    // The dialog fills its boxes from CurrentGraph as it is built, so the title has to be set
    // before.
    frmGraphOptions dialog;
    EXPECT_EQ(dialog.txtTitleSize->text(), QStringLiteral("200"));
    EXPECT_EQ(dialog.txtLegendSize->text(), QStringLiteral("110"));
    EXPECT_EQ(dialog.txtTitleTop->toPlainText(), QStringLiteral("Fire\n Total Cost Graph"));
    // No text, one below the range and one above it: each goes back to 100 as soon as the box is
    // left.
    for (const char* bad : {"", "49", "501"}) {
        dialog.txtLabelFontSize->setText(QString::fromLatin1(bad));
        leave(dialog.txtLabelFontSize);
        EXPECT_EQ(dialog.txtLabelFontSize->text(), QStringLiteral("100")) << bad;
    }
    // 050 is a good 50. The text stays as typed, and the model receives the number.
    dialog.txtTitleSize->setText(QStringLiteral("050"));
    leave(dialog.txtTitleSize);
    EXPECT_EQ(dialog.txtTitleSize->text(), QStringLiteral("050"));
    // This box is not left before OK is clicked, so OK has to read the boxes itself and not rely
    // on the check made on leaving.
    dialog.txtLegendSize->setText(QStringLiteral("500"));
    dialog.txtTitleTop->setPlainText(QStringLiteral("Line one\nR&D <Type 1>"));
    dialog.txtTitleBottom->setText(QStringLiteral("bottom"));
    dialog.cmdOk->click();
    EXPECT_EQ(graph.model().FSize(0), 50);
    EXPECT_EQ(graph.model().FSize(2), 100);
    EXPECT_EQ(graph.model().FSize(3), 500);
    // The model keeps the title as typed, unescaped and with its line feed.
    EXPECT_EQ(graph.model().GraphTitle, QStringLiteral("Line one\nR&D <Type 1>"));
    EXPECT_EQ(graph.model().BottomTitle, QStringLiteral("bottom"));
}

TEST_F(GraphDialogs, OptionsCancelChangesNothing) {
    frmGraphOptions dialog;
    // 300 is a size OK would accept, so only Cancel can account for the unchanged graph.
    dialog.txtTitleSize->setText(QStringLiteral("300"));
    dialog.txtTitleTop->setPlainText(QStringLiteral("other"));
    dialog.cmdCancel->click();
    EXPECT_EQ(graph.model().FSize(0), 200);
    EXPECT_EQ(graph.model().GraphTitle, QString());
}

TEST_F(GraphDialogs, TopTitleKeepsEightyTypedCharactersAndItsLineFeed) {
    frmGraphOptions dialog;
    // 50 and 40 letters are 90 typed characters, ten too many. The line feed is not counted, so 50
    // + 30 letters stay and the text is 81 long.
    dialog.txtTitleTop->setPlainText(QString(50, QLatin1Char('a')) + QLatin1Char('\n') +
                                     QString(40, QLatin1Char('b')));
    EXPECT_EQ(dialog.txtTitleTop->toPlainText(),
              QString(50, QLatin1Char('a')) + QLatin1Char('\n') + QString(30, QLatin1Char('b')));
}

TEST_F(GraphDialogs, PrintDialogStartsFromItsDefaults) {
    // The second round shows that a dialog does not remember the last one: the first ends on
    // another graph option and on portrait, and the new dialog must start from the defaults again.
    for (int round = 0; round < 2; ++round) {
        frmGraphPrint dialog;
        EXPECT_TRUE(dialog.optGraph[3]->isChecked());
        EXPECT_TRUE(dialog.optLayout[1]->isChecked());
        EXPECT_TRUE(dialog.optStyle[0]->isChecked());
        EXPECT_EQ(dialog.cboLeftMargin->currentText(), QStringLiteral("1"));
        EXPECT_EQ(dialog.cboWidth->currentText(), QStringLiteral("1"));
        EXPECT_EQ(dialog.txtCopies->text(), QStringLiteral("1"));
        // The frame with the custom values is open only under option 2; the full page at the start
        // and option 0 both keep it shut.
        EXPECT_FALSE(dialog.fraGen[2]->isEnabled());
        dialog.optGraph[2]->click();
        EXPECT_TRUE(dialog.fraGen[2]->isEnabled());
        dialog.optGraph[0]->click();
        EXPECT_FALSE(dialog.fraGen[2]->isEnabled());
        dialog.optLayout[0]->click();
    }
}

TEST_F(GraphDialogs, FullPageAndCustomPlaceTheGraphInInches) {
    // expect holds left, top, width and height in inches. On a full page the 0.25 inch margins
    // stay the same in both layouts, while width and height change places.
    struct Case {
        int option; // 2 custom, 3 full page
        bool portrait;
        QString left, top, width, height;
        double expect[4];
    } cases[] = {
        {3, true, {}, {}, {}, {}, {0.25, 0.25, 7.5, 9.5}},
        {3, false, {}, {}, {}, {}, {0.25, 0.25, 9.5, 7.5}},
        {2,
         true,
         QStringLiteral("1.5"),
         QStringLiteral("0.50"),
         QStringLiteral("6"),
         QStringLiteral("4"),
         {1.5, 0.5, 6, 4}},
    };
    for (const Case& c : cases) {
        frmGraphPrint dialog;
        dialog.optGraph[c.option]->click();
        dialog.optLayout[c.portrait ? 0 : 1]->click();
        // Only the custom option uses these four values; for a full page the dialog works them out
        // itself.
        if (c.option == 2) {
            dialog.cboLeftMargin->setCurrentText(c.left);
            dialog.cboTopMargin->setCurrentText(c.top);
            dialog.cboWidth->setCurrentText(c.width);
            dialog.cboHeight->setCurrentText(c.height);
        }
        const int before = jobs;
        dialog.cmdPrint->click();
        EXPECT_EQ(jobs, before + 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Entries 2 to 5 of the print information hold left, top, width and height. In the custom
        // case entry 2 is 1.5 and entry 5 is 4; the typed "0.50" is compared as a number.
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(graph.model().PrintInfo(2 + i).toDouble(), c.expect[i]) << "entry " << 2 + i;
        EXPECT_FALSE(graph.model().PrintInfo(1).isValid()) << "no painter is kept after the job";
        const QString info = pdfInfo(jobs);
        // The blanks belong to the column layout pdfinfo prints, so the text has to match them
        // exactly.
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << info.toStdString();
        // The page is Letter in points of 1/72 inch: 8.5 * 72 = 612 and 11 * 72 = 792, turned
        // round for landscape.
        EXPECT_TRUE(info.contains(c.portrait ? QStringLiteral("612 x 792") : QStringLiteral("792 x 612")))
            << info.toStdString();
    }
}

// Recorded at the printer's resolution in border style, everything drawn stands in the rectangle
// asked for, the border on its edges: a 1 x 1 inch graph drew its labels at full size past it.
TEST_F(GraphDialogs, GraphDrawsIntoTheRectangleOfThePainterAndNothingPastIt) {
    const struct {
        double rect[4]; // left, top, width, height in inches
        bool roomy;     // its texts print at their size
    } cases[] = {{{1.5, 0.5, 6, 4}, true}, {{1, 1, 1, 1}, false}, {{2, 1, 1.5, 0.75}, false}};
    GraphModel& m = graph.model();
    m.GraphTitle = QStringLiteral("Total Cost");
    m.BottomTitle = QStringLiteral("Cost by Group");
    // One very long name among short ones strains the layout most in the two small rectangles.
    const char* const groups[] = {"Overhead",      "Crews",  "Helicopters", "Air Tactical and Other Aircraft",
                                  "Water Tenders", "Engines"};
    m.SetNumPoints(static_cast<int>(std::size(groups)));
    for (int p = 1; p <= m.NumPoints(); ++p) {
        m.SetLabelText(p, QString::fromLatin1(groups[p - 1]));
        m.SetGraphData(p, 1000 + 100 * p);
    }
    QPrinter printer(QPrinter::HighResolution);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect[2] << " x " << c.rect[3] << " in");
        // A picture records the painting without a printer, and its bounding rectangle then tells
        // how far the drawing reached.
        QPicture picture;
        QPainter painter(&picture);
        // The recording is in the picture's own units, so its resolution turns them back into
        // inches.
        const double dpi = picture.logicalDpiX();
        // The painter, its rectangle and the style must all be in the model before SetDrawMode(5),
        // since that call does the drawing.
        m.SetPrintInfo(1, PainterInfo(&painter));
        for (int i = 0; i < 4; ++i)
            m.SetPrintInfo(2 + i, c.rect[i]);
        m.PrintStyle = 2;
        graph.SetDrawMode(5);
        // The recording is complete only once the painter has ended, so the rectangle is read
        // after this.
        painter.end();
        // The entry refers to a painter local to this round and must not outlive it.
        m.SetPrintInfo(1, QVariant());
        const QRect drawn = picture.boundingRect();
        // The border lies on the edges, so these checks catch a drawing that is too small as well
        // as one that runs past the rectangle.
        EXPECT_NEAR(drawn.left() / dpi, c.rect[0], 0.05);
        EXPECT_NEAR(drawn.top() / dpi, c.rect[1], 0.05);
        EXPECT_NEAR(drawn.width() / dpi, c.rect[2], 0.05);
        EXPECT_NEAR(drawn.height() / dpi, c.rect[3], 0.05);
        // Laid out as it prints: every text and mark on the page, none cut at its edge.
        QGraphicsScene scene;
        // The layout uses 96 units to the inch, so 6 x 4 inches are 576 x 384.
        graph.PrintChart(scene, 2, QSizeF(c.rect[2] * 96, c.rect[3] * 96));
        const QRectF page = scene.sceneRect();
        // A small page may be laid out larger and shrunk in print to make room for its texts, so
        // only its proportions are fixed. The roomy one must keep the exact size, or its texts
        // would shrink.
        EXPECT_NEAR(page.width() / page.height(), c.rect[2] / c.rect[3], 0.01) << "the page keeps its shape";
        if (c.roomy) {
            EXPECT_EQ(page.size(), QSizeF(c.rect[2] * 96, c.rect[3] * 96));
        }
        for (const QGraphicsItem* item : scene.items()) {
            const QRectF at = item->sceneBoundingRect();
            // Hidden or empty items leave no mark on the paper, so their place does not matter.
            if (!item->isVisible() || at.isEmpty()) continue;
            const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            // One unit of slack on each side, about a hundredth of an inch, allows for line widths
            // and rounding.
            EXPECT_TRUE(page.adjusted(-1, -1, 1, 1).contains(at))
                << (text ? text->toPlainText().toStdString() : std::string("an item")) << " at " << at.x()
                << "," << at.y() << " " << at.width() << "x" << at.height() << " on a page of "
                << page.width() << "x" << page.height();
        }
    }
}

// Cost By Date of an incident of many cost groups over two weeks, on a full landscape page: its
// texts print at their size. Its labels did not fit the page laid out at any size, so the page
// was laid out sixteen times larger and every text printed a sixteenth of its size, unreadable.
TEST(GraphPrint, ALineGraphOfManyGroupsAndDaysPrintsItsTextsAtTheirSize) {
    // A graph of its own is enough here: nothing goes through a dialog, a printer or the settings.
    Graph graph{GraphType::Lines};
    GraphModel& m = graph.model();
    m.GraphTitle = QStringLiteral("Cost By Date");
    const char* const groups[] = {"Water Tenders",   "Vehicles",    "Tractor-Plows",   "Overhead",
                                  "Other Equipment", "Helicopters", "Heavy Equipment", "Engines",
                                  "Dozers",          "Crews",       "Camp Services"};
    const int sets = static_cast<int>(std::size(groups)), days = 15;
    // The counts come first, so that the sets and points written to below exist.
    m.SetNumSets(sets);
    m.SetNumPoints(days);
    for (int s = 1; s <= sets; ++s) {
        m.SetLegendText(s, QStringLiteral("%1 ($%2)").arg(QString::fromLatin1(groups[s - 1])).arg(s * 12345));
        // SetGraphData writes to the current set, so each set is selected before its points are
        // filled.
        m.SetThisSet(s);
        for (int p = 1; p <= days; ++p)
            m.SetGraphData(p, 1000.0f * s + 4000.0f * p);
    }
    // p counts from 1, so the labels run from 12/16 to 12/30, all ten characters wide.
    for (int p = 1; p <= days; ++p)
        m.SetLabelText(p, QDate(2026, 12, 15).addDays(p).toString(QStringLiteral("MM/dd/yyyy")));
    // These are the sizes a full page gets, landscape and then portrait.
    for (const QSizeF inches : {QSizeF(9.5, 7.5), QSizeF(7.5, 9.5)}) {
        SCOPED_TRACE(testing::Message() << inches.width() << " x " << inches.height() << " in");
        QGraphicsScene scene;
        graph.PrintChart(scene, 0, inches * 96);
        // 9.5 x 7.5 inches must give a scene of 912 x 720. A larger one would be scaled down to
        // the paper, and its texts with it.
        EXPECT_EQ(scene.sceneRect().size(), inches * 96) << "laid out larger and printed shrunk";
    }
}

TEST_F(GraphDialogs, CopiesAreJobsAndBadCopiesAMessage) {
    // Halves round to the even number, so 2.5 makes two jobs and 3.5 four. Zero, a negative
    // number, a word and an empty box are all refused.
    struct Case {
        const char* copies;
        int jobs; // -1: the message, and the dialog stays
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"1", 1}, {"0", -1}, {"x", -1}, {"-2", -1}, {"", -1}};
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        // An answer is queued only where the message is expected.
        if (c.jobs < 0) script.answer(forms::Answer::OK);
        frmGraphPrint dialog;
        dialog.optGraph[0]->click(); // fit to page: the graph prints on its own
        dialog.txtCopies->setText(QString::fromLatin1(c.copies));
        // The counter runs on through all cases, so each one is measured by the difference.
        const int before = jobs;
        dialog.cmdPrint->click();
        if (c.jobs < 0) {
            EXPECT_EQ(jobs, before) << c.copies;
            ASSERT_EQ(script.shown().size(), 1u) << c.copies;
            EXPECT_EQ(script.last().text, QStringLiteral("Copies must be a whole number of 1 or more."));
            // A result of 0 means the dialog was never accepted, so the user can correct the
            // number and try again.
            EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
        } else {
            EXPECT_EQ(jobs - before, c.jobs) << c.copies;
            // Every job counted must also have left its own file.
            EXPECT_EQ(printedJobs(), jobs);
        }
    }
}

TEST_F(GraphDialogs, CustomValuesThatAreNoSizeAMessage) {
    // A word, zero and a negative width, each with the other three boxes at their defaults, so the
    // width alone is what stops the job.
    for (const char* width : {"abc", "0", "-1"}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        frmGraphPrint dialog;
        dialog.optGraph[2]->click();
        dialog.cboWidth->setCurrentText(QString::fromLatin1(width));
        dialog.cmdPrint->click();
        // The job is refused before any printer is asked for, so the counter never moves.
        EXPECT_EQ(jobs, 0) << width;
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(GraphDialogs, NoPrinterPrintsNothing) {
    printerInstalled = false;
    // Option 0 leaves the printing to the graph and option 3 places it on the page, so both ways
    // must report the missing printer.
    for (int option : {0, 3}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        frmGraphPrint dialog;
        dialog.optGraph[option]->click();
        dialog.cmdPrint->click();
        EXPECT_EQ(script.last().text, QStringLiteral("No printer is installed."));
        EXPECT_EQ(dialog.result(), 0);
    }
    EXPECT_EQ(jobs, 0);
}

// On a machine without a printer the graph prints to a PDF file the user names, as the reports
// do; cancelling that question prints nothing, says nothing and keeps the dialog.
TEST_F(GraphDialogs, WithoutAPrinterTheGraphPrintsToAPdfFileTheUserNames) {
    // The list holds nothing but the PDF entry, which is also the default. The object is named so
    // that it lives until the test ends.
    const forms::FixedPrinters none({forms::kPdfFilePrinter}, forms::kPdfFilePrinter);
    ResetPrinters();
    // Takes away the fixture's source, which would otherwise hand out its own PDF printer and no
    // file would be asked for.
    Graph::SetPrinterSource({});
    for (int option : {0, 3}) {
        SCOPED_TRACE(option);
        // Each option writes its own file, so the second round cannot pass on what the first one
        // left.
        const QString pdf = dir.filePath(QStringLiteral("graph%1.pdf").arg(option));
        {
            testsupport::TestDialogScript script;
            // Queues the file name as the answer to the file question, which the script counts
            // among the boxes shown.
            script.file(pdf);
            frmGraphPrint dialog;
            dialog.optGraph[option]->click();
            dialog.cmdPrint->click();
            ASSERT_EQ(script.shown().size(), 1u) << "a box besides the file question";
            EXPECT_EQ(script.last().title.toStdString(), forms::kPdfFilePrinter.toStdString());
            // The suggested name comes from the graph's tag.
            EXPECT_EQ(QFileInfo(script.last().defaultText).fileName().toStdString(), "TotalCost.pdf");
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        QProcess text;
        // The hyphen sends the extracted text to standard output. Finding a point's label there
        // shows that the graph was drawn and that its text was written as text.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished());
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Crews")));

        testsupport::TestDialogScript script;
        // An empty name stands for a cancelled file question.
        script.file(QString());
        frmGraphPrint dialog;
        dialog.optGraph[option]->click();
        dialog.cmdPrint->click();
        EXPECT_EQ(script.shown().size(), 1u) << "only the file question";
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    }
}

TEST(CopiesOf, RoundsHalvesToEven) {
    // A half goes to the even neighbour, down for 2.5 and up for 3.5. 0.4 rounds to 0, which is no
    // number of copies, so there is no value, while 12abc counts by its leading digits.
    EXPECT_EQ(CopiesOf(QStringLiteral("2.5")), 2);
    EXPECT_EQ(CopiesOf(QStringLiteral("3.5")), 4);
    EXPECT_EQ(CopiesOf(QStringLiteral("0.4")), std::nullopt);
    EXPECT_EQ(CopiesOf(QStringLiteral("12abc")), 12);
}

} // namespace
