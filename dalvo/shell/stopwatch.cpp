#include "dalvo/shell/stopwatch.h"

#include "platform/forms/dialogs.h"
#include "platform/vb/system.h"

namespace dalvo {

void clsStopWatch::StartTimer() {
    m_start = vb::timeGetTime();
}

qint32 clsStopWatch::StopTimer() {
    const auto elapsed = static_cast<qint32>(vb::timeGetTime() - m_start);
    if (ScreenEnabled || DetailsEnabled)
        forms::msgBox(QString::number(elapsed) + QStringLiteral(" milliseconds"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Time Results"));
    return elapsed;
}

} // namespace dalvo
