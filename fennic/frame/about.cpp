#include "fennic/frame/about.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/outsidetools.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/printers.h"
#include "platform/forms/twips.h"
#include "platform/report/report.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace fennic {

QString SelectedPrinter;
qint16 PrintCopies = 0;
bool PrinterCancelled = false;

namespace {

QString g_currentPrinter;
bool g_chosen = false;
int g_copies = 1;

} // namespace

void ResetPrinters() {
    SelectedPrinter.clear();
    PrintCopies = 0;
    PrinterCancelled = false;
    g_currentPrinter.clear();
    g_chosen = false;
    g_copies = 1;
}

QString CurrentPrinterName() {
    return g_chosen ? g_currentPrinter : forms::installedPrinters().defaultName();
}

int CurrentPrinterCopies() {
    return g_copies;
}

void SetCurrentPrinter(const QString& name, int copies) {
    g_currentPrinter = name;
    g_chosen = true;
    // Copies empty or 0 mean one.
    g_copies = copies > 0 ? copies : 1;
}

std::unique_ptr<QPrinter> OpenCurrentPrinter() {
    std::unique_ptr<QPrinter> p = forms::installedPrinters().open(CurrentPrinterName());
    if (p) p->setCopyCount(g_copies);
    return p;
}

void UseCurrentPrinterForReports() {
    report::setPrinterFactory([] { return OpenCurrentPrinter(); });
}

void StartSysInfo() {
    if (!StartSystemInfoTool())
        forms::msgBox(QStringLiteral("System Information Is Unavailable At This Time"), forms::Buttons::OK);
}

QDialog* ShowAbout(QWidget* parent) {
    auto* about = new QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    about->setObjectName(QStringLiteral("frmAbout"));
    about->setAttribute(Qt::WA_DeleteOnClose);
    forms::setTag(about, QStringLiteral("About"));
    about->setWindowTitle(QStringLiteral("About Fennic"));
    about->setFixedSize(forms::twipsToPixels(QSize(4920, 2610)));
    auto* grid = new QGridLayout(about);
    auto* icon = forms::named(new QLabel(about), QStringLiteral("picIcon"));
    const QIcon appIcon = parent ? parent->windowIcon() : QIcon();
    icon->setPixmap(
        (appIcon.isNull() ? about->style()->standardIcon(QStyle::SP_ComputerIcon) : appIcon).pixmap(48));
    about->setWindowIcon(appIcon);
    auto* name = forms::named(new QLabel(QStringLiteral("Fennic"), about), QStringLiteral("lblProductName"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    name->setFont(f);
    name->setStyleSheet(QStringLiteral("color: #800000"));
    name->setAlignment(Qt::AlignCenter);
    auto* gen2 =
        forms::named(new QLabel(QStringLiteral("Fennic Version:"), about), QStringLiteral("lblGen"), 2);
    auto* version =
        forms::named(new QLabel(SuiteVersion() + ProgramVersion(), about), QStringLiteral("lblVersion"));
    auto* gen0 = forms::named(new QLabel(QStringLiteral("Corvane Database Version:"), about),
                              QStringLiteral("lblGen"), 0);
    // A failed query leaves the database version empty, with no message.
    auto* db = forms::named(new QLabel(GetDatabaseVersion(), about), QStringLiteral("lblDBVersion"));
    auto* ok = forms::named(new QPushButton(QStringLiteral("OK"), about), QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sys =
        forms::named(new QPushButton(QStringLiteral("&System Info..."), about), QStringLiteral("cmdSysInfo"));
    QObject::connect(ok, &QPushButton::clicked, about, &QDialog::close);
    QObject::connect(sys, &QPushButton::clicked, about, [] { StartSysInfo(); });
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(gen2, 1, 1);
    grid->addWidget(version, 1, 2);
    grid->addWidget(gen0, 2, 1);
    grid->addWidget(db, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(sys);
    grid->addLayout(buttons, 3, 0, 1, 3);
    CenterForm(about);
    about->show();
    return about;
}

frmPrinters::frmPrinters(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmPrinters"));
    forms::setTag(this, QStringLiteral("PrinterSelection"));
    setWindowTitle(QStringLiteral("Printer Selection"));
    setMinimumSize(forms::twipsToPixels(QSize(4380, 1425)));
    auto* grid = new QGridLayout(this);
    cboPrinter = forms::named(new QComboBox(this), QStringLiteral("cboPrinter"));
    txtCopies = forms::named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("txtCopies"));
    forms::limitTyping(txtCopies, 2);
    txtCopies->setAlignment(Qt::AlignCenter);
    cmdOk = forms::named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"));
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    lblNone = forms::named(new QLabel(QStringLiteral("No printer is installed on this computer."), this),
                           QStringLiteral("lblNoPrinter"));
    grid->addWidget(new QLabel(QStringLiteral("Printers"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Copies"), this), 0, 1);
    grid->addWidget(cboPrinter, 1, 0);
    grid->addWidget(txtCopies, 1, 1);
    grid->addWidget(lblNone, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    cboPrinter->addItems(forms::installedPrinters().names());
    SetNumericOnly(txtCopies);
    const int at = FindComboString(cboPrinter, CurrentPrinterName());
    cboPrinter->setCurrentIndex(at >= 0 ? at : 0);
    if (!SelectedPrinter.isEmpty()) txtCopies->setText(QString::number(PrintCopies));
    const bool none = cboPrinter->count() == 0;
    cmdOk->setEnabled(!none);
    lblNone->setVisible(none);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmPrinters::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrinters::cancel);
}

void frmPrinters::keyPressEvent(QKeyEvent* event) {
    // Only the two buttons leave the dialog; Esc presses Cancel.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrinters::ok() {
    if (cboPrinter->count() == 0) return;
    PrinterCancelled = false;
    SelectedPrinter = cboPrinter->currentText();
    // Copies empty or 0 mean one.
    PrintCopies = static_cast<qint16>(std::max(1, txtCopies->text().toInt()));
    if (forms::installedPrinters().names().contains(SelectedPrinter))
        SetCurrentPrinter(SelectedPrinter, PrintCopies);
    accept();
}

void frmPrinters::cancel() {
    PrinterCancelled = true;
    reject();
}

void PrintSetup() {
    std::unique_ptr<QPrinter> printer = OpenCurrentPrinter();
    if (!printer) printer = std::make_unique<QPrinter>();
    printer->setCopyCount(CurrentPrinterCopies());
    // Nothing is printed here: the choice is only kept. Cancel changes nothing.
    forms::PrintDialogOptions options;
    options.acceptCaption = QStringLiteral("&OK");
    if (!forms::printDialog(*printer, QStringLiteral("Print Setup"), options)) return;
    const QString name = printer->printerName().isEmpty() ? CurrentPrinterName() : printer->printerName();
    SetCurrentPrinter(name, printer->copyCount());
}

} // namespace fennic
