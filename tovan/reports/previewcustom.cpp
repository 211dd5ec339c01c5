#include "tovan/reports/previewcustom.h"

#include "platform/report/viewer.h"
#include "tovan/frame/mainwindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tovan {

namespace {

QPointer<frmPreviewCustom> gPreviewCustom;
constexpr int kZoomStep = 10;

QPushButton* previewButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmPreviewCustom::frmPreviewCustom(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm_previewcustom"));
    setAttribute(Qt::WA_DeleteOnClose);
    Command1 = previewButton(this, QStringLiteral("Command1"), QString());
    Command1->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                       style()->standardIcon(QStyle::SP_DialogSaveButton)));
    Command1->setToolTip(QStringLiteral("Print"));
    Command3[0] = previewButton(this, QStringLiteral("Command3(0)"), QStringLiteral("<---"));
    txt_pagenumber = new QLineEdit(this);
    txt_pagenumber->setObjectName(QStringLiteral("txt_pagenumber"));
    txt_pagenumber->setAlignment(Qt::AlignCenter);
    txt_pagenumber->setMaximumWidth(60);
    lbl_maxpages = new QLabel(this);
    lbl_maxpages->setObjectName(QStringLiteral("lbl_maxpages"));
    Command3[1] = previewButton(this, QStringLiteral("Command3(1)"), QStringLiteral("--->"));
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    cmd_zoom[0] = previewButton(this, QStringLiteral("cmd_zoom(0)"), QStringLiteral("+"));
    cmd_zoom[1] = previewButton(this, QStringLiteral("cmd_zoom(1)"), QStringLiteral("---"));
    cmd_close = previewButton(this, QStringLiteral("cmd_close"), QStringLiteral("Close"));
    VSPrinter1 = new report::ReportViewer(this);
    VSPrinter1->setObjectName(QStringLiteral("VSPrinter1"));
    VSPrinter1->setToolBarVisible(false);
    VSPrinter1->setFocusPolicy(Qt::StrongFocus);
    VSPrinter1->installEventFilter(this);
    txt_pagenumber->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command3[0], txt_pagenumber, lbl_maxpages,
                                                      Command3[1], zoomLabel, cmd_zoom[0], cmd_zoom[1]})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(cmd_close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(VSPrinter1, 1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(cmd_zoom[i], &QPushButton::clicked, this, [this, i] { cmd_zoom_Click(i); });
    }
    connect(cmd_close, &QPushButton::clicked, this, &QWidget::close);
    connect(txt_pagenumber, &QLineEdit::returnPressed, this, [this] { txt_pagenumber_LostFocus(); });
    Form_Load();
}

void frmPreviewCustom::Form_Load() {
    if (QWidget* main = MainForm()) setGeometry(main->geometry());
    txt_pagenumber->setText(QStringLiteral("1"));
}

void frmPreviewCustom::Command3_Click(int index) {
    if (index == 1 && VSPrinter1->currentPage() < VSPrinter1->pageCount()) VSPrinter1->showNextPage();
    if (index == 0 && VSPrinter1->currentPage() > 1) VSPrinter1->showPreviousPage();
    txt_pagenumber->setText(QString::number(VSPrinter1->currentPage()));
}

void frmPreviewCustom::txt_pagenumber_LostFocus() {
    bool ok = false;
    const int page = txt_pagenumber->text().trimmed().toInt(&ok);
    if (ok && page >= 1 && page <= VSPrinter1->pageCount()) VSPrinter1->showPage(page);
    txt_pagenumber->setText(QString::number(VSPrinter1->currentPage()));
}

void frmPreviewCustom::cmd_zoom_Click(int index) {
    if (VSPrinter1->zoom() == 0)
        VSPrinter1->setZoom(100);
    else
        VSPrinter1->setZoom(VSPrinter1->zoom() + (index == 0 ? kZoomStep : -kZoomStep));
}

void frmPreviewCustom::Command1_Click() {
    VSPrinter1->printReport();
}

void frmPreviewCustom::VSPrinter1_GotFocus() {
    lbl_maxpages->setText(QStringLiteral("of ") + QString::number(VSPrinter1->pageCount()));
}

bool frmPreviewCustom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VSPrinter1 && event->type() == QEvent::FocusIn) VSPrinter1_GotFocus();
    if (watched == txt_pagenumber && event->type() == QEvent::FocusOut) txt_pagenumber_LostFocus();
    return QWidget::eventFilter(watched, event);
}

frmPreviewCustom* PreviewCustomForm() {
    return gPreviewCustom;
}

void ShowCustomPreview(const report::Report& report, const QString& title) {
    if (!gPreviewCustom) gPreviewCustom = new frmPreviewCustom(MainForm());
    frmPreviewCustom* w = gPreviewCustom;
    w->VSPrinter1->setReportSource(report);
    w->VSPrinter1->viewReport();
    w->txt_pagenumber->setText(QString::number(w->VSPrinter1->currentPage()));
    // Once shown, the count follows the report in view.
    if (!w->lbl_maxpages->text().isEmpty()) w->VSPrinter1_GotFocus();
    w->setWindowTitle(QStringLiteral("Preview Custom Report - ") + title);
    w->show();
    w->raise();
}

} // namespace tovan
