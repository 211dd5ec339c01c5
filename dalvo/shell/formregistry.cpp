#include "dalvo/shell/formregistry.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <map>

namespace dalvo {

namespace {
std::map<QString, FormFactory>& factories() {
    static std::map<QString, FormFactory> all;
    return all;
}
} // namespace

void RegisterForm(const QString& name, FormFactory factory) {
    factories()[name] = std::move(factory);
}

void UnregisterForm(const QString& name) {
    factories().erase(name);
}

bool IsFormRegistered(const QString& name) {
    return factories().count(name) > 0;
}

QWidget* CreateForm(const QString& name) {
    const auto it = factories().find(name);
    if (it == factories().end() || !it->second) return nullptr;
    QWidget* form = it->second();
    if (form && form->objectName().isEmpty()) form->setObjectName(name);
    return form;
}

QStringList RegisteredForms() {
    QStringList names;
    for (const auto& [name, factory] : factories())
        names << name;
    return names;
}

namespace {

// Closed and waiting for its deletion: a child window whose frame its area no longer lists (a
// closed frame leaves the list at once and is deleted later).
bool closing(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(w))
            return !sub->mdiArea() ||
                   !sub->mdiArea()->subWindowList().contains(const_cast<QMdiSubWindow*>(sub));
    return false;
}

} // namespace

QWidget* FindLoadedForm(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && !closing(widget)) return widget;
    return nullptr;
}

} // namespace dalvo
