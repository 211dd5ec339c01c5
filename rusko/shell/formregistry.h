#pragma once
// The windows the main window opens, by name: the shell's own dialogs, and the editors by
// their type key ("202" .. "206", "220" for the pair, "Master", "203Template",
// "204Template"). Each library registers what it builds when the program starts, so the
// shell can open windows of libraries that link it.

#include <QString>
#include <functional>

class QWidget;

namespace rusko {

using FormFactory = std::function<QWidget*()>;

// Registers (or replaces) the factory of a window.
void RegisterForm(const QString& name, FormFactory factory);
void UnregisterForm(const QString& name);
bool IsFormRegistered(const QString& name);
// A new window of that name; null when none is registered.
QWidget* CreateForm(const QString& name);

// The shell's own windows: the about box and the help window.
void RegisterShellForms();

} // namespace rusko
