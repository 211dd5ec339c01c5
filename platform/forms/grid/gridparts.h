// What the grid's source files share and no user of the grid needs.
#pragma once

#include <QString>

class QHeaderView;
class QStyledItemDelegate;

namespace forms {

class Grid;

// A shown column is never narrower than its heading; zero still hides it.
void fitHeading(QHeaderView* h, int section, const QString& caption);

QStyledItemDelegate* makeGridDelegate(Grid* grid);

} // namespace forms
