#pragma once
// The red-card record a check-in label carries and a scanner or card reader sends back:
// "\2\<position 1>\<position 2>...\<position 62>\~". Shared by the check-in scanner and the
// time-recording card reader.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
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

// Gathers what a serial device delivers into records, each ended by "~". Control characters
// are line noise and never reach a record. Every record a chunk completes is handed out in
// arrival order; what follows the chunk's last "~" is dropped, except after a handled record
// (see feed).
class RedCardReader {
public:
    // Longest text kept while no "~" has come; more is line noise and is dropped.
    static constexpr qsizetype MaxGathered = 4096;

    // Adds a chunk, as the device's text (Windows-1252 on the wire); answers the text of each
    // record it completed, up to (not including) its "~".
    QStringList add(const QString& chunk);
    // Adds a chunk and hands each completed record to handle, in arrival order. A record is
    // never handled while another is (a box of the handler open): a chunk that comes meanwhile
    // only queues its records, and the running call takes them in turn. After each record,
    // waiting (when given) answers the text that waited in the device meanwhile, since a
    // device may raise no event while its handler runs. What follows that text's last "~" is
    // kept for the next chunk: a label may arrive as the handler ends.
    void feed(const QString& chunk, const std::function<void(const QString& record)>& handle,
              const std::function<QString()>& waiting = {});
    const QString& gathered() const { return m_gathered; }
    // Forgets the gathered text and the records not yet handled.
    void clear() {
        m_gathered.clear();
        m_queued.clear();
    }

private:
    QStringList gather(const QString& chunk, bool keepTail);
    QString m_gathered;
    QStringList m_queued;
    bool m_handling = false;
};

} // namespace corvane
