#include "platform/forms/entryvalues.h"

#include "platform/forms/dialogs.h"

#include <QWidget>

namespace forms {

void EntryPages::setPages(const QList<QWidget*>& pages, const QList<const QWidget*>& skip) {
    m_pages = pages;
    m_skip = skip;
    m_saved = QList<QStringList>(pages.size());
    markAllSaved();
}

void EntryPages::markSaved(int page) {
    if (page < 0 || page >= m_pages.size()) return;
    m_saved[page] = entryValues(m_pages[page], m_skip);
}

void EntryPages::markAllSaved() {
    for (int page = 0; page < m_pages.size(); ++page)
        markSaved(page);
}

bool EntryPages::changed(int page) const {
    if (page < 0 || page >= m_pages.size()) return false;
    const QStringList now = entryValues(m_pages[page], m_skip);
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

// Asks the question about the changed pages: true when the window may go on (No, or every
// changed page saved by Yes).
bool mayDropTyping(const QString& question, const QString& title, int pages,
                   const std::function<bool(int page)>& changed, const std::function<void(int page)>& save) {
    bool any = false;
    for (int page = 0; page < pages && !any; ++page)
        any = changed(page);
    if (!any) return true;
    const Answer answer = msgBox(question, Buttons::YesNoCancel, Icon::Question, title);
    if (answer == Answer::No) return true;
    if (answer != Answer::Yes) return false;
    for (int page = 0; page < pages; ++page) {
        if (!changed(page)) continue;
        save(page);
        if (changed(page)) return false;
    }
    return true;
}

} // namespace

bool mayCloseWithTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made before closing?"), title,
                         pages, changed, save);
}

bool mayCloseWithTyping(const QString& title, const EntryPages& pages,
                        const std::function<void(int page)>& save) {
    return mayCloseWithTyping(
        title, pages.count(), [&pages](int page) { return pages.changed(page); }, save);
}

bool mayRebindOverTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made?"), title, pages, changed,
                         save);
}

} // namespace forms
