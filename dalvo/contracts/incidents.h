#pragma once
// Incidents: the checks and saves of the incidents window, and the window itself. An
// incident is added with its default accounting code; an edit renames that code.

#include "dalvo/shell/unsaved.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

namespace forms {
class DataCombo;
class MaskedEdit;
} // namespace forms

namespace dalvo::contracts {

// What a tab of the window holds. Dates are Null when the box holds no valid date.
struct IncidentEntry {
    QString name, number, code, location, state;
    QVariant startDate, endDate;
    QString adminName, adminAddr1, adminAddr2, adminCity, adminState, adminZip;
};

// Field check of the window: 0 accepted, 3 another incident has the value, 4 required and
// empty. Index 0/1 Add name/number, 10/11 Edit (the current incident does not count), 12 the
// Edit tab's code; any other index 0. The text is upper-cased first.
int CheckIncidentField(int index, QString& text, qint32 currentIncident);

// The lines of the "Missing or Duplicate Information" box (each after a line break); empty when
// the tab may be saved. The Edit tab also refuses a default code that another code of the
// incident has.
QString IncidentSaveProblems(int tab, IncidentEntry& entry, qint32 currentIncident);

// Writes a new incident and its default code in one transaction; answers the new key.
// Raises DbError.
qint32 AddIncident(const IncidentEntry& entry);
// Writes the incident's columns and its default code's text in one transaction; an incident
// without a default code gets one (never a second). Raises DbError, also when there is no such
// incident.
void EditIncident(qint32 incidentID, const IncidentEntry& entry);

// The message of a failed incident save.
QString IncidentSaveErrorText(long number, long native, const QString& description);

class frmIncidents : public QWidget {
    Q_OBJECT
public:
    explicit frmIncidents(QWidget* parent = nullptr);
    void cmdSave_Click(int index);
    void cmdClear_Click();
    void fRebindIncident();
    void fClearIncident(int tab);
    qint32 savedIncidentID() const { return mSavedIncidentID; }

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh();
    void tbSave();
    void tbNew();
    void tbDelete();
    void tbFilter() {}
    void tbFormClose() {}
    void tbLogDump();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    forms::MaskedEdit* box(int index) const;
    bool askToClose();
    bool editTyped() const;
    IncidentEntry entryOf(int tab);
    void fRebindCurrentIncident();
    bool selectorsShowIncident() const;

    QTabWidget* tabAE;
    forms::DataCombo* dbcState[4];
    QLabel* lblAdminInfo[2];
    qint32 mSavedIncidentID = -1;
    // What each tab held when last filled, emptied or saved, and the incident the Edit tab shows.
    EntryPages m_pages;
    qint32 m_editShows = -1;
};

} // namespace dalvo::contracts
