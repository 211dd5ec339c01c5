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

void holdChoices(forms::WindowState& held) {
    RunState& s = State();
    held.hold(s.gIncidentID);
    held.hold(s.gReportNumber);
    held.hold(s.gPersonID);
    held.hold(s.gResourceID);
    held.hold(s.gContractorID);
    held.hold(s.gEquipmentID);
    held.hold(s.gStartDate);
    held.hold(s.gEndDate);
    held.hold(s.gPrintMode);
    held.hold(s.gReportRun);
    held.hold(s.gMinExcessHours);
    held.hold(s.gSortCode);
    held.hold(s.gFinalFlag);
    held.hold(s.gContractType);
    held.hold(s.gOrigRpt);
    held.hold(s.gInvoiceID);
    held.hold(s.gReason);
    held.hold(s.gLeaderName);
    held.hold(s.gLeaderPhone);
    held.hold(s.gFaxMode);
    held.hold(s.gFaxNumber);
    held.hold(s.gFaxNumbers);
}

void tellError(const std::exception& e) {
    forms::msgBox(ErrorText(e), forms::Buttons::OK, forms::Icon::Critical,
                  ProgramTitle() + QStringLiteral(": Error"));
}
} // namespace

WindowGuard::WindowGuard(QWidget* window, std::function<void(forms::WindowState&)> holdOwn)
    : forms::ActionGuard(window, [own = std::move(holdOwn)](forms::WindowState& held) {
        holdChoices(held);
        if (own) own(held);
    }) {}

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
