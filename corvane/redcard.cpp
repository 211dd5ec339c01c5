#include "corvane/redcard.h"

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

std::optional<RedCardRecord> RedCardReader::add(const QByteArray& chunk) {
    // Scanners send plain ASCII; Latin-1 keeps every byte as one character.
    m_gathered += QString::fromLatin1(chunk);
    const qsizetype end = m_gathered.indexOf(QLatin1Char('~'));
    m_ended = end >= 0;
    if (!m_ended) {
        if (m_gathered.size() > MaxGathered) m_gathered.clear();
        return std::nullopt;
    }
    const QString text = m_gathered.left(end);
    m_gathered.clear();
    return RedCardRecord::parse(text);
}

} // namespace corvane
