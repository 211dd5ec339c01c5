#pragma once
// Whether a window holds edits not yet saved, for windows with no change flag of their own, and
// the question asked before they would be lost.

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace forms {

enum class Icon;

// What the user can change in the input controls under root (texts, choices, check marks, the
// items of a list box) as one list. A window keeps it when it loads, empties or saves an entry; a
// list that differs when the window closes means edits the user would lose. Controls under skip
// are left out.
QStringList entryValues(const QWidget* root, const QList<const QWidget*>& skip = {});

// What each entry page of a window held when it was last loaded, emptied or saved.
class EntryPages {
public:
    // The pages, in the order a save of all of them runs; controls under skip (a selector
    // that picks the entry) are no typing.
    void setPages(const QList<QWidget*>& pages, const QList<const QWidget*>& skip = {});
    // What the page holds now is what is saved.
    void markSaved(int page);
    void markAllSaved();
    // The pages bound again by rebind: a page that held typing before still counts it as typing
    // (what the rebind left in its boxes was never saved); every other page holds what is saved.
    void rebindKeepingTyping(const std::function<void()>& rebind);
    bool changed(int page) const;
    bool anyChanged() const;
    int count() const { return static_cast<int>(m_pages.size()); }

private:
    QList<QWidget*> m_pages;
    QList<const QWidget*> m_skip;
    QList<QStringList> m_saved;
};

// Whether a window may close over its pages: with no page changed it may; else "Do you want to
// save the changes you made before closing?" (Yes/No/Cancel; Escape and the box's own close are
// Cancel). Yes runs save(page) for each changed page and lets the window close only when none is
// left changed (a refused save has said why); No lets it close, the typing dropped; Cancel keeps
// the window and the typing. An empty title shows the application's name. The window asked
// about, when given, comes to the front before the question (see showWindowAsked).
bool mayCloseWithTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save, QWidget* window = nullptr);
// The same over a window's entry pages.
bool mayCloseWithTyping(const QString& title, const EntryPages& pages,
                        const std::function<void(int page)>& save, QWidget* window = nullptr);
// The same before the window's pages are bound again over the typing: "Do you want to save the
// changes you made?", No letting the rebind replace the typing.
bool mayRebindOverTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save);

// One page: changed tells whether it holds typing, save stores it.
bool mayCloseWithTyping(const QString& title, const std::function<bool()>& changed,
                        const std::function<void()>& save, QWidget* window = nullptr);
// A window whose close question is its own words, with Yes and No: No lets it close, the typing
// dropped; Yes lets it close when save stored it; Escape and the box's own close keep the window
// and the typing, as a refused save does.
bool mayCloseAsking(const QString& question, Icon icon, const QString& title,
                    const std::function<bool()>& save, QWidget* window = nullptr);

// A window's own question before it closes over typing: true lets it close (No, or Yes and saved),
// false keeps it (Cancel, Escape, a refused save). The window's close asks it through mayClose, so
// that the closing of many windows can ask every one before it closes any.
void setCloseQuestion(QWidget* window, std::function<bool()> question);
// What a window's close asks: its question, unless a ClosingAsked has asked it already.
bool mayClose(QWidget* window);

// The closing of a set of windows, as a program's Exit does: the question of every shown window
// that holds one is asked first, in the order the windows set them, and none closes until all are
// answered, so a Cancel at any of them leaves every window open with its typing.
class ClosingAsked {
public:
    explicit ClosingAsked(const QList<QWidget*>& windows);
    // Answers no close used are forgotten: a later close asks again.
    ~ClosingAsked();
    ClosingAsked(const ClosingAsked&) = delete;
    ClosingAsked& operator=(const ClosingAsked&) = delete;
    bool mayClose() const { return m_mayClose; }
    // Closes the windows asked (a child window with its frame), none asking again; true when all
    // have closed. Nothing closes when an answer kept a window.
    bool closeAll();

private:
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QObject>> m_questions;
    bool m_mayClose = true;
};
// Asks, then closes: true when all have closed.
bool closeAskingFirst(const QList<QWidget*>& windows);

} // namespace forms
