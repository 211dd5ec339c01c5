#pragma once
// The rules of the resource entry window, free of any window: request numbers, date and time
// shorthand, the roster's sort order, names, ParentID, component kinds and the change flags.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tovan {

// The canonical form of a request number: everything up to the first "-" stays, and every
// dotted part after it loses its leading zeros and blanks (C-007.01 gives C-7.1, C-0 gives C-).
QString NormalizeRequestNumber(const QString& text);

// What leaving a request-number box makes of its text.
struct RequestNumberEntry {
    enum class Outcome { Empty, BadCategory, BadCharacters, Ok };
    Outcome outcome = Outcome::Empty;
    QString text;            // completed and normalised (as typed for a bad category)
    bool collection = false; // the category is not exactly "O"
    bool crew = false;       // the category is exactly "C"
    bool overhead = false;   // the category is exactly "O"
};
// Category lookup, the dash inserted after the letter, normalisation, and the characters after
// the dash (digits, "." and blanks only). isCategory answers whether l_RequestCat holds a code.
RequestNumberEntry CheckRequestNumber(const QString& text,
                                      const std::function<bool(const QString&)>& isCategory);

constexpr auto kBadCategoryMessage = "Invalid Request Category, enter A, C, E, I, O, or S";
constexpr auto kBadCharactersMessage = "Characters entered after the hypen must be a number or a decimal.";

// Date shorthand of a date box: 8 or 6 characters without "/" gain "/" after the second and
// fourth, 4 characters become month/day of the given year. Other text is left.
QString ExpandDateShorthand(const QString& text, int currentYear);
// The date a box's text reads as (month first), or none.
std::optional<QDate> DateOfText(const QString& text);
// "m/d/yyyy".
QString DateText(const QDate& date);
// Time shorthand: more than two characters without ":" gain one before the last two.
QString ExpandTimeShorthand(const QString& text);
bool IsTimeText(const QString& text);
// The demobilisation date text: the mobilisation date plus the length in days, empty unless
// both read.
QString DemobDateText(const QString& mobDate, const QString& length);
// The length box's limit.
bool LengthTooLong(const QString& length);
constexpr int kPersonnelDigits = 5;
// The refusal of a Num Personnel longer than its box's five digits; empty when it fits.
QString PersonnelRefusal(const QString& count);

// The roster order by request number: the row indexes of the numbers in sorted order (stable).
std::vector<int> RosterOrderByRequestNumber(const QStringList& requestNumbers);
// Its steps, for the tests of their own: the raw key, the padded keys and one character's bits.
QString RosterSortKey(const QString& requestNumber);
QStringList PadRosterSortKeys(const QStringList& keys);
QString ToBinaryText(const QString& character);

// The Resources.Name of the window's names.
QString ResourceNameOf(bool person, const QString& lastName, const QString& firstName);
// A name split at its first comma: last name as it stands before it, first name trimmed after
// it; without a comma the whole text is the first name.
std::pair<QString, QString> SplitPersonName(const QString& name);
// ParentID by configuration: -1 for "S/T" and "T/F", 0 for "S", else the box's number when 0
// or more, else 0.
qint32 ParentIdFor(const QString& configuration, const QString& parentIdText);
// A new component's kind from its header's: "ES?" gives "ENG?", "HCS??" gives "HC" and the
// fourth character; none for other kinds.
std::optional<QString> ComponentKindOf(const QString& headerKind);
// The numeric value of an id box: 0 for text that is no whole number.
qint32 IdOfText(const QString& text);

// The two change flags of the entry window.
struct ChangeFlags {
    bool bFormChanged = false;
    bool bNumPersChangedOnly = false;
    // Any change but the personnel count.
    void change() {
        bFormChanged = true;
        bNumPersChangedOnly = false;
    }
    // A change of the personnel count.
    void countChange() {
        if (bFormChanged) return;
        bFormChanged = true;
        bNumPersChangedOnly = true;
    }
    void clean() { bFormChanged = bNumPersChangedOnly = false; }
};

} // namespace tovan
