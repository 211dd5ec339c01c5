#pragma once
// The child windows the main window opens, by name. Each subsystem's library registers the
// windows it builds (frmPost, frmPersonnel, ...) when the program starts, so the shell can open
// them without linking the libraries that link it.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace dalvo {

using FormFactory = std::function<QWidget*()>;

// Registers (or replaces) the factory of a window; the window's objectName must be the name.
void RegisterForm(const QString& name, FormFactory factory);
void UnregisterForm(const QString& name);
bool IsFormRegistered(const QString& name);
// A new window of that name; null when none is registered.
QWidget* CreateForm(const QString& name);
QStringList RegisteredForms();
// A loaded window of that name (a child of the main window or one of its own); null when none.
QWidget* FindLoadedForm(const QString& name);

} // namespace dalvo
