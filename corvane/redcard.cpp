#include "corvane/redcard.h"

#include <QScopeGuard>

namespace corvane {

std::optional<RedCardRecord> RedCardRecord::parse(const QString& text) {
    const qsizetype start = text.indexOf(QLatin1Char('\\'));
    if (start < 0) return std::nullopt;
    // Each value runs up to the next separator; a piece with none after it is not a value.
    QStringList pieces = text.mid(start + 1).split(QLatin1Char('\\'));
    pieces.removeLast();
    if (pieces.isEmpty() || pieces.first() != QLatin1String("2")) return std::nullopt;
    pieces.removeFirst();
    RedCardRecord record;
    record.m_positions = pieces;
    return record;
}

QString RedCardRecord::write(const QStringList& positions, const QString& end) {
    QString record = QStringLiteral("\\2");
    for (QString value : positions)
        record +=
            QLatin1Char('\\') +
            value.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char('~'), QLatin1Char('-'));
    return record + end;
}

QString RedCardRecord::position(int n) const {
    return n >= 1 && n <= size() ? m_positions.at(n - 1) : QString();
}

QStringList RedCardReader::add(const QString& chunk) {
    return gather(chunk, false);
}

QStringList RedCardReader::gather(const QString& chunk, bool keepTail) {
    QString clean = chunk;
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    m_gathered += clean;
    QStringList records;
    qsizetype end;
    while ((end = m_gathered.indexOf(QLatin1Char('~'))) >= 0) {
        records << m_gathered.left(end);
        m_gathered.remove(0, end + 1);
    }
    // What followed the last "~" of a chunk is line noise, not the start of a record.
    if ((!records.isEmpty() && !keepTail) || m_gathered.size() > MaxGathered) m_gathered.clear();
    return records;
}

void RedCardReader::feed(const QString& chunk, const std::function<void(const QString&)>& handle,
                         const std::function<QString()>& waiting) {
    m_queued += add(chunk);
    if (m_handling) return;
    m_handling = true;
    const auto done = qScopeGuard([this] { m_handling = false; });
    while (!m_queued.isEmpty()) {
        handle(m_queued.takeFirst());
        // Text that came as the handler ended may stop inside a label whose rest raises the
        // next event.
        if (waiting) m_queued += gather(waiting(), true);
    }
}

} // namespace corvane
