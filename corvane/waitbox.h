#pragma once
// The library's wait box: a small window with one line of text, shown without being
// modal while a long step runs (the server scan, the callers' own long requests).

#include <QString>

class QWidget;

namespace corvane {

// Loads the process's one wait box (when not yet loaded), puts the text in it and
// shows it, with the busy pointer until it is hidden; returns at once.
void showWaitBox(const QString& text);
// Hides and unloads it; nothing happens when none is loaded.
void hideWaitBox();
// The loaded wait box, or null.
QWidget* waitBox();

} // namespace corvane
