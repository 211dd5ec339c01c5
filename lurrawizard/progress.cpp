#include "lurrawizard/progress.h"

#include <cmath>

namespace lurra {

LineLook lineLook(const QString& text, ListKind list) {
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("ERROR"))) return {QColor(Qt::red), false};
    if (upper.contains(QLatin1String("WARNING"))) return {QColor(Qt::blue), list == ListKind::Check};
    if (upper.contains(QLatin1String("DONE"))) return {QColor(Qt::black), true};
    return {QColor(Qt::black), false};
}

QString statusText(int percent, int second) {
    if (percent == 101) return QStringLiteral("Done");
    if (second == 0) return QString::number(percent) + QStringLiteral(" %");
    return QString::number(percent) + QStringLiteral(" % - ") + QString::number(second) +
           QStringLiteral(" %");
}

int percentOf(qint64 k, qint64 n) {
    if (n <= 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(k) * 100.0 / static_cast<double>(n)));
}

void MemoryProgress::log(ListKind list, const QString& text, bool detail) {
    if (detail && !details[static_cast<int>(list)]) return;
    m_lines.append({list, text});
}

void MemoryProgress::setStatus(ListKind list, int percent, int second) {
    status[static_cast<int>(list)] = statusText(percent, second);
}

QStringList MemoryProgress::lines(ListKind list) const {
    QStringList out;
    for (const Line& l : m_lines)
        if (l.list == list) out << l.text;
    return out;
}

} // namespace lurra
