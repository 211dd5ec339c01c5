#pragma once
// The maintenance windows of data entry: incidents with their accounting codes, the index
// lists, the strike-team and task-force groups, and Delete Records with its confirmation.

#include "platform/forms/useraction.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace forms {
class DataCombo;
class DataControl;
class DataList;
class Grid;
class Toolbar;
} // namespace forms

namespace tovan {

// Before a window's controls go, their signals stop reaching its handlers (a list emptied
// while it is destroyed would run them on a half-destroyed window).
void DisconnectChildren(QWidget* window);

// frm_incidents.
class frmIncidents : public QDialog {
public:
    explicit frmIncidents(QWidget* parent = nullptr);
    ~frmIncidents() override;
    forms::Grid* grd_incidents = nullptr;
    forms::Grid* grd_accounting = nullptr;
    forms::DataControl* dat_incidents = nullptr;
    forms::DataControl* dat_accounting = nullptr;
    std::array<QPushButton*, 2> Command1{};
    bool bLoaded = false;
    qint32 lNewIncidentID = 0;

    void Activate();
    void Command1_Click(int index);
    // The accounting grid receives the focus.
    void AccountingGotFocus();
    // The accounting codes of the incident on the current row.
    void FollowIncident(int lastRow);
    // The first incident made current, its accounting codes read.
    void FollowFirstIncident();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void unloadWindow();
    bool m_unloaded = false;
};

// The incidents window, modeless (a second opening brings the open one up); null when closed.
frmIncidents* ShowIncidents();
frmIncidents* IncidentsWindow();
// Modal, when the database holds no incident: Close refuses to end it while none exists.
void ShowIncidentsModal();

// frm_indexlists.
class frmIndexLists : public QWidget {
public:
    explicit frmIndexLists(QWidget* parent = nullptr);
    ~frmIndexLists() override;
    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    forms::Grid* grd_lookup = nullptr;
    forms::DataControl* dat_lookup = nullptr;
    std::array<QPushButton*, 3> Command1{}; // 1 Add, 2 Close
    void List1_Click(int entry);
    void Command1_Click(int index);

private:
    // A list picked that could not be read leaves the one shown, the pick put back.
    forms::ActionGuard m_guard{this};
};
frmIndexLists* ShowIndexLists();

// frm_groups.
class frmGroups : public QWidget {
public:
    explicit frmGroups(QWidget* parent = nullptr);
    ~frmGroups() override;
    forms::DataCombo* TDBGroup = nullptr;
    forms::DataList* List1 = nullptr;
    forms::Grid* grd_resources = nullptr;
    forms::DataCombo* txt_Kind = nullptr;
    forms::Toolbar* Toolbar1 = nullptr;
    std::array<QPushButton*, 2> cmd{};
    forms::DataControl* dat_groups = nullptr;
    forms::DataControl* dat_components = nullptr;
    forms::DataControl* dat_resources = nullptr;
    forms::DataControl* dat_kind = nullptr;
    QString sResourceSQL;
    void GroupChosen();
    void ToolbarClick(int index);
    void FilterResources();
    void cmd_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};
frmGroups* ShowGroups();

// frm_deleterec: the question before incidents or resources are deleted.
class frmDeleteRec : public QDialog {
public:
    explicit frmDeleteRec(const QString& caption, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 2> Command1{}; // 0 Proceed, 1 Cancel
};

void DeleteRecords();
void DeleteIncidents();
void DeleteResources();
void DeleteAllPersonsRows();
void DeleteRosterPersons();
void DeleteFieldSizeRows();

} // namespace tovan
