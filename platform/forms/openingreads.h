#pragma once
// The reads a window makes as it opens. A read that fails (an error let out, or a lost link or a
// refusal of the server met under it) leaves its list, or every empty list of the window, showing
// that it could not be read, never empty as if there were no rows; the user's next press in the
// window that asks the server reads it again before the press goes on.

#include <QObject>
#include <QPointer>

#include <functional>
#include <stdexcept>
#include <vector>

class QAction;
class QComboBox;
class QEvent;
class QWidget;

namespace forms {

// Whether a press or key on `target` asks the server: a button pressed (a click, Space), Enter, a
// row of a list picked, a page of tabs chosen (its lists are read as it shows), a list box whose
// rows could not be read opened, stepped through or typed into. Moving between boxes, scrolling,
// typing into a text box and a list box over the rows it holds need none.
bool asksServer(const QWidget* target, const QEvent* event);

class OpeningReads : public QObject {
public:
    explicit OpeningReads(QWidget* window);
    ~OpeningReads() override;

    // A read, in the order of reading, and the list it fills (null: the window's empty lists).
    void add(std::function<void()> read, QComboBox* list = nullptr);
    // Runs each read not yet done, in order. The first that fails marks its list and the lists
    // after it as not read and stops the rest (they read from the same server, and the action
    // says why once); an error it let out is raised again. True when every read is done.
    bool read();
    bool done() const;
    QWidget* window() const { return m_window; }
    // A read again at a press puts back what the window showed before it (the typing, a choice
    // made while the lists were not read), for reads that fill the window's boxes too.
    void setKeepShown(bool on) { m_keepShown = on; }

    // The press in the window, seen before its widget: read first when it asks the server; true
    // when it is refused.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void readAgainAtNextPress(QWidget*, std::function<void()>, bool);
    friend bool readWaiting(QWidget*);
    friend bool readWaitingFor(QWidget*);
    struct Read {
        std::function<void()> read;
        QPointer<QComboBox> list;
        bool done = false;
    };
    void markUnread(size_t from);
    // Read again as a part of the press's action: false when it could not, after saying why once.
    bool readAtPress();
    void watch(bool on);
    QWidget* m_window;
    std::vector<Read> m_reads;
    bool m_watching = false;
    bool m_reading = false;
    bool m_keepShown = false;
};

// Thrown by a read given to readAgainAtNextPress that met a failure and said why in its own box:
// the read waits on for the next press, and nothing more is said of it.
class ReadFailed : public std::runtime_error {
public:
    ReadFailed()
        : std::runtime_error("the read failed and said why") {}
};

// A window that made its reads itself and met a failure: its empty lists show that they could not
// be read, and `read` runs again at its next press that asks the server, until it reads (the
// window's typing kept, keepShown). Given again, the read replaces the one that waits.
void readAgainAtNextPress(QWidget* window, std::function<void()> read, bool keepShown = false);
// Runs now, as a part of the action under way, the read that waits for the window's next press (a
// handler reached by a menu or a shortcut, which no press in the window begins): true when none
// waits or it read, false after saying why once.
bool readWaiting(QWidget* window);
// The reads that wait in the window `control` is in or in the windows it holds, run now as a
// part of the action under way: true when none waits or they read, false after saying why once.
// A menu item chosen and a shortcut read so the waiting reads of the window they act on (the
// active window inside a frame, else the window with the keyboard) before they run, as a press
// in the window does; a button's Alt letter is refused, as its press is, when they do not read.
bool readWaitingFor(QWidget* control);
// The window read by other means (every screen of the program read anew): its read waits no more.
void forgetWaitingRead(QWidget* window);

// A command of a menu, of the menu bar or of a shortcut that acts on no window's rows: Exit, About,
// a window chosen from the Window menu, a window that reads its own lists. Chosen while a window's
// lists wait to be read, it runs without reading them, so that while the server stays away it
// tries nothing and shows no box. Marked on a menu, it holds for every item of the menu, those
// added later too.
void setNeedsNoServer(QObject* commandOrMenu);
bool needsNoServer(const QAction* command);

} // namespace forms
