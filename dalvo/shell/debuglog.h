#pragma once
// The switchable debug log: timestamped diagnostic lines appended to a file in the dump
// folder. A line never carries a password or a social security number: connection texts
// lose their password, and numbers shaped like one are masked before anything is written.

#include <QString>

namespace dalvo {

// Switches the log on (lines go to "<folder>dalvo.debug.log") or off.
void SetDebugLog(bool on, const QString& folder);
bool DebugLogEnabled();
// The file the lines go to; empty while the log is off.
QString DebugLogPath();

// Appends "yyyy-MM-dd hh:mm:ss.zzz<TAB>line" when the log is on; a failing write is passed over.
void DebugLog(const QString& line);

// The line as it may be written: "Password=", "Pwd=" and "PASSWORD=" values of connection
// texts blanked, 123-45-6789 and lone nine-digit numbers masked.
QString ScrubLogLine(QString line);

} // namespace dalvo
