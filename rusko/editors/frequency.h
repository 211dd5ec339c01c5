#pragma once
// The rules every frequency check of the editors shares (the ICS 205 channel rows, the ICS 204
// radio rows, the ICS 220 personnel rows and the verification of a period): what part of a
// field is the frequency, which Master Frequency List entry a typed pair belongs to, and how
// often a pair is already in use. Plain functions over texts; the callers read the fields and
// the database.

#include <QList>
#include <QString>
#include <QStringList>

namespace rusko {

// The question when a picked or typed frequency is in use already in the period.
extern const QString kFrequencyAssigned;

// The frequency in a field's text: what follows its first blank ("RX 168.050" and "168.050"
// both give 168.050), the whole text without one. "RX " and "168.050 " give nothing.
QString FrequencyPart(const QString& text);

// An entry of the Master Frequency List as the checks read it.
struct MasterEntry {
    qint32 id = -1;
    QString rx;
    QString tx;
};

enum class FrequencySide { Receive, Transmit };

struct TypedMatch {
    // Some entry has the typed frequency on the typed side.
    bool onList = false;
    // The entry matching both frequencies, lowest ID first; -1 when none does.
    qint32 key = -1;
};

// A frequency typed on one side of a row, the row's other field as it stands; both texts as
// shown (a prefix such as "RX " is allowed). The key never stays with an entry the pair does
// not match: Propagate Changes would later overwrite what the user typed.
TypedMatch MatchTypedPair(const QList<MasterEntry>& entries, FrequencySide side, const QString& typed,
                          const QString& other);

// A row's receive and transmit texts, as shown on a form or stored.
struct FrequencyPair {
    QString rx;
    QString tx;
};

// The row uses the frequencies when its receive part equals rx or its transmit part equals tx
// (parts compared on both sides, exact case); an empty part is never a use.
bool UsesFrequency(const FrequencyPair& row, const QString& rx, const QString& tx);
// The row shows the pair already: each part equal to the pair's whole (155.2 is not 155.2050),
// and the row not empty.
bool ShowsPair(const FrequencyPair& row, const QString& rx, const QString& tx);
// The rows that use the frequencies, the row at skipRow (the one being filled) left out.
int CountUses(const QList<FrequencyPair>& rows, const QString& rx, const QString& tx, int skipRow = -1);

// The frequency parts of rows (receive, then transmit, row by row) found on no row of
// against on the same side, each listed once in the order found. Whole values only: 155.2 is
// missing beside 155.2050. Empty parts take no part.
QStringList MissingFrequencies(const QList<FrequencyPair>& rows, const QList<FrequencyPair>& against);

} // namespace rusko
