#include "tovan/entry/entryform.h"

#include "corvane/functions.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/tableview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tovan {

namespace {

constexpr int kFrame1Width = 7800;
constexpr int kDetailsWidth = 7485;
constexpr int kWindowHeight = 8805;
const QString kRosterCaption = QString(23, QLatin1Char(' ')) + QStringLiteral("Roster >>");
const QString kRosterCaptionDsp = QString(12, QLatin1Char(' ')) + QStringLiteral("Roster >>");
const QString kHideCaption = QString(22, QLatin1Char(' ')) + QStringLiteral("<< Hide");

void entrySay(const QString& text, const QString& title = {}) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title.isEmpty() ? ProgramTitle() : title);
}

bool entryAsk(const QString& text) {
    return forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Question, ProgramTitle()) ==
           forms::Answer::Yes;
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 0) {
    auto* e = forms::named(new QLineEdit(parent), name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLabel* framed(QWidget* parent, const QString& name) {
    auto* l = forms::named(new QLabel(parent), name);
    // A sunken panel's light right and bottom edges vanish on the window's colour; the styled
    // panel is outlined on every side, as a text box is.
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumHeight(forms::twipsToPixelsY(285, parent));
    return l;
}

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// One row of a lookup table whose code equals the text (a parameter).
bool codeExists(const QString& sql, const QString& text) {
    auto rs = gCheckinConnection->Execute(sql, {text});
    if (!rs)
        throw vb::Error(gCheckinConnection->Errors().Number(), gCheckinConnection->Errors().Description());
    return !rs->Eof();
}

} // namespace

frmDataEntry::frmDataEntry(bool dispatch, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_dispatch(dispatch) {
    setObjectName(dispatch ? QStringLiteral("frm_dataentry_dsp") : QStringLiteral("frm_dataentry_inc"));
    forms::setTag(this, QStringLiteral("formview"));
    setWindowTitle(QStringLiteral("Edit"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    build();
}

frmDataEntry::~frmDataEntry() {
    DisconnectChildren(this);
}

bool frmDataEntry::captionHas(const QString& word) const {
    return windowTitle().contains(word, Qt::CaseSensitive);
}

void frmDataEntry::DropHeldScan() {
    heldQuals.clear();
    heldSsn.reset();
    heldMobDate.clear();
}

void frmDataEntry::build() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);
    Frame1 = forms::named(new QWidget(this), QStringLiteral("Frame1"));
    fra_details = forms::named(new QWidget(this), QStringLiteral("fra_details"));
    top->addWidget(Frame1);
    top->addWidget(fra_details);
    buildResourcePanel();
    buildRosterPanel();
    forms::setFixedWidthTwips(Frame1, kFrame1Width);
    forms::setFixedWidthTwips(fra_details, kDetailsWidth);
    els_bottom = forms::named(new QWidget(this), QStringLiteral("els_bottom"));
    outer->addWidget(els_bottom);
    buildButtonBar();

    // Hidden data sources.
    dat_KindCode = forms::named(new forms::DataControl(this), QStringLiteral("dat_KindCode"));
    dat_quals = forms::named(new forms::DataControl(this), QStringLiteral("dat_quals"));
    dat_equipment = forms::named(new forms::DataControl(this), QStringLiteral("dat_equipment"));
    for (forms::DataControl* d : {dat_KindCode, dat_quals, dat_equipment}) {
        d->setVisible(false);
        d->setConnection(gCheckinConnection);
    }
    dat_KindCode->setRecordSource(
        QStringLiteral("SELECT KindCode, KindDesc FROM L_Kind WHERE NOT KindCode = '' ORDER BY KindCode"));
    dat_KindCode->setLockType(ado::LockType::ReadOnly);
    dat_quals->setRecordSource(QStringLiteral("Select * from quals where resourceid = 0"));
    dat_equipment->setRecordSource(QStringLiteral("select * from equipment where resourceid = 0"));
    if (gCheckinConnection) {
        dat_KindCode->refresh();
        dat_quals->refresh();
        dat_equipment->refresh();
    }
    grd_KindCode = new forms::GridDropDown(QStringLiteral("grd_KindCode"), this);
    grd_KindCode->setRowSource(dat_KindCode->rows());
    grd_KindCode->setListField(QStringLiteral("KindCode"));
    grd_KindCode->addColumn(QStringLiteral("Code"), QStringLiteral("KindCode"), 800);
    grd_KindCode->addColumn(QStringLiteral("Description"), QStringLiteral("KindDesc"), 2600);
    grd_quals->setRowSource(dat_quals->rows());
    dat_quals->addBoundCommit(grd_quals, [this] { return grd_quals->update(); });
    grd_quals->addColumn(QStringLiteral("Quals"), QStringLiteral("KindCode"))->setWidth(800);
    grd_quals->column(0)->setDropDown(grd_KindCode);
    forms::GridColumn* trainee = grd_quals->addColumn(QStringLiteral("Trainee"), QStringLiteral("Trainee"));
    trainee->setCheckBox(true);
    trainee->setCheckValues(QStringLiteral("T"), QString());
    trainee->setAlignment(forms::GridColumn::Align::Center);
    grd_quals->addColumn(QStringLiteral("ResourceID"), QStringLiteral("ResourceID"))->setVisible(false);
    grd_equipment->setRowSource(dat_equipment->rows());
    dat_equipment->addBoundCommit(grd_equipment, [this] { return grd_equipment->update(); });
    const std::pair<const char*, const char*> equipment[] = {
        {"     Ground Support Num.", "GroundSupportNumber"},
        {"Make", "Make"},
        {"Model", "Model"},
        {"Vehicle ID/ License", "UniqueEquipmentName"},
        {"ResourceID", "ResourceID"},
        {"EquipmentID", "EquipmentID"},
        {"AgreementID", "AgreementID"},
        {"AccountingID", "AccountingID"}};
    for (const auto& [caption, field] : equipment)
        grd_equipment->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field))
            ->setVisible(QString::fromLatin1(field).endsWith(QLatin1String("ID")) ? false : true);

    bindCombos();
    wireHandlers();

    // Key preview: typed letters arrive as capitals.
    auto* preview = new forms::KeyPreview(this);
    preview->keyPress = [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
    };
    showRosterPanel(false);
    resize(width(), forms::twipsToPixelsY(kWindowHeight, this));
    if (frmMain* main = MainForm()) {
        const QRect m = main->frameGeometry();
        const int full = forms::twipsToPixelsX(kFrame1Width + kDetailsWidth + 135, this);
        const int top = std::max(0, m.top() + (m.height() - height()) / 2);
        const int left = std::max(0, m.left() + (m.width() - full) / 2);
        move(left, top);
    }
}

void frmDataEntry::buildResourcePanel() {
    auto* g = new QGridLayout(Frame1);
    g->setVerticalSpacing(2);
    int row = 0;
    auto pair = [&](int column, const QString& caption, QWidget* control, QLabel* label = nullptr) {
        QLabel* l = label ? label : new QLabel(caption, Frame1);
        if (label) l->setText(caption);
        g->addWidget(l, row, column * 2);
        g->addWidget(control, row, column * 2 + 1);
        return l;
    };
    auto combo = [&](const QString& name) {
        auto* c = forms::named(new forms::DataCombo(Frame1), name);
        c->setLimitToList(false);
        return c;
    };
    txt_IncidentName = combo(QStringLiteral("txt_IncidentName"));
    pair(0, QStringLiteral("* Incident Name:"), txt_IncidentName);
    txt_IncidentNumber = framed(Frame1, QStringLiteral("txt_IncidentNumber"));
    pair(1, QStringLiteral("* Number:"), txt_IncidentNumber);
    ++row;
    txt_parent_name = framed(Frame1, QStringLiteral("txt_parent_name"));
    pair(0, QStringLiteral("S/T, T/F Parent:"), txt_parent_name);
    txt_IncidentID = box(Frame1, QStringLiteral("txt_IncidentID"));
    txt_resourceid = box(Frame1, QStringLiteral("txt_resourceid"));
    txt_parentid = box(Frame1, QStringLiteral("txt_parentid"));
    txt_collection = box(Frame1, QStringLiteral("txt_collection"));
    txt_agreementid = box(Frame1, QStringLiteral("txt_agreementid"));
    for (QLineEdit* hidden : {txt_IncidentID, txt_resourceid, txt_parentid, txt_collection, txt_agreementid})
        hidden->setVisible(false);
    ++row;
    txt_RequestNum = box(Frame1, QStringLiteral("txt_RequestNum"), 20);
    pair(0, QStringLiteral("* Request Number:"), txt_RequestNum);
    txt_Kind = combo(QStringLiteral("txt_Kind"));
    pair(1, QStringLiteral("* Kind/Position:"), txt_Kind);
    ++row;
    txt_KindDesc = framed(Frame1, QStringLiteral("txt_KindDesc"));
    g->addWidget(txt_KindDesc, row, 3);
    chkTrainee = forms::named(new QCheckBox(QStringLiteral("Trainee"), Frame1), QStringLiteral("chkTrainee"));
    g->addWidget(chkTrainee, row, 1);
    ++row;
    chkContractedResource = forms::named(new QCheckBox(Frame1), QStringLiteral("chkContractedResource"));
    pair(0, QStringLiteral("Contracted:"), chkContractedResource);
    chkPerson = forms::named(new QCheckBox(Frame1), QStringLiteral("chkPerson"));
    pair(1, QStringLiteral("Person:"), chkPerson);
    ++row;
    txt_LastName = box(Frame1, QStringLiteral("txt_LastName"), 20);
    lblLastName = forms::named(new QLabel(Frame1), QStringLiteral("lblLastName"));
    pair(0, QStringLiteral("* Last Name:"), txt_LastName, lblLastName);
    txt_FirstName = box(Frame1, QStringLiteral("txt_FirstName"), 20);
    lblFirstName = forms::named(new QLabel(Frame1), QStringLiteral("lblFirstName"));
    pair(1, QStringLiteral("* First Name:"), txt_FirstName, lblFirstName);
    ++row;
    txt_Agency = combo(QStringLiteral("txt_Agency"));
    pair(0, QStringLiteral("Agency:"), txt_Agency);
    txt_Config = combo(QStringLiteral("txt_Config"));
    QLabel* configLabel = pair(1, QStringLiteral("* Configuration:"), txt_Config);
    ++row;
    lblQuals = forms::named(new QLabel(QStringLiteral("Other Quals:    Trainee"), Frame1),
                            QStringLiteral("lblQuals"));
    g->addWidget(lblQuals, row, 0);
    grd_quals = forms::named(new forms::Grid(Frame1), QStringLiteral("grd_quals"));
    grd_quals->setAllowAddNew(true);
    grd_quals->setKeepRefusedRow(true);
    grd_quals->setMinimumHeight(forms::twipsToPixelsY(1100, this));
    g->addWidget(grd_quals, row, 1, 1, 2);
    lblQuals2 = framed(Frame1, QStringLiteral("lblQuals2"));
    lblQuals2->setText(QStringLiteral("To save correctly, move off current row"));
    lblQuals2->setWordWrap(true);
    g->addWidget(lblQuals2, row, 3);
    cmdQuals =
        forms::named(new QPushButton(QStringLiteral("Add &Quals"), Frame1), QStringLiteral("cmdQuals"));
    g->addWidget(cmdQuals, row, 1);
    ++row;
    txt_CheckinDate = box(Frame1, QStringLiteral("txt_CheckinDate"));
    QLabel* checkinLabel = pair(0, QStringLiteral("Check-in Date:"), txt_CheckinDate);
    txt_CheckinTime = box(Frame1, QStringLiteral("txt_CheckinTime"), 5);
    QLabel* timeLabel = pair(1, QStringLiteral("Check-in Time:"), txt_CheckinTime);
    ++row;
    txt_AssignedDate = box(Frame1, QStringLiteral("txt_AssignedDate"));
    QLabel* assignedLabel = pair(0, QStringLiteral("Assigned Date:"), txt_AssignedDate);
    txt_AssignedTime = box(Frame1, QStringLiteral("txt_AssignedTime"), 5);
    QLabel* assignedTimeLabel = pair(1, QStringLiteral("Assigned Time:"), txt_AssignedTime);
    ++row;
    txt_NeededDate = box(Frame1, QStringLiteral("txt_NeededDate"));
    QLabel* neededLabel = pair(0, QStringLiteral("Needed Date:"), txt_NeededDate);
    txt_NeededTime = box(Frame1, QStringLiteral("txt_NeededTime"), 5);
    QLabel* neededTimeLabel = pair(1, QStringLiteral("Needed Time:"), txt_NeededTime);
    ++row;
    lblLeader =
        forms::named(new QLabel(QStringLiteral("Enter leader information in the roster area."), Frame1),
                     QStringLiteral("lblLeader"));
    g->addWidget(lblLeader, row, 0, 1, 2);
    txt_NumPersonnel = box(Frame1, QStringLiteral("txt_NumPersonnel"), 5);
    pair(1, QStringLiteral("Num Personnel:"), txt_NumPersonnel);
    ++row;
    txt_MobDate = box(Frame1, QStringLiteral("txt_MobDate"));
    QLabel* mobLabel = pair(0, QStringLiteral("Mobilization Date:"), txt_MobDate);
    txt_Length = box(Frame1, QStringLiteral("txt_Length"), 6);
    QLabel* lengthLabel = pair(1, QStringLiteral("Length of Assignment (Days):"), txt_Length);
    ++row;
    lbl_DemobDate = framed(Frame1, QStringLiteral("lbl_DemobDate"));
    QLabel* demobLabel = pair(0, QStringLiteral("Demobilization Date:"), lbl_DemobDate);
    txt_HomeUnit = combo(QStringLiteral("txt_HomeUnit"));
    pair(1, QStringLiteral("Unit ID:"), txt_HomeUnit);
    ++row;
    txt_DemobCity = box(Frame1, QStringLiteral("txt_DemobCity"), 20);
    pair(0, QStringLiteral("Demob City:"), txt_DemobCity);
    txt_Status = combo(QStringLiteral("txt_Status"));
    pair(1, QStringLiteral("* Status:"), txt_Status);
    ++row;
    txt_DemobState = combo(QStringLiteral("txt_DemobState"));
    pair(0, QStringLiteral("Demob State:"), txt_DemobState);
    txt_Jetport = combo(QStringLiteral("txt_Jetport"));
    pair(1, QStringLiteral("Jetport:"), txt_Jetport);
    ++row;
    std::vector<QWidget*> incidentOnly = {configLabel, txt_Config,      lblQuals,     grd_quals,
                                          lblQuals2,   cmdQuals,        checkinLabel, txt_CheckinDate,
                                          timeLabel,   txt_CheckinTime, mobLabel,     txt_MobDate,
                                          lengthLabel, txt_Length,      demobLabel,   lbl_DemobDate};
    for (int i = 0; i < 3; ++i) {
        txt_Other[static_cast<size_t>(i)] = box(Frame1, QStringLiteral("txt_Other%1").arg(i + 1), 15);
        lbl_Other[static_cast<size_t>(i)] =
            forms::named(new QLabel(Frame1), QStringLiteral("lbl_Other%1").arg(i + 1));
        pair(i % 2, QStringLiteral("Other (%1):").arg(i + 1), txt_Other[static_cast<size_t>(i)],
             lbl_Other[static_cast<size_t>(i)]);
        if (i % 2 == 1) ++row;
        incidentOnly.push_back(txt_Other[static_cast<size_t>(i)]);
        incidentOnly.push_back(lbl_Other[static_cast<size_t>(i)]);
    }
    txt_TravelMethod = combo(QStringLiteral("txt_TravelMethod"));
    incidentOnly.push_back(pair(1, QStringLiteral("Travel Method:"), txt_TravelMethod));
    incidentOnly.push_back(txt_TravelMethod);
    ++row;
    txtContractor = box(Frame1, QStringLiteral("txtContractor"));
    lblCompanyName = forms::named(new QLabel(Frame1), QStringLiteral("lblCompanyName"));
    pair(0, QStringLiteral("Contractor Name:"), txtContractor, lblCompanyName);
    txt_vehicleid = box(Frame1, QStringLiteral("txt_vehicleid"), 20);
    incidentOnly.push_back(pair(1, QStringLiteral("Vehicle ID:"), txt_vehicleid));
    incidentOnly.push_back(txt_vehicleid);
    ++row;
    txtAgreement = box(Frame1, QStringLiteral("txtAgreement"));
    lblAgreementNum = forms::named(new QLabel(Frame1), QStringLiteral("lblAgreementNum"));
    pair(0, QStringLiteral("Agreement Num:"), txtAgreement, lblAgreementNum);
    lblManage = framed(Frame1, QStringLiteral("lblManage"));
    lblManage->setText(QStringLiteral(" Manage Contractor(s) and Agreement(s) in Dalvo."));
    g->addWidget(lblManage, row, 2, 1, 2);
    for (QLineEdit* grey : {txtContractor, txtAgreement}) {
        grey->setEnabled(false);
        grey->setReadOnly(true);
    }
    ++row;
    txt_ReleaseDate = box(Frame1, QStringLiteral("txt_ReleaseDate"));
    pair(0, QStringLiteral("Release Date:"), txt_ReleaseDate);
    txt_ReleaseTime = box(Frame1, QStringLiteral("txt_ReleaseTime"), 5);
    pair(1, QStringLiteral("Release Time:"), txt_ReleaseTime);
    ++row;
    txt_original = box(Frame1, QStringLiteral("txt_original"), 34);
    pair(0, QStringLiteral("Original Order/Request Number:"), txt_original);
    txt_Remarks = box(Frame1, QStringLiteral("txt_Remarks"), 50);
    pair(1, QStringLiteral("Remarks:"), txt_Remarks);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("* Required Items"), Frame1), row, 0);
    g->setRowStretch(row + 1, 1);

    // Each window shows only its own fields.
    for (QWidget* w : incidentOnly)
        if (m_dispatch) w->setVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{assignedLabel, txt_AssignedDate, assignedTimeLabel, txt_AssignedTime,
                                         neededLabel, txt_NeededDate, neededTimeLabel, txt_NeededTime})
        if (!m_dispatch) w->setVisible(false);
    for (int i = 0; i < 3; ++i)
        lbl_Other[static_cast<size_t>(i)]->setText(gCheckinSettings.otherTitles[static_cast<size_t>(i)] +
                                                   QLatin1Char(':'));
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    txt_Length->setValidator(digits);
    txt_NumPersonnel->setValidator(digits);
}

void frmDataEntry::buildRosterPanel() {
    auto* v = new QVBoxLayout(fra_details);
    auto* g = new QGridLayout;
    v->addLayout(g);
    txtRequestNumber = box(fra_details, QStringLiteral("txtRequestNumber"), 20);
    txtLastName = box(fra_details, QStringLiteral("txtLastName"), 30);
    txtFirstName = box(fra_details, QStringLiteral("txtFirstName"), 20);
    chkLeader = forms::named(new QCheckBox(fra_details), QStringLiteral("chkLeader"));
    cboKind = forms::named(new forms::DataCombo(fra_details), QStringLiteral("cboKind"));
    cboStatus = forms::named(new forms::DataCombo(fra_details), QStringLiteral("cboStatus"));
    cboKind->setLimitToList(false);
    cboStatus->setLimitToList(false);
    const std::pair<const char*, QWidget*> rows[] = {{"* Request Number:", txtRequestNumber},
                                                     {"* Last Name:", txtLastName},
                                                     {"* First Name:", txtFirstName},
                                                     {"Leader:", chkLeader},
                                                     {"* Kind:", cboKind},
                                                     {"* Status:", cboStatus}};
    int r = 0;
    for (const auto& [caption, control] : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(caption), fra_details), r, 0);
        g->addWidget(control, r, 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    cmdClear =
        forms::named(new QPushButton(QStringLiteral("Clear"), fra_details), QStringLiteral("cmdClear"));
    cmdSave = forms::named(new QPushButton(QStringLiteral("Save"), fra_details), QStringLiteral("cmdSave"));
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdSave);
    v->addLayout(buttons);
    grd_persons = forms::named(new forms::Grid(fra_details), QStringLiteral("grd_persons"));
    m_personsRows = new forms::ArrayRowSource(&aPersonsgrid, this);
    m_personsRows->setFieldNames({QStringLiteral("RequestNumber"), QStringLiteral("Leader"),
                                  QStringLiteral("LastName"), QStringLiteral("FirstName"),
                                  QStringLiteral("PersonID"), QStringLiteral("kindcode"),
                                  QStringLiteral("pstatus")});
    aPersonsgrid.redim(0, -1, 0, 6);
    grd_persons->setRowSource(m_personsRows);
    const char* captions[] = {"Request Number", "Leader", "Last Name", "First Name",
                              "PersonID",       "Kind",   "Status"};
    for (int c = 0; c < 7; ++c)
        grd_persons->addColumn(QString::fromLatin1(captions[c]));
    grd_persons->column(0)->setWidth(1400);
    grd_persons->column(1)->setWidth(600);
    grd_persons->column(1)->setCheckBox(true);
    grd_persons->column(1)->setAlignment(forms::GridColumn::Align::Center);
    grd_persons->column(4)->setVisible(false);
    grd_persons->column(5)->setWidth(800);
    grd_persons->column(6)->setWidth(700);
    grd_persons->setAllowUpdate(false);
    grd_persons->setAllowAddNew(false);
    grd_persons->setMultiSelect(true);
    grd_persons->setRecordSelectors(true);
    v->addWidget(grd_persons, 1);
    grd_equipment = forms::named(new forms::Grid(fra_details), QStringLiteral("grd_equipment"));
    grd_equipment->setAllowAddNew(true);
    grd_equipment->setVisible(false);
    v->addWidget(grd_equipment);
}

void frmDataEntry::buildButtonBar() {
    auto* h = new QHBoxLayout(els_bottom);
    cmdPrevious =
        forms::named(new QPushButton(QStringLiteral("&Previous"), els_bottom), QStringLiteral("cmdPrevious"));
    cmdNext = forms::named(new QPushButton(QStringLiteral("&Next"), els_bottom), QStringLiteral("cmdNext"));
    h->addWidget(cmdPrevious);
    h->addWidget(cmdNext);
    const char* captions[] = {"C&lear", "Sa&ve", "&Close", "A&dd S/T, T/F Component"};
    for (int i = 0; i < 4; ++i) {
        cmd_close[static_cast<size_t>(i)] = forms::named(
            new QPushButton(QString::fromLatin1(captions[i]), els_bottom), QStringLiteral("cmd_close"), i);
        h->addWidget(cmd_close[static_cast<size_t>(i)]);
        connect(cmd_close[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { cmd_close_Click(i); });
    }
    cmd_close[1]->setEnabled(false);
    cmd_close[3]->setEnabled(false);
    if (m_dispatch) cmd_close[3]->setVisible(false);
    cmd_details = forms::named(new QPushButton(m_dispatch ? kRosterCaptionDsp : kRosterCaption, els_bottom),
                               QStringLiteral("cmd_details"));
    cmd_details->setEnabled(false);
    h->addWidget(cmd_details);
    h->addStretch(1);
    h->addWidget(new QLabel(QStringLiteral("Number Rostered:"), els_bottom));
    txtNumberRostered = box(els_bottom, QStringLiteral("txtNumberRostered"));
    txtNumberRostered->setReadOnly(true);
    txtNumberRostered->setAlignment(Qt::AlignRight);
    txtNumberRostered->setMaximumWidth(forms::twipsToPixelsX(600, this));
    h->addWidget(txtNumberRostered);
}

void frmDataEntry::bindCombos() {
    struct Setup {
        forms::DataCombo* combo;
        forms::XArray* list;
        QStringList fields;
        std::vector<std::pair<QString, int>> columns; // caption, width (0 hidden, -1 unsized)
        double dropWidth;
    };
    const Setup setups[] = {
        {txt_Agency,
         &gLookupArrays.Agencies,
         {"AgencyCode", "AgencyDesc"},
         {{"Agency", 700}, {"Description", -1}},
         3600},
        {txt_IncidentName,
         &gIncidentList,
         {"IncidentName", "IncidentNumber", "IncidentID", "StartDate"},
         {{"Incident Name", 1600}, {"Incident Number", 1400}, {"Incident ID", 0}, {"StartDate", 0}},
         0},
        {txt_HomeUnit,
         &gLookupArrays.HomeUnits,
         {"HomeUnitCode", "HomeUnitDesc", "AgencyCode"},
         {{"Code", 700}, {"Description", 2500}, {"Agency", 500}},
         4200},
        {txt_DemobState,
         &gLookupArrays.States,
         {"Code", "Description"},
         {{"Code", 700}, {"Description", 1300}},
         0},
        {txt_Jetport,
         &gLookupArrays.Jetports,
         {"Code", "Description", "State"},
         {{"Code", 700}, {"Description", 2000}, {"State", 500}},
         0},
        {txt_Status,
         &gLookupArrays.Statuses,
         {"Code", "Description"},
         {{"Code", 700}, {"Description", 1300}},
         0},
        {cboStatus,
         &gLookupArrays.RosterStatuses,
         {"Code", "Description"},
         {{"Code", 700}, {"Description", 1300}},
         0},
        {txt_TravelMethod,
         &gLookupArrays.TravelMethods,
         {"Code", "Description"},
         {{"Code", 700}, {"Description", 1300}},
         0},
        {txt_Config, &gConfigChoices, {"Code", "Description"}, {{"Code", 700}, {"Description", 700}}, 2800},
        {txt_Kind,
         &gLookupArrays.Kinds,
         {"KindCode", "KindDesc", "RequestCat"},
         {{"Code", 700}, {"Description", 2600}, {"ReqCat", 700}},
         0},
        {cboKind,
         &gLookupArrays.RosterKinds,
         {"KindCode", "KindDesc", "RequestCat"},
         {{"Code", 700}, {"Description", 2600}, {"ReqCat", 700}},
         0},
    };
    for (const Setup& s : setups) {
        auto* rows = new forms::ArrayRowSource(s.list, s.combo);
        rows->setFieldNames(s.fields);
        s.combo->setRowSource(rows);
        forms::DataList* list = s.combo->list();
        list->removeColumns();
        for (size_t i = 0; i < s.columns.size(); ++i) {
            forms::GridColumn* c = list->addColumn(s.columns[i].first, s.fields[static_cast<qsizetype>(i)]);
            if (s.columns[i].second == 0) c->setVisible(false);
            if (s.columns[i].second > 0) c->setWidth(s.columns[i].second);
        }
        s.combo->setListField(s.fields.front());
        if (s.dropWidth > 0) s.combo->setDropDownWidth(s.dropWidth);
        m_lookupRows.push_back(rows);
        if (s.combo == txt_Kind) m_kindRows = rows;
        if (s.combo == cboKind) m_rosterKindRows = rows;
        // A heading click sorts the shared list by its column, as text.
        if (s.combo != txt_Config)
            connect(list, &forms::Grid::headClick, s.combo, [this, combo = s.combo, rows](int column) {
                forms::XArray* a = rows->array();
                if (a->rowCount() > 1)
                    a->quickSort(a->lowerBound(1), a->upperBound(1), a->lowerBound(2) + column, true);
                rows->reload();
                combo->rebind();
                if (combo == txt_Kind || combo == cboKind) return;
                // Every control over the same list shows the new order.
                for (forms::ArrayRowSource* other : m_lookupRows)
                    if (other != rows && other->array() == a) other->reload();
            });
    }
}

void frmDataEntry::wireHandlers() {
    auto rule = [this] { changes.change(); };
    auto ruleAndState = [this] {
        changes.change();
        SetEntryControlState(this);
    };
    for (QLineEdit* e : {txt_DemobCity, txt_Other[0], txt_Other[1], txt_Other[2], txt_vehicleid, txt_original,
                         txt_Remarks, txt_CheckinDate, txt_CheckinTime, txt_ReleaseDate, txt_ReleaseTime,
                         txt_AssignedDate, txt_AssignedTime, txt_NeededDate, txt_NeededTime})
        connect(e, &QLineEdit::textChanged, this, rule);
    for (QLineEdit* e : {txt_FirstName, txt_LastName})
        connect(e, &QLineEdit::textChanged, this, ruleAndState);
    for (QLineEdit* e : {txt_MobDate, txt_Length})
        connect(e, &QLineEdit::textChanged, this, [this] {
            lbl_DemobDate->setText(DemobDateText(txt_MobDate->text(), txt_Length->text()));
            changes.change();
        });
    connect(txt_NumPersonnel, &QLineEdit::textChanged, this, [this] { changes.countChange(); });
    connect(txt_RequestNum, &QLineEdit::textChanged, this, [this] {
        gRequestNumChanged = QStringLiteral("y");
        SetEntryControlState(this);
    });
    connect(txt_agreementid, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && text != QLatin1String("0")) agreementID_changed = QStringLiteral("y");
    });
    connect(txt_IncidentID, &QLineEdit::textChanged, this, [this] { txt_IncidentID_Change(); });
    // The incident drop-down: typed text empties the number; a chosen row fills the window.
    connect(txt_IncidentName, &QComboBox::editTextChanged, this, [this] {
        if (incidentid_changed == QLatin1String("y"))
            incidentid_changed = QStringLiteral("n");
        else
            txt_IncidentNumber->clear();
        SetEntryControlState(this);
    });
    connect(txt_IncidentName, &forms::DataCombo::itemChange, this, [this] { txt_IncidentName_Chosen(); });
    connect(txt_Kind, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text.isEmpty()) txt_KindDesc->clear();
        SetEntryControlState(this);
    });
    connect(txt_Kind, &forms::DataCombo::itemChange, this, [this] {
        const QString t = txt_Kind->text().trimmed();
        if (t.isEmpty())
            txt_KindDesc->clear();
        else if (t != strKind)
            txt_KindDesc->setText(vb::Text(txt_Kind->columnValue(QStringLiteral("KindDesc"))));
        strKind = txt_Kind->text();
        SetEntryControlState(this);
    });
    for (forms::DataCombo* c : {txt_Status, txt_Config}) {
        connect(c, &QComboBox::editTextChanged, this, [this] { SetEntryControlState(this); });
        connect(c, &forms::DataCombo::itemChange, this, [this] { SetEntryControlState(this); });
    }
    // Leaving fields.
    forms::onValidate(txt_RequestNum, [this](bool& cancel) { cancel = !txt_RequestNum_LostFocus(); });
    forms::onValidate(txt_Kind, [this](bool& cancel) { cancel = !txt_Kind_LostFocus(); });
    forms::onValidate(txt_IncidentName, [this](bool& cancel) { cancel = !txt_IncidentName_LostFocus(); });
    for (forms::DataCombo* c :
         {txt_Agency, txt_Config, txt_HomeUnit, txt_DemobState, txt_Jetport, txt_TravelMethod, txt_Status})
        forms::onValidate(c, [this, c](bool& cancel) { cancel = !LookupLostFocus(c); });
    for (QLineEdit* d : {txt_CheckinDate, txt_ReleaseDate, txt_MobDate})
        forms::onValidate(d, [this, d](bool& cancel) { cancel = !DateLostFocus(d); });
    for (QLineEdit* t : {txt_CheckinTime, txt_ReleaseTime})
        forms::onValidate(t, [this, t](bool& cancel) { cancel = !TimeLostFocus(t); });
    forms::onValidate(txt_Length, [this](bool& cancel) { cancel = !txt_Length_LostFocus(); });
    forms::onValidate(txt_NumPersonnel, [this](bool&) { txt_NumPersonnel_LostFocus(); });
    forms::onValidate(cboKind, [this](bool& cancel) { cancel = !cboKind_LostFocus(); });
    forms::onValidate(cboStatus, [this](bool& cancel) { cancel = !cboStatus_LostFocus(); });
    forms::onValidate(txtLastName, [this](bool&) { CheckDuplicatePersonName(); });
    forms::onValidate(txtFirstName, [this](bool&) { CheckDuplicatePersonName(); });
    forms::onValidate(grd_quals, [this](bool&) { CommitQuals(); });
    // Entering fields.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txt_RequestNum, txt_Kind, cboKind, txt_IncidentName, txt_Agency, txt_Config, txt_HomeUnit,
             txt_DemobState, txt_Jetport, txt_TravelMethod, txt_Status, txt_CheckinDate, txt_CheckinTime,
             txt_NumPersonnel, chkPerson, chkContractedResource, chkTrainee, chkLeader})
        w->installEventFilter(this);
    // Check boxes as the user clicks them.
    connect(chkPerson, &QCheckBox::clicked, this, [this] { chkPerson_Click(); });
    connect(chkContractedResource, &QCheckBox::clicked, this, [this] { chkContractedResource_Click(); });
    connect(chkTrainee, &QCheckBox::clicked, this, [this] { chkTrainee_Click(); });
    // Buttons.
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { cmdPrevious_Click(); });
    connect(cmd_details, &QPushButton::clicked, this, [this] { cmd_details_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdQuals, &QPushButton::clicked, this, [this] { cmdQuals_Click(); });
    // Grids.
    connect(grd_persons, &forms::Grid::selChange, this, [this] { grd_persons_SelChange(); });
    connect(grd_persons, &forms::Grid::headClick, this,
            [this](int column) { grd_persons_HeadClick(column); });
    connect(grd_quals, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        const QString code = (u.column == 0 ? vb::Text(u.newValue) : grd_quals->column(0)->text()).trimmed();
        if (code.isEmpty()) return;
        if (!codeExists(QStringLiteral("SELECT KindCode FROM L_Kind WHERE KindCode = ?"), code)) {
            entrySay(QStringLiteral("Invalid Kind Code"), QStringLiteral("Error"));
            u.cancel = true;
        }
    });
    connect(grd_quals, &forms::Grid::onAddNew, this,
            [this] { grd_quals->setColumnValue(2, txt_resourceid->text()); });
    connect(grd_quals, &forms::Grid::beforeUpdate, this, [this](bool&) {
        if (grd_quals->column(2)->text().isEmpty()) grd_quals->setColumnValue(2, txt_resourceid->text());
    });
    for (forms::Grid* g : {grd_quals, grd_persons})
        connect(g, &forms::Grid::selChange, g, [g] { g->setFocus(); });
    connect(grd_equipment, &forms::Grid::onAddNew, this, [this] {
        if (grd_equipment->column(4)->text().isEmpty()) {
            grd_equipment->setColumnValue(4, txt_resourceid->text());
            grd_equipment->setColumnValue(
                5, corvane::GetNextNumber(gCheckinConnection, QStringLiteral("EQUIPMENT"),
                                          QStringLiteral("EQUIPMENTID"), corvane::kNarrowFieldName));
        }
        if (!txt_agreementid->text().isEmpty()) grd_equipment->setColumnValue(6, txt_agreementid->text());
        grd_equipment->setColumnValue(7, AccountingID);
    });
}

bool frmDataEntry::eventFilter(QObject* watched, QEvent* event) {
    // A combo's own list closing gives it the focus back without it ever having left: reading
    // its rows again then would drop the row just picked.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == txt_RequestNum)
            txt_RequestNum_GotFocus();
        else if (watched == txt_Kind)
            txt_Kind_GotFocus();
        else if (watched == cboKind)
            cboKind_GotFocus();
        else if (auto* c = qobject_cast<forms::DataCombo*>(watched))
            ComboGotFocus(c);
        else if (watched == txt_CheckinDate || watched == txt_CheckinTime || watched == txt_NumPersonnel)
            static_cast<QLineEdit*>(watched)->selectAll();
        if (auto* check = qobject_cast<QCheckBox*>(watched)) {
            check->setAutoFillBackground(true);
            QPalette p = check->palette();
            p.setColor(QPalette::Window, p.color(QPalette::Dark));
            check->setPalette(p);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (auto* check = qobject_cast<QCheckBox*>(watched)) {
            QPalette p = check->palette();
            p.setColor(QPalette::Window, p.color(QPalette::Button));
            check->setPalette(p);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDataEntry::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void frmDataEntry::Activate() {
    txtNumberRostered->setText(QString::number(grd_persons->rowCount()));
    if (isVisible()) gDeleteContext = QStringLiteral("form");
}

void frmDataEntry::closeEvent(QCloseEvent* event) {
    if (!m_unloading && !Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}

bool frmDataEntry::Unload() {
    bool cancel = false;
    if (changes.bFormChanged &&
        forms::msgBox(QStringLiteral("Do you want to save the changes you made before closing?"),
                      forms::Buttons::YesNo, forms::Icon::Question, ProgramTitle()) == forms::Answer::Yes) {
        if (!RequiredItemsForSave(this)) {
            entrySay(QStringLiteral("In order to save, required items must be completed."));
            changes.change();
            cancel = true;
        } else if (!SaveResource(gEntryMode)) {
            cancel = true;
        }
    }
    gDemobMode = false;
    if (frmTableView* view = OpenTableView()) {
        gDeleteContext =
            view->ResourceGridShown() ? QStringLiteral("tableview") : QStringLiteral("allpersons");
        view->show();
        view->dat_tableview->refresh();
    }
    if (cancel) return false;
    aPersonsgrid.clear();
    m_personsRows->reload();
    DropHeldScan();
    m_unloading = true;
    // The next Add, Edit or Demob builds the window anew.
    if (gEntryForm == this) gEntryForm.clear();
    return true;
}

void frmDataEntry::showRosterPanel(bool shown) {
    fra_details->setVisible(shown);
    const int w = shown ? kFrame1Width + kDetailsWidth + 140 : kFrame1Width + 135;
    cmd_details->setText(shown ? kHideCaption : (m_dispatch ? kRosterCaptionDsp : kRosterCaption));
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    forms::setFixedWidthTwips(this, w);
}

void frmDataEntry::ShowContractorControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{txtContractor, txtAgreement, lblCompanyName,
                                                      lblAgreementNum, lblManage})
        w->setVisible(true);
}

void frmDataEntry::HideContractorControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{txtContractor, txtAgreement, lblCompanyName,
                                                      lblAgreementNum, lblManage})
        w->setVisible(false);
    txtContractor->clear();
    txtAgreement->clear();
}

void frmDataEntry::txt_IncidentID_Change() {
    const QString id = txt_IncidentID->text();
    if (id.isEmpty() || id == QLatin1String("0")) return;
    incidentid_changed = QStringLiteral("y");
    auto rs = gCheckinConnection->Execute(QStringLiteral("select * from incidents where IncidentId = ?"),
                                          {IdOfText(id)});
    if (rs && !rs->Eof()) {
        const QString name = vb::Text(rs->Value(QStringLiteral("IncidentName")));
        if (txt_IncidentName->text() == name)
            incidentid_changed = QStringLiteral("n");
        else
            txt_IncidentName->setText(name);
        const QVariant start = rs->Value(QStringLiteral("StartDate"));
        gIncidentStartDate = vb::IsNull(start) ? QString() : DateText(vb::CDate(start).date());
        const QString number = vb::Text(rs->Value(QStringLiteral("IncidentNumber")));
        if (!number.isEmpty()) txt_IncidentNumber->setText(number);
    } else {
        incidentid_changed = QStringLiteral("n");
    }
    gCurrentIncidentID = IdOfText(id);
}

void frmDataEntry::txt_IncidentName_Chosen() {
    const int row = txt_IncidentName->selectedRow();
    if (row < 0) return;
    const int base = gIncidentList.lowerBound(1);
    txt_IncidentNumber->setText(vb::Text(gIncidentList.value(base + row, 1)));
    SetIncidentID(vb::Text(gIncidentList.value(base + row, 2)));
    const QVariant start = gIncidentList.value(base + row, 3);
    gIncidentStartDate = vb::IsNull(start) ? QString() : DateText(vb::CDate(start).date());
    SetDefaultAccountingCode(true);
    SetEntryControlState(this);
}

bool frmDataEntry::txt_IncidentName_LostFocus() {
    const QString name = txt_IncidentName->text();
    if (name.isEmpty()) {
        entrySay(QStringLiteral("Incident Name cannot be blank"));
        return true;
    }
    const QString number = txt_IncidentNumber->text();
    auto rs = filled(number)
                  ? gCheckinConnection->Execute(
                        QStringLiteral(
                            "SELECT IncidentID FROM Incidents WHERE IncidentName = ? AND IncidentNumber = ?"),
                        {name, number})
                  : gCheckinConnection->Execute(
                        QStringLiteral("SELECT IncidentID FROM Incidents WHERE IncidentName = ?"), {name});
    bool ok = rs && !rs->Eof();
    if (!ok) {
        entrySay(QStringLiteral("Invalid incident name"), QStringLiteral("Error"));
    } else {
        const QString id = vb::Text(rs->Value(0));
        SetIncidentID(id);
        gCurrentIncidentID = IdOfText(id);
    }
    if (txt_IncidentName->text() != sText) changes.change();
    return ok;
}

void frmDataEntry::ComboGotFocus(forms::DataCombo* combo) {
    sText = combo->text();
}

void frmDataEntry::txt_RequestNum_GotFocus() {
    gRequestNumChanged = QStringLiteral("n");
    sText = txt_RequestNum->text();
}

void frmDataEntry::txt_Kind_GotFocus() {
    const QString letter = txt_RequestNum->text().left(1).toUpper();
    if (QStringLiteral("CAEO").contains(letter) && !letter.isEmpty()) {
        const forms::XArray& all = gLookupArrays.Kinds;
        std::vector<int> rows;
        for (int r = all.lowerBound(1); r <= all.upperBound(1); ++r)
            if (vb::Text(all.value(r, all.lowerBound(2) + 2)).toUpper() == letter) rows.push_back(r);
        gCategoryKinds.clear();
        gCategoryKinds.redim(0, static_cast<int>(rows.size()) - 1, 0, 2);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            for (int c = 0; c < 3; ++c)
                gCategoryKinds.setValue(i, c, all.value(rows[static_cast<size_t>(i)], all.lowerBound(2) + c));
        m_kindRows->setArray(&gCategoryKinds);
    } else {
        m_kindRows->setArray(&gLookupArrays.Kinds);
    }
    m_kindRows->reload();
    txt_Kind->rebind();
    strKind = txt_Kind->text();
    sText = txt_Kind->text();
}

void frmDataEntry::cboKind_GotFocus() {
    const QString letter = txtRequestNumber->text().isEmpty() ? txt_RequestNum->text().left(1).toUpper()
                                                              : txt_RequestNum->text().left(1).toUpper();
    const forms::XArray& all = gLookupArrays.RosterKinds;
    if (QStringLiteral("CAEO").contains(letter) && !letter.isEmpty()) {
        std::vector<int> rows;
        for (int r = all.lowerBound(1); r <= all.upperBound(1); ++r)
            if (vb::Text(all.value(r, all.lowerBound(2) + 2)).toUpper() == letter) rows.push_back(r);
        // With no kind of the category the list keeps what it had.
        if (!rows.empty()) {
            m_rosterCategoryKinds.clear();
            m_rosterCategoryKinds.redim(0, static_cast<int>(rows.size()) - 1, 0, 2);
            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                for (int c = 0; c < 3; ++c)
                    m_rosterCategoryKinds.setValue(
                        i, c, all.value(rows[static_cast<size_t>(i)], all.lowerBound(2) + c));
        }
        m_rosterKindRows->setArray(&m_rosterCategoryKinds);
    } else {
        m_rosterKindRows->setArray(&gLookupArrays.RosterKinds);
    }
    m_rosterKindRows->reload();
    cboKind->rebind();
    strKind = cboKind->text();
    sText = cboKind->text();
}

bool frmDataEntry::txt_RequestNum_LostFocus() {
    const RequestNumberEntry e = CheckRequestNumber(txt_RequestNum->text(), [](const QString& letter) {
        return codeExists(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), letter);
    });
    using O = RequestNumberEntry::Outcome;
    if (e.outcome == O::BadCategory) {
        entrySay(QString::fromLatin1(kBadCategoryMessage));
        return false;
    }
    if (e.outcome != O::Empty) {
        if (e.collection) txt_collection->setText(QStringLiteral("TRUE"));
        if (e.crew) grd_equipment->setVisible(false);
        txt_RequestNum->setText(e.text);
        if (e.outcome == O::BadCharacters) {
            entrySay(QString::fromLatin1(kBadCharactersMessage));
            return false;
        }
        if (txt_original->text().trimmed().isEmpty())
            txt_original->setText(txt_IncidentNumber->text() + QLatin1Char(' ') + e.text);
        if (gEntryMode == QLatin1String("add") && txt_NumPersonnel->text().trimmed().isEmpty() && e.overhead)
            txt_NumPersonnel->setText(QStringLiteral("1"));
        if (gRequestNumChanged == QLatin1String("y")) {
            // The resource being edited is no duplicate of itself (0 while adding).
            auto rs = gCheckinConnection->Execute(
                QStringLiteral("SELECT ResourceID FROM Resources WHERE RequestNumber = ? AND IncidentID = ? "
                               "AND ResourceID <> ?"),
                {e.text, IdOfText(txt_IncidentID->text()), IdOfText(txt_resourceid->text())});
            if (rs && !rs->Eof())
                entrySay(QStringLiteral(
                    "Warning - This request number is already in the database for this incident."));
        }
        gRequestNumChanged = QStringLiteral("n");
    }
    if (txt_RequestNum->text() != sText) changes.change();
    return true;
}

bool frmDataEntry::txt_Kind_LostFocus() {
    const bool ok = ValidateKindCode();
    if (txt_Kind->text() != sText) changes.change();
    return ok;
}

bool frmDataEntry::LookupLostFocus(forms::DataCombo* combo) {
    struct Lookup {
        forms::DataCombo* combo;
        const char* sql;
        const char* message;
    };
    const Lookup lookups[] = {
        {txt_Agency, "SELECT AgencyCode FROM L_Agency WHERE AgencyCode = ?", "Invalid agency code"},
        {txt_Config, "SELECT Code FROM L_Config WHERE Code = ?", "Invalid configuration code"},
        {txt_HomeUnit, "SELECT HomeUnitCode FROM L_HomeUnit WHERE HomeUnitCode = ?",
         "Invalid home unit code"},
        {txt_DemobState, "SELECT Code FROM L_State WHERE Code = ?", "Invalid demob state code"},
        {txt_Jetport, "SELECT Code FROM L_Jetport WHERE Code = ?", "Invalid jetport code"},
        {txt_TravelMethod, "SELECT Code FROM l_TravelMethod WHERE Code = ?", "Invalid travel method code"},
        {txt_Status, "SELECT Code FROM L_Status WHERE Code = ?", "Invalid status code"},
    };
    bool ok = true;
    for (const Lookup& l : lookups) {
        if (l.combo != combo) continue;
        if (combo == txt_Agency && combo->text() != combo->text().trimmed())
            combo->setText(combo->text().trimmed());
        const QString text = combo->text();
        if (!text.trimmed().isEmpty()) {
            bool found = codeExists(QString::fromLatin1(l.sql), text);
            // A stand-alone resource takes no component configuration.
            if (found && combo == txt_Config && IdOfText(txt_parentid->text()) <= 0 &&
                text.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
                found = false;
            if (!found) {
                entrySay(QString::fromLatin1(l.message), QStringLiteral("Error"));
                ok = false;
            }
        }
    }
    if (combo->text() != sText) changes.change();
    if (combo == txt_Status) SetEntryControlState(this);
    return ok;
}

bool frmDataEntry::DateLostFocus(QLineEdit* box) {
    if (box->text().trimmed().isEmpty()) return true;
    const QString expanded = ExpandDateShorthand(box->text(), QDate::currentDate().year());
    if (expanded != box->text()) box->setText(expanded);
    const auto date = DateOfText(box->text());
    if (box == txt_MobDate) {
        if (!date) {
            entrySay(QStringLiteral("Invalid Last Mobilization Date"));
            box->selectAll();
            return false;
        }
        box->setText(DateText(*date));
        return true;
    }
    if (!date) {
        entrySay(box == txt_CheckinDate ? QStringLiteral("Invalid Checkin Date")
                                        : QStringLiteral("Invalid Release Date"));
        box->selectAll();
        return false;
    }
    if (box == txt_ReleaseDate && IdOfText(txt_resourceid->text()) != 0) {
        corvane::Functions functions;
        if (!functions.IsReleaseDateOkay(gCheckinConnection, IdOfText(txt_resourceid->text()), box->text())) {
            box->clear();
            return false;
        }
        box->setText(DateText(*date));
        return true;
    }
    // A message of the check keeps the focus in the box.
    return CheckDateField(box);
}

bool frmDataEntry::TimeLostFocus(QLineEdit* box) {
    if (box->text().trimmed().isEmpty()) return true;
    const QString expanded = ExpandTimeShorthand(box->text());
    if (expanded != box->text()) box->setText(expanded);
    if (IsTimeText(box->text())) return true;
    entrySay(box == txt_CheckinTime ? QStringLiteral("Invalid Checkin Time")
                                    : QStringLiteral("Invalid Release Time"));
    box->selectAll();
    return false;
}

bool frmDataEntry::txt_Length_LostFocus() {
    if (!LengthTooLong(txt_Length->text())) return true;
    entrySay(QStringLiteral("The length of assignment cannot exceed 32,767"));
    txt_Length->selectAll();
    return false;
}

void frmDataEntry::txt_NumPersonnel_LostFocus() {
    if (txt_NumPersonnel->text().trimmed().isEmpty()) txt_NumPersonnel->setText(QStringLiteral("0"));
}

bool frmDataEntry::cboKind_LostFocus() {
    const QString t = cboKind->text().trimmed();
    if (t.isEmpty() ||
        codeExists(QStringLiteral("SELECT KindCode FROM L_Kind WHERE KindCode = ?"), cboKind->text()))
        return true;
    entrySay(QStringLiteral("Invalid Kind Code"), QStringLiteral("Error"));
    return false;
}

bool frmDataEntry::cboStatus_LostFocus() {
    if (cboStatus->text().isEmpty() ||
        codeExists(QStringLiteral("SELECT Code FROM L_Status WHERE Code = ?"), cboStatus->text()))
        return true;
    entrySay(QStringLiteral("Invalid status code"), QStringLiteral("Error"));
    return false;
}

void frmDataEntry::chkPerson_Click() {
    if (chkPerson->isChecked()) {
        lblFirstName->setText(QStringLiteral("* First Name"));
        txt_LastName->setVisible(true);
        lblLastName->setVisible(true);
        if (!txt_FirstName->text().isEmpty()) {
            const auto [last, first] = SplitPersonName(txt_FirstName->text());
            txt_LastName->setText(last);
            txt_FirstName->setText(first);
        }
        if (txt_NumPersonnel->text().trimmed().isEmpty() && gEntryMode == QLatin1String("add"))
            txt_NumPersonnel->setText(QStringLiteral("1"));
    } else {
        lblFirstName->setText(m_dispatch ? QStringLiteral("* Res Assigned:")
                                         : QStringLiteral("* Resource Name:"));
        txt_LastName->setVisible(false);
        lblLastName->setVisible(false);
        if (!txt_LastName->text().isEmpty())
            txt_FirstName->setText(txt_LastName->text() + QStringLiteral(", ") + txt_FirstName->text());
    }
    SetEntryControlState(this);
    changes.change();
    chkPerson->setFocus();
}

void frmDataEntry::chkContractedResource_Click() {
    if (chkContractedResource->isChecked())
        ShowContractorControls();
    else
        HideContractorControls();
    changes.change();
    chkContractedResource->setFocus();
}

void frmDataEntry::chkTrainee_Click() {
    changes.change();
}

void frmDataEntry::SetIncidentID(const QString& id) {
    if (txt_IncidentID->text() == id)
        txt_IncidentID_Change();
    else
        txt_IncidentID->setText(id);
}

void frmDataEntry::BindResourceRows(qint32 resourceId) {
    dat_equipment->setRecordSource(QStringLiteral("select * from equipment where ResourceId = ?"),
                                   {resourceId});
    dat_quals->setRecordSource(QStringLiteral("select * from quals where ResourceId = ?"), {resourceId});
    dat_equipment->refresh();
    dat_quals->refresh();
}

void frmDataEntry::ReloadRoster() {
    m_personsRows->reload();
    grd_persons->rebind();
}

bool frmDataEntry::CommitQuals() {
    if (!grd_quals->hasPendingChanges() || grd_quals->column(0)->text().trimmed().isEmpty()) return true;
    return grd_quals->update();
}

// ---- roster ----

void frmDataEntry::PopulatePersonsGrid() {
    const qint32 id = IdOfText(txt_resourceid->text());
    auto rs = gCheckinConnection->Execute(
        QStringLiteral(
            "SELECT RequestNumber, Leader, LastName, FirstName, PersonID, KindCode, PStatus FROM Persons "
            "WHERE ResourceID = ?"),
        {id});
    if (!rs)
        throw vb::Error(gCheckinConnection->Errors().Number(), gCheckinConnection->Errors().Description());
    std::vector<std::vector<QVariant>> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<QVariant> row;
        for (int c = 0; c < 7; ++c)
            row.push_back(rs->Value(c));
        // The leader reads -1 so that the heading sort puts the leader first.
        row[1] = vb::IsNull(row[1]) || vb::CLng(row[1]) == 0 ? 0 : -1;
        rows.push_back(std::move(row));
    }
    aPersonsgrid.clear();
    aPersonsgrid.redim(0, static_cast<int>(rows.size()) - 1, 0, 6);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 7; ++c)
            aPersonsgrid.setValue(r, c, rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    m_personsRows->reload();
    grd_persons->rebind();
    if (grd_persons->rowCount() > 0) grd_persons->setRow(0);
    cmdClear_Click();
    txtNumberRostered->setText(QString::number(grd_persons->rowCount()));
}

void frmDataEntry::cmdClear_Click() {
    cboKind->setText(txt_Kind->text());
    cboStatus->setText(gDemobMode ? QStringLiteral("D") : txt_Status->text());
    txtRequestNumber->setText(txt_RequestNum->text());
    txtLastName->clear();
    txtFirstName->clear();
    chkLeader->setChecked(false);
    iPersonID = 0;
    grd_persons->clearSelectedRows();
    if (grd_persons->rowCount() > 0 && grd_persons->row() != 0) grd_persons->setRow(0);
}

void frmDataEntry::cmd_details_Click() {
    if (fra_details->isVisible()) {
        showRosterPanel(false);
        gRosterOpen = false;
        grd_persons->clearSelectedRows();
        return;
    }
    if (changes.bFormChanged) {
        if (!entryAsk(QStringLiteral("To roster a person, the resource must be saved.\nSave now?"))) return;
        if (!SaveResource(gEntryMode)) return;
    }
    cmdClear_Click();
    showRosterPanel(true);
    gRosterOpen = true;
    txtRequestNumber->setFocus();
    txtRequestNumber->setCursorPosition(static_cast<int>(txtRequestNumber->text().size()));
}

void frmDataEntry::ToggleRoster() {
    if (!gRosterOpen) return;
    showRosterPanel(cmd_details->isEnabled());
}

void frmDataEntry::cmdSave_Click() {
    if (txtRequestNumber->text().trimmed().isEmpty()) {
        entrySay(
            QStringLiteral("Please enter a Request Number.\nIf unknown, enter the request category and zero "
                           "(example: C-0,O-0)."));
        txtRequestNumber->setFocus();
        return;
    }
    const RequestNumberEntry e = CheckRequestNumber(txtRequestNumber->text(), [](const QString& letter) {
        return codeExists(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), letter);
    });
    if (e.outcome == RequestNumberEntry::Outcome::BadCategory) {
        entrySay(QString::fromLatin1(kBadCategoryMessage));
        txtRequestNumber->selectAll();
        txtRequestNumber->setFocus();
        return;
    }
    txtRequestNumber->setText(e.text);
    if (e.outcome == RequestNumberEntry::Outcome::BadCharacters) {
        entrySay(QString::fromLatin1(kBadCharactersMessage));
        txtRequestNumber->setFocus();
        return;
    }
    const QString number = txtRequestNumber->text();
    if (number.contains(QLatin1Char('.'))) {
        QString sql =
            QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ? AND RequestNumber = ?");
        QVariantList params{IdOfText(txt_resourceid->text()), number};
        if (iPersonID != 0 && grd_persons->row() >= 0) {
            sql += QStringLiteral(" AND PersonID <> ?");
            params << grd_persons->cellValue(grd_persons->row(), 4);
        }
        auto rs = gCheckinConnection->Execute(sql, params);
        if (rs && !rs->Eof() &&
            forms::msgBox(QStringLiteral("Warning - The request number ") + number +
                              QStringLiteral(" is already being used for this resource."),
                          forms::Buttons::OKCancel, forms::Icon::Exclamation,
                          ProgramTitle()) != forms::Answer::OK) {
            txtRequestNumber->selectAll();
            txtRequestNumber->setFocus();
            return;
        }
    }
    SavePerson();
    txtRequestNumber->setFocus();
    txtRequestNumber->setCursorPosition(static_cast<int>(txtRequestNumber->text().size()));
}

bool frmDataEntry::SavePerson() {
    for (const QString& t : {txtRequestNumber->text(), txtLastName->text(), txtFirstName->text(),
                             cboKind->text(), cboStatus->text()})
        if (t.trimmed().isEmpty()) {
            entrySay(QStringLiteral("In order to save, all required fields must be filled in."));
            return false;
        }
    const qint32 resourceId = IdOfText(txt_resourceid->text());
    // Questions first: nothing is written while a box is open.
    std::vector<QVariant> formerLeaders;
    if (grd_persons->rowCount() > 0 && chkLeader->isChecked()) {
        for (int r = aPersonsgrid.lowerBound(1); r <= aPersonsgrid.upperBound(1); ++r) {
            const QVariant leader = aPersonsgrid.value(r, 1);
            const QVariant person = aPersonsgrid.value(r, 4);
            if (vb::IsNull(leader) || vb::CLng(leader) == 0 || vb::CLng(person) == iPersonID) continue;
            if (entryAsk(QStringLiteral(
                    "A leader already exists for this resource.  Do you want to change the leader?")))
                formerLeaders.push_back(person);
            else
                chkLeader->setChecked(false);
        }
    }
    const bool leader = chkLeader->isChecked();
    QString failure;
    bool vanished = false;
    {
        ado::Transaction tx(gCheckinConnection);
        try {
            auto run = [&](const QString& sql, const QVariantList& params) {
                if (!gCheckinConnection->Execute(sql, params))
                    throw vb::Error(gCheckinConnection->Errors().Number(),
                                    gCheckinConnection->Errors().Description());
            };
            if (leader)
                for (const QVariant& person : formerLeaders) {
                    run(QStringLiteral("UPDATE Persons SET Leader = 0 WHERE PersonID = ?"), {person});
                    run(QStringLiteral("UPDATE Persons SET LeaderID = NULL WHERE PersonID = ?"), {person});
                }
            auto rs = ado::Recordset::create();
            if (!rs->Open(QStringLiteral("SELECT * FROM Persons WHERE PersonID = ?"), gCheckinConnection,
                          {iPersonID}, ado::CursorType::Static, ado::LockType::Optimistic))
                throw vb::Error(rs->Errors().Number(), rs->Errors().Description());
            qint32 personId = iPersonID;
            if (personId == 0) {
                personId = corvane::GetNextNumber(gCheckinConnection, QStringLiteral("PERSONS"),
                                                  QStringLiteral("PERSONID"), corvane::kNarrowFieldName);
                const bool crewOrEquipment = txt_RequestNum->text().startsWith(QLatin1Char('C')) ||
                                             txt_RequestNum->text().startsWith(QLatin1Char('E'));
                rs->AddNew();
                rs->SetValue(QStringLiteral("PersonID"), personId);
                rs->SetValue(QStringLiteral("SSN"), QStringLiteral("999999999"));
                rs->SetValue(QStringLiteral("AgencyCode"), crewOrEquipment ? txt_Agency->text() : QString());
                rs->SetValue(QStringLiteral("AccountingID"), AccountingID);
                rs->SetValue(QStringLiteral("OverheadID"), 0);
                rs->SetValue(QStringLiteral("Rate"), 0);
                for (const char* f : {"MailAddr1", "MailAddr2", "City", "State", "ZipCode", "Phone",
                                      "FaxPhone", "Area", "Class", "PointOfHire", "FedCode", "Remarks"})
                    rs->SetValue(QString::fromLatin1(f), QString());
            } else if (rs->Eof()) {
                vanished = true;
                throw vb::Error(0, QString());
            }
            rs->SetValue(QStringLiteral("ResourceID"), resourceId);
            rs->SetValue(QStringLiteral("LastName"), txtLastName->text());
            rs->SetValue(QStringLiteral("FirstName"), txtFirstName->text());
            rs->SetValue(QStringLiteral("RequestNumber"), txtRequestNumber->text());
            rs->SetValue(QStringLiteral("Leader"), leader ? 1 : 0);
            rs->SetValue(QStringLiteral("LeaderID"), leader ? resourceId : 0);
            rs->SetValue(QStringLiteral("PStatus"), cboStatus->text());
            rs->SetValue(QStringLiteral("KindCode"), cboKind->text());
            if (!rs->Update()) throw vb::Error(rs->Errors().Number(), rs->Errors().Description());
            if (!tx.commit())
                throw vb::Error(gCheckinConnection->Errors().Number(),
                                gCheckinConnection->Errors().Description());
        } catch (const vb::Error& e) {
            failure = e.description();
        }
    }
    if (vanished) {
        entrySay(QStringLiteral("This person is no longer on the roster; the roster is read again."));
        PopulatePersonsGrid();
        return false;
    }
    if (!failure.isEmpty()) {
        entrySay(failure);
        return false;
    }
    PopulatePersonsGrid();
    return true;
}

void frmDataEntry::CheckDuplicatePersonName() {
    const QString last = txtLastName->text().trimmed();
    const QString first = txtFirstName->text().trimmed();
    if (last.isEmpty() && first.isEmpty()) return;
    QString sql = QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ? AND PersonID <> ? AND ");
    QVariantList params{IdOfText(txt_resourceid->text()), iPersonID};
    if (!last.isEmpty() && !first.isEmpty()) {
        sql += QStringLiteral("FirstName = ? AND LastName = ?");
        params << first << last;
    } else if (!last.isEmpty()) {
        sql += QStringLiteral("LastName = ? AND (FirstName = '' OR FirstName IS NULL)");
        params << last;
    } else {
        sql += QStringLiteral("FirstName = ? AND (LastName = '' OR LastName IS NULL)");
        params << first;
    }
    auto rs = gCheckinConnection->Execute(sql, params);
    if (!rs || rs->Eof()) return;
    const QString both = first + QLatin1Char(' ') + last;
    if (!entryAsk(both +
                  QStringLiteral(" is already assigned to this resource.\nDo you want to add another ") +
                  both + QLatin1Char('?'))) {
        txtLastName->clear();
        txtFirstName->clear();
        txtLastName->setFocus();
    }
}

void frmDataEntry::grd_persons_SelChange() {
    const QVariantList selected = grd_persons->selectedBookmarks();
    if (selected.size() == 1) {
        const int row = grd_persons->rowOfBookmark(selected.front());
        iPersonID = vb::CLng(vb::Nz(grd_persons->cellValue(row, 4)));
        txtRequestNumber->setText(vb::Text(grd_persons->cellValue(row, 0)));
        txtLastName->setText(vb::Text(grd_persons->cellValue(row, 2)));
        txtFirstName->setText(vb::Text(grd_persons->cellValue(row, 3)));
        const QVariant leader = grd_persons->cellValue(row, 1);
        chkLeader->setChecked(!vb::IsNull(leader) && vb::CLng(leader) != 0);
        cboKind->setText(vb::Text(grd_persons->cellValue(row, 5)));
        cboStatus->setText(vb::Text(grd_persons->cellValue(row, 6)));
    } else if (selected.size() > 1) {
        iPersonID = 0;
        txtRequestNumber->setText(txt_RequestNum->text());
        txtLastName->clear();
        txtFirstName->clear();
        chkLeader->setChecked(false);
        cboKind->setText(txt_Kind->text());
        cboStatus->setText(txt_Status->text());
    }
    if (!selected.isEmpty())
        for (QWidget* w : std::initializer_list<QWidget*>{txtRequestNumber, txtLastName, txtFirstName,
                                                          chkLeader, cboKind, cboStatus, cmdClear, cmdSave})
            w->setEnabled(selected.size() == 1);
    grd_persons->setFocus();
}

void frmDataEntry::SortRosterByRequestNumber() {
    if (grd_persons->rowCount() == 0) return;
    QStringList numbers;
    for (int r = aPersonsgrid.lowerBound(1); r <= aPersonsgrid.upperBound(1); ++r)
        numbers << vb::Text(aPersonsgrid.value(r, 0));
    const std::vector<int> order = RosterOrderByRequestNumber(numbers);
    forms::XArray sorted(0, aPersonsgrid.rowCount() - 1, 0, 6);
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        for (int c = 0; c < 7; ++c)
            sorted.setValue(
                i, c, aPersonsgrid.value(aPersonsgrid.lowerBound(1) + order[static_cast<size_t>(i)], c));
    aPersonsgrid = sorted;
}

void frmDataEntry::grd_persons_HeadClick(int column) {
    grd_persons->clearSelectedRows();
    cmdClear_Click();
    if (grd_persons->rowCount() == 0) return;
    if (column == 0) {
        SortRosterByRequestNumber();
    } else {
        // The leader as a number, the others as text.
        const int lower = aPersonsgrid.lowerBound(1);
        std::vector<int> order(static_cast<size_t>(aPersonsgrid.rowCount()));
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            order[static_cast<size_t>(i)] = lower + i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QVariant va = aPersonsgrid.value(a, column), vb2 = aPersonsgrid.value(b, column);
            if (column == 1) return vb::CDbl(vb::Nz(va)) < vb::CDbl(vb::Nz(vb2));
            return vb::Text(va).compare(vb::Text(vb2), Qt::CaseInsensitive) < 0;
        });
        forms::XArray sorted(0, aPersonsgrid.rowCount() - 1, 0, 6);
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            for (int c = 0; c < 7; ++c)
                sorted.setValue(i, c, aPersonsgrid.value(order[static_cast<size_t>(i)], c));
        aPersonsgrid = sorted;
    }
    m_personsRows->reload();
    grd_persons->rebind();
    grd_persons->setRow(0);
}

} // namespace tovan
