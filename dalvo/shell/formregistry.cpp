#include "dalvo/shell/formregistry.h"

#include <QApplication>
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

QWidget* FindLoadedForm(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name) return widget;
    return nullptr;
}

} // namespace dalvo
