#pragma once
// Checks of single cells edited in the person and crew post grids: the special code, which
// brings hours and amount in line with it, and the class, which brings rate and amount.

#include <QString>
#include <QVariant>

namespace dalvo {

// The cells of the edited row the special-code check reads and writes, as the grid holds them.
struct PremiumCodeCells {
    QVariant special; // written: the code the row keeps
    QVariant start;
    QVariant stop;
    QVariant hours; // written
    QVariant rate;
    QVariant amount; // written
    QVariant personClass;
};

// Checks a special code typed into the row. GUAR, COP and DAY OFF stand with no amount, and 8
// hours for GUAR or COP on an AD class; any other code of two or more characters must be in
// L_Premium, and a shorter entry clears the code, the hours then counted from start to stop
// and the amount rate times hours. The row keeps the code in upper case. A refused code, or a
// row whose hours cannot be counted (a return-travel row without a stop), shows "Invalid
// Special Code." and answers False with no cell changed; a code that could not be looked for
// is refused with the reason.
bool ValidatePremiumCode(PremiumCodeCells& row, const QString& entered);

// The cells of the edited row the class check reads and writes.
struct ClassRateCells {
    QVariant personClass; // written: the class in upper case
    QVariant rate;        // written
    QVariant hours;
    QVariant amount; // written
};

// Applies a class typed into the row: its rate is the L_ClassRates rate of the class in the
// person's pay area, or for AD-5 the rate the user types. The amount becomes rate times hours.
// False when there is no rate (after "Cannot find a rate to match the class."), the rate could
// not be read (after the reason), the typed rate is empty or no number, or anything fails; no
// cell is then changed.
bool fSetClassRate(ClassRateCells& row, const QString& enteredClass, const QVariant& area);

} // namespace dalvo
