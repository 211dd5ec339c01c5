#pragma once
// What the check of a period's radio plan reads of an open ICS 204 editor: its period and its
// four radio rows as they stand on screen, unsaved edits included. The ICS 204 editor offers
// it; no other window does (the ICS 204 template among them), so no other window is read.

#include "rusko/editors/frequency.h"

#include <QList>
#include <QString>

class QWidget;

namespace rusko {

class OpenRadioForm {
public:
    virtual ~OpenRadioForm();
    // The plain text of the operational date box.
    virtual QString radioOpDate() const = 0;
    // The ShiftID of the chosen period; -1 when none is chosen.
    virtual qint32 radioShiftID() const = 0;
    // 0 while the form was never saved.
    virtual qint32 radioFormID() const = 0;
    // The radio rows' receive and transmit texts (plain), in row order.
    virtual QList<FrequencyPair> radioRows() const = 0;
};

// The window's read interface, or null for a window that offers none.
OpenRadioForm* OpenRadioFormOf(QWidget* window);

} // namespace rusko
