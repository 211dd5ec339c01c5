#pragma once
// Typing not yet saved on a screen's entry pages, and the question asked before a screen that
// holds some closes (by its close box, or as the menu opens another screen).

#include "platform/forms/entryvalues.h"

#include <functional>

class QCloseEvent;
class QWidget;

namespace dalvo {

// What each entry page held when it was last loaded, emptied or saved.
using EntryPages = forms::EntryPages;

// The kit's questions (forms::mayCloseWithTyping) under the program's title; the screen asked
// about, when given, comes to the front first.
bool MayCloseWithTyping(int pages, const std::function<bool(int page)>& changed,
                        const std::function<void(int page)>& save, QWidget* screen = nullptr);
bool MayCloseWithTyping(const EntryPages& pages, const std::function<void(int page)>& save,
                        QWidget* screen = nullptr);
// Before File/Refresh binds a screen again over its pages.
bool MayRebindOverTyping(int pages, const std::function<bool(int page)>& changed,
                         const std::function<void(int page)>& save);
// Closing a screen of one entry page in a frame: a frame the user closed holds nothing to
// save.
bool MayCloseEntryFrame(const QWidget* frame, const EntryPages& pages, const std::function<void()>& save,
                        QWidget* screen = nullptr);
// A screen's close event, taken only when the screen may close: its question
// (forms::setCloseQuestion), unless the program's closing asked every screen's already.
void AllowClose(QCloseEvent* event, QWidget* screen);

} // namespace dalvo
