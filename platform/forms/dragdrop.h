#pragma once
// Dragging a control with the mouse and dropping it on another (a splitter bar on a grid, a
// grid row on another grid).
//
// A control in automatic drag mode starts a drag when the left button goes down on it; a
// control in manual mode is dragged only when its code calls beginDrag (a grid that drags
// one of its rows passes the row as the drag's data). While the drag lasts the pointer shows
// the source's drag icon, and the control under it gets dragOver (entering, moving over,
// leaving); releasing the button drops the drag on the control under the pointer, which gets
// dragDrop with the source and the drop point. Escape cancels. Handlers sit on the control
// they belong to; a point over a child without handlers (a grid's cells) goes to the nearest
// ancestor that has them. Points are in twips, in the target's own coordinates.

#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace forms {

enum class DragMode { Manual, Automatic };
enum class DragState { Enter = 0, Leave = 1, Over = 2 };

struct Drag {
    QPointer<QWidget> source;
    QVariant data; // what the source dragged beside itself (a row's bookmark); may be empty
};

void setDragMode(QWidget* control, DragMode mode);
DragMode dragMode(const QWidget* control);
// The pointer shown while the control is dragged (until set: the control's own pointer).
void setDragIcon(QWidget* control, const QCursor& icon);

// Starts dragging source (ends a drag already under way without a drop). The drag follows
// the pointer until a mouse button is released.
void beginDrag(QWidget* source, const QVariant& data = {});
// Drops the drag where the pointer last was.
void endDrag();
// Ends the drag without a drop; the control under the pointer gets its leave.
void cancelDrag();
bool isDragging();
// The drag under way (an empty source when none).
Drag currentDrag();

using DragDropHandler = std::function<void(const Drag& drag, double x, double y)>;
using DragOverHandler = std::function<void(const Drag& drag, double x, double y, DragState state)>;
void onDragDrop(QWidget* target, DragDropHandler handler);
void onDragOver(QWidget* target, DragOverHandler handler);

} // namespace forms
