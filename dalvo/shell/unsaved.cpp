#include "dalvo/shell/unsaved.h"

#include "dalvo/shell/globals.h"

#include <QCloseEvent>
#include <QWidget>

namespace dalvo {

bool MayCloseWithTyping(int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save, QWidget* screen) {
    return forms::mayCloseWithTyping(ProgramTitle(), pages, changed, save, screen);
}

bool MayRebindOverTyping(int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save) {
    return forms::mayRebindOverTyping(ProgramTitle(), pages, changed, save);
}

bool MayCloseWithTyping(const EntryPages& pages, const std::function<void(int page)>& save, QWidget* screen) {
    return forms::mayCloseWithTyping(ProgramTitle(), pages, save, screen);
}

bool MayCloseEntryFrame(const QWidget* frame, const EntryPages& pages, const std::function<void()>& save,
                        QWidget* screen) {
    return forms::mayCloseWithTyping(
        ProgramTitle(), [frame, &pages] { return !frame->isHidden() && pages.changed(0); }, save, screen);
}

void AllowClose(QCloseEvent* event, QWidget* screen) {
    event->setAccepted(forms::mayClose(screen));
}

} // namespace dalvo
