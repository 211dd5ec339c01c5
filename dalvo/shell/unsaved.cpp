#include "dalvo/shell/unsaved.h"

#include "dalvo/shell/globals.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"

#include <QCloseEvent>
#include <QWidget>

namespace dalvo {

void EntryPages::setPages(const QList<QWidget*>& pages, const QList<const QWidget*>& skip) {
    m_pages = pages;
    m_skip = skip;
    m_saved = QList<QStringList>(pages.size());
    markAllSaved();
}

void EntryPages::markSaved(int page) {
    if (page < 0 || page >= m_pages.size()) return;
    m_saved[page] = forms::entryValues(m_pages[page], m_skip);
}

void EntryPages::markAllSaved() {
    for (int page = 0; page < m_pages.size(); ++page)
        markSaved(page);
}

bool EntryPages::changed(int page) const {
    if (page < 0 || page >= m_pages.size()) return false;
    const QStringList now = forms::entryValues(m_pages[page], m_skip);
    const QStringList& saved = m_saved[page];
    if (now.size() != saved.size()) return true;
    // Names and codes turn upper case as the user leaves their box: a stored "Bob" shown as
    // "BOB" is no typing.
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now[i].compare(saved[i], Qt::CaseInsensitive) != 0) return true;
    return false;
}

bool EntryPages::anyChanged() const {
    for (int page = 0; page < m_pages.size(); ++page)
        if (changed(page)) return true;
    return false;
}

void EntryPages::rebindKeepingTyping(const std::function<void()>& rebind) {
    QList<bool> typed;
    for (int page = 0; page < m_pages.size(); ++page)
        typed << changed(page);
    rebind();
    for (int page = 0; page < m_pages.size(); ++page)
        if (!typed[page]) markSaved(page);
}

namespace {

// Asks the question about the changed pages: true when the screen may go on (No, or every
// changed page saved by Yes).
bool mayDropTyping(const QString& question, int pages, const std::function<bool(int page)>& changed,
                   const std::function<void(int page)>& save) {
    bool any = false;
    for (int page = 0; page < pages && !any; ++page)
        any = changed(page);
    if (!any) return true;
    const forms::Answer answer =
        forms::msgBox(question, forms::Buttons::YesNoCancel, forms::Icon::Question, ProgramTitle());
    if (answer == forms::Answer::No) return true;
    if (answer != forms::Answer::Yes) return false;
    for (int page = 0; page < pages; ++page) {
        if (!changed(page)) continue;
        save(page);
        if (changed(page)) return false;
    }
    return true;
}

} // namespace

bool MayCloseWithTyping(int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made before closing?"), pages,
                         changed, save);
}

bool MayRebindOverTyping(int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made?"), pages, changed, save);
}

bool MayCloseWithTyping(const EntryPages& pages, const std::function<void(int page)>& save) {
    return MayCloseWithTyping(
        pages.count(), [&pages](int page) { return pages.changed(page); }, save);
}

bool MayCloseEntryFrame(const QWidget* frame, const EntryPages& pages, const std::function<void()>& save) {
    return MayCloseWithTyping(
        1, [frame, &pages](int) { return !frame->isHidden() && pages.changed(0); }, [&save](int) { save(); });
}

void AllowClose(QCloseEvent* event, bool may) {
    event->setAccepted(may);
}

} // namespace dalvo
