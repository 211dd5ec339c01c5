#pragma once
// The ICS 206 Medical Plan editor: five lines in each of the four blocks (aid stations,
// ambulance services, incident ambulances, hospitals), stored together line by line, with
// their yes/no pairs, the medical emergency procedures and the preparer's block.

#include "rusko/editors/frame.h"

#include <array>

class QCheckBox;

namespace rusko {

class frm206 : public FormEditor {
public:
    static constexpr int kLines = 5;
    // The yes/no pairs of a line, in stored order.
    enum Pair { Para, Amb, Inc, Heli, Burn, kPairs };

    // Loads the form the program state names (gFormID 0: a new one).
    frm206();

    std::optional<Ics206Content> content206() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override { return {m_rtfMedEmerProc}; }

    QCheckBox* yes(Pair pair, int line) const { return m_yes[pair][line]; }
    QCheckBox* no(Pair pair, int line) const { return m_no[pair][line]; }

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The twelve text fields of one line, in stored order.
    enum Field {
        MedStations,
        Location,
        AmbName,
        AmbAddress,
        AmbPhone,
        IncName,
        IncLocation,
        HospName,
        HospAddress,
        Air,
        Ground,
        HospPhone,
        kFields
    };
    void build();
    void buildLines();
    void pairBox(Pair pair, bool yes, int line, int left, int top, int height);
    // The field font on the line's twelve fields, travel times centred.
    void fieldFont(int line);

    std::array<std::array<forms::RichTextBox*, kLines>, kFields> m_fields{};
    std::array<std::array<QCheckBox*, kLines>, kPairs> m_yes{}, m_no{};
    forms::RichTextBox* m_rtfMedEmerProc = nullptr;
    forms::RichTextBox* m_rtfReviewedby = nullptr;
    QList<StoredRow> m_lines;
};

} // namespace rusko
