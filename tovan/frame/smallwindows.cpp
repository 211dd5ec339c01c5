#include "tovan/frame/smallwindows.h"

#include "corvane/version.h"
#include "platform/forms/controls.h"
#include "platform/forms/twips.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovan {

namespace {

QLabel* label(QWidget* parent, const QString& text, bool centred, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setWordWrap(true);
    if (centred) l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

QRect CentredOver(const QRect& main, const QSize& own) {
    const int top = std::max(0, main.top() + (main.height() - own.height()) / 2);
    const int left = std::max(0, main.left() + (main.width() - own.width()) / 2);
    return {QPoint(left, top), own};
}

void CentreOver(QWidget* window, const QWidget* over) {
    if (!over) over = MainForm();
    if (!over) return;
    window->move(CentredOver(over->frameGeometry(), window->size()).topLeft());
}

QString ProgramVersionText(const QString& release) {
    const QStringList parts = release.split(QLatin1Char('.'));
    auto two = [](const QString& part) -> QString {
        return part.size() < 2 ? QStringLiteral("0") + part : part;
    };
    return parts.value(0) + QLatin1Char('.') + two(parts.value(1)) + QLatin1Char('.') + two(parts.value(2));
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_about"));
    setWindowTitle(QStringLiteral("About Tovan"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("vsElastic"));
    v->addWidget(label(this, QStringLiteral("Corvane  Tovan"), true));
    v->addWidget(label(this, QStringLiteral("Tovan"), true));
    lbl_tovanrev =
        label(this, QStringLiteral("Version Number ") + ProgramVersionText(corvane::suiteRelease()), true,
              QStringLiteral("lbl_tovanrev"));
    lbl_corvanerev = label(this, QStringLiteral("(Corvane build ") + gSuiteBuildText + QLatin1Char(')'), true,
                           QStringLiteral("lbl_corvanerev"));
    lbl_dbrev = label(this, QStringLiteral("(DB rev ") + gCheckinDatabaseVersion + QLatin1Char(')'), true,
                      QStringLiteral("lbl_dbrev"));
    v->addWidget(lbl_tovanrev);
    v->addWidget(lbl_corvanerev);
    v->addWidget(lbl_dbrev);
    auto* close = forms::named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(close);
    resize(forms::twipsToPixelsX(3015, this), forms::twipsToPixelsY(2505, this));
    CentreOver(this);
}

frmScanning::frmScanning(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_scanning"));
    setWindowTitle(QStringLiteral("Scanning Barcodes"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("vsElastic"));
    v->addWidget(
        label(this,
              QStringLiteral("In order to scan redcard barcodes, scanning must be enabled in \"Tools, "
                             "Options\"."),
              false));
    v->addWidget(
        label(this,
              QStringLiteral("If there are problems scanning, make sure the IR port is not defined on the "
                             "same port as the scan port (some notebooks, such as the Toshiba Satellite, "
                             "are known for this).  To disable the IR port, see the scanner.txt file or "
                             "contact the Tovan support desk listed in \"Help, Support\"."),
              false));
    resize(forms::twipsToPixelsX(3015, this), forms::twipsToPixelsY(2760, this));
    CentreOver(this);
}

frmNoGo::frmNoGo(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_nogo"));
    setWindowTitle(QString());
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(label(this, QStringLiteral("This Option is Under Construction"), true));
    auto* close = forms::named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(close);
    resize(forms::twipsToPixelsX(3000, this), forms::twipsToPixelsY(1290, this));
}

void ShowAbout() {
    frmAbout box(MainForm());
    box.exec();
}

void ShowScanningHelp() {
    frmScanning box(MainForm());
    box.exec();
}

void ShowUnderConstruction() {
    frmNoGo box(MainForm());
    box.exec();
}

} // namespace tovan
