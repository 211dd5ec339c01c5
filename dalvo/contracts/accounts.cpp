#include "dalvo/contracts/accounts.h"

#include "corvane/accountuses.h"

#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dalvo::contracts {

namespace {

constexpr long kMultipleStep = -2147217887; // 0x80040E21

} // namespace

Statement AccountListStatement(bool manageAll, bool msde, qint32 incidentID) {
    const QString select = QStringLiteral(
        "Select Incidents.IncidentID as IIncidentID, IncidentNumber, IncidentName, ParentIncident, "
        "AccountingID, AccountingCode, AccountingCodes.IncidentID as IncidentID, IncidentDefault, "
        "AgencyCode FROM AccountingCodes LEFT OUTER JOIN Incidents ON AccountingCodes.IncidentID = "
        "Incidents.IncidentID ");
    // The legacy file stores True as 1 where the older file held -1: descending keeps its default first.
    const QString order = msde ? QStringLiteral("order by IncidentName, IncidentDefault")
                               : QStringLiteral("order by IncidentName, IncidentDefault DESC");
    if (manageAll) return {select + order, {}};
    return {select + QStringLiteral("WHERE AccountingCodes.IncidentID = ? ") + order, {incidentID}};
}

DefaultCode IncidentDefaultCode(qint32 incidentID) {
    const QList<QVariantList> rows = Rows(
        QStringLiteral("Select AccountingID, AccountingCode from AccountingCodes where IncidentDefault = ? "
                       "and IncidentID = ? order by AccountingID"),
        {Truth(true), incidentID});
    if (rows.isEmpty()) return {};
    return {vb::CLng(rows.first().value(0)), TextOf(rows.first().value(1))};
}

void SaveAccountCode(AccountSave& save) {
    InTransaction([&] {
        if (!save.add) {
            // The edited row first: one deleted since the panel opened takes nothing else along,
            // not even another code's default mark.
            save.found =
                Exec(QStringLiteral(
                         "UPDATE AccountingCodes SET AccountingCode = ?, AgencyCode = ?, IncidentDefault = ? "
                         "WHERE IncidentID = ? AND AccountingID = ?"),
                     {save.code, save.agency, Truth(save.isDefault), save.incidentID, save.accountingID}) > 0;
            if (!save.found) return;
        }
        if (save.clearDefaultOf >= 0)
            Exec(QStringLiteral("UPDATE AccountingCodes SET IncidentDefault = ? WHERE AccountingID = ?"),
                 {Truth(false), save.clearDefaultOf});
        if (!save.add) return;
        save.accountingID = GetNextNumber(QStringLiteral("AccountingCodes"));
        const QVariantList values{save.accountingID, save.incidentID, save.code, save.agency,
                                  Truth(save.isDefault)};
        if (gMSDE)
            Exec(QStringLiteral(
                     "INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
                     "IncidentDefault) VALUES (?, ?, ?, ?, ?)"),
                 values);
        else
            Exec(QStringLiteral("INSERT INTO AccountingCodes VALUES (?, ?, ?, ?, ?)"), values);
    });
}

QStringList AccountCodeUses(qint32 accountingID) {
    const std::optional<QStringList> uses = corvane::AccountCodeUses(gConnection, accountingID, gMSDE);
    if (!uses) raiseFromConnection();
    return *uses;
}

QStringList DeleteAccountCode(qint32 accountingID, qint32 newDefault) {
    QStringList uses;
    InTransaction([&] {
        // Asked again here: a row may have taken the code since the window asked.
        uses = AccountCodeUses(accountingID);
        if (!uses.isEmpty()) return;
        if (newDefault >= 0)
            Exec(QStringLiteral("UPDATE AccountingCodes SET IncidentDefault = ? WHERE AccountingID = ?"),
                 {Truth(true), newDefault});
        Exec(QStringLiteral("delete from AccountingCodes where AccountingID = ?"), {accountingID});
    });
    return uses;
}

// ---- the window ----

frmAccounts::frmAccounts(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(QStringLiteral("Manage Incident Accounts"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* title = TitleLabel(QStringLiteral("Manage Incident Accounts"), this);
    outer->addWidget(title);
    outer->addLayout(AddEditButtons(this, [this](int i) { cmdAE_Click(i); }));

    fraAE = forms::named(new QGroupBox(this), "fraAE");
    auto* g = new QGridLayout(fraAE);
    lblAE = forms::named(new QLabel(QStringLiteral("  Add Account"), fraAE), "lblAE");
    g->addWidget(lblAE, 0, 0, 1, 3);
    auto* close = forms::named(new QPushButton(QStringLiteral("X"), fraAE), "cmdClose");
    g->addWidget(close, 0, 3);
    AddLabel(fraAE, g, 1, 0, QStringLiteral("Incident Name"));
    dbcIncident = forms::named(new forms::DataCombo(fraAE), "dbcIncident");
    g->addWidget(dbcIncident, 1, 1);
    AddLabel(fraAE, g, 2, 0, QStringLiteral("Accounting Code"));
    mskAcctCode = forms::named(new QLineEdit(fraAE), "mskAcctCode");
    mskAcctCode->setMaxLength(64);
    g->addWidget(mskAcctCode, 2, 1);
    AddLabel(fraAE, g, 3, 0, QStringLiteral("Agency Code"));
    dbcAgency = forms::named(new forms::DataCombo(fraAE), "dbcAgency");
    g->addWidget(dbcAgency, 3, 1);
    chkDefault =
        forms::named(new QCheckBox(QStringLiteral("Set as Default Accounting Code For This Incident"), fraAE),
                     "chkDefault");
    g->addWidget(chkDefault, 4, 0, 1, 3);
    auto* save = forms::named(new QPushButton(QStringLiteral("Save"), fraAE), "cmdSave");
    g->addWidget(save, 5, 1);
    fraAE->setVisible(false);
    outer->addWidget(fraAE);

    adoCAccounts = forms::named(new forms::DataControl(this), "adoCAccounts");
    adoCAccounts->setVisible(false);
    connect(
        adoCAccounts, &forms::DataControl::error, this,
        [](long number, const QString&, bool& cancelDisplay) { cancelDisplay = IgnoreAdodcError(number); });
    lblUnread =
        forms::named(new QLabel(QStringLiteral("The accounting codes could not be read. They are read "
                                               "again with your next action."),
                                this),
                     "lblUnread");
    lblUnread->setStyleSheet(QStringLiteral("color: red"));
    lblUnread->setVisible(false);
    outer->addWidget(lblUnread);
    dbgAccounts = forms::named(new forms::Grid(this), "dbgAccounts");
    outer->addWidget(dbgAccounts, 1);
    const std::pair<const char*, const char*> columns[] = {
        {"AcctID", "AccountingID"},        {"IncidentID", "IncidentID"},
        {"Incident Name", "IncidentName"}, {"Incident Default", "IncidentDefault"},
        {"Agency Code", "AgencyCode"},     {"Accounting Code", "AccountingCode"},
        {"IIncidentID", "IIncidentID"}};
    for (const auto& [caption, field] : columns)
        dbgAccounts->addColumn(QLatin1String(caption), QLatin1String(field));
    for (int hidden : {0, 1, 6})
        dbgAccounts->column(hidden)->setVisible(false);
    dbgAccounts->column(2)->setWidth(3000);
    dbgAccounts->column(3)->setCheckBox(true);
    dbgAccounts->column(3)->setWidth(1500);
    dbgAccounts->column(4)->setWidth(1500);
    dbgAccounts->column(5)->setWidth(3000);
    dbgAccounts->setAllowUpdate(false);
    dbgAccounts->setRecordSelectors(true);
    dbgAccounts->setRowSource(adoCAccounts->rows());
    // The grid finishes its own click before the row opens.
    connect(dbgAccounts, &forms::Grid::clicked, this, [this] { dbgAccounts->postMsg(1); });
    connect(dbgAccounts, &forms::Grid::postMessage, this, [this](int message) {
        if (message == 1) cmdAE_Click(1);
    });

    connect(close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    forms::onValidate(mskAcctCode, [this](bool&) { mskAcctCode->setText(mskAcctCode->text().toUpper()); });
    for (forms::DataCombo* c : {dbcIncident, dbcAgency})
        connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
    connect(dbcAgency, &forms::DataCombo::keyUp, this, [this](int key, int shift) {
        ComboAutoComplete(dbcAgency, key, lookupArray(LookupKind::Agencies), 0, shift);
    });
    // A number typed into the incident combo shows that incident's name.
    connect(dbcIncident, &forms::DataCombo::notInList, this, [this](const QString& text, bool& keep) {
        bool number = false;
        const int id = text.toInt(&number);
        if (!number) return;
        const LookupArray& incidents = lookupArray(LookupKind::Incidents);
        const int row = FindInLookupArray(incidents, incIncidentID, id);
        if (row < 0) return;
        keep = true;
        dbcIncident->setText(TextOf(incidents.value(row, incIncidentName)));
    });
    m_entry.setPages({fraAE});
}

void frmAccounts::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    m_list = AccountListStatement(gManageAll, gMSDE, gIncidentID);
    forms::setTag(adoCAccounts, m_list.sql);
    adoCAccounts->setConnection(gConnection);
    adoCAccounts->setCursorType(ado::CursorType::Static);
    adoCAccounts->setLockType(ado::LockType::ReadOnly);
    requery();
    SetupGridHeaders(this);
    try {
        LoadLookupArray(LookupKind::Agencies, lookupArray(LookupKind::Agencies));
    } catch (const std::exception& e) {
        // The agency box offers the codes read before, or none.
        TellError(e);
    }
    SetupLookupCombo(dbcAgency, lookupArray(LookupKind::Agencies), LookupKind::Agencies, 0);
    SetupLookupCombo(dbcIncident, lookupArray(LookupKind::Incidents), LookupKind::Incidents, 3);
    dbcIncident->setBoundText(gIncidentID);
    dbcIncident->setEnabled(gManageAll);
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

bool frmAccounts::requery() {
    m_listRead = RequeryKeepingRow(adoCAccounts, dbgAccounts, m_list.sql, m_list.params, m_readMark);
    lblUnread->setVisible(!m_listRead);
    return m_listRead;
}

bool frmAccounts::listRead() {
    return m_listRead || requery();
}

void frmAccounts::reloadCodes() {
    try {
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
    } catch (const std::exception& e) {
        forms::msgBox(QStringLiteral("The change is stored, but the accounting codes the other screens offer "
                                     "could not be read again: open them again once the server answers.") +
                          CrLf() + ErrorText(e),
                      forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
    }
}

QVariant frmAccounts::gridValue(const QString& caption) const {
    const forms::GridColumn* c = dbgAccounts->column(caption);
    if (!c || dbgAccounts->row() < 0) return {};
    return c->value();
}

void frmAccounts::fClearAE() {
    dbcAgency->setText(QString());
    mskAcctCode->clear();
    chkDefault->setChecked(false);
}

void frmAccounts::cmdAE_Click(int index) {
    // A code that could not be read leaves the panel as it shows; unread codes are no codes: an
    // add would make its code the incident's default.
    if (index != 0 ? !requery() : !listRead()) return;
    mIncidentID = -1;
    fClearAE();
    if (index == 0) {
        lblAE->setText(QStringLiteral("  Add Account"));
        dbcIncident->setEnabled(gManageAll);
        if (vb::IsNull(gridValue(QStringLiteral("AcctID")))) {
            chkDefault->setChecked(true);
            chkDefault->setEnabled(false);
        }
    } else {
        lblAE->setText(QStringLiteral("  Edit Account"));
        mskAcctCode->setText(TextOf(gridValue(QStringLiteral("Accounting Code"))));
        dbcAgency->setText(TextOf(gridValue(QStringLiteral("Agency Code"))));
        chkDefault->setEnabled(true);
        chkDefault->setChecked(FlagSet(gridValue(QStringLiteral("Incident Default"))));
        const QVariant incident = gridValue(QStringLiteral("IncidentID"));
        if (!vb::IsNull(incident)) mIncidentID = vb::CLng(incident);
        const QVariant id = gridValue(QStringLiteral("AcctID"));
        mAccountingID = vb::IsNull(id) ? -1 : vb::CLng(id);
        dbcIncident->setText(TextOf(gridValue(QStringLiteral("Incident Name"))));
        // A code stays with its own incident.
        dbcIncident->setEnabled(false);
    }
    fraAE->setVisible(true);
    if (dbcIncident->isEnabled())
        dbcIncident->setFocus();
    else
        mskAcctCode->setFocus();
    m_entry.markSaved(0);
}

void frmAccounts::cmdClose_Click() {
    chkDefault->setChecked(false);
    chkDefault->setEnabled(true);
    fraAE->setVisible(false);
}

bool frmAccounts::askToClose() {
    return MayCloseEntryFrame(
        fraAE, m_entry, [this] { cmdSave_Click(); }, this);
}

void frmAccounts::closeEvent(QCloseEvent* event) {
    AllowClose(event, this);
}

bool frmAccounts::adding() const {
    return lblAE->text().contains(QLatin1String("Add"));
}

void frmAccounts::cmdSave_Click() {
    const bool add = adding();
    mskAcctCode->setText(mskAcctCode->text().toUpper());
    QString problems;
    if (dbcIncident->text().isEmpty()) {
        problems += QStringLiteral("Cannot find selected Incident.") + CrLf();
    } else if (add) {
        const LookupArray& incidents = lookupArray(LookupKind::Incidents);
        const int row = FindInLookupArray(incidents, incIncidentName, dbcIncident->text());
        mIncidentID = row < 0 ? -1 : vb::CLng(incidents.value(row, incIncidentID));
    }
    if (mskAcctCode->text().isEmpty())
        problems += QStringLiteral("You MUST input an Accounting Code.") + CrLf();
    if (!dbcAgency->text().isEmpty() &&
        FindInLookupArray(lookupArray(LookupKind::Agencies), 0, dbcAgency->text()) < 0)
        problems += QStringLiteral("Invalid Agency Code.") + CrLf();
    if (!problems.isEmpty()) {
        forms::msgBox(problems + CrLf() + QStringLiteral("Correct any problems and save again!"),
                      forms::Buttons::OK, forms::Icon::Exclamation, Titled(QStringLiteral("Save Errors")));
        return;
    }
    const auto showError = [](const DbError& e) {
        if (e.duplicateKey()) {
            forms::msgBox(QStringLiteral("You cannot have duplicate Accounting Codes on the same Incident."),
                          forms::Buttons::OK, forms::Icon::Information,
                          Titled(QStringLiteral(": Unique Accounting Code Required")));
            return;
        }
        forms::msgBox(QStringLiteral("Number: ") + QString::number(e.number()) + CrLf() +
                          QStringLiteral("Description: ") + e.description(),
                      forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Error")));
    };
    if (mIncidentID < 0) {
        showError(DbError(ado::err::NoCurrentRecord, 0, QStringLiteral("Cannot find selected Incident.")));
        return;
    }
    AccountSave save;
    save.add = add;
    save.incidentID = mIncidentID;
    save.accountingID = mAccountingID;
    save.code = mskAcctCode->text();
    save.agency = dbcAgency->text();
    try {
        // Every question is asked before anything is written.
        const DefaultCode current = IncidentDefaultCode(mIncidentID);
        const bool ownDefault = !add && current.id >= 0 && current.id == mAccountingID;
        if (chkDefault->isChecked()) {
            if (current.id >= 0 && !ownDefault) {
                const forms::Answer answer =
                    forms::msgBox(QStringLiteral("Accounting Code ") + current.code +
                                      QStringLiteral(" is set as the default for this incident!") + CrLf() +
                                      CrLf() + QStringLiteral("Do you want to make ") + save.code +
                                      QStringLiteral(" the new default for this incident?"),
                                  forms::Buttons::YesNo, forms::Icon::Question,
                                  Titled(QStringLiteral("Default Account Code Already Set")));
                if (answer == forms::Answer::Yes)
                    save.clearDefaultOf = current.id;
                else
                    chkDefault->setChecked(false);
            }
        } else if (current.id < 0) {
            forms::msgBox(
                QStringLiteral("No default Accounting Code set...Setting current Accounting Code as "
                               "default for this Incident."),
                forms::Buttons::OK, forms::Icon::Information,
                Titled(QStringLiteral("No Default Accounting Code")));
            chkDefault->setChecked(true);
        } else if (ownDefault) {
            forms::msgBox(
                QStringLiteral("You Must have a default accounting code. If you want to change it then ") +
                    CrLf() +
                    QStringLiteral("select the account you wish to be the default and set it as default. "),
                forms::Buttons::OK, forms::Icon::None, QStringLiteral("Default account error"));
            chkDefault->setChecked(true);
        }
        save.isDefault = chkDefault->isChecked();
        SaveAccountCode(save);
    } catch (const std::exception& e) {
        showError(asDbError(e));
        return;
    }
    if (!save.found) {
        forms::msgBox(QStringLiteral("Could not find selected Account Code.  Try again."), forms::Buttons::OK,
                      forms::Icon::Information, Titled(QStringLiteral("Account Code Not Found")));
        requery();
        return;
    }
    mAccountingID = save.accountingID;
    requery();
    fClearAE();
    reloadCodes();
    chkDefault->setChecked(false);
    chkDefault->setEnabled(true);
    m_entry.markSaved(0);
}

void frmAccounts::tbDelete() {
    if (!listRead()) return;
    const QVariant idValue = gridValue(QStringLiteral("AcctID"));
    if (vb::IsNull(idValue) || vb::CLng(idValue) == -1) {
        forms::msgBox(QStringLiteral("Cannot find a valid Account Code."), forms::Buttons::OK,
                      forms::Icon::Exclamation, Titled(QStringLiteral(": Delete Error")));
        return;
    }
    const qint32 id = vb::CLng(idValue);
    forms::Hourglass hourglass;
    bool deleted = false;
    try {
        const QList<QVariantList> rows =
            Rows(QStringLiteral("select AccountingID, IncidentID, IncidentDefault from AccountingCodes where "
                                "AccountingID = ?"),
                 {id});
        if (rows.isEmpty()) {
            forms::msgBox(QStringLiteral("Could not find selected Account Code.  Try again."),
                          forms::Buttons::OK, forms::Icon::Information,
                          Titled(QStringLiteral("Account Code Not Found")));
            return;
        }
        const auto refuseInUse = [](const QStringList& uses) {
            if (uses.isEmpty()) return false;
            forms::msgBox(QStringLiteral("Selected Accounting Code in use in... ") + CrLf() +
                              uses.join(QString()) + CrLf(),
                          forms::Buttons::OK, forms::Icon::Critical,
                          Titled(QStringLiteral(": Cannot Delete Accounting Code")));
            return true;
        };
        if (refuseInUse(AccountCodeUses(id))) return;
        qint32 newDefault = -1;
        if (FlagSet(rows.first().value(2))) {
            const QList<QVariantList> others = Rows(
                QStringLiteral("Select AccountingID, AccountingCode, AgencyCode from AccountingCodes where "
                               "IncidentID = ? and AccountingID <> ? order by AccountingID"),
                {rows.first().value(1), id});
            if (others.isEmpty()) {
                forms::msgBox(
                    QStringLiteral("The selected Account Code is the only Account Code for that incident!") +
                        CrLf() +
                        QStringLiteral("You cannot delete it.  Try to edit it or delete the incident."),
                    forms::Buttons::OK, forms::Icon::Critical, Titled(QStringLiteral(": Warning")));
                return;
            }
            const forms::Answer answer = forms::msgBox(
                QStringLiteral("The selected Account Code is the default for that incident.") + CrLf() +
                    QStringLiteral("If you continue, the new default Account Code will be...") + CrLf() +
                    QLatin1Char('\t') + TextOf(others.first().value(1)) + QLatin1Char('\t') +
                    TextOf(others.first().value(2)) + CrLf() + CrLf() +
                    QStringLiteral("Do you want to delete the selected Account Code and make ") + CrLf() +
                    QStringLiteral("the above Account Code the new default?") + CrLf() +
                    QStringLiteral("Note:  You can change the default after deleting this Account Code."),
                forms::Buttons::YesNo, forms::Icon::Question,
                Titled(QStringLiteral(":Delete Account Code?")));
            if (answer != forms::Answer::Yes) return;
            newDefault = vb::CLng(others.first().value(0));
        }
        if (refuseInUse(DeleteAccountCode(id, newDefault))) return;
        deleted = true;
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        if (error.number() != kMultipleStep)
            forms::msgBox(QStringLiteral("Num: ") + QString::number(error.number()) +
                              QStringLiteral(" Desc: ") + error.description(),
                          forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
    if (!deleted) return;
    // The panel no longer edits the code it shows.
    if (fraAE->isVisible() && !adding() && mAccountingID == id) {
        fClearAE();
        mAccountingID = -1;
        m_entry.markSaved(0);
    }
    requery();
    reloadCodes();
}

} // namespace dalvo::contracts
