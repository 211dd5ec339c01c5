#pragma once
// Values of the entry boxes as the contracts windows store them: dates and times as date
// values (never as texts), typed text in upper case, and the boxes the windows lay out.

#include <QString>
#include <QVariant>

class QGridLayout;
class QLabel;
class QWidget;

namespace forms {
class MaskedEdit;
} // namespace forms

namespace dalvo::contracts {

// The box's date at midnight; Null when it holds no valid date.
QVariant DateOf(const forms::MaskedEdit* box);
// The box's time of day on 1899-12-30 ("24:00" is midnight); Null when it holds no time.
QVariant TimeOf(const forms::MaskedEdit* box);
// The box's text in upper case, written back into the box.
QString UpperText(forms::MaskedEdit* box);
// A stored value as a box shows it: "" for Null.
QString TextOf(const QVariant& value);
// A stored date as mm/dd/yyyy, a stored time as hh:nn; "" for Null.
QString DateText(const QVariant& value);
QString TimeText(const QVariant& value);

// A masked box of an array (named "name(index)"), under a label in the grid layout.
forms::MaskedEdit* AddBox(QWidget* parent, QGridLayout* grid, int row, int column, const QString& label,
                          const QString& name, int index, const QString& mask, int maxLength = 0);
QLabel* AddLabel(QWidget* parent, QGridLayout* grid, int row, int column, const QString& caption,
                 const QString& name = {}, int index = -1);

// The program title followed by the context ("Dalvo: Error").
QString Titled(const QString& context);

} // namespace dalvo::contracts
