#pragma once
// Connects the report windows and prints to the main window's commands.

namespace tovan {

void RegisterReports();

} // namespace tovan
