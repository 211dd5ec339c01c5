#pragma once
// The personnel screen: individuals (a person with a resource of their own) added on its Add
// page and edited on its Edit page. The main window opens it by key and calls its verbs by
// name; the card reader fills its Add page.

#include "dalvo/personnel/personsave.h"
#include "dalvo/posting/business.h"
#include "dalvo/shell/unsaved.h"

#include <QWidget>
#include <optional>

class QLabel;
class QTabWidget;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace dalvo {

class PersonEntryPage;

class frmPersonnel : public QWidget {
    Q_OBJECT
public:
    explicit frmPersonnel(QWidget* parent = nullptr);

    // The save of a page's Save button: 1 the Add page, 3 the Edit page.
    void cmdSave_Click(int index);
    void fClearPersonnelAdd();
    void fRebindIncident();
    void fRebindCurrentPerson();
    // Brings the Add page to the front with the names and SSN of a swiped card.
    void fillFromCard(const QString& lastName, const QString& firstName, const QString& ssnDigits);

    PersonEntryPage* entry(int page) const { return m_entry[page]; }
    // The resource id an Add save has taken and not yet used (a failed save retries with it).
    qint32 reservedResourceID() const { return m_reservedResourceID; }
    // The page holds typing not yet saved (0 Add, 1 Edit).
    bool pageChanged(int page) const;

protected:
    // Typing not yet saved is not dropped without a word: Yes saves it, No drops it, Cancel
    // keeps the window open with it.
    void closeEvent(QCloseEvent* event) override;

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbSave();
    void tbDelete();
    void tbNew() {}
    void tbFilter() {}
    void tbFormClose();
    void tbLogDump();
    void fClearPersonUpdate();

private:
    // Asked as the screen closes over typing not saved; true lets it close.
    bool askToClose();
    // fRebindIncident for a verb: a list that could not be read says why and the verb goes on.
    bool rebindIncidentOrTell();
    void personChosen();
    void requestNumberLeft(int page);
    void addPageChosen();
    void incidentChosen(int page);
    void markSaved(int page);
    // The save of a page by its own Save button, the page shown.
    void savePage(int page);
    // tbFormOpen's binding of the lists and both pages to the current incident.
    void bindToIncident();

    QTabWidget* tabAE;
    // The Add page's word that its last save went through (an Add save shows no box).
    QLabel* lblSaved = nullptr;
    forms::DataCombo* dbcPersonnel;
    forms::DataControl* adoCPersonnel;
    PersonEntryPage* m_entry[2];

    bool ScreenBusy = false;
    qint32 m_reservedResourceID = 0;
    // This window's own choices; other windows change the globals meanwhile.
    qint32 m_account[2] = {-1, -1};
    qint32 m_incident[2] = {-1, -1};
    qint32 m_personID = 0;
    // Whether an opening or refresh has read the lists and pages from the server.
    bool m_bound = false;
    QString m_storedRequestNumber;
    // Each page's fields as last loaded, emptied or saved.
    EntryPages m_pages;
    std::optional<clsBusiness> m_business;
};

} // namespace dalvo
