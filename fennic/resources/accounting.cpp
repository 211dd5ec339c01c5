#include "fennic/resources/accounting.h"

#include "corvane/accountuses.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/mainwindow.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/mdi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace fennic {

namespace {

const QString kInUse = QStringLiteral("The Accounting Code Is In Use And Cannot Be Deleted");

QString codeText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

EditorSpec accountingSpec() {
    using Align = forms::FlexGrid::Align;
    EditorSpec s = editorSpec(QStringLiteral("frmAccounting"), QStringLiteral("Accounting"),
                              QStringLiteral("Accounting"), QStringLiteral("Accounting Code"));
    s.retrieveMessage = QStringLiteral("Unable To Retrive Accounting Record: ");
    s.designTwips = {6015, 4770};
    s.panelTwips = 2370;
    s.columns = {{QString(), 0},
                 {QStringLiteral("Incident"), 1000, Align::Left},
                 {QStringLiteral("Accounting Code"), 3000, Align::Left},
                 {QStringLiteral("Region Unit"), 1000, Align::Left},
                 {QStringLiteral("Accrual Override Code"), 3000, Align::Left}};
    // Codes of incidents that no longer exist are not listed; the database's order.
    s.listSql =
        QStringLiteral("SELECT accountingid,accountingcode,incidentnumber,regionunit,accrualaccountingcode "
                       "FROM accountingcodes INNER JOIN incidents ON accountingcodes.incidentid = "
                       "incidents.incidentid ");
    return s;
}

} // namespace

// ---- the record ----

bool clsAccounting::InsertRecord() {
    mclsError = {};
    m_sql = QStringLiteral("SELECT COUNT(*) AS default_count FROM accountingcodes WHERE incidentid = ?");
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {m_incident});
    if (!rs || rs->Eof()) {
        noteError();
        CloseRecordset(rs);
        return false;
    }
    const qint64 count = rs->Value(0).toLongLong();
    CloseRecordset(rs);
    qint32 id = 0;
    if (!nextKey(QStringLiteral("ACCOUNTINGCODES"), id)) return false;
    m_id = id;
    const QString accrual = AccrualAccountingCode();
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO accountingcodes (accountingid,incidentid,accountingcode,incidentdefault, "
                       "regionunit, accrualaccountingcode)VALUES(?,?,?,?,?,?)"),
        {m_id, m_incident, AccountingCode(), count > 0 ? 0 : 1, m_region,
         accrual.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(accrual)});
}

bool clsAccounting::UpdateRecord() {
    mclsError = {};
    const QString accrual = AccrualAccountingCode();
    // The default flag stays as it is, also when the code moves to another incident.
    return exec(Run::Quiet,
                QStringLiteral("UPDATE accountingcodes SET IncidentId = ?,accountingcode = ?,regionunit = ?,"
                               "accrualaccountingcode = ? WHERE accountingid = ?"),
                {m_incident, AccountingCode(), m_region,
                 accrual.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(accrual), m_id});
}

bool clsAccounting::DeleteRecord(qint32 lAccountingId) {
    mclsError = {};
    const qint32 id = lAccountingId == 0 ? m_id : lAccountingId;
    ado::Transaction tx(DbConnection());
    if (!tx.ok()) {
        noteError();
        return false;
    }
    // Asked again inside the delete: a row may have taken the code since the editor asked.
    const long used = RowsUsing(id);
    if (used != 0) {
        if (used < 0)
            noteError();
        else
            mclsError.description = kInUse;
        return false;
    }
    if (!exec(Run::Command, QStringLiteral("DELETE FROM accountingcodes WHERE accountingid = ?"), {id}))
        return false;
    if (tx.commit()) return true;
    noteError();
    return false;
}

bool clsAccounting::RetriveRecord(qint32 lAccountingId) {
    mclsError = {};
    m_sql = QStringLiteral("SELECT * FROM accountingcodes WHERE accountingid = ?");
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lAccountingId});
    bool found = false;
    if (rs && !rs->Eof()) {
        m_incident = rs->Value(QStringLiteral("incidentid")).toInt();
        m_id = rs->Value(QStringLiteral("accountingid")).toInt();
        m_code = codeText(rs->Value(QStringLiteral("accountingcode")));
        m_region = codeText(rs->Value(QStringLiteral("regionunit")));
        m_accrual = codeText(rs->Value(QStringLiteral("accrualaccountingcode")));
        found = true;
    }
    noteError();
    CloseRecordset(rs);
    return found;
}

long clsAccounting::RowsUsing(qint32 lAccountingId) {
    const std::optional<QStringList> uses = corvane::AccountCodeUses(DbConnection(), lAccountingId, true);
    return uses ? static_cast<long>(uses->size()) : -1;
}

// ---- the editor ----

frmAccounting::frmAccounting(QWidget* parent)
    : frmCodeTable(accountingSpec(), parent) {
    cboIncident = dropDown(QStringLiteral("cboIncident"));
    txtAccountingCode = textBox(QStringLiteral("txtAccountingCode"), 20, SelectOnFocus);
    txtRegionUnit = textBox(QStringLiteral("txtRegionUnit"), 4, Plain);
    cboOverrideCode = dropDown(QStringLiteral("cboOverrideCode"));
    addField(QStringLiteral(" Incident"), cboIncident);
    addField(QStringLiteral("Accounting Code"), txtAccountingCode);
    addField(QStringLiteral("Region/Unit"), txtRegionUnit);
    addField(QStringLiteral("Accrual Override Code"), cboOverrideCode);
    cmdSortFilter->setVisible(false);
}

void frmAccounting::LoadLists() {
    FillIncidentCombo();
    FillOverrideCodeCombo();
}

void frmAccounting::FillIncidentCombo() {
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT incidentnumber,incidentid FROM incidents"));
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return;
    }
    cboIncident->clear();
    std::vector<std::pair<QString, qint32>> items;
    for (; !rs->Eof(); rs->MoveNext())
        items.emplace_back(codeText(rs->Value(0)), rs->Value(1).toInt());
    CloseRecordset(rs);
    // A sorted list, as the platform's sorts it: without regard to case.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [number, id] : items)
        cboIncident->addItem(number, id);
    if (cboIncident->count() > 0) cboIncident->setCurrentIndex(0);
}

void frmAccounting::FillOverrideCodeCombo() {
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT DISTINCT accountingcode FROM accountingcodes"));
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return;
    }
    cboOverrideCode->clear();
    cboOverrideCode->addItem(QString());
    for (; !rs->Eof(); rs->MoveNext())
        cboOverrideCode->addItem(codeText(rs->Value(0)));
    CloseRecordset(rs);
    cboOverrideCode->setCurrentIndex(-1);
}

bool frmAccounting::AccountingCodeListed(const QString& code, int column,
                                         const QString& incidentNumber) const {
    for (int r = 0; r < msFlex->Rows(); ++r)
        if (msFlex->TextMatrix(r, 1) == incidentNumber && msFlex->TextMatrix(r, column) == code) return true;
    return false;
}

void frmAccounting::ClearControls() {
    cboIncident->setCurrentIndex(cboIncident->count() > 0 ? 0 : -1);
    txtAccountingCode->clear();
    txtRegionUnit->clear();
    cboOverrideCode->setCurrentIndex(-1);
}

QString frmAccounting::Set_Fields() {
    mclsAccounting.setIncidentId(cboIncident->currentData().toInt());
    mclsAccounting.setAccountingCode(txtAccountingCode->text());
    mclsAccounting.setRegionUnit(txtRegionUnit->text());
    mclsAccounting.setAccrualAccountingCode(
        cboOverrideCode->currentIndex() < 0 ? QString() : cboOverrideCode->currentText());
    return {};
}

bool frmAccounting::SaveRefused() {
    const QString code = txtAccountingCode->text().trimmed();
    if (code.isEmpty()) {
        forms::msgBox(QStringLiteral("Accounting Code Must Have A Value"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Fennic Accounting Code"));
        return true;
    }
    // Without an incident there is nothing to save the code under.
    if (cboIncident->currentIndex() < 0) return true;
    // The code is stored without its blanks, so it is looked for without them.
    const QString incident = cboIncident->currentText();
    if (mbNewMode && AccountingCodeListed(code, 2, incident)) {
        forms::msgBox(QStringLiteral("Accounting Code ") + code + QStringLiteral(" For Incident ") +
                          incident + QStringLiteral(" Already Exists"),
                      forms::Buttons::OK, forms::Icon::Information);
        return true;
    }
    return false;
}

void frmAccounting::AfterSave() {
    // New resources take the incident's default code from the cache; the new code can be an
    // override at once.
    if (frmMDIFennic* main = frmMDIFennic::instance()) main->Check_fireStartDate(false);
    FillOverrideCodeCombo();
}

bool frmAccounting::Insert() {
    const bool ok = mclsAccounting.InsertRecord();
    AfterSave();
    return ok;
}

bool frmAccounting::Update() {
    const bool ok = mclsAccounting.UpdateRecord();
    AfterSave();
    return ok;
}

QString frmAccounting::DeleteRefusal() {
    const long used = mclsAccounting.RowsUsing(mlCurrentId());
    if (used == 0) return {};
    if (used < 0)
        return QStringLiteral("Unable To Delete Accounting Code: ") + DbConnection()->Errors().Description();
    return kInUse;
}

void frmAccounting::ShowRecord() {
    txtAccountingCode->setText(mclsAccounting.AccountingCode());
    cboIncident->setCurrentIndex(Get_cboListIndex(cboIncident, mclsAccounting.IncidentId()));
    txtRegionUnit->setText(mclsAccounting.RegionUnit());
    cboOverrideCode->setCurrentIndex(
        FindComboString(cboOverrideCode, mclsAccounting.AccrualAccountingCode()));
}

QString frmAccounting::IncidentNumberOf(qint32 incidentId) const {
    const int i = Get_cboListIndex(cboIncident, incidentId);
    return i < 0 ? QString() : cboIncident->itemText(i);
}

QString frmAccounting::RowItem(ado::Recordset& rs) const {
    return QStringList{codeText(rs.Value(QStringLiteral("accountingid"))),
                       codeText(rs.Value(QStringLiteral("incidentnumber"))),
                       codeText(rs.Value(QStringLiteral("accountingcode"))),
                       codeText(rs.Value(QStringLiteral("regionunit"))),
                       codeText(rs.Value(QStringLiteral("accrualaccountingcode")))}
        .join(QLatin1Char('\t'));
}

QString frmAccounting::SavedItem() const {
    return QStringList{QString::number(mclsAccounting.AccountingId()),
                       IncidentNumberOf(mclsAccounting.IncidentId()), mclsAccounting.AccountingCode(),
                       mclsAccounting.RegionUnit(), mclsAccounting.AccrualAccountingCode()}
        .join(QLatin1Char('\t'));
}

} // namespace fennic
