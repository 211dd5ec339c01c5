#include "corvane/waitbox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace corvane {

namespace {
QPointer<QWidget> g_box;
// The busy pointer goes with the box: a box alone leaves the arrow that says the program is ready.
bool g_busy = false;
} // namespace

void showWaitBox(const QString& text) {
    if (!g_box) {
        auto* box = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint);
        box->setObjectName(QStringLiteral("frmWait"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowTitle(QStringLiteral("Corvane"));
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("lblMessage"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(24, 18, 24, 18);
        layout->addWidget(label);
        g_box = box;
    }
    g_box->findChild<QLabel*>(QStringLiteral("lblMessage"))->setText(text);
    g_box->adjustSize();
    if (const QWidget* owner = QApplication::activeWindow()) {
        const QRect r = owner->frameGeometry();
        g_box->move(r.center() - g_box->rect().center());
    }
    g_box->show();
    g_box->raise();
    if (!g_busy) {
        g_busy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void hideWaitBox() {
    if (g_busy) {
        g_busy = false;
        QApplication::restoreOverrideCursor();
    }
    if (!g_box) return;
    g_box->hide();
    delete g_box.data();
}

QWidget* waitBox() {
    return g_box.data();
}

} // namespace corvane
