#include "rusko/editors/frequency.h"

#include <QSet>

namespace rusko {

const QString kFrequencyAssigned = QStringLiteral(
    "The frequency you have selected has already\r\nbeen assigned for this operational period.");

QString FrequencyPart(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.mid(blank + 1);
}

TypedMatch MatchTypedPair(const QList<MasterEntry>& entries, FrequencySide side, const QString& typed,
                          const QString& other) {
    const QString f = FrequencyPart(typed);
    const QString g = FrequencyPart(other);
    TypedMatch m;
    for (const MasterEntry& e : entries) {
        const QString& same = side == FrequencySide::Receive ? e.rx : e.tx;
        const QString& opposite = side == FrequencySide::Receive ? e.tx : e.rx;
        if (same != f) continue;
        m.onList = true;
        if (opposite == g && (m.key < 0 || e.id < m.key)) m.key = e.id;
    }
    return m;
}

bool UsesFrequency(const FrequencyPair& row, const QString& rx, const QString& tx) {
    const QString wantRx = FrequencyPart(rx);
    const QString wantTx = FrequencyPart(tx);
    return (!wantRx.isEmpty() && FrequencyPart(row.rx) == wantRx) ||
           (!wantTx.isEmpty() && FrequencyPart(row.tx) == wantTx);
}

bool ShowsPair(const FrequencyPair& row, const QString& rx, const QString& tx) {
    if (row.rx.isEmpty() && row.tx.isEmpty()) return false;
    return FrequencyPart(row.rx) == FrequencyPart(rx) && FrequencyPart(row.tx) == FrequencyPart(tx);
}

int CountUses(const QList<FrequencyPair>& rows, const QString& rx, const QString& tx, int skipRow) {
    int uses = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i != skipRow && UsesFrequency(rows.at(i), rx, tx)) ++uses;
    return uses;
}

QStringList MissingFrequencies(const QList<FrequencyPair>& rows, const QList<FrequencyPair>& against) {
    QSet<QString> rxPresent;
    QSet<QString> txPresent;
    for (const FrequencyPair& p : against) {
        rxPresent.insert(FrequencyPart(p.rx));
        txPresent.insert(FrequencyPart(p.tx));
    }
    QStringList missing;
    const auto check = [&](const QString& text, const QSet<QString>& present) {
        const QString part = FrequencyPart(text);
        if (!part.isEmpty() && !present.contains(part) && !missing.contains(part)) missing << part;
    };
    for (const FrequencyPair& p : rows) {
        check(p.rx, rxPresent);
        check(p.tx, txPresent);
    }
    return missing;
}

} // namespace rusko
