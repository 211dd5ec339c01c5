#include "dalvo/shell/unsaved.h"

#include "dalvo/shell/globals.h"

#include <QCloseEvent>
#include <QWidget>

namespace dalvo {

bool MayCloseWithTyping(int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save) {
    return forms::mayCloseWithTyping(ProgramTitle(), pages, changed, save);
}

bool MayRebindOverTyping(int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save) {
    return forms::mayRebindOverTyping(ProgramTitle(), pages, changed, save);
}

bool MayCloseWithTyping(const EntryPages& pages, const std::function<void(int page)>& save) {
    return forms::mayCloseWithTyping(ProgramTitle(), pages, save);
}

bool MayCloseEntryFrame(const QWidget* frame, const EntryPages& pages, const std::function<void()>& save) {
    return MayCloseWithTyping(
        1, [frame, &pages](int) { return !frame->isHidden() && pages.changed(0); }, [&save](int) { save(); });
}

void AllowClose(QCloseEvent* event, bool may) {
    event->setAccepted(may);
}

} // namespace dalvo
