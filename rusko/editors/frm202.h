#pragma once
// The ICS 202 Incident Objectives editor: three stacked sections whose two shared boundaries
// four small buttons move, fifteen attachment boxes (seven with a name field) and the Approved
// by field.

#include "rusko/editors/frame.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace rusko {

class frm202 : public FormEditor {
public:
    // Loads the form the program state names (gFormID 0: a new one).
    frm202();

    std::optional<Ics202Content> content202() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override;

    // A section of the body, in twips on the canvas.
    struct Section {
        int top = 0;
        int height = 0;
    };
    Section objectivesPlace() const { return m_objectives; }
    Section weatherPlace() const { return m_weather; }
    Section safetyPlace() const { return m_safety; }

    void cmdUp_Click();
    void cmdDown_Click();
    void cmdUp2_Click();
    void cmdDown2_Click();

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Puts the sections, their lines and the four buttons where the places say.
    void placeSections();
    void designPlaces();
    // The three boxes' heights into the program state, for the 202's page.
    void publishHeights() const;

    forms::RichTextBox* m_rtfObjectives = nullptr;
    forms::RichTextBox* m_rtfWeather = nullptr;
    forms::RichTextBox* m_rtfSafety = nullptr;
    forms::RichTextBox* m_rtfApprovedBy = nullptr;
    QPushButton *m_cmdUp = nullptr, *m_cmdDown = nullptr, *m_cmdUp2 = nullptr, *m_cmdDown2 = nullptr;
    std::array<QCheckBox*, 15> m_chk{};
    std::array<forms::RichTextBox*, 7> m_rtfOther{};
    Section m_objectives, m_weather, m_safety;
    // The names of the columns holding the attachment flags and names, by their place.
    QStringList m_attachColumns;
};

} // namespace rusko
