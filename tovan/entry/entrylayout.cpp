// The entry window's controls: the resource page, the roster panel, the button bar, the
// lookups bound to them and the handlers wired to each.

#include "tovan/entry/entryform.h"
#include "tovan/entry/entryparts.h"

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

// Turns an empty window into a working one in a single pass that the constructor starts through
// build(). The panels come first because they create the widgets that the member pointers name;
// the data sources, the lookup lists and the signal handlers then attach to those widgets, so the
// order of the steps cannot be changed freely. The lists shown in the drop-downs live in global
// arrays that this code points at and does not own. From the handlers on, each edit flows into the
// change flags, the hidden id boxes or SetEntryControlState, which the save and the close question
// build on.
constexpr int kWindowHeight = 8805;

// Makes a named text box. A maxLength of 0 means no typing limit is set, which the date boxes and
// the hidden id boxes rely on.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 0) {
    auto* e = forms::named(new QLineEdit(parent), name);
    if (maxLength > 0) forms::limitTyping(e, maxLength);
    return e;
}

// A one-line panel marks a text longer than its width with an ellipsis.
QLabel* framed(QWidget* parent, const QString& name, bool oneLine = true) {
    // Pass oneLine as false for a panel that wraps its text over several lines, as lblQuals2 does;
    // an elided label would cut that text instead.
    auto* l = forms::named(oneLine ? new forms::ElidedLabel(parent) : new QLabel(parent), name);
    // A sunken panel's light right and bottom edges vanish on the window's colour; the styled
    // panel is outlined on every side, as a text box is.
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    // 285 twips are 19 pixels at 96 dots per inch (15 twips to a pixel). The minimum keeps a panel
    // that has no text yet about as tall as a text box.
    l->setMinimumHeight(forms::twipsToPixelsY(285, parent));
    return l;
}

} // namespace

// Must run once, before other methods touch the window: until it returns, some of the control
// pointers are still null. The panels are built ahead of the data sources because grd_quals and
// grd_equipment are created there and only bound to their rows here.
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
    // Both panels have a fixed width, and showRosterPanel works out the window's width from the
    // same two constants. A panel sized in another way would no longer fit the window that method
    // sets.
    forms::setFixedWidthTwips(Frame1, kFrame1Width);
    forms::setFixedWidthTwips(fra_details, kDetailsWidth);
    els_bottom = forms::named(new QWidget(this), QStringLiteral("els_bottom"));
    outer->addWidget(els_bottom);
    buildButtonBar();

    // Hidden data sources.
    dat_KindCode = forms::named(new forms::DataControl(this), QStringLiteral("dat_KindCode"));
    dat_quals = forms::named(new forms::DataControl(this), QStringLiteral("dat_quals"));
    dat_equipment = forms::named(new forms::DataControl(this), QStringLiteral("dat_equipment"));
    // The three sources are children of the window and serve only as suppliers of rows, so they
    // are hidden at once. Each one needs the connection before it is refreshed below.
    for (forms::DataControl* d : {dat_KindCode, dat_quals, dat_equipment}) {
        d->setVisible(false);
        d->setConnection(gCheckinConnection);
    }
    // The condition drops kinds with an empty code, and also those whose code is null, because in
    // SQL a comparison with null is never true.
    dat_KindCode->setRecordSource(
        QStringLiteral("SELECT KindCode, KindDesc FROM L_Kind WHERE NOT KindCode = '' ORDER BY KindCode"));
    // This source only feeds the pick list of the quals grid, so its rows are never to be written
    // back.
    dat_KindCode->setLockType(ado::LockType::ReadOnly);
    // Resource 0 stands for no resource, so both grids start with their columns known and no rows.
    // BindResourceRows later replaces these two statements with ones that take the resource's id,
    // and refreshes them.
    dat_quals->setRecordSource(QStringLiteral("Select * from quals where resourceid = 0"));
    dat_equipment->setRecordSource(QStringLiteral("select * from equipment where resourceid = 0"));
    // With no connection the sources keep their statements but are not read, so the window can
    // still be built. The pick list and the two grids then stay empty until something refreshes
    // them.
    if (gCheckinConnection) {
        dat_KindCode->refresh();
        dat_quals->refresh();
        dat_equipment->refresh();
    }
    // The drop-down shows code and description side by side, but the list field is KindCode,
    // because the code is what a quals row stores.
    grd_KindCode = new forms::GridDropDown(QStringLiteral("grd_KindCode"), this);
    grd_KindCode->setRowSource(dat_KindCode->rows());
    grd_KindCode->setListField(QStringLiteral("KindCode"));
    grd_KindCode->addColumn(QStringLiteral("Code"), QStringLiteral("KindCode"), 800);
    grd_KindCode->addColumn(QStringLiteral("Description"), QStringLiteral("KindDesc"), 2600);
    grd_quals->setRowSource(dat_quals->rows());
    // Hands the source a way to write the row still being edited in its grid. Leaving the grid
    // calls the same update() through CommitQuals; grd_equipment gets its own commit below.
    dat_quals->addBoundCommit(grd_quals, [this] { return grd_quals->update(); });
    grd_quals->addColumn(QStringLiteral("Quals"), QStringLiteral("KindCode"))->setWidth(800);
    grd_quals->column(0)->setDropDown(grd_KindCode);
    forms::GridColumn* trainee = grd_quals->addColumn(QStringLiteral("Trainee"), QStringLiteral("Trainee"));
    // The field behind this column holds text, not a yes or no: a ticked box is stored as T.
    trainee->setCheckBox(true);
    trainee->setCheckValues(QStringLiteral("T"), QString());
    trainee->setAlignment(forms::GridColumn::Align::Center);
    // Hidden, but it has to stay at index 2: the quals handlers in wireHandlers write the
    // resource's id into the row by that number.
    grd_quals->addColumn(QStringLiteral("ResourceID"), QStringLiteral("ResourceID"))->setVisible(false);
    grd_equipment->setRowSource(dat_equipment->rows());
    dat_equipment->addBoundCommit(grd_equipment, [this] { return grd_equipment->update(); });
    // The order fixes the column numbers that the grid's onAddNew handler uses: ResourceID is 4,
    // EquipmentID 5, AgreementID 6 and AccountingID 7. A new field belongs at the end, or those
    // numbers have to change with it.
    const std::pair<const char*, const char*> equipment[] = {
        {"     Ground Support Num.", "GroundSupportNumber"},
        {"Make", "Make"},
        {"Model", "Model"},
        {"Vehicle ID/ License", "UniqueEquipmentName"},
        {"ResourceID", "ResourceID"},
        {"EquipmentID", "EquipmentID"},
        {"AgreementID", "AgreementID"},
        {"AccountingID", "AccountingID"}};
    // Fields whose name ends in ID are keys and are hidden. The test reads the field, not the
    // caption: "Vehicle ID/ License" stays visible because its field is UniqueEquipmentName. Upper
    // and lower case count, so a key named with "Id" would be shown.
    for (const auto& [caption, field] : equipment)
        grd_equipment->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field))
            ->setVisible(QString::fromLatin1(field).endsWith(QLatin1String("ID")) ? false : true);

    // The lists are bound before a single handler is connected, so what the binding does to the
    // boxes cannot run a handler or mark the new window as changed.
    bindCombos();
    wireHandlers();

    // Key preview: typed letters arrive as capitals.
    auto* preview = new forms::KeyPreview(this);
    // The key arrives by reference, so changing it here changes what the focused box receives: 'a'
    // (97) becomes 'A' (65). Only the 26 plain letters are shifted; digits, signs and accented
    // letters pass as typed. Text set from code does not come this way and keeps its case.
    preview->keyPress = [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
    };
    // The window opens with the roster hidden. This call also fixes the window's width, so it has
    // to come before the resize below, which keeps that width and sets only the height.
    showRosterPanel(false);
    // 8805 twips are 587 pixels at 96 dots per inch.
    resize(width(), forms::twipsToPixelsY(kWindowHeight, this));
    if (frmMain* main = MainForm()) {
        const QRect m = main->frameGeometry();
        // The window is centred as if the roster were already open, so it sits left of centre at
        // first and widens to the right into the room kept for it.
        const int full = forms::twipsToPixelsX(kFrame1Width + kDetailsWidth + 135, this);
        // Centres the window on the main window's height, using the height just set. A main window
        // at top 100 and 500 high with a 587 high entry window gives 100 + (500 - 587) / 2 = 57.
        // At top 0 the result would be -43, and the limit of 0 keeps the title bar on the screen.
        const int top = std::max(0, m.top() + (m.height() - height()) / 2);
        const int left = std::max(0, m.left() + (m.width() - full) / 2);
        move(left, top);
    }
}

// Lays the fields out on a grid of four columns, two label and control pairs to a row. The row
// counter is moved on by hand: a missing ++row puts two pairs on top of each other. Fields of both
// modes are created whichever window this is, and the other mode's are hidden at the end, so other
// methods find no null pointer for a field their window lacks.
void frmDataEntry::buildResourcePanel() {
    auto* g = new QGridLayout(Frame1);
    g->setVerticalSpacing(2);
    int row = 0;
    // Puts a caption and its control into the current row: pair column 0 fills grid columns 0 and
    // 1, pair column 1 fills 2 and 3. Pass a label of your own when it must stay reachable as a
    // member. The label is returned so that the caller can hide it together with its control.
    auto pair = [&](int column, const QString& caption, QWidget* control, QLabel* label = nullptr) {
        QLabel* l = label ? label : new QLabel(caption, Frame1);
        if (label) l->setText(caption);
        g->addWidget(l, row, column * 2);
        g->addWidget(control, row, column * 2 + 1);
        return l;
    };
    auto combo = [&](const QString& name) {
        auto* c = forms::named(new forms::DataCombo(Frame1), name);
        // Text that is not in the list may be typed and stays in the box; the leaving handlers
        // connected in wireHandlers decide what becomes of it.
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
    // These boxes are never shown or placed in the layout. They carry ids as text, and being line
    // edits they announce a change: textChanged of txt_IncidentID and of txt_agreementid runs
    // handlers, which a plain member variable could not do.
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
    // A long description would widen its column and narrow the other's boxes: it takes the
    // width the column's boxes give it.
    txt_KindDesc->setSizePolicy(QSizePolicy::Ignored, txt_KindDesc->sizePolicy().verticalPolicy());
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
    // The grid takes columns 1 and 2, leaving column 3 to the hint beside it. The box in its
    // trailing blank row starts a new qualification, which the onAddNew handler ties to the
    // resource.
    grd_quals = forms::named(new forms::Grid(Frame1), QStringLiteral("grd_quals"));
    grd_quals->setAllowAddNew(true);
    grd_quals->setKeepRefusedRow(true);
    grd_quals->setMinimumHeight(forms::twipsToPixelsY(1100, this));
    g->addWidget(grd_quals, row, 1, 1, 2);
    lblQuals2 = framed(Frame1, QStringLiteral("lblQuals2"), false);
    lblQuals2->setText(QStringLiteral("To save correctly, move off current row"));
    lblQuals2->setWordWrap(true);
    g->addWidget(lblQuals2, row, 3);
    cmdQuals =
        forms::named(new QPushButton(QStringLiteral("Add &Quals"), Frame1), QStringLiteral("cmdQuals"));
    // The button lies in the grid's first cell. QGridLayout allows this and draws the widgets over
    // each other, so visibility decides which of the two the clerk sees.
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
    // Holds what is typed or scanned whole, so that a longer number is refused, not cut.
    txt_NumPersonnel = box(Frame1, QStringLiteral("txt_NumPersonnel"));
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
    // Collects what the dispatch window must not show. A control and its label both have to be
    // listed, or one of them is left standing alone. The Other boxes, the travel method and the
    // vehicle id are added as they are created below.
    std::vector<QWidget*> incidentOnly = {configLabel, txt_Config,      lblQuals,     grd_quals,
                                          lblQuals2,   cmdQuals,        checkinLabel, txt_CheckinDate,
                                          timeLabel,   txt_CheckinTime, mobLabel,     txt_MobDate,
                                          lengthLabel, txt_Length,      demobLabel,   lbl_DemobDate};
    // Other 1 goes to the left pair and Other 2 to the right, after which the row moves on; Other
    // 3 then stands at the left of the next row, and Travel Method fills the place to its right.
    // Changing the number of boxes would therefore disturb Travel Method too.
    for (int i = 0; i < 3; ++i) {
        txt_Other[static_cast<size_t>(i)] = box(Frame1, QStringLiteral("txt_Other%1").arg(i + 1), 15);
        lbl_Other[static_cast<size_t>(i)] =
            forms::named(new QLabel(Frame1), QStringLiteral("lbl_Other%1").arg(i + 1));
        // The numbered caption only holds the place; the titles from the settings replace it at
        // the end of this method.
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
    // The two boxes are filled by code only, from the contractor and agreement of the resource.
    // HideContractorControls empties them when it hides them.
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
    // On two lines, as the caption was drawn: on one it took the width of the boxes beside it.
    pair(0, QStringLiteral("Original Order/Request\nNumber:"), txt_original);
    txt_Remarks = box(Frame1, QStringLiteral("txt_Remarks"), 50);
    pair(1, QStringLiteral("Remarks:"), txt_Remarks);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("* Required Items"), Frame1), row, 0);
    // The empty row below the last one takes the spare height, so the fields stay together at the
    // top when the window is taller than they need.
    g->setRowStretch(row + 1, 1);

    // Each window shows only its own fields.
    for (QWidget* w : incidentOnly)
        if (m_dispatch) w->setVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{assignedLabel, txt_AssignedDate, assignedTimeLabel, txt_AssignedTime,
                                         neededLabel, txt_NeededDate, neededTimeLabel, txt_NeededTime})
        if (!m_dispatch) w->setVisible(false);
    // The titles are read once, while the window is built, so the settings must be loaded before
    // that. A title changed later shows only in a window built afterwards.
    for (int i = 0; i < 3; ++i)
        lbl_Other[static_cast<size_t>(i)]->setText(gCheckinSettings.otherTitles[static_cast<size_t>(i)] +
                                                   QLatin1Char(':'));
    // The pattern also accepts an empty text, so a number can be deleted again. Both boxes share
    // this one validator, which the window owns.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // A line edit holds a single validator and this call replaces the one before it, which is why
    // the length limit is set again afterwards and not left to box().
    txt_Length->setValidator(digits);
    txt_NumPersonnel->setValidator(digits);
    // The digits' validator asked under the length's.
    forms::limitTyping(txt_Length, 6);
}

// Builds the boxes for one rostered person above the grid that lists them. The grid reads
// aPersonsgrid through m_personsRows and does not follow the array by itself: code that changes
// the array has to call ReloadRoster.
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
    // The source keeps a pointer to the window's own array. The names below follow the array's
    // columns 0 to 6, and the captions further down use the same order, so a new column has to be
    // added in each of these places.
    m_personsRows = new forms::ArrayRowSource(&aPersonsgrid, this);
    m_personsRows->setFieldNames({QStringLiteral("RequestNumber"), QStringLiteral("Leader"),
                                  QStringLiteral("LastName"), QStringLiteral("FirstName"),
                                  QStringLiteral("PersonID"), QStringLiteral("kindcode"),
                                  QStringLiteral("pstatus")});
    // An upper bound below the lower one means no rows (-1 - 0 + 1 = 0), while 0 to 6 gives the
    // seven columns. The array gets its shape before the grid is bound to it, so the grid meets an
    // empty table and not one without columns.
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
    // Column 4 holds the PersonID. It is not shown, but it stays in the row so that a row can be
    // matched to its person.
    grd_persons->column(4)->setVisible(false);
    grd_persons->column(5)->setWidth(800);
    grd_persons->column(6)->setWidth(700);
    // The grid only lists the persons, so the Leader box in it cannot be ticked there either.
    // Entries are made in the boxes above and stored with the panel's Save button.
    grd_persons->setAllowUpdate(false);
    grd_persons->setAllowAddNew(false);
    grd_persons->setMultiSelect(true);
    grd_persons->setRecordSelectors(true);
    v->addWidget(grd_persons, 1);
    // The filter is set on the viewport, not on the grid, because eventFilter compares against the
    // viewport. Its Resize branch calls FitRosterNames, which spreads the name columns over the
    // room that is left.
    grd_persons->viewport()->installEventFilter(this);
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
    // The position is the button's identity: 0 clears, 1 saves, 2 closes and 3 adds a component.
    // cmd_close_Click receives this number, and the lines after the loop address Save and Add by
    // it.
    const char* captions[] = {"C&lear", "Sa&ve", "&Close", "A&dd S/T, T/F Component"};
    for (int i = 0; i < 4; ++i) {
        cmd_close[static_cast<size_t>(i)] = forms::named(
            new QPushButton(QString::fromLatin1(captions[i]), els_bottom), QStringLiteral("cmd_close"), i);
        h->addWidget(cmd_close[static_cast<size_t>(i)]);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // pressed.
        connect(cmd_close[static_cast<size_t>(i)], &QPushButton::clicked, this,
                entryHandler(this, [this, i] { cmd_close_Click(i); }));
    }
    cmd_close[1]->setEnabled(false);
    cmd_close[3]->setEnabled(false);
    // A dispatch window hides this button but still creates it, so code that goes through the four
    // entries of cmd_close needs no null test.
    if (m_dispatch) cmd_close[3]->setVisible(false);
    cmd_details = forms::named(new QPushButton(m_dispatch ? kRosterCaptionDsp : kRosterCaption, els_bottom),
                               QStringLiteral("cmd_details"));
    cmd_details->setEnabled(false);
    h->addWidget(cmd_details);
    h->addStretch(1);
    h->addWidget(new QLabel(QStringLiteral("Number Rostered:"), els_bottom));
    txtNumberRostered = box(els_bottom, QStringLiteral("txtNumberRostered"));
    // Read-only because the count is worked out: Activate writes the number of rows in grd_persons
    // here when the window becomes active.
    txtNumberRostered->setReadOnly(true);
    txtNumberRostered->setAlignment(Qt::AlignRight);
    txtNumberRostered->setMaximumWidth(forms::twipsToPixelsX(600, this));
    h->addWidget(txtNumberRostered);
}

// One table drives the set-up of every lookup: which array a combo shows, what the array's columns
// are called and which of them the list displays. To add a lookup, add a row to the table; the
// loop below does the rest.
void frmDataEntry::bindCombos() {
    struct Setup {
        forms::DataCombo* combo;
        // Points into a global array that outlives the window. Sorting through one combo therefore
        // reorders the data for whatever else reads that array.
        forms::XArray* list;
        QStringList fields;
        std::vector<std::pair<QString, int>> columns; // caption, width (0 hidden, -1 unsized)
        // A width of 0 leaves the drop-down at the width it has by default.
        double dropWidth;
    };
    // Field names are given in the order of the array's columns. The incident list carries its id
    // and start date as hidden columns, so a chosen row can supply them though the clerk sees only
    // name and number.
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
        // The combo is the parent of its row source, so both go together when the window is
        // destroyed.
        auto* rows = new forms::ArrayRowSource(s.list, s.combo);
        rows->setFieldNames(s.fields);
        s.combo->setRowSource(rows);
        forms::DataList* list = s.combo->list();
        // Clears out columns the list may already have, so that it ends up with exactly those of
        // the table.
        list->removeColumns();
        for (size_t i = 0; i < s.columns.size(); ++i) {
            // Column i shows field i: for txt_HomeUnit the third column, "Agency", shows
            // AgencyCode. A table row may list fewer columns than fields but never more, or this
            // index runs past the end.
            forms::GridColumn* c = list->addColumn(s.columns[i].first, s.fields[static_cast<qsizetype>(i)]);
            // A width of 0 hides the column, a positive one is set, and -1 does neither, which
            // leaves the description of the agencies at its default width.
            if (s.columns[i].second == 0) c->setVisible(false);
            if (s.columns[i].second > 0) c->setWidth(s.columns[i].second);
        }
        // The first field named in the table is the one the box itself shows, so the order of the
        // fields also decides what the clerk reads after picking: a code in most boxes, the name
        // for an incident.
        s.combo->setListField(s.fields.front());
        if (s.dropWidth > 0) s.combo->setDropDownWidth(s.dropWidth);
        m_lookupRows.push_back(rows);
        // The row sources of the two kind lists are also kept by name, so that they can be reached
        // directly without a search through m_lookupRows.
        if (s.combo == txt_Kind) m_kindRows = rows;
        if (s.combo == cboKind) m_rosterKindRows = rows;
        // A heading click sorts the shared list by its column, as text.
        if (s.combo != txt_Config)
            connect(list, &forms::Grid::headClick, s.combo, [this, combo = s.combo, rows](int column) {
                // The array is asked for at the click and not remembered from the table, so the
                // sort works on what the list holds at that moment. The combo and its source were
                // captured by value because the table is gone once this method returns.
                forms::XArray* a = rows->array();
                // With no row or a single one there is nothing to sort. The clicked column counts
                // from 0 and is added to the array's own lower bound: column 1 is array column 1
                // if the bound is 0, and 2 if it is 1.
                if (a->rowCount() > 1)
                    a->quickSort(a->lowerBound(1), a->upperBound(1), a->lowerBound(2) + column, true);
                // The source has to take in the new order first; rebinding the combo before that
                // would show the old one.
                rows->reload();
                combo->rebind();
                // For the two kind lists the sort ends here and is not passed on to other sources.
                if (combo == txt_Kind || combo == cboKind) return;
                // Every control over the same list shows the new order.
                for (forms::ArrayRowSource* other : m_lookupRows)
                    if (other != rows && other->array() == a) other->reload();
            });
    }
}

// Connects the controls to the methods that react to them, each slot wrapped by entryHandler or
// entryCheck. entryCheck is for the leaving handlers that return a bool, where false keeps the
// focus in the field; entryHandler is for those that report nothing back.
void frmDataEntry::wireHandlers() {
    // Two reactions shared by several boxes: the first only marks the window as changed, the
    // second also works out again which controls may be used.
    auto rule = [this] { changes.change(); };
    auto ruleAndState = [this] {
        changes.change();
        SetEntryControlState(this);
    };
    // textChanged is sent for setText as well as for typing. Code that loads a resource into these
    // boxes thus marks the window changed too, unless it blocks the signals or resets the flags
    // afterwards.
    for (QLineEdit* e : {txt_DemobCity, txt_Other[0], txt_Other[1], txt_Other[2], txt_vehicleid, txt_original,
                         txt_Remarks, txt_CheckinDate, txt_CheckinTime, txt_ReleaseDate, txt_ReleaseTime,
                         txt_AssignedDate, txt_AssignedTime, txt_NeededDate, txt_NeededTime})
        connect(e, &QLineEdit::textChanged, this, entryHandler(this, rule));
    for (QLineEdit* e : {txt_FirstName, txt_LastName})
        connect(e, &QLineEdit::textChanged, this, entryHandler(this, ruleAndState));
    for (QLineEdit* e : {txt_MobDate, txt_Length})
        connect(e, &QLineEdit::textChanged, this, entryHandler(this, [this] {
                    // The demobilisation date is never typed: it is worked out again from the two
                    // boxes at each change, so the label cannot fall behind them.
                    lbl_DemobDate->setText(DemobDateText(txt_MobDate->text(), txt_Length->text()));
                    changes.change();
                }));
    // Reports through countChange() and not change(), so that an edit of the number of persons
    // alone can be told from other edits.
    connect(txt_NumPersonnel, &QLineEdit::textChanged, this,
            entryHandler(this, [this] { changes.countChange(); }));
    // Sets no change flag for the window here. Entering the box notes what it holds, and leaving
    // it compares the two, so typing a number and putting the old one back is not a change.
    connect(txt_RequestNum, &QLineEdit::textChanged, this, entryHandler(this, [this] {
                gRequestNumChanged = QStringLiteral("y");
                SetEntryControlState(this);
            }));
    connect(txt_agreementid, &QLineEdit::textChanged, this, entryHandler(this, [this](const QString& text) {
                // An empty id and "0" both mean that there is no agreement and leave the flag as
                // it is. The flag is never put back to "n" here, so clearing the box after an
                // agreement was set does not undo it.
                if (!text.isEmpty() && text != QLatin1String("0")) agreementID_changed = QStringLiteral("y");
            }));
    // Setting the text the box already holds sends no signal, which is why SetIncidentID calls the
    // handler itself in that case.
    connect(txt_IncidentID, &QLineEdit::textChanged, this,
            entryHandler(this, [this] { txt_IncidentID_Change(); }));
    // The incident drop-down: typed text empties the number; a chosen row fills the window.
    connect(txt_IncidentName, &QComboBox::editTextChanged, this, entryHandler(this, [this] {
                // The flag works for one change only. With "y" set before code changes the name,
                // that change puts the flag to "n" and keeps the incident's number. The next
                // change, such as a letter typed by the clerk, finds "n" and empties the number,
                // since the name may no longer belong to it.
                if (incidentid_changed == QLatin1String("y"))
                    incidentid_changed = QStringLiteral("n");
                else
                    txt_IncidentNumber->clear();
                SetEntryControlState(this);
            }));
    connect(txt_IncidentName, &forms::DataCombo::itemChange, this,
            entryHandler(this, [this] { txt_IncidentName_Chosen(); }));
    connect(txt_Kind, &QComboBox::editTextChanged, this, entryHandler(this, [this](const QString& text) {
                // Typing leaves the old description standing; only an emptied box clears it here.
                // A row picked from the list replaces it through the handler below.
                if (text.isEmpty()) txt_KindDesc->clear();
                SetEntryControlState(this);
            }));
    connect(txt_Kind, &forms::DataCombo::itemChange, this, entryHandler(this, [this] {
                // The description is read from the list only if the kind differs from the one
                // noted in strKind; picking the same kind again leaves the text alone. strKind is
                // updated last, because the test needs the previous kind.
                const QString t = txt_Kind->text().trimmed();
                if (t.isEmpty())
                    txt_KindDesc->clear();
                else if (t != strKind)
                    txt_KindDesc->setText(vb::Text(txt_Kind->columnValue(QStringLiteral("KindDesc"))));
                strKind = txt_Kind->text();
                SetEntryControlState(this);
            }));
    // Typing and picking from the list are announced by different signals, and both have to bring
    // the controls' state up to date.
    for (forms::DataCombo* c : {txt_Status, txt_Config}) {
        connect(c, &QComboBox::editTextChanged, this,
                entryHandler(this, [this] { SetEntryControlState(this); }));
        connect(c, &forms::DataCombo::itemChange, this,
                entryHandler(this, [this] { SetEntryControlState(this); }));
    }
    // Leaving fields.
    forms::onValidate(txt_RequestNum, entryCheck(this, [this] { return txt_RequestNum_LostFocus(); }));
    forms::onValidate(txt_Kind, entryCheck(this, [this] { return txt_Kind_LostFocus(); }));
    forms::onValidate(txt_IncidentName, entryCheck(this, [this] { return txt_IncidentName_LostFocus(); }));
    // These lookups share one leaving handler, so the combo is captured by value to tell it which
    // box was left.
    for (forms::DataCombo* c :
         {txt_Agency, txt_Config, txt_HomeUnit, txt_DemobState, txt_Jetport, txt_TravelMethod, txt_Status})
        forms::onValidate(c, entryCheck(this, [this, c] { return LookupLostFocus(c); }));
    for (QLineEdit* d : {txt_CheckinDate, txt_ReleaseDate, txt_MobDate})
        forms::onValidate(d, entryCheck(this, [this, d] { return DateLostFocus(d); }));
    for (QLineEdit* t : {txt_CheckinTime, txt_ReleaseTime})
        forms::onValidate(t, entryCheck(this, [this, t] { return TimeLostFocus(t); }));
    forms::onValidate(txt_Length, entryCheck(this, [this] { return txt_Length_LostFocus(); }));
    forms::onValidate(txt_NumPersonnel, entryCheck(this, [this] { return txt_NumPersonnel_LostFocus(); }));
    forms::onValidate(cboKind, entryCheck(this, [this] { return cboKind_LostFocus(); }));
    forms::onValidate(cboStatus, entryCheck(this, [this] { return cboStatus_LostFocus(); }));
    // The bool that could hold the focus back is left untouched: a repeated name is looked into
    // when the box is left, but the clerk can always move on.
    forms::onValidate(txtLastName, entryHandler(this, [this](bool&) { CheckDuplicatePersonName(); }));
    forms::onValidate(txtFirstName, entryHandler(this, [this](bool&) { CheckDuplicatePersonName(); }));
    // Leaving the grid writes the row still being edited. CommitQuals does nothing if no change is
    // pending or the row has no kind code yet.
    forms::onValidate(grd_quals, entryHandler(this, [this](bool&) { CommitQuals(); }));
    // Entering fields.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txt_RequestNum, txt_Kind, cboKind, txt_IncidentName, txt_Agency, txt_Config, txt_HomeUnit,
             txt_DemobState, txt_Jetport, txt_TravelMethod, txt_Status, txt_CheckinDate, txt_CheckinTime,
             txt_NumPersonnel, chkPerson, chkContractedResource, chkTrainee, chkLeader})
        w->installEventFilter(this);
    // Check boxes as the user clicks them.
    connect(chkPerson, &QCheckBox::clicked, this, entryHandler(this, [this] { chkPerson_Click(); }));
    connect(chkContractedResource, &QCheckBox::clicked, this,
            entryHandler(this, [this] { chkContractedResource_Click(); }));
    connect(chkTrainee, &QCheckBox::clicked, this, entryHandler(this, [this] { chkTrainee_Click(); }));
    // Buttons.
    connect(cmdNext, &QPushButton::clicked, this, entryHandler(this, [this] { cmdNext_Click(); }));
    connect(cmdPrevious, &QPushButton::clicked, this, entryHandler(this, [this] { cmdPrevious_Click(); }));
    connect(cmd_details, &QPushButton::clicked, this, entryHandler(this, [this] { cmd_details_Click(); }));
    connect(cmdClear, &QPushButton::clicked, this, entryHandler(this, [this] { cmdClear_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, entryHandler(this, [this] { cmdSave_Click(); }));
    connect(cmdQuals, &QPushButton::clicked, this, entryHandler(this, [this] { cmdQuals_Click(); }));
    // Grids.
    connect(grd_persons, &forms::Grid::selChange, this,
            entryHandler(this, [this] { grd_persons_SelChange(); }));
    connect(grd_persons, &forms::Grid::headClick, this,
            entryHandler(this, [this](int column) { grd_persons_HeadClick(column); }));
    connect(grd_quals, &forms::Grid::beforeColUpdate, this,
            entryHandler(this, [this](forms::ColumnUpdate& u) {
                // While the code column is being changed, its cell still holds the old text, so
                // the new value comes from the event. For a change in the Trainee column the code
                // already in the row is checked.
                const QString code =
                    (u.column == 0 ? vb::Text(u.newValue) : grd_quals->column(0)->text()).trimmed();
                // An empty code is let through, so the clerk can clear the cell; CommitQuals later
                // leaves such a row unwritten.
                if (code.isEmpty()) return;
                // A query that fails throws in entryRows and does not return false, so a lost
                // connection is not reported to the clerk as an invalid code.
                if (!codeExists(QStringLiteral("SELECT KindCode FROM L_Kind WHERE KindCode = ?"), code)) {
                    entrySay(QStringLiteral("Invalid Kind Code"), QStringLiteral("Error"));
                    u.cancel = true;
                }
            }));
    // A new row gets the resource's id as soon as it is begun. The column is hidden, so the clerk
    // could not supply it.
    connect(grd_quals, &forms::Grid::onAddNew, this,
            entryHandler(this, [this] { grd_quals->setColumnValue(2, txt_resourceid->text()); }));
    connect(grd_quals, &forms::Grid::beforeUpdate, this, entryHandler(this, [this](bool&) {
                // A row may have been begun while txt_resourceid was still empty. The id is
                // therefore looked at again just before the row is written, and one that is
                // already there is kept.
                if (grd_quals->column(2)->text().isEmpty())
                    grd_quals->setColumnValue(2, txt_resourceid->text());
            }));
    for (forms::Grid* g : {grd_quals, grd_persons})
        connect(g, &forms::Grid::selChange, g, entryHandler(this, [g] { g->setFocus(); }));
    connect(grd_equipment, &forms::Grid::onAddNew, this, entryHandler(this, [this] {
                // The EquipmentID is drawn only for a row that has no resource yet, so a row
                // already set up keeps its key and no second number is taken for it.
                if (grd_equipment->column(4)->text().isEmpty()) {
                    grd_equipment->setColumnValue(4, txt_resourceid->text());
                    grd_equipment->setColumnValue(
                        5, corvane::GetNextNumber(gCheckinConnection, QStringLiteral("EQUIPMENT"),
                                                  QStringLiteral("EQUIPMENTID"), corvane::kNarrowFieldName));
                }
                // Without an agreement the column is left alone and not overwritten with an empty
                // text. The accounting id after it is written for each new row, whatever the tests
                // above decided.
                if (!txt_agreementid->text().isEmpty())
                    grd_equipment->setColumnValue(6, txt_agreementid->text());
                grd_equipment->setColumnValue(7, AccountingID);
            }));
}

} // namespace tovan
