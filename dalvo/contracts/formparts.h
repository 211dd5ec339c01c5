#pragma once
// Pieces the contracts program's windows build alike.

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace forms {
class DataControl;
class Grid;
} // namespace forms

namespace dalvo {

// A window's heading, larger and bold.
QLabel* TitleLabel(const QString& text, QWidget* parent, const QString& name = QStringLiteral("lblTitle"));

// The row of the Add and Edit buttons, cmdAE(0) and cmdAE(1); a click hands on its index.
QHBoxLayout* AddEditButtons(QWidget* parent, const std::function<void(int)>& clicked);

// A window's list read again into its grid, keeping its row; false, said by the data control,
// when it could not be: the grid goes back to readMark, the row it was last read at (the one the
// panel shows), which a read sets.
bool RequeryKeepingRow(forms::DataControl* control, forms::Grid* grid, const QString& sql,
                       const QVariantList& params, QVariant& readMark);

} // namespace dalvo
