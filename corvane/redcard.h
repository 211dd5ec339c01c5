#pragma once
// The red-card record a check-in label carries and a scanner or card reader sends back:
// "\2\<position 1>\<position 2>...\<position 62>\~". Shared by the check-in scanner and the
// time-recording card reader.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

class RedCardRecord {
public:
    // The record in text that runs up to (not including) its "~": text before the first "\" is
    // noise. Null when the text holds no type "2" record.
    static std::optional<RedCardRecord> parse(const QString& text);

    // The record of the positions in order: "\2", each value after a "\", then the end ("\~";
    // the Monarch printer's label ends "\~~13~10"). The record has no escape: a "\" in a value
    // is written "/" and a "~" "-". Values are not cut.
    static QString write(const QStringList& positions, const QString& end = QStringLiteral("\\~"));

    // Position n (1 to 62); empty when the record ended before it.
    QString position(int n) const;
    // How many positions the record carried.
    int size() const { return static_cast<int>(m_positions.size()); }

private:
    QStringList m_positions;
};

// Gathers the chunks a serial device delivers until one brings the "~" that ends a record.
class RedCardReader {
public:
    // Longest text kept while no "~" has come; more is line noise and is dropped.
    static constexpr qsizetype MaxGathered = 4096;

    // Adds a chunk. When it holds a "~" the gathered text is cut there, read as a record and
    // emptied (whatever followed the "~" goes with it); returns the record when it is of type "2".
    std::optional<RedCardRecord> add(const QByteArray& chunk);
    // True when the last chunk ended a record, whatever its type.
    bool ended() const { return m_ended; }
    const QString& gathered() const { return m_gathered; }
    void clear() { m_gathered.clear(); }

private:
    QString m_gathered;
    bool m_ended = false;
};

} // namespace corvane
