// Procedures the Resources window's buttons, boxes and grids share.

#include "fennic/resources/frmresource.h"

#include "corvane/delete.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/clsresource.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"

#include <QApplication>
#include <QComboBox>

namespace fennic {

// Any answer but Yes leaves the record alone. The grid is read again only after a successful
// delete, so a failed one keeps the list as it was.
void frmResource::DeleteCurrentResource() {
    if (forms::msgBox(QStringLiteral("You have selected to delete the current Resource record.\r\n"
                                     "Choose YES to delete the record or NO to Exit."),
                      forms::Buttons::YesNo, forms::Icon::Question,
                      QStringLiteral("Delete Current Resource Record"), 1) != forms::Answer::Yes)
        return;
    // The id cell is read as a number and rounded to a whole one, so that the text handed on
    // carries no decimals.
    const qint64 id = qRound64(tdbGridResource->column(0)->value().toDouble());
    if (!corvane::Delete().Resource(DbConnection(), QString::number(id), 0, QStringLiteral(","))) {
        forms::msgBox(QStringLiteral("Unable To Delete Selected Resource"), forms::Buttons::OK,
                      forms::Icon::None, QStringLiteral("Fennic"));
        return;
    }
    cmdRefresh_Click();
}

// Only asks whether a row exists, hence LIMIT 1. A failed read shows its error and answers true.
bool frmResource::ResourceHasPerson(qint32 resourceId) {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT personid FROM persons WHERE resourceid = ? LIMIT 1"), {resourceId});
    if (!rs) {
        // Not knowing is not none: no second person is made unseen.
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return true;
    }
    const bool has = !rs->Eof();
    CloseRecordset(rs);
    return has;
}

// No entry chosen and the entry for all incidents both give 0, so the filter sees no difference
// between them.
void frmResource::SetIncidentFilter() {
    SelectedIncidentId = 0;
    if (cboIncident->currentIndex() >= 0) SelectedIncidentId = cboIncident->currentData().toInt();
    ApplyResourceFilter();
}

// Looks from the top row each time and stops at the first text that begins with the search text:
// "E-1" finds "E-12" but not "e-12". An empty search text matches the first row.
void frmResource::SearchResourceGrid(const QString& searchText, int columnIndex) {
    forms::Grid* g = tdbGridResource;
    const int remembered = g->row();
    if (columnIndex >= 0 && columnIndex < g->columnCount()) {
        for (int r = 0; r < g->rowCount(); ++r) {
            // Exact: letter case counts.
            if (g->cellText(r, columnIndex).startsWith(searchText, Qt::CaseSensitive)) {
                g->setRow(r);
                // Earlier marks are cleared first, so that only the found row stays selected.
                g->clearSelectedRows();
                g->selectBookmark(g->rowBookmark(r));
                forms::doEvents();
                return;
            }
        }
    }
    // Reached when nothing matches and also when the column index is out of range. The row current
    // before the search is kept.
    if (remembered >= 0 && g->row() != remembered) g->setRow(remembered);
    Beep();
}

void frmResource::Beep() {
    ++mBeeps;
    QApplication::beep();
}

// Collects one field and prefix pair for each column with a filter, in column order. A filter of
// two blanks is skipped, while "E " goes in with its trailing blank.
ado::PrefixFilter frmResource::BuildGridFilter() {
    ado::PrefixFilter prefixes;
    for (int c = 0; c < tdbGridResource->columnCount(); ++c) {
        const forms::GridColumn* column = tdbGridResource->column(c);
        // Blanks alone ask for nothing; a text is taken as typed.
        if (column->dataField().isEmpty() || column->filterText().trimmed().isEmpty()) continue;
        prefixes.emplace_back(column->dataField(), column->filterText());
    }
    return prefixes;
}

// Moves one row of the copy buffer into the shared resource object. Slots 1 to 10 have fixed
// meanings, so the order of the buffer's columns must not change without this list.
void frmResource::LoadNewResourceRow(qint16 row) {
    const auto slot = [this, row](int s) { return mvCopyBuffer.value(row, s).toString(); };
    clsResource& r = Resource();
    bool ok = false;
    // Text that is not a whole number, such as "12a" or an empty cell, gives incident 0.
    const qint32 incident = slot(1).trimmed().toInt(&ok);
    r.setIncident(ok ? incident : 0);
    r.setRequestNumber(slot(2));
    r.setName(slot(3));
    r.setContAgency(slot(4));
    r.setAgency(slot(5));
    r.setUnit(slot(6));
    r.setKind(slot(7));
    r.setCheckInDate(slot(8));
    r.setReleaseDate(slot(9));
    // Bound as typed: no doubled apostrophes.
    r.setDescription(slot(10));
    r.setStatus(QStringLiteral("C"));
    r.setContractedResources(0);
}

QString frmResource::BookmarkOfRow(int row) const {
    return QString::number(row);
}

// Turns a bookmark and an offset into a row, or -9999 when outside the list. Without a bookmark it
// counts from the ends: with 5 rows, offset 1 gives row 0 and offset -1 gives row 4. Bookmark "2"
// with offset 1 gives 3; "4" with offset 1 gives 5, which is out of range.
int frmResource::RowOfBookmark(const QVariant& bookmark, int offset) const {
    const int count = NewRowCount;
    int row = 0;
    if (bookmark.isNull() || !bookmark.isValid())
        row = offset < 0 ? count + offset : offset - 1;
    else
        row = bookmark.toString().toInt() + offset;
    return row >= 0 && row < count ? row : -9999;
}

QVariant frmResource::BookmarkAtOffset(const QVariant& bookmark, int offset) const {
    const int row = RowOfBookmark(bookmark, offset);
    return row == -9999 ? QVariant() : QVariant(BookmarkOfRow(row));
}

// Columns 0 to 11 can be read; outside them, or for a row not in the list, the answer is an empty
// value.
QVariant frmResource::NewRowValue(const QVariant& bookmark, int column) const {
    const int row = RowOfBookmark(bookmark, 0);
    if (row == -9999 || column < 0 || column > 11) return {};
    return mvCopyBuffer.value(row, column);
}

} // namespace fennic
