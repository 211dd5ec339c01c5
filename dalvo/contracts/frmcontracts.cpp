#include "dalvo/contracts/frmcontracts.h"

#include "corvane/delete.h"
#include "corvane/functions.h"
#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/contracts/frmcontracts_kit.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo::contracts {

namespace {

QString selectorLabel(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("Crew Name:");
    case 2:
        return QStringLiteral("Resource Name:");
    default:
        return QStringLiteral("Unique Name:");
    }
}

} // namespace

namespace frmcontracts_kit {

qint32 idOf(const QVariant& value) {
    const QString text = TextOf(value);
    if (text.isEmpty() || !vb::IsNumeric(text)) return 0;
    return vb::CLng(text);
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name, int index) {
    return forms::named(new QPushButton(caption, parent), QLatin1String(name), index);
}

} // namespace frmcontracts_kit

using namespace frmcontracts_kit;

frmContracts::frmContracts(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmContracts"));
    setWindowTitle(QStringLiteral("Contracts"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    lblPersonnelAreaTitle = TitleLabel(QStringLiteral("Contracted Resource Add/Edit"), this,
                                       QStringLiteral("lblPersonnelAreaTitle"));
    outer->addWidget(lblPersonnelAreaTitle);

    auto* top = new QHBoxLayout;
    auto* fraSelectBy =
        forms::named(new QGroupBox(QStringLiteral("Select Resource By"), this), "fraSelectBy");
    auto* selectBy = new QHBoxLayout(fraSelectBy);
    optSelectBy[1] =
        forms::named(new QRadioButton(QStringLiteral("Request Number"), fraSelectBy), "optSelectBy", 1);
    optSelectBy[0] = forms::named(new QRadioButton(QStringLiteral("Name"), fraSelectBy), "optSelectBy", 0);
    selectBy->addWidget(optSelectBy[1]);
    selectBy->addWidget(optSelectBy[0]);
    optSelectBy[0]->setChecked(true);
    top->addWidget(fraSelectBy);
    auto* fraType = forms::named(new QGroupBox(QStringLiteral("Select Type"), this), "fraType");
    auto* types = new QHBoxLayout(fraType);
    const char* typeCaptions[] = {"Contract Equipment", "Contract Crews", "Other Contracts"};
    for (int i = 0; i < 3; ++i) {
        optType[i] = forms::named(new QRadioButton(QLatin1String(typeCaptions[i]), fraType), "optType", i);
        types->addWidget(optType[i]);
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    }
    optType[0]->setChecked(true);
    top->addWidget(fraType);
    top->addStretch(1);
    outer->addLayout(top);
    for (int i = 0; i < 2; ++i)
        connect(optSelectBy[i], &QRadioButton::clicked, this, [this, i] { SortResource(i); });

    auto* selectors = new QGridLayout;
    selectors->addWidget(
        forms::named(new QLabel(QStringLiteral("Select or Add the Contractor and Agreement for the "
                                               "Selected Resource"),
                                this),
                     "Label1"),
        0, 0, 1, 6);
    const std::pair<const char*, int> labels[] = {
        {"lblContractor", 14}, {"lblAgreement", 6}, {"lblEquipment", 28}};
    const char* captions[] = {"Contractor Name:", "Agreement Number:", "Unique Name:"};
    for (int i = 0; i < 3; ++i) {
        auto* l = forms::named(new QLabel(QLatin1String(captions[i]), this), QLatin1String(labels[i].first),
                               labels[i].second);
        if (i == 2) lblEquipment28 = l;
        selectors->addWidget(l, 1, 2 * i);
        dbcSelect[i] = forms::named(new forms::DataCombo(this), "dbcSelect", i);
        dbcSelect[i]->setMinimumWidth(220);
        selectors->addWidget(dbcSelect[i], 1, 2 * i + 1);
        connect(dbcSelect[i], &forms::DataCombo::itemChange, this, [this, i] { dbcSelect_Change(i); });
        connect(dbcSelect[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keep) { keep = false; });
    }
    selectors->addWidget(
        forms::named(new QLabel(QStringLiteral("Note: Unique Name shows ALL contracted resources of "
                                               "the selected type."),
                                this),
                     "lblExplain"),
        2, 4, 1, 2);
    outer->addLayout(selectors);

    tabAE[0] = forms::named(new QTabWidget(this), "tabAE", 0);
    outer->addWidget(tabAE[0], 1);
    const char* pages[] = {"Contractor", "Agreement", "Resource"};
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        tabAE[p + 1] = forms::named(new QTabWidget(page), "tabAE", p + 1);
        for (int t = 0; t < 2; ++t)
            tabAE[p + 1]->addTab(new QWidget, t == 0 ? QStringLiteral("&Add") : QStringLiteral("&Edit"));
        v->addWidget(tabAE[p + 1]);
        tabAE[0]->addTab(page, QLatin1String(pages[p]));
    }
    buildContractorPage(tabAE[1]->widget(0));
    buildAgreementPage(tabAE[2]->widget(0));
    buildResourcePage(tabAE[3]->widget(0));

    // Page and tab changes are handled before anything else sees them.
    connect(tabAE[0], &QTabWidget::currentChanged, this, [this](int page) { pageChanging(page); });
    for (int c = 1; c <= 3; ++c)
        connect(tabAE[c], &QTabWidget::currentChanged, this, [this, c](int tab) { addEditChanging(c, tab); });

    adoCContractor = forms::named(new forms::DataControl(this), "adoCContractor");
    adoCAgreements = forms::named(new forms::DataControl(this), "adoCAgreements");
    adoCResources = forms::named(new forms::DataControl(this), "adoCResources");
    adoCAdminOffice = forms::named(new forms::DataControl(this), "adoCAdminOffice");
    forms::setTag(adoCContractor, QStringLiteral("SELECT * FROM Contractor"));
    forms::setTag(adoCAgreements, QStringLiteral("select * from agreement"));
    forms::setTag(adoCResources, QStringLiteral("SELECT * FROM qryContractsCrew"));
    forms::setTag(adoCAdminOffice, QStringLiteral("Select * from AdminOffice order by Name"));
    for (forms::DataControl* d : {adoCContractor, adoCAgreements, adoCResources, adoCAdminOffice}) {
        d->setVisible(false);
        if (d != adoCAdminOffice)
            connect(d, &forms::DataControl::error, this,
                    [](long number, const QString&, bool& cancelDisplay) {
                        cancelDisplay = IgnoreAdodcError(number);
                    });
    }

    dbcSelect[0]->setRowSource(adoCContractor->rows());
    const std::pair<const char*, const char*> contractorColumns[] = {{"ContractorID", "ContractorID"},
                                                                     {"Contractor Name", "ContractorName"},
                                                                     {"EIN / SSN", "ContractorNum"},
                                                                     {"Addr", "Addr"},
                                                                     {"City", "City"},
                                                                     {"State", "State"},
                                                                     {"Zip", "Zip"},
                                                                     {"Phone", "Phone"},
                                                                     {"IncidentID", "IncidentID"}};
    for (const auto& [caption, field] : contractorColumns)
        dbcSelect[0]->list()->addColumn(QLatin1String(caption), QLatin1String(field));
    dbcSelect[0]->setListField(QStringLiteral("ContractorName"));
    dbcSelect[0]->setBoundColumn(QStringLiteral("ContractorID"));
    // Neither keys nor the contractor's EIN on screen.
    dbcSelect[0]->setShownColumns({QStringLiteral("Addr"), QStringLiteral("City"), QStringLiteral("State"),
                                   QStringLiteral("Zip"), QStringLiteral("Phone")});
    dbcSelect[1]->setRowSource(adoCAgreements->rows());
    const std::pair<const char*, const char*> agreementColumns[] = {{"AgreementID", "AgreementID"},
                                                                    {"ContractorID", "ContractorID"},
                                                                    {"Agreement Number", "AgreementNum"},
                                                                    {"Expiration Date", "ExpDt"},
                                                                    {"Point Of Hire", "PointOfHire"}};
    for (const auto& [caption, field] : agreementColumns)
        dbcSelect[1]->list()->addColumn(QLatin1String(caption), QLatin1String(field));
    dbcSelect[1]->setListField(QStringLiteral("AgreementNum"));
    dbcSelect[1]->setBoundColumn(QStringLiteral("AgreementID"));
    dbcSelect[1]->setShownColumns({QStringLiteral("ExpDt"), QStringLiteral("PointOfHire")});
    dbcSelect[2]->setRowSource(adoCResources->rows());
    const std::pair<const char*, const char*> resourceColumns[] = {{"EquipmentID", "EquipmentID"},
                                                                   {"Contractor", "ContractorName"},
                                                                   {"Agreement", "AgreementNum"},
                                                                   {"Kind", "KindCode"},
                                                                   {"Status", "Status"},
                                                                   {"Unique Name", "UniqueEquipmentName"},
                                                                   {"Request Number", "RequestNumber"}};
    for (const auto& [caption, field] : resourceColumns)
        dbcSelect[2]->list()->addColumn(QLatin1String(caption), QLatin1String(field));
    dbcSelect[2]->setListField(QStringLiteral("UniqueEquipmentName"));
    dbcSelect[2]->setBoundColumn(QStringLiteral("EquipmentID"));
    for (int i = 0; i < 2; ++i) {
        dbcOffice[i]->setRowSource(adoCAdminOffice->rows());
        const char* officeFields[] = {"AdminOfficeID", "Name", "Addr1", "Addr2", "City", "State", "Zip"};
        for (const char* field : officeFields)
            dbcOffice[i]->list()->addColumn(QLatin1String(field), QLatin1String(field));
        dbcOffice[i]->setListField(QStringLiteral("Name"));
        dbcOffice[i]->setBoundColumn(QStringLiteral("AdminOfficeID"));
        dbcOffice[i]->setShownColumns({});
    }
    m_lines = new EditableLookupRowSource(&lookupArray(LookupKind::UnitsOfMeasure), this);
    for (forms::Grid* g : dbgUOM)
        g->setRowSource(m_lines);
    m_entry.setPages({tabAE[1]->widget(0), tabAE[1]->widget(1), tabAE[2]->widget(0), tabAE[2]->widget(1),
                      tabAE[3]->widget(0), tabAE[3]->widget(1)});
}

frmContracts::~frmContracts() {
    if (m_popup) m_popup->deleteLater();
}

// ---- binding ----

void frmContracts::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    const WorkingGuard working;
    gContractType = 0;
    m_incidentID = gIncidentID;
    // What could not be read is told; resources not given their equipment row stay out of the
    // list until the window opens again.
    ToldSteps opening;
    opening.run([&] {
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
    });
    opening.run([&] { GiveContractedResourcesEquipment(gManageAll, m_incidentID); });
    tbRefresh();
    SetupGridHeaders(this);
    tabAE[0]->setCurrentIndex(0);
    tabAE[1]->setCurrentIndex(0);
    dbcStatus[1]->setText(QString());
    mChangeContractor = false;
    const bool all = gManageAll;
    for (int i = 0; i < 4; ++i) {
        dbcIncidentMulti[i]->setVisible(all);
        lblIncidentMulti[i]->setVisible(all);
        if (!all) continue;
        SetupLookupCombo(dbcIncidentMulti[i], lookupArray(LookupKind::Incidents), LookupKind::Incidents, 3);
        const LookupArray& incidents = lookupArray(LookupKind::Incidents);
        if (incidents.rowCount() > 0) {
            dbcIncidentMulti[i]->setBoundText(incidents.value(0, incIncidentID));
            gIncidentID = m_incidentID = vb::CLng(incidents.value(0, incIncidentID));
            const QVariant acct = incidents.value(0, incAccountingID);
            gAccountingID = vb::IsNull(acct) ? -1 : vb::CLng(acct);
        }
    }
    for (int i = 0; i < 2; ++i) {
        SetupLookupCombo(dbcState[i], lookupArray(LookupKind::States), LookupKind::States, 0);
        SetupLookupCombo(dbcStatus[i], lookupArray(LookupKind::Statuses), LookupKind::Statuses, 0);
        SetupLookupCombo(dbcKind[i], lookupArray(LookupKind::Kinds), LookupKind::Kinds, 0);
    }
    fSetUpUOMGrid();
    fClearEquipment(0);
    optType_Click(0);
    mRequestKeyFlag = false;
    m_entry.markAllSaved();
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

void frmContracts::tbRefresh() {
    fRebindIncident();
    for (int i = 0; i < 2; ++i)
        SetupLookupCombo(dbcAcct[i], lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes,
                         0);
    optType[0]->setChecked(true);
}

bool frmContracts::openList(forms::DataControl* control, const QString& sql, const QVariantList& params) {
    control->setConnection(gConnection);
    control->setCursorType(ado::CursorType::Static);
    control->setLockType(ado::LockType::ReadOnly);
    return control->open(sql, params);
}

void frmContracts::fRebindIncident() {
    gEquipmentID = 0;
    gResourceID = 0;
    openList(adoCAdminOffice, forms::tag(adoCAdminOffice), {});
    for (forms::DataCombo* c : dbcOffice)
        c->rebind();
    fRebindContractorCollection();
    fUnbindAgreement();
    fRebindEquipmentCollection(0);
}

// ---- contract type, sort, selectors, pages ----

// The selector shows the choice id (0: the one it has); with none its page's Edit tab is
// cleared and the page turns to its Add tab.
bool frmContracts::selectorChosen(int selector, qint32 id, void (frmContracts::*clear)(int)) {
    if (id != 0) dbcSelect[selector]->setBoundText(id);
    if (!vb::IsNull(dbcSelect[selector]->boundText())) return true;
    (this->*clear)(1);
    tabAE[selector + 1]->setCurrentIndex(0);
    return false;
}

void frmContracts::optType_Click(int index) {
    fClearEquipment(1);
    fClearAgreement(1);
    fClearContractor(1);
    for (forms::DataCombo* c : dbcSelect)
        c->setText(QString());
    gContractType = static_cast<qint16>(index);
    optType[index]->setChecked(true);
    lblEquipment28->setText(optSelectBy[1]->isChecked() ? QStringLiteral("Request Number:")
                                                        : selectorLabel(index));
    fRebindEquipmentCollection(0);
    const bool equipment = index == 0;
    for (int i : {3, 4, 13, 14})
        equip(i)->setVisible(equipment);
    for (int i : {5, 6, 19, 20})
        if (QLabel* l = forms::arrayMember<QLabel>(this, QStringLiteral("lblEquipment"), i))
            l->setVisible(equipment);
    ckEquipment[0]->setVisible(equipment);
    ckEquipment[3]->setVisible(equipment);
    cmdOperator->setVisible(index != 1);
}

void frmContracts::SortResource(int by) {
    const bool byNumber = by == 1;
    optSelectBy[byNumber ? 1 : 0]->setChecked(true);
    lblEquipment28->setText(byNumber ? QStringLiteral("Request Number:") : selectorLabel(gContractType));
    forms::Grid* list = dbcSelect[2]->list();
    list->column(5)->setCaption(byNumber ? QStringLiteral("Request Number") : QStringLiteral("Unique Name"));
    list->column(5)->setDataField(byNumber ? QStringLiteral("RequestNumber")
                                           : QStringLiteral("UniqueEquipmentName"));
    list->column(6)->setCaption(byNumber ? QStringLiteral("Unique Name") : QStringLiteral("Request Number"));
    list->column(6)->setDataField(byNumber ? QStringLiteral("UniqueEquipmentName")
                                           : QStringLiteral("RequestNumber"));
    if (!m_resources.sql.isEmpty()) {
        const QString sql = byNumber
                                ? SetOrderBy(m_resources.sql, QStringLiteral("RequestNumber"), true)
                                : SetOrderBy(m_resources.sql, QStringLiteral("UniqueEquipmentName"), true);
        openList(adoCResources, sql, m_resources.params);
    }
    dbcSelect[2]->setListField(byNumber ? QStringLiteral("RequestNumber")
                                        : QStringLiteral("UniqueEquipmentName"));
    dbcSelect[2]->rebind();
    dbcSelect[2]->setText(QString());
}

void frmContracts::fRebindEquipmentCollection(qint32 equipmentID) {
    m_resources = ResourceListStatement(gContractType, gManageAll, m_incidentID);
    forms::setTag(dbcSelect[2], m_resources.sql);
    forms::setTag(adoCResources, m_resources.sql);
    openList(adoCResources, m_resources.sql, m_resources.params);
    SortResource(optSelectBy[1]->isChecked() ? 1 : 0);
    if (equipmentID != 0) {
        const ado::RecordsetPtr rs = adoCResources->recordset();
        if (rs && FindRecord(rs, QStringLiteral("EquipmentID"), equipmentID)) {
            adoCResources->notifyMoved();
            dbcSelect[2]->setBoundText(equipmentID);
        }
    }
}

void frmContracts::dbcSelect_Change(int index) {
    mRebinding = false;
    if (mSkipSelect) {
        mSkipSelect = false;
        return;
    }
    if (index == 0) {
        // The contractor's agreements first: ones that could not be read leave the pages as they show.
        if (!fRebindAgreementCollection(false)) {
            dbcSelect[0]->refusePick();
            return;
        }
        fRebindContractor(currentContractorID());
    } else if (index == 1) {
        if (!fRebindAgreement(0)) {
            dbcSelect[1]->refusePick();
            return;
        }
    }
    if (index < 2) {
        if (dbcSelect[2]->text().isEmpty() && !mChangeContractor) {
            tabAE[0]->setCurrentIndex(index);
            tabAE[index + 1]->setCurrentIndex(1);
        }
        return;
    }
    const QVariant bound = GetComboBoundText(dbcSelect[2]);
    if (TextOf(bound).isEmpty()) {
        fClearEquipment(1);
        for (forms::DataCombo* c : dbcSelect)
            c->setText(QString());
        tabAE[0]->setCurrentIndex(2);
        tabAE[3]->setCurrentIndex(1);
        return;
    }
    // The picked resource's rate lines are read before anything moves: lines that could not be
    // read leave the box, the list's row and the page on the resource before.
    LookupArray lines;
    if (!readRateLines(idOf(bound), lines)) {
        dbcSelect[2]->refusePick();
        return;
    }
    const ado::RecordsetPtr rs = adoCResources->recordset();
    const bool onRow = rs && rs->State() == ado::ObjectState::Open && !rs->Eof() && !rs->Bof();
    const QVariant shown = onRow ? rs->Bookmark() : QVariant();
    if (rs) FindRecord(rs, QStringLiteral("EquipmentID"), bound);
    // A resource under no contract yet (checked in) keeps the contractor and agreement chosen
    // for it.
    const qint32 contractor = idOf(resourceValue(QStringLiteral("ContractorID")));
    if (contractor != 0 || dbcSelect[0]->text().isEmpty()) {
        const WorkingGuard working;
        // Its contractor's agreements first: ones that could not be read leave the pages showing
        // the resource before.
        if (!fRebindAgreementCollection(false, contractor)) {
            dbcSelect[2]->refusePick();
            if (onRow)
                rs->SetBookmark(shown);
            else if (rs && rs->MoveLast())
                rs->MoveNext();
            return;
        }
        dbcSelect[0]->setText(TextOf(resourceValue(QStringLiteral("ContractorName"))));
        fRebindContractor(contractor);
        dbcSelect[1]->setText(TextOf(resourceValue(QStringLiteral("AgreementNum"))));
        fRebindAgreement(idOf(resourceValue(QStringLiteral("AgreementID"))));
        if (dbcSelect[0]->text().isEmpty()) {
            fClearContractor(1);
            fClearAgreement(1);
        }
    }
    tabAE[3]->setCurrentIndex(1);
    tabAE[0]->setCurrentIndex(2);
    fRebindEquipment(0, &lines);
}

void frmContracts::pageChanging(int page) {
    if (mRebinding) return;
    const WorkingGuard working;
    if (page == 0) {
        fClearEquipment(1);
        fClearEquipment(0);
        fClearAgreement(1);
        fClearAgreement(0);
        dbcSelect[1]->setText(QString());
        dbcSelect[2]->setText(QString());
        tabAE[1]->setCurrentIndex(dbcSelect[0]->text().isEmpty() ? 0 : 1);
    } else if (page == 1) {
        fClearEquipment(1);
        fClearEquipment(0);
        dbcSelect[2]->setText(QString());
        tabAE[2]->setCurrentIndex(dbcSelect[1]->text().isEmpty() ? 0 : 1);
    } else if (page == 2) {
        const bool addTabUp = tabAE[3]->currentIndex() == 0;
        fClearEquipment(0);
        // Entered with the Add tab up, from either page, the lines start empty.
        if (!addTabUp) fRebindUOMCollection(0);
        if (gManageAll) {
            dbcAcct[0]->setText(QString());
        } else {
            const int row =
                FindInLookupArray(lookupArray(LookupKind::AccountingCodes), 2, m_incidentID, 4, 1);
            if (row >= 0)
                dbcAcct[0]->setBoundText(lookupArray(LookupKind::AccountingCodes).value(row, 1));
            else
                dbcAcct[0]->setText(QString());
        }
        accountChosen(0);
        // The incident's account shown on the Add tab is no typing.
        m_entry.markSaved(4);
    }
}

void frmContracts::addEditChanging(int control, int tab) {
    if (tab != 0 || mRebinding) return;
    const WorkingGuard working;
    if (control == 1) {
        dbcSelect[0]->setText(QString());
        fClearContractor(1);
    } else if (control == 2) {
        dbcSelect[1]->setText(QString());
        fClearAgreement(1);
        fClearAgreement(0);
    } else if (control == 3) {
        dbcSelect[2]->setText(QString());
        fClearEquipment(1);
    }
}

void frmContracts::accountChosen(int index) {
    const QVariant id = dbcAcct[index]->boundText();
    m_accountingID[index] = dbcAcct[index]->text().isEmpty() || vb::IsNull(id) ? -1 : vb::CLng(id);
    gAccountingID = m_accountingID[index];
}

void frmContracts::incidentChosen(int index) {
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    const QVariant id = dbcIncidentMulti[index]->boundText();
    if (vb::IsNull(id)) return;
    gIncidentID = m_incidentID = vb::CLng(id);
    const int row = FindInLookupArray(incidents, incIncidentID, id);
    const QVariant acct = row < 0 ? QVariant() : incidents.value(row, incAccountingID);
    gAccountingID = vb::IsNull(acct) ? -1 : vb::CLng(acct);
    if (index >= 2) {
        ToldSteps().run([&] {
            LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        });
        forms::DataCombo* acctCombo = dbcAcct[index - 2];
        SetupLookupCombo(acctCombo, lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes, 0);
        if (lookupArray(LookupKind::AccountingCodes).rowCount() > 0)
            acctCombo->setBoundText(lookupArray(LookupKind::AccountingCodes).value(0, 1));
        accountChosen(index - 2);
    }
}

// ---- field checks ----

int frmContracts::fCheckField(int group, int index, bool tell) {
    if (Working) return 10;
    int result = 0;
    try {
        if (group == fgContractor) {
            auto* box = forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), index);
            const QString text = UpperText(box);
            const bool edit = index >= 6;
            const qint32 edited = edit ? currentContractorID() : -1;
            if (index % 6 == 0)
                result = CheckContractorValue(QStringLiteral("ContractorName"), text, m_incidentID, edited);
            if (index % 6 == 1)
                result = CheckContractorValue(QStringLiteral("ContractorNum"), text, m_incidentID, edited);
        } else if (group == fgAgreement) {
            auto* box = forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index);
            if (index == 0 || index == 3) {
                const QString text = UpperText(box);
                result = CheckAgreementNumber(text, index == 0, currentContractorID(), currentAgreementID());
            } else if (index == 2 || index == 5) {
                UpperText(box);
            } else if (!box->isEmpty()) {
                SetMaskedText(box, DateText(DateOf(box)));
            }
        } else if (group == fgKind || group == fgStatus) {
            result = (group == fgKind ? dbcKind : dbcStatus)[index]->text().isEmpty() ? 4 : 0;
        } else if (group == fgResource) {
            forms::MaskedEdit* box = equip(index);
            const int f = index % 10;
            if (f == 0) {
                const QString typed = UpperText(box);
                if (typed.isEmpty()) return 4;
                const QString number = FormatText(typed, kFormatRequestNumber);
                SetMaskedText(box, number);
                if (number.isEmpty()) return 4;
                if (index == 0) {
                    if (CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), number) == 2)
                        box->clearText();
                } else {
                    const QString stored = TextOf(resourceValue(QStringLiteral("RequestNumber")));
                    if (number != stored &&
                        CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), number) == 2)
                        SetMaskedText(box, stored);
                }
            } else if (f == 2) {
                result = CheckUniqueID(UpperText(box), index == 12 ? currentEquipmentID() : -1);
            } else if (f == 3 || f == 4) {
                UpperText(box);
            } else if ((f == 6 || f == 8) && !box->isEmpty() && vb::IsNull(DateOf(box))) {
                SetMaskedText(box, DateText(DateOf(box)));
            } else if ((f == 7 || f == 9) && !box->isEmpty()) {
                SetMaskedText(box, TimeText(TimeOf(box)));
            }
        }
    } catch (const std::exception& e) {
        // A name or number that could not be looked for is not free.
        if (tell) TellError(e);
        return kNotChecked;
    }
    return result;
}

bool frmContracts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == equip(0) || watched == equip(10))) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        int ascii = typed.isEmpty() ? 0 : typed.at(0).unicode();
        if (key->key() == Qt::Key_Backspace) ascii = 8;
        if (key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier)) ascii = 18;
        if (ascii == 0 || (ascii < 32 && ascii != 8 && ascii != 18))
            return QWidget::eventFilter(watched, event);
        if (gRequestCategories.isEmpty()) ToldSteps().run([] { LoadRequestCategories(); });
        auto* box = static_cast<forms::MaskedEdit*>(watched);
        const QString current = box->isEmpty() ? QString() : box->text();
        if (RequestNumberKey(ascii, current, gRequestCategories, mRequestKeyFlag) == 0) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- buttons and verbs ----

void frmContracts::cmdSave_Click(int index) {
    forms::Hourglass hourglass;
    if (index < 2)
        fSaveContractor(index);
    else if (index < 4)
        fSaveAgreement(index - 2);
    else
        fSaveEquipment(index - 4);
}

void frmContracts::cmdClear_Click(int index) {
    if (index == 0) fClearContractor(0);
    if (index == 1) fClearAgreement(0);
    if (index == 2) fClearEquipment(0);
}

void frmContracts::tbNew() {
    tabAE[tabAE[0]->currentIndex() + 1]->setCurrentIndex(0);
}

void frmContracts::tbSave() {
    const int page = tabAE[0]->currentIndex();
    cmdSave_Click(2 * page + tabAE[page + 1]->currentIndex());
}

void frmContracts::tbDelete() {
    const int page = tabAE[0]->currentIndex();
    if (tabAE[page + 1]->currentIndex() == 1) cmdDelete_Click(page);
}

void frmContracts::tbFormClose() {
    gResourceID = idOf(QString(QStringLiteral("0") + TextOf(resourceValue(QStringLiteral("RResourceID")))));
}

bool frmContracts::askToClose() {
    // The resource pages are saved first: the contractor's and the agreement's saves turn to the
    // next page, which empties the pages after it.
    const int pages = m_entry.count();
    const auto page = [pages](int i) { return pages - 1 - i; };
    return MayCloseWithTyping(
        pages, [&](int i) { return pageTyped(page(i)); }, [&](int i) { cmdSave_Click(page(i)); }, this);
}

void frmContracts::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    tbFormClose();
    QWidget::closeEvent(event);
}

bool frmContracts::pageTyped(int page) const {
    if (m_entry.changed(page)) return true;
    // Both resource tabs show the one set of lines: they are the typing of the tab shown.
    const int tab = tabAE[3]->currentIndex();
    if (tabAE[0]->currentIndex() != 2 || page != 4 + tab) return false;
    return m_lines->edited() || dbgUOM[tab]->hasPendingChanges();
}

void frmContracts::tbLogDump() {
    forms::writeControlDump(
        this, gDumpFolder,
        {{QStringLiteral("Me.Caption"), windowTitle()}, {QStringLiteral("Me.Tag"), forms::tag(this)}});
}

// ---- contractor and agreement saves, deletes ----

void frmContracts::cmdDelete_Click(int index) {
    if (index < 0 || index > 2 || dbcSelect[index]->text().isEmpty()) return;
    const auto dbFailure = [](const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QStringLiteral("Number: ") + QString::number(error.number()) + CrLf() +
                          QStringLiteral("Description: ") + error.description(),
                      forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Error")));
    };
    if (index == 0) {
        try {
            if (!DeleteContractorIfFree(currentContractorID())) {
                forms::msgBox(ContractorDependencyMessage(), forms::Buttons::OK, forms::Icon::None,
                              Titled(QStringLiteral(": Error removing Contractor")));
                return;
            }
        } catch (const std::exception& e) {
            dbFailure(e);
            return;
        }
        fClearContractor(1);
        fRebindContractorCollection();
        dbcSelect[0]->setText(QString());
        return;
    }
    if (index == 1) {
        try {
            const QString dependency = DeleteAgreementIfFree(currentAgreementID());
            if (!dependency.isEmpty()) {
                forms::msgBox(AgreementDependencyMessage(dependency), forms::Buttons::OK, forms::Icon::None,
                              Titled(QStringLiteral(": Error removing Agreement")));
                return;
            }
        } catch (const std::exception& e) {
            dbFailure(e);
            return;
        }
        fClearAgreement(1);
        dbcSelect[1]->setText(QString());
        fRebindAgreementCollection(false);
        return;
    }
    const qint32 resourceID = idOf(resourceValue(QStringLiteral("RResourceID")));
    if (dbgUOM[0]->hasFocus() || dbgUOM[1]->hasFocus()) {
        forms::Grid* grid = dbgUOM[1]->hasFocus() ? dbgUOM[1] : dbgUOM[0];
        const QVariant uom =
            grid == dbgUOM[1] && grid->row() >= 0 ? grid->cellValue(grid->row(), 4) : QVariant();
        try {
            if (!TextOf(uom).isEmpty() &&
                Exec(QStringLiteral("DELETE FROM UnitOfMeasure WHERE UnitOfMeasureID = ?"), {uom}) > 0)
                fRebindUOMCollection(gEquipmentID);
        } catch (const std::exception& e) {
            dbFailure(e);
        }
        return;
    }
    const QString text =
        QStringLiteral("**************** WARNING ****************") + CrLf() + CrLf() +
        QStringLiteral("Do you want to delete the following resource?") + CrLf() + CrLf() +
        QLatin1Char('\t') + TextOf(dbcSelect[2]->columnValue(QStringLiteral("RequestNumber"))) +
        QLatin1Char(' ') + dbcSelect[2]->text() + CrLf() + CrLf() +
        QStringLiteral("If you select Yes, you will PERMENANTLY delete this resource and All dependencies!") +
        CrLf() + CrLf() +
        QStringLiteral("If you want to delete a rate assigned to this resource click no then single") +
        CrLf() + QStringLiteral("click in the 'Rate Type' column on the row you want to delete, then") +
        CrLf() + QStringLiteral("click delete on the tool bar.");
    if (forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Critical,
                      Titled(QStringLiteral(":Contract Resource Delete Warning"))) != forms::Answer::Yes)
        return;
    bool deleted = false;
    try {
        corvane::Delete del;
        deleted = del.Resource(gConnection, QString::number(resourceID), 0, QStringLiteral(","));
    } catch (const std::exception& e) {
        dbFailure(e);
    }
    if (!deleted) return;
    fClearEquipment(1);
    fRebindEquipmentCollection(0);
    dbcSelect[2]->setText(QString());
    fRebindContractorCollection();
}

} // namespace dalvo::contracts
