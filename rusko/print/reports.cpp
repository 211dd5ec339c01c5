#include "rusko/print/reports.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/line.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/report/document.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "rusko/print/blocks.h"
#include "rusko/shell/editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>

namespace rusko {

namespace {

// Runs one build step; a failure is shown and the build goes on.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (const PrintError& e) {
        ShowPrintError(e.number(), e.description());
    } catch (const report::Error& e) {
        ShowPrintError(static_cast<int>(e.code()), e.description());
    } catch (const std::exception& e) {
        ShowPrintError(5, QString::fromUtf8(e.what()));
    }
}

const forms::ControlInfo& named(const std::vector<forms::ControlInfo>& walk, const QString& name) {
    for (const forms::ControlInfo& c : walk)
        if (c.index < 0 && c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
    throw controlNotFound(name);
}

template <typename T> T* namedAs(const std::vector<forms::ControlInfo>& walk, const QString& name) {
    auto* w = qobject_cast<T*>(named(walk, name).control);
    if (!w) throw controlNotFound(name);
    return w;
}

const forms::ControlInfo& namedLine(const std::vector<forms::ControlInfo>& walk, const QString& name) {
    const forms::ControlInfo& c = named(walk, name);
    if (!dynamic_cast<const forms::Line*>(c.control))
        throw PrintError(438, QStringLiteral("The control %1 has no X1").arg(name));
    return c;
}

int screenHeightTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? forms::pixelsToTwipsY(s->availableGeometry().height()) : 11000;
}
int screenWidthTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? forms::pixelsToTwipsX(s->availableGeometry().width()) : 15000;
}

// The operational-period cell of a page: the shaded band, its title and the op date with its
// weekday and period on one centred line, heightCut twips less high than the rules leave.
void opPeriodCell(ReportBlocks& b, const std::vector<forms::ControlInfo>& walk, int heightCut) {
    step([&] { b.AddPictureControl(named(walk, QStringLiteral("picOpPeriod"))); });
    step([&] {
        const forms::ControlInfo& title = named(walk, QStringLiteral("lblOpPeriod"));
        auto* label = qobject_cast<QLabel*>(title.control);
        if (!label) throw controlNotFound(QStringLiteral("lblOpPeriod"));
        // The walk's places are on the canvas already: the band's left plus the label's.
        b.AddLabel(title.twips.left(), 195, title.twips.top(), 2310, label->text(), 8, false, 0, 1, Qt::white,
                   0);
    });
    step([&] {
        const QLine left = namedLine(walk, QStringLiteral("linLeftOpPeriod")).ends;
        const QLine right = namedLine(walk, QStringLiteral("linRightOpPeriod")).ends;
        const QLine above = namedLine(walk, QStringLiteral("linAboveOpPeriod")).ends;
        const QLine below = namedLine(walk, QStringLiteral("linBelowOpPeriod")).ends;
        const QString rtf =
            OpPeriodRTF(namedAs<forms::RichTextBox>(walk, QStringLiteral("rtfOpDate"))->textRTF(),
                        namedAs<QLineEdit>(walk, QStringLiteral("txtOpDay"))->text(),
                        namedAs<QComboBox>(walk, QStringLiteral("cboOpPeriod"))->currentText());
        b.AddRichEdit(left.x1() + 15, below.y1() - above.y1() - heightCut, above.y1() + 225,
                      right.x1() - left.x1() - 30, rtf);
    });
}

// Every control of a page that prints, in design order, copied by the first rule that fits.
void copyControls(ReportBlocks& b, const std::vector<forms::ControlInfo>& walk, bool skipRowSelectors,
                  Sheet sheet) {
    for (const forms::ControlInfo& c : walk) {
        const QString upper = c.name.toUpper();
        step([&] {
            if (qobject_cast<forms::RichTextBox*>(c.control)) {
                if (upper == QLatin1String("RTFPG"))
                    b.AddPageBoxControl(c, sheet.number);
                else if (upper == QLatin1String("RTFNUMPG"))
                    b.AddPageBoxControl(c, sheet.count);
                else if (upper != QLatin1String("RTFOPDATE"))
                    b.AddRichTextControl(c);
            } else if (dynamic_cast<forms::Line*>(c.control)) {
                b.AddLineControl(c);
            } else if (qobject_cast<QLabel*>(c.control)) {
                if (c.name != QLatin1String("lblAppliesTo") && c.name != QLatin1String("lblOpPeriod") &&
                    !upper.contains(QLatin1String("HIDDEN")))
                    b.AddLabelControl(c);
            } else if (qobject_cast<QLineEdit*>(c.control)) {
                if (!upper.contains(QLatin1String("HIDDEN")) && c.name != QLatin1String("txtOpDay"))
                    b.AddTextBoxControl(c);
            } else if (qobject_cast<QCheckBox*>(c.control)) {
                if (!(skipRowSelectors && upper.contains(QLatin1String("CHKSELECTROW"))))
                    b.AddCheckBoxControl(c);
            }
        });
    }
}

// Copies one page of an editor into the layout at the page's place.
void copyPage(ReportBlocks& b, IcsFormEditor& editor, int heightCut, bool skipRowSelectors) {
    b.setSource(editor.window());
    const std::vector<forms::ControlInfo> walk = forms::walkControls(editor.picInside());
    opPeriodCell(b, walk, heightCut);
    copyControls(b, walk, skipRowSelectors, SheetOf(editor));
}

QString titleOf(IcsFormEditor& editor) {
    const QString caption = editor.window() ? editor.window()->windowTitle() : QString();
    return caption.isEmpty() ? QStringLiteral("Form ") + editor.typeKey() : caption.simplified();
}

std::vector<QPointer<report::ViewerWindow>>& previews() {
    static std::vector<QPointer<report::ViewerWindow>> windows;
    return windows;
}

} // namespace

void ShowPrintError(int number, const QString& description) {
    forms::setHourglass(false);
    forms::msgBox(QString::number(number) + QLatin1Char(' ') + description, forms::Buttons::OK);
}

report::RuntimeLayout PortraitLayout(IcsFormEditor& editor) {
    report::RuntimeLayout l;
    l.name = titleOf(editor);
    l.detailHeight = 15000;
    l.left = 360;
    l.top = 180;
    l.right = 360;
    l.bottom = 360;
    ReportBlocks b(l);
    copyPage(b, editor, 225, true);
    return l;
}

void CreateReport(IcsFormEditor& editor, const PrintRun& run) {
    Deliver(PortraitLayout(editor), run, QRect(500, 500, 13500, screenHeightTwips() - 1000), 1);
}

report::RuntimeLayout Layout220(IcsFormEditor& page) {
    report::RuntimeLayout l;
    l.name = titleOf(page);
    l.orientation = 2;
    l.detailHeight = 22500;
    l.left = 360;
    l.top = 360;
    l.right = 360;
    l.bottom = 180;
    ReportBlocks b(l);
    // Read in place: neither page comes to the front, and the one in front stays there.
    IcsFormEditor* partner = PartnerPage(&page);
    IcsFormEditor* first = page.typeKey() == QLatin1String("220B") && partner ? partner : &page;
    IcsFormEditor* second = first == &page ? partner : &page;
    copyPage(b, *first, 210, false);
    if (second) {
        copyPage(b, *second, 210, false);
        l.cuts = {11700};
        l.cutsBeginPages = true;
    } else {
        // One page alone fills one printed page, page 2 at the top of it as on the paper form.
        l.detailHeight = 11700;
        if (first->typeKey() == QLatin1String("220B"))
            for (report::ReportObject& o : l.items())
                o.y -= 11700;
    }
    return l;
}

void Create220(IcsFormEditor& page, const PrintRun& run) {
    Deliver(Layout220(page), run, QRect(500, 500, screenWidthTwips() - 1000, screenHeightTwips() - 1000), 2);
}

void Deliver(report::RuntimeLayout layout, const PrintRun& run, const QRect& previewTwips,
             int layoutOrientation) {
    if (run.action != QLatin1String("Print") && run.action != QLatin1String("Preview") &&
        run.action != QLatin1String("Export"))
        return;
    layout.orientation = run.orientation == 2 ? 2 : 1;
    try {
        const auto document = report::Document::create(layout);
        if (run.action == QLatin1String("Export")) {
            document->exportPdf(run.pdfFile);
        } else if (run.action == QLatin1String("Print")) {
            std::unique_ptr<QPrinter> own;
            QPrinter* printer = run.printer;
            if (!printer) {
                own = report::defaultPrinter();
                printer = own.get();
            }
            if (!printer) throw PrintError(482, QStringLiteral("No printer is installed"));
            // The print job, and a PDF file printed to, take the form's name.
            printer->setDocName(layout.name);
            report::printDocument(*document, *printer, report::PrintOptions{std::max<qint32>(1, run.copies)});
        } else {
            auto* window =
                new report::ViewerWindow(QStringLiteral("frmPreview"), QStringLiteral("arvPreview"));
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(layout.name);
            report::ReportViewer* viewer = window->viewer();
            viewer->setExportButtonVisible(false);
            viewer->setDocument(document);
            viewer->setPrintButtonHandler([kept = std::move(layout), layoutOrientation] {
                PrintFromPreview(kept, layoutOrientation);
                return false; // printed here, never by the viewer itself
            });
            window->setGeometry(forms::twipsToPixels(previewTwips));
            window->show();
            previews().push_back(window);
        }
    } catch (const PrintError& e) {
        ShowPrintError(e.number(), e.description());
    } catch (const report::Error& e) {
        ShowPrintError(static_cast<int>(e.code()), e.description());
    }
}

QList<QPointer<report::ViewerWindow>> PreviewWindows() {
    QList<QPointer<report::ViewerWindow>> open;
    auto& all = previews();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.isNull(); }), all.end());
    for (const auto& w : all)
        open << w;
    return open;
}

void PrintFromPreview(const report::RuntimeLayout& layout, int layoutOrientation) {
    auto printer = report::defaultPrinter();
    if (!printer) {
        ShowPrintError(482, QStringLiteral("No printer is installed"));
        return;
    }
    printer->setCopyCount(1);
    printer->setPageOrientation(layoutOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!forms::printDialog(*printer, QStringLiteral("Print"), forms::PrintDialogOptions{true, true})) return;
    const int copies = printer->copyCount();
    const int orientation = forms::printerOrientation(*printer);
    forms::Hourglass wait;
    report::RuntimeLayout chosen = layout;
    chosen.orientation = orientation;
    printer->setDocName(layout.name);
    try {
        report::printDocument(*report::Document::create(chosen), *printer, report::PrintOptions{copies});
    } catch (const report::Error& e) {
        ShowPrintError(static_cast<int>(e.code()), e.description());
    }
}

} // namespace rusko
