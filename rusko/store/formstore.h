#pragma once
// Insert and update of each ICS form type: the header row, its detail rows fitted to the
// lines in use. Each runs inside the save's transaction and raises StoreError; what the
// editor and the program state take from a save (key, caption) the save applies after the
// commit. Inserts answer the new FormID.

#include "rusko/shell/content.h"

#include <QString>

namespace rusko {

class Writer;

// What every form row takes from the program rather than the editor.
struct SaveContext {
    qint32 incidentID = 0;
    qint32 shiftID = 0;
    QString timePrepared; // hh:mm, as the time check left it
};

// Highest FormID a stored form may have: 16 bits, and the ICS 220 below the unsaved pairs.
constexpr qint32 kMaxFormID = 32767;
constexpr qint32 kMaxStored220 = 24999;

// "5865 2385": a block's top less 15 and its height, each the shortest decimal text.
QString SpecsText(const BlockPlace& place);

qint32 Insert202(Writer& w, const SaveContext& c, const Ics202Content& form);
void Update202(Writer& w, const SaveContext& c, qint32 formID, const Ics202Content& form);
qint32 Insert203(Writer& w, const SaveContext& c, const Ics203Content& form);
void Update203(Writer& w, const SaveContext& c, qint32 formID, const Ics203Content& form);
qint32 Insert204(Writer& w, const SaveContext& c, const Ics204Content& form);
void Update204(Writer& w, const SaveContext& c, qint32 formID, const Ics204Content& form);
qint32 Insert205(Writer& w, const SaveContext& c, const Ics205Content& form);
void Update205(Writer& w, const SaveContext& c, qint32 formID, const Ics205Content& form);
qint32 Insert206(Writer& w, const SaveContext& c, const Ics206Content& form);
void Update206(Writer& w, const SaveContext& c, qint32 formID, const Ics206Content& form);
qint32 Insert220(Writer& w, const SaveContext& c, const Ics220Page1Content& page1);
void Update220Page1(Writer& w, const SaveContext& c, qint32 formID, const Ics220Page1Content& page1);
void Update220Page2(Writer& w, qint32 formID, const Ics220Page2Content& page2);

// "Form 202 - 07/04/26, Day Shift 0600 - 1800" then 23 blanks and DRAFT; pages 1 and 2 of an
// ICS 220 add 17 blanks and "Page 1" or "Page 2" (page 0: none).
QString DraftCaption(const QString& type, const FormHeader& header, int page = 0);

} // namespace rusko
