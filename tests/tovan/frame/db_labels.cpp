// Labels of rows of the table view on a real database: the red-card positions with the SSN and
// the qualifications, the Monarch packets, the special label's record and page, the T-card's
// lines where they print, and the label commands' walk over the selection.

#include "tests/tovan/frame/framedb.h"

#include "tests/platform/report/reporttest.h"

#include "corvane/redcard.h"
#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/printers.h"
#include "tovan/frame/barcode.h"
#include "tovan/frame/labels.h"
#include "tovan/frame/options.h"
#include "tovan/frame/printing.h"

#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>

using namespace tovan;

namespace {

// A word of a PDF page with its box in points, as pdftotext lays it out.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

class LabelTest : public tovantest::FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        db.exec("UPDATE defaults SET value = 'one' WHERE id = 'mult_inc'");
        db.exec(
            "UPDATE resources SET remarks = NULL, mobdate = '2024-06-30', releasetime = '1899-12-30 18:30', "
            "travelmethod = 'BUS', demobstate = 'OR' WHERE resourceid = 101");
        view = start();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath("page.pdf"));
        printer->setPageSize(QPageSize(QSizeF(4, 3), QPageSize::Inch));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0));
        SetCurrentPrinter(std::move(printer));
        SetPrintJobObserver([this](QPrinter& p) {
            ++jobs;
            QFile::copy(p.outputFileName(), dir.filePath(QStringLiteral("job%1.pdf").arg(jobs)));
        });
    }
    void TearDown() override {
        SetPrintJobObserver({});
        SetCurrentPrinter(nullptr);
        FrameDbTest::TearDown();
    }
    ado::Recordset& rowOf(qint32 resourceId) {
        forms::Grid* grid = view->grd_tableview;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellValue(r, 9).toInt() == resourceId) grid->setRow(r);
        return *view->dat_tableview->recordset();
    }
    frmTableView* view = nullptr;
    QTemporaryDir dir;
    int jobs = 0;
};

TEST_F(LabelTest, RedCardPositionsCarryTheRowTheFirstSsnAndSixteenPairs) {
    const QStringList p = RedCardPositions(rowOf(101), gCheckinConnection, LabelTimes::HoursMinutes);
    ASSERT_EQ(p.size(), 62);
    EXPECT_EQ(p[0], "Bear Ridge");
    EXPECT_EQ(p[2], "C-2");
    EXPECT_EQ(p[3], "Smith Crew");
    EXPECT_EQ(p[6], "7/2/2024");
    EXPECT_EQ(p[7], "07:05");
    EXPECT_EQ(p[8], "SMITH, JOE");
    EXPECT_EQ(p[9], "20");
    EXPECT_EQ(p[18], "123456789");
    EXPECT_EQ(p[19] + "|" + p[20] + "|" + p[21] + "|" + p[22] + "|" + p[23], "FFT1|T|ICT5||");
    EXPECT_EQ(p[51], "6/30/2024");
    EXPECT_EQ(p[55], "18:30");
    EXPECT_EQ(p[61], "");
    const QStringList column = RedCardPositions(rowOf(101), gCheckinConnection, LabelTimes::ColumnText);
    EXPECT_EQ(column[7], "7:05:00 AM");
    EXPECT_EQ(column[55], "6:30:00 PM");
    // No person and no qualification: 19 to 51 empty.
    const QStringList none = RedCardPositions(rowOf(104), gCheckinConnection, LabelTimes::HoursMinutes);
    for (int i = 18; i <= 50; ++i)
        EXPECT_TRUE(none[i].isEmpty()) << i;
    EXPECT_TRUE(corvane::RedCardRecord::write(none, "\\~")
                    .contains("\\ENG3\\" + QString(34, QLatin1Char('\\')) + "\\"));
}

TEST_F(LabelTest, MoreThanSixteenQualificationsCarryTheFirstSixteen) {
    for (int i = 0; i < 18; ++i)
        db.exec(QStringLiteral("INSERT INTO quals (resourceid, kindcode, trainee) VALUES (104, 'K%1', NULL)")
                    .arg(i));
    const QStringList p = RedCardPositions(rowOf(104), gCheckinConnection, LabelTimes::HoursMinutes);
    EXPECT_EQ(p.size(), 62);
    EXPECT_EQ(p[19], "K0");
    EXPECT_EQ(p[49], "K15");
}

TEST_F(LabelTest, MonarchPacketsForTheRow) {
    db.exec(
        "UPDATE resources SET name = 'A \"QUOTED\" {NAME} | X~Y', leadername = NULL WHERE resourceid = 104");
    view->RefreshTableView(frmMain::DefaultOrder());
    const QStringList e = MonarchPackets(rowOf(104), gCheckinConnection);
    ASSERT_EQ(e.size(), 31);
    EXPECT_EQ(e[0], "{I,");
    EXPECT_EQ(e[4], "F,21,A,R,E,200,400,\"KELD\"|");
    EXPECT_EQ(e[13], "B,009,2710,V,5,205,32,2,0,8,L,0|");
    EXPECT_EQ(e[17], "}");
    EXPECT_EQ(e[18], "{");
    EXPECT_EQ(e[19], "B,21,N,1|");
    EXPECT_EQ(e[20], "1,\"E-10.2\"|");
    EXPECT_EQ(e[21], "2,\"A 'QUOTED' (NAME) / X-Y\"|");
    EXPECT_EQ(e[22], "3,\"\"|");
    EXPECT_EQ(e[29], "10,\"Bear Ridge\"|");
    EXPECT_EQ(e[30], "}");
    EXPECT_TRUE(e[28].startsWith("9,\"\\2\\Bear Ridge\\OR-DEF-007\\E-10.2\\A 'QUOTED' (NAME) / X-Y\\CDF\\"));
    EXPECT_TRUE(e[28].endsWith("\\\\~~13~10\"|"));
    EXPECT_TRUE(e[28].contains("\\ENG3\\" + QString(34, QLatin1Char('\\'))));
}

TEST_F(LabelTest, SpecialLabelRecordStandsBelowTheName) {
    gCheckinSettings.top_offset = 0.25f;
    gCheckinSettings.left_offset = 0.5f;
    gCheckinSettings.fontsize2 = 9.5f;
    const PdfSymbolRecord r = SpecialLabelRecord(rowOf(101), gCheckinConnection, "7/4/2024", 0.2);
    EXPECT_FLOAT_EQ(r.x, 0.5f);
    EXPECT_FLOAT_EQ(r.y, 0.45f);
    EXPECT_EQ(r.fontSize, 10);
    EXPECT_EQ(r.caption, "7/4/2024  USFS  ORDEF");
    EXPECT_TRUE(
        r.payload.startsWith("\\2\\Bear Ridge\\OR-DEF-007\\C-2\\Smith Crew\\USFS\\\\7/2/2024\\07:05\\"));
    EXPECT_TRUE(r.payload.endsWith("\\\\~"));
}

TEST_F(LabelTest, WithoutPrintersEveryChoiceIsThePdfFileOutputAndATCardPrintsToTheFileNamed) {
    forms::FixedPrinters none({}, {});
    SetCurrentPrinter(nullptr); // as when the program starts on this machine
    EXPECT_EQ(InstalledPrinterNames(), QStringList{forms::kPdfFilePrinter});
    frmOptions* options = ShowOptions();
    EXPECT_EQ(options->txt_default_printer->findText(forms::kPdfFilePrinter), 0);
    options->close();
    gCheckinSettings.enable_prt = QStringLiteral("monarch");
    gCheckinSettings.fontname = QStringLiteral("Liberation Sans");
    gCheckinSettings.fontsize1 = 12;
    gCheckinSettings.fontsize2 = 8;
    forms::Grid* grid = view->grd_tableview;
    grid->clearSelectedRows();
    rowOf(105);
    grid->selectBookmark(grid->bookmark());
    testsupport::TestDialogScript script;
    script.file(dir.filePath("first.pdf")).file(dir.filePath("second.pdf"));
    PrintTCardLabels();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().kind, forms::DialogKind::SaveFile);
    EXPECT_EQ(script.last().title, forms::kPdfFilePrinter);
    EXPECT_EQ(script.last().defaultText, "T-Card O-1.pdf");
    ASSERT_EQ(jobs, 1);
    bool request = false;
    for (const Word& w : pdfWords(dir.filePath("first.pdf")))
        request = request || w.text == "O-1";
    EXPECT_TRUE(request);
    // The next T-card asks again rather than overwrite the first.
    PrintTCardLabels();
    EXPECT_EQ(jobs, 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("second.pdf")));
    // Printer Setup's "Print to File (PDF)" on a machine with printers: the same.
    forms::FixedPrinters some({"Office"}, "Office", dir.path());
    SetCurrentPrinter(nullptr);
    script.print({forms::kPdfFilePrinter}).file(dir.filePath("third.pdf"));
    MainForm()->mnuPrinterSetup();
    PrintTCardLabels();
    EXPECT_EQ(jobs, 3);
    EXPECT_TRUE(QFile::exists(dir.filePath("third.pdf")));
}

// A new database holds no label font rows: the T-card and the special label still print text
// a reader can read, and the PDF file output prints on Letter as the suite's reports do.
TEST_F(LabelTest, NewDatabaseLabelsPrintReadableTextOnLetter) {
    ASSERT_EQ(gCheckinSettings.fontsize1, 0);
    ASSERT_EQ(gCheckinSettings.fontsize2, 0);
    ASSERT_TRUE(gCheckinSettings.fontname.isEmpty());
    forms::FixedPrinters none({}, {});
    SetCurrentPrinter(nullptr);
    forms::Grid* grid = view->grd_tableview;
    grid->clearSelectedRows();
    rowOf(101);
    grid->selectBookmark(grid->bookmark());
    struct Case {
        const char* setting; // enable_prt
        const char* menu;
        const char* word; // printed in the first line
    };
    for (const Case& c : {Case{"regular", "mnu_file(9)", "C-2"}, Case{"special", "mnu_file(8)", "Smith"}}) {
        gCheckinSettings.enable_prt = QString::fromLatin1(c.setting);
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(c.setting));
        testsupport::TestDialogScript script;
        script.file(pdf);
        MainForm()->menuItem(QString::fromLatin1(c.menu))->trigger();
        ASSERT_TRUE(QFile::exists(pdf)) << c.setting;
        EXPECT_TRUE(reporttest::pdfInfo(pdf).contains("612 x 792")) << reporttest::pdfInfo(pdf).toStdString();
        bool found = false;
        for (const Word& w : pdfWords(pdf)) {
            if (w.text != QLatin1String(c.word)) continue;
            found = true;
            EXPECT_GT(w.yMax - w.yMin, 8) << c.setting; // points
        }
        EXPECT_TRUE(found) << c.setting;
    }
}

TEST_F(LabelTest, SpecialLabelPagePrintsTheNameAndTheCaption) {
    gCheckinSettings.top_offset = 0.25f;
    gCheckinSettings.left_offset = 0.5f;
    gCheckinSettings.fontsize1 = 14;
    gCheckinSettings.fontsize2 = 8;
    rowOf(101);
    PrintSpecialLabel();
    ASSERT_EQ(jobs, 1);
    const std::vector<Word> words = pdfWords(dir.filePath("job1.pdf"));
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[0].text, "Smith");
    EXPECT_NEAR(words[0].xMin, 36, 1.5); // 0.5 inch
    EXPECT_NEAR(words[0].yMin, 18, 3);   // 0.25 inch, to the top of the line
    bool caption = false;
    for (const Word& w : words)
        caption = caption || w.text == "ORDEF";
    EXPECT_TRUE(caption);
}

TEST_F(LabelTest, TCardLinesAndWhereTheyPrint) {
    gCheckinSettings.fontname = QStringLiteral("Liberation Sans");
    gCheckinSettings.fontsize1 = 14;
    gCheckinSettings.fontsize2 = 10;
    gCheckinSettings.top_offset = 0.25f;
    gCheckinSettings.left_offset = 0.5f;
    db.exec("UPDATE resources SET kindcode = 'COOK', trainee = 'T', leadername = NULL, requestnumber = '' "
            "WHERE resourceid = 105");
    view->RefreshTableView(frmMain::DefaultOrder());
    const TCardText t = TCardLines(rowOf(105), "7/4/2024");
    EXPECT_EQ(t.line1, "  JONES, AMY");
    EXPECT_EQ(t.line2, "");
    EXPECT_EQ(t.line3, "Cook -T");
    EXPECT_EQ(t.line5, "BLM  NVELD        7/4/2024");
    const TCardText crew = TCardLines(rowOf(101), "7/4/2024");
    EXPECT_EQ(crew.line1, "C-2  Smith Crew");
    EXPECT_EQ(crew.line2, "SMITH, JOE");
    EXPECT_EQ(crew.line3, "Crew, Type 2");
    EXPECT_EQ(crew.line5, "USFS  ORDEF    BUS    7/4/2024");
    PrintTCard();
    ASSERT_EQ(jobs, 1);
    const std::vector<Word> w = pdfWords(dir.filePath("job1.pdf"));
    auto find = [&](const char* text) {
        for (const Word& word : w)
            if (word.text == QLatin1String(text)) return word;
        ADD_FAILURE() << "no word " << text;
        return Word{};
    };
    const Word c2 = find("C-2"), smith = find("Smith"), joe = find("JOE"), crewWord = find("Crew,"),
               usfs = find("USFS");
    EXPECT_NEAR(c2.xMin, 36, 1.5);
    // Lines 2 and 3 start under the name; line 5 at the left edge again.
    EXPECT_NEAR(find("SMITH,").xMin, smith.xMin, 1.5);
    EXPECT_NEAR(crewWord.xMin, smith.xMin, 1.5);
    EXPECT_NEAR(usfs.xMin, 36, 1.5);
    // The first gap is the bold 14-point line, the later ones 10-point lines; line 4 is empty.
    const double firstGap = joe.yMin - smith.yMin, laterGap = crewWord.yMin - joe.yMin;
    EXPECT_GT(firstGap, laterGap);
    EXPECT_NEAR(usfs.yMin - crewWord.yMin, 2 * laterGap, 1.5);
}

TEST_F(LabelTest, ATCardWithALongCrewNameStaysInsideThePage) {
    gCheckinSettings.fontname = QStringLiteral("Liberation Sans");
    gCheckinSettings.fontsize1 = 14;
    gCheckinSettings.fontsize2 = 10;
    gCheckinSettings.top_offset = 0.25f;
    gCheckinSettings.left_offset = 0.5f;
    // A name that fits once set smaller prints whole; one too long for the least size ends in an ellipsis.
    struct Case {
        const char* name;
        bool whole;
    };
    const Case cases[] = {
        {"Klamath National Forest Hotshot Crew Seven", true},
        {"KLAMATH NATIONAL FOREST HOTSHOTS, HAPPY CAMP RANGER DISTRICT AND SALMON RIVER INTERAGENCY CREW",
         false},
    };
    const double pageRight = 4 * 72;
    for (const Case& c : cases) {
        db.exec(QStringLiteral("UPDATE resources SET name = '%1' WHERE resourceid = 101")
                    .arg(QString::fromUtf8(c.name)));
        view->RefreshTableView(frmMain::DefaultOrder());
        const int before = jobs;
        rowOf(101);
        PrintTCard();
        ASSERT_EQ(jobs, before + 1) << c.name;
        const std::vector<Word> words = pdfWords(dir.filePath(QStringLiteral("job%1.pdf").arg(jobs)));
        ASSERT_FALSE(words.empty()) << c.name;
        QStringList line;
        for (const Word& w : words) {
            EXPECT_LE(w.xMax, pageRight) << c.name << ": " << w.text.toStdString();
            if (std::abs(w.yMin - words[0].yMin) < 1) line << w.text;
        }
        const QString printed = line.join(QLatin1Char(' '));
        if (c.whole)
            EXPECT_EQ(printed, QStringLiteral("C-2 ") + QString::fromUtf8(c.name));
        else {
            EXPECT_TRUE(printed.endsWith(QChar(0x2026))) << printed.toStdString();
            EXPECT_TRUE(printed.startsWith(QStringLiteral("C-2 KLAMATH NATIONAL FOREST")))
                << printed.toStdString();
        }
    }
}

TEST_F(LabelTest, CommandsWalkTheSelectionInItsOrderAndLeaveTheLastRowCurrent) {
    forms::Grid* grid = view->grd_tableview;
    gCheckinSettings.enable_prt = QStringLiteral("regular");
    gCheckinSettings.fontname = QStringLiteral("Liberation Sans");
    gCheckinSettings.fontsize1 = 12;
    gCheckinSettings.fontsize2 = 9;
    grid->clearSelectedRows();
    grid->selectBookmark(grid->rowBookmark(3));
    grid->selectBookmark(grid->rowBookmark(0));
    ASSERT_EQ(grid->selectedBookmarks(), (QVariantList{grid->rowBookmark(3), grid->rowBookmark(0)}));
    testsupport::TestDialogScript script;
    PrintBarcodeLabels(); // "regular": nothing printed
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(grid->row(), 0);
    PrintTCardLabels();
    ASSERT_EQ(jobs, 2);
    EXPECT_EQ(pdfWords(dir.filePath("job1.pdf"))[0].text, grid->cellText(3, 0));
    EXPECT_EQ(pdfWords(dir.filePath("job2.pdf"))[0].text, grid->cellText(0, 0));
    EXPECT_EQ(grid->row(), 0);
    grid->clearSelectedRows();
    PrintTCardLabels();
    EXPECT_EQ(jobs, 2);
}

TEST_F(LabelTest, SpecialLabelsGoToThePrinterOfThatExactNameAndTheirSymbolReadsBack) {
    forms::FixedPrinters printers({"Office", "Labels", "labels"}, "Office", dir.path());
    gCheckinSettings.enable_prt = QStringLiteral("special");
    gCheckinSettings.label_prt = QStringLiteral("Labels");
    gCheckinSettings.fontsize1 = 12;
    gCheckinSettings.fontsize2 = 8;
    gCheckinSettings.top_offset = 0.25f;
    gCheckinSettings.left_offset = 0.25f;
    forms::Grid* grid = view->grd_tableview;
    grid->clearSelectedRows();
    grid->selectBookmark(grid->rowBookmark(0));
    testsupport::TestDialogScript script;
    PrintBarcodeLabels();
    ASSERT_EQ(jobs, 1);
    EXPECT_EQ(CurrentPrinter().outputFileName(), printers.pdfPath("Labels"));
    const QString pdf = printers.pdfPath("Labels");
    ASSERT_TRUE(QFile::exists(pdf));
    // The page as the printer would print it, read by a barcode reader.
    QProcess render;
    render.start("pdftoppm", {"-r", "400", "-W", "1800", "-H", "1400", "-gray", "-png", "-singlefile", pdf,
                              dir.filePath("label")});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImageReader reader(dir.filePath("label.png"));
    QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString()
                                 << render.readAllStandardError().toStdString() << render.exitCode();
    image = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view8(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                 static_cast<int>(image.bytesPerLine()));
    const ZXing::Result read =
        ZXing::ReadBarcode(view8, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
    ASSERT_TRUE(read.isValid());
    const QByteArray decoded(reinterpret_cast<const char*>(read.bytes().data()),
                             static_cast<int>(read.bytes().size()));
    const QString expected = corvane::RedCardRecord::write(
        RedCardPositions(rowOf(101), gCheckinConnection, LabelTimes::HoursMinutes), "\\~");
    EXPECT_EQ(QString::fromLatin1(decoded), expected);
    // A name that differs in letter case chooses nothing; "monarch" T-cards stay on the current printer.
    gCheckinSettings.label_prt = QStringLiteral("LABELS");
    SetCurrentPrinter(printers.open("Office"));
    PrintBarcodeLabels();
    EXPECT_EQ(CurrentPrinter().outputFileName(), printers.pdfPath("Office"));
    gCheckinSettings.enable_prt = QStringLiteral("monarch");
    gCheckinSettings.label_prt = QStringLiteral("Labels");
    gCheckinSettings.fontname = QStringLiteral("Liberation Sans");
    PrintTCardLabels();
    EXPECT_EQ(CurrentPrinter().outputFileName(), printers.pdfPath("Office"));
    EXPECT_TRUE(QFile::exists(printers.pdfPath("Office")));
}

} // namespace
