// Opening, clearing and saving the resource shown in the entry window, its control states and
// its button bar.
#include "tovan/entry/entryform.h"
#include "tovan/entry/entryparts.h"

#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "tovan/entry/entrystate.h"
#include "tovan/frame/barcode.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/tableview.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tovan {

namespace {

// An empty title falls back to ProgramTitle(), so callers name one just for special cases such as
// the kind code error.
void opsSay(const QString& text, const QString& title = {}) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title.isEmpty() ? ProgramTitle() : title);
}

bool opsAsk(const QString& text) {
    return forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Question, ProgramTitle()) ==
           forms::Answer::Yes;
}

// Text made up of blanks counts as empty, so a required box cannot be satisfied by typing spaces.
bool isFilled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// Entry n of the status list (the last one when the list is shorter).
QString statusEntry(int n) {
    // The bounds come from the array, not from an assumed base. With rows 0 to 4, entry 7 gives
    // min(0 + 7, 4) = 4, the last row; an empty list gives an empty status.
    const forms::XArray& s = gLookupArrays.Statuses;
    if (s.rowCount() == 0) return {};
    const int row = std::min(s.lowerBound(1) + n, s.upperBound(1));
    return vb::Text(s.value(row, s.lowerBound(2)));
}

// Reads the list currently attached to the configuration box, so SetupEntryCombos has to run
// first; otherwise the first choice of the previous mode is returned. An empty list gives an empty
// text.
QString firstConfigChoice() {
    forms::XArray* a = qobject_cast<forms::ArrayRowSource*>(gEntryForm->txt_Config->rowSource())->array();
    return a->rowCount() > 0 ? vb::Text(a->value(a->lowerBound(1), a->lowerBound(2))) : QString();
}

// Turns the data layer's error into a vb::Error. SaveResource relies on this: a throw anywhere
// inside its try block skips the remaining statements, including the commit.
[[noreturn]] void raise(ado::Errors& errors) {
    throw vb::Error(static_cast<int>(errors.Number()), errors.Description());
}

// For statements that return no rows. A failure throws rather than returning, so callers need no
// check and a sequence of calls stops at the first one that fails.
void execute(const QString& sql, const QVariantList& params) {
    if (!gCheckinConnection->Execute(sql, params)) raise(gCheckinConnection->Errors());
}

// A date or time box as the save writes it: Null unless it reads as a date or time; a time
// alone lies on 1899-12-30.
QVariant dateValue(const QString& text, bool time) {
    // The Null carries the QDateTime type, so the parameter or field keeps its date type even
    // without a value. Unreadable text takes the same path as an empty box.
    if (text.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::QDateTime));
    const auto when = vb::parseDate(text);
    if (!when) return QVariant(QMetaType(QMetaType::QDateTime));
    // Of a typed "17:00" the result is 1899-12-30 17:00, and any date typed with it is dropped. In
    // the date case below it is the time of day that is dropped, to midnight.
    if (time) return QDateTime(QDate(1899, 12, 30), when->time());
    return QDateTime(when->date(), QTime(0, 0));
}

frmTableView* tableView() {
    return OpenTableView();
}

// Selection changes the window makes itself.
struct SelectingGuard {
    bool before = gEntrySelecting;
    SelectingGuard() { gEntrySelecting = true; }
    ~SelectingGuard() { gEntrySelecting = before; }
};

// The text of a column "as stored" (no format); empty for Null.
QString storedText(const QVariant& v) {
    return vb::IsNull(v) ? QString() : vb::Text(v);
}

// In VB formats "n" stands for minutes because "m" means month, so five past seven reads "7:05".
QString timeText(const QVariant& v) {
    return vb::IsNull(v) ? QString() : vb::Format(v, QStringLiteral("h:nn"));
}

} // namespace

// The window comes in two kinds, and the mode setting decides which one is wanted: "inc" for
// check-in, anything else for dispatch. If the user refuses to close a window of the other kind,
// that old window is what gets returned, so callers ask the form's own isDispatch() and not the
// setting.
frmDataEntry* LoadEntryForm() {
    const bool dispatch = gCheckinSettings.mode != QLatin1String("inc");
    if (gEntryForm && gEntryForm->isDispatch() != dispatch) UnloadEntryForms();
    if (!gEntryForm) gEntryForm = new frmDataEntry(dispatch, MainForm());
    return gEntryForm;
}

// Drops a window of the wrong kind after a mode change but creates none; LoadEntryForm builds the
// right one when it is next needed.
void SelectEntryForm() {
    if (gEntryForm && gEntryForm->isDispatch() != (gCheckinSettings.mode != QLatin1String("inc")))
        UnloadEntryForms();
}

// Returns false just when a visible window declines to close; a hidden one is deleted without a
// question. After true, every frmDataEntry pointer a caller still holds to the old window is
// dangling and has to be fetched again.
bool UnloadEntryForms() {
    if (!gEntryForm) return true;
    // A shown window asks for its typing as its own close does; kept, it stays with the typing.
    if (gEntryForm->isVisible() && !gEntryForm->Unload()) return false;
    // The window is destroyed at once, not through deleteLater, so this must not be reached from a
    // handler of the window itself.
    delete gEntryForm.data();
    gEntryForm.clear();
    return true;
}

void ShowEntryForm() {
    frmDataEntry* f = LoadEntryForm();
    if (f->isMinimized()) f->showNormal();
    f->show();
    f->raise();
}

// Chooses which configurations the box offers. "edit component" shows the full lookup list and the
// other three named modes a filtered copy; an unknown mode keeps the list that is there. Without a
// loaded form nothing happens.
void SetupEntryCombos(const QString& mode) {
    frmDataEntry* f = gEntryForm;
    if (!f) return;
    auto* rows = qobject_cast<forms::ArrayRowSource*>(f->txt_Config->rowSource());
    const forms::XArray& all = gLookupArrays.Configurations;
    // Copies the rows whose first column, in upper case, is one of the codes. From a list S, C,
    // S/T, T/F the codes S, S/T and T/F leave three rows, numbered 0 to 2 in their original order.
    auto choose = [&](const QStringList& codes) {
        std::vector<int> picked;
        for (int r = all.lowerBound(1); r <= all.upperBound(1); ++r)
            if (codes.contains(vb::Text(all.value(r, all.lowerBound(2))).toUpper())) picked.push_back(r);
        gConfigChoices.clear();
        // With no match the upper row bound is -1, which makes an empty array. The max keeps at
        // least columns 0 and 1 even if the lookup list has a single column.
        gConfigChoices.redim(0, static_cast<int>(picked.size()) - 1, 0, std::max(1, all.columnCount() - 1));
        for (int i = 0; i < static_cast<int>(picked.size()); ++i)
            for (int c = 0; c < all.columnCount(); ++c)
                gConfigChoices.setValue(i, c,
                                        all.value(picked[static_cast<size_t>(i)], all.lowerBound(2) + c));
        // The row source is handed the address of the global array, not a local one, because the
        // box goes on using it after this function has returned.
        rows->setArray(&gConfigChoices);
    };
    if (mode == QLatin1String("add not component") || mode == QLatin1String("edit not component"))
        choose({QStringLiteral("S"), QStringLiteral("S/T"), QStringLiteral("T/F")});
    else if (mode == QLatin1String("add component"))
        choose({QStringLiteral("C")});
    else if (mode == QLatin1String("edit component"))
        rows->setArray(&gLookupArrays.Configurations);
    // The same array object may have been refilled with other rows, so setting it is not enough:
    // the source is reloaded and the box bound again for each mode.
    rows->reload();
    f->txt_Config->rebind();
}

// Derives the button states from what the boxes hold now. It also reads gEntryMode, gDemobMode and
// the window title, so callers set those first and call this last.
void SetEntryControlState(frmDataEntry* f) {
    if (!f) return;
    const bool person = f->chkPerson->isChecked();
    // A person needs a first or a last name. Anything else keeps its resource name in the first
    // name box, so that box alone has to be filled.
    bool complete = isFilled(f->txt_RequestNum->text()) &&
                    (person ? isFilled(f->txt_FirstName->text()) || isFilled(f->txt_LastName->text())
                            : isFilled(f->txt_FirstName->text())) &&
                    isFilled(f->txt_IncidentName->text()) && isFilled(f->txt_IncidentNumber->text()) &&
                    isFilled(f->txt_Kind->text()) && isFilled(f->txt_Status->text());
    if (!f->isDispatch()) complete = complete && isFilled(f->txt_Config->text());
    f->cmd_close[1]->setEnabled(complete);
    f->cmd_details->setEnabled(!person && complete);
    if (!f->isDispatch()) {
        f->cmd_close[3]->setEnabled(complete);
        f->cmdQuals->setEnabled(complete);
        // Starting from the completeness test, button 3 (add component) is withdrawn for a single
        // resource, "S". It is withdrawn for "C" too, unless the window is in the middle of adding
        // components, which it learns from its title.
        const QString config = f->txt_Config->text();
        if (config == QLatin1String("S") ||
            (config == QLatin1String("C") && !f->captionHas(QStringLiteral("Component"))))
            f->cmd_close[3]->setEnabled(false);
        // A strike team or task force entry gets no details button even when it is complete.
        if (config == QLatin1String("S/T") || config == QLatin1String("T/F"))
            f->cmd_details->setEnabled(false);
    }
    // This hides the two buttons in demob mode but never shows them again; leaving the mode does
    // not bring them back through this function.
    if (gDemobMode) {
        f->cmdPrevious->setVisible(false);
        f->cmdNext->setVisible(false);
    }
    // Clearing is offered for new entries; a stored resource being edited does not get the button.
    f->cmd_close[0]->setVisible(gEntryMode != QLatin1String("edit"));
}

// The check navigate makes before it saves. It differs from the button states in one point: a last
// name alone is enough whether or not the Person box is checked.
bool RequiredItemsForSave(const frmDataEntry* f) {
    const bool common = isFilled(f->txt_RequestNum->text()) && isFilled(f->txt_IncidentName->text()) &&
                        isFilled(f->txt_IncidentNumber->text()) && isFilled(f->txt_Kind->text()) &&
                        isFilled(f->txt_Status->text()) &&
                        (f->isDispatch() || isFilled(f->txt_Config->text()));
    return common && (isFilled(f->txt_FirstName->text()) || isFilled(f->txt_LastName->text()));
}

// Looks up the default account of the form's incident, so the incident ID must be in its box
// beforehand. With force the account is replaced in any case; without it, a stored resource whose
// account is not 0 is left alone.
void SetDefaultAccountingCode(bool force) {
    frmDataEntry* f = gEntryForm;
    if (!f || f->txt_IncidentID->text().isEmpty() || !gCheckinConnection) return;
    // A stored resource keeps the account it was saved with.
    if (!force && IdOfText(f->txt_resourceid->text()) != 0 && f->AccountingID != 0) return;
    auto rs = entryRows(
        QStringLiteral(
            "SELECT AccountingID FROM AccountingCodes WHERE IncidentID = ? AND IncidentDefault = 1"),
        {IdOfText(f->txt_IncidentID->text())});
    // An incident without a default account, or with Null in the column, gives 0. SaveResource
    // takes 0 as "none yet" and asks for the default again.
    f->AccountingID = rs->Eof() ? 0 : vb::CLng(vb::Nz(rs->Value(0)));
}

// Empties the window for a new resource. For a component the parent's data is first copied into
// locals, because the lines that follow clear the boxes it is read from.
void AddResource(bool component) {
    frmDataEntry* f = LoadEntryForm();
    f->DropHeldScan();
    QString parentId, parentName, requestNum;
    std::optional<QString> kind;
    if (component) {
        const QString p = f->txt_parentid->text();
        requestNum = f->txt_RequestNum->text();
        // A parent ID that is empty, 0 or -1 means the resource on screen is itself the parent.
        // Resource 41 with parent 0 gives the new entry parent 41; if component 57 of parent 41 is
        // on screen, the new entry becomes another child of 41, not of 57.
        if (p.isEmpty() || p == QLatin1String("0") || p == QLatin1String("-1")) {
            parentId = f->txt_resourceid->text();
            parentName = isFilled(f->txt_LastName->text())
                             ? f->txt_LastName->text() + QStringLiteral(", ") + f->txt_FirstName->text()
                             : f->txt_FirstName->text();
            kind = ComponentKindOf(f->txt_Kind->text());
        } else {
            // The resource on screen is already a component, so its kind is passed on as it stands
            // and not derived a second time with ComponentKindOf.
            parentId = p;
            parentName = f->txt_parent_name->text();
            kind = f->txt_Kind->text();
        }
    }
    f->txt_IncidentID->clear();
    f->txt_agreementid->clear();
    f->txt_parentid->setText(QStringLiteral("0"));
    f->chkContractedResource->setChecked(false);
    f->chkPerson->setChecked(false);
    f->txt_LastName->setVisible(false);
    f->HideContractorControls();
    f->lblLastName->setVisible(false);
    // The title is more than a label: cmd_close_Click and SetEntryControlState search it for
    // "Component", "Edit" and "Demob" to choose what to do. Changing its wording changes the
    // behaviour of the buttons.
    f->setWindowTitle(component ? QStringLiteral("Add Strike Team, Task Force Component")
                                : QStringLiteral("Add Resource"));
    if (component) {
        f->txt_parentid->setText(parentId);
        f->txt_parent_name->setText(parentName);
        // The choices are set before the first one is read; for a component that list holds just
        // the "C" rows.
        SetupEntryCombos(QStringLiteral("add component"));
        f->txt_Config->setText(firstConfigChoice());
        f->txt_RequestNum->setText(requestNum);
        if (kind) f->txt_Kind->setText(*kind);
        // SaveResource compares this text without regard to case and stores 1 for it. Request
        // numbers beginning with "O" leave the box as it was.
        if (requestNum.left(1) != QLatin1String("O")) f->txt_collection->setText(QStringLiteral("TRUE"));
    } else {
        f->txt_collection->clear();
        if (!f->isDispatch()) {
            SetupEntryCombos(QStringLiteral("add not component"));
            f->txt_Config->setText(firstConfigChoice());
        }
        f->txt_Kind->setText(QString());
        f->txt_KindDesc->clear();
        f->txt_parent_name->clear();
        f->txt_RequestNum->clear();
        f->txt_original->clear();
    }
    f->txtNumberRostered->setText(QStringLiteral("0"));
    // Clearing txt_resourceid separates the window from the resource shown before, so the new
    // entry cannot be taken for a stored one.
    for (QLineEdit* e : {f->txt_DemobCity, f->txt_FirstName, f->txt_LastName, f->txt_NumPersonnel,
                         f->txt_ReleaseDate, f->txt_ReleaseTime, f->txt_Remarks, f->txt_resourceid})
        e->clear();
    for (forms::DataCombo* c :
         {f->txt_Agency, f->txt_DemobState, f->txt_HomeUnit, f->txt_IncidentName, f->txt_Jetport})
        c->setText(QString());
    f->txt_IncidentNumber->clear();
    f->chkTrainee->setChecked(false);
    if (!f->isDispatch()) {
        f->lblFirstName->setText(QStringLiteral("* Resource Name:"));
        for (QLineEdit* e : {f->txt_CheckinDate, f->txt_CheckinTime, f->txt_Other[0], f->txt_Other[1],
                             f->txt_Other[2], f->txt_MobDate, f->txt_Length, f->txt_vehicleid})
            e->clear();
        f->lbl_DemobDate->clear();
        f->txt_TravelMethod->setText(QString());
    } else {
        f->lblFirstName->setText(QStringLiteral("* Res Assigned:"));
        for (QLineEdit* e : {f->txt_AssignedDate, f->txt_AssignedTime, f->txt_NeededDate, f->txt_NeededTime})
            e->clear();
    }
    if (f->isDispatch()) {
        f->txt_Status->setText(statusEntry(7));
    } else {
        // With the "system" setting the check-in is stamped with the current date and time. The
        // clock is read once for both boxes, so they cannot fall on different sides of midnight.
        if (gCheckinSettings.checkin_date == QLatin1String("system")) {
            const QDateTime now = QDateTime::currentDateTime();
            f->txt_CheckinDate->setText(now.toString(QStringLiteral("MM/dd/yyyy")));
            f->txt_CheckinTime->setText(now.toString(QStringLiteral("HH:mm")));
        }
        f->txt_Status->setText(statusEntry(0));
        // No stored resource stands behind the entry yet, so the rows are bound to ID 0 and the
        // qualification grid is hidden. In its place cmdQuals offers to save first.
        f->BindResourceRows(0);
        for (QWidget* w : std::initializer_list<QWidget*>{f->grd_quals, f->lblQuals2, f->lblQuals})
            w->setVisible(false);
        f->cmdQuals->setVisible(true);
    }
    f->aPersonsgrid.clear();
    // An upper row bound of -1 leaves no rows but keeps the seven columns, 0 to 6. The roster is
    // reloaded afterwards so that it stops showing the previous resource's people.
    f->aPersonsgrid.redim(0, -1, 0, 6);
    f->ReloadRoster();
    // SaveResource compares the status with this value to decide whether the people of the
    // resource get the new status, so it is taken after the default status is set.
    gStatusAtOpen = f->txt_Status->text();
    (component ? static_cast<QWidget*>(f->txt_FirstName) : f->txt_RequestNum)->setFocus();
    // The incident box was emptied above. It has to be filled again before
    // SetDefaultAccountingCode runs, which returns without a lookup when the box is empty.
    f->SetIncidentID(QString::number(gCurrentIncidentID));
    f->cmd_close[1]->setEnabled(false);
    f->cmdPrevious->setVisible(false);
    f->cmdNext->setVisible(false);
    if (!f->isDispatch()) {
        f->cmd_close[3]->setEnabled(false);
        f->cmdQuals->setEnabled(false);
    }
    f->cmd_details->setEnabled(false);
    f->showRosterPanel(false);
    SetDefaultAccountingCode(true);
    // Save inserts a new row when the mode is "add". SetEntryControlState reads the mode as well,
    // so it is set before that call.
    gEntryMode = QStringLiteral("add");
    // Filling the window is not a change by the user. Resetting here, after the last box is set,
    // keeps the "save changes" questions from appearing on an untouched entry.
    f->changes.clean();
    SetEntryControlState(f);
}

// Loads a stored resource into the window. A row must be selected in the table view, although the
// ID comes as an argument; with no selection it returns without a message. Read errors are thrown
// to the caller.
void EditResource(qint32 resourceId) {
    frmTableView* view = tableView();
    if (!view || view->grd_tableview->selectedBookmarks().isEmpty()) return;
    frmDataEntry* f = LoadEntryForm();
    // Noted before the window is shown, so that a failed read can tell a window that was already
    // open from one loaded just for this call.
    const bool shown = f->isVisible();
    auto rs = ado::Recordset::create();
    // The left joins keep resources that have no person, agreement or contractor. Several persons
    // give several rows, of which the first is used; the ordering puts the highest LeaderID, then
    // the highest OverheadID, at the front.
    if (!rs->Open(QStringLiteral(
                      "SELECT Resources.*, Persons.FirstName, Persons.LastName, Persons.LeaderID, "
                      "Persons.OverheadID, Contractor.ContractorName, Agreement.AgreementNum FROM Resources "
                      "LEFT JOIN Persons on Resources.ResourceID = Persons.ResourceID LEFT JOIN Agreement ON "
                      "Resources.AgreementID = Agreement.AgreementID LEFT JOIN Contractor ON "
                      "Contractor.ContractorID = Agreement.ContractorID WHERE Resources.ResourceID = ? ORDER "
                      "BY Persons.LeaderID DESC, Persons.OverheadID DESC"),
                  gCheckinConnection, {resourceId}, ado::CursorType::Static, ado::LockType::ReadOnly)) {
        // A resource that could not be read opens no empty window.
        if (!shown) {
            // The global pointer is emptied at once so that the next LoadEntryForm builds a new
            // window, while the old one is deleted later from the event loop.
            gEntryForm.clear();
            f->deleteLater();
        }
        raise(rs->Errors());
    }
    ShowEntryForm();
    if (rs->Eof()) {
        opsSay(QStringLiteral("The resource is no longer in the database."));
        return;
    }
    f->DropHeldScan();
    auto v = [&](const char* field) { return rs->Value(QString::fromLatin1(field)); };
    auto text = [&](const char* field) { return storedText(v(field)); };
    f->txt_resourceid->setText(QString::number(resourceId));
    f->txt_RequestNum->setText(text("RequestNumber"));
    f->SetIncidentID(text("IncidentID"));
    f->sCatID = text("CatID");
    // Category "O" makes a person, and so does an OverheadID equal to the resource's own ID.
    // Resource 120 with OverheadID 120 is a person; with 0 and another category it is not.
    // SaveResource writes OverheadID by the same rule.
    const bool person = f->sCatID == QLatin1String("O") ||
                        (!vb::IsNull(v("OverheadID")) && vb::CLng(v("OverheadID")) == resourceId);
    f->chkPerson->setChecked(person);
    f->lblFirstName->setText(
        person ? (f->isDispatch() ? QStringLiteral("* Res. First Name:") : QStringLiteral("* First Name"))
               : (f->isDispatch() ? QStringLiteral("* Res Assigned:") : QStringLiteral("* Resource Name:")));
    f->txt_LastName->setVisible(person);
    f->lblLastName->setVisible(person);
    const QString name = text("Name");
    if (person) {
        // The Name column holds both names of a person in one text. SaveResource joins them again
        // with ResourceNameOf, so the two functions have to agree on the form.
        const auto [last, first] = SplitPersonName(name);
        f->txt_LastName->setText(last);
        f->txt_FirstName->setText(first);
    } else {
        f->txt_LastName->clear();
        f->txt_FirstName->setText(name);
    }
    f->txt_Agency->setText(text("AgencyCode"));
    // Both window kinds share the columns CheckinDate and CheckinTime; in dispatch they are shown
    // as the assigned date and time. SaveResource maps them back in the same way.
    QLineEdit* checkinDate = f->isDispatch() ? f->txt_AssignedDate : f->txt_CheckinDate;
    QLineEdit* checkinTime = f->isDispatch() ? f->txt_AssignedTime : f->txt_CheckinTime;
    checkinDate->setText(text("CheckinDate"));
    checkinTime->setText(timeText(v("CheckinTime")));
    f->txt_NumPersonnel->setText(text("NumberPersonnel"));
    f->txt_HomeUnit->setText(text("HomeUnitCode"));
    f->txt_DemobCity->setText(text("DemobCity"));
    f->txt_DemobState->setText(text("DemobState"));
    f->txt_Jetport->setText(text("Jetport"));
    f->txt_Kind->setText(text("KindCode"));
    // As the focus arriving in it narrows it: an edit shown holds the list its kind box offers.
    f->NarrowKindList();
    f->chkTrainee->setChecked(text("Trainee") == QLatin1String("T"));
    f->txt_agreementid->setText(text("AgreementID"));
    f->txtContractor->setText(text("ContractorName"));
    f->txtAgreement->setText(text("AgreementNum"));
    f->txt_ReleaseDate->setText(text("ReleaseDate"));
    f->txt_ReleaseTime->setText(timeText(v("ReleaseTime")));
    f->txt_Status->setText(text("Status"));
    f->txt_original->setText(text("OriginalOrderRequest"));
    f->txt_Remarks->setText(text("Remarks"));
    f->txt_collection->setText(
        !vb::IsNull(v("Collection")) && vb::CLng(v("Collection")) == 1 ? QStringLiteral("True") : QString());
    const bool contracted = !vb::IsNull(v("ContractedResource")) && vb::CLng(v("ContractedResource")) != 0;
    f->chkContractedResource->setChecked(contracted);
    if (contracted)
        f->ShowContractorControls();
    else
        f->HideContractorControls();
    // Set again after the contractor controls have been switched, so the names read from the row
    // are the ones that remain.
    if (contracted) {
        f->txtContractor->setText(text("ContractorName"));
        f->txtAgreement->setText(text("AgreementNum"));
    }
    f->txt_parentid->setText(text("ParentID"));
    f->AccountingID = vb::IsNull(v("AccountingID")) ? 0 : vb::CLng(v("AccountingID"));
    if (!f->isDispatch()) {
        // Emptied first, so that a Null configuration does not leave the previous resource's code
        // in the box.
        f->txt_Config->setText(QString());
        if (!vb::IsNull(v("Configuration"))) {
            // The list of choices is put in place before the code is written to the box. A
            // component gets the full list, anything else the list without "C".
            SetupEntryCombos(text("Configuration").toUpper() == QLatin1String("C")
                                 ? QStringLiteral("edit component")
                                 : QStringLiteral("edit not component"));
            f->txt_Config->setText(text("Configuration"));
        }
        f->txt_TravelMethod->setText(text("TravelMethod"));
        f->txt_MobDate->setText(text("MobDate"));
        f->txt_Length->setText(text("LengthOfAssignment"));
        // Worked out from the two boxes just filled, not from the recordset, so this line has to
        // stay below them.
        f->lbl_DemobDate->setText(DemobDateText(f->txt_MobDate->text(), f->txt_Length->text()));
        f->txt_Other[0]->setText(text("Other1"));
        f->txt_Other[1]->setText(text("Other2"));
        f->txt_Other[2]->setText(text("Other3"));
        f->txt_vehicleid->setText(text("VehicleID"));
    } else {
        f->txt_NeededDate->setText(text("NeededDate"));
        f->txt_NeededTime->setText(timeText(v("NeededTime")));
    }
    // The lambdas above read from this recordset, so nothing may call them from here on.
    rs->Close();
    f->txt_parent_name->clear();
    // An ID of 0 or below means there is no parent. If the parent row no longer exists, the name
    // stays empty.
    if (IdOfText(f->txt_parentid->text()) > 0) {
        auto parent = entryRows(QStringLiteral("SELECT Name FROM Resources WHERE ResourceID = ?"),
                                {IdOfText(f->txt_parentid->text())});
        if (!parent->Eof()) f->txt_parent_name->setText(storedText(parent->Value(0)));
    }
    f->setWindowTitle(QStringLiteral("Edit Resource"));
    f->PopulatePersonsGrid();
    if (!f->isDispatch()) {
        f->cmdQuals->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{f->grd_quals, f->lblQuals, f->lblQuals2})
            w->setVisible(true);
        f->BindResourceRows(resourceId);
    }
    // Called for its side effect of filling in the kind description. An unknown code brings up a
    // message, but the resource is still loaded, since the result is not used.
    ValidateKindCode();
    // Taken before DemobResource presets its own status, so a demob counts as a status change when
    // it is saved.
    gStatusAtOpen = f->txt_Status->text();
    if (f->isMinimized()) f->showNormal();
    gEntryMode = QStringLiteral("edit");
    f->changes.clean();
    f->txt_RequestNum->setFocus();
    SetEntryControlState(f);
}

// Opens the first selected row for release. cmd_close_Click calls it again after deselecting a
// finished row, and in that way works through the selection one row at a time.
void DemobResource() {
    frmTableView* view = tableView();
    if (!view) return;
    const QVariantList selected = view->grd_tableview->selectedBookmarks();
    if (selected.isEmpty()) return;
    gDemobMode = true;
    {
        // The guard covers just the moving of the current row. CurrentResourceId reads that row,
        // so it has to be moved to the selected one first.
        SelectingGuard guard;
        view->grd_tableview->setBookmark(selected.front());
    }
    const QVariant id = view->CurrentResourceId();
    if (vb::IsNull(id)) return;
    EditResource(vb::CLng(id));
    frmDataEntry* f = gEntryForm;
    if (!f) return;
    // EditResource has already recorded the stored status in gStatusAtOpen. Presetting entry 1
    // here therefore makes SaveResource pass the new status on to the resource's people.
    f->txt_Status->setText(statusEntry(1));
    f->txt_ReleaseDate->setFocus();
    // EditResource sets the title to "Edit Resource", so this comes after it. The word "Demob"
    // sends the save and cancel buttons down their demob branches.
    f->setWindowTitle(QStringLiteral("Demob Resource"));
}

// Empties the window but keeps what the next entry has in common with this one: the incident, the
// parent and, while components are being added, the configuration and kind.
void ClearDataEntryForm() {
    frmDataEntry* f = gEntryForm;
    if (!f) return;
    f->txt_agreementid->clear();
    f->chkContractedResource->setChecked(false);
    f->chkPerson->setChecked(false);
    f->txt_LastName->setVisible(false);
    f->lblLastName->setVisible(false);
    f->HideContractorControls();
    const bool component = f->captionHas(QStringLiteral("Component"));
    if (!f->isDispatch()) {
        if (!component) f->txt_Config->setText(QString());
        const bool system = gCheckinSettings.checkin_date == QLatin1String("system");
        const QDateTime now = QDateTime::currentDateTime();
        // One reading of the clock serves both boxes. Without the "system" setting they are
        // blanked, so an old check-in is not carried over.
        f->txt_CheckinDate->setText(system ? now.toString(QStringLiteral("MM/dd/yyyy")) : QString());
        f->txt_CheckinTime->setText(system ? now.toString(QStringLiteral("HH:mm")) : QString());
        for (QLineEdit* e : {f->txt_Other[0], f->txt_Other[1], f->txt_Other[2], f->txt_MobDate, f->txt_Length,
                             f->txt_vehicleid})
            e->clear();
        f->lbl_DemobDate->clear();
        f->txt_TravelMethod->setText(QString());
        f->txt_Status->setText(statusEntry(0));
    } else {
        for (QLineEdit* e : {f->txt_AssignedDate, f->txt_AssignedTime, f->txt_NeededDate, f->txt_NeededTime})
            e->clear();
        f->txt_Status->setText(statusEntry(7));
    }
    if (!component) {
        f->txt_Kind->setText(QString());
        f->txt_KindDesc->clear();
    }
    f->txtNumberRostered->setText(QStringLiteral("0"));
    for (forms::DataCombo* c : {f->txt_Agency, f->txt_DemobState, f->txt_HomeUnit, f->txt_Jetport})
        c->setText(QString());
    for (QLineEdit* e : {f->txt_DemobCity, f->txt_FirstName, f->txt_LastName, f->txt_NumPersonnel,
                         f->txt_ReleaseDate, f->txt_ReleaseTime, f->txt_Remarks, f->txt_resourceid})
        e->clear();
    f->chkTrainee->setChecked(false);
    f->DropHeldScan();
    // The status was just reset to its default, so the value it is compared with on saving has to
    // follow.
    gStatusAtOpen = f->txt_Status->text();
    f->txt_RequestNum->clear();
    f->txt_RequestNum->setFocus();
    SetEntryControlState(f);
}

// An empty code counts as valid and clears the description. A known code fills the description in;
// an unknown one brings a message, puts the focus back in the box and gives false, leaving the old
// description in place.
bool ValidateKindCode() {
    frmDataEntry* f = gEntryForm;
    if (!f) return true;
    if (f->txt_Kind->text().isEmpty()) {
        f->txt_KindDesc->clear();
        return true;
    }
    auto rs =
        entryRows(QStringLiteral("SELECT KindDesc FROM L_Kind WHERE KindCode = ?"), {f->txt_Kind->text()});
    if (rs->Eof()) {
        opsSay(QStringLiteral("Invalid kind code"), QStringLiteral("Error"));
        f->txt_Kind->setFocus();
        return false;
    }
    f->txt_KindDesc->setText(storedText(rs->Value(0)));
    return true;
}

// Checks a date against the incident start and, at check-in, the check-in and release dates
// against each other. An empty or unreadable text returns true untouched, and the same day is
// accepted in each comparison.
bool CheckDateField(QLineEdit* box) {
    frmDataEntry* f = gEntryForm;
    const auto date = DateOfText(box->text());
    if (!date) return true;
    bool ok = true;
    if (!gIncidentStartDate.isEmpty()) {
        const auto start = DateOfText(gIncidentStartDate);
        if (start && *date < *start) {
            opsSay(QStringLiteral("The date entered is prior to the Incident start date."));
            ok = false;
        }
    }
    // The box is rewritten in the standard form even when the date has been refused, so the text
    // selected below may look different from what was typed.
    box->setText(DateText(*date));
    if (f && !f->isDispatch()) {
        if (box == f->txt_ReleaseDate) {
            // A check-in on 07/10 with a release on 07/09 is refused here, and in the other branch
            // if the check-in is entered last. One call can show both this message and the one
            // about the incident start.
            const auto checkin = DateOfText(f->txt_CheckinDate->text());
            if (checkin && *checkin > *date) {
                opsSay(QStringLiteral("The release date entered is prior to the check-in date."));
                ok = false;
            }
        } else if (box == f->txt_CheckinDate) {
            const auto release = DateOfText(f->txt_ReleaseDate->text());
            if (release && *release < *date) {
                opsSay(QStringLiteral("The check-in date entered is after the release date."));
                ok = false;
            }
        }
    }
    if (!ok) {
        box->setFocus();
        box->selectAll();
    }
    return ok;
}

// Writes the person row that belongs to a person resource. SaveResource calls it inside its
// transaction, so errors are thrown and undoing is left to the caller; the result is true whenever
// it returns. If there are several rows, the one with the lowest PersonID is updated.
bool SaveResourcePerson(qint32 key) {
    frmDataEntry* f = gEntryForm;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM Persons WHERE ResourceID = ? ORDER BY PersonID"),
                  gCheckinConnection, {key}, ado::CursorType::Static, ado::LockType::Optimistic))
        raise(rs->Errors());
    const bool fresh = rs->Eof();
    if (fresh) {
        // The number, the link to the resource and the scanned data are set just for a new row.
        // Later saves leave these fields as they are.
        const qint32 personId = corvane::GetNextNumber(gCheckinConnection, QStringLiteral("PERSONS"),
                                                       QStringLiteral("PERSONID"), corvane::kNarrowFieldName);
        rs->AddNew();
        rs->SetValue(QStringLiteral("PersonID"), personId);
        rs->SetValue(QStringLiteral("ResourceID"), key);
        // A scanned person keeps the number of the card.
        const QString ssn = f->heldSsn && !f->heldSsn->isEmpty() ? *f->heldSsn : QStringLiteral("999999999");
        rs->SetValue(QStringLiteral("SSN"), ssn);
        rs->SetValue(QStringLiteral("OverheadID"), key);
        if (f->heldSsn && !f->heldMobDate.isEmpty()) {
            rs->SetValue(QStringLiteral("MobDate"), dateValue(f->heldMobDate, false));
        }
    }
    rs->SetValue(QStringLiteral("FirstName"), f->txt_FirstName->text().trimmed());
    rs->SetValue(QStringLiteral("LastName"), f->txt_LastName->text().trimmed());
    rs->SetValue(QStringLiteral("AgencyCode"), f->txt_Agency->text());
    rs->SetValue(QStringLiteral("PStatus"), f->txt_Status->text());
    rs->SetValue(QStringLiteral("KindCode"), f->txt_Kind->text());
    rs->SetValue(QStringLiteral("AccountingID"), f->AccountingID);
    rs->SetValue(QStringLiteral("RequestNumber"), f->txt_RequestNum->text().trimmed());
    if (!rs->Update()) raise(rs->Errors());
    // Covers all the rows of this resource, including ones the recordset above did not touch.
    execute(QStringLiteral("UPDATE Persons SET SSN = '999999999' WHERE ResourceID = ? AND SSN IS NULL"),
            {key});
    return true;
}

// Stores the window as one unit: the resource, its person, equipment and scanned qualifications
// succeed or fail together. Mode "add" inserts and any other mode updates the row in
// txt_resourceid. False means refused, failed, or stored with the link lost while reading back.
bool SaveResource(const QString& mode) {
    frmDataEntry* f = gEntryForm;
    if (!f) return false;
    // The checks that need the user come before the transaction, so none is held open while a
    // message waits for an answer.
    if (const QString refusal = PersonnelRefusal(f->txt_NumPersonnel->text()); !refusal.isEmpty()) {
        entrySay(refusal);
        f->txt_NumPersonnel->setFocus();
        f->txt_NumPersonnel->selectAll();
        return false;
    }
    // A qualification row refused stays for the clerk to correct: the save would drop it unsaid.
    if (f->grd_quals->hasPendingChanges() && !f->CommitQuals()) return false;
    if (f->AccountingID == 0) SetDefaultAccountingCode();
    const bool inc = !f->isDispatch();
    const bool person = f->chkPerson->isChecked();
    const bool contracted = f->chkContractedResource->isChecked();
    // "0" is numeric, so the save below writes agreement 0 and clears a link that an earlier
    // contracted state had left.
    if (!contracted) f->txt_agreementid->setText(QStringLiteral("0"));
    qint32 key = IdOfText(f->txt_resourceid->text());
    QString failure;
    {
        // Declared outside the try, so it is still alive in the catch block and gone when this
        // block ends. The failure message further down therefore does not wait with a transaction
        // open.
        ado::Transaction tx(gCheckinConnection);
        try {
            if (!tx.ok()) raise(gCheckinConnection->Errors());
            auto rs = ado::Recordset::create();
            if (mode == QLatin1String("add")) {
                // Taken inside the transaction; the number becomes the key under which all the
                // following statements file their rows.
                key = corvane::GetNextNumber(gCheckinConnection, QStringLiteral("RESOURCES"),
                                             QStringLiteral("RESOURCEID"), corvane::kNarrowFieldName);
                // The condition matches no row. The recordset is opened just to get the table's
                // columns for AddNew, without reading any resource.
                if (!rs->Open(QStringLiteral("SELECT * FROM Resources WHERE 1 = 0"), gCheckinConnection,
                              ado::CursorType::Static, ado::LockType::Optimistic) ||
                    !rs->AddNew())
                    raise(rs->Errors());
                rs->SetValue(QStringLiteral("ResourceID"), key);
            } else {
                if (!rs->Open(QStringLiteral("SELECT * FROM Resources WHERE ResourceID = ?"),
                              gCheckinConnection, {key}, ado::CursorType::Static, ado::LockType::Optimistic))
                    raise(rs->Errors());
                // Another user may have deleted the row since it was loaded. Error number 0
                // carries its own text, which the catch block shows unchanged.
                if (rs->Eof())
                    throw vb::Error(0, QStringLiteral("The resource is no longer in the database."));
            }
            // Stops at the first field that is refused, so no Update is tried with a half-filled
            // row.
            auto set = [&](const char* field, const QVariant& value) {
                if (!rs->SetValue(QString::fromLatin1(field), value)) raise(rs->Errors());
            };
            set("RequestNumber", f->txt_RequestNum->text());
            set("IncidentID", IdOfText(f->txt_IncidentID->text()));
            set("Name", ResourceNameOf(person, f->txt_LastName->text(), f->txt_FirstName->text()));
            set("AgencyCode", f->txt_Agency->text());
            // Text that is not a number leaves the column as it is, whereas LengthOfAssignment
            // further down is set to Null in that case.
            if (vb::IsNumeric(f->txt_NumPersonnel->text()))
                set("NumberPersonnel", IdOfText(f->txt_NumPersonnel->text()));
            set("HomeUnitCode", f->txt_HomeUnit->text());
            set("DemobCity", f->txt_DemobCity->text());
            set("DemobState", f->txt_DemobState->text());
            set("Jetport", f->txt_Jetport->text());
            set("KindCode", f->txt_Kind->text());
            set("Trainee", f->chkTrainee->isChecked() ? QStringLiteral("T") : QString());
            set("ContractedResource", contracted ? 1 : 0);
            if (vb::IsNumeric(f->txt_agreementid->text()))
                set("AgreementID", IdOfText(f->txt_agreementid->text()));
            set("ReleaseDate", dateValue(f->txt_ReleaseDate->text(), false));
            // A time whose box checks it on leaving is read as the check writes it ("1700" as
            // 17:00): a failed press puts the typing back, and the box may not be left again.
            set("ReleaseTime", dateValue(ExpandTimeShorthand(f->txt_ReleaseTime->text()), true));
            set("Status", f->txt_Status->text());
            set("OriginalOrderRequest", f->txt_original->text());
            set("Remarks", f->txt_Remarks->text());
            set("Collection",
                f->txt_collection->text().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0);
            set("AccountingID", f->AccountingID);
            if (inc) {
                set("Configuration", f->txt_Config->text());
                set("ParentID", ParentIdFor(f->txt_Config->text(), f->txt_parentid->text()));
                set("CheckinDate", dateValue(f->txt_CheckinDate->text(), false));
                set("CheckinTime", dateValue(ExpandTimeShorthand(f->txt_CheckinTime->text()), true));
                set("TravelMethod", f->txt_TravelMethod->text());
                set("MobDate", dateValue(f->txt_MobDate->text(), false));
                set("LengthOfAssignment", vb::IsNumeric(f->txt_Length->text())
                                              ? QVariant(IdOfText(f->txt_Length->text()))
                                              : QVariant(QMetaType(QMetaType::Int)));
                set("Other1", f->txt_Other[0]->text());
                set("Other2", f->txt_Other[1]->text());
                set("Other3", f->txt_Other[2]->text());
                set("VehicleID", f->txt_vehicleid->text());
            } else {
                set("CheckinDate", dateValue(f->txt_AssignedDate->text(), false));
                set("CheckinTime", dateValue(f->txt_AssignedTime->text(), true));
                set("NeededDate", dateValue(f->txt_NeededDate->text(), false));
                set("NeededTime", dateValue(f->txt_NeededTime->text(), true));
            }
            if (!rs->Update()) raise(rs->Errors());
            // Marks the existing person rows with the resource's own ID for a person and with 0
            // otherwise. EditResource reads this mark to set the Person box. A person row created
            // next sets the mark itself.
            execute(QStringLiteral("UPDATE Persons SET OverheadID = ? WHERE ResourceID = ?"),
                    {person ? key : 0, key});
            if (person && (isFilled(f->txt_LastName->text()) || isFilled(f->txt_FirstName->text())))
                SaveResourcePerson(key);
            // A check-in request beginning with "E" gets an equipment row, provided it has a name
            // and is neither a person nor contracted. The row is looked for first, so saving again
            // does not add a second one.
            if (inc && f->txt_RequestNum->text().startsWith(QLatin1Char('E')) &&
                !f->txt_FirstName->text().isEmpty() && !person && !contracted) {
                auto eq = gCheckinConnection->Execute(
                    QStringLiteral("SELECT EquipmentID FROM Equipment WHERE ResourceID = ?"), {key});
                if (!eq) raise(gCheckinConnection->Errors());
                if (eq->Eof()) {
                    const qint32 equipmentId =
                        corvane::GetNextNumber(gCheckinConnection, QStringLiteral("EQUIPMENT"),
                                               QStringLiteral("EQUIPMENTID"), corvane::kNarrowFieldName);
                    const QString agreement = f->txt_agreementid->text().trimmed();
                    execute(
                        QStringLiteral("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, "
                                       "AccountingID, AgreementID) VALUES (?, ?, ?, ?, ?)"),
                        {equipmentId, key, f->txt_FirstName->text(), f->AccountingID,
                         agreement.isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                             : QVariant(IdOfText(agreement))});
                }
            }
            // The flag is set, for example, by navigate when the loaded resource has an agreement.
            // Without it the equipment keeps the agreement it was stored with.
            if (f->agreementID_changed == QLatin1String("y") && !f->txt_agreementid->text().isEmpty())
                execute(QStringLiteral("UPDATE Equipment SET AgreementID = ? WHERE ResourceID = ?"),
                        {IdOfText(f->txt_agreementid->text()), key});
            // An account of 0 is not spread by these two statements, so the equipment and any
            // further person rows keep the account they have.
            if (f->AccountingID > 0) {
                execute(QStringLiteral("UPDATE Equipment SET AccountingID = ? WHERE ResourceID = ?"),
                        {f->AccountingID, key});
                execute(QStringLiteral("UPDATE Persons SET AccountingID = ? WHERE ResourceID = ?"),
                        {f->AccountingID, key});
            }
            // The people follow the resource's status only when it was changed in this window, and
            // those with PStatus 'D' are left out. An unchanged status thus does not overwrite
            // what was set for single persons.
            if (!gStatusAtOpen.isEmpty() && f->txt_Status->text() != gStatusAtOpen)
                execute(
                    QStringLiteral("UPDATE Persons SET PStatus = ? WHERE ResourceID = ? AND PStatus <> 'D'"),
                    {f->txt_Status->text(), key});
            // Each save that finds entries in heldQuals inserts them, with no check for existing
            // rows, so the held scan must not outlive a successful save.
            for (const auto& [code, trainee] : f->heldQuals)
                execute(QStringLiteral("INSERT INTO quals (ResourceID, KindCode, Trainee) VALUES (?, ?, ?)"),
                        {key, code, trainee});
            if (!tx.commit()) raise(gCheckinConnection->Errors());
        } catch (const vb::Error& e) {
            // The text is taken from the error itself, then from the standard text for its number,
            // then from the fixed sentence, since an empty failure would be read below as success.
            failure = e.description().isEmpty() ? vb::Error::standardText(e.number()) : e.description();
            if (failure.isEmpty()) failure = QStringLiteral("The resource could not be saved.");
        }
    }
    if (!failure.isEmpty()) {
        // Nothing was stored, unless the message says the link went at the commit: the window
        // keeps its content and mode.
        opsSay(failure);
        return false;
    }
    // Stored: the window holds the stored resource before anything is read again, so that a link
    // lost in the reads below leaves it in edit mode and the next Save updates it in its place.
    f->DropHeldScan();
    // Needed after an add, when the box does not yet hold the new key. The following save finds
    // the row through it.
    if (f->txt_resourceid->text() != QString::number(key)) f->txt_resourceid->setText(QString::number(key));
    gStatusAtOpen = f->txt_Status->text();
    gEntryMode = QStringLiteral("edit");
    f->changes.clean();
    // Compared again after the reads to tell a lost link from other errors. If the count goes from
    // 2 to 3, the function returns false although the resource is stored; with the count
    // unchanged, the exception is passed on.
    const quint64 failures = ado::lostLinkFailures();
    try {
        f->PopulatePersonsGrid();
        if (inc) {
            f->cmdQuals->setVisible(false);
            for (QWidget* w : std::initializer_list<QWidget*>{f->grd_quals, f->lblQuals, f->lblQuals2})
                w->setVisible(true);
            f->BindResourceRows(key);
        }
    } catch (const vb::Error&) {
        if (ado::lostLinkFailures() == failures) throw;
    }
    // Reloading the grids may touch the window after the first reset, so the change mark is
    // cleared once more before the buttons are set.
    f->changes.clean();
    SetEntryControlState(f);
    // The loss is told once by the window's guard, in the data layer's words: the changes were
    // stored, the rest of the action not done.
    return ado::lostLinkFailures() == failures;
}

// Holds a scanned number for the person on screen until the save. It is ignored unless the request
// number begins with "O" in either case, a name is present and the first name does not begin with
// "FALLER".
void AddScannedPerson(const QString& ssn) {
    frmDataEntry* f = gEntryForm;
    if (!f) return;
    if (f->txt_RequestNum->text().left(1).toUpper() != QLatin1String("O")) return;
    if (f->txt_FirstName->text().left(6) == QLatin1String("FALLER")) return;
    if (f->txt_FirstName->text().isEmpty() && f->txt_LastName->text().isEmpty()) return;
    // As a click of the Person box: the card's "LAST, FIRST" is split into the two names.
    if (!f->chkPerson->isChecked()) {
        // In Qt setChecked does not emit clicked, so the click handler is called by hand, after
        // the box has its new state. A box already checked is skipped, so the names are not split
        // twice.
        f->chkPerson->setChecked(true);
        f->chkPerson_Click();
    }
    // SaveResourcePerson uses both values just when it creates the person row, and the
    // mobilisation date just when a number is held.
    f->heldSsn = ssn;
    f->heldMobDate = f->txt_MobDate->text();
}

// ---- the button bar ----

void frmDataEntry::cmd_close_Click(int index) {
    // Read before the switch because AddResource clears the incident box and then fills it from
    // this global, which keeps the next entry in the same incident.
    gCurrentIncidentID = IdOfText(txt_IncidentID->text());
    if (gCheckinSettings.auto_barcode) PrintBarcodeLabels();
    if (gCheckinSettings.auto_tcard) PrintTCardLabels();
    frmTableView* view = tableView();
    // Takes the first row off the selection, which serves as the list of resources still to be
    // done. The guard marks the change as the window's own.
    auto dropFirstSelected = [view] {
        if (!view) return;
        SelectingGuard guard;
        const QVariantList selected = view->grd_tableview->selectedBookmarks();
        if (!selected.isEmpty()) view->grd_tableview->selectBookmark(selected.front(), false);
    };
    auto selectedLeft = [view] { return view && !view->grd_tableview->selectedBookmarks().isEmpty(); };
    // As the title bar's close: a grid's row not yet written is written, or asked about, first.
    auto unloadWindow = [this] { close(); };
    // Button 0 clears, 1 saves, 2 leaves or skips, and 3 adds a component. A save that returns
    // false ends the handler, so the entry stays on screen and the selection is not moved on.
    switch (index) {
    case 0:
        ClearDataEntryForm();
        break;
    case 1:
        if (captionHas(QStringLiteral("Component"))) {
            if (opsAsk(QStringLiteral(
                    "Are you finished adding strike team components?\n\nIf you select yes, this will "
                    "return you to add resource mode.\n\nTo continue adding components, select no and "
                    "select the 'Add S/T, T/F Component' button."))) {
                if (!SaveResource(gEntryMode)) return;
                dropFirstSelected();
                AddResource(false);
            } else {
                // Answering no saves nothing here; the focus goes to the button that saves the
                // entry and opens the next component.
                cmd_close[3]->setFocus();
            }
        } else if (captionHas(QStringLiteral("Demob"))) {
            // A demob works on a stored resource, so the mode is fixed. With three rows selected,
            // saving the first deselects it and DemobResource opens the second; after the third
            // the window closes.
            if (!SaveResource(QStringLiteral("edit"))) return;
            dropFirstSelected();
            if (selectedLeft())
                DemobResource();
            else
                unloadWindow();
        } else {
            if (!SaveResource(gEntryMode)) return;
            dropFirstSelected();
            // SaveResource has already set gEntryMode to "edit", even for a new resource. The
            // title is unchanged by it and still tells the two cases apart.
            if (captionHas(QStringLiteral("Edit"))) {
                SelectingGuard guard;
                // The row was deselected just above. An edit stays on its resource, so the current
                // row is selected again, and EditResource needs a selection to load anything.
                if (view) view->grd_tableview->selectBookmark(view->grd_tableview->bookmark());
            } else {
                AddResource(false);
            }
        }
        break;
    case 2:
        if (!captionHas(QStringLiteral("Demob"))) {
            gDemobMode = false;
            unloadWindow();
            gRosterOpen = false;
        } else {
            // In demob mode cancel skips this resource without saving it and goes on to the next
            // selected row; the window closes when none is left.
            dropFirstSelected();
            if (selectedLeft()) {
                DemobResource();
            } else {
                gDemobMode = false;
                // Cleared before closing so that text abandoned on purpose does not count as an
                // unsaved change.
                changes.clean();
                unloadWindow();
                if (view) view->show();
                gRosterOpen = false;
            }
        }
        break;
    case 3:
        // The component needs the stored ID of its parent, which AddResource reads from
        // txt_resourceid, and a new resource has one only after SaveResource. An unchanged window
        // goes straight on.
        if (changes.bFormChanged) {
            const QString first =
                txt_parent_name->text().trimmed().isEmpty()
                    ? QStringLiteral("To add a strike team/task force component, the resource must be saved.")
                    : QStringLiteral(
                          "To add another strike team/task force component, the resource must be saved.");
            if (!opsAsk(first + QStringLiteral("\nSave now?"))) return;
            if (!SaveResource(gEntryMode)) return;
        }
        AddResource(true);
        break;
    default:
        break;
    }
}

void frmDataEntry::cmdNext_Click() {
    navigate(true);
}

void frmDataEntry::cmdPrevious_Click() {
    navigate(false);
}

// Moves to the neighbouring record of the table view and loads it. Answering no drops the changes
// and moves on; a save that is incomplete or fails keeps the current resource on screen.
void frmDataEntry::navigate(bool forward) {
    if (changes.bFormChanged && opsAsk(QStringLiteral("Do you want to save the changes you made?"))) {
        if (!RequiredItemsForSave(this)) {
            opsSay(QStringLiteral("In order to save, required items must be completed."));
            changes.change();
            return;
        }
        if (!SaveResource(gEntryMode)) return;
    }
    frmTableView* view = tableView();
    if (!view || !view->dat_tableview->hasRecords()) return;
    forms::DataControl* dat = view->dat_tableview;
    forms::Grid* grid = view->grd_tableview;
    // Lives until the end of the function, so it covers the moves, the selection and the loading
    // that follows.
    SelectingGuard guard;
    ado::RecordsetPtr rs = dat->recordset();
    // Steps once, then steps back if that ran off the end. On the third of three records, Next
    // reaches Eof and returns to the third, which is loaded again.
    if (!(forward ? rs->Eof() : rs->Bof())) forward ? dat->moveNext() : dat->movePrevious();
    if (forward ? rs->Eof() : rs->Bof()) forward ? dat->movePrevious() : dat->moveNext();
    // EditResource returns at once when nothing is selected, so the new row has to be selected
    // before it is called.
    grid->clearSelectedRows();
    grid->selectBookmark(grid->bookmark());
    const QVariant id = view->CurrentResourceId();
    if (vb::IsNull(id)) return;
    EditResource(vb::CLng(id));
    // Loading has put the stored status back in the box, so in demob mode entry 1 is preset again,
    // as DemobResource does.
    if (gDemobMode) {
        txt_Status->setText(statusEntry(1));
        txt_ReleaseDate->setFocus();
    } else {
        txt_RequestNum->setFocus();
    }
    txt_Kind_LostFocus();
    // Makes the next save write this agreement to the resource's equipment as well.
    if (!txt_agreementid->text().isEmpty() && txt_agreementid->text() != QLatin1String("0"))
        agreementID_changed = QStringLiteral("y");
    SetDefaultAccountingCode();
    SetEntryControlState(this);
    ToggleRoster();
    cmdClear_Click();
    // Stays last, because the calls above may still alter boxes and those changes are not the
    // user's.
    changes.clean();
}

// Qualification rows are stored under the resource's ID, so a new entry has to be saved before
// they can be entered. The button is shown by AddResource and hidden by EditResource and after a
// save, which is why the mode is "add".
void frmDataEntry::cmdQuals_Click() {
    if (!opsAsk(QStringLiteral("To add quals, the resource must be saved.\nSave now?"))) return;
    if (!SaveResource(QStringLiteral("add"))) return;
    cmdQuals->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{grd_quals, lblQuals, lblQuals2})
        w->setVisible(true);
}

} // namespace tovan
