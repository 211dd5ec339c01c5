#include "scrivo/guard.h"

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/useraction.h"
#include "platform/report/error.h"
#include "platform/vb/error.h"
#include "scrivo/runstate.h"

namespace scrivo {

QString ErrorText(const std::exception& e) {
    if (const auto* v = dynamic_cast<const vb::Error*>(&e)) return v->description();
    if (const auto* r = dynamic_cast<const report::Error*>(&e)) return r->description();
    return QString::fromUtf8(e.what());
}

namespace {
void tellError(const std::exception& e) {
    forms::msgBox(ErrorText(e), forms::Buttons::OK, forms::Icon::Critical,
                  ProgramTitle() + QStringLiteral(": Error"));
}
} // namespace

bool RunAction(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        tellError(e);
        return false;
    }
}

bool RunAction(forms::ActionGuard& guard, const std::function<void()>& action) {
    bool ran = false;
    const quint64 failures = ado::serverFailures();
    const bool kept = guard.run(
        [&] {
            try {
                action();
                ran = true;
            } catch (const std::exception& e) {
                // A lost link or a refusal is the guard's to tell, as every program tells it.
                if (ado::serverFailures() != failures) throw;
                tellError(e);
            }
        },
        ProgramTitle());
    return ran && kept;
}

} // namespace scrivo
