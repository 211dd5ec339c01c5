#include "tovan/frame/hooks.h"

namespace tovan {

FrameHooks& Hooks() {
    static FrameHooks hooks;
    return hooks;
}

} // namespace tovan
