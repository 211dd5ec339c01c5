#include "corvane/waitbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace corvane {

namespace {
QPointer<QWidget> g_box;
// The busy pointer goes with the box: a box alone leaves the arrow that says the program is ready.
bool g_busy = false;

// The caller goes on to a long step that turns no event loop, and a window manager maps a new
// window only later: left to the next loop turn, the box would stay on the screen unpainted
// (black) for the whole step. Waits, briefly and without user input, for the screen to show it.
void drawNow(QWidget* box) {
    QElapsedTimer waited;
    waited.start();
    while (box->windowHandle() && !box->windowHandle()->isExposed() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    box->repaint();
    // Sends the drawing to the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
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
    drawNow(g_box);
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
