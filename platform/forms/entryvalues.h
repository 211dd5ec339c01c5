#pragma once
// Whether a window holds edits not yet saved, for windows with no change flag of their own.

#include <QList>
#include <QStringList>

class QWidget;

namespace forms {

// What the user can change in the input controls under root (texts, choices, check marks) as
// one list. A window keeps it when it loads, empties or saves an entry; a list that differs
// when the window closes means edits the user would lose. Controls under skip are left out.
QStringList entryValues(const QWidget* root, const QList<const QWidget*>& skip = {});

} // namespace forms
