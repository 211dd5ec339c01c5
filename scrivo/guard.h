#pragma once
// Every user action of the viewer's windows runs under one handler: a database, report
// writer or language error is shown (the program's title and ": Error") and the window
// stays usable.

#include "platform/forms/useraction.h"

#include <QString>
#include <exception>
#include <functional>

namespace scrivo {

// The guard of a report window: the run state's choices the viewer's windows set for their runs
// (whom, which period, which print and invoice) are held with the window's own variables, so a
// failed pick or run leaves the next run going by what the window shows.
class WindowGuard : public forms::ActionGuard {
public:
    explicit WindowGuard(QWidget* window, std::function<void(forms::WindowState&)> holdOwn = {});
};

// The text of an error as the user sees it.
QString ErrorText(const std::exception& e);

// Runs the action; answers false when it failed, after showing why.
bool RunAction(const std::function<void()>& action);
// The same as a part of the user's action on a guarded window: an action that met a failure of
// the server puts the window and its held variables back as the action found it.
bool RunAction(forms::ActionGuard& guard, const std::function<void()>& action);

} // namespace scrivo
