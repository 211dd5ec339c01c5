#pragma once
// The ICS 205 Incident Radio Communications Plan editor: fourteen channel rows, each filled
// from the Master Frequency List through its radio button's drop-down or typed (the typed
// frequencies checked against the list and the period's other plans), and a toolbar whose
// one button checks the period's ICS 205 frequencies against its ICS 204s.

#include "rusko/editors/frame.h"
#include "rusko/editors/frequency.h"

#include <array>
#include <optional>

class QLabel;
class QToolButton;

namespace forms {
class DataCombo;
class DataControl;
class Toolbar;
} // namespace forms

namespace rusko {

class frm205 : public FormEditor {
public:
    // Loads the form the program state names (gFormID 0: a new one).
    frm205();

    std::optional<Ics205Content> content205() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override;
    int canvasHomeTop() const override { return 420; }

    // The row whose drop-down was opened last, and the row being filled.
    int intIndex = 0;
    int iRowNum = 0;

    void cmdRadio_Click(int index);
    // The drop-down closed: a row the user chose fills row intIndex.
    void cboChannel_Close(bool selected, bool escape);
    void cboChannel_HeadClick(int column);
    void rtfRX_LostFocus(int index);
    void rtfTX_LostFocus(int index);
    void txtHidden2_GotFocus();
    void txtHidden3_GotFocus();
    void tlb205_ButtonClick(const QString& key);
    // The period's ICS 205 frequencies against its ICS 204s, in up to two messages.
    void VerifyFrequencies();

    forms::DataCombo* channelList() const { return cboChannel; }
    QWidget* positionBand() const { return picPosition; }
    forms::Toolbar* toolbar() const { return tlb205; }

    // The row's eight fields, in order across the row.
    struct Row {
        forms::RichTextBox *cache, *channel, *function, *rx, *tx, *tone, *assign, *remarks;
        QToolButton* radio;
        QLabel* hidden;
    };
    const Row& row(int index) const { return m_rows.at(static_cast<size_t>(index)); }

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    void reloadUnsaved() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildRow(int n);
    void emptyRow(int n);
    bool loadChannelList(QString* error);
    // The same, a failure told to the user.
    bool readChannelList();
    void layOutChannelList();
    void endPick(int n, QWidget* focus);
    // The drop-down's width that shows the text whole in its box.
    int widthShowing(const QString& text) const;
    // What the rows show, as texts.
    QList<FrequencyPair> screenPairs() const;
    // The editor's own period.
    qint32 shiftID() const;
    // Receive and transmit texts of the period's other stored ICS 205s (or of its stored ICS
    // 204s but those open); nothing with the database's message.
    std::optional<QList<FrequencyPair>> stored205(QString* error) const;
    std::optional<QList<FrequencyPair>> stored204(const QList<qint32>& open, QString* error) const;
    void leaveFrequency(int n, FrequencySide side);

    forms::Toolbar* tlb205 = nullptr;
    std::array<Row, 14> m_rows{};
    forms::DataCombo* cboChannel = nullptr;
    QWidget* picPosition = nullptr;
    forms::DataControl* adoChannel = nullptr;
    QWidget* txtHidden2 = nullptr;
    QWidget* txtHidden3 = nullptr;
    // Stored channel rows as read, until shown.
    struct StoredChannel {
        int row;
        QVariant key, cache, channel, function, tone, rx, tx, assignment, remarks;
    };
    QList<StoredChannel> m_stored;
    bool m_checking = false;
};

} // namespace rusko
