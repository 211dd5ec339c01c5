#pragma once
// The personnel library's windows and its card-reader handler, registered with the shell.

namespace dalvo {

// Adds frmPersonnel, frmCrews, frmCrewRoster, frmResources and frmPersonnelFilter to the form
// registry, and the handler that puts a swiped card on the personnel screen's Add page.
void RegisterPersonnelForms();

} // namespace dalvo
