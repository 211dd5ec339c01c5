#pragma once
// The screen stopwatch: how long a window took to bind its data, shown when timing is on.

#include <QString>

namespace dalvo {

class clsStopWatch {
public:
    bool ScreenEnabled = false;
    bool DetailsEnabled = false;
    // Notes the system's millisecond counter.
    void StartTimer();
    // The milliseconds since StartTimer; with either switch on they are also shown.
    qint32 StopTimer();

private:
    quint32 m_start = 0;
};

} // namespace dalvo

namespace dalvo {
// The program's stopwatch; its switches come from the settings file.
inline clsStopWatch gStopWatch;
} // namespace dalvo
