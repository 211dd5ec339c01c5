#pragma once
// The crew roster and the two search windows: they only read (the resource search's grid
// edits a row in place), and the main window opens them by key.

#include "dalvo/posting/debits.h"

#include <QHash>
#include <QWidget>

class QPushButton;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
class MaskedEdit;
} // namespace forms

namespace dalvo {

class frmCrewRoster : public QWidget {
    Q_OBJECT
public:
    explicit frmCrewRoster(QWidget* parent = nullptr);

    void fRebindIncident();
    bool fRebindCurrentResource(); // false: the members could not be read
    // "3 posts, 0 debits" for the member of the row.
    QString fBuildPersonDependencies(int row) const;
    void cmdCrewManifest_Click();
    void cmdEditCrew_Click();
    // Chooses the crew in both combos (as a choice in the combo of that index does).
    void chooseCrew(int combo, qint32 resourceID);

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh() { fRebindIncident(); }
    void tbNew();
    void tbSave() {}
    void tbFilter() {}
    void tbDelete();
    void tbFormClose();
    void tbLogDump();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void crewChosen(int combo);
    qint32 currentCrew() const;
    qint32 currentMember() const;

    forms::DataCombo* dbcResources[2];
    forms::Grid* dbgCrewRoster;
    forms::DataControl* adoCResources;
    forms::DataControl* adoCPersonnel;
    BoundStatement m_crews;
    BoundStatement m_members;
    QHash<qint32, QString> m_dependencies;
    bool m_dependenciesRead = true;
    bool m_rebinding = false;
};

class frmResources : public QWidget {
    Q_OBJECT
public:
    explicit frmResources(QWidget* parent = nullptr);
    void search();
    forms::Grid* grid() const { return dbgRes; }

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh() { search(); }
    void tbNew() {}
    void tbSave() {}
    void tbDelete() {}
    void tbFilter() {}
    void tbFormClose() {}
    void tbLogDump();

private:
    void sortBy(int column);

    forms::MaskedEdit* mskRes[7];
    forms::Grid* dbgRes;
    forms::DataControl* adoCResources;
    BoundStatement m_current;
};

class frmPersonnelFilter : public QWidget {
    Q_OBJECT
public:
    explicit frmPersonnelFilter(QWidget* parent = nullptr);
    void search();
    forms::Grid* grid() const { return dbgPersonnel; }

public Q_SLOTS:
    void tbFormOpen();
    void tbRefresh() { search(); }
    void tbNew() {}
    void tbSave() {}
    void tbDelete() {}
    void tbFilter() {}
    void tbFormClose() {}
    void tbLogDump();

private:
    void sortBy(int column);
    void showRows();

    forms::MaskedEdit* mskPersonnel[7];
    QPushButton* cmdClear;
    forms::Grid* dbgPersonnel;
    forms::DataControl* rstPersonnelFilter;
    BoundStatement m_current;
};

} // namespace dalvo
