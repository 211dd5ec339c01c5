#pragma once
// The program's screen stopwatch: how long a window took to bind its data.

#include "corvane/stopwatch.h"

namespace dalvo {
using corvane::clsStopWatch;
// Its switches come from the settings file.
inline clsStopWatch gStopWatch;
} // namespace dalvo
