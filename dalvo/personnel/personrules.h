#pragma once
// Rules of a person entry shared by the personnel and crew screens, apart from the windows:
// the employment type, the pay columns it gives, the class rate of an AD person, the keys a
// request-number box takes, and the lines of the saves' required-field boxes.

#include "platform/vb/currency.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace dalvo {

// The employment type by the first letter of the typed text: A "AD", F "FED", O "OTHER";
// any other letter gives "". Empty text stays empty.
QString NormaliseEmploymentType(const QString& text);

// What one entry shows of the person's pay.
struct PayEntry {
    QString type;            // "AD", "FED", "OTHER" or ""
    bool contracted = false; // the person's box, or for a member the crew's contract flag
    bool initialEmployment = false;
    bool returnTravel = false;
    QString pointOfHire;
    QString area;
    QString payClass;
    QString currentRate; // the boxes' texts as shown ("$21.75")
    QString otherRate;
};

// The pay columns an entry stores.
struct PayColumns {
    bool initialEmployment = false;
    bool returnTravel = false;
    std::optional<QString> pointOfHire; // none: the stored one stays (person edit)
    QString area;
    QString payClass;
    vb::Currency rate;
    // No AD pay and no own rate: the person's uninvoiced postings lose class and rate.
    bool resetPostings = false;
};

enum class PayScreen { PersonAdd, PersonEdit, Member };

// A rate box's amount: empty text is 0; none when the text is not an amount.
std::optional<vb::Currency> ReadRate(const QString& text);

// The pay columns by type. Raises vb::Error (type mismatch) for a rate that is not an amount.
PayColumns PayRule(const PayEntry& entry, PayScreen screen);

// The resource's contracted flag: 1 for a contracted OTHER person, else 0.
int ContractedFlag(const QString& type, bool contracted);

// The current rate of an area and class from L_ClassRates, by the key of its area letter and
// class level; none when no row has a rate. Raises on a database failure.
std::optional<vb::Currency> LookupClassRate(const QString& area, const QString& payClass);
// The current-rate box takes typing only for this class.
inline bool RateTyped(const QString& payClass) {
    return payClass == QLatin1String("AD-5");
}

// A key typed into a request-number box: the character that goes in, or none when refused.
// Digits, "-" and "." only after a first character; Backspace always; a letter only when it
// is a request category (the "," list), upper-cased; refuseCE refuses C and E as well.
std::optional<QChar> RequestNumberKey(const QString& boxText, QChar key, const QString& categories,
                                      bool refuseCE);
// The hint of the request-number boxes: the categories other than C and E, each followed by a
// blank.
QString RequestNumberHint(const QString& categories);

// The digits of an SSN box ("123-45-6789" gives "123456789").
QString SsnDigits(const QString& boxText);
inline const QString kSsnPlaceholder = QStringLiteral("999999999");
// An empty or placeholder SSN is never asked about as a duplicate.
inline bool SsnIsPlaceholder(const QString& digits) {
    return digits.isEmpty() || digits == kSsnPlaceholder;
}

// The lines of the required-field boxes (each ends in CR LF in the box).
namespace msg {
inline const QString RequestNumber = QStringLiteral(
    "Please enter a Request Number.  If unknown, enter the request category and zero (example: C-0,O-0).");
inline const QString RequestNumberCrew = QStringLiteral(
    "Please enter a Request Number.  If unknown, enter the request categroy and zero (example: C-0,O-0).");
inline const QString Account = QStringLiteral("Account Code is required.");
inline const QString AccountCrew = QStringLiteral("Account Code is required for selected crew/equipment.");
inline const QString FirstName = QStringLiteral("First Name is required.");
inline const QString LastName = QStringLiteral("Last Name is required.");
inline const QString SsnDigitsLine = QStringLiteral("Social Security Number must have 9 digits.");
inline const QString Kind = QStringLiteral("Kind/Position is required.");
inline const QString CrewStatus = QStringLiteral("Crew Status is required.");
inline const QString PersonnelStatus = QStringLiteral("Personnel Status is required.");
inline const QString Type = QStringLiteral("AD/Fed/Other is required.");
inline const QString Area = QStringLiteral("Area is required for AD employees.");
inline const QString Class = QStringLiteral("Class is required for AD employees.");
inline const QString Rate = QStringLiteral("Rate is required for AD employees.");
inline const QString CrewName = QStringLiteral("Crew Name is required.");
inline const QString NoCrew = QStringLiteral("You must select a Crew to attach this Personnel to.");
} // namespace msg

// One entry of a person (personnel screen, member pages) as the save reads it.
struct PersonEntry {
    QString requestNumber; // as stored (after FormatText)
    QString firstName;
    QString lastName;
    QString ssnText; // the box's text, mask characters included
    QString kind;
    QString statusCode;
    QString agency;
    QString remarks;
    QString address1, address2, city, state, zip, phone, fax;
    PayEntry pay;
    qint32 incidentID = -1;
    qint32 accountingID = -1;
    bool accountShown = true; // the account combo shows a code
};

// The stored SSN of an entry: its digits, or the placeholder when none was typed.
QString StoredSsn(const PersonEntry& entry);

enum class EntryPage { PersonAdd, PersonEdit, MemberAdd, MemberEdit };

// The required-field lines of a person or member entry, in the order of the box. crewChosen
// matters for a member add only.
QStringList RequiredFieldLines(const PersonEntry& entry, EntryPage page, bool crewChosen = true);

} // namespace dalvo
