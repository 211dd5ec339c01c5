#pragma once
// The lists behind the drop-downs: each code list and the incident list is one array, filled
// by one statement (no count query); a reload replaces the content and keeps the object.

#include <QString>

namespace tovan {

// Reloads the ten code lists in order and then the incident list; stops at the first failing
// list (that list and the later ones keep their rows) with the statement's object and error.
bool LoadLookupLists(QString* error = nullptr);
// Reloads gIncidentList; an Incidents table without rows empties it.
bool LoadIncidentList(QString* error = nullptr);

} // namespace tovan
