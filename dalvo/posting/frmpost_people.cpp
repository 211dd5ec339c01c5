// The person and crew tabs of the posting window: choosing whose time is posted, the entry
// checks, the commit, the post grids and the delete.
#include "dalvo/posting/frmpost.h"

#include "dalvo/posting/modmath.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dalvo {

namespace {

// The same grey that paintBack writes out as style-sheet text. Change both together, or a locked
// grid and its greyed entry boxes stop matching.
const QColor kLockedBack(224, 224, 224);

// The columns whose edits the row checks pass, by grid.
struct PostGridColumns {
    // Each field is a column index in its grid, and -1 means the grid has no such column for the
    // row checks to handle.
    int start, stop, kind, personClass, rate, special, account;
};
// Filled by position, so the numbers follow the field order above: on the person grid the start
// time is column 4 and the account column 15.
constexpr PostGridColumns kPersonGrid{4, 5, 6, 7, 8, 9, 15};
// The same fields stand elsewhere on the crew grid: kind is column 3, ahead of the times at 6 and
// 7. Account is -1, so the account branch of beforePostColUpdate is not taken for crews.
constexpr PostGridColumns kCrewGrid{6, 7, 3, 9, 10, 8, -1};

// Gives a null QDate when the box does not hold a date, so callers test isValid() before they use
// the day. The conversion works on a copy of the text.
QDate boxDate(const forms::MaskedEdit* box) {
    QString text = box->text();
    const QVariant date = MaskToDateValue(text, false);
    return vb::IsDate(date) ? vb::CDate(date).date() : QDate();
}

} // namespace

// The leading zero turns an empty text into "0", so no choice gives id 0, while "123" becomes
// "0123" and still reads as 123 in base ten. Text with a sign or letters, or a number too large
// for 32 bits, also ends as 0. The queries and commits rely on 0 meaning nobody.
qint32 frmPost::boundID(const QVariant& text) const {
    const QString digits = QStringLiteral("0") + vb::Text(text);
    bool ok = false;
    const qint32 id = digits.toInt(&ok);
    return ok ? id : 0;
}

// The wording comes from the person box's own PStatus column, for the crew tab's members too. If
// the list has no such column, the bare code is shown.
QString frmPost::statusText(const QVariant& code) const {
    if (const forms::GridColumn* c = dbcPersonnel->list()->column(QStringLiteral("PStatus")))
        return c->translated(code);
    return vb::Text(code);
}

// An empty status is refused before the list is looked at. The comparison is case sensitive, and
// upperCase raises the status but not the list entries: with it "a" matches a listed "A", without
// it it does not.
bool frmPost::postable(const QVariant& status, bool upperCase) const {
    const QString code = upperCase ? vb::Text(status).toUpper() : vb::Text(status);
    if (code.isEmpty()) return false;
    const LookupArray& codes = lookupArray(LookupKind::PostableStatuses);
    for (int r = 0; r < codes.rowCount(); ++r)
        if (vb::Text(codes.value(r, 0)) == code) return true;
    return false;
}

// While a cell is edited the focus can sit in a child widget of the grid, so a focus inside the
// grid counts as well as the grid itself. With no focused widget in the application the answer is
// no.
bool frmPost::gridIsActive(forms::Grid* grid) const {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == grid || grid->isAncestorOf(focus));
}

// ---- person ----

void frmPost::personChosen() {
    // The chosen row's LnFn is the combo's text already; setting it again would lose the row
    // and search ten thousand names for it at every field read.
    // The name shows from its start; the id after the blanks stays out of sight.
    if (QLineEdit* edit = dbcPersonnel->lineEdit()) edit->setCursorPosition(0);
    fRebindCurrentPerson();
}

// Reloads the person tab from the person box: postings first, then pay columns, account, premium
// lists and status. With nobody chosen the query asks for PersonID 0 and the same steps run on, so
// the previous person's account and status are replaced rather than left standing.
void frmPost::fRebindCurrentPerson() {
    // The text decides first: once the box has been emptied nobody counts as chosen, whatever
    // boundText would still give.
    const QVariant id = dbcPersonnel->text().isEmpty() ? QVariant() : dbcPersonnel->boundText();
    QString sql = EnsureSelectFrom(forms::tag(AdoPost));
    QVariantList params;
    if (!dbcPersonnel->text().isEmpty() && !vb::IsNull(id)) {
        sql = AddWhereClause(sql, QStringLiteral("PersonID = ? and FinalCol = 0"));
        params << boundID(id);
    } else {
        sql = AddWhereClause(sql, QStringLiteral("PersonID= 0"));
    }
    sql = SetOrderBy(sql, QStringLiteral("ActivityDT, StartTime, StopTime"), true);
    // The postings that could not be read leave the person's page as it shows.
    if (!openOn(AdoPost, sql, params)) return;
    const bool chosen = !vb::IsNull(id) && !dbcPersonnel->text().isEmpty();
    const QVariant fedCode =
        chosen ? dbcPersonnel->columnValue(QStringLiteral("FedCode")) : QVariant(QString());
    payColumns(dbgPersonnelPost, fedCode);
    const QVariant account = chosen ? dbcPersonnel->columnValue(QStringLiteral("AccountingID")) : QVariant();
    if (!vb::IsNull(account) && !vb::Text(account).isEmpty()) {
        // Slot 0 belongs to the person tab and slot 1 to the crew tab.
        m_accountingID[0] = vb::CLng(account);
        dbcAcct[0]->setText(vb::Text(dbcPersonnel->columnValue(QStringLiteral("AccountingCode"))));
    } else {
        // -1 stands for no account. checkEntryBoxes refuses an id below 1, so the entry cannot be
        // committed until an account is set.
        m_accountingID[0] = -1;
        dbcAcct[0]->setText(QString());
    }
    // One global serves both tabs, and rebindCrew overwrites it with the crew's account. It
    // therefore follows whichever tab set its account last.
    gAccountingID = m_accountingID[0];
    RebindCombo(dbgPersonnelPost);
    specialCodeLists(0, fedCode);
    lblIStatus->setText(chosen ? statusText(dbcPersonnel->columnValue(QStringLiteral("PStatus")))
                               : QString());
    // Lets CheckPersEmpCode warn again. The warning comes at most once between two reloads, not at
    // each check.
    EmpCodeWarned = false;
}

// Shows Class and Rate by employment code: "AD" gets both with the rate closed to focus, "OTHER"
// gets the rate alone and open for typing, and other codes get neither. A null code hides Class
// and returns, leaving Rate as it was.
void frmPost::payColumns(forms::Grid* grid, const QVariant& fedCode) {
    forms::GridColumn* payClass = grid->column(QStringLiteral("Class"));
    forms::GridColumn* rate = grid->column(QStringLiteral("Rate"));
    const QColor buttonFace = palette().color(QPalette::Button);
    if (vb::IsNull(fedCode)) {
        payClass->setVisible(false);
        return;
    }
    const QString code = vb::Text(fedCode);
    if (code == QLatin1String("AD")) {
        payClass->setVisible(true);
        rate->setVisible(true);
        rate->setAllowFocus(false);
        rate->setBackColor(buttonFace);
    } else if (code == QLatin1String("OTHER")) {
        payClass->setVisible(false);
        rate->setVisible(true);
        // The white background goes with the focus: it marks the rate as a cell to type in, where
        // the button colour of the other branches marks it as closed.
        rate->setAllowFocus(true);
        rate->setBackColor(QColor(255, 255, 255));
    } else {
        payClass->setVisible(false);
        rate->setVisible(false);
        rate->setAllowFocus(false);
        rate->setBackColor(buttonFace);
    }
}

// Refills the premium choices of one tab, 0 for person and 1 for crew, in both the entry row's
// combo and the grid's Special column. It runs on each change of person or crew member, because
// the column's list depends on the employment code.
void frmPost::specialCodeLists(int tab, const QVariant& fedCode) {
    forms::Grid* grid = tab == 0 ? dbgPersonnelPost : dbgPostCrews;
    // Lists that could not be read are told once in the action, as the window's other lists are.
    ToldSteps().run([&] {
        FillPremiumCombo(cbPost[tab]);
        // The crew tab's own last-day box is cleared in rebindCrew instead, so it keeps its tick
        // while the user moves between members of one crew.
        if (tab == 0) chkLastDay->setChecked(false);
        // Only the first two characters count here, while payColumns compares the whole code. A
        // code that merely starts with "AD" loses the 'HP' premium from the column's list but does
        // not get the AD pay columns.
        const bool ad = vb::Text(fedCode).left(2) == QLatin1String("AD");
        LoadColumnValueList(ad ? QStringLiteral("SELECT PremiumCode, PremiumCode FROM L_Premium WHERE "
                                                "PremiumCode <> 'HP'")
                               : QStringLiteral("SELECT PremiumCode, PremiumCode FROM L_Premium"),
                            grid, QStringLiteral("Special"), true);
    });
    // An index of -1 is no premium, which the commits turn into premium item 0. Without this a
    // freshly filled combo could offer a premium nobody picked.
    if (tab == 0) cbPost[0]->setCurrentIndex(-1);
    if (tab == 1) cbPost[1]->setCurrentIndex(-1);
}

// ---- crew ----

void frmPost::crewGotFocus(int index) {
    // Entered as the pick of the box left failed in the same action: that pick is undone, and
    // nothing is read or sorted under it.
    if (forms::failureToldInAction()) return;
    // Noted before AdoSelect1 is read again or sorted, because the state of the other box has to
    // be known from before that step. The index 1 - index turns 0 into 1 and 1 into 0.
    const bool otherChosen = dbcCrew[1 - index]->selectedRow() >= 0;
    RebindComboKeepValue(dbcCrew[index], [&] {
        if (index == 0)
            openOn(AdoSelect1, forms::tag(AdoSelect1), m_select1Params);
        else
            AdoSelect1->setSort(QStringLiteral("Name"));
    });
    // Settles the box that was not entered, going by whether it had a row chosen beforehand.
    keepOrEmpty(dbcCrew[1 - index], otherChosen);
}

void frmPost::crewChosen(int index) {
    // With no crews loaded there is nothing to match the pick against, so the page stays as it is.
    if (!AdodcHasRecords(AdoSelect1, false)) return;
    const QVariant crew = dbcCrew[index]->boundText();
    // The id is no longer in this box's list, so the pick cannot be carried over to the other box.
    // The page is rebuilt from whatever the two boxes hold.
    if (dbcCrew[index]->list()->findRow(QStringLiteral("ResourceID"), crew) < 0) {
        fRebindCurrentCrew();
        return;
    }
    // The boxes' lists may stand in other orders (each sorted as it was entered): the crew is
    // found by its id in each, never by the row picked.
    const bool read = rebindCrew(crew, [&] {
        // Handed to rebindCrew as its show step, so that neither the current crew row nor the
        // other box moves until the members have been read.
        forms::DataControl* crews = AdoSelect1;
        const int field = crews->rows()->fieldIndex(QStringLiteral("ResourceID"));
        for (int r = 0; r < crews->rows()->rowCount(); ++r)
            if (crews->rows()->value(r, field) == crew) crews->rows()->setCurrentRow(r);
        dbcCrew[1 - index]->setBoundText(crew);
    });
    // Members that could not be read leave both boxes on the crew whose members are shown.
    if (!read) dbcCrew[index]->refusePick();
}

// The first box wins if it has a row chosen, otherwise the second is asked. With both boxes empty
// a null id goes on, which boundID turns into 0, the crew without members.
void frmPost::fRebindCurrentCrew() {
    const bool chosen = !dbcCrew[0]->text().isEmpty() || !dbcCrew[1]->text().isEmpty();
    const QVariant crew = dbcCrew[0]->selectedRow() >= 0 ? dbcCrew[0]->boundText() : dbcCrew[1]->boundText();
    rebindCrew(chosen ? crew : QVariant());
}

// Returns false only when the members could not be read, and then the show step has not run. On
// another tab it runs the show step, reads nothing and returns true, so true does not promise that
// members were loaded.
bool frmPost::rebindCrew(const QVariant& crewID, const std::function<void()>& show) {
    if (tabPosting->currentIndex() != 1) {
        if (show) show();
        return true;
    }
    const qint32 crew = boundID(crewID);
    QString sql = AddWhereClause(EnsureSelectFrom(forms::tag(AdoSelect2)), QStringLiteral("ResourceID = ?"));
    sql = SetOrderBy(sql, QStringLiteral("LastName,FirstName"), true);
    // The members first: a crew whose members could not be read leaves the page showing the crew
    // before, its name, codes and account.
    bool read = false;
    RebindComboKeepValue(dblCrewMembers, [&] { read = openOn(AdoSelect2, sql, {crew}); });
    if (!read) return false;
    // Kept only after a successful read, so the stored parameter belongs to the members on the
    // page.
    m_select2Params = {crew};
    // Has to come before the account is looked up: that part reads the first box, and when the
    // crew was picked in the second box it is this step that fills the first.
    if (show) show();
    chkCrewLastDay->setChecked(false);
    // Crew 0 is not searched for. At -1 the account block is passed over and the crew tab keeps
    // the account it had.
    const int crewRow = crew != 0 ? dbcCrew[0]->list()->findRow(QStringLiteral("ResourceID"), crewID) : -1;
    if (!dbcCrew[0]->text().trimmed().isEmpty() && crewRow >= 0) {
        const QVariant code = dbcCrew[0]->list()->fieldValue(crewRow, QStringLiteral("AccountingCode"));
        const QVariant id = dbcCrew[0]->list()->fieldValue(crewRow, QStringLiteral("AccountingID"));
        // Either a code or an id other than zero counts as an account. The id's text is tested
        // before it is converted, so an empty id is not converted by this condition.
        if (!vb::Text(code).isEmpty() || (!vb::Text(id).isEmpty() && vb::CLng(id) != 0)) {
            m_accountingID[1] = vb::CLng(id);
            dbcAcct[1]->setText(vb::Text(code));
        } else {
            m_accountingID[1] = -1;
            dbcAcct[1]->setText(QString());
        }
        gAccountingID = m_accountingID[1];
    }
    fRebindCurrentCrewMember();
    return true;
}

// Loads the postings of the member list's current row and sets the entry row to match. Without a
// current row it works with person 0 and empty codes. It ends in fRebindCrewMembers, which decides
// by the selection whether those postings are shown.
void frmPost::fRebindCurrentCrewMember() {
    const bool current = dblCrewMembers->row() >= 0;
    const qint32 member = current ? boundID(dblCrewMembers->boundText()) : 0;
    QString sql = AddWhereClause(EnsureSelectFrom(forms::tag(AdoPost)),
                                 QStringLiteral("PersonID = ? and FinalCol = 0"));
    sql = SetOrderBy(sql, QStringLiteral("ActivityDT, StartTime, StopTime"), true);
    openOn(AdoPost, sql, {member});
    RebindCombo(dbgPostCrews);
    const QVariant fedCode =
        current ? dblCrewMembers->fieldValue(QStringLiteral("FedCode")) : QVariant(QString());
    specialCodeLists(1, fedCode);
    lblCrewPersName->setText(current ? vb::Text(dblCrewMembers->fieldValue(QStringLiteral("LnFn")))
                                     : QString());
    payColumns(dbgPostCrews, fedCode);
    const QVariant status = current ? dblCrewMembers->fieldValue(QStringLiteral("PStatus")) : QVariant();
    lblCrewPersName->setText(lblCrewPersName->text() + QStringLiteral(" | ") + statusText(status));
    // The lock follows the current member's status. Without a current member the status is empty,
    // which postable refuses, so the crew grid and entry row are locked.
    AllowCrewPostsYN(postable(status));
    // Comes last because it narrows the postings just loaded and writes the name label once more,
    // clearing it when no member is selected.
    fRebindCrewMembers();
}

// The grid shows the postings of one member, the current one, and only while at least one member
// is selected. The caption counts the selection instead: with three members selected it reads "(3
// selected)" although one person's postings are listed.
void frmPost::fRebindCrewMembers() {
    const QVariantList selected = dblCrewMembers->selectedBookmarks();
    if (!selected.isEmpty() && dblCrewMembers->row() >= 0) {
        const qint32 member = boundID(dblCrewMembers->boundText());
        FilterAdodc(AdoPost, QStringLiteral("PersonID=") + QString::number(member),
                    QStringLiteral("ActivityDT,StartTime"), true, false);
        lblCrewPersName->setText(vb::Text(dblCrewMembers->fieldValue(QStringLiteral("LnFn"))) +
                                 QStringLiteral(" | ") +
                                 statusText(dblCrewMembers->fieldValue(QStringLiteral("PStatus"))));
    } else {
        // Person 0 has no postings to show, so this filter empties the grid without a separate
        // path for that case.
        FilterAdodc(AdoPost, QStringLiteral("PersonID=0"), {}, true, false);
        lblCrewPersName->clear();
    }
    dbgPostCrews->rebind();
    dblCrewMembers->setCaption(QStringLiteral("Crew Members:  (") + QString::number(selected.size()) +
                               QStringLiteral(" selected)"));
}

// Empties the date, times, premium and hours of the person entry. The person and the account stay,
// so another day can be entered for them at once.
void frmPost::fClearPersonPost() {
    // ValidatePostEntry returns 0 while Working is set, so emptying the boxes is not checked as
    // though the user had typed.
    const WorkingGuard working;
    SetMaskedText(mskPost[0], QString());
    cboTime[0]->setEditText(QString());
    cboTime[1]->setEditText(QString());
    cbPost[0]->setCurrentIndex(-1);
    SetMaskedText(mskPost[1], QString());
    // Last, so that the emptied boxes and not the old entry are what gets marked as saved.
    m_entry.markSaved(0);
}

// The crew tab's counterpart, on boxes 2 and 3 of both the masked boxes and the time lists. The
// account and the selected members are not touched.
void frmPost::fClearCrewPost() {
    const WorkingGuard working;
    SetMaskedText(mskPost[2], QString());
    cboTime[2]->setEditText(QString());
    cboTime[3]->setEditText(QString());
    cbPost[1]->setCurrentIndex(-1);
    SetMaskedText(mskPost[3], QString());
    m_entry.markSaved(1);
}

// ---- entry checks ----

int frmPost::ValidatePostEntry(int kind, int index) {
    // Boxes that the form fills itself must not set off messages or further changes, so each kind
    // of check answers 0 while Working is set.
    if (Working) return 0;
    try {
        // The callers read the answer as a code. From the time and date checks, 0 is nothing to
        // report, 4 a missing value and 8 a start and stop that come to zero hours.
        switch (kind) {
        case 1:
            return validateTime(index);
        case 2:
            return validateDate(index);
        case 5:
            return validateEquipmentBox(index);
        default:
            return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}

// Time lists go in pairs, start on the even index and stop on the odd: 0 and 1 person, 2 and 3
// crew, 4 to 7 equipment. Checking either end rewrites it in normal form and works out the pair's
// hours again, so the hours box follows the times.
int frmPost::validateTime(int index) {
    if (index < 0 || index > 7) return 0;
    QComboBox* combo = cboTime[index];
    const QString text = combo->currentText();
    // An empty list is no error here, and the hours box is left alone. The commits pass the text
    // to their own start and stop checks.
    if (text.isEmpty()) return 0;
    const std::optional<QString> normal = TimeEntryText(text);
    if (!normal) {
        forms::msgBox(QStringLiteral("Invalid Time..Must be in 15 minute interval."), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(": Post Error"));
        // Emptied so that a refused time cannot stay in the box and be taken by a later commit.
        combo->setEditText(QString());
        return 0;
    }
    combo->setEditText(*normal);
    // Steps back to the start of the pair: index 3 gives 2 and so the hours box mskPost[3], while
    // index 4 stays 4.
    const int first = index - index % 2;
    forms::MaskedEdit* hoursBox = first == 0   ? mskPost[1]
                                  : first == 2 ? mskPost[3]
                                  : first == 4 ? mskPostEquipPost[3]
                                               : mskPostEquipPost[7];
    // Read after the normal form has been written back, so the end just checked takes part in its
    // corrected form.
    const QString startText = cboTime[first]->currentText();
    const QString stopText = cboTime[first + 1]->currentText();
    // Only the equipment pairs, with first at 4 or 6, leave here: a missing end empties their
    // hours and is reported as 4. For person and crew the code goes on to the PostedTime test,
    // which returns 0 and leaves the hours as they stand.
    if (first >= 4 && (startText.isEmpty() || stopText.isEmpty())) {
        SetMaskedText(hoursBox, QString());
        return 4;
    }
    const std::optional<QTime> start = PostedTime(startText);
    const std::optional<QTime> stop = PostedTime(stopText);
    if (!start || !stop) return 0;
    const float hours = HoursBetween(*start, *stop);
    SetMaskedText(hoursBox, HoursText(hours));
    // The zero is still written to the hours box. The 8 tells the commit checks that the two times
    // span nothing.
    return hours == 0.0f ? 8 : 0;
}

// Of the masked boxes 0 to 3 only 0 and 2 hold dates, and other indexes pass with 0. Text that
// does not read as a date is wiped and answered with 4, just like an empty box, so the commit
// reports both as a missing date.
int frmPost::validateDate(int index) {
    if (index != 0 && index != 2) return 0;
    forms::MaskedEdit* box = mskPost[index];
    if (box->isEmpty() || !boxDate(box).isValid()) {
        SetMaskedText(box, QString());
        return 4;
    }
    return 0;
}

// Looks through all loaded members, not just the selected ones: a single member without a code
// stops the whole crew. The message lists them, each on its own line.
bool frmPost::EmpCodeGood() {
    QString missing;
    forms::RecordsetRowSource* rows = AdoSelect2->rows();
    const int fed = rows->fieldIndex(QStringLiteral("FedCode"));
    const int info = rows->fieldIndex(QStringLiteral("Info"));
    // A recordset without a FedCode column leaves the list of missing members empty, and the
    // answer is yes.
    if (fed >= 0)
        for (int r = 0; r < rows->rowCount(); ++r)
            if (vb::Text(rows->value(r, fed)).isEmpty())
                missing += QStringLiteral("\t") + vb::Text(rows->value(r, info)) + QStringLiteral("\r\n");
    if (missing.isEmpty()) return true;
    forms::msgBox(
        QStringLiteral("The following crew member(s) don't have an Employment Code.\r\n") + missing +
            QStringLiteral("You cannot take time for this crew until all members are assigned one.\r\n"
                           "Go to the Crew/Operator Add/Edit screen to assign AD/Fed/Other."),
        forms::Buttons::OK, forms::Icon::Information, ProgramTitle() + QStringLiteral(": Missing Data"));
    AllowCrewPostsYN(false);
    return false;
}

void frmPost::CheckPersEmpCode() {
    // A text this short leaves the present lock state and the warning flag untouched.
    if (dbcPersonnel->text().size() < 6) return;
    const bool canPost = postable(dbcPersonnel->columnValue(QStringLiteral("PStatus")));
    if (canPost && !vb::Text(dbcPersonnel->columnValue(QStringLiteral("FedCode"))).isEmpty()) {
        PersPostAllowed = true;
        m_persEntryGrey = false;
    } else {
        // A person whose status does not allow posting is locked without a message, since
        // assigning a code would not open the entry for them.
        if (!EmpCodeWarned && canPost) {
            forms::msgBox(
                QStringLiteral("Individual doesn't have an Employment Code.\r\nYou cannot take time for "
                               "this individual until one is assigned.\r\nGo to the Personnel screen "
                               "to assign AD/Fed/Other."),
                forms::Buttons::OK, forms::Icon::Information,
                ProgramTitle() + QStringLiteral(": Missing Data"));
            EmpCodeWarned = true;
        }
        // The two flags always change together here, one the opposite of the other. They change
        // nothing on screen until LockPersGrid applies them.
        PersPostAllowed = false;
        m_persEntryGrey = true;
    }
    LockPersGrid();
}

namespace {

void paintBack(QWidget* control, bool grey) {
    control->setStyleSheet(grey ? QStringLiteral("background-color: rgb(224, 224, 224);") : QString());
}

// Each column is set, so allowing the grid unlocks columns that were locked elsewhere too. The
// default-built QColor gives no grey of its own, which takes the locked colour off again.
void lockGrid(forms::Grid* grid, bool allowed, bool grey) {
    grid->setGridColors(grey ? kLockedBack : QColor(), QColor());
    for (int i = 0; i < grid->columnCount(); ++i)
        grid->column(i)->setLocked(!allowed);
    grid->refreshRowStyles();
}

} // namespace

// Carries the two person flags over to the grid, the entry lists and the save button. The date box
// is left enabled, so personCommit can put the focus there without testing it first.
void frmPost::LockPersGrid() {
    lockGrid(dbgPersonnelPost, PersPostAllowed, m_persEntryGrey);
    for (QWidget* c : std::initializer_list<QWidget*>{cboTime[0], cboTime[1], cbPost[0]}) {
        paintBack(c, m_persEntryGrey);
        c->setEnabled(PersPostAllowed);
    }
    cmdSave[0]->setEnabled(PersPostAllowed);
}

// Unlike the person tab this keeps no flag; the state lives in the controls themselves. The date
// box is locked as well, which is why crewCommit tests it before giving it the focus.
void frmPost::AllowCrewPostsYN(bool enable) {
    lockGrid(dbgPostCrews, enable, !enable);
    for (QWidget* c : std::initializer_list<QWidget*>{mskPost[2], cboTime[2], cboTime[3], cbPost[1]}) {
        paintBack(c, !enable);
        c->setEnabled(enable);
    }
    cmdSave[1]->setEnabled(enable);
}

void frmPost::cmdCrew_Click(int index) {
    // The buttons do nothing for an empty crew or while a member lacks an employment code. In the
    // second case EmpCodeGood has already shown the message and locked the entry.
    if (!EmpCodeGood() || dblCrewMembers->rowCount() == 0) return;
    forms::RecordsetRowSource* rows = AdoSelect2->rows();
    const int status = rows->fieldIndex(QStringLiteral("PStatus"));
    switch (index) {
    case 0: {
        dblCrewMembers->setBoundText(QString());
        int first = -1;
        for (int r = 0; r < rows->rowCount(); ++r)
            if (postable(rows->value(r, status), true)) {
                dblCrewMembers->selectBookmark(rows->bookmark(r));
                // The topmost postable member becomes the current row, so the postings loaded next
                // belong to somebody in the selection.
                if (first < 0) first = r;
            }
        if (first >= 0) dblCrewMembers->setRow(first);
        fRebindCurrentCrewMember();
        break;
    }
    case 1:
        dblCrewMembers->setBoundText(QString());
        // No member is loaded afterwards: the shared call at the end finds nothing selected and
        // empties the grid.
        dblCrewMembers->clearSelectedRows();
        break;
    case 2: {
        dblCrewMembers->setBoundText(QString());
        int first = -1;
        for (int r = 0; r < rows->rowCount(); ++r) {
            // Turns the selection round, but picks up only postable members. With A selected, B
            // postable and C not, the result is B alone, and B becomes current.
            const QVariant mark = rows->bookmark(r);
            if (IsBookmarkSelected(dblCrewMembers, mark) >= 0) {
                dblCrewMembers->selectBookmark(mark, false);
            } else if (postable(rows->value(r, status), true)) {
                dblCrewMembers->selectBookmark(mark);
                if (first < 0) first = r;
            }
        }
        if (first >= 0) dblCrewMembers->setRow(first);
        fRebindCurrentCrewMember();
        break;
    }
    default:
        break;
    }
    // Reached for each index, so the caption's count and the grid always follow the new selection.
    fRebindCrewMembers();
}

// ---- post grids ----

void frmPost::beforePostColUpdate(forms::Grid* grid, forms::ColumnUpdate& update) {
    Working = false;
    const bool crew = grid == dbgPostCrews;
    const PostGridColumns& cols = crew ? kCrewGrid : kPersonGrid;
    // Starts out refused, so an edit in a column that no branch below handles falls back to its
    // old value.
    bool stands = false;
    if (update.column == cols.start || update.column == cols.stop) {
        PersonPostCells cells;
        const auto cell = [&](const char* name) { return grid->column(QString::fromLatin1(name))->value(); };
        // The edited cell still holds its old value, so its new time comes from the update and the
        // other end from the grid. The row check then sees the two times as they will stand
        // together.
        cells.start = update.column == cols.start ? QVariant(GridTimeText(update.newValue))
                                                  : QVariant(GridTimeText(cell("Start")));
        cells.stop = update.column == cols.stop ? QVariant(GridTimeText(update.newValue))
                                                : QVariant(GridTimeText(cell("Stop")));
        cells.personID = cell("PersonID");
        cells.personsPostID = cell("PersonsPostID");
        cells.activityDT = cell("Date");
        cells.hours = cell("Hours");
        cells.rate = cell("Rate");
        cells.amount = cell("Amt");
        cells.personClass = cell("Class");
        cells.special = cell("Special");
        cells.kindCode = cell("KindCode");
        // The two grids name their account column differently.
        cells.accountingID = cell(crew ? "Acct" : "AccountingID");
        stands = ValidatePersonPostRow(cells);
        // The check takes the cells by name and its results go back into the row: both times,
        // hours, rate and amount. After a split the row no longer stands for one posting, so
        // nothing is written into it and afterPostColUpdate reads the postings again.
        if (stands && !gRowSplit) {
            // The edited cell is changed through the update, because the grid stores that value
            // when the edit ends. The other columns are not being edited and are set directly.
            update.newValue = GridStoredTime(update.column == cols.start ? cells.start : cells.stop);
            grid->setColumnValue(update.column == cols.start ? cols.stop : cols.start,
                                 GridStoredTime(update.column == cols.start ? cells.stop : cells.start));
            grid->setColumnValue(grid->column(QStringLiteral("Hours"))->index(), cells.hours);
            grid->setColumnValue(grid->column(QStringLiteral("Rate"))->index(), cells.rate);
            grid->setColumnValue(grid->column(QStringLiteral("Amt"))->index(), cells.amount);
        }
    } else if (update.column == cols.kind) {
        // A row picked in the drop-down supplies its code. Without one the typed value stands as
        // it is.
        if (ddcKindCode->row() >= 0) update.newValue = ddcKindCode->columnValue(QStringLiteral("KindCode"));
        stands = true;
    } else if (update.column == cols.personClass) {
        stands = applyClassRate(grid, update.newValue);
    } else if (update.column == cols.rate) {
        vb::Currency rate;
        try {
            // Text that does not convert to a number throws, and the edit is refused like a rate
            // outside what ValidRate allows.
            rate = vb::CCur(vb::CSng(update.newValue));
            stands = m_business.ValidRate(rate);
        } catch (const std::exception&) {
            stands = false;
        }
    } else if (update.column == cols.special) {
        stands = premiumCodeStands(grid, update.newValue);
    } else if (update.column == cols.account && cols.account >= 0) {
        if (tdbDDAccts->row() >= 0) update.newValue = tdbDDAccts->columnValue(QStringLiteral("AccountingID"));
        stands = true;
    }
    if (!stands) {
        // The check has said why; the cell takes its old value back.
        update.cancel = false;
        update.newValue = update.oldValue;
    }
}

void frmPost::afterPostColUpdate(forms::Grid* grid) {
    if (gRowSplit) {
        // The edited row was replaced by the two halves of its split: re-read them.
        grid->cancelUpdate();
        if (grid == dbgPostCrews)
            fRebindCurrentCrewMember();
        else
            fRebindCurrentPerson();
        // Reset once the new rows are loaded, so the next ordinary edit is not taken for another
        // split.
        gRowSplit = false;
    }
    Working = false;
}

// Any click brings the focus to the grid, which cmdDelete_Click needs before it deletes there.
// Button 2, the right one, also opens the menu. Postings are copied from here, so Copy depends on
// the selected rows and Paste is off.
void frmPost::postGridMouse(int button) {
    dbgPostCrews->setFocus();
    if (button != 2) return;
    frmMain* main = MainForm();
    if (!main || !main->mnuPostCrewPopUp()) return;
    main->menuItem(QStringLiteral("mnuPostCrewPopUpPaste"))->setEnabled(false);
    main->menuItem(QStringLiteral("mnuPostCrewPopUpCopy"))
        ->setEnabled(!dbgPostCrews->selectedBookmarks().isEmpty());
    main->mnuPostCrewPopUp()->popup(dbgPostCrews->menuPoint());
}

// The other half of the shared menu: on the member list Paste is offered when something has been
// copied, and Copy is off. Both handlers set both items, since each may find them as the other
// left them.
void frmPost::memberListMouse(int button) {
    if (button != 2) return;
    frmMain* main = MainForm();
    if (!main || !main->mnuPostCrewPopUp()) return;
    main->menuItem(QStringLiteral("mnuPostCrewPopUpPaste"))->setEnabled(hasCopiedPostings());
    main->menuItem(QStringLiteral("mnuPostCrewPopUpCopy"))->setEnabled(false);
    main->mnuPostCrewPopUp()->popup(dblCrewMembers->menuPoint());
}

// ---- commit ----

void frmPost::cmdSave_Click(int index) {
    // Lasts until the handler returns. The paths that show a box switch the hourglass off first,
    // so the user does not answer it under a wait cursor.
    forms::Hourglass hourglass;
    if (gStopWatch.DetailsEnabled) gStopWatch.StartTimer();
    switch (index) {
    case 0:
        personCommit();
        break;
    case 1:
        // A day the server could not store for the crew is told once and leaves the page as the
        // press found it.
        RunAction([this] { crewCommit(); }, kWhere);
        break;
    case 2:
        equipmentCommit();
        break;
    default:
        break;
    }
    if (gStopWatch.DetailsEnabled) gStopWatch.StopTimer();
}

namespace {

void showCommitErrors(const QString& errors) {
    forms::setHourglass(false);
    // Each message in the list starts with its own line break, so the text can follow the colon
    // directly.
    forms::msgBox(QStringLiteral("Error(s) adding post:") + errors, forms::Buttons::OK, forms::Icon::None,
                  ProgramTitle() + QStringLiteral(": Error Adding Post"));
}

// The commit's checks, each noting the box it refused: the focus goes back to the first of them.
struct CommitErrors {
    QString text;
    QWidget* first = nullptr;
    // Whatever the step added to the text is the box's.
    template <class Step> void check(QWidget* box, Step step) {
        // A step reports a fault just by adding text. The length before and after shows whether it
        // did, and the first box to add any keeps the focus claim.
        const qsizetype before = text.size();
        step(text);
        if (!first && text.size() > before) first = box;
    }
    // More than a query: it shows the collected messages and moves the focus. It belongs after the
    // last check, once for each commit.
    bool refused() const {
        if (text.isEmpty()) return false;
        showCommitErrors(text);
        // A locked box cannot take the focus, so the focus then stays where it was.
        if (first && first->isEnabled()) first->setFocus();
        return true;
    }
};

// Hours are worked out from the times; typed text that is no number is said, not put over.
void checkTypedHours(QString& errors, const forms::MaskedEdit* hours) {
    // An empty box passes, since missing hours have a message of their own. "8" passes too, but
    // the number goes no further: the commits hand the times to AddPersonPost, not the hours.
    const QString typed = hours->text().trimmed();
    if (!typed.isEmpty() && !vb::IsNumeric(typed))
        errors += QStringLiteral("\r\nHours \"%1\" is no number; the hours are worked out from the times.")
                      .arg(typed);
}

// The boxes of one tab's entry row; first is the index of its date box and start-time list.
struct EntryBoxes {
    forms::DataCombo* account;
    qint32 accountID;
    forms::MaskedEdit* date;
    forms::MaskedEdit* hours;
    QComboBox* start;
    int first;
};

// Account, date, hours and start time are checked alike on the person and the crew tab.
void checkEntryBoxes(CommitErrors& errors, frmPost& form, const EntryBoxes& boxes) {
    // Text and id are both needed. An id of -1, set when the person or crew has no account, is
    // refused even if something stands in the box.
    errors.check(boxes.account, [&](QString& e) {
        if (boxes.account->text().isEmpty() || boxes.accountID < 1)
            e += QStringLiteral("\r\nYou must include an Account Code.");
    });
    errors.check(boxes.date, [&](QString& e) {
        if (form.ValidatePostEntry(2, boxes.first) == 4)
            e += QStringLiteral("\r\nYou must include an Activity Date for posting.");
    });
    // Must come before the start time is checked, because that check may write the worked-out
    // hours over what was typed.
    errors.check(boxes.hours, [&](QString& e) { checkTypedHours(e, boxes.hours); });
    errors.check(boxes.start, [&](QString& e) {
        // Checked first, so the text read on the next line is already in its normal form, or empty
        // if it was refused.
        const int start = form.ValidatePostEntry(1, boxes.first);
        AppendStartTimeChecks(e, boxes.start->currentText(), start);
    });
}

} // namespace

void frmPost::personCommit() {
    // 0 means nobody is chosen, which is reported together with the other checks further down.
    const qint32 personID = dbcPersonnel->text().isEmpty() ? 0 : boundID(dbcPersonnel->boundText());
    try {
        // Needed for comparing the day below. If it cannot be read the commit ends before anything
        // is stored.
        m_lastInvoiceDate = LastPersonInvoiceDate(personID, gIncidentStartDate);
        gLastInvoiceDate = m_lastInvoiceDate;
    } catch (const std::exception& e) {
        showError(QStringLiteral("cmdSave_Click"), e);
        return;
    }
    // An unfinished edit in the grid is dealt with first and alone. The entry row is left as
    // typed, and it takes another press of the button to post it.
    if (dbgPersonnelPost->hasPendingChanges()) {
        dbgPersonnelPost->update();
        mskPost[0]->setFocus();
        return;
    }
    CommitErrors errors;
    errors.check(dbcPersonnel, [&](QString& e) {
        if (personID == 0) e += QStringLiteral("\r\nYou must select a person first.");
    });
    checkEntryBoxes(errors, *this, {dbcAcct[0], m_accountingID[0], mskPost[0], mskPost[1], cboTime[0], 0});
    // On the last day the stop time is derived from the start by ReturnTravelStopText, so neither
    // the stop list nor the hours have to be filled.
    if (!chkLastDay->isChecked())
        errors.check(cboTime[1], [&](QString& e) {
            const int stop = ValidatePostEntry(1, 1);
            AppendStopTimeChecks(e, cboTime[1]->currentText(), stop);
            // Follows the stop time's check, because that is what fills the hours box when both
            // times are good.
            if (mskPost[1]->isEmpty()) e += QStringLiteral("\r\nHours Not Calculated...Try Again.");
        });
    // Taken after the date check, which wipes unreadable text. An invalid day has been reported by
    // then, so the invoice comparison skips it and no second message appears.
    const QDate day = boxDate(mskPost[0]);
    errors.check(mskPost[0], [&](QString& e) {
        if (day.isValid() && !m_business.CompareInvoiceDate(day, m_lastInvoiceDate))
            e += InvoicedDateMessage(mskPost[0]->text(), m_lastInvoiceDate);
    });
    if (errors.refused()) return;
    const QString startText = cboTime[0]->currentText();
    const QString stopText =
        chkLastDay->isChecked() ? ReturnTravelStopText(startText) : cboTime[1]->currentText();
    // No pick, or a pick without data, becomes premium item 0.
    const qint32 premiumItem = cbPost[0]->currentIndex() < 0 ? 0 : vb::CLng(vb::Nz(cbPost[0]->currentData()));
    // A null Collection counts as no. The flag picks the field the kind code is read from:
    // KindCode if set, RKindCode if not.
    const bool collection = vb::CBool(vb::Nz(dbcPersonnel->columnValue(QStringLiteral("Collection")), false));
    const QString kindCode = vb::Text(
        dbcPersonnel->columnValue(collection ? QStringLiteral("KindCode") : QStringLiteral("RKindCode")));
    QTime stop = PostedTime(stopText).value_or(QTime(0, 0));
    QString premiumCode = cbPost[0]->currentText();
    bool midnightAsked = false;
    quint8 midnightAnswer = kMidnightNo;
    // Answers of an earlier commit do not carry over.
    vYNMS = 0;
    bool posted = false;
    try {
        posted = AddPersonPost(day, PostedTime(startText).value_or(QTime(0, 0)), stop, premiumItem, kindCode,
                               personID, true, premiumCode, midnightAsked, midnightAnswer,
                               chkLastDay->isChecked(), m_accountingID[0], false);
    } catch (const std::exception& e) {
        showError(QStringLiteral("cmdSave_Click"), e);
    }
    // The entry is emptied only when it was stored, so after a failure the date and times are
    // still there to correct. The reload that follows still clears the premium pick and the
    // last-day box if the postings can be read.
    if (posted) fClearPersonPost();
    fRebindCurrentPerson();
    mskPost[0]->setFocus();
}

// Puts the one entry row over for each selected member and notes an outcome for each. A failed
// member leaves the others' postings standing; the run stops early only when the server itself
// fails.
void frmPost::crewCommit() {
    if (dbgPostCrews->hasPendingChanges()) {
        dbgPostCrews->update();
        (mskPost[2]->isEnabled() ? static_cast<QWidget*>(mskPost[2]) : dblCrewMembers)->setFocus();
        return;
    }
    CommitErrors errors;
    checkEntryBoxes(errors, *this, {dbcAcct[1], m_accountingID[1], mskPost[2], mskPost[3], cboTime[2], 2});
    // Copied before the loop, which moves the list's current row from member to member.
    const QVariantList members = dblCrewMembers->selectedBookmarks();
    if (!chkCrewLastDay->isChecked()) {
        errors.check(cboTime[3], [&](QString& e) {
            AppendStopTimeChecks(e, cboTime[3]->currentText(), ValidatePostEntry(1, 3));
        });
        errors.check(dblCrewMembers, [&](QString& e) {
            if (members.isEmpty()) e += QStringLiteral("\r\nYou must select crew member(s) first.");
        });
        errors.check(cboTime[3], [&](QString& e) {
            if (mskPost[3]->isEmpty()) e += QStringLiteral("\r\nHours Not Calculated...Try Again.");
        });
    }
    if (errors.refused()) return;
    vYNMS = 0;
    // Outcomes of an earlier commit would otherwise show up in this one's list.
    m_crewPostResults.clear();
    bool failed = false;
    // Declared outside the loop, so this pair is carried from one member to the next, whereas the
    // stop time and premium code are made anew for each.
    bool midnightAsked = false;
    quint8 midnightAnswer = kMidnightNo;
    const QDate day = boxDate(mskPost[2]);
    const QString startText = cboTime[2]->currentText();
    const QString stopText =
        chkCrewLastDay->isChecked() ? ReturnTravelStopText(startText) : cboTime[3]->currentText();
    // The count so far. Comparing with it shows whether the server failed during this commit,
    // whatever happened before.
    const quint64 failures = ado::serverFailures();
    for (const QVariant& mark : members) {
        const qint32 premiumItem =
            cbPost[1]->currentIndex() < 0 ? 0 : vb::CLng(vb::Nz(cbPost[1]->currentData()));
        // Makes this member the current row, from which the field reads below take their values.
        dblCrewMembers->setBookmark(mark);
        const QString info = vb::Text(dblCrewMembers->fieldValue(QStringLiteral("Info")));
        QString outcome;
        if (!postable(dblCrewMembers->fieldValue(QStringLiteral("PStatus")))) {
            outcome = QStringLiteral("Failed - Demobed");
        } else {
            const bool collection =
                vb::CBool(vb::Nz(dblCrewMembers->fieldValue(QStringLiteral("Collection")), false));
            const QString kindCode = vb::Text(dblCrewMembers->fieldValue(
                collection ? QStringLiteral("KindCode") : QStringLiteral("RKindCode")));
            const qint32 personID = boundID(dblCrewMembers->fieldValue(QStringLiteral("PersonID")));
            try {
                // Asked for each person, since members of one crew can be invoiced up to different
                // days.
                if (m_business.PostDateInvoiced(personID, day)) {
                    outcome = QStringLiteral("Failed - Already Invoiced");
                    failed = true;
                } else {
                    // Fresh copies for each member, so a change made to them during one posting
                    // does not reach the next.
                    QTime stop = PostedTime(stopText).value_or(QTime(0, 0));
                    QString premiumCode = cbPost[1]->currentText();
                    const bool posted =
                        AddPersonPost(day, PostedTime(startText).value_or(QTime(0, 0)), stop, premiumItem,
                                      kindCode, personID, true, premiumCode, midnightAsked, midnightAnswer,
                                      chkCrewLastDay->isChecked(), m_accountingID[1], false);
                    outcome = posted ? QStringLiteral("Succeeded") : QStringLiteral("Failed");
                    failed = failed || !posted;
                }
            } catch (const std::exception& e) {
                // One member's failure neither stops nor undoes the others.
                showError(QStringLiteral("cmdSave_Click"), e);
                outcome = QStringLiteral("Failed");
                failed = true;
            }
        }
        m_crewPostResults.emplace_back(info, outcome);
        // A lost or refusing server refuses every member alike: the rest are not tried.
        if (ado::serverFailures() != failures) break;
    }
    // Nothing stored: no list of members that all failed for that one cause, which is told once
    // instead, the page put back as the press found it.
    if (ado::serverFailures() != failures && !ado::actionStored()) return;
    // An invoiced day, a refused posting or an exception keeps the entry for another try. A member
    // passed over for the status does not set the flag, so with only such members passed over the
    // entry is emptied.
    if (!failed) fClearCrewPost();
    // The loop has left the list on the last member tried, so it is that member's postings that
    // are loaded.
    fRebindCurrentCrewMember();
    if (!m_crewPostResults.empty()) {
        forms::setHourglass(false);
        showCrewPostResults();
    }
    (mskPost[2]->isEnabled() ? static_cast<QWidget*>(mskPost[2]) : dblCrewMembers)->setFocus();
}

// ---- delete ----

void frmPost::cmdDelete_Click(int) {
    // Deletes only from the grid that holds the focus on the current tab, so a delete pressed
    // while an entry box has the focus removes no posting.
    try {
        switch (tabPosting->currentIndex()) {
        case 0:
            if (gridIsActive(dbgPersonnelPost)) deletePersonRow();
            break;
        case 1:
            if (gridIsActive(dbgPostCrews)) deleteCrewRows();
            break;
        case 2:
            if (gridIsActive(dbgPostEquipment)) deleteEquipmentRow();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Only a vb::Error carries a number and a description. Other exceptions are shown with
        // number 0 and their what() text.
        const auto* error = dynamic_cast<const vb::Error*>(&e);
        forms::msgBox(QStringLiteral("Please note Error Number: ") +
                          QString::number(error ? error->number() : 0) + QStringLiteral("\r\nDescription: ") +
                          (error ? error->description() : QString::fromUtf8(e.what())),
                      forms::Buttons::OK, forms::Icon::None, ProgramTitle());
    }
}

void frmPost::deletePersonRow() {
    const int row = dbgPersonnelPost->row();
    if (row < 0) return;
    const auto refuse = [] {
        forms::msgBox(QStringLiteral("Cannot Delete an Invoiced posting."), forms::Buttons::OK,
                      forms::Icon::Exclamation, QStringLiteral("Cannot Delete"));
    };
    // Tested on the row as shown, which spares a trip to the database. DeletePersonPosting can
    // still answer no, and that brings up the same message.
    if (PostingInvoiced(dbgPersonnelPost->column(QStringLiteral("InvoiceID"))->value())) {
        refuse();
        return;
    }
    // A half-typed change to the row is dropped first, so it is not stored for a posting that is
    // about to go.
    dbgPersonnelPost->cancelUpdate();
    try {
        if (!DeletePersonPosting(
                vb::CLng(dbgPersonnelPost->column(QStringLiteral("PersonsPostID"))->value())))
            refuse();
    } catch (const std::exception& e) {
        showError(QStringLiteral("tbDelete"), e);
    }
    // Reloads after a refusal or an error as well, so the grid shows what is really stored.
    fRebindCurrentPerson();
}

// Works by day and times, not by posting id, because the grid lists one member's postings while
// the delete is meant for all selected members. Two rows marked with three members selected give
// two keys and three ids for DeleteCrewPostings.
void frmPost::deleteCrewRows() {
    if (dbgPostCrews->row() >= 0 &&
        PostingInvoiced(dbgPostCrews->column(QStringLiteral("InvoiceID"))->value())) {
        forms::msgBox(QStringLiteral("Cannot Delete an Invoiced Posting"), forms::Buttons::OK,
                      forms::Icon::Exclamation, QStringLiteral("Delete Posting"));
        return;
    }
    const QVariantList rows = dbgPostCrews->selectedBookmarks();
    if (rows.isEmpty()) {
        forms::msgBox(
            QStringLiteral("Select posting(s) to delete by clicking in the box left of the desired row"),
            forms::Buttons::OK, forms::Icon::Information,
            ProgramTitle() + QStringLiteral(": Select Posting"));
        return;
    }
    if (forms::msgBox(
            QStringLiteral("Do you want to delete the selected posting(s) for the selected crew member(s)?"),
            forms::Buttons::YesNo, forms::Icon::Question,
            ProgramTitle() + QStringLiteral(": Delete Posting for Crew Member(s)")) != forms::Answer::Yes)
        return;
    std::vector<CrewPostingKey> keys;
    for (const QVariant& mark : rows) {
        dbgPostCrews->setBookmark(mark);
        const QVariant stop = dbgPostCrews->column(QStringLiteral("Stop"))->value();
        CrewPostingKey key{vb::CDate(dbgPostCrews->column(QStringLiteral("Date"))->value()).date(),
                           vb::CDate(dbgPostCrews->column(QStringLiteral("Start"))->value()).time(),
                           std::nullopt};
        // A posting without a stop time keeps an empty one in its key, so it is not confused with
        // a stop at midnight.
        if (!vb::IsNull(stop)) key.stop = vb::CDate(stop).time();
        keys.push_back(key);
    }
    // The keys are plain copies by now, so moving through the member list cannot change them.
    std::vector<qint32> members;
    for (const QVariant& mark : dblCrewMembers->selectedBookmarks()) {
        dblCrewMembers->setBookmark(mark);
        members.push_back(boundID(dblCrewMembers->boundText()));
    }
    dbgPostCrews->cancelUpdate();
    DeleteCrewPostings(keys, members);
    fRebindCurrentCrewMember();
}

// ---- print ----

void frmPost::cmdPrint286_Click() {
    frmMain* main = MainForm();
    QString selection;
    switch (tabPosting->currentIndex()) {
    case 0: {
        const QVariant id = dbcPersonnel->text().isEmpty() ? QVariant() : dbcPersonnel->boundText();
        // The letter tells the kind of id: person 1234 becomes "P1234", while crews and equipment
        // use "R" with their ResourceID. With nothing chosen the text stays empty.
        if (boundID(id) != 0) selection = QStringLiteral("P") + QString::number(boundID(id));
        break;
    }
    case 1: {
        const int row =
            dbcCrew[0]->selectedRow() >= 0 ? dbcCrew[0]->selectedRow() : dbcCrew[1]->selectedRow();
        const qint32 id =
            row >= 0 ? boundID(dbcCrew[0]->list()->fieldValue(row, QStringLiteral("ResourceID"))) : 0;
        if (id != 0) selection = QStringLiteral("R") + QString::number(id);
        break;
    }
    case 2: {
        const QVariant id = dbcEquipment[0]->columnValue(QStringLiteral("ResourceID"));
        if (!vb::Text(id).isEmpty()) selection = QStringLiteral("R") + vb::Text(id);
        break;
    }
    default:
        break;
    }
    // The main window's report handlers take no argument, so the choice is left in sID for the
    // length of the call. Without a main window the report is run directly and no selection is
    // passed.
    if (main) main->sID = selection;
    if (tabPosting->currentIndex() == 2) {
        if (main)
            main->mnuRep286_Click();
        else
            RunReport(7);
    } else {
        if (main)
            main->mnuRep288_Click();
        else
            RunReport(6);
    }
    // Cleared once the handler returns, so the choice made here does not linger for a report
    // started elsewhere.
    if (main) main->sID.clear();
}

} // namespace dalvo
