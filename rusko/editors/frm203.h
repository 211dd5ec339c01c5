#pragma once
// The ICS 203 Organization Assignment List editor: 67 assignment rows (position and names)
// under the sections of the paper form, three editable branch headings, and the name picker
// that adds persons of the position's kinds to a row.

#include "rusko/editors/frame.h"

#include <array>

class QPushButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace rusko {

// The row text after a person picked from the list joins it: the name, with " (t)" for a
// trainee, after "; " when the row holds names already. Nothing when the pick is blank or the
// row already holds the name as one of its entries (letter case and a trainee mark ignored).
std::optional<QString> NameJoiningRow(const QString& row, const QString& picked, const QString& trainee);

class frm203 : public FormEditor {
public:
    static constexpr int kRows = 67;

    // Loads the form the program state names (gFormID 0: a new one).
    frm203();

    std::optional<Ics203Content> content203() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override { return {}; }
    void hidePickers() override;
    // The persons checked in or pending demobilisation, in the current name order.
    void GetPeople() override;

    forms::RichTextBox* rtfPosition(int row) const { return m_rtfPosition.at(row); }
    forms::RichTextBox* rtfName(int row) const { return m_rtfName.at(row); }
    QLineEdit* txtBranch(int index) const { return m_txtBranch.at(index); }
    QPushButton* cmdName(int row) const { return m_cmdName.at(row); }
    forms::DataCombo* cboName() const { return m_cboName; }
    forms::DataControl* ado203() const { return m_ado203; }
    QWidget* picPosition() const { return m_picPosition; }
    int intIndex() const { return m_intIndex; }

    // The picker of a row opened (its button's click); with another row's list open, once that
    // list's close has run.
    void cmdName_Click(int row);
    // The open list closed (the combo's listClosed): whether the user selected a row in it and
    // whether Escape closed it. Only a selected row joins the names.
    void cboName_Close(bool selected, bool escaped);

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    void reloadUnsaved() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildLines();
    void connectHandlers();
    void setTabOrder203();
    // The template's position titles into the 67 position boxes (a new form).
    void showTemplateTitles();
    // Kind filters and the person list, read on every load.
    void loadPickerData();
    // A field of the form got the focus: the picker goes out of sight.
    void leavePick();
    void openKeysMoveFocus(QWidget* from, std::function<QWidget*()> to, std::initializer_list<int> keys);

    std::array<forms::RichTextBox*, kRows> m_rtfPosition{};
    std::array<forms::RichTextBox*, kRows> m_rtfName{};
    std::array<QPushButton*, kRows> m_cmdName{};
    std::array<QLineEdit*, 3> m_txtBranch{};
    QLineEdit *m_txtHidden2 = nullptr, *m_txtHidden3 = nullptr, *m_txtHidden4 = nullptr,
              *m_txtHidden5 = nullptr;
    forms::DataControl* m_ado203 = nullptr;
    forms::DataCombo* m_cboName = nullptr;
    QWidget* m_picPosition = nullptr;
    int m_intIndex = 0;
    bool m_picking = false;
    // Stored assignments as read, applied when the whole read succeeded.
    struct Assignment {
        int row;
        QVariant position, name;
    };
    QList<Assignment> m_assignments;
    // Keys that move the focus, by control.
    QHash<QObject*, std::pair<QList<int>, std::function<QWidget*()>>> m_keyMoves;
};

} // namespace rusko
