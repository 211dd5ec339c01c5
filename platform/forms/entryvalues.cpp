#include "platform/forms/entryvalues.h"

#include "platform/forms/dialogs.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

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

namespace {

// The question kept with its window, and whether a closing of many windows has had it answered.
class CloseQuestion : public QObject {
public:
    CloseQuestion(QWidget* window, std::function<bool()> question)
        : QObject(window)
        , ask(std::move(question))
        , order(++s_set) {
        setObjectName(QStringLiteral("forms.closeQuestion"));
    }
    std::function<bool()> ask;
    const quint64 order;
    bool answered = false;

private:
    static inline quint64 s_set = 0;
};

CloseQuestion* questionOf(const QWidget* window) {
    // Only this class names its objects so.
    return window ? static_cast<CloseQuestion*>(window->findChild<QObject*>(
                        QStringLiteral("forms.closeQuestion"), Qt::FindDirectChildrenOnly))
                  : nullptr;
}

} // namespace

void setCloseQuestion(QWidget* window, std::function<bool()> question) {
    delete questionOf(window);
    new CloseQuestion(window, std::move(question));
}

bool mayClose(QWidget* window) {
    CloseQuestion* q = questionOf(window);
    if (!q) return true;
    if (q->answered) {
        q->answered = false;
        return true;
    }
    return q->ask();
}

bool closeAskingFirst(const QList<QWidget*>& windows) {
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : windows)
        if (w && w->isVisible()) shown << w;
    QList<QPointer<CloseQuestion>> questions;
    for (const QPointer<QWidget>& w : shown)
        if (CloseQuestion* q = questionOf(w)) questions << q;
    std::sort(questions.begin(), questions.end(),
              [](const QPointer<CloseQuestion>& a, const QPointer<CloseQuestion>& b) {
                  return a->order < b->order;
              });
    const auto forget = [&questions] {
        for (const QPointer<CloseQuestion>& q : questions)
            if (q) q->answered = false;
    };
    for (const QPointer<CloseQuestion>& q : questions) {
        if (!q) continue;
        // Asked over the window it is about, not the one the closing was chosen in.
        const BoxesOver over(qobject_cast<QWidget*>(q->parent()));
        if (!q->ask()) {
            forget();
            return false;
        }
        if (q) q->answered = true;
    }
    for (const QPointer<QWidget>& w : shown)
        if (w) w->close();
    forget();
    return std::none_of(shown.begin(), shown.end(),
                        [](const QPointer<QWidget>& w) { return w && w->isVisible(); });
}

} // namespace forms
