#pragma once
// The checks every ICS editor passes, run by each editor's own tests with what only that
// editor knows: how a form of its type is stored with a detail line, what it shows, how a user
// types into it. Needs a connected program (gDbConnection), a main window and the editor
// registered for its type.
//
// Checked: a stored form opens under its key, draft or final as its row says (never as its
// caption reads); a reload replaces a stored form whole (a line deleted elsewhere is gone, the
// form is not marked changed); a failed read keeps the content and says so; a form never saved
// keeps its content and period on a reload.

#include <QString>
#include <functional>

namespace testsupport {
class TestDatabase;
}
namespace rusko {
class IcsFormEditor;
}

namespace ruskotest {

struct EditorContract {
    QString type; // "202" .. "206", "220"
    // Stores a draft form of the type for the incident and shift, with one detail line where
    // the type has lines; answers its FormID.
    std::function<qint32(testsupport::TestDatabase& db, qint32 incident, qint32 shift)> storeForm;
    // Removes the form's detail lines as another user would (nothing for a type without).
    std::function<void(testsupport::TestDatabase& db, qint32 formID)> deleteLinesElsewhere;
    // What the editor shows of the form, in one text (fields and lines).
    std::function<QString(rusko::IcsFormEditor& editor)> content;
    // A user's change to a field.
    std::function<void(rusko::IcsFormEditor& editor, const QString& text)> typeInto;
};

// Runs the checks; failures are reported through the running test. incident and shift name
// the current incident and a shift of it; the shift's name is "FINAL OPS", so a caption that
// holds "FINAL" says nothing about the form's state.
void RunEditorContract(const EditorContract& contract, testsupport::TestDatabase& db, qint32 incident,
                       qint32 shift);

} // namespace ruskotest
