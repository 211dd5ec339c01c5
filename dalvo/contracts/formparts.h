#pragma once
// Pieces the contracts program's windows build alike.

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace dalvo {

// A window's heading, larger and bold.
QLabel* TitleLabel(const QString& text, QWidget* parent, const QString& name = QStringLiteral("lblTitle"));

// The row of the Add and Edit buttons, cmdAE(0) and cmdAE(1); a click hands on its index.
QHBoxLayout* AddEditButtons(QWidget* parent, const std::function<void(int)>& clicked);

} // namespace dalvo
