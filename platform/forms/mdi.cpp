#include "platform/forms/mdi.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>

#include <exception>

namespace forms {

MdiWindow::MdiWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this)) {
    m_area->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_area);
}

QMdiSubWindow* MdiWindow::addChild(QWidget* form, bool maximised) {
    QMdiSubWindow* sub = m_area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (maximised)
        sub->showMaximized();
    else
        sub->show();
    return sub;
}

QList<QWidget*> childForms(const QMdiArea* area) {
    QList<QWidget*> out;
    if (!area) return out;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget()) out << sub->widget();
    return out;
}

QWidget* activeChild(const QMdiArea* area) {
    if (!area) return nullptr;
    QMdiSubWindow* sub = area->activeSubWindow();
    // A freshly shown child is active before the window system says so.
    if (!sub) sub = area->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QWidget* findChildForm(const QMdiArea* area, const QString& name) {
    for (QWidget* w : childForms(area))
        if (w->objectName() == name) return w;
    return nullptr;
}

QStringList windowList(const QMdiArea* area) {
    QStringList out;
    for (QWidget* w : childForms(area))
        out << w->windowTitle();
    return out;
}

bool callVerb(QObject* form, const char* verb) {
    if (!form) return false;
    const QMetaObject* mo = form->metaObject();
    const QByteArray signature = QByteArray(verb) + QByteArrayLiteral("()");
    const int i = mo->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()).constData());
    if (i < 0) return false;
    return mo->method(i).invoke(form, Qt::DirectConnection);
}

bool callVerbOnActive(const QMdiArea* area, const char* verb) {
    return callVerb(activeChild(area), verb);
}

int callVerbOnAll(const QMdiArea* area, const char* verb, const QStringList& except) {
    int n = 0;
    // A verb may close windows, so walk a guarded copy.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : childForms(area))
        forms << w;
    // One window's failure does not keep the verb from the others; the first reaches the caller.
    std::exception_ptr first;
    for (const QPointer<QWidget>& w : forms) {
        if (!w || except.contains(w->objectName())) continue;
        try {
            if (callVerb(w, verb)) ++n;
        } catch (const std::exception&) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    return n;
}

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
int g_hourglass = 0;
}

Hourglass::Hourglass() {
    ++g_hourglass;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    if (g_hourglass > 0) {
        --g_hourglass;
        QApplication::restoreOverrideCursor();
    }
}

void setHourglass(bool on) {
    if (on) {
        if (g_hourglass == 0) {
            ++g_hourglass;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return;
    }
    while (g_hourglass > 0) {
        --g_hourglass;
        QApplication::restoreOverrideCursor();
    }
}

bool hourglassShown() {
    return g_hourglass > 0;
}

} // namespace forms
