#pragma once
// The ICS 220 Air Operations Summary: two landscape pages in two windows that share one form
// key, load from one stored form, keep their operational period and header fields in step,
// switch to each other and close together. Page 1 holds the personnel and frequency rows with
// their channel picker and checks, the fixed-wing rows and helicopters 1 to 18; page 2
// helicopters 19 to 24 and the task rows. Each page finds the other through the shell's
// partner lookup, never through a reference it keeps.

#include "rusko/editors/frame.h"

#include <array>

class QPushButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace rusko {

class frm220Page : public FormEditor {
public:
    bool dbformopen() override;
    int page() const { return m_page; }
    // The button that brings the other page to the front.
    void cmdPage_Click();

protected:
    frm220Page(int page, const EditorValues& values);
    // The shared opening: the form prepared or read, then the caption and the final state.
    void openPage();
    void buildHeader220();
    void connectHeader();
    void showHeader220(const StoredRow& row);
    void newHeader(const QString& timePrepared);
    void showPageCaption();
    void closeEvent(QCloseEvent* event) override;

    struct Helicopter {
        std::array<forms::RichTextBox*, 7> cells{}; // FAA, type, make, base, available, start, remarks
    };
    void buildHelicopters(int first, int count, int top, int labelTop);
    void showHelicopters(const QList<QVariantList>& rows, int first);
    QList<Helicopter> m_helicopters;

    forms::RichTextBox* m_rtfSunrise = nullptr;
    forms::RichTextBox* m_rtfSunset = nullptr;
    QPushButton* m_cmdPage = nullptr;
    QList<std::pair<int, QVariantList>> m_storedHelicopters;

private:
    void mirror(forms::RichTextBox* field, bool keyOnly);
    void periodChosenHere(int index);

    int m_page;
    // Set while this page takes a value from the other: it passes nothing back.
    bool m_fromPartner = false;
};

class frm220_1 : public frm220Page {
public:
    frm220_1();
    std::optional<Ics220Page1Content> content220Page1() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override;

    // The personnel row whose picker is open.
    int intIndex = 0;
    forms::RichTextBox* cell(const QString& array, int index) const;
    QString lblHiddenCaption(int row) const;
    forms::DataCombo* cboFrequency() const { return m_cboFrequency; }

    void cmdFrequency_GotFocus(int row);
    void cmdFrequency_Click(int row);
    void cboFrequency_Close(bool chosen);
    void cboFrequency_HeadClick(int column);
    void rtfAM_LostFocus(int row);
    void rtfFM_LostFocus(int row);

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void frequencyCheck(int row, bool receive);
    QList<FrequencyPair> channelRows() const override;
    QString storedChannelsQuery() const override;

    forms::RichTextBox* m_rtfRemarks = nullptr;
    forms::RichTextBox* m_rtfMedevac = nullptr;
    forms::RichTextBox* m_rtfTFR = nullptr;
    std::array<forms::RichTextBox*, 8> m_rtfKC{}, m_rtfName{}, m_rtfPhone{}, m_rtfFrequency{}, m_rtfAM{},
        m_rtfFM{};
    std::array<QLabel*, 8> m_lblHidden{};
    std::array<QPushButton*, 8> m_cmdFrequency{};
    std::array<forms::RichTextBox*, 4> m_rtfFixedWing{}, m_rtfAvail{};
    forms::DataCombo* m_cboFrequency = nullptr;
    forms::DataControl* m_adoFrequency = nullptr;
    QWidget* m_picPosition = nullptr;
    QStringList m_positionColumns; // the ICS220 columns at 15 .. 30
    QList<std::pair<int, QVariantList>> m_storedPersonnel;
    RowList m_frequencyList;
    bool m_checking = false;
};

class frm220_2 : public frm220Page {
public:
    // Page 1 of the pair being opened gives its time prepared to a new page 2.
    explicit frm220_2(const frm220_1* page1 = nullptr);
    std::optional<Ics220Page2Content> content220Page2() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override;
    forms::RichTextBox* cell(const QString& array, int index) const;

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;

private:
    void build();
    const frm220_1* m_page1 = nullptr;
    std::array<std::array<forms::RichTextBox*, 5>, 13> m_tasks{}; // type, name, mission, from, to
    QList<std::pair<int, QVariantList>> m_storedTasks;
};

// Page 1 then page 2 of the form the program state names; empty when page 1 could not load.
QList<QWidget*> Open220Pair();

} // namespace rusko
