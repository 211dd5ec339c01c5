// The roster grid: filling it, choosing and sorting its rows, clearing and details.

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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tovan {

// Loads the persons of the resource whose id stands in txt_resourceid. The field order of the
// SELECT fixes the columns of aPersonsgrid, and the selection and sorting code reads them by
// number: 1 is the leader, 2 and 3 are the names, 4 is PersonID. A change of the order has to be
// carried through there too.
void frmDataEntry::PopulatePersonsGrid() {
    const qint32 id = IdOfText(txt_resourceid->text());
    auto rs = entryRows(
        QStringLiteral(
            "SELECT RequestNumber, Leader, LastName, FirstName, PersonID, KindCode, PStatus FROM Persons "
            "WHERE ResourceID = ?"),
        {id});
    // The rows are gathered first because the array is sized from their count. With no persons the
    // row bounds become 0 to -1, an empty range, and the copy loop does nothing.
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
    FitRosterNames();
    if (grd_persons->rowCount() > 0) grd_persons->setRow(0);
    // Puts the entry fields back to the resource's own values and iPersonID to 0, so that no
    // person of the former list stays picked after the reload.
    cmdClear_Click();
    txtNumberRostered->setText(QString::number(grd_persons->rowCount()));
}

void frmDataEntry::FitRosterNames() {
    // The names take the room the roster leaves at its right, as far as they need it, rather than
    // end in "..." beside empty room.
    forms::Grid* g = grd_persons;
    QHeaderView* h = g->horizontalHeader();
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) used += h->sectionSize(c);
    int room = g->viewport()->width() - used;
    const int names[] = {2, 3};
    int need[2] = {};
    for (int i = 0; i < 2; ++i)
        need[i] = std::max(0, g->contentWidth(names[i]) - h->sectionSize(names[i]));
    const int needed = need[0] + need[1];
    // The room is negative when the visible columns already overrun the viewport. The widths then
    // stay as they are; columns are only widened here, never narrowed.
    if (room <= 0 || needed == 0) return;
    // Short room is shared in proportion to need: 100 pixels for needs of 90 and 60 give the last
    // name 100 * 90 / 150 = 60. The product is formed in 64 bits so that it cannot overflow an
    // int.
    const int last = needed <= room ? need[0] : static_cast<int>(qint64(room) * need[0] / needed);
    // The first name takes what is left, 40 in that example, so a pixel lost to the integer
    // division goes to it. Its own need is the upper limit.
    const int first = std::min(need[1], room - last);
    h->resizeSection(names[0], h->sectionSize(names[0]) + last);
    h->resizeSection(names[1], h->sectionSize(names[1]) + first);
}

// Prepares the fields for a new person with defaults from the resource. Nothing is deleted from
// the database. An iPersonID of 0 means that no roster row is being edited.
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

// Toggles the roster panel. gRosterOpen is set along with the panel's visibility, because
// ToggleRoster later relies on it to know whether the user had the roster open.
void frmDataEntry::cmd_details_Click() {
    if (fra_details->isVisible()) {
        showRosterPanel(false);
        gRosterOpen = false;
        grd_persons->clearSelectedRows();
        return;
    }
    // Persons are tied to a ResourceID, so pending changes are saved first. Answering no, or a
    // save that fails, leaves the panel closed.
    if (changes.bFormChanged) {
        if (!entryAsk(QStringLiteral("To roster a person, the resource must be saved.\nSave now?"))) return;
        if (!SaveResource(gEntryMode)) return;
    }
    cmdClear_Click();
    showRosterPanel(true);
    gRosterOpen = true;
    txtRequestNumber->setFocus();
    // The field already holds the resource's request number, so the cursor goes to its end for
    // typing to continue it.
    txtRequestNumber->setCursorPosition(static_cast<int>(txtRequestNumber->text().size()));
}

// Shows or hides an opened roster to match the details button. gRosterOpen stays true while the
// panel is hidden, so a later call can bring it back once the button is enabled.
void frmDataEntry::ToggleRoster() {
    if (!gRosterOpen) return;
    showRosterPanel(cmd_details->isEnabled());
}

// Looks for another person of the same name on this resource. A name given in part matches only a
// person who lacks the other part: a last name alone does not match someone with that last name
// and a first name.
void frmDataEntry::CheckDuplicatePersonName() {
    const QString last = txtLastName->text().trimmed();
    const QString first = txtFirstName->text().trimmed();
    if (last.isEmpty() && first.isEmpty()) return;
    QString sql = QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ? AND PersonID <> ? AND ");
    // The values are bound in the order of the question marks, so the names must be appended as
    // the SQL text names them. Leaving out iPersonID keeps an edited person from being found as a
    // duplicate of itself.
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
    auto rs = entryRows(sql, params);
    if (rs->Eof()) return;
    const QString both = first + QLatin1Char(' ') + last;
    if (!entryAsk(both +
                  QStringLiteral(" is already assigned to this resource.\nDo you want to add another ") +
                  both + QLatin1Char('?'))) {
        // There is no return value; a refusal shows only in the emptied name fields.
        txtLastName->clear();
        txtFirstName->clear();
        txtLastName->setFocus();
    }
}

// One selected row is loaded into the fields for editing. Several rows reset the fields to the
// resource's values and disable them, since they can describe only one person.
void frmDataEntry::grd_persons_SelChange() {
    const QVariantList selected = grd_persons->selectedBookmarks();
    if (selected.size() == 1) {
        const int row = grd_persons->rowOfBookmark(selected.front());
        iPersonID = vb::CLng(vb::Nz(grd_persons->cellValue(row, 4)));
        txtRequestNumber->setText(vb::Text(grd_persons->cellValue(row, 0)));
        txtLastName->setText(vb::Text(grd_persons->cellValue(row, 2)));
        txtFirstName->setText(vb::Text(grd_persons->cellValue(row, 3)));
        const QVariant leader = grd_persons->cellValue(row, 1);
        // The array holds -1 for a leader, but any number other than 0 ticks the box.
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

// Reorders only aPersonsgrid. The caller must reload the row source and rebind the grid before the
// new order shows.
void frmDataEntry::SortRosterByRequestNumber() {
    if (grd_persons->rowCount() == 0) return;
    QStringList numbers;
    for (int r = aPersonsgrid.lowerBound(1); r <= aPersonsgrid.upperBound(1); ++r)
        numbers << vb::Text(aPersonsgrid.value(r, 0));
    const std::vector<int> order = RosterOrderByRequestNumber(numbers);
    forms::XArray sorted(0, aPersonsgrid.rowCount() - 1, 0, 6);
    // The entries of the order count from 0, so the array's lower bound is added to reach the
    // source row. The sorted copy itself starts at row 0.
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        for (int c = 0; c < 7; ++c)
            sorted.setValue(
                i, c, aPersonsgrid.value(aPersonsgrid.lowerBound(1) + order[static_cast<size_t>(i)], c));
    aPersonsgrid = sorted;
}

// The selection and the fields are cleared before the rows move, so that no person stays loaded
// from a row that has changed places.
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
        // The sort is stable: sorting by first name and then by last name leaves equal last names
        // in first-name order. In the leader column -1 comes before 0.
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
