#pragma once
// The card reader of the main window: a serial device that sends red-card records. A type 2
// record's name and social security number go to the handler that the personnel library
// registers; nothing is saved.

#include "corvane/redcard.h"

#include <QString>
#include <functional>

namespace dalvo {

class frmMain;

struct CardPerson {
    QString lastName;
    QString firstName;
    QString ssn; // nine digits, or empty when the card's number is not nine digits
};

// Position 4 split at its first comma (no comma: all of it is the last name), trimmed;
// position 19 when it holds exactly nine digits (dashes dropped). None without a name.
std::optional<CardPerson> CardPersonFromRecord(const corvane::RedCardRecord& record);

using CardHandler = std::function<void(const CardPerson&)>;
void SetCardHandler(CardHandler handler);

// Opens the device at 9600 8N1 and hands it to the main window (CloseScan closes it). A port
// that cannot open gives one message naming it and the reason; the program goes on without a
// reader. An empty port opens nothing. Answers whether a reader is open.
bool OpenCardReader(frmMain* main, const QString& port);

} // namespace dalvo
