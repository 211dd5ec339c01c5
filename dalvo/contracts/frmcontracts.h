#pragma once
// The contracts window: contractors, their agreements and the contracted resources with their
// rate lines, on three pages with Add and Edit tabs, chosen through three selectors.

#include "dalvo/contracts/contractrules.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/unsaved.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
class MaskedEdit;
} // namespace forms

namespace dalvo {
class EditableLookupRowSource;
}

namespace dalvo::contracts {

class frmContracts : public QWidget {
    Q_OBJECT
public:
    explicit frmContracts(QWidget* parent = nullptr);
    ~frmContracts() override;

    // Field groups of fCheckField.
    enum FieldGroup {
        fgContractor = 0,
        fgState = 1,
        fgAgreement = 2,
        fgCheck = 3,
        fgKind = 4,
        fgStatus = 5,
        fgResource = 6
    };
    // What a check answers when it could not read: what it guards is refused. Told in a box unless
    // `tell` is false (a box left, whose check the save makes again).
    static constexpr int kNotChecked = 9;
    int fCheckField(int group, int index, bool tell = true);

    void optType_Click(int index);
    void SortResource(int by);
    void dbcSelect_Change(int index);
    void cmdSave_Click(int index);
    void cmdClear_Click(int index);
    void cmdDelete_Click(int index);
    void cmdChgContractor_Click();
    void cmdAddOffice_Click();
    void cmdOperator_Click();

    void fRebindIncident();
    void fRebindContractorCollection();
    // The agreements of the contractor (of; 0: the one chosen); false, said, when they could not
    // be read: the selector keeps its rows.
    bool fRebindAgreementCollection(bool empty, qint32 of = 0);
    void fRebindContractor(qint32 id);
    // False, said, when the agreement's row could not be read (nothing changed).
    bool fRebindAgreement(qint32 id);
    void fUnbindAgreement();
    void fClearContractor(int tab);
    void fClearAgreement(int tab);
    void fSaveContractor(int tab);
    void fSaveAgreement(int tab);
    void fRebindEquipmentCollection(qint32 equipmentID);
    // Shows the resource the selector's list stands on; `lines`: its rate lines, read already.
    void fRebindEquipment(qint32 equipmentID, const LookupArray* lines = nullptr);
    void fClearEquipment(int tab);
    void fSetUpUOMGrid();
    // False, said, when the rate lines could not be read: the grids keep the lines they show.
    bool fRebindUOMCollection(qint32 equipmentID);
    void fSaveEquipment(int tab);

    bool saveOK() const { return mSaveOK; }
    bool requestKeyFlag() const { return mRequestKeyFlag; }
    bool changeContractor() const { return mChangeContractor; }
    // The incident and account this window's saves write (its own choices, not the globals).
    qint32 incidentID() const { return m_incidentID; }
    qint32 accountingID(int tab) const { return m_accountingID[tab]; }
    frmOfficePopup* officePopup() const { return m_popup; }

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbNew();
    void tbSave();
    void tbDelete();
    void tbFilter() {}
    void tbFormClose();
    void tbLogDump();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // Whether the entry page (cmdSave_Click's index) holds typing not saved: its boxes, and on the
    // resource tab shown its rate lines, which the grids keep until the save.
    bool pageTyped(int page) const;
    bool selectorChosen(int selector, qint32 id, void (frmContracts::*clear)(int));
    void buildContractorPage(QWidget* page);
    void buildAgreementPage(QWidget* page);
    void buildResourcePage(QWidget* page);
    void pageChanging(int page);
    void addEditChanging(int control, int tab);
    void accountChosen(int index);
    void incidentChosen(int index);
    void officeAdded(qint32 officeID);
    void rateCellCheck(int grid, int column, QVariant& newValue, bool& cancel);
    // The rate lines of the equipment into `lines`; false, said, when they could not be read.
    static bool readRateLines(qint32 equipmentID, LookupArray& lines);
    void showRateLines(qint32 equipmentID, const LookupArray& read);
    bool openList(forms::DataControl* control, const QString& sql, const QVariantList& params);
    qint32 currentContractorID() const;
    qint32 currentAgreementID() const;
    qint32 currentEquipmentID() const;
    QVariant resourceValue(const QString& field) const;
    QList<QVariantList> rateLines(int columns) const;
    ResourceEntry resourceEntry(int tab);
    void showResourceOnEdit();
    forms::MaskedEdit* equip(int index) const;

    QRadioButton* optSelectBy[2];
    QRadioButton* optType[3];
    forms::DataCombo* dbcSelect[3];
    QLabel* lblEquipment28;
    QLabel* lblPersonnelAreaTitle;
    QTabWidget* tabAE[4];
    forms::DataCombo* dbcState[2];
    forms::DataCombo* dbcOffice[2];
    forms::DataCombo* dbcKind[2];
    forms::DataCombo* dbcStatus[2];
    forms::DataCombo* dbcAcct[2];
    forms::DataCombo* dbcIncidentMulti[4];
    QLabel* lblIncidentMulti[4];
    QCheckBox* ckEquipment[6];
    QLineEdit* txtRemarks[2];
    forms::Grid* dbgUOM[2];
    QPushButton* cmdChgContractor;
    QPushButton* cmdOperator;
    forms::DataControl* adoCContractor;
    forms::DataControl* adoCAgreements;
    forms::DataControl* adoCResources;
    forms::DataControl* adoCAdminOffice;
    EditableLookupRowSource* m_lines;
    QPointer<frmOfficePopup> m_popup;

    Statement m_contractors, m_agreements, m_resources;
    qint32 m_incidentID = -1;
    qint32 m_accountingID[2] = {-1, -1};
    bool mRebinding = false;
    bool mChangeContractor = false;
    bool mSkipSelect = false;
    bool mSaveOK = false;
    bool mRequestKeyFlag = false;
    // The Add and Edit tabs of the contractor, agreement and resource pages, in the order of
    // their saves (cmdSave_Click's index).
    EntryPages m_entry;
};

} // namespace dalvo::contracts
