// The Resources window's search, copy, delete and lock commands.

#include "fennic/resources/frmresource.h"

#include "corvane/nextnumber.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/resources/clsresource.h"
#include "fennic/resources/dailygridrules.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/vb/error.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace fennic {

namespace {

// Resource-grid columns copied into the add-new grid's slots 0 to 10, in slot order.
constexpr int kCopiedColumns[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12};
// These are resource-grid columns, not slots: columns 9 and 11 land in slots 8 and 9 of the
// add-new grid, because columns 3 and 10 are not copied. Each must also stand in kCopiedColumns or
// it has no effect.
constexpr int kCopiedDates[] = {9, 11};

// move() counts from the box's parent, so the box is centred only where that parent shares the
// window's origin. A box 300 wide in a window 1000 wide gets x = 500 - 150 = 350. Raising it last
// keeps it above the grids it overlaps.
void centreBox(QWidget* box, const QWidget* window) {
    box->move(window->width() / 2 - box->width() / 2, window->height() / 2 - box->height() / 2);
    box->show();
    box->raise();
}

// Turns the lock frame's keys on while the frame shows.
class LockFrameKeys : public QObject {
public:
    using QObject::QObject;
    // Filled by setupCommands. The shortcuts are children of the window, so this list only refers
    // to them and deletes nothing.
    std::vector<QShortcut*> shortcuts;

protected:
    // Qt also sends Show and Hide when a parent is shown or hidden, so the keys follow what is
    // really on screen, whichever code changed it. Returning false lets the frame handle the event
    // as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            for (QShortcut* s : shortcuts)
                s->setEnabled(event->type() == QEvent::Show);
        return false;
    }
};

} // namespace

void frmResource::setupCommands() {
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdDeleteRecord, &QPushButton::clicked, this, [this] { cmdDeleteRecord_Click(); });
    connect(cmdDeleteCancel, &QPushButton::clicked, this, [this] { cmdDeleteCancel_Click(); });
    connect(cmdLockUnlock, &QPushButton::clicked, this, [this] { cmdLockUnlock_Click(); });
    connect(cmdLock, &QPushButton::clicked, this, [this] { cmdLock_Click(); });
    connect(cmdUnlock, &QPushButton::clicked, this, [this] { cmdUnlock_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Cancel is the lock frame's default and cancel button while it is shown; otherwise the keys
    // stay with the grids and the search box.
    auto* keys = new LockFrameKeys(fraLockUnlock);
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // The window owns the shortcut, and the context makes it work while the focus is on the
        // window or one of its children. It starts disabled and waits for the frame's first Show
        // event; left enabled, it would take Escape and Return away from the grids.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setEnabled(false);
        // The key goes through the button's click, so it ends in cmdCancel_Click like the mouse
        // does. Hiding the frame there raises the Hide event that turns the keys off again.
        connect(shortcut, &QShortcut::activated, cmdCancel, &QPushButton::click);
        keys->shortcuts.push_back(shortcut);
    }
    fraLockUnlock->installEventFilter(keys);
}

void frmResource::cmdSearch_Click() {
    SearchResourceGrid(txtSearch->text().trimmed(), cboSearch->currentData().toInt());
}

// Appends the current resource row to the pending rows and shows the add-new grid. Repeated calls
// collect further rows, and the same resource may be copied more than once.
void frmResource::cmdCopy_Click() {
    if (tdbGridResource->row() < 0) return;
    // The old count is the index of the new row: with 2 rows pending, the new one is row 2 and the
    // array then runs from 0 to 2.
    const int row = NewRowCount;
    ++NewRowCount;
    mvCopyBuffer.redim(0, NewRowCount - 1, 0, 11);
    // Slots 0 to 10 take a copied column each; slot 11 of the new row is not set here.
    for (int slot = 0; slot < 11; ++slot) {
        const int column = kCopiedColumns[slot];
        QVariant value = tdbGridResource->column(column)->value();
        // Dates as the grid shows them, as the user types them into the add-new grid.
        if (std::find(std::begin(kCopiedDates), std::end(kCopiedDates), column) != std::end(kCopiedDates))
            value = FormatDate(value.metaType().id() == QMetaType::QDateTime
                                   ? value.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"))
                                   : value.toString());
        mvCopyBuffer.setValue(row, slot, value);
    }
    // The buffer has changed behind the row source, so the source reloads before the grid rebinds
    // to it.
    mCopySource->reload();
    tdbGridResourceEdit->rebind();
    fraResourceEdit->show();
    fraResourceEdit->raise();
    // The focus goes back to the resource grid, where the next row to copy can be chosen.
    tdbGridResource->setFocus();
}

// Discards the pending rows without a question and without saving them. The count and the array
// bounds are reset together, because cmdCopy_Click takes NewRowCount as the index of its next row;
// an upper bound of -1 stands for no rows.
void frmResource::cmdClose_Click() {
    NewRowCount = 0;
    mvCopyBuffer.redim(0, -1, 0, 11);
    mCopySource->reload();
    tdbGridResourceEdit->rebind();
    fraResourceEdit->hide();
    tdbGridResource->raise();
    tdbGridResource->setFocus();
}

void frmResource::cmdDelete_Click() {
    // isVisibleTo(this) also takes the parents up to the window into account and gives the same
    // answer while the window itself is hidden. When both sub-grids would qualify, the daily grid
    // wins.
    const bool daily = fraSplit->isVisibleTo(this) && tdbGridDaily->isVisibleTo(this);
    const bool airDay = !daily && fraSplit->isVisibleTo(this) && tdbGridAirDay->isVisibleTo(this);
    // With no sub-grid showing there is nothing to choose between, so the choice box is skipped
    // and the resource is deleted directly.
    if (!daily && !airDay) {
        DeleteCurrentResource();
        return;
    }
    // Only the shown grid's row option is offered: the other one could only delete nothing.
    QRadioButton* shown = daily ? optDelete[2] : optDelete[1];
    QRadioButton* other = daily ? optDelete[1] : optDelete[2];
    // The options keep their check between uses. One left on the option about to be hidden moves
    // to the shown one, while a check on optDelete[0], the resource itself, stays.
    if (other->isChecked()) shown->setChecked(true);
    other->hide();
    shown->show();
    shown->raise();
    centreBox(picDelete, this);
}

// Carries out the checked choice. Visibility is tested again because the box does not block the
// window, and the sub-grid may have changed since it opened. If no branch fits, or the grid has no
// current row, nothing is deleted and the box still closes.
void frmResource::cmdDeleteRecord_Click() {
    if (optDelete[0]->isChecked()) {
        DeleteCurrentResource();
    } else if (optDelete[2]->isChecked() && tdbGridDaily->isVisibleTo(this) && fraSplit->isVisibleTo(this)) {
        if (tdbGridDaily->row() >= 0) tdbGridDaily->deleteCurrentRow();
    } else if (optDelete[1]->isChecked() && tdbGridAirDay->isVisibleTo(this) && fraSplit->isVisibleTo(this)) {
        if (tdbGridAirDay->row() >= 0) tdbGridAirDay->deleteCurrentRow();
    }
    picDelete->hide();
}

void frmResource::cmdDeleteCancel_Click() {
    picDelete->hide();
}

// Showing the frame also turns its shortcut keys on through LockFrameKeys, and the focus starts on
// Cancel, so a key pressed too early changes nothing.
void frmResource::cmdLockUnlock_Click() {
    centreBox(fraLockUnlock, this);
    cmdCancel->setFocus();
}

namespace {

struct LockTexts {
    const char* question;
    const char* choose;
    const char* title;
    // Follows the number of rows directly, hence the leading space in both texts: 12 gives "12
    // Records Locked For The Current Resource".
    const char* done;
};
constexpr LockTexts kLockTexts{"You have selected to LOCK all Daily records for the current Resource",
                               "Choose YES to lock Resource or NO to Exit.", "Lock Resource",
                               " Records Locked For The Current Resource"};
constexpr LockTexts kUnlockTexts{"You have selected to UNLOCK all Daily records for the current Resource",
                                 "Choose YES to UnLock Resource or NO to Exit.", "UnLock Resource",
                                 " Records UnLocked For The Current Resource"};

} // namespace

// Lock (true) or unlock the current resource's daily rows after the question.
static void lockDaily(frmResource& w, bool lock) {
    const LockTexts& t = lock ? kLockTexts : kUnlockTexts;
    const forms::Answer a = forms::msgBox(
        QString::fromLatin1(t.question) + QStringLiteral("\r\n") + QString::fromLatin1(t.choose),
        forms::Buttons::YesNo, forms::Icon::Question, QString::fromLatin1(t.title), 1);
    if (a == forms::Answer::Yes) {
        if (lock) w.tdbGridDaily->clearSelectedRows();
        bool ok = false;
        const qint32 id =
            w.tdbGridResource->row() >= 0 ? w.tdbGridResource->column(0)->text().trimmed().toInt(&ok) : 0;
        // The error to show when no resource id can be read, which includes having no current row.
        // It is replaced only once LockUnlock has run.
        AppError error{13, QStringLiteral("Type mismatch"), {}};
        qint32 n = 0;
        if (ok) {
            // Cleared first, so that an error left by an earlier call on the shared object is not
            // taken for a failure of this one.
            w.Resource().mclsError = {};
            n = w.Resource().LockUnlock(id, lock);
            error = w.Resource().mclsError;
        }
        // A failure is no count of 0: it is shown and the frame stays for another try.
        if (!ok || error.number != 0) {
            forms::msgBox(QString::number(error.number) + QLatin1Char(' ') + error.description);
            return;
        }
        forms::msgBox(QString::number(n) + QString::fromLatin1(t.done));
        // The daily rows are read again only if they are on screen and at least one was changed.
        // The move through column 3 makes the return to column 2, the daily date, a real column
        // change even if it was current before.
        if (w.tdbGridDaily->isVisibleTo(&w) && w.fraSplit->isVisibleTo(&w) && n > 0) {
            ConnectDataControl(w.dtaDaily);
            w.tdbGridDaily->rebind();
            w.tdbGridDaily->setCol(3);
            w.tdbGridDaily->setCol(2);
        }
    }
    // Reached after a success and also after any answer but Yes; only a failure leaves the frame
    // open.
    w.fraLockUnlock->hide();
}

void frmResource::cmdLock_Click() {
    lockDaily(*this, true);
}

void frmResource::cmdUnlock_Click() {
    lockDaily(*this, false);
}

void frmResource::cmdCancel_Click() {
    fraLockUnlock->hide();
}

// Adds one person to the current resource, built from the row's name, agency and kind. It does
// nothing without a current row or a numeric resource id.
void frmResource::AddPlaceholderPerson() {
    if (tdbGridResource->row() < 0) return;
    QString name = tdbGridResource->column(4)->text();
    bool ok = false;
    const qint32 id = tdbGridResource->column(0)->text().trimmed().toInt(&ok);
    if (!ok) return;
    const QString agency = tdbGridResource->column(6)->text();
    const QString kind = tdbGridResource->column(8)->text();
    // True also comes back when the persons could not be read, so a failed read never leads to a
    // second person being added.
    if (ResourceHasPerson(id)) return;
    qint32 personId = 0;
    try {
        // The key is drawn only after the checks have passed, so a refused call uses up no number.
        // Without a key the error is shown and nothing is inserted.
        personId = corvane::GetNextNumber(DbConnection(), QStringLiteral("PERSONS"));
    } catch (const vb::Error& e) {
        ShowAppError({e.number(), e.description(), QStringLiteral("Fennic")});
        return;
    }
    const DailyGridRules::PersonName n = DailyGridRules::SplitName(name);
    // The values are bound by position and must keep the order of the column list; the resource's
    // id fills both resourceid and overheadid.
    ExecuteSQLWithError(
        QStringLiteral("INSERT INTO persons (personid, resourceid, overheadid, agencycode, firstname, "
                       "lastname, ssn, pstatus, kindcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {personId, id, id, agency, n.first, n.last, QStringLiteral("999999999"), QStringLiteral("C"), kind});
}

// Resets both grids, whichever of them had its marquee changed.
void frmResource::ResetDragMarquee() {
    tdbGridResource->setMarqueeStyle(forms::Grid::Marquee::HighlightCell);
    tdbGridResourceEdit->setMarqueeStyle(forms::Grid::Marquee::HighlightCell);
}

} // namespace fennic
