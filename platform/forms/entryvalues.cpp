/*
 * Compares what input controls hold now with the values kept at the last save, and asks before a
 * difference is lost. EntryPages keeps one list of values per page; the functions that take pages
 * turn a changed page into a Yes/No/Cancel question, where Yes succeeds only once the saved pages
 * compare as unchanged. setCloseQuestion hangs a question on a window as a child object, and
 * mayClose asks it. ClosingAsked puts the questions of several windows first and marks them
 * answered, so that the closes which follow in closeAll need not ask twice.
 */
#include "platform/forms/entryvalues.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/dismiss.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace forms {

void EntryPages::setPages(const QList<QWidget*>& pages, const QList<const QWidget*>& skip) {
    m_pages = pages;
    m_skip = skip;
    // One empty list per page, so that markSaved can index m_saved by page number. Pages and
    // skipped controls are held as plain pointers and must stay alive while they are compared.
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

// Compares by position: saved {"Smith", "10"} against {"SMITH", "12"} differs at index 1. A page
// number out of range counts as unchanged.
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
    // Read before rebind runs, since rebind overwrites the boxes. With flags {true, false}, page 1
    // gets a new saved list afterwards, while page 0 keeps its earlier list and is still compared
    // with that.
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
                   const std::function<bool(int page)>& changed, const std::function<void(int page)>& save,
                   QWidget* window) {
    bool any = false;
    for (int page = 0; page < pages && !any; ++page)
        any = changed(page);
    if (!any) return true;
    showWindowAsked(window);
    const Answer answer = msgBox(question, Buttons::YesNoCancel, Icon::Question, title);
    if (answer == Answer::No) return true;
    if (answer != Answer::Yes) return false;
    for (int page = 0; page < pages; ++page) {
        if (!changed(page)) continue;
        save(page);
        // The save must itself renew what changed compares with (markSaved for EntryPages), or it
        // counts as refused. With pages 0 and 2 changed, a refusal at 2 returns false although
        // page 0 has already been saved.
        if (changed(page)) return false;
    }
    return true;
}

} // namespace

bool mayCloseWithTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save, QWidget* window) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made before closing?"), title,
                         pages, changed, save, window);
}

bool mayCloseWithTyping(const QString& title, const EntryPages& pages,
                        const std::function<void(int page)>& save, QWidget* window) {
    return mayCloseWithTyping(
        title, pages.count(), [&pages](int page) { return pages.changed(page); }, save, window);
}

bool mayRebindOverTyping(const QString& title, int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save) {
    return mayDropTyping(QStringLiteral("Do you want to save the changes you made?"), title, pages, changed,
                         save, nullptr);
}

bool mayCloseWithTyping(const QString& title, const std::function<bool()>& changed,
                        const std::function<void()>& save, QWidget* window) {
    return mayCloseWithTyping(
        title, 1, [&changed](int) { return changed(); }, [&save](int) { save(); }, window);
}

bool mayCloseAsking(const QString& question, Icon icon, const QString& title,
                    const std::function<bool()>& save, QWidget* window) {
    showWindowAsked(window);
    switch (msgBoxOrDismiss(question, Buttons::YesNo, icon, title)) {
    case Answer::No:
        return true;
    case Answer::Yes:
        return save();
    default:
        return false;
    }
}

namespace {

// The question kept with its window, and whether a closing of many windows has had it answered.
class CloseQuestion : public QObject {
public:
    // The window owns the question, so it is destroyed with the window.
    CloseQuestion(QWidget* window, std::function<bool()> question)
        : QObject(window)
        , ask(std::move(question))
        , order(++s_set) {
        setObjectName(QStringLiteral("forms.closeQuestion"));
    }
    std::function<bool()> ask;
    // Rises with each question set in the program. Setting a window's question again gives it a
    // new number, which moves it behind the others.
    const quint64 order;
    bool answered = false;

private:
    static inline quint64 s_set = 0;
};

// Searches direct children only, so a question set on a child window is not found through its
// frame.
CloseQuestion* questionOf(const QWidget* window) {
    // Only this class names its objects so.
    return window ? static_cast<CloseQuestion*>(window->findChild<QObject*>(
                        QStringLiteral("forms.closeQuestion"), Qt::FindDirectChildrenOnly))
                  : nullptr;
}

// A child window minimised in its frame is shown, its form hidden.
bool shown(const QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return frame->isVisible();
    return window->isVisible();
}

} // namespace

void setCloseQuestion(QWidget* window, std::function<bool()> question) {
    // The old question goes first: the lookup by name returns a single match, so two of them would
    // leave it unclear which one is asked.
    delete questionOf(window);
    new CloseQuestion(window, std::move(question));
}

bool mayClose(QWidget* window) {
    CloseQuestion* q = questionOf(window);
    if (!q) return true;
    // The mark is good for one close. It is cleared as it is used, so a window that stays open
    // after all asks again next time.
    if (q->answered) {
        q->answered = false;
        return true;
    }
    return q->ask();
}

ClosingAsked::ClosingAsked(const QList<QWidget*>& windows) {
    for (QWidget* w : windows)
        if (w && shown(w)) m_windows << w;
    QList<CloseQuestion*> questions;
    for (const QPointer<QWidget>& w : m_windows)
        if (CloseQuestion* q = questionOf(w)) questions << q;
    // Plain pointers will do for sorting, as no question has run yet. Asking can destroy windows,
    // so the loop below goes through guarded pointers.
    std::sort(questions.begin(), questions.end(),
              [](const CloseQuestion* a, const CloseQuestion* b) { return a->order < b->order; });
    for (CloseQuestion* q : questions)
        m_questions << q;
    for (const QPointer<QObject>& q : std::as_const(m_questions)) {
        // A question may close another window, its own with it.
        auto* question = static_cast<CloseQuestion*>(q.data());
        if (!question) continue;
        // Asked over the window it is about, not the one the closing was chosen in.
        const BoxesOver over(qobject_cast<QWidget*>(question->parent()));
        // With three questions, a false from the second leaves the third unasked and the first
        // marked answered. closeAll then closes nothing, and the destructor clears the first one's
        // mark.
        if (!question->ask()) {
            m_mayClose = false;
            return;
        }
        // q is tested again because asking may have destroyed the window, and question would then
        // dangle.
        if (q) question->answered = true;
    }
}

ClosingAsked::~ClosingAsked() {
    for (const QPointer<QObject>& q : std::as_const(m_questions))
        if (q) static_cast<CloseQuestion*>(q.data())->answered = false;
}

bool ClosingAsked::closeAll() {
    if (!m_mayClose) return false;
    for (const QPointer<QWidget>& w : std::as_const(m_windows)) {
        if (!w) continue;
        // A child window goes with its frame, as its close box closes it.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            frame->close();
        else
            w->close();
    }
    // A window destroyed or merely hidden counts as closed; one that refused is still shown and
    // gives false. An empty list gives true.
    return std::none_of(m_windows.begin(), m_windows.end(),
                        [](const QPointer<QWidget>& w) { return w && shown(w); });
}

bool closeAskingFirst(const QList<QWidget*>& windows) {
    // Held in a variable so that the answered marks last through the closes; they are cleared as
    // this returns.
    ClosingAsked asked(windows);
    return asked.closeAll();
}

} // namespace forms
