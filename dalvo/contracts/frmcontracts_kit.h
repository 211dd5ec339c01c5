#pragma once
// Small pieces the contracts window's files share.

#include <QString>
#include <QVariant>

class QPushButton;
class QWidget;

namespace dalvo::contracts::frmcontracts_kit {

// A key as a selector or recordset holds it; 0 when it is empty or no number.
qint32 idOf(const QVariant& value);

// A push button named as one of a control array.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, int index);

} // namespace dalvo::contracts::frmcontracts_kit
