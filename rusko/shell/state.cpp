#include "rusko/shell/state.h"

namespace rusko {

ProgramState& State() {
    static ProgramState state;
    return state;
}

void ResetState() {
    State() = ProgramState();
}

} // namespace rusko
