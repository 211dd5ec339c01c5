#pragma once
// The posting rules' own program-wide state, beside the shell's globals.

namespace dalvo {

// Contract posts are found by EquipmentID rather than ResourceID; only the legacy desktop
// database reads it, the server database always keys them by equipment.
inline bool gPostByEquipment = false;

// The last row check of a post grid split the edited row at midnight: the grid re-reads.
inline bool gRowSplit = false;

// Every posting global back to its value at program start.
void ResetPostingGlobals();

} // namespace dalvo
