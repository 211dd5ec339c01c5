// What the grid's source files share and no user of the grid needs.
#pragma once

#include <QString>

class QAbstractItemDelegate;
class QHeaderView;
class QModelIndex;
class QStyledItemDelegate;
class QWidget;

namespace forms {

class Grid;

// A shown column is never narrower than its heading; zero still hides it.
void fitHeading(QHeaderView* h, int section, const QString& caption);

QStyledItemDelegate* makeGridDelegate(Grid* grid);
// Whether the cell editor of the grid's delegate holds anything else than it began with.
bool editorTyped(const QAbstractItemDelegate* delegate, QWidget* editor, const QModelIndex& index);

} // namespace forms
