#pragma once
// Every message box, input box, confirm dialog and common dialog goes through these
// functions. A DialogScript installed by a test answers them instead of a person and keeps
// a record of every box, so a window can be driven end to end headless.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace forms {

// Message box buttons, icons and answers carry the platform's numbers, so a caller that
// combines or stores them keeps its meaning.
enum class Buttons {
    OK = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5
};
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class Answer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The answers a button set offers, in the order the buttons stand.
std::vector<Answer> answersOf(Buttons buttons);
QString answerName(Answer answer); // "OK", "Cancel", "Yes", ...

// Shows a message box and answers the button pressed (Escape or closing gives Cancel, or
// No for Yes/No, or the only button of OK). defaultButton counts from 0 over the buttons.
// An empty title shows the application's name.
Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = {}, int defaultButton = 0);
// A box that says the link to the server was lost (ado::namesLostLink) is shown once in one user
// action (forms::currentAction) for one loss (ado::lostLinkCount): every read and write of the
// action fails for that one cause, and the first box says it.
//
// A failure of any cause is told once in one user action for one state of the link: the steps
// after it that fail too are not told again (the first box said why). tell shows the failure's
// box unless one was told in the action under way, the lost link's box above included; true when
// it ran.
bool tellFailureOnce(const std::function<void()>& tell);
// Runs a step of the user's action. A failure of the server met under it (a lost link or a
// refusal, let out as an error or not) ends it and is told once in the action as above, in the
// words every program tells it; `where` names the step in the log. An error of any other cause
// goes on to the caller. False when the server failed under the step.
bool runTellingFailure(const std::function<void()>& step, const QString& where);
// Whether a failure was told in the user action under way (by tellFailureOnce or a lost link's box).
bool failureToldInAction();
// How many message boxes have been shown so far (scripted ones too): whether a step told the
// user anything.
quint64 messageBoxesShown();

// While one lives, a box with the OK button alone is not shown when hold() answers true at the
// time it comes: a step whose every part fails for one cause says it once, after it. The
// innermost one holds.
class HeldBoxes {
public:
    explicit HeldBoxes(std::function<bool()> hold);
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;
    // How many boxes were held.
    int held() const { return m_held; }
    // What the held boxes would have said, in the words they show, for a question that says it in
    // its own box: a failure told already in the action is left out, and one said here counts as
    // told.
    QString heldWords();

private:
    friend bool holdBox(Buttons buttons, const QString& text);
    std::function<bool()> m_hold;
    HeldBoxes* m_outer;
    int m_held = 0;
    QStringList m_texts;
};

// While one lives, the boxes that come belong to the window and open over it, the window brought
// to the front as each comes, though another window is active: a question asked about a window that is not
// the one the user chose it in, as a program's Exit asks each window with typing. The innermost
// one holds; a box over a box belongs to that box.
class BoxesOver {
public:
    explicit BoxesOver(QWidget* window);
    ~BoxesOver();
    BoxesOver(const BoxesOver&) = delete;
    BoxesOver& operator=(const BoxesOver&) = delete;
    // The innermost one's window, while it is shown; null otherwise.
    static QWidget* window();
    // The window as it was named: a child window inside its program's frame, or a window.
    static QWidget* asked();

private:
    QPointer<QWidget> m_window;
    BoxesOver* m_outer;
};

// Brings the window a question is about to the front, its frame too when it is a child window,
// so the user sees what the answer is for.
void showWindowAsked(QWidget* window);

// The input box: the typed text, or an empty text when cancelled.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
// The same, telling a cancel apart from an empty entry.
std::optional<QString> inputBoxOrCancel(const QString& prompt, const QString& title = {},
                                        const QString& defaultText = {});

// The suite's multi-button confirm dialog. icon: 1 information, 2 question, 3 warning,
// 4 stop. Buttons 0..3 read "&Yes", "Yes to &All", "&No", "N&o to All"; with yesNoOnly only
// 0 and 2 show; with equipmentSet button 0 is hidden and 1..3 read "Post Anyway",
// "Overwrite", "Cancel Post". Answers the number of the button pressed, -1 when the window
// was closed without a choice. The keys y, a, n and o press buttons 0..3.
int confirmBox(const QString& caption, const QString& text, const QString& question, int icon,
               int defaultButton, bool equipmentSet = false, bool yesNoOnly = false);
// The captions confirmBox shows, by button number (an empty caption is a hidden button).
QStringList confirmCaptions(bool equipmentSet, bool yesNoOnly);

// Common dialogs. filter is the platform's "Description|pattern|Description|pattern" text;
// filterIndex counts from 1.
struct FileDialogOptions {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString initDir;
    QString fileName; // proposed path or name
};
// The chosen path, or empty when cancelled.
QString openFileDialog(const FileDialogOptions& options);
QString saveFileDialog(const FileDialogOptions& options);
// The user's documents folder, made where a new account has none yet.
QString documentsFolder();
QString folderDialog(const QString& title, const QString& initDir = {});
std::optional<QColor> colourDialog(const QColor& initial, const QString& title = {});
std::optional<QFont> fontDialog(const QFont& initial, const QString& title = {});

// What the print dialog lets the user choose; applied to the printer when accepted.
struct PrintChoice {
    QString printerName; // empty keeps the printer's own
    int copies = 1;
    bool collate = true;
    int fromPage = 0; // 0..0 prints every page
    int toPage = 0;
    int orientation = 0; // 1 portrait, 2 landscape; 0 keeps the printer's
};
// Choices the print dialog leaves out.
struct PrintDialogOptions {
    bool hidePrintToFile = false;
    bool hideSelection = false;
    // The accepting button's caption where the dialog only keeps the choice (empty: "Print").
    QString acceptCaption;
};
// True when the user accepted; the printer then carries the choice. The dialog starts from the
// printer's copies and orientation; read the chosen ones back from the printer.
bool printDialog(QPrinter& printer, const QString& title = {}, const PrintDialogOptions& options = {});
// 1 portrait, 2 landscape, as the printer stands.
int printerOrientation(const QPrinter& printer);

// The platform's filter text as a Qt name filter list ("Text (*.txt)", "All Files (*)").
QStringList qtNameFilters(const QString& filter);
// The name a save dialog keeps for the type chosen (filter's 1-based index): a name already
// ending in an extension of one of the offered types stays; any other gets the chosen type's
// extension (a type for every file, "*.*", adds none).
QString withChosenType(const QString& path, const QString& filter, int chosen);

// Opens a file with the desktop's handler for its kind; false when there is none.
bool openDocument(const QString& path);

enum class DialogKind {
    Message,
    Input,
    Confirm,
    OpenFile,
    SaveFile,
    Folder,
    Colour,
    Font,
    Print,
    OpenDocument
};

// One box as it was shown, and what it answered.
struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;     // message, prompt, or the folder a file dialog starts in
    QString question; // confirm dialog's question line
    Icon icon = Icon::None;
    int confirmIcon = 0;
    QStringList buttons; // captions as shown, hidden buttons left out
    int defaultButton = -1;
    QString defaultText; // input box default, proposed file name
    QString filter;
    // Print dialog: the copies and orientation (1 portrait, 2 landscape) it started from, and
    // whether it offered print-to-file and the selection.
    int copies = 0;
    int orientation = 0;
    bool printToFile = true;
    bool selection = true;
    QVariant answer; // Answer as int, text, button number, path, QColor, QFont or cancelled (invalid)
};

// Installed for its lifetime: answers boxes from its queue, in order, and records them all.
// A box with no queued answer, or whose queued answer does not fit it (Yes for an OK box, a
// path for a message box), calls the failure handler and takes the box's escape answer; the
// default handler ends the program with the box's text, so a test never hangs on a box.
// Answers still queued when the script ends fail the same way: a box the test expected
// never came. A test that means to leave answers unused says so with allowUnused().
class DialogScript {
public:
    using FailureHandler = std::function<void(const QString& message)>;
    explicit DialogScript(FailureHandler onFailure = {});
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& answer(Answer a);             // the next message box
    DialogScript& input(const QString& text);   // the next input box, OK with this text
    DialogScript& confirm(int button);          // the next confirm dialog (-1: closed)
    DialogScript& file(const QString& path);    // the next open, save or folder dialog
    DialogScript& colour(const QColor& colour); // the next colour dialog
    DialogScript& font(const QFont& font);      // the next font dialog
    DialogScript& print(const PrintChoice& c);  // the next print dialog
    DialogScript& opened(bool handled = true);  // the next document opened with the desktop
    DialogScript& cancel();                     // the next input box or common dialog
    DialogScript& allowUnused();                // answers may be left at the end

    const std::vector<ShownDialog>& shown() const { return m_shown; }
    const ShownDialog& last() const;
    // Answers queued and not yet used.
    int pending() const { return static_cast<int>(m_queue.size()); }
    void clearShown() { m_shown.clear(); }

    // Used by the dialog functions: the script in force, or null.
    static DialogScript* current();

    struct Entry {
        std::vector<DialogKind> kinds;
        QVariant value;
        bool cancelled = false;
    };
    // Takes the next answer for a box of this kind; records a failure when there is none.
    std::optional<Entry> take(const ShownDialog& box);
    void record(ShownDialog box) {
        m_shown.push_back(std::move(box));
        if (m_whenShown) m_whenShown(m_shown.back());
    }
    // Called as each box is shown, before it is answered: what the window shows behind it.
    DialogScript& whenShown(std::function<void(const ShownDialog&)> f) {
        m_whenShown = std::move(f);
        return *this;
    }
    void fail(const QString& message);

private:
    DialogScript& push(std::vector<DialogKind> kinds, QVariant value, bool cancelled = false);
    FailureHandler m_onFailure;
    std::function<void(const ShownDialog&)> m_whenShown;
    DialogScript* m_previous = nullptr;
    std::deque<Entry> m_queue;
    std::vector<ShownDialog> m_shown;
    bool m_allowUnused = false;
};

} // namespace forms
