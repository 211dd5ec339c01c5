#include "corvane/waitbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// The box stays on top of every window: a message box or dialog that comes while it is up (a row
// that could not be saved) would open under it, its text and buttons covered. It steps aside
// while such a window waits for the user and comes back when the last one closes.
class StepAside : public QObject {
public:
    static StepAside& instance() {
        static StepAside* watch = new StepAside(qApp);
        return *watch;
    }
    void reset() { m_waiting.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !g_box || w == g_box || !w->isWindow() || !w->isModal()) return false;
        if (event->type() == QEvent::Show) {
            if (!m_waiting.contains(w)) m_waiting.append(w);
            if (g_box->isVisible()) g_box->hide();
        } else {
            m_waiting.removeAll(w);
            m_waiting.removeAll(nullptr);
            if (m_waiting.isEmpty() && !g_box->isVisible()) {
                g_box->show();
                g_box->raise();
            }
        }
        return false;
    }

private:
    explicit StepAside(QObject* parent)
        : QObject(parent) {
        qApp->installEventFilter(this);
    }
    QList<QPointer<QWidget>> m_waiting;
};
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
        StepAside::instance().reset();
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
