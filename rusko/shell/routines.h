#pragma once
// Routines the editors, the save and the shell's dialogs share: the dates and times a form is
// checked by, the operational-period list and its shades, the person list, and small helpers
// over a window's controls.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QWidget;

namespace forms {
class RichTextBox;
}

namespace rusko {

// The date box's text as an op date (box named rtfOpDate) or date prepared: well formed, and
// with the date check on and a changed text, not before the incident's start (a date prepared
// after today only warns). Accepted: stored into the active editor's strOpDate or strDateP.
// Refused: the message, the box focused with its text selected, nothing stored.
bool ValidateFormDate(forms::RichTextBox* box, const QString& prior);

// The time prepared typed as hhmm, into gTimePrepared as hh:mm. Refused: the message, the
// box focused with its text selected.
bool ValidateTimePrepared(forms::RichTextBox* box);

// A time of day typed as hhmm: ":" goes before the last two characters and the result must
// be one or two digits, ":", two digits within a day. Kept on 1899-12-30.
std::optional<QDateTime> ParseHhmm(const QString& text);
// "h:mm" or "hh:mm" within a day, on 1899-12-30.
std::optional<QDateTime> ParseTimeOfDay(const QString& text);

// The text without any blank.
QString RemoveSpaces(const QString& text);
// A shade's colour; black for any name outside the six (compared exactly).
QColor ShadeColour(const QString& shade);
// The six shade names, lightest first.
const QStringList& ShadeNames();
// Colours the four controls of an operational-period band.
void SetShiftShade(const QString& shade, QWidget* picOpPeriod, QWidget* rtfOpDate, QWidget* txtOpDay,
                   QWidget* cboOpPeriod);

// Elements 1 .. last newest first; element 0 stays where it is.
void SortDateArray(QList<QDateTime>& dates);

// The current incident's shifts into an editor's period box ("Day Shift 0600 - 1800", item
// data ShiftID; none for an incident without shifts), the shades by ShiftID rebuilt; then the form's own
// shift selected (the editor's type and FormID), else the first. Errors reach the caller.
void FillOpPeriodCombo(QComboBox* box, const QString& type, qint32 formID);

// The persons checked in or pending demobilisation of every incident: Name, Trainee,
// KindCode, names in the current order, sorted by last name, first name and kind code.
QString PeopleQuery();

// Every control of the window disabled; tab stops off and back on.
void DisableFormControls(QWidget* window);
void ClearTabStops(QWidget* window);
void RestoreTabStops(QWidget* window);
// Arial 10.
void SetFieldFont(QWidget* control);

} // namespace rusko
