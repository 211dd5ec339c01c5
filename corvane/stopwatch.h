#pragma once
// A stopwatch over the system's millisecond counter, shown in a box when switched on: the
// time-recording program times its windows' binding with it ("Time Results", shown while its
// settings switch it on), the report viewer its OF-288 run ("Timing Results", always shown).

#include <QString>

namespace corvane {

class clsStopWatch {
public:
    explicit clsStopWatch(const QString& title = QStringLiteral("Time Results"))
        : Title(title) {}

    bool ScreenEnabled = false;
    bool DetailsEnabled = false;
    // The title of the box that shows the time.
    QString Title;
    // Notes the system's millisecond counter.
    void StartTimer();
    // The milliseconds since StartTimer; with either switch on they are also shown.
    qint32 StopTimer();

private:
    quint32 m_start = 0;
};

} // namespace corvane
