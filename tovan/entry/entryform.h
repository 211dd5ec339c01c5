#pragma once
// frm_dataentry_inc and frm_dataentry_dsp: the resource entry window, where one resource at a
// time is added, edited or demobilised, with its roster of persons, its qualifications and its
// equipment row. The dispatch-mode window is the same window with assigned and needed dates
// in place of the incident-mode fields it lacks.

#include "tovan/entry/rules.h"

#include "platform/forms/rowsource.h"
#include "platform/forms/useraction.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class ArrayRowSource;
class DataCombo;
class DataControl;
class Grid;
class GridDropDown;
} // namespace forms

namespace tovan {

class frmDataEntry : public QWidget {
    Q_OBJECT
public:
    // dispatch: the dispatch-mode window.
    explicit frmDataEntry(bool dispatch, QWidget* parent = nullptr);
    ~frmDataEntry() override;
    bool isDispatch() const { return m_dispatch; }

    // Resource panel.
    QWidget* Frame1 = nullptr;
    forms::DataCombo* txt_IncidentName = nullptr;
    QLabel* txt_IncidentNumber = nullptr;
    QLabel* txt_parent_name = nullptr;
    QLineEdit* txt_IncidentID = nullptr;
    QLineEdit* txt_resourceid = nullptr;
    QLineEdit* txt_parentid = nullptr;
    QLineEdit* txt_collection = nullptr;
    QLineEdit* txt_RequestNum = nullptr;
    forms::DataCombo* txt_Kind = nullptr;
    QLabel* txt_KindDesc = nullptr;
    QCheckBox* chkTrainee = nullptr;
    QCheckBox* chkContractedResource = nullptr;
    QCheckBox* chkPerson = nullptr;
    QLabel* lblLastName = nullptr;
    QLineEdit* txt_LastName = nullptr;
    QLabel* lblFirstName = nullptr;
    QLineEdit* txt_FirstName = nullptr;
    forms::DataCombo* txt_Agency = nullptr;
    forms::DataCombo* txt_Config = nullptr;
    QLabel* lblQuals = nullptr;
    forms::Grid* grd_quals = nullptr;
    QLabel* lblQuals2 = nullptr;
    QPushButton* cmdQuals = nullptr;
    QLineEdit* txt_CheckinDate = nullptr;
    QLineEdit* txt_CheckinTime = nullptr;
    QLineEdit* txt_AssignedDate = nullptr; // dispatch mode
    QLineEdit* txt_AssignedTime = nullptr;
    QLineEdit* txt_NeededDate = nullptr;
    QLineEdit* txt_NeededTime = nullptr;
    QLabel* lblLeader = nullptr;
    QLineEdit* txt_NumPersonnel = nullptr;
    QLineEdit* txt_MobDate = nullptr;
    QLineEdit* txt_Length = nullptr;
    QLabel* lbl_DemobDate = nullptr;
    forms::DataCombo* txt_HomeUnit = nullptr;
    QLineEdit* txt_DemobCity = nullptr;
    forms::DataCombo* txt_Status = nullptr;
    forms::DataCombo* txt_DemobState = nullptr;
    std::array<QLabel*, 3> lbl_Other{};
    std::array<QLineEdit*, 3> txt_Other{};
    forms::DataCombo* txt_Jetport = nullptr;
    forms::DataCombo* txt_TravelMethod = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLineEdit* txtContractor = nullptr;
    QLineEdit* txt_vehicleid = nullptr;
    QLabel* lblAgreementNum = nullptr;
    QLineEdit* txtAgreement = nullptr;
    QLabel* lblManage = nullptr;
    QLineEdit* txt_ReleaseDate = nullptr;
    QLineEdit* txt_ReleaseTime = nullptr;
    QLineEdit* txt_original = nullptr;
    QLineEdit* txt_agreementid = nullptr;
    QLineEdit* txt_Remarks = nullptr;
    // Roster panel.
    QWidget* fra_details = nullptr;
    QLineEdit* txtRequestNumber = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QCheckBox* chkLeader = nullptr;
    forms::DataCombo* cboKind = nullptr;
    forms::DataCombo* cboStatus = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdSave = nullptr;
    forms::Grid* grd_persons = nullptr;
    forms::GridDropDown* grd_KindCode = nullptr;
    forms::Grid* grd_equipment = nullptr;
    // Button bar.
    QWidget* els_bottom = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    std::array<QPushButton*, 4> cmd_close{};
    QPushButton* cmd_details = nullptr;
    QLineEdit* txtNumberRostered = nullptr;
    // Hidden data sources.
    forms::DataControl* dat_KindCode = nullptr;
    forms::DataControl* dat_quals = nullptr;
    forms::DataControl* dat_equipment = nullptr;

    // Public variables.
    ChangeFlags changes; // bFormChanged, bNumPersChangedOnly
    qint32 iPersonID = 0;
    forms::XArray aPersonsgrid;
    QString sCatID;
    qint32 AccountingID = 0;
    QString agreementID_changed = QStringLiteral("n");
    QString incidentid_changed = QStringLiteral("n");
    QString strKind;
    QString sText;

    // What a scan holds until the resource is saved: its qualification pairs and, for a
    // scanned overhead person, the social security number and mobilisation date.
    std::vector<std::pair<QString, QString>> heldQuals;
    std::optional<QString> heldSsn;
    QString heldMobDate;
    void DropHeldScan();

    // The caption tests of the button bar and the clear.
    bool captionHas(const QString& word) const;

    // Public methods.
    void ShowContractorControls();
    void HideContractorControls();
    void PopulatePersonsGrid();
    bool SavePerson();
    void CheckDuplicatePersonName();
    void SortRosterByRequestNumber();

    // Button bar, roster panel and quals.
    void cmd_close_Click(int index);
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmd_details_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdQuals_Click();
    // Check boxes as a click.
    void chkPerson_Click();
    void chkContractedResource_Click();
    void chkTrainee_Click();

    // Leaving fields; false keeps the focus in the field (a message was shown).
    bool txt_RequestNum_LostFocus();
    bool txt_Kind_LostFocus();
    bool LookupLostFocus(forms::DataCombo* combo);
    bool txt_IncidentName_LostFocus();
    bool DateLostFocus(QLineEdit* box);
    bool TimeLostFocus(QLineEdit* box);
    bool txt_Length_LostFocus();
    bool txt_NumPersonnel_LostFocus();
    bool cboKind_LostFocus();
    bool cboStatus_LostFocus();
    // Entering fields.
    void ComboGotFocus(forms::DataCombo* combo);
    void txt_Kind_GotFocus();
    // The kind list holds the kinds of the request number's category (all for another number).
    void NarrowKindList();
    void txt_RequestNum_GotFocus();
    void cboKind_GotFocus();
    // An incident picked from the drop-down's list.
    void txt_IncidentName_Chosen();
    // The roster grid.
    void grd_persons_SelChange();
    void grd_persons_HeadClick(int column);
    // The window becomes active.
    void Activate();
    // Unloading; false when the user's answer keeps the window open.
    bool Unload();
    // The close question over unsaved typing: true when the window may close (No, or saved).
    bool askToClose();
    // Re-applies the roster panel after Next and Previous.
    void ToggleRoster();
    // Shows or hides the roster panel, widening or narrowing the window.
    void showRosterPanel(bool shown);

    // Qualification rows written on leaving the grid.
    bool CommitQuals();
    // Sets the hidden incident id; its change handler runs also for the id it holds already.
    void SetIncidentID(const QString& id);
    // Points the equipment and quals sources at the resource's rows (0: none).
    void BindResourceRows(qint32 resourceId);
    // The roster's rows after the array was changed.
    void ReloadRoster();
    // The roster's name columns widened into the room it leaves at its right.
    void FitRosterNames();

    // Runs one of the window's handlers as a part of the user's action (forms::ActionGuard): a
    // press that meets a lost link leaves the window as the press found it, its typing kept,
    // unless the server confirmed the save stored. False when it failed.
    bool runHandler(const std::function<void()>& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    void buildResourcePanel();
    void buildRosterPanel();
    void buildButtonBar();
    void bindCombos();
    void wireHandlers();
    void txt_IncidentID_Change();
    void navigate(bool forward);
    bool askSaveBeforeLeaving(const QString& question);
    void backToTableView();
    bool m_dispatch;
    bool m_unloading = false;
    forms::ArrayRowSource* m_personsRows = nullptr;
    forms::XArray m_rosterCategoryKinds;
    forms::ArrayRowSource* m_kindRows = nullptr;
    forms::ArrayRowSource* m_rosterKindRows = nullptr;
    std::vector<forms::ArrayRowSource*> m_lookupRows;
    // The window's handlers as parts of the user's action; what they set is put back with it.
    forms::ActionGuard m_guard;
};

// The opening operations, the save and the window's set-up routines, on gEntryForm.
void SelectEntryForm();
frmDataEntry* LoadEntryForm();
// Loads the window and shows it in front, restored if it was minimised.
void ShowEntryForm();
// False when the window stays open with its typing (the user kept it at its question).
bool UnloadEntryForms();
void AddResource(bool component);
void EditResource(qint32 resourceId);
void DemobResource();
void ClearDataEntryForm();
// force: also over the account of a stored resource (a new resource, an incident picked in the
// window); otherwise a stored resource keeps a non-zero account.
void SetDefaultAccountingCode(bool force = false);
void SetupEntryCombos(const QString& mode);
void SetEntryControlState(frmDataEntry* form);
// True when the resource, and all the save writes with it, was stored and the window shows it.
// False after a message: nothing was stored, or the link went once the server confirmed the
// resource stored (the window then holds it in edit mode, and the caller's next steps are not
// taken).
bool SaveResource(const QString& mode);
bool SaveResourcePerson(qint32 resourceKey);
void AddScannedPerson(const QString& ssn);
// False after a message (the focus goes back into the box).
bool CheckDateField(QLineEdit* box);
bool ValidateKindCode();
// Required items of the unloading and of Next and Previous.
bool RequiredItemsForSave(const frmDataEntry* form);

} // namespace tovan
