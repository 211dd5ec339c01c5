#pragma once
// The time-posting window: time of one person (tab 0), of the selected members of a crew
// (tab 1) and of contract equipment (tab 2). The main window opens it by key ("Post") on a
// tab; its toolbar, File/Refresh and the crew popup menu call the public slots by name.
//
// frmpost.cpp builds the window and holds its verbs, pages and keys; frmpost_people.cpp the
// person and crew tabs; frmpost_equipment.cpp the equipment tab.

#include "dalvo/posting/business.h"
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/shell/lookups.h"
#include "platform/forms/entryvalues.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class ComboBox;
class DataCombo;
class DataControl;
class DataList;
class Grid;
class GridDropDown;
class MaskedEdit;
struct ColumnUpdate;
} // namespace forms

namespace dalvo {

// Says that the text of a date box is no date; true when it did.
bool TellImpossibleDate(forms::MaskedEdit* box);

class frmPost : public QWidget {
    Q_OBJECT
public:
    explicit frmPost(QWidget* parent = nullptr);
    ~frmPost() override;

    // The commit of a tab ("Commit &Posting"), and the delete of its post grid.
    void cmdSave_Click(int index);
    void cmdDelete_Click(int index);
    // The field check: 0 accepted, 4 missing or invalid, 5 not a number, 8 no hours, 9 a daily
    // range of more than five days. kind 1 a time list, 2 a date box, 5 an equipment box.
    int ValidatePostEntry(int kind, int index);
    bool EmpCodeGood();
    void CheckPersEmpCode();
    void LockPersGrid();
    void AllowCrewPostsYN(bool enable);
    void LockEquipCtls(bool enable);
    void cmdCrew_Click(int index);
    void cmdClear_Click(int index);

    void fRebindCurrentPerson();
    void fRebindCurrentCrew();
    // The crew (its id; none: no crew) with its members and account; show puts the crew in its
    // boxes once its members are read. False when they could not be read (show is then not run).
    bool rebindCrew(const QVariant& crewID, const std::function<void()>& show = {});
    void fRebindCurrentCrewMember();
    void fRebindCrewMembers();
    void fClearPersonPost();
    void fClearCrewPost();

    // Equipment tab.
    void optType_Click(int index);
    void optDaily_Click(int index);
    // False when the contractor's equipment could not be read (said, and nothing changed).
    bool fRebindCurrentContractor();
    // What a picked resource shows that is read: its rate lines and its last invoiced day.
    struct EquipmentReads {
        LookupArray primary, special;
        QString lastInvoiceDate;
    };
    // Reads them for the equipment; false, told, when they could not be read.
    bool readEquipment(qint32 equipmentID, EquipmentReads& reads);
    // Shows the resource of the list's row with what readEquipment read for it.
    void fRebindCurrentEquipment(const EquipmentReads& reads);
    void fRebindCurrentEquipmentUOM();
    void fRebindUOM();
    void fClearEquipmentPost();
    void fClearEquipmentAll();
    void fSetEquipPost();
    void fRebindEquipmentPostColumns();
    void CkHalfGuar_Click(int index);
    void cmdPrint286_Click();

    // The posting option of the equipment tab: "Primary", "Special", "Both" or empty.
    QString PostOption() const { return mvarPostOption; }
    // The postings copied from the crew grid, waiting to be pasted.
    const std::vector<CopiedPosting>& copiedPostings() const { return mvarPostCopy; }
    // The outcome of the last crew commit: each member's Info and result.
    const std::vector<std::pair<QString, QString>>& crewPostResults() const { return m_crewPostResults; }
    // Postings were copied from the crew grid and wait to be pasted.
    bool hasCopiedPostings() const;

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbFormClose();
    void tbNew();
    void tbSave();
    void tbDelete();
    void tbFilter();
    void tbLogDump();
    void fCopyPostings();
    void fAddPostings();
    void fClearGrids();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // The first box of the page: whose time, which crew's, which contractor's.
    void focusPageStart(int page);
    // Where a step of the window's that failed is told from; a failure never stops the steps after
    // it (the window closes, the box is entered), and one of the server's is told once in the action.
    static inline const QString kWhere = QStringLiteral("frmPost");

    // Building the window.
    void buildPersonTab();
    void buildCrewTab();
    void buildEquipmentTab();
    void setUpPostGrid(forms::Grid* grid, bool crew);
    QComboBox* newTimeList(int index, QWidget* parent);
    void wireEntryHandlers();

    // Tabs and lists.
    void pageSetUp(int page);
    void setUpPersonPage();
    void setUpCrewPage();
    void setUpEquipmentPage();
    // The control's rows read again; false, said in a box, when they could not be (it keeps its rows).
    bool openOn(forms::DataControl* control, const QString& sql, const QVariantList& params = {});
    void showIncidentAccount(int tab);

    // Person and crew handlers.
    void personChosen();
    void crewChosen(int index);
    void crewGotFocus(int index);
    void accountChanged(int index);
    void payColumns(forms::Grid* grid, const QVariant& fedCode);
    void specialCodeLists(int tab, const QVariant& fedCode);
    void beforePostColUpdate(forms::Grid* grid, forms::ColumnUpdate& update);
    void afterPostColUpdate(forms::Grid* grid);
    void postGridMouse(int button);
    void memberListMouse(int button);
    bool applyClassRate(forms::Grid* grid, QVariant& newValue);
    bool premiumCodeStands(forms::Grid* grid, QVariant& newValue);
    void returnTravelClicked(int tab);
    void windowKeyPress(int& ascii);
    void windowKeyDown(int& keyCode);
    int validateTime(int index);
    int validateDate(int index);
    QString statusText(const QVariant& code) const;
    bool postable(const QVariant& status, bool upperCase = false) const;
    qint32 boundID(const QVariant& text) const;
    void personCommit();
    void crewCommit();
    void deletePersonRow();
    void deleteCrewRows();
    void showCrewPostResults();
    void showError(const QString& routine, const std::exception& e);
    bool gridIsActive(forms::Grid* grid) const;

    // Equipment handlers.
    void contractorChosen();
    void equipmentChosen(int index);
    void equipmentGotFocus(int index);
    void sortContractors();
    void uomChanged();
    void equipmentCommit();
    void deleteEquipmentRow();
    void beforeEquipColUpdate(forms::ColumnUpdate& update);
    void afterEquipColUpdate();
    int validateEquipmentBox(int index);
    bool holdsDateBox(int index) const;
    void equipmentBoxLeft(int index);
    void clearDateBox(int index);
    QVariant resourceValue(const QString& field) const;
    QString uomColumn(int index, int column) const;
    // fSetEquipPost's layout of the entry rows for the rate types chosen.
    void layOutEquipEntry();
    void keepOrEmpty(forms::DataCombo* combo, bool chosen);
    void equipCaptions(int start, const QStringList& captions);
    void setUpBox(int index, const QString& kind);
    bool layOutEquipRow(int row, const QString& rateType);
    void showEquipEntry(bool visible);
    enum class EquipmentCommitResult { Stored, NotStored, Failed };
    // Hands the equipment entry to the posting rules.
    EquipmentCommitResult postEquipmentEntry();
    // The posting rules' check of a time edited in the equipment grid, on one side.
    bool equipmentRowStands(forms::ColumnUpdate& update, const QString& side);

public:
    // Controls, named as the window's own developer named them.
    QTabWidget* tabPosting = nullptr;
    QWidget* elPost[3] = {};
    QCheckBox* CkKeyPadEnterTab = nullptr;
    QPushButton* cmdPrint286 = nullptr;
    QLabel* lblCurrentPost = nullptr;
    forms::DataControl* AdoTime = nullptr;
    forms::DataControl* AdoPost = nullptr;
    forms::DataControl* AdoSelect1 = nullptr;
    forms::DataControl* AdoSelect2 = nullptr;
    forms::GridDropDown* ddcKindCode = nullptr;
    forms::GridDropDown* tdbDDAccts = nullptr;
    forms::MaskedEdit* mskPost[4] = {};
    QComboBox* cboTime[8] = {};
    forms::ComboBox* cbPost[2] = {};
    QCheckBox* chkLastDay = nullptr;
    QCheckBox* chkCrewLastDay = nullptr;
    forms::DataCombo* dbcAcct[3] = {};
    QPushButton* cmdSave[3] = {};
    QPushButton* cmdClear[3] = {};
    QPushButton* cmdDelete[3] = {};
    QPushButton* cmdCrew[3] = {};
    QLabel* lblPost[12] = {};
    QLabel* lblIStatus = nullptr;
    QLabel* lblCrewPersName = nullptr;
    forms::DataCombo* dbcPersonnel = nullptr;
    forms::DataCombo* dbcCrew[2] = {};
    forms::DataList* dblCrewMembers = nullptr;
    forms::Grid* dbgPersonnelPost = nullptr;
    forms::Grid* dbgPostCrews = nullptr;
    forms::Grid* dbgPostEquipment = nullptr;
    // Equipment tab.
    QGroupBox* fraType = nullptr;
    QRadioButton* optType[3] = {};
    QGroupBox* fraDaily = nullptr;
    QRadioButton* optDaily[3] = {};
    forms::DataCombo* dbcContractor = nullptr;
    forms::DataCombo* dbcEquipment[2] = {};
    forms::DataCombo* dbcUOM[2] = {};
    QCheckBox* CkHalfGuar[2] = {};
    QLabel* lblEquipStatus = nullptr;
    QLabel* lblEquipPost[11] = {};
    QLabel* lblRates[5] = {};
    forms::MaskedEdit* mskPostEquipPost[8] = {};

private:
    // Form state.
    bool HoldMessages = false;
    QString mvarKey;
    QString mvarStr;
    bool cancelMsg = false;
    bool equipChanging = false;
    quint8 rebindSkips = 0;
    int mvarEquipCombo = 0;
    int m_uomRow[2] = {-1, -1};                 // rows of the unit-of-measure lookups chosen
    bool m_equipmentPicked[2] = {false, false}; // the pick was taken as a change of row
    bool mvarKeepFocus = false;
    QString mvarPostOption;
    // What each page's posting entry held when it was last emptied, laid out or committed: what
    // differs is typing not committed.
    forms::EntryPages m_entry;
    bool PersPostAllowed = false;
    bool EmpCodeWarned = false;
    bool m_persEntryGrey = false;
    std::vector<CopiedPosting> mvarPostCopy;
    std::vector<std::pair<QString, QString>> m_crewPostResults;
    // The account and dates of this window's own choices: other windows change the globals
    // (which are still set) while this one stays open.
    qint32 m_accountingID[3] = {-1, -1, -1};
    QString m_lastInvoiceDate;
    QString m_hireDate;
    QVariantList m_select1Params;
    QVariantList m_select2Params;
    bool m_opening = false;
    // The page whose lists the shared data controls hold.
    int m_pageSetUp = -1;
    clsBusiness m_business;
};

// Adds the posting window to the form registry.
void RegisterPostForms();

} // namespace dalvo
