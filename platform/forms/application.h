#pragma once
// The programs' application object and their debug log.
//
// An error that leaves an event handler (a slot, a timer, a key or mouse handler) would
// otherwise end the program with its unsaved work. Application::notify catches it, shows
// "Error: " number ": " description in a box titled with the program's name, writes the
// program's debug-log line and goes on with the next event. A window that must undo or
// finish something after a failure still catches it itself; this is the last net.
//
// Which routines raise and which answer a result, so a window knows when to catch:
//
//   platform/ado     never raises. Open, Execute, Update, Move... answer False (or an empty
//                    or closed recordset) and leave the number and text in the connection's
//                    or recordset's Errors; an unknown field name answers an empty field.
//                    The Transaction guard rolls back unless commit() succeeded.
//   platform/vb      conversions raise vb::Error where the language does: Null (94), text
//                    that is no number or date (13), out of range (6), bad argument (5).
//   corvane          GetNextNumber and raiseDbError/requireOpen raise vb::Error. Security,
//                    clsApi, Delete and Functions never raise: they answer an empty text,
//                    0 or False and show their own box where the user must know.
//   dalvo/shell      routines that read or write rows for a window raise vb::Error on a
//                    database failure: GetNextNumber, GetFieldValue, GetValueList,
//                    DeleteRecordById, GetLastEquipInvoiceDate, AddEquipmentRecord,
//                    LoadLookupArray, LoadStartUpLookups, ReloadCurrentIncident,
//                    ReopenWhenClosed, ModRpt::GetSQL, the schema-name
//                    checks, the grid value lists (LoadValueItems, LoadStatusValueItems,
//                    LoadColumnValueList, FillPremiumCombo), and CountRecords when its
//                    statement cannot be opened. The delete-by-key, find and key-list
//                    routines answer False, 0 or -1 instead; CloseRecordset shows its own box.
//   platform/report  the report writer raises report::Error (a number from 501 and a text).

#include <QApplication>
#include <QString>

#include <functional>

namespace forms {

// Where the program's debug-log lines go. A program with a log of its own installs its
// writer; until then (and after an empty writer) lines go to standard error.
using DebugLogWriter = std::function<void(const QString& line)>;
void setDebugLogWriter(DebugLogWriter writer);
void debugLog(const QString& line);

// Shows a settings file that cannot be read whole or written, once per file and run, in a box
// titled with the program's name, and logs it; the program goes on without those settings.
// The application object installs it for every program.
void showSettingsProblems(const QString& programName);

// Runs work as an event handler is run: an error it lets out is logged and shown the same way
// (where names it in the log). For what a program does before its event loop starts. Answers
// false when an error was shown.
bool runReported(const std::function<void()>& work, const QString& where);

// What every program's application object sets up before its first window: the kit's font
// (useFormFont), windows kept on the screen (keepWindowsOnScreen), the keyboard's place shown
// on every Tab stop (showKeyboardFocus), the window that has the keyboard kept the active one
// once a list or menu closes, and long texts shown from their start in boxes the user is not in
// (showLongTextsFromTheirStart). Test programs call it too.
void prepareApplication();

// A window of its own, as a report's pages are: it may open over the window it was asked from,
// but it is held over no other window (as a box is over its owner), so the window the user
// brings to the front comes over it.
void markWindowOfItsOwn(QWidget* window);
bool isWindowOfItsOwn(const QWidget* window);

// Closes the program's windows as the user would, each running its own closing (its close
// questions, its settings written), main windows last; false when one stays open.
bool closeWindowsForSessionEnd();

// True once a SIGTERM has closed every window: the program is ending.
bool sessionEnded();

class Application : public QApplication {
    Q_OBJECT
public:
    // name is the program's name: the title of its boxes (the settings files' problems too).
    // A log-out (the session manager's request) or a shutdown's SIGTERM closes the windows
    // through closeWindowsForSessionEnd: a log-out is cancelled when one stays open, a SIGTERM
    // ends the program once all have closed, during its start as well.
    Application(int& argc, char** argv, const QString& name);
    // The main loop; 0 at once when a SIGTERM during the start closed every window.
    static int exec();

    // Delivers the event; an error the handler let out is logged and shown (number 0 for
    // one that carries no number). While that box is open a further error is logged only,
    // so a failing timer cannot stack boxes.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace forms
