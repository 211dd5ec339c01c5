// The printed ICS 202 from the real editor on a suite database: the report's layout, and the
// main window's Print, Print Preview, toolbar print and PDF Export.

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/line.h"
#include "platform/forms/printers.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/report/document.h"
#include "platform/report/painter.h"
#include "platform/report/viewer.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm202.h"
#include "rusko/print/blocks.h"
#include "rusko/print/browser.h"
#include "rusko/print/commands.h"
#include "rusko/print/html.h"
#include "rusko/print/reports.h"
#include "tests/platform/report/reporttest.h"
#include "tests/rusko/print/fitcheck.h"
#include "tests/rusko/store/storefixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

using namespace rusko;
using report::ReportObject;

namespace ruskotest {
namespace {

const QString kFive(5, ' ');

class PrintTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
        InstallPrinting();
        gPDFFile().clear();
    }
    void TearDown() override {
        for (const auto& w : PreviewWindows())
            delete w.data();
        StoreTest::TearDown();
    }
    // The stored draft 41 of incident 1 on the Day shift, open in front.
    frm202* open202() {
        form("202", 41, 10, "2026-07-04", "1", "gencontrolobj='Hold the ridge'");
        State().gFormType = "202";
        State().gFormID = 41;
        return dynamic_cast<frm202*>(main->DisplayForm());
    }
    static QRect rectOf(const ReportObject& o) { return QRect(o.x, o.y, o.width, o.height); }
    static const ReportObject* withText(const report::RuntimeLayout& l, const QString& text) {
        for (const ReportObject& o : l.items())
            if (o.text == text) return &o;
        return nullptr;
    }
    static QString plain(const QString& rtf) {
        QTextDocument d;
        forms::readRtf(rtf, d);
        return d.toPlainText();
    }
    testsupport::TestDialogScript script;
};

TEST_F(PrintTest, TheFormPrintsItsBandAndEveryControlThatShowsAtItsDesignPlace) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    // Hidden keys in any letter case stay out; a label differing from the picker's only in case prints.
    QWidget* canvas = e->picInside();
    forms::placeTwips(forms::named(new QLabel("key", canvas), "lblHIDDENkey"), 100, 2000, 500, 200);
    forms::placeTwips(forms::named(new QLabel("Applies To", canvas), "lblAppliesTo"), 100, 2300, 900, 200);
    forms::placeTwips(forms::named(new QLabel("APPLIES", canvas), "LBLAPPLIESTO"), 100, 2600, 900, 200);
    e->rtfOpDate()->setText("07/04/26");
    e->findChild<forms::RichTextBox*>("rtfWeather")->setText("6. Weather: clear and dry");
    e->findChild<forms::RichTextBox*>("rtfWeather")->hide();

    const report::RuntimeLayout l = PortraitLayout(*e);
    EXPECT_EQ(l.detailHeight, 15000);
    EXPECT_EQ(QMargins(l.left, l.top, l.right, l.bottom), QMargins(360, 180, 360, 360));
    ASSERT_FALSE(l.items().empty());
    // Labels went behind: the band's rectangle is the first item that is no label.
    const auto band = std::find_if(l.items().begin(), l.items().end(),
                                   [](const ReportObject& o) { return o.kind == ReportObject::Kind::Box; });
    ASSERT_NE(band, l.items().end());
    EXPECT_EQ(rectOf(*band), QRect(0, 840, 10935, 705));
    EXPECT_EQ(band->fill, QColor(0xC0, 0xC0, 0xC0)); // the Day shift's Gray
    const ReportObject* title = withText(l, " 4.  Operational Period");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(rectOf(*title), QRect(75, 885, 2310, 195));
    const auto line = std::find_if(l.items().begin(), l.items().end(), [](const ReportObject& o) {
        return o.kind == ReportObject::Kind::RichText && o.text.contains("Saturday");
    });
    ASSERT_NE(line, l.items().end());
    EXPECT_EQ(rectOf(*line), QRect(15, 1065, 10905, 495));
    EXPECT_EQ(line->text, "07/04/26" + kFive + "Saturday" + kFive + "Day Shift 0600 - 1800" + kFive);
    EXPECT_EQ(line->align, report::Align::Center);

    int checks = 0;
    bool opDateAlone = false, dayAlone = false, weather = false;
    for (const ReportObject& o : l.items()) {
        if (o.kind == ReportObject::Kind::CheckBox) ++checks;
        if (o.text == "07/04/26") opDateAlone = true;
        if (o.text == "Saturday") dayAlone = true;
        if (o.text.startsWith("6. Weather")) weather = true;
        EXPECT_NE(o.text, "txtHidden1");
        EXPECT_NE(o.text, "key");
        EXPECT_NE(o.text, "Applies To");
    }
    EXPECT_EQ(checks, 15);
    EXPECT_FALSE(opDateAlone);
    EXPECT_FALSE(dayAlone);
    EXPECT_TRUE(weather) << "a box hidden at run time still prints";
    EXPECT_NE(withText(l, "APPLIES"), nullptr);
    ASSERT_NE(withText(l, "Hold the ridge"), nullptr);
    EXPECT_EQ(rectOf(*withText(l, "Hold the ridge")), QRect(15, 1575, 10920, 4290));
    // The page number, one digit, prints with a blank after it.
    const auto page = std::find_if(l.items().begin(), l.items().end(), [](const ReportObject& o) {
        return QRect(o.x, o.y, o.width, o.height) == QRect(8580, 13590, 345, 330);
    });
    ASSERT_NE(page, l.items().end());
    EXPECT_EQ(plain(page->rtf), "1 ");

    // One page; the texts read back where they were placed, in page twips.
    const auto doc = report::Document::create(l);
    EXPECT_EQ(doc->pageCount(), 1);
    bool found = false;
    for (const auto& t : doc->pageTexts(0))
        if (t.text == "Hold the ridge") found = t.rect == QRect(360 + 15, 180 + 1575, 10920, 4290);
    EXPECT_TRUE(found);
}

TEST_F(PrintTest, AStepThatFailsIsOneMessageAndTheRestStillPrints) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    delete e->line("linBelowOpPeriod");
    script.answer(forms::Answer::OK);
    const report::RuntimeLayout l = PortraitLayout(*e);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "730 Control 'linBelowOpPeriod' not found");
    EXPECT_NE(withText(l, "Hold the ridge"), nullptr);
    EXPECT_NE(withText(l, " 4.  Operational Period"), nullptr);
}

TEST_F(PrintTest, WithNothingPrintableInFrontEachCommandRefuses) {
    struct Case {
        void (*command)();
        const char* message;
    };
    const std::vector<Case> cases = {
        {&mnuPrint_Click, "Please select a form to print."},
        {&mnuPrintPreview_Click, "Please select a form to preview."},
        {&PrintFromToolbar, "Please select a form to print."},
        {&mnuPDFExport_Click, "Please open a form to export."},
    };
    reporttest::PrintToFile printed;
    for (const Case& c : cases) {
        script.answer(forms::Answer::OK);
        c.command();
        EXPECT_EQ(script.last().text, c.message);
    }
    main->mnu203Template_Click();
    for (const Case& c : cases) {
        script.answer(forms::Answer::OK);
        c.command();
        EXPECT_EQ(script.last().text, c.message);
    }
    EXPECT_TRUE(printed.jobs().isEmpty());
    EXPECT_TRUE(PreviewWindows().isEmpty());
}

TEST_F(PrintTest, PrintTakesTheCopiesAndOrientationChosenOnThePrinterChosen) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    reporttest::PrintToFile printed;
    forms::PrintChoice choice;
    choice.copies = 3;
    choice.orientation = 2;
    script.print(choice);
    mnuPrint_Click();
    const forms::ShownDialog& box = script.last();
    EXPECT_EQ(box.kind, forms::DialogKind::Print);
    EXPECT_EQ(box.orientation, 1);
    EXPECT_EQ(box.copies, 1);
    EXPECT_FALSE(box.printToFile);
    EXPECT_FALSE(box.selection);
    ASSERT_EQ(printed.jobs().size(), 1);
    const QString info = reporttest::pdfInfo(printed.jobs().front());
    EXPECT_TRUE(info.contains("792 x 612")) << info.toStdString();
    // The portrait layout on a landscape sheet runs over two pages.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(reporttest::pdfText(printed.jobs().front()).contains("Hold the ridge"));

    // Cancel prints nothing.
    script.cancel();
    mnuPrint_Click();
    EXPECT_EQ(printed.jobs().size(), 1);
    // The toolbar prints at once, one portrait copy.
    PrintFromToolbar();
    ASSERT_EQ(printed.jobs().size(), 2);
    EXPECT_TRUE(reporttest::pdfInfo(printed.jobs()[1]).contains("612 x 792"));
}

// Without a printer the print goes to a PDF file, first offered under the form's name (it was
// offered as "Print to File (PDF).pdf", the printer's name, for every form).
TEST_F(PrintTest, WithoutAPrinterTheFileOfferedIsNamedForTheForm) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    const forms::FixedPrinters none({}, {});
    QTemporaryDir dir;
    script.print(forms::PrintChoice{});
    script.file(dir.filePath("printed.pdf"));
    mnuPrint_Click();
    const forms::ShownDialog& box = script.last();
    ASSERT_EQ(box.kind, forms::DialogKind::SaveFile);
    const QString offered = QFileInfo(box.defaultText).fileName();
    EXPECT_TRUE(offered.contains("202") && !offered.startsWith(forms::kPdfFilePrinter))
        << offered.toStdString();
    EXPECT_TRUE(reporttest::pdfText(dir.filePath("printed.pdf")).contains("Hold the ridge"));
}

TEST_F(PrintTest, PdfExportWritesTheFormAsItStandsAndNothingElseWritesIt) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    auto* objectives = e->findChild<forms::RichTextBox*>("rtfObjectives");
    objectives->setFocus();
    Q_EMIT objectives->GotFocus();
    objectives->setText("Hold the ridge and the road");
    ASSERT_TRUE(e->bFormChanged);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("Form 202.pdf");
    script.file(pdf);
    mnuPDFExport_Click();
    EXPECT_EQ(script.last().title, "PDF Export");
    EXPECT_EQ(script.last().filter, "PDF|*.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(reporttest::pdfText(pdf).contains("Hold the ridge and the road"));
    EXPECT_TRUE(e->bFormChanged) << "an export saves nothing";
    EXPECT_EQ(gPDFFile(), pdf);

    // Print and preview afterwards write no PDF; the next export proposes the last file.
    QFile::remove(pdf);
    reporttest::PrintToFile printed;
    e->bFormChanged = false;
    PrintFromToolbar();
    mnuPrintPreview_Click();
    EXPECT_FALSE(QFile::exists(pdf));
    script.cancel();
    mnuPDFExport_Click();
    EXPECT_EQ(script.last().defaultText, pdf);
    EXPECT_EQ(gPDFFile(), pdf) << "kept after a cancel";
    EXPECT_FALSE(QFile::exists(pdf));

    // A folder that is not there: the file and the reason, and no file.
    const QString missing = dir.filePath("gone/Form 202.pdf");
    script.file(missing).answer(forms::Answer::OK);
    mnuPDFExport_Click();
    EXPECT_TRUE(script.last().text.contains(missing)) << script.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(PrintTest, ThePreviewStandsOnItsOwnAndPrintsTheFormItShows) {
    frm202* e = open202();
    ASSERT_NE(e, nullptr);
    mnuPrintPreview_Click();
    const auto windows = PreviewWindows();
    ASSERT_EQ(windows.size(), 1);
    report::ViewerWindow* w = windows.front();
    EXPECT_EQ(w->parentWidget(), nullptr) << "not in the main window's area";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->viewer()->pageCount(), 1);
    EXPECT_FALSE(w->viewer()->exportButtonVisible());
    EXPECT_EQ(main->area()->subWindowList().size(), 1);

    // The editor closes; the preview's Print still prints the form it shows, in landscape.
    e->bFormChanged = false;
    main->activeFrame()->close();
    reporttest::PrintToFile printed;
    forms::PrintChoice choice;
    choice.copies = 2;
    choice.orientation = 2;
    script.print(choice);
    w->viewer()->printReport();
    EXPECT_EQ(script.last().orientation, 1);
    ASSERT_EQ(printed.jobs().size(), 1);
    EXPECT_TRUE(reporttest::pdfText(printed.jobs().front()).contains("Hold the ridge"));
    EXPECT_TRUE(reporttest::pdfInfo(printed.jobs().front()).contains("792 x 612"));
    // Cancelled: nothing. No printer: the number and description, the preview stays.
    script.cancel();
    w->viewer()->printReport();
    EXPECT_EQ(printed.jobs().size(), 1);
    {
        reporttest::PrintToFile none(false);
        script.answer(forms::Answer::OK);
        w->viewer()->printReport();
        EXPECT_EQ(script.last().text, "482 No printer is installed");
    }
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PrintTest, TheDivisionListMovesLeftAndLeavesItsRowSelectorsOut) {
    form("204", 61, 10, "2026-07-04", "1");
    State().gFormType = "204";
    State().gFormID = 61;
    QWidget* w = main->DisplayForm();
    IcsFormEditor* e = EditorOf(w);
    ASSERT_NE(e, nullptr);
    e->rtfOpDate()->setText("07/04/26");
    const report::RuntimeLayout l = PortraitLayout(*e);
    const auto line = std::find_if(l.items().begin(), l.items().end(), [](const ReportObject& o) {
        return o.kind == ReportObject::Kind::RichText && o.text.contains("Saturday");
    });
    ASSERT_NE(line, l.items().end());
    EXPECT_EQ(rectOf(*line), QRect(4395, 705, 7035, 255));
    const ReportObject* band = withText(l, resourcesAssignedCaption());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text.size(), 121);
    int checks = 0;
    for (const ReportObject& o : l.items()) {
        if (o.kind == ReportObject::Kind::CheckBox) ++checks;
    }
    // The left border at 105 on the editor prints at 0.
    EXPECT_NE(std::find_if(l.items().begin(), l.items().end(),
                           [](const ReportObject& o) {
                               return o.kind == ReportObject::Kind::Line && o.x == 0 && o.y == 0 &&
                                      o.height == 14325;
                           }),
              l.items().end());
    EXPECT_EQ(checks, 0) << "the twenty row selectors stay out";
}

TEST_F(PrintTest, BothPagesOfTheAirSummaryPrintOneBelowTheOtherWhicheverIsInFront) {
    form("220", 51, 10, "2026-07-04");
    State().gFormType = "220B";
    State().gFormID = 51;
    main->DisplayForm();
    IcsFormEditor* page2 = main->activeEditor();
    ASSERT_NE(page2, nullptr);
    ASSERT_EQ(page2->typeKey(), "220B");
    IcsFormEditor* page1 = PartnerPage(page2);
    ASSERT_NE(page1, nullptr);
    page1->rtfOpDate()->setText("07/04/26");
    page2->rtfOpDate()->setText("07/04/26");
    page1->rtfPg()->setText("1");
    page2->rtfPg()->setText("2");

    const report::RuntimeLayout l = Layout220(*page2);
    EXPECT_EQ(main->activeEditor(), page2) << "the page in front stays in front";
    EXPECT_EQ(l.detailHeight, 22500);
    EXPECT_EQ(QMargins(l.left, l.top, l.right, l.bottom), QMargins(360, 360, 360, 180));
    std::vector<QRect> cells;
    for (const ReportObject& o : l.items())
        if (o.kind == ReportObject::Kind::RichText && o.text.contains("Saturday")) cells.push_back(rectOf(o));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].height(), 315);
    EXPECT_EQ(cells[0].top(), 735);
    EXPECT_EQ(cells[1], cells[0].translated(0, 11700)) << "page 1 first, page 2 one page lower";
    // Each page's number on its own printed page.
    const auto doc = report::Document::create(l);
    ASSERT_EQ(doc->pageCount(), 2);
    QStringList pages;
    for (int p = 0; p < 2; ++p) {
        QStringList texts;
        for (const auto& t : doc->pageTexts(p))
            texts << t.text;
        pages << texts.join('|');
    }
    EXPECT_TRUE(pages[0].contains("Saturday"));
    EXPECT_TRUE(pages[1].contains("Saturday"));
    // Page 2's top border opens page 2: page 1 ends above it, with nothing at its foot.
    const QSize size = doc->pageSizeTwips();
    QImage first(size.width() / 15, size.height() / 15, QImage::Format_RGB32);
    first.fill(Qt::white);
    {
        QPainter p(&first);
        p.scale(1 / 15.0, 1 / 15.0);
        doc->renderPage(p, 0);
    }
    const int foot = (l.top + 11700) / 15;
    int inked = 0;
    for (int y = foot - 3; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (first.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
    EXPECT_EQ(inked, 0) << "ink at the foot of page 1";
    // PDF Export of the pair: Letter landscape, two pages.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("220.pdf");
    script.file(pdf);
    mnuPDFExport_Click();
    const QString info = reporttest::pdfInfo(pdf);
    EXPECT_TRUE(info.contains("792 x 612")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_EQ(main->activeEditor(), page2);
}

TEST_F(PrintTest, OnePageOfTheAirSummaryWithoutTheOtherPrintsOnOnePageAtItsTop) {
    form("220", 51, 10, "2026-07-04");
    State().gFormType = "220";
    State().gFormID = 51;
    main->DisplayForm();
    IcsFormEditor* page1 = main->activeEditor();
    ASSERT_NE(page1, nullptr);
    IcsFormEditor* page2 = PartnerPage(page1);
    ASSERT_NE(page2, nullptr);
    page1->rtfOpDate()->setText("07/04/26");
    page2->rtfOpDate()->setText("07/04/26");
    // Each page in turn with the other out of the area.
    for (IcsFormEditor* alone : {page1, page2}) {
        IcsFormEditor* other = alone == page1 ? page2 : page1;
        QMdiSubWindow* frame = LiveFrame(other->window());
        ASSERT_NE(frame, nullptr);
        frame->hide();
        ASSERT_EQ(PartnerPage(alone), nullptr);
        const report::RuntimeLayout l = Layout220(*alone);
        const auto doc = report::Document::create(l);
        EXPECT_EQ(doc->pageCount(), 1) << alone->typeKey().toStdString();
        int cells = 0;
        for (const ReportObject& o : l.items())
            if (o.kind == ReportObject::Kind::RichText && o.text.contains("Saturday")) {
                ++cells;
                EXPECT_EQ(o.y, 735) << "the op period cell at its place on the page";
            }
        EXPECT_EQ(cells, 1) << "nothing twice";
        frame->show();
    }
}

TEST_F(PrintTest, ALongEntryInEveryOneLineCellPrintsWholeOrEndsInAnEllipsis) {
    const QChar ellipsis(0x2026);
    QTemporaryDir dir;
    for (const char* type : {"202", "203", "204", "205", "206", "220"}) {
        main->NewForm(type);
        IcsFormEditor* e = main->activeEditor();
        ASSERT_NE(e, nullptr) << type;
        QList<IcsFormEditor*> pages = {e};
        if (QLatin1String(type) == QLatin1String("220")) pages << PartnerPage(e);
        // Each cell's entry begins and ends with a word of its own, so the page shows which
        // cell lost its end.
        struct Entry {
            QWidget* cell;
            QRect at; // where it prints
            QString text;
        };
        std::vector<Entry> entries;
        for (IcsFormEditor* page : pages)
            for (const forms::ControlInfo& c : forms::walkControls(page->picInside())) {
                const bool printed = !c.name.contains("hidden", Qt::CaseInsensitive) &&
                                     c.name != "txtOpDay" && c.name.compare("rtfOpDate", Qt::CaseInsensitive);
                if (!printed || c.twips.height() > 450) continue;
                const QString n = QString::number(entries.size());
                const QString entry =
                    "Q" + n + "start Alexandra Konstantinopoulou of the Northern Q" + n + "end";
                QRect at = c.twips.translated(0, page->typeKey() == "220B" ? 11700 : 0);
                if (auto* box = qobject_cast<forms::RichTextBox*>(c.control)) {
                    box->setText(entry);
                    if (QLatin1String(type) == QLatin1String("204")) at.translate(-105, 0);
                } else if (auto* edit = qobject_cast<QLineEdit*>(c.control)) {
                    edit->setText(entry);
                } else {
                    continue;
                }
                entries.push_back({c.control, at, {}});
            }
        ASSERT_GT(entries.size(), 5u) << type;
        // What each cell holds now: the ICS 220's pages share their header fields.
        for (Entry& entry : entries)
            entry.text = qobject_cast<forms::RichTextBox*>(entry.cell)
                             ? qobject_cast<forms::RichTextBox*>(entry.cell)->text()
                             : qobject_cast<QLineEdit*>(entry.cell)->text();
        const report::RuntimeLayout l = pages.size() == 2 ? Layout220(*e) : PortraitLayout(*e);
        QStringList whole, cut;
        for (const Entry& entry : entries) {
            const QString start = entry.text.section(' ', 0, 0);
            const auto item = std::find_if(l.items().begin(), l.items().end(), [&](const ReportObject& o) {
                return rectOf(o) == entry.at && o.kind != ReportObject::Kind::Box && !o.text.isEmpty();
            });
            ASSERT_NE(item, l.items().end()) << type << " " << start.toStdString();
            if (item->kind == ReportObject::Kind::RichText) {
                EXPECT_TRUE(endsInsideItsBox(*item)) << type << " " << start.toStdString();
            } else {
                EXPECT_LE(report::detail::lineWidth(item->font, item->text), item->width)
                    << start.toStdString();
            }
            if (item->text == entry.text) {
                whole << entry.text.section(' ', -1);
            } else {
                EXPECT_TRUE(item->text.endsWith(ellipsis)) << item->text.toStdString();
                EXPECT_TRUE(entry.text.startsWith(item->text.chopped(1))) << item->text.toStdString();
                cut << entry.text.section(' ', -1);
            }
        }
        // The PDF reads back the ends that print and none that were cut.
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(type));
        script.file(pdf);
        mnuPDFExport_Click();
        const QString text = reporttest::pdfText(pdf);
        for (const QString& end : whole)
            EXPECT_TRUE(text.contains(end)) << type << " " << end.toStdString();
        for (const QString& end : cut)
            EXPECT_FALSE(text.contains(end)) << type << " " << end.toStdString();
        EXPECT_EQ(text.count(ellipsis), cut.size()) << type;
        for (IcsFormEditor* page : pages)
            page->bFormChanged = false;
        main->activeFrame()->close();
    }
}

// A new form, a copy (its page number emptied) and a stored form without page numbers, opened
// again: each printed sheet's page line reads "Page n of m", and so does the page of its HTML
// preview.
TEST_F(PrintTest, EveryFormPrintsItsPageLineNewCopiedAndReprinted) {
    const QRegularExpression pageLine("Page\\s*(\\S*)\\s+of\\s+(\\d*)");
    const QRegularExpression tag("<[^>]*>");
    struct Type {
        const char* type;
        std::vector<void (*)()> html; // one per sheet
    };
    const Type types[] = {{"202", {&Show202HTML}}, {"203", {&Show203HTML}},
                          {"204", {&Show204HTML}}, {"205", {&Show205HTML}},
                          {"206", {&Show206HTML}}, {"220", {&Show220HTML, &Show220BHTML}}};
    QTemporaryDir dir;
    int id = 70;
    for (const Type& type : types) {
        const QString t = QLatin1String(type.type);
        const auto opened = [&](const char* how) -> IcsFormEditor* {
            const QString name = QLatin1String(how);
            if (name == "new") {
                main->NewForm(t);
            } else {
                form(t, ++id, 10, "2026-07-04");
                if (name == "copied") {
                    main->Copy(t, id);
                } else {
                    State().gFormType = t;
                    State().gFormID = id;
                    main->DisplayForm();
                }
            }
            return main->activeEditor();
        };
        for (const char* how : {"new", "copied", "reprinted"}) {
            SCOPED_TRACE(t.toStdString() + " " + how);
            IcsFormEditor* e = opened(how);
            ASSERT_NE(e, nullptr);
            const QString pdf = dir.filePath(t + how + ".pdf");
            script.file(pdf);
            mnuPDFExport_Click();
            QStringList sheets = reporttest::pdfText(pdf).split('\f');
            sheets.removeIf([](const QString& s) { return s.trimmed().isEmpty(); });
            const int count = t == "220" ? 2 : 1;
            ASSERT_EQ(sheets.size(), count);
            for (int n = 0; n < count; ++n) {
                const auto m = pageLine.match(sheets[n]);
                ASSERT_TRUE(m.hasMatch()) << sheets[n].toStdString();
                EXPECT_EQ(m.captured(1) + " of " + m.captured(2),
                          QStringLiteral("%1 of %2").arg(n + 1).arg(count));
                type.html[n]();
                const QString page = gHtmlPage();
                const QString cell = page.mid(page.lastIndexOf("Page </FONT>")).section("Forms", 0, 0);
                EXPECT_EQ(QString(cell).remove(tag).replace("&nbsp;", " ").simplified(),
                          QStringLiteral("Page %1 of %2 ICS %3").arg(n + 1).arg(count).arg(t));
                delete frmBrowser::current();
            }
            for (IcsFormEditor* open : OpenEditors())
                open->bFormChanged = false;
            CloseAllForms();
        }
    }
}

TEST_F(PrintTest, TheMasterListPrintsAsARuledTableAndATooWideOneIsRefused) {
    db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
            "assignment, remarks) VALUES (1, 1, 'VHF', 1, 1, 'Command', '151.100', '151.100', '110.9', "
            "'Division A', 'A remark far longer than its column can ever show on one line'), "
            "(2, 0, 'VHF', 1, 2, 'Tactical', '151.200', '151.200', '', 'Division B', '')");
    main->mnuMasterFreq_Click();
    auto* grid = main->activeFrame()->widget()->findChild<forms::Grid*>("tdbMasterFreq");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setFirstVisibleColumn(4);
    const int scrolled = grid->firstVisibleColumn();
    grid->setRow(1);
    const auto l = MasterFrequencyLayout(*grid, "Alpha");
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(grid->firstVisibleColumn(), scrolled);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_NE(withText(*l, "Master Frequency List - Alpha"), nullptr);
    for (const char* heading :
         {"Show", "System", "Group", "Channel", "RFunction", "RX", "TX", "Tone", "Assignment", "Remarks"})
        EXPECT_NE(withText(*l, heading), nullptr) << heading;
    std::vector<bool> ticks;
    for (const ReportObject& o : l->items())
        if (o.kind == ReportObject::Kind::CheckBox) ticks.push_back(o.checked);
    EXPECT_EQ(ticks, std::vector<bool>({true, false}));
    const ReportObject* remark =
        withText(*l, "A remark far longer than its column can ever show on one line");
    ASSERT_NE(remark, nullptr);
    EXPECT_FALSE(remark->wrap);
    // Sorted order kept: the rows follow the grid.
    EXPECT_LT(withText(*l, "Division A")->y, withText(*l, "Division B")->y);

    // Print Preview opens it; too wide, the two lines and nothing else.
    mnuPrintPreview_Click();
    ASSERT_EQ(PreviewWindows().size(), 1);
    EXPECT_EQ(PreviewWindows().front()->viewer()->pageCount(), 1);
    double total = 0;
    for (int i = 1; i < grid->columnCount(); ++i)
        total += grid->column(i)->width();
    grid->column(10)->setWidth(grid->column(10)->width() + (14506 - total));
    script.answer(forms::Answer::OK);
    mnuPrintPreview_Click();
    EXPECT_EQ(script.last().text, "The Master Frequency List is too wide to print.\r\n"
                                  "Please reduce the width of the columns and try again.");
    EXPECT_EQ(PreviewWindows().size(), 1);
}

} // namespace
} // namespace ruskotest
