#pragma once
// Whether a window holds edits not yet saved, for windows with no change flag of their own, and
// the question asked before they would be lost.

#include <QList>
#include <QStringList>

#include <functional>

class QWidget;

namespace forms {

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
// the window and the typing. An empty title shows the application's name.
bool mayCloseWithTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save);
// The same over a window's entry pages.
bool mayCloseWithTyping(const QString& title, const EntryPages& pages,
                        const std::function<void(int page)>& save);
// The same before the window's pages are bound again over the typing: "Do you want to save the
// changes you made?", No letting the rebind replace the typing.
bool mayRebindOverTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save);

// A window's own question before it closes over typing: true lets it close (No, or Yes and saved),
// false keeps it (Cancel, Escape, a refused save). The window's close asks it through mayClose, so
// that the closing of many windows can ask every one before it closes any.
void setCloseQuestion(QWidget* window, std::function<bool()> question);
// What a window's close asks: its question, unless closeAskingFirst has asked it already.
bool mayClose(QWidget* window);
// Closes the windows, as a program's Exit does: the question of every window that holds one is
// asked first, in the order the windows set them, and none closes until all are answered, so a
// Cancel at any of them leaves every window open with its typing. True when all have closed.
bool closeAskingFirst(const QList<QWidget*>& windows);

} // namespace forms
