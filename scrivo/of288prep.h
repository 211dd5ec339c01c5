#pragma once
// The OF-288 run's preparation: the postings of the run, each one's column and order on the
// form, the final column, and the per-person invoice rows of the connection's table "tmp"
// (invoice number, copy text, period, earlier invoices, reprinted invoice).

#include "scrivo/runstate.h"

#include <QString>
#include <vector>

namespace scrivo {

// Whom a run invoices: a resource's persons, one person, or all personnel of the incident.
struct Of288Selection {
    enum class Kind { Resource, Person, All };
    Kind kind = Kind::All;
    qint32 id = 0;
    // A block of the selection: its persons from..to only (0: no bound).
    qint32 fromPerson = 0, toPerson = 0;
    // "SELECT PersonID ..." of the selection's persons, with its bound values.
    QString personsSql() const;
    QVariantList personsParams(const RunState& s) const;
};

// One posting as the layout sees it.
struct Of288Posting {
    qint32 postID = 0;
    qint32 personID = 0;
    vb::Currency rate;
    QString kindCode;
    qint32 accountingID = 0;
    bool finalCol = false;
    int column = 0; // laid out
    int order = 0;
};

// Whether the selection has a posting to invoice up to the end date.
bool HasUninvoicedPosts(const RunState& s, const Of288Selection& sel);
// The selection's persons in order.
std::vector<qint32> SelectionPersons(const RunState& s, const Of288Selection& sel);

// The postings of a new invoice (uninvoiced, up to the end date) or of a reprint, in the
// layout's order.
std::vector<Of288Posting> SelectUninvoicedPosts(const RunState& s, const Of288Selection& sel);
std::vector<Of288Posting> SelectInvoicedPosts(const RunState& s, const Of288Selection& sel);

// Columns of at most seven postings of one person, kind code and rate; a new account starts
// a new column unless the one before had none. Final-column rows keep theirs.
void LayOutColumns(std::vector<Of288Posting>& posts);
// Writes the laid-out columns and orders back.
void SaveLayout(const std::vector<Of288Posting>& posts);

// One final-column row per person of the selection one column after the person's last, or
// none when the invoice is not final.
void SetFinalColumn(const RunState& s, const Of288Selection& sel, bool finalInvoice);

// Builds "tmp" for the selection: a row per person with something to invoice (draft and
// original) or per member's last valid invoice (a crew's reprint).
void BuildPrevInvoices(const RunState& s, const Of288Selection& sel);
// Builds "tmp" with the one row of the chosen invoice's reprint.
void BuildPrevInvoice(const RunState& s);

// The letter after a person's highest, withdrawn ones included; "A" for the first.
QString NextPersonLetter(qint32 personID);
// The letter after the highest letter given (null or empty: none yet).
QString LetterAfter(const QVariant& highest);

// What an ORIGINAL of the prepared "tmp" marks: each person's letter, postings and debits.
QString Of288PreparedRows(const RunState& s);

} // namespace scrivo
