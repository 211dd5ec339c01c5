#pragma once
// The program's boxes for an error that ended an action.

#include <QString>
#include <exception>

namespace dalvo {

// "Error: ", the number (0 for an error without one), the separator and the description.
QString ErrorText(const std::exception& e, const QString& separator = QStringLiteral(": "));
// The error in an exclamation box under the program's title.
void TellError(const std::exception& e);
// The error that ended a save: number and description apart by a blank, critical, under the
// program's title and ":Error Saving".
void TellSaveError(const std::exception& e);

} // namespace dalvo
