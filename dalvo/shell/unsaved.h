#pragma once
// Typing not yet saved on a screen's entry pages, and the question asked before a screen that
// holds some closes (by its close box, or as the menu opens another screen).

#include <QList>
#include <QStringList>

#include <functional>

class QCloseEvent;
class QWidget;

namespace dalvo {

// What each entry page held when it was last loaded, emptied or saved.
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

// Whether a screen may close: with no page changed it may; else "Do you want to save the
// changes you made before closing?" (Yes/No/Cancel). Yes runs save(page) for each changed page
// and lets the screen close only when none is left changed (a refused save has said why); No
// lets it close, the typing dropped; Cancel keeps the screen and the typing.
bool MayCloseWithTyping(int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save);
bool MayCloseWithTyping(const EntryPages& pages, const std::function<void(int page)>& save);
// Whether File/Refresh may bind a screen again over its pages: with no page changed it may; else
// "Do you want to save the changes you made?" (Yes/No/Cancel), Yes and No as on closing, the
// rebind replacing the typing on No; Cancel keeps the screen as it shows, typing and all.
bool MayRebindOverTyping(int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save);
// The same for a screen of one entry page in a frame: a frame the user closed holds nothing to
// save.
bool MayCloseEntryFrame(const QWidget* frame, const EntryPages& pages, const std::function<void()>& save);
// A screen's close event, taken only when the screen may close.
void AllowClose(QCloseEvent* event, bool may);

} // namespace dalvo
