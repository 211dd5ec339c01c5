#pragma once
// Saving the active window: an ICS form (both pages of an ICS 220 together) or a template,
// checked first, stored in one transaction, then marked saved. This is what the shell's
// SaveForm runs once the store is registered.

#include <QString>

namespace rusko {

class IcsFormEditor;

// The active window of the main window saved; false when nothing was stored (the user has been
// told why, except for a final form, the master list and no window at all).
bool StoreActiveForm();

// One ICS editor saved, in front or not (its close prompt runs it): its time and dates checked,
// then stored. False when nothing was stored (the user has been told why, but for a final form).
bool StoreForm(IcsFormEditor& editor);

// Stores one ICS editor (and its partner page) without the checks: the storage step of a save.
// False with the reason when nothing was stored.
bool StoreEditor(IcsFormEditor& editor, QString* reason);

// The save of a template window, whether in front or not (its close prompt runs it): the 204's
// designator list must name the resource name. False when nothing was stored (the user was told).
class ShellWindow;
bool SaveTemplate(ShellWindow& window);

// The save behind the shell's Save, and the template windows under "203Template" and
// "204Template".
void RegisterStoreForms();

} // namespace rusko
