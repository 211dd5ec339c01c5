#include "fennic/graphs/graphprint.h"

#include "fennic/frame/bascommon.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace fennic {

namespace {

const QString kNoPrinter = QStringLiteral("No printer is installed.");
const QString kBadCopies = QStringLiteral("Copies must be a whole number of 1 or more.");
const QString kBadCustom =
    QStringLiteral("Margins, width and height must be numbers, and the width and height more than 0.");

// The value of a typed number; nothing when the text does not begin with one.
std::optional<double> numberOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() ||
        !(t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')))
        return std::nullopt;
    bool any = false;
    for (QChar c : t) {
        if (c.isDigit()) any = true;
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+'))) break;
    }
    if (!any) return std::nullopt;
    return vb::Val(t);
}

} // namespace

std::optional<int> CopiesOf(const QString& text) {
    const std::optional<double> n = numberOf(text);
    if (!n) return std::nullopt;
    const double copies = vb::Round(*n);
    if (copies < 1 || copies > 32767) return std::nullopt;
    return static_cast<int>(copies);
}

frmGraphPrint::frmGraphPrint(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmGraphPrint"));
    setWindowTitle(QStringLiteral("Print Graph Setup"));
    setModal(true);

    auto group = [this](int index, const QString& caption) {
        fraGen[index] = forms::named(new QGroupBox(caption, this), QStringLiteral("fraGen"), index);
        return fraGen[index];
    };
    auto options = [](QGroupBox* box, QRadioButton** buttons, const QString& name,
                      const QStringList& captions) {
        auto* layout = new QVBoxLayout(box);
        auto* exclusive = new QButtonGroup(box);
        for (int i = 0; i < captions.size(); ++i) {
            buttons[i] = forms::named(new QRadioButton(captions[i], box), name, i);
            exclusive->addButton(buttons[i], i);
            layout->addWidget(buttons[i]);
        }
        return exclusive;
    };
    QButtonGroup* graphGroup =
        options(group(0, QStringLiteral("Options")), optGraph, QStringLiteral("optGraph"),
                {QStringLiteral("Fit To Page"), QStringLiteral("Size of Screen"), QStringLiteral("Custom"),
                 QStringLiteral("Full Page")});
    options(group(3, QStringLiteral("Layout")), optLayout, QStringLiteral("optLayout"),
            {QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    options(group(4, QStringLiteral("Print Style")), optStyle, QStringLiteral("optStyle"),
            {QStringLiteral("Monochrome"), QStringLiteral("Color"), QStringLiteral("Monochrome With Border"),
             QStringLiteral("Color With Border")});
    connect(graphGroup, &QButtonGroup::idClicked, this, &frmGraphPrint::optGraphClick);

    QGroupBox* custom = group(2, QStringLiteral("Custom Settings"));
    auto* customGrid = new QGridLayout(custom);
    const QStringList margins = {QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("0.75"),
                                 QStringLiteral("1"),    QStringLiteral("2"),    QStringLiteral("3"),
                                 QStringLiteral("4"),    QStringLiteral("5")};
    const QStringList sizes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                               QStringLiteral("7"), QStringLiteral("8")};
    auto combo = [&](const QString& name, const QString& caption, const QStringList& entries, int selected,
                     int row, int column) {
        auto* c = forms::named(new QComboBox(custom), name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(entries);
        c->setCurrentIndex(selected);
        customGrid->addWidget(new QLabel(caption, custom), row, column * 3);
        customGrid->addWidget(c, row, column * 3 + 1);
        customGrid->addWidget(new QLabel(QStringLiteral("inch"), custom), row, column * 3 + 2);
        return c;
    };
    cboLeftMargin = combo(QStringLiteral("cboLeftMargin"), QStringLiteral("Left Margin"), margins, 3, 0, 0);
    cboTopMargin = combo(QStringLiteral("cboTopMargin"), QStringLiteral("Top Margin"), margins, 3, 1, 0);
    cboWidth = combo(QStringLiteral("cboWidth"), QStringLiteral("Width"), sizes, 0, 0, 1);
    cboHeight = combo(QStringLiteral("cboHeight"), QStringLiteral("Height"), sizes, 0, 1, 1);

    txtCopies = forms::named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("txtCopies"));
    txtCopies->setAlignment(Qt::AlignCenter);
    txtCopies->setFixedWidth(50);
    cmdPrint = forms::named(new QPushButton(QStringLiteral("&Print"), this), QStringLiteral("cmdPrint"));
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    connect(cmdPrint, &QPushButton::clicked, this, &frmGraphPrint::print);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fraGen[0], 0, 0);
    grid->addWidget(fraGen[3], 0, 1);
    grid->addWidget(fraGen[4], 0, 2);
    grid->addWidget(custom, 1, 0, 1, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Copies"), this));
    bottom->addWidget(txtCopies);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdCancel);
    grid->addLayout(bottom, 2, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    optGraph[3]->setChecked(true);
    optLayout[1]->setChecked(true);
    optStyle[0]->setChecked(true);
    optGraphClick(3);
    adjustSize();
    CenterForm(this);
}

void frmGraphPrint::optGraphClick(int index) {
    fraGen[2]->setEnabled(index == 2);
}

int frmGraphPrint::styleIndex() const {
    for (int i = 0; i < 4; ++i)
        if (optStyle[i]->isChecked()) return i;
    return 0;
}

void frmGraphPrint::print() {
    const std::optional<int> copies = CopiesOf(txtCopies->text());
    if (!copies) {
        forms::msgBox(kBadCopies, forms::Buttons::OK, forms::Icon::Exclamation, windowTitle());
        return;
    }
    if (optGraph[2]->isChecked()) {
        const auto left = numberOf(cboLeftMargin->currentText()), top = numberOf(cboTopMargin->currentText());
        const auto width = numberOf(cboWidth->currentText()), height = numberOf(cboHeight->currentText());
        if (!left || !top || !width || !height || *width <= 0 || *height <= 0) {
            forms::msgBox(kBadCustom, forms::Buttons::OK, forms::Icon::Exclamation, windowTitle());
            return;
        }
    }
    for (int copy = 1; copy <= *copies; ++copy) {
        bool printed = false;
        if (optGraph[0]->isChecked())
            printed = PrintFitToPage();
        else if (optGraph[1]->isChecked())
            printed = PrintScreenSize();
        else if (optGraph[2]->isChecked())
            printed = PrintCustom();
        else
            printed = PrintFullPage();
        // No file named for the PDF: nothing printed, the dialog stays.
        if (!printed && m_cancelled) return;
        if (!printed) {
            // Only the first copy can find no printer; the dialog stays for another try.
            forms::msgBox(kNoPrinter, forms::Buttons::OK, forms::Icon::Exclamation, windowTitle());
            if (copy == 1) return;
            break;
        }
    }
    accept();
}

bool frmGraphPrint::printOwn(int fit) {
    if (!CurrentGraph) return true;
    GraphModel& m = CurrentGraph->model();
    m.SetPrintInfo(12, fit);
    m.PrintStyle = styleIndex();
    m.SetPrintInfo(11, optLayout[1]->isChecked() ? 1 : 0);
    m.SetPrintInfo(1, QVariant());
    CurrentGraph->SetDrawMode(5);
    m_cancelled = CurrentGraph->lastPrintCancelled();
    return CurrentGraph->lastPrintOk();
}

bool frmGraphPrint::PrintFitToPage() {
    return printOwn(1);
}

bool frmGraphPrint::PrintScreenSize() {
    return printOwn(0);
}

bool frmGraphPrint::printInRectangle(double left, double top, double width, double height) {
    if (!CurrentGraph) return true;
    std::unique_ptr<QPrinter> printer = Graph::OpenPrinter(CurrentGraph->model().Tag, &m_cancelled);
    if (!printer) return false;
    printer->setPageOrientation(optLayout[0]->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(printer.get())) return false;
    GraphModel& m = CurrentGraph->model();
    const QRectF page = printer->pageRect(QPrinter::Inch);
    m.SetPrintInfo(1, PainterInfo(&painter));
    m.SetPrintInfo(2, left);
    m.SetPrintInfo(3, top);
    m.SetPrintInfo(4, width);
    m.SetPrintInfo(5, height);
    m.SetPrintInfo(6, static_cast<float>(0));
    m.SetPrintInfo(7, static_cast<float>(0));
    m.SetPrintInfo(8, static_cast<float>(page.width()));
    m.SetPrintInfo(9, static_cast<float>(page.height()));
    m.PrintStyle = styleIndex();
    CurrentGraph->SetDrawMode(5);
    painter.end();
    // The painter is gone with the job.
    m.SetPrintInfo(1, QVariant());
    return true;
}

bool frmGraphPrint::PrintCustom() {
    return printInRectangle(
        numberOf(cboLeftMargin->currentText()).value_or(0), numberOf(cboTopMargin->currentText()).value_or(0),
        numberOf(cboWidth->currentText()).value_or(0), numberOf(cboHeight->currentText()).value_or(0));
}

bool frmGraphPrint::PrintFullPage() {
    const bool portrait = optLayout[0]->isChecked();
    return printInRectangle(0.25f, 0.25f, portrait ? 7.5f : 9.5f, portrait ? 9.5f : 7.5f);
}

} // namespace fennic
