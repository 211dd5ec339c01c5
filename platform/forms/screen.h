#pragma once
// Windows open wholly on the screen. A window placed by its layout or by saved settings partly
// off the available area (or larger than it) is moved, and shrunk where it must be, to fit the
// area; a child window of a multi-document area is fitted into the area the same way. Only the
// opening placement is changed: the user may still drag a window anywhere.

#include <QRect>

class QString;
class QWidget;

namespace forms {

// The available area (without task bars) of the screen the window opens on.
QRect availableArea(const QWidget* window);
// rect moved, then shrunk, into area.
QRect fitInto(const QRect& rect, const QRect& area);
// Moves and shrinks a top-level window (its frame, title bar included) into its screen's
// available area, or a multi-document child into its area. Maximised, minimised and
// full-screen windows are left.
void keepOnScreen(QWidget* window);
// The width a window needs for its title to show whole in the title bar (0 without a title).
int titleBarWidth(const QString& title);
// From now on, keepOnScreen for every window as it is shown.
void keepWindowsOnScreen();

} // namespace forms
