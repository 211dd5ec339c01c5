/*
 * Maps a text key to the screen it opens, and an icon-bar option to its caption and key. The two
 * tables belong together: the key of an option, looked up with ScreenForKey, leads to a screen
 * whose iconBar is that same option. A change to one must keep this round trip.
 */
#include "dalvo/shell/screenkeys.h"

#include <array>

namespace dalvo {

namespace {

// One row per key range, both ends included; two rows may lead to the same screen, as "Ded" and
// "Deb" do.
struct Range {
    const char* from;
    const char* to; // empty: the key alone
    Screen screen;
    const char* form;
    // -1 for a screen without a button in the icon bar.
    int iconBar;
};

// Ranges never overlap, so the order of the tests does not matter.
constexpr std::array<Range, 13> kRanges{{
    {"Post", "Postz", Screen::Post, "frmPost", ibPostTime},
    {"Ded", "Dedz", Screen::Deductions, "frmDeductions", ibDebits},
    {"Deb", "Debz", Screen::Deductions, "frmDeductions", ibDebits},
    {"Per", "Perz", Screen::Personnel, "frmPersonnel", ibPersonnel},
    {"Cre", "Crez", Screen::Crews, "frmCrews", -1},
    {"Ros", "Rosz", Screen::Roster, "frmCrewRoster", ibCrews},
    {"Fil", "Filz", Screen::Filter, "frmPersonnelFilter", ibPersonnelSearch},
    {"Res", "Resz", Screen::Resources, "frmResources", -1},
    {"Acco", "Accz", Screen::Accounts, "frmAccounts", -1},
    {"Inc", "Incz", Screen::Incidents, "frmIncidents", -1},
    {"AdminOffice", "", Screen::AdminOffice, "frmAdminOffice", -1},
    {"Con", "Conz", Screen::Contracts, "frmContracts", ibContracts},
    {"Sea", "Seaz", Screen::SearchEquip, "frmEquipSearch", ibEquipmentSearch},
}};

} // namespace

std::optional<ScreenTarget> ScreenForKey(const QString& key) {
    for (const Range& r : kRanges) {
        const QString from = QLatin1String(r.from);
        // "Personnel" lies between "Per" and "Perz" because "s" sorts before "z"; "personnel"
        // fails, as small letters sort after capitals. The accounts range starts later than its
        // end suggests: "Accounts" is in it, "Access" is not.
        const bool hit = *r.to ? (key >= from && key <= QLatin1String(r.to)) : key == from;
        if (hit) return ScreenTarget{r.screen, QLatin1String(r.form), r.iconBar};
    }
    return std::nullopt;
}

IconBarEntry IconBarOptionEntry(int option) {
    switch (option) {
    case ibPersonnel:
        return {QStringLiteral("Personnel"), QStringLiteral("Personnel"), 0};
    case ibCrews:
        return {QStringLiteral("Crews/ Operators"), QStringLiteral("Roster"), 0};
    case ibContracts:
        return {QStringLiteral("Contracts"), QStringLiteral("Contracts"), 0};
    case ibDebits:
        // The doubled "&" shows as a single one in a Qt button, where one alone would mark a
        // shortcut letter.
        return {QStringLiteral("Commissary/ Debits && Additions"), QStringLiteral("Debits"), 0};
    case ibPostTime:
        return {QStringLiteral("Post Time"), QStringLiteral("Post"), 0};
    case ibPersonnelSearch:
        return {QStringLiteral("Personnel Search"), QStringLiteral("Filter"), 0};
    case ibEquipmentSearch:
        return {QStringLiteral("Equipment Search"), QStringLiteral("SearchEquip"), 0};
    default:
        // Any other number gives an empty key, for which ScreenForKey finds no screen.
        return {};
    }
}

} // namespace dalvo
