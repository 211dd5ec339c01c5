#pragma once
// The person entry that the personnel screen's two pages and the crew screen's two member
// pages each carry: its controls under their array names, the employment-type and class-rate
// rules on them, the upper-casing of typed text, and the entry as the save reads it.

#include "dalvo/personnel/personrules.h"
#include "dalvo/posting/debits.h"

#include <QObject>
#include <exception>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace forms {
class DataCombo;
class DataControl;
class MaskedEdit;
} // namespace forms

namespace dalvo {

struct EntryLayout {
    int side = 0;               // 0 add page, 1 edit page (the index of most arrays)
    int requestIndex = 0;       // mskCrew
    int kindIndex = 0;          // dbcKind
    int statusIndex = 1;        // dbcStatus
    bool personContract = true; // the page has its own chkContract
    int firstNameLength = 64;
    int remarksLength = 60;
};

class PersonEntryPage : public QObject {
    Q_OBJECT
public:
    // Builds the controls into the grid from row on; each is a child of page, named for the
    // form's control arrays.
    PersonEntryPage(QWidget* page, QGridLayout* grid, int row, const EntryLayout& layout);

    // The crew screen's member pages take the contract flag from their crew.
    std::function<bool()> crewContract;
    // The class rate is not looked up while the screen is loading or clearing an entry.
    std::function<bool()> screenBusy;

    const EntryLayout& layout() const { return m_layout; }
    bool contracted() const;

    // The type rule: which detail page, whether the own rate shows.
    void fAD();
    // The class rate of the area and class; the box takes typing only for AD-5.
    void fFixRates();
    // The contracted box was clicked.
    void contractClicked();

    // The entry as the save reads it (rates as their boxes show them).
    PersonEntry read() const;
    // Empties the fields the Clear button empties (type, status, agency, incident stay).
    void clearEntry();
    // A stored person's pay as its row holds it (value reads a column as text): an AD person's
    // payment fields, an OTHER person's own rate when not under a contract, none for the rest.
    using StoredValue = std::function<QString(const char*)>;
    void showStoredPay(const QString& payType, bool contracted, bool initialEmploy, bool returnTrip,
                       const StoredValue& value);
    // A stored person's address; value reads a column of the person's row as text.
    void showStoredAddress(const StoredValue& value);

    forms::MaskedEdit* requestNumber;
    forms::MaskedEdit* lastName;
    forms::MaskedEdit* firstName;
    forms::MaskedEdit* ssn;
    QLabel* lblIncident;
    forms::DataCombo* incident;
    QLabel* lblAcct;
    forms::DataCombo* account;
    forms::DataCombo* kind;
    forms::DataCombo* status;
    QComboBox* type;
    QLabel* lblOtherRate;
    forms::MaskedEdit* otherRate;
    QCheckBox* contract = nullptr;
    forms::DataCombo* agency;
    forms::MaskedEdit* remarks;
    QTabWidget* detail;
    QCheckBox* initialEmployment;
    QCheckBox* returnTravel;
    forms::MaskedEdit* pointOfHire;
    forms::DataCombo* areas;
    forms::DataCombo* classes;
    forms::MaskedEdit* currentRate;
    QLineEdit* passFocus;
    forms::MaskedEdit* address[6];
    forms::DataCombo* state;

Q_SIGNALS:
    // The user chose an account (its id, -1 when the row has none).
    void accountChosen(qint32 accountingID);

private:
    EntryLayout m_layout;
};

// A stored value as the personnel screens show it: Null as "".
QString StoredText(const QVariant& value);
// A stored key or flag: 0 when it reads as no whole number.
qint32 StoredNumber(const QVariant& value);
// A status combo shows the description of a time-recording status code, or else the text of
// the fallback (of the code itself when none is given).
void ShowStatus(forms::DataCombo* combo, const QVariant& code, const QVariant& fallback);
void ShowStatus(forms::DataCombo* combo, const QVariant& code);

// The box that picks the person an edit page shows (shown: that person's id, 0 for none).
// While it names that person its text is selected as it takes the focus and after a pick, so
// typing replaces the name; typing that leaves it naming another runs cleared.
void ReplaceShownNameOnTyping(forms::DataCombo* box, const std::function<qint32()>& shown,
                              const std::function<void()>& cleared);

// Upper-cases a masked box's text when it is left (Working set: nothing).
void UpperCaseOnLeave(forms::MaskedEdit* box);
// A request-number box refuses keys that cannot begin or continue a request number (C and E
// too when refuseCE).
void InstallRequestKeyFilter(forms::MaskedEdit* box, bool refuseCE);
// Opens the control's rows on the statement, its values bound, and keeps the statement in the
// control's tag. False when the database refuses it (a message when showError): the control
// keeps the rows and the tag it had.
bool OpenRows(forms::DataControl* control, const BoundStatement& statement, bool updatable = false,
              bool showError = false);
// The rows again in the order of the field (request numbers by letter, then number).
BoundStatement OrderedBy(const BoundStatement& statement, const QString& field);
// A lookup combo: type-ahead from its array's first column, and typed text that is no entry
// is emptied.
void SetupTypeAhead(forms::DataCombo* combo);

} // namespace dalvo
