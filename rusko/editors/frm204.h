#pragma once
// The ICS 204 Division Assignment List editor: six operations positions filled from the person
// list, twenty resource rows filled from five resource lists (with the component, same-period
// and double-shift warnings) and moved by the row menu, the two instruction boxes with their
// movable divider, and four radio rows filled from the period's ICS 205 channels or typed and
// checked against them.

#include "platform/ado/types.h"
#include "rusko/editors/frame.h"
#include "rusko/editors/radioplan.h"

#include <QDateTime>
#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace rusko {

// The five resource lists: 0 All, 1 Crew, 2 Engine, 3 Equipment, 4 Line Overhead.
enum class ResourceOrder { ByName, ByRequestNumber };
// The list's statement; it takes no values. Names first name first when nameOrder is true.
QString ResourceListQuery(int list, bool nameOrder, ResourceOrder order = ResourceOrder::ByName);

// A picked list row, as the pick reads it (Null read as empty).
struct PickedResource {
    QString resourceName, trainee, kindCode, firstName, lastName, numberPersonnel, requestCat, configuration;
    qint32 resourceID = 0;
    // Any list column by name, for the designator template.
    std::function<QString(const QString&)> column;
};

// The designator and leader a pick writes.
struct ComposedResource {
    QString designator;
    QString leader;
};
// From the list type, the template ("ResourceName;RequestNumber") and the name order. A name
// the list lacks adds nothing; an empty template gives the resource name.
ComposedResource ComposeResource(int list, const QString& resTemplate, bool nameOrder,
                                 const PickedResource& r);

class frm204 : public FormEditor, public OpenRadioForm {
public:
    // Loads the form the program state names (gFormID 0: a new one).
    frm204();
    ~frm204() override;

    std::optional<Ics204Content> content204() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override;
    bool dbformopen() override;

    // What the check of a period's radio plan reads of an open ICS 204.
    QString radioOpDate() const override;
    qint32 radioShiftID() const override;
    qint32 radioFormID() const override;
    QList<FrequencyPair> radioRows() const override;

    void hidePickers() override;
    void GetPeople() override;
    void SetAdoResource() override;
    void mnuDeleteRow_Click() override;
    void mnuInsertRow_Click() override;
    void mnuMoveUp_Click() override;
    void mnuMoveDown_Click() override;
    void mnuCutRow_Click() override;
    void mnuPasteRow_Click() override;

    // The resource picked into a row (0..19; slot 20 is never used), 0 for none.
    qint32 MyResourceID(int row) const;
    // What a pick or a load records for a row.
    void setResourceID(int row, qint32 id);

    // The operations position, resource row and radio row the pickers fill.
    int intIndex = 0;
    int intRow = 0;
    int intResource = 1;
    int intFreq = 0;
    int intSelectedRow = 0;
    // Column names joined by ";" the designator is built from.
    QString sResTemplate;

    // Handlers, by control and event.
    void chkSelectRow_Click(int row);
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdAutoFill1_Click();
    void cmdAutoFill2_Click();
    void optResource_Click(int index);
    void cmdResource_Click(int row);
    // The resource list closed; chosen when the user selected a row (not on Escape).
    void cboResource_Close(bool chosen);
    void cboResource_HeadClick(int column);
    void cmdOperations_Click(int index);
    void tdb204_Close(bool chosen);
    void tdb204_HeadClick(int column);
    void cmdFrequency_GotFocus(int row);
    void cmdFrequency_Click(int row);
    void cboFrequency_Close(bool chosen);
    void cboFrequency_HeadClick(int column);
    void rtfRX_LostFocus(int row);
    void rtfTX_LostFocus(int row);
    // The focus relays beside the two lists: 2 and 3 around the resource list, 4 and 5
    // around the person list.
    void relay(int which);

    // The divider between boxes 7 and 8 (Y, twips) and the boxes' places.
    int dividerY() const { return m_controlHeight + kControlTop; }
    int controlOpsHeight() const { return m_controlHeight; }
    int specialTop() const { return m_specialTop; }
    int specialHeight() const { return m_specialHeight; }

    forms::RichTextBox* cell(const QString& array, int index) const;
    QString lblHiddenCaption(int row) const;
    forms::DataCombo* cboResource() const { return m_cboResource; }
    forms::DataCombo* tdb204() const { return m_tdb204; }
    forms::DataCombo* cboFrequency() const { return m_cboFrequency; }
    forms::DataControl* adoResource() const { return m_adoResource; }
    forms::DataControl* ado204() const { return m_ado204; }
    forms::DataControl* adoFrequency() const { return m_adoFrequency; }
    QWidget* picPosition() const { return m_picPosition; }

    static constexpr int kControlTop = 8910;

protected:
    void addNewForm() override;
    bool readDetails(qint32 formID, QString* error) override;
    void showBody(const StoredRow& row) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct StoredResource {
        QVariantList cells; // six rich texts
        qint32 resourceID = 0;
    };
    struct StoredRadio {
        QVariantList cells; // RX, TX, tone, system, channel (Null kept), system2, channel2
        QString link;
    };
    struct RowValues {
        std::array<QString, 6> texts;
        qint32 id = 0;
    };

    void build();
    void buildPickers();
    void connectHandlers();
    void afterLoad();
    void placeDivider();
    void emptyRowFormat(int row);
    void rowCellFormat(int row);
    void emptyRadioFormat(int row);
    bool occupied(int row) const;
    RowValues rowValues(int row) const;
    void writeRow(int row, const RowValues& values);
    void endRowCommand(bool changed);
    void activated();
    void cancelResourcePick(int row);
    void typedFrequencyCheck(int row, bool receive);
    QList<FrequencyPair> channelRows() const override { return radioRows(); }
    QString storedChannelsQuery() const override;
    void applyResourceLayout(bool afterClick);
    // The chosen resource list read again; false, said, when it could not be read.
    bool readResourceList();
    using FormEditor::showDbError;
    void showDbError(const ado::ConnectionPtr& c);

    std::array<forms::RichTextBox*, 6> m_rtfPos{}, m_rtfName{};
    std::array<QPushButton*, 6> m_cmdOperations{};
    std::array<forms::RichTextBox*, 20> m_rtfStrike{}, m_rtfLeader{}, m_rtfNumP{}, m_rtfTrans{},
        m_rtfDropOff{}, m_rtfPickUp{};
    std::array<QPushButton*, 20> m_cmdResource{};
    std::array<QCheckBox*, 20> m_chkSelectRow{};
    std::array<forms::RichTextBox*, 4> m_rtfFunction{}, m_rtfRX{}, m_rtfTX{}, m_rtfTone{}, m_rtfSystem{},
        m_rtfChannel{}, m_rtfSystem2{}, m_rtfChannel2{};
    std::array<QPushButton*, 4> m_cmdFrequency{};
    std::array<QLabel*, 4> m_lblHidden{};
    std::array<QRadioButton*, 5> m_optResource{};
    forms::RichTextBox* m_rtfBranch = nullptr;
    forms::RichTextBox* m_rtfDiv = nullptr;
    forms::RichTextBox* m_rtfControlOps = nullptr;
    forms::RichTextBox* m_rtfSpecialInstructions = nullptr;
    forms::RichTextBox* m_rtfApprovedBy = nullptr;
    QPushButton* m_cmdUp = nullptr;
    QPushButton* m_cmdDown = nullptr;
    QPushButton* m_cmdAutoFill1 = nullptr;
    QPushButton* m_cmdAutoFill2 = nullptr;
    std::array<QLineEdit*, 4> m_txtHidden{}; // txtHidden2 .. txtHidden5
    forms::DataCombo* m_cboResource = nullptr;
    forms::DataCombo* m_tdb204 = nullptr;
    forms::DataCombo* m_cboFrequency = nullptr;
    forms::DataControl* m_adoResource = nullptr;
    forms::DataControl* m_ado204 = nullptr;
    forms::DataControl* m_adoFrequency = nullptr;
    QWidget* m_picPosition = nullptr;

    std::array<qint32, 21> m_resourceIDs{};
    RowValues m_rowClipboard;
    int m_controlHeight = 1785;
    int m_specialTop = 10710;
    int m_specialHeight = 1425;
    // Read by readDetails, shown by showBody.
    QList<std::pair<int, StoredResource>> m_storedResources;
    QList<std::pair<int, StoredRadio>> m_storedRadios;
    bool m_templateFound = false;
    std::array<QVariant, 6> m_templateTitles;
    RowList m_resourceList;
    RowList m_frequencyList;
    // The position a pick is open for; -1 none.
    int m_personPickIndex = -1;
    bool m_picking = false;
    bool m_activationHooked = false;
};

} // namespace rusko
