#include "fennic/daily/frmlocking.h"

#include "fennic/daily/clsdaily.h"
#include "fennic/daily/frmdivision.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "platform/forms/forms.h"
#include "platform/vb/datetime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace fennic {

namespace {

const QString kLockingCaption = QStringLiteral("Daily Record Locking");

QString pickedDate(const forms::DatePicker* picker) {
    const QVariant v = picker->value();
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

frmLocking::frmLocking(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmLocking"));
    forms::setTag(this, QStringLiteral("Locking"));
    setWindowTitle(kLockingCaption);
    // A fixed dialog-style child: no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(forms::twipsToPixels(QSize(2670, 1890), this));

    auto* start = forms::named(new QLabel(QStringLiteral("Start Date"), this), QStringLiteral("lblGen(0)"));
    forms::placeTwips(start, 120, 120, 900, 255);
    ssDateStart = forms::named(new forms::DatePicker(this), QStringLiteral("ssDateStart"));
    forms::placeTwips(ssDateStart, 1080, 90, 1440, 315);
    auto* end = forms::named(new QLabel(QStringLiteral("End Date"), this), QStringLiteral("lblGen(5)"));
    forms::placeTwips(end, 120, 540, 900, 255);
    ssDateEnd = forms::named(new forms::DatePicker(this), QStringLiteral("ssDateEnd"));
    forms::placeTwips(ssDateEnd, 1080, 510, 1440, 315);
    optLock = forms::named(new QRadioButton(QStringLiteral("Lock"), this), QStringLiteral("optLocking(0)"));
    forms::placeTwips(optLock, 240, 960, 1000, 255);
    optUnlock =
        forms::named(new QRadioButton(QStringLiteral("Unlock"), this), QStringLiteral("optLocking(1)"));
    forms::placeTwips(optUnlock, 1320, 960, 1100, 255);
    cmdOk = forms::named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"));
    forms::placeTwips(cmdOk, 240, 1380, 1000, 375);
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    forms::placeTwips(cmdCancel, 1420, 1380, 1000, 375);

    const QDate today = vb::Today().date();
    ssDateStart->setValue(today);
    ssDateEnd->setValue(today);
    optLock->setChecked(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void frmLocking::cmdOk_Click() {
    const bool lock = optLock->isChecked();
    clsDaily daily;
    const qint32 n = daily.DailyLock(pickedDate(ssDateStart), pickedDate(ssDateEnd), lock);
    // A statement that failed locked nothing; "0 ... Locked" would read as a finished run.
    if (daily.mclsError.number != 0 || !daily.mclsError.description.isEmpty()) {
        ShowAppError(daily.mclsError);
        return;
    }
    forms::msgBox(QString::number(n) + QStringLiteral(" Daily Records Have Been ") +
                      (lock ? QStringLiteral("Locked") : QStringLiteral("Unlocked")),
                  forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic"));
    close();
}

bool frmLocking::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

void frmLocking::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel, as in the other cost windows; an open calendar takes it first.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmLocking::closeEvent(QCloseEvent* event) {
    clsWindow::instance().HideWindow(this);
    QWidget::closeEvent(event);
}

void RegisterDailyWindows() {
    clsWindow::RegisterWindow(QStringLiteral("Locking"), [] { return new frmLocking; });
    clsWindow::RegisterWindow(QStringLiteral("Division"), [] { return new frmDivision; });
}

} // namespace fennic
