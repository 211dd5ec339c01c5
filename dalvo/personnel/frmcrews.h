#pragma once
// The crew screen: crews and operator groups and their members on four entry pages (crew add,
// member add, crew edit, member edit). The main window opens it by key and calls its verbs by
// name; the contracts window shows a member page through ShowMemberAdd / ShowMemberEdit.

#include "dalvo/personnel/personsave.h"
#include "dalvo/posting/business.h"
#include "dalvo/shell/unsaved.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace forms {
class DataCombo;
class DataControl;
class MaskedEdit;
} // namespace forms

namespace dalvo {

class PersonEntryPage;

class frmCrews : public QWidget {
    Q_OBJECT
public:
    explicit frmCrews(QWidget* parent = nullptr);

    // The entry page in view: 0 crew add, 1 member add, 2 crew edit, 3 member edit.
    int entryPage() const;
    void showEntryPage(int page);

    // For the contracts window: the member-add page with the crew chosen in "Crew/Equipment to
    // Add To" and the focus in the first name; false when the crew is not listed.
    bool ShowMemberAdd(qint32 crewID);
    // The member-edit page with the crew and member chosen and the focus in the member's first
    // name; false when either is not listed.
    bool ShowMemberEdit(qint32 crewID, qint32 personID);

    // The save of a page (the Save buttons' index).
    void cmdSave_Click(int index);
    void cmdFed_Click();
    void fClearCrewAdd();
    void fClearPersonnelAdd();
    void fRebindIncident();
    void fRebindCurrentResource();
    void fRebindCrewMembers();
    void fRebindCurrentPerson();
    void fClearCrewUpdate();
    void fClearPersonUpdate();
    // The same-name question for a member page's names; false when the user cancelled.
    bool fCheckSameName(const QString& lastName, const QString& firstName, qint32 crewID, bool edit,
                        qint32 personID);

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbSave();
    void tbDelete();
    void tbNew();
    void tbFilter() {}
    void tbFormClose();
    void tbLogDump();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // tbFormOpen's binding of the lists, pages and accounts to the current incident.
    void bindToIncident();
    // fRebindIncident for a verb: a list that could not be read says why; false then.
    bool rebindIncidentOrTell();
    QWidget* buildCrewPage(int side);
    void crewChosenToAdd();
    // The crews the two selectors show, when code put them there, filled in as if chosen.
    void takeShownCrews();
    void crewChosenToEdit();
    void memberChosen();
    void requestNumberLeft(forms::MaskedEdit* box, int index);
    void memberNameLeft(int side);
    void incidentChosen(int index);
    void setEntryAccount(int page, qint32 id);
    bool saveCrew(int index);
    bool saveMember(int index);
    CrewEntry readCrew(int side) const;
    void reloadCrewList();
    void reloadMemberList(qint32 crewID);

    QTabWidget* tabAE;
    QTabWidget* tabAdd;
    QTabWidget* tabEdit;
    forms::DataCombo* dbcCrew;
    forms::DataCombo* dbcResources;
    forms::DataCombo* dbcPersonnel;
    QPushButton* cmdFed;
    QPushButton* cmdDropDown;
    QListWidget* lstEmpType;
    forms::MaskedEdit* mskCrewRequest[2];
    forms::MaskedEdit* mskCrewName[2];
    forms::DataCombo* crewKind[2];
    forms::DataCombo* crewAgency[2];
    forms::DataCombo* crewStatus[2];
    forms::DataCombo* crewIncident[2];
    forms::DataCombo* crewAccount[2];
    QCheckBox* ckContractCrew[2];
    PersonEntryPage* member[2];
    forms::DataControl* adoCResources;
    forms::DataControl* adoCPersonnel;

    bool ScreenBusy = false;
    // This window's own choices: the account of each entry page and the incident of each
    // crew page; other windows change the globals while this one stays open.
    qint32 m_account[4] = {-1, -1, -1, -1};
    qint32 m_incident[2] = {-1, -1};
    bool m_memberCrewContract = false; // contract flag of the crew chosen to add to
    bool m_loadedCrewContract = false; // ... and of the crew loaded for editing
    qint32 m_crewTaken = -1;           // crew whose values the member-add page took
    qint32 m_crewLoaded = -1;          // crew loaded into the crew-edit page
    qint32 m_memberLoaded = 0;         // member loaded into the member-edit page
    std::optional<clsBusiness> m_business;
    // The four entry pages as last loaded, emptied or saved.
    EntryPages m_entry;
};

} // namespace dalvo
