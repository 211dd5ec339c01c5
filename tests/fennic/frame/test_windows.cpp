// The frame's windows without a database: printers, outside tools, the split panel, the
// narrative window, the sort and filter dialog, the options window and the main window's menus.
#include "fennic/frame/about.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clssort.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/commondialog.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/narrative.h"
#include "fennic/frame/options.h"
#include "fennic/frame/outsidetools.h"
#include "fennic/frame/sortfilter.h"
#include "fennic/frame/splitpanel.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/printers.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "tests/support/dialogscript.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace fennic;

namespace {

void savePng(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("FENNIC_PNG_DIR");
    if (folder.isEmpty()) return;
    w->grab().save(folder + "/" + name + ".png");
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PrinterSelection, TheChoiceAndCopiesStayForTheRun) {
    ResetPrinters();
    forms::FixedPrinters printers({"Fax", "Tent Laser", "Tent Laser 2"}, "Fax");
    {
        frmPrinters dialog;
        EXPECT_EQ(dialog.cboPrinter->currentText(), "Fax"); // the system's default
        EXPECT_EQ(dialog.txtCopies->text(), "1");
        QTest::keyClicks(dialog.txtCopies, "a3");
        EXPECT_EQ(dialog.txtCopies->text(), "13"); // digits only, two at most
        dialog.txtCopies->setText("3");
        dialog.cboPrinter->setCurrentIndex(1);
        dialog.cmdOk->click();
    }
    EXPECT_FALSE(PrinterCancelled);
    EXPECT_EQ(SelectedPrinter, "Tent Laser");
    EXPECT_EQ(CurrentPrinterName(), "Tent Laser");
    EXPECT_EQ(CurrentPrinterCopies(), 3);
    {
        frmPrinters dialog;
        EXPECT_EQ(dialog.cboPrinter->currentText(), "Tent Laser");
        EXPECT_EQ(dialog.txtCopies->text(), "3");
        dialog.txtCopies->setText("0");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    EXPECT_TRUE(PrinterCancelled);
    EXPECT_EQ(SelectedPrinter, "Tent Laser");
    {
        frmPrinters dialog;
        dialog.txtCopies->setText("");
        dialog.cmdOk->click();
    }
    EXPECT_EQ(CurrentPrinterCopies(), 1); // empty or 0 copies mean one
    {
        // Without printers the list offers the PDF file output.
        forms::FixedPrinters none({}, {});
        frmPrinters dialog;
        EXPECT_EQ(dialog.cboPrinter->currentText(), forms::kPdfFilePrinter);
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        EXPECT_TRUE(dialog.lblNone->isHidden());
        savePng(&dialog, "printers-none");
    }
    ResetPrinters();
}

// File > Print Setup prints nothing: its accepting button says it only keeps the choice, while
// a print from a window still offers Print.
TEST(PrinterSelection, PrintSetupsButtonKeepsTheChoiceAndPrintsNothing) {
    ResetPrinters();
    forms::FixedPrinters printers({"Tent Laser"}, "Tent Laser");
    testsupport::TestDialogScript script;
    script.print({QString(), 2}).cancel();
    PrintSetup();
    EXPECT_EQ(script.last().title, "Print Setup");
    EXPECT_EQ(script.last().buttons.value(0), "&OK");
    EXPECT_EQ(CurrentPrinterCopies(), 2);
    clsCommonDialog dialog;
    dialog.ShowPrinter();
    EXPECT_EQ(script.last().buttons.value(0), "Print");
    ResetPrinters();
}

TEST(OutsideTools, AStubIsFoundAndStartedElseNothingOrTheBox) {
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    QFile stub(bin.filePath("kinfocenter"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    stub.close();
    stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    OutsideToolSearch search{{bin.path()}, {{"kinfocenter", {"--all"}}}, {{"no-such-tool", {}}}};
    SetToolSearch(search);
    EXPECT_EQ(FindTool(search.systemInfo), bin.filePath("kinfocenter"));
    EXPECT_TRUE(StartSystemInfoTool());
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(StartDateTimeTool()); // none found: nothing happens
    {
        SetToolSearch({{bin.path()}, {}, {}});
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        StartSysInfo();
        EXPECT_EQ(script.last().text, "System Information Is Unavailable At This Time");
    }
    SetToolSearch({});
}

TEST(SplitPanel, LayoutFollowsTheFractionAndDragsStayWithinLimits) {
    SplitPanel panel;
    panel.resize(forms::twipsToPixels(QSize(6000, 4080)));
    auto* top = new QWidget;
    auto* bottom = new QWidget;
    panel.SetHorizontalSplit(true);
    panel.SetControl1(top);
    EXPECT_EQ(bottom->parentWidget(), nullptr); // placed only once assigned
    panel.SetControl2(bottom);
    panel.SetSplitPercent(20);
    EXPECT_EQ(panel.SplitPercent(), 20);
    const int H = forms::pixelsToTwips(panel.rect()).height();
    EXPECT_NEAR(forms::pixelsToTwips(top->geometry()).height(), 0.2 * (H - 80), 20);
    EXPECT_NEAR(forms::pixelsToTwips(bottom->geometry()).top(), 0.2 * (H - 80) + 80, 20);

    // Over 100 per cent the second control's move fails and it keeps its place.
    const QRect before = bottom->geometry();
    panel.SetSplitPercent(150);
    EXPECT_EQ(bottom->geometry(), before);
    panel.SetSplitPercent(50);

    panel.show();
    QWidget* bar = panel.splitter();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 2));
    QMouseEvent up(QEvent::MouseMove, QPointF(5, -2000), QPointF(5, -2000), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &up);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, -2000));
    EXPECT_EQ(panel.SplitPercent(), 10);
    EXPECT_NEAR(forms::pixelsToTwips(top->geometry()).height(), 0.1 * (H - 80), 20);
    // The right button does not drag.
    QMouseEvent right(QEvent::MouseMove, QPointF(5, 500), QPointF(5, 500), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(bar, &right);
    EXPECT_EQ(panel.SplitPercent(), 10);
}

TEST(NarrativeFiles, RoundTripsKeepEveryByteAndBinaryFilesAreRefused) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"utf8 crlf", QByteArray("Fire camp \xC3\xA9t\xC3\xA9\r\nline two\r\n")},
        {"utf8 lf no end", QByteArray("one\ntwo")},
        {"windows-1252", QByteArray("caf\xE9 \x80 5\r\nend")},
        {"empty", QByteArray()},
        {"utf8 with a byte-order mark", QByteArray("\xEF\xBB\xBF"
                                                   "Day 1\r\nDay 2\r\n")},
        {"mixed crlf and lf", QByteArray("one\r\ntwo\nthree\r\n\nfour")},
        {"windows-1252 unassigned bytes", QByteArray("a\x81 b\x8D\x9D\r\n")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("n.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        NarrativeText t;
        ASSERT_TRUE(ReadNarrative(path, &t, nullptr)) << c.name;
        ASSERT_TRUE(WriteNarrative(path, t, nullptr)) << c.name;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << c.name;
        f.close();
    }
    NarrativeText t;
    const QString binary = dir.filePath("b.bin");
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("MZ\0\0\x90", 5));
    b.close();
    EXPECT_FALSE(ReadNarrative(binary, &t, nullptr));

    frmNarrative window;
    window.txtNarrative->setPlainText("kept");
    testsupport::TestDialogScript script;
    script.file(binary).answer(forms::Answer::OK);
    window.Open();
    EXPECT_EQ(script.last().text, "Unable To Open File: " + binary);
    EXPECT_EQ(window.windowTitle(), "New Narrative");
    EXPECT_EQ(window.txtNarrative->toPlainText(), "kept");
}

TEST(NarrativeFiles, SaveAsThenSaveWritesTheTextAsItIs) {
    QTemporaryDir dir;
    frmNarrative window;
    window.txtNarrative->setPlainText("Day 1\nDay 2");
    const QString path = dir.filePath("narrative.txt");
    testsupport::TestDialogScript script;
    script.file(path).answer(forms::Answer::OK).answer(forms::Answer::OK);
    window.Save(); // no file yet: Save As
    EXPECT_EQ(window.windowTitle(), "Narrative: " + path);
    window.Save();
    EXPECT_EQ(script.last().text, "File: " + path + " has been saved");
    EXPECT_EQ(script.last().title, "File Saved");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Day 1\r\nDay 2")); // no line break added per save
}

// Closing the narrative with typing in no file asks first: Cancel keeps the window and the text,
// No drops it, Yes saves it (Save As for a new narrative) and closes. Nothing typed, or all
// saved, closes without a question.
TEST(NarrativeFiles, ClosingWithTypingNotSavedAsksFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("night.txt");
    const struct {
        const char* name;
        forms::Answer answer;
        bool closes;
        const char* stored; // the file's text afterwards, or null for no file
    } cases[] = {
        {"Cancel", forms::Answer::Cancel, false, nullptr},
        {"No", forms::Answer::No, true, nullptr},
        {"Yes", forms::Answer::Yes, true, "Fire grew overnight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        frmNarrative window;
        window.show();
        testsupport::TestDialogScript script;
        EXPECT_TRUE(window.close()) << "nothing typed: no question";
        window.show();
        window.txtNarrative->setFocus();
        QTest::keyClicks(window.txtNarrative, "Fire grew overnight");
        script.answer(c.answer);
        if (c.answer == forms::Answer::Yes) script.file(path).answer(forms::Answer::OK);
        EXPECT_EQ(window.close(), c.closes);
        ASSERT_FALSE(script.shown().empty());
        EXPECT_EQ(script.shown().front().text, "Do you want to save the changes you made before closing?");
        EXPECT_EQ(window.txtNarrative->toPlainText(), "Fire grew overnight");
        QFile f(path);
        if (c.stored) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray(c.stored));
            f.close();
            // Saved: the next close asks nothing.
            window.show();
            EXPECT_TRUE(window.close());
        } else {
            EXPECT_FALSE(f.exists());
        }
        if (!c.closes) {
            script.answer(forms::Answer::No);
            EXPECT_TRUE(window.close());
        }
    }
}

TEST(NarrativePrint, EveryLinePrintedWrappedAndCountedAfterWrapping) {
    auto lines = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("line %1").arg(i);
        return l.join('\n');
    };
    struct Case {
        QString text;
        size_t pages;
        QString lastFooter;
    } const cases[] = {
        {lines(64), 1, "Page 1 of 1"},
        {lines(65), 2, "Page 2 of 2"},
        {lines(100), 2, "Page 2 of 2"},
        {"one line", 1, "Page 1 of 1"},
        {QString(100, 'w') + "\n" + lines(63), 2, "Page 2 of 2"}, // the wrapped line counts twice
    };
    for (const Case& c : cases) {
        const auto pages = NarrativePages("Narrative", c.text);
        EXPECT_EQ(pages.size(), c.pages) << c.text.left(20).toStdString();
        EXPECT_EQ(pages.back().back(), c.lastFooter);
    }
    const auto pages = NarrativePages("Narrative", lines(65));
    EXPECT_EQ(pages[0].mid(0, 4), QStringList({"", "Narrative", "", ""}));
    EXPECT_EQ(pages[0][4 + 63], "line 64");
    EXPECT_EQ(pages[1][0], "line 65");
    EXPECT_EQ(NarrativePages("N", QString(100, 'w'))[0][5], QString(20, 'w'));
    // A line of words breaks at the last blank that fits, no word cut in two.
    const struct {
        QString line;
        QStringList printed;
    } words[] = {
        {QString(75, 'a') + " date of the fire", {QString(75, 'a') + " date", "of the fire"}},
        {QString(79, 'a') + " b", {QString(79, 'a'), "b"}},
        {QString(80, 'a') + " b", {QString(80, 'a'), "b"}},
    };
    for (const auto& w : words)
        EXPECT_EQ(NarrativePages("N", w.line)[0].mid(4, 2), w.printed) << w.line.toStdString();

    // On the current printer, read back from the PDF.
    QTemporaryDir dir;
    ResetPrinters();
    forms::FixedPrinters printers({"Tent Laser"}, "Tent Laser", dir.path());
    frmNarrative window;
    window.txtNarrative->setPlainText("only line");
    window.PrintNarrative();
    const QString text = pdfText(printers.pdfPath("Tent Laser"));
    EXPECT_TRUE(text.contains("only line"));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    window.txtNarrative->setPlainText(lines(100));
    window.PrintNarrative();
    const QString two = pdfText(printers.pdfPath("Tent Laser"));
    EXPECT_TRUE(two.contains("Page 1 of 2") && two.contains("Page 2 of 2") && two.contains("line 100"));
    ResetPrinters();
}

TEST(NarrativeHelp, ObligationHelpShowsOnlyExitAndReadOnlyRichText) {
    frmNarrative window;
    window.resize(700, 500);
    window.show();
    window.ShowObligationHelp();
    EXPECT_EQ(window.windowTitle(), "Incident Obligation (Accruals) Help");
    for (QPushButton* b : window.findChildren<QPushButton*>())
        EXPECT_EQ(b->isVisible(), b == window.cmdExit) << b->objectName().toStdString();
    EXPECT_TRUE(window.rtfObligHelp->isVisible());
    EXPECT_TRUE(window.rtfObligHelp->isLocked());
    EXPECT_TRUE(window.rtfObligHelp->text().contains("Incident Obligation (Accruals) Help"));
    EXPECT_TRUE(window.rtfObligHelp->text().contains("within 72 hours"));
    savePng(&window, "obligation-help");

    frmNarrative help;
    help.ShowHelp("Help", "text");
    EXPECT_TRUE(help.txtNarrative->isReadOnly());
    EXPECT_TRUE(help.cmdOpen->isHidden());
    EXPECT_FALSE(help.cmdSaveAs->isHidden());
}

namespace {

clsSort nvc() {
    clsSort s;
    s.AddColumn("Kind", "KindCode", false);
    s.AddColumn("Form", "DailyFormCode", false);
    s.AddColumn("Description", "Description", false);
    s.AddColumn("Per Acre", "NVCPerAcre", true);
    s.AddColumn("FIL", "FIL", true);
    return s;
}

void choose(frmSortFilter& d, const char* column, const char* op, const char* v1, const char* v2 = "") {
    d.cboColumns->setCurrentIndex(d.cboColumns->findText(column));
    d.cboCompare->setCurrentIndex(d.cboCompare->findText(op));
    d.txtCriteria1->setText(v1);
    d.txtCriteria2->setText(v2);
}

} // namespace

TEST(SortFilterDialog, SortListsLoadAndOkWritesThemBack) {
    clsSort s = nvc();
    s.SetSortList("2A,0D");
    CurrentSort = &s;
    frmSortFilter d;
    ASSERT_EQ(d.lstSort->count(), 2);
    EXPECT_EQ(d.lstSort->item(0)->text(), "Description ASC");
    EXPECT_EQ(d.lstSort->item(1)->text(), "Kind DESC");
    EXPECT_EQ(d.lstColumns->count(), 3);
    EXPECT_EQ(d.lstColumns->item(0)->text(), "FIL"); // alphabetical
    d.MoveToSort(true);                              // nothing selected: nothing moves
    EXPECT_EQ(d.lstSort->count(), 2);
    d.lstColumns->setCurrentRow(1); // Form
    d.MoveToSort(false);
    EXPECT_EQ(d.lstSort->item(2)->text(), "Form DESC");
    d.lstSort->setCurrentRow(0);
    d.RemoveFromSort();
    EXPECT_EQ(d.lstColumns->currentItem()->text(), "Description");
    savePng(&d, "sortfilter");
    d.Ok();
    EXPECT_EQ(s.SortList(), "0D,1D");
    EXPECT_EQ(s.SortCriteria(), "ORDER BY KindCode DESC, DailyFormCode DESC");
    CurrentSort = nullptr;
}

TEST(SortFilterDialog, ConditionsBindTheirValuesAndBadOnesAreRefused) {
    clsSort s = nvc();
    CurrentSort = &s;
    frmSortFilter d;
    testsupport::TestDialogScript script;
    choose(d, "Per Acre", ">", "100");
    EXPECT_TRUE(d.AddCondition("AND"));
    choose(d, "FIL", "=", "2");
    EXPECT_TRUE(d.AddCondition("OR"));
    EXPECT_EQ(d.displayText(), " [Per Acre] > 100\r\n OR [FIL] = 2\r\n");
    choose(d, "Description", "LIKE", "O'Neil%");
    EXPECT_TRUE(d.AddCondition("AND"));
    choose(d, "Description", "BETWEEN", "01/01/2004", "01/31/2004");
    d.cboCompare->setFocus();
    EXPECT_TRUE(d.AddCondition("AND"));

    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    choose(d, "FIL", "=", "two");
    EXPECT_FALSE(d.AddCondition("AND"));
    d.cboColumns->setCurrentIndex(-1);
    EXPECT_FALSE(d.AddCondition("AND"));
    EXPECT_EQ(script.last().text, "Unable To Add To Filter");

    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(s.WhereClause(),
              "NVCPerAcre > ? OR FIL = ? AND Description LIKE ? AND Description BETWEEN ? AND ?");
    EXPECT_EQ(s.WhereParameters(), QVariantList({100, 2, "O'Neil%", "01/01/2004", "01/31/2004"}));
    EXPECT_TRUE(s.DisplayWhereClause().contains("[Description] LIKE 'O'Neil%'"));
    CurrentSort = nullptr;
}

TEST(SortFilterDialog, ADateColumnTakesOnlyMonthFirstDates) {
    clsSort s = nvc();
    s.AddColumn("Date", "AcresDate", false, true);
    CurrentSort = &s;
    frmSortFilter d;
    testsupport::TestDialogScript script;
    // A value the server cannot read as a date would empty the list without a word.
    for (const char* bad : {"13/01/2024", "yesterday", "01/%", "02/30/2024"}) {
        SCOPED_TRACE(bad);
        script.answer(forms::Answer::OK);
        choose(d, "Date", bad[2] == '%' ? "LIKE" : "=", bad);
        EXPECT_FALSE(d.AddCondition("AND"));
        EXPECT_EQ(script.last().text, "Unable To Add To Filter");
    }
    choose(d, "Date", "BETWEEN", "7/1/2024", "07/31/2024");
    EXPECT_TRUE(d.AddCondition("AND"));
    choose(d, "Date", "BETWEEN", "07/01/2024", "31/07/2024");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(d.AddCondition("AND"));
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(s.WhereClause(), "AcresDate BETWEEN ? AND ?");
    EXPECT_EQ(s.WhereParameters(), QVariantList({QDate(2024, 7, 1), QDate(2024, 7, 31)}));
    EXPECT_TRUE(s.DisplayWhereClause().contains("[Date] BETWEEN '7/1/2024' AND '07/31/2024'"));
    CurrentSort = nullptr;
}

TEST(SortFilterDialog, ParenthesesCarryTheJoinWordAndMustPair) {
    clsSort s = nvc();
    CurrentSort = &s;
    {
        frmSortFilter d;
        choose(d, "Kind", "=", "CRW1");
        d.AddCondition("AND");
        d.AddOpen();
        choose(d, "FIL", "=", "1");
        d.AddCondition("OR");
        choose(d, "FIL", "=", "2");
        d.AddCondition("OR");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(d.Ok()); // "(" unpaired: the dialog stays
        EXPECT_EQ(script.last().text, "The Parentheses Of The Filter Do Not Pair");
        d.AddClose();
        EXPECT_TRUE(d.Ok());
        EXPECT_EQ(s.WhereClause(), "KindCode = ? OR (FIL = ? OR FIL = ?)");
    }
    {
        frmSortFilter d;
        d.ClearFilter();
        choose(d, "FIL", "BETWEEN", "1");
        d.AddCondition("AND");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(d.Ok());
        d.Cancel();
    }
    // Cancel clears order and filter and keeps the sort list.
    EXPECT_EQ(s.WhereClause(), "");
    EXPECT_EQ(s.DisplayWhereClause(), "");
    CurrentSort = nullptr;
}

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseConnection(nullptr, {}, {});
        Settings().SetFileName(dir.filePath("Fennic.INI"));
        clsTrueGrid::instance().SetINIPath(dir.filePath("Fennic.INI"));
        CreateDefaultIni();
        clsTrueGrid::instance().SetDefaultColor();
    }
    QString get(const char* section, const char* key) { return Settings().GetString(section, key); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(OptionsTest, TheLoginHistoryIsPrunedAndRenumberedAndTheExportKeysKept) {
    Settings().WriteString("SETTINGS", "Login", "3");
    Settings().WriteString("LOGIN1", "SERVER", "OLD");
    Settings().WriteString("LOGIN1", "CATALOG", "fire2023");
    Settings().WriteString("LOGIN1", "LASTCONNECT", "07/01/2023 9:00:00 AM");
    Settings().WriteString("LOGIN3", "SERVER", "NEW");
    Settings().WriteString("LOGIN3", "CATALOG", "fire2024");
    Settings().WriteString("LOGIN3", "LASTCONNECT", "12/02/2024 1:05:00 PM");
    Settings().WriteString("SETTINGS", "EXPORT", "no");
    Settings().WriteString("SETTINGS", "EXPORTKILL", "maybe");
    frmOptions options;
    ASSERT_EQ(options.loginRows().size(), 3u);
    EXPECT_EQ(options.loginRows()[0].server, "NEW"); // most recent first, the missing section last
    EXPECT_EQ(options.loginRows()[2].server, "");
    EXPECT_FALSE(options.chkObligationExport->isChecked());
    EXPECT_FALSE(options.chkCreateRaw->isChecked());
    EXPECT_TRUE(options.chkCreateRaw->isHidden());
    QTest::keyClick(&options, Qt::Key_F3);
    EXPECT_FALSE(options.chkCreateRaw->isHidden());

    // The user ticks the old log-in's box.
    options.show();
    options.ShowTab(1);
    forms::Grid* grid = options.tdbGridLogin;
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_Space);
    options.cmdOk->click();
    EXPECT_EQ(get("SETTINGS", "Login"), "2");
    EXPECT_EQ(get("LOGIN1", "SERVER"), "NEW");
    EXPECT_EQ(get("LOGIN2", "SERVER"), ""); // the missing section written back empty
    EXPECT_EQ(get("SETTINGS", "EXPORT"), "NO");
    EXPECT_EQ(get("SETTINGS", "EXPORTKILL"), "YES");
    EXPECT_EQ(get("SETTINGS", "ENCRYPTOR"), "");
    // A count beyond 16 bits counts as 32767.
    Settings().WriteString("SETTINGS", "Login", "99999");
    EXPECT_EQ(LoginCount(), 32767);
    Settings().WriteString("SETTINGS", "Login", "none");
    EXPECT_EQ(LoginCount(), 0);
}

// An empty Command Line Options setting shows, whole and greyed, the options the accrual export
// then uses; Ok keeps the setting empty, and what is typed is stored as typed.
TEST_F(OptionsTest, TheEncryptorOptionsBoxShowsTheOptionsInUse) {
    for (const QString& typed :
         {QString(), QStringLiteral("--batch --encrypt --recipient office@example.org")}) {
        SCOPED_TRACE(typed.toStdString());
        Settings().WriteString("SETTINGS", "ENCRYPTORCOMMANDS", "");
        frmOptions options;
        options.show();
        options.ShowTab(2);
        QLineEdit* box = options.txtEncryptorCommands;
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(box->placeholderText(), "--batch --yes --armor --encrypt");
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->placeholderText()),
                  box->contentsRect().width() - 4)
            << "cut";
        box->setFocus();
        QTest::keyClicks(box, typed);
        options.cmdOk->click();
        EXPECT_EQ(get("SETTINGS", "ENCRYPTORCOMMANDS"), typed);
    }
}

// The keyboard leaves the log-in list with Tab, as from any box; its cells once took every Tab,
// round and round. (The colour sample grid beside it is set the same way.)
TEST_F(OptionsTest, TabLeavesTheLoginListForTheNextBox) {
    Settings().WriteString("SETTINGS", "Login", "2");
    for (const char* section : {"LOGIN1", "LOGIN2"}) {
        Settings().WriteString(section, "SERVER", "VM\\CORVANE");
        Settings().WriteString(section, "CATALOG", section);
    }
    frmOptions options;
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    options.ShowTab(1);
    forms::Grid* grid = options.tdbGridLogin;
    ASSERT_EQ(options.loginRows().size(), 2u);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    for (int i = 0; i < 3 && grid->hasFocus(); ++i)
        QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus()) << "Tab stayed in the list";
    EXPECT_TRUE(options.isAncestorOf(QApplication::focusWidget()));
}

TEST_F(OptionsTest, TheEncryptorBrowserOpensOnAllFiles) {
    frmOptions options;
    testsupport::TestDialogScript script;
    script.file("/usr/bin/gpg");
    options.Browse();
    ASSERT_EQ(script.shown().size(), 1u);
    // The first filter is the one shown; a program here has no ".exe".
    EXPECT_TRUE(script.last().filter.startsWith("All Files (*.*)|*.*|"))
        << script.last().filter.toStdString();
    EXPECT_TRUE(script.last().filter.contains("Applications (*.exe)|*.exe"));
    EXPECT_EQ(options.txtEncryptorPath->text(), "/usr/bin/gpg");
}

TEST_F(OptionsTest, ColoursComeFromTheSampleGridAndEscPressesApply) {
    frmOptions options;
    options.show();
    options.cboItem->setCurrentIndex(4); // Back Color Border Even
    EXPECT_EQ(options.lblColor->palette().color(QPalette::Window), colorFromNumber(16646111));
    EXPECT_EQ(options.GetCurrentColor("No Such Item"), QColor(0, 0, 0));
    {
        testsupport::TestDialogScript script;
        script.colour(QColor(200, 10, 10));
        options.ChooseColor();
    }
    EXPECT_EQ(options.TDBGrid1->evenBorderColor(), QColor(200, 10, 10));
    QTest::keyClick(&options, Qt::Key_Escape); // Apply
    EXPECT_EQ(clsTrueGrid::instance().BorderColorEven, numberFromColor(QColor(200, 10, 10)));
    EXPECT_EQ(get("GRIDS", "BorderColorEven"), "16646111"); // not saved before OK
    savePng(&options, "options");
    clsTrueGrid::instance().SetDefaultColor();
}

TEST(MainWindow, EveryWindowItemOpensTheWindowOfItsTag) {
    const std::pair<const char*, const char*> items[] = {
        {"mnuFNew", "Incident"},
        {"mnuEResources", "Resource"},
        {"mnuEDivisions", "Division"},
        {"mnuEAcresBurned", "Acres"},
        {"mnuEAccounting", "Accounting"},
        {"mnuERRates", "Rates"},
        {"mnuERRateArea", "RateArea"},
        {"mnuERGroup", "RateGroups"},
        {"mnuERType", "RateType"},
        {"mnuEKKinds", "Kind"},
        {"mnuEKGroups", "KindGroup"},
        {"mnuEAAgency", "Agency"},
        {"mnuEAGroups", "AgencyGroup"},
        {"mnuEHomeUnit", "Unit"},
        {"mnuENCategories", "NVCType"},
        {"mnuENVCValues", "NVC"},
        {"mnuReports", "Reports"},
        {"munGTotalCost", "TotalCost"},
        {"mnuGCostByDate", "CostByDate"},
        {"mnuGDivisionCost", "DivisionCost"},
        {"mnuGCostPerGallon", "CostPreGallon"},
        {"mnuGAircraftFlightCost", "FlightCost"},
        {"mnuGPerHour", "GallonsPerHour"},
        {"mnuGTotalDropped", "AircraftTotalGallons"},
        {"mnuGAircraftUtilization", "TotalHours"},
        {"mnuPCreate", "Projection"},
        {"mnuEOExtract", "Obligation"},
        {"mnuULockDailyRecords", "Locking"},
    };
    QString opened;
    for (const auto& [item, tag] : items) {
        const QString t = QString::fromLatin1(tag);
        clsWindow::RegisterWindow(t, [&opened, t] {
            opened = t;
            return new QWidget;
        });
    }
    frmMDIFennic main;
    main.EnableMenus(true);
    for (const auto& [item, tag] : items) {
        opened.clear();
        QAction* a = main.menuItem(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(tag)) << item;
        clsWindow::UnregisterWindow(QString::fromLatin1(tag));
    }
    clsWindow::instance().Reset();
}

TEST(MainWindow, MenusFollowTheConnectionAndTheRegisteredWindows) {
    QTemporaryDir dir;
    Settings().SetFileName(dir.filePath("Fennic.INI"));
    RegisterFrameWindows();
    frmMDIFennic main;
    main.resize(1000, 700);
    for (const char* name : {"mnuEdit", "mnuReports", "mnuGraphs", "mnuProjections", "mnuUtilities",
                             "mnuFNew", "mnuFOptions", "mnuEOExtract"})
        EXPECT_FALSE(main.menuItem(name)->isEnabled()) << name;
    for (const char* name : {"mnuFOpen", "mnuFPrintSetup", "mnuFExit", "mnuHAbout", "mnuHFennicSupport"})
        EXPECT_TRUE(main.menuItem(name)->isEnabled()) << name;
    main.EnableMenus(true);
    EXPECT_TRUE(main.menuItem("mnuEdit")->isEnabled());
    EXPECT_TRUE(main.menuItem("mnuFOptions")->isEnabled());
    EXPECT_TRUE(main.menuItem("mnuENarrative")->isEnabled());
    EXPECT_TRUE(main.menuItem("mnuUDatabaseSQL")->isEnabled());
    // Windows of later parts are not registered yet: their items are off.
    EXPECT_FALSE(main.menuItem("mnuEResources")->isEnabled());
    EXPECT_FALSE(main.menuItem("mnuReports")->isEnabled());
    EXPECT_FALSE(main.menuItem("mnuRCostAnalysisSetup")->isEnabled());
    clsWindow::RegisterWindow("Cost", [] { return new QWidget; });
    main.ToggleCostAnalysisSetup();
    EXPECT_TRUE(main.menuItem("mnuRCostAnalysisSetup")->isEnabled());
    main.ToggleCostAnalysisSetup();
    EXPECT_FALSE(main.menuItem("mnuRCostAnalysisSetup")->isEnabled());
    clsWindow::UnregisterWindow("Cost");
    EXPECT_EQ(main.resourceContext()->actions().size(), 4);
    EXPECT_NE(main.menuItem("mnuAADaily"), nullptr);

    // The narrative opens once, from its menu.
    main.show();
    main.menuItem("mnuENarrative")->trigger();
    main.menuItem("mnuENarrative")->trigger();
    EXPECT_EQ(main.area()->subWindowList().size(), 1);
    SetStatus("Narrative");
    EXPECT_EQ(main.statusLine()->panel(1)->text(), "Narrative");
    EXPECT_FALSE(main.statusLine()->panel(4)->text().isEmpty());
    savePng(&main, "mainwindow");
    clsWindow::instance().Reset();
}

// Moving between child windows names the active one in the status line, whatever the main
// window's activation tells the others; a window that closes itself takes its frame along.
TEST(MainWindow, TheStatusLineNamesTheActiveChildAndAClosedWindowLeavesNoFrame) {
    QTemporaryDir dir;
    Settings().SetFileName(dir.filePath("Fennic.INI"));
    RegisterFrameWindows();
    frmMDIFennic main;
    main.resize(1000, 700);
    main.EnableMenus(true);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.menuItem("mnuUDatabaseSQL")->trigger();
    main.menuItem("mnuENarrative")->trigger();
    QWidget* sql = clsWindow::instance().OpenWindow("SQL");
    QPointer<QWidget> narrative = clsWindow::instance().OpenWindow("Narrative");
    ASSERT_TRUE(sql && narrative);
    ASSERT_NE(sql->windowTitle(), narrative->windowTitle());
    const auto frameOf = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
    main.area()->setActiveSubWindow(frameOf(sql));
    EXPECT_EQ(StatusText(), sql->windowTitle());
    main.area()->setActiveSubWindow(frameOf(narrative));
    EXPECT_EQ(StatusText(), narrative->windowTitle());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&main, &activate);
    EXPECT_EQ(StatusText(), narrative->windowTitle());

    narrative->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(narrative.isNull());
    EXPECT_EQ(forms::windowList(main.area()), QStringList{sql->windowTitle()});
    clsWindow::instance().Reset();
}
