#pragma once
// How a progress line looks and how the percent labels read.

#include "lurrawizard/context.h"

#include <QColor>
#include <QList>

namespace lurra {

struct LineLook {
    QColor colour;
    bool bold = false;
};
LineLook lineLook(const QString& text, ListKind list);

// "Done" for 101, "40 %", or "40 % - 25 %" during an inner step.
QString statusText(int percent, int second);

// k of n as a whole per cent, a half going to the even neighbour.
int percentOf(qint64 k, qint64 n);

// Keeps the lines in memory, with the "Show Details" boxes as flags: the headless wizard
// and the tests.
class MemoryProgress : public Progress {
public:
    struct Line {
        ListKind list;
        QString text;
    };
    void log(ListKind list, const QString& text, bool detail) override;
    void setStatus(ListKind list, int percent, int second = 0) override;
    QStringList lines(ListKind list) const;
    void clear() { m_lines.clear(); }
    bool details[3] = {false, false, false};
    QString status[3];

private:
    QList<Line> m_lines;
};

} // namespace lurra
