#pragma once
// The screens the main window opens by key. A key range runs from the key to the key
// followed by "z" ("Per" to "Perz"), compared as the platform's binary text comparison, so
// a text that begins with the key (with the case as written) opens that screen.

#include <QString>
#include <optional>

namespace dalvo {

enum class Screen {
    Post,        // "Post"                        frmPost
    Deductions,  // "Ded".."Dedz", "Deb".."Debz"  frmDeductions
    Personnel,   // "Per".."Perz"                 frmPersonnel
    Crews,       // "Cre".."Crez"                 frmCrews
    Roster,      // "Ros".."Rosz"                 frmCrewRoster
    Filter,      // "Fil".."Filz"                 frmPersonnelFilter
    Resources,   // "Res".."Resz"                 frmResources
    Accounts,    // "Acco".."Accz"                frmAccounts
    Incidents,   // "Inc".."Incz"                 frmIncidents
    AdminOffice, // "AdminOffice"                 frmAdminOffice
    Contracts,   // "Con".."Conz"                 frmContracts
    SearchEquip, // "Sea".."Seaz"                 frmEquipSearch
};

struct ScreenTarget {
    Screen screen;
    QString form;     // the window's name
    int iconBar = -1; // the icon-bar option the opener selects, -1 for none
};

// The screen whose key range holds the text; none for any other text.
std::optional<ScreenTarget> ScreenForKey(const QString& key);

// Icon-bar options, numbered as the screens and menus name them.
enum IconBarOption {
    ibPersonnel = 0,
    ibCrews = 1,
    ibContracts = 2,
    ibDebits = 3,
    ibPostTime = 4,
    ibPersonnelSearch = 5,
    ibEquipmentSearch = 6,
    ibCount = 7,
};

// The caption of an option ("Crews/ Operators") and the key and tab it opens.
struct IconBarEntry {
    QString caption;
    QString key;
    int tab = 0;
};
IconBarEntry IconBarOptionEntry(int option);

} // namespace dalvo
