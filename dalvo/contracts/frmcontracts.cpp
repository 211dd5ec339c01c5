#include "dalvo/contracts/frmcontracts.h"

#include "corvane/delete.h"
#include "corvane/functions.h"
#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/debuglog.h"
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

constexpr int kAddColumns = 5;
constexpr int kEditColumns = 8;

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

qint32 idOf(const QVariant& value) {
    const QString text = TextOf(value);
    if (text.isEmpty() || !vb::IsNumeric(text)) return 0;
    return vb::CLng(text);
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name, int index) {
    return forms::named(new QPushButton(caption, parent), QLatin1String(name), index);
}

} // namespace

frmContracts::frmContracts(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmContracts"));
    setWindowTitle(QStringLiteral("Contracts"));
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
}

frmContracts::~frmContracts() {
    if (m_popup) m_popup->deleteLater();
}

void frmContracts::buildContractorPage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[1]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 6 * tab;
        const char* labels[] = {"* Name", "* EIN / SSN", "Address", "City", "Zip", "Phone"};
        const char* masks[] = {">", ">", ">", ">", "99999-9999", "(999) 999-9999"};
        const int rows[] = {0, 1, 2, 3, 5, 6};
        for (int f = 0; f < 6; ++f) {
            forms::MaskedEdit* box =
                AddBox(page, g, rows[f], 0, QLatin1String(labels[f]), QStringLiteral("mskContractor"), b + f,
                       QLatin1String(masks[f]), f < 2 ? 100 : 50);
            const int index = b + f;
            forms::onValidate(box, [this, index](bool&) { fCheckField(fgContractor, index); });
        }
        // The EIN or SSN never goes into a dump in clear.
        forms::setSensitive(
            forms::arrayMember<forms::MaskedEdit>(page, QStringLiteral("mskContractor"), b + 1));
        AddLabel(page, g, 4, 0, QStringLiteral("ST"));
        dbcState[tab] = forms::named(new forms::DataCombo(page), "dbcState", tab);
        g->addWidget(dbcState[tab], 4, 1);
        lblIncidentMulti[tab] =
            AddLabel(page, g, 7, 0, QStringLiteral("* Incident"), QStringLiteral("lblIncidentMulti"), tab);
        dbcIncidentMulti[tab] = forms::named(new forms::DataCombo(page), "dbcIncidentMulti", tab);
        g->addWidget(dbcIncidentMulti[tab], 7, 1);
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", tab);
        g->addWidget(save, 8, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 0)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 0);
        g->addWidget(other, 8, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(0) : cmdDelete_Click(0); });
        g->setRowStretch(9, 1);
        g->setColumnStretch(3, 1);
    }
}

void frmContracts::buildAgreementPage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[2]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 3 * tab;
        const std::tuple<const char*, int, const char*, int> boxes[] = {
            {"* Agreement Number", b, ">", 0},
            {"Beginning Date", b + 6, "99/99/9999", 1},
            {"Expiration Date", b + 1, "99/99/9999", 2},
            {"Point Of Hire", b + 2, ">", 3}};
        for (const auto& [label, index, mask, row] : boxes) {
            forms::MaskedEdit* box =
                AddBox(page, g, row, 0, QLatin1String(label), QStringLiteral("mskAgreement"), index,
                       QLatin1String(mask), QLatin1String(mask) == QLatin1String(">") ? 64 : 0);
            const int i = index;
            forms::onValidate(box, [this, i](bool&) { fCheckField(fgAgreement, i); });
        }
        AddLabel(page, g, 4, 0, QStringLiteral("Admninstrative Office for Payment"));
        dbcOffice[tab] = forms::named(new forms::DataCombo(page), "dbcOffice", tab);
        g->addWidget(dbcOffice[tab], 4, 1);
        connect(dbcOffice[tab], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keep) { keep = false; });
        auto* add =
            button(page, QStringLiteral("Add New Administrative Office for Payment"), "cmdAddOffice", tab);
        g->addWidget(add, 5, 1);
        connect(add, &QPushButton::clicked, this, [this] { cmdAddOffice_Click(); });
        auto* note = AddLabel(
            page, g, 6, 0,
            QStringLiteral("If you add a new Administrative Office for Payment, be sure to also save "
                           "the agreement."));
        g->addWidget(note, 6, 0, 1, 3);
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", 2 + tab);
        g->addWidget(save, 7, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(2 + tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 1)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 1);
        g->addWidget(other, 7, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(1) : cmdDelete_Click(1); });
        g->setRowStretch(8, 1);
        g->setColumnStretch(3, 1);
    }
}

void frmContracts::buildResourcePage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[3]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 10 * tab;
        const std::tuple<const char*, int, const char*, int, int> boxes[] = {
            {"* Request Number", b, ">", 0, 0},
            {"* Unique ID", b + 2, ">", 1, 0},
            {"Make", b + 3, ">", 2, 0},
            {"Model", b + 4, ">", 3, 0},
            {"Hired Date", b + 6, "99/99/9999", 0, 2},
            {"Time", b + 7, "99:99", 0, 4},
            {"Released Date", b + 8, "99/99/9999", 1, 2},
            {"Time", b + 9, "99:99", 1, 4}};
        for (const auto& [label, index, mask, row, column] : boxes) {
            forms::MaskedEdit* box =
                AddBox(page, g, row, column, QLatin1String(label), QStringLiteral("mskEquipment"), index,
                       QLatin1String(mask), QLatin1String(mask) == QLatin1String(">") ? 30 : 0);
            const int i = index;
            forms::onValidate(box, [this, i](bool&) { fCheckField(fgResource, i); });
            if (i % 10 == 0) box->installEventFilter(this);
        }
        // The labels of Make and Model, shown for contract equipment only.
        const QList<QLabel*> pageLabels = page->findChildren<QLabel*>();
        for (QLabel* l : pageLabels) {
            if (l->text() == QLatin1String("Make")) forms::named(l, "lblEquipment", tab == 0 ? 5 : 19);
            if (l->text() == QLatin1String("Model")) forms::named(l, "lblEquipment", tab == 0 ? 6 : 20);
        }
        AddLabel(page, g, 2, 2, QStringLiteral("* Kind / Position"));
        dbcKind[tab] = forms::named(new forms::DataCombo(page), "dbcKind", tab);
        g->addWidget(dbcKind[tab], 2, 3);
        AddLabel(page, g, 3, 2, QStringLiteral("* Status"));
        dbcStatus[tab] = forms::named(new forms::DataCombo(page), "dbcStatus", tab);
        g->addWidget(dbcStatus[tab], 3, 3);
        AddLabel(page, g, 4, 2, QStringLiteral("* Account Code"));
        dbcAcct[tab] = forms::named(new forms::DataCombo(page), "dbcAcct", tab);
        g->addWidget(dbcAcct[tab], 4, 3);
        connect(dbcAcct[tab], &forms::DataCombo::itemChange, this, [this, tab] { accountChosen(tab); });
        const char* checks[] = {"Gov't Operator", "Gov't Supplies", "Withdrawn"};
        for (int c = 0; c < 3; ++c) {
            ckEquipment[3 * tab + c] =
                forms::named(new QCheckBox(QLatin1String(checks[c]), page), "ckEquipment", 3 * tab + c);
            g->addWidget(ckEquipment[3 * tab + c], 4 + c, 0, 1, 2);
        }
        AddLabel(page, g, 7, 0, QStringLiteral("Remarks"));
        txtRemarks[tab] = forms::named(new QLineEdit(page), "txtRemarks", b);
        g->addWidget(txtRemarks[tab], 7, 1, 1, 3);
        QLineEdit* remarks = txtRemarks[tab];
        forms::onValidate(remarks, [remarks](bool&) { remarks->setText(remarks->text().toUpper()); });
        lblIncidentMulti[2 + tab] = AddLabel(page, g, 5, 2, QStringLiteral("* Incident"),
                                             QStringLiteral("lblIncidentMulti"), 2 + tab);
        dbcIncidentMulti[2 + tab] = forms::named(new forms::DataCombo(page), "dbcIncidentMulti", 2 + tab);
        g->addWidget(dbcIncidentMulti[2 + tab], 5, 3);
        dbgUOM[tab] = forms::named(new forms::Grid(page), "dbgUOM", tab);
        const std::pair<const char*, int> columns[] = {{"* Rate Type", 0}, {"* UOM", 1},      {"* Rate", 2},
                                                       {"Guarantee", 3},   {"UOMID", 4},      {"EquipID", 5},
                                                       {"ResourceID", 6},  {"Description", 7}};
        for (const auto& [caption, position] : columns) {
            if (tab == 0 && position >= 4 && position <= 6) continue;
            const int field = tab == 0 && position == 7 ? 4 : position;
            dbgUOM[tab]->addColumn(QLatin1String(caption), QString::number(field));
        }
        dbgUOM[tab]->column(2)->setNumberFormat(QStringLiteral("Currency"));
        dbgUOM[tab]->column(3)->setNumberFormat(QStringLiteral("Currency"));
        dbgUOM[tab]->column(dbgUOM[tab]->columnCount() - 1)->setEditMask(QStringLiteral(">&&&&&&&&&&"));
        dbgUOM[tab]->column(dbgUOM[tab]->columnCount() - 1)->setDataWidth(10);
        dbgUOM[tab]->setAllowAddNew(true);
        dbgUOM[tab]->setMinimumHeight(120);
        g->addWidget(dbgUOM[tab], 8, 0, 1, 6);
        AddLabel(page, g, 9, 0, QStringLiteral("Tab Past UOM Description to Save Correctly"));
        connect(dbgUOM[tab], &forms::Grid::beforeColUpdate, this,
                [this, tab](forms::ColumnUpdate& u) { rateCellCheck(tab, u.column, u.newValue, u.cancel); });
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", 4 + tab);
        g->addWidget(save, 10, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(4 + tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 2)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 2);
        g->addWidget(other, 10, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(2) : cmdDelete_Click(2); });
        if (tab == 1) {
            cmdChgContractor = forms::named(
                new QPushButton(QStringLiteral("Change Contractor/Agreement"), page), "cmdChgContractor");
            g->addWidget(cmdChgContractor, 10, 3);
            connect(cmdChgContractor, &QPushButton::clicked, this, [this] { cmdChgContractor_Click(); });
            cmdOperator =
                forms::named(new QPushButton(QStringLiteral("Add Operator(s)"), page), "cmdOperator");
            g->addWidget(cmdOperator, 10, 4);
            connect(cmdOperator, &QPushButton::clicked, this, [this] { cmdOperator_Click(); });
        }
        g->setColumnStretch(5, 1);
    }
    for (int i = 0; i < 2; ++i) {
        for (forms::DataCombo* c : {dbcState[i], dbcKind[i], dbcStatus[i], dbcAcct[i]}) {
            connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
        }
        forms::DataCombo* kind = dbcKind[i];
        connect(kind, &forms::DataCombo::keyUp, this,
                [kind](int key, int) { ComboAutoComplete(kind, key, lookupArray(LookupKind::Kinds), 0); });
        forms::DataCombo* state = dbcState[i];
        connect(state, &forms::DataCombo::keyUp, this,
                [state](int key, int) { ComboAutoComplete(state, key, lookupArray(LookupKind::States), 0); });
        forms::DataCombo* status = dbcStatus[i];
        connect(status, &forms::DataCombo::keyUp, this, [status](int key, int) {
            ComboAutoComplete(status, key, lookupArray(LookupKind::Statuses), 0);
        });
    }
    for (int i = 0; i < 4; ++i) {
        connect(dbcIncidentMulti[i], &forms::DataCombo::itemChange, this, [this, i] { incidentChosen(i); });
        connect(dbcIncidentMulti[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keep) { keep = false; });
    }
}

forms::MaskedEdit* frmContracts::equip(int index) const {
    return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskEquipment"), index);
}

// ---- binding ----

void frmContracts::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    const WorkingGuard working;
    gContractType = 0;
    m_incidentID = gIncidentID;
    try {
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
    } catch (const std::exception&) {
    }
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
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

void frmContracts::tbRefresh() {
    fRebindIncident();
    for (int i = 0; i < 2; ++i)
        SetupLookupCombo(dbcAcct[i], lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes,
                         0);
    optType[0]->setChecked(true);
}

void frmContracts::openList(forms::DataControl* control, const QString& sql, const QVariantList& params) {
    control->setConnection(gConnection);
    control->setRecordSource(sql);
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (rs->Open(sql, gConnection, params, ado::CursorType::Static, ado::LockType::ReadOnly)) {
        control->setRecordset(rs);
    } else {
        bool cancel = false;
        Q_EMIT control->error(gConnection ? gConnection->Errors().Number() : 0, QString(), cancel);
    }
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

void frmContracts::fRebindContractorCollection() {
    m_contractors = {forms::tag(adoCContractor), {}};
    if (!gManageAll) {
        m_contractors.sql = AddWhereClause(m_contractors.sql, QStringLiteral("IncidentID = ?"));
        m_contractors.params << m_incidentID;
    }
    openList(adoCContractor, m_contractors.sql, m_contractors.params);
    dbcSelect[0]->rebind();
}

qint32 frmContracts::currentContractorID() const {
    return idOf(GetComboBoundText(dbcSelect[0]));
}

qint32 frmContracts::currentAgreementID() const {
    if (dbcSelect[1]->text().isEmpty()) return 0;
    return idOf(GetComboBoundText(dbcSelect[1]));
}

qint32 frmContracts::currentEquipmentID() const {
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof() || rs->Bof()) return 0;
    return idOf(rs->Value(QStringLiteral("EquipmentID")));
}

QVariant frmContracts::resourceValue(const QString& field) const {
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof() || rs->Bof()) return {};
    return rs->Value(field);
}

void frmContracts::fRebindAgreementCollection(bool empty) {
    const qint32 contractor = empty ? -1 : (currentContractorID() > 0 ? currentContractorID() : -1);
    m_agreements = {AddWhereClause(forms::tag(adoCAgreements), QStringLiteral("ContractorID = ?")),
                    {contractor}};
    RebindComboKeepValue(dbcSelect[1],
                         [&] { openList(adoCAgreements, m_agreements.sql, m_agreements.params); });
    dbcSelect[1]->setEnabled(true);
}

void frmContracts::fRebindContractor(qint32 id) {
    if (mRebinding) return;
    if (id != 0) dbcSelect[0]->setBoundText(id);
    if (vb::IsNull(dbcSelect[0]->boundText())) {
        fClearContractor(1);
        tabAE[1]->setCurrentIndex(0);
        return;
    }
    mRebinding = true;
    const WorkingGuard working;
    const auto value = [&](const char* field) {
        return TextOf(dbcSelect[0]->columnValue(QLatin1String(field)));
    };
    if (gManageAll) {
        gIncidentID = m_incidentID = idOf(dbcSelect[0]->columnValue(QStringLiteral("IncidentID")));
        dbcIncidentMulti[1]->setBoundText(m_incidentID);
        dbcIncidentMulti[2]->setBoundText(m_incidentID);
    }
    const char* fields[] = {"ContractorName", "ContractorNum", "Addr", "City", "Zip", "Phone"};
    for (int f = 0; f < 6; ++f)
        SetMaskedText(forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), 6 + f),
                      value(fields[f]));
    dbcState[1]->setText(value("State"));
    mRebinding = false;
}

void frmContracts::fRebindAgreement(qint32 id) {
    if (mRebinding) return;
    if (id != 0) dbcSelect[1]->setBoundText(id);
    if (vb::IsNull(dbcSelect[1]->boundText())) {
        fClearAgreement(1);
        tabAE[2]->setCurrentIndex(0);
        return;
    }
    mRebinding = true;
    const WorkingGuard working;
    const auto box = [&](int index) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index);
    };
    const auto value = [&](const char* field) { return dbcSelect[1]->columnValue(QLatin1String(field)); };
    // The agreement's own row, for the columns the selector does not show.
    QList<QVariantList> rows;
    try {
        rows = Rows(QStringLiteral("SELECT BeginDt, AdminOfficeID FROM Agreement WHERE AgreementID = ?"),
                    {dbcSelect[1]->boundText()});
    } catch (const std::exception&) {
    }
    SetMaskedText(box(3), TextOf(value("AgreementNum")));
    SetMaskedText(box(9), rows.isEmpty() ? QString() : DateText(rows.first().value(0)));
    SetMaskedText(box(4), DateText(value("ExpDt")));
    SetMaskedText(box(5), TextOf(value("PointOfHire")));
    const QVariant office = rows.isEmpty() ? QVariant() : rows.first().value(1);
    if (!vb::IsNull(office) && !TextOf(office).isEmpty())
        dbcOffice[1]->setBoundText(vb::CLng(office));
    else
        dbcOffice[1]->setText(QString());
    mRebinding = false;
}

void frmContracts::fUnbindAgreement() {
    dbcSelect[1]->setText(QString());
    fClearAgreement(1);
}

void frmContracts::fClearContractor(int tab) {
    const WorkingGuard working;
    for (int f = 0; f < 6; ++f)
        forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), 6 * tab + f)
            ->clearText();
    dbcState[tab]->setText(QString());
}

void frmContracts::fClearAgreement(int tab) {
    const WorkingGuard working;
    for (int index : {3 * tab, 3 * tab + 1, 3 * tab + 2, 3 * tab + 6})
        forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index)->clearText();
    dbcOffice[tab]->setText(QString());
}

// ---- contract type, sort, selectors, pages ----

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
    try {
        GiveContractedResourcesEquipment(gManageAll, m_incidentID);
    } catch (const std::exception&) {
        // The list is still shown; the next build of it tries again.
    }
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
        fRebindContractor(currentContractorID());
        fRebindAgreementCollection(false);
    } else if (index == 1) {
        fRebindAgreement(0);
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
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (rs) FindRecord(rs, QStringLiteral("EquipmentID"), bound);
    {
        const WorkingGuard working;
        dbcSelect[0]->setText(TextOf(resourceValue(QStringLiteral("ContractorName"))));
        fRebindContractor(idOf(resourceValue(QStringLiteral("ContractorID"))));
        fRebindAgreementCollection(false);
        dbcSelect[1]->setText(TextOf(resourceValue(QStringLiteral("AgreementNum"))));
        fRebindAgreement(idOf(resourceValue(QStringLiteral("AgreementID"))));
        if (dbcSelect[0]->text().isEmpty()) {
            fClearContractor(1);
            fClearAgreement(1);
        }
    }
    tabAE[3]->setCurrentIndex(1);
    tabAE[0]->setCurrentIndex(2);
    fRebindEquipment(0);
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
        try {
            LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        } catch (const std::exception&) {
        }
        forms::DataCombo* acctCombo = dbcAcct[index - 2];
        SetupLookupCombo(acctCombo, lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes, 0);
        if (lookupArray(LookupKind::AccountingCodes).rowCount() > 0)
            acctCombo->setBoundText(lookupArray(LookupKind::AccountingCodes).value(0, 1));
        accountChosen(index - 2);
    }
}

// ---- field checks ----

int frmContracts::fCheckField(int group, int index) {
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
    } catch (const std::exception&) {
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
        if (gRequestCategories.isEmpty()) {
            try {
                LoadRequestCategories();
            } catch (const std::exception&) {
            }
        }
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

void frmContracts::closeEvent(QCloseEvent* event) {
    tbFormClose();
    QWidget::closeEvent(event);
}

void frmContracts::tbLogDump() {
    forms::writeControlDump(
        this, gDumpFolder,
        {{QStringLiteral("Me.Caption"), windowTitle()}, {QStringLiteral("Me.Tag"), forms::tag(this)}});
}

void frmContracts::cmdAddOffice_Click() {
    if (!m_popup) {
        m_popup = new frmOfficePopup;
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_popup, &frmOfficePopup::officeAdded, this, [this](qint32 id) { officeAdded(id); });
    }
    m_popup->show();
    m_popup->raise();
}

void frmContracts::officeAdded(qint32 officeID) {
    openList(adoCAdminOffice, forms::tag(adoCAdminOffice), {});
    for (forms::DataCombo* c : dbcOffice) {
        c->rebind();
        if (!c->setBoundText(officeID)) c->setText(QString());
    }
}

void frmContracts::cmdChgContractor_Click() {
    const bool entering = !mChangeContractor;
    tabAE[0]->setTabEnabled(0, !entering);
    tabAE[0]->setTabEnabled(1, !entering);
    tabAE[3]->setTabEnabled(0, !entering);
    if (entering) {
        lblPersonnelAreaTitle->setText(
            QStringLiteral("Select New Contractor / Agreement Number then Click Save"));
        lblPersonnelAreaTitle->setStyleSheet(QStringLiteral("color: red"));
        cmdChgContractor->setText(QStringLiteral("Cancel"));
    } else {
        lblPersonnelAreaTitle->setText(QStringLiteral("Contracts & Equipment Add/Edit"));
        lblPersonnelAreaTitle->setStyleSheet(QString());
        cmdChgContractor->setText(QStringLiteral("Change Contractor/Agreement"));
    }
    QFont f = cmdChgContractor->font();
    f.setBold(entering);
    cmdChgContractor->setFont(f);
    mChangeContractor = entering;
}

void frmContracts::cmdOperator_Click() {
    if (dbcSelect[2]->text().isEmpty()) return;
    mSaveOK = false;
    fSaveEquipment(1);
    if (!mSaveOK) return;
    mSaveOK = false;
    const qint32 resourceID = idOf(resourceValue(QStringLiteral("RResourceID")));
    gResourceID = resourceID;
    qint32 person = 0;
    try {
        person = PrepareOperators(resourceID);
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QStringLiteral("Number: ") + QString::number(error.number()) + CrLf() +
                          QStringLiteral("Description: ") + error.description(),
                      forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Error")));
        return;
    }
    if (person == 0) gAccountingID = idOf(dbcAcct[1]->boundText());
    frmMain* main = MainForm();
    if (!main) return;
    // The opener closes this window: nothing of it is used after the call.
    main->OpenForm(QStringLiteral("Crews"), true, person == 0 ? 1 : 3);
    // The screen the opener shows, not a closed one still waiting to be deleted.
    auto* crews = qobject_cast<frmCrews*>(forms::findChildForm(main->area(), QStringLiteral("frmCrews")));
    if (!crews) return;
    const bool shown =
        person == 0 ? crews->ShowMemberAdd(resourceID) : crews->ShowMemberEdit(resourceID, person);
    if (!shown)
        DebugLog(
            QStringLiteral("Add Operator(s): the crew screen does not list resource %1").arg(resourceID));
}

// ---- contractor and agreement saves, deletes ----

void frmContracts::fSaveContractor(int tab) {
    const int b = 6 * tab;
    const auto box = [&](int f) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskContractor"), b + f);
    };
    if (tab == 1 && vb::IsNull(dbcSelect[0]->boundText())) {
        forms::msgBox(QStringLiteral("You must enter and/or select a Contractor before you can update them."),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        tabAE[0]->setCurrentIndex(0);
        tabAE[1]->setCurrentIndex(0);
        return;
    }
    QString message;
    try {
        const WorkingGuard notWorking(false);
        switch (fCheckField(fgContractor, b)) {
        case 4:
            message += QStringLiteral("A Name is required for this Contractor.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("A Contractor by this Name has already been entered.") + CrLf();
            break;
        default:
            break;
        }
        switch (fCheckField(fgContractor, b + 1)) {
        case 4:
            message += QStringLiteral("An EIN/SSN is required for this Contractor.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("The EIN/SSN entered already exists for this Incident.") + CrLf();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    if (!message.isEmpty()) {
        forms::msgBox(message, forms::Buttons::OK, forms::Icon::None,
                      Titled(QStringLiteral(": Error Adding Contractor")));
        return;
    }
    ContractorEntry c;
    c.name = UpperText(box(0));
    c.number = UpperText(box(1));
    c.addr = UpperText(box(2));
    c.city = UpperText(box(3));
    c.state = dbcState[tab]->text();
    c.zip = box(4)->isEmpty() ? QString() : box(4)->text();
    c.phone = box(5)->isEmpty() ? QString() : box(5)->text();
    try {
        if (tab == 0) {
            const qint32 id = AddContractor(m_incidentID, c);
            fRebindContractorCollection();
            fRebindContractor(id);
            fClearContractor(0);
            forms::doEvents();
            mSkipSelect = true;
            tabAE[0]->setCurrentIndex(1);
            tabAE[2]->setCurrentIndex(0);
            forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), 0)->setFocus();
            mSkipSelect = true;
            RebindComboKeepValue(dbcSelect[0]);
        } else {
            EditContractor(currentContractorID(), m_incidentID, c);
            RebindComboKeepValue(dbcSelect[0], [&] { fRebindContractorCollection(); });
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
}

void frmContracts::fSaveAgreement(int tab) {
    const auto box = [&](int index) {
        return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskAgreement"), index);
    };
    if (adoCContractor->recordset() == nullptr || dbcSelect[0]->list()->rowCount() == 0) {
        forms::msgBox(
            QStringLiteral("You must enter and/or select a Contractor before you can add Agreements."),
            forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        tabAE[0]->setCurrentIndex(0);
        return;
    }
    QString message;
    if (dbcSelect[0]->text().isEmpty())
        message += QStringLiteral("You must first select a contractor for this agreement.") + CrLf();
    {
        const WorkingGuard notWorking(false);
        switch (fCheckField(fgAgreement, 3 * tab)) {
        case 4:
            message += QStringLiteral("An Agreement Number is required for this agreement.") + CrLf();
            break;
        case 2:
            message += QStringLiteral("This Agreement Number has already been entered.") + CrLf();
            break;
        default:
            break;
        }
    }
    if (tab == 1 && vb::IsNull(dbcSelect[1]->boundText()) && message.isEmpty()) {
        forms::msgBox(
            QStringLiteral("3021 Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."),
            forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        return;
    }
    if (!message.isEmpty()) {
        forms::msgBox(message, forms::Buttons::OK, forms::Icon::None,
                      Titled(tab == 0 ? QStringLiteral(": Errors Adding Agreement")
                                      : QStringLiteral(": Errors Saving Agreement")));
        return;
    }
    AgreementEntry a;
    a.number = UpperText(box(3 * tab));
    a.beginDate = DateOf(box(3 * tab + 6));
    a.expDate = DateOf(box(3 * tab + 1));
    a.pointOfHire = UpperText(box(3 * tab + 2));
    // Office keys are 32-bit.
    if (!dbcOffice[tab]->text().isEmpty() && !vb::IsNull(dbcOffice[tab]->boundText()))
        a.officeID = vb::CLng(dbcOffice[tab]->boundText());
    try {
        if (tab == 0) {
            const qint32 id = AddAgreement(currentContractorID(), a);
            fRebindAgreementCollection(false);
            fRebindAgreement(id);
            forms::doEvents();
            fClearAgreement(0);
            tabAE[0]->setCurrentIndex(2);
            tabAE[3]->setCurrentIndex(0);
            equip(0)->setFocus();
        } else {
            EditAgreement(currentAgreementID(), a);
            RebindComboKeepValue(dbcSelect[1],
                                 [&] { openList(adoCAgreements, m_agreements.sql, m_agreements.params); });
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
}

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

// ---- the resource page ----

void frmContracts::fRebindEquipment(qint32 equipmentID) {
    if (mRebinding) return;
    fClearEquipment(1);
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open) {
        tabAE[3]->setCurrentIndex(0);
        return;
    }
    mRebinding = true;
    const WorkingGuard working;
    if (equipmentID != 0) {
        FindRecord(rs, QStringLiteral("EquipmentID"), equipmentID);
        dbcSelect[2]->setBoundText(equipmentID);
    }
    fRebindUOMCollection(equipmentID != 0 ? equipmentID : currentEquipmentID());
    if (gManageAll) {
        gIncidentID = m_incidentID = idOf(resourceValue(QStringLiteral("IncidentID")));
        dbcIncidentMulti[3]->setBoundText(m_incidentID);
        try {
            LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        } catch (const std::exception&) {
        }
        SetupLookupCombo(dbcAcct[1], lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes,
                         0);
    }
    SetMaskedText(equip(10), TextOf(resourceValue(QStringLiteral("RequestNumber"))));
    SetMaskedText(equip(12), TextOf(resourceValue(QStringLiteral("UniqueEquipmentName"))));
    SetMaskedText(equip(13), TextOf(resourceValue(QStringLiteral("Make"))));
    SetMaskedText(equip(14), TextOf(resourceValue(QStringLiteral("Model"))));
    const char* flags[] = {"GovtOperatorYN", "GovtSuppliesYN", "Withdrawn"};
    for (int c = 0; c < 3; ++c) {
        const QVariant v = resourceValue(QLatin1String(flags[c]));
        ckEquipment[3 + c]->setChecked(!vb::IsNull(v) && !TextOf(v).isEmpty() && vb::CDbl(v) != 0);
    }
    const QVariant acct = resourceValue(QStringLiteral("AccountingID"));
    if (!vb::IsNull(acct) && idOf(acct) > 0) {
        dbcAcct[1]->setBoundText(idOf(acct));
        m_accountingID[1] = gAccountingID = idOf(acct);
    } else {
        dbcAcct[1]->setText(QString());
        m_accountingID[1] = gAccountingID = -1;
    }
    txtRemarks[1]->setText(TextOf(resourceValue(QStringLiteral("RemarksOF286"))));
    const QVariant assigned = resourceValue(QStringLiteral("AssignDate"));
    SetMaskedText(equip(16), DateText(assigned));
    SetMaskedText(equip(17), TimeText(assigned));
    SetMaskedText(equip(18), DateText(resourceValue(QStringLiteral("ReleaseDate"))));
    SetMaskedText(equip(19), TimeText(resourceValue(QStringLiteral("ReleaseTime"))));
    dbcKind[1]->setText(TextOf(resourceValue(QStringLiteral("KindCode"))));
    const QString status = TextOf(resourceValue(QStringLiteral("Status")));
    const LookupArray& statuses = lookupArray(LookupKind::Statuses);
    const int row = FindInLookupArray(statuses, 2, status);
    dbcStatus[1]->setText(row >= 0 ? TextOf(statuses.value(row, 0)) : status);
    mRebinding = false;
}

void frmContracts::fClearEquipment(int tab) {
    const WorkingGuard working;
    const int b = 10 * tab;
    for (int f : {0, 2, 3, 4, 6, 7, 8, 9})
        equip(b + f)->clearText();
    txtRemarks[tab]->clear();
    dbcKind[tab]->setText(QString());
    dbcStatus[tab]->setText(QString());
    for (int c = 0; c < 3; ++c)
        ckEquipment[3 * tab + c]->setChecked(false);
    LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    lines.resize(0, std::max(lines.columnCount(), kEditColumns));
    gEquipmentID = 0;
    if (tab == 1) {
        dbcAcct[1]->setText(QString());
    } else {
        const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
        dbcAcct[0]->setText(gIncidentRow < 0 || vb::IsNull(code) ? QString() : vb::CStr(code));
    }
    m_lines->reload();
}

void frmContracts::fSetUpUOMGrid() {
    const LookupArray& units = lookupArray(LookupKind::RateTypes);
    std::vector<forms::ValueItem> unitItems;
    for (int r = 0; r < units.rowCount(); ++r)
        unitItems.push_back({units.value(r, 0), TextOf(units.value(r, 0))});
    for (forms::Grid* g : dbgUOM) {
        // Stored lines are read as -1 and 0 (fRebindUOMCollection), so each type is listed once.
        g->column(0)->setValueItems({{-1, QStringLiteral("Primary")}, {0, QStringLiteral("Special")}});
        g->column(0)->setTranslate(true);
        g->column(0)->setValueItemsAsList(true, 2);
        g->column(1)->setValueItems(unitItems);
        g->column(1)->setTranslate(true);
        g->column(1)->setValueItemsAsList(true, static_cast<int>(unitItems.size()));
    }
}

void frmContracts::fRebindUOMCollection(qint32 equipmentID) {
    if (equipmentID != 0)
        gEquipmentID = equipmentID;
    else if (currentEquipmentID() != 0)
        gEquipmentID = currentEquipmentID();
    if (tabAE[3]->currentIndex() == 0 && tabAE[0]->currentIndex() == 1) gEquipmentID = 0;
    LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    try {
        LoadLookupArray(LookupKind::UnitsOfMeasure, lines, true);
    } catch (const std::exception&) {
        lines.resize(0, kEditColumns);
    }
    if (lines.columnCount() < kEditColumns) lines.resize(lines.rowCount(), kEditColumns);
    // A primary line is stored as 1 (True on the legacy file) and typed as -1.
    for (int r = 0; r < lines.rowCount(); ++r)
        lines.setValue(r, 0, FlagSet(lines.value(r, 0)) ? -1 : 0);
    m_lines->reload();
    for (forms::Grid* g : dbgUOM)
        g->rebind();
}

void frmContracts::rateCellCheck(int grid, int column, QVariant& newValue, bool& cancel) {
    forms::Grid* g = dbgUOM[grid];
    const int row = g->row();
    const QVariant rateType = g->cellValue(row, 0);
    const QString unit = TextOf(g->cellValue(row, 1));
    bool clearGuarantee = false;
    bool emptyCell = false;
    if (RateCellRefused(column, newValue, rateType, unit, clearGuarantee, emptyCell)) {
        cancel = true;
        if (emptyCell)
            QMetaObject::invokeMethod(
                this, [g] { g->setColumnValue(1, QVariant()); }, Qt::QueuedConnection);
        return;
    }
    if (clearGuarantee) g->setColumnValue(3, QVariant());
}

QList<QVariantList> frmContracts::rateLines(int columns) const {
    const LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    QList<QVariantList> out;
    for (int r = 0; r < lines.rowCount(); ++r) {
        QVariantList line;
        for (int c = 0; c < columns; ++c)
            line << lines.value(r, c);
        out << line;
    }
    return out;
}

ResourceEntry frmContracts::resourceEntry(int tab) {
    const int b = 10 * tab;
    ResourceEntry r;
    r.requestNumber = FormatText(UpperText(equip(b)), kFormatRequestNumber);
    r.uniqueID = UpperText(equip(b + 2));
    r.make = UpperText(equip(b + 3));
    r.model = UpperText(equip(b + 4));
    r.kindCode = dbcKind[tab]->text();
    r.statusCode = TextOf(dbcStatus[tab]->columnValue(QStringLiteral("Code")));
    r.remarks = txtRemarks[tab]->text().toUpper();
    r.assignDate = AssignDateOf(DateOf(equip(b + 6)), TimeOf(equip(b + 7)));
    r.releaseDate = DateOf(equip(b + 8));
    r.releaseTime = TimeOf(equip(b + 9));
    r.govtOperator = ckEquipment[3 * tab]->isChecked();
    r.govtSupplies = ckEquipment[3 * tab + 1]->isChecked();
    r.withdrawn = ckEquipment[3 * tab + 2]->isChecked();
    r.agreementID = currentAgreementID();
    r.accountingID = m_accountingID[tab];
    r.incidentID = m_incidentID;
    r.contractorName = dbcSelect[0]->text();
    return r;
}

void frmContracts::fSaveEquipment(int tab) {
    mSaveOK = false;
    const QString question = QStringLiteral("Do you want to save this resource with the following?") +
                             CrLf() + QLatin1Char('\t') + QStringLiteral("Agreement #: ") +
                             dbcSelect[1]->text() + CrLf() + QLatin1Char('\t') +
                             QStringLiteral("Contractor: ") + dbcSelect[0]->text() + CrLf() + CrLf() +
                             QStringLiteral("If you select NO, the resource will NOT be saved!");
    if (forms::msgBox(question, forms::Buttons::YesNo, forms::Icon::Question,
                      QStringLiteral("Warnin - Check for corrrect Agreement/Contractor")) !=
        forms::Answer::Yes) {
        forms::msgBox(QStringLiteral("Resource NOT Saved!"), forms::Buttons::OK, forms::Icon::Critical,
                      QStringLiteral("Warning"));
        return;
    }
    if (tab != 0 && tab != 1) return;
    const int b = 10 * tab;
    const WorkingGuard checking(false);
    dbgUOM[tab]->update();
    QString list;
    bool noCurrent = false;
    if (tab == 1 && currentEquipmentID() == 0) {
        list = QStringLiteral("You must add equipment before you can edit equipment.") + CrLf();
        noCurrent = true;
        tabAE[3]->setCurrentIndex(0);
    }
    if (!noCurrent) {
        if (dbcAcct[tab]->text().isEmpty() || m_accountingID[tab] < 1)
            list += QStringLiteral("Accounting Code is required.") + CrLf();
        if (fCheckField(fgResource, b) == 4)
            list += QStringLiteral(
                        "Please enter a Request Number.  If unknown, enter the request category and zero "
                        "(example: C-0,E-0).") +
                    CrLf();
        switch (fCheckField(fgResource, b + 2)) {
        case 4:
            list += (tab == 0 ? QStringLiteral("Unique Name is required.")
                              : QStringLiteral("UniqueID is required.")) +
                    CrLf();
            break;
        case 2:
            list += QStringLiteral("This UniqueID is in use, please enter another.") + CrLf();
            break;
        default:
            break;
        }
        if (fCheckField(fgKind, tab) == 4) list += QStringLiteral("A Kind / Position is required.") + CrLf();
        if (fCheckField(fgStatus, tab) == 4) list += QStringLiteral("Status is required.") + CrLf();
        if (tab == 1 && lookupArray(LookupKind::UnitsOfMeasure).rowCount() == 0)
            fRebindUOMCollection(idOf(dbcSelect[2]->boundText()));
        list += RateLinesFault(rateLines(tab == 0 ? kAddColumns : kEditColumns));
    }
    // A request number already carried in the incident is that resource (checked in, or added
    // before): it is taken under the contract, never made a second time.
    HeldRequestNumber held;
    if (tab == 0) {
        try {
            held =
                ResourceOfRequestNumber(m_incidentID, FormatText(UpperText(equip(0)), kFormatRequestNumber));
        } catch (const std::exception&) {
            held = {};
        }
        if (held.agreementID != 0)
            list += equip(0)->text() +
                    QStringLiteral(" is already a contracted resource: choose it on the Edit tab.") + CrLf();
    }
    if (tab == 1 && !noCurrent && !equip(18)->isEmpty()) {
        // Checked whenever the released date differs from the one stored.
        const QString typed = equip(18)->text();
        if (typed != DateText(resourceValue(QStringLiteral("ReleaseDate")))) {
            corvane::Functions functions;
            if (!functions.IsReleaseDateOkay(gConnection, idOf(resourceValue(QStringLiteral("RResourceID"))),
                                             typed))
                return;
        }
    }
    if (!list.isEmpty()) {
        forms::msgBox(
            (tab == 0 ? QStringLiteral("Error(s) adding equipment:")
                      : QStringLiteral("Errors saving equipment:")) +
                CrLf() + CrLf() + list,
            forms::Buttons::OK, forms::Icon::None,
            Titled(tab == 0 ? QStringLiteral(": Equipment Errors") : QStringLiteral(": Errors during save")));
        return;
    }
    const ResourceEntry entry = resourceEntry(tab);
    try {
        if (tab == 0) {
            const AddedResource added = held.resourceID != 0
                                            ? AttachResource(held, entry, rateLines(kAddColumns))
                                            : AddResource(entry, rateLines(kAddColumns));
            fClearEquipment(0);
            fRebindEquipmentCollection(added.equipmentID);
        } else {
            if (idOf(dbcSelect[2]->boundText()) != currentEquipmentID()) {
                forms::msgBox(QStringLiteral("Problem saving.  Please reselect resource and try again."),
                              forms::Buttons::OK, forms::Icon::Critical,
                              Titled(QStringLiteral(":Resource not Current")));
                return;
            }
            const qint32 equipmentID = currentEquipmentID();
            EditResource(idOf(resourceValue(QStringLiteral("RResourceID"))), equipmentID, entry,
                         rateLines(kEditColumns));
            fRebindEquipmentCollection(equipmentID);
            fRebindEquipment(equipmentID);
        }
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QStringLiteral("Error: ") + QString::number(error.number()) +
                          QStringLiteral(" Desc: ") + error.description(),
                      forms::Buttons::OK, forms::Icon::Information,
                      Titled(QStringLiteral(": Save Equipment Error")));
        return;
    }
    forms::doEvents();
    mSaveOK = true;
}

} // namespace dalvo::contracts
