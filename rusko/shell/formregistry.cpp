#include "rusko/shell/formregistry.h"

#include "rusko/shell/about.h"

#include <QMap>
#include <QWidget>

namespace rusko {

namespace {

QMap<QString, FormFactory>& registry() {
    static QMap<QString, FormFactory> forms;
    return forms;
}

} // namespace

void RegisterForm(const QString& name, FormFactory factory) {
    registry().insert(name, std::move(factory));
}

void UnregisterForm(const QString& name) {
    registry().remove(name);
}

bool IsFormRegistered(const QString& name) {
    return registry().contains(name);
}

QWidget* CreateForm(const QString& name) {
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it) return nullptr;
    return (*it)();
}

void RegisterShellForms() {
    RegisterForm(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    RegisterForm(QStringLiteral("frmGeneral"), [] { return new frmGeneral; });
}

} // namespace rusko
