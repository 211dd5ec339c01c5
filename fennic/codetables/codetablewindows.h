#pragma once
// The code-table windows, made by the window manager under their window keys.

namespace fennic {

void RegisterCodeTableWindows();

} // namespace fennic
