#include "scrivo/runstate.h"

#include "platform/report/report.h"

namespace scrivo {

namespace {
RunState& instance() {
    static RunState state;
    return state;
}
} // namespace

RunState& State() {
    return instance();
}

void ResetState() {
    instance() = RunState();
}

QString ProgramTitle() {
    return QStringLiteral("Scrivo");
}

} // namespace scrivo
