#pragma once
// Connects the data-entry commands to the main window's hooks.

namespace tovan {

void RegisterEntry();

} // namespace tovan
