#include "corvane/stopwatch.h"

#include "platform/forms/dialogs.h"
#include "platform/vb/system.h"

namespace corvane {

void clsStopWatch::StartTimer() {
    m_start = vb::timeGetTime();
}

qint32 clsStopWatch::StopTimer() {
    // Unsigned difference: right across the counter's wrap.
    const auto elapsed = static_cast<qint32>(vb::timeGetTime() - m_start);
    if (ScreenEnabled || DetailsEnabled)
        forms::msgBox(QString::number(elapsed) + QStringLiteral(" milliseconds"), forms::Buttons::OK,
                      forms::Icon::Information, Title);
    return elapsed;
}

} // namespace corvane
